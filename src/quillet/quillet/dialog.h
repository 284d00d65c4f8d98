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
    QString buffer() const;

    /** Shows the dialog and starts the check. */
    void show();
    void setVisible(bool visible) override;

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void replace(const QString &oldWord, int position, const QString &newWord);
    void misspelling(const QString &word, int position);
    void autoCorrect(const QString &currentWord, const QString &autoCorrectWord);
    void spellCheckDone(const QString &newBuffer);
    void cancel();
    void spellCheckStatus(const QString &status);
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
