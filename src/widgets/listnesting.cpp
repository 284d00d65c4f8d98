// SPDX-License-Identifier: MIT
#include "listnesting.h"

#include <QKeyEvent>
#include <QSet>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <algorithm>
#include <optional>

namespace {

int indentOf(const QTextBlock &block)
{
    return block.textList()->format().indent();
}

bool inList(const QTextBlock &block)
{
    return block.isValid() && block.textList() != nullptr;
}

// The list format a block gets when its depth changes by delta, or nothing when the block is in
// no list and goes shallower (it just stays a plain paragraph).
std::optional<QTextListFormat> shiftedFormat(const QTextBlock &block, int delta)
{
    if (QTextList *list = block.textList()) {
        const int indent = list->format().indent() + delta;
        if (indent >= 1) {
            QTextListFormat format = list->format();
            format.setIndent(indent);
            return format;
        }
        QTextListFormat format;
        format.setIndent(0);
        return format;
    }
    if (delta > 0) {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(delta);
        return format;
    }
    return std::nullopt;
}

// Takes the cursor's block out of its list; QTextList::remove() moves the list's indent into the
// block indent, which a plain paragraph should not keep.
void leaveList(QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    if (QTextList *list = block.textList()) {
        list->remove(block);
    }
    QTextBlockFormat noIndent;
    noIndent.setIndent(0);
    cursor.mergeBlockFormat(noIndent);
}

} // namespace

ListNesting::ListNesting(QTextEdit *textEdit)
    : textEdit(textEdit)
{ }

QTextCursor ListNesting::topOfSelection() const
{
    QTextCursor cursor = textEdit->textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(qMin(cursor.position(), cursor.anchor()));
    }
    return cursor;
}

QTextCursor ListNesting::bottomOfSelection() const
{
    QTextCursor cursor = textEdit->textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(qMax(cursor.position(), cursor.anchor()));
    }
    return cursor;
}

bool ListNesting::canIndent() const
{
    const QTextBlock block = topOfSelection().block();
    if (!block.isValid()) {
        return false;
    }
    if (!block.textList()) {
        return true;
    }
    const QTextBlock previous = block.previous();
    if (!inList(previous)) {
        return false;
    }
    return indentOf(block) <= indentOf(previous);
}

bool ListNesting::canDedent() const
{
    const QTextBlock block = bottomOfSelection().block();
    if (!inList(block) || indentOf(block) < 1) {
        return false;
    }
    const QTextBlock next = block.next();
    if (!inList(next)) {
        return true;
    }
    return indentOf(block) >= indentOf(next);
}

