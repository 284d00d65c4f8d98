// SPDX-License-Identifier: MIT
#include "zurichtextwidget.h"
#include "zurichtextwidget_p.h"

#include "zulinkdialog.h"

#include <zucolorscheme.h>
#include <zufontaction.h>
#include <zufontsizeaction.h>
#include <zulocalizedstring.h>
#include <zuselectaction.h>
#include <zutoggleaction.h>

#include <QActionGroup>
#include <QColorDialog>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace {

// The texts of one action; kept apart from the actions so that a language change can set them
// again.
struct ActionTexts
{
    // The key that ties these texts to an action: it must equal the name given to addAction(). It
    // points to a string literal, so nothing has to be freed.
    const char *objectName;
    ZuLocalizedString text;
    // Left empty where the short tool bar text may be derived from the full text.
    ZuLocalizedString iconText;
};

// The list is built anew on each call, and its entries become plain strings only in applyTexts(),
// so a call after a language switch gives the new language. A new action needs an entry here as
// well as its creation in one of the create functions.
QList<ActionTexts> allActionTexts()
{
    return {
        {"format_text_foreground_color", zuLocalizedContext("@action", "Text &Color..."),
         zuLocalizedContext("@label stroke color", "Color")},
        {"format_text_background_color", zuLocalizedContext("@action", "Text &Highlight..."), {}},
        {"format_font_family", zuLocalizedContext("@action", "&Font"), {}},
        {"format_font_size", zuLocalizedContext("@action", "Font &Size"), {}},
        {"format_text_bold", zuLocalizedContext("@action boldify selected text", "&Bold"), {}},
        {"format_text_italic",
         zuLocalizedContext("@action italicize selected text", "&Italic"),
         {}},
        {"format_text_underline",
         zuLocalizedContext("@action underline selected text", "&Underline"),
         {}},
        {"format_text_strikeout", zuLocalizedContext("@action", "&Strike Out"), {}},
        {"format_align_left", zuLocalizedContext("@action", "Align &Left"),
         zuLocalizedContext("@label left justify", "Left")},
        {"format_align_center", zuLocalizedContext("@action", "Align &Center"),
         zuLocalizedContext("@label center justify", "Center")},
        {"format_align_right", zuLocalizedContext("@action", "Align &Right"),
         zuLocalizedContext("@label right justify", "Right")},
        {"format_align_justify", zuLocalizedContext("@action", "&Justify"),
         zuLocalizedContext("@label justify fill", "Justify")},
        {"direction_ltr", zuLocalizedContext("@action", "Left-to-Right"),
         zuLocalizedContext("@label left-to-right", "Left-to-Right")},
        {"direction_rtl", zuLocalizedContext("@action", "Right-to-Left"),
         zuLocalizedContext("@label right-to-left", "Right-to-Left")},
        {"format_list_style", zuLocalizedContext("@title:menu", "List Style"), {}},
        {"format_list_indent_more", zuLocalizedContext("@action", "Increase Indent"), {}},
        {"format_list_indent_less", zuLocalizedContext("@action", "Decrease Indent"), {}},
        {"insert_horizontal_rule", zuLocalizedContext("@action", "Insert Rule Line"), {}},
        {"manage_link", zuLocalizedContext("@action", "Link"), {}},
        {"format_painter", zuLocalizedContext("@action", "Format Painter"), {}},
        {"action_to_plain_text", zuLocalizedContext("@action", "To Plain Text"), {}},
        {"format_text_subscript", zuLocalizedContext("@action", "Subscript"), {}},
        {"format_text_superscript", zuLocalizedContext("@action", "Superscript"), {}},
        {"format_heading_level", zuLocalizedContext("@title:menu", "Heading Level"), {}},
    };
}

ActionTexts textsFor(const QString &objectName)
{
    const QList<ActionTexts> texts = allActionTexts();
    for (const ActionTexts &t : texts) {
        // Names are compared exactly and the first match wins; a name that is not in the list
        // falls through to an entry without texts.
        if (objectName == QLatin1String(t.objectName)) {
            return t;
        }
    }
    return {"", {}, {}};
}

void applyTexts(QAction *action)
{
    const ActionTexts texts = textsFor(action->objectName());
    action->setText(texts.text.toString());
    // Without an icon text of its own, QAction derives one from the text by dropping the mnemonic
    // sign and the dots: "Text &Highlight..." shows as "Text Highlight".
    if (!texts.iconText.isEmpty()) {
        action->setIconText(texts.iconText.toString());
    }
}

