// SPDX-License-Identifier: MIT
#include "modalfixture.h"
#include "spellmarks.h"

#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>

using Quillet::Highlighter;
using Quillet::SpellCheckDecorator;

namespace {

// Lists the underlined words in document order and keeps duplicates, so tests can compare the
// whole list or count one word. The highlighters are looked up once and then asked for the ranges
// of each block; ranges with another underline style are passed over.
QStringList markedWords(const QTextDocument *doc)
{
    QStringList out;
    const auto highlighters = highlightersOf(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto formats = spellMarks(highlighters, b);
        for (const QTextLayout::FormatRange &r : formats) {
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out.append(b.text().mid(r.start, r.length));
        }
    }
    return out;
}

// A marked word with its place in the document. Comparing positions as well as words catches a
// mark that has slipped after an edit, which markedWords() would not show.
struct Mark
{
    int position;
    QString word;
    bool operator==(const Mark &o) const { return position == o.position && word == o.word; }
};

// Walks the blocks as markedWords() does, but keeps where each word stands, so an edited document
// can be compared with freshMarks().
QList<Mark> marks(const QTextDocument *doc)
{
    QList<Mark> out;
    const auto highlighters = highlightersOf(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto formats = spellMarks(highlighters, b);
        for (const QTextLayout::FormatRange &r : formats) {
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                // Ranges count from the start of their block, so the block's position is added. In
                // "ab\ntehh" the second block starts at 3 and its word, at 0 in the block, gets
                // position 3.
                out.append(Mark {b.position() + r.start, b.text().mid(r.start, r.length)});
            }
        }
    }
    return out;
}

// Turns the event loop until the highlighter reports that it is done, and returns false once the
// time is up. The highlighter must stay alive for the whole wait, as the lambda holds a plain
// pointer.
bool waitUntilChecked(const Highlighter *h, int timeoutMs = 30000)
{
    // Lets work that is already posted start before completion is asked about, such as the first
    // walk that QSyntaxHighlighter posts from its constructor.
    QCoreApplication::processEvents();
    return QTest::qWaitFor([h] { return h->isCheckingComplete(); }, timeoutMs);
}

// Records which blocks were highlighted.
class CountingHighlighter : public Highlighter
{
public:
    using Highlighter::Highlighter;
    // One entry for each call, in call order, so a block highlighted twice appears twice. Tests
    // clear it after the first check to see only what an edit causes.
    QStringList seen;

protected:
    void highlightBlock(const QString &text) override
    {
        seen.append(text);
        Highlighter::highlightBlock(text);
    }
};

// Leaves quoted lines ("> ...") unchecked.
class QuoteSkippingDecorator : public SpellCheckDecorator
{
public:
    using SpellCheckDecorator::SpellCheckDecorator;
    bool blockNeedsChecking(const QString &blockText) const override
    {
        // The whole block is judged by its first character; an empty line does not start with '>'
        // and is therefore checked.
        return !blockText.startsWith(QLatin1Char('>'));
    }
};

// Checks every block until told to skip them all.
class SwitchableDecorator : public SpellCheckDecorator
{
public:
    using SpellCheckDecorator::SpellCheckDecorator;
    // Setting this starts nothing by itself; the test calls rehighlight() afterwards so that the
    // blocks are asked about again.
    bool skipAll = false;
    bool blockNeedsChecking(const QString &) const override { return !skipAll; }
};

// What a highlighter made afresh for @p text marks: the answer for every edited or rechecked
// document.
QList<Mark> freshMarks(const QString &text, const QString &language = QStringLiteral("en_US"))
{
    QTextEdit edit;
    edit.setPlainText(text);
    // The highlighter is declared after the edit and so is destroyed before it. The invalid colour
    // selects the default red, as colour() shows.
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(language);
    if (!waitUntilChecked(&h, 120000)) {
        // A timeout gives an empty list, which can't equal the marks of a document that has some.
        return {};
    }
    // Read while the highlighter still lives: its marks go with it.
    return marks(edit.document());
}

// Tells whether it still saw its document when it went.
class DocumentWatchingHighlighter : public Highlighter
{
public:
    // The flag belongs to the caller and must outlive the highlighter, which writes to it in its
    // destructor.
    DocumentWatchingHighlighter(QTextEdit *edit, bool *sawDocument)
        : Highlighter(edit, QColor())
        , sawDocument(sawDocument)
    { }
    // Runs before the QSyntaxHighlighter part is torn down, so document() still tells whether that
    // part will find a document to clean up.
    ~DocumentWatchingHighlighter() override { *sawDocument = document() != nullptr; }

private:
    bool *const sawDocument;
};

QString repeatedLines(const QString &line, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += line;
        text += QLatin1Char('\n');
    }
    // Drops the last newline, which would otherwise add an empty block: three lines of "ab" give
    // "ab\nab\nab" and exactly three blocks. With a count of 0 the text is empty and stays so.
    text.chop(1);
    return text;
}

// Builds a right click at a character position. cursorRect() answers in viewport coordinates, so
// callers send the event to the viewport, and the edit should be shown and laid out first for the
// point to be meaningful.
QContextMenuEvent mouseMenuEventAt(QTextEdit *edit, int position)
{
    QTextCursor c(edit->document());
    c.setPosition(position);
    const QPoint local = edit->cursorRect(c).center();
    return QContextMenuEvent(QContextMenuEvent::Mouse, local, edit->viewport()->mapToGlobal(local));
}

} // namespace

// Most tests take the same path: fill a QTextEdit, attach a Highlighter directly or through a
// SpellCheckDecorator, choose a language, wait with waitUntilChecked() and compare the marks.
// Checking goes on over several turns of the event loop, so a test that looks before waiting sees
// a half-finished state on purpose. Where positions matter after edits, the expected marks come
// from a second highlighter in freshMarks() instead of being written out by hand.
class TestHighlighter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksMisspeltWords_data();
    void marksMisspeltWords();
    void colour();
    void languageSwitchAndRehighlight();
    void blockNeedsCheckingIsHonoured();
    void typingRechecksOnlyThatParagraph();
    void largeDocumentIsCheckedInSlices();
    void visibleBlocksComeFirst();
    void firstWalkFindsNoMarks();
    void recheckingPathsAreSliced_data();
    void recheckingPathsAreSliced();
    void longBlockIsCheckedInPieces();
    void editsInLongBlock_data();
    void editsInLongBlock();
    void editWhileLongBlockIsChecked_data();
    void editWhileLongBlockIsChecked();
    void misspelledWordAtInLongBlock();
    void pendingBlocksEndWhenNothingIsChecked_data();
    void pendingBlocksEndWhenNothingIsChecked();
    void menuReplacesWordInOneUndoStep();
    void menuIgnoreAndAdd();
    void ownMenuElsewhere();
    void deletingDecoratorRemovesMarks();
    void quickLanguageSwitches_data();
    void quickLanguageSwitches();
    void deletedDuringLanguageSwitch();
    void goesWithItsDocumentWithoutWalkingIt();
    void timersDueDuringASliceGoFirst();
    void languageSwitchEndsBeforeTheFirstSlice();
    void otherDocumentInTheEditIsLeftAlone();
    void marksLookAsFormatsDid_data();
    void marksLookAsFormatsDid();
    void documentIsLeftAlone();
    void derivedClassSetsItsOwnFormats();
    void decoratorGoesWithoutRelayout();
};

