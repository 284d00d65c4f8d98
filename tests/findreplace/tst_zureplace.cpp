// SPDX-License-Identifier: MIT
#include "modalfixture.h"

#include <zulocalizedstring.h>
#include <zureplace.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using Positions = QList<int>;

namespace {
// A test function runs with no event loop above it, so an object released with deleteLater() would
// live on past the checks. Sending the pending DeferredDelete events by hand destroys it now; the
// null receiver stands for all objects.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text a replace object holds, read back through the prompt path: an empty pattern
// searched from -1 matches at the last position, and the report carries the whole text.
QString heldText(ZuReplace &run)
{
    // The read-back overwrites the pattern and all options of the run, so the tests call it last
    // on an object. A check of options, counts or signals that belongs to the run itself has to
    // come first.
    run.setPattern(QString());
    run.setOptions(ZuFind::PromptOnReplace);
    // The spy must exist before replace() is called, since the report comes out during that call.
    // The prompt opened along with it is then closed, so that it doesn't outlive the read-back.
    QSignalSpy found(&run, &ZuFind::textFound);
    run.replace();
    run.closeReplaceNextDialog();
    return found.isEmpty() ? QString() : found.last().at(0).toString();
}

// Applies the public edit list from the last edit to the first, after checking its order.
QString appliedFromTheEnd(QString text, const QList<ZuReplaceEdit> &edits)
{
    // Touching edits are fine: 0+3 followed by 3+2 passes, as 3 is not below 0+3. A broken rule
    // comes back as a sentence in place of the text, so the caller's comparison fails and shows
    // which edit was at fault.
    for (qsizetype i = 1; i < edits.size(); ++i) {
        const ZuReplaceEdit &before = edits.at(i - 1);
        if (edits.at(i).position < before.position + before.length) {
            return QStringLiteral("edits out of order or overlapping at %1").arg(i);
        }
    }
    // Positions refer to the text before any edit. Working from the end keeps the earlier ones
    // valid: with 0+1:bb 2+1:bb 4+1:bb on "a a a", the change at 4 moves nothing at 2 or 0. From
    // the front, the edit at 2 would already be off by one.
    for (auto e = edits.crbegin(); e != edits.crend(); ++e) {
        // An edit may end exactly at the end of the text, or be an insertion there: 2+0 on "ab" is
        // allowed.
        if (e->position < 0 || e->length < 0 || e->position + e->length > text.size()) {
            return QStringLiteral("edit outside the text at %1").arg(e->position);
        }
        text.replace(e->position, e->length, e->replacement);
    }
    return text;
}

// Writes each edit as position+length:replacement, so "0+2:bab 3+2:bab" is two edits of two code
// units each; an empty list gives an empty string. The replacement is filled in last, so a percent
// sign in it is not taken for a marker of this format.
QString describe(const QList<ZuReplaceEdit> &edits)
{
    QStringList parts;
    for (const ZuReplaceEdit &e : edits) {
        parts.append(QStringLiteral("%1+%2:%3").arg(e.position).arg(e.length).arg(e.replacement));
    }
    return parts.join(QLatin1Char(' '));
}

// Finds a button by its object name, so the lookup doesn't depend on the label or its translation.
// The result is null when the prompt has no such button.
QPushButton *promptButton(QDialog *prompt, const char *name)
{
    return prompt->findChild<QPushButton *>(QString::fromLatin1(name));
}
} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The objects under test are made inside the tests; what could leak from one
// to the next is the language and objects waiting for deletion, and cleanup() clears both.
class TestZuReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The language is global to the process, so without the reset the German or Polish texts would
    // reach tests that compare English ones.
    void cleanup()
    {
        flushDeferredDeletes();
        ZuLocalizedString::setLanguages({});
    }

    void staticReplace_data();
    void staticReplace();
    void replaceLoop_data();
    void replaceLoop();
    void editList_data();
    void editList();
    void randomEditListsAgree();
    void promptedRun();
    void receiverMayDeleteTheObject();
    void promptShowsUserTextLiterally();
    void skipAtStartOfBackwardRun();
    void closedPromptIsReleasedByNextButton();
    void receiversMayCallBack();
    void negativeBackwardStartReplacesNothing();
    void staleButtonsChangeNothing_data();
    void staleButtonsChangeNothing();
    void finalReport_data();
    void finalReport();
    void runawayExpressionIsReported_data();
    void runawayExpressionIsReported();
    void restartQuestion_data();
    void restartQuestion();
    void translatedPlurals_data();
    void translatedPlurals();
    void deletedWhileRestartQuestionIsOpen();
};