// Index = the negated QTextListFormat::Style, as ListNesting takes it.
QStringList listStyleItems()
{
    // The order is part of the contract. "123" is item 4, which setListStyle() turns into -4,
    // QTextListFormat::ListDecimal, and refreshBlockActions() turns back into 4; an entry put in
    // between would shift the styles after it.
    return {
        zuI18nc("@item:inmenu no list style", "None"),
        zuI18nc("@item:inmenu disc list style", "Disc"),
        zuI18nc("@item:inmenu circle list style", "Circle"),
        zuI18nc("@item:inmenu square list style", "Square"),
        zuI18nc("@item:inmenu numbered lists", "123"),
        zuI18nc("@item:inmenu lowercase abc lists", "abc"),
        zuI18nc("@item:inmenu uppercase abc lists", "ABC"),
        zuI18nc("@item:inmenu lower case roman numerals", "i ii iii"),
        zuI18nc("@item:inmenu upper case roman numerals", "I II III"),
    };
}

// Index = heading level.
QStringList headingItems()
{
    // The position goes to setHeadingLevel() unchanged and comes back from the block format the
    // same way, so "Title" must stay at 1 and "Subparagraph" at 6.
    return {
        zuI18nc("@item:inmenu no heading", "Basic text"),
        zuI18nc("@item:inmenu heading level 1 (largest)", "Title"),
        zuI18nc("@item:inmenu heading level 2", "Subtitle"),
        zuI18nc("@item:inmenu heading level 3", "Section"),
        zuI18nc("@item:inmenu heading level 4", "Subsection"),
        zuI18nc("@item:inmenu heading level 5", "Paragraph"),
        zuI18nc("@item:inmenu heading level 6 (smallest)", "Subparagraph"),
    };
}

QIcon themeIcon(const char *name)
{
    // A null name means an action without an icon, as for the plain text action.
    return name ? QIcon::fromTheme(QLatin1String(name)) : QIcon();
}

// Takes the QFont setter as a pointer to member, so a font with one property switched on can be
// written inside a table row. Bold does not fit, because setWeight() takes a weight and not a
// bool.
QFont fontWith(void (QFont::*set)(bool), bool on)
{
    QFont font;
    (font.*set)(on);
    return font;
}

// QColorDialog::getColor with the dialog on the heap: closing the window while the dialog is
// open deletes the widget and its children, the dialog among them, and must not delete a dialog
// on the stack a second time. Gives an invalid colour when cancelled; false when the widget or
// the dialog went away meanwhile.
bool askColor(QWidget *parent, const QColor &initial, QColor *chosen)
{
    // Two guards are needed, since the dialog can be deleted while the widget lives on, or both
    // can go together.
    const QPointer<QWidget> alive(parent);
    const QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    // exec() runs an event loop of its own, in which other events are handled, a close of the
    // window among them.
    const int result = dialog->exec();
    // Checked before either object is touched; on false the caller must not use its own members,
    // since they may have gone with the widget.
    if (!alive || !dialog) {
        return false;
    }
    *chosen = result == QDialog::Accepted ? dialog->selectedColor() : QColor();
    // The dialog is a child of the widget and would otherwise stay in memory until the widget
    // goes, one more for each use.
    delete dialog;
    return true;
}

// The painter's cursor: a brush picture whose tip, the bottom-left corner, is the hot spot.
constexpr int PainterCursorSize = 32;

// Above Medium (500) counts as bold: DemiBold (600) already reads as bold on screen.
constexpr int BoldThreshold = QFont::Medium;

} // namespace

ZuRichTextWidgetPrivate::ZuRichTextWidgetPrivate(ZuRichTextWidget *q)
    : ZuRichTextEditPrivate(q)
{ }

bool ZuRichTextWidgetPrivate::supports(ZuRichTextWidget::RichTextSupportValues flag) const
{
    // Reads the flags as they are now, not as they were when the actions were made;
    // setRichTextSupport() may have changed them in between.
    return richTextSupport.testFlag(flag);
}

// Gives an action its name, its texts and its place in actionList, and returns it with its own
// type so that callers can assign it directly. The name has to be set first, because applyTexts()
// looks the texts up by it.
template<typename A> A *ZuRichTextWidgetPrivate::addAction(A *action, const char *objectName)
{
    action->setObjectName(QLatin1String(objectName));
    applyTexts(action);
    actionList.append(action);
    return action;
}