void TestHighlighter::marksMisspeltWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("plain") << "This sentense has a mistake." << QStringList {"sentense"};
    QTest::newRow("apostrophes") << "I don't think it's wrnog, the dog's bone."
                                 << QStringList {"wrnog"};
    QTest::newRow("typographic apostrophe")
        << QString::fromUtf8("It isn\u2019t rihgt.") << QStringList {"rihgt"};
    QTest::newRow("quotes") << "'hello' \"wrold\"" << QStringList {"wrold"};
    QTest::newRow("dash") << QString::fromUtf8("hello\u2014wrold") << QStringList {"wrold"};
    // The misspellings inside the three addresses must stay unmarked, while "todya" after them
    // shows that checking picks up again behind an address.
    QTest::newRow("urls") << "See https://exmaple.com/pathh, www.exmaple.org and ftp://qq.zz todya"
                          << QStringList {"todya"};
    QTest::newRow("e-mail") << "Write to jonh.doe@exmaple.com todya" << QStringList {"todya"};
    QTest::newRow("digits") << "abc123 and x86zz and 4thh are fine" << QStringList {};
    // HTTPXQ is no word but stays unmarked for being all capitals; Nasaaq, with lower case
    // letters, gets no such exemption.
    QTest::newRow("acronyms") << "NASA and HTTPXQ but Nasaaq" << QStringList {"Nasaaq"};
    // The third block is empty, so the walk has to carry on past a block without words.
    QTest::newRow("several blocks")
        << "good line\nbadd line\n\nthird lnie" << QStringList {"badd", "lnie"};
    QTest::newRow("unicode letters")
        << QString::fromUtf8("Gr\u00fc\u00dfe aus M\u00fcnchen, sch\u00f6en \u00c4pfel")
        << QStringList {QString::fromUtf8("sch\u00f6en")};
}

void TestHighlighter::marksMisspeltWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    QTextEdit edit;
    edit.setPlainText(text);
    Highlighter h(&edit, QColor());
    // The row's tag picks the dictionary, so renaming "unicode letters" in the data function would
    // check the German text as English.
    h.setCurrentLanguage(QLatin1String(QTest::currentDataTag()) == QLatin1String("unicode letters")
                             ? QStringLiteral("de_DE")
                             : QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    // Joined into one string, a mismatch prints both lists whole.
    QCOMPARE(markedWords(edit.document()).join(QLatin1Char('|')), marked.join(QLatin1Char('|')));
    // The marks are read from the highlighter's own ranges; none of them may turn up as a format
    // in a block's layout.
    QCOMPARE(spellFormatsInLayouts(edit.document()), 0);
}

void TestHighlighter::colour()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("hosue"));
    {
        // The inner scope ends this highlighter before the second one attaches to the same
        // document.
        Highlighter h(&edit, QColor());
        QCOMPARE(h.misspelledColor(), QColor(Qt::red));
    }
    Highlighter h(&edit, QColor(Qt::blue));
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    // Ranges are asked for one block at a time, and the single word here gives a single range.
    const auto formats = h.misspelledRanges(edit.document()->begin());
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats.at(0).format.underlineColor(), QColor(Qt::blue));
}

void TestHighlighter::languageSwitchAndRehighlight()
{
    QTextEdit edit;
    edit.setPlainText(QString::fromUtf8("Das Haus ist sch\u00f6n und gro\u00df."));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    QVERIFY(markedWords(edit.document()).contains(QStringLiteral("Haus")));
    h.setCurrentLanguage(QStringLiteral("de_DE"));
    QVERIFY(waitUntilChecked(&h));
    QCOMPARE(h.currentLanguage(), QStringLiteral("de_DE"));
    // An empty list shows two things: the German words pass now, and the marks from the English
    // check are gone.
    QCOMPARE(markedWords(edit.document()), QStringList());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    // Asked for right after a switch, while that switch's own recheck may still be waiting; the
    // two together must still end with the English marks.
    h.rehighlight();
    QVERIFY(waitUntilChecked(&h));
    QVERIFY(markedWords(edit.document()).contains(QStringLiteral("Haus")));
    // An unavailable language checks nothing.
    h.setCurrentLanguage(QStringLiteral("../de_DE"));
    QVERIFY(waitUntilChecked(&h));
    // A name that looks like a path finds no dictionary. The check must still count as complete,
    // and the English marks from before must go.
    QVERIFY(!h.spellCheckerFound());
    QCOMPARE(markedWords(edit.document()), QStringList());
}

void TestHighlighter::blockNeedsCheckingIsHonoured()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("> quoetd line\nmine is wrnog\n> agian"));
    QuoteSkippingDecorator decorator(&edit);
    decorator.highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    decorator.highlighter()->rehighlight();
    QVERIFY(waitUntilChecked(decorator.highlighter()));
    QCOMPARE(markedWords(edit.document()), QStringList {"wrnog"});
    // No menu on an unchecked block either.
    int start = 0;
    // Position 4 lies inside "quoetd", which starts at 2, so only the decorator's refusal of the
    // block explains the false. The length pointer may be null when a caller doesn't need it.
    QVERIFY(!decorator.highlighter()->misspelledWordAt(4, &start, nullptr));
}

void TestHighlighter::typingRechecksOnlyThatParagraph()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("first paragrpah\nsecond one\nthird paragrpah"));
    CountingHighlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    // Forgets the first check of all three blocks, so what follows is recorded for the edit alone.
    h.seen.clear();
    QTextCursor c(edit.document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral(" mroe"));
    QVERIFY(waitUntilChecked(&h));
    // A single entry: the edited paragraph was highlighted once, with its new text, and its
    // neighbours not at all.
    QCOMPARE(h.seen, QStringList {"second one mroe"});
    // The marks of the paragraphs that were not rechecked have to survive the edit next to them.
    QCOMPARE(markedWords(edit.document()), (QStringList {"paragrpah", "mroe", "paragrpah"}));
}

void TestHighlighter::largeDocumentIsCheckedInSlices()
{
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog, wrd again.\n");
    text += QStringLiteral("The very lsat line.");
    QTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    // Waits while the edit is still empty, so that the language is in place and the text set next
    // is the only work left.
    QVERIFY(waitUntilChecked(&h));
    edit.setPlainText(text);
    // Not all of it at once...
    QVERIFY(!h.isCheckingComplete());
    // ...but all of it in the end.
    QVERIFY(waitUntilChecked(&h, 120000));
    const QStringList marked = markedWords(edit.document());
    // One "wrd" on each line, so an exact 6000 rules out both a block skipped between slices and a
    // mark counted twice.
    QCOMPARE(marked.count(QStringLiteral("wrd")), 6000);
    QCOMPARE(marked.last(), QStringLiteral("lsat"));
}

