// SPDX-License-Identifier: MIT
#ifndef ZURICHTEXTWIDGET_H
#define ZURICHTEXTWIDGET_H

#include <zurichtextedit.h>

#include <QList>

class QAction;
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
 * Each action has an object name ("format_text_bold", "format_align_center", ...) by which a
 * menu or tool-bar layout can find it. The actions are children of the widget.
 */
class PARLO6WIDGETS_EXPORT ZuRichTextWidget : public ZuRichTextEdit
{
    Q_OBJECT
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
    Q_DECLARE_FLAGS(RichTextSupport, RichTextSupportValues)
    Q_FLAG(RichTextSupport)

    explicit ZuRichTextWidget(QWidget *parent = nullptr);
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
    void mouseReleaseEvent(QMouseEvent *event) override;
    /** Sets the actions' texts again in the new language. */
    void changeEvent(QEvent *event) override;

private:
    Q_DECLARE_PRIVATE_D(ZuTextEdit::d_ptr, ZuRichTextWidget)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuRichTextWidget::RichTextSupport)

#endif
