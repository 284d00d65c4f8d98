// SPDX-License-Identifier: MIT
#ifndef QUILLET_ENGINE_P_H
#define QUILLET_ENGINE_P_H

#include <QHash>
#include <QList>
#include <QRecursiveMutex>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

typedef struct str_enchant_dict EnchantDict;

namespace Quillet {
namespace Engine {

/**
 * One loaded dictionary, shared by every Speller, Highlighter and checker of that language in
 * the process. Keeps the engine's answers so that a word is asked about once, and the words
 * ignored for this session. Every member locks engineMutex(), so that spellers of one language
 * in several threads can share it.
 */
class Language
{
public:
    Language(const QString &code, EnchantDict *dict);
    ~Language();
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;

    QString code() const { return m_code; }
    bool isCorrect(const QString &word);
    bool isCorrect(QStringView word);
    QStringList suggest(const QString &word);
    /** False when @p word is not acceptableWord(); a stored word is not stored again. */
    bool addToPersonal(const QString &word);
    void removeFromPersonal(const QString &word);
    bool addToSession(const QString &word);
    bool isSessionIgnored(const QString &word) const;

private:
    QString m_code;
    EnchantDict *m_dict;
    void remember(QStringView word, bool correct);

    // Keyed by views into m_keys, so that a look-up needs no string of its own.
    QHash<QStringView, bool> m_cache;
    QList<QString> m_keys;
    QSet<QString> m_session;
};

struct DictionaryInfo
{
    QString code;
    QString provider;
};

/**
 * Enchant's broker and its providers are not thread-safe: every call into them, and every
 * look-up in the shared dictionaries and caches, holds this lock. Recursive because the
 * public entry points call each other.
 */
QRecursiveMutex &engineMutex();

/**
 * The longest word a personal dictionary takes, in UTF-16 code units. Measured on Enchant 2.3
 * with Debian's providers: Aspell aborts the process when a word of 1,014 bytes is added, and
 * once a word of 256 accented letters is in its own word list every later suggestion aborts;
 * Enchant's word list drops lines of 8 KiB and more on reload. 100 units are at most 300 bytes
 * of UTF-8, well below all three, and longer than any real word of the installed languages.
 */
constexpr int maxWordLength = 100;

/**
 * Whether @p word can go into a personal dictionary and come back unchanged on reload: one
 * word of valid UTF-16, not empty, at most maxWordLength units, without whitespace, control,
 * NUL or byte-order-mark characters, and not starting with '#' (which the word list reads as
 * a comment).
 */
bool acceptableWord(QStringView word);

/** True for a code of letters, digits, '_', '-' and '@' of sane length. */
bool isWellFormedCode(const QString &code);
/** The code as the engine files it ("en-US" becomes "en_US"); empty when malformed. */
QString normalizedCode(const QString &code);

/** The loaded dictionary for @p code, loading it on first use; null when unavailable. */
QSharedPointer<Language> acquire(const QString &code);
QStringList providers();
QList<DictionaryInfo> dictionaries();
bool isAvailable(const QString &code);

/** Words the user ignores everywhere (kept in the settings store). */
QSet<QString> globalIgnoreList();
void setGlobalIgnoreList(const QStringList &words);

/** Where the engine keeps the personal word list of @p code. */
QString personalDictionaryPath(const QString &code);
/** The acceptable words of the personal word list of @p code, as a reload reads them. */
QStringList personalWords(const QString &code);

/** The form in which words are asked about: typographic apostrophes become ASCII ones. */
QString lookupForm(QStringView word);

} // namespace Engine
} // namespace Quillet

#endif