QAction *ZuRichTextWidgetPrivate::newPlainAction(const char *objectName, const char *iconName)
{
    Q_Q(ZuRichTextWidget);
    // The text stays empty here, as addAction() fills it in. The widget is the parent and so owns
    // the action.
    return addAction(new QAction(themeIcon(iconName), QString(), q), objectName);
}

ZuToggleAction *ZuRichTextWidgetPrivate::newToggleAction(const char *objectName,
                                                         const char *iconName)
{
    Q_Q(ZuRichTextWidget);
    auto *action = iconName ? new ZuToggleAction(themeIcon(iconName), QString(), q)
                            : new ZuToggleAction(QString(), q);
    return addAction(action, objectName);
}

void ZuRichTextWidgetPrivate::createColorActions()
{
    Q_Q(ZuRichTextWidget);
    // The members are reset before the flags are tested, so that after a second run with fewer
    // features they are null and do not point to actions of the earlier run. The other create
    // functions do the same.
    actionTextForegroundColor = nullptr;
    actionTextBackgroundColor = nullptr;
    if (supports(ZuRichTextWidget::SupportTextForegroundColor)) {
        actionTextForegroundColor =
            newPlainAction("format_text_foreground_color", "format-stroke-color");
        QObject::connect(actionTextForegroundColor, &QAction::triggered, q,
                         [this]() { chooseTextForegroundColor(); });
    }
    if (supports(ZuRichTextWidget::SupportTextBackgroundColor)) {
        actionTextBackgroundColor =
            newPlainAction("format_text_background_color", "format-fill-color");
        QObject::connect(actionTextBackgroundColor, &QAction::triggered, q,
                         [this]() { chooseTextBackgroundColor(); });
    }
}

void ZuRichTextWidgetPrivate::createFontActions()
{
    Q_Q(ZuRichTextWidget);
    actionFontFamily = nullptr;
    actionFontSize = nullptr;
    if (supports(ZuRichTextWidget::SupportFontFamily)) {
        actionFontFamily = addAction(new ZuFontAction(QString(), q), "format_font_family");
        // Family and size each come ready from the action's own signal, so they go straight to the
        // slot, which also takes the focus back from the control.
        QObject::connect(actionFontFamily, &ZuSelectAction::textTriggered, q,
                         [q](const QString &family) { q->setFontFamily(family); });
    }
    if (supports(ZuRichTextWidget::SupportFontSize)) {
        actionFontSize = addAction(new ZuFontSizeAction(QString(), q), "format_font_size");
        QObject::connect(actionFontSize, &ZuFontSizeAction::fontSizeChanged, q,
                         [q](int size) { q->setFontSize(size); });
    }
}

void ZuRichTextWidgetPrivate::createCharacterStyleActions()
{
    Q_Q(ZuRichTextWidget);
    // The four style toggles differ only in data: each shows its style in its own font.
    struct CharacterStyle
    {
        // The feature flag; without it the row's action member stays null.
        ZuRichTextWidget::RichTextSupportValues support;
        // A pointer to the member that receives the action, which lets one loop fill four
        // different fields.
        ZuToggleAction *ZuRichTextWidgetPrivate::*action;
        const char *objectName;
        const char *iconName;
        QFont font;
        QKeyCombination shortcut;
        // The slot to call with the new checked state. It is a ZuRichTextEdit member, so it can be
        // called on the widget through q.
        void (ZuRichTextEdit::*apply)(bool);
    };
    QFont bold;
    bold.setWeight(QFont::Bold);
    const CharacterStyle styles[] = {
        {ZuRichTextWidget::SupportBold, &ZuRichTextWidgetPrivate::actionTextBold,
         "format_text_bold", "format-text-bold", bold, Qt::CTRL | Qt::Key_B,
         &ZuRichTextEdit::setTextBold},
        {ZuRichTextWidget::SupportItalic, &ZuRichTextWidgetPrivate::actionTextItalic,
         "format_text_italic", "format-text-italic", fontWith(&QFont::setItalic, true),
         Qt::CTRL | Qt::Key_I, &ZuRichTextEdit::setTextItalic},
        {ZuRichTextWidget::SupportUnderline, &ZuRichTextWidgetPrivate::actionTextUnderline,
         "format_text_underline", "format-text-underline", fontWith(&QFont::setUnderline, true),
         Qt::CTRL | Qt::Key_U, &ZuRichTextEdit::setTextUnderline},
        {ZuRichTextWidget::SupportStrikeOut, &ZuRichTextWidgetPrivate::actionTextStrikeOut,
         "format_text_strikeout", "format-text-strikethrough", fontWith(&QFont::setStrikeOut, true),
         Qt::CTRL | Qt::Key_L, &ZuRichTextEdit::setTextStrikeOut},
    };
    for (const CharacterStyle &style : styles) {
        // A reference to the member itself, so the assignments below land in the private object
        // and not in a local copy.
        ZuToggleAction *&action = this->*style.action;
        action = nullptr;
        if (!supports(style.support)) {
            continue;
        }
        action = newToggleAction(style.objectName, style.iconName);
        action->setFont(style.font);
        action->setShortcut(QKeySequence(style.shortcut));
        // Copied out of the table because the lambda outlives it: the styles array is gone when
        // this function returns.
        const auto apply = style.apply;
        // triggered() comes from the user, while toggled() would also follow the setChecked()
        // calls in refreshCharActions(). With toggled(), moving the cursor into bold text would
        // apply bold again as a new edit.
        QObject::connect(action, &QAction::triggered, q,
                         [q, apply](bool checked) { (q->*apply)(checked); });
    }
}

