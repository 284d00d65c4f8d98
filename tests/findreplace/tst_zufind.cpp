// SPDX-License-Identifier: MIT
#include "modalfixture.h"

#include <zufind.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionMatch>
#include <QSignalSpy>
#include <QTest>

using Positions = QList<int>;

namespace {
// Refuses the candidates at the given positions and counts how often it was asked.
class PickyFind : public ZuFind
{
public:
    using ZuFind::ZuFind;
    // Called by the engine for a candidate; false sends it on to the next one. As answers taken
    // from the incremental history do not come through here, asked also tells whether a match was
    // searched for or remembered.
    bool validateMatch(const QString &, int index, int) override
    {
        ++asked;
        return !refused.contains(index);
    }
    // Start positions in the text; the length of a candidate plays no part.
    QList<int> refused;
    int asked = 0;
};

// Steps a find object over @p text until NoMatch and returns the reported positions.
Positions stepAll(ZuFind &find, const QString &text, int start = -1)
{
    Positions found;
    // The connection ends with this object, so no later signal can write to the list, which is
    // gone by then.
    QObject context;
    // The signal is sent from within find(), so the list is complete as soon as the loop below
    // ends.
    QObject::connect(&find, &ZuFind::textFound, &context,
                     [&found](const QString &, int index, int) { found.append(index); });
    find.setData(text, start);
    // The condition does all the work. The limit of 1000 steps turns a search that does not end
    // into a failed comparison instead of a hanging test.
    for (int guard = 0; guard < 1000 && find.find() == ZuFind::Match; ++guard) { }
    return found;
}

// Writes matches as position and length, such as "0+3 4+3", which keeps the expected values short
// and makes a failed comparison readable.
QString describe(const QList<ZuFindMatch> &matches)
{
    QStringList parts;
    for (const ZuFindMatch &m : matches) {
        parts.append(QStringLiteral("%1+%2").arg(m.position).arg(m.length));
    }
    return parts.join(QLatin1Char(' '));
}

// What stepping with the static find from @p from forward gives, up to a match at @p to.
QList<ZuFindMatch> stepStatic(const QString &text, const QString &pattern, long options,
                              int from = 0, int to = -1)
{
    QList<ZuFindMatch> matches;
    // findAll() searches forward whatever the options say, so the reference has to do the same.
    options &= ~long(ZuFind::FindBackwards);
    for (int index = from; matches.size() < 1000;) {
        int length = 0;
        index = ZuFind::find(text, pattern, index, options, &length, nullptr);
        // The end is exclusive and bounds where a match starts, not where it ends; -1 means no
        // end.
        if (index < 0 || (to >= 0 && index >= to)) {
            break;
        }
        matches.append({index, length});
        // Moves on by one and not by the length of the match, so overlapping matches count: "aa"
        // in "aaa" gives 0+2 and 1+2.
        ++index;
    }
    return matches;
}

// Carries out pending deleteLater() calls at once; they would otherwise wait for an event loop
// that does not run between the statements of a test.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// The static searches are checked against written results and then serve as the reference for the
// stepping object, which adds caches, prompts and the incremental history. Message boxes are
// answered by ModalFixture, because they block until someone closes them.
class TestZuFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A closed prompt is deleted later, not at once; this clears it away before the next test
    // starts.
    void cleanup() { flushDeferredDeletes(); }

    // Matching
    void staticFind_data();
    void staticFind();
    void regExpMatchOut();
    void objectAgreesWithStaticFind_data();
    void objectAgreesWithStaticFind();
    void unicodeAndLineEnds_data();
    void unicodeAndLineEnds();
    void wholeWordGroupKeepsCaptureNumbers();
    void runawayExpressionIsReported_data();
    void runawayExpressionIsReported();
    void findAll_data();
    void findAll();
    void findAllLimit_data();
    void findAllLimit();
    void findAllInSelection_data();
    void findAllInSelection();

    // Find object
    void startPosition();
    void stepping_data();
    void stepping();
    void refusedCandidates();
    void matchCountAndPattern();
    void negativeBackwardStartIsNoMatch();
    void receiverMayDeleteTheObject();

    // Prompt
    void promptLifecycle();
    void promptNeverShownWhenClosedFirst();

    // Incremental
    void incrementalTyping();
    void incrementalCharacterOutsideBmp_data();
    void incrementalCharacterOutsideBmp();
    void incrementalFailureAndErasing();
    void incrementalDirtyItem();
    void incrementalRecordsStayWithTheirText();
    void incrementalItemsAndIds();
    void incrementalRestartSearchesFirstItem();
    void incrementalRefusesBrokenLimits();

    // Reports
    void finalReport_data();
    void finalReport();
    void restartQuestion_data();
    void restartQuestion();
    void messagesFollowDialogsParent();
    void deletedWhileRestartQuestionIsOpen();
};

