// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>

#include "highlighter_p.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace Quillet {

namespace {

// Milliseconds of checking allowed between two turns of the event loop.
constexpr int syncBudgetMs = 12;
constexpr int sliceBudgetMs = 12;
// How far one slice reaches into text that is not laid out yet.
constexpr int layoutAheadChars = 16000;

quint64 nextGeneration()
{
    static quint64 counter = 0;
    return ++counter;
}

BlockResult *resultOf(QTextBlockUserData *data)
{
    return dynamic_cast<BlockResult *>(data);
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
}

void HighlighterPrivate::takeDictionary()
{
    // The same shared object the speller holds, while it holds one.
    dict = speller.isValid() ? Engine::acquire(speller.language())
                             : QSharedPointer<Engine::Language>();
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
        idle.start();
    } else {
        foundInPass = true;
    }
    visibleDirty = true;
}

// A block without user data has not been checked yet (its first check was left for later).
bool HighlighterPrivate::isPending(const QTextBlock &block)
{
    QTextBlockUserData *data = block.userData();
    if (!data)
        return true;
    const BlockResult *r = resultOf(data);
    return r && r->pending;
}

void HighlighterPrivate::checkNow(const QTextBlock &block)
{
    Q_Q(Highlighter);
    forceCheck = true;
    q->rehighlightBlock(block);
    forceCheck = false;
}

// Checks a pending block outside QSyntaxHighlighter and hands its marks straight to the block's
// layout. The changed blocks of a slice are then relaid out together: one layout pass per
// slice instead of one per block, which is what dominates the cost of marking a large document.
void HighlighterPrivate::checkPending(QTextBlock block, DirtyRun &run)
{
    QTextLayout *layout = block.layout();
    if (!layout || !layout->preeditAreaText().isEmpty()) {
        // Text being composed: QSyntaxHighlighter keeps the composition's formats.
        flush(run);
        checkNow(block);
        if (!block.userData())
            block.setUserData(new BlockResult);
        return;
    }
    BlockResult *r = resultOf(block.userData());
    if (!r) {
        r = new BlockResult;
        block.setUserData(r);
    }
    const QString text = block.text();
    r->text = text;
    r->generation = generation;
    r->pending = false;
    if (active && speller.isValid() && (!decorator || decorator->blockNeedsChecking(text)))
        r->misspelt = check(text);
    else
        r->misspelt.clear();
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(r->misspelt.size());
    for (const WordRange &w : std::as_const(r->misspelt))
        ranges.append(QTextLayout::FormatRange {w.start, w.length, format});
    if (ranges == layout->formats())
        return;
    // One span per slice: each relayout call walks the document's layout, so few large calls
    // beat many small ones.
    const int from = block.position();
    run.from = run.from < 0 ? from : qMin(run.from, from);
    run.to = qMax(run.to, from + block.length());
    layout->setFormats(ranges);
}

void HighlighterPrivate::flush(DirtyRun &run)
{
    Q_Q(Highlighter);
    if (run.from < 0)
        return;
    if (QTextDocument *doc = q->document())
        doc->markContentsDirty(run.from, run.to - run.from);
    run.from = run.to = -1;
}

void HighlighterPrivate::checkSlice()
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    if (!doc) {
        idle.stop();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    DirtyRun run;
    // What the user sees first; the hit test walks the document, so only when the view moved or
    // new work came in.
    if (edit && edit->isVisible()) {
        QWidget *vp = edit->viewport();
        const QRect view(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value(),
                         vp->width(), vp->height());
        if (visibleDirty || view != lastView) {
            visibleDirty = false;
            lastView = view;
            const QTextBlock first = edit->cursorForPosition(QPoint(0, 0)).block();
            const QTextBlock last =
                edit->cursorForPosition(QPoint(vp->width() - 1, vp->height() - 1)).block();
            for (QTextBlock b = first; b.isValid() && timer.elapsed() < sliceBudgetMs;
                 b = b.next()) {
                if (isPending(b))
                    checkPending(b, run);
                if (b == last)
                    break;
            }
            flush(run);
        }
    }
    // Marks in text the document layout has not reached make it lay out everything up to them
    // when they are applied. The scan goes only a short way into such text per slice and has
    // it laid out that far, so no slice forces a long layout.
    int unlaidStart = -1;
    while (timer.elapsed() < sliceBudgetMs) {
        QTextBlock b = doc->findBlockByNumber(scanBlock);
        if (!b.isValid()) {
            if (passFromStart && !foundInPass) {
                idle.stop();
                break;
            }
            scanBlock = 0;
            passFromStart = true;
            foundInPass = false;
            continue;
        }
        bool wall = false;
        for (; b.isValid() && timer.elapsed() < sliceBudgetMs; b = b.next(), ++scanBlock) {
            if (b.layout() && b.layout()->lineCount() == 0) {
                if (unlaidStart < 0) {
                    unlaidStart = b.position();
                } else if (b.position() - unlaidStart > layoutAheadChars) {
                    wall = true;
                    break;
                }
            }
            if (isPending(b)) {
                checkPending(b, run);
                foundInPass = true;
            }
        }
        if (wall) {
            flush(run);
            if (QAbstractTextDocumentLayout *documentLayout = doc->documentLayout())
                documentLayout->blockBoundingRect(b);
            break;
        }
    }
    flush(run);
}

