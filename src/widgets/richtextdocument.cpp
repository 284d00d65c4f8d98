// SPDX-License-Identifier: MIT
#include "richtextdocument.h"

#include <zucolorscheme.h>

#include <QList>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct CleanRules
{
    // Rule 1: an empty paragraph, up to the first "</p>" on its line.
    QString emptyParagraph = QStringLiteral("<p style=\"-qt-paragraph-type:empty;");
    QString paragraphEnd = QStringLiteral("</p>");
    QString fixedParagraph =
        QStringLiteral("<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; "
                       "margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; "
                       "\">&nbsp;</p>");
    // Rules 2 and 3: ordered and unordered lists without the zero left margin, as the style
    // attribute after the tag name (and type) reads.
    QString zeroMarginStyle =
        QStringLiteral(" style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;");
    QString cleanStyle = QStringLiteral(" style=\"margin-top: 0px; margin-bottom: 0px;");
};

constexpr int deepestHeading = 6;
// Level 1 is the largest: QTextCharFormat::FontSizeAdjustment +4 down to -1 at level 6.
constexpr int sizeOfLevelZero = 5;
constexpr int titleAdjustment = sizeOfLevelZero - 1;

QTextCharFormat headingStyle(int level)
{
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontWeight, QFont::Bold);
    format.setProperty(QTextFormat::FontSizeAdjustment, sizeOfLevelZero - level);
    return format;
}

struct FormatRun
{
    int start;
    int end;
    QTextCharFormat format;
};