void ZuRichTextWidgetPrivate::createParagraphActions()
{
    Q_Q(ZuRichTextWidget);
    // One flag stands for all four alignment actions and one for both directions, so each set
    // exists completely or not at all. groupExclusiveActions() and refreshBlockActions() rely on
    // this and test only the first of a set.
    const bool alignment = supports(ZuRichTextWidget::SupportAlignment);
    const bool direction = supports(ZuRichTextWidget::SupportDirection);
    const auto make = [this, q](bool wanted, const char *name, const char *icon,
                                void (ZuRichTextEdit::*slot)()) -> ZuToggleAction * {
        // An unwanted action gives null, which also clears the member when the actions are made
        // again.
        if (!wanted) {
            return nullptr;
        }
        ZuToggleAction *action = newToggleAction(name, icon);
        QObject::connect(action, &QAction::triggered, q, [q, slot]() { (q->*slot)(); });
        return action;
    };
    actionAlignLeft =
        make(alignment, "format_align_left", "format-justify-left", &ZuRichTextEdit::alignLeft);
    actionAlignCenter = make(alignment, "format_align_center", "format-justify-center",
                             &ZuRichTextEdit::alignCenter);
    actionAlignRight =
        make(alignment, "format_align_right", "format-justify-right", &ZuRichTextEdit::alignRight);
    actionAlignJustify = make(alignment, "format_align_justify", "format-justify-fill",
                              &ZuRichTextEdit::alignJustify);
    actionDirectionLtr = make(direction, "direction_ltr", "format-text-direction-ltr",
                              &ZuRichTextEdit::makeLeftToRight);
    actionDirectionRtl = make(direction, "direction_rtl", "format-text-direction-rtl",
                              &ZuRichTextEdit::makeRightToLeft);
}

void ZuRichTextWidgetPrivate::createListActions()
{
    Q_Q(ZuRichTextWidget);
    actionListStyle = nullptr;
    actionListIndent = nullptr;
    actionListDedent = nullptr;
    if (supports(ZuRichTextWidget::SupportChangeListStyle)) {
        actionListStyle =
            addAction(new ZuSelectAction(themeIcon("format-list-unordered"), QString(), q),
                      "format_list_style");
        actionListStyle->setItems(listStyleItems());
        actionListStyle->setCurrentItem(0);
        // Changing the style need not move the cursor, so the states are refreshed here and do not
        // wait for cursorPositionChanged(). Indenting depends on the list too, which is why all
        // block actions are refreshed.
        QObject::connect(actionListStyle, &ZuSelectAction::indexTriggered, q, [this, q](int i) {
            q->setListStyle(i);
            refreshBlockActions();
        });
        QObject::connect(actionListStyle, &QAction::triggered, q,
                         [this]() { refreshBlockActions(); });
    }
    if (supports(ZuRichTextWidget::SupportIndentLists)) {
        actionListIndent = newPlainAction("format_list_indent_more", "format-indent-more");
        QObject::connect(actionListIndent, &QAction::triggered, q, [q]() { q->indentListMore(); });
        // Connected after the slot that indents. Qt calls slots in the order of their connection,
        // so the refresh sees the list as it is after the change; the other way round, the buttons
        // would lag one step behind.
        QObject::connect(actionListIndent, &QAction::triggered, q,
                         [this]() { refreshBlockActions(); });
    }
    if (supports(ZuRichTextWidget::SupportDedentLists)) {
        actionListDedent = newPlainAction("format_list_indent_less", "format-indent-less");
        QObject::connect(actionListDedent, &QAction::triggered, q, [q]() { q->indentListLess(); });
        QObject::connect(actionListDedent, &QAction::triggered, q,
                         [this]() { refreshBlockActions(); });
    }
}

