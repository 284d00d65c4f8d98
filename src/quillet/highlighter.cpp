// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>

#include "highlighter_p.h"
#include "textdiff_p.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace Quillet {

namespace {

// Milliseconds of checking allowed between two turns of the event loop: well under the 50 ms
// at which a pause in typing or scrolling becomes noticeable, with room for Qt's own work.
constexpr int syncBudgetMs = 12;
// A whole slice, its relayout included, aims at half of those 50 ms; what the last relayout took
// is taken off the checking time, which never drops below the minimum so that every slice gets on.
constexpr qint64 sliceTargetMs = 25;
constexpr qint64 minSliceCheckMs = 4;
// How far one slice reaches into text that is not laid out yet: laying out this much takes a
// few milliseconds.
constexpr int layoutAheadChars = 16000;
// After work done in one go (QSyntaxHighlighter's first walk, loading a dictionary) the next
// slice waits this long, so that input and timers that came due meanwhile get a turn first.
constexpr int restAfterDearWorkMs = 2;
// A block this long is checked a piece at a time, and after an edit only around the edit.
// Checking this many characters with a cold cache takes about a slice's budget.
constexpr int pieceChars = 8000;
// An edit whose neighbourhood reaches further is rechecked in slices like any long block.
constexpr int maxEditWindowChars = 4 * pieceChars;
// A slice ends once its marks changed in this much text. Each relayout of a shown edit costs a
// walk over the rest of the document (about 3 ms per megabyte after the change) and about
// 0.15 ms per thousand characters relaid out. Fewer, larger relayouts keep a whole first check
// near half the time of a plain loop over the engine; this size keeps one of them within about
// 10 ms when a slice only removes marks and so reaches far in its time.
constexpr int maxDirtyChars = 48000;
// Marks themselves add to a relayout, about 4 us each: a language that marks every other word
// makes the same text several times as dear to relay out, so a slice also ends at this many.
constexpr int maxDirtyMarks = 2500;

quint64 nextGeneration()
{
    static quint64 counter = 0;
    return ++counter;
}

BlockResult *resultOf(QTextBlockUserData *data)
{
    return dynamic_cast<BlockResult *>(data);
}

BlockResult *ensureResult(QTextBlock &block)
{
    BlockResult *r = resultOf(block.userData());
    if (!r) {
        r = new BlockResult;
        block.setUserData(r);
    }
    return r;
}

} // namespace

void HighlighterPrivate::init(QTextEdit *e, const QColor &c)
{
    Q_Q(Highlighter);
    edit = e;
    color = c.isValid() ? c : QColor(Qt::red);
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(color);
    generation = nextGeneration();
    takeDictionary();
    burstEnd.setSingleShot(true);
    burstEnd.setInterval(0);
    QObject::connect(&burstEnd, &QTimer::timeout, q, [this] { burstActive = false; });
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, q, [this] { checkSlice(); });
    scheduleFirstCheck();
}

// QSyntaxHighlighter answers a new document with one walk through every block on the next turn of
// the event loop, and ignores edits until then. The walk only finds blocks never checked, which
// it leaves to the slices, so it costs no more than QSyntaxHighlighter's own loop. A block that
// already has marks costs the walk a relayout of the rest of the document, so the slices wait
// for it; it was posted first and so comes before the call posted here.
void HighlighterPrivate::scheduleFirstCheck()
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    if (doc && !doc->isEmpty()) {
        firstWalkDone = false;
        QMetaObject::invokeMethod(
            q,
            [this] {
                firstWalkDone = true;
                rearm(restAfterDearWorkMs);
            },
            Qt::QueuedConnection);
        schedule();
    }
}

void HighlighterPrivate::takeDictionary()
{
    // The same shared object the speller holds, while it holds one.
    dict = speller.isValid() ? Engine::acquire(speller.language())
                             : QSharedPointer<Engine::Language>();
}

bool HighlighterPrivate::wantsChecking(const QString &text) const
{
    return active && speller.isValid() && (!decorator || decorator->blockNeedsChecking(text));
}

bool HighlighterPrivate::isCurrent(const BlockResult *r, const QString &text) const
{
    return r && r->generation == generation && r->text == text;
}

// Blocks never checked have no user data; the others wait while their generation is old. An
// inactive highlighter has nothing to take away from a block it never marked.
bool HighlighterPrivate::isPending(const QTextBlock &block) const
{
    const BlockResult *r = resultOf(block.userData());
    return r ? r->generation != generation : active;
}

