// SPDX-License-Identifier: MIT
#include "modalfixture.h"

#include <zumessagebox.h>

#include <QMessageBox>
#include <QTest>

// Opens real message boxes and answers them by script. The calls block until the box closes, so
// each test first queues its answer in a ModalFixture, then makes the call, and afterwards checks
// the returned code or what the fixture recorded about the box. One test destroys the parent from
// inside the queued step to cover a box that vanishes under its own event loop.
class TestZuMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainTextStaysLiteral();
    void richTextNeedsQtPrefix();
    void questionAnswers_data();
    void questionAnswers();
    void parentDeletedWhileOpen_data();
    void parentDeletedWhileOpen();
};

void TestZuMessageBox::plainTextStaysLiteral()
{
    QWidget parent;
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::accept());
    ZuMessageBox::information(&parent, QStringLiteral("a<b"), QString(), QString(), 1);
    QCOMPARE(fixture.shown().size(), 1);
    // The '<' must reach the user as a character, so the box has to be set to plain text and not
    // guess the format.
    QCOMPARE(fixture.shown().at(0).text, QStringLiteral("a<b"));
    QCOMPARE(fixture.shown().at(0).textFormat, Qt::PlainText);
}

void TestZuMessageBox::richTextNeedsQtPrefix()
{
    QWidget parent;
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::accept());
    ZuMessageBox::error(&parent, QStringLiteral("<qt>No <b>match</b></qt>"), QString(), 1);
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).textFormat, Qt::RichText);
}

void TestZuMessageBox::questionAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("expected");
    QTest::newRow("primary") << QStringLiteral("Restart") << 3;
    QTest::newRow("secondary") << QStringLiteral("Stop") << 4;
    // Closing the box without choosing a button counts as the secondary choice, so callers get 4
    // in both cases.
    QTest::newRow("dismissed") << QString() << 4;
}

void TestZuMessageBox::questionAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, expected);
    QWidget parent;
    ModalFixture fixture;
    // An empty answer in the table means that the box is dismissed and no button is clicked.
    fixture.enqueue(answer.isEmpty() ? ModalFixture::reject() : ModalFixture::clickButton(answer));
    const int code = ZuMessageBox::questionTwoActions(
        &parent, QStringLiteral("Continue?"), QString(), ZuGuiItem(QStringLiteral("&Restart")),
        ZuGuiItem(QStringLiteral("&Stop")), QString(), 1);
    QCOMPARE(code, expected);
    QCOMPARE(fixture.unexpectedCount(), 0);
    QCOMPARE(fixture.shown().at(0).buttons,
             QStringList({QStringLiteral("&Restart"), QStringLiteral("&Stop")}));
}

void TestZuMessageBox::parentDeletedWhileOpen_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("notice") << false;
    QTest::newRow("question") << true;
}

// The parent goes away while the box runs its event loop (a timer or a closing window deletes
// it): the box dies with it, and the call returns the secondary choice instead of freeing the
// box a second time.
void TestZuMessageBox::parentDeletedWhileOpen()
{
    QFETCH(bool, question);
    // On the heap and without an owner, because the queued step deletes it while the call is still
    // running.
    auto *parent = new QWidget;
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::custom([parent](QWidget *box) {
        // Confirms that the box is a child of this parent, so the delete that follows destroys the
        // box too. Nothing may use the box pointer after that.
        QVERIFY(box->parent() == parent);
        delete parent;
    }));
    if (question) {
        const int code = ZuMessageBox::questionTwoActions(
            parent, QStringLiteral("Continue?"), QString(), ZuGuiItem(QStringLiteral("&Restart")),
            ZuGuiItem(QStringLiteral("&Stop")), QString(), 1);
        // The same code as for a dismissed question. The notice has no result to check; there it
        // counts that the call returns at all.
        QCOMPARE(code, 4);
    } else {
        ZuMessageBox::information(parent, QStringLiteral("Done."), QString(), QString(), 1);
    }
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
}

QTEST_MAIN(TestZuMessageBox)
#include "tst_zumessagebox.moc"
