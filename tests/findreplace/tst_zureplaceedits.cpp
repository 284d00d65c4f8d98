// SPDX-License-Identifier: MIT
// The edit list a replace run hands to an editor, checked against the step-by-step loop that
// reports every replacement by textReplaced. Built from the engine's sources, since the list is
// internal to the library.
#include "zureplace_p.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using Edits = QList<ZuReplaceEdit>;

namespace {
// What a receiver of textReplaced sees, as edits.
struct Watched
{
    Edits edits;
    QString text;
    int replacements = 0;
    int index = 0;
    bool needData = false;
};

Watched runWatched(const QString &text, int start, const QString &pattern, const QString &by,
                   long options)
{
    ZuReplace run(pattern, by, options, nullptr);
    Watched w;
    w.text = text;
    QObject context;
    QObject::connect(&run, &ZuReplace::textReplaced, &context,
                     [&w](const QString &now, int at, int replaced, int matched) {
                         w.edits.append({at, matched, now.mid(at, replaced)});
                         w.text = now;
                     });
    run.setData(text, start);
    run.replace();
    w.replacements = run.numReplacements();
    w.index = run.index();
    w.needData = run.needData();
    return w;
}

QString applied(QString text, const Edits &edits)
{
    for (const ZuReplaceEdit &e : edits) {
        text.replace(e.position, e.length, e.replacement);
    }
    return text;
}

QString describe(const Edits &edits)
{
    QStringList parts;
    for (const ZuReplaceEdit &e : edits) {
        parts.append(QStringLiteral("%1+%2:%3").arg(e.position).arg(e.length).arg(e.replacement));
    }
    return parts.join(QLatin1Char(' '));
}

// Refuses every candidate at an odd position; a subclass keeps the run out of the one pass.
class OddRefusing : public ZuReplace
{
public:
    using ZuReplace::ZuReplace;
    bool validateMatch(const QString &, int index, int) override { return index % 2 == 0; }
};

// The text a replace object holds, read back with one more prompted step of an empty pattern
// from the end.
QString heldText(ZuReplace &run)
{
    run.setPattern(QString());
    run.setOptions(ZuFind::PromptOnReplace);
    QSignalSpy found(&run, &ZuFind::textFound);
    run.replace();
    run.closeReplaceNextDialog();
    return found.isEmpty() ? QString() : found.last().at(0).toString();
}
} // namespace

class TestZuReplaceEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheLoop_data();
    void sameAsTheLoop();
    void randomRunsAgree();
    void loopAfterRefusedCandidates();
    void nothingLeftAfterPromptedMatch();
    void remainingIsNothingWhilePrompting();
};

