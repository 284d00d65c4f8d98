// SPDX-License-Identifier: MIT
#ifndef ZUSTANDARDSHORTCUT_H
#define ZUSTANDARDSHORTCUT_H

#include <parlo6platform_export.h>

#include <QKeySequence>
#include <QList>

/**
 * The current key sequences of the standard editing actions.
 *
 * The defaults follow the desktop's conventions: the platform theme's bindings of the matching
 * QKeySequence::StandardKey, and a fixed sequence where the platform has none. An application
 * may replace any list with setShortcut() (for example from its own settings); the change holds
 * for the rest of the process and for every widget that asks afterwards. The lists are kept in
 * the process, are not written anywhere, and are meant for the GUI thread.
 */
namespace ZuStandardShortcut {

enum StandardShortcut {
    AccelNone = 0,
    Copy,
    Paste,
    Cut,
    Undo,
    Redo,
    DeleteWordBack,
    DeleteWordForward,
    BackwardWord,
    ForwardWord,
    Next,
    Prior,
    Begin,
    End,
    BeginningOfLine,
    EndOfLine,
    PasteSelection,
    Find,
    FindNext,
    FindPrev,
    Replace,
    StandardShortcutCount
};

/** The current list for @p id; empty for AccelNone or an unknown id. */
PARLO6PLATFORM_EXPORT QList<QKeySequence> shortcut(StandardShortcut id);
/** The list @p id has when the application has not changed it. */
PARLO6PLATFORM_EXPORT QList<QKeySequence> defaultShortcut(StandardShortcut id);
/** Replaces the list of @p id; an empty list leaves the action without a key. */
PARLO6PLATFORM_EXPORT void setShortcut(StandardShortcut id, const QList<QKeySequence> &keys);
/** Gives @p id its default list back. */
PARLO6PLATFORM_EXPORT void resetShortcut(StandardShortcut id);
/** The first standard shortcut whose list contains @p keySequence, or AccelNone. */
PARLO6PLATFORM_EXPORT StandardShortcut shortcutForKey(const QKeySequence &keySequence);

PARLO6PLATFORM_EXPORT QList<QKeySequence> copy();
PARLO6PLATFORM_EXPORT QList<QKeySequence> paste();
PARLO6PLATFORM_EXPORT QList<QKeySequence> cut();
PARLO6PLATFORM_EXPORT QList<QKeySequence> undo();
PARLO6PLATFORM_EXPORT QList<QKeySequence> redo();
PARLO6PLATFORM_EXPORT QList<QKeySequence> deleteWordBack();
PARLO6PLATFORM_EXPORT QList<QKeySequence> deleteWordForward();
PARLO6PLATFORM_EXPORT QList<QKeySequence> backwardWord();
PARLO6PLATFORM_EXPORT QList<QKeySequence> forwardWord();
PARLO6PLATFORM_EXPORT QList<QKeySequence> next();
PARLO6PLATFORM_EXPORT QList<QKeySequence> prior();
PARLO6PLATFORM_EXPORT QList<QKeySequence> begin();
PARLO6PLATFORM_EXPORT QList<QKeySequence> end();
PARLO6PLATFORM_EXPORT QList<QKeySequence> beginningOfLine();
PARLO6PLATFORM_EXPORT QList<QKeySequence> endOfLine();
PARLO6PLATFORM_EXPORT QList<QKeySequence> pasteSelection();
PARLO6PLATFORM_EXPORT QList<QKeySequence> find();
PARLO6PLATFORM_EXPORT QList<QKeySequence> findNext();
PARLO6PLATFORM_EXPORT QList<QKeySequence> findPrev();
PARLO6PLATFORM_EXPORT QList<QKeySequence> replace();

} // namespace ZuStandardShortcut

#endif
