// SPDX-License-Identifier: MIT
#ifndef ZUFIND_P_H
#define ZUFIND_P_H

#include "zufind.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <memory>

class QPushButton;

// Searches on behalf of a find object. The object tells when its text changes, so what is
// learnt about a text (valid UTF-16 or not, the chain of regular-expression matches used by the
// backward search) is worked out once per text instead of once per step.
class ZuFindSearchCache
{
public:
    void textChanged()
    {
        ++m_version;
        m_validity = Unknown;
        m_chainVersion = 0;
    }
    // After an edit of [from, to) that left the text valid outside it.
    void textEdited(const QString &text, qsizetype from, qsizetype to);

    int search(const QString &text, const QString &pattern, int index, long options,
               int *matchedLength, QRegularExpressionMatch *rmatch);

    bool isValidUtf16(const QString &text);

    // The plain path of ZuFind::find.
    static int findPlain(const QString &text, const QString &pattern, int index, long options,
                         int *matchedLength);

private:
    int backwardRegExp(const QString &text, const QRegularExpression &re, int index, bool trusted,
                       QRegularExpressionMatch *rmatch);

    enum Validity { Unknown, Valid, Invalid };
    quint64 m_version = 1;
    Validity m_validity = Unknown;

    // Where every match of a global match over the whole text starts, in order, and its length.
    quint64 m_chainVersion = 0;
    QRegularExpression m_chainExpression;
    QList<qsizetype> m_chainStarts;
    QList<qsizetype> m_chainLengths;
    int m_lastLength = 0;
};

namespace ZuFindEngine {
// The expression the regular-expression path compiles for @p pattern under @p options; kept in a
// small per-thread cache, since compiling anew for every step costs more than the search.
QRegularExpression expression(const QString &pattern, long options);
// True when @p offset falls between the two halves of a surrogate pair.
bool splitsSurrogatePair(const QString &text, qsizetype offset);
// True when the positions [from, to) of @p text are well-formed UTF-16 in their context.
bool locallyValidUtf16(const QString &text, qsizetype from, qsizetype to);
} // namespace ZuFindEngine

class ZuFindPrivate
{
public:
    struct MatchRecord
    {
        int itemId = -1;
        int index = -1;
        int matchedLength = -1;
    };

    struct TextItem
    {
        QString text;
        int id = 0;
        bool dirty = false;
    };

    enum Preparation { SearchOn, ReportedRecord, NothingToDo };

    // Tells code that emits a signal whether a receiver deleted the object meanwhile; cheaper
    // than a QPointer on the path that reports every match.
    class DeletionGuard
    {
    public:
        explicit DeletionGuard(ZuFindPrivate *d)
            : m_d(d)
            , m_outer(d->guards)
        {
            d->guards = this;
        }
        ~DeletionGuard()
        {
            if (!m_deleted) {
                m_d->guards = m_outer;
            }
        }
        Q_DISABLE_COPY_MOVE(DeletionGuard)
        bool deleted() const { return m_deleted; }

    private:
        friend class ZuFindPrivate;
        ZuFindPrivate *m_d;
        DeletionGuard *m_outer;
        bool m_deleted = false;
    };

    ZuFindPrivate(ZuFind *q, const QString &pattern, long options, QWidget *findDialog);
    virtual ~ZuFindPrivate();

    void setText(const QString &newText)
    {
        text = newText;
        cache.textChanged();
    }
    bool hasItem(int id) const { return id >= 0 && id < items.size(); }
    MatchRecord recordFor(const QString &prefix) const;
    Preparation prepareIncremental();
    void restartIncremental();
    ZuFind::Result searchLoop();
    // Emits the match found at the current position; false when a receiver deleted the object.
    bool reportMatch();
    void onPromptFinished();

    ZuFind *const q_ptr;
    QPointer<QWidget> ownerDialog;
    int currentItem = 0;
    bool callerIds : 1;
    bool patternChanged : 1;
    QString lastPattern;
    QHash<QString, MatchRecord> history;
    std::unique_ptr<MatchRecord> emptyPatternMatch;
    QList<TextItem> items;
    QString pattern;
    // Guarded: the prompt is a child of the caller's widget and may go with it.
    QPointer<QDialog> promptDialog;
    long options;
    int matchCount = 0;
    QString text;
    int index = -1;
    int matchedLength = 0;
    bool promptClosed : 1;
    bool lastWasMatch : 1;

    ZuFindSearchCache cache;
    DeletionGuard *guards = nullptr;

    Q_DECLARE_PUBLIC(ZuFind)
};

class ZuFindNextDialog : public QDialog
{
    Q_OBJECT

public:
    ZuFindNextDialog(const QString &pattern, QWidget *parent);

    QPushButton *findButton;
};

#endif
