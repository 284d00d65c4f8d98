// SPDX-License-Identifier: MIT
#include "engine_p.h"

#include <quillet/settings.h>

#include <QFile>
#include <QStandardPaths>

#include <enchant.h>

namespace Quillet {
namespace Engine {

namespace {

// One broker for the whole process, created on first use and freed at exit. Dictionaries are
// requested per language and released when the last user of that language goes, so a later
// request reads the personal word list afresh.
class Broker
{
public:
    Broker()
        : broker(enchant_broker_init())
    { }
    ~Broker()
    {
        if (broker) {
            enchant_broker_free(broker);
        }
    }
    Broker(const Broker &) = delete;
    Broker &operator=(const Broker &) = delete;

    EnchantBroker *broker;
    QHash<QString, QWeakPointer<Language>> loaded;
    QSet<QString> ignoreList;
    bool ignoreListRead = false;
};

// The two-argument form of Q_GLOBAL_STATIC leaves its variadic part empty, which clang flags.
Q_GLOBAL_STATIC_WITH_ARGS(Broker, theBroker, ())

const QSet<QString> &ignoreListLocked();

EnchantBroker *broker()
{
    Broker *b = theBroker();
    return b ? b->broker : nullptr;
}

// Enchant answers the C callbacks with UTF-8 strings.
void collectProvider(const char *const name, const char *const, const char *const, void *data)
{
    static_cast<QStringList *>(data)->append(QString::fromUtf8(name));
}

void collectDictionary(const char *const tag, const char *const provider, const char *const,
                       const char *const, void *data)
{
    static_cast<QList<DictionaryInfo> *>(data)->append(
        DictionaryInfo {QString::fromUtf8(tag), QString::fromUtf8(provider)});
}

QStringList toStringList(char **list, size_t count)
{
    QStringList out;
    out.reserve(int(count));
    for (size_t i = 0; i < count; ++i) {
        out.append(QString::fromUtf8(list[i]));
    }
    return out;
}

} // namespace

Language::Language(const QString &code, EnchantDict *dict)
    : m_code(code)
    , m_dict(dict)
{ }

Language::~Language()
{
    const QMutexLocker lock(&engineMutex());
    if (!theBroker.isDestroyed() && broker()) {
        enchant_broker_free_dict(broker(), m_dict);
    }
}

bool Language::isCorrect(const QString &word)
{
    return isCorrect(QStringView(word));
}

bool Language::isCorrect(QStringView word)
{
    if (word.isEmpty()) {
        return true;
    }
    const QMutexLocker lock(&engineMutex());
    // Both lists are usually empty; only then is a string made for them.
    const QSet<QString> &ignored = ignoreListLocked();
    if (!m_session.isEmpty() || !ignored.isEmpty()) {
        const QString w = word.toString();
        if (m_session.contains(w) || ignored.contains(w)) {
            return true;
        }
    }
    auto it = m_cache.constFind(word);
    if (it != m_cache.constEnd()) {
        return it.value();
    }
    // A cache that keeps every word of a huge multilingual text would grow without bound. Half a
    // million words is far more than one language's running text uses (a 1 MB English text has
    // about 22,000 distinct words), yet holds the cache to some tens of megabytes.
    constexpr int MaxCachedWords = 500000;
    if (m_cache.size() > MaxCachedWords) {
        m_cache.clear();
        m_keys.clear();
    }
    const QByteArray utf8 = lookupForm(word).toUtf8();
    const bool correct = enchant_dict_check(m_dict, utf8.constData(), utf8.size()) == 0;
    remember(word, correct);
    return correct;
}

void Language::remember(QStringView word, bool correct)
{
    auto it = m_cache.find(word);
    if (it != m_cache.end()) {
        it.value() = correct;
        return;
    }
    // A QString's characters stay where they are when the list moves the QString itself.
    m_keys.append(word.toString());
    m_cache.insert(QStringView(m_keys.constLast()), correct);
}

QStringList Language::suggest(const QString &word)
{
    if (word.isEmpty()) {
        return {};
    }
    const QMutexLocker lock(&engineMutex());
    const QByteArray utf8 = lookupForm(word).toUtf8();
    size_t count = 0;
    char **list = enchant_dict_suggest(m_dict, utf8.constData(), utf8.size(), &count);
    if (!list) {
        return {};
    }
    const QStringList out = toStringList(list, count);
    enchant_dict_free_string_list(m_dict, list);
    return out;
}

bool Language::addToPersonal(const QString &word)
{
    if (!acceptableWord(word)) {
        return false;
    }
    const QMutexLocker lock(&engineMutex());
    const QByteArray utf8 = lookupForm(word).toUtf8();
    // The word list only ever appends: a word stored before this load would get a second line.
    if (!enchant_dict_is_added(m_dict, utf8.constData(), utf8.size())) {
        enchant_dict_add(m_dict, utf8.constData(), utf8.size());
    }
    remember(word, true);
    return true;
}

void Language::removeFromPersonal(const QString &word)
{
    if (word.isEmpty()) {
        return;
    }
    const QMutexLocker lock(&engineMutex());
    const QByteArray utf8 = lookupForm(word).toUtf8();
    enchant_dict_remove(m_dict, utf8.constData(), utf8.size());
    // Its key string stays in m_keys until the cache is next cleared.
    m_cache.remove(QStringView(word));
}

bool Language::addToSession(const QString &word)
{
    if (!acceptableWord(word)) {
        return false;
    }
    const QMutexLocker lock(&engineMutex());
    m_session.insert(word);
    return true;
}

bool Language::isSessionIgnored(const QString &word) const
{
    const QMutexLocker lock(&engineMutex());
    return m_session.contains(word);
}

QRecursiveMutex &engineMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

bool acceptableWord(QStringView word)
{
    if (word.isEmpty() || word.size() > maxWordLength || word.front() == QLatin1Char('#')
        || !word.isValidUtf16()) {
        return false;
    }
    for (const QChar c : word) {
        // A byte-order mark at the start of the file is dropped on reload.
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar::ByteOrderMark) {
            return false;
        }
    }
    return true;
}

bool isWellFormedCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 64) {
        return false;
    }
    for (const QChar c : code) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '_' || u == '-' || u == '@';
        if (!ok) {
            return false;
        }
    }
    return true;
}

