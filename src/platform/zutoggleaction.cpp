// SPDX-License-Identifier: MIT
#include "zutoggleaction.h"

#include "zuguiitem.h"

class ZuToggleActionPrivate
{
public:
    explicit ZuToggleActionPrivate(ZuToggleAction *q)
        : q_ptr(q)
    { }

    void init();
    void showState(bool checked);

    ZuToggleAction *const q_ptr;
    ZuGuiItem checkedItem;
    bool showingCheckedItem = false;
    // The action's own texts while the checked item is shown in their place.
    QString uncheckedText;
    QIcon uncheckedIcon;
    QString uncheckedToolTip;
    Q_DECLARE_PUBLIC(ZuToggleAction)
};

void ZuToggleActionPrivate::init()
{
    Q_Q(ZuToggleAction);
    q->setCheckable(true);
    QObject::connect(q, &QAction::toggled, q, [this](bool checked) { showState(checked); });
}

void ZuToggleActionPrivate::showState(bool checked)
{
    Q_Q(ZuToggleAction);
    const bool wanted = checked && !checkedItem.text().isEmpty();
    if (wanted == showingCheckedItem) {
        return;
    }
    if (wanted) {
        uncheckedText = q->text();
        uncheckedIcon = q->icon();
        // An empty tool tip lets QAction derive it from the text again when restored.
        const QAction plain(uncheckedText);
        uncheckedToolTip = q->toolTip() == plain.toolTip() ? QString() : q->toolTip();
        q->setText(checkedItem.text());
        if (!checkedItem.iconName().isEmpty()) {
            q->setIcon(checkedItem.icon());
        }
        q->setToolTip(checkedItem.toolTip());
    } else {
        q->setText(uncheckedText);
        q->setIcon(uncheckedIcon);
        q->setToolTip(uncheckedToolTip);
    }
    showingCheckedItem = wanted;
}

ZuToggleAction::ZuToggleAction(QObject *parent)
    : QAction(parent)
    , d_ptr(std::make_unique<ZuToggleActionPrivate>(this))
{
    d_func()->init();
}

ZuToggleAction::ZuToggleAction(const QString &text, QObject *parent)
    : QAction(text, parent)
    , d_ptr(std::make_unique<ZuToggleActionPrivate>(this))
{
    d_func()->init();
}

ZuToggleAction::ZuToggleAction(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent)
    , d_ptr(std::make_unique<ZuToggleActionPrivate>(this))
{
    d_func()->init();
}

ZuToggleAction::~ZuToggleAction() = default;

void ZuToggleAction::setCheckedState(const ZuGuiItem &checkedItem)
{
    Q_D(ZuToggleAction);
    // Show the action's own texts first so that they are what the new item replaces.
    d->showState(false);
    d->checkedItem = checkedItem;
    d->showState(isChecked());
}
