// SPDX-License-Identifier: MIT
// Clean HTML export and hyperlinks, with hostile link texts and targets read back by
// QTextDocument and by libxml2's HTML parser.
#include "richtextdocument.h"

#include <zucolorscheme.h>
#include <zurichtextedit.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace {

// This is the one form in which the export writes an empty paragraph. It starts with the same
// marker that the rule looks for, so cleaning HTML that already holds it gives the same string
// again. The tests also count its occurrences to count the empty paragraphs.
const QString fixedParagraph = QStringLiteral(
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px; \">&nbsp;</p>");

// The rules applied one after the other with expressions: an independent account of what the
// one-pass export must produce.
QString cleanedStepByStep(QString html)
{
    // The group is lazy, so a match ends at the first "</p>": of "...empty;\"></p>x</p>" the
    // "x</p>" stays. The dot does not match a line feed, so a marked paragraph whose end is on a
    // later line is left alone.
    static const QRegularExpression empty(
        QStringLiteral("<p style=\"-qt-paragraph-type:empty;(.*?)</p>"));
    // The replacement holds no backslash, so nothing in it is taken for a reference to a group.
    // Its margins are written without spaces in a p element, so the list rule that follows cannot
    // match it.
    html.replace(empty, fixedParagraph);
    // The type attribute is optional and must stand before the style. Only a left margin of
    // exactly 0px matches, with the semicolon after it, so "margin-left: 5px;" keeps its place.
    static const QRegularExpression list(
        QStringLiteral("<(ol|ul)( type=\"[^\"]*\")? style=\"margin-top: 0px; margin-bottom: 0px; "
                       "margin-left: 0px;"));
    // For <ol type="a" ...> the first reference gives "ol" and the second " type=\"a\"" with its
    // leading space. For a list without a type the second is empty, and only the left margin
    // disappears.
    html.replace(list, QStringLiteral("<\\1\\2 style=\"margin-top: 0px; margin-bottom: 0px;"));
    return html;
}

// Sets the edit's cursor and, when an anchor is given, a selection: cursorAt(edit, 11, 7) selects
// positions 7 to 11 with the cursor at 11. A negative anchor stands for none, which makes anchor
// and position equal and so clears a selection.
QTextCursor cursorAt(ZuRichTextEdit &edit, int position, int anchor = -1)
{
    QTextCursor cursor(edit.document());
    // The anchor has to be placed first, since this call moves both ends. The next one keeps the
    // anchor and moves only the position.
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    return cursor;
}

// "ab " + link "cde" to u + " fg" and similar documents, built with the edit's own update.
void insertLink(ZuRichTextEdit &edit, int from, int to, const QString &url)
{
    // The cursor ends up at the far end and the anchor at the near one, so the selection covers
    // the text from one to the other.
    cursorAt(edit, to, from);
    // The selected text is handed back as the link's text, so only the format changes and the
    // document's text stays as it was. Tests can thus go on using the positions they had before
    // the call.
    edit.updateLink(url, edit.textCursor().selectedText());
}

// One link as a reader sees it, whatever number of fragments its text is split into. The target is
// empty for an anchor that has none, such as a named one.
struct LinkRun
{
    QString text;
    QString href;
};

// Collects the links block by block. A fragment is a run of one character format, so a link that
// is partly bold comes as several fragments, which are joined here.
QList<LinkRun> linksOf(const QTextDocument &document)
{
    QList<LinkRun> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // An anchor need not have a target. A link whose target the export dropped still
            // counts here, with an empty href, and hostileLinks relies on that to find its text.
            if (!format.isAnchor()) {
                continue;
            }
            // Joining goes by the target of the last link found. The check for an empty list must
            // come first, as last() needs an element.
            if (!links.isEmpty() && links.last().href == format.anchorHref()) {
                links.last().text += it.fragment().text();
            } else {
                links.append({it.fragment().text(), format.anchorHref()});
            }
        }
    }
    return links;
}

// What libxml2 makes of the HTML: the element and attribute names in document order, the
// href values and the text inside links.
struct ParsedHtml
{
    // Stays false when libxml2 returns no document, so a test can tell that from a document
    // without links.
    bool ok = false;
    // Attribute names get an "@" in front, which keeps them apart from elements: <a href="u"> adds
    // "a" and then "@href". Two exports have the same structure when these lists are equal,
    // whatever the values and texts are.
    QStringList structure;
    QStringList hrefs;
    QStringList linkTexts;
};

// Returns the text of a node and all its descendants, with entities resolved. libxml2 allocates
// the string for the caller, so it is copied into a QString and then released with xmlFree.
QString textOf(xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

// Visits siblings in a loop and children by recursion, an element before its content, which gives
// document order. A null node ends it at once, so it can be called on an element without children
// or on a missing root.
void walk(xmlNode *node, ParsedHtml &out)
{
    for (; node; node = node->next) {
        // Texts and comments are no part of the structure. The text inside links is read through
        // textOf instead.
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
        out.structure << name;
        for (xmlAttr *attr = node->properties; attr; attr = attr->next) {
            const QString attribute = QString::fromUtf8(reinterpret_cast<const char *>(attr->name));
            out.structure << QLatin1Char('@') + attribute;
            if (name == QLatin1String("a") && attribute == QLatin1String("href")) {
                // An xmlAttr begins with the same fields as an xmlNode, among them the type by
                // which xmlNodeGetContent tells the two apart. That is why textOf can be given an
                // attribute through this cast.
                out.hrefs << textOf(reinterpret_cast<xmlNode *>(attr));
            }
        }
        if (name == QLatin1String("a")) {
            // Takes the text of the whole element, so words in a span inside the link count too.
            out.linkTexts << textOf(node);
        }
        walk(node->children, out);
    }
}

// Reads the HTML leniently: what the parser complains of is silenced and only the resulting tree
// counts. libxmlFaults is the strict counterpart.
ParsedHtml parseWithLibxml(const QString &html)
{
    ParsedHtml out;
    const QByteArray utf8 = html.toUtf8();
    // The encoding is given here, so the result does not depend on what the HTML says of its own.
    // NONET keeps the parser from fetching anything, and HUGE lifts its built-in limits for very
    // long texts and deep nesting.
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                                        | XML_PARSE_HUGE);
    if (!doc) {
        return out;
    }
    out.ok = true;
    // The walk copies every name and value into QStrings, so nothing in the result points into the
    // tree that is freed next.
    walk(xmlDocGetRootElement(doc), out);
    xmlFreeDoc(doc);
    return out;
}

// What libxml2's HTML parser complains of, one message per fault.
QStringList libxmlFaults(const QString &html)
{
    QStringList faults;
    const QByteArray utf8 = html.toUtf8();
    // The handler is set in libxml2's own state and not for one parse. It is given the address of
    // a local list, so it has to be taken off again before this function returns.
    xmlSetStructuredErrorFunc(&faults, [](void *context, xmlErrorPtr error) {
        // libxml2 ends its messages with a line feed, which trimming removes so that they can be
        // joined for a failure's text.
        static_cast<QStringList *>(context)->append(QString::fromUtf8(error->message).trimmed());
    });
    // Unlike in the other parses, the options that silence errors and warnings are left out here,
    // as the handler is what collects them.
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | XML_PARSE_HUGE);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc) {
        xmlFreeDoc(doc);
    } else {
        // A document that cannot be read at all counts as a fault, so an empty list means that it
        // was both parsed and found in order.
        faults << QStringLiteral("not parsed");
    }
    return faults;
}

// Everything a browser could run, found the way a browser reads the HTML.
struct Executable
{
    // Holds one entry for each finding: an element's name, an event attribute's name, an
    // http-equiv value, or "href=" , "src=" or "style=" with the value. An empty list is what the
    // tests ask for.
    QStringList found;
    // The title's text is kept apart from the rest, so that markup in a title can be checked to
    // have come back as plain title text, and not as content of the body.
    QString title;
    QString text;
};

