// SPDX-License-Identifier: MIT
#include <zucursor.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTextEdit>

namespace {
// Swallows every key press, as a widget's own filter might.
class KeyEater : public QObject
{
protected:
    // Returning true ends the delivery, so neither the widget nor a filter installed earlier sees
    // the key press. Other events pass.
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress;
    }
};

// sendEvent() delivers before it returns, so the event can live on the stack and callers can check
// the pointer right away.
void sendLeave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}
} // namespace

// Checks that ZuCursor hides the mouse pointer while the user types and brings it back on the next
// sign of the mouse or a loss of focus. Each test switches the helper on for a widget, sends a key
// press, sees the blank cursor, then sends another event and compares the shape. For a text edit
// the helper is set on the edit itself, but the pointer is read from its viewport, the child that
// lies under the mouse.
class TestZuCursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingHidesMouseMoveShows();
    void showsAgain_data();
    void showsAgain();
    void ownCursorAndTrackingRestored();
    void modifierAloneKeepsPointer();
    void disablingShowsAndStops();
    void customEventFilterSeesConsumedKeys();
    void destroyedWidgetIsForgotten();
};

void TestZuCursor::typingHidesMouseMoveShows()
{
    QTextEdit edit;
    edit.resize(200, 100);
    ZuCursor::setAutoHideCursor(&edit, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QWidget *viewport = edit.viewport();
    // Noted before any key press, as the shape that has to come back at the end.
    const Qt::CursorShape before = viewport->cursor().shape();
    QCOMPARE(before, Qt::IBeamCursor);

    QTest::keyClick(&edit, Qt::Key_A);
    // The helper only watches: the key must still reach the edit and type its letter.
    QCOMPARE(edit.toPlainText(), QStringLiteral("a"));
    QCOMPARE(viewport->cursor().shape(), Qt::BlankCursor);

    // A plain move, no button held, must reach the helper and bring the pointer back.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QCOMPARE(viewport->cursor().shape(), before);
}

// Each row is an event that must bring the pointer back; the test builds the matching event object
// from the number.
void TestZuCursor::showsAgain_data()
{
    QTest::addColumn<int>("eventType");
    QTest::newRow("leave") << int(QEvent::Leave);
    QTest::newRow("enter") << int(QEvent::Enter);
    QTest::newRow("button press") << int(QEvent::MouseButtonPress);
    QTest::newRow("wheel") << int(QEvent::Wheel);
    QTest::newRow("focus out") << int(QEvent::FocusOut);
}

void TestZuCursor::showsAgain()
{
    QFETCH(int, eventType);
    QTextEdit edit;
    ZuCursor::setAutoHideCursor(&edit, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QWidget *viewport = edit.viewport();
    QTest::keyClick(&edit, Qt::Key_B);
    QCOMPARE(viewport->cursor().shape(), Qt::BlankCursor);

    const QPointF pos(10, 10);
    const QPointF global = viewport->mapToGlobal(pos);
    // Mouse events go to the viewport, but focus belongs to the edit, so FocusOut is sent there.
    // The Leave row is handled by the default branch.
    switch (eventType) {
    case QEvent::MouseButtonPress: {
        QMouseEvent e(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
        break;
    }
    case QEvent::Wheel: {
        QWheelEvent e(pos, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
        break;
    }
    case QEvent::FocusOut: {
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(&edit, &e);
        break;
    }
    case QEvent::Enter: {
        QEnterEvent e(pos, pos, global);
        QApplication::sendEvent(viewport, &e);
        break;
    }
    default:
        sendLeave(viewport);
    }
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
}

void TestZuCursor::ownCursorAndTrackingRestored()
{
    QWidget window; // a child, since a window never drops its cursor attribute
    // Owned by `window` and deleted with it; the reference only saves writing arrows.
    QWidget &plain = *new QWidget(&window);
    plain.setFocusPolicy(Qt::StrongFocus);
    ZuCursor::setAutoHideCursor(&plain, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The state before hiding: no tracking and no cursor of its own. Both must be found again
    // after the pointer returns.
    QVERIFY(!plain.hasMouseTracking());
    QVERIFY(!plain.testAttribute(Qt::WA_SetCursor));

    QTest::keyClick(&plain, Qt::Key_X);
    QCOMPARE(plain.cursor().shape(), Qt::BlankCursor);
    // Without tracking, a widget gets move events only while a button is held, so the helper has
    // to switch it on to notice a plain move.
    QVERIFY(plain.hasMouseTracking());
    sendLeave(&plain);
    // No cursor of its own before, none after; tracking back off.
    QVERIFY(!plain.testAttribute(Qt::WA_SetCursor));
    QVERIFY(!plain.hasMouseTracking());

    // Now the widget has a cursor of its own, and that shape must return instead of the inherited
    // one.
    plain.setCursor(Qt::CrossCursor);
    QTest::keyClick(&plain, Qt::Key_X);
    QCOMPARE(plain.cursor().shape(), Qt::BlankCursor);
    sendLeave(&plain);
    QCOMPARE(plain.cursor().shape(), Qt::CrossCursor);

    // A cursor the widget chose while hidden is not overwritten.
    QTest::keyClick(&plain, Qt::Key_X);
    // Set while the blank cursor is showing. Restoring the shape noted earlier would bring back
    // the cross, so the helper must leave the newer choice alone.
    plain.setCursor(Qt::WaitCursor);
    sendLeave(&plain);
    QCOMPARE(plain.cursor().shape(), Qt::WaitCursor);
}

// Shift and Ctrl type nothing by themselves and are often held while clicking, so the pointer has
// to stay.
void TestZuCursor::modifierAloneKeepsPointer()
{
    QTextEdit edit;
    ZuCursor::setAutoHideCursor(&edit, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClick(&edit, Qt::Key_Shift);
    QTest::keyClick(&edit, Qt::Key_Control);
    QCOMPARE(edit.viewport()->cursor().shape(), Qt::IBeamCursor);
}

void TestZuCursor::disablingShowsAndStops()
{
    QTextEdit edit;
    ZuCursor::setAutoHideCursor(&edit, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.viewport()->cursor().shape(), Qt::BlankCursor);
    // Switched off while the pointer is hidden: it must return at once, without waiting for a
    // mouse event. The second key press then shows that nothing hides it any more.
    ZuCursor::setAutoHideCursor(&edit, false);
    QCOMPARE(edit.viewport()->cursor().shape(), Qt::IBeamCursor);
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.viewport()->cursor().shape(), Qt::IBeamCursor);
}

void TestZuCursor::customEventFilterSeesConsumedKeys()
{
    // The same steps with the third argument off and on. An ordinary filter misses a key that
    // another filter swallows, so the pointer stays; with `custom` set it must hide all the same.
    for (const bool custom : {false, true}) {
        QTextEdit edit;
        ZuCursor::setAutoHideCursor(&edit, true, custom);
        // Qt calls the filter installed last first.
        KeyEater eater; // installed later, so it runs before an ordinary filter of ours
        edit.installEventFilter(&eater);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClick(&edit, Qt::Key_A);
        // Empty in both passes, which proves that the key really was swallowed before the edit
        // could use it.
        QVERIFY(edit.toPlainText().isEmpty());
        QCOMPARE(edit.viewport()->cursor().shape(), custom ? Qt::BlankCursor : Qt::IBeamCursor);
        sendLeave(edit.viewport());
        QCOMPARE(edit.viewport()->cursor().shape(), Qt::IBeamCursor);
        edit.removeEventFilter(&eater);
    }
}

void TestZuCursor::destroyedWidgetIsForgotten()
{
    auto *edit = new QTextEdit;
    ZuCursor::setAutoHideCursor(edit, true, true);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    QTest::keyClick(edit, Qt::Key_A);
    // Deleted while its pointer is hidden, so the helper still holds a shape to restore for a
    // widget that no longer exists.
    delete edit;
    // A new widget, possibly at the same address, starts clean and still works.
    QTextEdit other;
    ZuCursor::setAutoHideCursor(&other, true);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTest::keyClick(&other, Qt::Key_A);
    // Leftover state from the deleted edit, such as a mark that its pointer is already hidden,
    // would make this check fail.
    QCOMPARE(other.viewport()->cursor().shape(), Qt::BlankCursor);
    ZuCursor::setAutoHideCursor(&other, false);
}

QTEST_MAIN(TestZuCursor)
#include "tst_zucursor.moc"