void TestHighlighter::visibleBlocksComeFirst()
{
    QString text;
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("Line with a wrd in it.\n");
    QTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    // Set after the language is ready, so all 40000 lines are waiting for their check when the
    // view is moved.
    edit.setPlainText(text);
    QTextCursor c(edit.document()->findBlockByNumber(30000));
    edit.setTextCursor(c);
    edit.ensureCursorVisible();
    // The block at the top left corner of the viewport, found from a pixel, so it is one that is
    // really in view.
    const QTextBlock shown = edit.cursorForPosition(QPoint(5, 5)).block();
    // Makes sure the scrolling worked; near the top of the document the visible block would come
    // first in plain document order too.
    QVERIFY(shown.blockNumber() > 29000);
    auto marked = [&h](const QTextBlock &b) { return !h.misspelledRanges(b).isEmpty(); };
    QVERIFY(!marked(shown));
    // One turn of the event loop at a time: the visible block is marked while the blocks above
    // it are still waiting.
    QElapsedTimer t;
    t.start();
    // processEvents() is called directly so that the state is looked at after each turn. The time
    // limit ends the loop if the mark fails to come, and the check below then reports it.
    while (!marked(shown) && t.elapsed() < 20000)
        QCoreApplication::processEvents();
    QVERIFY(marked(shown));
    // Block 25000 lies above the view. Going through the document from the top would have marked
    // it before the visible one.
    QVERIFY(!marked(edit.document()->findBlockByNumber(25000)));
    QVERIFY(waitUntilChecked(&h, 120000));
    QVERIFY(marked(edit.document()->findBlockByNumber(25000)));
    // The text ends with a newline, so the last block is empty and the one before it holds the
    // last line with a word to mark.
    QVERIFY(marked(edit.document()->lastBlock().previous()));
}

// Marks already set when QSyntaxHighlighter's first walk comes cost it a relayout of the rest of
// the document for every such block, which on many short lines blocks for a long time.
class WalkWatchingHighlighter : public Highlighter
{
public:
    using Highlighter::Highlighter;
    // Set from outside by a queued call once the first walk is done; later calls of
    // highlightBlock() then no longer count.
    bool walkOver = false;
    int seenInWalk = 0;
    int markedInWalk = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        if (!walkOver) {
            ++seenInWalk;
            // Looked at before the base class handles the block, so it tells what the walk found
            // on arrival and not what this call adds.
            if (!currentBlock().layout()->formats().isEmpty()) {
                ++markedInWalk;
            }
        }
        Highlighter::highlightBlock(text);
    }
};

void TestHighlighter::firstWalkFindsNoMarks()
{
    const int lines = 3000;
    QTextEdit edit;
    edit.resize(400, 300);
    edit.setPlainText(repeatedLines(QStringLiteral("Line with a wrd in it."), lines));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Attached from a timer while other timers keep the loop busy, as in an application: the
    // idle work started there could otherwise come before the walk.
    QTimer busy;
    busy.setInterval(0);
    busy.start();
    // Declared after the edit, so the highlighter goes first. It stays null until the timer below
    // fires, which is why the wait tests the pointer before the flag.
    std::unique_ptr<WalkWatchingHighlighter> h;
    QTimer::singleShot(0, &edit, [&h, &edit] {
        h = std::make_unique<WalkWatchingHighlighter>(&edit, QColor());
        h->setCurrentLanguage(QStringLiteral("en_US"));
        // Posted after the walk the highlighter's construction posted.
        WalkWatchingHighlighter *watched = h.get();
        // Queued calls are delivered in the order they were posted, so this one lands behind the
        // walk. With the highlighter as its context, it is dropped if the highlighter goes first.
        QMetaObject::invokeMethod(
            watched, [watched] { watched->walkOver = true; }, Qt::QueuedConnection);
    });
    QVERIFY(QTest::qWaitFor([&h] { return h && h->walkOver; }, 30000));
    // Without this a walk that had not yet happened would pass with zero marks. A block may be
    // visited more than once, hence at least and not exactly.
    QVERIFY(h->seenInWalk >= lines);
    QCOMPARE(h->markedInWalk, 0);
    QVERIFY(waitUntilChecked(h.get(), 120000));
    QCOMPARE(markedWords(edit.document()).count(QStringLiteral("wrd")), lines);
}

// The path column is a plain string that the test turns into a call; a name it doesn't know ends
// up in its last branch, which deactivates the highlighter. The language column is the one in
// force after that call.
void TestHighlighter::recheckingPathsAreSliced_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("language");
    // Each row its own words: ignored and added words stay for the rest of the run.
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<QString>("added");
    QTest::newRow("language") << "language"
                              << "de_DE"
                              << "zorblata"
                              << "qwixlema";
    QTest::newRow("ignore") << "ignore"
                            << "en_US"
                            << "zorblatb"
                            << "qwixlemb";
    QTest::newRow("add to dictionary") << "add"
                                       << "en_US"
                                       << "zorblatc"
                                       << "qwixlemc";
    QTest::newRow("rehighlight") << "rehighlight"
                                 << "en_US"
                                 << "zorblatd"
                                 << "qwixlemd";
    QTest::newRow("deactivate") << "deactivate"
                                << "en_US"
                                << "zorblate"
                                << "qwixleme";
}

// Each path that rechecks the whole document leaves the old marks in place, does only part of
// the work at once, and ends with every mark right.
void TestHighlighter::recheckingPathsAreSliced()
{
    QFETCH(QString, path);
    QFETCH(QString, language);
    QFETCH(QString, ignored);
    QFETCH(QString, added);
    // Three words to mark on each line: one that stays misspelt and the two that the row may
    // ignore or add. Each of them therefore occurs once per line in the count taken before the
    // path is run.
    const QString line = QStringLiteral("A wrongg line with %1 and %2, long enough to make the "
                                        "whole document take a while.")
                             .arg(ignored, added);
    const int lines = 5000;
    QTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setPlainText(repeatedLines(line, lines));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h, 120000));
    const QStringList before = markedWords(edit.document());
    QCOMPARE(before.count(QStringLiteral("wrongg")), lines);
    QCOMPARE(before.count(ignored), lines);
    QCOMPARE(before.count(added), lines);

    if (path == QLatin1String("language")) {
        h.setCurrentLanguage(language);
    } else if (path == QLatin1String("ignore")) {
        h.ignoreWord(ignored);
    } else if (path == QLatin1String("add")) {
        h.addWordToDictionary(added);
    } else if (path == QLatin1String("rehighlight")) {
        h.rehighlight();
    } else {
        h.setActive(false);
    }
    // Asked before the event loop has turned, so a path that did all its work inside the call
    // would fail here.
    QVERIFY(!h.isCheckingComplete());
    // The last line has not been rechecked yet and keeps its marks meanwhile.
    QVERIFY(!h.misspelledRanges(edit.document()->lastBlock()).isEmpty());
    QVERIFY(waitUntilChecked(&h, 120000));

    // The answer for one line, from a fresh check (which sees the session's ignored words and
    // the personal dictionary too), repeated on every line.
    QList<Mark> perLine;
    // For "deactivate" the list stays empty, and so does the expected result built from it:
    // switching the check off must remove all marks.
    if (path != QLatin1String("deactivate")) {
        perLine = freshMarks(line, language);
        QVERIFY(!perLine.isEmpty());
    }
    // Tells whether the fresh check of a single line marks the given word; with an empty list it
    // answers false.
    const auto marksWord = [&perLine](const QString &word) {
        return std::any_of(perLine.cbegin(), perLine.cend(),
                           [&word](const Mark &m) { return m.word == word; });
    };
    // Guards the expectation itself: the ignored word may be missing from the fresh marks only on
    // the path that ignores it, and the next line asks the same of the added word.
    QCOMPARE(marksWord(ignored), path != QLatin1String("ignore") && !perLine.isEmpty());
    QCOMPARE(marksWord(added), path != QLatin1String("add") && !perLine.isEmpty());
    QList<Mark> expected;
    for (int i = 0; i < lines; ++i) {
        for (const Mark &m : std::as_const(perLine)) {
            // Each line takes its own length plus one for the newline. If a line had 10 characters
            // and a mark at 2, the mark on the third line (i = 2) would be at 2 + 2 * 11 = 24.
            expected.append(Mark {m.position + i * int(line.size() + 1), m.word});
        }
    }
    QCOMPARE(marks(edit.document()), expected);
}

