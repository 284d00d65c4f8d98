// SPDX-License-Identifier: MIT
#include <zufontaction.h>
#include <zufontsizeaction.h>
#include <zuselectaction.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace {
// Tests an action that offers a list of entries as a submenu and as a combo box in each tool bar,
// along with its font and font size variants. The action holds the choice and the widgets follow
// it. Changes made by code update the widgets silently, while choices made by the user also emit
// signals, which the tests count with spies. Tests that send clicks or keys show the window and
// wait for it first. These four entries serve most tests; "R&D" is there for its '&'.
const QStringList styles = {QStringLiteral("None"), QStringLiteral("Disc"),
                            QStringLiteral("Circle"), QStringLiteral("R&D")};

// Gives the widget that this tool bar made for the action, or null if there is none or it is no
// combo box.
QComboBox *comboIn(QToolBar *bar, QAction *action)
{
    return qobject_cast<QComboBox *>(bar->widgetForAction(action));
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) {
        out << combo->itemText(i);
    }
    return out;
}

// Types into an editable combo box as the user does and presses Return; the keys go to the
// combo box, which hands them to its line edit.
void typeInto(QComboBox *combo, const QString &text)
{
    // Selects the old text so that the first key replaces it; otherwise the new text would be
    // added to the old.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, text);
    QTest::keyClick(combo, Qt::Key_Return);
}
} // namespace

class TestZuSelectAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subMenuInMenu();
    void currentItemFromCode_data();
    void currentItemFromCode();
    void comboBoxFollowsAction();
    void choosingInComboBoxTriggers();
    void comboBoxDeletedWithToolBar();
    void receiverDeletesTheAction();
    void editableComboPassesTypedText();
    void fontActionListsAndPreviewsFamilies();
    void fontActionShowsFamily();
    void fontSizeAction();
    void fontSizeTyped_data();
    void fontSizeTyped();
};

void TestZuSelectAction::subMenuInMenu()
{
    QMenu menu;
    // Owned by the menu, which is destroyed at the end of the slot.
    auto *action = new ZuSelectAction(QStringLiteral("List Style"), &menu);
    action->setItems(styles);
    menu.addAction(action);
    QSignalSpy index(action, &ZuSelectAction::indexTriggered);
    QSignalSpy text(action, &ZuSelectAction::textTriggered);

    QCOMPARE(action->menu()->actions(), action->actions());
    QCOMPARE(action->actions().size(), 4);
    // A literal '&' stays visible instead of becoming an accelerator.
    QCOMPARE(action->action(3)->text(), QStringLiteral("R&&D"));
    // items() gives back the text as it was set, with a single '&', although the menu entry holds
    // the doubled one.
    QCOMPARE(action->items(), styles);

    // popup() returns at once, so the test can go on to send clicks; exec() would block here.
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The click on the entry opens the submenu. The wait that follows is needed before an entry
    // inside it can be clicked.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    QMenu *sub = action->menu();
    QTRY_VERIFY(sub->isVisible());
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(action->action(2)).center());

    QCOMPARE(index.size(), 1);
    QCOMPARE(index.at(0).at(0).toInt(), 2);
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("Circle"));
    QCOMPARE(action->currentItem(), 2);
    QCOMPARE(action->currentText(), QStringLiteral("Circle"));
    QVERIFY(action->action(2)->isChecked());
}

void TestZuSelectAction::currentItemFromCode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 3 << 3;
    QTest::newRow("none") << -1 << -1;
    // With four entries the last index is 3. An index of 4 clears the choice and is neither
    // clamped to 3 nor ignored.
    QTest::newRow("past the end") << 4 << -1;
}

