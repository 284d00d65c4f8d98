// SPDX-License-Identifier: MIT
// The engine's own helpers that stand in for Qt's, checked against Qt. Built from the engine's
// sources, since the helpers are internal to the library.
#include "zufind_p.h"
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
    void plainMatcherIsIndexOf();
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

// The matcher keeps one skip table where QString::indexOf makes one per call: the same answers,
// on short and long texts, in both cases, with letters whose case folding is not one to one.
void TestZuFindEngine::plainMatcherIsIndexOf()
{
    QRandomGenerator random(20270103);
    const QString alphabet = QString::fromUtf8(
        "kK\u212Ass\u017FS\u00DF\u03A3\u03C3\u03C2iI\u0130\u0131 a\U00010400\U00010428");
    auto randomText = [&](int length) {
        QString text;
        while (text.size() < length) {
            // A unit at a time, so that pairs get split and lone surrogates appear too.
            text += alphabet.at(random.bounded(int(alphabet.size())));
        }
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        const QString text = randomText(random.bounded(2) ? 400 : 1200);
        // Mostly a piece of the text itself, so that there is something to find.
        const int length = 2 + random.bounded(8);
        const int at = random.bounded(int(text.size()) - length);
        const QString pattern = random.bounded(4) ? text.mid(at, length) : randomText(length);
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const ZuFindEngine::PlainMatcher matcher(pattern, cs);
            for (qsizetype from = 0; from <= text.size(); from += 1 + random.bounded(200)) {
                QCOMPARE(matcher.indexIn(text, from), text.indexOf(pattern, from, cs));
            }
        }
    }
}

QTEST_MAIN(TestZuFindEngine)
#include "tst_zufindengine.moc"
