// SPDX-License-Identifier: MIT
#ifndef ZUTEXTEDIT_P_H
#define ZUTEXTEDIT_P_H

#include "zutextedit.h"

#include <QPointer>
#include <QString>
#include <QTextCursor>

class QAction;
class QMenu;
class QTextToSpeech;
class ZuFind;
class ZuFindDialog;
class ZuReplace;
class ZuReplaceDialog;
class ZuSpellCheckSession;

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
    bool claimsShortcut(int combination) const;
    bool runShortcut(int combination);
    void moveCursor(QTextCursor::MoveOperation op);
    void movePage(QTextCursor::MoveOperation op);

    // Spell checking
    void startSpellCheck(bool force);
    void startSpellCheck(bool force, const ZuSpellCheckSession *previous);
    void applyCorrection(ZuSpellCheckSession *session, const QString &oldWord, int pos,
                         const QString &newWord);
    void showMisspelling(ZuSpellCheckSession *session, const QString &word, int pos);
    void endSpellCheck();
    void restoreAfterCancel(ZuSpellCheckSession *session);
    void keepHighlighterDormant();
    Quillet::Highlighter *wakeDormantHighlighter();
    void dropDormantHighlighter();
    void releaseDormantHighlighter();

    // Context menu
    void popupActionTriggered(QAction *action);
    void clearAllText();
    void addSpellingEntries(QMenu *menu, bool empty);
    void addLanguageSubmenu(QMenu *menu);
    void addFindEntries(QMenu *menu, bool empty);

    // Find and replace
    void selectMatch(int matchingIndex, int matchedLength);
    void applyReplacement(const QString &text, int replacementIndex, int replacedLength,
                          int matchedLength);
    void endFindRun(bool report);
    void endReplaceRun(bool report);
    bool refeedStaleFindRun();
    void replaceAllInOneBlock();
    void documentEdited(int position, int charsRemoved, int charsAdded);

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
    Quillet::SpellCheckDecorator *activeDecorator = nullptr;
    // The highlighter createHighlighter() attached last: only that one is kept when checking
    // stops, dormant and a child of its document, because deleting a highlighter clears the
    // formats of every block at once, a relayout of the whole document.
    QPointer<Quillet::Highlighter> madeHighlighter;
    QPointer<Quillet::Highlighter> dormantHighlighter;
    Quillet::Speller *menuSpeller = nullptr;
    ZuFindDialog *findDialog = nullptr;
    ZuFind *findRun = nullptr;
    ZuReplaceDialog *replaceDialog = nullptr;
    ZuReplace *replaceRun = nullptr;
    QTextToSpeech *speech = nullptr;
    int findStartIndex = 0;
    int replaceStartIndex = 0;
    int lastReplacementIndex = -1;

    // A run's positions are those of the text it was fed: an edit since leaves them stale.
    bool findRunStale = false;
    // Non-zero while the editor writes the replace run's replacements into the document.
    int ownEdits = 0;

    Q_DECLARE_PUBLIC(ZuTextEdit)
};

#endif
