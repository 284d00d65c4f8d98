// SPDX-License-Identifier: MIT
#ifndef ZUFIND_H
#define ZUFIND_H

#include <parlo6widgets_export.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QDialog;
class QRegularExpressionMatch;
class QWidget;
class ZuFindPrivate;

/** One match of a search: where it starts and how many UTF-16 code units it covers. */
struct ZuFindMatch
{
    int position; ///< the first code unit of the match
    int length; ///< 0 for an empty match
};
Q_DECLARE_TYPEINFO(ZuFindMatch, Q_PRIMITIVE_TYPE);

/**
 * An editor-independent find engine.
 *
 * The caller feeds the text to search (setData() whenever needData() is true), calls find()
 * once per step and shows each match that textFound() (or textFoundAtId()) reports. The
 * object never touches the caller's view. With IncrementalFind it follows a pattern typed one
 * character at a time over several text items and remembers where each prefix matched.
 *
 * Signals are emitted synchronously from inside the operations; receivers may call back into
 * the object.
 */
class PARLO6WIDGETS_EXPORT ZuFind : public QObject
{
    Q_OBJECT

public:
    /** The option bits; the library exchanges them as a plain long. */
    enum SearchOption {
        WholeWordsOnly = 0x001, ///< a match must be a whole word
        FromCursor = 0x002, ///< the search started at the cursor: reaching the end asks to restart
        SelectedText = 0x004, ///< only read by the find dialog
        CaseSensitive = 0x008, ///< letters must match in case
        FindBackwards = 0x010, ///< search from the end towards the start
        RegularExpression = 0x020, ///< the pattern is a regular expression
        IncrementalFind = 0x040, ///< find as you type, with text items and a match history
        // 0x080 is not used
        PromptOnReplace = 0x100, ///< ask before each replacement
        UsePlaceholders = 0x200, ///< expand back-references in the replacement
    };
    Q_FLAG(SearchOption)

    /** The result of one find or replace step. */
    enum Result {
        NoMatch = 0, ///< no further match in the current text
        Match = 1, ///< a match was found and reported
    };
    Q_ENUM(Result)

    /**
     * A find object for @p pattern under @p options (SearchOption bits); @p parent owns it and
     * parents its prompt and message boxes.
     */
    ZuFind(const QString &pattern, long options, QWidget *parent);
    /** @p findDialog parents the message boxes while it exists. */
    ZuFind(const QString &pattern, long options, QWidget *parent, QWidget *findDialog);
    ~ZuFind() override;

    /** True when the caller should call setData() before the next find(). */
    bool needData() const;
    /** The same as setData(-1, text, start). */
    void setData(const QString &text, int start = -1);
    /**
     * Feeds text to search from @p start (-1: the start, or the end when searching backwards).
     * In incremental mode @p id names the text item (-1: the item after the current one).
     */
    void setData(int id, const QString &text, int start = -1);

    /** One search step: reports the next match and returns Match, or returns NoMatch. */
    Result find();

    /**
     * Looks for @p pattern in @p text from @p index under @p options. Returns the position of
     * the match or -1 (a backward plain search given a negative start returns that start), and
     * always writes @p matchedLength (0 when nothing matched). @p rmatch, when not null,
     * receives the match of a regular-expression search. lastSearchTooComplex() tells a -1
     * for an expression that backtracks too much from a search that found nothing.
     */
    static int find(const QString &text, const QString &pattern, int index, long options,
                    int *matchedLength, QRegularExpressionMatch *rmatch);

    /**
     * Every match of @p pattern in @p text under @p options, in the order of their positions:
     * the matches that calling find() from 0 forward gives, each next call starting one position
     * after the previous match's start (so matches may overlap, as the find object's steps do).
     * FindBackwards is ignored. Made in one pass over the text, with the UTF-16 check and the
     * compiled expression shared by all matches, so that all matches of a long document can be
     * counted or highlighted.
     *
     * At most @p limit matches are returned (no limit when negative). When @p complete is not
     * null it is set to true exactly when the list holds every match: false when the limit cut
     * it short, or when the expression ran into the engine's bounds on backtracking and time (a
     * search of about a second, plus a little per character), after which the list holds the
     * matches before that place; lastSearchTooComplex() tells the two apart.
     */
    static QList<ZuFindMatch> findAll(const QString &text, const QString &pattern, long options,
                                      int limit = -1, bool *complete = nullptr);

