// SPDX-License-Identifier: MIT
#ifndef QUILLET_SETTINGS_H
#define QUILLET_SETTINGS_H

#include <parlo6quillet_export.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace Quillet {

class SettingsPrivate;

/**
 * The spelling service's settings store: QSettings of organisation "Orvan", application
 * "Quillet". Keys: "checkerEnabledByDefault" (bool, default false), "defaultLanguage" (a
 * language code, empty for the best dictionary of the system locale) and "ignoreList" (words
 * never marked in any language).
 *
 * Setters write at once. Only the service's ConfigDialog writes it; text widgets only read.
 */
class PARLO6QUILLET_EXPORT Settings
{
public:
    /** Opens the store (QSettings with the names above); each getter reads it when called. */
    Settings();
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    /** Whether new text widgets start with automatic spell checking on. */
    bool checkerEnabledByDefault() const;
    /** Stores whether new text widgets start with automatic spell checking on. */
    void setCheckerEnabledByDefault(bool enabled);

    /** The stored default language; empty when none is stored or it is malformed. */
    QString defaultLanguage() const;
    /** Stores the default language code; empty removes it. */
    void setDefaultLanguage(const QString &language);

    /** The words never marked, in any language. */
    QStringList ignoreList() const;
    /** Stores the words never marked, in any language. */
    void setIgnoreList(const QStringList &words);

protected:
    std::unique_ptr<SettingsPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(Settings)
};

} // namespace Quillet

#endif
