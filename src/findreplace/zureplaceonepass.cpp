// SPDX-License-Identifier: MIT
#include "zureplaceonepass_p.h"

#include <algorithm>
#include <functional>
#include <limits>

// Replacing match after match in place moves the rest of the text each time, which makes a
// replace-all quadratic. When nobody can observe the text between two replacements (no
// receiver of textReplaced, validateMatch not reimplemented, no prompt) the same sequence of
// searches is run on a model of the text (the part already replaced and the untouched rest of
// the original) and the result is built once. The searches are the ones the step-by-step loop
// makes; only where a search could look at text before its start position (an expression with
// look-behind, word boundaries, anchors and the like, or a plain pattern whose case folding
// could join a surrogate pair across that position) does the loop run as it is, from the
// position where the model hands over. Every replacement can be recorded as an edit.

namespace {

// Positions are ints everywhere else; a text that would outgrow them ends a one-pass run.
constexpr qsizetype MaxTextSize = std::numeric_limits<int>::max() - 2;

// True when a match attempt at an offset reads nothing before it and no absolute position.
bool readsOnlyForward(const QString &source)
{
    if (source.contains(QLatin1Char('^')) || source.contains(QLatin1String("(?<"))
        || source.contains(QLatin1String("(*")) || source.contains(QLatin1String("(?C"))) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < source.size(); ++i) {
        if (source.at(i) != QLatin1Char('\\')) {
            continue;
        }
        const QChar c = source.at(++i);
        if (QStringView(u"bBAGKXCz").contains(c)) {
            return false;
        }
    }
    return true;
}

// The number of characters of every match when @p pattern is ASCII letters, digits and spaces,
// and classes of letters and digits, and nothing else; 0 for any other pattern. An attempt of
// such an expression reads at most that many characters from where it starts, which are at most
// twice as many code units.
qsizetype fixedLength(const QString &pattern, long options)
{
    if (options & ZuFind::WholeWordsOnly) {
        return 0; // the boundaries read around the match
    }
    const auto isAlnum = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    qsizetype length = 0;
    bool inClass = false;
    bool emptyClass = false;
    for (const QChar qc : pattern) {
        const char16_t c = qc.unicode();
        if (inClass) {
            if (c == u']' && !emptyClass) {
                inClass = false;
                ++length;
            } else if (isAlnum(c)) {
                emptyClass = false;
            } else {
                return 0;
            }
        } else if (c == u'[') {
            inClass = true;
            emptyClass = true;
        } else if (isAlnum(c) || c == u' ') {
            ++length;
        } else {
            return 0;
        }
    }
    return inClass ? 0 : length;
}

bool hasSurrogates(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSurrogate(); });
}

