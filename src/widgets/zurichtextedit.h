// SPDX-License-Identifier: MIT
#ifndef ZURICHTEXTEDIT_H
#define ZURICHTEXTEDIT_H

#include <parlo6widgets_export.h>

#include <zutextedit.h>

class QTextCursor;
class ZuRichTextEditPrivate;

/**
 * The spell-checking text edit grown into a small word processor: character and paragraph
 * formatting, headings, horizontal rules, nested lists, hyperlinks and an export to compact
 * HTML. Every formatting operation is a slot, for menus and tool bars to drive.
 *
 * The edit starts in plain mode, taking pasted and dropped text as plain text. The first
 * formatting operation switches it to rich mode for good; only switchToPlainText() goes back,
 * dropping all formatting. textOrHtml() gives plain text for a plain document and clean HTML
 * for a rich one.
 *
 * @code
 * auto *edit = new ZuRichTextEdit(this);
 * edit->setHeadingLevel(1);        // the current line becomes a title; the edit is now rich
 * edit->setListStyle(4);           // a numbered list ("123")
 * const QString stored = edit->textOrHtml();
 * @endcode
 */
class PARLO6WIDGETS_EXPORT ZuRichTextEdit : public ZuTextEdit
{
    Q_OBJECT
    Q_PROPERTY(Mode textMode READ textMode NOTIFY textModeChanged)

public:
    enum Mode : int {
        Plain = 0, ///< pasted and dropped text is taken as plain text
        Rich = 1, ///< rich text is accepted
    };
    Q_ENUM(Mode)

    explicit ZuRichTextEdit(const QString &text, QWidget *parent = nullptr);
    explicit ZuRichTextEdit(QWidget *parent = nullptr);
    ~ZuRichTextEdit() override;

    Mode textMode() const;
    /** Switches to rich mode if the edit is plain. */
    void enableRichTextMode();

    /** Clean HTML (see toCleanHtml()) in rich mode, the plain text in plain mode. */
    QString textOrHtml() const;
    /** HTML when @p text looks like rich text (switching to rich mode), else plain text. */
    void setTextOrHtml(const QString &text);

    /** The text of the link under the cursor, or of the word there. */
    QString currentLinkText() const;
    /** Selects the link under the cursor, or the word there when nothing is selected. */
    void selectLinkText() const;
    /** Moves @p cursor to select the link under it, or the word there. */
    void selectLinkText(QTextCursor *cursor) const;
    /** The target of the link at the cursor; empty outside links. */
    QString currentLinkUrl() const;
    /**
     * Makes the link (or the word, or the selection) @p linkText pointing to @p linkUrl, or
     * plain text when @p linkUrl is empty; one undo step.
     */
    void updateLink(const QString &linkUrl, const QString &linkText);

    /** Whether indentListMore() / indentListLess() apply to the selection. */
    bool canIndentList() const;
    bool canDedentList() const;

Q_SIGNALS:
    void textModeChanged(ZuRichTextEdit::Mode mode);

public Q_SLOTS:
    void alignLeft();
    void alignCenter();
    void alignRight();
    void alignJustify();
    void makeRightToLeft();
    void makeLeftToRight();
    /** 0 removes the list; 1 to 8: disc, circle, square, 123, abc, ABC, i ii iii, I II III. */
    void setListStyle(int _styleIndex);
    void indentListMore();
    void indentListLess();
    void setFontFamily(const QString &fontFamily);
    void setFontSize(int size);
    void setFont(const QFont &font);
    void setTextBold(bool bold);
    void setTextItalic(bool italic);
    void setTextUnderline(bool underline);
    void setTextStrikeOut(bool strikeOut);
    void setTextForegroundColor(const QColor &color);
    void setTextBackgroundColor(const QColor &color);
    void insertHorizontalRule();
    /** Drops every format and goes back to plain mode; the undo history starts afresh. */
    void switchToPlainText();
    /**
     * The document as HTML that mail readers and browsers show as the edit does: empty
     * paragraphs keep one line's height, and lists are indented by the reader.
     */
    QString toCleanHtml() const;
    void setTextSuperScript(bool superscript);
    void setTextSubScript(bool subscript);
    /** 0 for body text, 1 (title) to 6; other values are clamped. */
    void setHeadingLevel(int level);
    void insertPlainTextImplementation();

protected:
    ZuRichTextEdit(ZuRichTextEditPrivate &dd, const QString &text, QWidget *parent);
    ZuRichTextEdit(ZuRichTextEditPrivate &dd, QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;

private:
    Q_DECLARE_PRIVATE_D(ZuTextEdit::d_ptr, ZuRichTextEdit)
};

#endif
