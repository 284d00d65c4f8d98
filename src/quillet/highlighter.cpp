// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>

#include "highlighter_p.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <typeinfo>

namespace Quillet {

namespace {

// Milliseconds of checking allowed between two turns of the event loop: well under the 50 ms
// at which a pause in typing or scrolling becomes noticeable, with room for Qt's own work.
constexpr int syncBudgetMs = 12;
// An idle-time slice checks this long and then lets the event loop turn. The marks live outside
// the document, so a slice costs no relayout and its time is all checking.
constexpr qint64 sliceMs = 20;
// A turn of the event loop, slice included, aims at this much, and a slice never gets less than
// the minimum, so that the check goes on whatever else keeps the loop busy.
constexpr qint64 turnMs = 45;
constexpr qint64 minSliceMs = 5;
// A change this large is a load rather than typing or a paste: the slices wait for the edit's
// first paint after it, though not for longer than this.
constexpr int loadChars = 100000;
constexpr qint64 maxPaintWaitMs = 200;
// After work done in one go (loading a dictionary or a text) the next slice waits this long, so
// that input, timers and paints that came due meanwhile get a turn first.
constexpr int restAfterDearWorkMs = 2;
// A block this long is checked a piece at a time, and after an edit only around the edit.
// Checking this many characters with a cold cache takes about a slice's budget.
constexpr int pieceChars = 8000;
// An edit whose neighbourhood reaches further is rechecked in slices like any long block.
constexpr int maxEditWindowChars = 4 * pieceChars;
// Deleting a QSyntaxHighlighter relays out its whole document (about 0.2 ms per thousand
// characters); above this size a highlighter that set no formats goes with its document instead.
constexpr int leaveAboveChars = 100000;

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

bool sameMarks(const QList<WordRange> &a, const QList<WordRange> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const WordRange &x, const WordRange &y) {
                          return x.start == y.start && x.length == y.length;
                      });
}

void remember(BlockResult &r, const QString &text)
{
    r.textHash = qHash(text);
    r.textLength = int(text.size());
}

bool holds(const BlockResult &r, const QString &text)
{
    return r.textLength == text.size() && r.textHash == qHash(text);
}

// The marks outside an edit of [editFrom, editTo) (new text) that moved the rest by @p delta;
// marks touching the edit go, since their words may have changed.
QList<WordRange> marksAroundEdit(const QList<WordRange> &marks, int editFrom, int editTo, int delta)
{
    QList<WordRange> out;
    for (const WordRange &w : marks) {
        if (w.start + w.length < editFrom) {
            out.append(w);
        } else if (w.start > editTo - delta) {
            out.append(WordRange {w.start + delta, w.length});
        }
    }
    return out;
}

// The first block whose bottom lies below @p y, by a binary search over the blocks laid out so
// far (the layout works from the top, so those without lines come after the shown ones).
QTextBlock firstBlockBelow(QTextDocument *doc, qreal y)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        const bool laidOut = !b.isVisible() || b.layout()->lineCount() > 0;
        if (!laidOut || layout->blockBoundingRect(b).bottom() > y) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    QTextBlock b = doc->findBlockByNumber(lo);
    // Blocks of a table or frame do not follow each other down the page: start with its first.
    for (QTextFrame *f = doc->frameAt(b.position()); f && f != doc->rootFrame();
         f = f->parentFrame()) {
        if (f->parentFrame() == doc->rootFrame()) {
            b = doc->findBlock(f->firstPosition());
        }
    }
    return b;
}

} // namespace

bool MarkPainter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || delivering || !watched->isWidgetType()) {
        return false;
    }
    // The edit paints its text first; the marks go on top of it.
    const QPointer<MarkPainter> alive(this);
    delivering = true;
    QCoreApplication::sendEvent(watched, event);
    if (!alive) {
        return true;
    }
    delivering = false;
    d->paintMarks(static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(event)->rect());
    return true;
}

void HighlighterPrivate::init(QTextEdit *e, const QColor &c)
{
    Q_Q(Highlighter);
    editObject = e;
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
    if (e) {
        painter = std::make_unique<MarkPainter>(this);
        e->viewport()->installEventFilter(painter.get());
    }
    track(q->document());
    if (tracked && !tracked->isEmpty()) {
        schedule();
    }
    // QSyntaxHighlighter has posted a walk through every block of a document that is not empty,
    // one turn of the event loop long (60 ms for 5 MB). It is taken back here and made again for
    // a derived class only, once constructed the highlighter knows whether it is one.
    const bool walkPosted = tracked && !tracked->isEmpty();
    if (walkPosted) {
        QCoreApplication::removePostedEvents(q, QEvent::MetaCall);
    }
    QMetaObject::invokeMethod(
        q, [this, walkPosted] { leaveEditsToUs(walkPosted); }, Qt::QueuedConnection);
}

