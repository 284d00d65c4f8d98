// SPDX-License-Identifier: MIT
#include "zutexteditmatches_p.h"

#include "zutextedit.h"

#include <zucolorscheme.h>

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A slice of counting leaves the event loop free within a frame (60 Hz) with room to paint.
constexpr qint64 SliceBudgetMs = 6;
// The first piece a slice searches; the pieces grow or shrink with what the pattern costs.
constexpr int FirstChunk = 16 * 1024;
constexpr int SmallestChunk = 1024;
constexpr int LargestChunk = 1024 * 1024;
// More matches than anyone steps through: beyond them the count is shown as "at least".
constexpr int MaxMatches = 500000;
// The visible part is searched directly while counting has not reached it; a window full of
// one-letter matches has a few thousand of them.
constexpr int MaxVisibleMatches = 5000;
// Characters searched beyond the first and last visible position, for matches that begin out
// of sight and reach into it.
constexpr int VisibleSlack = 256;
// Marks the extra selections of this class among those the application set.
constexpr int OwnSelectionProperty = QTextFormat::UserProperty + 0x5a31;

bool isOwn(const QTextEdit::ExtraSelection &selection)
{
    return selection.format.hasProperty(OwnSelectionProperty);
}

} // namespace

void ZuTextRange::follow(int position, int removed, int added)
{
    if (isWhole()) {
        return;
    }
    const int delta = added - removed;
    if (position + removed <= from) {
        from += delta;
        to += delta;
    } else if (position < to) {
        from = std::min(from, position);
        to = std::max(from, to + delta);
    }
}

ZuTextEditMatches::ZuTextEditMatches(ZuTextEdit *editor)
    : editor(editor)
{
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    QObject::connect(&sliceTimer, &QTimer::timeout, this, [this] { countSlice(); });
    // Many edits in one go (a paste, an undo) are counted again once.
    recountTimer.setSingleShot(true);
    recountTimer.setInterval(0);
    QObject::connect(&recountTimer, &QTimer::timeout, this, [this] { recount(); });
}

ZuTextEditMatches::~ZuTextEditMatches() = default;

bool ZuTextEditMatches::wanted() const
{
    static const QMetaMethod countSignal = QMetaMethod::fromSignal(&ZuTextEdit::matchCountChanged);
    return highlightOn || editor->isSignalConnected(countSignal);
}

void ZuTextEditMatches::setHighlighting(bool on)
{
    if (on == highlightOn) {
        return;
    }
    highlightOn = on;
    if (!running) {
        return;
    }
    if (on && !counting && matches.isEmpty() && !recountTimer.isActive()) {
        recount();
        return;
    }
    updateHighlights();
}

void ZuTextEditMatches::start(const QString &runPattern, long runOptions, int from, int to)
{
    stop();
    running = true;
    pattern = runPattern;
    // Counting and painting go forward whatever the run's direction.
    options = runOptions & ~(ZuFind::FindBackwards | ZuFind::FromCursor);
    range = ZuTextRange {from, to};
    QTextDocument *doc = editor->document();
    connections << QObject::connect(doc, &QTextDocument::contentsChange, this,
                                    [this](int position, int removed, int added) {
                                        if (removed || added) {
                                            documentChanged(position, removed, added);
                                        }
                                    });
    const auto follow = [this] { updateHighlights(); };
    connections << QObject::connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                    follow);
    connections << QObject::connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                    follow);
    editor->viewport()->installEventFilter(this);
    recount();
}

void ZuTextEditMatches::stop()
{
    for (const QMetaObject::Connection &c : std::as_const(connections)) {
        QObject::disconnect(c);
    }
    connections.clear();
    editor->viewport()->removeEventFilter(this);
    sliceTimer.stop();
    recountTimer.stop();
    const bool wasRunning = running;
    running = false;
    counting = false;
    matches.clear();
    text.clear();
    currentPosition = -1;
    if (wasRunning) {
        updateHighlights();
        if (wanted()) {
            Q_EMIT editor->matchCountChanged(0, 0, true);
        }
    }
}

void ZuTextEditMatches::setCurrent(int position)
{
    currentPosition = position;
    report();
}

void ZuTextEditMatches::documentChanged(int position, int removed, int added)
{
    range.follow(position, removed, added);
    // The positions counted so far are those of the old text: none of them is shown again.
    sliceTimer.stop();
    counting = false;
    matches.clear();
    text.clear();
    currentPosition = -1;
    updateHighlights();
    recountTimer.start();
}

void ZuTextEditMatches::recount()
{
    matches.clear();
    countedTo = 0;
    cutShort = false;
    counting = false;
    chunk = FirstChunk;
    if (!running || pattern.isEmpty() || !wanted()) {
        text.clear();
        return;
    }
    const QString whole = editor->toPlainText();
    offset = qBound(0, range.from, int(whole.size()));
    const int end =
        range.isWhole() ? int(whole.size()) : qBound(offset, range.to, int(whole.size()));
    text = (offset == 0 && end == whole.size()) ? whole : whole.mid(offset, end - offset);
    counting = true;
    updateHighlights();
    report();
    countSlice();
}

