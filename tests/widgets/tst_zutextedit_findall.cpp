// SPDX-License-Identifier: MIT
// Every match of a find run shown, "N of M", and find and replace inside a selection.
#include "findfixture.h"
#include "modalfixture.h"
#include "texteditfixture.h"

#include <zucolorscheme.h>
#include <zufind.h>
#include <zufinddialog.h>
#include <zureplacedialog.h>
#include <zustandardshortcut.h>
#include <zutextedit.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

namespace {

using Positions = QList<int>;

// Where the editor paints a match: its extra selections in the search-highlight colour.
Positions highlighted(const ZuTextEdit &edit)
{
    // The colour is worked out from the editor's own palette in the Active group, so the
    // comparison below holds only while the editor paints its matches with that same scheme
    // colour. A selection in another format, such as the underline in applicationSelectionsStay(),
    // is passed over.
    const QColor colour = ZuColorScheme(QPalette::Active, ZuColorScheme::View, edit.palette())
                              .background(ZuColorScheme::SearchHighlight)
                              .color();
    Positions out;
    const auto selections = edit.extraSelections();
    for (const QTextEdit::ExtraSelection &s : selections) {
        if (s.format.background().color() == colour) {
            out << s.cursor.selectionStart();
        }
    }
    // Sorted so that tests can compare with positions in document order, whatever order the editor
    // keeps its extra selections in.
    std::sort(out.begin(), out.end());
    return out;
}

// The three arguments of matchCountChanged, in signal order. The defaults stand for "nothing
// reported yet": -1 cannot be mistaken for a real count of 0, and complete being false keeps a
// QTRY_VERIFY waiting.
struct Count
{
    int current = -1;
    int total = -1;
    // Tests that need the final total wait for this flag first; until it is set, total is not
    // relied on.
    bool complete = false;
};

// Reads only the newest emission, so earlier partial counts do not matter. The guard is needed
// because constLast() must not be called on an empty list.
Count lastCount(const QSignalSpy &spy)
{
    if (spy.isEmpty()) {
        return {};
    }
    const QList<QVariant> &args = spy.constLast();
    return {args.at(0).toInt(), args.at(1).toInt(), args.at(2).toBool()};
}

} // namespace

// Qt Test runs each private slot as a test, taking its rows from the slot of the same name ending
// in _data. init() and cleanup() surround every row, so each one starts with a new editor and an
// empty record of dialogs.
class TestZuTextEditFindAll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void offByDefault();
    void everyMatchShownAndCounted_data();
    void everyMatchShownAndCounted();
    void editRecountsAndNeverShowsStaleMatches();
    void scrollingShowsTheMatchesInView();
    void applicationSelectionsStay();
    void dialogsOfferTheSelection();
    void findInsideTheSelection_data();
    void findInsideTheSelection();
    void replaceAllInsideTheSelection_data();
    void replaceAllInsideTheSelection();

private:
    // Shorthands for the current editor. They are declared outside the slots section so that Qt
    // Test does not run them as tests.
    void find(const QString &pattern, long options);
    void replace(const QString &pattern, const QString &replacement, long options);

    std::unique_ptr<ZuTextEdit> edit;
    std::unique_ptr<ModalFixture> fixture;
};

// The size is fixed because the scrolling test depends on how many lines fit in the view. Focus is
// checked here since the tests drive the editor with key presses.
void TestZuTextEditFindAll::init()
{
    TextEditFixture::resetSpellingSettings();
    edit = std::make_unique<ZuTextEdit>();
    edit->resize(500, 300);
    fixture = std::make_unique<ModalFixture>();
    QVERIFY(TextEditFixture::focus(edit.get()));
}

void TestZuTextEditFindAll::cleanup()
{
    // Read before the fixture is destroyed: a dialog that no test had queued an answer for fails
    // the row here.
    QCOMPARE(fixture->unexpectedCount(), 0);
    fixture.reset();
    edit.reset();
}

void TestZuTextEditFindAll::find(const QString &pattern, long options)
{
    FindFixture::find(*edit, pattern, options);
}

void TestZuTextEditFindAll::replace(const QString &pattern, const QString &replacement,
                                    long options)
{
    FindFixture::replace(*edit, pattern, replacement, options);
}

