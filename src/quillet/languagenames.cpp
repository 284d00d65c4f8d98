// SPDX-License-Identifier: MIT
#include "languagenames_p.h"

#include <parlotranslation_p.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <libintl.h>

namespace Quillet {

namespace {

// The gettext domains of Debian's iso-codes, whose msgids are the English names of its tables.
const char languageDomain[] = "iso_639-3";
const char territoryDomain[] = "iso_3166-1";

QString isoCodesFile(const char *table)
{
    return QStringLiteral(ISO_CODES_JSON_DIR "/%1.json").arg(QLatin1String(table));
}

// Code (alpha-2 and alpha-3) to the English name the catalogue translates; the common name
// where the table has one ("South Korea" rather than "Korea, Republic of").
QHash<QString, QByteArray> readIsoNames(const char *table)
{
    QHash<QString, QByteArray> names;
    QFile file(isoCodesFile(table));
    if (!file.open(QIODevice::ReadOnly)) {
        return names;
    }
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(table)).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        QString name = entry.value(QLatin1String("common_name")).toString();
        if (name.isEmpty()) {
            name = entry.value(QLatin1String("name")).toString();
        }
        const QByteArray utf8 = name.toUtf8();
        for (const char *key : {"alpha_2", "alpha_3"}) {
            const QString code = entry.value(QLatin1String(key)).toString();
            if (!code.isEmpty()) {
                names.insert(code.toLower(), utf8);
            }
        }
    }
    return names;
}

QString translated(const char *domain, const QByteArray &englishName)
{
    // Names follow the interface: English while our own texts are, even where iso-codes could
    // translate them.
    if (parloCatalogueLanguage().isEmpty()) {
        return QString::fromUtf8(englishName);
    }
    // Every catalogue is read as UTF-8 whatever the process's locale.
    bind_textdomain_codeset(domain, "UTF-8");
    return QString::fromUtf8(dgettext(domain, englishName.constData()));
}

// The tables are read once, at the first name asked for; the translation follows the languages
// of the moment.
const QHash<QString, QByteArray> &isoLanguageNames()
{
    static const QHash<QString, QByteArray> names = readIsoNames("639-3");
    return names;
}

const QHash<QString, QByteArray> &isoTerritoryNames()
{
    static const QHash<QString, QByteArray> names = readIsoNames("3166-1");
    return names;
}

QString languageName(QLocale::Language language)
{
    const QByteArray english = isoLanguageNames().value(
        QLocale::languageToCode(language), QLocale::languageToString(language).toUtf8());
    return translated(languageDomain, english);
}

QString territoryName(QLocale::Territory territory)
{
    const QByteArray english =
        isoTerritoryNames().value(QLocale::territoryToCode(territory).toLower(),
                                  QLocale::territoryToString(territory).toUtf8());
    return translated(territoryDomain, english);
}

} // namespace

QString dictionaryDisplayName(const QString &code)
{
    // "de_DE_frami" or "sr@latin": QLocale reads the first two parts; the rest is shown as is.
    QString base = code;
    QString extra;
    const int at = base.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        extra = base.mid(at + 1);
        base.truncate(at);
    }
    const QStringList parts = base.split(QRegularExpression(QStringLiteral("[_-]")));
    const QLocale locale(parts.value(0));
    if (parts.value(0).isEmpty() || locale.language() == QLocale::C
        || QLocale::languageToCode(locale.language()) != parts.value(0).toLower()) {
        return code;
    }
    QString name = languageName(locale.language());
    if (parts.size() > 1) {
        const QLocale::Territory territory = QLocale::codeToTerritory(parts.at(1));
        if (territory != QLocale::AnyTerritory) {
            name += QLatin1String(" (") + territoryName(territory) + QLatin1Char(')');
        } else {
            extra.prepend(parts.at(1) + (extra.isEmpty() ? QString() : QStringLiteral(" ")));
        }
        for (int i = 2; i < parts.size(); ++i) {
            extra += (extra.isEmpty() ? QString() : QStringLiteral(" ")) + parts.at(i);
        }
    }
    if (!extra.isEmpty()) {
        name += QLatin1String(" [") + extra + QLatin1Char(']');
    }
    return name;
}

} // namespace Quillet
