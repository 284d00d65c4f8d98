// SPDX-License-Identifier: MIT
#include "zurichtextedit.h"

#include "documentlayoutguard.h"
#include "listnesting.h"
#include "richtextdocument.h"
#include "zurichtextedit_p.h"

#include <zucursor.h>

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

// Turns formatting slots and key presses into edits of the text document, and tracks whether the
// edit is plain or rich. A character slot builds a QTextCharFormat holding just the property to
// change and passes it to applyCharFormat(), which merges it, takes the focus back and switches to
// rich mode; align() and setDirection() do the like for paragraphs. A key press is offered to the
// list helper, then to the heading join, then to the base class, and stops at the first that takes
// it. The work on lists, links and headings is left to ListNesting and RichTextDocument.
ZuRichTextEditPrivate::ZuRichTextEditPrivate(ZuRichTextEdit *q)
    : ZuTextEditPrivate(q)
    , listNesting(std::make_unique<ListNesting>(q))
{ }

// Defined here because the header only forward-declares ListNesting, and the unique_ptr needs the
// full type to delete it.
ZuRichTextEditPrivate::~ZuRichTextEditPrivate() = default;

// Runs in the body of the two protected constructors, once the QTextEdit part exists; the private
// object is made earlier, before q is constructed. The public constructors delegate to those two,
// so it runs once per edit.
void ZuRichTextEditPrivate::init()
{
    Q_Q(ZuRichTextEdit);
    qRegisterMetaType<ZuRichTextEdit::Mode>();
    q->setAcceptRichText(false);
    ZuCursor::setAutoHideCursor(q, true, true);
}

// Does nothing in an edit that is already rich, so formatting slots can call it freely. Mode and
// acceptRichText are both set before the signal, so a receiver sees the new state.
void ZuRichTextEditPrivate::enterRichMode()
{
    Q_Q(ZuRichTextEdit);
    if (mode == ZuRichTextEdit::Plain) {
        q->setAcceptRichText(true);
        mode = ZuRichTextEdit::Rich;
        Q_EMIT q->textModeChanged(ZuRichTextEdit::Rich);
    }
}

void ZuRichTextEditPrivate::mergeCharFormat(const QTextCharFormat &format)
{
    Q_Q(ZuRichTextEdit);
    QTextCursor cursor = q->textCursor();
    QTextCursor wordStart(cursor);
    QTextCursor wordEnd(cursor);
    wordStart.movePosition(QTextCursor::StartOfWord);
    wordEnd.movePosition(QTextCursor::EndOfWord);
    cursor.beginEditBlock();
    if (!cursor.hasSelection() && cursor.position() != wordStart.position()
        && cursor.position() != wordEnd.position()) {
        cursor.select(QTextCursor::WordUnderCursor);
    }
    cursor.mergeCharFormat(format);
    // The typing format. With a selection QTextEdit would merge into it a second time, and
    // Qt's undo of the two changes puts the cursor outside the document.
    if (!q->textCursor().hasSelection()) {
        q->mergeCurrentCharFormat(format);
    }
    cursor.endEditBlock();
}

void ZuRichTextEditPrivate::applyCharFormat(const QTextCharFormat &format)
{
    Q_Q(ZuRichTextEdit);
    mergeCharFormat(format);
    // A tool bar control may hold the focus at this point; taking it back lets typing go on in the
    // new format.
    q->setFocus(Qt::OtherFocusReason);
    enterRichMode();
}

void ZuRichTextEditPrivate::align(Qt::Alignment alignment)
{
    Q_Q(ZuRichTextEdit);
    q->setAlignment(alignment);
    q->setFocus(Qt::OtherFocusReason);
    enterRichMode();
}

void ZuRichTextEditPrivate::setDirection(Qt::LayoutDirection direction)
{
    Q_Q(ZuRichTextEdit);
    QTextBlockFormat format;
    format.setLayoutDirection(direction);
    QTextCursor cursor = q->textCursor();
    // A merge changes the direction alone, so the alignment and heading level of the selected
    // paragraphs stay.
    cursor.mergeBlockFormat(format);
    q->setTextCursor(cursor);
    q->setFocus(Qt::OtherFocusReason);
    enterRichMode();
}

