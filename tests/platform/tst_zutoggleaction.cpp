// SPDX-License-Identifier: MIT
#include <zuguiitem.h>
#include <zutoggleaction.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Tests a checkable action driven by a tool button, by a menu and from code. Signal spies separate
// triggered, which reports a user's click, from toggled, which reports every change of state. The
// last two tests cover the ZuGuiItem given to setCheckedState(), whose text and tooltip show while
// the action is checked and give way to the action's own when it is not. Each test builds its own
// action, so no state passes between them and their order does not matter.
class TestZuToggleAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void triggeredCarriesNewState();
    void toggledAlsoFromCode();
    void inMenu();
    void checkedStateText();
    void checkedStateKeepsOwnToolTip();
};

void TestZuToggleAction::triggeredCarriesNewState()
{
    ZuToggleAction action(QStringLiteral("&Bold"), nullptr);
    QVERIFY(action.isCheckable());
    QSignalSpy triggered(&action, &QAction::triggered);

    QToolBar bar;
    bar.addAction(&action);
    bar.show();
    // The click below is a real mouse event, so the bar has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(&action));
    QVERIFY(button);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(action.isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!action.isChecked());
    QCOMPARE(triggered.size(), 2);
    // The signal carries the state after the click, so the first click reports true and the second
    // false.
    QCOMPARE(triggered.at(0).at(0).toBool(), true);
    QCOMPARE(triggered.at(1).at(0).toBool(), false);
}

void TestZuToggleAction::toggledAlsoFromCode()
{
    ZuToggleAction action(QIcon(), QStringLiteral("Italic"), nullptr);
    QSignalSpy toggled(&action, &QAction::toggled);
    QSignalSpy triggered(&action, &QAction::triggered);
    action.setChecked(true);
    action.setChecked(true);
    action.setChecked(false);
    // Three calls make two signals, because the second setChecked(true) changes nothing. None of
    // them counts as triggered.
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(triggered.size(), 0);
}

void TestZuToggleAction::inMenu()
{
    QMenu menu;
    auto *action = new ZuToggleAction(QStringLiteral("&Wrap"), &menu);
    menu.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    // popup() returns at once, unlike exec(), so the test can go on and click.
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // actionGeometry() is in the menu's own coordinates, which is what mouseClick() expects.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(triggered.at(0).at(0).toBool(), true);
    QVERIFY(action->isChecked());
}

void TestZuToggleAction::checkedStateText()
{
    ZuToggleAction action(QStringLiteral("&Show Ruler"), nullptr);
    QToolBar bar;
    bar.setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar.addAction(&action);
    auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(&action));
    QVERIFY(button);

    action.setCheckedState(ZuGuiItem(QStringLiteral("&Hide Ruler")));
    // Setting the item while unchecked changes nothing visible yet.
    QCOMPARE(action.text(), QStringLiteral("&Show Ruler"));
    action.setChecked(true);
    QCOMPARE(action.text(), QStringLiteral("&Hide Ruler"));
    // With no tooltip set, it follows the visible text without the mnemonic ampersand, and so does
    // the button's label.
    QCOMPARE(action.toolTip(), QStringLiteral("Hide Ruler"));
    QCOMPARE(button->text(), QStringLiteral("Hide Ruler"));
    action.setChecked(false);
    QCOMPARE(action.text(), QStringLiteral("&Show Ruler"));
    QCOMPARE(action.toolTip(), QStringLiteral("Show Ruler"));

    // A new item while checked replaces the shown one; an empty one ends the feature.
    action.setChecked(true);
    action.setCheckedState(ZuGuiItem(QStringLiteral("Ruler Shown")));
    QCOMPARE(action.text(), QStringLiteral("Ruler Shown"));
    action.setCheckedState(ZuGuiItem());
    QCOMPARE(action.text(), QStringLiteral("&Show Ruler"));
    // Toggling once more shows that the empty item really ended the switching, not just the
    // current display.
    action.setChecked(false);
    action.setChecked(true);
    QCOMPARE(action.text(), QStringLiteral("&Show Ruler"));
}

void TestZuToggleAction::checkedStateKeepsOwnToolTip()
{
    ZuToggleAction action(QStringLiteral("Connect"), nullptr);
    action.setToolTip(QStringLiteral("Connect to the server"));
    // The third argument is the tooltip for the checked state. The action's own tooltip was set
    // explicitly, so it has to come back word for word afterwards instead of being derived from
    // the text.
    action.setCheckedState(
        ZuGuiItem(QStringLiteral("Disconnect"), QString(), QStringLiteral("Leave the server")));
    action.setChecked(true);
    QCOMPARE(action.toolTip(), QStringLiteral("Leave the server"));
    action.setChecked(false);
    QCOMPARE(action.toolTip(), QStringLiteral("Connect to the server"));
    QCOMPARE(action.text(), QStringLiteral("Connect"));
}

QTEST_MAIN(TestZuToggleAction)
#include "tst_zutoggleaction.moc"