// QSyntaxHighlighter calls highlightBlock() for every block an edit touches, a load every
// block: for this class, which sets no formats, that is work for nothing.
void HighlighterPrivate::leaveEditsToUs(bool walk)
{
    Q_Q(Highlighter);
    if (typeid(*q) != typeid(Highlighter)) {
        if (walk && q->document()) {
            q->QSyntaxHighlighter::rehighlight();
        }
        return;
    }
    if (!tracked) {
        return;
    }
    QTextDocument *doc = tracked;
    QObject::disconnect(doc, &QTextDocument::contentsChange, q, nullptr);
    tracked = nullptr;
    track(doc);
}

// Edits are followed through the document's own signal, which tells where the text changed:
// the marks outside the change move with the text, without a copy of the old text.
void HighlighterPrivate::track(QTextDocument *doc)
{
    Q_Q(Highlighter);
    if (tracked == doc) {
        return;
    }
    QObject::disconnect(following);
    tracked = doc;
    knownBlockCount = doc ? doc->blockCount() : 0;
    if (doc) {
        following = QObject::connect(
            doc, &QTextDocument::contentsChange, q,
            [this](int from, int removed, int added) { contentsChanged(from, removed, added); });
    }
}

void HighlighterPrivate::takeDictionary()
{
    // The same shared object the speller holds, while it holds one.
    dict = speller.isValid() ? Engine::acquire(speller.language())
                             : QSharedPointer<Engine::Language>();
}

void HighlighterPrivate::dropResults()
{
    Q_Q(Highlighter);
    if (QTextDocument *doc = q->document()) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (resultOf(b.userData())) {
                b.setUserData(nullptr);
            }
        }
    }
}

bool HighlighterPrivate::leaveWithDocument(Highlighter *h)
{
    HighlighterPrivate *d = h->d_func();
    QTextDocument *doc = h->document();
    // A derived class may set formats of its own or expect to be deleted.
    if (!doc || typeid(*h) != typeid(Highlighter) || doc->characterCount() < leaveAboveChars
        || d->color != QColor(Qt::red)) {
        return false;
    }
    const auto children = doc->findChildren<Highlighter *>(Qt::FindDirectChildrenOnly);
    for (Highlighter *other : children) {
        if (other->d_func()->leftBehind) {
            return false;
        }
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.layout()->formats().isEmpty()) {
            return false;
        }
    }
    d->idle.stop();
    d->repaint();
    d->track(nullptr);
    d->painter.reset();
    d->dropResults();
    d->leftBehind = true;
    d->active = false;
    d->decorator = nullptr;
    d->editObject = nullptr;
    d->retired.clear();
    d->switchStep = SwitchStep::None;
    h->setParent(doc);
    return true;
}

// A highlighter left behind on the edit's document, active again and as a new one would be.
Highlighter *HighlighterPrivate::takeLeftBehind(QTextEdit *edit)
{
    QTextDocument *doc = edit ? edit->document() : nullptr;
    if (!doc) {
        return nullptr;
    }
    const auto children = doc->findChildren<Highlighter *>(Qt::FindDirectChildrenOnly);
    for (Highlighter *h : children) {
        HighlighterPrivate *d = h->d_func();
        if (!d->leftBehind || h->document() != doc) {
            continue;
        }
        d->leftBehind = false;
        d->active = true;
        d->editObject = edit;
        h->setParent(edit);
        d->painter = std::make_unique<MarkPainter>(d);
        edit->viewport()->installEventFilter(d->painter.get());
        d->track(doc);
        d->leaveEditsToUs(false);
        d->language.clear();
        d->speller.setLanguage(QString());
        d->takeDictionary();
        h->rehighlight();
        return h;
    }
    return nullptr;
}

