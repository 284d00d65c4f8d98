// SPDX-License-Identifier: MIT
#ifndef PARLOTRANSLATION_P_H
#define PARLOTRANSLATION_P_H

#include <QString>
#include <QStringList>

// None of this is exported. parlotranslation.cpp, with the domain and catalogue functions, is
// compiled into each library that uses it (see src/CMakeLists.txt).

// Fills %1, %2, ... in one pass, so an argument that itself contains "%2" is left alone. The
// platform library's own (zulocalizedstring.cpp).
QString parloFillPlaceholders(const QString &text, const QStringList &arguments);

// Binds the library's own domain to its catalogues the first time, and makes gettext hand out
// UTF-8 for @p domain (the current default domain when null).
void parloPrepareDomain(const char *domain);

// The language of the library's catalogue now in use ("de", "pl"), empty while its texts are the
// English originals.
QString parloCatalogueLanguage();

#endif
