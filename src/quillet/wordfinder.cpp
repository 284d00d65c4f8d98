// SPDX-License-Identifier: MIT
#include "wordfinder_p.h"

#include <QTextBoundaryFinder>

namespace Quillet {

namespace {

// Finds the words of a text that are worth spell-checking, and the offsets at which a long text
// can be cut without changing them. The full search first collects the pieces that look like
// addresses, then walks the Unicode word boundaries and drops words that lie in such a piece or
// are not checkable. The ranged search runs the full one on a slice and shifts the results back.
// Its limits should be cuts found by the boundary functions, since any other offset may split a
// word or an address.
bool isSpace(QChar c)
{
    return c.isSpace();
}

bool looksLikeAddress(QStringView chunk)
{
    if (chunk.contains(QLatin1String("://"))
        || chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
        || chunk.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        return true;
    }
    const qsizetype at = chunk.indexOf(QLatin1Char('@'));
    if (at <= 0) {
        return false;
    }
    const qsizetype dot = chunk.indexOf(QLatin1Char('.'), at + 2);
    return dot > at + 1 && dot + 1 < chunk.size() && chunk.at(dot + 1).isLetterOrNumber();
}

// Whether looksLikeAddress() can hold for any piece of @p text: it needs an '@', a ':' or "www.".
// One pass; a case-insensitive search for "www." in every block costs more than the rest.
bool mayHoldAddress(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'@' || c == u':') {
            return true;
        }
        // Setting bit 0x20 folds 'W' to 'w', and no other code unit folds to it.
        if ((c | 0x20) == u'w' && i + 3 < n && (text[i + 1].unicode() | 0x20) == u'w'
            && (text[i + 2].unicode() | 0x20) == u'w' && text[i + 3].unicode() == u'.') {
            return true;
        }
    }
    return false;
}

// Whitespace-separated pieces of text that are URLs or e-mail addresses, as [start, end).
QList<WordRange> addressRanges(const QString &text)
{
    QList<WordRange> out;
    if (!mayHoldAddress(text)) {
        return out;
    }
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && isSpace(text.at(i))) {
            ++i;
        }
        const int start = i;
        while (i < n && !isSpace(text.at(i))) {
            ++i;
        }
        if (i > start && looksLikeAddress(QStringView(text).mid(start, i - start))) {
            out.append(WordRange {start, i - start});
        }
    }
    return out;
}

bool isCheckable(QStringView word)
{
    bool hasLetter = false;
    bool hasLower = false;
    int letters = 0;
    for (const QChar c : word) {
        // One digit rules out the whole word, as in "mp3".
        if (c.isDigit()) {
            return false;
        }
        if (c.isLetter()) {
            hasLetter = true;
            ++letters;
            // Letters of scripts without case are not upper case, so they count as lower here and
            // their words are not taken for acronyms.
            if (!c.isUpper()) {
                hasLower = true;
            }
        }
    }
    if (!hasLetter) {
        return false;
    }
    // "NASA", "HTML": acronyms are not in dictionaries. A single capital ("I", "A") is a word.
    return hasLower || letters < 2;
}

char32_t codePointAt(const QString &text, int i)
{
    const QChar c = text.at(i);
    // Half a surrogate pair has no useful category of its own, so a combining mark beyond U+FFFF
    // is recognised only when the pair is joined. An unpaired half is returned as it is.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    return c.unicode();
}

// A word rule never joins across white space followed by such a character.
bool startsPiece(const QString &text, int i)
{
    // Reads the character before i, so i must be at least 1; both callers keep to that. In "ab
    // cd", with two spaces, only 4 qualifies, as index 3 is itself white space.
    if (!isSpace(text.at(i - 1)) || isSpace(text.at(i))) {
        return false;
    }
    switch (QChar::category(codePointAt(text, i))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return false;
    default:
        return true;
    }
}

} // namespace

// For a positive from, returns the first cut at or after it, or the text's length when there is
// none: in "ab cd", 1 gives 3 and 4 gives 5.
int pieceBoundary(const QString &text, int from)
{
    const int n = int(text.size());
    for (int i = qMax(from, 1); i < n; ++i) {
        if (startsPiece(text, i)) {
            return i;
        }
    }
    return from <= 0 ? 0 : n;
}

// Returns the last cut strictly before the given offset, or 0: in "ab cd", 5 gives 3 and 3 gives
// 0. Offsets past the end are clamped.
int pieceBoundaryBefore(const QString &text, int before)
{
    for (int i = qMin(before, int(text.size())) - 1; i >= 1; --i) {
        if (startsPiece(text, i)) {
            return i;
        }
    }
    return 0;
}

QList<WordRange> findWords(const QString &text, int from, int to)
{
    if (from <= 0 && to >= text.size()) {
        return findWords(text);
    }
    QList<WordRange> words = findWords(text.mid(from, to - from));
    for (WordRange &w : words) {
        w.start += from;
    }
    return words;
}

QList<WordRange> findWords(const QString &text)
{
    QList<WordRange> out;
    if (text.isEmpty()) {
        return out;
    }
    const QList<WordRange> skip = addressRanges(text);
    int skipIndex = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int previous = 0;
    for (int pos = int(finder.toNextBoundary()); pos >= 0; pos = int(finder.toNextBoundary())) {
        // Only a boundary that closes a word has this reason, but previous moves on at each one,
        // so it marks the word's start. "ab cd" has boundaries at 2, 3 and 5; those at 2 and 5
        // close words, giving {0, 2} and {3, 2}.
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            const int start = previous;
            const int length = pos - previous;
            // Word starts only rise, so a range that ends at or before this one cannot hold a
            // later word, and the index never has to go back.
            while (skipIndex < skip.size()
                   && skip.at(skipIndex).start + skip.at(skipIndex).length <= start) {
                ++skipIndex;
            }
            const bool inAddress = skipIndex < skip.size() && skip.at(skipIndex).start <= start;
            if (!inAddress && isCheckable(QStringView(text).mid(start, length))) {
                out.append(WordRange {start, length});
            }
        }
        previous = pos;
    }
    return out;
}

} // namespace Quillet
