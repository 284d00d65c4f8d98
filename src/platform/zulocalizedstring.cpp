// SPDX-License-Identifier: MIT
#include "zulocalizedstring.h"

#include "parlotranslation_p.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

namespace {

// Holds a message with its arguments and looks up the translation only when the text is asked for.
// make() records domain, context and message; each subs() formats its value and returns a copy
// with one more argument; toString() fetches the template through gettext and then fills the
// placeholders. The first number substituted is kept apart from its formatted text, since it also
// selects the plural form. setLanguages() changes what later lookups give and sends the event on
// which widgets read their texts again; QStrings made earlier stay as they are.
const char contextSeparator = '\004';

// The sign of the width picks the side: "7" with width 3 becomes two fill characters and "7", with
// -3 the fill follows. Longer text is never cut.
QString pad(const QString &text, int fieldWidth, QChar fill)
{
    const int width = qAbs(fieldWidth);
    if (text.size() >= width) {
        return text;
    }
    const QString padding(width - text.size(), fill);
    return fieldWidth > 0 ? padding + text : text + padding;
}

} // namespace

class ZuLocalizedStringPrivate : public QSharedData
{
public:
    QByteArray domain;
    // Tells a null domain, meaning the application's default, from a named one; the byte array
    // alone would not keep that apart reliably.
    bool hasDomain = false;
    QByteArray context;
    QByteArray singular;
    // Empty for a message without plural forms, which then takes the plain dgettext() lookup.
    QByteArray plural;
    QStringList arguments;
    qlonglong number = 0;
    bool hasNumber = false;

    QString translatedTemplate() const;
    QString untranslatedTemplate() const;
};

QString ZuLocalizedStringPrivate::translatedTemplate() const
{
    const char *dom = hasDomain ? domain.constData() : nullptr;
    // Must come before the lookup: it makes gettext return UTF-8, which the conversions below rely
    // on.
    parloPrepareDomain(dom);
    QByteArray key = singular;
    if (!context.isEmpty()) {
        // Catalogues store a message with context under this joined key, so the same text can have
        // a different translation in each context.
        key = context + contextSeparator + singular;
    }
    const char *result;
    if (plural.isEmpty()) {
        result = dgettext(dom, key.constData());
    } else {
        // Without a number the text speaks of many.
        const qlonglong n = hasNumber ? number : 2;
        // gettext takes an unsigned long; rules work on the magnitude.
        const unsigned long un = static_cast<unsigned long>(n < 0 ? -n : n);
        result = dngettext(dom, key.constData(), plural.constData(), un);
    }
    // Without a translation gettext hands back the key, which may carry the context and separator
    // in front; returning the bare singular keeps those off the screen. An untranslated plural
    // comes back without a context and needs no such care.
    if (result == key.constData() || std::strcmp(result, key.constData()) == 0) {
        return QString::fromUtf8(singular);
    }
    return QString::fromUtf8(result);
}

QString ZuLocalizedStringPrivate::untranslatedTemplate() const
{
    // Applies the English rule: 1 and -1 take the singular, while 0, 5 or no number at all take
    // the plural.
    if (plural.isEmpty() || (hasNumber && (number == 1 || number == -1))) {
        return QString::fromUtf8(singular);
    }
    return QString::fromUtf8(plural);
}

QString parloFillPlaceholders(const QString &text, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        return text;
    }
    QString result;
    result.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A "%" at the end of the text, before a non-digit or before "0" is ordinary text, as
        // placeholders count from 1.
        if (c != QLatin1Char('%') || i + 1 >= size || !text.at(i + 1).isDigit()
            || text.at(i + 1) == QLatin1Char('0')) {
            result += c;
            continue;
        }
        int index = text.at(i + 1).digitValue();
        int consumed = 1;
        if (i + 2 < size && text.at(i + 2).isDigit()) {
            const int twoDigits = index * 10 + text.at(i + 2).digitValue();
            // Two digits count only if that many arguments exist: "%12" is the twelfth argument
            // when there are twelve, but with three it is the first argument followed by a literal
            // "2".
            if (twoDigits <= arguments.size()) {
                index = twoDigits;
                consumed = 2;
            }
        }
        if (index <= arguments.size()) {
            result += arguments.at(index - 1);
            i += consumed;
        } else {
            // No argument for this placeholder: the "%" is kept and the next rounds copy its
            // digits, so it stays visible in the result.
            result += c;
        }
    }
    return result;
}

ZuLocalizedString::ZuLocalizedString()
    : d(new ZuLocalizedStringPrivate)
{ }