void ZuRichTextWidgetPrivate::createInsertActions()
{
    Q_Q(ZuRichTextWidget);
    actionInsertHorizontalRule = nullptr;
    actionManageLink = nullptr;
    actionFormatPainter = nullptr;
    actionToPlainText = nullptr;
    if (supports(ZuRichTextWidget::SupportRuleLine)) {
        actionInsertHorizontalRule =
            newPlainAction("insert_horizontal_rule", "insert-horizontal-rule");
        QObject::connect(actionInsertHorizontalRule, &QAction::triggered, q,
                         [q]() { q->insertHorizontalRule(); });
    }
    if (supports(ZuRichTextWidget::SupportHyperlinks)) {
        actionManageLink = newPlainAction("manage_link", "insert-link");
        QObject::connect(actionManageLink, &QAction::triggered, q, [this]() { manageLink(); });
    }
    if (supports(ZuRichTextWidget::SupportFormatPainting)) {
        actionFormatPainter = newToggleAction("format_painter", "draw-brush");
        // toggled() and not triggered(), unlike the style actions: mouseReleaseEvent() unchecks
        // this action in code, and that has to reach formatPainter(false) to restore the cursor
        // shape.
        QObject::connect(actionFormatPainter, &QAction::toggled, q,
                         [this](bool on) { formatPainter(on); });
    }
    if (supports(ZuRichTextWidget::SupportToPlainText)) {
        actionToPlainText = newToggleAction("action_to_plain_text", nullptr);
        QObject::connect(actionToPlainText, &QAction::triggered, q,
                         [q]() { q->switchToPlainText(); });
    }
}

void ZuRichTextWidgetPrivate::createScriptAndHeadingActions()
{
    Q_Q(ZuRichTextWidget);
    actionTextSubscript = nullptr;
    actionTextSuperscript = nullptr;
    actionHeadingLevel = nullptr;
    if (supports(ZuRichTextWidget::SupportSuperScriptAndSubScript)) {
        actionTextSubscript = newToggleAction("format_text_subscript", "format-text-subscript");
        // The two script actions are in no group, as both may be off. refreshCharActions() sets
        // them from the same property, so they do not stay checked together.
        QObject::connect(actionTextSubscript, &QAction::triggered, q,
                         [q](bool checked) { q->setTextSubScript(checked); });
        actionTextSuperscript =
            newToggleAction("format_text_superscript", "format-text-superscript");
        QObject::connect(actionTextSuperscript, &QAction::triggered, q,
                         [q](bool checked) { q->setTextSuperScript(checked); });
    }
    if (supports(ZuRichTextWidget::SupportHeading)) {
        actionHeadingLevel = addAction(new ZuSelectAction(QString(), q), "format_heading_level");
        actionHeadingLevel->setItems(headingItems());
        actionHeadingLevel->setCurrentItem(0);
        QObject::connect(actionHeadingLevel, &ZuSelectAction::indexTriggered, q,
                         [this, q](int level) {
                             // The item's position is the level. The refresh follows the change,
                             // for the same reason as with the list style.
                             q->setHeadingLevel(level);
                             refreshBlockActions();
                         });
    }
}

void ZuRichTextWidgetPrivate::createAllActions()
{
    // Only the list is emptied here; the member pointers are reset by the create functions below.
    actionList.clear();
    // The order here is the order of the returned list.
    createColorActions();
    createFontActions();
    createCharacterStyleActions();
    createParagraphActions();
    createListActions();
    createInsertActions();
    createScriptAndHeadingActions();
    // Comes last because it needs the alignment and direction actions to exist.
    groupExclusiveActions();
}

// An action group is exclusive by default: checking one member unchecks the one checked before.
// This is why refreshBlockActions() only has to check the alignment that applies.
void ZuRichTextWidgetPrivate::groupExclusiveActions()
{
    Q_Q(ZuRichTextWidget);
    if (actionAlignLeft) {
        auto *group = new QActionGroup(q);
        group->addAction(actionAlignLeft);
        group->addAction(actionAlignCenter);
        group->addAction(actionAlignRight);
        group->addAction(actionAlignJustify);
    }
    if (actionDirectionLtr) {
        auto *group = new QActionGroup(q);
        group->addAction(actionDirectionLtr);
        group->addAction(actionDirectionRtl);
    }
}

