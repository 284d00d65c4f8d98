// SPDX-License-Identifier: MIT
#ifndef QUILLET_DIALOG_H
#define QUILLET_DIALOG_H

#include <parlo6quillet_export.h>

#include <QDialog>

#include <memory>

namespace Quillet {

class BackgroundChecker;
class DialogPrivate;

/**
 * The interactive spell check: a non-modal dialog that walks a buffer word by word and lets the
 * user replace, ignore or add each misspelt word.
 *
 * Give it the text with setBuffer() and start it with show(). The dialog does not change the
 * caller's text; it tells what to change: replace(old word, position, new word), where the
 * position refers to the buffer with every earlier replacement of this check already applied,
 * so a caller that applies each replacement to its copy at once stays in step. misspelling()
 * reports each word shown, in the same positions. Replace All replaces every later occurrence
 * too (reported by replace() without misspelling()). A check ends with spellCheckDone() (all
 * checked, or stopped by the user) or cancel(); the dialog then closes. The search for the next
 * misspelling runs in short slices from the event loop (see BackgroundChecker), so in a large
 * text these signals may come after show() or a button's click has returned.
 */
class PARLO6QUILLET_EXPORT Dialog : public QDialog
{
    Q_OBJECT
public:
    /** @p checker does the checking; the dialog does not take it over unless it is its child. */
    explicit Dialog(BackgroundChecker *checker, QWidget *parent = nullptr);
    ~Dialog() override;

    /** Shows or hides the auto-correct button. */
    void activeAutoCorrect(bool active);
    /** The text to check; given while a check runs, it starts over with it. */
    void setBuffer(const QString &buffer);
    /** The text being checked, with the replacements made so far. */
    QString buffer() const;

    /** Shows the dialog and starts the check. */
    void show();
    /** Showing the dialog the first time starts the check, however it is shown. */
    void setVisible(bool visible) override;

public Q_SLOTS:
    /**
     * Cancels a running check (emitting spellCheckStatus() and cancel()) and closes the dialog;
     * the caller then goes back to the text it started from.
     */
    void reject() override;

Q_SIGNALS:
    /** Replace @p oldWord at @p position (in the buffer as changed so far) by @p newWord. */
    void replace(const QString &oldWord, int position, const QString &newWord);
    /** The dialog shows the misspelt @p word at @p position, for the caller to select it. */
    void misspelling(const QString &word, int position);
    /** The user asked to correct @p currentWord to @p autoCorrectWord automatically from now on. */
    void autoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    /** The check ended, finished or stopped by the user; @p newBuffer is the corrected text. */
    void spellCheckDone(const QString &newBuffer);
    /** The user cancelled the check: every replacement should be undone. */
    void cancel();
    /** A translated line for a status bar ("Spell check complete.", ...). */
    void spellCheckStatus(const QString &status);
    /** The user chose @p language in the dialog. */
    void languageChanged(const QString &language);

protected:
    /** Re-reads the texts after a language switch; the word, suggestions and edit stay. */
    void changeEvent(QEvent *event) override;

    std::unique_ptr<DialogPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(Dialog)
};

} // namespace Quillet

#endif