// The scheme a browser takes from a URL: tabs and line breaks inside and control characters
// and spaces around it do not count.
QString schemeOf(QString url)
{
    // Tabs and line breaks go first, wherever they are: "java", a line feed and "script:alert(1)"
    // become "javascript:alert(1)", whose scheme is "javascript". The argument is a copy, so the
    // caller's URL keeps them.
    url.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    qsizetype i = 0;
    // Skips every leading unit up to U+0020, so a control character or a space before the name
    // does not hide the scheme.
    while (i < url.size() && url.at(i).unicode() <= 0x20) {
        ++i;
    }
    // A scheme starts with a letter and runs up to the first colon without a slash or a space. So
    // "notes/a:b" and "a b:c" have none, and neither has "#section".
    static const QRegularExpression scheme(QStringLiteral("^([a-zA-Z][a-zA-Z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(url.mid(i));
    // The lower case lets callers compare with plain names, "JaVaScRiPt:" included. A relative
    // target gives a null string, which equals none of them.
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// CSS as a browser compares it: no comments, escapes or spaces, lower case.
QString compacted(QString css)
{
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"));
    // A CSS escape is a backslash with one to six hex digits, and one space after it belongs to
    // it. In "exp\72 ession(" the code 72 is "r", and dropping the space gives "expression(".
    static const QRegularExpression hexEscape(QStringLiteral("\\\\([0-9a-fA-F]{1,6}) ?"));
    static const QRegularExpression spaces(QStringLiteral("[\\s\\\\]"));
    css.remove(comments);
    // The search starts anew after each replacement, so an escape that only appears through
    // another one is resolved too. The loop ends because each replacement is shorter than what it
    // replaces: at least two characters become one, and at least six become at most two.
    for (QRegularExpressionMatch m = hexEscape.match(css); m.hasMatch(); m = hexEscape.match(css)) {
        const char32_t code = m.captured(1).toUInt(nullptr, 16);
        css.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&code, 1));
    }
    // Takes out the backslashes that escaped no hex digit together with all white space. What is
    // left is fit only for searching, and no longer valid CSS.
    return css.remove(spaces).toLower();
}

// Goes through the tree as walk does, but sorts texts into title and body and notes whatever could
// run. The flag tells whether the nodes it was given are the direct children of a title element.
void findExecutable(xmlNode *node, Executable &out, bool inTitle)
{
    // Besides elements that run or load something, the list has "base" and "link": the first
    // changes what relative targets mean, the second brings in another resource. libxml2 gives
    // HTML names in lower case, so <SCRIPT> is found as well.
    static const QStringList codeElements {
        QStringLiteral("script"), QStringLiteral("iframe"), QStringLiteral("object"),
        QStringLiteral("embed"),  QStringLiteral("applet"), QStringLiteral("base"),
        QStringLiteral("link"),   QStringLiteral("frame"),  QStringLiteral("svg")};
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            (inTitle ? out.title : out.text) += textOf(node);
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
        if (codeElements.contains(name)) {
            out.found << name;
        }
        for (xmlAttr *attr = node->properties; attr; attr = attr->next) {
            const QString attribute = QString::fromUtf8(reinterpret_cast<const char *>(attr->name));
            const QString value = textOf(reinterpret_cast<xmlNode *>(attr));
            // Every attribute that starts with "on" is taken for an event handler, without a list
            // of events to keep up to date.
            if (attribute.startsWith(QLatin1String("on"))) {
                out.found << attribute;
            }
            // Any http-equiv is reported, whatever its value, as a refresh can lead to a script
            // URL. The value is stored because it says more in a failure than the attribute's
            // name.
            if (name == QLatin1String("meta") && attribute == QLatin1String("http-equiv")) {
                out.found << value;
            }
            if (attribute == QLatin1String("href") || attribute == QLatin1String("src")) {
                const QString scheme = schemeOf(value);
                // A PNG in a data URL is accepted only as the source of an img. The same URL as a
                // link's target is reported, and so is an SVG picture, which can carry script.
                const bool picture = name == QLatin1String("img")
                    && value.trimmed().startsWith(QLatin1String("data:image/png"));
                if (scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
                    || (scheme == QLatin1String("data") && !picture)) {
                    out.found << attribute + QLatin1Char('=') + value;
                }
            }
            if (attribute == QLatin1String("style")) {
                // The style is compared in its compacted form but reported as written, so that a
                // failure shows the text to look for in the export.
                const QString css = compacted(value);
                for (const char *bad : {"expression(", "javascript:", "vbscript:", "behavior"}) {
                    if (css.contains(QLatin1String(bad))) {
                        out.found << QStringLiteral("style=") + value;
                    }
                }
            }
        }
        // The flag is worked out anew from this element and not handed down, so only text directly
        // inside a title goes to the title.
        findExecutable(node->children, out, name == QLatin1String("title"));
    }
}

// Gives the tests one answer for a whole document: what could run, the title and the remaining
// text.
Executable executableIn(const QString &html)
{
    Executable out;
    const QByteArray utf8 = html.toUtf8();
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) {
        // An unreadable document has to count as a finding. Otherwise its empty list would pass
        // for an export with nothing in it that runs.
        out.found << QStringLiteral("not parsed");
        return out;
    }
    findExecutable(xmlDocGetRootElement(doc), out, false);
    xmlFreeDoc(doc);
    return out;
}

// What HTML readers refuse: control characters but tab, line feed and carriage return, U+FFFE,
// U+FFFF and lone surrogates.
bool isRefused(QChar c)
{
    // A single unit cannot show whether a surrogate is alone, so this function leaves surrogates
    // to asExported, which sees the neighbours. The upper bound of char16_t makes the last
    // comparison cover just U+FFFE and U+FFFF.
    const char16_t unit = c.unicode();
    return (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit >= 0xFFFE;
}

// What the export makes of text: what readers refuse is U+FFFD, a form feed a space.
QString asExported(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A high surrogate followed by a low one is a proper character, so both halves are passed
        // over together. Whatever surrogate reaches the later branch is therefore alone: "a",
        // U+D800, "b" becomes "a", U+FFFD, "b".
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c == u'\f') {
            // The form feed is below U+0020 and isRefused would take it too, so its branch has to
            // come first. Each change puts one unit in place of another, so the length and all
            // positions stay.
            s[i] = u' ';
        } else if (isRefused(c) || c.isSurrogate()) {
            s[i] = QChar::ReplacementCharacter;
        }
    }
    return s;
}

// True when the export's conversion would still change something. An exported string must come out
// of it unchanged, as it should hold neither refused characters nor form feeds.
bool hasNonCharacters(const QString &text)
{
    return asExported(text) != text;
}

// What browsers need to show the export as the edit does, read from the export as libxml2 reads
// it: the style attributes in document order, and each list item's text before a nested list.
struct Look
{
    // The values have their entities resolved, so the tests can search them as CSS.
    QStringList styles;
    // Kept with line feeds and spaces as they are, since a trailing line feed is just what
    // lookInBrowsers checks for.
    QStringList itemTextsBeforeLists;
    // The content of all style elements, one after the other.
    QString sheet;
};

// Gathers styles, sheets and item texts in one pass, with siblings in a loop and children by
// recursion. Only text that stands directly before a nested list is recorded, as a line break
// there would show in a browser.
void collectLook(xmlNode *node, Look &out)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
        if (name == QLatin1String("style")) {
            out.sheet += textOf(node);
        }
        for (xmlAttr *attr = node->properties; attr; attr = attr->next) {
            if (QByteArray(reinterpret_cast<const char *>(attr->name)) == "style") {
                out.styles << textOf(reinterpret_cast<xmlNode *>(attr));
            }
        }
        if (name == QLatin1String("li")) {
            for (xmlNode *child = node->children; child; child = child->next) {
                // Whether there is a next sibling is tested before its name is read, as an item
                // may end with its text.
                if (child->type == XML_TEXT_NODE && child->next
                    && (QByteArray(reinterpret_cast<const char *>(child->next->name)) == "ul"
                        || QByteArray(reinterpret_cast<const char *>(child->next->name)) == "ol")) {
                    out.itemTextsBeforeLists << textOf(child);
                }
            }
        }
        collectLook(node->children, out);
    }
}

// A document that cannot be parsed gives an empty Look. lookInBrowsers then fails where it asks
// for at least one font family, so the empty result does not pass unnoticed.
Look lookOf(const QString &html)
{
    Look out;
    const QByteArray utf8 = html.toUtf8();
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (doc) {
        collectLook(xmlDocGetRootElement(doc), out);
        xmlFreeDoc(doc);
    }
    return out;
}

} // namespace

// Each slot here is a test that Qt Test runs by itself, once for each row when a slot of the same
// name with "_data" supplies rows. The tests share no members: each makes its own edit, so their
// order does not matter. Most follow one path, from HTML or typed text into an edit, out through
// the clean export, and back in through Qt's reader, libxml2 or a second edit.
class TestZuRichTextEditHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanRules_data();
    void cleanRules();
    void cleanDocuments_data();
    void cleanDocuments();
    void cleanTwiceIsSame();
    void emptyParagraphNextToLoneSurrogate();
    void hostileLinks_data();
    void hostileLinks();
    void hostileHtmlInput_data();
    void hostileHtmlInput();
    void noExecutableContent_data();
    void noExecutableContent();
    void mendDropsCode_data();
    void mendDropsCode();
    void safeTargetsStay_data();
    void safeTargetsStay();
    void wellFormed_data();
    void wellFormed();
    void lookInBrowsers_data();
    void lookInBrowsers();
    void paragraphAfterEmptyItem();
    void textSurvivesTheRoundTrip_data();
    void textSurvivesTheRoundTrip();
    void listIntoTableKeepsLines_data();
    void strayObjectCharacter_data();
    void strayObjectCharacter();
    void listIntoTableKeepsLines();
    void linkSelection_data();
    void linkSelection();
    void linkAtDocumentStart();
    void namedAnchorIsNoLink();
    void updateLink_data();
    void updateLink();
    void returnAfterLink_data();
    void returnAfterLink();
    void linkColoursFromScheme();
    void linkModes();
    void headingRoundTrip_data();
    void headingRoundTrip();
    void foreignTitleSizes_data();
    void foreignTitleSizes();
    void headingStylesInOneLoad_data();
    void headingStylesInOneLoad();
};