void TestZuTextEditFindAll::offByDefault()
{
    QVERIFY(!edit->highlightAllMatches());
    QSignalSpy changed(edit.get(), &ZuTextEdit::highlightAllMatchesChanged);
    edit->setPlainText(QStringLiteral("one two one"));
    find(QStringLiteral("one"), 0);
    // Runs the event loop for a moment, so that highlights painted late would be caught by the
    // next line and not missed.
    QTest::qWait(20);
    QCOMPARE(highlighted(*edit), Positions());
    edit->setHighlightAllMatches(true);
    // The repeated call must not emit again, which is why the spy expects one signal and not two.
    edit->setHighlightAllMatches(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(edit->property("highlightAllMatches").toBool(), true);
    // Switched on while the run lasts, the run's matches are shown.
    QTRY_COMPARE(highlighted(*edit), Positions({0, 8}));
}

// The offsets count each line break as one character: "catalog" starts at 8 and "CAT" at 21.
// Without CaseSensitive all six are found; WholeWordsOnly drops 8, and the anchored expression
// keeps only the line starts 0, 8 and 21. Positions are listed in document order even for the
// backwards row.
void TestZuTextEditFindAll::everyMatchShownAndCounted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long>("options");
    QTest::addColumn<Positions>("matches");
    const QString text = QStringLiteral("Cat cat\ncatalog cat.\nCAT, cat");
    QTest::newRow("plain") << text << QStringLiteral("cat") << 0L
                           << Positions({0, 4, 8, 16, 21, 26});
    QTest::newRow("case") << text << QStringLiteral("cat") << long(ZuFind::CaseSensitive)
                          << Positions({4, 8, 16, 26});
    QTest::newRow("whole words") << text << QStringLiteral("cat") << long(ZuFind::WholeWordsOnly)
                                 << Positions({0, 4, 16, 21, 26});
    QTest::newRow("expression") << text << QStringLiteral("^c\\w+")
                                << long(ZuFind::RegularExpression) << Positions({0, 8, 21});
    QTest::newRow("backwards") << text << QStringLiteral("cat")
                               << long(ZuFind::FindBackwards | ZuFind::WholeWordsOnly)
                               << Positions({0, 4, 16, 21, 26});
}

void TestZuTextEditFindAll::everyMatchShownAndCounted()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(long, options);
    QFETCH(Positions, matches);
    edit->setHighlightAllMatches(true);
    edit->setPlainText(text);
    const bool backwards = options & ZuFind::FindBackwards;
    if (backwards) {
        // A backwards run searches from the cursor towards the start, so it has to begin at the
        // end to meet every match.
        edit->moveCursor(QTextCursor::End);
    }
    QSignalSpy counts(edit.get(), &ZuTextEdit::matchCountChanged);
    find(pattern, options);
    QTRY_VERIFY(lastCount(counts).complete);
    QCOMPARE(lastCount(counts).total, int(matches.size()));
    QCOMPARE(highlighted(*edit), matches);

    // Each step says where it stands, forwards or backwards.
    for (int step = 0; step < matches.size(); ++step) {
        // The place is 1-based and counted from the top of the document in both directions. With
        // five matches, a backwards run starts at place 5 (position 26) and ends at place 1
        // (position 0).
        const int place = backwards ? int(matches.size()) - step : step + 1;
        QCOMPARE(edit->textCursor().selectionStart(), matches.at(place - 1));
        QCOMPARE(lastCount(counts).current, place);
        QCOMPARE(lastCount(counts).total, int(matches.size()));
        // No key press after the last match: it would end the run and bring up a dialog, which
        // needs an answer queued first, as is done after the loop.
        if (step + 1 < matches.size()) {
            QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
        }
    }
    // The end of the run takes every highlight away.
    fixture->enqueue(ModalFixture::accept());
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(fixture->shown().size(), 1);
    QCOMPARE(highlighted(*edit), Positions());
}

void TestZuTextEditFindAll::editRecountsAndNeverShowsStaleMatches()
{
    edit->setHighlightAllMatches(true);
    edit->setPlainText(QStringLiteral("one two one two one"));
    QSignalSpy counts(edit.get(), &ZuTextEdit::matchCountChanged);
    find(QStringLiteral("one"), 0);
    QTRY_COMPARE(highlighted(*edit), Positions({0, 8, 16}));
    // A separate cursor edits the document at position 0. Every old match moves by four
    // characters, and the inserted word adds a new one at 0.
    QTextCursor c(edit->document());
    c.insertText(QStringLiteral("one "));
    // At once: nothing of the old positions is painted.
    QCOMPARE(highlighted(*edit), Positions());
    // The repaint may come later, from the event loop, so this one waits, while the check before
    // it must hold without any event being handled.
    QTRY_COMPARE(highlighted(*edit), Positions({0, 4, 12, 20}));
    QTRY_VERIFY(lastCount(counts).complete);
    QCOMPARE(lastCount(counts).total, 4);
    // A new text goes on being searched: its own matches only.
    edit->setPlainText(QStringLiteral("xx one"));
    QCOMPARE(highlighted(*edit), Positions());
    QTRY_COMPARE(highlighted(*edit), Positions({3}));
}