QList<WordRange> HighlighterPrivate::misspeltIn(const QString &text, int from, int to) const
{
    QList<WordRange> out;
    if (!dict) {
        return out;
    }
    const QList<WordRange> words = findWords(text, from, to);
    for (const WordRange &w : words) {
        if (!dict->isCorrect(QStringView(text).mid(w.start, w.length))) {
            out.append(w);
        }
    }
    return out;
}

void HighlighterPrivate::checkWhole(BlockResult &r, const QString &text) const
{
    r.checked = wantsChecking(text);
    r.misspelt = r.checked ? misspeltIn(text, 0, int(text.size())) : QList<WordRange>();
    r.text = text;
    r.generation = generation;
    r.progress = BlockResult::Progress();
}

// One piece of a long block; true when the block is done and its result is current.
bool HighlighterPrivate::checkNextPiece(BlockResult &r, const QString &text) const
{
    if (!wantsChecking(text)) {
        checkWhole(r, text);
        return true;
    }
    BlockResult::Progress &p = r.progress;
    if (p.generation != generation) {
        p = BlockResult::Progress {generation, text, 0, {}};
    } else if (p.text != text) {
        // An edit after the checked part leaves it as it was; any other starts again.
        if (commonPrefix(p.text, text) > p.checkedTo) {
            p.text = text;
        } else {
            p = BlockResult::Progress {generation, text, 0, {}};
        }
    }
    const int to = pieceBoundary(text, p.checkedTo + pieceChars);
    p.misspelt += misspeltIn(text, p.checkedTo, to);
    p.checkedTo = to;
    if (to < text.size()) {
        return false;
    }
    r.misspelt = std::move(p.misspelt);
    r.text = text;
    r.generation = generation;
    r.checked = true;
    r.progress = BlockResult::Progress();
    return true;
}

// After an edit in a long block whose result is current, only the words around the edit are
// looked at again; the marks before it stay and those after it move with the text.
bool HighlighterPrivate::recheckAroundEdit(BlockResult &r, const QString &text) const
{
    if (text.size() < pieceChars || r.generation != generation) {
        return false;
    }
    const bool wanted = wantsChecking(text);
    if (!wanted) {
        checkWhole(r, text);
        return true;
    }
    if (!r.checked) {
        return false;
    }
    const QString &old = r.text;
    const int prefix = commonPrefix(old, text);
    const int suffix = commonSuffix(old, text, int(qMin(old.size(), text.size())) - prefix);
    // Both cuts lie in text the edit left alone, so they cut the old text the same way.
    const int from = pieceBoundaryBefore(text, prefix);
    const int to = pieceBoundary(text, int(text.size()) - suffix + 1);
    if (to - from > maxEditWindowChars) {
        return false;
    }
    const int delta = int(text.size() - old.size());
    QList<WordRange> marks;
    for (const WordRange &w : std::as_const(r.misspelt)) {
        if (w.start + w.length <= from) {
            marks.append(w);
        }
    }
    marks += misspeltIn(text, from, to);
    for (const WordRange &w : std::as_const(r.misspelt)) {
        if (w.start >= to - delta) {
            marks.append(WordRange {w.start + delta, w.length});
        }
    }
    r.misspelt = std::move(marks);
    r.text = text;
    return true;
}

bool HighlighterPrivate::withinBudget()
{
    if (!burstActive) {
        burstActive = true;
        burst.start();
        burstEnd.start();
    }
    return burst.elapsed() < syncBudgetMs;
}

void HighlighterPrivate::schedule()
{
    if (!idle.isActive()) {
        scanBlock = 0;
        passFromStart = true;
        foundInPass = false;
        idle.start(0);
    } else {
        foundInPass = true;
    }
    visibleDirty = true;
}

// The blocks the user looks at at once, within the budget; the rest in idle-time slices.
void HighlighterPrivate::recheckSoon()
{
    schedule();
    QElapsedTimer timer;
    timer.start();
    DirtyRun run;
    checkVisibleBlocks(timer, run);
    flush(run);
}

void HighlighterPrivate::checkNow(const QTextBlock &block)
{
    Q_Q(Highlighter);
    forceCheck = true;
    q->rehighlightBlock(block);
    forceCheck = false;
}