void TestZuRichTextEditHtml::cleanRules_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("clean");

    // Left open after the margins, so that a row can add further properties and the end of the
    // tag.
    const QString ol =
        QStringLiteral("<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;");
    QTest::newRow("empty paragraph, own margins")
        << "<p style=\"-qt-paragraph-type:empty; margin-top:12px; -qt-block-indent:2;\"><br "
           "/></p>"
        << fixedParagraph;
    QTest::newRow("two on one line") << "<p style=\"-qt-paragraph-type:empty;\">a</p><p "
                                        "style=\"-qt-paragraph-type:empty;\">b</p>"
                                     << fixedParagraph + fixedParagraph;
    // The end stands on another line than the start, so the paragraph is not matched and comes out
    // as it went in.
    QTest::newRow("no end on its line") << "<p style=\"-qt-paragraph-type:empty;\">\n</p>"
                                        << "<p style=\"-qt-paragraph-type:empty;\">\n</p>";
    QTest::newRow("first end only")
        << "<p style=\"-qt-paragraph-type:empty;\"></p>x</p>" << fixedParagraph + "x</p>";
    QTest::newRow("paragraph with text") << "<p style=\"margin-top:0px;\">text</p>"
                                         << "<p style=\"margin-top:0px;\">text</p>";
    QTest::newRow("ordered list") << ol + " -qt-list-indent: 1;\">"
                                  << "<ol style=\"margin-top: 0px; margin-bottom: 0px; "
                                     "-qt-list-indent: 1;\">";
    QTest::newRow("unordered list")
        << "<ul style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px; "
           "-qt-list-indent: 2;\">"
        << "<ul style=\"margin-top: 0px; margin-bottom: 0px; -qt-list-indent: 2;\">";
    // The type has to survive while the margin after it goes. In the next rows the left margin is
    // not 0px, and the tag stays untouched.
    QTest::newRow("typed list")
        << "<ol type=\"a\" style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px; x;\">"
        << "<ol type=\"a\" style=\"margin-top: 0px; margin-bottom: 0px; x;\">";
    QTest::newRow("typed list with its own margin")
        << "<ul type=\"square\" style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 2px;\">"
        << "<ul type=\"square\" style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 2px;\">";
    QTest::newRow("list with its own margin")
        << "<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 5px;\">"
        << "<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 5px;\">";
    // Names are matched in lower case only, which is how Qt writes them.
    QTest::newRow("upper case tag") << "<OL style=\"margin-top: 0px; margin-bottom: 0px; "
                                       "margin-left: 0px;\">"
                                    << "<OL style=\"margin-top: 0px; margin-bottom: 0px; "
                                       "margin-left: 0px;\">";
}

void TestZuRichTextEditHtml::cleanRules()
{
    QFETCH(QString, html);
    QFETCH(QString, clean);
    // The result is held against the expectation written in the row and against the expressions.
    // If only the second check fails, the two accounts of the rules have drifted apart.
    QCOMPARE(RichTextDocument::cleanHtml(html), clean);
    QCOMPARE(RichTextDocument::cleanHtml(html), cleanedStepByStep(html));
}

void TestZuRichTextEditHtml::cleanDocuments_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("empty document") << "";
    QTest::newRow("two empty paragraphs between text") << "<p>a</p><p></p><p></p><p>b</p>";
    QTest::newRow("nested lists")
        << "<ol><li>one<ul><li>inner</li><li>inner</li></ul></li><li>two</li></ol><p></p>";
    QTest::newRow("lists of every style")
        << "<ol type=\"a\"><li>a<ol type=\"I\"><li>I</li></ol></li></ol><ul type=\"circle\">"
           "<li>o<ul type=\"square\"><li>s</li></ul></li></ul><p><br /></p>";
    QTest::newRow("empty list item and heading")
        << "<h1>Title</h1><ul><li></li><li>x</li></ul><p><br/></p><hr/>";
    // The text spells out both patterns, but its angle brackets are written as entities. No tag
    // starts there, so neither rule may touch it.
    QTest::newRow("escaped markup in text")
        << "<p>&lt;p style=\"-qt-paragraph-type:empty;\"&gt;&lt;/p&gt; &lt;ol style=\"margin-top: "
           "0px; margin-bottom: 0px; margin-left: 0px;\"&gt;</p>";
}

void TestZuRichTextEditHtml::cleanDocuments()
{
    QFETCH(QString, html);
    ZuRichTextEdit edit;
    edit.setHtml(html);
    const QString clean = edit.toCleanHtml();
    // The rules are compared on Qt's own HTML, since toCleanHtml is checked for its outcome below
    // and not against the expressions.
    QCOMPARE(RichTextDocument::cleanHtml(edit.toHtml()), cleanedStepByStep(edit.toHtml()));
    QVERIFY(!clean.contains(
        QLatin1String("style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;")));
    // Each paragraph that Qt marks empty must appear in the fixed form, none left out and none
    // added.
    QCOMPARE(clean.count(fixedParagraph),
             edit.toHtml().count(QLatin1String("<p style=\"-qt-paragraph-type:empty;")));
    // Another reader sees the same text (QTextDocument keeps a paragraph marked empty empty).
    QTextDocument reread;
    reread.setHtml(clean);
    // Equal block counts come first because the loop below is bounded by the edit's blocks alone
    // and moves through the second document in step.
    QCOMPARE(reread.blockCount(), edit.document()->blockCount());
    for (QTextBlock a = edit.document()->begin(), b = reread.begin(); a.isValid();
         a = a.next(), b = b.next()) {
        QCOMPARE(b.text(), a.text());
    }
}

void TestZuRichTextEditHtml::cleanTwiceIsSame()
{
    ZuRichTextEdit edit;
    edit.setHtml(QStringLiteral("<p></p><ol><li>a</li></ol><p></p>"));
    // Exports the same edit twice, which shows that an export does not change the document in a
    // way that the next one would see.
    QCOMPARE(edit.toCleanHtml(), edit.toCleanHtml());
}