// index is where the search starts. A miss is written as position -1 with length 0.
void TestZuFind::staticFind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    const int W = ZuFind::WholeWordsOnly;
    const int B = ZuFind::FindBackwards;
    const int R = ZuFind::RegularExpression;
    const int C = ZuFind::CaseSensitive;

    QTest::newRow("plain") << "hello world"
                           << "world" << 0 << 0 << 6 << 5;
    QTest::newRow("plain from index") << "abab"
                                      << "ab" << 1 << 0 << 2 << 2;
    QTest::newRow("case-insensitive") << "a joe"
                                      << "JOE" << 0 << 0 << 2 << 3;
    QTest::newRow("case-sensitive") << "a joe"
                                    << "JOE" << 0 << C << -1 << 0;
    QTest::newRow("regexp case-insensitive") << "a joe"
                                             << "JOE" << 0 << R << 2 << 3;
    QTest::newRow("regexp case-sensitive") << "a joe"
                                           << "JOE" << 0 << (R | C) << -1 << 0;
    // An empty pattern matches with length 0 at the start index itself, the end of the text
    // included. Index 6 in a text of five characters is already a miss.
    QTest::newRow("empty pattern") << "abcde"
                                   << "" << 3 << 0 << 3 << 0;
    QTest::newRow("empty pattern at end") << "abcde"
                                          << "" << 5 << 0 << 5 << 0;
    QTest::newRow("past the end") << "abcde"
                                  << "" << 6 << 0 << -1 << 0;
    QTest::newRow("one past the end, word") << "abcde"
                                            << "e" << 5 << 0 << -1 << 0;
    // Backward, a start beyond the text is moved to its end: 10 in "abc" becomes 3.
    QTest::newRow("empty pattern backward clamped") << "abc"
                                                    << "" << 10 << B << 3 << 0;
    QTest::newRow("empty pattern backward") << "abc"
                                            << "" << 1 << B << 1 << 0;

    // A letter, digit or underscore next to the candidate makes it part of a longer word. A
    // hyphen, a space or the end of the text does not.
    QTest::newRow("word: letters after") << "foobar"
                                         << "foo" << 0 << W << -1 << 0;
    QTest::newRow("word: underscore") << "foo_bar"
                                      << "foo" << 0 << W << -1 << 0;
    QTest::newRow("word: digit") << "foo1"
                                 << "foo" << 0 << W << -1 << 0;
    QTest::newRow("word: hyphen") << "foo-bar"
                                  << "foo" << 0 << W << 0 << 3;
    QTest::newRow("word: at end") << "a foo"
                                  << "foo" << 0 << W << 2 << 3;
    QTest::newRow("word: second candidate") << "foobar foo"
                                            << "foo" << 0 << W << 7 << 3;
    // Letters and digits of other scripts are word characters too, so a check limited to ASCII
    // would accept this candidate and those in the rows after it.
    QTest::newRow("word: Cyrillic after")
        << QString::fromUtf8("fooж") << "foo" << 0 << W << -1 << 0;
    QTest::newRow("word: Greek before") << QString::fromUtf8("λfoo") << "foo" << 0 << W << -1 << 0;
    QTest::newRow("word: Arabic-Indic digit")
        << QString::fromUtf8("foo\u0663") << "foo" << 0 << W << -1 << 0;
    QTest::newRow("word: Devanagari digit before")
        << QString::fromUtf8("\u0967foo") << "foo" << 0 << W << -1 << 0;
    // U+00B2 is a number in Unicode but not a decimal digit, so it does not continue the word.
    QTest::newRow("word: superscript is no digit")
        << QString::fromUtf8("foo\u00b2") << "foo" << 0 << W << 0 << 3;
    // What counts is the character beside the match, not the match's own first one: "-x" is a word
    // after a space, but not after the letter a in the next row.
    QTest::newRow("word: only neighbours count") << "a -x"
                                                 << "-x" << 0 << W << 2 << 2;
    QTest::newRow("word: letter neighbour") << "a-x"
                                            << "-x" << 0 << W << -1 << 0;
    // The search starts at the end, 10, and meets the foo of foobar at 4 first. The b after it
    // rules it out, so the search goes on to 0.
    QTest::newRow("word: backward") << "foo foobar"
                                    << "foo" << 10 << (W | B) << 0 << 3;

    // From 6 the first place where three characters still fit is 3, and that is where the match
    // is.
    QTest::newRow("backward clamped to the end") << "abcabc"
                                                 << "abc" << 6 << B << 3 << 3;
    // The index bounds where a match starts, not where it ends: from 2 the search goes down to 0
    // and finds the abc that reaches beyond the start by nothing but its length.
    QTest::newRow("backward from inside") << "abcabc"
                                          << "abc" << 2 << B << 0 << 3;
    QTest::newRow("backward from -1") << "abc"
                                      << "a" << -1 << B << -1 << 0;
    // A negative start is handed back as it is, here -3, so callers must test for a value below
    // zero and not for -1.
    QTest::newRow("backward negative start returned") << "abc"
                                                      << "a" << -3 << B << -3 << 0;
    QTest::newRow("backward pattern longer than text") << "ab"
                                                       << "abc" << 2 << B << -1 << 0;

    // ^ matches after the line end, which puts abc at 2. Whole words are not applied to an
    // anchored expression.
    QTest::newRow("regexp anchored, not wrapped") << "x\nabc"
                                                  << "^abc" << 0 << (R | W) << 2 << 3;
    QTest::newRow("regexp $ multiline") << "ab\ncd"
                                        << "b$" << 0 << R << 1 << 1;
    // foo at 0 is followed by a b, and the shorter fo by an o, so nothing in foobar qualifies and
    // the match is at 7.
    QTest::newRow("regexp whole word") << "foobar foo"
                                       << "fo+" << 0 << (R | W) << 7 << 3;
    // An expression that does not compile gives an ordinary miss, in either direction.
    QTest::newRow("regexp invalid") << "((("
                                    << "(" << 0 << R << -1 << 0;
    QTest::newRow("regexp invalid backward") << "((("
                                             << "(" << 3 << (R | B) << -1 << 0;
    // Backward takes the last match of a global match starting before index + 1.
    QTest::newRow("regexp backward") << "aaa baa"
                                     << "a+" << 6 << (R | B) << 5 << 2;
    // The match aaa starts at 0, before index + 1 = 2, so it is reported whole with length 3,
    // although the start index lies inside it.
    QTest::newRow("regexp backward inside match") << "aaa baa"
                                                  << "a+" << 1 << (R | B) << 0 << 3;
    // For an expression, -1 means the end of the text, unlike in the plain search above. The last
    // match is aa at 5.
    QTest::newRow("regexp backward from -1") << "aaa baa"
                                             << "a+" << -1 << (R | B) << 5 << 2;
    // The text ends at 3, so 4 is a miss even for an expression that can match nothing.
    QTest::newRow("regexp forward past end") << "abc"
                                             << "c?" << 4 << R << -1 << 0;
    // A line start never lies between CR and LF, wherever the engine's chunks of start positions
    // happen to end.
    const QString crlf = QString(64, QLatin1Char('a')) + QStringLiteral("\r\nb");
    // The letters fill 0 to 63, CR is at 64, LF at 65 and b at 66, so the next line start after 1
    // is 66.
    QTest::newRow("regexp ^ after a CRLF") << crlf << "^" << 1 << R << 66 << 0;
    // 65 lies between CR and LF and is no line start, which leaves 0.
    QTest::newRow("regexp ^ backward from inside a CRLF") << crlf << "^" << 65 << (R | B) << 0 << 0;
    // The line after the start would take the expression billions of steps: backward, the
    // search never goes there.
    QTest::newRow("regexp backward, runaway after the start") << QString(
        QStringLiteral("aab\naaa\n") + QString(30, QLatin1Char('a')) + QStringLiteral("b"))
                                                              << "(a+)+$" << 7 << (R | B) << 4 << 3;
}

void TestZuFind::staticFind()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, index);
    QFETCH(int, options);
    QFETCH(int, position);
    QFETCH(int, length);
    // A value no search returns, so a length that was not written shows up in the comparison.
    int matchedLength = -42;
    QCOMPARE(ZuFind::find(text, pattern, index, options, &matchedLength, nullptr), position);
    QCOMPARE(matchedLength, length);
}

// An expression search writes to the caller's match object whether it finds something or not,
// while a plain search does not touch it. Callers that reuse one object must not take an old match
// for a new one.
void TestZuFind::regExpMatchOut()
{
    QRegularExpressionMatch match;
    int length = 0;
    QCOMPARE(ZuFind::find(QStringLiteral("xabcx"), QStringLiteral("a(b)c"), 0,
                          ZuFind::RegularExpression, &length, &match),
             1);
    QCOMPARE(match.captured(1), QStringLiteral("b"));
    // A failed search still hands over its (empty) match.
    QCOMPARE(ZuFind::find(QStringLiteral("xx"), QStringLiteral("a(b)c"), 0,
                          ZuFind::RegularExpression, &length, &match),
             -1);
    QVERIFY(!match.hasMatch());
    // The plain path leaves it alone.
    ZuFind::find(QStringLiteral("xabcx"), QStringLiteral("a(b)c"), 0, ZuFind::RegularExpression,
                 &length, &match);
    ZuFind::find(QStringLiteral("zz"), QStringLiteral("q"), 0, 0, &length, &match);
    QVERIFY(match.hasMatch());
}

void TestZuFind::objectAgreesWithStaticFind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("start"); // -1: from the end backwards, from the start forwards
    // Each U+1F600 takes two UTF-16 units, so a step by one index can land inside a character.
    const QString mixed = QString::fromUtf8("a\U0001F600b aa\nba \U0001F600\U0001F600 ab\nb");
    // 0xD800 is the first half of a pair without its second, which makes the string invalid
    // UTF-16.
    const QString broken = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("ab");
    for (int backwards : {0, int(ZuFind::FindBackwards)}) {
        const QByteArray dir = backwards ? " backward" : " forward";
        // a* matches with length 0 wherever there is no a. Stepping by the length of the match
        // would stand still here.
        QTest::newRow("empty matches" + dir)
            << mixed << "a*" << (ZuFind::RegularExpression | backwards) << -1;
        QTest::newRow("anchors" + dir)
            << mixed << "^b" << (ZuFind::RegularExpression | backwards) << -1;
        QTest::newRow("lookbehind" + dir)
            << mixed << "(?<=a)b" << (ZuFind::RegularExpression | backwards) << -1;
        QTest::newRow("any char" + dir)
            << mixed << "." << (ZuFind::RegularExpression | backwards) << -1;
        QTest::newRow("invalid utf-16" + dir)
            << broken << "b" << (ZuFind::RegularExpression | backwards) << -1;
        QTest::newRow("plain" + dir) << mixed << "a" << backwards << -1;
    }
    // Past the start lies a line on which the expression runs away: a backward search from the
    // start never looks there, so its matches must still be found.
    const QString runaway =
        QStringLiteral("aab\naaa\naa\n") + QString(30, QLatin1Char('a')) + QStringLiteral("b");
    // Index 7 is the line end after aaa. The first step finds aaa at 4; the next, from 3, has only
    // aab before it and finds nothing.
    QTest::newRow("runaway after the start backward")
        << runaway << "(a+)+$" << int(ZuFind::RegularExpression | ZuFind::FindBackwards) << 7;
}