// "index" is where the search starts and "next" is the expected return value, the place to go on
// from. Forward that is the match position plus the length of the replacement, backward it is the
// match position minus one, and -1 when nothing was replaced.
void TestZuReplace::staticReplace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("replacedLength"); // -42: not written

    const int R = ZuFind::RegularExpression;
    const int P = ZuFind::UsePlaceholders;
    const int B = ZuFind::FindBackwards;
    // The match "abc" starts at 1. \2 gives c, \1 gives b and \0 the whole match, so the
    // replacement is "[cbabc]" with 7 units, and the next start is 1 + 7 = 8.
    QTest::newRow("groups") << "xabcx"
                            << "a(b)(c)"
                            << "[\\2\\1\\0]" << 0 << (R | P) << "x[cbabc]x" << 8 << 7;
    // Without UsePlaceholders the backslashes are ordinary text: 8 units go in at 1, so the next
    // start is 9.
    QTest::newRow("no placeholders") << "xabcx"
                                     << "a(b)(c)"
                                     << "[\\2\\1\\0]" << 0 << R << "x[\\2\\1\\0]x" << 9 << 8;
    // A plain pattern has no groups, yet \0 still stands for the match. \1 has nothing to refer to
    // and stays as typed, which makes "cats and \1" 11 units long.
    QTest::newRow("plain whole match") << "cat"
                                       << "cat"
                                       << "\\0s and \\1" << 0 << P << "cats and \\1" << 11 << 11;
    // A number above the group count stays in the text as typed. That differs from a group that
    // exists but took no part in the match, which gives an empty string.
    QTest::newRow("group above count") << "ab"
                                       << "(a)(b)"
                                       << "\\5" << 0 << (R | P) << "\\5" << 2 << 2;
    // Only one digit belongs to a placeholder, even though this expression does have a tenth
    // group: \10 is group 1, "a", followed by a literal 0.
    QTest::newRow("\\10 is group 1 then 0") << "abcdefghij"
                                            << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)"
                                            << "\\10" << 0 << (R | P) << "a0" << 2 << 2;
    // What a group captured is inserted as it is, never expanded again.
    QTest::newRow("captured text not rescanned") << "\\2Z"
                                                 << "(..)(Z)"
                                                 << "\\1" << 0 << (R | P) << "\\2" << 2 << 2;
    // Group 1 captured the two characters \2. Expanding the placeholders one number after another
    // over the same string would turn them into group 2 and give "x-x"; a single pass over the
    // replacement keeps "\2-x".
    QTest::newRow("captured key of a later group")
        << "\\2 x"
        << "(\\S+) (\\S+)"
        << "\\1-\\2" << 0 << (R | P) << "\\2-x" << 4 << 4;
    // The replacement is two backslashes and a 1. A doubled backslash is no escape: the first one
    // is copied, and the second forms \1 with the digit, so "b" at 1 becomes a backslash and b.
    QTest::newRow("no escape") << "ab"
                               << "(b)"
                               << "\\\\1" << 0 << (R | P) << "a\\b" << 3 << 2;
    QTest::newRow("group not taking part") << "b"
                                           << "(a)|(b)"
                                           << "[\\1]" << 0 << (R | P) << "[]" << 2 << 2;
    QTest::newRow("named group by number") << "a"
                                           << "(?<n>a)"
                                           << "<\\1>" << 0 << (R | P) << "<a>" << 3 << 3;
    // A backward match at 0 returns 0 - 1 = -1, the same value as no match. The two differ in the
    // text and in the length, which is written here and left alone when nothing was replaced.
    QTest::newRow("backward at 0") << "abc"
                                   << "a"
                                   << "X" << 0 << B << "Xbc" << -1 << 1;
    QTest::newRow("backward") << "abab"
                              << "ab"
                              << "X" << 4 << B << "abX" << 1 << 1;
    // An empty match with an empty replacement returns its own start, 1 + 0 = 1. The static call
    // does not step on by itself, so a caller that loops over it has to move past such a match or
    // it would stay there.
    QTest::newRow("empty pattern and replacement") << "ab"
                                                   << ""
                                                   << "" << 1 << 0 << "ab" << 1 << 0;
    // When the call returns -1 without a replacement it leaves the length variable alone, which
    // the start value of -42 makes visible.
    QTest::newRow("invalid expression") << "a(b"
                                        << "("
                                        << "X" << 0 << R << "a(b" << -1 << -42;
    QTest::newRow("no match") << "abc"
                              << "x"
                              << "X" << 0 << 0 << "abc" << -1 << -42;
    QTest::newRow("negative backward start") << "abc"
                                             << "a"
                                             << "X" << -3 << B << "abc" << -1 << -42;
}

// The call edits the text in place, so the fetched copy is both input and output here.
void TestZuReplace::staticReplace()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, index);
    QFETCH(int, options);
    QFETCH(QString, result);
    QFETCH(int, next);
    QFETCH(int, replacedLength);
    int length = -42;
    QCOMPARE(ZuReplace::replace(text, pattern, replacement, index, options, &length), next);
    QCOMPARE(text, result);
    QCOMPARE(length, replacedLength);
}