void ZuRichTextWidgetPrivate::trackCursor()
{
    Q_Q(ZuRichTextWidget);
    // Drops the connections of an earlier call, so calling createActions() again does not make the
    // refresh functions run twice per signal.
    untrackCursor();
    // Two signals are needed: this one carries the format used for the character actions, while
    // list, heading, alignment and direction belong to the paragraph and are read again when the
    // cursor moves.
    charFormatConnection =
        QObject::connect(q, &QTextEdit::currentCharFormatChanged, q,
                         [this](const QTextCharFormat &format) { refreshCharActions(format); });
    cursorConnection = QObject::connect(q, &QTextEdit::cursorPositionChanged, q,
                                        [this]() { refreshBlockActions(); });
}

void ZuRichTextWidgetPrivate::untrackCursor()
{
    // Disconnecting a connection that was not made does nothing, so this may run before the first
    // trackCursor() and in the destructor of a widget without actions.
    QObject::disconnect(charFormatConnection);
    QObject::disconnect(cursorConnection);
}

void ZuRichTextWidgetPrivate::retranslateActions()
{
    // Object names do not depend on the language, so they still find the right texts.
    for (QAction *action : std::as_const(actionList)) {
        applyTexts(action);
    }
    // New item texts; the current item stays.
    if (actionListStyle) {
        // Saved before the items are replaced. The position keeps its meaning across languages, so
        // it can be put back as a number.
        const int current = actionListStyle->currentItem();
        actionListStyle->setItems(listStyleItems());
        actionListStyle->setCurrentItem(current);
    }
    if (actionHeadingLevel) {
        const int current = actionHeadingLevel->currentItem();
        actionHeadingLevel->setItems(headingItems());
        actionHeadingLevel->setCurrentItem(current);
    }
}

// Brings the paragraph actions in line with the cursor's block. Flag and pointer are both tested,
// because setRichTextSupport() can change the flags without the actions being made again: a flag
// may be set with no action behind it, or an action may be left whose flag is gone.
void ZuRichTextWidgetPrivate::refreshBlockActions()
{
    Q_Q(ZuRichTextWidget);
    const QTextCursor cursor = q->textCursor();
    if (supports(ZuRichTextWidget::SupportAlignment) && actionAlignLeft) {
        const Qt::Alignment a = q->alignment();
        if (a & Qt::AlignLeft) {
            actionAlignLeft->setChecked(true);
        } else if (a & Qt::AlignHCenter) {
            actionAlignCenter->setChecked(true);
        } else if (a & Qt::AlignRight) {
            actionAlignRight->setChecked(true);
        } else if (a & Qt::AlignJustify) {
            actionAlignJustify->setChecked(true);
        }
    }
    if (supports(ZuRichTextWidget::SupportChangeListStyle) && actionListStyle) {
        const QTextList *list = cursor.currentList();
        // The reverse of setListStyle(): ListDisc is -1 and gives item 1, ListUpperRoman is -8 and
        // gives item 8. Outside a list item 0, "None", is shown.
        actionListStyle->setCurrentItem(list ? -int(list->format().style()) : 0);
    }
    if (supports(ZuRichTextWidget::SupportIndentLists) && actionListIndent) {
        // Both conditions count. Without actionsEnabled, the next cursor move would enable the
        // button again after setActionsEnabled(false).
        actionListIndent->setEnabled(actionsEnabled && q->canIndentList());
    }
    if (supports(ZuRichTextWidget::SupportDedentLists) && actionListDedent) {
        actionListDedent->setEnabled(actionsEnabled && q->canDedentList());
    }
    if (supports(ZuRichTextWidget::SupportDirection) && actionDirectionLtr) {
        // QTextFormat reads an unset direction as Auto; a paragraph that never got a direction
        // is shown as left-to-right.
        const QTextBlockFormat block = cursor.blockFormat();
        const int direction = block.hasProperty(QTextFormat::LayoutDirection)
            ? block.intProperty(QTextFormat::LayoutDirection)
            : int(Qt::LeftToRight);
        // Two separate comparisons, so a paragraph whose direction is explicitly automatic checks
        // neither action.
        actionDirectionLtr->setChecked(direction == Qt::LeftToRight);
        actionDirectionRtl->setChecked(direction == Qt::RightToLeft);
    }
    if (supports(ZuRichTextWidget::SupportHeading) && actionHeadingLevel) {
        // Body text has heading level 0, which is the "Basic text" item.
        actionHeadingLevel->setCurrentItem(cursor.blockFormat().headingLevel());
    }
}

