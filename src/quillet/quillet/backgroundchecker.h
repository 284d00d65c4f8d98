// SPDX-License-Identifier: MIT
#ifndef QUILLET_BACKGROUNDCHECKER_H
#define QUILLET_BACKGROUNDCHECKER_H

#include <parlo6quillet_export.h>

#include <QObject>
#include <QStringList>

#include <memory>

namespace Quillet {

class BackgroundCheckerPrivate;
class Speller;

/**
 * Walks a text word by word and reports each misspelling with its position; the engine behind
 * Dialog.
 *
 * start() and continueChecking() walk to the next misspelling, which is reported with
 * misspelling(), or to the end, reported with done(). The walk works in slices of about 20 ms:
 * what it does not reach within the first slice it finishes from the event loop, so the
 * signal may come during the call or later. A receiver may call continueChecking() or
 * replace() from its slot; the walk then goes on after the receiver returns, so a long run of
 * automatic answers does not nest calls.
 *
 * Positions are those of text(), the buffer with every replace() so far applied. Replacements
 * are made only at the current misspelling, so the buffer is rebuilt in one pass however many
 * replacements a check makes.
 */
class PARLO6QUILLET_EXPORT BackgroundChecker : public QObject
{
    Q_OBJECT
public:
    /** A checker in the default language with no text. */
    explicit BackgroundChecker(QObject *parent = nullptr);
    /** Checks in @p language (empty: the default) without loading the default dictionary first. */
    explicit BackgroundChecker(const QString &language, QObject *parent = nullptr);
    ~BackgroundChecker() override;

    /** Sets the text to check and goes back to its start. */
    void setText(const QString &text);
    /** The text as corrected so far. */
    QString text() const;

    /** Checks in @p language (empty: the default) from the next word on. */
    void changeLanguage(const QString &language);
    /** The language checked in. */
    QString language() const;
    /** Whether the current language has a dictionary. */
    bool isValid() const;
    /** The speller the checker asks; owned by the checker. */
    Speller &speller();

    /** Checks from the start of the text. */
    void start();
    /** Checks on after the current misspelling. */
    void continueChecking();
    /** Checks the current word again (after a change of language or of the word lists). */
    void recheckCurrent();
    /** Ends the walk: no misspelling() or done() comes until it is started or continued again. */
    void stop();

    /** The current misspelt word; empty when there is none. */
    QString currentWord() const;
    /** Position of the current misspelling in text(); -1 when there is none. */
    int currentPosition() const;
    /** The sentence around the current misspelling and the word's offset in it. */
    QString currentContext(int *wordOffset) const;

    /** Replaces the current misspelling by @p newWord; checking goes on after it. */
    void replace(const QString &newWord);

    /** Whether @p word is correct in the current language. */
    bool checkWord(const QString &word) const;
    /** Corrections for @p word, best first. */
    QStringList suggest(const QString &word) const;
    /** Adds @p word to the personal dictionary (see Speller::addToPersonal()). */
    bool addWordToPersonal(const QString &word);
    /** Accepts @p word until the process ends (see Speller::addToSession()). */
    bool ignoreWord(const QString &word);

Q_SIGNALS:
    /** The walk stopped at the misspelt @p word, at @p position in text(). */
    void misspelling(const QString &word, int position);
    /** The walk reached the end of the text. */
    void done();

protected:
    std::unique_ptr<BackgroundCheckerPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(BackgroundChecker)
};

} // namespace Quillet

#endif
