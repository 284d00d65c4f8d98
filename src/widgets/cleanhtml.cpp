// SPDX-License-Identifier: MIT
// The second half of the clean export: Qt's HTML (after the fixed replacements) rewritten in one
// pass into markup that any reader shows safely and as the edit does.
#include "richtextdocument.h"

#include <QList>
#include <QSet>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

constexpr QChar frameStart(0xfdd0); // QTextBeginningOfFrame
constexpr QChar frameEnd(0xfdd1); // QTextEndOfFrame

// The colour the edit draws rules in (the palette's dark role); browsers draw none of their own
// under Qt's "border-width: 0".
constexpr auto ruleColour = "#a0a0a0"_L1;

// What Qt's writer puts before the body, after the title. Browsers use the rules written in its
// place; Qt's reader does not understand :root, calc() or borders on rules and ignores them, so
// a saved document reads back as before. Qt's reader sizes headings without a size of their own
// by the tag (the title then gets the edit's title size); the rules give browsers the same sizes,
// relative to the document's font as Qt's sizes are.
const QString &cleanStyleSheet()
{
    static const QString sheet =
        u"<style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "hr { height: 0; border-width: 1px 0 0 0; border-style: solid; border-color: "_s
        + ruleColour
        + u"; }\n"
          "li.unchecked::marker { content: \"\\2610\"; }\n"
          "li.checked::marker { content: \"\\2612\"; }\n"
          "h1 { font-size: calc(2.4rem); }\n"
          "h2 { font-size: calc(1.5rem); }\n"
          "h3 { font-size: calc(1.2rem); }\n"
          "h4, h6 { font-size: calc(1rem); }\n"
          "h5 { font-size: calc(0.8rem); }\n"_s;
    return sheet;
}

// What an element is allowed to be in the export. Qt's writer makes few elements; anything else
// is dropped, and the elements that carry code or other documents are dropped with what they hold.
enum class Element {
    Unknown,
    DroppedWithContent,
    Void,
    Container,
};

struct ElementName
{
    QLatin1StringView name;
    Element kind;
};

constexpr std::array elements {
    // The ones Qt writes most come first: the look-up is a linear scan.
    ElementName {"span"_L1, Element::Container},
    ElementName {"p"_L1, Element::Container},
    ElementName {"a"_L1, Element::Container},
    ElementName {"li"_L1, Element::Container},
    ElementName {"br"_L1, Element::Void},
    ElementName {"ul"_L1, Element::Container},
    ElementName {"ol"_L1, Element::Container},
    ElementName {"td"_L1, Element::Container},
    ElementName {"tr"_L1, Element::Container},
    ElementName {"table"_L1, Element::Container},
    ElementName {"pre"_L1, Element::Container},
    ElementName {"hr"_L1, Element::Void},
    ElementName {"img"_L1, Element::Void},
    ElementName {"h1"_L1, Element::Container},
    ElementName {"h2"_L1, Element::Container},
    ElementName {"h3"_L1, Element::Container},
    ElementName {"h4"_L1, Element::Container},
    ElementName {"h5"_L1, Element::Container},
    ElementName {"h6"_L1, Element::Container},
    ElementName {"body"_L1, Element::Container},
    ElementName {"b"_L1, Element::Container},
    ElementName {"big"_L1, Element::Container},
    ElementName {"blockquote"_L1, Element::Container},
    ElementName {"caption"_L1, Element::Container},
    ElementName {"code"_L1, Element::Container},
    ElementName {"col"_L1, Element::Void},
    ElementName {"colgroup"_L1, Element::Container},
    ElementName {"dd"_L1, Element::Container},
    ElementName {"div"_L1, Element::Container},
    ElementName {"dl"_L1, Element::Container},
    ElementName {"dt"_L1, Element::Container},
    ElementName {"em"_L1, Element::Container},
    ElementName {"i"_L1, Element::Container},
    ElementName {"s"_L1, Element::Container},
    ElementName {"small"_L1, Element::Container},
    ElementName {"strong"_L1, Element::Container},
    ElementName {"sub"_L1, Element::Container},
    ElementName {"sup"_L1, Element::Container},
    ElementName {"tbody"_L1, Element::Container},
    ElementName {"tfoot"_L1, Element::Container},
    ElementName {"th"_L1, Element::Container},
    ElementName {"thead"_L1, Element::Container},
    ElementName {"tt"_L1, Element::Container},
    ElementName {"u"_L1, Element::Container},
    // Code, other documents, forms and the head's elements, none of which Qt writes in a body.
    ElementName {"applet"_L1, Element::DroppedWithContent},
    ElementName {"embed"_L1, Element::DroppedWithContent},
    ElementName {"frame"_L1, Element::DroppedWithContent},
    ElementName {"frameset"_L1, Element::DroppedWithContent},
    ElementName {"head"_L1, Element::DroppedWithContent},
    ElementName {"iframe"_L1, Element::DroppedWithContent},
    ElementName {"math"_L1, Element::DroppedWithContent},
    ElementName {"noembed"_L1, Element::DroppedWithContent},
    ElementName {"noframes"_L1, Element::DroppedWithContent},
    ElementName {"noscript"_L1, Element::DroppedWithContent},
    ElementName {"object"_L1, Element::DroppedWithContent},
    ElementName {"script"_L1, Element::DroppedWithContent},
    ElementName {"select"_L1, Element::DroppedWithContent},
    ElementName {"style"_L1, Element::DroppedWithContent},
    ElementName {"svg"_L1, Element::DroppedWithContent},
    ElementName {"template"_L1, Element::DroppedWithContent},
    ElementName {"textarea"_L1, Element::DroppedWithContent},
    ElementName {"title"_L1, Element::DroppedWithContent},
    ElementName {"xmp"_L1, Element::DroppedWithContent},
};

// Index into elements, or -1.
int elementIndex(QStringView name)
{
    for (int i = 0; i < int(elements.size()); ++i) {
        if (name.compare(elements[i].name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

constexpr std::array allowedAttributes {
    "align"_L1,   "alt"_L1,     "bgcolor"_L1, "border"_L1, "cellpadding"_L1, "cellspacing"_L1,
    "class"_L1,   "colspan"_L1, "dir"_L1,     "height"_L1, "href"_L1,        "name"_L1,
    "rowspan"_L1, "src"_L1,     "start"_L1,   "style"_L1,  "title"_L1,       "type"_L1,
    "valign"_L1,  "value"_L1,   "width"_L1,
};

bool isAllowedAttribute(QStringView name)
{
    for (QLatin1StringView allowed : allowedAttributes) {
        if (name.compare(allowed, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// The four entities Qt's writer makes, and numeric ones; others stay as written, which is safe
// because values are escaped again on the way out.
QString decodeEntities(QStringView value)
{
    if (!value.contains(u'&')) {
        return value.toString();
    }
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const qsizetype end = c == u'&' ? value.indexOf(u';', i) : -1;
        if (end < 0 || end - i > 10) {
            out += c;
            continue;
        }
        const QStringView entity = value.mid(i + 1, end - i - 1);
        char32_t code = 0;
        bool ok = true;
        if (entity == u"amp") {
            code = u'&';
        } else if (entity == u"lt") {
            code = u'<';
        } else if (entity == u"gt") {
            code = u'>';
        } else if (entity == u"quot") {
            code = u'"';
        } else if (entity.startsWith(u"#x") || entity.startsWith(u"#X")) {
            code = entity.mid(2).toUInt(&ok, 16);
        } else if (entity.startsWith(u'#')) {
            code = entity.mid(1).toUInt(&ok, 10);
        } else {
            ok = false;
        }
        if (!ok || code > 0x10FFFF) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = end;
    }
    return out;
}

QString escapeAttribute(const QString &value)
{
    return value.toHtmlEscaped();
}

bool isScheme(const QString &text)
{
    if (text.isEmpty() || !(text.front() >= u'a' && text.front() <= u'z')) {
        return false;
    }
    for (QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'
              || c == u'.')) {
            return false;
        }
    }
    return true;
}

// Link and image targets: a scheme that can only fetch or name something, or none (a relative
// target, a named anchor). Browsers skip tabs and line breaks inside a URL and spaces and control
// characters around it, so "java\nscript:" is the scheme "javascript".
bool isSafeUrl(const QString &url, bool image)
{
    QString compact;
    compact.reserve(url.size());
    for (QChar c : url) {
        if (c != u'\t' && c != u'\n' && c != u'\r') {
            compact += c;
        }
    }
    const QStringView trimmed = QStringView(compact).trimmed();
    qsizetype i = 0;
    while (i < trimmed.size() && trimmed.at(i).unicode() <= 0x20) {
        ++i;
    }
    const QStringView target = trimmed.mid(i);
    for (qsizetype j = 0; j < target.size(); ++j) {
        const QChar c = target.at(j);
        if (c == u'/' || c == u'?' || c == u'#') {
            return true;
        }
        if (c != u':') {
            continue;
        }
        // Text before the colon that cannot be a scheme makes a relative target.
        const QString scheme = target.left(j).toString().toLower();
        if (!isScheme(scheme)) {
            return true;
        }
        static const QStringList safe {u"http"_s, u"https"_s, u"ftp"_s, u"mailto"_s,
                                       u"tel"_s,  u"news"_s,  u"irc"_s, u"file"_s};
        if (safe.contains(scheme)) {
            return true;
        }
        if (!image || scheme != u"data") {
            return false;
        }
        // Pictures only: SVG is a document that can hold code.
        const QString rest = target.mid(j + 1).toString().toLower();
        static const QStringList pictures {u"image/png"_s, u"image/gif"_s, u"image/jpeg"_s,
                                           u"image/webp"_s, u"image/bmp"_s};
        for (const QString &type : pictures) {
            if (rest.startsWith(type)
                && (rest.size() == type.size() || rest.at(type.size()) == u';'
                    || rest.at(type.size()) == u',')) {
                return true;
            }
        }
        return false;
    }
    return true;
}

// A declaration's text as a browser compares it: lower case, without CSS escapes, comments,
// spaces and control characters, so that "exp\72 ession(" or "java/**/script:" are seen.
QString compactCss(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'/' && i + 1 < value.size() && value.at(i + 1) == u'*') {
            const qsizetype end = value.indexOf(u"*/", i + 2);
            i = end < 0 ? value.size() : end + 1;
        } else if (c == u'\\') {
            // A hexadecimal escape is up to six digits and an optional space; any other
            // character escapes itself.
            qsizetype j = i + 1;
            while (j < value.size() && j < i + 7 && isHexDigit(value.at(j))) {
                ++j;
            }
            if (j > i + 1) {
                const uint code = value.mid(i + 1, j - i - 1).toUInt(nullptr, 16);
                if (j < value.size() && isSpace(value.at(j))) {
                    ++j;
                }
                if (code > 0 && code <= 0x10FFFF) {
                    const auto ucs = char32_t(code);
                    out += QString::fromUcs4(&ucs, 1).toLower();
                }
                i = j - 1;
            } else if (j < value.size()) {
                out += value.at(j).toLower();
                i = j;
            }
        } else if (c.unicode() > 0x20 && c != u'\x7f') {
            out += c.toLower();
        }
    }
    return out;
}

// The targets of the url(...) references in a compacted declaration.
bool hasOnlySafeUrls(const QString &compact)
{
    for (qsizetype at = compact.indexOf(u"url("); at >= 0; at = compact.indexOf(u"url(", at + 4)) {
        qsizetype end = compact.indexOf(u')', at);
        QString target = compact.mid(at + 4, end < 0 ? -1 : end - at - 4);
        if (target.size() >= 2 && (target.front() == u'"' || target.front() == u'\'')) {
            target = target.mid(1, target.size() - 2);
        }
        if (!isSafeUrl(target, true)) {
            return false;
        }
    }
    return true;
}

bool isSafeDeclaration(QStringView property, QStringView value)
{
    for (QChar c : property) {
        if (!(c.isLetterOrNumber() || c == u'-')) {
            return false;
        }
    }
    const QString compact = compactCss(value);
    const QString name = property.toString().toLower();
    if (name == u"behavior" || name == u"-moz-binding" || name.startsWith(u"-ms-behavior")) {
        return false;
    }
    for (QLatin1StringView bad : {"expression("_L1, "javascript:"_L1, "vbscript:"_L1,
                                  "livescript:"_L1, "-moz-binding"_L1, "behavior:"_L1}) {
        if (compact.contains(bad)) {
            return false;
        }
    }
    return hasOnlySafeUrls(compact);
}

// Splits at top-level occurrences of @p separator: not inside quotes or parentheses.
QList<QStringView> splitCss(QStringView text, QChar separator)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            ++i;
        } else if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (c == separator && depth == 0) {
            parts << text.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << text.mid(start);
    return parts;
}

QString unquoted(QStringView family)
{
    family = family.trimmed();
    if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'')
        && family.back() == family.front()) {
        family = family.mid(1, family.size() - 2);
    }
    return family.toString();
}

// The generic family a font name stands for, or an empty string. Qt calls the generic families
// by names browsers do not know ("Sans Serif"), and writes CSS's own generic names in quotes,
// where they would be the names of real fonts.
QString genericFamily(const QString &family)
{
    const QString name = family.toLower();
    if (name == u"sans serif" || name == u"sans-serif" || name == u"sans") {
        return u"sans-serif"_s;
    }
    if (name == u"serif") {
        return u"serif"_s;
    }
    if (name == u"monospace" || name == u"mono") {
        return u"monospace"_s;
    }
    if (name == u"cursive" || name == u"fantasy" || name == u"system-ui") {
        return name;
    }
    return QString();
}

// The families as written, the quoted generic names left out, and one unquoted generic family
// last: the one named, else sans-serif, which is what the edit shows for a font it lacks.
QString familiesWithGeneric(QStringView value)
{
    QStringList kept;
    QString generic;
    for (QStringView family : splitCss(value, u',')) {
        const QString name = unquoted(family);
        if (name.isEmpty()) {
            continue;
        }
        const QString known = genericFamily(name);
        const bool quoted = family.trimmed().front() == u'\'' || family.trimmed().front() == u'"';
        if (!known.isEmpty() && generic.isEmpty()) {
            generic = known;
        }
        if (known.isEmpty() || (quoted && name != known)) {
            kept << family.trimmed().toString();
        }
    }
    kept << (generic.isEmpty() ? u"sans-serif"_s : generic);
    return kept.join(u", ");
}

// Qt's size names and the factors its layout gives them against the document's font.
QString remSizeOf(const QString &keyword)
{
    static const QList<std::pair<QString, QString>> sizes {
        {u"small"_s, u"0.8"_s},   {u"medium"_s, u"1"_s},   {u"large"_s, u"1.2"_s},
        {u"x-large"_s, u"1.5"_s}, {u"xx-large"_s, u"2"_s},
    };
    for (const auto &size : sizes) {
        if (keyword == size.first) {
            return u"calc("_s + size.second + u"rem)"_s;
        }
    }
    return QString();
}

// Whether @p text holds @p word (lower case ASCII) at @p at, in any case.
bool hasWordAt(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (text.size() - at < word.size()) {
        return false;
    }
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text.at(at + i).unicode();
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != char16_t(word.at(i).unicode())) {
            return false;
        }
    }
    return true;
}