void TestZuSelectAction::currentItemFromCode()
{
    QFETCH(int, index);
    QFETCH(int, expected);
    ZuSelectAction action(QStringLiteral("List Style"), nullptr);
    action.setItems(styles);
    QSignalSpy indexSpy(&action, &ZuSelectAction::indexTriggered);
    QSignalSpy textSpy(&action, &ZuSelectAction::textTriggered);
    // Starts from a real choice, so the rows that expect -1 prove that it is taken back; an
    // ignored index would leave 1.
    action.setCurrentItem(1);
    action.setCurrentItem(index);

    QCOMPARE(action.currentItem(), expected);
    // The condition keeps -1 away from styles.at(), which needs a valid index.
    QCOMPARE(action.currentText(), expected < 0 ? QString() : styles.at(expected));
    int checked = 0;
    const QList<QAction *> entries = action.actions();
    for (QAction *entry : entries) {
        checked += entry->isChecked() ? 1 : 0;
    }
    // Counting the checked entries shows that the one chosen before was unchecked, so at most one
    // mark remains.
    QCOMPARE(checked, expected < 0 ? 0 : 1);
    // Both calls came from code, so neither signal may be emitted.
    QCOMPARE(indexSpy.size(), 0);
    QCOMPARE(textSpy.size(), 0);
}