// Builds text that is the same on every run, so tests can count on its words and positions. Three
// of the eleven words in the pool are misspelt, and there is no newline, so the result stays a
// single block.
QString longParagraph(int words)
{
    static const char *const pool[] = {"the",   "house", "wrnog",   "is",     "near", "teh",
                                       "river", "and",   "zorblat", "stands", "tall"};
    QString text;
    for (int i = 0; i < words; ++i) {
        // As 4 and 11 have no common factor, each run of eleven uses every word once, and i / 11
        // shifts the next run by one. The first run goes "the near zorblat house"; the second
        // starts at (44 + 1) % 11 = 1, "house".
        text += QLatin1String(pool[(i * 4 + i / 11) % 11]);
        // Each thirteenth word gets a comma, which moves against the runs of eleven. The text ends
        // with a space either way, so a word can be appended directly.
        text += i % 13 == 12 ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    return text;
}

// One block of many pieces: checked a piece per slice, not at once, and all of it in the end.
void TestHighlighter::longBlockIsCheckedInPieces()
{
    const QString text = longParagraph(40000);
    QTextEdit edit;
    edit.setPlainText(text);
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    // One turn is enough to start the check but must not be enough to finish this block.
    QCoreApplication::processEvents();
    QVERIFY(!h.isCheckingComplete());
    QVERIFY(waitUntilChecked(&h, 120000));
    const QStringList marked = markedWords(edit.document());
    const QStringList misspelt {"wrnog", "teh", "zorblat"};
    int expected = 0;
    for (const QString &w : misspelt) {
        // Counts whole words in the text itself, so the expected number does not depend on the
        // checker.
        expected += int(text.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(w))));
        QVERIFY(marked.contains(w));
    }
    QVERIFY(expected > 1000);
    // The total must agree, and the loop below allows no other word among the marks; together they
    // rule out a word lost or marked twice where two pieces meet.
    QCOMPARE(marked.size(), expected);
    for (const QString &w : marked) {
        QVERIFY(misspelt.contains(w));
    }
}

void TestHighlighter::editsInLongBlock_data()
{
    // The test scales this to the current length of the block, so one row fits both rounds
    // although the block has changed in between.
    QTest::addColumn<int>("position"); // in thousandths of the text
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("letter into a misspelt word") << 500 << 0 << "x";
    QTest::newRow("misspelt word typed") << 500 << 0 << " qwertzuiop ";
    QTest::newRow("space removed") << 250 << 1 << "";
    QTest::newRow("word split") << 750 << 0 << " ";
    QTest::newRow("at the start") << 0 << 0 << "Teh ";
    QTest::newRow("at the end") << 1000 << 0 << " endd";
    // Replaces 100 characters with more text than the block had to begin with, so most of the
    // block is new after the edit.
    QTest::newRow("large paste") << 400 << 100 << longParagraph(8000);
    QTest::newRow("url typed") << 600 << 0 << " http://exmaple.com/wrnog ";
    QTest::newRow("combining mark") << 300 << 0 << QString::fromUtf8(" \u0301");
}

// After edits in a long block every mark is where a fresh check puts it, whichever way the
// block was rechecked.
void TestHighlighter::editsInLongBlock()
{
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    // The long block sits between two short ones. An offset lost between block and document
    // positions would show up as a shift of all marks in it, since it starts at 20 and not at 0.
    edit.setPlainText(QStringLiteral("A short first line.\n") + longParagraph(6000)
                      + QStringLiteral("\nAnd a lsat line."));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h, 120000));
    // The handle stays good through the edits because none of the inserted texts has a newline;
    // its position and length are asked for anew in each round.
    const QTextBlock block = edit.document()->findBlockByNumber(1);
    QTextCursor c(edit.document());
    // Twice, so that the second edit meets the result of the first.
    for (int round = 0; round < 2; ++round) {
        // length() counts the block separator, hence the minus one. In a block of 1000 characters
        // starting at 20, position 500 gives 20 + 500 = 520, and 1000 gives the end of its text.
        const int at = block.position() + (block.length() - 1) * position / 1000;
        // The second round edits 37 characters further left, or at the block's start where that
        // would go past it.
        c.setPosition(qMax(block.position(), at - round * 37));
        // Keeps the selection within the block, so that removing characters can't join it with the
        // next one. With nothing to remove the selection is empty and insertText() only inserts.
        c.setPosition(qMin(c.position() + removed, block.position() + block.length() - 1),
                      QTextCursor::KeepAnchor);
        c.insertText(inserted);
        QVERIFY(waitUntilChecked(&h, 120000));
        QCOMPARE(marks(edit.document()), freshMarks(edit.toPlainText()));
    }
}

void TestHighlighter::editWhileLongBlockIsChecked_data()
{
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("after the checked part") << true;
    QTest::newRow("inside the checked part") << false;
}

// An edit in a long block half way through its check: the check goes on or starts again, and
// the marks end up where a fresh check puts them.
void TestHighlighter::editWhileLongBlockIsChecked()
{
    QFETCH(bool, atEnd);
    QTextEdit edit;
    edit.setPlainText(longParagraph(20000));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    // A few turns get the check going, and the assertion after the loop makes sure it has not
    // finished, so the edit really falls in the middle of it.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    QVERIFY(!h.isCheckingComplete());
    QTextCursor c(edit.document());
    c.movePosition(atEnd ? QTextCursor::End : QTextCursor::Start);
    c.insertText(atEnd ? QStringLiteral(" lastt") : QStringLiteral("Frist "));
    QVERIFY(waitUntilChecked(&h, 120000));
    const QList<Mark> expected = freshMarks(edit.toPlainText());
    // A fresh check that timed out returns an empty list; this stops the comparison from resting
    // on one.
    QVERIFY(expected.size() > 1000);
    QCOMPARE(marks(edit.document()), expected);
}

