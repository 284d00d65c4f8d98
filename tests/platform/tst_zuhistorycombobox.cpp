// SPDX-License-Identifier: MIT
#include "modalfixture.h"

#include <zuhistorycombobox.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// Exercises an editable combo box that keeps a bounded, newest-first history next to a separate
// list of completion words. Each test slot builds its own box, feeds it through code or key
// events, and compares historyItems() with the completer's words, which this helper reads out of
// the completer's model. The two lists differ on purpose: the history is reordered and trimmed,
// while the completion words keep entries the history has dropped. Slots with a _data partner run
// once per table row; those that type need a shown window first.
QStringList completionWords(const ZuHistoryComboBox &box)
{
    QStringList words;
    // A box without a completer gives a null model and so an empty list, the same result as an
    // empty model. completionList() therefore checks the completer before it relies on this
    // helper.
    const QAbstractItemModel *model = box.completer() ? box.completer()->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        words.append(model->index(row, 0).data().toString());
    }
    return words;
}
} // namespace

class TestZuHistoryComboBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isEditableAndEmpty();
    void addToHistory_data();
    void addToHistory();
    void shrinkingMaxCountTrims();
    void listChangesKeepEditText();
    void setHistoryItems_data();
    void setHistoryItems();
    void completionList();
    void returnDoesNotAddByItself();
    void removeFromHistory();
    void typingOpensCompletionPopup();
    void choosingACompletionBeyondTheHistory();
};

void TestZuHistoryComboBox::isEditableAndEmpty()
{
    QWidget parent;
    // The parent on the stack owns the box and deletes it at the end of the slot.
    auto *box = new ZuHistoryComboBox(&parent);
    QCOMPARE(box->parentWidget(), &parent);
    QVERIFY(box->isEditable());
    QVERIFY(box->lineEdit());
    QVERIFY(box->historyItems().isEmpty());
}

void TestZuHistoryComboBox::addToHistory_data()
{
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("newest first") << 10 << QStringList {"a", "b", "c"}
                                  << QStringList {"c", "b", "a"};
    // After "a", "b", "c" the list reads c, b, a. The second "a" is taken from the end and put in
    // front, which gives a, c, b with no duplicate.
    QTest::newRow("repeat moves to top")
        << 10 << QStringList {"a", "b", "c", "a"} << QStringList {"a", "c", "b"};
    QTest::newRow("repeat of the top")
        << 10 << QStringList {"a", "b", "b"} << QStringList {"b", "a"};
    // With room for 3, the list is c, b, a before "d" arrives; "d" goes in front and "a", the
    // oldest, falls off the end.
    QTest::newRow("oldest dropped at max")
        << 3 << QStringList {"a", "b", "c", "d"} << QStringList {"d", "c", "b"};
    // The list is full, but "a" is already in it, so the length stays 3 and both "c" and "b"
    // survive.
    QTest::newRow("repeat at max drops nothing")
        << 3 << QStringList {"a", "b", "c", "a"} << QStringList {"a", "c", "b"};
    QTest::newRow("empty ignored") << 10 << QStringList {"a", "", "b"} << QStringList {"b", "a"};
    QTest::newRow("case matters") << 10 << QStringList {"a", "A"} << QStringList {"A", "a"};
    QTest::newRow("max one") << 1 << QStringList {"a", "b"} << QStringList {"b"};
}

void TestZuHistoryComboBox::addToHistory()
{
    QFETCH(int, maxCount);
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    ZuHistoryComboBox box;
    // The limit is set before the first entry, so it applies during each addToHistory() call and
    // not as one cut at the end.
    box.setMaxCount(maxCount);
    for (const QString &item : added) {
        box.addToHistory(item);
    }
    QCOMPARE(box.historyItems(), expected);
    // The combo box's own row count must agree as well, so no row can exist that historyItems()
    // leaves out.
    QCOMPARE(box.count(), expected.size());
}