// Positions are those reported at each step, in the text as it stands then, not in the original.
// Growing "a" to "bb" in "a a a" gives 0, 3, 6 forward. Backward the changes lie behind the
// search, so the original 4, 2, 0 remain.
void TestZuReplace::replaceLoop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Positions>("positions");

    const int R = ZuFind::RegularExpression;
    const int P = ZuFind::UsePlaceholders;
    const int B = ZuFind::FindBackwards;
    const int W = ZuFind::WholeWordsOnly;
    QTest::newRow("growing") << "a a a"
                             << "a"
                             << "bb" << 0 << "bb bb bb" << Positions {0, 3, 6};
    QTest::newRow("backward") << "a a a"
                              << "a"
                              << "bb" << B << "bb bb bb" << Positions {4, 2, 0};
    // After an empty match the search passes the inserted text and one more unit, or it would
    // match at the same place without end: x goes in at 0, the next start is 0 + 1 + 1 = 2, then
    // 4, which is the end of "xaxb".
    QTest::newRow("empty pattern") << "ab"
                                   << ""
                                   << "x" << 0 << "xaxbx" << Positions {0, 2, 4};
    QTest::newRow("empty pattern backward") << "ab"
                                            << ""
                                            << "x" << B << "xaxbx" << Positions {2, 1, 0};
    // Backwards, the next match may reach into the text just inserted.
    QTest::newRow("backward into the replacement") << "aaaa"
                                                   << "aa"
                                                   << "a" << B << "a" << Positions {2, 1, 0};
    // Case is ignored unless CaseSensitive is set, and \0 repeats the text as found, not the
    // pattern: AB stays upper case.
    QTest::newRow("backward placeholders") << "abAB"
                                           << "ab"
                                           << "<\\0>" << (P | B) << "<ab><AB>" << Positions {2, 0};
    QTest::newRow("backward whole words") << "a a-a"
                                          << "a"
                                          << "xa" << (W | B) << "xa xa-xa" << Positions {4, 2, 0};
    // Each deletion pulls the rest to the left. After the first, " cat CAT" has its next match at
    // 1, and after the second, "  CAT" has it at 2.
    QTest::newRow("shrinking, case-insensitive") << "Cat cat CAT"
                                                 << "cat"
                                                 << "" << 0 << "  " << Positions {0, 1, 2};
    // The "cat" inside "concat" is passed over because a letter stands before it. Both words have
    // three letters, so the last match keeps its place at 11.
    QTest::newRow("whole words") << "cat concat cat"
                                 << "cat"
                                 << "dog" << W << "dog concat dog" << Positions {0, 11};
    // The neighbour of the next candidate is the replacement just inserted.
    QTest::newRow("neighbour inserted") << "--"
                                        << "-"
                                        << "a" << W << "a-" << Positions {0};
    // Whole words of an expression look back at the replacement just inserted.
    QTest::newRow("regexp whole words beside a replacement")
        << "a-b"
        << "a|-"
        << "+" << (R | W) << "+-b" << Positions {0};
    // The hyphen needs a word boundary on both sides. It has one before b, and gets the other only
    // because a letter was inserted before it. That letter takes two code units, so the look back
    // must read the whole pair, and the hyphen is found at 2 instead of 1.
    QTest::newRow("regexp whole words after a letter outside the BMP")
        << "a-b"
        << "a|-" << QString::fromUtf8("\U0001D400") << (R | W)
        << QString::fromUtf8("\U0001D400\U0001D400b") << Positions {0, 2};
    QTest::newRow("groups") << "ab ab"
                            << "a(b)"
                            << "\\1\\0" << (R | P) << "bab bab" << Positions {0, 4};
    QTest::newRow("regexp shrinking") << "aaa b aa"
                                      << "a+"
                                      << "" << R << " b " << Positions {0, 3};
    // Empty matches of an expression move on by one, like those of an empty pattern.
    QTest::newRow("empty matches") << "ba"
                                   << "a*"
                                   << "x" << R << "xbxx" << Positions {0, 2, 3};
    // The match at 2 is empty, so the search goes on at 2 + 1 + 1 = 4, past the end of "abx".
    // Going on at 3 would find the end again, and again after each insertion.
    QTest::newRow("end anchor") << "ab"
                                << "$"
                                << "x" << R << "abx" << Positions {2};
    // Three matches: an empty one at 0, the b at 1, and an empty one at 1 after the b is gone. The
    // last two share a position because the deletion left the end of the text there.
    QTest::newRow("empty matches, empty replacement") << "ab"
                                                      << "b*"
                                                      << "" << R << "a" << Positions {0, 1, 1};
    // The look-behind sees the text already changed. Only the first b follows an a in the
    // original, but each b turned into a serves the next one, so all three are replaced.
    QTest::newRow("look-behind") << "abbb"
                                 << "(?<=a)b"
                                 << "a" << R << "aaaa" << Positions {1, 2, 3};
    // The ^ matches after each line break as well as at the start of the text.
    QTest::newRow("line starts") << "a\na"
                                 << "^a"
                                 << "b" << R << "b\nb" << Positions {0, 2};
    QTest::newRow("regexp backward") << "a1 a2"
                                     << "a(\\d)"
                                     << "<\\1>" << (R | P | B) << "<1> <2>" << Positions {3, 0};
    // The a at 6 has no b after it and is not a match, so the backward run begins at 3. The b that
    // the look-ahead reads is not part of the match and stays.
    QTest::newRow("regexp backward, look-ahead") << "ab ab a"
                                                 << "a(?=b)"
                                                 << "x" << (R | B) << "xb xb a" << Positions {3, 0};
    // Backward, an expression takes the last of the matches that a scan from the start would give.
    // That scan finds a single match over the whole text, so "a2b" at 4 is not matched on its own,
    // although it would fit.
    QTest::newRow("regexp backward, reaching far")
        << "a1b a2b"
        << "a.*b"
        << "<\\0>" << (R | P | B) << "<a1b a2b>" << Positions {0};
    // A forward scan of "ab" gives an empty match at 0, the b at 1 and an empty match at 2; the
    // run takes them from the last to the first, one insertion or change each.
    QTest::newRow("regexp backward, empty matches")
        << "ab"
        << "b*"
        << "-" << (R | B) << "-a--" << Positions {2, 1, 0};
    // The plain row with the same texts gives 2, 1, 0. Here the scan of "aaa" after the first step
    // finds "aa" at 0 and has only one a left, so 1 is never a match start.
    QTest::newRow("regexp backward, into the replacement")
        << "aaaa"
        << "aa"
        << "a" << (R | B) << "aa" << Positions {2, 0};
    // A match before the replacement that might have read into it: checked step by step.
    QTest::newRow("regexp backward, greedy up to the replacement")
        << "abbab"
        << "ab+"
        << "X" << (R | B) << "XX" << Positions {3, 0};
    // A match made of the replacement and the text just before it, far from the previous match.
    QTest::newRow("regexp backward, fixed length, across the replacement")
        << "xxxxxxxxxxababc"
        << "ab[c]"
        << "c" << (R | B) << "xxxxxxxxxxc" << Positions {12, 10};
    // The four characters outside the BMP take eight code units, so the letters start at 8. "aab"
    // at 9 becomes "ab", which completes a new "aab" at 8 with the letter before it.
    const QString faces = QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600");
    QTest::newRow("regexp backward, fixed length, pairs before the replacement")
        << QString(faces + QStringLiteral("aaab")) << "aab"
        << "ab" << (R | B) << QString(faces + QStringLiteral("ab")) << Positions {9, 8};
    // Positions count UTF-16 code units: the first x is at 2, after one pair. Once it is "yy", the
    // second pair covers 4 and 5 and the next x is at 6.
    QTest::newRow("surrogates") << QString::fromUtf8("\U0001F600x\U0001F600x") << "x"
                                << "yy" << R << QString::fromUtf8("\U0001F600yy\U0001F600yy")
                                << Positions {2, 6};
    // A lone surrogate does not keep an expression from matching around it.
    const QString malformed = QStringLiteral("ab") + QChar(0xDC00) + QStringLiteral("ab");
    // PCRE, which QRegularExpression uses, rejects a subject that is not valid UTF-16. The run
    // must still find what the plain row below finds, on both sides of the lone surrogate.
    QTest::newRow("malformed rest")
        << malformed << "b"
        << "c" << R << QString(QStringLiteral("ac") + QChar(0xDC00) + QStringLiteral("ac"))
        << Positions {1, 4};
    QTest::newRow("malformed, plain")
        << malformed << "b"
        << "c" << 0 << QString(QStringLiteral("ac") + QChar(0xDC00) + QStringLiteral("ac"))
        << Positions {1, 4};
    // A replacement that leaves a lone surrogate: the rest is searched all the same.
    const QString lone(QChar(0xD800));
    // One code unit replaces another, so the positions are 1 and 4 in either direction and only
    // their order changes.
    for (int backwards : {0, B}) {
        QTest::addRow("lone surrogate inserted, %s", backwards ? "backward" : "forward")
            << "ab ab"
            << "b" << lone << (R | backwards)
            << QString(QStringLiteral("a") + lone + QStringLiteral(" a") + lone)
            << (backwards ? Positions {4, 1} : Positions {1, 4});
    }
    QTest::newRow("nothing") << "abc"
                             << "x"
                             << "y" << 0 << "abc" << Positions {};
}