void TestZuRichTextEditHtml::emptyParagraphNextToLoneSurrogate()
{
    ZuRichTextEdit edit;
    // Makes three blocks: "a" with half a surrogate pair at its very end, an empty one, and "b".
    // The broken character stands right before the paragraph that must still be recognised as the
    // only empty one.
    edit.setPlainText(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\n\nb"));
    const QString clean = edit.toCleanHtml();
    QCOMPARE(clean.count(fixedParagraph), 1);
}

void TestZuRichTextEditHtml::hostileLinks_data()
{
    QTest::addColumn<QString>("hostile");
    // Tells whether the string may stay as a target. It is false for those that would run code,
    // where the export keeps the link's text but drops the href.
    QTest::addColumn<bool>("linked");

    QTest::newRow("quotes") << "\"'\"'" << true;
    QTest::newRow("attribute break-out") << "x\" onclick=\"alert(1)\" y=\"" << true;
    QTest::newRow("markup") << "</a><script>alert(1)</script><a href=\"evil\">" << true;
    QTest::newRow("ampersands") << "&amp; &lt; &#x41; && &" << true;
    QTest::newRow("angle brackets") << "<<>>" << true;
    QTest::newRow("javascript url") << "javascript:alert(document.cookie)" << false;
    QTest::newRow("data url") << "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg=="
                              << false;
    QTest::newRow("empty paragraph markup")
        << "</p><p style=\"-qt-paragraph-type:empty;\"></p>" << true;
    QTest::newRow("list markup")
        << "<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;\">" << true;
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(0xD800) + "b" << true;
    QTest::newRow("lone low surrogate") << QStringLiteral("a") + QChar(0xDC00) << true;
    // The form feed is expected back as a space, and the escape characters, U+FFFF and U+FFFE each
    // as U+FFFD. The row shows that both conversions work side by side in one string.
    QTest::newRow("control characters")
        << QStringLiteral("a\x01b\x1b[31m \fpage ") + QChar(0xFFFF) + QChar(0xFFFE) << true;
    // A character outside the basic plane is a pair of surrogates, and the direction mark is an
    // ordinary character to the readers. Both must come through unchanged.
    QTest::newRow("non-BMP") << QString::fromUtf8("\xF0\x9F\x98\x80 \xE2\x80\xAE rtl") << true;
    QTest::newRow("megabyte") << QString(1 << 20, QLatin1Char('x')) + "\"<&>" << true;
}

void TestZuRichTextEditHtml::hostileLinks()
{
    QFETCH(QString, hostile);
    QFETCH(bool, linked);

    // Builds a document in which a link, an empty paragraph and a list stand together, so that
    // both cleaning rules have work to do around the string under test.
    const auto build = [](ZuRichTextEdit &edit, const QString &text, const QString &url) {
        edit.setPlainText(QStringLiteral("before word after\n\nitem"));
        // "before " takes 7 characters, so positions 7 to 11 select "word".
        cursorAt(edit, 11, 7);
        edit.updateLink(url, text);
        // The new link text may be of any length, so the position of the last block is asked for
        // only after the update.
        cursorAt(edit, edit.document()->lastBlock().position());
        edit.setListStyle(4);
    };
    ZuRichTextEdit benign;
    build(benign, QStringLiteral("text"), QStringLiteral("https://example.org/"));
    const ParsedHtml expected = parseWithLibxml(benign.toCleanHtml());
    QVERIFY(expected.ok);
    // Makes sure that the reference itself holds its link. A comparison with a structure lacking
    // it would prove nothing.
    QCOMPARE(expected.hrefs, QStringList {QStringLiteral("https://example.org/")});

    // The first round uses the string as text and target, the second as target only, so a failure
    // shows which of the two places is at fault.
    for (const bool asText : {true, false}) {
        ZuRichTextEdit edit;
        const QString text = asText ? hostile : QStringLiteral("text");
        build(edit, text, hostile);
        const QString clean = edit.toCleanHtml();

        // What readers refuse comes out as U+FFFD (lone surrogates cannot be UTF-8 at all).
        QVERIFY(!hasNonCharacters(clean));
        QTextDocument reread;
        reread.setHtml(clean);
        QCOMPARE(reread.toPlainText(), asExported(edit.toPlainText()));
        const QList<LinkRun> links = linksOf(reread);
        QCOMPARE(links.size(), 1);
        // With the target dropped, Qt's reader still sees an anchor, whose href is empty. That is
        // why one link is expected in both cases.
        QCOMPARE(links.at(0).href, linked ? asExported(hostile) : QString());
        QCOMPARE(links.at(0).text, asExported(text));

        // A real HTML parser finds the same elements and attributes as for a harmless link,
        // with the hostile string only as the attribute's value and the link's text; a target
        // that would run code is gone, the link's text stays.
        const ParsedHtml parsed = parseWithLibxml(clean);
        QVERIFY(parsed.ok);
        QStringList structure = expected.structure;
        if (!linked) {
            // The reference holds a single link, so taking out one "@href" gives the structure
            // expected without a target. The "a" element itself stays in the list.
            structure.removeOne(QStringLiteral("@href"));
        }
        QCOMPARE(parsed.structure, structure);
        QCOMPARE(parsed.hrefs, linked ? QStringList {asExported(hostile)} : QStringList());
        QCOMPARE(parsed.linkTexts, QStringList {asExported(text)});
    }
}

void TestZuRichTextEditHtml::hostileHtmlInput_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("unclosed tags") << "<b><i><ol><li><p style=\"-qt-paragraph-type:empty;";
    QTest::newRow("script") << "<script>alert(1)</script><p>text</p>";
    QTest::newRow("deep nesting") << QString(20000, QLatin1Char('<')) + "ol><li>x";
    QTest::newRow("many lists") << QStringLiteral("<ul><li>a</li></ul><p></p>").repeated(2000);
    QTest::newRow("lists nested 300 deep") << QStringLiteral("<ol><li>x").repeated(300);
    QTest::newRow("bad entities") << "<p>&#xD800; &#0; &#x110000; &bogus;</p>";
}

void TestZuRichTextEditHtml::hostileHtmlInput()
{
    QFETCH(QString, html);
    ZuRichTextEdit edit;
    // These rows go through the entry that accepts both text and HTML, so a row may end up as
    // either. The checks therefore compare with what the edit made of it, and not with the input.
    edit.setTextOrHtml(html);
    const QString clean = edit.toCleanHtml();
    QTextDocument reread;
    reread.setHtml(clean);
    // The edit can hold characters that the export must replace, so its text is converted the same
    // way before the comparison.
    QCOMPARE(reread.toPlainText(), asExported(edit.toPlainText()));
    QVERIFY(parseWithLibxml(clean).ok);
}

void TestZuRichTextEditHtml::noExecutableContent_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("title");

    // The markup is written with entities, so it reaches the edit as the title's text and not as
    // tags. If the export wrote it back without escaping it, the title would end early and the
    // script would become an element.
    const QString script = QStringLiteral("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;");
    QTest::newRow("markup in the title")
        << "<html><head><title>" + script + "</title></head><body><p>text</p></body></html>"
        << "</title><script>alert(1)</script>";
    QTest::newRow("end of head in the title")
        << "<html><head><title>&lt;/title&gt;&lt;/head&gt;&lt;body&gt;&lt;img src=x "
           "onerror=alert(1)&gt;</title></head><body><p>text</p></body></html>"
        << "</title></head><body><img src=x onerror=alert(1)>";
    // The entities in these targets are resolved while the HTML is read: "java&#10;script:"
    // arrives with a line feed inside, which a browser ignores. Each target also serves as the
    // name of its row.
    for (const char *target :
         {"javascript:alert(1)", "JaVaScRiPt:alert(1)", "java&#10;script:alert(1)",
          "java&#9;script:alert(1)", " &#1;javascript:alert(1)", "vbscript:msgbox(1)",
          "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==",
          "data:image/svg+xml;base64,PHN2Zz48L3N2Zz4="}) {
        QTest::newRow(target)
            << QStringLiteral("<p>a <a href=\"%1\">text</a> b</p>").arg(QString::fromLatin1(target))
            << QString();
    }
    QTest::newRow("image source")
        << "<p>text <img src=\"javascript:alert(1)\" /><img src=\"data:text/html,x\" /></p>"
        << QString();
    QTest::newRow("script in the body") << "<p>text</p><script>alert(1)</script>" << QString();
    // The same kind of URL comes once without quotes in a paragraph and once with quotes, written
    // as entities, in a table.
    QTest::newRow("style with code")
        << "<p style=\"background-image:url(javascript:alert(1)); color:red\">text</p>"
           "<table style=\"background-image:url(&quot;javascript:alert(1)&quot;)\"><tr><td>"
           "x</td></tr></table>"
        << QString();
}

// The clean export is for other programs to show: nothing in it runs, whatever came in, and
// the text stays.
void TestZuRichTextEditHtml::noExecutableContent()
{
    QFETCH(QString, html);
    QFETCH(QString, title);

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    const QString clean = edit.toCleanHtml();
    const Executable found = executableIn(clean);
    // The joined findings are the failure's message, so a failing row names the element or
    // attribute that got through.
    QVERIFY2(found.found.isEmpty(), qPrintable(found.found.join(u' ')));
    QVERIFY(found.text.contains(QLatin1String("text")));
    // An exact comparison: the title must not only be harmless, it must read back in full, with
    // its markup as text.
    QCOMPARE(found.title, title);
    const QStringList faults = libxmlFaults(clean);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestZuRichTextEditHtml::mendDropsCode_data()
{
    QTest::addColumn<QString>("body");

    // Markup Qt's writer does not make today: the pass holds whatever it is given.
    QTest::newRow("script") << "<p>text<script>alert(1)</script></p>";
    QTest::newRow("upper case script") << "<p>text</p><SCRIPT>alert(1)</SCRIPT>";
    QTest::newRow("event attributes") << "<p onclick=\"alert(1)\" ONMOUSEOVER=x>text</p>";
    QTest::newRow("frames and objects")
        << "<iframe src=\"https://example.org\"></iframe><object data=\"x\"></object>"
           "<embed src=\"x\" /><p>text</p>";
    QTest::newRow("head elements in the body")
        << "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\" />"
           "<base href=\"javascript:alert(1)//\" /><link rel=\"import\" href=\"x\" /><p>text</p>";
    QTest::newRow("expression") << "<p style=\" width:expression(alert(1));\">text</p>";
    // The doubled backslash of C++ leaves "exp\72 ession(" in the style, where 72 is the code of
    // "r".
    QTest::newRow("escaped expression") << "<p style=\" width:exp\\72 ession(alert(1));\">text</p>";
    QTest::newRow("commented url")
        << "<p style=\" background:url(java/**/script:alert(1));\">text</p>";
    QTest::newRow("quoted url")
        << "<p style=\" background:url(&quot;javascript:x&quot;);\">text</p>";
    QTest::newRow("binding") << "<p style=\" -moz-binding:url(x.xml#y); behavior:url(x.htc);\">"
                                "text</p>";
    // With its entities resolved the font's name holds an apostrophe inside double quotes,
    // followed by a declaration of its own. It checks that the quotes are paired as CSS pairs
    // them.
    QTest::newRow("font family break-out")
        << "<p><span style=\" font-family:&quot;a'&quot;; background-image:url(javascript:x); "
           "&quot;;\">text</span></p>";
    QTest::newRow("unquoted attribute") << "<p><a href=javascript:alert(1)>text</a></p>";
    QTest::newRow("svg") << "<p>text<svg><script>alert(1)</script></svg></p>";
}

void TestZuRichTextEditHtml::mendDropsCode()
{
    QFETCH(QString, body);
    const QString html = QStringLiteral("<html><head><title>t</title></head><body>") + body
        + QStringLiteral("</body></html>");
    // Calls the pass directly on the given markup. Through an edit, Qt would first read the HTML
    // and write it anew, and the markup of these rows would not reach the pass.
    const QString clean = RichTextDocument::mendHtml(html, QStringLiteral("t"));
    const Executable found = executableIn(clean);
    QVERIFY2(found.found.isEmpty(), qPrintable(found.found.join(u' ')));
    // Just "text" may remain, so a removed script must take its content along and not leave
    // "alert(1)" behind as visible words.
    QCOMPARE(found.text.trimmed(), QStringLiteral("text"));
    // The detector sees what the pass removed.
    QVERIFY(!executableIn(html).found.isEmpty());
}

void TestZuRichTextEditHtml::safeTargetsStay_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("target");

    // The last two targets contain a colon without having a scheme, as a slash or a space comes
    // before it. A plain search for a colon would drop them by mistake.
    for (const char *target :
         {"https://example.org/a?b=1&c=2", "mailto:someone@example.org", "#section", "page.html",
          "../up/page.html#x", "ftp://example.org/file", "notes/a:b", "a b:c"}) {
        // The target is escaped because it is put into an attribute: the "&" in "b=1&c=2" must
        // arrive as one character. The row's last column keeps the unescaped form.
        QTest::newRow(target) << QStringLiteral("<p><a href=\"%1\">link</a></p>")
                                     .arg(QString::fromLatin1(target).toHtmlEscaped())
                              << QString::fromLatin1(target);
    }
    QTest::newRow("picture") << QStringLiteral("<p>x<img src=\"data:image/png;base64,iVBOR\" />")
                             << QStringLiteral("data:image/png;base64,iVBOR");
}