// The word under the cursor deep inside a long block, at its start, inside and at its end.
void TestHighlighter::misspelledWordAtInLongBlock()
{
    const QString half = longParagraph(3000);
    const QString text = half + QStringLiteral("wrnog ") + half + QStringLiteral("qwertzuiop");
    QTextEdit edit;
    edit.setPlainText(text);
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    // The first half ends with a space, so its length is the position where "wrnog" starts.
    const int word = int(half.size());
    // The third position is just behind the five letters: a cursor that touches the end of a word
    // still counts as being on it.
    for (const int at : {word, word + 2, word + 5}) {
        int start = -1;
        int length = -1;
        QVERIFY(h.misspelledWordAt(at, &start, &length));
        QCOMPARE(start, word);
        QCOMPARE(length, 5);
    }
    // "qwertzuiop" has ten letters and ends the text. The position asked about below lies behind
    // the last character, where there is nothing to its right.
    const int last = int(text.size()) - 10;
    int start = -1;
    QVERIFY(h.misspelledWordAt(int(text.size()), &start, nullptr));
    QCOMPARE(start, last);
    // Searching from the inserted word lands in the second half. The match starts at the space, so
    // adding 3 puts the position between the "i" and "v" of a correct word.
    const int correct = int(text.indexOf(QLatin1String(" river "), word));
    QVERIFY(correct > word);
    QVERIFY(!h.misspelledWordAt(correct + 3, &start, nullptr));
}

void TestHighlighter::pendingBlocksEndWhenNothingIsChecked_data()
{
    // The number selects the way in which checking ends: 0 deactivates, 1 picks a language without
    // a dictionary, 2 makes the decorator refuse all blocks.
    QTest::addColumn<int>("how");
    QTest::newRow("deactivated") << 0;
    QTest::newRow("unavailable language") << 1;
    QTest::newRow("blocks not wanted") << 2;
}

// Blocks left for later must not keep the idle-time check running for ever once there is
// nothing to check.
void TestHighlighter::pendingBlocksEndWhenNothingIsChecked()
{
    QFETCH(int, how);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Some wrods on a line that is long enough to take some time.\n");
    QTextEdit edit;
    SwitchableDecorator decorator(&edit);
    Highlighter *h = decorator.highlighter();
    h->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(h));
    edit.setPlainText(text);
    // Blocks must be waiting at this point, or the three ways below would have nothing to bring to
    // an end.
    QVERIFY(!h->isCheckingComplete());
    if (how == 0)
        h->setActive(false);
    else if (how == 1)
        h->setCurrentLanguage(QStringLiteral("xx_YY"));
    else {
        // The flag has to be set before rehighlight(), so that the renewed pass already gets the
        // refusals.
        decorator.skipAll = true;
        h->rehighlight();
    }
    QVERIFY(waitUntilChecked(h, 60000));
    QCOMPARE(markedWords(edit.document()), QStringList());
}

void TestHighlighter::menuReplacesWordInOneUndoStep()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("I like teh cat."));
    edit.resize(400, 200);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    SpellCheckDecorator decorator(&edit);
    decorator.highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(decorator.highlighter()));
    QCOMPARE(markedWords(edit.document()), QStringList {"teh"});

    ModalFixture fixture;
    // Queued before the event is sent: the menu runs inside sendEvent(), so the answer has to be
    // ready by then.
    fixture.enqueue(ModalFixture::triggerMenuEntry(QStringLiteral("the")));
    // Position 8 is between the "t" and the "e" of "teh", which starts at 7.
    QContextMenuEvent event = mouseMenuEventAt(&edit, 8);
    QApplication::sendEvent(edit.viewport(), &event);
    QCOMPARE(fixture.shown().size(), 1);
    const QStringList entries = fixture.shown().at(0).menuEntries;
    QVERIFY(entries.contains(QStringLiteral("the")));
    QVERIFY(entries.contains(QStringLiteral("Ignore")));
    QVERIFY(entries.contains(QStringLiteral("Add to Dictionary")));
    QCOMPARE(edit.toPlainText(), QStringLiteral("I like the cat."));
    QVERIFY(waitUntilChecked(decorator.highlighter()));
    QCOMPARE(markedWords(edit.document()), QStringList());
    edit.document()->undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("I like teh cat."));
    // setPlainText() starts with an empty undo history, so after one undo nothing may be left.
    // Deleting the old word and inserting the new one as separate steps would fail here or on the
    // line above.
    QVERIFY(!edit.document()->isUndoAvailable());
}

void TestHighlighter::menuIgnoreAndAdd()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("Flurbish and Grombitz, flurbish."));
    edit.resize(400, 200);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    SpellCheckDecorator decorator(&edit);
    decorator.highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(decorator.highlighter()));
    QCOMPARE(markedWords(edit.document()), (QStringList {"Flurbish", "Grombitz", "flurbish"}));

    ModalFixture fixture;
    fixture.enqueue(ModalFixture::triggerMenuEntry(QStringLiteral("Ignore")));
    QContextMenuEvent first = mouseMenuEventAt(&edit, 3);
    QApplication::sendEvent(edit.viewport(), &first);
    // Only the capitalised form was ignored; "flurbish" keeps its mark, so ignoring respects case.
    // There is no wait before this line: a text this short must be right again when the menu
    // closes.
    QCOMPARE(markedWords(edit.document()), (QStringList {"Grombitz", "flurbish"}));

    // From the keyboard, at the text cursor.
    QTextCursor c(edit.document());
    // "Grombitz" starts at 13, so the cursor stands inside it.
    c.setPosition(16);
    edit.setTextCursor(c);
    fixture.enqueue(ModalFixture::triggerMenuEntry(QStringLiteral("Add to Dictionary")));
    // A keyboard event carries no useful point, so the word has to come from the text cursor. It
    // goes to the edit itself, whereas the mouse events go to the viewport.
    QContextMenuEvent second(QContextMenuEvent::Keyboard, QPoint(), edit.mapToGlobal(QPoint()));
    QApplication::sendEvent(&edit, &second);
    QCOMPARE(fixture.shown().size(), 2);
    QCOMPARE(markedWords(edit.document()), QStringList {"flurbish"});
    // A Speller made afresh has to know the word, so adding it reached the personal dictionary and
    // not just this highlighter.
    QVERIFY(Quillet::Speller(QStringLiteral("en_US"))
                .personalWords()
                .contains(QStringLiteral("Grombitz")));
    QCOMPARE(edit.toPlainText(), QStringLiteral("Flurbish and Grombitz, flurbish."));
}

void TestHighlighter::ownMenuElsewhere()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("A good word and a bda one."));
    edit.resize(400, 200);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    SpellCheckDecorator decorator(&edit);
    decorator.highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(decorator.highlighter()));

    ModalFixture fixture;
    fixture.enqueue(ModalFixture::reject());
    // Position 3 is inside "good", a correct word, so the spelling entries have no place in this
    // menu.
    QContextMenuEvent event = mouseMenuEventAt(&edit, 3);
    QApplication::sendEvent(edit.viewport(), &event);
    // The edit's own menu is a non-blocking popup.
    QVERIFY(fixture.waitForShown(1));
    const QStringList entries = fixture.shown().at(0).menuEntries;
    QVERIFY(!entries.contains(QStringLiteral("Ignore")));
    // Compared by its beginning, as the text of an entry may go on with a shortcut.
    QVERIFY(std::any_of(entries.cbegin(), entries.cend(), [](const QString &e) {
        return e.startsWith(QLatin1String("Select All"));
    }));
    QCOMPARE(edit.toPlainText(), QStringLiteral("A good word and a bda one."));
}