// Each case runs once with a receiver of textReplaced (which sees every step) and once
// without (which lets the object rebuild the text in one pass): both must end the same.
void TestZuReplace::replaceLoop()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, options);
    QFETCH(QString, result);
    QFETCH(Positions, positions);

    // Connecting to textReplaced is what makes this run go step by step, so the connection has to
    // be there before replace().
    ZuReplace watched(pattern, replacement, options, nullptr);
    Positions seen;
    QString shadow = text;
    connect(&watched, &ZuReplace::textReplaced, this,
            [&](const QString &now, int at, int replacedLength, int matchedLength) {
                // The shadow copy is rebuilt from the signal's arguments alone, which proves that
                // they describe each step fully. In the second step of "growing" the text is "bb
                // bb a", at is 3, the matched length 1 and the replaced length 2.
                seen.append(at);
                shadow.replace(at, matchedLength, now.mid(at, replacedLength));
                QCOMPARE(shadow, now);
            });
    // An index of -1 asks for the natural start: the beginning for a forward run, the end for a
    // backward one.
    watched.setData(text, -1);
    // Without a prompt, one call works through the whole text, and NoMatch means that it reached
    // the end, not that nothing was replaced. The number of changes is in numReplacements(), while
    // numMatches() stays 0.
    QCOMPARE(watched.replace(), ZuFind::NoMatch);
    QCOMPARE(seen, positions);
    QCOMPARE(shadow, result);
    QCOMPARE(watched.numReplacements(), positions.size());
    QCOMPARE(watched.numMatches(), 0);
    QVERIFY(watched.needData());

    // A spy on textFound does not count as a receiver of textReplaced, so this run still takes the
    // one-pass way. The spy shows that an unprompted run reports no matches; it is checked before
    // the read-back, which does emit textFound.
    ZuReplace quiet(pattern, replacement, options, nullptr);
    QSignalSpy found(&quiet, &ZuFind::textFound);
    quiet.setData(text, -1);
    QCOMPARE(quiet.replace(), ZuFind::NoMatch);
    QCOMPARE(quiet.numReplacements(), positions.size());
    QVERIFY(quiet.needData());
    QCOMPARE(found.count(), 0);
    QCOMPARE(heldText(quiet), result);

    // Starts as false so that the check proves the call sets it.
    bool complete = false;
    const QList<ZuReplaceEdit> edits =
        ZuReplace::replaceAllEdits(text, pattern, replacement, options, &complete);
    QVERIFY(complete);
    QCOMPARE(appliedFromTheEnd(text, edits), result);
}

// The edits are written in the form made by describe(). Their positions belong to the original
// text and rise, also for a backward run, unlike the step positions of the replaceLoop rows.
void TestZuReplace::editList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("edits");

    const int R = ZuFind::RegularExpression;
    const int P = ZuFind::UsePlaceholders;
    const int B = ZuFind::FindBackwards;
    QTest::newRow("growing") << "a a a"
                             << "a"
                             << "bb" << 0 << "0+1:bb 2+1:bb 4+1:bb";
    QTest::newRow("backward") << "a a a"
                              << "a"
                              << "bb" << B << "0+1:bb 2+1:bb 4+1:bb";
    QTest::newRow("empty pattern") << "ab"
                                   << ""
                                   << "x" << 0 << "0+0:x 1+0:x 2+0:x";
    // The same run reports 0, 2 and 3 when watched. In the original text these are 0, 1 and 2, as
    // each x inserted before shifts the later places by one.
    QTest::newRow("empty matches") << "ba"
                                   << "a*"
                                   << "x" << R << "0+0:x 1+1:x 2+0:x";
    QTest::newRow("groups") << "ab ab"
                            << "a(b)"
                            << "\\1\\0" << (R | P) << "0+2:bab 3+2:bab";
    // Each match took in the replacement before it: one edit for all of them.
    QTest::newRow("backward into the replacement") << "aaaa"
                                                   << "aa"
                                                   << "a" << B << "0+4:a";
    // "ab" at 1 becomes "ba", giving "aba". The match at 0 then takes the first a and the inserted
    // b, and leaves the inserted a: "baa". All three original units were touched, so the edits
    // merge into 0+3.
    QTest::newRow("backward into a part of the replacement") << "aab"
                                                             << "ab"
                                                             << "ba" << B << "0+3:baa";
    // Deleting "ab" at 1 brings the outer a and b together, and they match as well. The merged
    // edit covers all four units, although the second match was only two units long.
    QTest::newRow("backward deletions") << "aabb"
                                        << "ab"
                                        << "" << B << "0+4:";
    // The edits touch at 3 but neither match took in the other's text, so they stay two.
    QTest::newRow("regexp backward, greedy up to the replacement")
        << "abbab"
        << "ab+"
        << "X" << (R | B) << "0+3:X 3+2:X";
    // The placeholder repeats the match, which took in a part of the replacement before it.
    QTest::newRow("backward placeholders into the replacement") << "aab"
                                                                << "ab"
                                                                << "b\\0" << (P | B) << "0+3:babab";
}

// The list of edits in the positions of the given text, merged where one took in another.
void TestZuReplace::editList()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, options);
    QFETCH(QString, edits);

    // PromptOnReplace is added on purpose: the list is made without asking, and the edits must be
    // the same as without that option.
    const QList<ZuReplaceEdit> list =
        ZuReplace::replaceAllEdits(text, pattern, replacement, options | ZuFind::PromptOnReplace);
    QCOMPARE(describe(list), edits);

    ZuReplace run(pattern, replacement, options, nullptr);
    run.setData(text, -1);
    run.replace();
    QCOMPARE(appliedFromTheEnd(text, list), heldText(run));
}

