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

/**
 * The standard editing actions, each with the sequence it has where the platform binds none to
 * the matching QKeySequence::StandardKey.
 */
enum StandardShortcut {
    AccelNone = 0, ///< no action; has no keys
    Copy, ///< Ctrl+C
    Paste, ///< Ctrl+V
    Cut, ///< Ctrl+X
    Undo, ///< Ctrl+Z
    Redo, ///< Ctrl+Shift+Z
    DeleteWordBack, ///< Ctrl+Backspace
    DeleteWordForward, ///< Ctrl+Delete
    BackwardWord, ///< Ctrl+Left
    ForwardWord, ///< Ctrl+Right
    Next, ///< the next page: Page Down
    Prior, ///< the previous page: Page Up
    Begin, ///< the start of the document: Ctrl+Home
    End, ///< the end of the document: Ctrl+End
    BeginningOfLine, ///< Home
    EndOfLine, ///< End
    PasteSelection, ///< paste the X11 selection: Ctrl+Shift+Insert, on every platform
    Find, ///< Ctrl+F
    FindNext, ///< F3
    FindPrev, ///< Shift+F3
    Replace, ///< Ctrl+R
    StandardShortcutCount ///< the number of ids, not an action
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

/// @name Shorthands: the current list of the action of the same name
/// @{
PARLO6PLATFORM_EXPORT QList<QKeySequence> copy(); ///< shortcut(Copy)
PARLO6PLATFORM_EXPORT QList<QKeySequence> paste(); ///< shortcut(Paste)
PARLO6PLATFORM_EXPORT QList<QKeySequence> cut(); ///< shortcut(Cut)
PARLO6PLATFORM_EXPORT QList<QKeySequence> undo(); ///< shortcut(Undo)
PARLO6PLATFORM_EXPORT QList<QKeySequence> redo(); ///< shortcut(Redo)
PARLO6PLATFORM_EXPORT QList<QKeySequence> deleteWordBack(); ///< shortcut(DeleteWordBack)
PARLO6PLATFORM_EXPORT QList<QKeySequence> deleteWordForward(); ///< shortcut(DeleteWordForward)
PARLO6PLATFORM_EXPORT QList<QKeySequence> backwardWord(); ///< shortcut(BackwardWord)
PARLO6PLATFORM_EXPORT QList<QKeySequence> forwardWord(); ///< shortcut(ForwardWord)
PARLO6PLATFORM_EXPORT QList<QKeySequence> next(); ///< shortcut(Next)
PARLO6PLATFORM_EXPORT QList<QKeySequence> prior(); ///< shortcut(Prior)
PARLO6PLATFORM_EXPORT QList<QKeySequence> begin(); ///< shortcut(Begin)
PARLO6PLATFORM_EXPORT QList<QKeySequence> end(); ///< shortcut(End)
PARLO6PLATFORM_EXPORT QList<QKeySequence> beginningOfLine(); ///< shortcut(BeginningOfLine)
PARLO6PLATFORM_EXPORT QList<QKeySequence> endOfLine(); ///< shortcut(EndOfLine)
PARLO6PLATFORM_EXPORT QList<QKeySequence> pasteSelection(); ///< shortcut(PasteSelection)
PARLO6PLATFORM_EXPORT QList<QKeySequence> find(); ///< shortcut(Find)
PARLO6PLATFORM_EXPORT QList<QKeySequence> findNext(); ///< shortcut(FindNext)
PARLO6PLATFORM_EXPORT QList<QKeySequence> findPrev(); ///< shortcut(FindPrev)
PARLO6PLATFORM_EXPORT QList<QKeySequence> replace(); ///< shortcut(Replace)
/** @} */

} // namespace ZuStandardShortcut

#endif