void TestHighlighter::deletingDecoratorRemovesMarks()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("one wrnog word"));
    auto *decorator = new SpellCheckDecorator(&edit);
    // The guarded pointer turns null when the object is deleted, which the check after the delete
    // relies on. In this short document the highlighter goes with its decorator, whereas
    // decoratorGoesWithoutRelayout() meets the same one again.
    QPointer<Highlighter> h = decorator->highlighter();
    h->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(h));
    QCOMPARE(markedWords(edit.document()), QStringList {"wrnog"});
    delete decorator;
    QVERIFY(h.isNull());
    QCOMPARE(markedWords(edit.document()), QStringList());
    // New text after the decorator has gone would bring marks back if something were still
    // connected to the document.
    edit.append(QStringLiteral("anotehr wrnog"));
    QCoreApplication::processEvents();
    QCOMPARE(markedWords(edit.document()), QStringList());
    // What the highlighter attached to the blocks has to be gone too, not just the visible marks.
    QVERIFY(edit.document()->begin().userData() == nullptr);
}

void TestHighlighter::quickLanguageSwitches_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("typeMeanwhile");
    const QStringList back {"de_DE", "en_US"};
    const QStringList on {"de_DE", "xx_YY", "de_DE"};
    const QStringList away {"de_DE", "xx_YY"};
    QTest::newRow("there and back") << back << false;
    QTest::newRow("on through an unknown one") << on << false;
    QTest::newRow("to an unknown one") << away << false;
    QTest::newRow("there and back, typing") << back << true;
    QTest::newRow("on through an unknown one, typing") << on << true;
}

// Switches that follow each other before the event loop turns, on a shown edit where the visible
// blocks come first, end with the marks of the last language, also when typing comes between.
void TestHighlighter::quickLanguageSwitches()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, typeMeanwhile);
    const QString line = QString::fromUtf8("Das Haus ist sch\u00f6n, the house is wrongg.");
    const int lines = 3000;
    QTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.setPlainText(repeatedLines(line, lines));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h, 120000));
    // The event loop does not turn between these calls, so each switch meets the unfinished work
    // of the one before.
    for (const QString &language : std::as_const(languages)) {
        h.setCurrentLanguage(language);
    }
    QVERIFY(!h.isCheckingComplete());
    QString text = repeatedLines(line, lines);
    if (typeMeanwhile) {
        // One turn lets the recheck begin, so that the typing falls between its slices instead of
        // before them.
        QCoreApplication::processEvents();
        QTextCursor c(edit.document()->findBlockByNumber(lines / 2));
        c.insertText(QStringLiteral("Hauss "));
        text = edit.toPlainText();
    }
    QVERIFY(waitUntilChecked(&h, 120000));
    // Only the last language counts; for the rows that end in the unknown one, both the fresh
    // check and this document must have no marks.
    const bool known = languages.last() != QLatin1String("xx_YY");
    QCOMPARE(h.spellCheckerFound(), known);
    QCOMPARE(marks(edit.document()), freshMarks(text, languages.last()));
    // Keeps the comparison above from passing on two empty lists when the last language has a
    // dictionary.
    QCOMPARE(marks(edit.document()).isEmpty(), !known);
}

// The old dictionary is still held when the highlighter goes: nothing is left behind.
void TestHighlighter::deletedDuringLanguageSwitch()
{
    QTextEdit edit;
    edit.setPlainText(repeatedLines(QStringLiteral("one wrnog word"), 100));
    auto *h = new Highlighter(&edit, QColor());
    h->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(h));
    QCOMPARE(markedWords(edit.document()).count(QStringLiteral("wrnog")), 100);
    h->setCurrentLanguage(QStringLiteral("de_DE"));
    // Deleted before the event loop could turn, while the recheck in German is still outstanding.
    delete h;
    // Gives anything still posted or timed a chance to run after the highlighter has gone.
    QCoreApplication::processEvents();
    QCOMPARE(markedWords(edit.document()), QStringList());
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        QVERIFY(b.userData() == nullptr);
    }
}

// A highlighter that is a child of its document goes with it, and by then no longer sees it:
// QSyntaxHighlighter then skips clearing the formats of every block, a relayout of the whole
// document. Editors rely on this to let a highlighter they no longer use go cheaply.
void TestHighlighter::goesWithItsDocumentWithoutWalkingIt()
{
    auto *edit = new QTextEdit;
    edit->setPlainText(QStringLiteral("one wrnog word"));
    // Starts as true, so the false at the end must have been written by the destructor.
    bool sawDocument = true;
    const QPointer<Highlighter> h = new DocumentWatchingHighlighter(edit, &sawDocument);
    h->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(h));
    QCOMPARE(markedWords(edit->document()), QStringList {"wrnog"});
    // As a child of the document the highlighter is deleted by the QObject destructor, after
    // guarded pointers to the document have been cleared. Left with another parent it could go
    // while the document was still in reach.
    h->setParent(edit->document());
    delete edit;
    QVERIFY(h.isNull());
    QVERIFY(!sawDocument);
}

// An edit that shows another document has none of the highlighter's blocks in view: the
// highlighter keeps to its own document.
void TestHighlighter::otherDocumentInTheEditIsLeftAlone()
{
    // Both documents are declared before the edit, so they outlive it.
    QTextDocument own;
    QTextDocument other;
    own.setPlainText(QStringLiteral("one wrnog word"));
    other.setPlainText(QStringLiteral("anotehr speling"));
    QTextEdit edit;
    edit.resize(400, 200);
    edit.setDocument(&own);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    auto *h = new Highlighter(&edit, QColor());
    h->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(h));
    edit.setDocument(&other);
    // The visible blocks now belong to the other document. The recheck must not take them for its
    // own, and must still get through the blocks that no view shows.
    h->rehighlight();
    QVERIFY(waitUntilChecked(h));
    QCOMPARE(markedWords(&other), QStringList());
    QCOMPARE(markedWords(&own), QStringList {"wrnog"});
    QVERIFY(!other.begin().userData());
}

// Counts the blocks it is asked about, and the turns of the event loop they were asked in.
class TurnCountingDecorator : public SpellCheckDecorator
{
public:
    using SpellCheckDecorator::SpellCheckDecorator;
    // Called from within a slice, on the first block asked about in a new turn, with the number of
    // such turns so far. It may be empty.
    std::function<void(int)> onNewTurn;
    int turn = 0;
    // Mutable because the question about a block is const. Starting at -1, it differs from turn 0,
    // so the first turn is counted as well.
    mutable int lastTurn = -1;
    mutable int turnsSeen = 0;
    bool blockNeedsChecking(const QString &) const override
    {
        // Many blocks are asked about in one turn; only the first of them passes here, so
        // turnsSeen counts turns with checking and not blocks.
        if (turn != lastTurn) {
            lastTurn = turn;
            ++turnsSeen;
            if (onNewTurn) {
                onNewTurn(turnsSeen);
            }
        }
        return true;
    }
};

