// SPDX-License-Identifier: MIT
// Random list operations, heading changes and the list keys on small documents whose lists start
// out well formed: after every step, lists have a depth of at least 1, consecutive items of one
// depth share one list and a list never goes on across a break; undoing every step gives the
// first document back.

#include "fuzzcommon.h"
#include "fuzzenv.h"

#include <zurichtextedit.h>

#include <QKeyEvent>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

ZuRichTextEdit &fuzzEdit()
{
    fuzzApplication("fuzz_lists");
    static auto *edit = new ZuRichTextEdit; // kept, like the application
    return *edit;
}

// Depths 0 (plain) to 3, grouped as the regrouping would group them.
void buildDocument(FuzzedDataProvider &fdp, QTextDocument *document)
{
    document->clear();
    QTextCursor cursor(document);
    QList<QTextList *> open;
    const int blocks = fdp.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < blocks; ++i) {
        if (i > 0) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        // A line break in the text would start a block outside the lists built here.
        cursor.insertText(fuzzText(fdp, 3).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const int depth = fdp.ConsumeIntegralInRange<int>(0, 3);
        while (open.size() > depth) {
            open.removeLast();
        }
        if (depth == 0) {
            open.clear();
            continue;
        }
        while (open.size() < depth) {
            open.append(nullptr);
        }
        if (QTextList *list = open.at(depth - 1)) {
            list->add(cursor.block());
        } else {
            QTextListFormat format;
            format.setStyle(QTextListFormat::Style(-fdp.ConsumeIntegralInRange<int>(1, 8)));
            format.setIndent(depth);
            open[depth - 1] = cursor.createList(format);
        }
    }
}

// Items of one depth with only deeper items between share one list; a shallower item or a plain
// paragraph ends the lists below it, so a list never goes on after such a break.
void checkWellFormed(const QTextDocument *document)
{
    QList<const QTextList *> openAtDepth;
    QSet<const QTextList *> closed;
    const auto closeFrom = [&](qsizetype depth) {
        while (openAtDepth.size() > depth) {
            closed.insert(openAtDepth.takeLast());
        }
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            closeFrom(0);
            continue;
        }
        const int depth = list->format().indent();
        FUZZ_CHECK(depth >= 1);
        closeFrom(depth);
        while (openAtDepth.size() < depth) {
            openAtDepth.append(nullptr);
        }
        const QTextList *open = openAtDepth.at(depth - 1);
        FUZZ_CHECK(!open || open == list);
        FUZZ_CHECK(open || !closed.contains(list));
        openAtDepth[depth - 1] = list;
    }
}

void placeCursor(FuzzedDataProvider &fdp, ZuRichTextEdit &edit)
{
    const int end = edit.document()->characterCount() - 1;
    QTextCursor cursor(edit.document());
    cursor.setPosition(fdp.ConsumeIntegralInRange<int>(0, end));
    if (fdp.ConsumeBool()) {
        cursor.setPosition(fdp.ConsumeIntegralInRange<int>(0, end), QTextCursor::KeepAnchor);
    }
    edit.setTextCursor(cursor);
}

void pressKey(ZuRichTextEdit &edit, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &event);
}

void runStep(FuzzedDataProvider &fdp, ZuRichTextEdit &edit)
{
    switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        edit.indentListMore();
        break;
    case 1:
        edit.indentListLess();
        break;
    case 2:
        edit.setListStyle(fdp.ConsumeIntegralInRange<int>(0, 8));
        break;
    case 3:
        edit.setHeadingLevel(fdp.ConsumeIntegralInRange<int>(-1, 7));
        break;
    case 4:
        pressKey(edit, Qt::Key_Tab);
        break;
    case 5:
        pressKey(edit, Qt::Key_Backspace);
        break;
    case 6:
        pressKey(edit, Qt::Key_Return);
        break;
    default:
        pressKey(edit, Qt::Key_Delete);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    ZuRichTextEdit &edit = fuzzEdit();
    QTextDocument *document = edit.document();
    buildDocument(fdp, document);
    document->clearUndoRedoStacks();
    checkWellFormed(document);
    const QString start = document->toHtml();
    const QTextCharFormat firstLineFormat = document->firstBlock().charFormat();

    for (int step = 0; step < 24 && fdp.remaining_bytes() > 0; ++step) {
        placeCursor(fdp, edit);
        runStep(fdp, edit);
        checkWellFormed(document);
    }
    while (document->isUndoAvailable()) {
        document->undo();
    }
    // QTextDocument's undo does not restore the first block's own character format (a heading
    // change sets it); put it back by hand so that the comparison sees everything else.
    QTextCursor(document).setBlockCharFormat(firstLineFormat);
    FUZZ_CHECK(document->toHtml() == start);
    return 0;
}