void TestZuHistoryComboBox::shrinkingMaxCountTrims()
{
    ZuHistoryComboBox box;
    box.setHistoryItems({"a", "b", "c", "d"});
    // Entries at the front count as the newest, so shrinking from 4 to 2 cuts "c" and "d" from the
    // end.
    box.setMaxCount(2);
    QCOMPARE(box.historyItems(), QStringList({"a", "b"}));
    // The lower limit stays in force for later additions: "e" goes in front and pushes out "b".
    box.addToHistory(QStringLiteral("e"));
    QCOMPARE(box.historyItems(), QStringList({"e", "a"}));
}

void TestZuHistoryComboBox::listChangesKeepEditText()
{
    ZuHistoryComboBox box;
    box.setHistoryItems({"one", "two"});
    box.setEditText(QStringLiteral("two"));
    box.setCurrentIndex(1); // the edit field shows the current item "two"
    box.lineEdit()->setCursorPosition(1);
    // Created after the setup calls, which change the edit text themselves.
    QSignalSpy edits(&box, &QComboBox::editTextChanged);

    // Moving the current item, replacing and clearing the list: the typed text stays put.
    box.addToHistory(QStringLiteral("two"));
    // "two" was the current item in row 1 and is now in row 0; the shown text must survive the row
    // being moved.
    QCOMPARE(box.historyItems(), QStringList({"two", "one"}));
    QCOMPARE(box.currentText(), QStringLiteral("two"));
    box.setEditText(QStringLiteral("typed"));
    // The setEditText() call just above emits the signal itself. Emptying the spy here makes the
    // final count of 0 cover just the four list changes that follow.
    edits.clear();
    box.addToHistory(QStringLiteral("one"));
    box.setHistoryItems({"x", "y"}, true);
    box.removeFromHistory(QStringLiteral("x"));
    // The history now holds only "y", so the text in the edit field matches no row and cannot have
    // come from the list.
    QCOMPARE(box.currentText(), QStringLiteral("typed"));
    box.clearHistory();
    QVERIFY(box.historyItems().isEmpty());
    QCOMPARE(box.currentText(), QStringLiteral("typed"));
    QCOMPARE(box.lineEdit()->text(), QStringLiteral("typed"));
    QCOMPARE(edits.count(), 0);
}

void TestZuHistoryComboBox::setHistoryItems_data()
{
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("kept in order")
        << 10 << QStringList {"b", "a", "c"} << QStringList {"b", "a", "c"};
    // The first occurrence decides the place: a, "", b, a becomes a, b. Keeping the last one would
    // give b, a.
    QTest::newRow("repeats and empties left out")
        << 10 << QStringList {"a", "", "b", "a"} << QStringList {"a", "b"};
    // The cut is made at the end, since the front holds the newest entries.
    QTest::newRow("cut to max") << 2 << QStringList {"a", "b", "c"} << QStringList {"a", "b"};
    QTest::newRow("empty list") << 10 << QStringList {} << QStringList {};
}

void TestZuHistoryComboBox::setHistoryItems()
{
    QFETCH(int, maxCount);
    QFETCH(QStringList, items);
    QFETCH(QStringList, expected);
    ZuHistoryComboBox box;
    box.setMaxCount(maxCount);
    // The earlier entry shows that setHistoryItems() replaces the history and does not merge into
    // it; in the row with an empty list, "old" must vanish too.
    box.addToHistory(QStringLiteral("old"));
    box.setHistoryItems(items);
    QCOMPARE(box.historyItems(), expected);
}

void TestZuHistoryComboBox::completionList()
{
    ZuHistoryComboBox box;
    QVERIFY(box.completer());
    // The flag true makes the call replace the completion words along with the history.
    box.setHistoryItems({"foobar", "bar"}, true);
    QCOMPARE(completionWords(box), QStringList({"foobar", "bar"}));

    // The completer really completes from that list.
    box.completer()->setCompletionPrefix(QStringLiteral("foo"));
    // Of the two words only "foobar" starts with "foo", so exactly one completion remains for the
    // prefix.
    QCOMPARE(box.completer()->completionCount(), 1);
    QCOMPARE(box.completer()->currentCompletion(), QStringLiteral("foobar"));

    // Without the flag only the history changes; added entries join the completion list.
    box.setHistoryItems({"other"}, false);
    QCOMPARE(box.historyItems(), QStringList({"other"}));
    QCOMPARE(completionWords(box), QStringList({"foobar", "bar"}));
    // Completion words are appended, so "baz" comes last here, although the same call puts it
    // first in the history.
    box.addToHistory(QStringLiteral("baz"));
    QCOMPARE(completionWords(box), QStringList({"foobar", "bar", "baz"}));

    // Clearing also removes "foobar" and "bar", which were no longer in the history but still
    // offered as completions.
    box.clearHistory();
    QVERIFY(completionWords(box).isEmpty());
}