QList<WordRange> HighlighterPrivate::check(const QString &text) const
{
    QList<WordRange> out;
    if (!dict)
        return out;
    const QList<WordRange> words = findWords(text);
    for (const WordRange &w : words) {
        if (!dict->isCorrect(QStringView(text).mid(w.start, w.length)))
            out.append(w);
    }
    return out;
}

void HighlighterPrivate::refreshBlocksWith(const QString &word)
{
    Q_Q(Highlighter);
    QTextDocument *doc = q->document();
    if (!doc)
        return;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        BlockResult *r = resultOf(b.userData());
        if (!r)
            continue;
        for (const WordRange &w : std::as_const(r->misspelt)) {
            if (QStringView(r->text).mid(w.start, w.length) == word) {
                r->generation = 0;
                checkNow(b);
                break;
            }
        }
    }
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
            if (resultOf(b.userData()))
                b.setUserData(nullptr);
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
    if (language == d->language && d->speller.isValid())
        return;
    d->language = language;
    d->speller.setLanguage(language);
    d->takeDictionary();
    rehighlight();
}

bool Highlighter::spellCheckerFound() const
{
    Q_D(const Highlighter);
    return d->speller.isValid();
}

void Highlighter::rehighlight()
{
    Q_D(Highlighter);
    d->generation = nextGeneration();
    QSyntaxHighlighter::rehighlight();
}

bool Highlighter::isActive() const
{
    Q_D(const Highlighter);
    return d->active;
}

void Highlighter::setActive(bool active)
{
    Q_D(Highlighter);
    if (active == d->active)
        return;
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
    if (max >= 0 && s.size() > max)
        s = s.mid(0, max);
    return s;
}

void Highlighter::ignoreWord(const QString &word)
{
    Q_D(Highlighter);
    d->speller.addToSession(word);
    d->refreshBlocksWith(word);
}

void Highlighter::addWordToDictionary(const QString &word)
{
    Q_D(Highlighter);
    d->speller.addToPersonal(word);
    d->refreshBlocksWith(word);
}

bool Highlighter::misspelledWordAt(int position, int *start, int *length) const
{
    Q_D(const Highlighter);
    QTextDocument *doc = document();
    if (!doc || !d->active || !d->speller.isValid())
        return false;
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return false;
    const QString text = block.text();
    if (d->decorator && !d->decorator->blockNeedsChecking(text))
        return false;
    const int offset = position - block.position();
    const QList<WordRange> words = findWords(text);
    for (const WordRange &w : words) {
        if (offset < w.start || offset > w.start + w.length)
            continue;
        if (!d->speller.isMisspelled(text.mid(w.start, w.length)))
            continue;
        if (start)
            *start = block.position() + w.start;
        if (length)
            *length = w.length;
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
    if (!d->active || !d->speller.isValid()
        || (d->decorator && !d->decorator->blockNeedsChecking(text))) {
        // Nothing to mark, and nothing left to do later.
        if (r) {
            r->pending = false;
            r->generation = 0;
            r->text.clear();
            r->misspelt.clear();
        }
        return;
    }
    if (r && !r->pending && r->generation == d->generation && r->text == text) {
        for (const WordRange &w : std::as_const(r->misspelt))
            setFormat(w.start, w.length, d->format);
        return;
    }
    if (!d->forceCheck && !d->withinBudget()) {
        d->schedule();
        // A block never checked stays without user data until its turn comes.
        if (!r)
            return;
        // Keep showing the old marks while the text is the same.
        if (r->text == text) {
            for (const WordRange &w : std::as_const(r->misspelt))
                setFormat(w.start, w.length, d->format);
        } else {
            r->text.clear();
            r->misspelt.clear();
        }
        r->pending = true;
        return;
    }
    if (!r) {
        r = new BlockResult;
        setCurrentBlockUserData(r);
    }
    r->misspelt = d->check(text);
    r->text = text;
    r->generation = d->generation;
    r->pending = false;
    for (const WordRange &w : std::as_const(r->misspelt))
        setFormat(w.start, w.length, d->format);
}

} // namespace Quillet
