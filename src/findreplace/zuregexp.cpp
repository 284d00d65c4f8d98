// SPDX-License-Identifier: MIT
#include "zuregexp_p.h"

#include "zufind.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <time.h>

namespace ZuFindEngine {

namespace {

// PCRE2's own default, which QRegularExpression leaves in place: a single attempt may take this
// many steps, so every expression that matched before still matches.
constexpr quint32 AttemptStepLimit = 10000000;
// A runaway attempt needs no more; PCRE2's default (20 GB) would let one exhaust memory first.
constexpr quint32 HeapLimitKiB = 256 * 1024;
// Steps one call may spend over all the start positions it tries, so that a call returns
// within a few milliseconds and the deadline is looked at often.
constexpr quint32 ChunkStepBudget = 2000000;
// Below this a step limit would refuse ordinary attempts, which take a handful of steps.
constexpr quint32 MinimumStepLimit = 1000;
constexpr qsizetype FirstChunk = 64;
constexpr qsizetype LargestChunk = ChunkStepBudget / MinimumStepLimit;
// The JIT stack of QRegularExpression; deeper attempts fall back to the interpreter.
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 512 * 1024;

// The word characters of whole-word search as expression classes: letters, decimal digits,
// combining marks (which continue the word of their letter) and the underscore.
const QLatin1String WordClass("[\\p{L}\\p{Nd}\\p{M}_]");

QString wordBoundary()
{
    // \b with our word characters: PCRE2's \b does not count combining marks.
    return QLatin1String("(?:(?<=") + WordClass + QLatin1String(")(?!") + WordClass
        + QLatin1String(")|(?<!") + WordClass + QLatin1String(")(?=") + WordClass
        + QLatin1String("))");
}

bool isAnchored(const QString &pattern)
{
    return pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$'));
}

// Every line end a text from a file or a widget may hold counts for ^, $ and the dot: CR, LF,
// CRLF, U+2028, U+2029 (and the other Unicode newlines).
const QLatin1String NewlineVerb("(*ANY)");

QString sourceFor(const QString &pattern, long options)
{
    if (isAnchored(pattern) || !(options & ZuFind::WholeWordsOnly)) {
        return NewlineVerb + pattern;
    }
    // Grouped, so that an alternation stays inside the boundaries; \E ends an open \Q.
    return NewlineVerb + wordBoundary() + QLatin1String("(?:") + pattern + QLatin1String("\\E)")
        + wordBoundary();
}

QRegularExpression::PatternOptions twinOptions(const QString &pattern, long options)
{
    QRegularExpression::PatternOptions po = QRegularExpression::UseUnicodePropertiesOption;
    if (isAnchored(pattern)) {
        po |= QRegularExpression::MultilineOption;
    }
    if (!(options & ZuFind::CaseSensitive)) {
        po |= QRegularExpression::CaseInsensitiveOption;
    }
    return po;
}

quint32 compileOptions(QRegularExpression::PatternOptions po)
{
    // What QRegularExpression passes for these options, and the offset limit that chunking uses.
    quint32 flags = PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT;
    if (po & QRegularExpression::UseUnicodePropertiesOption) {
        flags |= PCRE2_UCP;
    }
    if (po & QRegularExpression::MultilineOption) {
        flags |= PCRE2_MULTILINE;
    }
    if (po & QRegularExpression::CaseInsensitiveOption) {
        flags |= PCRE2_CASELESS;
    }
    return flags;
}

// Verbs in the pattern ((*COMMIT), (*SKIP), ...) and \G depend on one call trying every start
// position; such expressions are searched in one call, bounded per attempt only.
bool allowsChunks(const QString &pattern)
{
    return !pattern.contains(QLatin1String("(*")) && !pattern.contains(QLatin1String("\\G"));
}

bool isLimitError(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT
        || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY
        || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// A limit on the CR or the LF of a CRLF moves past the pair, so that PCRE2 decides itself whether
// to try between the two: its JIT, given a limit right on the LF, starts an attempt there that it
// makes neither without a limit nor with any other.
qsizetype clearOfCrLf(const QString &subject, qsizetype limit)
{
    const qsizetype size = subject.size();
    for (;;) {
        if (limit < 0 || limit >= size) {
            return -1;
        }
        if (subject.at(limit) == u'\r' && limit + 1 < size && subject.at(limit + 1) == u'\n') {
            limit += 2;
        } else if (limit > 0 && subject.at(limit) == u'\n' && subject.at(limit - 1) == u'\r') {
            ++limit;
        } else {
            return limit;
        }
    }
}

PCRE2_SPTR subjectOf(const QString &s)
{
    // Not utf16(), which copies a string made by fromRawData to end it with a null.
    return reinterpret_cast<PCRE2_SPTR>(s.constData());
}

} // namespace

qint64 Deadline::now()
{
#ifdef CLOCK_MONOTONIC_COARSE
    // A few nanoseconds where the precise clock takes some twenty, to within a few milliseconds.
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
#else
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.nsecsElapsed();
#endif
}

bool Deadline::expired(qsizetype position)
{
    // Generous next to a plain scan (a few nanoseconds per character, also in debug builds).
    constexpr qint64 BaseNs = 1000000000;
    constexpr qint64 PerCharacterNs = 100;
    if (m_origin < 0) {
        m_origin = position;
    }
    const qsizetype covered = std::max<qsizetype>(position - m_origin, 0);
    return now() - m_start > BaseNs + qint64(covered) * PerCharacterNs;
}

struct RegExp::Data
{
    pcre2_code *code = nullptr;
    pcre2_match_data *matchData = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *jitStack = nullptr;
    bool jit = false;
    bool chunks = true;
    bool valid = false;
    // The chunk of the last call that found a match: where the next search starts, since the
    // searches of a text go on from each other and every call costs its own setting up.
    qsizetype chunk = FirstChunk;

