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
    quint64 generation = 0;
    QString text;
    QList<WordRange> misspelt;
    bool pending = false;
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
    bool withinBudget();
    void schedule();
    struct DirtyRun
    {
        int from = -1;
        int to = -1;
    };
    void checkSlice();
    void checkPending(QTextBlock block, DirtyRun &run);
    void flush(DirtyRun &run);
    void checkNow(const QTextBlock &block);
    void refreshBlocksWith(const QString &word);
    QList<WordRange> check(const QString &text) const;
    static bool isPending(const QTextBlock &block);

    Highlighter *const q_ptr;
    QPointer<QTextEdit> edit;
    QPointer<SpellCheckDecorator> decorator;
    Speller speller;
    // The speller's loaded dictionary, asked directly so that a word needs no string of its own.
    QSharedPointer<Engine::Language> dict;
    void takeDictionary();
    QString language;
    QTextCharFormat format;
    QColor color;
    bool active = true;
    quint64 generation = 0;

    // Synchronous work between two turns of the event loop is limited to a budget; the rest
    // is left to the idle-time slices.
    bool forceCheck = false;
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