// Whether cleanStyle() has anything to change, in one pass. Code in CSS needs a function (url(),
// expression()) or a binding property; escapes and comments could hide either. Font families
// and named sizes are written anew. Most of Qt's styles are margins, colours, weights and sizes
// in points.
bool needsCleaning(QStringView style)
{
    for (qsizetype i = 0; i < style.size(); ++i) {
        switch (style.at(i).unicode()) {
        case u'(':
        case u'\\':
        case u'/':
            return true;
        case u'b':
        case u'B':
            if (hasWordAt(style, i, "behavior"_L1) || hasWordAt(style, i, "binding"_L1)) {
                return true;
            }
            break;
        case u'f':
        case u'F':
            if (!hasWordAt(style, i, "font-"_L1)) {
                break;
            }
            if (hasWordAt(style, i + 5, "family"_L1)) {
                return true;
            }
            if (hasWordAt(style, i + 5, "size"_L1)) {
                qsizetype at = i + 9;
                while (at < style.size() && (isSpace(style.at(at)) || style.at(at) == u':')) {
                    ++at;
                }
                if (at < style.size() && style.at(at).isLetter()) {
                    return true;
                }
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// The style attribute's value without declarations that can run code or fetch a script, with a
// generic font family for browsers and sizes they read as Qt does (browsers take the last
// declaration they understand, Qt's reader skips the calc() it does not). Returns the value
// unchanged when nothing needed changing.
QString cleanStyle(const QString &style)
{
    if (!needsCleaning(style)) {
        return style;
    }
    QString out;
    bool changed = false;
    for (QStringView declaration : splitCss(style, u';')) {
        if (declaration.trimmed().isEmpty()) {
            continue;
        }
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) {
            changed = true;
            continue;
        }
        const QStringView property = declaration.left(colon).trimmed();
        const QStringView value = declaration.mid(colon + 1).trimmed();
        if (!isSafeDeclaration(property, value)) {
            changed = true;
            continue;
        }
        out += u' ';
        if (property.compare(u"font-family", Qt::CaseInsensitive) == 0) {
            const QString families = familiesWithGeneric(value);
            changed = changed || families != value;
            out += property;
            out += u':';
            out += families;
            out += u';';
            continue;
        }
        out += property;
        out += u':';
        out += value;
        out += u';';
        if (property.compare(u"font-size", Qt::CaseInsensitive) == 0) {
            const QString rem = remSizeOf(value.toString().toLower());
            if (!rem.isEmpty()) {
                out += u" font-size:"_s + rem + u';';
                changed = true;
            }
        }
    }
    return changed ? out : style;
}

struct Attribute
{
    QStringView name;
    QStringView written; // the value as written, entities and all
    QString value() const { return decodeEntities(written); }
    QStringView raw; // the whole attribute as written, with the space before it
};

using Attributes = QVarLengthArray<Attribute, 8>;

// Reads the attributes of a start tag from @p at (after the name) up to its '>'; returns the
// position after the tag, or -1 when it does not end.
qsizetype readAttributes(QStringView html, qsizetype at, Attributes &attributes, bool &selfClosing)
{
    selfClosing = false;
    for (;;) {
        const qsizetype rawStart = at;
        while (at < html.size() && isSpace(html.at(at))) {
            ++at;
        }
        if (at >= html.size()) {
            return -1;
        }
        if (html.at(at) == u'>') {
            return at + 1;
        }
        // Qt writes a list item that is a rule as "<li style=..." right before "<hr />": the
        // item's tag ends there.
        if (html.at(at) == u'<') {
            return at;
        }
        if (html.at(at) == u'/') {
            selfClosing = true;
            ++at;
            continue;
        }
        const qsizetype nameStart = at;
        while (at < html.size() && !isSpace(html.at(at)) && html.at(at) != u'='
               && html.at(at) != u'>' && html.at(at) != u'/') {
            ++at;
        }
        Attribute attribute;
        attribute.name = html.mid(nameStart, at - nameStart);
        if (attribute.name.isEmpty()) {
            ++at; // a stray '=' or similar
            continue;
        }
        qsizetype look = at;
        while (look < html.size() && isSpace(html.at(look))) {
            ++look;
        }
        if (look < html.size() && html.at(look) == u'=') {
            at = look + 1;
            while (at < html.size() && isSpace(html.at(at))) {
                ++at;
            }
            if (at < html.size() && (html.at(at) == u'"' || html.at(at) == u'\'')) {
                const qsizetype close = html.indexOf(html.at(at), at + 1);
                if (close < 0) {
                    return -1;
                }
                attribute.written = html.mid(at + 1, close - at - 1);
                at = close + 1;
            } else {
                const qsizetype valueStart = at;
                while (at < html.size() && !isSpace(html.at(at)) && html.at(at) != u'>') {
                    ++at;
                }
                attribute.written = html.mid(valueStart, at - valueStart);
            }
        }
        attribute.raw = html.mid(rawStart, at - rawStart);
        attributes << attribute;
    }
}

// True for an attribute written as ` name="value"`, the value without entities or markup.
bool isQuotedAsWritten(QStringView raw)
{
    const qsizetype equals = raw.indexOf(u'=');
    if (raw.isEmpty() || !isSpace(raw.front()) || equals < 0 || raw.size() < equals + 3
        || raw.at(equals + 1) != u'"' || raw.back() != u'"') {
        return false;
    }
    const QStringView value = raw.mid(equals + 2, raw.size() - equals - 3);
    return !value.contains(u'&') && !value.contains(u'<') && !value.contains(u'>');
}

class Mender
{
public:
    Mender(QStringView html, QString &out)
        : html(html)
        , out(out)
    { }

    void run(qsizetype from);

private:
    void startTag(qsizetype at);
    void endTag(qsizetype at);
    void closeTo(qsizetype depth);
    bool crossesTableEdge(QLatin1StringView name, qsizetype depth) const;
    void skipContent(qsizetype at, QLatin1StringView name);
    bool writeAttributes(QLatin1StringView element, const Attributes &attributes);

    bool isOpen(QLatin1StringView name) const
    {
        return !open.isEmpty() && elements[open.last()].name == name;
    }
    bool inList() const { return isOpen("ul"_L1) || isOpen("ol"_L1); }
    bool inEndedItem() const { return endedItem >= 0 && endedItem == open.size() - 1; }
    void endItem();

    QStringView html;
    QString &out;
    qsizetype pos = 0;
    QList<int> open; // indexes into elements
    // The depth of a list item whose end tag has been read but not written: Qt writes the
    // paragraphs that belong to an item after its end, inside the list, where only items may be.
    // They stay in the item, without the line breaks between them, which an item would show.
    qsizetype endedItem = -1;
    QList<qsizetype> emptyItems; // depths of open items marked as empty paragraphs
    QString heldSpace;
    QSet<QString> names; // anchor names written: a second one would be the same target
};

void Mender::run(qsizetype from)
{
    pos = from;
    while (pos < html.size()) {
        const qsizetype tag = html.indexOf(u'<', pos);
        if (tag < 0) {
            out += html.mid(pos);
            break;
        }
        const QStringView text = html.mid(pos, tag - pos);
        if (inEndedItem() && text.trimmed().isEmpty()) {
            heldSpace += text;
        } else if (inList() && text.trimmed().isEmpty()) {
            // Qt's line breaks between items: a list inside an item inherits the item's
            // white-space, and browsers would show them as empty lines.
        } else {
            heldSpace.clear();
            out += text;
        }
        const QChar next = tag + 1 < html.size() ? html.at(tag + 1) : QChar();
        if (next == u'/') {
            endTag(tag);
        } else if (next == u'!') {
            // Comments and declarations: Qt writes none in a document's body.
            const bool comment = html.mid(tag).startsWith(u"<!--");
            const qsizetype end = comment ? html.indexOf(u"-->", tag + 4) : html.indexOf(u'>', tag);
            pos = end < 0 ? html.size() : end + (comment ? 3 : 1);
        } else if (next.isLetter()) {
            startTag(tag);
        } else {
            heldSpace.clear();
            out += u"&lt;";
            pos = tag + 1;
        }
    }
    closeTo(0);
}

// Writes the end of the list item at the top, and the space that followed its end tag.
void Mender::endItem()
{
    closeTo(open.size() - 1);
    if (!inList()) {
        out += heldSpace;
    }
    heldSpace.clear();
}

void Mender::startTag(qsizetype at)
{
    qsizetype end = at + 1;
    while (end < html.size() && isNameChar(html.at(end))) {
        ++end;
    }
    const QStringView name = html.mid(at + 1, end - at - 1);
    Attributes attributes;
    bool selfClosing = false;
    const qsizetype after = readAttributes(html, end, attributes, selfClosing);
    if (after < 0) {
        pos = html.size();
        return;
    }
    pos = after;
    const int index = elementIndex(name);
    if (index < 0) {
        return;
    }
    const ElementName &element = elements[index];
    if (element.name == "li"_L1 && isOpen("li"_L1)) {
        endItem();
    }
    heldSpace.clear();
    if (element.kind == Element::DroppedWithContent) {
        if (!selfClosing) {
            skipContent(after, element.name);
        }
        return;
    }
    // Qt ends an item's text with a line break before a nested list; an item keeps white space
    // as written, so browsers would show it as an empty line.
    if ((element.name == "ul"_L1 || element.name == "ol"_L1) && !open.isEmpty()
        && elements[open.last()].name == "li"_L1 && out.endsWith(u'\n')) {
        out.chop(1);
    }
    out += u'<';
    out += element.name;
    const bool markedEmpty = writeAttributes(element.name, attributes);
    if (element.kind == Element::Void) {
        out += u" />";
        return;
    }
    out += u'>';
    if (selfClosing) {
        out += u"</"_s + element.name + u'>';
        return;
    }
    open << index;
    if (markedEmpty && element.name == "li"_L1) {
        emptyItems << open.size() - 1;
    }
}

// Returns whether the element is marked as an empty paragraph, whose content Qt's reader drops.
bool Mender::writeAttributes(QLatin1StringView element, const Attributes &attributes)
{
    // Qt writes a list item's character style and its block style as two style attributes;
    // readers take only one of them, so both go into one.
    QString style;
    bool hasStyle = false;
    bool styleRaw = true;
    QStringView rawStyle;
    QVarLengthArray<QStringView, 8> written;
    const auto is = [](QStringView name, QStringView what) {
        return name.compare(what, Qt::CaseInsensitive) == 0;
    };
    for (const Attribute &attribute : attributes) {
        const QStringView name = attribute.name;
        if (!isAllowedAttribute(name)) {
            continue;
        }
        if (is(name, u"style")) {
            if (hasStyle) {
                styleRaw = false;
                style += u' ' + attribute.value();
            } else {
                hasStyle = true;
                style = attribute.value();
                rawStyle = attribute.raw;
            }
            continue;
        }
        if (written.contains(name)) {
            continue;
        }
        written << name;
        const bool target = is(name, u"href") || is(name, u"src");
        if (target) {
            const bool image = is(name, u"src");
            if (element != (image ? "img"_L1 : "a"_L1) || !isSafeUrl(attribute.value(), image)) {
                continue;
            }
        } else if (is(name, u"name") && element == "a"_L1) {
            const QString anchor = attribute.value();
            if (names.contains(anchor)) {
                continue;
            }
            names.insert(anchor);
        }
        // A value as Qt writes it is copied; targets are always written anew, escaped, so
        // that no entity a browser knows and this pass does not can hide a scheme.
        if (!target && isQuotedAsWritten(attribute.raw)) {
            out += attribute.raw;
            continue;
        }
        out += u' ';
        out += name.toString().toLower();
        out += u"=\"";
        out += escapeAttribute(attribute.value());
        out += u'"';
    }
    if (!hasStyle) {
        return false;
    }
    const QString cleaned = cleanStyle(style);
    if (styleRaw && cleaned == style && rawStyle.startsWith(u" style=\"")) {
        out += rawStyle;
    } else if (!cleaned.trimmed().isEmpty()) {
        out += u" style=\""_s + escapeAttribute(cleaned) + u'"';
    }
    return style.contains(u"-qt-paragraph-type:empty");
}

void Mender::endTag(qsizetype at)
{
    qsizetype end = at + 2;
    while (end < html.size() && isNameChar(html.at(end))) {
        ++end;
    }
    const QStringView name = html.mid(at + 2, end - at - 2);
    const qsizetype close = html.indexOf(u'>', end);
    pos = close < 0 ? html.size() : close + 1;
    const int index = elementIndex(name);
    if (index < 0) {
        return;
    }
    if (elements[index].name == "li"_L1 && isOpen("li"_L1)) {
        // An item marked empty loses what it holds to Qt's reader: it ends here.
        if (!emptyItems.isEmpty() && emptyItems.last() == open.size() - 1) {
            closeTo(open.size() - 1);
            return;
        }
        endedItem = open.size() - 1;
        return;
    }
    if (inEndedItem()) {
        endItem();
    }
    // An end tag without its start is dropped; one that ends outer elements ends the inner ones
    // first, as a reader would, but not across a table's edge: Qt writes the end of a list that
    // runs into a cell inside the cell, and ending it there would end the table with it.
    const qsizetype depth = open.lastIndexOf(index);
    if (depth >= 0 && !crossesTableEdge(elements[index].name, depth)) {
        closeTo(depth);
    }
}

// Whether an end tag for @p name, open at @p depth, lies beyond an edge it cannot end: a cell's
// for what is not part of a table, the table's for a row or a cell.
bool Mender::crossesTableEdge(QLatin1StringView name, qsizetype depth) const
{
    if (name == "table"_L1) {
        return false;
    }
    const bool tablePart = name == "tr"_L1 || name == "td"_L1 || name == "th"_L1
        || name == "tbody"_L1 || name == "thead"_L1 || name == "tfoot"_L1 || name == "caption"_L1;
    for (qsizetype i = depth + 1; i < open.size(); ++i) {
        const QLatin1StringView inner = elements[open.at(i)].name;
        if (inner == "table"_L1
            || (!tablePart && (inner == "td"_L1 || inner == "th"_L1 || inner == "caption"_L1))) {
            return true;
        }
    }
    return false;
}

void Mender::closeTo(qsizetype depth)
{
    while (open.size() > depth) {
        out += u"</";
        out += elements[open.takeLast()].name;
        out += u'>';
    }
    if (endedItem >= open.size()) {
        endedItem = -1;
    }
    while (!emptyItems.isEmpty() && emptyItems.last() >= open.size()) {
        emptyItems.removeLast();
    }
}

void Mender::skipContent(qsizetype at, QLatin1StringView name)
{
    for (qsizetype from = at;;) {
        const qsizetype close = html.indexOf(u"</", from);
        if (close < 0) {
            pos = html.size();
            return;
        }
        if (html.mid(close + 2).startsWith(name, Qt::CaseInsensitive)) {
            const qsizetype end = html.indexOf(u'>', close);
            pos = end < 0 ? html.size() : end + 1;
            return;
        }
        from = close + 2;
    }
}

// What HTML readers refuse becomes U+FFFD: control characters and NUL are not text, a lone
// surrogate cannot be written as UTF-8 at all, and U+FFFE and U+FFFF are no characters. A form
// feed, which browsers take for white space, becomes a space.
void replaceNonCharacters(QString &text)
{
    QChar *data = nullptr;
    const qsizetype size = text.size();
    const QChar *read = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = read[i];
        const char16_t unit = c.unicode();
        bool bad =
            (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit >= 0xFFFE;
        if (c.isHighSurrogate()) {
            if (i + 1 < size && read[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            bad = true;
        } else if (c.isLowSurrogate()) {
            bad = true;
        }
        if (bad) {
            if (!data) {
                data = text.data();
                read = data;
            }
            data[i] = unit == u'\f' ? QChar(u' ') : QChar(QChar::ReplacementCharacter);
        }
    }
}

// The size of the document's font as Qt writes it on the body ("9pt"), or an empty string.
QString bodyFontSize(QStringView html, qsizetype body)
{
    const qsizetype end = html.indexOf(u'>', body);
    const QStringView tag = html.mid(body, end < 0 ? -1 : end - body);
    const qsizetype at = tag.indexOf(u"font-size:");
    if (at < 0) {
        return QString();
    }
    const qsizetype start = at + 10;
    const qsizetype stop = tag.indexOf(u';', start);
    const QString size = tag.mid(start, stop < 0 ? -1 : stop - start).trimmed().toString();
    for (QChar c : size) {
        if (!(c.isDigit() || c == u'.' || c.isLetter())) {
            return QString();
        }
    }
    return size;
}

} // namespace

namespace RichTextDocument {

QString mendHtml(const QString &html, const QString &title)
{
    const QStringView text(html);
    QString out;
    out.reserve(html.size() + html.size() / 8);
    // The head is written anew: Qt's holds the title as it is, markup and all, so the body is
    // looked for after it.
    const qsizetype headStart = text.indexOf(u"<head>");
    qsizetype afterTitle = qMax(headStart, 0);
    if (!title.isEmpty()) {
        const qsizetype at = text.indexOf(u"<title>", afterTitle);
        if (at >= 0 && text.mid(at + 7).startsWith(title)) {
            afterTitle = at + 7 + title.size();
        }
    }
    const qsizetype body = text.indexOf(u"<body", afterTitle);
    if (headStart >= 0 && headStart < body) {
        out += text.left(headStart);
    } else {
        out += u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
               "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html>"_s;
    }
    out += u"<head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" />"_s;
    if (!title.isEmpty()) {
        out += u"<title>"_s + title.toHtmlEscaped() + u"</title>"_s;
    }
    out += cleanStyleSheet();
    if (body >= 0) {
        const QString fontSize = bodyFontSize(text, body);
        if (!fontSize.isEmpty()) {
            // What rem sizes above are relative to, as Qt's sizes are relative to this.
            out += u":root { font-size: "_s + fontSize + u"; }\n"_s;
        }
    }
    out += u"</style></head>"_s;
    if (body < 0) {
        out += u"<body>"_s;
    }
    Mender(text, out).run(body < 0 ? 0 : body);
    if (!out.endsWith(u"</html>")) {
        out += u"</html>"_s;
    }
    replaceNonCharacters(out);
    return out;
}

} // namespace RichTextDocument

namespace {

// The block's text as Qt writes a fragment: a copy of the block without its rule, since a
// fragment of it would be written as the rule alone too.
QString textWithoutRule(const QTextBlock &block)
{
    QTextDocument copy;
    QTextCursor cursor(&copy);
    if (block.textList()) {
        // A fragment of an item brings its list along, and the rule with it: the item's text is
        // copied a piece at a time.
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (fragment.isValid()) {
                cursor.insertText(fragment.text(), fragment.charFormat());
            }
        }
        cursor.select(QTextCursor::Document);
        return QTextDocumentFragment(cursor).toHtml();
    }
    QTextCursor selecting(block);
    selecting.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertFragment(QTextDocumentFragment(selecting));
    QTextBlockFormat format = copy.firstBlock().blockFormat();
    format.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    cursor.select(QTextCursor::Document);
    cursor.setBlockFormat(format);
    return QTextDocumentFragment(cursor).toHtml();
}

// Qt's writer gives a block that ends in a rule only the rule, and its text is lost (such blocks
// come from foreign HTML, where text follows a rule). Each such rule is written as the block's
// text in a paragraph with the rule as its lower border, as the edit draws it; Qt's reader keeps
// the text and ignores the border. In a list item the writer leaves the item's start tag open
// before the rule: the text ends the tag, and the border goes into the item's style.
QString withRuledText(const QTextDocument &document, const QString &html)
{
    struct RuledText
    {
        QString inner; // inline markup, empty for a rule alone
        bool item = false;
    };
    QList<RuledText> texts; // one per rule in the document
    bool any = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            continue;
        }
        // The writer skips an empty block at the edge of a frame; it has no tag to count.
        const QChar before = document.characterAt(block.position() - 1);
        if (block.length() == 1 && (before == frameStart || before == frameEnd)) {
            continue;
        }
        RuledText text;
        text.item = block.textList() != nullptr;
        if (block.length() > 1) {
            const QString fragment = textWithoutRule(block);
            const qsizetype start = fragment.indexOf(u"<!--StartFragment-->");
            const qsizetype end = fragment.lastIndexOf(u"<!--EndFragment-->");
            if (start >= 0 && end > start) {
                text.inner = fragment.mid(start + 20, end - start - 20);
                any = true;
            }
        }
        texts << text;
    }
    if (!any) {
        return html;
    }
    const QString border = u"border-bottom:1px solid "_s + ruleColour + u';';
    QString out;
    out.reserve(html.size() + html.size() / 16);
    // The title before the body is written as it is and may hold anything.
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    qsizetype from = 0;
    qsizetype search = qMax(html.indexOf(u"<title>"), 0) + title.size();
    for (const RuledText &text : std::as_const(texts)) {
        const qsizetype rule = html.indexOf(u"<hr", search);
        if (rule < 0) {
            break;
        }
        const qsizetype end = html.indexOf(u'>', rule);
        if (end < 0) {
            break;
        }
        out += QStringView(html).mid(from, (text.inner.isEmpty() ? end + 1 : rule) - from);
        if (!text.inner.isEmpty()) {
            if (text.item && rule > 0 && html.at(rule - 1) != u'>') {
                out += u" style=\""_s + border + u"\">"_s + text.inner;
            } else {
                out += u"<p style=\"margin-top:0px; margin-bottom:0px; "_s + border + u"\">"_s
                    + text.inner + u"</p>"_s;
            }
        }
        from = end + 1;
        search = from;
    }
    out += QStringView(html).mid(from);
    return out;
}

} // namespace

namespace {

constexpr QChar blockEnd(QChar::ParagraphSeparator);

// In the document's raw text, frame and cell marks end the block before them as a paragraph
// separator does.
bool endsBlock(QChar c)
{
    return c == blockEnd || c == frameStart || c == frameEnd;
}

// Whether Qt's reader, after reading what Qt's writer writes of the frame that ends at @p end
// (its end mark in the raw text), still stands in the block it keeps after the frame: then a
// paragraph that follows goes into that block instead of a new one. The reader stays there when
// the frame's last cell is written empty: the writer leaves out an empty block at the start of a
// cell and right after a frame, so the last cell writes nothing if it holds one empty block, or
// ends in a frame that the same holds for and an empty block.
bool readerStaysAfter(QStringView raw, qsizetype end)
{
    for (;;) {
        if (end == 0 || raw.at(end - 1) == frameStart) {
            return true;
        }
        if (raw.at(end - 1) != frameEnd) {
            return false;
        }
        --end;
    }
}

// What Qt's reader takes for the empty block it already stands in, before it goes on to a new
// one: a paragraph of nothing goes into the block, the empty inline element after it ends it.
const auto emptyBlockHere = "<p></p><span></span>"_L1;

struct Edit
{
    qsizetype at;
    qsizetype removed;
    QString inserted;
};

// The start tag of the block that Qt writes right at @p at (after a table's end), and its end
// tag, written as an inline element that keeps white space as the block did. Returns false
// when no block starts there.
bool inlineBlockAt(QStringView html, qsizetype at, QList<Edit> &edits)
{
    if (at < html.size() && html.at(at) == u'\n') {
        ++at;
    }
    qsizetype nameEnd = at + 1;
    while (nameEnd < html.size() && html.at(nameEnd).isLetterOrNumber()) {
        ++nameEnd;
    }
    const QStringView name = html.mid(at + 1, nameEnd - at - 1);
    const bool block = name == u"p" || name == u"pre"
        || (name.size() == 2 && name.front() == u'h' && name.back() >= u'1' && name.back() <= u'6');
    if (at >= html.size() || html.at(at) != u'<' || !block) {
        return false;
    }
    qsizetype tagEnd = nameEnd;
    for (QChar quote; tagEnd < html.size(); ++tagEnd) {
        const QChar c = html.at(tagEnd);
        if (!quote.isNull()) {
            quote = c == quote ? QChar() : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
    }
    const QString endTag = u"</"_s + name.toString() + u'>';
    const qsizetype close = html.indexOf(endTag, tagEnd);
    if (tagEnd >= html.size() || close < 0) {
        return false;
    }
    edits << Edit {at, tagEnd + 1 - at, u"<span style=\"white-space:pre-wrap;\">"_s};
    // The line break Qt writes before the next block would be a space in the block.
    const qsizetype after = close + endTag.size();
    const qsizetype removed =
        endTag.size() + (after < html.size() && html.at(after) == u'\n' ? 1 : 0);
    edits << Edit {close, removed, u"</span>"_s};
    return true;
}

// Qt's writer leaves out an empty block at the start of a cell and after a table, and Qt's
// reader makes one again only in some places: after a table, a paragraph goes into the block
// there if the table's last cell was written empty, and into a new one otherwise. Where the two
// disagree a block is lost or one is added. The export writes such blocks in a form the reader
// reads back as they were:
// - an empty first block of a cell that more blocks follow, and the empty block after a table
//   that the reader would fill with the next paragraph, as an empty block (a rule if it has
//   one);
// - a block with text after a table that the reader would start anew, as inline content,
//   which goes into the block the reader keeps there.
QString withBlocksAtFrameEdges(const QTextDocument &document, const QString &raw,
                               const QString &html)
{
    // Each start mark of a frame or cell is one "\n<td" in the HTML, each end mark one
    // "</table>", in the same order (a frame that is no table is written as a table of one cell;
    // frames without marks, such as an image's, are not written).
    enum class AfterEnd { Nothing, EmptyBlock, RuledBlock, Inline };
    QList<std::pair<qsizetype, AfterEnd>> ends; // ordinals of frame ends, what follows them
    QList<std::pair<qsizetype, bool>> cells; // ordinals of cells to mend, and whether ruled
    const auto isRuled = [](const QTextBlock &block) {
        return block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    };
    QList<qsizetype> marks;
    qsizetype starts = 0;
    qsizetype endCount = 0;
    const QChar *data = raw.constData();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = data[i];
        if (c == frameStart || c == frameEnd) {
            marks << i;
        }
        if (c == frameStart) {
            // An empty first block that more blocks of the cell follow.
            if (i + 1 < raw.size() && data[i + 1] == blockEnd) {
                const QTextBlock block = document.findBlock(int(i + 1));
                if (!block.textList()) {
                    cells << std::pair {starts, isRuled(block)};
                }
            }
            ++starts;
        } else if (c == frameEnd) {
            const qsizetype after = i + 1;
            const bool empty = after >= raw.size() || endsBlock(data[after]);
            const bool stays = readerStaysAfter(raw, i);
            AfterEnd what = AfterEnd::Nothing;
            if (empty == stays) {
                const QTextBlock block = document.findBlock(int(after));
                if (block.textList()) {
                    what = AfterEnd::Nothing;
                } else if (!empty) {
                    what = AfterEnd::Inline;
                } else if (isRuled(block)) {
                    // Where the reader would start a new block, the rule is left out: it would
                    // come back as a block of its own.
                    what = AfterEnd::RuledBlock;
                } else if (after < raw.size() && data[after] == blockEnd) {
                    what = AfterEnd::EmptyBlock;
                }
            }
            if (what != AfterEnd::Nothing) {
                ends << std::pair {endCount, what};
            }
            ++endCount;
        }
    }
    if (ends.isEmpty() && cells.isEmpty()) {
        return html;
    }
    // A list with a table's edge between its items comes out of Qt's writer with its tags and
    // the table's crossed; what the reader makes of that cannot be told, so nothing is mended.
    const QList<QTextList *> lists = document.findChildren<QTextList *>();
    for (const QTextList *list : lists) {
        if (list->count() == 0) {
            continue;
        }
        const QTextBlock last = list->item(list->count() - 1);
        const qsizetype end = last.position() + last.length() - 1;
        const auto mark =
            std::lower_bound(marks.cbegin(), marks.cend(), qsizetype(list->item(0).position()));
        if (mark != marks.cend() && *mark < end) {
            return html;
        }
    }

    const QStringView text(html);
    // The title before the body is written as it is and may hold anything.
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    const qsizetype bodyStart = qMax(text.indexOf(u"<title>"), qsizetype(0)) + title.size();
    QList<Edit> edits;
    qsizetype search = bodyStart;
    qsizetype seen = 0;
    for (const auto &[ordinal, what] : std::as_const(ends)) {
        while (seen <= ordinal && search >= 0) {
            const qsizetype at = text.indexOf(u"</table>", search);
            search = at < 0 ? -1 : at + 8;
            ++seen;
        }
        if (search < 0) {
            break;
        }
        switch (what) {
        case AfterEnd::Nothing:
            break;
        case AfterEnd::EmptyBlock:
            edits << Edit {search, 0, emptyBlockHere};
            break;
        case AfterEnd::RuledBlock:
            edits << Edit {search, 0, u"\n<hr />"_s};
            break;
        case AfterEnd::Inline:
            inlineBlockAt(text, search, edits);
            break;
        }
    }
    search = bodyStart;
    seen = 0;
    for (const auto &[ordinal, ruled] : std::as_const(cells)) {
        qsizetype at = -1;
        while (seen <= ordinal && search >= 0) {
            at = text.indexOf(u"\n<td", search);
            search = at < 0 ? -1 : at + 4;
            ++seen;
        }
        const qsizetype tagEnd = search < 0 ? -1 : text.indexOf(u'>', search);
        if (tagEnd < 0) {
            break;
        }
        edits << Edit {tagEnd + 1, 0, ruled ? u"<hr />"_s : QString(emptyBlockHere)};
    }
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit &a, const Edit &b) { return a.at < b.at; });
    QString out;
    out.reserve(html.size() + edits.size() * 24);
    qsizetype from = 0;
    for (const Edit &edit : std::as_const(edits)) {
        if (edit.at < from) {
            continue;
        }
        out += text.mid(from, edit.at - from);
        out += edit.inserted;
        from = edit.at + edit.removed;
    }
    out += text.mid(from);
    return out;
}

