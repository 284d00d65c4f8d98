// SPDX-License-Identifier: MIT
#ifndef PARLOTRANSLATION_P_H
#define PARLOTRANSLATION_P_H

#include <parlo6platform_export.h>

#include <QString>
#include <QStringList>

// Fills %1, %2, ... in one pass, so an argument that itself contains "%2" is left alone.
PARLO6PLATFORM_EXPORT QString parloFillPlaceholders(const QString &text,
                                                    const QStringList &arguments);

// The language of the library's catalogue now in use ("de", "pl"), empty while its texts are the
// English originals.
PARLO6PLATFORM_EXPORT QString parloCatalogueLanguage();

#endif