// Formats are changed after the walk: a change can join fragments under a running iterator.
void setRunFormats(QTextDocument *document, const QList<FormatRun> &runs)
{
    QTextCursor cursor(document);
    for (const FormatRun &run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

QTextCharFormat withoutHeadingStyle(QTextCharFormat format)
{
    format.clearProperty(QTextFormat::FontWeight);
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    return format;
}

bool hasHeadingStyle(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::FontWeight)
        || format.hasProperty(QTextFormat::FontSizeAdjustment);
}

// Body text loses the weight and size instead of being given normal ones: explicit normal
// values are written out as font-size:medium spans and stick to whatever is typed next.
void clearHeadingStyle(const QTextCursor &selecting)
{
    QTextDocument *document = selecting.document();
    const int start = selecting.selectionStart();
    const QTextBlock last = document->findBlock(selecting.selectionEnd());
    QTextBlock block = document->findBlock(start);
    // A whole block selected from the end of the one before it.
    if (start != block.position()) {
        block = block.next();
    }
    QList<QTextBlock> typingFormats;
    QList<FormatRun> runs;
    for (; block.isValid(); block = block.next()) {
        if (hasHeadingStyle(block.charFormat())) {
            typingFormats.append(block);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (hasHeadingStyle(fragment.charFormat())) {
                runs.append({fragment.position(), fragment.position() + fragment.length(),
                             withoutHeadingStyle(fragment.charFormat())});
            }
        }
        if (block == last) {
            break;
        }
    }
    for (const QTextBlock &typing : std::as_const(typingFormats)) {
        QTextCursor(typing).setBlockCharFormat(withoutHeadingStyle(typing.charFormat()));
    }
    setRunFormats(document, runs);
}

// Qt keeps the character format of the document's first block out of its undo history, so
// undoing a heading there left an empty document typing in the heading's look. This step of
// the history puts it back and forth.
class FirstBlockCharFormatStep : public QAbstractUndoItem
{
public:
    FirstBlockCharFormatStep(QTextDocument *document, const QTextCharFormat &before,
                             const QTextCharFormat &after)
        : m_document(document)
        , m_before(before)
        , m_after(after)
    { }
    void undo() override { QTextCursor(m_document->firstBlock()).setBlockCharFormat(m_before); }
    void redo() override { QTextCursor(m_document->firstBlock()).setBlockCharFormat(m_after); }

private:
    QTextDocument *const m_document;
    const QTextCharFormat m_before;
    const QTextCharFormat m_after;
};

const CleanRules &cleanRules()
{
    static const CleanRules rules;
    return rules;
}

// The length of a list start tag's name and type attribute ("<ol", "<ul type=\"circle\"") at the
// start of text, or 0 when text does not start a list.
qsizetype listTagHead(QStringView text)
{
    if (!text.startsWith(u"<ol") && !text.startsWith(u"<ul")) {
        return 0;
    }
    constexpr qsizetype tagLength = 3;
    const QStringView type = u" type=\"";
    if (!text.mid(tagLength).startsWith(type)) {
        return tagLength;
    }
    const qsizetype close = text.indexOf(u'"', tagLength + type.size());
    return close < 0 ? 0 : close + 1;
}

// Rules 2 and 3 on a stretch of text that rule 1 left alone. Neither search text can start
// inside a fixed paragraph or reach into one, so applying them stretch by stretch gives what
// applying them to the whole text after rule 1 gives. Lists of another marker style carry a type
// attribute before the style ("<ol type=\"a\" style=..."); they lose the zero margin as well, or
// other readers would indent them differently from the lists around them.
void appendWithCleanLists(QString &out, QStringView text)
{
    const CleanRules &rules = cleanRules();
    qsizetype from = 0;
    for (;;) {
        const qsizetype tag = text.indexOf(u"<", from);
        if (tag < 0) {
            break;
        }
        const QStringView rest = text.mid(tag);
        const qsizetype head = listTagHead(rest);
        if (head > 0 && rest.mid(head).startsWith(rules.zeroMarginStyle)) {
            out += text.mid(from, tag + head - from);
            out += rules.cleanStyle;
            from = tag + head + rules.zeroMarginStyle.size();
        } else {
            out += text.mid(from, tag + 1 - from);
            from = tag + 1;
        }
    }
    out += text.mid(from);
}

// A run of one format ends after the character before the cursor, compared by target.
QString targetAt(const QTextCursor &cursor)
{
    const QTextCharFormat format = cursor.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

// The look of text in a fresh document: what a former link goes back to. A property that such
// text does not have is removed rather than set to an empty value.
void copyDefaultLook(QTextCharFormat &format)
{
    const QTextCharFormat plain = QTextDocument().firstBlock().charFormat();
    for (int property : {int(QTextFormat::TextUnderlineStyle), int(QTextFormat::FontUnderline),
                         int(QTextFormat::TextUnderlineColor), int(QTextFormat::ForegroundBrush)}) {
        if (plain.hasProperty(property)) {
            format.setProperty(property, plain.property(property));
        } else {
            format.clearProperty(property);
        }
    }
}

void unlink(QTextCharFormat &format)
{
    format.setAnchor(false);
    format.setAnchorHref(QString());
    copyDefaultLook(format);
}

void makeLink(QTextCharFormat &format, const QString &url)
{
    format.setAnchor(true);
    format.setAnchorHref(url);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    const ZuColorScheme scheme(QPalette::Active, ZuColorScheme::View);
    format.setUnderlineColor(scheme.foreground(ZuColorScheme::LinkText).color());
    format.setForeground(QBrush(ZuColorScheme(QPalette::Active, ZuColorScheme::View)
                                    .foreground(ZuColorScheme::LinkText)
                                    .color()));
}

// The white space at either end of a selection stays outside a link: selecting a word with
// Ctrl+Shift+Right takes the space after it too. A selection of nothing but white space stays.
void leaveOutSurroundingSpace(QTextCursor &cursor)
{
    const QTextDocument *document = cursor.document();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    while (start < end && document->characterAt(start).isSpace()) {
        ++start;
    }
    while (end > start && document->characterAt(end - 1).isSpace()) {
        --end;
    }
    if (start < end) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
}

} // namespace

namespace RichTextDocument {

QString cleanHtml(const QString &html)
{
    // A literal scan rather than a regular expression for "<p ...empty;(.*?)</p>": the same
    // matches (the lazy group stops at the first "</p>" and never crosses a line break), in one
    // pass, and also on text with a lone surrogate, where an expression matches nothing.
    const CleanRules &rules = cleanRules();
    const QStringView text(html);
    QString out;
    out.reserve(html.size() + html.size() / 8);
    qsizetype from = 0;
    qsizetype search = 0;
    for (;;) {
        const qsizetype start = text.indexOf(rules.emptyParagraph, search);
        if (start < 0) {
            break;
        }
        const qsizetype groupStart = start + rules.emptyParagraph.size();
        qsizetype lineEnd = text.indexOf(u'\n', groupStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        const qsizetype end =
            text.mid(groupStart, lineEnd - groupStart).indexOf(rules.paragraphEnd);
        if (end < 0) {
            search = start + 1;
            continue;
        }
        const qsizetype matchEnd = groupStart + end + rules.paragraphEnd.size();
        appendWithCleanLists(out, text.mid(from, start - from));
        out += rules.fixedParagraph;
        from = matchEnd;
        search = from;
    }
    appendWithCleanLists(out, text.mid(from));
    return out;
}

bool isOnLink(const QTextCursor &cursor)
{
    return !targetAt(cursor).isEmpty();
}

void selectLinkText(QTextCursor *cursor)
{
    // A named anchor without a target is no link: walking "the same target" from it would
    // take in all the plain text around it.
    const QString target = targetAt(*cursor);
    if (!target.isEmpty()) {
        while (targetAt(*cursor) == target && !cursor->atStart()) {
            cursor->movePosition(QTextCursor::PreviousCharacter);
        }
        if (targetAt(*cursor) != target) {
            cursor->movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
        while (targetAt(*cursor) == target && !cursor->atEnd()) {
            cursor->movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
        if (targetAt(*cursor) != target) {
            cursor->movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        }
    } else if (!cursor->hasSelection()) {
        cursor->movePosition(QTextCursor::StartOfWord);
        cursor->movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    }
}

QTextCursor updateLink(QTextCursor cursor, const QString &linkUrl, const QString &linkText)
{
    cursor.beginEditBlock();
    if (!cursor.hasSelection()) {
        cursor.select(QTextCursor::WordUnderCursor);
    } else {
        leaveOutSurroundingSpace(cursor);
    }
    QTextCharFormat format = cursor.charFormat();
    // What is typed after the link goes on in the text's own format, and never as the link.
    QTextCharFormat typing = format;
    if (typing.isAnchor()) {
        unlink(typing);
    }
    if (!linkUrl.isEmpty()) {
        makeLink(format, linkUrl);
    } else {
        unlink(format);
    }
    cursor.insertText(linkText.isEmpty() ? linkUrl : linkText, format);
    cursor.endEditBlock();
    cursor.setCharFormat(typing);
    return cursor;
}

bool unlinkEmptyBlock(QTextCursor &cursor)
{
    if (cursor.hasSelection() || cursor.block().length() != 1 || !cursor.charFormat().isAnchor()) {
        return false;
    }
    QTextCharFormat format = cursor.charFormat();
    unlink(format);
    cursor.joinPreviousEditBlock();
    cursor.setBlockCharFormat(format);
    cursor.endEditBlock();
    cursor.setCharFormat(format);
    return true;
}

void setHeadingLevel(QTextCursor &cursor, int level)
{
    const int bounded = level < 1 ? 0 : qMin(level, deepestHeading);
    QTextDocument *document = cursor.document();
    const QTextCharFormat firstBefore = document->firstBlock().charFormat();
    cursor.beginEditBlock();
    QTextBlockFormat blockFormat;
    blockFormat.setHeadingLevel(bounded);
    cursor.mergeBlockFormat(blockFormat);

    QTextCursor selecting = cursor;
    if (selecting.hasSelection()) {
        const QTextDocument *document = cursor.document();
        const int first = qMin(selecting.anchor(), selecting.position());
        const int last = qMax(selecting.anchor(), selecting.position());
        const QTextBlock lastBlock = document->findBlock(last);
        selecting.setPosition(document->findBlock(first).position());
        selecting.setPosition(lastBlock.position() + lastBlock.length() - 1,
                              QTextCursor::KeepAnchor);
    } else {
        selecting.select(QTextCursor::BlockUnderCursor);
    }
    if (bounded >= 1) {
        const QTextCharFormat style = headingStyle(bounded);
        selecting.mergeCharFormat(style);
        cursor.mergeBlockCharFormat(style);
    } else {
        clearHeadingStyle(selecting);
    }
    const QTextCharFormat firstAfter = document->firstBlock().charFormat();
    if (firstAfter != firstBefore) {
        document->appendUndoItem(new FirstBlockCharFormatStep(document, firstBefore, firstAfter));
    }
    cursor.endEditBlock();
}

void restoreHeadingStyles(QTextDocument *document)
{
    // What Qt's HTML reader gives the text of an <h1> that sets no size of its own.
    constexpr int readTitleAdjustment = 3;
    const bool undoRedo = document->isUndoRedoEnabled();
    const bool modified = document->isModified();
    document->setUndoRedoEnabled(false);
    QTextCharFormat styles[deepestHeading + 1];
    for (int level = 1; level <= deepestHeading; ++level) {
        styles[level] = headingStyle(level);
    }
    QTextCursor cursor(document);
    QList<FormatRun> titleRuns;
    // Blocks share formats: the level of a block format, and whether a heading's character
    // format lacks the style of its level, are looked up once per format index. Each look-up
    // walks Qt's trees, a cache miss a level in a big document.
    QList<int> levels; // by block format index; -1 until looked up
    QList<signed char> lacksStyle; // by character format index and level; -1 until looked up
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int blockFormatIndex = block.blockFormatIndex();
        if (blockFormatIndex >= levels.size()) {
            levels.resize(blockFormatIndex + 1, -1);
        }
        int &level = levels[blockFormatIndex];
        if (level < 0) {
            level = block.blockFormat().headingLevel();
        }
        if (level < 1 || level > deepestHeading) {
            continue;
        }
        // A block that has the style already is left alone.
        const QTextCharFormat &style = styles[level];
        const qsizetype key = qsizetype(block.charFormatIndex()) * (deepestHeading + 1) + level;
        if (key >= lacksStyle.size()) {
            lacksStyle.resize(key + 1, -1);
        }
        signed char &lacks = lacksStyle[key];
        if (lacks < 0) {
            const QTextCharFormat blockCharFormat = block.charFormat();
            lacks = blockCharFormat.property(QTextFormat::FontWeight)
                    != style.property(QTextFormat::FontWeight)
                || blockCharFormat.property(QTextFormat::FontSizeAdjustment)
                    != style.property(QTextFormat::FontSizeAdjustment);
        }
        if (lacks) {
            cursor.setPosition(block.position());
            cursor.mergeBlockCharFormat(style);
        }
        if (level != 1) {
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.intProperty(QTextFormat::FontSizeAdjustment) == readTitleAdjustment) {
                format.setProperty(QTextFormat::FontSizeAdjustment, titleAdjustment);
                titleRuns.append(
                    {fragment.position(), fragment.position() + fragment.length(), format});
            }
        }
    }
    setRunFormats(document, titleRuns);
    document->setUndoRedoEnabled(undoRedo);
    document->setModified(modified);
}

} // namespace RichTextDocument