// The heading styles go into the load's own edit block: Qt's layout and every listener of the
// document hear of the load and the styles as one change, and the layout walks the document
// once, lazily, as for any load. The document stays the edit's own, so whatever is tied to it
// (highlighter, cursors, undo, default font) stays as it is.
void ZuRichTextEditPrivate::loadHtml(const QString &html)
{
    Q_Q(ZuRichTextEdit);
    const DocumentLayoutGuard::Load load(q->document(), html, DocumentLayoutGuard::Load::Html);
    QTextCursor cursor(q->document());
    cursor.beginEditBlock();
    q->setHtml(html);
    RichTextDocument::restoreHeadingStyles(q->document());
    cursor.endEditBlock();
}

// Backspace at the start or Delete at the end of a line that joins two lines of different
// heading levels: the joined line takes the level of the upper one, text and all, in one step.
bool ZuRichTextEditPrivate::mergeHeadingsOnDelete(const QKeyEvent *event)
{
    Q_Q(ZuRichTextEdit);
    QTextCursor cursor = q->textCursor();
    const int level = cursor.blockFormat().headingLevel();
    bool backward = false;
    if (event->key() == Qt::Key_Backspace && cursor.atBlockStart()) {
        const QTextBlock previous = cursor.block().previous();
        // A missing neighbour counts as level 0. For a level 2 line under a level 1 line the test
        // is 2 against 1, so the key is handled here; equal levels return false and leave it to
        // passKeyOn().
        if (level == (previous.isValid() ? previous.blockFormat().headingLevel() : 0)) {
            return false;
        }
        backward = true;
    } else if (event->key() == Qt::Key_Delete && cursor.atBlockEnd()) {
        const QTextBlock next = cursor.block().next();
        if (level == (next.isValid() ? next.blockFormat().headingLevel() : 0)) {
            return false;
        }
    } else {
        return false;
    }
    cursor.beginEditBlock();
    if (backward) {
        cursor.deletePreviousChar();
    } else {
        cursor.deleteChar();
    }
    // The level is read from the block after the join. Setting it again carries it over to the
    // text that came from the other line.
    q->setHeadingLevel(cursor.blockFormat().headingLevel());
    // The join may have brought two lists together.
    listNesting->regroupAroundCursor();
    cursor.endEditBlock();
    return true;
}

// Whether the text edit's own handling of the key may join, split or unlist blocks.
static bool mayChangeBlocks(const QKeyEvent *event, const QTextCursor &cursor)
{
    if (cursor.hasSelection()) {
        const QTextDocument *document = cursor.document();
        return document->findBlock(cursor.selectionStart())
            != document->findBlock(cursor.selectionEnd());
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Backspace:
        return cursor.atBlockStart();
    case Qt::Key_Delete:
        return cursor.atBlockEnd();
    default:
        return false;
    }
}

// The text edit's own handling of a key may join two lists, split one or take an item out of
// its list (Backspace at the start of an item); the lists there are regrouped afterwards, in
// the key's undo step. Other keys go on as they are, so typing still merges into one undo step.
void ZuRichTextEditPrivate::passKeyOn(QKeyEvent *event)
{
    Q_Q(ZuRichTextEdit);
    QTextCursor cursor = q->textCursor();
    // Asked before the key is handled, as the cursor no longer shows afterwards where the key was
    // pressed.
    if (!mayChangeBlocks(event, cursor)) {
        // The qualified call skips virtual dispatch; an unqualified one would end up in
        // ZuRichTextEdit::keyPressEvent() again and recurse.
        q->ZuTextEdit::keyPressEvent(event);
        return;
    }
    cursor.beginEditBlock();
    q->ZuTextEdit::keyPressEvent(event);
    listNesting->regroupAroundCursor();
    cursor.endEditBlock();
}

ZuRichTextEdit::ZuRichTextEdit(const QString &text, QWidget *parent)
    : ZuRichTextEdit(*new ZuRichTextEditPrivate(this), text, parent)
{ }

ZuRichTextEdit::ZuRichTextEdit(QWidget *parent)
    : ZuRichTextEdit(*new ZuRichTextEditPrivate(this), parent)
{ }

ZuRichTextEdit::ZuRichTextEdit(ZuRichTextEditPrivate &dd, const QString &text, QWidget *parent)
    : ZuTextEdit(dd, text, parent)
{
    Q_D(ZuRichTextEdit);
    d->init();
}

ZuRichTextEdit::ZuRichTextEdit(ZuRichTextEditPrivate &dd, QWidget *parent)
    : ZuTextEdit(dd, parent)
{
    Q_D(ZuRichTextEdit);
    d->init();
}

ZuRichTextEdit::~ZuRichTextEdit() = default;

ZuRichTextEdit::Mode ZuRichTextEdit::textMode() const
{
    Q_D(const ZuRichTextEdit);
    return d->mode;
}

