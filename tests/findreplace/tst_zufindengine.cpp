// SPDX-License-Identifier: MIT
// The engine's own helpers that stand in for Qt's, checked against Qt. Built from the engine's
// sources, since the helpers are internal to the library.
#include "zuregexp_p.h"

#include <QRandomGenerator>
#include <QTest>

class TestZuFindEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void utf16Check_data();
    void utf16Check();
    void randomUtf16Checks();
};

void TestZuFindEngine::utf16Check_data()
{
    QTest::addColumn<QString>("text");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // The check takes sixteen code units at a time: surrogates at, before and after the edges
    // of those blocks, and pairs across them.
    for (const int at : {0, 1, 14, 15, 16, 17, 31, 32, 38, 39}) {
        QString base(40, QLatin1Char('a'));
        QString lone = base;
        lone[at] = high;
        QTest::addRow("lone high at %d", at) << lone;
        lone[at] = low;
        QTest::addRow("lone low at %d", at) << lone;
        if (at + 1 < base.size()) {
            QString pair = base;
            pair[at] = high;
            pair[at + 1] = low;
            QTest::addRow("pair at %d", at) << pair;
            pair[at] = low;
            pair[at + 1] = high;
            QTest::addRow("reversed pair at %d", at) << pair;
        }
    }
    QTest::newRow("empty") << QString();
    QTest::newRow("short lone high") << QString(high);
    QTest::newRow("pairs only") << QString::fromUtf8("\U0001F600").repeated(20);
    QTest::newRow("pairs, then a lone low")
        << QString(QString::fromUtf8("\U0001F600").repeated(20) + low);
}

void TestZuFindEngine::utf16Check()
{
    QFETCH(QString, text);
    QCOMPARE(ZuFindEngine::isValidUtf16(text), text.isValidUtf16());
}

// Long texts with a few surrogates anywhere, paired or not.
void TestZuFindEngine::randomUtf16Checks()
{
    QRandomGenerator random(20270102);
    const char16_t units[] = {u'a', u'\n', 0x00e9, 0xD83D, 0xDE00, 0xFFFD, 0xD7FF, 0xE000};
    for (int round = 0; round < 2000; ++round) {
        QString text(random.bounded(80), QLatin1Char('x'));
        const int surrogates = random.bounded(4);
        for (int i = 0; i < surrogates && !text.isEmpty(); ++i) {
            text[random.bounded(int(text.size()))] = QChar(units[random.bounded(8)]);
        }
        QVERIFY2(ZuFindEngine::isValidUtf16(text) == text.isValidUtf16(),
                 qPrintable(QString::number(round)));
    }
}

QTEST_MAIN(TestZuFindEngine)
#include "tst_zufindengine.moc"