// Many small runs over a small alphabet: the list gives the replace object's text every time.
void TestZuReplace::randomEditListsAgree()
{
    // A fixed seed gives the same cases in every run, so a failing one can be repeated.
    QRandomGenerator random(20270102);
    // The last character is a surrogate pair, and the loop below draws one code unit at a time. So
    // lone halves turn up in the texts as well as whole pairs.
    const QString alphabet = QString::fromUtf8("aab b-_\n\u00e9\U0001F600");
    // The same strings serve as plain patterns whenever RegularExpression is not drawn: "b*" then
    // looks for a b followed by an asterisk, which the alphabet cannot produce.
    const QStringList patterns {
        QStringLiteral("a"),    QStringLiteral("ab"),      QStringLiteral("b a"),
        QStringLiteral(""),     QStringLiteral("a+b?"),    QStringLiteral("(a)(b)?"),
        QStringLiteral("b*"),   QStringLiteral("\\w+"),    QStringLiteral("A"),
        QStringLiteral("a|ba"), QStringLiteral("(?<=a)b"), QStringLiteral("^a|b$")};
    const QStringList replacements {QStringLiteral(""), QStringLiteral("x"),
                                    QStringLiteral("<\\0\\1>"), QStringLiteral("aa"),
                                    QStringLiteral("ba")};
    const long optionBits[] = {ZuFind::RegularExpression, ZuFind::UsePlaceholders,
                               ZuFind::FindBackwards, ZuFind::WholeWordsOnly,
                               ZuFind::CaseSensitive};
    for (int round = 0; round < 800; ++round) {
        QString text;
        const int length = random.bounded(30);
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
        // With a receiver the object goes step by step, the way the list is not made.
        ZuReplace watched(pattern, by, options, nullptr);
        // A run without a match emits nothing, so the result has to begin as the unchanged text.
        // Otherwise each signal carries the whole text, and the last one is the final state.
        QString result = text;
        connect(&watched, &ZuReplace::textReplaced, this,
                [&result](const QString &now) { result = now; });
        watched.setData(text, -1);
        watched.replace();
        const QList<ZuReplaceEdit> list = ZuReplace::replaceAllEdits(text, pattern, by, options);
        const QByteArray what = QStringLiteral("text '%1' pattern '%2' by '%3' options %4")
                                    .arg(text, pattern, by)
                                    .arg(options)
                                    .toUtf8();
        QVERIFY2(appliedFromTheEnd(text, list) == result, what.constData());
    }
}

// Walks through the dialogue between object and program: replace() stops at a match and shows the
// prompt, a button acts on that match and emits findNext, and the program answers by calling
// replace() again.
void TestZuReplace::promptedRun()
{
    QWidget parent;
    ZuReplace run(QStringLiteral("cat"), QStringLiteral("dog"), ZuFind::PromptOnReplace, &parent);
    QSignalSpy found(&run, &ZuFind::textFound);
    QSignalSpy replaced(&run, &ZuReplace::textReplaced);
    QSignalSpy next(&run, &ZuFind::findNext);
    QSignalSpy changed(&run, &ZuFind::optionsChanged);
    run.setData(QStringLiteral("cat cat cat cat"), -1);

    QCOMPARE(run.replace(), ZuFind::Match);
    // The argument false asks for the existing prompt without making one, so a null result means
    // that there is none.
    QDialog *prompt = run.replaceNextDialog(false);
    QVERIFY(prompt);
    QVERIFY(prompt->isVisible());
    QVERIFY(!prompt->isModal());
    QCOMPARE(prompt->parentWidget(), &parent);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Replace"));
    QCOMPARE(prompt->findChild<QLabel *>()->text(), QStringLiteral("Replace 'cat' with 'dog'?"));
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.last().at(1).toInt(), 0);
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(run.numMatches(), 0);

    QPushButton *all = promptButton(prompt, "allButton");
    QPushButton *skip = promptButton(prompt, "skipButton");
    QPushButton *replace = promptButton(prompt, "replaceButton");
    QVERIFY(all && skip && replace);
    QCOMPARE(all->text(), QStringLiteral("&All"));
    QCOMPARE(skip->text(), QStringLiteral("&Skip"));
    QCOMPARE(replace->text(), QStringLiteral("Replace"));
    QVERIFY(replace->isDefault());
    QVERIFY(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close));

    // The button makes the change at once but does not search on. The prompt stays open for the
    // next match, which the replace() below finds at 4 in "dog cat cat cat".
    replace->click();
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(replaced.last().at(0).toString(), QStringLiteral("dog cat cat cat"));
    QCOMPARE(next.count(), 1);
    QVERIFY(prompt->isVisible());

    QCOMPARE(run.replace(), ZuFind::Match);
    QCOMPARE(found.last().at(1).toInt(), 4);
    skip->click();
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(next.count(), 2);

    QCOMPARE(run.replace(), ZuFind::Match);
    QCOMPARE(found.last().at(1).toInt(), 8);
    // "All" replaces the match on show and drops PromptOnReplace, which is why optionsChanged is
    // emitted. The remaining matches are left to the next replace().
    all->click();
    QCOMPARE(replaced.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(next.count(), 3);
    QCOMPARE(run.options() & ZuFind::PromptOnReplace, 0);

    // The rest goes without asking.
    QCOMPARE(run.replace(), ZuFind::NoMatch);
    // The last match is replaced without a report, so textFound stays at three. Four matches less
    // the skipped one make three replacements.
    QCOMPARE(found.count(), 3);
    QCOMPARE(replaced.count(), 3);
    QCOMPARE(replaced.last().at(0).toString(), QStringLiteral("dog cat dog dog"));
    QCOMPARE(run.numReplacements(), 3);
}

