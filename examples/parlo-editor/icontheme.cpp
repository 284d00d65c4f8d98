// SPDX-License-Identifier: MIT
#include "icontheme.h"

#include <QIcon>
#include <QStandardPaths>
#include <QStringList>

void useInstalledIconThemeIfNone()
{
    // Debian's adwaita-icon-theme: its legacy folders have the action icons as PNG files, which
    // Qt reads without an SVG plugin.
    const QString theme = QStringLiteral("Adwaita");
    if (QIcon::themeName().isEmpty()) {
        // Only a desktop platform puts the system's icon folders on the search path.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList systemPaths =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                      QStandardPaths::LocateDirectory);
        for (const QString &path : systemPaths) {
            if (!paths.contains(path)) {
                paths.append(path);
            }
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
    } else if (QIcon::fallbackThemeName().isEmpty()
               || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
        QIcon::setFallbackThemeName(theme);
    }
}