void ZuRichTextWidgetPrivate::refreshCharActions(const QTextCharFormat &format)
{
    const QFont font = format.font();
    if (supports(ZuRichTextWidget::SupportFontFamily) && actionFontFamily) {
        actionFontFamily->setFont(font.family());
    }
    // pointSize() is -1 for a font whose size was given in pixels; the size action then keeps
    // showing its last value.
    if (supports(ZuRichTextWidget::SupportFontSize) && actionFontSize && font.pointSize() > 0) {
        actionFontSize->setFontSize(font.pointSize());
    }
    if (supports(ZuRichTextWidget::SupportBold) && actionTextBold) {
        // Medium text (500) leaves the action unchecked, while 600 and the 700 that
        // setTextBold(true) writes check it.
        actionTextBold->setChecked(font.weight() > BoldThreshold);
    }
    if (supports(ZuRichTextWidget::SupportItalic) && actionTextItalic) {
        // Compared with StyleNormal, so oblique fonts count as italic too.
        actionTextItalic->setChecked(font.style() != QFont::StyleNormal);
    }
    if (supports(ZuRichTextWidget::SupportUnderline) && actionTextUnderline) {
        actionTextUnderline->setChecked(font.underline());
    }
    if (supports(ZuRichTextWidget::SupportStrikeOut) && actionTextStrikeOut) {
        actionTextStrikeOut->setChecked(font.strikeOut());
    }
    if (supports(ZuRichTextWidget::SupportSuperScriptAndSubScript) && actionTextSuperscript) {
        // Read from the format, as a QFont does not carry the script position. An unset property
        // reads as 0, which is AlignNormal and unchecks both actions.
        const int vertical = format.intProperty(QTextFormat::TextVerticalAlignment);
        actionTextSuperscript->setChecked(vertical == QTextCharFormat::AlignSuperScript);
        actionTextSubscript->setChecked(vertical == QTextCharFormat::AlignSubScript);
    }
}

// Called with true, it copies the format at the cursor and arms the painter; mouseReleaseEvent()
// then paints the next selection. Called with false, it drops the copy and restores the text
// cursor shape. The painter's toggled() signal leads here, from the user's click as well as from
// the unchecking after a stroke.
void ZuRichTextWidgetPrivate::formatPainter(bool active)
{
    Q_Q(ZuRichTextWidget);
    if (active) {
        // Copied at this moment, before the user makes the selection to paint, since that changes
        // the current format.
        copiedFormat = q->currentCharFormat();
        painterArmed = true;
        const QPixmap brush =
            QIcon::fromTheme(QStringLiteral("draw-brush"))
                .pixmap(PainterCursorSize, PainterCursorSize, QIcon::Normal, QIcon::Off);
        // Without the brush picture in the theme a cross still tells that the painter is on.
        q->viewport()->setCursor(brush.isNull() ? QCursor(Qt::CrossCursor)
                                                : QCursor(brush, 0, PainterCursorSize));
    } else {
        copiedFormat = QTextCharFormat();
        painterArmed = false;
        q->viewport()->setCursor(Qt::IBeamCursor);
    }
}

// Both colour choosers start from the colour at the cursor, or the scheme's text colour when it
// has none, and apply that fallback when the user picks nothing for a text without a colour.
void ZuRichTextWidgetPrivate::chooseColor(const QColor &current,
                                          void (ZuRichTextEdit::*apply)(const QColor &))
{
    Q_Q(ZuRichTextWidget);
    const QColor fallback = ZuColorScheme(QPalette::Active, ZuColorScheme::View)
                                .foreground(ZuColorScheme::NormalText)
                                .color();
    QColor chosen;
    if (!askColor(q, current.isValid() ? current : fallback, &chosen)) {
        return; // the widget, and this object with it, may be gone
    }
    if (chosen.isValid()) {
        (q->*apply)(chosen);
    } else if (!current.isValid()) {
        (q->*apply)(fallback);
    }
}

void ZuRichTextWidgetPrivate::chooseTextForegroundColor()
{
    Q_Q(ZuRichTextWidget);
    // The setter goes through applyCharFormat(), so a chosen colour also switches a plain edit to
    // rich mode. Cancelling with a valid starting colour changes nothing.
    chooseColor(q->textColor(), &ZuRichTextEdit::setTextForegroundColor);
}

void ZuRichTextWidgetPrivate::chooseTextBackgroundColor()
{
    Q_Q(ZuRichTextWidget);
    chooseColor(q->textCursor().charFormat().background().color(),
                &ZuRichTextEdit::setTextBackgroundColor);
}

