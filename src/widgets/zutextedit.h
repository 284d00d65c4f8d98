// SPDX-License-Identifier: MIT
#ifndef ZUTEXTEDIT_H
#define ZUTEXTEDIT_H

#include <parlo6widgets_export.h>

#include <QTextEdit>

#include <memory>

class QMenu;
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
    Q_PROPERTY(bool checkSpellingEnabled READ checkSpellingEnabled WRITE setCheckSpellingEnabled
                   NOTIFY checkSpellingChanged)
    Q_PROPERTY(QString spellCheckingLanguage READ spellCheckingLanguage WRITE
                   setSpellCheckingLanguage NOTIFY languageChanged)

public:
    explicit ZuTextEdit(const QString &text, QWidget *parent = nullptr);
    explicit ZuTextEdit(QWidget *parent = nullptr);
    ~ZuTextEdit() override;

    /** Read-only also stops background checking and gives the edit the disabled window colour. */
    virtual void setReadOnly(bool readOnly);

    /** Switches background spell checking; emits checkSpellingChanged() on every call. */
    virtual void setCheckSpellingEnabled(bool check);
    virtual bool checkSpellingEnabled() const;

    /** Whether the block of text @p block is checked for spelling; true for every block. */
    virtual bool shouldBlockBeSpellChecked(const QString &block) const;

    /**
     * Creates the background highlighter and attaches it through setHighlighter(). The one kept
     * with the document when checking last stopped is taken back instead, in the service's
     * default language as a new one would be.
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

Q_SIGNALS:
    void checkSpellingChanged(bool);
    void spellCheckStatus(const QString &);
    void languageChanged(const QString &language);
    void aboutToShowContextMenu(QMenu *menu);
    void spellCheckerAutoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    void spellCheckingFinished();
    void spellCheckingCanceled();

public Q_SLOTS:
    void setSpellCheckingLanguage(const QString &language);
    /** Starts an interactive check of the whole document in a top-level dialog. */
    void checkSpelling();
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
    void slotDoReplace();
    void slotReplaceNext();
    void slotDoFind();
    void slotFind();
    void slotFindNext();
    void slotFindPrevious();
    void slotReplace();
    void slotSpeakText();

protected:
    ZuTextEdit(ZuTextEditPrivate &dd, const QString &text, QWidget *parent);
    ZuTextEdit(ZuTextEditPrivate &dd, QWidget *parent);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    std::unique_ptr<ZuTextEditPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuTextEdit)
};

#endif