bool HighlighterPrivate::wantsChecking(const QString &text) const
{
    return active && speller.isValid() && (!decorator || decorator->blockNeedsChecking(text));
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
    remember(r, text);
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
        p = BlockResult::Progress {generation, 0, {}};
    }
    const int to = pieceBoundary(text, p.checkedTo + pieceChars);
    p.misspelt += misspeltIn(text, p.checkedTo, to);
    p.checkedTo = to;
    if (to < text.size()) {
        return false;
    }
    r.misspelt = std::move(p.misspelt);
    remember(r, text);
    r.generation = generation;
    r.checked = true;
    r.progress = BlockResult::Progress();
    return true;
}

// After an edit of [editFrom, editTo) in a long block whose result is current, only the words
// around the edit are looked at again; the marks before it stay and those after it move.
bool HighlighterPrivate::recheckAroundEdit(BlockResult &r, const QString &text, int editFrom,
                                           int editTo, int delta) const
{
    if (text.size() < pieceChars || r.generation != generation) {
        return false;
    }
    if (!wantsChecking(text)) {
        checkWhole(r, text);
        return true;
    }
    if (!r.checked) {
        return false;
    }
    // Both cuts lie in text the edit left alone, so they cut the old text the same way.
    const int from = pieceBoundaryBefore(text, editFrom);
    const int to = pieceBoundary(text, editTo + 1);
    if (to - from > maxEditWindowChars) {
        return false;
    }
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
    remember(r, text);
    return true;
}

// Blocks whose text changed: inside one block the marks follow the edit and the words around it
// are checked again at once where the budget allows; across blocks the changed ones wait for
// the slices. A change of formats only leaves the text, and so the marks, as they were.
void HighlighterPrivate::contentsChanged(int from, int removed, int added)
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    if (!doc || doc != tracked) {
        return;
    }
    const int count = doc->blockCount();
    const bool sameBlocks = count == knownBlockCount;
    knownBlockCount = count;
    const int end = from + added;
    QTextBlock b = doc->findBlock(from);
    const bool oneBlock = sameBlocks && b.isValid() && end < b.position() + b.length();
    bool pending = false;
    for (; b.isValid() && b.position() <= end; b = b.next()) {
        BlockResult *r = resultOf(b.userData());
        if (!r) {
            pending = pending || active;
            continue;
        }
        const QString text = b.text();
        if (holds(*r, text)) {
            continue;
        }
        if (oneBlock) {
            const int at = from - b.position();
            blockEdited(b, at, at + added, added - removed);
        } else {
            r->misspelt.clear();
            r->textLength = -1;
            r->generation = 0;
            r->progress = BlockResult::Progress();
        }
        pending = pending || isPending(b);
    }
    // The edit repaints the blocks it changed, and with them their marks.
    if (pending) {
        schedule();
        // After a load the edit paints first.
        if (added > loadChars && showsDocument() && edit()->isVisible()) {
            awaitingPaint.start();
        }
    }
}

