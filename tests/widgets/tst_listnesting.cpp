// SPDX-License-Identifier: MIT
#include "listfixture.h"
#include "listnesting.h"

#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>

using ListFixture::build;
using ListFixture::describe;

// Checks how ListNesting moves list items between levels by keys, changeIndent() and
// applyListStyle(), in one QTextEdit that all the tests share. Documents are written as one word
// per paragraph: the letter tells lists apart, the number is the list's indent, p is a paragraph
// in no list, and a trailing e marks an empty item. A test builds its document, places the edit's
// cursor, which nesting works on, and then compares describe()'s result. Letters run in order of
// appearance, so a list may have another letter afterwards.
class TestListNesting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keys_data();
    void keys();
    void canIndentAndDedent_data();
    void canIndentAndDedent();
    void changeIndent_data();
    void changeIndent();
    void numberingContinuesAcrossNestedRun();
    void undoRestoresWholeChange();
    void plainParagraphBecomesDiscItem();
    void styleOfOneItemRestylesItsList();
    void removingListResetsParagraph();
    void removingMiddleItemPartsTheList();

private:
    void placeCursor(int block, int offset, int selectionEndBlock = -1);
    QTextEdit edit;
    ListNesting nesting {&edit};
};

// Qt Test calls this before every test function and every data row, so no text or undo step is
// carried over.
void TestListNesting::init()
{
    edit.clear();
}

// Puts the cursor offset characters into block or, if selectionEndBlock is not negative, selects
// from there to two characters into that block, so that it is truly in the selection and not just
// touched. placeCursor(1, 2, 2) selects from the third character of block 1 through the second of
// block 2. A block with too few characters would let the position run on into the next one.
void TestListNesting::placeCursor(int block, int offset, int selectionEndBlock)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, offset);
    if (selectionEndBlock >= 0) {
        const QTextBlock end = edit.document()->findBlockByNumber(selectionEndBlock);
        cursor.setPosition(end.position() + 2, QTextCursor::KeepAnchor);
    }
    edit.setTextCursor(cursor);
}

