// SPDX-License-Identifier: MIT
#ifndef QUILLET_HIGHLIGHTER_P_H
#define QUILLET_HIGHLIGHTER_P_H

#include <quillet/highlighter.h>
#include <quillet/speller.h>

#include "engine_p.h"
#include "wordfinder_p.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>

namespace Quillet {

// The result of checking one block, kept with the block.
class BlockResult : public QTextBlockUserData
{
public:
    // The highlighter's generation the marks belong to; 0 while they wait for a recheck.
    quint64 generation = 0;
    QString text;
    QList<WordRange> misspelt;
    // Whether the words were looked at (false: the block was not to be checked).
    bool checked = false;

    // A long block is checked a piece per slice; this is how far that has come.
    struct Progress
    {
        quint64 generation = 0;
        QString text;
        int checkedTo = 0;
        QList<WordRange> misspelt;
    } progress;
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
    void scheduleFirstCheck();

    // Deciding what to check.
    bool wantsChecking(const QString &text) const;
    bool isCurrent(const BlockResult *r, const QString &text) const;
    bool isPending(const QTextBlock &block) const;
    QList<WordRange> misspeltIn(const QString &text, int from, int to) const;
    void checkWhole(BlockResult &r, const QString &text) const;
    bool checkNextPiece(BlockResult &r, const QString &text) const;
    bool recheckAroundEdit(BlockResult &r, const QString &text) const;

    // The time budget and the idle-time slices.
    bool withinBudget();
    void schedule();
    void recheckSoon();
    struct DirtyRun
    {
        int from = -1;
        int to = -1;
        int marks = 0;
    };
    void rearm(int delayMs);
    void checkSlice();
    void runSlice();
    bool stepAfterSwitch(const QElapsedTimer &timer);
    void checkVisibleBlocks(const QElapsedTimer &timer, DirtyRun &run);
    void scanPendingBlocks(const QElapsedTimer &timer, DirtyRun &run);
    bool endPassIfDone();
    bool checkPending(QTextBlock block, DirtyRun &run);
    void setLayoutMarks(QTextBlock block, const QList<WordRange> &misspelt, DirtyRun &run);
    bool sliceHasRoom(const QElapsedTimer &timer, const DirtyRun &run) const;
    void flush(DirtyRun &run);
    void checkNow(const QTextBlock &block);
    bool staleBlocksWith(const QString &word);

    Highlighter *const q_ptr;
    QPointer<QTextEdit> edit;
    QPointer<SpellCheckDecorator> decorator;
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
    quint64 generation = 0;

    // Synchronous work between two turns of the event loop is limited to a budget; the rest
    // is left to the idle-time slices.
    bool forceCheck = false;
    bool flushing = false;
    // QSyntaxHighlighter's first walk has been: marks set before it would each cost a relayout.
    bool firstWalkDone = true;
    qint64 lastRelayoutMs = 0;
    bool burstActive = false;
    QElapsedTimer burst;
    QTimer burstEnd;
    QTimer idle;
    int scanBlock = 0;
    bool passFromStart = true;
    bool foundInPass = false;
    bool visibleDirty = true;
    QRect lastView;
};

} // namespace Quillet

#endif