void ZuRichTextEdit::enableRichTextMode()
{
    Q_D(ZuRichTextEdit);
    d->enterRichMode();
}

QString ZuRichTextEdit::textOrHtml() const
{
    if (textMode() == Rich) {
        return toCleanHtml();
    }
    // Plain text that setTextOrHtml() would take for markup ("use <b> for bold") goes out as
    // HTML holding exactly that text, so that it reads back unchanged.
    const QString plain = toPlainText();
    return Qt::mightBeRichText(plain) ? toCleanHtml() : plain;
}

void ZuRichTextEdit::setTextOrHtml(const QString &text)
{
    Q_D(ZuRichTextEdit);
    if (Qt::mightBeRichText(text)) {
        d->enterRichMode();
        d->loadHtml(text);
    } else {
        const DocumentLayoutGuard::Load load(document(), text,
                                             DocumentLayoutGuard::Load::PlainText);
        setPlainText(text);
    }
    // Qt keeps the typing format from before the load: the cursor at the start stands in the
    // document's first text instead.
    setTextCursor(QTextCursor(document()));
}

QString ZuRichTextEdit::currentLinkText() const
{
    // A copy of the cursor, so the selection on screen does not move.
    QTextCursor cursor = textCursor();
    selectLinkText(&cursor);
    return cursor.selectedText();
}

void ZuRichTextEdit::selectLinkText() const
{
    QTextCursor cursor = textCursor();
    selectLinkText(&cursor);
    // Showing the link as the selection is the point of this call, hence the cast.
    const_cast<ZuRichTextEdit *>(this)->setTextCursor(cursor);
}

void ZuRichTextEdit::selectLinkText(QTextCursor *cursor) const
{
    RichTextDocument::selectLinkText(cursor);
}

QString ZuRichTextEdit::currentLinkUrl() const
{
    const QTextCharFormat format = textCursor().charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

void ZuRichTextEdit::updateLink(const QString &linkUrl, const QString &linkText)
{
    Q_D(ZuRichTextEdit);
    selectLinkText();
    if (!linkUrl.isEmpty()) {
        d->enterRichMode();
    }
    setTextCursor(RichTextDocument::updateLink(textCursor(), linkUrl, linkText));
}

bool ZuRichTextEdit::canIndentList() const
{
    Q_D(const ZuRichTextEdit);
    return d->listNesting->canIndent();
}

bool ZuRichTextEdit::canDedentList() const
{
    Q_D(const ZuRichTextEdit);
    return d->listNesting->canDedent();
}

void ZuRichTextEdit::alignLeft()
{
    Q_D(ZuRichTextEdit);
    d->align(Qt::AlignLeft);
}

void ZuRichTextEdit::alignCenter()
{
    Q_D(ZuRichTextEdit);
    d->align(Qt::AlignHCenter);
}

void ZuRichTextEdit::alignRight()
{
    Q_D(ZuRichTextEdit);
    d->align(Qt::AlignRight);
}

void ZuRichTextEdit::alignJustify()
{
    Q_D(ZuRichTextEdit);
    d->align(Qt::AlignJustify);
}

void ZuRichTextEdit::makeRightToLeft()
{
    Q_D(ZuRichTextEdit);
    d->setDirection(Qt::RightToLeft);
}

void ZuRichTextEdit::makeLeftToRight()
{
    Q_D(ZuRichTextEdit);
    d->setDirection(Qt::LeftToRight);
}

// Index 4 becomes -4, which is QTextListFormat::ListDecimal. Index 0 stays 0, which is no list
// style and stands for removing the list.
void ZuRichTextEdit::setListStyle(int _styleIndex)
{
    Q_D(ZuRichTextEdit);
    // The menu's indices are QTextListFormat::Style values negated.
    d->listNesting->applyListStyle(-_styleIndex);
    setFocus(Qt::OtherFocusReason);
    d->enterRichMode();
}

void ZuRichTextEdit::indentListMore()
{
    Q_D(ZuRichTextEdit);
    d->listNesting->changeIndent(+1);
    d->enterRichMode();
}

void ZuRichTextEdit::indentListLess()
{
    Q_D(ZuRichTextEdit);
    d->listNesting->changeIndent(-1);
}

void ZuRichTextEdit::setFontFamily(const QString &fontFamily)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setFontFamilies({fontFamily});
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setFontSize(int size)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setFontPointSize(size);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setFont(const QFont &font)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    // FontPropertiesAll writes the properties the font leaves at their defaults too, so a font
    // that is not bold also takes bold off the text.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextBold(bool bold)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    // "Off" is written as an explicit value, here and in the other toggles, because a merge cannot
    // remove a property that the text already has.
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextItalic(bool italic)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setFontItalic(italic);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextUnderline(bool underline)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setUnderlineStyle(underline ? QTextCharFormat::SingleUnderline
                                       : QTextCharFormat::NoUnderline);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextStrikeOut(bool strikeOut)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setFontStrikeOut(strikeOut);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextForegroundColor(const QColor &color)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextBackgroundColor(const QColor &color)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setBackground(QBrush(color));
    d->applyCharFormat(format);
}