bool ListNesting::handleKeyPress(QKeyEvent *event)
{
    const QTextCursor cursor = textEdit->textCursor();
    if (!cursor.currentList()) {
        return false;
    }
    const bool bare = !cursor.hasSelection();
    // Shift+Tab undoes Tab anywhere in an item. It is taken even where the item cannot go
    // shallower: in a list it must not move the focus away from the text, as it would when
    // passed on.
    if (event->key() == Qt::Key_Backtab
        || (event->key() == Qt::Key_Tab && event->modifiers().testFlag(Qt::ShiftModifier))) {
        if (canDedent()) {
            changeIndent(-1);
        }
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (bare && cursor.atBlockStart() && canDedent()) {
            changeIndent(-1);
            return true;
        }
        break;
    case Qt::Key_Return:
        if (bare && cursor.block().text().isEmpty() && canDedent()) {
            changeIndent(-1);
            return true;
        }
        break;
    case Qt::Key_Tab:
        if ((cursor.atBlockStart() || !bare) && canIndent()) {
            changeIndent(+1);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void ListNesting::changeIndent(int delta)
{
    QTextCursor cursor = textEdit->textCursor();
    const int top = qMin(cursor.position(), cursor.anchor());
    const int bottom = qMax(cursor.position(), cursor.anchor());
    cursor.beginEditBlock();
    cursor.setPosition(top);
    int last = top;
    for (;;) {
        const QTextBlock block = cursor.block();
        last = block.position();
        const std::optional<QTextListFormat> format = shiftedFormat(block, delta);
        if (format && format->indent() >= 1) {
            cursor.createList(*format);
        } else {
            leaveList(cursor);
        }
        if (!block.next().isValid()) {
            break;
        }
        cursor.movePosition(QTextCursor::NextBlock);
        if (cursor.position() >= bottom) {
            break;
        }
    }
    regroupBlocks(top, last);
    cursor.endEditBlock();
}

void ListNesting::applyListStyle(int styleIndex)
{
    QTextCursor cursor = textEdit->textCursor();
    // The regrouping belongs to the same undo step as the style change.
    cursor.beginEditBlock();
    if (styleIndex != 0) {
        if (QTextList *list = cursor.currentList()) {
            QTextListFormat format = list->format();
            format.setStyle(QTextListFormat::Style(styleIndex));
            list->setFormat(format);
        } else {
            QTextListFormat format;
            format.setStyle(QTextListFormat::Style(styleIndex));
            cursor.createList(format);
        }
    } else {
        QTextBlockFormat plain;
        plain.setObjectIndex(-1);
        cursor.setBlockFormat(plain);
    }
    reformatList();
    cursor.endEditBlock();
}

void ListNesting::regroupAroundCursor()
{
    QTextCursor cursor = textEdit->textCursor();
    const QTextBlock block = cursor.block();
    cursor.beginEditBlock();
    regroupBlocks(block.previous().isValid() ? block.previous().position() : block.position(),
                  block.position());
    cursor.endEditBlock();
}

void ListNesting::reformatList()
{
    const QTextCursor cursor = textEdit->textCursor();
    regroupBlocks(cursor.selectionStart(), cursor.selectionEnd());
}

// Every run of list items that a change from the block at from to the block at to can have
// touched: those that hold one of these blocks, and the one after them, which a block that left
// its list has parted from the items before it.
void ListNesting::regroupBlocks(int from, int to)
{
    const QTextDocument *document = textEdit->document();
    const QTextBlock end = document->findBlock(to).next();
    int covered = -1;
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        if (block.position() >= covered) {
            covered = reformatItemSpan(block);
        }
        if (block == end) {
            break;
        }
    }
}

// Positions rather than blocks are kept by the callers: a regrouping leaves the blocks but may
// delete the lists they were in.
int ListNesting::reformatItemSpan(QTextBlock block)
{
    if (!inList(block)) {
        return block.position() + 1;
    }
    while (inList(block.previous())) {
        block = block.previous();
    }
    return rebuildList(block);
}

// Regroups the run of list blocks that starts at first. The items of one depth that follow each
// other (only deeper items between) form a group and share one list; a shallower item ends the
// groups below it. A group keeps the list of its first item when that list holds exactly the
// group, so a change to one item of a long list rewrites only the items whose list really
// changes. Returns the position just after the run.
int ListNesting::rebuildList(const QTextBlock &first)
{
    QList<QList<QTextBlock>> groups;
    QList<qsizetype> openGroupAtDepth;
    int after = first.position();
    for (QTextBlock block = first; inList(block); block = block.next()) {
        after = block.position() + block.length();
        // Imported HTML can carry a list indent of 0; it groups with the top level.
        const int blockDepth = qMax(1, indentOf(block));
        openGroupAtDepth.resize(qMin<qsizetype>(openGroupAtDepth.size(), blockDepth));
        while (openGroupAtDepth.size() < blockDepth) {
            openGroupAtDepth.append(-1);
        }
        qsizetype &group = openGroupAtDepth[blockDepth - 1];
        if (group < 0) {
            group = groups.size();
            groups.append(QList<QTextBlock>());
        }
        groups[group].append(block);
    }

    QSet<const QTextList *> taken;
    for (const QList<QTextBlock> &group : std::as_const(groups)) {
        const QTextBlock head = group.first();
        QTextList *list = head.textList();
        const auto inHeadList =
            std::count_if(group.cbegin(), group.cend(),
                          [list](const QTextBlock &b) { return b.textList() == list; });
        if (taken.contains(list) || list->item(0) != head || list->count() != inHeadList) {
            QTextCursor cursor(head);
            list = cursor.createList(list->format());
        }
        taken.insert(list);
        for (qsizetype i = 1; i < group.size(); ++i) {
            if (group.at(i).textList() != list) {
                list->add(group.at(i));
            }
        }
    }
    return after;
}