// A run of text that Qt's writer garbles: it takes a run that holds U+FFFC for an image, and
// writes nothing of it when the run has no image format, and an image for every character when
// it has one. Such runs come from text pasted or loaded with stray characters, or typed or loaded
// with the format of an image beside the cursor.
struct GarbledRun
{
    int position;
    int length;
    bool image;
};

// The garbled runs of @p document, whose raw text is @p raw, the last first.
QList<GarbledRun> garbledRuns(const QTextDocument &document, const QString &raw)
{
    QList<GarbledRun> runs;
    for (qsizetype at = raw.lastIndexOf(QChar::ObjectReplacementCharacter); at >= 0;
         at = at > 0 ? raw.lastIndexOf(QChar::ObjectReplacementCharacter, at - 1) : -1) {
        const QTextBlock block = document.findBlock(int(at));
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            const int start = fragment.position();
            if (at < start || at >= start + fragment.length()) {
                continue;
            }
            const bool image = fragment.charFormat().isImageFormat();
            const QStringView text = QStringView(raw).mid(start, fragment.length());
            const bool onlyObjects = std::all_of(text.begin(), text.end(), [](QChar c) {
                return c == QChar::ObjectReplacementCharacter;
            });
            if (!image || !onlyObjects) {
                runs.append({start, fragment.length(), image});
            }
            at = start; // the run's other characters are judged
            break;
        }
    }
    return runs;
}

