// SPDX-License-Identifier: MIT
#ifndef ZURICHTEXTWIDGET_P_H
#define ZURICHTEXTWIDGET_P_H

#include "zurichtextedit_p.h"
#include "zurichtextwidget.h"

#include <QAction>
#include <QMetaObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextDocument>

#include <optional>

class ZuRichTextWidgetPrivate : public ZuRichTextEditPrivate
{
public:
    explicit ZuRichTextWidgetPrivate(ZuRichTextWidget *q);

    void chooseColor(const QColor &current, void (ZuRichTextEdit::*apply)(const QColor &));
    void chooseTextForegroundColor();
    void chooseTextBackgroundColor();
    void manageLink();

    void refreshBlockActions();
    void refreshCharActions(bool always = false);
    QTextCharFormat formatAtCursor() const;
    // The painter switched on or off by action.
    void formatPainter(bool active, QAction *action);
    void paintFinishedSelection();
    // Gives the selection, if any, the copied format, and switches the painter off.
    void paintSelection();
    void stopPainting();

    void createAllActions();
    void trackCursor();
    void untrackCursor();
    void watchDocument();
    void retranslateActions();

    bool supports(ZuRichTextWidget::RichTextSupportValues flag) const;
    // The tracked actions that still exist, in the order made.
    QList<QAction *> actionList() const;

    // An action of the last createActions() and the row of the action table that made it. The
    // application may delete any of them.
    struct TrackedAction
    {
        int row;
        QPointer<QAction> action;
    };
    QList<TrackedAction> trackedActions;
    QTextCharFormat copiedFormat;
    ZuRichTextWidget::RichTextSupport richTextSupport;
    bool painterArmed = false;
    bool actionsEnabled = false;
    // The painter action that switched the painter on, of this or an earlier set.
    QPointer<QAction> painterAction;
    QMetaObject::Connection painterSelectionConnection;

    // Only our own state connections, so that a repeated createActions() replaces them without
    // touching connections the base classes made.
    QMetaObject::Connection charFormatConnection;
    QMetaObject::Connection cursorConnection;
    QMetaObject::Connection selectionConnection;
    QMetaObject::Connection documentConnection;
    QPointer<QTextDocument> watchedDocument;
    // What the character actions show now; none before the first refresh.
    std::optional<QTextCharFormat> shownCharFormat;

    Q_DECLARE_PUBLIC(ZuRichTextWidget)
};

#endif