void HighlighterPrivate::blockEdited(QTextBlock block, int editFrom, int editTo, int delta)
{
    BlockResult *r = resultOf(block.userData());
    const QString text = block.text();
    // A long block half way through its check keeps the part before the edit.
    if (r->progress.generation != 0 && editFrom <= r->progress.checkedTo) {
        r->progress = BlockResult::Progress();
    }
    if (recheckAroundEdit(*r, text, editFrom, editTo, delta)) {
        return;
    }
    r->misspelt = marksAroundEdit(r->misspelt, editFrom, editTo, delta);
    remember(*r, text);
    r->generation = 0;
    if (text.size() < pieceChars && withinBudget()) {
        checkWhole(*r, text);
    }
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

// Checks a pending block (a long block one piece at a time); false while a long block has pieces
// left.
bool HighlighterPrivate::checkPending(QTextBlock block, DirtyRun &run)
{
    BlockResult *r = ensureResult(block);
    const QList<WordRange> before = r->misspelt;
    const QString text = block.text();
    if (text.size() >= pieceChars) {
        if (!checkNextPiece(*r, text)) {
            return false;
        }
    } else {
        checkWhole(*r, text);
    }
    const bool changed = !sameMarks(before, r->misspelt);
    if (!active) {
        // Unmarked, the block is as one never checked.
        block.setUserData(nullptr);
    }
    if (changed) {
        noteChange(block, run);
    }
    return true;
}

void HighlighterPrivate::noteChange(const QTextBlock &block, DirtyRun &run) const
{
    run.shown |= shownRect(block);
}

void HighlighterPrivate::flush(DirtyRun &run)
{
    if (!run.shown.isEmpty() && showsDocument()) {
        edit()->viewport()->update(run.shown);
    }
    run = DirtyRun();
}

void HighlighterPrivate::repaint()
{
    if (showsDocument()) {
        edit()->viewport()->update();
    }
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
    QTextDocument *doc = q->document();
    if (!doc) {
        idle.stop();
        return;
    }
    if (doc != tracked) {
        // Given another document through QSyntaxHighlighter::setDocument().
        track(doc);
        leaveEditsToUs(false);
        generation = nextGeneration();
        scanBlock = 0;
    }
    if (awaitingPaint.isValid()) {
        if (awaitingPaint.elapsed() < maxPaintWaitMs) {
            return;
        }
        awaitingPaint.invalidate();
    }
    // What ran since the last slice (Qt's own layout, say) may have been in this same turn of
    // the event loop: the slice takes what is left of a turn's time.
    sliceBudgetMs =
        sinceTurn.isValid() ? qBound(minSliceMs, turnMs - sinceTurn.elapsed(), sliceMs) : sliceMs;
    runSlice();
    sinceTurn.restart();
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
    scanPendingBlocks(timer, run);
    flush(run);
}

// After a language switch the old dictionaries go on a turn of their own, and the visible blocks
// then get a slice to themselves, so that they show the new language first.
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

// What the user sees first; only when the view moved or new work came in.
void HighlighterPrivate::checkVisibleBlocks(const QElapsedTimer &timer, DirtyRun &run)
{
    if (!showsDocument() || !edit()->isVisible()) {
        return;
    }
    QWidget *vp = edit()->viewport();
    const QPoint offset = scrollOffset();
    const QRect view(offset, vp->size());
    if (!visibleDirty && view == lastView) {
        return;
    }
    visibleDirty = false;
    lastView = view;
    QTextDocument *doc = edit()->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    for (QTextBlock b = firstBlockBelow(doc, view.top()); b.isValid(); b = b.next()) {
        if (b.isVisible() && b.layout()->lineCount() == 0) {
            return;
        }
        while (isPending(b) && timer.elapsed() < sliceBudgetMs) {
            // A long block takes a piece per round.
            checkPending(b, run);
        }
        if (isPending(b)) {
            // Out of time: the next slice goes on from here.
            visibleDirty = true;
            return;
        }
        const bool inRoot = doc->frameAt(b.position()) == doc->rootFrame();
        if (inRoot && layout->blockBoundingRect(b).bottom() >= view.bottom()) {
            return;
        }
    }
}

void HighlighterPrivate::scanPendingBlocks(const QElapsedTimer &timer, DirtyRun &run)
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    while (timer.elapsed() < sliceBudgetMs) {
        QTextBlock b = doc->findBlockByNumber(scanBlock);
        if (!b.isValid()) {
            if (endPassIfDone()) {
                return;
            }
            continue;
        }
        for (; b.isValid() && timer.elapsed() < sliceBudgetMs; b = b.next(), ++scanBlock) {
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
        if (r->misspelt.isEmpty()) {
            continue;
        }
        const QString text = b.text();
        for (const WordRange &w : std::as_const(r->misspelt)) {
            if (QStringView(text).mid(w.start, w.length) == word) {
                r->generation = 0;
                found = true;
                break;
            }
        }
    }
    return found;
}

bool HighlighterPrivate::showsDocument() const
{
    Q_Q(const Highlighter);
    QTextDocument *doc = q->document();
    return doc && edit() && edit()->document() == doc;
}

// Where the edit's viewport shows the document, as QTextEdit reckons it.
QPoint HighlighterPrivate::scrollOffset() const
{
    const QScrollBar *h = edit()->horizontalScrollBar();
    const int x = edit()->isRightToLeft() ? h->maximum() - h->value() : h->value();
    return QPoint(x, edit()->verticalScrollBar()->value());
}

// Where @p block is on the viewport; empty when it is not in view or not laid out yet.
QRect HighlighterPrivate::shownRect(const QTextBlock &block) const
{
    if (!showsDocument() || !block.isVisible() || block.layout()->lineCount() == 0) {
        return QRect();
    }
    const QPoint offset = scrollOffset();
    const QRect view(offset, edit()->viewport()->size());
    const QRect box =
        edit()->document()->documentLayout()->blockBoundingRect(block).toAlignedRect();
    return box.intersected(view).translated(-offset);
}

void HighlighterPrivate::paintMarks(QWidget *viewport, const QRect &rect)
{
    awaitingPaint.invalidate();
    if (!showsDocument() || viewport != edit()->viewport()) {
        return;
    }
    QTextDocument *doc = edit()->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPoint offset = scrollOffset();
    const QRectF area(rect.translated(offset));
    QPainter p;
    for (QTextBlock b = firstBlockBelow(doc, area.top()); b.isValid(); b = b.next()) {
        if (!b.isVisible()) {
            continue;
        }
        if (b.layout()->lineCount() == 0) {
            break;
        }
        const QRectF box = layout->blockBoundingRect(b);
        if (box.top() > area.bottom() && doc->frameAt(b.position()) == doc->rootFrame()) {
            break;
        }
        const BlockResult *r = resultOf(b.userData());
        if (!r || r->misspelt.isEmpty() || !box.intersects(area)) {
            continue;
        }
        if (!p.isActive()) {
            p.begin(viewport);
            p.translate(-offset);
            // What the layout draws besides the marks' own underline stays invisible.
            p.setPen(QPen(QColor(Qt::transparent)));
        }
        paintBlock(p, b, r->misspelt, box.topLeft() - b.layout()->position(), area);
    }
}

// Each mark as a selection drawn by the block's own layout, which draws its underline as it would
// draw a format of the block: same place, style and colour. Text and colours are suppressed,
// and the drawing is clipped to the marked word; one word at a time, since the layout's
// clipping of many selections at once grows with their square.
void HighlighterPrivate::paintBlock(QPainter &p, const QTextBlock &block,
                                    const QList<WordRange> &marks, const QPointF &offset,
                                    const QRectF &area) const
{
    QTextLayout *tl = block.layout();
    const int preeditAt = tl->preeditAreaPosition();
    const int preeditLength = int(tl->preeditAreaText().size());
    const auto inLayout = [&](int pos) {
        return preeditLength > 0 && pos >= preeditAt ? pos + preeditLength : pos;
    };
    const QPointF origin = offset + tl->position();
    const QTextOption option = tl->textOption();
    QTextOption quiet = option;
    quiet.setFlags(option.flags() | QTextOption::SuppressColors);
    tl->setTextOption(quiet);
    for (const WordRange &w : marks) {
        const int from = inLayout(w.start);
        const int to = inLayout(w.start + w.length);
        QTextLine line = tl->lineForTextPosition(from);
        if (!line.isValid()) {
            continue;
        }
        if (origin.y() + line.y() > area.bottom()) {
            break;
        }
        QRectF box;
        for (; line.isValid() && line.textStart() < to; line = tl->lineAt(line.lineNumber() + 1)) {
            const int first = qMax(from, line.textStart());
            const int last = qMin(to, line.textStart() + line.textLength());
            qreal left = line.cursorToX(first);
            qreal right = left;
            for (int i = first + 1; i <= last; ++i) {
                const qreal x = line.cursorToX(i);
                left = qMin(left, x);
                right = qMax(right, x);
            }
            // A pixel either side: the underline is drawn to whole pixels.
            box |= QRectF(origin.x() + left - 1, origin.y() + line.y(), right - left + 2,
                          line.height());
        }
        const QRect clip = box.toAlignedRect();
        if (!clip.intersects(area.toAlignedRect())) {
            continue;
        }
        p.save();
        p.setClipRect(clip, Qt::IntersectClip);
        tl->draw(&p, offset, {QTextLayout::FormatRange {from, to - from, format}}, clip);
        p.restore();
    }
    tl->setTextOption(option);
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
    d->track(nullptr);
    d->painter.reset();
    // The marks go from the screen; whatever QSyntaxHighlighter set goes with its detaching.
    d->repaint();
    d->dropResults();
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

QList<QTextLayout::FormatRange> Highlighter::misspelledRanges(const QTextBlock &block) const
{
    Q_D(const Highlighter);
    QList<QTextLayout::FormatRange> out;
    if (!document() || block.document() != document()) {
        return out;
    }
    if (const BlockResult *r = resultOf(block.userData())) {
        out.reserve(r->misspelt.size());
        for (const WordRange &w : r->misspelt) {
            out.append(QTextLayout::FormatRange {w.start, w.length, d->format});
        }
    }
    return out;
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

// The marks are kept with the blocks and painted over the edit, not set as formats of the
// document: a format change makes Qt lay out the rest of the document again. A derived class
// may still set formats of its own here.
void Highlighter::highlightBlock(const QString &text)
{
    Q_UNUSED(text);
}

} // namespace Quillet
