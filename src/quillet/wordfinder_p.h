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

/** The words of @p text in [@p from, @p to), two pieceBoundary() positions, in text positions. */
QList<WordRange> findWords(const QString &text, int from, int to);

/**
 * The first position at or after @p from where @p text can be cut into pieces whose words are
 * the words of the whole text: after white space and before a character that starts a word or
 * punctuation (no combining mark or format character, which would join what is before it).
 * Returns the text's size when there is none.
 */
int pieceBoundary(const QString &text, int from);

/** The last position before @p before that pieceBoundary() could return, or 0. */
int pieceBoundaryBefore(const QString &text, int before);

} // namespace Quillet

#endif