// The object caches compiled expressions, the UTF-16 check and the backward chain: its steps
// must land exactly where a loop over the uncached static function lands.
void TestZuFind::objectAgreesWithStaticFind()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(int, start);
    const bool backwards = options & ZuFind::FindBackwards;
    Positions expected;
    // The same meaning as for setData(): -1 stands for the end of the text backward and for its
    // start forward.
    int index = start != -1 ? start : backwards ? int(text.size()) : 0;
    for (int guard = 0; guard < 200; ++guard) {
        int length = 0;
        index = ZuFind::find(text, pattern, index, options, &length, nullptr);
        if (index < 0) {
            break;
        }
        expected.append(index);
        // 0 is the last place of a backward search. One step further would be -1, which an
        // expression search takes for the end of the text, and the loop would go round again.
        if (backwards && index == 0) {
            break;
        }
        index += backwards ? -1 : 1;
    }
    ZuFind find(pattern, options, nullptr);
    // Closing the prompt before the first step keeps find() from opening a window at the first
    // match.
    find.closeFindNextDialog();
    QCOMPARE(stepAll(find, text, start), expected);
}

void TestZuFind::unicodeAndLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<Positions>("expected"); // forward; backward finds the same in reverse

    const int W = ZuFind::WholeWordsOnly;
    const int R = ZuFind::RegularExpression;
    const QString smiley = QString::fromUtf8("\U0001F600");
    const QString boldA = QString::fromUtf8("\U0001D400"); // a letter outside the BMP
    const QString acute = QString(QChar(0x0301)); // combining: continues the word

    // Whole words around an alternation: the boundaries belong to the whole pattern.
    QTest::newRow("alternation, whole words") << "cats dog catdog"
                                              << "cat|dog" << (R | W) << Positions {5};
    // A match starting with a pair: the next step starts after the pair, not inside it.
    QTest::newRow("stepping past a pair")
        << QString(smiley + QStringLiteral(" abc ") + smiley) << smiley << R << Positions {0, 7};
    // The single half takes up one unit at 3, so the second abc is at 5. PCRE2's own check turns
    // down invalid UTF-16 as a whole, yet the matches must be found, and at unchanged positions.
    QTest::newRow("lone surrogate")
        << QString(QStringLiteral("abc") + QChar(0xD800) + QStringLiteral(" abc")) << "abc" << R
        << Positions {0, 5};
    // The dot takes the lone second half as one character, so the match covers the whole text.
    QTest::newRow("lone surrogate matched by a dot")
        << QString(QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b")) << "a.b" << R
        << Positions {0};
    // Plain and expression searches must agree on what a word is, so these rows run through both
    // with the same expected positions.
    for (int regExp : {0, R}) {
        const QByteArray path = regExp ? ", regexp" : ", plain";
        // The first x touches the letter at 1 and 2, the second stands alone at 4. Looking at a
        // single UTF-16 unit would show half a pair, which is no letter, and let the first x pass.
        QTest::newRow("letter outside the BMP after" + path)
            << QString(QStringLiteral("x") + boldA + QStringLiteral(" x")) << "x" << (W | regExp)
            << Positions {4};
        // The same from the other side: x at 2 follows the pair at 0 and 1, x at 4 follows a
        // space.
        QTest::newRow("letter outside the BMP before" + path)
            << QString(boldA + QStringLiteral("x x")) << "x" << (W | regExp) << Positions {4};
        // The accent at 4 belongs to the e before it, so the first cafe is not complete; the
        // second one starts at 6.
        QTest::newRow("combining mark after" + path)
            << QString(QStringLiteral("cafe") + acute + QStringLiteral(" cafe")) << "cafe"
            << (W | regExp) << Positions {6};
        // x follows an accent that belongs to the e, so it stands inside a word and nothing is
        // found.
        QTest::newRow("combining mark starts the next word" + path)
            << QString(QStringLiteral("e") + acute + QStringLiteral("x")) << "x" << (W | regExp)
            << Positions {};
    }
    // Anchors see every line end a text from a file or a widget may hold.
    for (const char16_t end : {u'\r', u'\n', u'\u2028', u'\u2029'}) {
        // The letters are a at 0, b at 1, c at 3 and b at 4, with the line end at 2. That gives b$
        // at 1 and 4 and ^c at 3.
        const QString text = QStringLiteral("ab") + QChar(end) + QStringLiteral("cb");
        const QByteArray name = "U+" + QByteArray::number(int(end), 16);
        QTest::newRow("b$ before " + name) << text << "b$" << R << Positions {1, 4};
        QTest::newRow("^c after " + name) << text << "^c" << R << Positions {3};
    }
    // The dot stops at every line end too, as it always stopped at LF.
    QTest::newRow("dot and CR") << "a\rb a\tb"
                                << "a.b" << R << Positions {4};
    // CR and LF form one line end of two units, so the second b moves to 5.
    QTest::newRow("b$ before CRLF") << "ab\r\ncb"
                                    << "b$" << R << Positions {1, 5};
    QTest::newRow("^c after CRLF") << "ab\r\ncb"
                                   << "^c" << R << Positions {4};
    // Kept: anchored patterns ignore whole words.
    QTest::newRow("anchored ignores whole words") << "abc\nabcd"
                                                  << "^abc" << (R | W) << Positions {0, 4};
}

// Runs a row forward, backward and through the static function, so one list of positions holds for
// all three.
void TestZuFind::unicodeAndLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(Positions, expected);
    ZuFind forward(pattern, options, nullptr);
    forward.closeFindNextDialog();
    QCOMPARE(stepAll(forward, text), expected);

    ZuFind backward(pattern, options | ZuFind::FindBackwards, nullptr);
    backward.closeFindNextDialog();
    // A backward search reports the same places from the last to the first.
    Positions reversed(expected.crbegin(), expected.crend());
    QCOMPARE(stepAll(backward, text), reversed);

    // The static function without the object's caches: the first match.
    int length = -1;
    // A single static search from 0 must give the first position of the list, or -1 when the list
    // is empty.
    QCOMPARE(ZuFind::find(text, pattern, 0, options, &length, nullptr),
             expected.isEmpty() ? -1 : expected.first());
}

void TestZuFind::wholeWordGroupKeepsCaptureNumbers()
{
    QRegularExpressionMatch match;
    int length = 0;
    const long options = ZuFind::RegularExpression | ZuFind::WholeWordsOnly;
    // The a at 0 is followed by b and the b at 1 preceded by a, so the first whole word is at 3.
    // Whatever is put around the expression for the word boundaries must not capture, or this b
    // would be group 3 instead of 2.
    QCOMPARE(ZuFind::find(QStringLiteral("ab b"), QStringLiteral("(a)|(b)"), 0, options, &length,
                          &match),
             3);
    QCOMPARE(length, 1);
    QCOMPARE(match.lastCapturedIndex(), 2);
    QCOMPARE(match.captured(2), QStringLiteral("b"));
    // Grouping must not make an unbalanced pattern valid.
    QCOMPARE(
        ZuFind::find(QStringLiteral("a b"), QStringLiteral("a)|(b"), 0, options, &length, nullptr),
        -1);
    // An open \Q does not swallow the boundary after it.
    QCOMPARE(ZuFind::find(QStringLiteral("a.b a.bc"), QStringLiteral("\\Qa.b"), 1, options, &length,
                          nullptr),
             -1);
}

void TestZuFind::runawayExpressionIsReported_data()
{
    // On a run of a followed by b, the expression tries the ways to split the run into groups
    // before it fails, and one more letter about doubles their number. That is why 22 and 23
    // behave so differently.
    QTest::addColumn<int>("runLength");
    QTest::addColumn<int>("options");
    // 22: no attempt reaches PCRE2's step limit, but all of them together would take long;
    // 23: the first attempt reaches it, which used to read as "no match".
    for (int backwards : {0, int(ZuFind::FindBackwards)}) {
        const QByteArray dir = backwards ? ", backward" : ", forward";
        QTest::newRow("too long in all" + dir) << 22 << (ZuFind::RegularExpression | backwards);
        QTest::newRow("too long at once" + dir) << 23 << (ZuFind::RegularExpression | backwards);
    }
}