void TestZuReplaceEdits::sameAsTheLoop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("edits");

    const int R = ZuFind::RegularExpression;
    const int P = ZuFind::UsePlaceholders;
    const int B = ZuFind::FindBackwards;
    const int W = ZuFind::WholeWordsOnly;
    QTest::newRow("growing") << "a a a" << -1 << "a"
                             << "bb" << 0 << "0+1:bb 3+1:bb 6+1:bb";
    QTest::newRow("from a start") << "a a a" << 2 << "a"
                                  << "b" << 0 << "2+1:b 4+1:b";
    QTest::newRow("backward") << "a a a" << -1 << "a"
                              << "bb" << B << "4+1:bb 2+1:bb 0+1:bb";
    QTest::newRow("empty pattern") << "ab" << -1 << ""
                                   << "x" << 0 << "0+0:x 2+0:x 4+0:x";
    // Each edit is placed in the text as the earlier edits left it, even where it overlaps one.
    QTest::newRow("backward into the replacement") << "aaaa" << -1 << "aa"
                                                   << "a" << B << "2+2:a 1+2:a 0+2:a";
    QTest::newRow("whole words beside a replacement") << "--" << -1 << "-"
                                                      << "a" << W << "0+1:a";
    QTest::newRow("backward whole words") << "a a-a" << -1 << "a"
                                          << "xa" << (W | B) << "4+1:xa 2+1:xa 0+1:xa";
    QTest::newRow("backward placeholders") << "abAB" << -1 << "ab"
                                           << "<\\0>" << (P | B) << "2+2:<AB> 0+2:<ab>";
    QTest::newRow("regexp whole words beside a replacement") << "a-b" << -1 << "a|-"
                                                             << "+" << (R | W) << "0+1:+";
    // The first match deleted: nothing is left before the next search, not even the letter the
    // original had there.
    QTest::newRow("regexp whole words after a deletion at the start")
        << "a-a" << -1 << "a|"
        << "" << (R | W) << "0+1: 1+1:";
    QTest::newRow("regexp whole words, handed over")
        << "a-b" << -1 << "a|-" << QString::fromUtf8("\U0001D400") << (R | W)
        << QString::fromUtf8("0+1:\U0001D400 2+1:\U0001D400");
    QTest::newRow("groups") << "ab ab" << -1 << "a(b)"
                            << "\\1\\0" << (R | P) << "0+2:bab 4+2:bab";
    QTest::newRow("look-behind, step by step") << "abbb" << -1 << "(?<=a)b"
                                               << "a" << R << "1+1:a 2+1:a 3+1:a";
    QTest::newRow("regexp backward") << "a1 a2" << -1 << "a(\\d)"
                                     << "<\\1>" << (R | P | B) << "3+2:<2> 0+2:<1>";
    // A match before the replacement that might have read into it: handed to the loop.
    QTest::newRow("regexp backward, handed over") << "abbab" << -1 << "ab+"
                                                  << "X" << (R | B) << "3+2:X 0+3:X";
    QTest::newRow("nothing") << "abc" << -1 << "x"
                             << "y" << 0 << "";
}

void TestZuReplaceEdits::sameAsTheLoop()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, options);
    QFETCH(QString, edits);

    const Watched w = runWatched(text, start, pattern, replacement, options);
    QCOMPARE(describe(w.edits), edits);

    ZuReplace run(pattern, replacement, options, nullptr);
    QSignalSpy replaced(&run, &ZuReplace::textReplaced);
    run.setData(text, start);
    const Edits list = ZuReplacePrivate::get(&run)->replaceAllEdits();
    QCOMPARE(describe(list), edits);
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(applied(text, list), w.text);
    QCOMPARE(run.numReplacements(), w.replacements);
    QCOMPARE(run.index(), w.index);
    QCOMPARE(run.needData(), w.needData);
    QCOMPARE(heldText(run), w.text);

    // The public list of a run: in the fed text's positions, applied from the last to the first.
    ZuReplace owned(pattern, replacement, options, nullptr);
    QSignalSpy ownedReplaced(&owned, &ZuReplace::textReplaced);
    QVERIFY(owned.replaceRemaining().isEmpty()); // nothing fed yet
    owned.setData(text, start);
    const Edits remaining = owned.replaceRemaining();
    QCOMPARE(ownedReplaced.count(), 0);
    QString result = text;
    for (auto e = remaining.crbegin(); e != remaining.crend(); ++e) {
        QVERIFY(e == remaining.crbegin() || e->position + e->length <= (e - 1)->position);
        result.replace(e->position, e->length, e->replacement);
    }
    QCOMPARE(result, w.text);
    QCOMPARE(owned.numReplacements(), w.replacements);
    QCOMPARE(owned.index(), w.index);
    QCOMPARE(owned.needData(), w.needData);
}