    /**
     * The matches that findAll() gives when it starts at @p from, up to the first match that
     * starts at or after @p to; a negative @p to means the end of the text, where an empty match
     * may lie too (at position text.size()). The text outside the range is still read, by word
     * boundaries, look-arounds and anchors, and a match may run on past @p to.
     *
     * Slices that follow each other, [0, a), [a, b), ... [z, -1), give together what findAll()
     * gives for the whole text (except for an expression that uses \\G, whose matches depend on
     * where a search starts): a long text can be searched a slice at a time, the visible part
     * first. To search only inside [from, to), as a find in a selection does, pass the text cut
     * at @p to, for example QString::fromRawData(text.constData(), to): no match then runs past
     * it, and an anchor or a word boundary sees the end of the text there.
     *
     * @p limit and @p complete are those of findAll(), for the range.
     */
    static QList<ZuFindMatch> findAllInRange(const QString &text, const QString &pattern,
                                             long options, int from, int to, int limit = -1,
                                             bool *complete = nullptr);

    /**
     * True when the last static search made on this thread stopped because the expression is
     * too complex: it backtracked past the engine's limits or ran past the engine's time bound
     * (a search of about a second, plus a little per character), so that the -1 of find() does
     * not mean that nothing matches, nor does a short list of findAll() hold every match. Each
     * call of find(), findAll(), findAllInRange(), and of the static ZuReplace::replace() and
     * ZuReplace::replaceAllEdits(), sets it anew; a plain (not regular-expression) search never
     * stops so.
     */
    static bool lastSearchTooComplex();

    /** The matches reported since the last resetCounts() or change of pattern. */
    int numMatches() const;
    /** Where the next search starts in the current text; -1 when it holds nothing more. */
    int index() const;
    /** The pattern being searched for. */
    QString pattern() const;
    /** The SearchOption bits. */
    long options() const;

    /** Replaces the SearchOption bits; emits nothing. */
    virtual void setOptions(long options);
    /**
     * Changes the pattern; a different one resets numMatches() and makes the next find() search
     * from the current position instead of stepping past it.
     */
    void setPattern(const QString &pattern);
    /** Sets numMatches() to 0. */
    virtual void resetCounts();
    /** Returns true; reimplement to refuse a candidate, which is then skipped. */
    virtual bool validateMatch(const QString &text, int index, int matchedLength);

    /** The parent given to the constructor. */
    QWidget *parentWidget() const;
    /** The parent for message boxes: the find dialog while it exists, else the prompt, else
     *  parentWidget(). */
    QWidget *dialogsParent() const;

    /** The "Find Next" prompt; created (not shown) first when there is none and @p create. */
    QDialog *findNextDialog(bool create = false);
    /** Releases the prompt; from now on the object shows none. */
    void closeFindNextDialog();

    /** Asks whether to go on from the other end; true means the caller should start again. */
    virtual bool shouldRestart(bool forceQuestion = false, bool showCount = true) const;
    /** Reports the number of matches, or that there was none. */
    virtual void displayFinalDialog() const;

Q_SIGNALS:
    /**
     * A match of @p matchedLength characters at @p matchingIndex in @p text, the whole current
     * text. Not emitted for text given with item ids (see textFoundAtId()).
     */
    void textFound(const QString &text, int matchingIndex, int matchedLength);
    /** A match in the incremental text item @p id, when the caller gave ids to setData(). */
    void textFoundAtId(int id, int matchingIndex, int matchedLength);
    /** The user pressed "Find Next" in the prompt: run the next find step. */
    void findNext();
    /** Emitted by ZuReplace when the user's "All" switches PromptOnReplace off. */
    void optionsChanged();
    /** The prompt was closed (its Close button, Escape or the window manager). */
    void dialogClosed();

protected:
    /** For ZuReplace: takes over its private object @p dd. */
    ZuFind(ZuFindPrivate &dd, const QString &pattern, long options, QWidget *parent,
           QWidget *findDialog);

    std::unique_ptr<ZuFindPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuFind)
    friend class ZuReplace;
    friend class ZuReplacePrivate;
    friend class ZuFindSearchCache;

    static bool isWordChar(QChar c);
    static bool isWholeWordMatch(const QString &text, int start, int length, long options);
};

#endif
