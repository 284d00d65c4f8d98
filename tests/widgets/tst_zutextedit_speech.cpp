// SPDX-License-Identifier: MIT
#include <zutextedit.h>

#include <QCoreApplication>
#include <QTest>
#include <QTextToSpeech>

// The recording engine of the test plugin says nothing aloud and keeps each text in this
// application property.
static QStringList spokenTexts()
{
    return qApp->property("parloSpokenTexts").toStringList();
}

// Reaches the protected slot the context menu uses, as an application's own action would.
static void speak(ZuTextEdit &edit)
{
    // A QVERIFY that fails here leaves this helper but not the calling test, which goes on to its
    // own checks.
    QVERIFY(QMetaObject::invokeMethod(&edit, "slotSpeakText"));
}

class TestZuTextEditSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void speaksSelectionOrWholeText_data();
    void speaksSelectionOrWholeText();
    void oneSpeechObject();
};

void TestZuTextEditSpeech::speaksSelectionOrWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("said");
    const QString twoLines = QStringLiteral("First line\nsecond line");
    // Equal start and end make a cursor without a selection, so the whole text is expected, its
    // line break as a newline.
    QTest::newRow("no selection") << twoLines << 3 << 3 << twoLines;
    // Positions 6 to 17 run from "line" over the block boundary at 10 to the end of "second".
    // QTextCursor gives that boundary as U+2029, not as a newline.
    QTest::newRow("selection across lines")
        << twoLines << 6 << 17 << QStringLiteral("line\u2029second");
    QTest::newRow("empty document") << QString() << 0 << 0 << QString();
}

void TestZuTextEditSpeech::speaksSelectionOrWholeText()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(QString, said);
    QVERIFY(QTextToSpeech::availableEngines().contains(QStringLiteral("parlo-recording")));
    // The property belongs to the application and outlives the editor, so texts from an earlier
    // row would otherwise still be in the list.
    qApp->setProperty("parloSpokenTexts", QStringList());

    ZuTextEdit edit;
    edit.setPlainText(text);
    QTextCursor c = edit.textCursor();
    c.setPosition(selectionStart);
    c.setPosition(selectionEnd, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    speak(edit);

    QCOMPARE(edit.findChild<QTextToSpeech *>()->engine(), QStringLiteral("parlo-recording"));
    // Comparing the full list also checks that one request speaks once.
    QCOMPARE(spokenTexts(), QStringList {said});
}

void TestZuTextEditSpeech::oneSpeechObject()
{
    qApp->setProperty("parloSpokenTexts", QStringList());
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Again"));
    speak(edit);
    speak(edit);
    // The second request has to reuse the first one's object and still speak, hence one child but
    // two recorded texts.
    QCOMPARE(edit.findChildren<QTextToSpeech *>().size(), 1);
    QCOMPARE(spokenTexts(), (QStringList {QStringLiteral("Again"), QStringLiteral("Again")}));
}

QTEST_MAIN(TestZuTextEditSpeech)
#include "tst_zutextedit_speech.moc"