QString normalizedCode(const QString &code)
{
    if (!isWellFormedCode(code)) {
        return QString();
    }
    QString out = code;
    out.replace(QLatin1Char('-'), QLatin1Char('_'));
    return out;
}

QSharedPointer<Language> acquire(const QString &code)
{
    const QString tag = normalizedCode(code);
    const QMutexLocker lock(&engineMutex());
    Broker *b = theBroker();
    if (tag.isEmpty() || !b || !b->broker) {
        return {};
    }
    if (QSharedPointer<Language> existing = b->loaded.value(tag).toStrongRef()) {
        return existing;
    }
    const QByteArray utf8 = tag.toUtf8();
    if (!enchant_broker_dict_exists(b->broker, utf8.constData())) {
        return {};
    }
    EnchantDict *dict = enchant_broker_request_dict(b->broker, utf8.constData());
    if (!dict) {
        return {};
    }
    QSharedPointer<Language> language(new Language(tag, dict));
    b->loaded.insert(tag, language);
    return language;
}

QStringList providers()
{
    QStringList out;
    const QMutexLocker lock(&engineMutex());
    if (EnchantBroker *br = broker()) {
        enchant_broker_describe(br, collectProvider, &out);
    }
    out.removeDuplicates();
    return out;
}

QList<DictionaryInfo> dictionaries()
{
    QList<DictionaryInfo> out;
    const QMutexLocker lock(&engineMutex());
    if (EnchantBroker *br = broker()) {
        enchant_broker_list_dicts(br, collectDictionary, &out);
    }
    return out;
}

bool isAvailable(const QString &code)
{
    const QString tag = normalizedCode(code);
    const QMutexLocker lock(&engineMutex());
    EnchantBroker *br = broker();
    if (tag.isEmpty() || !br) {
        return false;
    }
    return enchant_broker_dict_exists(br, tag.toUtf8().constData()) != 0;
}

QSet<QString> globalIgnoreList()
{
    const QMutexLocker lock(&engineMutex());
    return ignoreListLocked();
}

namespace {
const QSet<QString> &ignoreListLocked()
{
    static const QSet<QString> none;
    Broker *b = theBroker();
    if (!b) {
        return none;
    }
    if (!b->ignoreListRead) {
        b->ignoreListRead = true;
        const QStringList words = Settings().ignoreList();
        b->ignoreList = QSet<QString>(words.cbegin(), words.cend());
    }
    return b->ignoreList;
}
} // namespace

void setGlobalIgnoreList(const QStringList &words)
{
    const QMutexLocker lock(&engineMutex());
    if (Broker *b = theBroker()) {
        b->ignoreListRead = true;
        b->ignoreList = QSet<QString>(words.cbegin(), words.cend());
    }
}

QString personalDictionaryPath(const QString &code)
{
    const QString tag = normalizedCode(code);
    if (tag.isEmpty()) {
        return QString();
    }
    // Where Enchant keeps its user files: ENCHANT_CONFIG_DIR, else the XDG config directory.
    QString dir = qEnvironmentVariable("ENCHANT_CONFIG_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QLatin1String("/enchant");
    }
    return dir + QLatin1Char('/') + tag + QLatin1String(".dic");
}

QStringList personalWords(const QString &code)
{
    QStringList out;
    const QMutexLocker lock(&engineMutex());
    QFile file(personalDictionaryPath(code));
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    // Read as Enchant reads it: lines split at '\n' only, a byte-order mark before the first
    // one skipped. Lines that are no acceptable word (older files may hold any) are left out.
    const QByteArray content = file.readAll();
    const QByteArray bom("\xEF\xBB\xBF");
    const QList<QByteArray> lines =
        (content.startsWith(bom) ? content.mid(bom.size()) : content).split('\n');
    for (const QByteArray &line : lines) {
        const QString word = QString::fromUtf8(line);
        // A line that is not valid UTF-8 does not convert back to the same bytes.
        if (acceptableWord(word) && word.toUtf8() == line) {
            out.append(word);
        }
    }
    out.removeDuplicates();
    return out;
}

QString lookupForm(QStringView word)
{
    QString out = word.toString();
    out.replace(QChar(0x2019), QLatin1Char('\''));
    return out;
}

} // namespace Engine
} // namespace Quillet
