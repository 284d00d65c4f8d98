// SPDX-License-Identifier: MIT
#ifndef ZUTEXTEDIT_P_H
#define ZUTEXTEDIT_P_H

#include "zutextedit.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <memory>

class QAction;
class QMenu;
class QTextToSpeech;
class ZuSpellCheckSession;
class ZuTextEditFindController;

namespace Quillet {
class Highlighter;
class SpellCheckDecorator;
class Speller;
} // namespace Quillet

class ZuTextEditPrivate
{
public:
    explicit ZuTextEditPrivate(ZuTextEdit *q);
    virtual ~ZuTextEditPrivate();

    void init();

    // Key handling
    // A standard shortcut the editor takes over, and what pressing it does.
    struct ShortcutRow
    {
        QList<QKeySequence> (*list)();
        bool findReplace; // offered only while find and replace are enabled
        bool writes; // changes the document (Replace through its dialog): skipped while read-only
        void (*run)(ZuTextEditPrivate &d);
    };
    // In the order in which the keys are tested.
    static const ShortcutRow shortcutRows[];
    const ShortcutRow *shortcutFor(int combination) const;
    void moveCursor(QTextCursor::MoveOperation op);
    void movePage(QTextCursor::MoveOperation op);

    // Spell checking
    // A check that starts over after the user's edits goes on from @p previous.
    void startSpellCheck(bool force, const ZuSpellCheckSession *previous = nullptr);
    void applyCorrection(ZuSpellCheckSession *session, const QString &oldWord, int pos,
                         const QString &newWord);
    void showMisspelling(ZuSpellCheckSession *session, const QString &word, int pos);
    void endSpellCheck();
    void restoreAfterCancel(ZuSpellCheckSession *session);
    void keepHighlighterDormant();
    Quillet::Highlighter *wakeDormantHighlighter();
    void dropDormantHighlighter();
    void applyLanguage(Quillet::Highlighter *highlighter);
    Quillet::Speller *dictionaryLister();
    void releaseDormantHighlighter();

    // Context menu
    void popupActionTriggered(QAction *action);
    void clearAllText();
    void addSpellingEntries(QMenu *menu, bool empty);
    void addLanguageSubmenu(QMenu *menu);
    void addFindEntries(QMenu *menu, bool empty);

    ZuTextEdit *const q_ptr;
    QAction *autoSpellCheckItem = nullptr;
    QAction *allowTabulationsItem = nullptr;
    QAction *checkSpellingItem = nullptr;
    QMenu *languageSubmenu = nullptr;
    bool paletteWasCustom : 1;
    bool spellCheckOn : 1;
    bool findReplaceOn : 1;
    bool tabItemShown : 1;
    bool autoCorrectButtonShown : 1;
    QString spellLanguage;
    // Whether a dictionary serves spellLanguage (an empty one means the default).
    bool languageInstalled = true;
    Quillet::SpellCheckDecorator *activeDecorator = nullptr;
    // The highlighter createHighlighter() attached last: only that one is kept when checking
    // stops, dormant and a child of its document, because deleting a highlighter clears the
    // formats of every block at once, a relayout of the whole document.
    QPointer<Quillet::Highlighter> madeHighlighter;
    QPointer<Quillet::Highlighter> dormantHighlighter;
    Quillet::Speller *menuSpeller = nullptr;
    // The find and replace runs and their dialogs.
    std::unique_ptr<ZuTextEditFindController> findController;
    QTextToSpeech *speech = nullptr;

    Q_DECLARE_PUBLIC(ZuTextEdit)
};

#endif
