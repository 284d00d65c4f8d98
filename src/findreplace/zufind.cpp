// SPDX-License-Identifier: MIT
#include "zufind.h"
#include "zufind_p.h"
#include "zuregexp_p.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionMatch>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Matching

bool ZuFind::isWordChar(QChar c)
{
    return ZuFindEngine::isWordCodePoint(c.unicode());
}

bool ZuFind::isWholeWordMatch(const QString &text, int start, int length, long options)
{
    return !(options & WholeWordsOnly) || ZuFindEngine::isWholeWordSpan(text, start, length);
}

namespace ZuFindEngine {

QRegularExpression expression(const QString &pattern, long options)
{
    return regExp(pattern, options)->twin();
}

bool splitsSurrogatePair(const QString &text, qsizetype offset)
{
    return offset > 0 && offset < text.size() && text.at(offset).isLowSurrogate()
        && text.at(offset - 1).isHighSurrogate();
}

bool isWordCodePoint(char32_t c)
{
    if (QChar::isLetter(c) || c == U'_') {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace ZuFindEngine

int ZuFindSearchCache::findPlain(const QString &text, const QString &pattern, int index,
                                 long options, int *matchedLength,
                                 const ZuFindEngine::PlainMatcher *matcher)
{
    const Qt::CaseSensitivity cs =
        (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    *matchedLength = 0;
    if (!(options & ZuFind::FindBackwards)) {
        if (index > text.size()) {
            return -1;
        }
        for (;;) {
            const qsizetype pos =
                matcher ? matcher->indexIn(text, index) : text.indexOf(pattern, index, cs);
            if (pos == -1) {
                return -1;
            }
            if (ZuFind::isWholeWordMatch(text, int(pos), int(pattern.size()), options)) {
                *matchedLength = int(pattern.size());
                return int(pos);
            }
            if (pos >= text.size()) {
                return -1;
            }
            index = int(pos) + 1;
        }
    }
    index = std::min(index, int(std::max<qsizetype>(text.size() - pattern.size(), 0)));
    if (index < 0) {
        return index;
    }
    for (;;) {
        const qsizetype pos = text.lastIndexOf(pattern, index, cs);
        if (pos == -1) {
            return -1;
        }
        if (ZuFind::isWholeWordMatch(text, int(pos), int(pattern.size()), options)) {
            *matchedLength = int(pattern.size());
            return int(pos);
        }
        if (pos == 0) {
            return -1;
        }
        index = int(pos) - 1;
    }
}

namespace ZuFindEngine {

// Where a backward search from @p index may let a match start at the latest, as
// QString::lastIndexOf counts it (a negative index counts from the end).
static qsizetype backwardEnd(qsizetype size, int index)
{
    return index < 0 ? size + index + 1 : qsizetype(index) + 1;
}

// The last match of a global match over @p subject that starts before @p end.
static Outcome lastMatchBefore(const RegExp &re, const QString &subject, qsizetype end,
                               Deadline &deadline, Span *found)
{
    *found = Span();
    const Outcome outcome =
        re.scan(subject, end, deadline, [found](const Span &span) { *found = span; });
    return outcome == Outcome::TooComplex ? outcome
        : found->start == -1              ? Outcome::NotFound
                                          : Outcome::Found;
}

static Outcome firstMatchFrom(const RegExp &re, const QString &subject, int index,
                              Deadline &deadline, Span *found)
{
    // A negative start counts from the end, as QRegularExpression::match counts it.
    const qsizetype from = index < 0 ? subject.size() + index : index;
    if (from < 0) {
        *found = Span();
        return Outcome::NotFound;
    }
    return re.search(subject, from, deadline, found);
}

// Hands a search's result out the way ZuFind::find does; a match object that QRegularExpression
// cannot make again for the span leaves the search undecided rather than wrong.
static int finishRegExp(const RegExp &re, const QString &subject, Outcome *outcome,
                        const Span &span, int *matchedLength, QRegularExpressionMatch *rmatch)
{
    if (rmatch) {
        // Only made when asked for: even an empty match object costs two allocations.
        QRegularExpressionMatch match;
        if (*outcome == Outcome::Found) {
            match = re.matchObject(subject, span);
            if (!match.hasMatch() || match.capturedStart(0) != span.start
                || match.capturedLength(0) != span.length) {
                match = QRegularExpressionMatch();
                *outcome = Outcome::TooComplex;
            }
        }
        *rmatch = match;
    }
    if (*outcome != Outcome::Found) {
        *matchedLength = 0;
        return -1;
    }
    *matchedLength = int(span.length);
    return int(span.start);
}

// Whether the last static search of this thread gave up on its expression.
static thread_local bool staticSearchTooComplex = false;

// The regular-expression path of ZuFind::find, without a find object's cache.
static int findRegExp(const QString &text, const QString &pattern, int index, long options,
                      int *matchedLength, QRegularExpressionMatch *rmatch)
{
    const std::shared_ptr<const RegExp> re = regExp(pattern, options);
    Outcome outcome = Outcome::NotFound;
    Span span;
    const QString subject = searchableText(text);
    if (re->isValid()) {
        Deadline deadline;
        outcome = (options & ZuFind::FindBackwards)
            ? lastMatchBefore(*re, subject, backwardEnd(subject.size(), index), deadline, &span)
            : firstMatchFrom(*re, subject, index, deadline, &span);
    }
    const int pos = finishRegExp(*re, subject, &outcome, span, matchedLength, rmatch);
    staticSearchTooComplex = outcome == Outcome::TooComplex;
    return pos;
}

} // namespace ZuFindEngine

bool ZuFind::lastSearchTooComplex()
{
    return ZuFindEngine::staticSearchTooComplex;
}

void ZuFindPrivate::setLastSearchTooComplex(bool tooComplex)
{
    ZuFindEngine::staticSearchTooComplex = tooComplex;
}

int ZuFind::find(const QString &text, const QString &pattern, int index, long options,
                 int *matchedLength, QRegularExpressionMatch *rmatch)
{
    if (options & RegularExpression) {
        return ZuFindEngine::findRegExp(text, pattern, index, options, matchedLength, rmatch);
    }
    ZuFindEngine::staticSearchTooComplex = false;
    return ZuFindSearchCache::findPlain(text, pattern, index, options, matchedLength);
}

namespace ZuFindEngine {

// Gathers the matches of findAll(); false once the limit is reached and one more was found.
class MatchList
{
public:
    explicit MatchList(int limit)
        : m_limit(limit)
    { }
    bool add(qsizetype position, qsizetype length)
    {
        if (m_limit >= 0 && m_matches.size() >= m_limit) {
            m_cutShort = true;
            return false;
        }
        m_matches.append({int(position), int(length)});
        return true;
    }
    bool cutShort() const { return m_cutShort; }
    QList<ZuFindMatch> take() { return std::move(m_matches); }

private:
    const int m_limit;
    bool m_cutShort = false;
    QList<ZuFindMatch> m_matches;
};

// The steps of the static find from @p from on, up to the first match starting at or after
// @p end; one search each, on the text checked once.
static bool findAllRegExp(const QString &text, const QString &pattern, long options, qsizetype from,
                          qsizetype end, MatchList *matches)
{
    const std::shared_ptr<const RegExp> re = regExp(pattern, options);
    if (!re->isValid()) {
        return true;
    }
    const QString subject = searchableText(text);
    // The attempts never go past the end of the range, where the expression may run away.
    const qsizetype lastStart = end > subject.size() ? -1 : end - 1;
    Deadline deadline;
    for (qsizetype offset = from; offset < end;) {
        Span span;
        const Outcome outcome = re->search(subject, offset, deadline, &span, false, lastStart);
        if (outcome == Outcome::TooComplex) {
            return false;
        }
        if (outcome == Outcome::NotFound || span.start >= end
            || !matches->add(span.start, span.length)) {
            break;
        }
        offset = span.start + 1;
    }
    return true;
}

static void findAllPlain(const QString &text, const QString &pattern, long options, qsizetype from,
                         qsizetype end, MatchList *matches)
{
    const PlainMatcher matcher(
        pattern, (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive);
    for (qsizetype index = from; index < end && index <= text.size();) {
        int length = 0;
        const int pos =
            ZuFindSearchCache::findPlain(text, pattern, int(index), options, &length, &matcher);
        if (pos < 0 || pos >= end || !matches->add(pos, length)) {
            break;
        }
        index = qsizetype(pos) + 1;
    }
}

} // namespace ZuFindEngine

QList<ZuFindMatch> ZuFind::findAll(const QString &text, const QString &pattern, long options,
                                   int limit, bool *complete)
{
    return findAllInRange(text, pattern, options, 0, -1, limit, complete);
}

QList<ZuFindMatch> ZuFind::findAllInRange(const QString &text, const QString &pattern, long options,
                                          int from, int to, int limit, bool *complete)
{
    options &= ~long(FindBackwards);
    const qsizetype start = std::max(from, 0);
    // A negative end takes in the very end of the text, where an empty match may lie.
    const qsizetype end = to < 0 ? text.size() + 1 : std::min<qsizetype>(to, text.size() + 1);
    ZuFindEngine::MatchList matches(limit);
    bool bounded = true;
    if (options & RegularExpression) {
        bounded = ZuFindEngine::findAllRegExp(text, pattern, options, start, end, &matches);
    } else {
        ZuFindEngine::findAllPlain(text, pattern, options, start, end, &matches);
    }
    ZuFindEngine::staticSearchTooComplex = !bounded;
    if (complete) {
        *complete = bounded && !matches.cutShort();
    }
    return matches.take();
}

// ---------------------------------------------------------------------------------------------
// Search cache

const ZuFindEngine::PlainMatcher &ZuFindSearchCache::plainMatcher(const QString &pattern,
                                                                  long options)
{
    const Qt::CaseSensitivity cs =
        (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!m_plainMatcher || m_plainMatcher->caseSensitivity() != cs
        || m_plainMatcher->pattern() != pattern) {
        m_plainMatcher.emplace(pattern, cs);
    }
    return *m_plainMatcher;
}

bool ZuFindSearchCache::isValidUtf16(const QString &text)
{
    if (m_validity == Unknown) {
        m_validity = ZuFindEngine::isValidUtf16(text) ? Valid : Invalid;
    }
    return m_validity == Valid;
}

void ZuFindSearchCache::textEdited(const QString &text, qsizetype from, qsizetype to)
{
    const Validity before = m_validity;
    textChanged();
    // Validity is a local property: only the edited span and its neighbours can have changed.
    if (before == Valid) {
        m_validity = ZuFindEngine::locallyValidUtf16(text, from - 1, to + 1) ? Valid : Invalid;
    }
}

const QString &ZuFindSearchCache::subject(const QString &text)
{
    if (isValidUtf16(text)) {
        return text;
    }
    if (m_subjectVersion != m_version) {
        m_subjectVersion = m_version;
        m_subject = ZuFindEngine::searchableText(text);
    }
    return m_subject;
}

int ZuFindSearchCache::search(const QString &text, const QString &pattern, int index, long options,
                              int *matchedLength, QRegularExpressionMatch *rmatch)
{
    using namespace ZuFindEngine;
    m_tooComplex = false;
    if (!(options & ZuFind::RegularExpression)) {
        return ZuFindSearchCache::findPlain(text, pattern, index, options, matchedLength,
                                            &plainMatcher(pattern, options));
    }
    const std::shared_ptr<const RegExp> re = regExp(pattern, options);
    const QString &searched = subject(text);
    Outcome outcome = Outcome::NotFound;
    Span span;
    if (re->isValid()) {
        Deadline deadline;
        outcome = !(options & ZuFind::FindBackwards)
            ? firstMatchFrom(*re, searched, index, deadline, &span)
            : backwardRegExp(re, searched, backwardEnd(searched.size(), index), !rmatch, deadline,
                             &span);
    }
    const int pos = finishRegExp(*re, searched, &outcome, span, matchedLength, rmatch);
    m_tooComplex = outcome == Outcome::TooComplex;
    return pos;
}

// The last match of a global match over the whole text that starts before @p end, as
// QString::lastIndexOf finds it. Where the text stays, the matches of that global match are
// worked out once per text and expression, so each step is a binary search; a replace run
// changes the text after nearly every step, so it walks the global match only as far as needed.
ZuFindEngine::Outcome
ZuFindSearchCache::backwardRegExp(const std::shared_ptr<const ZuFindEngine::RegExp> &re,
                                  const QString &subject, qsizetype end, bool keepChain,
                                  ZuFindEngine::Deadline &deadline, ZuFindEngine::Span *found)
{
    using namespace ZuFindEngine;
    const bool chainIsCurrent = m_chainVersion == m_version && m_chainExpression == re;
    if (!keepChain && !chainIsCurrent) {
        return lastMatchBefore(*re, subject, end, deadline, found);
    }
    if (!chainIsCurrent) {
        m_chain.clear();
        const Outcome outcome = re->scan(subject, subject.size() + 1, deadline,
                                         [this](const Span &span) { m_chain.append(span); });
        // A scan that gave up still knows every match before the place it gave up at: the
        // search after its last match.
        m_chainReach = outcome != Outcome::TooComplex ? subject.size() + 1
            : m_chain.isEmpty()                       ? 0
                                : m_chain.last().start + m_chain.last().length;
        m_chainVersion = m_version;
        m_chainExpression = re;
    }
    if (end > m_chainReach) {
        // What lies beyond is searched only as far as the step needs.
        return lastMatchBefore(*re, subject, end, deadline, found);
    }
    const auto it = std::lower_bound(m_chain.cbegin(), m_chain.cend(), end,
                                     [](const Span &s, qsizetype pos) { return s.start < pos; });
    if (it == m_chain.cbegin()) {
        *found = Span();
        return Outcome::NotFound;
    }
    *found = *(it - 1);
    return Outcome::Found;
}

// ---------------------------------------------------------------------------------------------
// Find object

ZuFindPrivate::ZuFindPrivate(ZuFind *q, const QString &pattern, long options, QWidget *findDialog)
    : q_ptr(q)
    , ownerDialog(findDialog)
    , callerIds(false)
    , patternChanged(false)
    , lastPattern(QLatin1String(""))
    , pattern(pattern)
    , options(options)
    , promptClosed(false)
    , lastWasMatch(false)
{ }

ZuFindPrivate::~ZuFindPrivate()
{
    for (DeletionGuard *g = guards; g; g = g->m_outer) {
        g->m_deleted = true;
    }
    if (promptDialog) {
        promptDialog->deleteLater();
    }
    items.clear();
}

ZuFind::ZuFind(const QString &pattern, long options, QWidget *parent)
    : ZuFind(*new ZuFindPrivate(this, pattern, options, nullptr), pattern, options, parent, nullptr)
{ }

ZuFind::ZuFind(const QString &pattern, long options, QWidget *parent, QWidget *findDialog)
    : ZuFind(*new ZuFindPrivate(this, pattern, options, findDialog), pattern, options, parent,
             findDialog)
{ }

ZuFind::ZuFind(ZuFindPrivate &dd, const QString &pattern, long options, QWidget *parent,
               QWidget *findDialog)
    : QObject(parent)
    , d_ptr(&dd)
{
    Q_UNUSED(pattern)
    Q_UNUSED(findDialog)
    setOptions(options);
}

ZuFind::~ZuFind() = default;

bool ZuFind::needData() const
{
    Q_D(const ZuFind);
    if (d->options & FindBackwards) {
        return d->index < 0 && !d->lastWasMatch;
    }
    return d->index == -1;
}

void ZuFind::setData(const QString &text, int start)
{
    setData(-1, text, start);
}

void ZuFind::setData(int id, const QString &text, int start)
{
    Q_D(ZuFind);
    // Ids below -1 mean nothing: refused as a whole, in either mode.
    if (id < -1) {
        return;
    }
    if (d->options & IncrementalFind) {
        // Without an id a text is the item after the current one, or the first of all.
        const int nextId = d->items.isEmpty() ? 0 : d->currentItem + 1;
        const int itemId = id == -1 ? nextId : id;
        // An id past the end of the list is refused as a whole, so that the list never gets a
        // gap and no position outside it is ever used.
        if (itemId < 0 || itemId > d->items.size()) {
            return;
        }
        if (id != -1) {
            d->callerIds = true;
        }
        const ZuFindPrivate::TextItem item {text, itemId, ++d->lastVersion};
        if (itemId == d->items.size()) {
            d->items.append(item);
        } else {
            d->items[itemId] = item;
        }
        id = itemId;
        if (!needData()) {
            return; // the search goes on in the old text
        }
    }
    d->setText(text, (d->options & IncrementalFind) ? d->items.at(id).version : 0);
    if (start == -1) {
        start = (d->options & FindBackwards) ? int(text.size()) : 0;
    }
    d->index = start;
    d->currentItem = id;
    d->lastWasMatch = false;
}

ZuFind::Result ZuFind::find()
{
    Q_D(ZuFind);
    d->tooComplex = false;
    const bool backwards = d->options & FindBackwards;
    if ((d->options & IncrementalFind) && !d->hasItem(d->currentItem)) {
        // Nothing was fed that could be searched.
        d->index = -1;
        d->lastWasMatch = false;
        return NoMatch;
    }
    if (d->lastWasMatch && !d->patternChanged) {
        if (backwards) {
            if (d->index == 0) {
                d->index = -1;
                d->lastWasMatch = false;
                return NoMatch;
            }
            --d->index;
        } else {
            ++d->index;
        }
    }
    d->patternChanged = false;
    if (d->options & IncrementalFind) {
        switch (d->prepareIncremental()) {
        case ZuFindPrivate::ReportedRecord:
            return Match;
        case ZuFindPrivate::NothingToDo:
            return NoMatch;
        case ZuFindPrivate::SearchOn:
            break;
        }
    }
    return d->searchLoop();
}

ZuFindPrivate::MatchRecord ZuFindPrivate::recordFor(const QString &prefix) const
{
    if (prefix.isEmpty()) {
        return emptyPatternMatch ? *emptyPatternMatch : MatchRecord();
    }
    return history.value(prefix, MatchRecord());
}

ZuFindPrivate::Preparation ZuFindPrivate::prepareIncremental()
{
    // Erasing, or coming back to the longest prefix that matched after a longer one failed
    // (index -1): both are answered from the history.
    if (pattern.size() < lastPattern.size() || (pattern == lastPattern && index == -1)) {
        return prepareErased();
    }
    if (pattern.size() > lastPattern.size()) {
        return prepareTyped();
    }
    if (pattern != lastPattern) {
        restartIncremental();
    }
    return SearchOn;
}

ZuFindPrivate::Preparation ZuFindPrivate::prepareErased()
{
    const QString typed = pattern;
    MatchRecord record = recordFor(typed);
    const QString previous = lastPattern;
    lastPattern = typed;
    if (!isUsable(record)) {
        restartIncremental();
        return SearchOn;
    }
    // Not even where the empty pattern matched may be reported again once its item changed: the
    // position may lie outside the new text.
    const bool clean = !isStale(record);
    if (!clean) {
        record = lastCleanRecord();
        if (!isUsable(record)) {
            // No shorter prefix to go back to: rebuild from the start.
            pattern = typed;
            restartIncremental();
            return SearchOn;
        }
    }
    pruneHistoryAbove(previous);
    makeCurrent(record);
    if (!clean) {
        return SearchOn;
    }
    lastPattern = pattern;
    if (reportMatch()) {
        lastWasMatch = true;
    }
    return ReportedRecord;
}

ZuFindPrivate::MatchRecord ZuFindPrivate::lastCleanRecord()
{
    MatchRecord record;
    do {
        pattern.chop(ZuFindEngine::lastCodePointLength(pattern));
        record = recordFor(pattern);
    } while (isUsable(record) && isStale(record) && !pattern.isEmpty());
    return record;
}

void ZuFindPrivate::pruneHistoryAbove(const QString &previous)
{
    for (QString longer = previous; longer.size() > pattern.size(); longer.chop(1)) {
        history.remove(longer);
    }
}

void ZuFindPrivate::makeCurrent(const MatchRecord &record)
{
    setItemText(record.itemId);
    // A stale position may lie past the end of the present text.
    index = std::min(record.index, int(text.size()));
    matchedLength = record.matchedLength;
}

ZuFindPrivate::Preparation ZuFindPrivate::prepareTyped()
{
    if (!pattern.startsWith(lastPattern)) {
        restartIncremental();
        return SearchOn;
    }
    if (index == -1) {
        return NothingToDo;
    }
    // Search the typed characters one at a time, each from where the shorter prefix matched.
    const qsizetype grown = ZuFindEngine::nextPrefixLength(pattern, lastPattern.size());
    lastPattern = pattern;
    pattern.truncate(grown);
    return SearchOn;
}

void ZuFindPrivate::restartIncremental()
{
    if (emptyPatternMatch && hasItem(emptyPatternMatch->itemId)) {
        setItemText(emptyPatternMatch->itemId);
        index = std::min(emptyPatternMatch->index, int(text.size()));
    } else {
        // Start over from the first item, so that it is searched too.
        const bool backwards = options & ZuFind::FindBackwards;
        if (items.isEmpty()) {
            setText(QString(), 0);
            currentItem = 0;
        } else {
            setItemText(0);
        }
        index = backwards ? int(text.size()) : 0;
    }
    matchedLength = 0;
    history.clear();
    emptyPatternMatch.reset();
    lastPattern = pattern;
    pattern.clear();
}

bool ZuFindPrivate::reportMatch()
{
    Q_Q(ZuFind);
    const DeletionGuard guard(this);
    if (callerIds) {
        Q_EMIT q->textFoundAtId(currentItem, index, matchedLength);
    } else {
        Q_EMIT q->textFound(text, index, matchedLength);
    }
    return !guard.deleted();
}

ZuFind::Result ZuFindPrivate::searchLoop()
{
    Q_Q(ZuFind);
    const bool backwards = options & ZuFind::FindBackwards;
    const bool incremental = options & ZuFind::IncrementalFind;
    for (;;) {
        index = cache.search(text, pattern, index, options, &matchedLength, nullptr);
        if (cache.lastSearchTooComplex()) {
            // Neither this item nor the next can be told apart from a miss: stop here.
            tooComplex = true;
            index = -1;
            lastWasMatch = false;
            return ZuFind::NoMatch;
        }
        // A plain backward search given a negative start returns that start: no match either.
        if (index < 0) {
            if (currentItem >= -1 && currentItem + 1 < items.size()) {
                setItemText(currentItem + 1);
                index = backwards ? int(text.size()) : 0;
                continue;
            }
            if (incremental) {
                const QString failed = pattern;
                pattern = lastPattern;
                lastPattern = failed.chopped(ZuFindEngine::lastCodePointLength(failed));
            }
            index = -1;
            lastWasMatch = false;
            return ZuFind::NoMatch;
        }
        if (!q->validateMatch(text, index, matchedLength)) {
            index += backwards ? -1 : 1;
            if (index == -1) {
                lastWasMatch = false;
                return ZuFind::NoMatch;
            }
            continue;
        }
        if (incremental) {
            const MatchRecord record {currentItem, index, matchedLength, textVersion};
            if (pattern.isEmpty()) {
                emptyPatternMatch = std::make_unique<MatchRecord>(record);
            } else {
                history.insert(pattern, record);
            }
            if (pattern.size() < lastPattern.size()) {
                pattern =
                    lastPattern.left(ZuFindEngine::nextPrefixLength(lastPattern, pattern.size()));
                continue;
            }
        }
        ++matchCount;
        if (!reportMatch()) {
            return ZuFind::Match;
        }
        if (!promptClosed) {
            if (QDialog *prompt = q->findNextDialog(true)) {
                prompt->show();
            }
        }
        lastWasMatch = true;
        return ZuFind::Match;
    }
}

void ZuFindPrivate::onPromptFinished()
{
    Q_Q(ZuFind);
    const DeletionGuard guard(this);
    Q_EMIT q->dialogClosed();
    if (!guard.deleted()) {
        promptClosed = true;
    }
}

int ZuFind::numMatches() const
{
    Q_D(const ZuFind);
    return d->matchCount;
}

int ZuFind::index() const
{
    Q_D(const ZuFind);
    return d->index;
}

QString ZuFind::pattern() const
{
    Q_D(const ZuFind);
    return d->pattern;
}

long ZuFind::options() const
{
    Q_D(const ZuFind);
    return d->options;
}

void ZuFind::setOptions(long options)
{
    Q_D(ZuFind);
    d->options = options;
}

void ZuFind::setPattern(const QString &pattern)
{
    Q_D(ZuFind);
    if (pattern != d->pattern) {
        d->patternChanged = true;
        d->matchCount = 0;
    }
    d->pattern = pattern;
    setOptions(options());
}

void ZuFind::resetCounts()
{
    Q_D(ZuFind);
    d->matchCount = 0;
}

bool ZuFind::validateMatch(const QString &text, int index, int matchedLength)
{
    Q_UNUSED(text)
    Q_UNUSED(index)
    Q_UNUSED(matchedLength)
    return true;
}

QWidget *ZuFind::parentWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

QWidget *ZuFind::dialogsParent() const
{
    Q_D(const ZuFind);
    if (d->ownerDialog) {
        return d->ownerDialog;
    }
    if (d->promptDialog) {
        return d->promptDialog;
    }
    return parentWidget();
}

QDialog *ZuFind::findNextDialog(bool create)
{
    Q_D(ZuFind);
    if (!d->promptDialog && create) {
        auto *prompt = new ZuFindNextDialog(d->pattern, parentWidget());
        d->promptDialog = prompt;
        connect(prompt->findButton, &QPushButton::clicked, this, &ZuFind::findNext);
        connect(prompt, &QDialog::finished, this, [d] { d->onPromptFinished(); });
    }
    return d->promptDialog;
}

void ZuFind::closeFindNextDialog()
{
    Q_D(ZuFind);
    if (d->promptDialog) {
        d->promptDialog->deleteLater();
        d->promptDialog = nullptr;
    }
    d->promptClosed = true;
}

// ---------------------------------------------------------------------------------------------
// End of a search: the final report and the restart question, of find and of replace

QString ZuFindPrivate::matchCountText(bool wrapped) const
{
    if (matchCount != 0) {
        return zuI18np("1 match found.", "%1 matches found.", matchCount);
    }
    return wrapped ? zuI18n("<qt>No matches found for '<b>%1</b>'.</qt>", pattern.toHtmlEscaped())
                   : zuI18n("No matches found for '<b>%1</b>'.", pattern.toHtmlEscaped());
}

QString ZuFindPrivate::endReachedText(bool backwards)
{
    return backwards ? zuI18n("Beginning of document reached.")
                     : zuI18n("End of document reached.");
}

void ZuFindPrivate::showFinalReport(QWidget *parent, const QString &text)
{
    ZuMessageBox::information(parent, text, QString(), QString(), 1);
}

bool ZuFindPrivate::askToRestart(QWidget *parent, const QString &text, const ZuGuiItem &restart,
                                 const ZuGuiItem &stop) const
{
    // The question runs an event loop, in which the object may be deleted (by a timer, or with
    // the window it searches): then there is nothing left to restart.
    const DeletionGuard guard(const_cast<ZuFindPrivate *>(this));
    const int answer =
        ZuMessageBox::questionTwoActions(parent, text, QString(), restart, stop, QString(), 1);
    return !guard.deleted() && answer == ZuMessageBox::PrimaryAction;
}

bool ZuFindPrivate::reportTooComplex(QWidget *parent) const
{
    if (!tooComplex) {
        return false;
    }
    ZuMessageBox::error(parent,
                        zuI18n("<qt>The search for '<b>%1</b>' was stopped: the expression is too "
                               "complex.</qt>",
                               pattern.toHtmlEscaped()));
    return true;
}

void ZuFind::displayFinalDialog() const
{
    Q_D(const ZuFind);
    if (d->reportTooComplex(dialogsParent())) {
        return;
    }
    ZuFindPrivate::showFinalReport(dialogsParent(), d->matchCountText(true));
}

bool ZuFind::shouldRestart(bool forceQuestion, bool showCount) const
{
    Q_D(const ZuFind);
    if (d->reportTooComplex(dialogsParent())) {
        return false; // the other end would stop the same way
    }
    if (!forceQuestion && !(d->options & FromCursor)) {
        displayFinalDialog();
        return false;
    }
    const bool backwards = d->options & FindBackwards;
    QString message =
        showCount ? d->matchCountText(false) : ZuFindPrivate::endReachedText(backwards);
    message += QLatin1String("<br><br>");
    message +=
        backwards ? zuI18n("Continue from the end?") : zuI18n("Continue from the beginning?");
    const QString text = QStringLiteral("<qt>%1</qt>").arg(message);
    const bool yes = d->askToRestart(dialogsParent(), text, ZuStandardGuiItem::cont(),
                                     ZuStandardGuiItem::stop());
    if (yes) {
        // The next run covers the whole document; its end is reported, not asked about.
        const_cast<ZuFindPrivate *>(d)->options &= ~FromCursor;
    }
    return yes;
}

// ---------------------------------------------------------------------------------------------
// Find Next prompt

ZuFindNextDialog::ZuFindNextDialog(const QString &pattern, QWidget *parent)
    : QDialog(parent)
    , pattern(pattern)
{
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    layout->addWidget(label);

    findButton = new QPushButton;
    findButton->setDefault(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(findButton, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    retranslateUi();
}

void ZuFindNextDialog::retranslateUi()
{
    setWindowTitle(zuI18n("Find Next"));
    label->setText(
        zuI18n("<qt>Find next occurrence of '<b>%1</b>'?</qt>", pattern.toHtmlEscaped()));
    ZuGuiItem::assign(findButton, ZuStandardGuiItem::find());
}

void ZuFindNextDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(event);
}
