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
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace {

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

// What the refreshes read at the cursor, once per refresh rather than once per action. The
// paragraph refresh fills widget and cursor, the character refresh format and font.
struct CursorState
{
    const ZuRichTextWidget *widget = nullptr;
    bool actionsEnabled = false;
    QTextCursor cursor;
    QTextCharFormat format;
    QFont font;
};

enum class Kind { Plain, Toggle, Select, FontFamily, FontSize };

// Actions that take turns being checked.
enum class Group { None, Alignment, Direction };

// The refresh that shows an action's state: the paragraph one runs on every cursor move, the
// character one when the format at the cursor changes.
enum class Shows { Nothing, Paragraph, Character };

struct Extras
{
    Group group = Group::None;
    // The menu entry shows its style in its own font.
    void (QFont::*fontStyle)(bool) = nullptr;
    QKeyCombination shortcut = {};
    // The items of a select action, again at a language change.
    QStringList (*items)() = nullptr;
};

// Everything one action is: a new action is one row of actionRows().
struct ActionRow
{
    ZuRichTextWidget::RichTextSupportValues flag;
    const char *objectName;
    Kind kind;
    const char *iconName; // nullptr: none
    ZuLocalizedString text;
    ZuLocalizedString iconText; // empty: the one Qt makes from the text
    // Makes the action do its work.
    void (*connect)(ZuRichTextWidgetPrivate *d, QAction *action);
    Shows shows;
    void (*refresh)(QAction *action, const CursorState &state); // nullptr: shows nothing
    Extras extras = {};
};

template<void (ZuRichTextEdit::*slot)()> void callOnTrigger(ZuRichTextWidgetPrivate *d, QAction *a)
{
    ZuRichTextWidget *q = d->q_func();
    QObject::connect(a, &QAction::triggered, q, [q]() { (q->*slot)(); });
}

template<void (ZuRichTextEdit::*slot)(bool)>
void passCheckedOnTrigger(ZuRichTextWidgetPrivate *d, QAction *a)
{
    ZuRichTextWidget *q = d->q_func();
    QObject::connect(a, &QAction::triggered, q, [q](bool checked) { (q->*slot)(checked); });
}

template<void (ZuRichTextWidgetPrivate::*run)()>
void runOnTrigger(ZuRichTextWidgetPrivate *d, QAction *a)
{
    QObject::connect(a, &QAction::triggered, d->q_func(), [d]() { (d->*run)(); });
}

// An indent change alters what may be indented next, which no cursor move reports.
template<void (ZuRichTextEdit::*slot)()>
void callThenRefreshOnTrigger(ZuRichTextWidgetPrivate *d, QAction *a)
{
    callOnTrigger<slot>(d, a);
    QObject::connect(a, &QAction::triggered, d->q_func(), [d]() { d->refreshBlockActions(); });
}

template<void (ZuRichTextEdit::*slot)(int)>
void passIndexThenRefresh(ZuRichTextWidgetPrivate *d, QAction *a)
{
    ZuRichTextWidget *q = d->q_func();
    QObject::connect(static_cast<ZuSelectAction *>(a), &ZuSelectAction::indexTriggered, q,
                     [d, q](int index) {
                         (q->*slot)(index);
                         d->refreshBlockActions();
                     });
}

// Of the alignments a paragraph may hold together, the first of left, centre, right and
// justified is the one shown; nothing when it holds none of them.
template<Qt::AlignmentFlag flag> void showAlignment(QAction *a, const CursorState &state)
{
    const Qt::Alignment alignment = state.widget->alignment();
    for (const Qt::AlignmentFlag shown :
         {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}) {
        if (alignment & shown) {
            // Only checking: the group unchecks the others.
            if (shown == flag) {
                a->setChecked(true);
            }
            return;
        }
    }
}

template<Qt::LayoutDirection direction> void showDirection(QAction *a, const CursorState &state)
{
    // QTextFormat reads an unset direction as Auto; a paragraph that never got a direction is
    // shown as left-to-right.
    const QTextBlockFormat block = state.cursor.blockFormat();
    const int current = block.hasProperty(QTextFormat::LayoutDirection)
        ? block.intProperty(QTextFormat::LayoutDirection)
        : int(Qt::LeftToRight);
    a->setChecked(current == direction);
}

template<QTextCharFormat::VerticalAlignment vertical>
void showVerticalAlignment(QAction *a, const CursorState &state)
{
    a->setChecked(state.format.intProperty(QTextFormat::TextVerticalAlignment) == vertical);
}

const QList<ActionRow> &actionRows()
{
    using W = ZuRichTextWidget;
    using E = ZuRichTextEdit;
    using P = ZuRichTextWidgetPrivate;
    // In the order of the list createActions() returns.
    static const QList<ActionRow> rows = {
        {W::SupportTextForegroundColor, "format_text_foreground_color", Kind::Plain,
         "format-stroke-color", zuLocalizedContext("@action", "Text &Color..."),
         zuLocalizedContext("@label stroke color", "Color"),
         runOnTrigger<&P::chooseTextForegroundColor>, Shows::Nothing, nullptr},
        {W::SupportTextBackgroundColor,
         "format_text_background_color",
         Kind::Plain,
         "format-fill-color",
         zuLocalizedContext("@action", "Text &Highlight..."),
         {},
         runOnTrigger<&P::chooseTextBackgroundColor>,
         Shows::Nothing,
         nullptr},
        {W::SupportFontFamily,
         "format_font_family",
         Kind::FontFamily,
         nullptr,
         zuLocalizedContext("@action", "&Font"),
         {},
         [](P *d, QAction *a) {
             E *q = d->q_func();
             QObject::connect(static_cast<ZuFontAction *>(a), &ZuSelectAction::textTriggered, q,
                              [q](const QString &family) { q->setFontFamily(family); });
         },
         Shows::Character,
         [](QAction *a, const CursorState &state) {
             static_cast<ZuFontAction *>(a)->setFont(state.font.family());
         }},
        {W::SupportFontSize,
         "format_font_size",
         Kind::FontSize,
         nullptr,
         zuLocalizedContext("@action", "Font &Size"),
         {},
         [](P *d, QAction *a) {
             E *q = d->q_func();
             QObject::connect(static_cast<ZuFontSizeAction *>(a),
                              &ZuFontSizeAction::fontSizeChanged, q,
                              [q](int size) { q->setFontSize(size); });
         },
         Shows::Character,
         [](QAction *a, const CursorState &state) {
             // A font sized in pixels has no point size to show.
             if (state.font.pointSize() > 0) {
                 static_cast<ZuFontSizeAction *>(a)->setFontSize(state.font.pointSize());
             }
         }},
        {W::SupportBold,
         "format_text_bold",
         Kind::Toggle,
         "format-text-bold",
         zuLocalizedContext("@action boldify selected text", "&Bold"),
         {},
         passCheckedOnTrigger<&E::setTextBold>,
         Shows::Character,
         [](QAction *a, const CursorState &state) {
             a->setChecked(state.font.weight() > BoldThreshold);
         },
         {Group::None, &QFont::setBold, Qt::CTRL | Qt::Key_B}},
        {W::SupportItalic,
         "format_text_italic",
         Kind::Toggle,
         "format-text-italic",
         zuLocalizedContext("@action italicize selected text", "&Italic"),
         {},
         passCheckedOnTrigger<&E::setTextItalic>,
         Shows::Character,
         [](QAction *a, const CursorState &state) {
             a->setChecked(state.font.style() != QFont::StyleNormal);
         },
         {Group::None, &QFont::setItalic, Qt::CTRL | Qt::Key_I}},
        {W::SupportUnderline,
         "format_text_underline",
         Kind::Toggle,
         "format-text-underline",
         zuLocalizedContext("@action underline selected text", "&Underline"),
         {},
         passCheckedOnTrigger<&E::setTextUnderline>,
         Shows::Character,
         [](QAction *a, const CursorState &state) { a->setChecked(state.font.underline()); },
         {Group::None, &QFont::setUnderline, Qt::CTRL | Qt::Key_U}},
        {W::SupportStrikeOut,
         "format_text_strikeout",
         Kind::Toggle,
         "format-text-strikethrough",
         zuLocalizedContext("@action", "&Strike Out"),
         {},
         passCheckedOnTrigger<&E::setTextStrikeOut>,
         Shows::Character,
         [](QAction *a, const CursorState &state) { a->setChecked(state.font.strikeOut()); },
         {Group::None, &QFont::setStrikeOut, Qt::CTRL | Qt::Key_L}},
        {W::SupportAlignment,
         "format_align_left",
         Kind::Toggle,
         "format-justify-left",
         zuLocalizedContext("@action", "Align &Left"),
         zuLocalizedContext("@label left justify", "Left"),
         callOnTrigger<&E::alignLeft>,
         Shows::Paragraph,
         showAlignment<Qt::AlignLeft>,
         {Group::Alignment}},
        {W::SupportAlignment,
         "format_align_center",
         Kind::Toggle,
         "format-justify-center",
         zuLocalizedContext("@action", "Align &Center"),
         zuLocalizedContext("@label center justify", "Center"),
         callOnTrigger<&E::alignCenter>,
         Shows::Paragraph,
         showAlignment<Qt::AlignHCenter>,
         {Group::Alignment}},
        {W::SupportAlignment,
         "format_align_right",
         Kind::Toggle,
         "format-justify-right",
         zuLocalizedContext("@action", "Align &Right"),
         zuLocalizedContext("@label right justify", "Right"),
         callOnTrigger<&E::alignRight>,
         Shows::Paragraph,
         showAlignment<Qt::AlignRight>,
         {Group::Alignment}},
        {W::SupportAlignment,
         "format_align_justify",
         Kind::Toggle,
         "format-justify-fill",
         zuLocalizedContext("@action", "&Justify"),
         zuLocalizedContext("@label justify fill", "Justify"),
         callOnTrigger<&E::alignJustify>,
         Shows::Paragraph,
         showAlignment<Qt::AlignJustify>,
         {Group::Alignment}},
        {W::SupportDirection,
         "direction_ltr",
         Kind::Toggle,
         "format-text-direction-ltr",
         zuLocalizedContext("@action", "Left-to-Right"),
         zuLocalizedContext("@label left-to-right", "Left-to-Right"),
         callOnTrigger<&E::makeLeftToRight>,
         Shows::Paragraph,
         showDirection<Qt::LeftToRight>,
         {Group::Direction}},
        {W::SupportDirection,
         "direction_rtl",
         Kind::Toggle,
         "format-text-direction-rtl",
         zuLocalizedContext("@action", "Right-to-Left"),
         zuLocalizedContext("@label right-to-left", "Right-to-Left"),
         callOnTrigger<&E::makeRightToLeft>,
         Shows::Paragraph,
         showDirection<Qt::RightToLeft>,
         {Group::Direction}},
        {W::SupportChangeListStyle,
         "format_list_style",
         Kind::Select,
         "format-list-unordered",
         zuLocalizedContext("@title:menu", "List Style"),
         {},
         [](P *d, QAction *a) {
             passIndexThenRefresh<&E::setListStyle>(d, a);
             QObject::connect(a, &QAction::triggered, d->q_func(),
                              [d]() { d->refreshBlockActions(); });
         },
         Shows::Paragraph,
         [](QAction *a, const CursorState &state) {
             const QTextList *list = state.cursor.currentList();
             static_cast<ZuSelectAction *>(a)->setCurrentItem(list ? -int(list->format().style())
                                                                   : 0);
         },
         {Group::None, nullptr, {}, listStyleItems}},
        {W::SupportIndentLists,
         "format_list_indent_more",
         Kind::Plain,
         "format-indent-more",
         zuLocalizedContext("@action", "Increase Indent"),
         {},
         callThenRefreshOnTrigger<&E::indentListMore>,
         Shows::Paragraph,
         [](QAction *a, const CursorState &state) {
             a->setEnabled(state.actionsEnabled && state.widget->canIndentList());
         }},
        {W::SupportDedentLists,
         "format_list_indent_less",
         Kind::Plain,
         "format-indent-less",
         zuLocalizedContext("@action", "Decrease Indent"),
         {},
         callThenRefreshOnTrigger<&E::indentListLess>,
         Shows::Paragraph,
         [](QAction *a, const CursorState &state) {
             a->setEnabled(state.actionsEnabled && state.widget->canDedentList());
         }},
        {W::SupportRuleLine,
         "insert_horizontal_rule",
         Kind::Plain,
         "insert-horizontal-rule",
         zuLocalizedContext("@action", "Insert Rule Line"),
         {},
         callOnTrigger<&E::insertHorizontalRule>,
         Shows::Nothing,
         nullptr},
        {W::SupportHyperlinks,
         "manage_link",
         Kind::Plain,
         "insert-link",
         zuLocalizedContext("@action", "Link"),
         {},
         runOnTrigger<&P::manageLink>,
         Shows::Nothing,
         nullptr},
        {W::SupportFormatPainting,
         "format_painter",
         Kind::Toggle,
         "draw-brush",
         zuLocalizedContext("@action", "Format Painter"),
         {},
         [](P *d, QAction *a) {
             QObject::connect(a, &QAction::toggled, d->q_func(),
                              [d, a](bool on) { d->formatPainter(on, a); });
         },
         Shows::Nothing,
         nullptr},
        {W::SupportToPlainText,
         "action_to_plain_text",
         Kind::Toggle,
         nullptr,
         zuLocalizedContext("@action", "To Plain Text"),
         {},
         callOnTrigger<&E::switchToPlainText>,
         Shows::Nothing,
         nullptr},
        {W::SupportSuperScriptAndSubScript,
         "format_text_subscript",
         Kind::Toggle,
         "format-text-subscript",
         zuLocalizedContext("@action", "Subscript"),
         {},
         passCheckedOnTrigger<&E::setTextSubScript>,
         Shows::Character,
         showVerticalAlignment<QTextCharFormat::AlignSubScript>},
        {W::SupportSuperScriptAndSubScript,
         "format_text_superscript",
         Kind::Toggle,
         "format-text-superscript",
         zuLocalizedContext("@action", "Superscript"),
         {},
         passCheckedOnTrigger<&E::setTextSuperScript>,
         Shows::Character,
         showVerticalAlignment<QTextCharFormat::AlignSuperScript>},
        {W::SupportHeading,
         "format_heading_level",
         Kind::Select,
         nullptr,
         zuLocalizedContext("@title:menu", "Heading Level"),
         {},
         passIndexThenRefresh<&E::setHeadingLevel>,
         Shows::Paragraph,
         [](QAction *a, const CursorState &state) {
             static_cast<ZuSelectAction *>(a)->setCurrentItem(
                 state.cursor.blockFormat().headingLevel());
         },
         {Group::None, nullptr, {}, headingItems}},
    };
    return rows;
}

// Every step runs only for an action that was made, still exists and whose flag is still set:
// the flags may have changed since createActions(), and the application may have deleted an
// action it does not want.
void refreshActions(const ZuRichTextWidgetPrivate &d, Shows shows, const CursorState &state)
{
    const QList<ActionRow> &rows = actionRows();
    // A receiver of a state change may delete further actions: walk a copy.
    const QList<ZuRichTextWidgetPrivate::TrackedAction> actions = d.trackedActions;
    for (const ZuRichTextWidgetPrivate::TrackedAction &tracked : actions) {
        const ActionRow &row = rows.at(tracked.row);
        if (tracked.action && row.shows == shows && d.supports(row.flag)) {
            row.refresh(tracked.action, state);
        }
    }
}

QAction *newAction(Kind kind, const QIcon &icon, QObject *parent)
{
    switch (kind) {
    case Kind::Plain:
        return new QAction(icon, QString(), parent);
    case Kind::Toggle:
        return new ZuToggleAction(icon, QString(), parent);
    case Kind::Select:
        return new ZuSelectAction(icon, QString(), parent);
    case Kind::FontFamily:
        return new ZuFontAction(icon, QString(), parent);
    case Kind::FontSize:
        return new ZuFontSizeAction(QString(), parent);
    }
    return nullptr;
}

void applyTexts(QAction *action, const ActionRow &row)
{
    action->setText(row.text.toString());
    if (!row.iconText.isEmpty()) {
        action->setIconText(row.iconText.toString());
    }
    if (row.extras.items) {
        // New item texts; the current item stays.
        auto *select = static_cast<ZuSelectAction *>(action);
        const int current = select->currentItem();
        select->setItems(row.extras.items());
        select->setCurrentItem(qMax(0, current));
    }
}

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

QList<QAction *> ZuRichTextWidgetPrivate::actionList() const
{
    QList<QAction *> actions;
    for (const TrackedAction &tracked : trackedActions) {
        if (tracked.action) {
            actions.append(tracked.action);
        }
    }
    return actions;
}

void ZuRichTextWidgetPrivate::createAllActions()
{
    Q_Q(ZuRichTextWidget);
    // A painter switched on with the old set would stay on with none of the new actions
    // checked.
    stopPainting();
    trackedActions.clear();
    const QList<ActionRow> &rows = actionRows();
    QActionGroup *groups[] = {nullptr, nullptr, nullptr}; // by Group
    for (int i = 0; i < rows.size(); ++i) {
        const ActionRow &row = rows.at(i);
        if (!supports(row.flag)) {
            continue;
        }
        QAction *action = newAction(row.kind, themeIcon(row.iconName), q);
        action->setObjectName(QLatin1String(row.objectName));
        applyTexts(action, row);
        if (row.extras.fontStyle) {
            QFont font;
            (font.*row.extras.fontStyle)(true);
            action->setFont(font);
        }
        if (row.extras.shortcut != QKeyCombination()) {
            action->setShortcut(QKeySequence(row.extras.shortcut));
        }
        if (row.extras.group != Group::None) {
            QActionGroup *&group = groups[int(row.extras.group)];
            if (!group) {
                group = new QActionGroup(q);
            }
            group->addAction(action);
        }
        trackedActions.append({i, action});
        row.connect(this, action);
    }
}

void ZuRichTextWidgetPrivate::trackCursor()
{
    Q_Q(ZuRichTextWidget);
    untrackCursor();
    charFormatConnection = QObject::connect(q, &QTextEdit::currentCharFormatChanged, q,
                                            [this]() { refreshCharActions(); });
    // After an undo or redo Qt moves the cursor, with a typing format of its own no longer, but
    // reports no format change.
    cursorConnection = QObject::connect(q, &QTextEdit::cursorPositionChanged, q, [this]() {
        refreshBlockActions();
        refreshCharActions();
    });
    // A new selection can change the format shown where Qt's own format stays the same.
    selectionConnection =
        QObject::connect(q, &QTextEdit::selectionChanged, q, [this]() { refreshCharActions(); });
    watchDocument();
}

void ZuRichTextWidgetPrivate::untrackCursor()
{
    QObject::disconnect(charFormatConnection);
    QObject::disconnect(cursorConnection);
    QObject::disconnect(selectionConnection);
    QObject::disconnect(documentConnection);
    watchedDocument = nullptr;
}

// Qt reports no format change when undo, redo or a change made elsewhere alters the text at
// the cursor; every change of the document's content refreshes. Another document set on the
// widget is taken up at the next refresh.
void ZuRichTextWidgetPrivate::watchDocument()
{
    Q_Q(ZuRichTextWidget);
    if (watchedDocument == q->document()) {
        return;
    }
    QObject::disconnect(documentConnection);
    watchedDocument = q->document();
    documentConnection =
        QObject::connect(watchedDocument, &QTextDocument::contentsChanged, q, [this]() {
            refreshBlockActions();
            refreshCharActions();
        });
}

void ZuRichTextWidgetPrivate::retranslateActions()
{
    const QList<ActionRow> &rows = actionRows();
    for (const TrackedAction &tracked : std::as_const(trackedActions)) {
        if (tracked.action) {
            applyTexts(tracked.action, rows.at(tracked.row));
        }
    }
}

void ZuRichTextWidgetPrivate::refreshBlockActions()
{
    Q_Q(ZuRichTextWidget);
    watchDocument();
    CursorState state;
    state.widget = q;
    state.actionsEnabled = actionsEnabled;
    state.cursor = q->textCursor();
    refreshActions(*this, Shows::Paragraph, state);
}

// Without a selection, what is typed next; with one, its last character, which the character
// actions have just formatted (Qt's own format is that of the character before the cursor, so
// outside a selection made backwards or ending at the start of a line).
QTextCharFormat ZuRichTextWidgetPrivate::formatAtCursor() const
{
    Q_Q(const ZuRichTextWidget);
    const QTextCursor cursor = q->textCursor();
    if (!cursor.hasSelection()) {
        return q->currentCharFormat();
    }
    QTextCursor last(q->document());
    last.setPosition(cursor.selectionEnd());
    if (last.atBlockStart()) {
        last.movePosition(QTextCursor::PreviousCharacter);
    }
    return last.charFormat();
}

// Several signals report one cursor move or edit: the actions are set only when the format to
// show changed, or when asked to (new actions, an application's request).
void ZuRichTextWidgetPrivate::refreshCharActions(bool always)
{
    Q_Q(ZuRichTextWidget);
    watchDocument();
    CursorState state;
    state.widget = q;
    state.format = formatAtCursor();
    if (!always && shownCharFormat && *shownCharFormat == state.format) {
        return;
    }
    shownCharFormat = state.format;
    state.font = state.format.font();
    refreshActions(*this, Shows::Character, state);
}

void ZuRichTextWidgetPrivate::formatPainter(bool active, QAction *action)
{
    Q_Q(ZuRichTextWidget);
    QObject::disconnect(painterSelectionConnection);
    if (active) {
        copiedFormat = q->currentCharFormat();
        painterArmed = true;
        painterAction = action;
        const QPixmap brush =
            QIcon::fromTheme(QStringLiteral("draw-brush"))
                .pixmap(PainterCursorSize, PainterCursorSize, QIcon::Normal, QIcon::Off);
        // Without the brush picture in the theme a cross still tells that the painter is on.
        q->viewport()->setCursor(brush.isNull() ? QCursor(Qt::CrossCursor)
                                                : QCursor(brush, 0, PainterCursorSize));
        painterSelectionConnection = QObject::connect(q, &QTextEdit::selectionChanged, q,
                                                      [this]() { paintFinishedSelection(); });
    } else {
        copiedFormat = QTextCharFormat();
        painterArmed = false;
        painterAction = nullptr;
        q->viewport()->setCursor(Qt::IBeamCursor);
    }
}

// A selection is still being made while a mouse button or Shift is held: the painter waits for
// the mouse release or for Shift to be let go. Any other selection (Select All, one made by the
// application) is complete as it appears.
void ZuRichTextWidgetPrivate::paintFinishedSelection()
{
    Q_Q(ZuRichTextWidget);
    if (painterArmed && q->textCursor().hasSelection()
        && QGuiApplication::mouseButtons() == Qt::NoButton
        && !QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
        paintSelection();
    }
}

void ZuRichTextWidgetPrivate::paintSelection()
{
    Q_Q(ZuRichTextWidget);
    // Off first: the new format and cursor signal a selection change again.
    const QTextCharFormat format = copiedFormat;
    stopPainting();
    QTextCursor cursor = q->textCursor();
    if (cursor.hasSelection()) {
        cursor.setCharFormat(format);
        q->setTextCursor(cursor);
    }
}

void ZuRichTextWidgetPrivate::stopPainting()
{
    if (!painterArmed) {
        return;
    }
    // Unchecking the action that switched it on runs formatPainter(false); that action may be
    // gone or unchecked already.
    const QPointer<QAction> action = painterAction;
    painterArmed = false;
    if (action) {
        action->setChecked(false);
    }
    formatPainter(false, nullptr);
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

void ZuRichTextWidgetPrivate::manageLink()
{
    Q_Q(ZuRichTextWidget);
    q->selectLinkText();
    auto *dialog = new ZuLinkDialog(q);
    dialog->setLinkText(q->currentLinkText());
    dialog->setLinkUrl(q->currentLinkUrl());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The text may change while the dialog is open: it changes only what it was opened for,
    // followed by a cursor, and only while that still reads as it did.
    const QTextCursor target = q->textCursor();
    const QString seen = target.selectedText();
    QObject::connect(dialog, &QDialog::accepted, dialog, [q, dialog, target, seen]() {
        if (target.document() != q->document() || target.selectedText() != seen) {
            return;
        }
        q->setTextCursor(target);
        q->updateLink(dialog->linkUrl(), dialog->linkText());
    });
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

QList<QAction *> ZuRichTextWidget::createActions()
{
    Q_D(ZuRichTextWidget);
    d->createAllActions();
    d->trackCursor();
    d->refreshBlockActions();
    d->refreshCharActions(true);
    return d->actionList();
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
    d->refreshCharActions(true);
}

void ZuRichTextWidget::setActionsEnabled(bool enabled)
{
    Q_D(ZuRichTextWidget);
    for (QAction *action : d->actionList()) {
        action->setEnabled(enabled);
    }
    d->actionsEnabled = enabled;
}

void ZuRichTextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(ZuRichTextWidget);
    // Also a click without a selection switches the painter off.
    if (d->painterArmed) {
        d->paintSelection();
    }
    ZuRichTextEdit::mouseReleaseEvent(event);
}

void ZuRichTextWidget::keyReleaseEvent(QKeyEvent *event)
{
    Q_D(ZuRichTextWidget);
    // Letting go of Shift ends a selection made with the keyboard.
    if (d->painterArmed && textCursor().hasSelection()
        && (event->key() == Qt::Key_Shift || !event->modifiers().testFlag(Qt::ShiftModifier))) {
        d->paintSelection();
    }
    ZuRichTextEdit::keyReleaseEvent(event);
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