// Where handled is false, the document must come out as it went in. describe() does not write the
// e of an empty item, so a1e is expected back as a1.
void TestListNesting::keys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("after");

    const int tab = Qt::Key_Tab;
    const int ret = Qt::Key_Return;
    const int bs = Qt::Key_Backspace;
    QTest::newRow("tab second item") << "a1 a1 a1" << tab << 1 << 0 << -1 << true << "a1 b2 a1";
    QTest::newRow("tab first item") << "a1 a1" << tab << 0 << 0 << -1 << false << "a1 a1";
    QTest::newRow("tab inside text") << "a1 a1" << tab << 1 << 2 << -1 << false << "a1 a1";
    // Offset 2 alone leaves Tab unhandled, as in the row above; with a selection, both items go
    // down a level.
    QTest::newRow("tab selection") << "a1 a1 a1" << tab << 1 << 2 << 2 << true << "a1 b2 b2";
    QTest::newRow("tab one deeper than previous")
        << "a1 b2 b2" << tab << 2 << 0 << -1 << true << "a1 b2 c3";
    // An item may be at most one level deeper than the one before it: after a1, b2 is there
    // already.
    QTest::newRow("tab two deeper") << "a1 b2" << tab << 1 << 0 << -1 << false << "a1 b2";
    QTest::newRow("tab outside list") << "p a1" << tab << 0 << 0 << -1 << false << "p a1";
    // The item below is cut off from the first one by the new paragraph and so starts list b.
    QTest::newRow("return empty indent 1")
        << "a1 a1e a1" << ret << 1 << 0 << -1 << true << "a1 p b1";
    QTest::newRow("return empty last") << "a1 a1e" << ret << 1 << 0 << -1 << true << "a1 p";
    QTest::newRow("return empty indent 2") << "a1 b2e" << ret << 1 << 0 << -1 << true << "a1 a1";
    QTest::newRow("return with text") << "a1 b2" << ret << 1 << 0 << -1 << false << "a1 b2";
    // Taking the empty item out would leave b2 two levels below a plain paragraph, so an item with
    // a deeper one right after it is not dedented.
    QTest::newRow("return empty before deeper")
        << "a1 a1e b2" << ret << 1 << 0 << -1 << false << "a1 a1 b2";
    QTest::newRow("backspace nested start")
        << "a1 b2 a1" << bs << 1 << 0 << -1 << true << "a1 a1 a1";
    QTest::newRow("backspace before deeper")
        << "a1 a1 b2" << bs << 1 << 0 << -1 << false << "a1 a1 b2";
    QTest::newRow("backspace inside text") << "a1 b2" << bs << 1 << 1 << -1 << false << "a1 b2";
    QTest::newRow("backspace with selection")
        << "a1 b2 b2" << bs << 1 << 0 << 2 << false << "a1 b2 b2";
    // Shift+Tab undoes Tab anywhere in an item, and in a list never leaves the text.
    const int backtab = Qt::Key_Backtab;
    QTest::newRow("shift+tab nested start")
        << "a1 b2 a1" << backtab << 1 << 0 << -1 << true << "a1 a1 a1";
    QTest::newRow("shift+tab inside text") << "a1 b2" << backtab << 1 << 2 << -1 << true << "a1 a1";
    QTest::newRow("shift+tab selection")
        << "a1 b2 b2 a1" << backtab << 1 << 1 << 2 << true << "a1 a1 a1 a1";
    QTest::newRow("shift+tab top level") << "a1 a1" << backtab << 1 << 0 << -1 << true << "a1 p";
    // The key is taken although the deeper b2 bars the dedent; Backspace on the same document is
    // not.
    QTest::newRow("shift+tab before deeper")
        << "a1 a1 b2" << backtab << 1 << 0 << -1 << true << "a1 a1 b2";
    QTest::newRow("shift+tab outside list") << "p a1" << backtab << 0 << 0 << -1 << false << "p a1";
}

// The event goes straight to handleKeyPress() and not to the edit, so an unhandled key has no
// effect here and the text must be the same either way.
void TestListNesting::keys()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, block);
    QFETCH(int, offset);
    QFETCH(int, selectionEnd);
    QFETCH(bool, handled);
    QFETCH(QString, after);

    build(edit.document(), before);
    placeCursor(block, offset, selectionEnd);
    const int position = edit.textCursor().position();
    const QString text = edit.toPlainText();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCOMPARE(nesting.handleKeyPress(&event), handled);
    QCOMPARE(describe(edit.document()), after);
    // Only formats change: no text, no line, and the edit's cursor stays where it was.
    QCOMPARE(edit.toPlainText(), text);
    QCOMPARE(edit.textCursor().position(), position);
    // The level belongs to the list's format; an indent on the block as well would add to it and
    // push the item further in.
    if (handled) {
        QCOMPARE(edit.document()->findBlockByNumber(block).blockFormat().indent(), 0);
    }
}

void TestListNesting::canIndentAndDedent_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<bool>("canIndent");
    QTest::addColumn<bool>("canDedent");

    QTest::newRow("plain paragraph") << "p" << 0 << -1 << true << false;
    QTest::newRow("first item") << "a1 a1" << 0 << -1 << false << true;
    QTest::newRow("second item") << "a1 a1" << 1 << -1 << true << true;
    QTest::newRow("after a deeper item") << "a1 b2 a1" << 2 << -1 << true << true;
    QTest::newRow("already one deeper") << "a1 b2" << 1 << -1 << false << true;
    QTest::newRow("before a deeper item") << "a1 a1 b2" << 1 << -1 << true << false;
    // The paragraph before counts as level 0, so level 2 would be two deeper.
    QTest::newRow("first item after paragraph") << "p a1" << 1 << -1 << false << true;
    // The top of a selection decides indenting, its bottom dedenting.
    QTest::newRow("selection top first item") << "a1 a1 a1" << 0 << 1 << false << true;
    // The top item has none above it, which bars indenting; the bottom one stands before the
    // deeper b2, which bars dedenting.
    QTest::newRow("selection bottom before deeper") << "a1 a1 b2" << 0 << 1 << false << false;
}