// A timer that came due during one slice fires before the next slice.
void TestHighlighter::timersDueDuringASliceGoFirst()
{
    QTextEdit edit;
    edit.resize(400, 300);
    edit.setPlainText(
        repeatedLines(QStringLiteral("Some wrods on a line that is long enough."), 40000));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCoreApplication::processEvents();
    TurnCountingDecorator decorator(&edit);
    QTimer ticker;
    // With an interval of zero it fires about once per turn of the event loop, and that is what
    // moves the decorator's turn number on.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&decorator] { ++decorator.turn; });
    ticker.start();
    // The slices of the third turn that checks blocks start a timer; by the time it fires no
    // further slice may have run.
    constexpr int probeAt = 3;
    int atProbeTimeout = -1;
    QTimer probe;
    probe.setSingleShot(true);
    connect(&probe, &QTimer::timeout, this, [&] { atProbeTimeout = decorator.turnsSeen; });
    decorator.onNewTurn = [&probe](int turns) {
        if (turns == probeAt) {
            // Started in the middle of a slice and due at once, so it is already waiting when that
            // slice ends.
            probe.start(0);
        }
    };
    decorator.highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(decorator.highlighter(), 120000));
    // Checking must have gone on after the probe was started, or there would have been no later
    // slice that could overtake it.
    QVERIFY(decorator.turnsSeen > probeAt);
    // A 4 would mean that another slice ran before the timer; -1 would mean that the timer did not
    // fire by then.
    QCOMPARE(atProbeTimeout, probeAt);
}

// Loading a dictionary takes its time: the call ends without marking, and a timer started just
// after it fires before the first slice.
void TestHighlighter::languageSwitchEndsBeforeTheFirstSlice()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("one wrnog word"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    Highlighter h(&edit, QColor());
    // An unknown language first, so that the highlighter is set up and idle, and the switch below
    // is the only work going on.
    h.setCurrentLanguage(QStringLiteral("xx_YY"));
    QVERIFY(waitUntilChecked(&h));
    QVERIFY(!h.spellCheckerFound());
    // A value the document can't produce: if the probe had not fired, the comparison at the end
    // would fail instead of passing on an empty list.
    QStringList atProbe {QStringLiteral("not yet")};
    QTimer probe;
    probe.setSingleShot(true);
    connect(&probe, &QTimer::timeout, this, [&] { atProbe = markedWords(edit.document()); });
    h.setCurrentLanguage(QStringLiteral("en_US"));
    probe.start(1);
    // Looks right after the call, before any event is handled, so marks set within
    // setCurrentLanguage() itself would show.
    QCOMPARE(markedWords(edit.document()), QStringList());
    QVERIFY(waitUntilChecked(&h));
    QCOMPARE(atProbe, QStringList());
    QCOMPARE(markedWords(edit.document()), QStringList {"wrnog"});
}

// The same words underlined the way a highlighter used to: as formats of the blocks' layouts.
void markAsFormats(QTextDocument *doc, const QList<Mark> &marks, const QTextCharFormat &format)
{
    for (const Mark &m : marks) {
        QTextBlock b = doc->findBlock(m.position);
        // setFormats() replaces the whole list, so the existing formats are read first and the new
        // one appended. A block with several marked words would otherwise keep only the last.
        QList<QTextLayout::FormatRange> formats = b.layout()->formats();
        // Turns the document position back into one within the block, the reverse of what marks()
        // does.
        formats.append(
            QTextLayout::FormatRange {m.position - b.position(), int(m.word.size()), format});
        b.layout()->setFormats(formats);
    }
    // Formats set on a layout directly do not announce themselves; this makes the document lay out
    // and paint its contents again.
    doc->markContentsDirty(0, doc->characterCount());
}

// Pixels where two views of @p edit differ, other than at either end of a marked word: Qt shapes
// a word with a format of its own apart from its neighbours, which can end its underline a
// pixel sooner or later.
int strayPixels(const QImage &a, const QImage &b, const QTextEdit &edit, const QList<Mark> &marks)
{
    QList<QRect> ends;
    for (const Mark &m : marks) {
        for (const int at : {m.position, m.position + int(m.word.size())}) {
            QTextCursor c(edit.document());
            c.setPosition(at);
            // Two pixels of tolerance on either side of the cursor's place. The rectangles are in
            // viewport coordinates, as the grabbed images are, so the two can be compared
            // directly.
            ends.append(edit.cursorRect(c).adjusted(-2, 0, 2, 0));
        }
    }
    int stray = 0;
    // Runs over the size of the first image, so callers compare the sizes beforehand.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)
                && std::none_of(ends.cbegin(), ends.cend(),
                                [x, y](const QRect &r) { return r.contains(x, y); })) {
                ++stray;
            }
        }
    }
    return stray;
}

// Handles pending events first, so that outstanding layout work and scrolling are in the picture,
// then renders the viewport without the frame and scroll bars.
QImage shot(QTextEdit &edit)
{
    QCoreApplication::processEvents();
    return edit.viewport()->grab().toImage();
}

void TestHighlighter::marksLookAsFormatsDid_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("html");
    const QString english =
        QStringLiteral("A wrnog word, teh next one and a third mistkae in a line "
                       "long enough to wrap in the view: sentense.");
    QTest::newRow("wrapped lines") << english << true << false << false;
    QTest::newRow("long lines, scrolled sideways") << english << false << false << false;
    QTest::newRow("right to left") << QString::fromUtf8("שלום wrnog עולם "
                                                        "مرحبا teh טוב")
                                   << true << true << false;
    QTest::newRow("tables and lists")
        << QStringLiteral("<table border=\"1\"><tr><td>A wrnog cell</td><td>and teh next, "
                          "taller<br>than the first</td></tr></table>"
                          "<ul><li>an itme</li><li><b>bold mistkae</b> here</li></ul>")
        << true << false << true;
}

// What a person sees: the marks drawn over the edit look as the same words marked as formats,
// after scrolling and resizing too.
void TestHighlighter::marksLookAsFormatsDid()
{
    QFETCH(QString, line);
    QFETCH(bool, wrap);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, html);
    const QString text = repeatedLines(line, 300);
    // The three edits get identical settings, text and size, so the way their marks are made is
    // the only difference left between them.
    auto prepare = [&](QTextEdit &e) {
        e.setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        e.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        if (html) {
            e.setHtml(text);
        } else {
            e.setPlainText(text);
        }
        e.resize(420, 300);
        e.show();
    };
    QTextEdit edit;
    QTextEdit reference;
    QTextEdit plain;
    prepare(edit);
    prepare(reference);
    prepare(plain);
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h, 60000));
    const QList<Mark> marked = marks(edit.document());
    // At least one mark for each of the 300 repetitions, so the pictures have something to compare
    // wherever the view is scrolled.
    QVERIFY(marked.size() >= 300);
    // The format is taken from the highlighter's own first mark, so the reference underlines with
    // the same style and colour.
    markAsFormats(
        reference.document(), marked,
        h.misspelledRanges(edit.document()->findBlock(marked.at(0).position)).at(0).format);
    // The changes build on each other: the third resizes a view that is already scrolled half way
    // down, and the last scrolls on from there. The first does nothing, to compare the opening
    // view.
    const std::function<void(QTextEdit &)> changes[] = {
        [](QTextEdit &) {},
        [](QTextEdit &e) { e.verticalScrollBar()->setValue(e.verticalScrollBar()->maximum() / 2); },
        [](QTextEdit &e) { e.resize(300, 260); },
        [](QTextEdit &e) {
            e.verticalScrollBar()->setValue(e.verticalScrollBar()->value() + 37);
            e.horizontalScrollBar()->setValue(e.horizontalScrollBar()->maximum() / 2);
        },
    };
    // Qt lays a shown document out in turns of the event loop, each edit at its own pace: a
    // scroll bar's range is the same in all three only once the whole document is laid out.
    const auto layOut = [&]() {
        for (QTextEdit *e : {&edit, &reference, &plain}) {
            // Asking for the place of the last block makes the layout finish everything before it.
            e->document()->documentLayout()->blockBoundingRect(e->document()->lastBlock());
        }
    };
    int step = 0;
    for (const auto &change : changes) {
        // Needed before the change because it reads the scroll bars' ranges, and again after it
        // because a resize lays the text out anew.
        layOut();
        for (QTextEdit *e : {&edit, &reference, &plain}) {
            change(*e);
        }
        layOut();
        // A table takes a turn or two to find its width after a resize.
        QTest::qWait(50);
        const QImage shown = shot(edit);
        const QImage expected = shot(reference);
        QCOMPARE(shown.size(), expected.size());
        QVERIFY2(strayPixels(shown, expected, edit, marked) == 0,
                 qPrintable(QStringLiteral("view %1").arg(step)));
        // Not a view without marks.
        QVERIFY(shown != shot(plain));
        ++step;
    }
}