void ZuTextEditMatches::countSlice()
{
    if (!counting) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const int knownBefore = indexOf(currentPosition);
    bool done = false;
    while (!done && timer.elapsed() < SliceBudgetMs) {
        const qint64 before = timer.elapsed();
        const int to = chunk >= text.size() - countedTo ? -1 : countedTo + chunk;
        bool complete = true;
        const QList<ZuFindMatch> found = ZuFind::findAllInRange(
            text, pattern, options, countedTo, to, MaxMatches - int(matches.size()), &complete);
        matches.append(found);
        if (!complete) {
            cutShort = true;
            done = true;
        } else if (to < 0) {
            done = true;
        } else {
            countedTo = to;
        }
        const qint64 spent = timer.elapsed() - before;
        if (spent < SliceBudgetMs / 4) {
            chunk = std::min(chunk * 2, LargestChunk);
        } else if (spent > SliceBudgetMs / 2) {
            chunk = std::max(chunk / 2, SmallestChunk);
        }
    }
    if (done) {
        countedTo = int(text.size()) + 1;
        counting = false;
    }
    // The visible part may have been searched directly: it is now shown from the count.
    updateHighlights();
    if (done || (knownBefore == 0 && indexOf(currentPosition) > 0)) {
        report();
    }
    if (counting) {
        sliceTimer.start();
    }
}

// The 1-based place of the match at document position @p position among those counted so far;
// 0 when it is not among them (yet).
int ZuTextEditMatches::indexOf(int position) const
{
    if (position < 0) {
        return 0;
    }
    const int local = position - offset;
    const auto it =
        std::lower_bound(matches.cbegin(), matches.cend(), local,
                         [](const ZuFindMatch &m, int value) { return m.position < value; });
    if (it == matches.cend() || it->position != local) {
        return 0;
    }
    return int(it - matches.cbegin()) + 1;
}

void ZuTextEditMatches::report()
{
    if (!running || !wanted()) {
        return;
    }
    const bool complete = !counting && !cutShort && !recountTimer.isActive();
    Q_EMIT editor->matchCountChanged(indexOf(currentPosition), int(matches.size()), complete);
}

void ZuTextEditMatches::visibleRange(int *from, int *to) const
{
    // Points inside the document's margin: at the very edge Qt's hit test may answer with a
    // block far away.
    const int margin = int(editor->document()->documentMargin()) + 1;
    const QRect view = editor->viewport()->rect().adjusted(margin, margin, -margin, -margin);
    const int top = editor->cursorForPosition(view.topLeft()).position();
    const int bottom = editor->cursorForPosition(view.bottomRight()).position();
    // A match that begins just out of sight may reach into it.
    *from = std::max(0, std::min(top, bottom) - VisibleSlack);
    *to = std::max(top, bottom) + VisibleSlack;
}

void ZuTextEditMatches::updateHighlights()
{
    const bool show = running && highlightOn && !text.isEmpty();
    if (!show && !shownAny) {
        return;
    }
    QList<QTextEdit::ExtraSelection> selections = editor->extraSelections();
    selections.erase(std::remove_if(selections.begin(), selections.end(), isOwn), selections.end());
    shownAny = false;
    if (show) {
        int from = 0;
        int to = 0;
        visibleRange(&from, &to);
        from = std::max(0, from - offset);
        to = std::min(int(text.size()), to - offset);
        QList<ZuFindMatch> shown;
        if (from < to || (from == to && to == text.size())) {
            if (countedTo >= to) {
                const auto begin = std::lower_bound(
                    matches.cbegin(), matches.cend(), from,
                    [](const ZuFindMatch &m, int value) { return m.position < value; });
                for (auto it = begin; it != matches.cend() && it->position < to; ++it) {
                    shown.append(*it);
                }
            } else {
                shown = ZuFind::findAllInRange(text, pattern, options, from, to, MaxVisibleMatches);
            }
        }
        QTextCharFormat format;
        format.setBackground(ZuColorScheme(QPalette::Active, ZuColorScheme::View, editor->palette())
                                 .background(ZuColorScheme::SearchHighlight));
        format.setProperty(OwnSelectionProperty, true);
        QTextDocument *doc = editor->document();
        for (const ZuFindMatch &m : std::as_const(shown)) {
            if (m.length == 0) {
                continue;
            }
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(doc);
            selection.cursor.setPosition(offset + m.position);
            selection.cursor.setPosition(offset + m.position + m.length, QTextCursor::KeepAnchor);
            selection.format = format;
            selections.append(selection);
            shownAny = true;
        }
    }
    editor->setExtraSelections(selections);
}

bool ZuTextEditMatches::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor->viewport() && event->type() == QEvent::Resize) {
        updateHighlights();
    }
    return QObject::eventFilter(watched, event);
}
