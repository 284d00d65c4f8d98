// SPDX-License-Identifier: MIT
#include "zuselectaction.h"
#include "zuselectaction_p.h"

#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

// Holds a list of exclusive items as checkable actions in one group and shows them both as a
// sub-menu and as combo boxes. The check state of the item actions drives everything: their
// toggled() handlers write the current index and refresh the combo boxes. User choices from the
// menu and from the combo boxes meet in userPicked(), which emits the signals, while changes from
// code only move the check mark. Item index, menu position and combo box row are the same number,
// so the items are replaced as a whole.
ZuSelectActionPrivate::ZuSelectActionPrivate(ZuSelectAction *q)
    : q_ptr(q)
{ }

ZuSelectActionPrivate::~ZuSelectActionPrivate()
{
    // The group is a child of the public action and the entries are children of the group, so
    // QObject ownership deletes them; only the menu needs this.
    delete menu;
}

void ZuSelectActionPrivate::init(const QIcon &icon, const QString &text)
{
    Q_Q(ZuSelectAction);
    q->setIcon(icon);
    q->setText(text);
    // The menu is a widget and cannot have the action as its parent; the private object owns it.
    menu = new QMenu();
    group = new QActionGroup(q);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    q->setMenu(menu);
}

// The entries belong to the group, so clearing the menu only detaches them and they are deleted
// here. Deleting a checked entry emits no toggled(), hence the reset of the current index by hand.
// The free text survives, so editable combo boxes go on showing it after the items are replaced.
void ZuSelectActionPrivate::clearItems()
{
    menu->clear();
    qDeleteAll(itemActions);
    itemActions.clear();
    texts.clear();
    indexByText.clear();
    indexByFoldedText.clear();
    current = -1;
}

int ZuSelectActionPrivate::indexOf(const QString &text, Qt::CaseSensitivity cs) const
{
    if (cs == Qt::CaseSensitive) {
        return indexByText.value(text, -1);
    }
    return indexByFoldedText.value(text.toCaseFolded(), -1);
}