// Checks a pending block outside QSyntaxHighlighter (a long block one piece at a time) and
// hands its marks straight to the block's layout. Returns false while a long block has pieces
// left.
bool HighlighterPrivate::checkPending(QTextBlock block, DirtyRun &run)
{
    QTextLayout *layout = block.layout();
    if (!layout || !layout->preeditAreaText().isEmpty()) {
        // Text being composed: QSyntaxHighlighter keeps the composition's formats.
        flush(run);
        checkNow(block);
        ensureResult(block)->generation = generation;
        return true;
    }
    BlockResult *r = ensureResult(block);
    const QString text = block.text();
    if (text.size() >= pieceChars) {
        if (!checkNextPiece(*r, text)) {
            return false;
        }
    } else {
        checkWhole(*r, text);
    }
    setLayoutMarks(block, r->misspelt, run);
    if (!active) {
        // Unmarked, the block is as one never checked; its copy of the text goes.
        block.setUserData(nullptr);
    }
    return true;
}

// The changed blocks of a slice are relaid out together: one layout pass per slice instead of
// one per block, which is what dominates the cost of marking a large document.
void HighlighterPrivate::setLayoutMarks(QTextBlock block, const QList<WordRange> &misspelt,
                                        DirtyRun &run)
{
    QTextLayout *layout = block.layout();
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(misspelt.size());
    for (const WordRange &w : misspelt) {
        ranges.append(QTextLayout::FormatRange {w.start, w.length, format});
    }
    if (ranges == layout->formats()) {
        return;
    }
    const int from = block.position();
    run.from = run.from < 0 ? from : qMin(run.from, from);
    run.to = qMax(run.to, from + block.length());
    run.marks += int(ranges.size());
    layout->setFormats(ranges);
}

// The time budget, and one relayout of bounded size per slice.
bool HighlighterPrivate::sliceHasRoom(const QElapsedTimer &timer, const DirtyRun &run) const
{
    const qint64 checkMs = qMax(minSliceCheckMs, sliceTargetMs - lastRelayoutMs);
    return timer.elapsed() < checkMs
        && (run.from < 0 || (run.to - run.from < maxDirtyChars && run.marks < maxDirtyMarks));
}

void HighlighterPrivate::flush(DirtyRun &run)
{
    Q_Q(Highlighter);
    if (run.from < 0) {
        return;
    }
    if (QTextDocument *doc = q->document()) {
        // QSyntaxHighlighter answers with highlightBlock() for the span and the block after it;
        // that block is the slices' next anyway, so it schedules nothing.
        flushing = true;
        QElapsedTimer relayout;
        relayout.start();
        doc->markContentsDirty(run.from, run.to - run.from);
        lastRelayoutMs = relayout.elapsed();
        flushing = false;
    }
    run = DirtyRun();
}

// A repeating timer's next turn is reckoned from before the slice ran, which would put the next
// slice ahead of every timer that came due during this one: the next turn counts from now.
void HighlighterPrivate::rearm(int delayMs)
{
    if (idle.isActive()) {
        idle.start(delayMs);
    }
}

void HighlighterPrivate::checkSlice()
{
    Q_Q(Highlighter);
    if (!q->document()) {
        idle.stop();
        return;
    }
    if (!firstWalkDone) {
        return;
    }
    runSlice();
    rearm(0);
}

void HighlighterPrivate::runSlice()
{
    QElapsedTimer timer;
    timer.start();
    if (stepAfterSwitch(timer)) {
        return;
    }
    DirtyRun run;
    checkVisibleBlocks(timer, run);
    flush(run);
    scanPendingBlocks(timer, run);
    flush(run);
}

// After a language switch the old dictionaries go on a turn of their own, and the visible blocks
// then get a slice to themselves, since all their marks change and so their relayout is dear.
bool HighlighterPrivate::stepAfterSwitch(const QElapsedTimer &timer)
{
    switch (switchStep) {
    case SwitchStep::None:
        return false;
    case SwitchStep::Release:
        retired.clear();
        switchStep = SwitchStep::VisibleOnly;
        return true;
    case SwitchStep::VisibleOnly:
        break;
    }
    switchStep = SwitchStep::None;
    DirtyRun run;
    checkVisibleBlocks(timer, run);
    flush(run);
    return true;
}