void TestZuSelectAction::comboBoxFollowsAction()
{
    ZuSelectAction action(QStringLiteral("Heading"), nullptr);
    action.setItems(styles);
    QToolBar first;
    QToolBar second;
    first.addAction(&action);
    second.addAction(&action);
    QComboBox *a = comboIn(&first, &action);
    QComboBox *b = comboIn(&second, &action);
    // The action makes a separate combo box for each tool bar, and the checks below need both to
    // stay in step.
    QVERIFY(a && b && a != b);
    QCOMPARE(comboTexts(a), styles);
    QCOMPARE(a->currentIndex(), -1);

    action.setCurrentItem(2);
    QCOMPARE(a->currentIndex(), 2);
    QCOMPARE(b->currentIndex(), 2);
    // An entry checked directly, as a menu would, shows as well.
    action.action(1)->setChecked(true);
    QCOMPARE(a->currentIndex(), 1);
    QCOMPARE(action.currentItem(), 1);

    // Entry 1 was chosen and the new list has an entry 1 as well, but the choice belongs to the
    // old list and is dropped.
    action.setItems({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(comboTexts(b), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(b->currentIndex(), -1);

    // Enabled state and tool tip are set on the action alone and have to reach the widgets in both
    // tool bars.
    action.setEnabled(false);
    QVERIFY(!a->isEnabled());
    QVERIFY(!b->isEnabled());
    action.setEnabled(true);
    QVERIFY(a->isEnabled());
    action.setToolTip(QStringLiteral("Paragraph heading"));
    QCOMPARE(b->toolTip(), QStringLiteral("Paragraph heading"));
}

void TestZuSelectAction::choosingInComboBoxTriggers()
{
    ZuSelectAction action(QStringLiteral("List Style"), nullptr);
    action.setItems(styles);
    // Gives the key press a known start: Down moves from entry 0 to entry 1.
    action.setCurrentItem(0);
    QToolBar bar;
    bar.addAction(&action);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QComboBox *combo = comboIn(&bar, &action);
    QVERIFY(combo && !combo->isEditable());
    QSignalSpy index(&action, &ZuSelectAction::indexTriggered);
    QSignalSpy text(&action, &ZuSelectAction::textTriggered);

    QTest::keyClick(combo, Qt::Key_Down);
    // Moving through the closed combo box with the keyboard counts as a choice by the user, so it
    // emits the signals just as picking in a menu does.
    QCOMPARE(index.size(), 1);
    QCOMPARE(index.at(0).at(0).toInt(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("Disc"));
    QCOMPARE(action.currentItem(), 1);
    QVERIFY(action.action(1)->isChecked());
}

void TestZuSelectAction::comboBoxDeletedWithToolBar()
{
    ZuSelectAction action(QStringLiteral("List Style"), nullptr);
    action.setItems(styles);
    auto *bar = new QToolBar;
    bar->addAction(&action);
    // The QPointer becomes null when the combo box is destroyed, so it can be tested after the
    // tool bar is gone.
    QPointer<QComboBox> combo = comboIn(bar, &action);
    QVERIFY(combo);
    delete bar;
    QVERIFY(combo.isNull());
    // The action keeps working without its widget.
    action.setCurrentItem(3);
    QCOMPARE(action.currentItem(), 3);
}

void TestZuSelectAction::receiverDeletesTheAction()
{
    QMenu menu;
    // Has no parent, since the slot connected below deletes it.
    auto *action = new ZuSelectAction(QStringLiteral("List Style"), nullptr);
    action->setItems(styles);
    menu.addAction(action);
    QPointer<ZuSelectAction> alive(action);
    int texts = 0;
    // Runs in the middle of the action's own signal emission. After indexTriggered returns, the
    // action may no longer exist and must not be touched.
    connect(action, &ZuSelectAction::indexTriggered, this, [action]() { delete action; });
    connect(action, &ZuSelectAction::textTriggered, this, [&texts]() { ++texts; });
    action->action(1)->trigger();
    QVERIFY(alive.isNull());
    // indexTriggered comes first and its receiver deletes the action, so textTriggered must not
    // follow.
    QCOMPARE(texts, 0);
}

void TestZuSelectAction::editableComboPassesTypedText()
{
    ZuSelectAction action(QStringLiteral("Zoom"), nullptr);
    action.setItems(styles);
    action.setEditable(true);
    QToolBar bar;
    bar.addAction(&action);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QComboBox *combo = comboIn(&bar, &action);
    QVERIFY(combo && combo->isEditable());
    QSignalSpy index(&action, &ZuSelectAction::indexTriggered);
    QSignalSpy text(&action, &ZuSelectAction::textTriggered);

    // "Square" is not in the list, so there is no index to report: just the text is passed on and
    // the current item becomes -1.
    typeInto(combo, QStringLiteral("Square"));
    QCOMPARE(index.size(), 0);
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("Square"));
    QCOMPARE(action.currentItem(), -1);
    // The typed text is not added to the list either, which an editable QComboBox would do by
    // default.
    QCOMPARE(combo->count(), styles.size());

    typeInto(combo, QStringLiteral("Disc"));
    // Typed text that equals an entry counts as choosing it, so "Disc" emits both signals. The
    // text spy is at 2 because it still holds "Square".
    QCOMPARE(index.size(), 1);
    QCOMPARE(index.at(0).at(0).toInt(), 1);
    QCOMPARE(text.size(), 2);
    QCOMPARE(action.currentItem(), 1);
}

void TestZuSelectAction::fontActionListsAndPreviewsFamilies()
{
    ZuFontAction action(QStringLiteral("&Font"), nullptr);
    const QStringList families = QFontDatabase::families();
    // The checks below need at least one installed family; first() must not be called on an empty
    // list.
    QVERIFY(!families.isEmpty());
    QCOMPARE(action.items(), families);
    QVERIFY(action.isEditable());
    for (int i = 0; i < families.size(); ++i) {
        // Each menu entry is drawn in the family it names.
        QCOMPARE(action.action(i)->font().families(), QStringList {families.at(i)});
    }
    QToolBar bar;
    bar.addAction(&action);
    QComboBox *combo = comboIn(&bar, &action);
    QVERIFY(combo);
    // The combo box takes the preview font from the item's font role, so it has to be carried over
    // from the menu entry.
    QCOMPARE(combo->itemData(0, Qt::FontRole).value<QFont>().families(),
             QStringList {families.first()});
}

void TestZuSelectAction::fontActionShowsFamily()
{
    ZuFontAction action(QStringLiteral("&Font"), nullptr);
    const QString family = QFontDatabase::families().constFirst();
    QToolBar bar;
    bar.addAction(&action);
    QComboBox *combo = comboIn(&bar, &action);
    QSignalSpy text(&action, &ZuSelectAction::textTriggered);

    // The family is found regardless of case, and the spelling from the list is kept, not the
    // upper-case one passed in.
    action.setFont(family.toUpper());
    QCOMPARE(action.currentText(), family);
    QCOMPARE(action.font(), family);
    QCOMPARE(combo->currentText(), family);

    action.setFont(QStringLiteral("No Such Family 42"));
    // An unknown family has no entry to check, yet font() and the combo box still show the
    // requested name, so it is not lost.
    QCOMPARE(action.currentItem(), -1);
    QCOMPARE(action.font(), QStringLiteral("No Such Family 42"));
    QCOMPARE(combo->currentText(), QStringLiteral("No Such Family 42"));
    // Neither call to setFont() may look like a choice by the user.
    QCOMPARE(text.size(), 0);

    // Typing a listed family in other case picks the listed one.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    typeInto(combo, family.toLower());
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).at(0).toString(), family);
    QCOMPARE(action.currentText(), family);
}

void TestZuSelectAction::fontSizeAction()
{
    ZuFontSizeAction action(QStringLiteral("Font &Size"), nullptr);
    QVERIFY(action.items().contains(QStringLiteral("12")));
    QSignalSpy changed(&action, &ZuFontSizeAction::fontSizeChanged);

    // The spy is already in place, so this call and the two setFontSize() calls after it must all
    // stay silent for the count of 0 further down.
    action.setFontSize(12);
    QCOMPARE(action.fontSize(), 12);
    QCOMPARE(action.currentText(), QStringLiteral("12"));
    // A size not offered joins the list in order.
    action.setFontSize(15);
    QCOMPARE(action.fontSize(), 15);
    const QStringList items = action.items();
    // 15 is placed by value between 14 and 16, not added at the end.
    QCOMPARE(items.at(items.indexOf(QStringLiteral("15")) - 1), QStringLiteral("14"));
    QCOMPARE(items.at(items.indexOf(QStringLiteral("15")) + 1), QStringLiteral("16"));
    action.setFontSize(0);
    QCOMPARE(action.fontSize(), 0);
    QCOMPARE(changed.size(), 0);

    // Picking in the menu reports the size.
    action.action(action.items().indexOf(QStringLiteral("24")))->trigger();
    // Exactly one report, and it comes from the trigger; the calls from code before it added none.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 24);
    QCOMPARE(action.fontSize(), 24);
}

void TestZuSelectAction::fontSizeTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("reported"); // 0: nothing reported
    QTest::newRow("listed") << QStringLiteral("18") << 18;
    QTest::newRow("new size") << QStringLiteral("17") << 17;
    // Spaces around the number are ignored, so " 19 " is reported as 19.
    QTest::newRow("spaces") << QStringLiteral(" 19 ") << 19;
    QTest::newRow("word") << QStringLiteral("big") << 0;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("negative") << QStringLiteral("-4") << 0;
    // The row expects no report, so there is an upper limit below 1000; zero and negative numbers
    // are refused as well.
    QTest::newRow("too large") << QStringLiteral("1000") << 0;
}

void TestZuSelectAction::fontSizeTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, reported);
    ZuFontSizeAction action(QStringLiteral("Font &Size"), nullptr);
    // A known size to return to when the typed text is refused.
    action.setFontSize(12);
    QToolBar bar;
    bar.addAction(&action);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QComboBox *combo = comboIn(&bar, &action);
    QVERIFY(combo && combo->isEditable());
    QSignalSpy changed(&action, &ZuFontSizeAction::fontSizeChanged);

    typeInto(combo, typed);
    if (reported == 0) {
        // Refused input leaves nothing behind: no signal, the old size still set, and "12" back in
        // the edit field in place of the typed text.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(action.fontSize(), 12);
        QCOMPARE(combo->currentText(), QStringLiteral("12"));
        return;
    }
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), reported);
    QCOMPARE(action.fontSize(), reported);
    // The field shows the plain number, so " 19 " is tidied to "19".
    QCOMPARE(combo->currentText(), QString::number(reported));
    // A new size such as 17 has to appear in the action's list and in the combo box at the same
    // place.
    QCOMPARE(comboTexts(combo), action.items());
}

QTEST_MAIN(TestZuSelectAction)
#include "tst_zuselectaction.moc"