// Targets that only fetch or name something are kept as they were.
void TestZuRichTextEditHtml::safeTargetsStay()
{
    QFETCH(QString, html);
    QFETCH(QString, target);

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    const QString clean = edit.toCleanHtml();
    const QString attribute =
        target.startsWith(QLatin1String("data:")) ? QStringLiteral("src") : QStringLiteral("href");
    // Searches the written HTML and not a parsed tree, so the quotes and the escaping of the value
    // are checked as well.
    QVERIFY2(clean.contains(attribute + QStringLiteral("=\"") + target.toHtmlEscaped() + u'"'),
             qPrintable(clean));
}

void TestZuRichTextEditHtml::wellFormed_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("ruledItem"); // a list item made a rule, or -1

    // A list item with a format of its own: Qt writes two style attributes.
    QTest::newRow("styled items") << "<ul style=\"font-family:Verdana\"><li>a</li><li>b</li></ul>"
                                  << -1;
    QTest::newRow("coloured item")
        << "<ol><li style=\"background-color:#fffacd\">a</li></ol>" << -1;
    // A paragraph inside an item: Qt writes it between the items, inside the list.
    QTest::newRow("block inside an item")
        << "<ul><li>See<pre>git clone</pre></li><li>next</li></ul>" << -1;
    // Qt writes such an item as "<li" right before "<hr />".
    QTest::newRow("rule as a list item") << "<ul><li>a</li><li>b</li><li>c</li></ul>" << 1;
}

// What Qt's writer gets wrong, libxml2's HTML parser (as strict as the readers that mail and
// browsers use) finds nothing to complain of in the clean export; the text reads back the same.
void TestZuRichTextEditHtml::wellFormed()
{
    QFETCH(QString, html);
    QFETCH(int, ruledItem);

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    if (ruledItem >= 0) {
        // The cursor starts at the beginning of the block. Selecting to its end and removing the
        // text leaves an empty item, which is then given the rule.
        QTextCursor cursor(edit.document()->findBlockByNumber(ruledItem));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTextBlockFormat format = cursor.blockFormat();
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        cursor.setBlockFormat(format);
    }
    // A check on the row itself: Qt's own HTML must have a fault, or the clean export would have
    // had nothing to mend.
    QVERIFY(!libxmlFaults(edit.toHtml()).isEmpty());
    const QString clean = edit.toCleanHtml();
    const QStringList faults = libxmlFaults(clean);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    ZuRichTextEdit reopened;
    reopened.setTextOrHtml(clean);
    QCOMPARE(reopened.toPlainText(), edit.toPlainText());
}

// The two properties in which the edit's heading levels differ from ordinary text: the weight, and
// the size as steps from the default.
struct RunStyle
{
    int weight;
    int adjustment;
};

RunStyle styleOf(const QTextCharFormat &format)
{
    // intProperty gives 0 when the format lacks the property, so text without a size of its own
    // and text with an adjustment of 0 look the same here.
    return {format.fontWeight(), format.intProperty(QTextFormat::FontSizeAdjustment)};
}

// Every run of the block in one style, or {-1, -1} when the runs differ or there are none.
RunStyle uniformStyleOf(const QTextBlock &block)
{
    // An adjustment of -1 is also a real size, that of a level 6 heading. Only a weight of -1
    // marks a block without a uniform style.
    RunStyle style {-1, -1};
    bool first = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const RunStyle run = styleOf(it.fragment().charFormat());
        if (first) {
            style = run;
            first = false;
        } else if (run.weight != style.weight || run.adjustment != style.adjustment) {
            return {-1, -1};
        }
    }
    return style;
}

void TestZuRichTextEditHtml::lookInBrowsers_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("nested list")
        << "<ol><li>Build<ol "
           "type=\"a\"><li>configure</li><li>build</li></ol></li><li>Run</li></ol>";
    // Covers Qt's own generic name, a list that names only real fonts, and a generic name that
    // stands alone and needs nothing added.
    QTest::newRow("fonts") << "<p>a <span style=\"font-family:'Sans Serif'\">b</span> <span "
                              "style=\"font-family:Verdana,Arial\">c</span> <span "
                              "style=\"font-family:monospace\">d</span></p>";
    QTest::newRow("sizes") << "<p><span style=\"font-size:small\">s</span><span "
                              "style=\"font-size:x-large\">x</span><big>b</big></p>";
    QTest::newRow("headings and a rule") << "<h1>Title</h1><h2>Sub</h2><p>a</p><hr /><p>b</p>";
}

// A browser has no name for Qt's generic fonts, sizes its keywords against its own default
// instead of the document's font, shows line breaks inside list items and draws no rule under
// Qt's style sheet: the export gives it what it needs, and Qt reads the same document back.
void TestZuRichTextEditHtml::lookInBrowsers()
{
    QFETCH(QString, html);

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    if (html.startsWith(QLatin1String("<h1>"))) {
        edit.setHeadingLevel(1); // the title size, which Qt's writer has no name for
    }
    const QString clean = edit.toCleanHtml();
    const Look look = lookOf(clean);

    static const QRegularExpression family(QStringLiteral("font-family:([^;]*)"));
    // A family list has to end in a generic name after a comma, or consist of nothing else. The
    // spelling 'Sans Serif' in quotes does not count.
    static const QRegularExpression generic(QStringLiteral(
        ",\\s*(sans-serif|serif|monospace)\\s*$|^\\s*(sans-serif|serif|monospace)\\s*$"));
    // The size is expected twice in a row. A browser uses the later declaration that it
    // understands, the calc() one, while Qt's reader keeps to the keyword.
    static const QRegularExpression keyword(
        QStringLiteral("font-size:(small|medium|large|x-large|xx-large);\\s*font-size:([^;]*);"));
    // The factors are in rem, the size of the root element, which the sheet sets to the document's
    // font further down. So x-large is 1.5 times that font: with a 10pt font it is 15pt.
    static const QHash<QString, QString> factors {
        {QStringLiteral("small"), QStringLiteral("calc(0.8rem)")},
        {QStringLiteral("medium"), QStringLiteral("calc(1rem)")},
        {QStringLiteral("large"), QStringLiteral("calc(1.2rem)")},
        {QStringLiteral("x-large"), QStringLiteral("calc(1.5rem)")},
        {QStringLiteral("xx-large"), QStringLiteral("calc(2rem)")}};
    int families = 0;
    for (const QString &style : look.styles) {
        for (auto it = family.globalMatch(style); it.hasNext();) {
            ++families;
            const QString list = it.next().captured(1);
            QVERIFY2(generic.match(list).hasMatch(), qPrintable(list));
        }
        // Sizes given in points need no counterpart, as a browser takes them as they are. Every
        // other font size must have the pair of declarations.
        if (style.contains(QLatin1String("font-size:")) && !style.contains(QLatin1String("pt;"))) {
            const QRegularExpressionMatch size = keyword.match(style);
            QVERIFY2(size.hasMatch(), qPrintable(style));
            QCOMPARE(size.captured(2), factors.value(size.captured(1)));
        }
    }
    QVERIFY(families > 0); // the body's at least
    for (const QString &text : look.itemTextsBeforeLists) {
        QVERIFY2(!text.endsWith(u'\n'), qPrintable(text));
    }
    // The class [^}] keeps the match within the braces of one rule, so a border belonging to
    // another element cannot satisfy it.
    static const QRegularExpression rule(QStringLiteral("hr \\{[^}]*border-width: 1px[^}]*solid"));
    QVERIFY(rule.match(look.sheet).hasMatch());
    static const QRegularExpression root(QStringLiteral(":root \\{ font-size: (\\S+); \\}"));
    // Ties the rem factors to the edit: the root's size must be the point size of the document's
    // default font, written the way QString::number writes it.
    QCOMPARE(root.match(look.sheet).captured(1),
             QString::number(edit.document()->defaultFont().pointSizeF()) + QStringLiteral("pt"));
    QVERIFY(look.sheet.contains(QLatin1String("h1 { font-size: calc(2.4rem); }")));

    // Qt's reader skips what only browsers understand: the document reads back as it was.
    ZuRichTextEdit reopened;
    reopened.setTextOrHtml(clean);
    QCOMPARE(reopened.toPlainText(), edit.toPlainText());
    for (QTextBlock a = edit.document()->begin(), b = reopened.document()->begin(); a.isValid();
         a = a.next(), b = b.next()) {
        QVERIFY(b.isValid());
        QCOMPARE(uniformStyleOf(b).adjustment, uniformStyleOf(a).adjustment);
        // A block shows a rule when it has this property at all, so its presence is compared and
        // not the width.
        QCOMPARE(b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth),
                 a.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
    }
}