// What the user sees first; the hit test walks the document, so only when the view moved or new
// work came in.
void HighlighterPrivate::checkVisibleBlocks(const QElapsedTimer &timer, DirtyRun &run)
{
    Q_Q(Highlighter);
    // An edit showing another document has none of this one's blocks in view.
    if (!edit || !edit->isVisible() || edit->document() != q->document()) {
        return;
    }
    QWidget *vp = edit->viewport();
    const QRect view(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value(),
                     vp->width(), vp->height());
    if (!visibleDirty && view == lastView) {
        return;
    }
    visibleDirty = false;
    lastView = view;
    const QTextBlock first = edit->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last =
        edit->cursorForPosition(QPoint(vp->width() - 1, vp->height() - 1)).block();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        while (isPending(b) && sliceHasRoom(timer, run)) {
            // A long block takes a piece per round.
            checkPending(b, run);
        }
        if (isPending(b)) {
            // Out of room: the next slice goes on from here.
            visibleDirty = true;
            return;
        }
        if (b == last) {
            return;
        }
    }
}

// Marks in text the document layout has not reached make it lay out everything up to them when
// they are applied. The scan goes only a short way into such text per slice and has it laid out
// that far, so no slice forces a long layout.
void HighlighterPrivate::scanPendingBlocks(const QElapsedTimer &timer, DirtyRun &run)
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    int unlaidStart = -1;
    while (sliceHasRoom(timer, run)) {
        QTextBlock b = doc->findBlockByNumber(scanBlock);
        if (!b.isValid()) {
            if (endPassIfDone()) {
                return;
            }
            continue;
        }
        for (; b.isValid() && sliceHasRoom(timer, run); b = b.next(), ++scanBlock) {
            if (b.layout() && b.layout()->lineCount() == 0) {
                if (unlaidStart < 0) {
                    unlaidStart = b.position();
                } else if (b.position() - unlaidStart > layoutAheadChars) {
                    flush(run);
                    if (QAbstractTextDocumentLayout *documentLayout = doc->documentLayout()) {
                        documentLayout->blockBoundingRect(b);
                    }
                    return;
                }
            }
            if (isPending(b)) {
                foundInPass = true;
                if (!checkPending(b, run)) {
                    // Stay on the long block until its last piece.
                    return;
                }
            }
        }
    }
}

// At the end of the document: done when a whole pass from the start found nothing to check,
// else another pass from the start.
bool HighlighterPrivate::endPassIfDone()
{
    if (passFromStart && !foundInPass) {
        idle.stop();
        return true;
    }
    scanBlock = 0;
    passFromStart = true;
    foundInPass = false;
    return false;
}

// Marks the blocks showing @p word as misspelt for a recheck; true when there was one.
bool HighlighterPrivate::staleBlocksWith(const QString &word)
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    if (!doc) {
        return false;
    }
    bool found = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        BlockResult *r = resultOf(b.userData());
        if (!r) {
            continue;
        }
        // A long block half way through its check starts again with the new word list.
        r->progress.generation = 0;
        for (const WordRange &w : std::as_const(r->misspelt)) {
            if (QStringView(r->text).mid(w.start, w.length) == word) {
                r->generation = 0;
                found = true;
                break;
            }
        }
    }
    return found;
}

Highlighter::Highlighter(QTextEdit *edit, const QColor &color)
    : Highlighter(*new HighlighterPrivate(this), edit, color)
{ }

Highlighter::Highlighter(HighlighterPrivate &dd, QTextEdit *edit, const QColor &color)
    : QSyntaxHighlighter(static_cast<QObject *>(edit))
    , d_ptr(&dd)
{
    Q_D(Highlighter);
    d->init(edit, color);
}

Highlighter::~Highlighter()
{
    Q_D(Highlighter);
    d->idle.stop();
    // The marks go with QSyntaxHighlighter's detaching; the kept results go here.
    if (QTextDocument *doc = document()) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (resultOf(b.userData())) {
                b.setUserData(nullptr);
            }
        }
    }
}

QString Highlighter::currentLanguage() const
{
    Q_D(const Highlighter);
    return d->speller.language();
}

void Highlighter::setCurrentLanguage(const QString &language)
{
    Q_D(Highlighter);
    if (language == d->language && d->speller.isValid()) {
        return;
    }
    d->language = language;
    QSharedPointer<Engine::Language> old = d->dict;
    d->speller.setLanguage(language);
    d->takeDictionary();
    // Held until the slices let it go; without a document there are none.
    if (old && old != d->dict && document()) {
        d->retired.append(std::move(old));
        d->switchStep = HighlighterPrivate::SwitchStep::Release;
    }
    rehighlight();
    // Loading the dictionary took its time: the slices start a turn later.
    d->rearm(restAfterDearWorkMs);
}

bool Highlighter::spellCheckerFound() const
{
    Q_D(const Highlighter);
    return d->speller.isValid();
}

