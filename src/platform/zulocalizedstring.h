// SPDX-License-Identifier: MIT
#ifndef ZULOCALIZEDSTRING_H
#define ZULOCALIZEDSTRING_H

#include <parlo6platform_export.h>

#include <QChar>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

/**
 * @file
 * Translatable strings and the functions that make and translate them. Compile your code with
 * ZU_TRANSLATION_DOMAIN defined to your gettext domain ("myapp") and call bindtextdomain() for
 * it at start; the library's own strings stay in its domain "parlo6".
 */

class ZuLocalizedStringPrivate;

/**
 * A translatable text, looked up in a gettext catalogue when it is turned into a QString.
 *
 * Made by zuLocalized(), zuLocalizedContext(), zuLocalizedPlural() or zuLocalizedContextPlural(),
 * which record the translation domain of the code that calls them (see ZU_TRANSLATION_DOMAIN).
 * Arguments fill the placeholders %1, %2, ... in the order in which they are substituted; for a
 * plural message the first number substituted chooses the plural form by the catalogue's rule
 * (the English rule where no catalogue applies).
 *
 * The value is implicitly shared; copies are cheap.
 */
class PARLO6PLATFORM_EXPORT ZuLocalizedString
{
public:
    /** An empty string: isEmpty() is true and toString() gives an empty QString. */
    ZuLocalizedString();
    /** Shares @p other's text, domain and arguments. */
    ZuLocalizedString(const ZuLocalizedString &other);
    /** Shares @p other's text, domain and arguments. */
    ZuLocalizedString &operator=(const ZuLocalizedString &other);
    ~ZuLocalizedString();

    /** True when no message text was given (a default-constructed string). */
    bool isEmpty() const;

    /// @name Arguments
    /// @{
    /**
     * A copy with @p a substituted for the lowest unfilled placeholder, formatted as
     * QString::arg() does with the same parameters; this string is unchanged. The first integer
     * substituted into a plural message also chooses its plural form.
     */
    ZuLocalizedString subs(int a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(uint a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(long a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(ulong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(qlonglong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(qulonglong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(QChar a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(const QString &a, int fieldWidth = 0,
                           QChar fillChar = QLatin1Char(' ')) const;
    ZuLocalizedString subs(const char *a, int fieldWidth = 0,
                           QChar fillChar = QLatin1Char(' ')) const
    {
        return subs(QString::fromUtf8(a), fieldWidth, fillChar);
    }
    /** @} */

    /** The translated text with all substituted arguments filled in. */
    QString toString() const;

    /** The untranslated (English) text with the arguments filled in. */
    QString untranslatedText() const;

    /**
     * Makes a translatable string. @p domain may be null for the application's default domain
     * (the one set with textdomain()). Prefer the zuLocalized...() functions, which pass the
     * caller's domain.
     */
    static ZuLocalizedString make(const char *domain, const char *context, const char *singular,
                                  const char *plural);

    /**
     * Chooses the languages used for translations from now on, in order of preference
     * (gettext codes such as "pl" or "de_DE"); an empty list goes back to the environment's.
     * Like QCoreApplication::installTranslator() it sends QEvent::LanguageChange to the
     * application, which posts it to every window; widgets re-read their texts when it arrives.
     */
    static void setLanguages(const QStringList &languages);

private:
    ZuLocalizedString withArgument(const QString &text, qlonglong number, bool isNumber) const;

    QSharedDataPointer<ZuLocalizedStringPrivate> d;
};

// The translation domain used by the functions below. Define ZU_TRANSLATION_DOMAIN (for example
// with target_compile_definitions) to the name of your catalogue; without it the application's
// default gettext domain is used. The functions are internal to each translation unit so that
// code compiled with different domains can be linked together.
namespace {
/** The catalogue the functions below look up: ZU_TRANSLATION_DOMAIN, or null for the default. */
inline const char *zuTranslationDomain()
{
#ifdef ZU_TRANSLATION_DOMAIN
    return ZU_TRANSLATION_DOMAIN;
#else
    return nullptr;
#endif
}

/** A translatable @p text (UTF-8) in the caller's domain, to be translated later. */
inline ZuLocalizedString zuLocalized(const char *text)
{
    return ZuLocalizedString::make(zuTranslationDomain(), nullptr, text, nullptr);
}

/** As zuLocalized(), with a context ("@action:button") that tells translators where it is. */
inline ZuLocalizedString zuLocalizedContext(const char *context, const char *text)
{
    return ZuLocalizedString::make(zuTranslationDomain(), context, text, nullptr);
}

/** A message with plural forms; the first number substituted chooses the form. */
inline ZuLocalizedString zuLocalizedPlural(const char *singular, const char *plural)
{
    return ZuLocalizedString::make(zuTranslationDomain(), nullptr, singular, plural);
}

/** As zuLocalizedPlural(), with a context for translators. */
inline ZuLocalizedString zuLocalizedContextPlural(const char *context, const char *singular,
                                                  const char *plural)
{
    return ZuLocalizedString::make(zuTranslationDomain(), context, singular, plural);
}

/** @p s unchanged: the end of the argument list. */
inline ZuLocalizedString zuSubstituteAll(const ZuLocalizedString &s)
{
    return s;
}

/** @p s with @p a and then @p rest substituted in order. */
template<typename A, typename... Rest>
inline ZuLocalizedString zuSubstituteAll(const ZuLocalizedString &s, const A &a,
                                         const Rest &...rest)
{
    return zuSubstituteAll(s.subs(a), rest...);
}

// Translate at once. Arguments fill %1, %2, ... in order; for the plural forms the first
// argument is the number that chooses the form.
/** @p text translated now in the caller's domain, with @p args filling %1, %2, ... */
template<typename... Args> inline QString zuI18n(const char *text, const Args &...args)
{
    return zuSubstituteAll(zuLocalized(text), args...).toString();
}

/** As zuI18n(), with a context for translators. */
template<typename... Args>
inline QString zuI18nc(const char *context, const char *text, const Args &...args)
{
    return zuSubstituteAll(zuLocalizedContext(context, text), args...).toString();
}

/** A plural message translated now; the first of @p args is the number choosing the form. */
template<typename... Args>
inline QString zuI18np(const char *singular, const char *plural, const Args &...args)
{
    return zuSubstituteAll(zuLocalizedPlural(singular, plural), args...).toString();
}

/** As zuI18np(), with a context for translators. */
template<typename... Args>
inline QString zuI18ncp(const char *context, const char *singular, const char *plural,
                        const Args &...args)
{
    return zuSubstituteAll(zuLocalizedContextPlural(context, singular, plural), args...).toString();
}
} // namespace

#endif
