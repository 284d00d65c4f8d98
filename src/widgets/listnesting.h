// SPDX-License-Identifier: MIT
#ifndef LISTNESTING_H
#define LISTNESTING_H

#include <QTextBlock>

class QKeyEvent;
class QTextCursor;
class QTextEdit;
class QTextList;

/**
 * Nesting of list items in a QTextEdit: indent and dedent, list styles, the list keys, and the
 * regrouping that keeps lists well formed. Consecutive items of one depth share one list object
 * (so numbering runs on across deeper sub-lists); items parted by a shallower item or by a
 * paragraph outside any list belong to separate lists.
 *
 * Holds no state between calls; works on copies of the edit's text cursor and never moves it.
 */
class ListNesting
{
public:
    explicit ListNesting(QTextEdit *textEdit);

    /** Backspace, Return, Tab and Shift+Tab on list items; true when the key was used here. */
    bool handleKeyPress(QKeyEvent *event);
    bool canIndent() const;
    bool canDedent() const;
    /** Nests the selected blocks @p delta levels deeper (+1) or shallower (-1): one undo step. */
    void changeIndent(int delta);
    /** A QTextListFormat::Style for the current list, or 0 to take the blocks out of lists. */
    void applyListStyle(int styleIndex);
    /**
     * Regroups the lists next to the cursor's block, after an edit that joined, split or
     * unlisted blocks there.
     */
    void regroupAroundCursor();

private:
    void reformatList();
    void regroupBlocks(int from, int to);
    int reformatItemSpan(QTextBlock block);
    int rebuildList(const QTextBlock &first);
    QTextCursor topOfSelection() const;
    QTextCursor bottomOfSelection() const;

    QTextEdit *const textEdit;
};

#endif
