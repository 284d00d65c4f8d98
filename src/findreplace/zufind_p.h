// SPDX-License-Identifier: MIT
#ifndef ZUFIND_P_H
#define ZUFIND_P_H

#include "zufind.h"
#include "zuregexp_p.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringMatcher>

#include <algorithm>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class ZuGuiItem;

namespace ZuFindEngine {
// QString::indexOf(pattern, from, cs) for many searches of one pattern. For a text longer than
// 500 and a pattern longer than 5, QString makes a Boyer-Moore skip table on every call and
// searches with it the way QStringMatcher does (qstring.cpp, qstringmatcher.cpp): here the
// table is made once.
class PlainMatcher
{
public:
    PlainMatcher(const QString &pattern, Qt::CaseSensitivity cs)
        : m_pattern(pattern)
        , m_cs(cs)
        , m_matcher(pattern, cs)
    { }
    Q_DISABLE_COPY_MOVE(PlainMatcher)
    const QString &pattern() const { return m_pattern; }
    Qt::CaseSensitivity caseSensitivity() const { return m_cs; }
    qsizetype indexIn(const QString &text, qsizetype from) const
    {
        if (text.size() > 500 && m_pattern.size() > 5 && from >= 0) {
            return m_matcher.indexIn(text, from);
        }
        return text.indexOf(m_pattern, from, m_cs);
    }

private:
    const QString m_pattern;
    const Qt::CaseSensitivity m_cs;
    const QStringMatcher m_matcher;
};
} // namespace ZuFindEngine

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
    // The last search() gave up: the expression backtracked too much to tell whether it matches.
    bool lastSearchTooComplex() const { return m_tooComplex; }

    bool isValidUtf16(const QString &text);

    // The plain path of ZuFind::find; a forward search uses @p matcher when given, which must be
    // made for the same pattern and case sensitivity.
    static int findPlain(const QString &text, const QString &pattern, int index, long options,
                         int *matchedLength, const ZuFindEngine::PlainMatcher *matcher = nullptr);

private:
    // What the expressions search: the text, or its copy with lone surrogates replaced.
    const QString &subject(const QString &text);
    ZuFindEngine::Outcome backwardRegExp(const std::shared_ptr<const ZuFindEngine::RegExp> &re,
                                         const QString &subject, qsizetype end, bool keepChain,
                                         ZuFindEngine::Deadline &deadline,
                                         ZuFindEngine::Span *found);

    const ZuFindEngine::PlainMatcher &plainMatcher(const QString &pattern, long options);

    enum Validity { Unknown, Valid, Invalid };
    quint64 m_version = 1;
    Validity m_validity = Unknown;
    quint64 m_subjectVersion = 0;
    QString m_subject;
    bool m_tooComplex = false;
    std::optional<ZuFindEngine::PlainMatcher> m_plainMatcher;

    // The matches of a global match over the whole text, in order: all of those that start
    // before m_chainReach, which lies past the end unless the scan gave up.
    quint64 m_chainVersion = 0;
    std::shared_ptr<const ZuFindEngine::RegExp> m_chainExpression;
    QList<ZuFindEngine::Span> m_chain;
    qsizetype m_chainReach = 0;
};

namespace ZuFindEngine {
// The QRegularExpression twin of the engine's expression for @p pattern under @p options (the
// same source and options, see zuregexp_p.h), for code that needs QRegularExpression's own calls;
// it has no bound on its searches.
QRegularExpression expression(const QString &pattern, long options);
// True when @p offset falls between the two halves of a surrogate pair.
bool splitsSurrogatePair(const QString &text, qsizetype offset);

// The helpers below take any text with at(qsizetype) and size(): a QString, or the models of a
// text being rebuilt that the one-pass replace keeps.

// True when the positions [from, to) of @p text are well-formed UTF-16 in their context.
template<typename Text> bool locallyValidUtf16(const Text &text, qsizetype from, qsizetype to)
{
    const qsizetype size = text.size();
    from = std::max<qsizetype>(from, 0);
    to = std::min<qsizetype>(to, size);
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && (i + 1 >= size || !text.at(i + 1).isLowSurrogate())) {
            return false;
        }
        if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate())) {
            return false;
        }
    }
    return true;
}

// The incremental search grows and shrinks its pattern one character at a time; a character
// outside the BMP is one step, since half of it is no expression and matches nothing.
inline qsizetype nextPrefixLength(const QString &target, qsizetype length)
{
    const bool pair = length + 1 < target.size() && target.at(length).isHighSurrogate()
        && target.at(length + 1).isLowSurrogate();
    return length + (pair ? 2 : 1);
}

