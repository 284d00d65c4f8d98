// SPDX-License-Identifier: MIT
#ifndef QUILLET_LANGUAGENAMES_P_H
#define QUILLET_LANGUAGENAMES_P_H

#include <QString>

namespace Quillet {

// A readable name for a well-formed dictionary code in the interface language: "de_DE" gives
// "German (Germany)", or "niemiecki (Niemcy)" under Polish, from the iso-codes catalogues;
// QLocale's English names where those are missing. Parts QLocale does not know are shown
// in brackets; a code without a known language comes back as it is.
QString dictionaryDisplayName(const QString &code);

} // namespace Quillet

#endif