// Qt writes paragraphs that belong to an item after the item, inside the list; the pass moves
// them into the item, except into one marked empty, whose content Qt's reader drops.
void TestZuRichTextEditHtml::paragraphAfterEmptyItem()
{
    const QString qtHtml = QStringLiteral(
        "<html><body>\n<ul style=\"margin-top: 0px;\">\n<li style=\"-qt-paragraph-type:empty; "
        "margin-top:0px;\"><br /></li>\n<p style=\" margin-top:0px;\">kept</p>\n<li "
        "style=\" margin-top:0px;\">next</li></ul></body></html>");
    // Qt's own reading of the unmended HTML serves as the reference, so the test does not have to
    // spell out the blocks.
    QTextDocument qtOwn;
    qtOwn.setHtml(qtHtml);
    // Confirms the premise that the paragraph after the empty item is visible before mending. Only
    // then does losing it count against the pass.
    QVERIFY(qtOwn.toPlainText().contains(QLatin1String("kept")));
    QTextDocument mended;
    mended.setHtml(RichTextDocument::mendHtml(qtHtml, QString()));
    QCOMPARE(mended.toPlainText(), qtOwn.toPlainText());
}

void TestZuRichTextEditHtml::textSurvivesTheRoundTrip_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("ruledBlock"); // a block given a rule under its text, or -1

    // Foreign HTML gives a block its text and a rule under it (text after an <hr> in an
    // element Qt does not know); Qt's writer writes only the rule.
    QTest::newRow("rule under text") << "<p>before</p><p>Contents <b>bold</b></p><p>after</p>" << 1;
    QTest::newRow("rule under a link")
        << "<p><a href=\"#toc\">Table of contents</a></p><ul><li>x</li></ul>" << 0;
    QTest::newRow("rule under a list item")
        << "<ul><li>a</li><li>item <b>bold</b></li><li>c</li></ul>" << 1;
    QTest::newRow("rule alone") << "<p>a</p><hr /><p>b</p>" << -1;
    // Qt's writer takes the rule's block for the one it keeps after every table.
    QTest::newRow("rule after a table")
        << "<p>R</p><table><tr><td>c</td><td></td></tr></table><hr /><h3>y</h3>" << -1;
    QTest::newRow("item text before a nested list")
        << "<ul><li>item<ul><li>inner</li></ul></li><li>next</li></ul>" << -1;
    // Qt's writer leaves out an empty block at the start of a cell and after a table; its reader
    // makes one again after a table only when the last cell has something written in it.
    QTest::newRow("empty block after a table ending in an empty cell")
        << "<div><table><tr><td>Returns:</td><td></td></tr></table></div><br />next" << -1;
    QTest::newRow("text right after a table")
        << "<table><tr><td>cell</td></tr></table>text after" << -1;
    QTest::newRow("line break after a table of a picture")
        << "<table><tr><td><img src=\"x.png\"></td></tr></table><br />after" << -1;
    QTest::newRow("empty line first in a cell")
        << "<table><tr><td><pre>\n\ncode</pre></td></tr></table>" << -1;
    QTest::newRow("rule first in a cell") << "<table><tr><td><hr />text</td></tr></table>" << -1;
    QTest::newRow("line break in an empty cell")
        << "<table><tr><td>a</td><td></td><br />b</tr></table>" << -1;
}

// A document saved as clean HTML and opened again has the same text.
void TestZuRichTextEditHtml::textSurvivesTheRoundTrip()
{
    QFETCH(QString, html);
    QFETCH(int, ruledBlock);

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    if (ruledBlock >= 0) {
        QTextCursor cursor(edit.document()->findBlockByNumber(ruledBlock));
        // Starts from the block's present format and adds only the rule, so a list item remains an
        // item. The text stays too, unlike in wellFormed, where the item is emptied first.
        QTextBlockFormat format = cursor.blockFormat();
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        cursor.setBlockFormat(format);
        QTextDocument qtOwn;
        qtOwn.setHtml(edit.toHtml());
        // Shows that reading Qt's own HTML loses the text of this block. The same comparison on
        // the clean export must then find it kept.
        QVERIFY(qtOwn.toPlainText() != edit.toPlainText());
    }
    const QString clean = edit.toCleanHtml();
    ZuRichTextEdit reopened;
    reopened.setTextOrHtml(clean);
    QCOMPARE(reopened.toPlainText(), edit.toPlainText());
    QVERIFY(libxmlFaults(clean).isEmpty());
    if (ruledBlock >= 0) {
        // Browsers draw the rule under the text, where the edit draws it.
        const Look look = lookOf(clean);
        QVERIFY(std::any_of(look.styles.cbegin(), look.styles.cend(), [](const QString &style) {
            return style.contains(QLatin1String("border-bottom:1px solid"));
        }));
        // Equal text of the whole document does not show where the rule ended up, so the block
        // with the rule is looked up by its number in both documents.
        QCOMPARE(reopened.document()->findBlockByNumber(ruledBlock).text(),
                 edit.document()->findBlockByNumber(ruledBlock).text());
    }
}

// Qt's writer crosses the tags of a list that runs into a table, and its reader then adds or
// moves blocks; the export leaves the blocks at such tables as Qt writes them and ends no table
// early for a list's end written in a cell, so that each line of text at least comes back as a
// line of its own, in order.
void TestZuRichTextEditHtml::listIntoTableKeepsLines_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("item in a cell, image after")
        << QStringLiteral("<ol><li>item<table><tr><td><li>in a cell</td><td></td></tr></table>"
                          "<table><tr><td><img src=\"x.png\"></td></tr></table>after");
    QTest::newRow("list ended in a cell")
        << QStringLiteral("<ol><li>a<td><li>b<td>c</ol><ul><li><td><li>d<p>e<td>f");
}

void TestZuRichTextEditHtml::listIntoTableKeepsLines()
{
    QFETCH(QString, html);
    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    ZuRichTextEdit reopened;
    reopened.setTextOrHtml(edit.toCleanHtml());
    // Empty lines are kept on this side and skipped on the other. The reopened document may have
    // gained empty blocks, which the search simply passes over.
    const QStringList lines = reopened.toPlainText().split(u'\n');
    qsizetype at = 0;
    for (const QString &line : edit.toPlainText().split(u'\n', Qt::SkipEmptyParts)) {
        // Looks only forward. For the lines "a" and "b", a result of "a", "", "b" passes, while
        // "b", "a" fails, because nothing is left to search after "a".
        while (at < lines.size() && lines.at(at) != line) {
            ++at;
        }
        QVERIFY2(at < lines.size(), qPrintable(line));
        // Moves past the line just matched, so a text that occurs twice must also come back twice.
        ++at;
    }
}