void TestZuTextEditFindAll::scrollingShowsTheMatchesInView()
{
    edit->setHighlightAllMatches(true);
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        lines << QStringLiteral("line %1 holds a needle").arg(i);
    }
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    QSignalSpy counts(edit.get(), &ZuTextEdit::matchCountChanged);
    find(QStringLiteral("needle"), 0);
    QTRY_VERIFY(lastCount(counts).complete);
    QCOMPARE(lastCount(counts).total, 2000);
    // Every line in view shows its match, and only the part around the view is painted.
    const auto inView = [this](const Positions &shown) {
        const QRect view = edit->viewport()->rect();
        int lines = 0;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
            const QRect r = edit->cursorRect(QTextCursor(b));
            if (r.bottom() > view.top() && r.top() < view.bottom()) {
                const int needle = b.position() + int(b.text().indexOf(QLatin1String("needle")));
                if (!shown.contains(needle)) {
                    return false;
                }
                ++lines;
            }
        }
        // More than three lines must be in view, or an empty view would pass. The upper bound
        // leaves room for a margin around the view: with 15 lines in view fewer than 60 highlights
        // are allowed, far from the 2000 matches.
        return lines > 3 && shown.size() < 2 * lines + 30;
    };
    QVERIFY(inView(highlighted(*edit)));
    const Positions atTop = highlighted(*edit);
    QScrollBar *bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    // Checked without waiting: the highlights have to follow the scroll bar within the same call.
    QVERIFY(inView(highlighted(*edit)));
    QVERIFY(highlighted(*edit) != atTop);
    edit->resize(500, 600);
    // The taller view has room for more lines than the first one, so the number of highlights must
    // grow past that of the view at the top.
    QTRY_VERIFY(highlighted(*edit).size() > atTop.size());
    QVERIFY(inView(highlighted(*edit)));
}

void TestZuTextEditFindAll::applicationSelectionsStay()
{
    edit->setPlainText(QStringLiteral("one two one"));
    QTextEdit::ExtraSelection own;
    own.cursor = QTextCursor(edit->document());
    own.cursor.setPosition(4);
    // Selects "two", which is no match, so it can be told apart from the highlights by position as
    // well as by format.
    own.cursor.setPosition(7, QTextCursor::KeepAnchor);
    own.format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    edit->setExtraSelections({own});
    edit->setHighlightAllMatches(true);
    find(QStringLiteral("one"), 0);
    QTRY_COMPARE(highlighted(*edit), Positions({0, 8}));
    // The application's own selection plus the two matches.
    QCOMPARE(edit->extraSelections().size(), 3);
    fixture->enqueue(ModalFixture::accept());
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    // The first press moves to the match at 8; this one runs past the last match and raises the
    // dialog answered above.
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(edit->extraSelections().size(), 1);
    QCOMPARE(edit->extraSelections().first().cursor.selectionStart(), 4);
}

void TestZuTextEditFindAll::dialogsOfferTheSelection()
{
    edit->setPlainText(QStringLiteral("first paragraph\nsecond paragraph"));
    // Without a selection "Selected text" cannot be chosen.
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::find()));
    ZuFindDialog *dialog = FindFixture::plainFindDialog(*edit);
    QVERIFY(dialog);
    // Asks for the option directly; it must not stick while nothing is selected.
    dialog->setOptions(ZuFind::SelectedText);
    QVERIFY(!(dialog->options() & ZuFind::SelectedText));
    dialog->close();
    // Two paragraphs selected: offered and checked, in the find and in the replace dialog.
    FindFixture::select(*edit, 0, 30);
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::find()));
    QVERIFY(dialog->options() & ZuFind::SelectedText);
    dialog->close();
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::replace()));
    auto *replaceDialog = edit->findChild<ZuReplaceDialog *>();
    QVERIFY(replaceDialog);
    QVERIFY(replaceDialog->options() & ZuFind::SelectedText);
    replaceDialog->close();
}

