// SPDX-License-Identifier: MIT
#ifndef QUILLET_WORDFINDER_P_H
#define QUILLET_WORDFINDER_P_H

#include <QList>
#include <QString>

namespace Quillet {

struct WordRange
{
    int start = 0;
    int length = 0;
};

/**
 * The words of @p text that are worth asking the engine about, in order: Unicode word
 * boundaries (apostrophes inside a word belong to it), leaving out URLs, e-mail addresses,
 * words with digits and acronyms written in capitals.
 */
QList<WordRange> findWords(const QString &text);

} // namespace Quillet

#endif