// Offset 1 is inside the text: unlike Tab and Backspace, these answers do not need the cursor at
// an item's start.
void TestListNesting::canIndentAndDedent()
{
    QFETCH(QString, document);
    QFETCH(int, block);
    QFETCH(int, selectionEnd);
    QFETCH(bool, canIndent);
    QFETCH(bool, canDedent);
    build(edit.document(), document);
    placeCursor(block, 1, selectionEnd);
    QCOMPARE(nesting.canIndent(), canIndent);
    QCOMPARE(nesting.canDedent(), canDedent);
}

// changeIndent() is not bound by canIndent() and canDedent(): rows below indent a first item and
// dedent one that has a deeper item after it.
void TestListNesting::changeIndent_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("after");

    QTest::newRow("dedent three between outer items")
        << "a1 b2 b2 b2 a1" << 1 << 3 << -1 << "a1 a1 a1 a1 a1";
    QTest::newRow("dedent middle of nested run")
        << "a1 b2 b2 b2 a1" << 2 << -1 << -1 << "a1 b2 a1 c2 a1";
    QTest::newRow("indent joins the run above") << "a1 b2 a1 a1" << 2 << -1 << 1 << "a1 b2 b2 a1";
    QTest::newRow("indent run of two") << "a1 a1 a1 a1" << 1 << 2 << 1 << "a1 b2 b2 a1";
    QTest::newRow("indent plain paragraphs") << "p p" << 0 << 1 << 1 << "a1 a1";
    QTest::newRow("dedent out of the list") << "a1 a1" << 1 << -1 << -1 << "a1 p";
    QTest::newRow("dedent plain paragraph stays plain") << "p a1" << 0 << -1 << -1 << "p a1";
    QTest::newRow("dedent first item parts the list") << "a1 a1 a1" << 0 << -1 << -1 << "p a1 a1";
    QTest::newRow("indent under a deeper start") << "a1 p b1" << 0 << 1 << 1 << "a2 b1 b1";
    // Blocks 0 to 6 are dedented: levels 2 3 1 2 2 0 2 become 1 2 0 1 1 0 1, so c1 turns into a
    // paragraph and p stays one. f3 lies outside the selection and keeps level 3.
    QTest::newRow("dedent regroups every run of the selection")
        << "a2 b3 c1 d2 d2 p e2 f3" << 0 << 6 << -1 << "a1 b2 p c1 c1 p d1 e3";
    // Lists a and c are separate although both are at level 1; the raised item between them makes
    // them one.
    QTest::newRow("dedent joins lists that were apart")
        << "a1 b2 c1 c1" << 1 << -1 << -1 << "a1 a1 a1 a1";
}

void TestListNesting::changeIndent()
{
    QFETCH(QString, before);
    QFETCH(int, block);
    QFETCH(int, selectionEnd);
    QFETCH(int, delta);
    QFETCH(QString, after);
    build(edit.document(), before);
    placeCursor(block, 1, selectionEnd);
    nesting.changeIndent(delta);
    QCOMPARE(describe(edit.document()), after);
    QCOMPARE(ListFixture::wellFormedFault(edit.document()), QString());
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        QCOMPARE(b.blockFormat().indent(), 0);
    }
}