// Qt's writer takes a run of text that holds U+FFFC for an image: it writes nothing of a run
// without an image's format, as pasted text brings them, and an image for every character of a
// run with one, as text typed beside an image may have. The export writes the text.
void TestZuRichTextEditHtml::strayObjectCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("insertAt"); // where text is typed in, or -1
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("asImage"); // typed in the image's format
    QTest::addColumn<QString>("lost"); // by Qt's writer
    QTest::addColumn<QString>("expected");
    const QChar object = QChar::ObjectReplacementCharacter;
    const QString picture = QStringLiteral("<p><b>A</b> <img src=\"x.png\"> picture</p>");
    QTest::newRow("in plain text")
        << QStringLiteral("Pasted\nfrom a page") + object + QStringLiteral(" with a picture") << -1
        << QString() << false << QStringLiteral("picture")
        << QStringLiteral("Pasted\nfrom a page with a picture");
    // A combining mark after it is text of its own.
    QTest::newRow("before a combining mark")
        << QStringLiteral("a picture") + object + QChar(0x0301) << -1 << QString() << false
        << QStringLiteral("picture") << QStringLiteral("a picture") + QChar(0x0301);
    // In the picture row "A" is at 0, a space at 1, the image at 2 and a space at 3, so position 4
    // is right before "picture". The character typed there without an image's format joins that
    // run, and Qt's writer then loses the word.
    QTest::newRow("beside an image")
        << picture << 4 << QString(object) << false << QStringLiteral("picture")
        << QStringLiteral("A ") + object + QStringLiteral(" picture");
    // Here the typed character has the image's format and is an image of its own, so it is
    // expected back. The "more " after it has the same format, but comes back as text.
    QTest::newRow("in an image's format")
        << picture << 4 << object + QStringLiteral("more ") << true << QStringLiteral("more")
        << QStringLiteral("A ") + object + u' ' + object + QStringLiteral("more picture");
}

void TestZuRichTextEditHtml::strayObjectCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, insertAt);
    QFETCH(QString, inserted);
    QFETCH(bool, asImage);
    QFETCH(QString, lost);
    QFETCH(QString, expected);
    ZuRichTextEdit edit;
    edit.setTextOrHtml(text);
    if (insertAt >= 0) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(3);
        // charFormat() describes the character before the cursor. Position 3 is just behind the
        // image at 2, so this is the image's format.
        const QTextCharFormat image = cursor.charFormat();
        // Guards the rows that type in the image's format: if the positions shifted, the test
        // would otherwise run with a plain format and check something else.
        QVERIFY(image.isImageFormat() || !asImage);
        cursor.setPosition(insertAt);
        cursor.insertText(inserted, asImage ? image : QTextCharFormat());
    }
    QTextDocument qtOwn;
    qtOwn.setHtml(edit.toHtml());
    // Proves for each row that Qt's own round trip does lose the word that the clean export has to
    // keep.
    QVERIFY(!qtOwn.toPlainText().contains(lost));
    const QString before = edit.toHtml();
    ZuRichTextEdit reopened;
    reopened.setTextOrHtml(edit.toCleanHtml());
    QCOMPARE(reopened.toPlainText(), expected);
    // What was exported is the edit's document, left as it was.
    QCOMPARE(edit.toHtml(), before);
}

void TestZuRichTextEditHtml::linkSelection_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("selectionStart");

    // "ab" + link "cde" (to u) + " fg": no space before the link, so the word there is "abcde".
    QTest::newRow("inside") << 3 << -1 << "cde"
                            << "u" << 2;
    QTest::newRow("just after the link") << 5 << -1 << "cde"
                                         << "u" << 2;
    // Position 2 lies between "ab" and the link, and the character before it is no link. So the
    // cursor counts as being in the word "abcde", which starts at 0 and has no target.
    QTest::newRow("just before the link") << 2 << -1 << "abcde"
                                          << "" << 0;
    QTest::newRow("ordinary word") << 7 << -1 << "fg"
                                   << "" << 6;
    QTest::newRow("selection outside a link") << 8 << 6 << "fg"
                                              << "" << 6;
}

void TestZuRichTextEditHtml::linkSelection()
{
    QFETCH(int, position);
    QFETCH(int, anchor);
    QFETCH(QString, text);
    QFETCH(QString, url);
    QFETCH(int, selectionStart);

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("abcde fg"));
    insertLink(edit, 2, 5, QStringLiteral("u"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("abcde fg"));
    cursorAt(edit, position, anchor);
    QCOMPARE(edit.currentLinkText(), text);
    QCOMPARE(edit.currentLinkUrl(), url);
    // Asking for the link's text and target must not move the user's cursor. Only selectLinkText,
    // called next, may change the selection.
    QCOMPARE(edit.textCursor().position(), position);
    edit.selectLinkText();
    QCOMPARE(edit.textCursor().selectedText(), text);
    QCOMPARE(edit.textCursor().selectionStart(), selectionStart);
}

void TestZuRichTextEditHtml::linkAtDocumentStart()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("abc def"));
    insertLink(edit, 0, 3, QStringLiteral("u"));
    // At 0 there is no character before the cursor to take a link's format from, and at 3 the
    // cursor is just behind the link. The whole link must be found from both ends as well as from
    // inside.
    for (int position : {0, 1, 3}) {
        cursorAt(edit, position);
        edit.selectLinkText();
        QCOMPARE(edit.textCursor().selectionStart(), 0);
        QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("abc"));
    }
}

void TestZuRichTextEditHtml::namedAnchorIsNoLink()
{
    ZuRichTextEdit edit;
    edit.setHtml(QStringLiteral("one two <a name=\"mark\">three</a> four five"));
    // "one two " is 8 characters long, so position 10 is inside "three". The word is still offered
    // as text, but without a target.
    cursorAt(edit, 10);
    QCOMPARE(edit.currentLinkText(), QStringLiteral("three"));
    QVERIFY(edit.currentLinkUrl().isEmpty());
}

void TestZuRichTextEditHtml::updateLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<int>("cursor");

    // "abc" is a link to "first", "def" is bold.
    QTest::newRow("target only, on a link")
        << QStringLiteral("abc def") << 1 << QStringLiteral("u") << QString()
        << QStringLiteral("u def") << QStringLiteral("u") << 1;
    QTest::newRow("target and text, mid paragraph")
        << QStringLiteral("abc def") << 1 << QStringLiteral("u") << QStringLiteral("The Link")
        << QStringLiteral("The Link def") << QStringLiteral("The Link") << 8;
    QTest::newRow("last word of the paragraph")
        << QStringLiteral("abc def") << 5 << QStringLiteral("u") << QStringLiteral("xy")
        << QStringLiteral("abc xy") << QStringLiteral("xy") << 6;
    // An empty target takes the link away and keeps the new text as plain words. In the next row
    // the text is empty too, and only " def" remains.
    QTest::newRow("remove a link")
        << QStringLiteral("abc def") << 1 << QString() << QStringLiteral("xyz")
        << QStringLiteral("xyz def") << QString() << 3;
    QTest::newRow("both empty") << QStringLiteral("abc def") << 1 << QString() << QString()
                                << QStringLiteral(" def") << QString() << 0;
}

void TestZuRichTextEditHtml::updateLink()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, url);
    QFETCH(QString, linkText);
    QFETCH(QString, after);
    QFETCH(QString, linked);
    QFETCH(int, cursor);

    ZuRichTextEdit edit;
    edit.setPlainText(text);
    // The first word is a link already, the second one bold.
    insertLink(edit, 0, 3, QStringLiteral("first"));
    cursorAt(edit, 7, 4);
    edit.setTextBold(true);
    // The setup must not be undoable, so that the single undo at the end can only take back the
    // update under test.
    edit.document()->clearUndoRedoStacks();
    const QString before = edit.toHtml();

    cursorAt(edit, position);
    edit.updateLink(url, linkText);
    QCOMPARE(edit.toPlainText(), after);
    QTextDocument copy;
    copy.setHtml(edit.toHtml());
    const QList<LinkRun> links = linksOf(copy);
    QStringList texts;
    for (const LinkRun &l : links) {
        texts << l.text;
    }
    // Positions from 4 on are in the second word, where the first link must survive beside the new
    // one. Smaller positions are in the link itself, which is replaced or removed.
    if (position >= 4) {
        QCOMPARE(texts, QStringList({QStringLiteral("abc"), linked}));
        // What is typed after the link is no link and keeps the word's look.
        QVERIFY(!edit.currentCharFormat().isAnchor());
        QCOMPARE(edit.currentCharFormat().fontWeight(), 700);
    } else if (linked.isEmpty()) {
        QVERIFY(texts.isEmpty());
        QTextCursor plain(edit.document());
        plain.setPosition(1);
        // Removing the link must also remove its looks. Position 1 describes the first character,
        // which has to be without underline and without a colour of its own.
        QCOMPARE(plain.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
        QVERIFY(!plain.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    } else {
        QCOMPARE(texts, QStringList {linked});
        QCOMPARE(links.at(0).href, url);
    }
    QCOMPARE(edit.textCursor().position(), cursor);
    // One undo must bring back the text, the old link and the formats together. The check after it
    // shows that the update left no second step behind.
    edit.undo();
    QCOMPARE(edit.toHtml(), before);
    QVERIFY(!edit.document()->isUndoAvailable());
}

void TestZuRichTextEditHtml::returnAfterLink_data()
{
    QTest::addColumn<bool>("inList");

    QTest::newRow("paragraph") << false;
    QTest::newRow("list item") << true;
}

// Back at the end of a link that ends its paragraph, Return starts a paragraph of plain text:
// the link does not go on into it, neither as typed nor once the cursor comes back.
void TestZuRichTextEditHtml::returnAfterLink()
{
    QFETCH(bool, inList);

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("see website"));
    if (inList) {
        edit.setListStyle(1);
    }
    insertLink(edit, 4, 11, QStringLiteral("u"));
    // Moving away and back makes the edit take the typing format from the text before the cursor,
    // which is the link. Without this the test would start with whatever format the update had
    // left.
    cursorAt(edit, 0);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    const QString before = edit.toHtml();
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.document()->blockCount(), 2);
    // Return in an item makes another item, and outside a list it makes none.
    QCOMPARE(bool(edit.document()->lastBlock().textList()), inList);
    // The Return and the plain format of the new paragraph are one undo step.
    edit.undo();
    QCOMPARE(edit.toHtml(), before);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Return);
    // Up and Down leave the new paragraph and enter it again. The typing format then comes from
    // the empty block itself, so this shows that the plain format was stored there.
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClicks(&edit, QStringLiteral("next"));
    QTextDocument copy;
    // Goes through HTML, so the links are those that a saved document would have, and not only the
    // formats in the edit.
    copy.setHtml(edit.toHtml());
    const QList<LinkRun> links = linksOf(copy);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.at(0).text, QStringLiteral("website"));
    QTextCursor next(edit.document());
    next.movePosition(QTextCursor::End);
    QCOMPARE(next.block().text(), QStringLiteral("next"));
    QCOMPARE(next.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
}