Qt::CaseSensitivity caseSensitivity(long options)
{
    return (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Forwards the text is the part already rebuilt followed by the original from position `rest`.
struct ForwardText
{
    const QString &original;
    QString built;
    qsizetype rest = 0;

    qsizetype size() const { return built.size() + original.size() - rest; }
    QChar at(qsizetype i) const
    {
        return i < built.size() ? built.at(i) : original.at(rest + i - built.size());
    }
    qsizetype toOriginal(qsizetype i) const { return rest + i - built.size(); }
    qsizetype fromOriginal(qsizetype position) const { return position - rest + built.size(); }
    QString mid(qsizetype from, qsizetype length) const
    {
        from = std::max<qsizetype>(from, 0);
        const qsizetype end = std::min(from + length, size());
        QString part;
        if (from < built.size()) {
            part += QStringView(built).mid(from, std::min(end, built.size()) - from);
        }
        if (end > built.size()) {
            const qsizetype originalFrom = toOriginal(std::max(from, built.size()));
            part += QStringView(original).mid(originalFrom, toOriginal(end) - originalFrom);
        }
        return part;
    }
    void replace(qsizetype originalStart, qsizetype length, const QString &by)
    {
        built.append(QStringView(original).mid(rest, originalStart - rest));
        built.append(by);
        rest = originalStart + length;
    }
    QString toString() &&
    {
        built.append(QStringView(original).mid(rest));
        return std::move(built);
    }
};

// Backwards the text is the untouched start of the original, up to `boundary`, followed by the
// part already replaced. That part is kept as a stack of pieces, its first piece on top, so that
// the run holds neither a reversed copy nor a second whole text while it goes on.
class BackwardText
{
public:
    explicit BackwardText(const QString &original)
        : m_original(original)
        , m_boundary(original.size())
    { }

    const QString &original() const { return m_original; }
    // Room for @p pieces pieces: two for each replacement at most.
    void reserve(qsizetype pieces) { m_pieces.reserve(pieces); }
    qsizetype boundary() const { return m_boundary; }
    qsizetype size() const { return m_boundary + m_replacedSize; }
    // Walks the pieces: meant for the few characters just after the boundary.
    QChar at(qsizetype i) const
    {
        if (i < m_boundary) {
            return m_original.at(i);
        }
        qsizetype skip = i - m_boundary;
        auto piece = m_pieces.crbegin();
        while (skip >= piece->length) {
            skip -= piece->length;
            ++piece;
        }
        return view(*piece).at(skip);
    }

    // [from, from + length), clipped to the text.
    QString mid(qsizetype from, qsizetype length) const
    {
        from = std::max<qsizetype>(from, 0);
        const qsizetype end = std::min(from + length, size());
        QString part;
        if (from >= end) {
            return part;
        }
        part.reserve(end - from);
        if (from < m_boundary) {
            part += QStringView(m_original).mid(from, std::min(end, m_boundary) - from);
        }
        qsizetype skip = std::max<qsizetype>(from - m_boundary, 0);
        qsizetype wanted = end - std::max(from, m_boundary);
        for (auto piece = m_pieces.crbegin(); piece != m_pieces.crend() && wanted > 0; ++piece) {
            if (skip >= piece->length) {
                skip -= piece->length;
                continue;
            }
            const qsizetype take = std::min(piece->length - skip, wanted);
            part += view(*piece).mid(skip, take);
            wanted -= take;
            skip = 0;
        }
        return part;
    }

    // Replaces [at, at + length), which starts in the untouched part, by `by`.
    void replace(qsizetype at, qsizetype length, const QString &by)
    {
        const qsizetype end = at + length;
        if (end <= m_boundary) {
            push({int(end), int(m_boundary - end), OriginalText});
        } else {
            dropReplaced(end - m_boundary);
        }
        push({0, int(by.size()), textIndex(by)});
        m_boundary = at;
    }

    QString toString() const
    {
        QString whole;
        whole.reserve(size());
        whole += QStringView(m_original).left(m_boundary);
        for (auto piece = m_pieces.crbegin(); piece != m_pieces.crend(); ++piece) {
            whole += view(*piece);
        }
        return whole;
    }

private:
    // Small, since a run may make millions of them: positions are ints, and the texts are kept
    // once each in m_texts (a constant replacement is one text for the whole run).
    struct Piece
    {
        int from;
        int length;
        int text; // index in m_texts, or OriginalText
    };
    static constexpr int OriginalText = -1;

    QStringView view(const Piece &piece) const
    {
        const QString &source = piece.text == OriginalText ? m_original : m_texts.at(piece.text);
        return QStringView(source).mid(piece.from, piece.length);
    }
    int textIndex(const QString &by)
    {
        if (m_texts.isEmpty() || m_texts.constLast().constData() != by.constData()
            || m_texts.constLast().size() != by.size()) {
            m_texts.append(by);
        }
        return int(m_texts.size() - 1);
    }
    void push(Piece piece)
    {
        if (piece.length == 0) {
            return;
        }
        m_replacedSize += piece.length;
        m_pieces.append(std::move(piece));
    }
    // Drops the first `count` characters of the replaced part.
    void dropReplaced(qsizetype count)
    {
        m_replacedSize -= count;
        while (count > 0) {
            Piece &top = m_pieces.last();
            if (top.length > count) {
                top.from += count;
                top.length -= count;
                return;
            }
            count -= top.length;
            m_pieces.removeLast();
        }
    }

    const QString &m_original;
    qsizetype m_boundary;
    qsizetype m_replacedSize = 0;
    QList<Piece> m_pieces;
    QList<QString> m_texts;
};

// The last occurrence of `pattern` starting at or before `from` in the backward model.
qsizetype lastOccurrence(const BackwardText &model, const QString &pattern, qsizetype from,
                         Qt::CaseSensitivity cs)
{
    const qsizetype length = pattern.size();
    if (length == 0) {
        return from;
    }
    // Occurrences that reach into the replaced part are looked for in a bridge of the two parts.
    const qsizetype boundary = model.boundary();
    const qsizetype bridgeStart = std::max<qsizetype>(boundary - length + 1, 0);
    const qsizetype lastStraddling = std::min(from, boundary - 1);
    if (lastStraddling >= bridgeStart) {
        const QString bridge = model.mid(bridgeStart, boundary - bridgeStart + length - 1);
        const qsizetype inBridge = bridge.lastIndexOf(pattern, lastStraddling - bridgeStart, cs);
        if (inBridge != -1) {
            return bridgeStart + inBridge;
        }
    }
    const qsizetype inOriginal = std::min(from, boundary - length);
    return inOriginal < 0 ? -1 : model.original().lastIndexOf(pattern, inOriginal, cs);
}

// The plain backward search of ZuFind::find on the backward model.
qsizetype findBackward(const BackwardText &model, const QString &pattern, qsizetype from,
                       long options)
{
    const qsizetype length = pattern.size();
    from = std::min(from, std::max<qsizetype>(model.size() - length, 0));
    if (from < 0) {
        return -1;
    }
    for (;;) {
        const qsizetype pos = lastOccurrence(model, pattern, from, caseSensitivity(options));
        if (pos == -1) {
            return -1;
        }
        const bool whole = !(options & ZuFind::WholeWordsOnly)
            || ZuFindEngine::isWholeWordSpan(model, pos, length);
        if (whole) {
            return pos;
        }
        if (pos == 0) {
            return -1;
        }
        from = pos - 1;
    }
}

// The forward searches of the step-by-step loop, made on the forward model.
class ForwardSearch
{
public:
    // The text must be valid UTF-16 for expressions; @p tooComplex is set when a search of an
    // expression gives up.
    ForwardSearch(const ForwardText &model, const QString &pattern, long options,
                  QRegularExpressionMatch *lastMatch, bool *tooComplex)
        : m_model(model)
        , m_pattern(pattern)
        , m_options(options)
        , m_lastMatch(lastMatch)
        , m_tooComplex(tooComplex)
    {
        if (options & ZuFind::RegularExpression) {
            m_expression = ZuFindEngine::regExp(pattern, options);
            m_readsBack = (options & ZuFind::WholeWordsOnly)
                && !(pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$')));
            if (m_readsBack) {
                m_work = model.original;
                m_work.detach();
            }
        }
    }

    // True when a search could not be made on the model: the rest is the loop's.
    bool handsOver() const { return m_handOver; }

    // The next match at or after `from`, or -1; `length` gets its length.
    qsizetype next(qsizetype from, qsizetype *length)
    {
        *length = 0;
        if (from > m_model.size()) {
            return -1;
        }
        return (m_options & ZuFind::RegularExpression) ? nextRegExp(from, length)
                                                       : nextPlain(from, length);
    }

private:
    // Whole words begin with a look one code point back from where an attempt starts, which in
    // the current text may be the end of a replacement. The search then runs on a copy of the
    // original with that code point of the current text written just before the start (nothing
    // at or after the start is ever written). False where the two cannot be made to agree:
    // the original has no room before the start, or surrogates that pair differently.
    bool placeContext(qsizetype from, qsizetype originalFrom)
    {
        if (from == 0) {
            if (originalFrom > 0) {
                // Nothing precedes the current text, which to a word boundary is the same as a
                // character that is no word character.
                *m_lastMatch = QRegularExpressionMatch();
                m_work[originalFrom - 1] = QLatin1Char(' ');
            }
            return true;
        }
        const QChar last = m_model.at(from - 1);
        const bool pairEnds =
            last.isLowSurrogate() && from >= 2 && m_model.at(from - 2).isHighSurrogate();
        const bool pairStarts = last.isHighSurrogate() && originalFrom < m_work.size()
            && m_work.at(originalFrom).isLowSurrogate();
        if ((last.isSurrogate() && !pairEnds && !pairStarts)
            || (!last.isHighSurrogate() && originalFrom < m_work.size()
                && m_work.at(originalFrom).isLowSurrogate())) {
            return false;
        }
        const qsizetype units = pairEnds ? 2 : 1;
        if (originalFrom < units) {
            return false;
        }
        // A match object shares the copy; writing would copy it whole.
        *m_lastMatch = QRegularExpressionMatch();
        for (qsizetype k = 1; k <= units; ++k) {
            m_work[originalFrom - k] = m_model.at(from - k);
        }
        return true;
    }

    // The part of the current text from `from` on is the original's from the same place on.
    qsizetype nextRegExp(qsizetype from, qsizetype *length)
    {
        const qsizetype originalFrom = m_model.toOriginal(from);
        if (m_readsBack && !placeContext(from, originalFrom)) {
            m_handOver = true;
            return -1;
        }
        const QString &subject = m_readsBack ? m_work : m_model.original;
        ZuFindEngine::Deadline deadline;
        ZuFindEngine::Span span;
        const ZuFindEngine::Outcome outcome =
            m_expression->search(subject, originalFrom, deadline, &span);
        *m_tooComplex = outcome == ZuFindEngine::Outcome::TooComplex;
        if (outcome != ZuFindEngine::Outcome::Found) {
            return -1;
        }
        if (m_options & ZuFind::UsePlaceholders) {
            *m_lastMatch = m_expression->matchObject(subject, span);
            if (m_lastMatch->capturedStart(0) != span.start
                || m_lastMatch->capturedLength(0) != span.length) {
                *m_tooComplex = true;
                return -1;
            }
        }
        *length = span.length;
        return m_model.fromOriginal(span.start);
    }

    // Candidates come from the matcher's plain search of the original; only the whole-word
    // test needs the current text around them.
    qsizetype nextPlain(qsizetype from, qsizetype *length)
    {
        const long candidates = m_options & ~long(ZuFind::WholeWordsOnly);
        int originalFrom = int(m_model.toOriginal(from));
        for (;;) {
            int unused = 0;
            const int pos = ZuFindSearchCache::findPlain(m_model.original, m_pattern, originalFrom,
                                                         candidates, &unused, &m_plainMatcher);
            if (pos < 0) {
                return -1;
            }
            const qsizetype current = m_model.fromOriginal(pos);
            const bool whole = !(m_options & ZuFind::WholeWordsOnly)
                || ZuFindEngine::isWholeWordSpan(m_model, current, m_pattern.size());
            if (whole) {
                *length = m_pattern.size();
                return current;
            }
            if (current >= m_model.size()) {
                return -1;
            }
            originalFrom = pos + 1;
        }
    }

    const ForwardText &m_model;
    const QString &m_pattern;
    const long m_options;
    const ZuFindEngine::PlainMatcher m_plainMatcher {
        m_pattern, (m_options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive};
    QRegularExpressionMatch *m_lastMatch;
    bool *m_tooComplex;
    std::shared_ptr<const ZuFindEngine::RegExp> m_expression;
    bool m_readsBack = false;
    QString m_work;
    bool m_handOver = false;
};

// Backwards, an expression's next match is the last match of a global match from the start of
// the text that starts before the previous replacement. The text before that replacement is
// still the original's, so the matches of a global match over the original remain, as long as
// the attempts that found them read nothing at or after it. How far each attempt reads is
// learnt once, by repeating it on a shortened text with hard partial matching (which reports
// any path that reaches the end); the matches between the last one known to stay and the
// replacement are found again on the original cut at the replacement, the same way. Where that
// cannot decide (an attempt that reaches the cut, an empty match, a surrogate pair at the cut)
// the text is rebuilt and the step-by-step loop takes over.

// Small, since a run may find millions: positions are ints, and the expanded replacements (with
// placeholders only) are kept apart.
struct ChainMatch
{
    int start;
    int length;
    qsizetype readsBefore; // every attempt up to this one read only below this position
    int expansion; // index of its replacement among the expansions, or ConstantReplacement
    // The attempts since the previous match, made on the original cut at this match's start,
    // neither match nor reach the cut: what findBefore() would learn there.
    bool clearBefore;
    // No surrogate right before or right after it in the original.
    bool plainEdges;
};
constexpr int ConstantReplacement = -1;

// Works out, from the global match over the original, the matches a backward run may use and
// how far the attempts that found them read.
class BackwardChain
{
public:
    // @p expand, when given, makes the replacement of a match; the results go to @p expansions.
    // @p readLength, when not 0, is the most code units an attempt reads from where it starts.
    BackwardChain(const QString &original, const ZuFindEngine::RegExp &re, qsizetype readLength,
                  const std::function<QString(const QRegularExpressionMatch &)> &expand,
                  QList<QString> *expansions)
        : m_original(original)
        , m_re(re)
        , m_readLength(readLength)
        , m_expand(expand)
        , m_expansions(expansions)
    { }

    // False when the expression backtracks too much over the original to be searched.
    bool build(QList<ChainMatch> *chain) const
    {
        qsizetype offset = 0;
        bool normalAttempt = true;
        qsizetype reads = 0;
        ZuFindEngine::Deadline deadline;
        const auto visit = [&](const ZuFindEngine::Span &span) {
            // An attempt after an empty match is made differently: no bound learnt for it.
            const bool learn = normalAttempt && reads != Unbounded;
            const bool clear = learn && clearBetween(offset, span.start);
            // With the attempts before it known to stop short of it, only its own is made again.
            const qsizetype bound = !learn ? Unbounded
                : clear                    ? readBound(span.start, span.start, span.length, true)
                                           : readBound(offset, span.start, span.length, false);
            reads = bound == Unbounded ? Unbounded : std::max(reads, bound);
            const qsizetype end = span.start + span.length;
            const bool plainEdges =
                (span.start == 0 || !m_original.at(span.start - 1).isSurrogate())
                && (end >= m_original.size() || !m_original.at(end).isSurrogate());
            chain->append({int(span.start), int(span.length), reads, expansionOf(m_original, span),
                           clear, plainEdges});
            offset = span.start + span.length;
            normalAttempt = span.length > 0;
        };
        return m_re.scan(m_original, m_original.size() + 1, deadline, visit)
            != ZuFindEngine::Outcome::TooComplex;
    }

    // The next match before `cut` when the known chain ends at `offset`: found again on the
    // original cut there. False when that cannot decide.
    bool findBefore(qsizetype cut, qsizetype offset, bool *found, ChainMatch *current) const
    {
        const QString cutText = QString::fromRawData(m_original.constData(), cut);
        for (;;) {
            ZuFindEngine::Span span;
            const ZuFindEngine::RegExp::Partial outcome =
                m_re.partialSearch(cutText, offset, &span);
            if (outcome == ZuFindEngine::RegExp::Partial::NotFound) {
                return true;
            }
            if (outcome != ZuFindEngine::RegExp::Partial::Found || span.length == 0) {
                return false;
            }
            const int expansion = expansionOf(cutText, span);
            if (expansion == Undecided) {
                return false;
            }
            *found = true;
            *current = {int(span.start), int(span.length), 0, expansion, false, false};
            offset = current->start + current->length;
        }
    }

    static constexpr qsizetype Unbounded = std::numeric_limits<qsizetype>::max();
    static constexpr int Undecided = -2;

private:
    // Where the attempt from `offset` that found [start, start + length) stops reading: the
    // shortest cut after the match on which the same attempt still finds the same match, and
    // nothing reaches the cut. Most attempts read at most one character past their match (the
    // failed try of a repetition); a short look-ahead needs a few more. Beyond that the match
    // is not trusted to stay.
    qsizetype readBound(qsizetype offset, qsizetype start, qsizetype length, bool anchored) const
    {
        constexpr qsizetype Margins[] = {1, 16};
        for (const qsizetype margin : Margins) {
            const qsizetype cutEnd = cutAt(start + length + margin);
            ZuFindEngine::Span again;
            const ZuFindEngine::RegExp::Partial outcome = m_re.partialSearch(
                QString::fromRawData(m_original.constData(), cutEnd), offset, &again, anchored);
            if (outcome == ZuFindEngine::RegExp::Partial::Found && again.start == start
                && again.length == length) {
                return cutEnd;
            }
        }
        return Unbounded;
    }

    // Whether the attempts from @p offset on the original cut at @p cut neither match nor reach
    // the cut.
    bool clearBetween(qsizetype offset, qsizetype cut) const
    {
        if (ZuFindEngine::splitsSurrogatePair(m_original, cut)) {
            return false;
        }
        // Called with no match of the global match between the two: the attempts that read
        // nothing up to the cut cannot match on the cut text either, and searching it in partial
        // mode costs about twice the global match. So only the attempts near the cut are made.
        if (m_readLength > 0 && cut - m_readLength > offset) {
            offset = cut - m_readLength;
            if (ZuFindEngine::splitsSurrogatePair(m_original, offset)) {
                --offset;
            }
        }
        ZuFindEngine::Span span;
        return m_re.partialSearch(QString::fromRawData(m_original.constData(), cut), offset, &span)
            == ZuFindEngine::RegExp::Partial::NotFound;
    }

    // The replacement of the match @p span of @p subject; Undecided when QRegularExpression
    // cannot make the match again for its captures.
    int expansionOf(const QString &subject, const ZuFindEngine::Span &span) const
    {
        if (!m_expand) {
            return ConstantReplacement;
        }
        const QRegularExpressionMatch match = m_re.matchObject(subject, span);
        if (!match.hasMatch() || match.capturedStart(0) != span.start
            || match.capturedLength(0) != span.length) {
            return Undecided;
        }
        m_expansions->append(m_expand(match));
        return int(m_expansions->size() - 1);
    }

    qsizetype cutAt(qsizetype position) const
    {
        position = std::min(position, m_original.size());
        return ZuFindEngine::splitsSurrogatePair(m_original, position) ? position + 1 : position;
    }

    const QString &m_original;
    const ZuFindEngine::RegExp &m_re;
    const qsizetype m_readLength;
    const std::function<QString(const QRegularExpressionMatch &)> &m_expand;
    QList<QString> *m_expansions;
};

// One run: its input, and what it has made so far.
class OnePassRun
{
public:
    OnePassRun(const QString &text, const QString &pattern, const QString &replacement,
               long options, bool recordEdits)
        : m_original(text)
        , m_pattern(pattern)
        , m_replacement(replacement)
        , m_options(options)
        , m_recordEdits(recordEdits)
    { }

    ZuOnePassReplace::Run forward(qsizetype start);
    ZuOnePassReplace::Run backward(qsizetype start);
    ZuOnePassReplace::Run backwardRegExp(qsizetype start);

private:
    QString expanded(const QString &text, qsizetype position, qsizetype length,
                     const QRegularExpressionMatch *match) const
    {
        return ZuReplacePrivate::expand(m_replacement, text, int(position), m_options, match,
                                        int(length));
    }
    void record(qsizetype position, qsizetype length, const QString &by)
    {
        if (m_recordEdits) {
            m_run.edits.append({int(position), int(length), by});
        }
        ++m_run.replaced;
    }
    // The loop goes on from @p from in @p text.
    ZuOnePassReplace::Run handOver(QString text, qsizetype from)
    {
        m_run.text = std::move(text);
        m_run.handOverAt = int(from);
        return std::move(m_run);
    }
    // Every match there is has been found; @p text is the result when there was one.
    ZuOnePassReplace::Run finish(QString text)
    {
        m_run.text = std::move(text);
        m_run.handOverAt = -1;
        return std::move(m_run);
    }

    const QString &m_original;
    const QString &m_pattern;
    const QString &m_replacement;
    const long m_options;
    const bool m_recordEdits;
    ZuOnePassReplace::Run m_run;
};

ZuOnePassReplace::Run OnePassRun::forward(qsizetype start)
{
    ForwardText model {m_original, QString(), 0};
    // Most replace-alls change the length little: one allocation instead of a growing string
    // copied again and again.
    model.built.reserve(m_original.size());
    QRegularExpressionMatch lastMatch;
    ForwardSearch search(model, m_pattern, m_options, &lastMatch, &m_run.tooComplex);
    const bool constantReplacement = !(m_options & ZuFind::UsePlaceholders);
    qsizetype from = start;
    for (;;) {
        qsizetype length = 0;
        const qsizetype matchStart = search.next(from, &length);
        if (search.handsOver()) {
            return handOver(model.built + m_original.mid(model.rest), from);
        }
        if (matchStart < 0) {
            break;
        }
        const qsizetype originalStart = model.toOriginal(matchStart);
        const QString by = constantReplacement
            ? m_replacement
            : expanded(m_original, originalStart, length, &lastMatch);
        model.replace(originalStart, length, by);
        record(matchStart, length, by);
        from = matchStart + by.size() + (length == 0 ? 1 : 0);
        if (model.size() > MaxTextSize) {
            break;
        }
    }
    return finish(m_run.replaced > 0 ? std::move(model).toString() : QString());
}

ZuOnePassReplace::Run OnePassRun::backward(qsizetype start)
{
    BackwardText model(m_original);
    const qsizetype length = m_pattern.size();
    const bool constantReplacement = !(m_options & ZuFind::UsePlaceholders);
    for (qsizetype from = start; from >= 0;) {
        const qsizetype matchStart = findBackward(model, m_pattern, from, m_options);
        if (matchStart < 0) {
            break;
        }
        const QString by = constantReplacement
            ? m_replacement
            : expanded(model.mid(matchStart, length), 0, length, nullptr);
        model.replace(matchStart, length, by);
        record(matchStart, length, by);
        from = matchStart - 1;
        if (model.size() > MaxTextSize) {
            break;
        }
    }
    return finish(m_run.replaced > 0 ? model.toString() : QString());
}

ZuOnePassReplace::Run OnePassRun::backwardRegExp(qsizetype start)
{
    const std::shared_ptr<const ZuFindEngine::RegExp> re =
        ZuFindEngine::regExp(m_pattern, m_options);
    if (!re->isValid()) {
        return finish(QString());
    }
    std::function<QString(const QRegularExpressionMatch &)> expandMatch;
    if (m_options & ZuFind::UsePlaceholders) {
        expandMatch = [this](const QRegularExpressionMatch &match) {
            return expanded(QString(), 0, match.capturedLength(0), &match);
        };
    }
    QList<QString> expansions;
    const BackwardChain chainMaker(m_original, *re, 2 * fixedLength(m_pattern, m_options),
                                   expandMatch, &expansions);
    QList<ChainMatch> chain;
    // The global match has the engine's bounds: when it gives up, so does the run.
    if (!chainMaker.build(&chain)) {
        m_run.tooComplex = true;
        return finish(QString());
    }
    if (std::any_of(chain.cbegin(), chain.cend(), [](const ChainMatch &match) {
            return match.expansion == BackwardChain::Undecided;
        })) {
        return handOver(m_original, start); // the loop tells what it makes of those matches
    }
    auto replacementFor = [&](const ChainMatch &match) -> const QString & {
        return match.expansion == ConstantReplacement ? m_replacement
                                                      : expansions.at(match.expansion);
    };

    BackwardText model(m_original);
    model.reserve(2 * chain.size() + 1);
    const bool plainReplacements = !hasSurrogates(m_replacement)
        && std::none_of(expansions.cbegin(), expansions.cend(), hasSurrogates);
    qsizetype from = start;
    // The first search runs on the original itself.
    auto last = std::lower_bound(chain.cbegin(), chain.cend(), from + 1,
                                 [](const ChainMatch &e, qsizetype pos) { return e.start < pos; });
    bool found = last != chain.cbegin();
    auto stays = last;
    ChainMatch current =
        found ? *(last - 1) : ChainMatch {-1, 0, 0, ConstantReplacement, false, false};
    // The entry of the chain that `current` is, if it is one.
    auto currentInChain = found ? last - 1 : chain.cend();
    while (found) {
        const QString &by = replacementFor(current);
        model.replace(current.start, current.length, by);
        record(current.start, current.length, by);
        from = current.start - 1;
        if (from == -1) {
            break;
        }
        const qsizetype cut = current.start;
        // Known from the build, without reaching back into the text: nothing around the
        // replacement can be half a pair.
        const bool plainJoin =
            plainReplacements && currentInChain != chain.cend() && currentInChain->plainEdges;
        if (!plainJoin && m_original.at(cut - 1).isHighSurrogate()) {
            return handOver(model.toString(), from); // a pair across the cut
        }
        if (!plainJoin && !ZuFindEngine::locallyValidUtf16(model, cut - 1, cut + by.size() + 1)) {
            // Lone surrogates inserted: the loop searches such a text its way.
            return handOver(model.toString(), from);
        }
        // The matches that stay, then the ones found again up to the cut. How far the attempts
        // read grows along the chain and the cut only moves back, so the end of the matches
        // that stay only moves back too.
        while (stays != chain.cbegin() && (stays - 1)->readsBefore > cut) {
            --stays;
        }
        found = stays != chain.cbegin();
        qsizetype offset = 0;
        if (found) {
            current = *(stays - 1);
            if (current.length == 0) {
                return handOver(model.toString(), from);
            }
            offset = current.start + current.length;
        }
        // Right after the entry just replaced, the build already looked up to it.
        const bool known =
            currentInChain != chain.cend() && currentInChain == stays && stays->clearBefore;
        currentInChain = found ? stays - 1 : chain.cend();
        if (!known) {
            const bool foundBefore = found;
            const int startBefore = current.start;
            if (!chainMaker.findBefore(cut, offset, &found, &current)) {
                return handOver(model.toString(), from);
            }
            if (found && (!foundBefore || current.start != startBefore)) {
                currentInChain = chain.cend(); // found again on the cut original
            }
        }
        if (model.size() > MaxTextSize) {
            break;
        }
    }
    return finish(m_run.replaced > 0 ? model.toString() : QString());
}

} // namespace

namespace ZuOnePassReplace {

bool applies(const QString &pattern, long options)
{
    if ((options & ZuFind::FindBackwards) && (options & ZuFind::RegularExpression)) {
        return true; // checks what each step reads as it goes
    }
    if (options & ZuFind::RegularExpression) {
        // The word boundaries of whole words look back from the start; the forward search
        // puts the current text there.
        return readsOnlyForward(pattern);
    }
    return (options & ZuFind::CaseSensitive) || !hasSurrogates(pattern);
}

Run replaceAll(const QString &text, const QString &pattern, const QString &replacement, int start,
               long options, bool recordEdits)
{
    OnePassRun run(text, pattern, replacement, options, recordEdits);
    if (!(options & ZuFind::FindBackwards)) {
        return run.forward(start);
    }
    return (options & ZuFind::RegularExpression) ? run.backwardRegExp(start) : run.backward(start);
}

} // namespace ZuOnePassReplace