// Lines of a run of 'a' and a 'b', and a last line of only 'a', which matches.
void TestZuFind::runawayExpressionIsReported()
{
    QFETCH(int, runLength);
    QFETCH(int, options);
    // The 400 lines ending in b fail in the costly way, and just the last line, without b, could
    // match. In both directions the search is expected to give up before it gets to report that
    // match.
    const QString line = QString(runLength, QLatin1Char('a')) + QStringLiteral("b\n");
    const QString text = line.repeated(400) + QString(runLength, QLatin1Char('a'));
    const QString pattern = QStringLiteral("(a+)+$");

    int length = -1;
    QCOMPARE(ZuFind::find(text, pattern, options & ZuFind::FindBackwards ? int(text.size()) : 0,
                          options, &length, nullptr),
             -1);
    QCOMPARE(length, 0);
    // The result -1 looks the same for a miss and for a stopped search; this flag tells them
    // apart.
    QVERIFY(ZuFind::lastSearchTooComplex());
    // Each static search says it anew: one that ends as a plain miss does not stop.
    QCOMPARE(ZuFind::find(text, QStringLiteral("c"), 0, options, &length, nullptr), -1);
    QVERIFY(!ZuFind::lastSearchTooComplex());

    QWidget parent;
    // FromCursor would normally make shouldRestart() ask its question, so the missing question
    // further down is due to the stopped search alone.
    ZuFind find(pattern, options | ZuFind::FromCursor, &parent);
    find.closeFindNextDialog();
    find.setData(text, -1);
    QCOMPARE(find.find(), ZuFind::NoMatch);
    // A stopped step ends the text as a miss does: the object wants new data.
    QVERIFY(find.needData());
    // All matches: those before the runaway line, and that the list is not all.
    const QString ahead = QStringLiteral("aa\n");
    bool complete = true;
    // The line aa gives two overlapping matches, 0+2 and 1+1. The first costly line starts at 3
    // and ends the list there.
    QCOMPARE(describe(ZuFind::findAll(ahead + text, pattern, options, -1, &complete)),
             QStringLiteral("0+2 1+1"));
    QVERIFY(!complete);
    QVERIFY(ZuFind::lastSearchTooComplex());
    // Cut short by the limit only.
    QCOMPARE(ZuFind::findAll(ahead + text, pattern, options, 1, &complete).size(), 1);
    QVERIFY(!complete);
    QVERIFY(!ZuFind::lastSearchTooComplex());
    ModalFixture fixture;
    // Two answers are queued, since both displayFinalDialog() and shouldRestart() show the error
    // box.
    fixture.enqueue(ModalFixture::accept(), 2);
    find.displayFinalDialog();
    // No restart question: the other end would stop the same way.
    QVERIFY(!find.shouldRestart(false, true));
    QCOMPARE(fixture.shown().size(), 2);
    const QString error = QStringLiteral(
        "<qt>The search for '<b>(a+)+$</b>' was stopped: the expression is too complex.</qt>");
    QCOMPARE(fixture.shown().at(0).text, error);
    QCOMPARE(fixture.shown().at(1).text, error);
    QCOMPARE(fixture.unexpectedCount(), 0);

    // The state belongs to the step: a later step that matches reports matches again.
    find.setPattern(QStringLiteral("b$"));
    find.setData(text, -1);
    QCOMPARE(find.find(), ZuFind::Match);
    // Empties the fixture's record, so that entry 0 below is the new report and not the first
    // error.
    fixture.clear();
    fixture.enqueue(ModalFixture::accept());
    find.displayFinalDialog();
    QCOMPARE(fixture.shown().size(), 1);
    // The count is 1 because the changed pattern reset it and a single step was made since.
    QCOMPARE(fixture.shown().at(0).text, QStringLiteral("1 match found."));
}

void TestZuFind::findAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("matches"); // when given, what the steps must give
    const int R = ZuFind::RegularExpression;
    const int W = ZuFind::WholeWordsOnly;
    const QString mixed = QString::fromUtf8("a\U0001F600b aa\nba \U0001F600\U0001F600 ab\nb");
    const QString broken = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("ab");
    QTest::newRow("plain, any case") << "Cat cat CAT"
                                     << "cat" << 0 << "0+3 4+3 8+3";
    QTest::newRow("plain, overlapping") << "aaa"
                                        << "aa" << 0 << "0+2 1+2";
    // The cat in concat follows an n and the one in cat_ is followed by an underscore, which
    // leaves those at 0 and 16.
    QTest::newRow("plain, whole words") << "cat concat cat_ cat"
                                        << "cat" << W << "0+3 16+3";
    // An empty pattern matches at every index and at the end as well: two characters give three
    // matches.
    QTest::newRow("empty pattern") << "ab"
                                   << "" << 0 << "0+0 1+0 2+0";
    QTest::newRow("backward is ignored") << "a a"
                                         << "a" << int(ZuFind::FindBackwards) << "0+1 2+1";
    // Each start gets the longest match from there, so one run of three letters gives lengths 3, 2
    // and 1.
    QTest::newRow("overlapping expression") << "aaa"
                                            << "a+" << R << "0+3 1+2 2+1";
    // With an empty last column findAll() skips the written result and compares with the steps of
    // the static search alone.
    QTest::newRow("empty matches") << mixed << "a*" << R << "";
    QTest::newRow("anchors") << mixed << "^b|a$" << R << "";
    QTest::newRow("look-behind") << mixed << "(?<=a)b" << R << "";
    QTest::newRow("any character") << mixed << "." << R << "";
    QTest::newRow("whole words expression") << mixed << "a+|b" << (R | W) << "";
    QTest::newRow("invalid utf-16") << broken << "b" << R << "1+1 4+1";
    // An expression that does not compile gives an empty list, and the test expects that list to
    // count as complete.
    QTest::newRow("invalid expression") << "a(b"
                                        << "a(" << R << "";
}

// The one pass over the text lands where the steps of the static find land.
void TestZuFind::findAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(QString, matches);

    // The reference itself is first checked against the written result, where there is one, and
    // only then used to judge findAll().
    const QString stepped = describe(stepStatic(text, pattern, options));
    if (!matches.isEmpty()) {
        QCOMPARE(stepped, matches);
    }
    bool complete = false;
    QCOMPARE(describe(ZuFind::findAll(text, pattern, options, -1, &complete)), stepped);
    QVERIFY(complete);
    // Any two slices give the same as the whole; each slice is the steps from its start.
    for (int cut = 0; cut <= text.size() + 1; ++cut) {
        // A slice bounds where matches start. One that begins before cut and runs past it belongs
        // to head alone, so joining the two neither loses nor doubles it. The last cut lies one
        // past the end, where tail must be empty.
        const QList<ZuFindMatch> head = ZuFind::findAllInRange(text, pattern, options, 0, cut);
        const QList<ZuFindMatch> tail = ZuFind::findAllInRange(text, pattern, options, cut, -1);
        QCOMPARE(describe(head + tail), stepped);
        QCOMPARE(describe(tail), describe(stepStatic(text, pattern, options, cut)));
    }
}

void TestZuFind::findAllLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("matches");
    QTest::addColumn<bool>("complete");
    // With a limit of 0 the list is empty but not complete, because the text does hold matches.
    QTest::newRow("none") << 0 << "" << false;
    QTest::newRow("fewer") << 2 << "0+1 2+1" << false;
    // The limit is reached, but nothing was left out, so the list is complete. To tell this from
    // the row before, the search has to look beyond the last match it returns.
    QTest::newRow("exactly all") << 3 << "0+1 2+1 4+1" << true;
    QTest::newRow("more than all") << 4 << "0+1 2+1 4+1" << true;
    QTest::newRow("no limit") << -1 << "0+1 2+1 4+1" << true;
}

void TestZuFind::findAllLimit()
{
    QFETCH(int, limit);
    QFETCH(QString, matches);
    QFETCH(bool, complete);
    for (const long options : {0L, long(ZuFind::RegularExpression)}) {
        // Starts as the opposite of the expected value, so a flag that is not written makes the
        // test fail.
        bool all = !complete;
        QCOMPARE(describe(ZuFind::findAll(QStringLiteral("a a a"), QStringLiteral("a"), options,
                                          limit, &all)),
                 matches);
        QCOMPARE(all, complete);
    }
    // Nothing to find is complete under any limit.
    bool all = false;
    QVERIFY(ZuFind::findAll(QStringLiteral("bbb"), QStringLiteral("a"), 0, 0, &all).isEmpty());
    QVERIFY(all);
}