void TestZuRichTextEditHtml::linkColoursFromScheme()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("word"));
    edit.updateLink(QStringLiteral("u"), QString());
    QTextCursor cursor(edit.document());
    cursor.setPosition(1);
    // The expected colour comes from the scheme when the test runs, so the test holds under any
    // palette.
    const QColor link = ZuColorScheme(QPalette::Active, ZuColorScheme::View)
                            .foreground(ZuColorScheme::LinkText)
                            .color();
    QCOMPARE(cursor.charFormat().foreground(), QBrush(link));
    QCOMPARE(cursor.charFormat().underlineColor(), link);
    QCOMPARE(cursor.charFormat().underlineStyle(), QTextCharFormat::SingleUnderline);
}

void TestZuRichTextEditHtml::linkModes()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("word"));
    QSignalSpy modes(&edit, &ZuRichTextEdit::textModeChanged);
    // Without a target this only changes the text, so the edit stays in plain mode.
    edit.updateLink(QString(), QStringLiteral("plain"));
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Plain);
    edit.updateLink(QStringLiteral("u"), QString());
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Rich);
    // Counts over both updates: the one without a target must not have signalled, and the one with
    // a target must signal once.
    QCOMPARE(modes.count(), 1);
}

void TestZuRichTextEditHtml::headingRoundTrip_data()
{
    QTest::addColumn<int>("level");
    // The expected step is 5 minus the level: 4 for a title, 0 for level 5 and -1 for level 6.
    QTest::addColumn<int>("adjustment");

    QTest::newRow("title") << 1 << 4;
    QTest::newRow("subtitle") << 2 << 3;
    QTest::newRow("section") << 3 << 2;
    QTest::newRow("subsection") << 4 << 1;
    QTest::newRow("paragraph") << 5 << 0;
    QTest::newRow("subparagraph") << 6 << -1;
}

// A heading typed in the edit, saved as clean HTML and opened in a fresh edit, looks the same;
// the paragraph typed after it carries no size of its own.
void TestZuRichTextEditHtml::headingRoundTrip()
{
    QFETCH(int, level);
    QFETCH(int, adjustment);
    constexpr int bold = 700;
    constexpr int normal = 400;

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("Heading"));
    edit.setHeadingLevel(level);
    cursorAt(edit, 7);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("after"));
    const QTextBlock after = edit.document()->lastBlock();
    for (auto it = after.begin(); !it.atEnd(); ++it) {
        QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::FontSizeAdjustment));
    }
    // Besides the runs, the block's own character format is checked, as it is what typing uses
    // once the line has been emptied.
    QVERIFY(!after.charFormat().hasProperty(QTextFormat::FontSizeAdjustment));

    ZuRichTextEdit reopened;
    reopened.setTextOrHtml(edit.textOrHtml());
    QCOMPARE(reopened.toPlainText(), QStringLiteral("Heading\nafter"));
    QCOMPARE(reopened.document()->blockCount(), 2);
    const QTextBlock heading = reopened.document()->firstBlock();
    QCOMPARE(heading.blockFormat().headingLevel(), level);
    const RunStyle headingText = uniformStyleOf(heading);
    QCOMPARE(headingText.weight, bold);
    QCOMPARE(headingText.adjustment, adjustment);
    // An emptied heading line types on in the heading's style, as before saving.
    const RunStyle typing = styleOf(heading.charFormat());
    QCOMPARE(typing.weight, bold);
    QCOMPARE(typing.adjustment, adjustment);

    const QTextBlock paragraph = heading.next();
    QCOMPARE(paragraph.blockFormat().headingLevel(), 0);
    const RunStyle paragraphText = uniformStyleOf(paragraph);
    QCOMPARE(paragraphText.weight, normal);
    QCOMPARE(paragraphText.adjustment, 0);

    // Opening is no edit: nothing to undo, nothing modified.
    QVERIFY(!reopened.document()->isUndoAvailable());
    QVERIFY(!reopened.document()->isModified());
}

void TestZuRichTextEditHtml::foreignTitleSizes_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QList<int>>("adjustments");

    QTest::newRow("plain title") << QStringLiteral("<h1>Title</h1>") << QList<int> {4};
    // In one title "a" has no size and gets the 4 of the edit's title, while "b" and "c" keep the
    // -1 and 2 that small and x-large stand for.
    QTest::newRow("sized words keep their size")
        << QStringLiteral("<h1>a<span style=\"font-size:small\">b</span>"
                          "<span style=\"font-size:x-large\">c</span></h1>")
        << QList<int> {4, -1, 2};
    // A foreign subtitle keeps the 2 that Qt's reader gives it, although a subtitle made in the
    // edit has 3.
    QTest::newRow("subtitle stays as written") << QStringLiteral("<h2>Sub</h2>") << QList<int> {2};
}

// Only the size Qt's reader gives a title by default becomes the edit's title size.
void TestZuRichTextEditHtml::foreignTitleSizes()
{
    QFETCH(QString, html);
    QFETCH(QList<int>, adjustments);

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    QList<int> found;
    const QTextBlock block = edit.document()->firstBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        found << it.fragment().charFormat().intProperty(QTextFormat::FontSizeAdjustment);
    }
    QCOMPARE(found, adjustments);
}

void TestZuRichTextEditHtml::headingStylesInOneLoad_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("every level, down and up")
        << QStringLiteral("<h1>a</h1><h2>b</h2><h3>c</h3><h4>d</h4><h5>e</h5><h6>f</h6><p>text</p>"
                          "<h6>f</h6><h5>e</h5><h4>d</h4><h3>c</h3><h2>b</h2><h1>a</h1>");
    // Qt reads the three with one character format, the style of a section: the first has its
    // style already, the others have not.
    QTest::newRow("one format, three levels")
        << QStringLiteral("<h3 style=\"font-size:x-large\">c</h3><h2>b</h2>"
                          "<h4 style=\"font-size:x-large\">d</h4>");
}

// Each heading of a document loaded at once types on in the style of its own level, whichever
// headings before it share its formats.
void TestZuRichTextEditHtml::headingStylesInOneLoad()
{
    QFETCH(QString, html);
    // Indexed by heading level. The entry at 0 only fills the place of ordinary paragraphs, which
    // the loop skips.
    constexpr int adjustments[] = {0, 4, 3, 2, 1, 0, -1};

    ZuRichTextEdit edit;
    edit.setTextOrHtml(html);
    QStringList found;
    QStringList expected;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0) {
            continue;
        }
        const RunStyle typing = styleOf(block.charFormat());
        // Each heading becomes a line such as "h2: 700 3", and the lists are compared once after
        // the loop. A failure thus shows the first heading that differs, with its level, weight
        // and size.
        found << QStringLiteral("h%1: %2 %3").arg(level).arg(typing.weight).arg(typing.adjustment);
        expected << QStringLiteral("h%1: 700 %2").arg(level).arg(adjustments[level]);
    }
    QCOMPARE(found, expected);
}

// Makes the main function with a QApplication, which the edit needs as a widget.
QTEST_MAIN(TestZuRichTextEditHtml)
#include "tst_zurichtextedit_html.moc"