// Writes what @p runs garble in a form Qt's writer keeps: without the stray characters, or with
// the text beside an image's character in the format without the image.
void mendGarbledRuns(QTextDocument &document, const QList<GarbledRun> &runs)
{
    const QString raw = document.toRawText();
    QTextCursor cursor(&document);
    for (const GarbledRun &run : runs) {
        for (int at = run.position + run.length - 1; at >= run.position; --at) {
            const bool object = raw.at(at) == QChar::ObjectReplacementCharacter;
            if (!run.image && object) {
                // The character alone: deleteChar() would take a mark that follows it along.
                cursor.setPosition(at);
                cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else if (run.image && !object) {
                cursor.setPosition(at);
                cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
                QTextCharFormat format = cursor.charFormat();
                format.clearProperty(QTextFormat::ObjectType);
                cursor.setCharFormat(format);
            }
        }
    }
}

} // namespace

namespace RichTextDocument {

QString cleanDocumentHtml(const QTextDocument &document)
{
    const QString raw = document.toRawText();
    if (raw.contains(QChar::ObjectReplacementCharacter)) {
        const QList<GarbledRun> runs = garbledRuns(document, raw);
        if (!runs.isEmpty()) {
            const std::unique_ptr<QTextDocument> copy(document.clone());
            mendGarbledRuns(*copy, runs);
            return cleanDocumentHtml(*copy);
        }
    }
    const QString html = cleanHtml(document.toHtml());
    return mendHtml(withBlocksAtFrameEdges(document, raw, withRuledText(document, html)),
                    document.metaInformation(QTextDocument::DocumentTitle));
}

} // namespace RichTextDocument