ZuLocalizedString::ZuLocalizedString(const ZuLocalizedString &other) = default;
ZuLocalizedString &ZuLocalizedString::operator=(const ZuLocalizedString &other) = default;
ZuLocalizedString::~ZuLocalizedString() = default;

bool ZuLocalizedString::isEmpty() const
{
    return d->singular.isEmpty();
}

ZuLocalizedString ZuLocalizedString::make(const char *domain, const char *context,
                                          const char *singular, const char *plural)
{
    ZuLocalizedString s;
    if (domain) {
        s.d->domain = domain;
        s.d->hasDomain = true;
    }
    s.d->context = context;
    s.d->singular = singular;
    s.d->plural = plural;
    return s;
}

ZuLocalizedString ZuLocalizedString::withArgument(const QString &text, qlonglong number,
                                                  bool isNumber) const
{
    ZuLocalizedString s(*this);
    // Non-const access through `d` detaches the copy first, so the string this was called on keeps
    // its own argument list.
    s.d->arguments.append(text);
    // Later numbers only fill placeholders: in "%1 of %2 files" with 1 and 5, the form is chosen
    // by 1.
    if (isNumber && !s.d->hasNumber) {
        s.d->number = number;
        s.d->hasNumber = true;
    }
    return s;
}

#define ZU_SUBS_INTEGER(T)                                                                         \
    ZuLocalizedString ZuLocalizedString::subs(T a, int fieldWidth, int base, QChar fillChar) const \
    {                                                                                              \
        return withArgument(pad(QString::number(a, base), fieldWidth, fillChar),                   \
                            static_cast<qlonglong>(a), true);                                      \
    }

ZU_SUBS_INTEGER(int)
ZU_SUBS_INTEGER(uint)
ZU_SUBS_INTEGER(long)
ZU_SUBS_INTEGER(ulong)
ZU_SUBS_INTEGER(qlonglong)
ZU_SUBS_INTEGER(qulonglong)
#undef ZU_SUBS_INTEGER

ZuLocalizedString ZuLocalizedString::subs(double a, int fieldWidth, char format, int precision,
                                          QChar fillChar) const
{
    // Plural rules of a fractional amount use its whole part, as gettext's do.
    return withArgument(pad(QString::number(a, format, precision), fieldWidth, fillChar),
                        static_cast<qlonglong>(a), true);
}

ZuLocalizedString ZuLocalizedString::subs(QChar a, int fieldWidth, QChar fillChar) const
{
    // Passed as text, so even the character '1' has no say in the plural form.
    return withArgument(pad(QString(a), fieldWidth, fillChar), 0, false);
}

ZuLocalizedString ZuLocalizedString::subs(const QString &a, int fieldWidth, QChar fillChar) const
{
    return withArgument(pad(a, fieldWidth, fillChar), 0, false);
}

QString ZuLocalizedString::toString() const
{
    // gettext answers an empty msgid with the catalogue's header, which must not appear as a text.
    if (isEmpty()) {
        return QString();
    }
    return parloFillPlaceholders(d->translatedTemplate(), d->arguments);
}

QString ZuLocalizedString::untranslatedText() const
{
    return parloFillPlaceholders(d->untranslatedTemplate(), d->arguments);
}

void ZuLocalizedString::setLanguages(const QStringList &languages)
{
    if (languages.isEmpty()) {
        unsetenv("LANGUAGE");
    } else {
        setenv("LANGUAGE", languages.join(QLatin1Char(':')).toUtf8().constData(), 1);
        // gettext ignores LANGUAGE while messages are in the C locale.
        const char *current = setlocale(LC_MESSAGES, nullptr);
        if (current && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)) {
            setlocale(LC_MESSAGES, "C.UTF-8");
        }
    }
    // Setting the domain again tells gettext to drop the translations it has looked up.
    const QByteArray current(textdomain(nullptr));
    textdomain(current.constData());
    // The same event QCoreApplication::installTranslator() sends: QApplication hands it on to
    // every window (posted), and each widget passes it to its children.
    QCoreApplication *app = QCoreApplication::instance();
    // The new language is already in force here; without an application object there is just
    // nobody to notify.
    if (!app) {
        return;
    }
    // Events may only be sent to an object from its own thread; from elsewhere they are posted.
    if (app->thread() == QThread::currentThread()) {
        // sendEvent() returns after delivery, so the event can live on the stack; postEvent()
        // takes ownership and needs one from the heap.
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &event);
    } else {
        QCoreApplication::postEvent(app, new QEvent(QEvent::LanguageChange));
    }
}
