// SPDX-License-Identifier: MIT
#ifndef QUILLET_SPELLER_H
#define QUILLET_SPELLER_H

#include <parlo6quillet_export.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace Quillet {

class SpellerPrivate;

/**
 * Checks words of one language on the Enchant engine.
 *
 * Dictionaries are shared: all spellers (and highlighters and checkers) of one language in the
 * process use one loaded dictionary and one cache of the engine's answers, so a word is asked
 * about once. The engine's broker is created on first use and lives until the process ends.
 *
 * Language codes are accepted only when made of letters, digits, '_', '-' and '@' (at most 64
 * characters); any other code, like a code for which no dictionary is installed, leaves the
 * speller invalid: it then finds every word correct and suggests nothing.
 *
 * Threads: separate Speller objects may be used in separate threads at the same time, also
 * for the same language (what they share is locked). One Speller object must not be used from
 * two threads at once.
 */
class PARLO6QUILLET_EXPORT Speller
{
public:
    /** A speller for @p language; an empty code means defaultLanguage(). */
    explicit Speller(const QString &language = QString());
    /** A speller of @p other's language, sharing its dictionary. */
    Speller(const Speller &other);
    /** Switches to @p other's language, sharing its dictionary. */
    Speller &operator=(const Speller &other);
    ~Speller();

    /** Whether a dictionary was found for language(). */
    bool isValid() const;
    /** The language asked for (the default language's code when constructed with none). */
    QString language() const;
    /** Switches to @p language (empty = default); returns whether it is available. */
    bool setLanguage(const QString &language);

    /** Whether @p word is correct; every word is for an invalid speller. */
    bool isCorrect(const QString &word) const;
    /** The opposite of isCorrect(). */
    bool isMisspelled(const QString &word) const;
    /** Corrections for @p word, best first; empty for an invalid speller. */
    QStringList suggest(const QString &word) const;

    /**
     * Adds @p word to the personal dictionary of this language, which Enchant keeps on disk.
     * Refuses (returns false) anything that is not one word: empty, with whitespace, control
     * or NUL characters or U+FEFF, starting with '#', or longer than 100 UTF-16 code units.
     * A word already stored is not stored again (and true is returned).
     */
    bool addToPersonal(const QString &word);
    /** Removes @p word from the personal dictionary. */
    bool removeFromPersonal(const QString &word);
    /** Accepts @p word in this language until the process ends; refuses as addToPersonal(). */
    bool addToSession(const QString &word);
    /** The words of this language's personal dictionary, exactly those a reload accepts. */
    QStringList personalWords() const;

    /** The Enchant providers present ("hunspell", "aspell", ...); empty without any. */
    QStringList availableBackends() const;
    /** Display name ("English (United States)") to language code, one entry per code. */
    QMap<QString, QString> availableDictionaries() const;
    /** The codes of the installed dictionaries ("de_DE", "en_US", ...). */
    QStringList availableLanguages() const;
    /**
     * The installed dictionary that best serves @p code: the code itself when it is installed,
     * else, for a bare language or another territory ("de", "de_CH"), the language alone, its
     * main territory ("de_DE") or any territory of it; empty when no dictionary of that
     * language is installed. "de-DE" is read as "de_DE".
     */
    QString bestLanguageFor(const QString &code) const;
    /**
     * The settings store's default language when it is available, else the dictionary that
     * best fits the system locale, else the first available code; empty without dictionaries.
     */
    QString defaultLanguage() const;

    /** Whether @p code has only the characters allowed in language codes (see above). */
    static bool isWellFormedLanguageCode(const QString &code);
    /** Whether addToPersonal() would take @p word (for editors that collect words first). */
    static bool isAcceptableWord(const QString &word);
    /** A readable name for @p code in the interface language, or the code itself. */
    static QString displayName(const QString &code);

protected:
    std::unique_ptr<SpellerPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(Speller)
};

} // namespace Quillet

#endif