// Not QSyntaxHighlighter::rehighlight(), which walks every block at once: a new generation
// makes every block wait for its recheck, and the old marks stay until it comes.
void Highlighter::rehighlight()
{
    Q_D(Highlighter);
    d->generation = nextGeneration();
    if (document()) {
        d->schedule();
    }
}

bool Highlighter::isActive() const
{
    Q_D(const Highlighter);
    return d->active;
}

void Highlighter::setActive(bool active)
{
    Q_D(Highlighter);
    if (active == d->active) {
        return;
    }
    d->active = active;
    rehighlight();
}

QColor Highlighter::misspelledColor() const
{
    Q_D(const Highlighter);
    return d->color;
}

bool Highlighter::isWordMisspelled(const QString &word) const
{
    Q_D(const Highlighter);
    return d->speller.isMisspelled(word);
}

QStringList Highlighter::suggestionsForWord(const QString &word, int max) const
{
    Q_D(const Highlighter);
    QStringList s = d->speller.suggest(word);
    if (max >= 0 && s.size() > max) {
        s = s.mid(0, max);
    }
    return s;
}

void Highlighter::ignoreWord(const QString &word)
{
    Q_D(Highlighter);
    d->speller.addToSession(word);
    if (d->staleBlocksWith(word)) {
        d->recheckSoon();
    }
}

void Highlighter::addWordToDictionary(const QString &word)
{
    Q_D(Highlighter);
    d->speller.addToPersonal(word);
    if (d->staleBlocksWith(word)) {
        d->recheckSoon();
    }
}

bool Highlighter::misspelledWordAt(int position, int *start, int *length) const
{
    Q_D(const Highlighter);
    QTextDocument *doc = document();
    if (!doc || !d->active || !d->speller.isValid()) {
        return false;
    }
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid()) {
        return false;
    }
    const QString text = block.text();
    if (d->decorator && !d->decorator->blockNeedsChecking(text)) {
        return false;
    }
    const int offset = position - block.position();
    // Only the piece around the position: no word crosses a piece's ends.
    const QList<WordRange> words =
        findWords(text, pieceBoundaryBefore(text, offset), pieceBoundary(text, offset + 1));
    for (const WordRange &w : words) {
        if (offset < w.start || offset > w.start + w.length) {
            continue;
        }
        if (!d->speller.isMisspelled(text.mid(w.start, w.length))) {
            continue;
        }
        if (start) {
            *start = block.position() + w.start;
        }
        if (length) {
            *length = w.length;
        }
        return true;
    }
    return false;
}

bool Highlighter::isCheckingComplete() const
{
    Q_D(const Highlighter);
    return !d->idle.isActive();
}

SpellCheckDecorator *Highlighter::decorator() const
{
    Q_D(const Highlighter);
    return d->decorator;
}

void Highlighter::setDecorator(SpellCheckDecorator *decorator)
{
    Q_D(Highlighter);
    d->decorator = decorator;
}

void Highlighter::highlightBlock(const QString &text)
{
    Q_D(Highlighter);
    BlockResult *r = resultOf(currentBlockUserData());
    const auto mark = [this, d](const QList<WordRange> &misspelt) {
        for (const WordRange &w : misspelt) {
            setFormat(w.start, w.length, d->format);
        }
    };
    if (!d->active) {
        // Nothing to mark, and nothing for the slices: QSyntaxHighlighter drops the old marks.
        if (r) {
            setCurrentBlockUserData(nullptr);
        }
        return;
    }
    if (d->isCurrent(r, text) || (r && d->recheckAroundEdit(*r, text))) {
        mark(r->misspelt);
        return;
    }
    // A block never checked is left to the slices, which begin with the visible ones, and a
    // long block is checked in pieces only.
    const bool checkNow = r && text.size() < pieceChars && d->withinBudget();
    if (!d->forceCheck && !checkNow) {
        if (!d->flushing) {
            d->schedule();
        }
        // A block never checked stays without user data until its turn comes.
        if (!r) {
            return;
        }
        // Keep showing the old marks while the text is the same.
        if (r->text == text) {
            mark(r->misspelt);
        } else {
            r->text.clear();
            r->misspelt.clear();
        }
        r->generation = 0;
        return;
    }
    if (!r) {
        r = new BlockResult;
        setCurrentBlockUserData(r);
    }
    d->checkWhole(*r, text);
    mark(r->misspelt);
}

} // namespace Quillet