// Marking changes nothing of the document: text, HTML, undo steps, the modified flag, and no
// format of its layouts, which printing would copy.
void TestHighlighter::documentIsLeftAlone()
{
    QTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    // The same edits on a document nobody checks.
    QTextDocument twin;
    for (QTextDocument *doc : {edit.document(), &twin}) {
        doc->setPlainText(repeatedLines(QStringLiteral("One wrnog line, teh second."), 200));
        // Gives the document an undo step and sets its modified flag, so the values compared below
        // are not simply those of a fresh document.
        QTextCursor(doc).insertText(QStringLiteral("Frist "));
    }
    // These four values are taken before the highlighter exists, so any difference later comes
    // from checking.
    const QString html = edit.toHtml();
    const QString plainText = edit.toPlainText();
    const int undoSteps = edit.document()->availableUndoSteps();
    const bool modified = edit.document()->isModified();
    Highlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    QCOMPARE(markedWords(edit.document()).count(QStringLiteral("wrnog")), 200);
    QCOMPARE(edit.toHtml(), html);
    QCOMPARE(edit.toPlainText(), plainText);
    QCOMPARE(edit.document()->availableUndoSteps(), undoSteps);
    QCOMPARE(edit.document()->isModified(), modified);
    QCOMPARE(spellFormatsInLayouts(edit.document()), 0);
    // An edit and its recheck leave the undo stack as the same edit does without marks.
    for (QTextDocument *doc : {edit.document(), &twin}) {
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral(" Scond"));
    }
    QVERIFY(waitUntilChecked(&h));
    QVERIFY(markedWords(edit.document()).contains(QStringLiteral("Scond")));
    // Compared with the twin and not with a number, since how typing is merged into undo steps is
    // up to QTextDocument.
    QCOMPARE(edit.document()->availableUndoSteps(), twin.availableUndoSteps());
    edit.document()->undo();
    twin.undo();
    QVERIFY(waitUntilChecked(&h));
    QCOMPARE(edit.toPlainText(), twin.toPlainText());
    QCOMPARE(edit.document()->availableUndoSteps(), twin.availableUndoSteps());
    // Undoing is an edit like any other: the marks have to follow the text back, without one left
    // over from the removed word.
    QCOMPARE(marks(edit.document()), freshMarks(twin.toPlainText()));
}

// Colours the first word of every block, as a syntax highlighter would.
class FirstWordHighlighter : public Highlighter
{
public:
    using Highlighter::Highlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        Highlighter::highlightBlock(text);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The length is the index of the first space: "First wrnog line" gives 5. The spelling
        // marks must hold although these formats are set after the base class has run.
        setFormat(0, int(text.indexOf(QLatin1Char(' '))), bold);
    }
};

void TestHighlighter::derivedClassSetsItsOwnFormats()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("First wrnog line\nSecond teh line"));
    FirstWordHighlighter h(&edit, QColor());
    h.setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(&h));
    QCoreApplication::processEvents();
    QCOMPARE(markedWords(edit.document()), (QStringList {"wrnog", "teh"}));
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        const auto formats = b.layout()->formats();
        // Just the bold format. A second one would mean that the spelling mark had been put into
        // the layout as well.
        QCOMPARE(formats.size(), 1);
        QCOMPARE(formats.at(0).start, 0);
        QCOMPARE(formats.at(0).length, int(b.text().indexOf(QLatin1Char(' '))));
        QCOMPARE(formats.at(0).format.fontWeight(), int(QFont::Bold));
    }
    QTextCursor c(edit.document());
    c.insertText(QStringLiteral("Now "));
    // Checked straight after typing, without a turn of the event loop, since QSyntaxHighlighter
    // reformats an edited block at once. "Now First" has its first space at 3.
    QCOMPARE(edit.document()->begin().layout()->formats().at(0).length, 3);
}

// Deleting the decorator of a large document takes the marks away without the whole relayout
// that detaching a QSyntaxHighlighter costs; the next decorator takes up the highlighter.
void TestHighlighter::decoratorGoesWithoutRelayout()
{
    QTextEdit edit;
    edit.resize(400, 300);
    edit.setPlainText(repeatedLines(QStringLiteral("One wrnog line, long enough to count."), 5000));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The same text at the same size without a highlighter, to show what the edit should look like
    // before and after.
    QTextEdit plain;
    plain.resize(400, 300);
    plain.setPlainText(edit.toPlainText());
    plain.show();
    auto *decorator = new SpellCheckDecorator(&edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(decorator->highlighter()));
    QCOMPARE(markedWords(edit.document()).size(), 5000);
    QVERIFY(shot(edit) != shot(plain));
    int relayouts = 0;
    // Connected only once the marks are in place, so the count covers nothing but the deletion.
    connect(edit.document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            [&relayouts] { ++relayouts; });
    // Taken before the decorator goes, to recognise the highlighter when the next decorator hands
    // one out.
    const QPointer<Highlighter> h = decorator->highlighter();
    delete decorator;
    QCOMPARE(relayouts, 0);
    // The marks must be gone from the screen too, though the layout did not ask for an update.
    QCOMPARE(shot(edit), shot(plain));
    QCOMPARE(markedWords(edit.document()), QStringList());
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        QVERIFY(!b.userData());
    }
    // Typing and loading go on unchecked.
    QTextCursor(edit.document()).insertText(QStringLiteral("Anotehr "));
    QCoreApplication::processEvents();
    QCOMPARE(markedWords(edit.document()), QStringList());
    decorator = new SpellCheckDecorator(&edit);
    // The same object, so it outlived its first decorator in an idle state and was taken up again
    // instead of a second one being attached.
    QCOMPARE(decorator->highlighter(), h.data());
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    QVERIFY(waitUntilChecked(decorator->highlighter()));
    // The 5000 from before plus "Anotehr", which was typed while nothing was checked and is found
    // now.
    QCOMPARE(markedWords(edit.document()).size(), 5001);
    delete decorator;
}

QTEST_MAIN(TestHighlighter)
#include "tst_highlighter.moc"