// Matches lie at 0, 3, 6, 9, 12 and 15. A match counts only if it fits in whole: with 2 to 10 the
// one at 9 would end at 11 and is left out. The lists are in the order of stepping, hence 9, 6, 3
// backwards.
void TestZuTextEditFindAll::findInsideTheSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<long>("options");
    QTest::addColumn<Positions>("found");
    // "ab" just outside both ends of each selection.
    QTest::newRow("middle") << 3 << 12 << 0L << Positions({3, 6, 9});
    QTest::newRow("middle backwards")
        << 3 << 12 << long(ZuFind::FindBackwards) << Positions({9, 6, 3});
    QTest::newRow("start of the document") << 0 << 7 << 0L << Positions({0, 3});
    QTest::newRow("end of the document") << 7 << 17 << 0L << Positions({9, 12, 15});
    QTest::newRow("a match cut by the end") << 2 << 10 << 0L << Positions({3, 6});
    QTest::newRow("expression looking ahead")
        << 3 << 12 << long(ZuFind::RegularExpression) << Positions({3, 6, 9});
}

void TestZuTextEditFindAll::findInsideTheSelection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(long, options);
    QFETCH(Positions, found);
    edit->setHighlightAllMatches(true);
    edit->setPlainText(QStringLiteral("ab ab ab ab ab ab"));
    FindFixture::select(*edit, from, to);
    QSignalSpy counts(edit.get(), &ZuTextEdit::matchCountChanged);
    // The lookahead matches only the "a", but at the same positions as "ab", so both patterns
    // share the expected lists.
    const QString pattern =
        options & ZuFind::RegularExpression ? QStringLiteral("a(?=b)") : QStringLiteral("ab");
    find(pattern, options | ZuFind::SelectedText);
    QTRY_VERIFY(lastCount(counts).complete);
    QCOMPARE(lastCount(counts).total, int(found.size()));
    // highlighted() returns ascending positions, while found may be descending.
    Positions sorted = found;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(highlighted(*edit), sorted);
    // find() has already selected the first match, so the list starts with it before any key
    // press.
    Positions stepped {edit->textCursor().selectionStart()};
    fixture->enqueue(ModalFixture::accept());
    while (fixture->shown().isEmpty()) {
        QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
        // The press that brings up the final report reaches no new match, so the cursor is not
        // recorded again.
        if (fixture->shown().isEmpty()) {
            stepped << edit->textCursor().selectionStart();
        }
    }
    QCOMPARE(stepped, found);
    // The report counts the selection's matches only.
    QVERIFY2(fixture->shown().first().text.contains(QString::number(found.size())),
             qPrintable(fixture->shown().first().text));
}

void TestZuTextEditFindAll::replaceAllInsideTheSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::newRow("longer") << 3 << 12 << QStringLiteral("XYZ")
                            << QStringLiteral("ab XYZ XYZ XYZ ab ab") << 3;
    QTest::newRow("shorter") << 3 << 12 << QStringLiteral("") << QStringLiteral("ab    ab ab") << 3;
    QTest::newRow("start of the document")
        << 0 << 5 << QStringLiteral("c") << QStringLiteral("c c ab ab ab ab") << 2;
    QTest::newRow("end of the document")
        << 12 << 17 << QStringLiteral("long") << QStringLiteral("ab ab ab ab long long") << 2;
}

void TestZuTextEditFindAll::replaceAllInsideTheSelection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QFETCH(int, count);
    edit->setPlainText(QStringLiteral("ab ab ab ab ab ab"));
    FindFixture::select(*edit, from, to);
    // The one queued answer is for the closing report. As only one dialog may be shown, the
    // replacements must run without a question for each.
    fixture->enqueue(ModalFixture::accept());
    replace(QStringLiteral("ab"), replacement, ZuFind::SelectedText);
    QCOMPARE(edit->toPlainText(), result);
    QCOMPARE(fixture->shown().size(), 1);
    QVERIFY2(fixture->shown().first().text.contains(QString::number(count)),
             qPrintable(fixture->shown().first().text));
    // The selection covers what was replaced, and one undo takes it all back.
    const int grown = count * (int(replacement.size()) - 2);
    // The 2 is the length of "ab". For "XYZ" three replacements add 3, so a selection of 3 to 12
    // becomes 3 to 15; for "c" two replacements take away 2, and 0 to 5 becomes 0 to 3.
    QCOMPARE(edit->textCursor().selectionStart(), from);
    QCOMPARE(edit->textCursor().selectionEnd(), to + grown);
    edit->undo();
    QCOMPARE(edit->toPlainText(), QStringLiteral("ab ab ab ab ab ab"));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the declaration.
QTEST_MAIN(TestZuTextEditFindAll)
#include "tst_zutextedit_findall.moc"
