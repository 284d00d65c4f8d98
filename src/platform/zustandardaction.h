// SPDX-License-Identifier: MIT
#ifndef ZUSTANDARDACTION_H
#define ZUSTANDARDACTION_H

#include <parlo6platform_export.h>

#include <QAction>
#include <QObject>
#include <QString>

/**
 * Ready-made actions for the standard editing commands, with translated text, theme icon,
 * the current standard shortcut (ZuStandardShortcut) and a fixed object name. Each action is
 * created as a child of the given parent, which owns it; under a widget parent its text and
 * tool tip follow a language switch.
 */
namespace ZuStandardAction {
Q_NAMESPACE_EXPORT(PARLO6PLATFORM_EXPORT)

/** Kinds of standard action; the numbers are stable. */
enum StandardAction {
    ActionNone = 0, ///< no action: create() gives null
    Find = 19, ///< "&Find...", "edit_find"
    FindNext = 20, ///< "Find &Next", "edit_find_next"
    FindPrev = 21, ///< "Find Pre&vious", "edit_find_prev"
    Replace = 22, ///< "R&eplace...", "edit_replace"
    Clear = 60, ///< "C&lear", "edit_clear"
};
Q_ENUM_NS(StandardAction)

/** A new action of kind @p id owned by @p parent; null for an unknown kind. */
PARLO6PLATFORM_EXPORT QAction *create(StandardAction id, QObject *parent);

/** The same, with the action's triggered() connected to @p slot of @p receiver. */
template<typename Receiver, typename Func>
inline QAction *create(StandardAction id, const Receiver *receiver, Func slot, QObject *parent)
{
    QAction *action = create(id, parent);
    if (action && receiver) {
        QObject::connect(action, &QAction::triggered, receiver, slot);
    }
    return action;
}

/** The object name that actions of kind @p id get ("edit_find", ...); empty if unknown. */
PARLO6PLATFORM_EXPORT QString name(StandardAction id);

PARLO6PLATFORM_EXPORT QAction *find(QObject *parent); ///< create(Find, parent)
PARLO6PLATFORM_EXPORT QAction *findNext(QObject *parent); ///< create(FindNext, parent)
PARLO6PLATFORM_EXPORT QAction *findPrev(QObject *parent); ///< create(FindPrev, parent)
PARLO6PLATFORM_EXPORT QAction *replace(QObject *parent); ///< create(Replace, parent)
PARLO6PLATFORM_EXPORT QAction *clear(QObject *parent); ///< create(Clear, parent)

} // namespace ZuStandardAction

#endif