// Indents two neighbours one at a time: the second must join the list that the first one started.
// Both lists then have two items, so the last of each is numbered 2.
void TestListNesting::numberingContinuesAcrossNestedRun()
{
    build(edit.document(), QStringLiteral("a1 a1 a1 a1"));
    placeCursor(1, 0);
    nesting.changeIndent(+1);
    placeCursor(2, 0);
    nesting.changeIndent(+1);
    QCOMPARE(describe(edit.document()), QStringLiteral("a1 b2 b2 a1"));
    const QTextBlock last = edit.document()->lastBlock();
    QCOMPARE(last.textList()->itemText(last), QStringLiteral("2."));
    const QTextBlock nested = edit.document()->findBlockByNumber(2);
    QCOMPARE(nested.textList()->itemText(nested), QStringLiteral("2."));
}

void TestListNesting::undoRestoresWholeChange()
{
    build(edit.document(), QStringLiteral("a1 b2 b2 b2 a1"));
    // With the steps of build() gone, isUndoAvailable() is false after one undo() only if the
    // whole change was a single step.
    edit.document()->clearUndoRedoStacks();
    placeCursor(1, 1, 3);
    nesting.changeIndent(-1);
    QCOMPARE(describe(edit.document()), QStringLiteral("a1 a1 a1 a1 a1"));
    edit.document()->undo();
    QCOMPARE(describe(edit.document()), QStringLiteral("a1 b2 b2 b2 a1"));
    QVERIFY(!edit.document()->isUndoAvailable());

    placeCursor(1, 1);
    nesting.applyListStyle(QTextListFormat::ListUpperRoman);
    QCOMPARE(edit.textCursor().currentList()->format().style(), QTextListFormat::ListUpperRoman);
    edit.document()->undo();
    QCOMPARE(edit.textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);
    QVERIFY(!edit.document()->isUndoAvailable());
}

void TestListNesting::plainParagraphBecomesDiscItem()
{
    edit.setPlainText(QStringLiteral("text"));
    nesting.changeIndent(+1);
    QTextList *list = edit.textCursor().currentList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(list->format().indent(), 1);
    nesting.applyListStyle(QTextListFormat::ListDecimal);
    QCOMPARE(edit.textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);
}

// The cursor is in the third paragraph alone, yet the first changes too, as both are in list a. b2
// is in a list of its own and stays decimal.
void TestListNesting::styleOfOneItemRestylesItsList()
{
    build(edit.document(), QStringLiteral("a1 b2 a1"));
    placeCursor(2, 0);
    nesting.applyListStyle(QTextListFormat::ListLowerAlpha);
    const QTextBlock first = edit.document()->firstBlock();
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    QCOMPARE(first.textList()->itemText(first), QStringLiteral("a."));
    const QTextBlock nested = first.next();
    QCOMPARE(nested.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(describe(edit.document()), QStringLiteral("a1 b2 a1"));
}

// Style 0 takes the paragraph out of its list. The heading level goes with it, and the alignment
// property must be gone from the format, not merely set back to left.
void TestListNesting::removingListResetsParagraph()
{
    build(edit.document(), QStringLiteral("a1"));
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignRight);
    format.setHeadingLevel(2);
    edit.textCursor().mergeBlockFormat(format);
    nesting.applyListStyle(0);
    const QTextBlockFormat after = edit.textCursor().blockFormat();
    QVERIFY(!edit.textCursor().currentList());
    QCOMPARE(after.headingLevel(), 0);
    QVERIFY(!after.hasProperty(QTextFormat::BlockAlignment));
}

// The paragraph parts the items around it, so the last one starts a new list and its number goes
// from 3 back to 1.
void TestListNesting::removingMiddleItemPartsTheList()
{
    build(edit.document(), QStringLiteral("a1 a1 a1"));
    placeCursor(1, 0);
    nesting.applyListStyle(0);
    QCOMPARE(describe(edit.document()), QStringLiteral("a1 p b1"));
    const QTextBlock last = edit.document()->lastBlock();
    QCOMPARE(last.textList()->itemText(last), QStringLiteral("1."));
}

QTEST_MAIN(TestListNesting)
#include "tst_listnesting.moc"
