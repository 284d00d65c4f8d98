// SPDX-License-Identifier: MIT
#include "zustandardaction.h"

#include "zulocalizedstring.h"
#include "zustandardshortcut.h"

#include <QEvent>
#include <QIcon>

namespace ZuStandardAction {

namespace {

// Builds standard editing actions from a kind number. Fixed data (object name, icon, shortcut)
// comes from one switch, translated strings from two others, so a new kind needs a case in all
// three. The strings are kept apart because they are looked up again whenever the language
// changes, while the fixed data is applied once by create().
struct Info
{
    const char *objectName;
    const char *iconName;
    ZuStandardShortcut::StandardShortcut shortcut;
};

// Returns false for ActionNone and for values outside the enumeration, leaving the output
// untouched; callers must test the result before reading it.
bool infoFor(StandardAction id, Info *info)
{
    switch (id) {
    case Find:
        *info = {"edit_find", "edit-find", ZuStandardShortcut::Find};
        return true;
    case FindNext:
        *info = {"edit_find_next", "go-down-search", ZuStandardShortcut::FindNext};
        return true;
    case FindPrev:
        *info = {"edit_find_prev", "go-up-search", ZuStandardShortcut::FindPrev};
        return true;
    case Replace:
        *info = {"edit_replace", "edit-find-replace", ZuStandardShortcut::Replace};
        return true;
    case Clear:
        *info = {"edit_clear", "edit-clear", ZuStandardShortcut::AccelNone};
        return true;
    case ActionNone:
        break;
    }
    return false;
}

QString textFor(StandardAction id)
{
    switch (id) {
    case Find:
        return zuI18nc("@action", "&Find...");
    case FindNext:
        return zuI18nc("@action", "Find &Next");
    case FindPrev:
        return zuI18nc("@action", "Find Pre&vious");
    case Replace:
        return zuI18nc("@action", "R&eplace...");
    case Clear:
        return zuI18nc("@action", "C&lear");
    case ActionNone:
        break;
    }
    return QString();
}

QString toolTipFor(StandardAction id)
{
    switch (id) {
    case Find:
        return zuI18nc("@info:tooltip", "Search for text");
    case FindNext:
        return zuI18nc("@info:tooltip", "Go to the next match");
    case FindPrev:
        return zuI18nc("@info:tooltip", "Go to the previous match");
    case Replace:
        return zuI18nc("@info:tooltip", "Replace text");
    case Clear:
        return zuI18nc("@info:tooltip", "Clear the contents");
    case ActionNone:
        break;
    }
    return QString();
}

// A widget passes QEvent::LanguageChange on to all its children, actions included; an action
// under a widget so follows a language switch.
class StandardActionItem : public QAction
{
public:
    // Stores the kind first, since retranslate() selects the strings by it.
    StandardActionItem(StandardAction id, QObject *parent)
        : QAction(parent)
        , m_id(id)
    {
        retranslate();
    }
    ~StandardActionItem() override = default;

protected:
    // The event still goes to QAction after the strings are renewed, so its normal handling is
    // kept.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
        return QAction::event(event);
    }

private:
    void retranslate()
    {
        setText(textFor(m_id));
        setToolTip(toolTipFor(m_id));
    }

    StandardAction m_id;
};

} // namespace

// The parent takes ownership. An unknown kind is rejected before anything is allocated.
QAction *create(StandardAction id, QObject *parent)
{
    Info info;
    if (!infoFor(id, &info)) {
        return nullptr;
    }
    auto *action = new StandardActionItem(id, parent);
    action->setObjectName(QLatin1String(info.objectName));
    action->setIcon(QIcon::fromTheme(QLatin1String(info.iconName)));
    // Clear has no standard shortcut and is left without one. For the others the list is read
    // once, so a later ZuStandardShortcut::setShortcut() does not reach an existing action.
    if (info.shortcut != ZuStandardShortcut::AccelNone) {
        action->setShortcuts(ZuStandardShortcut::shortcut(info.shortcut));
    }
    return action;
}

// Uses the same data as create(), so the result matches the object name of a created action
// without creating one.
QString name(StandardAction id)
{
    Info info;
    return infoFor(id, &info) ? QLatin1String(info.objectName) : QString();
}

// This and the following functions only fix the kind; ownership is as in create().
QAction *find(QObject *parent)
{
    return create(Find, parent);
}
QAction *findNext(QObject *parent)
{
    return create(FindNext, parent);
}
QAction *findPrev(QObject *parent)
{
    return create(FindPrev, parent);
}
QAction *replace(QObject *parent)
{
    return create(Replace, parent);
}
QAction *clear(QObject *parent)
{
    return create(Clear, parent);
}

} // namespace ZuStandardAction