void TestZuReplace::receiverMayDeleteTheObject()
{
    QWidget parent;
    auto *run = new ZuReplace(QStringLiteral("a"), QStringLiteral("b"), 0, &parent);
    // The guard turns null when the object dies, which is the one way to ask about it afterwards;
    // the plain pointer must not be used again.
    QPointer<ZuReplace> guard(run);
    int replaced = 0;
    connect(run, &ZuReplace::textReplaced, run, [run, &replaced] {
        ++replaced;
        delete run;
    });
    run->setData(QStringLiteral("aaa"), -1);
    // The object is gone after the first of three matches. The call must come back without
    // touching its members, and the count of 1 shows that no further step was made.
    QCOMPARE(run->replace(), ZuFind::NoMatch);
    QVERIFY(guard.isNull());
    QCOMPARE(replaced, 1);
}

void TestZuReplace::promptShowsUserTextLiterally()
{
    QWidget parent;
    // The question shows the replacement with its placeholders already expanded: \1 captured b.
    // The label has to be plain text, or the tags in the user's strings would be rendered instead
    // of shown.
    ZuReplace run(QStringLiteral("<(b)>"), QStringLiteral("<i>\\1</i>"),
                  ZuFind::PromptOnReplace | ZuFind::RegularExpression | ZuFind::UsePlaceholders,
                  &parent);
    run.setData(QStringLiteral("x<b>y"), -1);
    QCOMPARE(run.replace(), ZuFind::Match);
    auto *label = run.replaceNextDialog(false)->findChild<QLabel *>();
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QStringLiteral("Replace '<b>' with '<i>b</i>'?"));

    // Placeholders of the message inside the user's text stay as they are.
    ZuReplace percent(QStringLiteral("%2"), QStringLiteral("%1"), ZuFind::PromptOnReplace, &parent);
    percent.setData(QStringLiteral("a%2"), -1);
    QCOMPARE(percent.replace(), ZuFind::Match);
    // Both strings look like markers of the message. Filling them in one after the other would put
    // the second string into the first as well and show '%1' twice; they must go in together.
    QCOMPARE(percent.replaceNextDialog(false)->findChild<QLabel *>()->text(),
             QStringLiteral("Replace '%2' with '%1'?"));
}

void TestZuReplace::skipAtStartOfBackwardRun()
{
    QWidget parent;
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"),
                  ZuFind::PromptOnReplace | ZuFind::FindBackwards, &parent);
    QSignalSpy replaced(&run, &ZuReplace::textReplaced);
    // The backward run starts at 0, where the only match is, so skipping it moves the index to -1.
    // Passed to setData() that value means "start at the end", but here it must mean that the run
    // is over, or the same match would come up again.
    run.setData(QStringLiteral("ax"), 0);
    QCOMPARE(run.replace(), ZuFind::Match);
    QCOMPARE(run.index(), 0);
    promptButton(run.replaceNextDialog(false), "skipButton")->click();
    QCOMPARE(run.index(), -1);
    QCOMPARE(run.replace(), ZuFind::NoMatch);
    QVERIFY(run.needData());
    QCOMPARE(replaced.count(), 0);
}

void TestZuReplace::closedPromptIsReleasedByNextButton()
{
    QWidget parent;
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"), ZuFind::PromptOnReplace, &parent);
    QSignalSpy next(&run, &ZuFind::findNext);
    QSignalSpy closed(&run, &ZuFind::dialogClosed);
    run.setData(QStringLiteral("aaa"), -1);
    QCOMPARE(run.replace(), ZuFind::Match);
    QPointer<QDialog> prompt = run.replaceNextDialog(false);
    // Escape hides the prompt and emits dialogClosed, but the object keeps it, so the next match
    // can show the same dialog again.
    QTest::keyClick(prompt, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!prompt->isVisible());

    // A closed prompt is still shown again by the next prompted match.
    QCOMPARE(run.replace(), ZuFind::Match);
    QVERIFY(prompt->isVisible());
    // After the user has closed the prompt once, a button still replaces the match but emits no
    // findNext, and the object lets go of the dialog.
    promptButton(prompt, "replaceButton")->click();
    QCOMPARE(next.count(), 0);
    QVERIFY(!run.replaceNextDialog(false));
    // The dialog is released with a deferred delete, as the click is still being handled inside
    // one of its buttons. It is gone only once the event is delivered.
    flushDeferredDeletes();
    QVERIFY(prompt.isNull());
    QCOMPARE(run.numReplacements(), 1);

    // Closing when there is no prompt does nothing and creates none.
    run.closeReplaceNextDialog();
    QVERIFY(!run.replaceNextDialog(false));
}

// Signals are emitted from inside the steps: a receiver sees the state of that moment and may
// even delete the object.
void TestZuReplace::receiversMayCallBack()
{
    ZuReplace run(QStringLiteral("a"), QStringLiteral("bb"), 0, nullptr);
    QList<QList<int>> seen;
    connect(&run, &ZuReplace::textReplaced, this, [&](const QString &, int at) {
        // The signal comes before the object moves on: at the first change the index is still 0
        // and the count still 0, at the second they are 2 and 1. A receiver that wants the new
        // total has to add one.
        seen.append({at, run.index(), run.numReplacements()});
    });
    run.setData(QStringLiteral("aa"), -1);
    QCOMPARE(run.replace(), ZuFind::NoMatch);
    QCOMPARE(seen, (QList<QList<int>> {{0, 0, 0}, {2, 2, 1}}));

    // The receiver of the prompted match may delete the object too.
    QWidget parent;
    auto *doomed =
        new ZuReplace(QStringLiteral("a"), QStringLiteral("b"), ZuFind::PromptOnReplace, &parent);
    QPointer<ZuReplace> guard(doomed);
    connect(doomed, &ZuFind::textFound, doomed, [doomed] { delete doomed; });
    doomed->setData(QStringLiteral("aaa"), -1);
    // Match is returned although the object was deleted while reporting it, so the caller must
    // check its own guard before using the object again.
    QCOMPARE(doomed->replace(), ZuFind::Match);
    QVERIFY(guard.isNull());
}

