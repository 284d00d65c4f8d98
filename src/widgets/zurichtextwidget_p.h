// SPDX-License-Identifier: MIT
#ifndef ZURICHTEXTWIDGET_P_H
#define ZURICHTEXTWIDGET_P_H

#include "zurichtextedit_p.h"
#include "zurichtextwidget.h"

#include <QMetaObject>
#include <QTextCharFormat>

// Keeps the state behind the rich text widget: the set of actions made last, the features chosen
// for the next set, and the two connections that carry cursor and format changes to the actions.
// The create functions are split by topic, and each action has its own pointer here, so that the
// refresh functions can reach it without a search by object name. The pointers start as null and a
// feature can be left out, so code that uses one must expect null.
class QActionGroup;
class ZuFontAction;
class ZuFontSizeAction;
class ZuSelectAction;
class ZuToggleAction;

class ZuRichTextWidgetPrivate : public ZuRichTextEditPrivate
{
public:
    explicit ZuRichTextWidgetPrivate(ZuRichTextWidget *q);

    void chooseColor(const QColor &current, void (ZuRichTextEdit::*apply)(const QColor &));
    void chooseTextForegroundColor();
    void chooseTextBackgroundColor();
    void manageLink();

    void refreshBlockActions();
    void refreshCharActions(const QTextCharFormat &format);
    void formatPainter(bool active);

    void createAllActions();
    void createColorActions();
    void createFontActions();
    void createCharacterStyleActions();
    void createParagraphActions();
    void createListActions();
    void createInsertActions();
    void createScriptAndHeadingActions();
    void groupExclusiveActions();
    void trackCursor();
    void untrackCursor();
    void retranslateActions();

    bool supports(ZuRichTextWidget::RichTextSupportValues flag) const;
    // As a template it can be used only where its definition is visible, which limits its callers
    // to the source file that defines it.
    template<typename A> A *addAction(A *action, const char *objectName);
    QAction *newPlainAction(const char *objectName, const char *iconName);
    ZuToggleAction *newToggleAction(const char *objectName, const char *iconName);

    // Holds the latest set. Actions of an earlier createActions() live on as children of the
    // widget, so this list must not be taken as all the actions there are.
    QList<QAction *> actionList;
    QTextCharFormat copiedFormat;
    ZuRichTextWidget::RichTextSupport richTextSupport;
    bool painterArmed = false;
    // Starts as false, so the indent actions stay disabled, whatever list the cursor is in, until
    // setActionsEnabled(true) is called.
    bool actionsEnabled = false;

    QAction *actionTextForegroundColor = nullptr;
    QAction *actionTextBackgroundColor = nullptr;
    ZuToggleAction *actionTextBold = nullptr;
    ZuToggleAction *actionTextItalic = nullptr;
    ZuToggleAction *actionTextUnderline = nullptr;
    ZuToggleAction *actionTextStrikeOut = nullptr;
    ZuFontAction *actionFontFamily = nullptr;
    ZuFontSizeAction *actionFontSize = nullptr;
    ZuSelectAction *actionListStyle = nullptr;
    QAction *actionListIndent = nullptr;
    QAction *actionListDedent = nullptr;
    QAction *actionManageLink = nullptr;
    QAction *actionInsertHorizontalRule = nullptr;
    ZuToggleAction *actionFormatPainter = nullptr;
    ZuToggleAction *actionToPlainText = nullptr;
    ZuToggleAction *actionAlignLeft = nullptr;
    ZuToggleAction *actionAlignRight = nullptr;
    ZuToggleAction *actionAlignCenter = nullptr;
    ZuToggleAction *actionAlignJustify = nullptr;
    ZuToggleAction *actionDirectionLtr = nullptr;
    ZuToggleAction *actionDirectionRtl = nullptr;
    ZuToggleAction *actionTextSuperscript = nullptr;
    ZuToggleAction *actionTextSubscript = nullptr;
    ZuSelectAction *actionHeadingLevel = nullptr;

    // Only our own two state connections, so that a repeated createActions() replaces them
    // without touching connections the base classes made.
    QMetaObject::Connection charFormatConnection;
    QMetaObject::Connection cursorConnection;

    Q_DECLARE_PUBLIC(ZuRichTextWidget)
};

#endif
