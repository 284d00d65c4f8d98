// SPDX-License-Identifier: MIT
#ifndef QUILLET_HIGHLIGHTER_P_H
#define QUILLET_HIGHLIGHTER_P_H

#include <quillet/highlighter.h>
#include <quillet/speller.h>

#include "engine_p.h"
#include "wordfinder_p.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTimer>

class QPainter;

namespace Quillet {

// The result of checking one block, kept with the block. The text itself is not kept: its
// length and hash tell whether the block still holds the text the marks were found in.
class BlockResult : public QTextBlockUserData
{
public:
    // The highlighter's generation the marks belong to; 0 while they wait for a recheck.
    quint64 generation = 0;
    size_t textHash = 0;
    int textLength = -1;
    QList<WordRange> misspelt;
    // Whether the words were looked at (false: the block was not to be checked).
    bool checked = false;

    // A long block is checked a piece per slice; this is how far that has come.
    struct Progress
    {
        quint64 generation = 0;
        int checkedTo = 0;
        QList<WordRange> misspelt;
    } progress;
};

class HighlighterPrivate;

// Paints the marks over the edit's viewport once the edit has painted its text.
class MarkPainter : public QObject
{
public:
    explicit MarkPainter(HighlighterPrivate *d)
        : d(d)
    { }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HighlighterPrivate *const d;
    bool delivering = false;
};

class HighlighterPrivate
{
    Q_DECLARE_PUBLIC(Highlighter)
public:
    explicit HighlighterPrivate(Highlighter *q)
        : q_ptr(q)
    { }
    virtual ~HighlighterPrivate() = default;

    void init(QTextEdit *edit, const QColor &color);
    void takeDictionary();
    void track(QTextDocument *doc);
    void leaveEditsToUs(bool walk);
    // A highlighter deleted with its decorator goes to its document instead, when deleting it
    // would relay out the whole document; false when it has to be deleted.
    static bool leaveWithDocument(Highlighter *h);
    static Highlighter *takeLeftBehind(QTextEdit *edit);
    void dropResults();

    // Deciding what to check.
    bool wantsChecking(const QString &text) const;
    bool isPending(const QTextBlock &block) const;
    QList<WordRange> misspeltIn(const QString &text, int from, int to) const;
    void checkWhole(BlockResult &r, const QString &text) const;
    bool checkNextPiece(BlockResult &r, const QString &text) const;
    bool recheckAroundEdit(BlockResult &r, const QString &text, int editFrom, int editTo,
                           int delta) const;

    // Following the text.
    void contentsChanged(int from, int removed, int added);
    void blockEdited(QTextBlock block, int editFrom, int editTo, int delta);

    // The time budget and the idle-time slices.
    bool withinBudget();
    void schedule();
    void recheckSoon();
    struct DirtyRun
    {
        // The viewport's part showing blocks whose marks changed.
        QRect shown;
    };
    void rearm(int delayMs);
    void checkSlice();
    void runSlice();
    bool stepAfterSwitch(const QElapsedTimer &timer);
    void checkVisibleBlocks(const QElapsedTimer &timer, DirtyRun &run);
    void scanPendingBlocks(const QElapsedTimer &timer, DirtyRun &run);
    bool endPassIfDone();
    bool checkPending(QTextBlock block, DirtyRun &run);
    void noteChange(const QTextBlock &block, DirtyRun &run) const;
    void flush(DirtyRun &run);
    bool staleBlocksWith(const QString &word);

    // Painting.
    bool showsDocument() const;
    QPoint scrollOffset() const;
    QRect shownRect(const QTextBlock &block) const;
    void paintMarks(QWidget *viewport, const QRect &rect);
    void paintBlock(QPainter &painter, const QTextBlock &block, const QList<WordRange> &marks,
                    const QPointF &offset, const QRectF &area) const;
    void repaint();

    // Not a QPointer<QTextEdit>: a highlighter may go while its edit is half destroyed.
    QTextEdit *edit() const { return qobject_cast<QTextEdit *>(editObject.data()); }

    Highlighter *const q_ptr;
    QPointer<QObject> editObject;
    QPointer<SpellCheckDecorator> decorator;
    QPointer<QTextDocument> tracked;
    QMetaObject::Connection following;
    std::unique_ptr<MarkPainter> painter;
    int knownBlockCount = 0;
    Speller speller;
    // The speller's loaded dictionary, asked directly so that a word needs no string of its own.
    QSharedPointer<Engine::Language> dict;
    // Dictionaries given up by a language switch: letting one go frees the engine's dictionary
    // and its cache, tens of milliseconds for a large one, so that gets a later turn of its own.
    QList<QSharedPointer<Engine::Language>> retired;
    enum class SwitchStep { None, Release, VisibleOnly };
    SwitchStep switchStep = SwitchStep::None;
    QString language;
    QTextCharFormat format;
    QColor color;
    bool active = true;
    bool leftBehind = false;
    quint64 generation = 0;

    // Synchronous work between two turns of the event loop is limited to a budget; the rest
    // is left to the idle-time slices.
    bool burstActive = false;
    QElapsedTimer burst;
    QTimer burstEnd;
    QTimer idle;
    QElapsedTimer sinceTurn;
    QElapsedTimer awaitingPaint;
    qint64 sliceBudgetMs = 0;
    int scanBlock = 0;
    bool passFromStart = true;
    bool foundInPass = false;
    bool visibleDirty = true;
    QRect lastView;
};

} // namespace Quillet

#endif
