// SPDX-License-Identifier: MIT
#ifndef QUILLET_TEXTDIFF_P_H
#define QUILLET_TEXTDIFF_P_H

#include <QString>

#include <algorithm>

// Where two versions of a text begin to differ, from either end: what an edit left alone.
// Header only, so that the editors use it too without an exported symbol.
namespace Quillet {

// The number of characters at the start of @p a and @p b that are alike.
inline int commonPrefix(const QString &a, const QString &b)
{
    const int n = int(qMin(a.size(), b.size()));
    const QChar *pa = a.constData();
    return int(std::mismatch(pa, pa + n, b.constData()).first - pa);
}

// The number of characters at the end of @p a and @p b that are alike, at most @p limit, which
// is at most the length of the shorter one.
inline int commonSuffix(const QString &a, const QString &b, int limit)
{
    int k = 0;
    const QChar *ea = a.constData() + a.size();
    const QChar *eb = b.constData() + b.size();
    while (k < limit && ea[-k - 1] == eb[-k - 1]) {
        ++k;
    }
    return k;
}

} // namespace Quillet

#endif
