// SPDX-License-Identifier: MIT
#include "zustandardshortcut.h"

#include <QGuiApplication>

#include <array>
#include <optional>

namespace ZuStandardShortcut {

namespace {

// Answers which key sequences belong to a standard command. A list set by setShortcut() wins;
// otherwise the default is computed from the platform's bindings, with a built-in sequence if
// there are none. Both kinds of list live in one process-wide table indexed by the command, so
// every public function that touches it checks the range first. The table has no locking, so calls
// must not run concurrently.
struct Entry
{
    QKeySequence::StandardKey standardKey; // UnknownKey: Qt has no standard key for it
    QKeySequence fallback; // when the platform gives no binding
};

// The fallback is used only when the platform yields nothing: FindNext gives F3 if there are no
// bindings for the standard key. The two marker values have neither key nor fallback and so give
// an empty list.
Entry entryFor(StandardShortcut id)
{
    using K = QKeySequence;
    switch (id) {
    case Copy:
        return {K::Copy, K(Qt::CTRL | Qt::Key_C)};
    case Paste:
        return {K::Paste, K(Qt::CTRL | Qt::Key_V)};
    case Cut:
        return {K::Cut, K(Qt::CTRL | Qt::Key_X)};
    case Undo:
        return {K::Undo, K(Qt::CTRL | Qt::Key_Z)};
    case Redo:
        return {K::Redo, K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    case DeleteWordBack:
        return {K::DeleteStartOfWord, K(Qt::CTRL | Qt::Key_Backspace)};
    case DeleteWordForward:
        return {K::DeleteEndOfWord, K(Qt::CTRL | Qt::Key_Delete)};
    case BackwardWord:
        return {K::MoveToPreviousWord, K(Qt::CTRL | Qt::Key_Left)};
    case ForwardWord:
        return {K::MoveToNextWord, K(Qt::CTRL | Qt::Key_Right)};
    case Next:
        return {K::MoveToNextPage, K(Qt::Key_PageDown)};
    case Prior:
        return {K::MoveToPreviousPage, K(Qt::Key_PageUp)};
    case Begin:
        return {K::MoveToStartOfDocument, K(Qt::CTRL | Qt::Key_Home)};
    case End:
        return {K::MoveToEndOfDocument, K(Qt::CTRL | Qt::Key_End)};
    case BeginningOfLine:
        return {K::MoveToStartOfLine, K(Qt::Key_Home)};
    case EndOfLine:
        return {K::MoveToEndOfLine, K(Qt::Key_End)};
    case PasteSelection:
        return {K::UnknownKey, K(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert)};
    case Find:
        return {K::Find, K(Qt::CTRL | Qt::Key_F)};
    case FindNext:
        return {K::FindNext, K(Qt::Key_F3)};
    case FindPrev:
        return {K::FindPrevious, K(Qt::SHIFT | Qt::Key_F3)};
    case Replace:
        return {K::Replace, K(Qt::CTRL | Qt::Key_R)};
    case AccelNone:
    case StandardShortcutCount:
        break;
    }
    return {K::UnknownKey, K()};
}

// Both bounds are exclusive; ids that pass can index the arrays of the table.
bool isValid(StandardShortcut id)
{
    return id > AccelNone && id < StandardShortcutCount;
}

// An unset optional differs from an empty list: in the changed array, unset means "use the
// default", while empty means that the command has no shortcut.
struct Table
{
    std::array<std::optional<QList<QKeySequence>>, StandardShortcutCount> defaults;
    std::array<std::optional<QList<QKeySequence>>, StandardShortcutCount> changed;
};

Table &table()
{
    // Created on first use, so key sequences are not constructed during static initialization.
    static Table t;
    return t;
}

QList<QKeySequence> computeDefault(StandardShortcut id)
{
    const Entry entry = entryFor(id);
    QList<QKeySequence> keys;
    // The platform theme answers only once the application exists.
    if (entry.standardKey != QKeySequence::UnknownKey && qGuiApp) {
        keys = QKeySequence::keyBindings(entry.standardKey);
    }
    // This also serves calls made before the application exists, which therefore get the built-in
    // sequence.
    if (keys.isEmpty() && !entry.fallback.isEmpty()) {
        keys.append(entry.fallback);
    }
    // If the paste defaults contain Ctrl+Shift+Insert, the only candidate is removed and the
    // result is empty. The comparison uses the default paste keys, not a list set by
    // setShortcut(). The nested call ends at once, because Paste depends on no other command.
    if (id == PasteSelection) {
        // Some desktops bind this sequence to the ordinary paste, which is tested first.
        const QList<QKeySequence> pasteKeys = defaultShortcut(Paste);
        keys.removeIf([&pasteKeys](const QKeySequence &k) { return pasteKeys.contains(k); });
    }
    return keys;
}

} // namespace

QList<QKeySequence> defaultShortcut(StandardShortcut id)
{
    if (!isValid(id)) {
        return {};
    }
    // The reference stays valid although computing PasteSelection may fill the slot of Paste
    // meanwhile: a std::array never moves its elements.
    std::optional<QList<QKeySequence>> &cached = table().defaults[id];
    if (cached) {
        return *cached;
    }
    QList<QKeySequence> keys = computeDefault(id);
    // A result from before the application exists lacks the platform's bindings; caching it would
    // hide them for good.
    if (qGuiApp) {
        cached = keys;
    }
    return keys;
}

QList<QKeySequence> shortcut(StandardShortcut id)
{
    if (!isValid(id)) {
        return {};
    }
    const std::optional<QList<QKeySequence>> &changed = table().changed[id];
    return changed ? *changed : defaultShortcut(id);
}

// An empty list is stored too and removes the shortcut; only resetShortcut() brings the default
// back. Invalid ids are ignored.
void setShortcut(StandardShortcut id, const QList<QKeySequence> &keys)
{
    if (isValid(id)) {
        table().changed[id] = keys;
    }
}

void resetShortcut(StandardShortcut id)
{
    if (isValid(id)) {
        table().changed[id].reset();
    }
}

// Looks through the effective lists, so changed shortcuts count and replaced defaults do not. If
// two commands share a sequence, the one with the lower enumeration value is returned. The whole
// sequence must be equal; AccelNone means no match.
StandardShortcut shortcutForKey(const QKeySequence &keySequence)
{
    if (keySequence.isEmpty()) {
        return AccelNone;
    }
    for (int i = AccelNone + 1; i < StandardShortcutCount; ++i) {
        const auto id = static_cast<StandardShortcut>(i);
        if (shortcut(id).contains(keySequence)) {
            return id;
        }
    }
    return AccelNone;
}

// Like the functions below, returns the list in force at the time of the call, so a result kept by
// the caller does not follow later changes.
QList<QKeySequence> copy()
{
    return shortcut(Copy);
}
QList<QKeySequence> paste()
{
    return shortcut(Paste);
}
QList<QKeySequence> cut()
{
    return shortcut(Cut);
}
QList<QKeySequence> undo()
{
    return shortcut(Undo);
}
QList<QKeySequence> redo()
{
    return shortcut(Redo);
}
QList<QKeySequence> deleteWordBack()
{
    return shortcut(DeleteWordBack);
}
QList<QKeySequence> deleteWordForward()
{
    return shortcut(DeleteWordForward);
}
QList<QKeySequence> backwardWord()
{
    return shortcut(BackwardWord);
}
QList<QKeySequence> forwardWord()
{
    return shortcut(ForwardWord);
}
QList<QKeySequence> next()
{
    return shortcut(Next);
}
QList<QKeySequence> prior()
{
    return shortcut(Prior);
}
QList<QKeySequence> begin()
{
    return shortcut(Begin);
}
QList<QKeySequence> end()
{
    return shortcut(End);
}
QList<QKeySequence> beginningOfLine()
{
    return shortcut(BeginningOfLine);
}
QList<QKeySequence> endOfLine()
{
    return shortcut(EndOfLine);
}
// May be empty even without a change by setShortcut(), since sequences shared with the default
// paste are removed.
QList<QKeySequence> pasteSelection()
{
    return shortcut(PasteSelection);
}
QList<QKeySequence> find()
{
    return shortcut(Find);
}
QList<QKeySequence> findNext()
{
    return shortcut(FindNext);
}
QList<QKeySequence> findPrev()
{
    return shortcut(FindPrev);
}
QList<QKeySequence> replace()
{
    return shortcut(Replace);
}

} // namespace ZuStandardShortcut
