// SPDX-License-Identifier: MIT
#include <quillet/settings.h>
#include <quillet/speller.h>

#include "engine_p.h"
#include "languagenames_p.h"

#include <QLocale>
#include <QRegularExpression>

namespace Quillet {

// Gives each speller a language code and a shared pointer to that language's dictionary, and
// answers word queries by forwarding them to the dictionary. Both values are set together in
// load(), which the constructor and setLanguage() call; copying takes them over from another
// speller. A null dictionary is the invalid state, so the methods that use it test it first. The
// lists of codes and the choice of a default keep no state here: they ask the engine on each call.
class SpellerPrivate
{
public:
    void load(const QString &code)
    {
        // An empty code is resolved once, here, so a later change of the stored default does not
        // reach a speller already loaded.
        language = code.isEmpty() ? bestDefaultLanguage() : code;
        dict = Engine::acquire(language);
    }

    static QString bestDefaultLanguage();

    // Keeps the code asked for even when no dictionary was found for it.
    QString language;
    QSharedPointer<Engine::Language> dict;
};

namespace {

// Sorting makes the fallbacks that take the first match repeatable, whatever order the engine
// lists its dictionaries in.
QStringList sortedCodes()
{
    QStringList codes;
    const auto dicts = Engine::dictionaries();
    for (const Engine::DictionaryInfo &info : dicts) {
        codes.append(info.code);
    }
    codes.removeDuplicates();
    codes.sort();
    return codes;
}

// The installed code that best stands for @p name ("de" or "de_AT" may be served by "de_DE").
QString bestForName(const QString &name, const QStringList &codes)
{
    if (codes.contains(name)) {
        return name;
    }
    const QString lang = name.section(QLatin1Char('_'), 0, 0);
    if (lang.isEmpty()) {
        return QString();
    }
    if (codes.contains(lang)) {
        return lang;
    }
    // The language's main territory first ("de" prefers de_DE), then any variant. QLocale makes
    // a language it does not know the C locale, whose name says nothing of @p lang.
    const QLocale::Language known = QLocale(lang).language();
    // With only "de_CH" and "de_LU" installed, "de_AT" finds neither "de" nor "de_DE" and ends at
    // "de_CH", the first in sorted order.
    const QString main = known == QLocale::C ? QString() : QLocale(known).name();
    if (!main.isEmpty() && codes.contains(main)) {
        return main;
    }
    for (const QString &c : codes) {
        // The underscore keeps "fi" from matching "fil_PH".
        if (c.startsWith(lang + QLatin1Char('_'))) {
            return c;
        }
    }
    return QString();
}

QString bestForLocale(const QLocale &locale, const QStringList &codes)
{
    // The C locale's messages are English; treat it as American English.
    return bestForName(locale.language() == QLocale::C ? QStringLiteral("en_US") : locale.name(),
                       codes);
}

} // namespace

QString SpellerPrivate::bestDefaultLanguage()
{
    const QStringList codes = sortedCodes();
    const QString stored = Settings().defaultLanguage();
    if (!stored.isEmpty() && Engine::isAvailable(stored)) {
        return stored;
    }
    const QString best = bestForLocale(QLocale::system(), codes);
    if (!best.isEmpty()) {
        return best;
    }
    // value() yields an empty string for an empty list, where first() would assert.
    return codes.value(0);
}

Speller::Speller(const QString &language)
    : d_ptr(new SpellerPrivate)
{
    Q_D(Speller);
    d->load(language);
}

Speller::Speller(const Speller &other)
    : d_ptr(new SpellerPrivate(*other.d_ptr))
{ }

Speller &Speller::operator=(const Speller &other)
{
    // The pointer itself is const, so the contents are assigned. Both spellers then share one
    // dictionary until either loads another.
    if (this != &other) {
        *d_ptr = *other.d_ptr;
    }
    return *this;
}

Speller::~Speller() = default;

bool Speller::isValid() const
{
    Q_D(const Speller);
    return !d->dict.isNull();
}

QString Speller::language() const
{
    Q_D(const Speller);
    return d->language;
}

// A failed switch does not restore the previous language: language() then returns the new code and
// the speller is invalid.
bool Speller::setLanguage(const QString &language)
{
    Q_D(Speller);
    d->load(language);
    return isValid();
}

bool Speller::isCorrect(const QString &word) const
{
    Q_D(const Speller);
    return !d->dict || d->dict->isCorrect(word);
}

bool Speller::isMisspelled(const QString &word) const
{
    return !isCorrect(word);
}

QStringList Speller::suggest(const QString &word) const
{
    Q_D(const Speller);
    return d->dict ? d->dict->suggest(word) : QStringList();
}

bool Speller::addToPersonal(const QString &word)
{
    Q_D(Speller);
    return d->dict && d->dict->addToPersonal(word);
}

bool Speller::removeFromPersonal(const QString &word)
{
    Q_D(Speller);
    // True means that the removal was passed on, not that the word had been stored.
    if (!d->dict || word.isEmpty()) {
        return false;
    }
    d->dict->removeFromPersonal(word);
    return true;
}

bool Speller::addToSession(const QString &word)
{
    Q_D(Speller);
    return d->dict && d->dict->addToSession(word);
}

QStringList Speller::personalWords() const
{
    Q_D(const Speller);
    return d->dict ? Engine::personalWords(d->dict->code()) : QStringList();
}

QStringList Speller::availableBackends() const
{
    return Engine::providers();
}

QMap<QString, QString> Speller::availableDictionaries() const
{
    QMap<QString, QString> out;
    const QStringList codes = sortedCodes();
    for (const QString &code : codes) {
        QString name = displayName(code);
        // Two codes of one name ("en_US" and a variant QLocale does not know) stay apart.
        if (out.contains(name)) {
            // The map is keyed by name, so a plain insert would replace the earlier code. The code
            // that sorts first keeps the unadorned name.
            name += QLatin1String(" [") + code + QLatin1Char(']');
        }
        out.insert(name, code);
    }
    return out;
}

QStringList Speller::availableLanguages() const
{
    return sortedCodes();
}

QString Speller::bestLanguageFor(const QString &code) const
{
    QString name = code;
    // Must precede the look-up, which splits at '_' only: "de-AT" becomes "de_AT" and can then
    // fall back to "de".
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (!Engine::isWellFormedCode(name)) {
        return QString();
    }
    return bestForName(name, sortedCodes());
}

QString Speller::defaultLanguage() const
{
    return SpellerPrivate::bestDefaultLanguage();
}

bool Speller::isWellFormedLanguageCode(const QString &code)
{
    return Engine::isWellFormedCode(code);
}

bool Speller::isAcceptableWord(const QString &word)
{
    return Engine::acceptableWord(word);
}

QString Speller::displayName(const QString &code)
{
    if (!Engine::isWellFormedCode(code)) {
        return code;
    }
    return dictionaryDisplayName(code);
}

} // namespace Quillet