// Opens the link dialog and returns at once; the change is made later, when the dialog is
// accepted.
void ZuRichTextWidgetPrivate::manageLink()
{
    Q_Q(ZuRichTextWidget);
    // Done before the dialog is filled, so that the user sees which text the link will cover and
    // the text and URL are read from that selection.
    q->selectLinkText();
    auto *dialog = new ZuLinkDialog(q);
    dialog->setLinkText(q->currentLinkText());
    dialog->setLinkUrl(q->currentLinkUrl());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the context object, so the connection ends with it. The captured q is its
    // parent and therefore outlives it. updateLink() selects the link anew from where the cursor
    // stands when the dialog is accepted.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [q, dialog]() { q->updateLink(dialog->linkUrl(), dialog->linkText()); });
    dialog->show();
}

ZuRichTextWidget::ZuRichTextWidget(QWidget *parent)
    : ZuRichTextEdit(*new ZuRichTextWidgetPrivate(this), parent)
{
    Q_D(ZuRichTextWidget);
    // Set after the base constructor has run, which does not read the flags. A caller who wants
    // fewer features sets them before createActions().
    d->richTextSupport = FullSupport;
}

ZuRichTextWidget::ZuRichTextWidget(const QString &text, QWidget *parent)
    : ZuRichTextEdit(*new ZuRichTextWidgetPrivate(this), text, parent)
{
    Q_D(ZuRichTextWidget);
    d->richTextSupport = FullSupport;
}

ZuRichTextWidget::~ZuRichTextWidget()
{
    Q_D(ZuRichTextWidget);
    // The private object goes before the QTextEdit part, which may still signal while it dies.
    d->untrackCursor();
}

// Makes the actions from the current support flags, starts following the cursor and sets the first
// states. The states are set by hand because no signal comes until the cursor or format changes.
// The returned list is in creation order and holds only supported actions.
QList<QAction *> ZuRichTextWidget::createActions()
{
    Q_D(ZuRichTextWidget);
    d->createAllActions();
    d->trackCursor();
    d->refreshBlockActions();
    d->refreshCharActions(currentCharFormat());
    return d->actionList;
}

void ZuRichTextWidget::setRichTextSupport(const RichTextSupport &support)
{
    Q_D(ZuRichTextWidget);
    // Only stores the flags. Actions that exist already stay until createActions() runs again, but
    // the refresh functions skip those whose flag is now off.
    d->richTextSupport = support;
}

ZuRichTextWidget::RichTextSupport ZuRichTextWidget::richTextSupport() const
{
    Q_D(const ZuRichTextWidget);
    return d->richTextSupport;
}

void ZuRichTextWidget::updateActionStates()
{
    Q_D(ZuRichTextWidget);
    d->refreshBlockActions();
    d->refreshCharActions(currentCharFormat());
}

void ZuRichTextWidget::setActionsEnabled(bool enabled)
{
    Q_D(ZuRichTextWidget);
    for (QAction *action : std::as_const(d->actionList)) {
        action->setEnabled(enabled);
    }
    // Remembered for refreshBlockActions(), which sets the enabled state of the two indent actions
    // by itself whenever the cursor moves.
    d->actionsEnabled = enabled;
}

// Ends a stroke of the format painter, if it is armed, and then hands the event on as usual. One
// release uses the painter up, even when it selected nothing.
void ZuRichTextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(ZuRichTextWidget);
    if (d->painterArmed) {
        if (textCursor().hasSelection()) {
            QTextCursor cursor = textCursor();
            // setCharFormat() replaces the formats of the selected text, where a merge would keep
            // properties that the copied format lacks. Text painted from a plain passage thus
            // loses its bold.
            cursor.setCharFormat(d->copiedFormat);
            setTextCursor(cursor);
        }
        d->painterArmed = false;
        // Unchecking runs formatPainter(false); without a tracked painter action (the actions
        // were made again without it) switch it off directly.
        if (d->actionFormatPainter) {
            d->actionFormatPainter->setChecked(false);
        } else {
            d->formatPainter(false);
        }
    }
    // The base class gets the release in either case, as QTextEdit needs it to finish its own
    // mouse selection.
    ZuRichTextEdit::mouseReleaseEvent(event);
}

void ZuRichTextWidget::changeEvent(QEvent *event)
{
    Q_D(ZuRichTextWidget);
    if (event->type() == QEvent::LanguageChange) {
        d->retranslateActions();
    }
    // Passed on for the language change as well, so that the base class can react to it too.
    ZuRichTextEdit::changeEvent(event);
}
