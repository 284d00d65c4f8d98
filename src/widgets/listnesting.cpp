// SPDX-License-Identifier: MIT
#include "listnesting.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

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
    std::optional<int> minIndent;
    int minIndentPosition = top;
    bool leftList = false;
    QTextBlock block;
    for (;;) {
        block = cursor.block();
        const std::optional<QTextListFormat> format = shiftedFormat(block, delta);
        if (format && format->indent() >= 1) {
            cursor.createList(*format);
            if (!minIndent || format->indent() < *minIndent) {
                minIndent = format->indent();
                minIndentPosition = block.position();
            }
        } else {
            leftList = leftList || block.textList();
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
    if (minIndent) {
        reformatItemSpan(textEdit->document()->findBlock(minIndentPosition));
    }
    reformatItemSpan(textEdit->document()->findBlock(top));
    if (leftList) {
        // The items after a block that left its list no longer continue the list before it.
        reformatItemSpan(block.next());
    }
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
        reformatList();
    } else {
        QTextBlockFormat plain;
        plain.setObjectIndex(-1);
        cursor.setBlockFormat(plain);
        const int bottom = qMax(cursor.position(), cursor.anchor());
        reformatItemSpan(textEdit->document()->findBlock(bottom).next());
    }
    cursor.endEditBlock();
}

void ListNesting::regroupAroundCursor()
{
    QTextCursor cursor = textEdit->textCursor();
    const QTextBlock block = cursor.block();
    const QTextDocument *document = textEdit->document();
    // Positions, not blocks: a regrouping leaves the blocks but may delete their lists.
    const int positions[] = {block.previous().isValid() ? block.previous().position() : -1,
                             block.position(),
                             block.next().isValid() ? block.next().position() : -1};
    cursor.beginEditBlock();
    for (int position : positions) {
        if (position >= 0) {
            reformatItemSpan(document->findBlock(position));
        }
    }
    cursor.endEditBlock();
}

void ListNesting::reformatList()
{
    reformatItemSpan(textEdit->textCursor().block());
}

void ListNesting::reformatItemSpan(QTextBlock block)
{
    if (!inList(block)) {
        return;
    }
    const int indent = indentOf(block);
    while (inList(block.previous()) && indentOf(block.previous()) >= indent) {
        block = block.previous();
    }
    rebuildList(block);
}

// Regroups the run that starts at first: its items at first's depth join one list, and each
// deeper run inside it is regrouped in turn. The list first already has is kept when it holds
// exactly the run's items at that depth, so that a change to one item of a long list rewrites
// only the items whose list really changes.
void ListNesting::rebuildList(const QTextBlock &first)
{
    QTextList *const current = first.textList();
    const int indent = current->format().indent();
    QList<QTextBlock> items {first};
    QList<int> deeperRuns;
    int inCurrent = 1;
    bool deeper = false;
    for (QTextBlock block = first.next(); inList(block); block = block.next()) {
        const int blockIndent = indentOf(block);
        if (blockIndent < indent) {
            break;
        }
        if (blockIndent == indent) {
            items.append(block);
            inCurrent += block.textList() == current ? 1 : 0;
            deeper = false;
        } else if (!deeper) {
            deeperRuns.append(block.position());
            deeper = true;
        }
    }

    QTextList *target = current;
    if (current->item(0) != first || current->count() != inCurrent) {
        QTextCursor cursor(first);
        target = cursor.createList(current->format());
    }
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (items.at(i).textList() != target) {
            target->add(items.at(i));
        }
    }
    const QTextDocument *document = first.document();
    for (int position : std::as_const(deeperRuns)) {
        rebuildList(document->findBlock(position));
    }
}