void TestZuFind::findAllInSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inRange"); // the text read on past the range
    QTest::addColumn<QString>("inCut"); // the text cut at the end of the range
    const int R = ZuFind::RegularExpression;
    const int W = ZuFind::WholeWordsOnly;
    // Read on past the range, the matches at 1 and 2 run to the end of the text, with lengths 4
    // and 3. In the text cut at 3 they stop there, with lengths 2 and 1.
    QTest::newRow("greedy") << "aaaaa"
                            << "a+" << R << 1 << 3 << "1+4 2+3"
                            << "1+2 2+1";
    // The line end at 2 is just where the range stops, so b$ holds both before the real line end
    // and at the end of the cut text.
    QTest::newRow("end anchor") << "ab\nab"
                                << "b$" << R << 0 << 2 << "1+1"
                                << "1+1";
    // In the whole text c follows the b, so $ does not hold. Cutting after the b makes it the end
    // of the text and creates a match.
    QTest::newRow("end anchor inside a line") << "abc"
                                              << "b$" << R << 0 << 2 << ""
                                              << "1+1";
    // The text before the range still counts as the neighbour of a word.
    QTest::newRow("word before the range") << "xcat cat"
                                           << "cat" << W << 1 << 8 << "5+3"
                                           << "5+3";
    // The cat at 4 is followed by x at 7, which rules it out in the whole text. Cut at 7, the x is
    // gone and it counts as a word.
    QTest::newRow("word after the range") << "cat catx"
                                          << "cat" << W << 0 << 7 << "0+3"
                                          << "0+3 4+3";
    QTest::newRow("expression word after the range") << "cat catx"
                                                     << "cat" << (R | W) << 0 << 7 << "0+3"
                                                     << "0+3 4+3";
}

// The range bounds where matches start; cutting the text bounds where they end too.
void TestZuFind::findAllInSelection()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inRange);
    QFETCH(QString, inCut);
    QCOMPARE(describe(ZuFind::findAllInRange(text, pattern, options, from, to)), inRange);
    // Shares the characters of text without copying, so text must stay alive and unchanged while
    // cut is in use. The rest of the text still follows in memory, so a search that ignored the
    // size of cut would give the results of the other column.
    const QString cut = QString::fromRawData(text.constData(), to);
    QCOMPARE(describe(ZuFind::findAllInRange(cut, pattern, options, from, -1)), inCut);
}

// A new object asks for data. Given -1, setData() picks the start by direction: 0 forward, and 3,
// the length of the text, backward.
void TestZuFind::startPosition()
{
    ZuFind forward(QStringLiteral("a"), 0, nullptr);
    QVERIFY(forward.needData());
    forward.setData(QStringLiteral("abc"), -1);
    QCOMPARE(forward.index(), 0);
    QVERIFY(!forward.needData());

    ZuFind backward(QStringLiteral("a"), ZuFind::FindBackwards, nullptr);
    QVERIFY(backward.needData());
    backward.setData(QStringLiteral("abc"), -1);
    QCOMPARE(backward.index(), 3);
    QVERIFY(!backward.needData());
}

void TestZuFind::stepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<Positions>("expected");
    QTest::newRow("overlapping") << "aaa"
                                 << "aa" << 0 << Positions {0, 1};
    QTest::newRow("backward") << "aaa"
                              << "a" << int(ZuFind::FindBackwards) << Positions {2, 1, 0};
    QTest::newRow("regexp") << "abacad"
                            << "a." << int(ZuFind::RegularExpression) << Positions {0, 2, 4};
    QTest::newRow("regexp backward")
        << "abacad"
        << "a." << int(ZuFind::RegularExpression | ZuFind::FindBackwards) << Positions {4, 2, 0};
    // The cat at 5 is part of scat and is passed over; the next whole word starts at 9.
    QTest::newRow("whole words") << "cat scat cat"
                                 << "cat" << int(ZuFind::WholeWordsOnly) << Positions {0, 9};
    // A step starts one character after the start of the last match, so each letter begins a match
    // of its own. Only 5, the space, is missing.
    QTest::newRow("overlapping words")
        << "hello world"
        << "\\w+" << int(ZuFind::RegularExpression) << Positions {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
    QTest::newRow("nothing") << "abc"
                             << "x" << 0 << Positions {};
}

void TestZuFind::stepping()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(Positions, expected);
    ZuFind find(pattern, options, nullptr);
    find.closeFindNextDialog();
    QCOMPARE(stepAll(find, text), expected);
    QCOMPARE(find.numMatches(), expected.size());
    // Once a step has ended in NoMatch, the index is -1 and the object asks for the next text,
    // while the count of matches stays for the report.
    QCOMPARE(find.index(), -1);
    QVERIFY(find.needData());
    // Feeding the text again starts over.
    find.setData(text, -1);
    QCOMPARE(find.find(), expected.isEmpty() ? ZuFind::NoMatch : ZuFind::Match);
}

// A refused candidate does not end the step: find() goes on by itself until a candidate is
// accepted or the text is used up.
void TestZuFind::refusedCandidates()
{
    PickyFind all(QStringLiteral("a"), 0, nullptr);
    all.closeFindNextDialog();
    all.refused = {0, 2, 4};
    QCOMPARE(stepAll(all, QStringLiteral("a a a")), Positions {});
    QCOMPARE(all.numMatches(), 0);
    // Refused candidates are not counted as matches, but each one was asked about once, so asked
    // is 3 and numMatches() 0.
    QCOMPARE(all.asked, 3);

    PickyFind some(QStringLiteral("a"), ZuFind::FindBackwards, nullptr);
    some.closeFindNextDialog();
    some.refused = {2};
    QCOMPARE(stepAll(some, QStringLiteral("a a a")), (Positions {4, 0}));

    // Refused at 0 backwards: the search ends there.
    PickyFind first(QStringLiteral("a"), ZuFind::FindBackwards, nullptr);
    first.closeFindNextDialog();
    first.refused = {0};
    // Starts at 0, so after the refusal there is nowhere left to go. The -1 that follows means
    // finished; it must not be taken for a new start from the end.
    first.setData(QStringLiteral("ab"), 0);
    QCOMPARE(first.find(), ZuFind::NoMatch);
    QCOMPARE(first.index(), -1);
}