void ZuRichTextEdit::insertHorizontalRule()
{
    Q_D(ZuRichTextEdit);
    QTextCursor cursor = textCursor();
    // Both formats are read before the rule goes in, because the cursor afterwards stands in the
    // formats of the inserted HTML.
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    const QTextCharFormat charFormat = cursor.charFormat();
    cursor.beginEditBlock();
    cursor.insertHtml(QStringLiteral("<hr>"));
    // The text after the rule goes on in the paragraph's own formats.
    cursor.insertBlock(blockFormat, charFormat);
    cursor.endEditBlock();
    setTextCursor(cursor);
    d->enterRichMode();
}

void ZuRichTextEdit::switchToPlainText()
{
    Q_D(ZuRichTextEdit);
    if (d->mode != Rich) {
        return;
    }
    d->mode = Plain;
    // In the edit's own thread AutoConnection is a direct call, so the text is already flattened
    // when textModeChanged() goes out.
    QMetaObject::invokeMethod(this, &ZuRichTextEdit::insertPlainTextImplementation,
                              Qt::AutoConnection);
    setAcceptRichText(false);
    Q_EMIT textModeChanged(Plain);
}

QString ZuRichTextEdit::toCleanHtml() const
{
    return RichTextDocument::cleanDocumentHtml(*document());
}

void ZuRichTextEdit::setTextSuperScript(bool superscript)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    // Superscript and subscript share this one property, so setting either replaces the other, and
    // switching either off returns to the normal line.
    format.setVerticalAlignment(superscript ? QTextCharFormat::AlignSuperScript
                                            : QTextCharFormat::AlignNormal);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setTextSubScript(bool subscript)
{
    Q_D(ZuRichTextEdit);
    QTextCharFormat format;
    format.setVerticalAlignment(subscript ? QTextCharFormat::AlignSubScript
                                          : QTextCharFormat::AlignNormal);
    d->applyCharFormat(format);
}

void ZuRichTextEdit::setHeadingLevel(int level)
{
    Q_D(ZuRichTextEdit);
    QTextCursor cursor = textCursor();
    RichTextDocument::setHeadingLevel(cursor, level);
    // An empty line has no text to take the typing format from, and on the first line Qt does
    // not use the line's own format either: give that to the cursor, or what is typed next is
    // body text under a heading level.
    if (!cursor.hasSelection() && cursor.block().length() == 1) {
        cursor.setCharFormat(cursor.block().charFormat());
    }
    setTextCursor(cursor);
    setFocus(Qt::OtherFocusReason);
    d->enterRichMode();
}

void ZuRichTextEdit::insertPlainTextImplementation()
{
    // QTextDocument::setPlainText() also clears the undo history, so the dropped formats cannot be
    // brought back by undo.
    document()->setPlainText(document()->toPlainText());
}

void ZuRichTextEdit::keyPressEvent(QKeyEvent *event)
{
    Q_D(ZuRichTextEdit);
    bool handled = false;
    if (textCursor().currentList()) {
        handled = d->listNesting->handleKeyPress(event);
    }
    // One key, one change: a key the list took does not also join lines.
    if (!handled) {
        handled = d->mergeHeadingsOnDelete(event);
    }
    const int level = textCursor().blockFormat().headingLevel();
    const int blockBefore = textCursor().blockNumber();
    if (!handled) {
        d->passKeyOn(event);
    }
    // Only a Return that really started a new line: a line separator typed into a heading
    // leaves the heading as it is.
    if (!handled && level >= 1 && event->key() == Qt::Key_Return
        && textCursor().blockNumber() != blockBefore) {
        QTextCursor cursor = textCursor();
        cursor.joinPreviousEditBlock();
        setHeadingLevel(cursor.atBlockEnd() ? 0 : level);
        cursor.endEditBlock();
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTextCursor cursor = textCursor();
        if (RichTextDocument::unlinkEmptyBlock(cursor)) {
            setTextCursor(cursor);
        }
    }
    Q_EMIT cursorPositionChanged();
}