// For a valid index the entry's toggled() handler updates the current index and the combo boxes.
// If the entry is checked already, no toggled() follows and nothing is refreshed, so callers that
// need a refresh ask for it themselves.
void ZuSelectActionPrivate::setChecked(int index)
{
    if (index >= 0 && index < itemActions.size()) {
        itemActions.at(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked entry; relax it for the moment of unchecking.
    if (QAction *checked = group->checkedAction()) {
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        checked->setChecked(false);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
}

void ZuSelectActionPrivate::userPicked(int index)
{
    Q_Q(ZuSelectAction);
    if (index < 0 || index >= itemActions.size()) {
        return;
    }
    // Otherwise an old typed text would reappear in editable combo boxes once no item is current.
    freeText.clear();
    setChecked(index);
    // Copied before the first signal, because a receiver may replace the items.
    const QString text = texts.at(index);
    // A receiver may delete the action.
    const QPointer<ZuSelectAction> alive(q);
    Q_EMIT q->indexTriggered(index);
    if (alive) {
        Q_EMIT q->textTriggered(text);
    }
}

void ZuSelectActionPrivate::acceptTypedText(const QString &text)
{
    Q_Q(ZuSelectAction);
    // Set before unchecking, since the toggled() handler already shows this text in the combo
    // boxes.
    freeText = text;
    setChecked(-1);
    // Needed when no item was checked: setChecked(-1) then changes nothing and triggers no
    // refresh.
    showCurrentInComboBoxes();
    Q_EMIT q->textTriggered(text);
}

// Does nothing here. An override can set an icon or a font on the entry, and fillComboBox() copies
// both to the combo box row.
void ZuSelectActionPrivate::decorateItem(QAction *item, const QString &text)
{
    Q_UNUSED(item);
    Q_UNUSED(text);
}

void ZuSelectActionPrivate::userTyped(QComboBox *combo)
{
    const QString text = combo->currentText();
    // A typed text equal to an item reaches us through QComboBox::activated already.
    if (text.isEmpty() || indexOf(text, Qt::CaseSensitive) >= 0) {
        return;
    }
    acceptTypedText(text);
}

// QWidgetAction drops a widget from its list when the widget is destroyed, so no separate
// book-keeping of combo boxes is needed.
QList<QComboBox *> ZuSelectActionPrivate::comboBoxes() const
{
    Q_Q(const ZuSelectAction);
    QList<QComboBox *> out;
    const QList<QWidget *> widgets = q->createdWidgets();
    for (QWidget *widget : widgets) {
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            out.append(combo);
        }
    }
    return out;
}

// Rows are added in item order, which lets the row number from activated() serve as the item
// index. QComboBox selects row 0 by itself when it gets its first row; the final showCurrentIn()
// puts that right when another item or none is current.
void ZuSelectActionPrivate::fillComboBox(QComboBox *combo) const
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (int i = 0; i < itemActions.size(); ++i) {
        const QAction *item = itemActions.at(i);
        combo->addItem(item->icon(), texts.at(i));
        // A non-zero mask means that a font was set on the entry; other rows keep the combo box's
        // own font.
        if (item->font().resolveMask() != 0) {
            combo->setItemData(i, item->font(), Qt::FontRole);
        }
    }
    showCurrentIn(combo);
}

void ZuSelectActionPrivate::showCurrentIn(QComboBox *combo) const
{
    // This runs on every cursor move of an editor; touch the combo box only for a change.
    const QSignalBlocker blocker(combo);
    if (combo->currentIndex() != current) {
        combo->setCurrentIndex(current);
    }
    // An editable box may still show what the user typed and was refused.
    const QString shown = current >= 0 ? texts.at(current) : freeText;
    // With no current item and the free text "abc", a box on row 2 first goes to -1 and then gets
    // "abc" in its editor.
    if (combo->isEditable() && combo->currentText() != shown) {
        combo->setEditText(shown);
    }
}

void ZuSelectActionPrivate::showCurrentInComboBoxes() const
{
    const QList<QComboBox *> combos = comboBoxes();
    for (QComboBox *combo : combos) {
        showCurrentIn(combo);
    }
}

// Has to run after each switch to editable, because QComboBox then makes a new line edit; the
// connection to the old one ended with it.
void ZuSelectActionPrivate::connectEditor(QComboBox *combo)
{
    if (!combo->isEditable()) {
        return;
    }
    // The default policy would add the typed text as a row on Return, and the rows would no longer
    // match the items.
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, combo,
                     [this, combo]() { userTyped(combo); });
}

ZuSelectAction::ZuSelectAction(QObject *parent)
    : ZuSelectAction(*new ZuSelectActionPrivate(this), QIcon(), QString(), parent)
{ }

ZuSelectAction::ZuSelectAction(const QString &text, QObject *parent)
    : ZuSelectAction(*new ZuSelectActionPrivate(this), QIcon(), text, parent)
{ }

ZuSelectAction::ZuSelectAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZuSelectAction(*new ZuSelectActionPrivate(this), icon, text, parent)
{ }

ZuSelectAction::ZuSelectAction(ZuSelectActionPrivate &dd, const QIcon &icon, const QString &text,
                               QObject *parent)
    : QWidgetAction(parent)
    , d_ptr(&dd)
{
    // The private object was created before the base class was constructed and has only stored the
    // pointer so far; setting icon and text has to wait until here.
    d_func()->init(icon, text);
}

ZuSelectAction::~ZuSelectAction() = default;

