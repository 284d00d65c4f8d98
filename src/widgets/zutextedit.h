// SPDX-License-Identifier: MIT
#ifndef ZUTEXTEDIT_H
#define ZUTEXTEDIT_H

#include <parlo6widgets_export.h>

#include <QTextEdit>

#include <memory>

class QMenu;
class QMimeData;
class ZuTextEditPrivate;

namespace Quillet {
class Highlighter;
class SpellCheckDecorator;
} // namespace Quillet

/**
 * A plain-text editor with background spell checking, an interactive spell check, a choice of
 * spelling language, find and replace in its own document, reading aloud, the platform's
 * standard editing shortcuts and an extended context menu.
 *
 * @code
 * auto *edit = new ZuTextEdit(this);
 * edit->setCheckSpellingEnabled(true);   // misspelt words are marked once the edit has focus
 * edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
 * @endcode
 *
 * Derived classes handle their own keys in keyPressEvent() and pass every other key on to
 * ZuTextEdit::keyPressEvent(); they may extend mousePopupMenu(), attach another highlighter in
 * createHighlighter() and exclude blocks from checking in shouldBlockBeSpellChecked().
 */
class PARLO6WIDGETS_EXPORT ZuTextEdit : public QTextEdit
{
    Q_OBJECT
    /** Whether misspelt words are marked as the user types; the default comes from the settings. */
    Q_PROPERTY(bool checkSpellingEnabled READ checkSpellingEnabled WRITE setCheckSpellingEnabled
                   NOTIFY checkSpellingChanged)
    /** The spelling language code ("en_US"); empty means the service's default language. */
    Q_PROPERTY(QString spellCheckingLanguage READ spellCheckingLanguage WRITE
                   setSpellCheckingLanguage NOTIFY languageChanged)
    /**
     * Whether every match of a find run is painted in the visible part of the document while the
     * run lasts (the current match stays the selection); false by default.
     */
    Q_PROPERTY(bool highlightAllMatches READ highlightAllMatches WRITE setHighlightAllMatches NOTIFY
                   highlightAllMatchesChanged)

public:
    /** An edit showing @p text as rich text if it looks like it (as QTextEdit does). */
    explicit ZuTextEdit(const QString &text, QWidget *parent = nullptr);
    /**
     * An empty edit. Whether it checks spelling comes from the spelling service's settings; the
     * highlighter is made at the first focus.
     */
    explicit ZuTextEdit(QWidget *parent = nullptr);
    ~ZuTextEdit() override;

    /** Read-only also stops background checking and gives the edit the disabled window colour. */
    virtual void setReadOnly(bool readOnly);

    /** Switches background spell checking; emits checkSpellingChanged() on every call. */
    virtual void setCheckSpellingEnabled(bool check);
    /** Whether background spell checking is switched on. */
    virtual bool checkSpellingEnabled() const;

    /** Whether the block of text @p block is checked for spelling; true for every block. */
    virtual bool shouldBlockBeSpellChecked(const QString &block) const;

    /**
     * Creates the background highlighter and attaches it through setHighlighter(). The one kept
     * with the document when checking last stopped is taken back instead. Either checks in
     * spellCheckingLanguage(), and is inactive while no dictionary serves that language.
     */
    virtual void createHighlighter();

    /** A new context menu, owned by the caller; null when QTextEdit offers none. */
    virtual QMenu *mousePopupMenu();

protected:
    /** Deletes the word before the cursor position (a selection is not taken into account). */
    virtual void deleteWordBack();
    /** Deletes the word after the cursor position (a selection is not taken into account). */
    virtual void deleteWordForward();

public:
    /** The background highlighter, or null while there is none. */
    Quillet::Highlighter *highlighter() const;
    /** Attaches @p highlighter through a new decorator, which owns it. */
    void setHighlighter(Quillet::Highlighter *highlighter);

    /** The spelling language; empty means the service's default. */
    const QString &spellCheckingLanguage() const;

    /** Whether the find and replace shortcuts and menu entries are offered (default true). */
    void enableFindReplace(bool enabled);
    /** Whether the context menu offers "Allow Tabulations" (default true). */
    void showTabAction(bool show);
    /** Whether the interactive spell check offers its auto-correct button (default false). */
    void showAutoCorrectButton(bool show);

    /**
     * Starts an interactive check in a dialog that is a child of this edit; emits
     * spellCheckingFinished() or spellCheckingCanceled() when it ends.
     */
    void forceSpellChecking();

    /** Selects @p length characters from @p pos and scrolls them into view. */
    void highlightWord(int length, int pos);