inline qsizetype lastCodePointLength(const QString &s)
{
    if (s.isEmpty()) {
        return 0;
    }
    const qsizetype n = s.size();
    return n >= 2 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate() ? 2 : 1;
}

// Letters, decimal digits, the underscore, and combining marks, which continue the word of the
// letter they belong to.
bool isWordCodePoint(char32_t c);

// The code point that ends right before @p i; a lone surrogate stands for itself.
template<typename Text> char32_t codePointBefore(const Text &text, qsizetype i)
{
    const QChar low = text.at(i - 1);
    if (low.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate()) {
        return QChar::surrogateToUcs4(text.at(i - 2), low);
    }
    return low.unicode();
}

template<typename Text> char32_t codePointAt(const Text &text, qsizetype i)
{
    const QChar high = text.at(i);
    if (high.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(high, text.at(i + 1));
    }
    return high.unicode();
}

// Whether [start, start + length) of @p text has no word character right before or after it;
// the neighbours are whole code points, so that a letter outside the BMP counts.
template<typename Text> bool isWholeWordSpan(const Text &text, qsizetype start, qsizetype length)
{
    if (start > 0 && isWordCodePoint(codePointBefore(text, start))) {
        return false;
    }
    const qsizetype end = start + length;
    return end == text.size() || !isWordCodePoint(codePointAt(text, end));
}
} // namespace ZuFindEngine

class ZuFindPrivate
{
public:
    // Texts are told apart by a version that each text fed gets anew; 0 is no item's text.
    struct MatchRecord
    {
        int itemId = -1;
        int index = -1;
        int matchedLength = -1;
        quint64 textVersion = 0; // of the text the match was found in
    };

    struct TextItem
    {
        QString text;
        int id = 0;
        quint64 version = 0;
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

    // @p version is that of the item whose text this is, 0 for a text that is no item's.
    void setText(const QString &newText, quint64 version)
    {
        text = newText;
        textVersion = version;
        cache.textChanged();
    }
    void setItemText(int id)
    {
        setText(items.at(id).text, items.at(id).version);
        currentItem = id;
    }
    bool hasItem(int id) const { return id >= 0 && id < items.size(); }
    MatchRecord recordFor(const QString &prefix) const;
    bool isUsable(const MatchRecord &record) const
    {
        return record.index != -1 && hasItem(record.itemId);
    }
    // Found in another text than the one its item holds now (the item was replaced since, or
    // the text searched was never the item's): its position may mean nothing there.
    bool isStale(const MatchRecord &record) const
    {
        return record.textVersion == 0 || record.textVersion != items.at(record.itemId).version;
    }
    Preparation prepareIncremental();
    Preparation prepareErased();
    Preparation prepareTyped();
    // Walks back through ever shorter prefixes to one found in its item's present text.
    MatchRecord lastCleanRecord();
    // Forgets the records of the prefixes longer than the pattern, up to @p previous.
    void pruneHistoryAbove(const QString &previous);
    void makeCurrent(const MatchRecord &record);
    void restartIncremental();
    ZuFind::Result searchLoop();
    // Emits the match found at the current position; false when a receiver deleted the object.
    bool reportMatch();
    // "1 match found." and so on; without a match, the pattern not found, @p wrapped in "<qt>".
    QString matchCountText(bool wrapped) const;
    static QString endReachedText(bool backwards);
    static void showFinalReport(QWidget *parent, const QString &text);
    // Asks whether to restart from the other end; false also when the object was deleted
    // while the question was open.
    bool askToRestart(QWidget *parent, const QString &text, const ZuGuiItem &restart,
                      const ZuGuiItem &stop) const;
    void onPromptFinished();
    // Shows that the last step gave up on its expression; false when it did not.
    bool reportTooComplex(QWidget *parent) const;
    // For the static searches made through an object: what lastSearchTooComplex() says.
    static void setLastSearchTooComplex(bool tooComplex);

    ZuFind *const q_ptr;
    QPointer<QWidget> ownerDialog;
    int currentItem = 0;
    // The version of the text being searched: 0 for one given outside incremental mode or
    // changed by a replacement; an item's older version when the item was replaced while the
    // search ran on in it.
    quint64 textVersion = 0;
    quint64 lastVersion = 0;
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
    // The last step ended because the expression backtracked too much, not for want of a match.
    bool tooComplex = false;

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

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QString pattern;
    QLabel *label;
};

#endif