void ZuSelectAction::setItems(const QStringList &items)
{
    Q_D(ZuSelectAction);
    d->clearItems();
    d->texts = items;
    for (int i = 0; i < items.size(); ++i) {
        const QString &text = items.at(i);
        // A literal '&' in an item is not an accelerator marker.
        auto *item =
            new QAction(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")), d->group);
        // Having the group as parent also made the entry a member of it, which gives the exclusive
        // check marks.
        item->setCheckable(true);
        d->decorateItem(item, text);
        connect(item, &QAction::triggered, this, [d, i]() { d->userPicked(i); });
        // The test of the index makes the order of the two toggled() signals irrelevant. Going
        // from 2 to 5, if 5 is reported first, the unchecking of 2 finds 5 current and leaves it.
        connect(item, &QAction::toggled, this, [d, i](bool checked) {
            if (checked) {
                d->current = i;
            } else if (d->current == i) {
                d->current = -1;
            }
            d->showCurrentInComboBoxes();
        });
        d->itemActions.append(item);
        d->menu->addAction(item);
    }
    // Keep the first of equal texts, as a linear search would find it.
    for (int i = items.size() - 1; i >= 0; --i) {
        // Going backwards, lower indexes overwrite higher ones: "A", "a", "A" ends with "A" at 0,
        // "a" at 1 and the folded "a" at 0.
        d->indexByText.insert(items.at(i), i);
        d->indexByFoldedText.insert(items.at(i).toCaseFolded(), i);
    }
    const QList<QComboBox *> combos = d->comboBoxes();
    for (QComboBox *combo : combos) {
        d->fillComboBox(combo);
    }
}

QStringList ZuSelectAction::items() const
{
    Q_D(const ZuSelectAction);
    return d->texts;
}

QList<QAction *> ZuSelectAction::actions() const
{
    Q_D(const ZuSelectAction);
    return d->itemActions;
}

// Null when the index is out of range.
QAction *ZuSelectAction::action(int index) const
{
    Q_D(const ZuSelectAction);
    return d->itemActions.value(index);
}

QMenu *ZuSelectAction::menu() const
{
    Q_D(const ZuSelectAction);
    return d->menu;
}

void ZuSelectAction::setCurrentItem(int index)
{
    Q_D(ZuSelectAction);
    d->freeText.clear();
    d->setChecked(index);
    // Covers the case where the check state did not change but an editable box still holds typed
    // text.
    d->showCurrentInComboBoxes();
}

// When no item matches, the current item and the free text stay as they were.
bool ZuSelectAction::setCurrentAction(const QString &text, Qt::CaseSensitivity cs)
{
    Q_D(ZuSelectAction);
    const int index = d->indexOf(text, cs);
    if (index < 0) {
        return false;
    }
    setCurrentItem(index);
    return true;
}

int ZuSelectAction::currentItem() const
{
    Q_D(const ZuSelectAction);
    return d->current;
}

QString ZuSelectAction::currentText() const
{
    Q_D(const ZuSelectAction);
    return d->texts.value(d->current);
}

QAction *ZuSelectAction::currentAction() const
{
    Q_D(const ZuSelectAction);
    return d->itemActions.value(d->current);
}

void ZuSelectAction::setEditable(bool editable)
{
    Q_D(ZuSelectAction);
    if (d->editable == editable) {
        return;
    }
    d->editable = editable;
    const QList<QComboBox *> combos = d->comboBoxes();
    for (QComboBox *combo : combos) {
        // The line edit must exist before it can be connected and given its text.
        combo->setEditable(editable);
        d->connectEditor(combo);
        d->showCurrentIn(combo);
    }
}

bool ZuSelectAction::isEditable() const
{
    Q_D(const ZuSelectAction);
    return d->editable;
}

QWidget *ZuSelectAction::createWidget(QWidget *parent)
{
    Q_D(ZuSelectAction);
    // In a menu the action is its sub-menu; only tool bars and other containers get a combo box.
    if (!parent || qobject_cast<QMenu *>(parent)) {
        return nullptr;
    }
    auto *combo = new QComboBox(parent);
    combo->setEditable(d->editable);
    combo->setToolTip(toolTip());
    combo->setEnabled(isEnabled());
    // The new box is not yet among createdWidgets(), so a refresh of all boxes would miss it.
    d->fillComboBox(combo);
    d->connectEditor(combo);
    // activated() comes only from the user, so setting the index from code does not loop back into
    // userPicked().
    connect(combo, &QComboBox::activated, combo, [d](int index) { d->userPicked(index); });
    return combo;
}

bool ZuSelectAction::event(QEvent *event)
{
    Q_D(ZuSelectAction);
    if (event->type() == QEvent::ActionChanged) {
        const QList<QComboBox *> combos = d->comboBoxes();
        for (QComboBox *combo : combos) {
            combo->setToolTip(toolTip());
        }
    }
    // The base class handles the same event to pass the enabled state on to the created widgets.
    return QWidgetAction::event(event);
}