    /** Whether every match of a find run is shown; see setHighlightAllMatches(). */
    bool highlightAllMatches() const;
    /**
     * Paints every match of the find run in progress, and of those to come, in the colour
     * scheme's search-highlight colour (ZuColorScheme::SearchHighlight), in the visible part of
     * the document, while the run lasts. The matches are counted in slices in the background,
     * so that a long document never blocks; an edit counts them again, and nothing stays painted
     * once the run ends. Emits highlightAllMatchesChanged() when the value changes.
     */
    void setHighlightAllMatches(bool highlight);

Q_SIGNALS:
    /** setCheckSpellingEnabled() was called (also when nothing changed), with its argument. */
    void checkSpellingChanged(bool);
    /** A translated status line from the interactive spell check, for a status bar. */
    void spellCheckStatus(const QString &);
    /**
     * The spelling language changed to @p language, by setSpellCheckingLanguage() or in the
     * interactive check's dialog. Emitting it sets the edit's language.
     */
    void languageChanged(const QString &language);
    /** The context menu @p menu is complete and about to open: add entries here. */
    void aboutToShowContextMenu(QMenu *menu);
    /** In the interactive check, the user asked to correct @p currentWord to @p autoCorrectWord. */
    void spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    /** A check started by forceSpellChecking() ended (also at once for an empty document). */
    void spellCheckingFinished();
    /** A check started by forceSpellChecking() was cancelled; its replacements are undone. */
    void spellCheckingCanceled();
    /** highlightAllMatches changed to @p highlight. */
    void highlightAllMatchesChanged(bool highlight);
    /**
     * Where the find run stands, for a "3 of 27" in a status bar: emitted when a run starts,
     * after each find-next or find-previous step, when counting the matches ends, and with
     * (0, 0, true) when the run ends.
     * @p current is the 1-based place of the selected match, 0 while none is selected or its
     * place is not counted yet; @p total is the number of matches counted so far. @p complete
     * is false while counting goes on, and when it stopped early (very many matches, or an
     * expression too complex to finish): then show the total as "at least" ("27+"). The matches
     * are counted only while highlightAllMatches is on or something is connected here.
     */
    void matchCountChanged(int current, int total, bool complete);

public Q_SLOTS:
    /** Checks in @p language from now on (empty: the default); emits languageChanged(). */
    void setSpellCheckingLanguage(const QString &language);
    /** Starts an interactive check of the whole document in a top-level dialog. */
    void checkSpelling();
    /**
     * Runs the spelling configuration dialog modally, with the theme icon @p windowIcon where
     * given; when accepted, the edit takes the language chosen there.
     */
    void showSpellConfigDialog(const QString &windowIcon = QString());
    /** Opens the replace dialog (the same one as slotReplace()). */
    void replace();
    /** Takes over @p decorator as the active one; the previous one is not deleted. */
    void addTextDecorator(Quillet::SpellCheckDecorator *decorator);
    /**
     * Deletes the active decorator, which ends background checking. A highlighter made by
     * createHighlighter() stays with the document, inactive, and takes its marks away in the
     * background: deleting it would relay out the whole document at once.
     */
    void clearDecorator();

protected Q_SLOTS:
    /** Starts a replace run with the replace dialog's pattern, replacement and options. */
    void slotDoReplace();
    /**
     * One step of the replace run: every remaining match as one undo step without
     * PromptOnReplace, else up to the next prompted match; reports the count at the end.
     */
    void slotReplaceNext();
    /** Starts a find run with the find dialog's pattern and options and selects the first match. */
    void slotDoFind();
    /** Opens the non-modal find dialog (nothing happens in an empty document). */
    void slotFind();
    /** Selects the next match of the current find run. */
    void slotFindNext();
    /** One step of the current find run in the opposite direction. */
    void slotFindPrevious();
    /** Opens the non-modal replace dialog (nothing happens in an empty document). */
    void slotReplace();
    /** Reads the selection, or the whole text, aloud with the platform's speech engine. */
    void slotSpeakText();

protected:
    /** For the library's derived edits: takes over their private object @p dd. */
    ZuTextEdit(ZuTextEditPrivate &dd, const QString &text, QWidget *parent);
    /** For the library's derived edits: takes over their private object @p dd. */
    ZuTextEdit(ZuTextEditPrivate &dd, QWidget *parent);

    /** Keeps the editing keys (standard shortcuts) from triggering application shortcuts. */
    bool event(QEvent *event) override;
    /** Runs the standard editing shortcuts, word deletion and paging; other keys go to QTextEdit.
     */
    void keyPressEvent(QKeyEvent *event) override;
    /** Makes the background highlighter on the first focus of an edit that checks spelling. */
    void focusInEvent(QFocusEvent *event) override;
    /** Shows mousePopupMenu(), after aboutToShowContextMenu(). */
    void contextMenuEvent(QContextMenuEvent *event) override;
    /** Without rich text accepted, HTML alone on the clipboard still offers its text. */
    bool canInsertFromMimeData(const QMimeData *source) const override;
    /** Without rich text accepted, HTML alone is inserted as its plain text. */
    void insertFromMimeData(const QMimeData *source) override;

    std::unique_ptr<ZuTextEditPrivate> const d_ptr;

private:
    friend class ZuTextEditMatches;
    Q_DECLARE_PRIVATE(ZuTextEdit)
};

#endif