// A plain backward search hands a negative start back unchanged: that is no match either, with
// or without the prompt.
void TestZuReplace::negativeBackwardStartReplacesNothing()
{
    for (int prompt : {0, int(ZuFind::PromptOnReplace)}) {
        QWidget parent;
        ZuReplace run(QStringLiteral("a"), QStringLiteral("b"), ZuFind::FindBackwards | prompt,
                      &parent);
        QSignalSpy replaced(&run, &ZuReplace::textReplaced);
        QSignalSpy found(&run, &ZuFind::textFound);
        // Only -1 stands for the natural start. -4 is kept as it is, and must not be mistaken for
        // a match position when the search returns it.
        run.setData(QStringLiteral("aaa"), -4);
        QCOMPARE(run.replace(), ZuFind::NoMatch);
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(found.count(), 0);
        QCOMPARE(run.numReplacements(), 0);
        QVERIFY(run.needData());
    }
}

void TestZuReplace::staleButtonsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("options");
    // A finished run stands past the end of the text when going forward and before its start when
    // going backward. Both must count as having no match.
    for (int backwards : {0, int(ZuFind::FindBackwards)}) {
        const QByteArray dir = backwards ? " backward" : " forward";
        for (const char *button : {"allButton", "skipButton", "replaceButton"}) {
            QTest::newRow(button + dir) << QByteArray(button) << backwards;
        }
    }
}

// The prompt stays open after the run found nothing more; its buttons have no match to act on
// then, and must neither report a replacement at -1 nor set the run going again.
void TestZuReplace::staleButtonsChangeNothing()
{
    QFETCH(QByteArray, button);
    QFETCH(int, options);
    QWidget parent;
    ZuReplace run(QStringLiteral("ab"), QStringLiteral("x"), ZuFind::PromptOnReplace | options,
                  &parent);
    QSignalSpy replaced(&run, &ZuReplace::textReplaced);
    QSignalSpy next(&run, &ZuFind::findNext);
    QSignalSpy changed(&run, &ZuFind::optionsChanged);
    run.setData(QStringLiteral("ab ab"), -1);
    QCOMPARE(run.replace(), ZuFind::Match);
    QDialog *prompt = run.replaceNextDialog(false);
    promptButton(prompt, "skipButton")->click();
    QCOMPARE(run.replace(), ZuFind::Match);
    promptButton(prompt, "skipButton")->click();
    QCOMPARE(run.replace(), ZuFind::NoMatch);
    QVERIFY(prompt->isVisible());
    QVERIFY(run.needData());
    // The two skips have already emitted findNext, so the later check compares with this number
    // and not with zero.
    const int nextBefore = next.count();

    // "All" is the button with most to get wrong here: it must neither replace nor clear
    // PromptOnReplace, so the options are compared as well.
    promptButton(prompt, button.constData())->click();
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(run.numReplacements(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(next.count(), nextBefore);
    QCOMPARE(run.options(), long(ZuFind::PromptOnReplace | options));
    QVERIFY(run.needData());
    QCOMPARE(heldText(run), QStringLiteral("ab ab"));
}

void TestZuReplace::finalReport_data()
{
    QTest::addColumn<int>("replacements");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "No text was replaced.";
    QTest::newRow("one") << 1 << "1 replacement done.";
    QTest::newRow("four") << 4 << "4 replacements done.";
}

void TestZuReplace::finalReport()
{
    QFETCH(int, replacements);
    QFETCH(QString, text);
    QWidget parent;
    QWidget dialog;
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"), 0, &parent, &dialog);
    // One "a" for each wanted replacement; with 0 the text is empty and the run finds nothing.
    run.setData(QStringLiteral("a").repeated(replacements), -1);
    run.replace();
    QCOMPARE(run.numReplacements(), replacements);
    ModalFixture fixture;
    QWidget *boxParent = nullptr;
    // displayFinalDialog() waits until the box is answered, so the answer is queued before the
    // call. The parent is read while the box is open, and accept() is what lets the call return.
    fixture.enqueue(ModalFixture::custom([&boxParent](QWidget *box) {
        boxParent = box->parentWidget();
        static_cast<QDialog *>(box)->accept();
    }));
    run.displayFinalDialog();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, text);
    QCOMPARE(fixture.shown().at(0).textFormat, Qt::PlainText);
    // The replace object's own messages ignore the dialog it was made from.
    QCOMPARE(boxParent, &parent);
    QCOMPARE(run.dialogsParent(), &dialog);
    run.resetCounts();
    QCOMPARE(run.numReplacements(), 0);
}

void TestZuReplace::runawayExpressionIsReported_data()
{
    QTest::addColumn<int>("options");
    const int R = ZuFind::RegularExpression;
    QTest::newRow("one pass") << R;
    QTest::newRow("one pass, backward") << (R | ZuFind::FindBackwards);
    // The replacement has no placeholders, so this option changes nothing in the result; the test
    // takes it as the sign to connect a receiver.
    QTest::newRow("step by step") << (R | ZuFind::UsePlaceholders);
}

// An expression that backtracks without end stops the run with an error, not a count.
void TestZuReplace::runawayExpressionIsReported()
{
    QFETCH(int, options);
    // The 23 letters can be split among the nested repeats in 2^22 ways, over four million, and
    // the b makes each of them fail. The closing "aaa" would match, so a count of 0 shows that the
    // run stopped before it and not that there was nothing to find.
    const QString line = QString(23, QLatin1Char('a')) + QStringLiteral("b\n");
    const QString text = line.repeated(400) + QStringLiteral("aaa");
    QWidget parent;
    ZuReplace run(QStringLiteral("(a+)+$"), QStringLiteral("X"), options, &parent);
    if (options & ZuFind::UsePlaceholders) {
        // A receiver sees every step, so the run goes step by step.
        connect(&run, &ZuReplace::textReplaced, this, [] {});
    }
    run.setData(text, -1);
    QCOMPARE(run.replace(), ZuFind::NoMatch);
    QCOMPARE(run.numReplacements(), 0);
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::accept());
    run.displayFinalDialog();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text,
             QStringLiteral("<qt>The search for '<b>(a+)+$</b>' was stopped: the expression is "
                            "too complex.</qt>"));
    QCOMPARE(heldText(run), text);

    // Starts as true so that the check proves it is cleared. A stopped search gives an empty list,
    // not the part found so far.
    bool complete = true;
    const QList<ZuReplaceEdit> edits = ZuReplace::replaceAllEdits(
        text, QStringLiteral("(a+)+$"), QStringLiteral("X"), options, &complete);
    QVERIFY(!complete);
    QCOMPARE(describe(edits), QString());
    QVERIFY(ZuFind::lastSearchTooComplex());

    QString copy = text;
    int replaced = -1;
    // A search that ends normally clears the flag left by the one before. The next call sets it
    // again, which shows that it speaks of the latest search only.
    ZuReplace::replace(copy, QStringLiteral("b$"), QStringLiteral("c"), 0, options, &replaced);
    QVERIFY(!ZuFind::lastSearchTooComplex());
    QCOMPARE(ZuReplace::replace(copy, QStringLiteral("(a+)+$"), QStringLiteral("X"), 0, options,
                                &replaced),
             -1);
    QVERIFY(ZuFind::lastSearchTooComplex());
}