// Many small runs over a small alphabet, in every direction and mode the list serves.
void TestZuReplaceEdits::randomRunsAgree()
{
    QRandomGenerator random(20261222);
    const QString alphabet = QStringLiteral("aab b-_\n\u00e9");
    const QStringList patterns {
        QStringLiteral("a"),  QStringLiteral("ab"),   QStringLiteral("b a"),
        QStringLiteral(""),   QStringLiteral("a+b?"), QStringLiteral("(a)(b)?"),
        QStringLiteral("b*"), QStringLiteral("\\w+"), QStringLiteral("A")};
    const QStringList replacements {QStringLiteral(""), QStringLiteral("x"),
                                    QStringLiteral("<\\0\\1>"), QStringLiteral("aa")};
    const long optionBits[] = {ZuFind::RegularExpression, ZuFind::UsePlaceholders,
                               ZuFind::FindBackwards, ZuFind::WholeWordsOnly,
                               ZuFind::CaseSensitive};
    for (int round = 0; round < 600; ++round) {
        QString text;
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i) {
            text += alphabet.at(random.bounded(int(alphabet.size())));
        }
        const QString pattern = patterns.at(random.bounded(int(patterns.size())));
        const QString by = replacements.at(random.bounded(int(replacements.size())));
        long options = 0;
        for (const long bit : optionBits) {
            if (random.bounded(2)) {
                options |= bit;
            }
        }
        const int start = random.bounded(3) == 0 ? random.bounded(length + 1) : -1;
        const Watched w = runWatched(text, start, pattern, by, options);
        ZuReplace run(pattern, by, options, nullptr);
        run.setData(text, start);
        const Edits list = ZuReplacePrivate::get(&run)->replaceAllEdits();
        const QByteArray what = QStringLiteral("text '%1' pattern '%2' by '%3' options %4 start %5")
                                    .arg(text, pattern, by)
                                    .arg(options)
                                    .arg(start)
                                    .toUtf8();
        QVERIFY2(describe(list) == describe(w.edits), what.constData());
        QVERIFY2(applied(text, list) == w.text, what.constData());
        QVERIFY2(run.numReplacements() == w.replacements, what.constData());
        QVERIFY2(run.index() == w.index && run.needData() == w.needData, what.constData());
    }
}

// A reimplemented validateMatch keeps the run in the loop; the list still holds every step.
void TestZuReplaceEdits::loopAfterRefusedCandidates()
{
    const QString text = QStringLiteral("aaaa");
    OddRefusing watched(QStringLiteral("a"), QStringLiteral("b"), 0, nullptr);
    Edits seen;
    connect(&watched, &ZuReplace::textReplaced, this,
            [&seen](const QString &now, int at, int replaced, int matched) {
                seen.append({at, matched, now.mid(at, replaced)});
            });
    watched.setData(text, -1);
    watched.replace();

    OddRefusing run(QStringLiteral("a"), QStringLiteral("b"), 0, nullptr);
    QSignalSpy replaced(&run, &ZuReplace::textReplaced);
    run.setData(text, -1);
    const Edits list = ZuReplacePrivate::get(&run)->replaceAllEdits();
    // The candidates at 1 and 3 are refused.
    QCOMPARE(describe(list), QStringLiteral("0+1:b 2+1:b"));
    QCOMPARE(describe(list), describe(seen));
    QCOMPARE(applied(text, list), QStringLiteral("baba"));
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(run.numReplacements(), 2);
    QVERIFY(run.needData());
}

// Asked right after the prompt's last match went away, the run has nothing left to do, as a
// replace() would say.
void TestZuReplaceEdits::nothingLeftAfterPromptedMatch()
{
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"),
                  ZuFind::PromptOnReplace | ZuFind::FindBackwards, nullptr);
    run.setData(QStringLiteral("ax"), 0);
    QCOMPARE(run.replace(), ZuFind::Match);
    run.closeReplaceNextDialog();
    ZuReplacePrivate::get(&run)->onSkip();
    QCOMPARE(run.index(), -1);
    run.setOptions(ZuFind::FindBackwards);
    QVERIFY(ZuReplacePrivate::get(&run)->replaceAllEdits().isEmpty());
    QVERIFY(run.needData());
    QCOMPARE(run.numReplacements(), 0);
}

void TestZuReplaceEdits::remainingIsNothingWhilePrompting()
{
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"), ZuFind::PromptOnReplace, nullptr);
    run.setData(QStringLiteral("a a"), -1);
    QVERIFY(run.replaceRemaining().isEmpty());
    QCOMPARE(run.numReplacements(), 0);
    QCOMPARE(run.index(), 0);
}

QTEST_MAIN(TestZuReplaceEdits)
#include "tst_zureplaceedits.moc"
