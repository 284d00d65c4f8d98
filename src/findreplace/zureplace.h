// SPDX-License-Identifier: MIT
#ifndef ZUREPLACE_H
#define ZUREPLACE_H

#include "zufind.h"

class ZuReplacePrivate;

/** One replacement of a replace-all, as an editor applies it to its own copy of the text. */
struct ZuReplaceEdit
{
    int position; ///< where the replaced span starts, in the text the replace-all was given
    int length; ///< UTF-16 code units replaced there
    QString replacement; ///< what replaces them, with its placeholders expanded
};
Q_DECLARE_TYPEINFO(ZuReplaceEdit, Q_RELOCATABLE_TYPE);

/**
 * An editor-independent replace engine: a find object that also holds a replacement.
 *
 * Without PromptOnReplace one replace() replaces every remaining match of the current text;
 * with it, each call stops at the next match and asks the user through a small prompt. The
 * object edits its own copy of the text and reports every replacement by textReplaced(), so
 * that the caller can apply the same change to its document.
 */
class PARLO6WIDGETS_EXPORT ZuReplace : public ZuFind
{
    Q_OBJECT

public:
    /**
     * A replace object for @p pattern and @p replacement (with back-references such as \1 under
     * UsePlaceholders) under @p options; @p parent owns it and parents its prompt and reports.
     */
    ZuReplace(const QString &pattern, const QString &replacement, long options, QWidget *parent);
    /**
     * The same; dialogsParent() gives @p replaceDialog while it exists. The object's own
     * questions and reports use parentWidget().
     */
    ZuReplace(const QString &pattern, const QString &replacement, long options, QWidget *parent,
              QWidget *replaceDialog);
    ~ZuReplace() override;

    /** The replacements done since the last resetCounts(). */
    int numReplacements() const;
    /** Sets numMatches() and numReplacements() to 0. */
    void resetCounts() override;

    /** One replace step; NoMatch when the current text holds no further match. */
    Result replace();

    /**
     * Finds @p pattern in @p text from @p index and replaces the match by the expanded
     * @p replacement. Returns where the next search should start (-1 also when there was no
     * match, in which case @p replacedLength is not written).
     */
    static int replace(QString &text, const QString &pattern, const QString &replacement, int index,
                       long options, int *replacedLength);

    /**
     * The replacements that a replace-all of @p pattern by @p replacement in @p text makes under
     * @p options, from the start (or from the end with FindBackwards) and without prompting
     * (PromptOnReplace is ignored): the same matches, placeholders and text as replace() on an
     * object that was given @p text, reported at once instead of by textReplaced().
     *
     * Positions and lengths are those of @p text. The edits are in ascending order and do not
     * overlap (where a replace-all replaced a match that took in an earlier replacement, the two
     * are one edit), so that applying them from the last to the first, each as
     * text.replace(position, length, replacement), gives exactly the text the replace-all gives.
     * This is the fast way for an editor to replace all: apply the list to the document within
     * one undo step.
     *
     * When @p complete is not null it is set to false when the expression ran into the engine's
     * bounds on backtracking and time (as ZuFind::lastSearchTooComplex() then says too): the list
     * holds what the replace-all did before it stopped, which backwards is nothing, since an
     * expression is first tried over the whole text. True otherwise.
     */
    static QList<ZuReplaceEdit> replaceAllEdits(const QString &text, const QString &pattern,
                                                const QString &replacement, long options,
                                                bool *complete = nullptr);

    /**
     * Makes every replacement left in the run at once: the same matches, the same count for
     * displayFinalDialog() and the same state afterwards as calling replace() until it returns
     * NoMatch, but textReplaced() is not emitted. The replacements come back as edits in the
     * positions of the run's text as it stood when called (the text given to setData(), with
     * any replacements made before), as replaceAllEdits() gives them: ascending, not
     * overlapping, to be applied from the last to the first. An editor that owns its run writes
     * them into its document in one undo step.
     *
     * Returns an empty list, and does nothing, while PromptOnReplace is set or needData() is
     * true.
     */
    QList<ZuReplaceEdit> replaceRemaining();

    /** The "Replace" prompt; created (not shown) first when there is none and @p create. */
    QDialog *replaceNextDialog(bool create = false);
    /** Releases the prompt, as closeFindNextDialog() does. */
    void closeReplaceNextDialog();

    /**
     * Asks whether to go on from the other end, giving the number of replacements when
     * @p showCount; without FromCursor and PromptOnReplace (and not @p forceQuestion) it reports
     * the count instead and returns false.
     */
    bool shouldRestart(bool forceQuestion = false, bool showCount = true) const override;
    /** Reports the number of replacements done, or that nothing was replaced. */
    void displayFinalDialog() const override;

Q_SIGNALS:
    /**
     * @p text is the whole current text after the replacement; the replaced span starts at
     * @p replacementIndex and had @p matchedLength characters, and now has @p replacedLength.
     *
     * Since every receiver is handed the whole text as it stands after each replacement, a
     * replace-all with a receiver edits the text step by step, moving the rest of it each time:
     * without one, the run is worked out in one pass. An application that wants a fast
     * replace-all takes the whole list of edits from replaceAllEdits() instead of mirroring this
     * signal.
     */
    void textReplaced(const QString &text, int replacementIndex, int replacedLength,
                      int matchedLength);

private:
    Q_DECLARE_PRIVATE_D(ZuFind::d_ptr, ZuReplace)
    friend class ZuReplacePrivate;

    static int substituteMatch(QString &text, const QString &replacement, int index, long options,
                               const QRegularExpressionMatch *match, int length);
};

#endif