// An empty answer means that the question is dismissed, which counts as "Stop". "showCount" picks
// the first sentence, either the number of replacements or the end that was reached; the direction
// picks where a restart would begin.
void TestZuReplace::restartQuestion_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("showCount");
    QTest::addColumn<int>("replacements");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    const int F = ZuFind::FromCursor;
    const int B = ZuFind::FindBackwards;
    const int Pr = ZuFind::PromptOnReplace;
    // Without FromCursor, a prompt or force, the whole document has been covered. There is nothing
    // to ask, so a box with only an OK button reports the count and the result is false.
    QTest::newRow("whole document: report only") << 0 << false << true << 2 << "OK"
                                                 << "2 replacements done." << false;
    QTest::newRow("prompting asks without FromCursor")
        << Pr << false << true << 0 << "Restart"
        << "No text was replaced.\nDo you want to restart search at the beginning?" << true;
    QTest::newRow("from cursor, count")
        << F << false << true << 1 << "Stop"
        << "1 replacement done.\nDo you want to restart search at the beginning?" << false;
    QTest::newRow("backward, beginning reached")
        << (F | B) << false << false << 1 << "Restart"
        << "Beginning of document reached.\nDo you want to restart search from the end?" << true;
    QTest::newRow("forced, end reached, dismissed")
        << 0 << true << false << 0 << ""
        << "End of document reached.\nDo you want to restart search at the beginning?" << false;
}

void TestZuReplace::restartQuestion()
{
    QFETCH(int, options);
    QFETCH(bool, force);
    QFETCH(bool, showCount);
    QFETCH(int, replacements);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QWidget parent;
    // The run itself goes without PromptOnReplace, so that replace() works to the end without
    // opening a prompt. The full options are set afterwards, as the question depends on them.
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"), options & ~ZuFind::PromptOnReplace,
                  &parent);
    run.setData(QStringLiteral("a").repeated(replacements), -1);
    run.replace();
    run.setOptions(options);
    ModalFixture fixture;
    fixture.enqueue(answer.isEmpty() ? ModalFixture::reject() : ModalFixture::clickButton(answer));
    QCOMPARE(run.shouldRestart(force, showCount), result);
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, text);
    QCOMPARE(fixture.shown().at(0).textFormat, Qt::PlainText);
    QCOMPARE(fixture.unexpectedCount(), 0);
    if (force || (options & (ZuFind::FromCursor | ZuFind::PromptOnReplace))) {
        // Sorted because the order of buttons in a box differs between platforms.
        QStringList buttons = fixture.shown().at(0).buttons;
        buttons.sort();
        QCOMPARE(buttons, (QStringList {QStringLiteral("Restart"), QStringLiteral("Stop")}));
    }
    // No option changes on a restart.
    QCOMPARE(run.options(), long(options));
}

void TestZuReplace::translatedPlurals_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // German has two forms. Polish has three: one for 1, one for numbers ending in 2 to 4 apart
    // from 12 to 14, and one for the rest. That is why 22 takes the form of 3 and not that of 5.
    QTest::newRow("de 1") << "de" << 1 << QString::fromUtf8("1 Ersetzung durchgeführt.");
    QTest::newRow("de 3") << "de" << 3 << QString::fromUtf8("3 Ersetzungen durchgeführt.");
    QTest::newRow("pl 1") << "pl" << 1 << QString::fromUtf8("Wykonano 1 zastąpienie.");
    QTest::newRow("pl 3") << "pl" << 3 << QString::fromUtf8("Wykonano 3 zastąpienia.");
    QTest::newRow("pl 5") << "pl" << 5 << QString::fromUtf8("Wykonano 5 zastąpień.");
    QTest::newRow("pl 22") << "pl" << 22 << QString::fromUtf8("Wykonano 22 zastąpienia.");
}

void TestZuReplace::translatedPlurals()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);
    ZuLocalizedString::setLanguages({language});
    QWidget parent;
    ZuReplace run(QStringLiteral("a"), QStringLiteral("b"), 0, &parent);
    run.setData(QStringLiteral("a").repeated(count), -1);
    run.replace();
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::accept());
    run.displayFinalDialog();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, text);
}

// The object may go while its question is open: the answer then restarts nothing.
void TestZuReplace::deletedWhileRestartQuestionIsOpen()
{
    QWidget parent;
    auto *run =
        new ZuReplace(QStringLiteral("a"), QStringLiteral("b"), ZuFind::FromCursor, &parent);
    QPointer<ZuReplace> alive(run);
    run->setData(QStringLiteral("aa"), -1);
    run->replace();
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::custom([run](QWidget *box) {
        // The box belongs to the parent widget and not to the object, so it is still there to be
        // clicked after the object is deleted.
        delete run;
        ModalFixture::clickButton(QStringLiteral("Restart"))(box);
    }));
    // "Restart" was clicked, yet the result is false, since there is no object left to search
    // with. From here on only the guard may be used.
    QVERIFY(!run->shouldRestart(false, true));
    QVERIFY(alive.isNull());
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(
        fixture.shown().at(0).text,
        QStringLiteral("2 replacements done.\nDo you want to restart search at the beginning?"));
}

// The macro supplies main() with a QApplication, which the widgets need. The class is declared in
// a source file, so the moc output has to be included here for its signals and slots to work.
QTEST_MAIN(TestZuReplace)
#include "tst_zureplace.moc"