    ~Data()
    {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

RegExp::RegExp(const QString &pattern, long options)
    : d(std::make_unique<Data>())
{
    const QString source = sourceFor(pattern, options);
    const QRegularExpression::PatternOptions po = twinOptions(pattern, options);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    d->code = pcre2_compile(subjectOf(source), PCRE2_SIZE(source.size()), compileOptions(po),
                            &error, &errorOffset, nullptr);
    if (d->code && source.size() != NewlineVerb.size() + pattern.size()) {
        // The wrapping must not make an invalid pattern valid ("a)|(b").
        pcre2_code *bare = pcre2_compile(subjectOf(pattern), PCRE2_SIZE(pattern.size()),
                                         compileOptions(po), &error, &errorOffset, nullptr);
        if (!bare) {
            pcre2_code_free(d->code);
            d->code = nullptr;
        }
        pcre2_code_free(bare);
    }
    if (!d->code) {
        // Invalid for the one-pass replace too, which compiles nothing itself.
        m_twin = QRegularExpression(pattern, po);
        return;
    }
    // Partial matching serves the one-pass backward replace.
    d->jit = pcre2_jit_compile(d->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;
    d->matchData = pcre2_match_data_create_from_pattern(d->code, nullptr);
    d->context = pcre2_match_context_create(nullptr);
    pcre2_set_heap_limit(d->context, HeapLimitKiB);
    if (d->jit) {
        d->jitStack = pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr);
        pcre2_jit_stack_assign(d->context, nullptr, d->jitStack);
    }
    d->chunks = allowsChunks(pattern);
    m_twin = QRegularExpression(source, po);
    // Asked at every search; the twin's answer takes a lock each time.
    d->valid = d->matchData && d->context && m_twin.isValid();
}

RegExp::~RegExp() = default;

bool RegExp::isValid() const
{
    return d->valid;
}

int RegExp::matchOnce(const QString &subject, qsizetype offset, qsizetype limit, quint32 flags,
                      quint32 stepLimit) const
{
    pcre2_set_offset_limit(d->context, limit < 0 ? PCRE2_UNSET : PCRE2_SIZE(limit));
    pcre2_set_match_limit(d->context, stepLimit);
    flags |= PCRE2_NO_UTF_CHECK;
    int rc = pcre2_match(d->code, subjectOf(subject), PCRE2_SIZE(subject.size()),
                         PCRE2_SIZE(offset), flags, d->matchData, d->context);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        // The interpreter keeps its backtracking on the heap, bounded by the heap limit.
        rc = pcre2_match(d->code, subjectOf(subject), PCRE2_SIZE(subject.size()),
                         PCRE2_SIZE(offset), flags | PCRE2_NO_JIT, d->matchData, d->context);
    }
    return rc;
}

void RegExp::readSpan(Span *found) const
{
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(d->matchData);
    found->start = qsizetype(ovector[0]);
    // \K moves the start on, never past the end: PCRE2 refuses \K inside look-arounds.
    found->length = qsizetype(ovector[1]) - qsizetype(ovector[0]);
    found->attemptStart = qsizetype(pcre2_get_startchar(d->matchData));
}

Outcome RegExp::search(const QString &subject, qsizetype offset, Deadline &deadline, Span *found,
                       bool afterEmpty, qsizetype lastStart) const
{
    *found = Span();
    if (!isValid() || offset < 0 || offset > subject.size()) {
        return Outcome::NotFound;
    }
    if (offset > 0 && offset < subject.size() && subject.at(offset).isLowSurrogate()
        && subject.at(offset - 1).isHighSurrogate()) {
        ++offset;
    }
    if (lastStart >= 0 && offset > lastStart) {
        return Outcome::NotFound;
    }
    if (afterEmpty || !d->chunks) {
        const quint32 flags = afterEmpty ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        const int rc =
            matchOnce(subject, offset, clearOfCrLf(subject, lastStart), flags, AttemptStepLimit);
        if (rc >= 0) {
            readSpan(found);
            if (lastStart >= 0 && found->attemptStart > lastStart) {
                *found = Span();
                return Outcome::NotFound;
            }
            found->afterEmpty = afterEmpty;
            return Outcome::Found;
        }
        return isLimitError(rc) ? Outcome::TooComplex : Outcome::NotFound;
    }
    return chunkedSearch(subject, offset, lastStart, deadline, found);
}

// Tries the start positions a few at a time (an offset limit bounds each call), with a step
// limit that keeps each call short; a call that runs into that limit is repeated over fewer
// positions, down to one position with the full step limit of an attempt.
Outcome RegExp::chunkedSearch(const QString &subject, qsizetype offset, qsizetype lastStart,
                              Deadline &deadline, Span *found) const
{
    const qsizetype size = subject.size();
    qsizetype chunk = std::max(d->chunk, FirstChunk);
    for (;;) {
        if (deadline.expired(offset)) {
            return Outcome::TooComplex;
        }
        // A limit past lastStart by a CRLF at most; a match found there does not count.
        const bool last = lastStart >= 0 && offset + chunk - 1 >= lastStart;
        const qsizetype limit = clearOfCrLf(subject, last ? lastStart : offset + chunk - 1);
        const quint32 stepLimit = chunk == 1
            ? AttemptStepLimit
            : std::max<quint32>(ChunkStepBudget / quint32(chunk), MinimumStepLimit);
        const int rc = matchOnce(subject, offset, limit, 0, stepLimit);
        if (rc >= 0) {
            d->chunk = chunk;
            readSpan(found);
            if (lastStart >= 0 && found->attemptStart > lastStart) {
                *found = Span();
                return Outcome::NotFound;
            }
            return Outcome::Found;
        }
        if (isLimitError(rc)) {
            if (chunk == 1) {
                return Outcome::TooComplex;
            }
            chunk = std::max<qsizetype>(chunk / 8, 1);
            continue;
        }
        if (rc != PCRE2_ERROR_NOMATCH || limit == -1 || last) {
            return Outcome::NotFound;
        }
        offset = limit + 1;
        if (subject.at(offset - 1).isHighSurrogate() && offset < size
            && subject.at(offset).isLowSurrogate()) {
            ++offset;
        }
        chunk = std::min(chunk * 4, LargestChunk);
    }
}

RegExp::Partial RegExp::partialSearch(const QString &subject, qsizetype offset, Span *found,
                                      bool anchored) const
{
    *found = Span();
    if (!isValid() || offset < 0 || offset > subject.size()) {
        return Partial::NotFound;
    }
    const quint32 flags = PCRE2_PARTIAL_HARD | (anchored ? PCRE2_ANCHORED : 0);
    const int rc = matchOnce(subject, offset, -1, flags, AttemptStepLimit);
    if (rc >= 0) {
        readSpan(found);
        return Partial::Found;
    }
    if (rc == PCRE2_ERROR_PARTIAL) {
        return Partial::Partial;
    }
    return isLimitError(rc) ? Partial::TooComplex : Partial::NotFound;
}

QRegularExpressionMatch RegExp::matchObject(const QString &subject, const Span &span) const
{
    const auto trusted = QRegularExpression::DontCheckSubjectStringMatchOption;
    if (span.afterEmpty) {
        // Only a global match repeats the retry after the empty match at the same place.
        QRegularExpressionMatchIterator it = m_twin.globalMatch(
            subject, span.attemptStart, QRegularExpression::NormalMatch, trusted);
        for (int i = 0; i < 2 && it.hasNext(); ++i) {
            QRegularExpressionMatch m = it.next();
            if (i == 1) {
                return m;
            }
        }
        return QRegularExpressionMatch();
    }
    return m_twin.match(subject, span.attemptStart, QRegularExpression::NormalMatch,
                        trusted | QRegularExpression::AnchorAtOffsetMatchOption);
}

std::shared_ptr<const RegExp> regExp(const QString &pattern, long options)
{
    // Keyed by the pattern and the two bits that shape the expression. A caller alternates
    // between few expressions at a time (a find and a replace, with and without whole words);
    // a longer list would only lengthen the look-up.
    struct Entry
    {
        QString pattern;
        long bits = -1;
        std::shared_ptr<const RegExp> expression;
    };
    constexpr int Size = 4;
    thread_local Entry entries[Size];
    thread_local int next = 0;

    const long bits = options & (ZuFind::WholeWordsOnly | ZuFind::CaseSensitive);
    for (const Entry &e : entries) {
        if (e.bits == bits && e.expression && e.pattern == pattern) {
            return e.expression;
        }
    }
    Entry &e = entries[next];
    next = (next + 1) % Size;
    e.pattern = pattern;
    e.bits = bits;
    e.expression = std::make_shared<const RegExp>(pattern, options);
    return e.expression;
}

// Not 0 when one of the four code units in @p units is a surrogate: each lane is made 0 for a
// surrogate, and a lane that is 0 sets its top bit in the usual test for a zero lane.
static quint64 surrogateBits(const char16_t *units)
{
    constexpr quint64 Mask = 0xF800F800F800F800;
    constexpr quint64 Surrogates = 0xD800D800D800D800;
    constexpr quint64 Ones = 0x0001000100010001;
    constexpr quint64 Tops = 0x8000800080008000;
    quint64 word;
    std::memcpy(&word, units, sizeof word);
    const quint64 zeroForSurrogate = (word & Mask) ^ Surrogates;
    return (zeroForSurrogate - Ones) & ~zeroForSurrogate & Tops;
}

bool isValidUtf16(QStringView text)
{
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (i + 16 <= size) {
            const quint64 bits = surrogateBits(data + i) | surrogateBits(data + i + 4)
                | surrogateBits(data + i + 8) | surrogateBits(data + i + 12);
            if (bits == 0) {
                i += 16;
                continue;
            }
        }
        // One unit at a time until the next sixteen start clear of a pair.
        const qsizetype end = std::min(i + 16, size);
        for (; i < end; ++i) {
            if (!QChar::isSurrogate(data[i])) {
                continue;
            }
            if (!QChar::isHighSurrogate(data[i]) || i + 1 >= size
                || !QChar::isLowSurrogate(data[i + 1])) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

QString searchableText(const QString &text)
{
    if (isValidUtf16(text)) {
        return text;
    }
    QString copy = text;
    QChar *data = copy.data();
    const qsizetype size = copy.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
        } else if (data[i].isSurrogate()) {
            data[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return copy;
}

} // namespace ZuFindEngine
