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
    /** Whether the edit takes rich text; read-only, changed by the formatting operations. */
    Q_PROPERTY(Mode textMode READ textMode NOTIFY textModeChanged)

public:
    /** Whether the edit takes rich text. */
    enum Mode : int {
        Plain = 0, ///< pasted and dropped text is taken as plain text
        Rich = 1, ///< rich text is accepted
    };
    Q_ENUM(Mode)

    /** A plain-mode edit showing @p text (rich text if it looks like it, as QTextEdit does). */
    explicit ZuRichTextEdit(const QString &text, QWidget *parent = nullptr);
    /** An empty edit in plain mode. */
    explicit ZuRichTextEdit(QWidget *parent = nullptr);
    ~ZuRichTextEdit() override;

    /** Plain until the first formatting operation or enableRichTextMode(). */
    Mode textMode() const;
    /** Switches to rich mode if the edit is plain. */
    void enableRichTextMode();

    /**
     * Clean HTML (see toCleanHtml()) in rich mode, the plain text in plain mode. Plain text that
     * setTextOrHtml() would take for markup ("use <b> for bold") comes as clean HTML holding
     * that text, so that whatever this gives, setTextOrHtml() reads back to the same text.
     */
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
     * plain text when @p linkUrl is empty; one undo step. White space at the ends of the
     * selection stays outside the link, and what is typed right after it is no link.
     */
    void updateLink(const QString &linkUrl, const QString &linkText);

    /** Whether indentListMore() / indentListLess() apply to the selection. */
    bool canIndentList() const;
    /** Whether indentListLess() applies to the selection. */
    bool canDedentList() const;

Q_SIGNALS:
    /** The mode changed to @p mode: to Rich at the first formatting, to Plain by
     * switchToPlainText(). */
    void textModeChanged(ZuRichTextEdit::Mode mode);

public Q_SLOTS:
    /**
     * @name Paragraph format
     * Each applies to the paragraphs of the selection, or the cursor's, takes focus and switches
     * to rich mode.
     * @{
     */
    void alignLeft(); ///< aligns left
    void alignCenter(); ///< centres
    void alignRight(); ///< aligns right
    void alignJustify(); ///< justifies
    void makeRightToLeft(); ///< lays the paragraphs out right to left
    void makeLeftToRight(); ///< lays the paragraphs out left to right
    /** @} */
    /** 0 removes the list; 1 to 8: disc, circle, square, 123, abc, ABC, i ii iii, I II III. */
    void setListStyle(int _styleIndex);
    /** Nests the selected list items one level deeper; switches to rich mode. */
    void indentListMore();
    /** Nests the selected list items one level shallower, or takes them out of the list. */
    void indentListLess();
    /**
     * @name Character format
     * Each applies to the selection, or to the word around the cursor (not at its edges), and to
     * the text typed next, as one undo step; then takes focus and switches to rich mode.
     * @{
     */
    void setFontFamily(const QString &fontFamily); ///< the font family
    void setFontSize(int size); ///< the size in points
    void setFont(const QFont &font); ///< every property of @p font
    void setTextBold(bool bold); ///< bold (weight 700) or normal (400)
    void setTextItalic(bool italic); ///< italic or upright
    void setTextUnderline(bool underline); ///< a single underline or none
    void setTextStrikeOut(bool strikeOut); ///< struck out or not
    void setTextForegroundColor(const QColor &color); ///< the text colour
    void setTextBackgroundColor(const QColor &color); ///< the highlight behind the text
    /** @} */
    /**
     * Inserts a rule line at the cursor, the text after it keeping the paragraph's format; one
     * undo step; switches to rich mode.
     */
    void insertHorizontalRule();
    /** Drops every format and goes back to plain mode; the undo history starts afresh. */
    void switchToPlainText();
    /**
     * The document as HTML that mail readers and browsers show as the edit does: empty
     * paragraphs keep one line's height, and lists are indented by the reader.
     */
    QString toCleanHtml() const;
    /**
     * Superscript, replacing subscript; false returns to the baseline. Applied as the character
     * format slots above are.
     */
    void setTextSuperScript(bool superscript);
    /** Subscript, replacing superscript; false returns to the baseline. */
    void setTextSubScript(bool subscript);
    /** 0 for body text, 1 (title) to 6; other values are clamped. */
    void setHeadingLevel(int level);
    /**
     * Replaces the document by its own plain text, dropping every format, list, rule and link
     * and the undo history; the mode stays. switchToPlainText() calls it.
     */
    void insertPlainTextImplementation();

protected:
    /** For ZuRichTextWidget: takes over its private object @p dd. */
    ZuRichTextEdit(ZuRichTextEditPrivate &dd, const QString &text, QWidget *parent);
    /** For ZuRichTextWidget: takes over its private object @p dd. */
    ZuRichTextEdit(ZuRichTextEditPrivate &dd, QWidget *parent);

    /**
     * Backspace, Return and Tab in lists; joining lines keeps the upper one's heading level; a
     * Return at the end of a heading starts body text. Emits cursorPositionChanged() after every
     * key, also when only the formatting changed.
     */
    void keyPressEvent(QKeyEvent *event) override;

private:
    Q_DECLARE_PRIVATE_D(ZuTextEdit::d_ptr, ZuRichTextEdit)
};

#endif