void TestZuFind::matchCountAndPattern()
{
    ZuFind find(QStringLiteral("ab"), 0, nullptr);
    find.closeFindNextDialog();
    QSignalSpy found(&find, &ZuFind::textFound);
    find.setData(QStringLiteral("ab abc"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(find.numMatches(), 1);
    // Setting the same pattern again is no change and keeps the count.
    find.setPattern(QStringLiteral("ab"));
    QCOMPARE(find.numMatches(), 1);
    // A changed pattern resets the count and searches from the current match, not past it.
    find.setPattern(QStringLiteral("ab "));
    QCOMPARE(find.numMatches(), 0);
    QCOMPARE(find.find(), ZuFind::Match);
    // "ab " fits at 0 with its space, but not in abc. A search that went past the old match would
    // find nothing.
    QCOMPARE(find.index(), 0);
    QCOMPARE(find.numMatches(), 1);
    // The arguments of the signal are the text, the position and the matched length, here 3 for
    // the pattern with its space.
    QCOMPARE(found.last().at(0).toString(), QStringLiteral("ab abc"));
    QCOMPARE(found.last().at(2).toInt(), 3);
    find.resetCounts();
    QCOMPARE(find.numMatches(), 0);
}

// The static backward search returns a negative start unchanged, here -5. The object has to read
// that as a miss and must not report it as a position.
void TestZuFind::negativeBackwardStartIsNoMatch()
{
    ZuFind find(QStringLiteral("a"), ZuFind::FindBackwards, nullptr);
    find.closeFindNextDialog();
    QSignalSpy found(&find, &ZuFind::textFound);
    find.setData(QStringLiteral("aaa"), -5);
    QCOMPARE(find.find(), ZuFind::NoMatch);
    QCOMPARE(found.count(), 0);
    QVERIFY(find.needData());
}

void TestZuFind::receiverMayDeleteTheObject()
{
    QWidget parent;
    auto *find = new ZuFind(QStringLiteral("a"), 0, &parent);
    QPointer<ZuFind> guard(find);
    // The slot deletes the object while its find() is still running. find() therefore may not
    // touch a member after sending the signal, and must still return Match.
    connect(find, &ZuFind::textFound, find, [find] { delete find; });
    find->setData(QStringLiteral("a"), -1);
    QCOMPARE(find->find(), ZuFind::Match);
    // find is a dangling pointer by now; guard is the one that can be asked.
    QVERIFY(guard.isNull());
}

void TestZuFind::promptLifecycle()
{
    QWidget parent;
    ZuFind find(QStringLiteral("a<b"), 0, &parent);
    QSignalSpy next(&find, &ZuFind::findNext);
    QSignalSpy closed(&find, &ZuFind::dialogClosed);
    // There is no prompt before the first match, and passing false does not make one.
    QVERIFY(!find.findNextDialog(false));
    find.setData(QStringLiteral("a<b a<b a<b"), -1);
    QCOMPARE(find.find(), ZuFind::Match);

    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(prompt);
    QVERIFY(prompt->isVisible());
    QVERIFY(!prompt->isModal());
    QCOMPARE(prompt->parentWidget(), &parent);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Find Next"));
    // The message is rich text, so the < of the pattern has to be escaped, or it would be taken
    // for the start of a tag.
    QCOMPARE(prompt->findChild<QLabel *>()->text(),
             QStringLiteral("<qt>Find next occurrence of '<b>a&lt;b</b>'?</qt>"));
    // While the prompt lives, further messages are to use it as their parent; after it has gone
    // they go back to the parent widget, as the end of this test checks.
    QCOMPARE(find.dialogsParent(), prompt);

    auto *button = prompt->findChild<QPushButton *>();
    QVERIFY(button->isDefault());
    QCOMPARE(ModalFixture::withoutAccelerator(button->text()), QStringLiteral("Find"));
    button->click();
    // The button only sends findNext: the search moves when the receiver calls find(), and the
    // prompt stays open for it.
    QCOMPARE(next.count(), 1);
    QVERIFY(prompt->isVisible());

    // Closing the prompt: reported once, and no prompt shows again.
    QTest::keyClick(prompt, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!prompt->isVisible());
    QCOMPARE(find.find(), ZuFind::Match);
    QVERIFY(!prompt->isVisible());

    find.closeFindNextDialog();
    QVERIFY(!find.findNextDialog(false));
    // closeFindNextDialog() lets go of the prompt at once but deletes it later, so the pointer is
    // still valid here and turns null when the deferred deletion is carried out.
    QPointer<QDialog> released(prompt);
    flushDeferredDeletes();
    QVERIFY(released.isNull());
    QCOMPARE(find.dialogsParent(), &parent);
}

void TestZuFind::promptNeverShownWhenClosedFirst()
{
    QWidget parent;
    ZuFind find(QStringLiteral("a"), 0, &parent);
    find.closeFindNextDialog();
    QCOMPARE(stepAll(find, QStringLiteral("aaa")), (Positions {0, 1, 2}));
    QVERIFY(!find.findNextDialog(false));
    // Looks among the children too, because a prompt that was created but not handed out would not
    // show in the check before.
    QVERIFY(parent.findChildren<QDialog *>().isEmpty());

    // A receiver that closes the prompt during the report also prevents it.
    ZuFind late(QStringLiteral("a"), 0, &parent);
    connect(&late, &ZuFind::textFound, &late, [&late] { late.closeFindNextDialog(); });
    late.setData(QStringLiteral("a"), -1);
    QCOMPARE(late.find(), ZuFind::Match);
    QVERIFY(!late.findNextDialog(false));
}

void TestZuFind::incrementalTyping()
{
    // Starts with the empty pattern, which matches at 0 and becomes the first record that later
    // patterns build on.
    PickyFind find(QString(), ZuFind::IncrementalFind, nullptr);
    find.closeFindNextDialog();
    QSignalSpy byId(&find, &ZuFind::textFoundAtId);
    QSignalSpy byText(&find, &ZuFind::textFound);
    // An item given with an id is reported through textFoundAtId with id, position and length;
    // textFound stays silent, as the end of this test checks.
    find.setData(0, QStringLiteral("cat cart card"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    Positions reported;
    for (const char *typed : {"c", "ca", "car", "card"}) {
        find.setPattern(QString::fromLatin1(typed));
        QCOMPARE(find.find(), ZuFind::Match);
        reported.append(byId.last().at(1).toInt());
    }
    // cat is at 0, cart at 4 and card at 9. c and ca hold at 0, car no longer fits there and moves
    // on to 4, and card moves on to 9.
    QCOMPARE(reported, (Positions {0, 0, 4, 9}));
    QCOMPARE(byId.last().at(0).toInt(), 0);
    QCOMPARE(byId.last().at(2).toInt(), 4);

    // Erasing answers from the history, without a search.
    const int asked = find.asked;
    find.setPattern(QStringLiteral("car"));
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.last().at(1).toInt(), 4);
    // No candidate was checked in between, so the answer for car came from the history.
    QCOMPARE(find.asked, asked);
    // An answer from the history leaves the count at zero.
    QCOMPARE(find.numMatches(), 0);
    // The entry for "card" went: typing it again searches again.
    find.setPattern(QStringLiteral("card"));
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.last().at(1).toInt(), 9);
    QVERIFY(find.asked > asked);
    QCOMPARE(byText.count(), 0);
}

void TestZuFind::incrementalCharacterOutsideBmp_data()
{
    QTest::addColumn<int>("options");
    QTest::newRow("plain") << int(ZuFind::IncrementalFind);
    QTest::newRow("regexp") << int(ZuFind::IncrementalFind | ZuFind::RegularExpression);
    QTest::newRow("regexp, backward")
        << int(ZuFind::IncrementalFind | ZuFind::RegularExpression | ZuFind::FindBackwards);
}

// A character outside the BMP is typed and erased as one: half of it is no expression.
void TestZuFind::incrementalCharacterOutsideBmp()
{
    QFETCH(int, options);
    const QString smiley = QString::fromUtf8("\U0001F600");
    ZuFind find(QString(), options, nullptr);
    find.closeFindNextDialog();
    QSignalSpy byId(&find, &ZuFind::textFoundAtId);
    // The two smileys are at 2 and 6, each two units long, with b at 4 and c at 8. A forward
    // search meets the one at 2 first, a backward search the one at 6.
    find.setData(
        0, QStringLiteral("a ") + smiley + QStringLiteral("b ") + smiley + QStringLiteral("c"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    const bool backwards = options & ZuFind::FindBackwards;
    find.setPattern(smiley);
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.last().at(1).toInt(), backwards ? 6 : 2);
    find.setPattern(smiley + QStringLiteral("c"));
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.last().at(1).toInt(), 6);
    // Lengths are in UTF-16 units: two for the smiley and one for the letter.
    QCOMPARE(byId.last().at(2).toInt(), 3);
    // Both characters at once: the prefix grows by the pair, then by the letter.
    find.setPattern(QString());
    QCOMPARE(find.find(), ZuFind::Match);
    find.setPattern(smiley + QStringLiteral("b"));
    QCOMPARE(find.find(), ZuFind::Match);
    // b follows just the first smiley, so the direction makes no difference.
    QCOMPARE(byId.last().at(1).toInt(), 2);
}

void TestZuFind::incrementalFailureAndErasing()
{
    PickyFind find(QString(), ZuFind::IncrementalFind, nullptr);
    find.closeFindNextDialog();
    QSignalSpy byId(&find, &ZuFind::textFoundAtId);
    find.setData(0, QStringLiteral("cat cart"), -1);
    // Three letters come at once, without find() for c and ca in between; the result must be the
    // same as if they had been typed one by one.
    find.setPattern(QStringLiteral("car"));
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.last().at(1).toInt(), 4);

    find.setPattern(QStringLiteral("carx"));
    QCOMPARE(find.find(), ZuFind::NoMatch);
    const int asked = find.asked;
    const int reports = byId.count();
    for (const char *typed : {"carxy", "carx"}) {
        // What fails for carx cannot succeed for the longer carxy. Neither step may send a signal,
        // so the next match raises the number of reports by exactly one.
        find.setPattern(QString::fromLatin1(typed));
        QCOMPARE(find.find(), ZuFind::NoMatch);
    }
    // Back at the longest prefix that matched: its match, at once.
    find.setPattern(QStringLiteral("car"));
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.count(), reports + 1);
    QCOMPARE(byId.last().at(1).toInt(), 4);
    QCOMPARE(find.asked, asked);
}

