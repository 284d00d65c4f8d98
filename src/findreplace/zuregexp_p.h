// SPDX-License-Identifier: MIT
#ifndef ZUREGEXP_P_H
#define ZUREGEXP_P_H

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <memory>

namespace ZuFindEngine {

// How a regular-expression search ended. TooComplex: the expression backtracked past the
// engine's limits or past the time a search may take, so "no match" would be a guess.
enum class Outcome { Found, NotFound, TooComplex };

// One match: where it starts and how long it is, and how the search that found it was made, so
// that the same match can be made again by QRegularExpression for its captures.
struct Span
{
    qsizetype start = -1;
    qsizetype length = 0;
    qsizetype attemptStart = -1; // where the successful attempt began (before any \K)
    bool afterEmpty = false; // found by the retry of a global match after an empty match
};

// Bounds the time of a search, or of several that go on from each other: a second, plus a little
// for every character covered from the first position it is asked about, so that a long text
// that is merely long is not taken for a runaway expression.
class Deadline
{
public:
    Deadline()
        : m_start(now())
    { }
    // Whether the time is up for a search that has come to @p position.
    bool expired(qsizetype position);

private:
    // A clock read several times per match: a coarse one, since the bound is a second.
    static qint64 now();

    qint64 m_start;
    qsizetype m_origin = -1;
};

// A regular expression compiled for the engine with PCRE2 directly, because QRegularExpression
// neither bounds a search nor reports a search that hit the bounds. A twin QRegularExpression
// from the same source and options supplies match objects for back-references. Matching state
// is kept per object: use one object on one thread.
class RegExp
{
public:
    RegExp(const QString &pattern, long options);
    ~RegExp();
    Q_DISABLE_COPY_MOVE(RegExp)

    bool isValid() const;
    const QRegularExpression &twin() const { return m_twin; }

    // The first match starting at or after @p offset in @p subject, which must be valid UTF-16;
    // an offset inside a surrogate pair starts after the pair. With @p afterEmpty, only a
    // non-empty match starting right at @p offset counts (the global-match retry). A
    // non-negative @p lastStart is the last position a match may start at: the search never
    // tries the text beyond it, where an expression may run away.
    Outcome search(const QString &subject, qsizetype offset, Deadline &deadline, Span *found,
                   bool afterEmpty = false, qsizetype lastStart = -1) const;
    // The matches of a global match over @p subject, in order, up to the first that starts at
    // or after @p stopAt; @p visit gets each one.
    template<typename Visit>
    Outcome scan(const QString &subject, qsizetype stopAt, Deadline &deadline, Visit visit) const;
    // The match object QRegularExpression gives for @p span; without a match when it cannot.
    QRegularExpressionMatch matchObject(const QString &subject, const Span &span) const;
    // One search from @p offset of @p subject with hard partial matching, as
    // QRegularExpression::PartialPreferFirstMatch makes it: Partial when an attempt reached the
    // end of the subject before a match was found, so that what follows could change the answer.
    // TooComplex when an attempt ran into the step limits. With @p anchored, only the attempt at
    // @p offset is made.
    enum class Partial { Found, NotFound, Partial, TooComplex };
    Partial partialSearch(const QString &subject, qsizetype offset, Span *found,
                          bool anchored = false) const;

private:
    struct Data;
    int matchOnce(const QString &subject, qsizetype offset, qsizetype limit, quint32 flags,
                  quint32 stepLimit) const;
    Outcome chunkedSearch(const QString &subject, qsizetype offset, qsizetype lastStart,
                          Deadline &deadline, Span *found) const;
    void readSpan(Span *found) const;

    std::unique_ptr<Data> d;
    QRegularExpression m_twin;
};

// The expression for @p pattern under @p options, from a small per-thread cache.
std::shared_ptr<const RegExp> regExp(const QString &pattern, long options);

// QString::isValidUtf16(), made for long texts: four code units at a time where there is no
// surrogate, which is nearly everywhere.
bool isValidUtf16(QStringView text);

// @p text itself when it is valid UTF-16; otherwise a copy of the same length in which every
// lone surrogate is U+FFFD, so that positions still hold.
QString searchableText(const QString &text);

template<typename Visit>
Outcome RegExp::scan(const QString &subject, qsizetype stopAt, Deadline &deadline,
                     Visit visit) const
{
    // Only starts before stopAt count, so the text after it is never tried.
    const qsizetype lastStart = stopAt > subject.size() ? -1 : stopAt - 1;
    if (stopAt <= 0) {
        return Outcome::NotFound;
    }
    qsizetype offset = 0;
    bool afterEmpty = false;
    for (;;) {
        Span span;
        Outcome outcome = search(subject, offset, deadline, &span, afterEmpty, lastStart);
        if (outcome == Outcome::NotFound && afterEmpty) {
            // As QRegularExpression's global match does: one character on, a CRLF or a
            // surrogate pair counting as one.
            ++offset;
            if (offset < subject.size()
                && ((subject.at(offset - 1) == u'\r' && subject.at(offset) == u'\n')
                    || (subject.at(offset - 1).isHighSurrogate()
                        && subject.at(offset).isLowSurrogate()))) {
                ++offset;
            }
            if (offset > subject.size()) {
                return Outcome::NotFound;
            }
            outcome = search(subject, offset, deadline, &span, false, lastStart);
        }
        if (outcome != Outcome::Found) {
            return outcome;
        }
        if (span.start >= stopAt) {
            return Outcome::Found;
        }
        visit(span);
        afterEmpty = span.length == 0;
        offset = span.start + span.length;
    }
}

} // namespace ZuFindEngine

#endif
