// SPDX-License-Identifier: MIT
#ifndef ZURICHTEXTWIDGET_H
#define ZURICHTEXTWIDGET_H

#include <zurichtextedit.h>

#include <QList>

class QAction;
class QKeyEvent;
class QMouseEvent;
class ZuRichTextWidgetPrivate;

/**
 * A rich text edit that makes the formatting actions for an application's menus and tool bars
 * and keeps them showing the formatting at the text cursor.
 *
 * @code
 * auto *edit = new ZuRichTextWidget(this);
 * edit->setRichTextSupport(ZuRichTextWidget::FullTextFormattingSupport
 *                          | ZuRichTextWidget::SupportAlignment);
 * const QList<QAction *> actions = edit->createActions();
 * toolBar->addActions(actions);
 * edit->setActionsEnabled(true);
 * @endcode
 *
 * Each action has an object name by which a menu or tool-bar layout finds it
 * (`findChild<QAction *>("format_text_bold")`). The actions are children of the widget. In the
 * order createActions() returns them, with the support bit that makes each:
 *
 * | Object name | Support bit | Kind |
 * |---|---|---|
 * | format_text_foreground_color | SupportTextForegroundColor | a colour dialog |
 * | format_text_background_color | SupportTextBackgroundColor | a colour dialog |
 * | format_font_family | SupportFontFamily | a ZuFontAction |
 * | format_font_size | SupportFontSize | a ZuFontSizeAction |
 * | format_text_bold | SupportBold | checkable |
 * | format_text_italic | SupportItalic | checkable |
 * | format_text_underline | SupportUnderline | checkable |
 * | format_text_strikeout | SupportStrikeOut | checkable |
 * | format_align_left | SupportAlignment | one of four, exclusive |
 * | format_align_center | SupportAlignment | one of four, exclusive |
 * | format_align_right | SupportAlignment | one of four, exclusive |
 * | format_align_justify | SupportAlignment | one of four, exclusive |
 * | direction_ltr | SupportDirection | one of two, exclusive |
 * | direction_rtl | SupportDirection | one of two, exclusive |
 * | format_list_style | SupportChangeListStyle | a ZuSelectAction of list styles |
 * | format_list_indent_more | SupportIndentLists | enabled where a list can nest deeper |
 * | format_list_indent_less | SupportDedentLists | enabled where a list can nest shallower |
 * | insert_horizontal_rule | SupportRuleLine | inserts a rule line |
 * | manage_link | SupportHyperlinks | the link dialog |
 * | format_painter | SupportFormatPainting | checkable |
 * | action_to_plain_text | SupportToPlainText | checkable |
 * | format_text_subscript | SupportSuperScriptAndSubScript | checkable |
 * | format_text_superscript | SupportSuperScriptAndSubScript | checkable |
 * | format_heading_level | SupportHeading | a ZuSelectAction of heading levels |
 */
class PARLO6WIDGETS_EXPORT ZuRichTextWidget : public ZuRichTextEdit
{
    Q_OBJECT
    /** Which actions createActions() makes; all of them (FullSupport) by default. */
    Q_PROPERTY(RichTextSupport richTextSupport READ richTextSupport WRITE setRichTextSupport)

public:
    /** Which actions createActions() makes. */
    enum RichTextSupportValues : unsigned int {
        DisableRichText = 0x0,
        SupportBold = 0x1,
        SupportItalic = 0x2,
        SupportUnderline = 0x4,
        SupportStrikeOut = 0x8,
        SupportFontFamily = 0x10,
        SupportFontSize = 0x20,
        SupportTextForegroundColor = 0x40,
        SupportTextBackgroundColor = 0x80,
        FullTextFormattingSupport = 0xff,
        SupportChangeListStyle = 0x100,
        SupportIndentLists = 0x200,
        SupportDedentLists = 0x400,
        // The values are fixed: applications store them. 0x800 selects nothing; it is part of
        // FullListSupport, so only a list action could take it.
        FullListSupport = 0xf00,
        // 0x1000 to 0x80000 select nothing: free for new flags.
        SupportAlignment = 0x100000,
        // 0x200000 selects nothing: free for a new flag.
        SupportRuleLine = 0x400000,
        SupportHyperlinks = 0x800000,
        SupportFormatPainting = 0x1000000,
        SupportToPlainText = 0x2000000,
        SupportSuperScriptAndSubScript = 0x4000000,
        SupportDirection = 0x8000000,
        SupportHeading = 0x10000000,
        FullSupport = 0xffffffff,
    };
    /** A combination of RichTextSupportValues. */
    Q_DECLARE_FLAGS(RichTextSupport, RichTextSupportValues)
    Q_FLAG(RichTextSupport)

    /** An empty edit; createActions() makes every action until setRichTextSupport(). */
    explicit ZuRichTextWidget(QWidget *parent = nullptr);
    /** The same, showing @p text. */
    explicit ZuRichTextWidget(const QString &text, QWidget *parent = nullptr);
    ~ZuRichTextWidget() override;

    /**
     * Makes a fresh set of actions as chosen by richTextSupport(), in a fixed order, and starts
     * keeping them in step with the cursor. Actions of an earlier call stay alive (they are
     * children of the widget) but are no longer tracked.
     */
    virtual QList<QAction *> createActions();

    /** Takes effect at the next createActions(). */
    void setRichTextSupport(const RichTextSupport &support);
    /** Which actions createActions() makes. */
    RichTextSupport richTextSupport() const;

    /** Shows the formatting at the cursor in the actions now. */
    void updateActionStates();

public Q_SLOTS:
    /**
     * Enables or disables every action of the last createActions(). The indent actions are
     * enabled only where the list at the cursor can be indented, and only after this was called
     * with true.
     */
    void setActionsEnabled(bool enabled);

protected:
    /** Ends a format painting: the chosen format goes onto the selection made. */
    void mouseReleaseEvent(QMouseEvent *event) override;
    /** Ends a format painting on a selection made with Shift and the keyboard. */
    void keyReleaseEvent(QKeyEvent *event) override;
    /** Sets the actions' texts again in the new language. */
    void changeEvent(QEvent *event) override;

private:
    Q_DECLARE_PRIVATE_D(ZuTextEdit::d_ptr, ZuRichTextWidget)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuRichTextWidget::RichTextSupport)

#endif