void TestZuFind::incrementalDirtyItem()
{
    ZuFind find(QString(), ZuFind::IncrementalFind, nullptr);
    find.closeFindNextDialog();
    QSignalSpy byId(&find, &ZuFind::textFoundAtId);
    find.setData(0, QStringLiteral("cat cart card"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    for (const char *typed : {"c", "ca", "car", "card"}) {
        find.setPattern(QString::fromLatin1(typed));
        QCOMPARE(find.find(), ZuFind::Match);
    }
    // The item changes under the search: the recorded 4 for "car" is stale.
    find.setData(0, QStringLiteral("card"), -1);
    find.setPattern(QStringLiteral("car"));
    QCOMPARE(find.find(), ZuFind::Match);
    // In the new text car starts at 0, so repeating the recorded 4 would point behind it.
    QCOMPARE(byId.last().at(1).toInt(), 0);
    QCOMPARE(byId.last().at(2).toInt(), 3);

    // The walk back through dirty prefixes finds no record for the empty one (the empty pattern
    // was never searched): the search starts over in the new text.
    ZuFind walk(QString(), ZuFind::IncrementalFind, nullptr);
    walk.closeFindNextDialog();
    QSignalSpy walkById(&walk, &ZuFind::textFoundAtId);
    walk.setData(0, QStringLiteral("cat cart card"), -1);
    for (const char *typed : {"c", "ca", "car"}) {
        walk.setPattern(QString::fromLatin1(typed));
        QCOMPARE(walk.find(), ZuFind::Match);
    }
    walk.setData(0, QStringLiteral("xcar"), -1);
    walk.setPattern(QStringLiteral("ca"));
    QCOMPARE(walk.find(), ZuFind::Match);
    // The values are item id, position and length. In "xcar" the ca is at 1, while the old text
    // had it at 0.
    QCOMPARE(walkById.last(), (QList<QVariant> {0, 1, 2}));
}

// A record is replayed only against the text it was found in, never against a text that came
// since, where its position may mean nothing or lie outside the text.
void TestZuFind::incrementalRecordsStayWithTheirText()
{
    // The item is replaced while the search runs on in the old text: a prefix found there says
    // nothing of the new one.
    ZuFind running(QString(), ZuFind::IncrementalFind, nullptr);
    running.closeFindNextDialog();
    QSignalSpy runningById(&running, &ZuFind::textFoundAtId);
    running.setData(0, QStringLiteral("cat cart"), -1);
    QCOMPARE(running.find(), ZuFind::Match);
    running.setPattern(QStringLiteral("c"));
    QCOMPARE(running.find(), ZuFind::Match);
    // Replaces the item while the search is still in the old text. Going from c to ca extends the
    // match there and is answered there, at 0. Going back to c has to look at the new text, which
    // has none.
    running.setData(0, QStringLiteral("xx"), -1);
    running.setPattern(QStringLiteral("ca"));
    QCOMPARE(running.find(), ZuFind::Match);
    QCOMPARE(runningById.last(), (QList<QVariant> {0, 0, 2}));
    running.setPattern(QStringLiteral("c"));
    QCOMPARE(running.find(), ZuFind::NoMatch);

    // Where the empty pattern matched, backward: the end of a longer text than the new one.
    ZuFind empty(QString(), ZuFind::IncrementalFind | ZuFind::FindBackwards, nullptr);
    empty.closeFindNextDialog();
    QSignalSpy emptyById(&empty, &ZuFind::textFoundAtId);
    empty.setData(0, QStringLiteral("  cat"), -1);
    QCOMPARE(empty.find(), ZuFind::Match);
    empty.setPattern(QStringLiteral("c"));
    QCOMPARE(empty.find(), ZuFind::Match);
    // The empty pattern was recorded at 5, the end of "  cat". In "ab" that is outside the text,
    // so the search has to be made again and gives 2.
    empty.setData(0, QStringLiteral("ab"), -1);
    empty.setPattern(QString());
    QCOMPARE(empty.find(), ZuFind::Match);
    QCOMPARE(emptyById.last(), (QList<QVariant> {0, 2, 0}));

    // A text given outside incremental mode is no item's text, even under an item's id.
    ZuFind modes(QString(), ZuFind::IncrementalFind, nullptr);
    modes.closeFindNextDialog();
    QSignalSpy modesByText(&modes, &ZuFind::textFound);
    modes.setData(QStringLiteral("abc"), -1);
    QCOMPARE(modes.find(), ZuFind::Match);
    modes.setOptions(0);
    // Given while incremental mode is off, so this text does not replace item 0, although it comes
    // with that id. The next search still runs in it and finds the c at 7.
    modes.setData(0, QStringLiteral("zzzzzz c"), 0);
    modes.setOptions(ZuFind::IncrementalFind);
    modes.setPattern(QStringLiteral("c"));
    QCOMPARE(modes.find(), ZuFind::Match);
    QCOMPARE(modesByText.last(), (QList<QVariant> {QStringLiteral("zzzzzz c"), 7, 1}));
    modes.setPattern(QStringLiteral("cq"));
    QCOMPARE(modes.find(), ZuFind::NoMatch);
    modes.setPattern(QStringLiteral("c"));
    QCOMPARE(modes.find(), ZuFind::Match);
    // After cq has failed, c is answered from item 0's own text, where it is at 2. Repeating the 7
    // would name a place that "abc" does not have.
    QCOMPARE(modesByText.last(), (QList<QVariant> {QStringLiteral("abc"), 2, 1}));
}

void TestZuFind::incrementalItemsAndIds()
{
    ZuFind find(QStringLiteral("c"), ZuFind::IncrementalFind, nullptr);
    find.closeFindNextDialog();
    QSignalSpy byId(&find, &ZuFind::textFoundAtId);
    QSignalSpy byText(&find, &ZuFind::textFound);
    find.setData(0, QStringLiteral("xx"), -1);
    // Item 0 holds no c, so a single find() goes on to item 1 by itself and reports it with its id
    // and the position 3.
    find.setData(1, QStringLiteral("ab c"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(byId.count(), 1);
    QCOMPARE(byId.last().at(0).toInt(), 1);
    QCOMPARE(byId.last().at(1).toInt(), 3);
    QCOMPARE(find.find(), ZuFind::NoMatch);
    QCOMPARE(byText.count(), 0);

    // An expression searches the next item too (not just its first position).
    ZuFind regExp(QStringLiteral("b+"), ZuFind::IncrementalFind | ZuFind::RegularExpression,
                  nullptr);
    regExp.closeFindNextDialog();
    QSignalSpy regExpById(&regExp, &ZuFind::textFoundAtId);
    regExp.setData(0, QStringLiteral("xx"), -1);
    regExp.setData(1, QStringLiteral("abb"), -1);
    QCOMPARE(regExp.find(), ZuFind::Match);
    // Item 1, position 1, length 2: the expression takes both b of "abb".
    QCOMPARE(regExpById.last(), (QList<QVariant> {1, 1, 2}));

    // Without ids the first text fed is item 0 and the next ones follow; matches come by text.
    ZuFind implicit(QStringLiteral("b"), ZuFind::IncrementalFind, nullptr);
    implicit.closeFindNextDialog();
    QSignalSpy implicitText(&implicit, &ZuFind::textFound);
    implicit.setData(QStringLiteral("abc"), 0);
    QVERIFY(!implicit.needData());
    QCOMPARE(implicit.find(), ZuFind::Match);
    QCOMPARE(implicitText.last(), (QList<QVariant> {QStringLiteral("abc"), 1, 1}));
    // Without an id or a start the text is added behind the first one, and the search goes on in
    // it.
    implicit.setData(QStringLiteral("xb"));
    QCOMPARE(implicit.find(), ZuFind::Match);
    QCOMPARE(implicitText.last(), (QList<QVariant> {QStringLiteral("xb"), 1, 1}));
    QCOMPARE(implicit.find(), ZuFind::NoMatch);
}

void TestZuFind::incrementalRestartSearchesFirstItem()
{
    ZuFind find(QStringLiteral("h"), ZuFind::IncrementalFind, nullptr);
    find.closeFindNextDialog();
    QSignalSpy byId(&find, &ZuFind::textFoundAtId);
    find.setData(0, QStringLiteral("hello"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    // Not an extension of "h": the search starts over, in the first item too.
    find.setPattern(QStringLiteral("l"));
    QCOMPARE(find.find(), ZuFind::Match);
    // The first l of "hello" is at 2, in the item where the search for h had already stopped.
    QCOMPARE(byId.last().at(1).toInt(), 2);
}

void TestZuFind::incrementalRefusesBrokenLimits()
{
    ZuFind find(QStringLiteral("a"), ZuFind::IncrementalFind, nullptr);
    find.closeFindNextDialog();
    QCOMPARE(find.find(), ZuFind::NoMatch); // no item at all
    find.setData(3, QStringLiteral("a"), -1); // would leave a gap
    // An id has to name an existing item or the one right after the last. With an empty list both
    // 3 and -7 are refused, and the object still asks for data.
    find.setData(-7, QStringLiteral("a"), -1);
    QCOMPARE(find.find(), ZuFind::NoMatch);
    QVERIFY(find.needData());
    find.setData(0, QStringLiteral("xa"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    QCOMPARE(find.index(), 1);
    // Switching modes under a running search never reaches outside the list.
    find.setOptions(0);
    // Changes the text while incremental mode is off, so the object holds a current text that is
    // no item when the mode comes back. The next step must then give an ordinary miss.
    find.setData(-1, QStringLiteral("b"), -1);
    find.setOptions(ZuFind::IncrementalFind);
    QCOMPARE(find.find(), ZuFind::NoMatch);
}

void TestZuFind::finalReport_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("text");
    // The report without matches quotes the pattern in rich text, so its < is escaped. The reports
    // with a number are plain text.
    QTest::newRow("none") << 0 << "<qt>No matches found for '<b>a&lt;b</b>'.</qt>";
    QTest::newRow("one") << 1 << "1 match found.";
    QTest::newRow("three") << 3 << "3 matches found.";
}

void TestZuFind::finalReport()
{
    QFETCH(int, matches);
    QFETCH(QString, text);
    QWidget parent;
    ZuFind find(QStringLiteral("a<b"), 0, &parent);
    find.closeFindNextDialog();
    // Turns the number of the row into as many copies of the pattern: 3 gives "a<b a<b a<b ", and
    // 0 an empty text.
    find.setData(
        QString(matches, QLatin1Char('x')).replace(QStringLiteral("x"), QStringLiteral("a<b ")),
        -1);
    // Steps to the end of the text, so that the count is final before the report is asked for.
    while (find.find() == ZuFind::Match) { }
    QCOMPARE(find.numMatches(), matches);
    ModalFixture fixture;
    // The answer has to be queued before the call, as the message box keeps displayFinalDialog()
    // from returning until it is closed.
    fixture.enqueue(ModalFixture::accept());
    find.displayFinalDialog();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, text);
    QCOMPARE(fixture.shown().at(0).className, QStringLiteral("QMessageBox"));
    QCOMPARE(fixture.unexpectedCount(), 0);
}

void TestZuFind::restartQuestion_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("showCount");
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("answer"); // empty: dismissed
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");

    const int F = ZuFind::FromCursor;
    const int B = ZuFind::FindBackwards;
    // A search that did not start at the cursor has covered the whole text, so there is nothing to
    // continue: the box only reports, and the result is false although OK was pressed.
    QTest::newRow("whole document: report only") << 0 << false << true << 2 << "OK"
                                                 << "2 matches found." << false;
    // Forcing asks the question even though the search did not start at the cursor.
    QTest::newRow("forced, none found")
        << 0 << true << true << 0 << "Continue"
        << "<qt>No matches found for '<b>&lt;x&gt;</b>'.<br><br>Continue from the beginning?</qt>"
        << true;
    QTest::newRow("from cursor, count")
        << F << false << true << 1 << "Stop"
        << "<qt>1 match found.<br><br>Continue from the beginning?</qt>" << false;
    // Without the count, the box names the end that was reached. Backward, the two ends change
    // places in the wording.
    QTest::newRow("backward, beginning reached")
        << (F | B) << false << false << 1 << "Continue"
        << "<qt>Beginning of document reached.<br><br>Continue from the end?</qt>" << true;
    // Dismissing the box has the same effect as Stop.
    QTest::newRow("end reached, dismissed")
        << F << false << false << 0 << ""
        << "<qt>End of document reached.<br><br>Continue from the beginning?</qt>" << false;
}

void TestZuFind::restartQuestion()
{
    QFETCH(int, options);
    QFETCH(bool, force);
    QFETCH(bool, showCount);
    QFETCH(int, matches);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QWidget parent;
    QWidget dialog;
    ZuFind find(QStringLiteral("<x>"), options, &parent, &dialog);
    find.closeFindNextDialog();
    // Repeats the pattern as often as the row wants matches; 0 gives an empty text.
    find.setData(QStringLiteral("<x>").repeated(matches), -1);
    while (find.find() == ZuFind::Match) { }
    ModalFixture fixture;
    fixture.enqueue(answer.isEmpty() ? ModalFixture::reject() : ModalFixture::clickButton(answer));
    QCOMPARE(find.shouldRestart(force, showCount), result);
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, text);
    QCOMPARE(fixture.unexpectedCount(), 0);
    // The question has two buttons and rich text, the mere report does not, so these checks hold
    // just for the rows that ask.
    const bool question = force || (options & ZuFind::FromCursor);
    if (question) {
        QCOMPARE(fixture.shown().at(0).textFormat, Qt::RichText);
        QCOMPARE(fixture.shown().at(0).buttons.size(), 2);
    }
    // Yes clears FromCursor; nothing else changes.
    QCOMPARE(find.options(), result ? (options & ~ZuFind::FromCursor) : long(options));
    QCOMPARE(find.numMatches(), matches);
}

// The find dialog parents the messages while it lives, then the prompt, then the parent.
void TestZuFind::messagesFollowDialogsParent()
{
    QWidget parent;
    // On the heap, because the test deletes it half way while the find object lives on.
    auto *dialog = new QWidget;
    ZuFind find(QStringLiteral("a"), ZuFind::FromCursor, &parent, dialog);
    find.setData(QStringLiteral("a"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    ModalFixture fixture;
    QList<QWidget *> parents;
    // Notes the parent of each box and then closes it, as the call that opened it would not return
    // otherwise.
    const auto record = [&parents](QWidget *box) {
        parents.append(box->parentWidget());
        static_cast<QDialog *>(box)->reject();
    };
    // Serves the four boxes that follow: two reports and two questions.
    fixture.enqueue(ModalFixture::custom(record), 4);
    QWidget *prompt = find.findNextDialog(false);
    QVERIFY(prompt);
    find.displayFinalDialog();
    find.shouldRestart(false, true);
    // Nobody tells the find object about this; it has to notice by itself that its dialog is gone
    // and turn to the prompt.
    delete dialog;
    find.displayFinalDialog();
    find.closeFindNextDialog();
    find.shouldRestart(false, false);
    // The first two boxes came while the dialog lived, the third after its deletion, and the last
    // after the prompt was closed.
    QCOMPARE(parents, (QList<QWidget *> {dialog, dialog, prompt, &parent}));
}

// A timer or a closing window may delete the object while its question is open: the answer
// then restarts nothing, and nothing of the object is touched after the box returns.
void TestZuFind::deletedWhileRestartQuestionIsOpen()
{
    QWidget parent;
    auto *find = new ZuFind(QStringLiteral("a"), ZuFind::FromCursor, &parent);
    QPointer<ZuFind> alive(find);
    find->setData(QStringLiteral("a"), -1);
    QCOMPARE(find->find(), ZuFind::Match);
    ModalFixture fixture;
    // Deletes the object while shouldRestart() waits for the answer and then presses Continue.
    // This is the harder answer: it would normally clear an option in the object and return true.
    fixture.enqueue(ModalFixture::custom([find](QWidget *box) {
        delete find;
        ModalFixture::clickButton(QStringLiteral("Continue"))(box);
    }));
    // False in spite of Continue, so the caller does not go on with an object that no longer
    // exists.
    QVERIFY(!find->shouldRestart(false, true));
    QVERIFY(alive.isNull());
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
}

QTEST_MAIN(TestZuFind)
#include "tst_zufind.moc"
