// SPDX-License-Identifier: MIT
#include <quillet/settings.h>

#include "engine_p.h"

#include <QSettings>

namespace Quillet {

// Keeps the spelling preferences in one QSettings object per instance and checks values on the way
// through, so a malformed language code is neither stored nor returned. Setters sync right after
// writing, and a new ignore list also goes straight to the engine.
class SettingsPrivate
{
public:
    QSettings store {QStringLiteral("Orvan"), QStringLiteral("Quillet")};
};

namespace {
const QString checkerKey = QStringLiteral("checkerEnabledByDefault");
const QString languageKey = QStringLiteral("defaultLanguage");
const QString ignoreKey = QStringLiteral("ignoreList");
} // namespace

Settings::Settings()
    : d_ptr(new SettingsPrivate)
{ }

Settings::~Settings() = default;

bool Settings::checkerEnabledByDefault() const
{
    Q_D(const Settings);
    return d->store.value(checkerKey, false).toBool();
}

void Settings::setCheckerEnabledByDefault(bool enabled)
{
    Q_D(Settings);
    d->store.setValue(checkerKey, enabled);
    d->store.sync();
}

QString Settings::defaultLanguage() const
{
    Q_D(const Settings);
    const QString code = d->store.value(languageKey).toString();
    // The store can be changed outside this class, so the code is checked on reading too; a
    // malformed one reads as if none were stored.
    return Engine::isWellFormedCode(code) ? code : QString();
}

void Settings::setDefaultLanguage(const QString &language)
{
    Q_D(Settings);
    if (language.isEmpty() || !Engine::isWellFormedCode(language)) {
        d->store.remove(languageKey);
    } else {
        d->store.setValue(languageKey, language);
    }
    d->store.sync();
}

QStringList Settings::ignoreList() const
{
    Q_D(const Settings);
    return d->store.value(ignoreKey).toStringList();
}

void Settings::setIgnoreList(const QStringList &words)
{
    Q_D(Settings);
    QStringList clean;
    for (const QString &w : words) {
        // Trimming comes before the duplicate test: " foo", "foo" and "" leave one "foo". The
        // comparison is case-sensitive, and the first occurrence keeps its place.
        const QString t = w.trimmed();
        if (!t.isEmpty() && !clean.contains(t)) {
            clean.append(t);
        }
    }
    d->store.setValue(ignoreKey, clean);
    d->store.sync();
    Engine::setGlobalIgnoreList(clean);
}

} // namespace Quillet
