// SPDX-License-Identifier: MIT
#ifndef QUILLET_ENGINE_P_H
#define QUILLET_ENGINE_P_H

#include <QHash>
#include <QList>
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
 * ignored for this session. GUI thread only.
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
    void addToPersonal(const QString &word);
    void removeFromPersonal(const QString &word);
    void addToSession(const QString &word);
    bool isSessionIgnored(const QString &word) const;
    /** Engine calls made so far (the cache's misses); for tests and benchmarks. */
    qint64 engineCalls() const { return m_engineCalls; }

private:
    QString m_code;
    EnchantDict *m_dict;
    void remember(QStringView word, bool correct);

    // Keyed by views into m_keys, so that a look-up needs no string of its own.
    QHash<QStringView, bool> m_cache;
    QList<QString> m_keys;
    QSet<QString> m_session;
    qint64 m_engineCalls = 0;
};

struct DictionaryInfo
{
    QString code;
    QString provider;
};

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
const QSet<QString> &globalIgnoreList();
void setGlobalIgnoreList(const QStringList &words);

/** Where the engine keeps the personal word list of @p code. */
QString personalDictionaryPath(const QString &code);
QStringList personalWords(const QString &code);

/** The form in which words are asked about: typographic apostrophes become ASCII ones. */
QString lookupForm(QStringView word);

} // namespace Engine
} // namespace Quillet

#endif