// An editable QComboBox inserts the typed text as a new item on Return by default. This box must
// leave that to an explicit addToHistory() call.
void TestZuHistoryComboBox::returnDoesNotAddByItself()
{
    ZuHistoryComboBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.lineEdit()->setFocus();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("typed"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QVERIFY(box.historyItems().isEmpty());
    QCOMPARE(box.currentText(), QStringLiteral("typed"));
}

void TestZuHistoryComboBox::removeFromHistory()
{
    ZuHistoryComboBox box;
    box.setHistoryItems({"a", "b", "c"}, true);
    QVERIFY(box.removeFromHistory(QStringLiteral("b")));
    // The return value tells whether the entry was there, so removing "b" a second time gives
    // false.
    QVERIFY(!box.removeFromHistory(QStringLiteral("b")));
    QCOMPARE(box.historyItems(), QStringList({"a", "c"}));
    // The removed entry must also stop being offered as a completion.
    QCOMPARE(completionWords(box), QStringList({"a", "c"}));
}

void TestZuHistoryComboBox::typingOpensCompletionPopup()
{
    ZuHistoryComboBox box;
    box.setHistoryItems({"foobar", "other"}, true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The line edit needs the focus in an active window before typed keys can open the completer's
    // pop-up, so being exposed is not enough here.
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.lineEdit()->setFocus();
    // The shared fixture must leave the completer's pop-up alone: it is no modal window.
    ModalFixture fixture;
    QTest::keyClicks(box.lineEdit(), QStringLiteral("fo"));
    QTRY_VERIFY(box.completer()->popup()->isVisible());
    // Lets the event loop run on for 50 ms, so a pop-up that is recorded or closed with a delay is
    // noticed by the next two checks.
    QTest::qWait(50);
    QVERIFY(fixture.shown().isEmpty());
    QVERIFY(box.completer()->popup()->isVisible());
    // Typing goes on into the edit field; inline completion would have changed the text.
    QCOMPARE(box.currentText(), QStringLiteral("fo"));
    // An open pop-up receives the keyboard input, so Escape is sent to it. It must close the list
    // and leave the typed "fo" as it is.
    QTest::keyClick(box.completer()->popup(), Qt::Key_Escape);
    QTRY_VERIFY(!box.completer()->popup()->isVisible());
    QCOMPARE(box.currentText(), QStringLiteral("fo"));
}

void TestZuHistoryComboBox::choosingACompletionBeyondTheHistory()
{
    // "alpha" drops out of the history at the maximum but stays a completion word.
    ZuHistoryComboBox box;
    box.setMaxCount(2);
    for (const char *item : {"alpha", "beta", "gamma"}) {
        box.addToHistory(QString::fromLatin1(item));
    }
    QCOMPARE(box.historyItems(), QStringList({"gamma", "beta"}));
    // The words stand in the order they were added, while the history is newest first and limited
    // to two.
    QCOMPARE(completionWords(box), QStringList({"alpha", "beta", "gamma"}));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.lineEdit()->setFocus();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("al"));
    QAbstractItemView *popup = box.completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    // Down selects the first match, which is "alpha" as the only word starting with "al"; Return
    // then accepts it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(box.currentText(), QStringLiteral("alpha"));
    // Accepting a completion fills the edit field but does not put "alpha" back into the history.
    QCOMPARE(box.historyItems(), QStringList({"gamma", "beta"}));
}

QTEST_MAIN(TestZuHistoryComboBox)
#include "tst_zuhistorycombobox.moc"
