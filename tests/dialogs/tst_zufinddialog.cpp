// SPDX-License-Identifier: MIT
#include "dialogtesthelpers.h"
#include "modalfixture.h"

#include <zufind.h>
#include <zufinddialog.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using namespace DialogTest;

using DialogStep = std::function<void(ZuFindDialog &)>;
// Lets the test tables hold a callable as a column, so a row can carry the action it performs.
Q_DECLARE_METATYPE(DialogStep)
using AvailabilitySetter = std::function<void(ZuFindDialog &, bool)>;
Q_DECLARE_METATYPE(AvailabilitySetter)

namespace {
// The bits this dialog can report. It serves as "ask for everything" input and, less SelectedText,
// as the expected answer when there is no selection.
constexpr long allFindBits = ZuFind::WholeWordsOnly | ZuFind::FromCursor | ZuFind::SelectedText
    | ZuFind::CaseSensitive | ZuFind::FindBackwards | ZuFind::RegularExpression;

// Keeps the order of the entries, so the result can be compared with a plain list of names.
QStringList entriesWithoutAccelerators(const QStringList &entries)
{
    QStringList out;
    for (const QString &e : entries) {
        out << ModalFixture::withoutAccelerator(e);
    }
    return out;
}
} // namespace

// Each test builds its own dialog, drives it through its public methods or its real widgets, and
// reads the result back from options, pattern, history and signal spies. Widgets are found by
// their English text, so rewording one breaks the lookup. Where a message box or menu opens,
// ModalFixture supplies the answer, which has to be queued before the step that opens it.
class TestZuFindDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructorStates_data();
    void constructorStates();
    void setOptionsOrder();
    void availability_data();
    void availability();
    void cursorAndSelectionAvailability();
    void regularExpressionSupportHidesAndShows();
    void optionsChangedEmissions_data();
    void optionsChangedEmissions();
    void findVariant();
    void okButtonFollowsText();
    void refusals_data();
    void refusals();
    void acceptedPatternGoesToHistory();
    void historyIsCapped();
    void firstShow_data();
    void firstShow();
    void closeVersusEscape();
    void execRunsReceiversBeforeReturning();
    void findExtension();
    void regExpMenu_data();
    void regExpMenu();
    void regExpMenuDismissedAndReused();
};

// The first two columns are input, the rest is expected. Enabled and checked are separate columns
// because a box can be checked and disabled at once, as in the fourth row.
void TestZuFindDialog::constructorStates_data()
{
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<long>("options");
    QTest::addColumn<bool>("selectedEnabled");
    QTest::addColumn<bool>("selectedChecked");
    QTest::addColumn<bool>("fromCursorEnabled");
    QTest::addColumn<bool>("fromCursorChecked");
    QTest::addColumn<long>("expected");

    // Without a selection the request is dropped: the box stays disabled and unchecked and the
    // options come back as 0.
    QTest::newRow("no selection, SelectedText asked")
        << false << long(ZuFind::SelectedText) << false << false << true << false << 0L;
    // Only the SelectedText bit is dropped; FromCursor, asked for in the same call, is kept.
    QTest::newRow("no selection, SelectedText and FromCursor")
        << false << long(ZuFind::SelectedText | ZuFind::FromCursor) << false << false << true
        << true << long(ZuFind::FromCursor);
    QTest::newRow("selection, options without SelectedText")
        << true << long(ZuFind::CaseSensitive) << true << false << true << false
        << long(ZuFind::CaseSensitive);
    // "Selected text" was checked while building and does not change, so nothing runs the rule.
    QTest::newRow("selection, SelectedText and FromCursor")
        << true << long(ZuFind::SelectedText | ZuFind::FromCursor) << true << true << false << true
        << long(ZuFind::SelectedText | ZuFind::FromCursor);
    // An available selection alone does not take "From cursor" out of use; that needs "Selected
    // text" to be checked.
    QTest::newRow("selection, FromCursor only") << true << long(ZuFind::FromCursor) << true << false
                                                << true << true << long(ZuFind::FromCursor);
    // Bits that have no box in the find dialog must not come back from options(), and SelectedText
    // is missing because there is no selection.
    QTest::newRow("no selection, every bit incl. replace and unknown ones")
        << false << 0xFFFFL << false << false << true << true
        << (allFindBits & ~long(ZuFind::SelectedText));
}

void TestZuFindDialog::constructorStates()
{
    QFETCH(bool, hasSelection);
    QFETCH(long, options);
    ZuFindDialog dialog(nullptr, options, QStringList(), hasSelection);
    QCheckBox *selected = check(&dialog, "&Selected text");
    QCheckBox *fromCursor = check(&dialog, "From c&ursor");
    QVERIFY(selected && fromCursor);
    // QTEST compares the value with the column of that name in the current row.
    QTEST(selected->isEnabled(), "selectedEnabled");
    QTEST(selected->isChecked(), "selectedChecked");
    QTEST(fromCursor->isEnabled(), "fromCursorEnabled");
    QTEST(fromCursor->isChecked(), "fromCursorChecked");
    QTEST(dialog.options(), "expected");
}

// The same call gives two different results here, because the rule that disables "From cursor"
// runs when "Selected text" changes, not whenever it is checked.
void TestZuFindDialog::setOptionsOrder()
{
    const long both = ZuFind::SelectedText | ZuFind::FromCursor;
    ZuFindDialog dialog(nullptr, 0, QStringList(), true);
    QCheckBox *selected = check(&dialog, "&Selected text");
    QCheckBox *fromCursor = check(&dialog, "From c&ursor");
    // The box has to start unchecked, otherwise the first call below would not change it and the
    // rule would not run.
    QVERIFY(!selected->isChecked() && selected->isEnabled());

    // "Selected text" becomes checked after "From cursor" was set, so its rule wins.
    dialog.setOptions(both);
    QVERIFY(selected->isChecked());
    QVERIFY(!fromCursor->isChecked());
    QVERIFY(!fromCursor->isEnabled());
    QCOMPARE(dialog.options(), long(ZuFind::SelectedText));

    // Now "Selected text" does not change, and "From cursor" keeps what it was given.
    dialog.setOptions(both);
    QVERIFY(fromCursor->isChecked());
    QVERIFY(!fromCursor->isEnabled());
    QCOMPARE(dialog.options(), both);

    // Unchecking "Selected text" makes "From cursor" usable again.
    dialog.setOptions(ZuFind::FromCursor);
    QVERIFY(fromCursor->isEnabled());
    QCOMPARE(dialog.options(), long(ZuFind::FromCursor));
}

// Each row ties a box to its option bit and to the setter that makes it available. A pointer to a
// member function fits the two-argument type because std::function takes the object as the first
// argument.
void TestZuFindDialog::availability_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<long>("bit");
    QTest::addColumn<AvailabilitySetter>("setter");

    QTest::newRow("whole words") << QStringLiteral("&Whole words only")
                                 << long(ZuFind::WholeWordsOnly)
                                 << AvailabilitySetter(&ZuFindDialog::setSupportsWholeWordsFind);
    QTest::newRow("case sensitive")
        << QStringLiteral("C&ase sensitive") << long(ZuFind::CaseSensitive)
        << AvailabilitySetter(&ZuFindDialog::setSupportsCaseSensitiveFind);
    QTest::newRow("backwards") << QStringLiteral("Find &backwards") << long(ZuFind::FindBackwards)
                               << AvailabilitySetter(&ZuFindDialog::setSupportsBackwardsFind);
    QTest::newRow("cursor") << QStringLiteral("From c&ursor") << long(ZuFind::FromCursor)
                            << AvailabilitySetter(&ZuFindDialog::setHasCursor);
    QTest::newRow("regular expression")
        << QStringLiteral("Regular e&xpression") << long(ZuFind::RegularExpression)
        << AvailabilitySetter(&ZuFindDialog::setSupportsRegularExpressionFind);
    QTest::newRow("selection") << QStringLiteral("&Selected text") << long(ZuFind::SelectedText)
                               << AvailabilitySetter(&ZuFindDialog::setHasSelection);
}

// Takes one box through available, unavailable and available again, and tries after each change
// whether options can still check it.
void TestZuFindDialog::availability()
{
    QFETCH(QString, boxText);
    QFETCH(long, bit);
    QFETCH(AvailabilitySetter, setter);

    // The bit on its own, so that "Selected text" cannot take "From cursor" out of use here.
    ZuFindDialog dialog(nullptr, bit, QStringList(), true);
    QCheckBox *box = buttonWithText<QCheckBox>(&dialog, boxText);
    QVERIFY(box);
    QVERIFY(box->isChecked());

    setter(dialog, true); // available already: the checked state is kept
    QVERIFY(box->isEnabled());
    QVERIFY(box->isChecked());

    // Making an option unavailable also unchecks its box, so the bit disappears from options().
    setter(dialog, false);
    QVERIFY(!box->isEnabled());
    QVERIFY(!box->isChecked());
    QCOMPARE(dialog.options() & bit, 0L);
    // Asking for everything must not check a box that is out of use.
    dialog.setOptions(allFindBits);
    QVERIFY(!box->isChecked());
    QCOMPARE(dialog.options() & bit, 0L);

    // Availability returns without the earlier check mark; the caller has to set the option again.
    setter(dialog, true);
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());
    // The call with all bits has left other boxes checked. Comparing the whole value, not just
    // this bit, shows that setOptions() clears them as well.
    dialog.setOptions(bit);
    QCOMPARE(dialog.options(), bit);
}

// "From cursor" depends on two things, an available cursor and "Selected text" being unchecked.
// The steps change one at a time, and their order matters because each starts from the state the
// last one left.
void TestZuFindDialog::cursorAndSelectionAvailability()
{
    ZuFindDialog dialog(nullptr, ZuFind::SelectedText, QStringList(), true);
    QCheckBox *fromCursor = check(&dialog, "From c&ursor");
    // Nobody has called setHasCursor() yet; the box is disabled because "Selected text" was
    // checked by the constructor.
    QVERIFY(!fromCursor->isEnabled());

    // setHasCursor(true) enables the box even while "Selected text" is checked.
    dialog.setHasCursor(true);
    QVERIFY(fromCursor->isEnabled());

    // Losing the selection brings "From cursor" back only when a cursor is available.
    dialog.setHasCursor(false);
    dialog.setHasSelection(false);
    QVERIFY(!fromCursor->isEnabled());
    // Sets up the opposite case: cursor available, selection available, and "Selected text"
    // checked, which disables "From cursor". Losing the selection then unchecks the one and
    // enables the other, leaving the options at 0.
    dialog.setHasCursor(true);
    dialog.setHasSelection(true);
    dialog.setOptions(ZuFind::SelectedText);
    dialog.setHasSelection(false);
    QVERIFY(fromCursor->isEnabled());
    QCOMPARE(dialog.options(), 0L);

    // With a selection back, its box is usable but stays unchecked, "From cursor" untouched.
    dialog.setOptions(ZuFind::FromCursor);
    dialog.setHasSelection(true);
    QVERIFY(check(&dialog, "&Selected text")->isEnabled());
    QCOMPARE(dialog.options(), long(ZuFind::FromCursor));
}

// Unlike the other options, this one disappears from the dialog when unsupported, together with
// its "Edit..." button.
void TestZuFindDialog::regularExpressionSupportHidesAndShows()
{
    ZuFindDialog dialog(nullptr, ZuFind::RegularExpression);
    QCheckBox *regExp = check(&dialog, "Regular e&xpression");
    QPushButton *edit = push(&dialog, "&Edit...");
    QVERIFY(edit->isEnabled());
    // The dialog is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the widget itself was hidden.
    QVERIFY(!regExp->isHidden() && !edit->isHidden());

    dialog.setSupportsRegularExpressionFind(false);
    QVERIFY(regExp->isHidden());
    QVERIFY(edit->isHidden());
    QCOMPARE(dialog.options(), 0L);

    dialog.setSupportsRegularExpressionFind(true);
    QVERIFY(!regExp->isHidden() && !edit->isHidden());
    QVERIFY(regExp->isEnabled());
    QVERIFY(!regExp->isChecked());
    // The button follows the check mark and not the support: it is back in view but disabled until
    // the box is clicked.
    QVERIFY(!edit->isEnabled());
    regExp->click();
    QVERIFY(edit->isEnabled());
}

// The signal is expected once for each box whose check mark changes, not once per call. Changes in
// availability count only if they uncheck something.
void TestZuFindDialog::optionsChangedEmissions_data()
{
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<long>("startOptions");
    QTest::addColumn<DialogStep>("step");
    QTest::addColumn<int>("emissions");

    QTest::newRow("one box") << false << 0L << DialogStep([](ZuFindDialog &d) {
        d.setOptions(ZuFind::CaseSensitive);
    }) << 1;
    // Four boxes change in a single call, which gives four signals.
    QTest::newRow("four boxes") << false << 0L << DialogStep([](ZuFindDialog &d) {
        d.setOptions(ZuFind::CaseSensitive | ZuFind::WholeWordsOnly | ZuFind::FindBackwards
                     | ZuFind::RegularExpression);
    }) << 4;
    QTest::newRow("same state again")
        << false << long(ZuFind::CaseSensitive)
        << DialogStep([](ZuFindDialog &d) { d.setOptions(ZuFind::CaseSensitive); }) << 0;
    // There is no selection, so the bit is dropped and no box changes.
    QTest::newRow("masked bit") << false << 0L << DialogStep([](ZuFindDialog &d) {
        d.setOptions(ZuFind::SelectedText);
    }) << 0;
    // "From cursor" is checked already and its own bit changes nothing. "Selected text" becomes
    // checked, which is the first signal; its rule then unchecks "From cursor", which is the
    // second.
    QTest::newRow("selected text unchecks from cursor")
        << true << long(ZuFind::FromCursor) << DialogStep([](ZuFindDialog &d) {
               d.setOptions(ZuFind::FromCursor | ZuFind::SelectedText);
           })
        << 2;
    QTest::newRow("availability unchecks")
        << false << long(ZuFind::CaseSensitive)
        << DialogStep([](ZuFindDialog &d) { d.setSupportsCaseSensitiveFind(false); }) << 1;
    QTest::newRow("availability on unchecked box")
        << false << 0L << DialogStep([](ZuFindDialog &d) { d.setSupportsCaseSensitiveFind(false); })
        << 0;
    // "Selected text" is unchecked, which is the one signal. Any effect on whether "From cursor"
    // is enabled does not add another.
    QTest::newRow("losing the selection")
        << true << long(ZuFind::SelectedText)
        << DialogStep([](ZuFindDialog &d) { d.setHasSelection(false); }) << 1;
    QTest::newRow("user click") << false << 0L << DialogStep([](ZuFindDialog &d) {
        check(&d, "&Whole words only")->click();
    }) << 1;
}

void TestZuFindDialog::optionsChangedEmissions()
{
    QFETCH(bool, hasSelection);
    QFETCH(long, startOptions);
    QFETCH(DialogStep, step);
    ZuFindDialog dialog(nullptr, startOptions, QStringList(), hasSelection);
    // Created after the constructor has applied the start options, so only what the step does is
    // counted.
    QSignalSpy spy(&dialog, &ZuFindDialog::optionsChanged);
    step(dialog);
    // The cast matches the type of the "emissions" column, which QTEST compares with.
    QTEST(int(spy.count()), "emissions");
}

// The replace widgets exist in the find dialog too, only hidden. Code that looks through its
// children will therefore come across them.
void TestZuFindDialog::findVariant()
{
    ZuFindDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Text"));
    // Reached through the combo's parent, with null in place of a crash if the combo is not found.
    QGroupBox *replaceGroup = replaceCombo(&dialog)
        ? qobject_cast<QGroupBox *>(replaceCombo(&dialog)->parentWidget())
        : nullptr;
    QVERIFY(replaceGroup);
    QVERIFY(replaceGroup->isHidden());
    QCheckBox *prompt = check(&dialog, "&Prompt on replace");
    QVERIFY(prompt->isHidden());
    // Checked inside, yet the find dialog reports no replace bits.
    QVERIFY(prompt->isChecked());
    QCOMPARE(dialog.options(), 0L);

    QPushButton *ok = okButton(&dialog);
    QCOMPARE(ok->text(), QStringLiteral("&Find"));
    QCOMPARE(ok->toolTip(), QStringLiteral("Start searching"));
    QVERIFY(ok->whatsThis().contains(QLatin1String("<b>Find</b>")));
    QVERIFY(!closeButton(&dialog)->isHidden());
}

// The button depends on whether there is any text: "ab" and "a" enable it, the second Backspace
// empties the field and disables it. Typing and setPattern() must both update it.
void TestZuFindDialog::okButtonFollowsText()
{
    ZuFindDialog dialog;
    dialog.show();
    QLineEdit *edit = findCombo(&dialog)->lineEdit();
    QPushButton *ok = okButton(&dialog);
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QVERIFY(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    dialog.setPattern(QStringLiteral("x"));
    QVERIFY(ok->isEnabled());

    // A history given to the constructor fills the field at the first show.
    ZuFindDialog withHistory(nullptr, 0, {QStringLiteral("old")});
    QVERIFY(!okButton(&withHistory)->isEnabled());
    withHistory.show();
    QVERIFY(okButton(&withHistory)->isEnabled());
}

// Both kinds of refusal end in a message box. The rows with an empty text differ only in the
// regular expression option, and the message must be the same for both.
void TestZuFindDialog::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regExp");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << false
                           << QStringLiteral("You must enter some text to search for.");
    // An empty string is a valid regular expression, so compiling the pattern would not catch this
    // row; the check for empty text has to.
    QTest::newRow("empty, regular expression")
        << QString() << true << QStringLiteral("You must enter some text to search for.");
    QTest::newRow("unbalanced parenthesis")
        << QStringLiteral("(abc") << true << QStringLiteral("Invalid PCRE pattern syntax.");
    // The text is an "a" followed by one backslash, which has nothing after it to escape.
    QTest::newRow("bad escape") << QStringLiteral("a\\") << true
                                << QStringLiteral("Invalid PCRE pattern syntax.");
}

// A refused pattern must leave everything as it was: no signal, the same history, the text still
// in the field to be corrected, and the dialog open.
void TestZuFindDialog::refusals()
{
    QFETCH(QString, text);
    QFETCH(bool, regExp);
    QFETCH(QString, message);
    const QStringList history {QStringLiteral("one"), QStringLiteral("two")};
    ZuFindDialog dialog(nullptr, regExp ? ZuFind::RegularExpression : 0, history);
    dialog.show();
    // Set after the show, because the first show fills the field from the history and would put
    // "one" there.
    findCombo(&dialog)->lineEdit()->setText(text);
    QSignalSpy ok(&dialog, &ZuFindDialog::okClicked);
    QSignalSpy options(&dialog, &ZuFindDialog::optionsChanged);

    ModalFixture fixture;
    // Queued first, since the message box opens during the emit below and waits for an answer.
    fixture.enqueue(ModalFixture::accept());
    // The OK button is disabled for an empty text; the handling can still be reached.
    Q_EMIT dialog.findChild<QDialogButtonBox *>()->accepted();

    // Exactly one box: an empty text with the regular expression option must not be reported
    // twice.
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).className, QStringLiteral("QMessageBox"));
    QCOMPARE(fixture.shown().at(0).text, message);
    QCOMPARE(ok.count(), 0);
    QCOMPARE(options.count(), 0);
    QCOMPARE(dialog.findHistory(), history);
    QCOMPARE(dialog.pattern(), text);
    QVERIFY(dialog.isVisible());
}

void TestZuFindDialog::acceptedPatternGoesToHistory()
{
    // Without "Regular expression" the pattern is not compiled, so any text is accepted.
    ZuFindDialog dialog;
    dialog.show();
    // The same text is refused in refusals(), where the regular expression option is set.
    findCombo(&dialog)->lineEdit()->setText(QStringLiteral("(abc"));
    QSignalSpy ok(&dialog, &ZuFindDialog::okClicked);
    // No answer is queued. The fixture is here to record a message box if one should open after
    // all.
    ModalFixture fixture;
    // Return in the pattern field presses the default button, "Find".
    QTest::keyClick(findCombo(&dialog)->lineEdit(), Qt::Key_Return);
    QCOMPARE(fixture.shown().size(), 0);
    QCOMPARE(ok.count(), 1);
    QVERIFY(dialog.findHistory().contains(QStringLiteral("(abc")));
    // Non-modal: the dialog stays open after OK.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pattern(), QStringLiteral("(abc"));
}

// Fifteen different patterns, 0 to 14, go into a history limited to ten, so five have to drop out.
void TestZuFindDialog::historyIsCapped()
{
    ZuFindDialog dialog;
    dialog.show();
    for (int i = 0; i < 15; ++i) {
        findCombo(&dialog)->lineEdit()->setText(QStringLiteral("pattern %1").arg(i));
        okButton(&dialog)->click();
        // Checked in every round, so the limit holds at each step and not only at the end.
        QVERIFY(dialog.findHistory().size() <= 10);
    }
    QCOMPARE(dialog.findHistory().size(), 10);
    // The latest pattern must be among those kept.
    QVERIFY(dialog.findHistory().contains(QStringLiteral("pattern 14")));

    dialog.setFindHistory(QStringList());
    QVERIFY(dialog.findHistory().isEmpty());
    // Clearing the history leaves the edit text alone.
    QCOMPARE(dialog.pattern(), QStringLiteral("pattern 14"));
}

// An empty pattern column means setPattern() is not called, and the first history entry is then
// expected in the field.
void TestZuFindDialog::firstShow_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown");
    QTest::newRow("history only") << QString() << QStringLiteral("one");
    QTest::newRow("setPattern wins") << QStringLiteral("three") << QStringLiteral("three");
}

// Covers what happens once only, at the first show: the history is filled in, a text is chosen for
// the field and selected, and the focus goes to the pattern.
void TestZuFindDialog::firstShow()
{
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    const QStringList history {QStringLiteral("one"), QStringLiteral("two")};
    ZuFindDialog dialog(nullptr, 0, history);
    // The constructor's history waits for the first show.
    QVERIFY(dialog.findHistory().isEmpty());
    if (!pattern.isEmpty()) {
        dialog.setPattern(pattern);
    }
    dialog.show();
    QLineEdit *edit = findCombo(&dialog)->lineEdit();
    QCOMPARE(dialog.findHistory(), history);
    QCOMPARE(dialog.pattern(), shown);
    // The whole text is selected, so typing replaces it.
    QCOMPARE(edit->selectedText(), shown);
    // The combo box is expected, not its line edit, which hands its focus to the combo. Asking the
    // dialog for its focus widget works without the window being active.
    QCOMPARE(dialog.focusWidget(), findCombo(&dialog));

    // Later shows apply neither the history nor the pattern again.
    edit->setText(QStringLiteral("typed"));
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.pattern(), QStringLiteral("typed"));
    QCOMPARE(dialog.findHistory(), history);
}

// Both ways close the dialog, but only the Close button emits cancelClicked.
void TestZuFindDialog::closeVersusEscape()
{
    ZuFindDialog dialog;
    QSignalSpy cancel(&dialog, &ZuFindDialog::cancelClicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    closeButton(&dialog)->click();
    QCOMPARE(cancel.count(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(findCombo(&dialog)->lineEdit(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // Still the one signal from the Close button; Escape has added none.
    QCOMPARE(cancel.count(), 1);
}

// A caller of exec() may rely on okClicked having been handled by the time exec() returns. The
// flag set after exec() shows on which side of the return the receiver ran.
void TestZuFindDialog::execRunsReceiversBeforeReturning()
{
    ZuFindDialog dialog;
    // Gives the OK button a text to work with; it is disabled while the field is empty.
    dialog.setPattern(QStringLiteral("needle"));
    bool execReturned = false;
    bool receiverRanInside = false;
    int received = 0;
    connect(&dialog, &ZuFindDialog::okClicked, this, [&] {
        ++received;
        // True only if exec() has not returned yet; a queued delivery after it would give false.
        receiverRanInside = !execReturned;
        QCOMPARE(dialog.pattern(), QStringLiteral("needle"));
    });
    // Has to be set up before exec(), which blocks. The timer fires in the event loop that exec()
    // runs, when the dialog is already open.
    QTimer::singleShot(0, &dialog, [&dialog] { okButton(&dialog)->click(); });
    const int result = dialog.exec();
    execReturned = true;
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(received, 1);
    QVERIFY(receiverRanInside);
    // Under exec() an accepted pattern closes the dialog, while after a plain show() it stays
    // open.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.findHistory(), QStringList {QStringLiteral("needle")});
}

// Callers get an empty container to put their own widgets in. They have to fill it before the
// first show to have those widgets in the tab order, which is why the test adds its fields before
// calling show().
void TestZuFindDialog::findExtension()
{
    ZuFindDialog dialog(nullptr, ZuFind::RegularExpression);
    QWidget *extension = dialog.findExtension();
    QVERIFY(extension);
    // A second call returns the same container, so it can be asked for repeatedly.
    QCOMPARE(dialog.findExtension(), extension);

    // Below "Regular expression", across both columns of the find group.
    auto *group = qobject_cast<QGroupBox *>(extension->parentWidget());
    QVERIFY(group);
    QCOMPARE(group, findCombo(&dialog)->parentWidget());
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(extension), &row, &column, &rowSpan, &columnSpan);
    // Row 3, column 0, one row high and two columns wide.
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({3, 0, 1, 2}));

    // At the first show the extension's widgets join the tab order after "Edit...".
    // A label and a container take no focus; the chain must not break at them.
    auto *label = new QLabel(QStringLiteral("Scope:"), extension);
    auto *first = new QLineEdit(extension);
    auto *inner = new QWidget(extension);
    // Nested one level deeper, so the tab order is checked for widgets that are not direct
    // children of the extension.
    auto *second = new QLineEdit(inner);
    auto *layout = new QHBoxLayout(extension);
    layout->addWidget(label);
    layout->addWidget(first);
    layout->addWidget(inner);
    (new QHBoxLayout(inner))->addWidget(second);
    dialog.show();
    // QApplication::focusWidget() is null unless a window of the application is active, so waiting
    // for exposure would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QPushButton *edit = push(&dialog, "&Edit...");
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    // The replacement part is hidden, so the options come next.
    QTest::keyClick(second, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), check(&dialog, "C&ase sensitive"));
}

// Text, cursor and selection describe the field before the entry is chosen. The last two columns
// give the text and the cursor position after it.
void TestZuFindDialog::regExpMenu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");

    // The cursor ends up between the brackets, at 1 and not 2, ready for the characters of the
    // set.
    QTest::newRow("set of characters")
        << QString() << 0 << false << QStringLiteral("Set of Characters") << QStringLiteral("[]")
        << 1;
    // Inserting at 1 in "ab" gives "a[]b"; the cursor goes to 2, which is again between the
    // brackets.
    QTest::newRow("set of characters inside")
        << QStringLiteral("ab") << 1 << false << QStringLiteral("Set of Characters")
        << QStringLiteral("a[]b") << 2;
    // Two characters are inserted, a backslash and a "t", not a tab character. That moves the
    // cursor from 1 to 3.
    QTest::newRow("tab is backslash t") << QStringLiteral("a") << 1 << false
                                        << QStringLiteral("TAB") << QStringLiteral("a\\t") << 3;
    // Inserts a single backslash; the user types the character to be escaped after it.
    QTest::newRow("escape") << QString() << 0 << false << QStringLiteral("Escape")
                            << QStringLiteral("\\") << 1;
    // The three selected characters are replaced by the two of "\d", so the cursor ends at 2. The
    // cursor column has no effect here, since selecting all comes later.
    QTest::newRow("digit replaces selection")
        << QStringLiteral("xyz") << 0 << true << QStringLiteral("Digit") << QStringLiteral("\\d")
        << 2;
    QTest::newRow("any character in the middle")
        << QStringLiteral("ab") << 1 << false << QStringLiteral("Any Character")
        << QStringLiteral("a.b") << 2;
    QTest::newRow("end of line") << QStringLiteral("ab") << 2 << false
                                 << QStringLiteral("End of Line") << QStringLiteral("ab$") << 3;
    // The anchor goes in at the cursor, here position 0, and the text after it moves along.
    QTest::newRow("start of line") << QStringLiteral("ab") << 0 << false
                                   << QStringLiteral("Start of Line") << QStringLiteral("^ab") << 1;
    QTest::newRow("zero or more") << QStringLiteral("a") << 1 << false
                                  << QStringLiteral("Repeats, Zero or More Times")
                                  << QStringLiteral("a*") << 2;
    QTest::newRow("one or more") << QStringLiteral("a") << 1 << false
                                 << QStringLiteral("Repeats, One or More Times")
                                 << QStringLiteral("a+") << 2;
    QTest::newRow("optional") << QStringLiteral("a") << 1 << false << QStringLiteral("Optional")
                              << QStringLiteral("a?") << 2;
    QTest::newRow("carriage return") << QString() << 0 << false << QStringLiteral("Carriage Return")
                                     << QStringLiteral("\\r") << 2;
    QTest::newRow("white space") << QString() << 0 << false << QStringLiteral("White Space")
                                 << QStringLiteral("\\s") << 2;
}

// Chooses one menu entry per row and checks the insertion. The full list of entries is compared
// each time as well.
void TestZuFindDialog::regExpMenu()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(bool, selectAll);
    QFETCH(QString, entry);

    ZuFindDialog dialog(nullptr, ZuFind::RegularExpression);
    dialog.show();
    QLineEdit *edit = findCombo(&dialog)->lineEdit();
    edit->setText(text);
    // Comes after setText(), which moves the cursor to the end, and before selectAll(), which
    // would otherwise be undone.
    edit->setCursorPosition(cursor);
    if (selectAll) {
        edit->selectAll();
    }
    // Counts from here on, to show that inserting into the pattern is not reported as a change of
    // options.
    QSignalSpy options(&dialog, &ZuFindDialog::optionsChanged);
    ModalFixture fixture;
    // The click below does not return until the menu is closed, so the entry to choose is queued
    // first.
    fixture.enqueue(ModalFixture::triggerMenuEntry(entry));
    push(&dialog, "&Edit...")->click();

    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
    // The order matters, as the lists are compared entry by entry. Accelerators are stripped from
    // the menu's side, so these names are written without them.
    const QStringList expectedEntries {
        QStringLiteral("Any Character"),
        QStringLiteral("Start of Line"),
        QStringLiteral("End of Line"),
        QStringLiteral("Set of Characters"),
        QStringLiteral("Repeats, Zero or More Times"),
        QStringLiteral("Repeats, One or More Times"),
        QStringLiteral("Optional"),
        QStringLiteral("Escape"),
        QStringLiteral("TAB"),
        QStringLiteral("Newline"),
        QStringLiteral("Carriage Return"),
        QStringLiteral("White Space"),
        QStringLiteral("Digit"),
    };
    QCOMPARE(entriesWithoutAccelerators(fixture.shown().at(0).menuEntries), expectedEntries);
    QTEST(edit->text(), "expected");
    QTEST(edit->cursorPosition(), "expectedCursor");
    QCOMPARE(options.count(), 0);
    // In the rows that start with an empty text the button was disabled, so the insertion must
    // have enabled it.
    QVERIFY(okButton(&dialog)->isEnabled());
}

// Closing the menu without a choice must change neither the text nor the selection, and the next
// opening must still act on that selection.
void TestZuFindDialog::regExpMenuDismissedAndReused()
{
    ZuFindDialog dialog(nullptr, ZuFind::RegularExpression);
    dialog.show();
    QLineEdit *edit = findCombo(&dialog)->lineEdit();
    edit->setText(QStringLiteral("abc"));
    // Start 1, length 1: selects the "b".
    edit->setSelection(1, 1);
    QPushButton *button = push(&dialog, "&Edit...");

    ModalFixture fixture;
    fixture.enqueue(ModalFixture::reject());
    button->click();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(edit->selectedText(), QStringLiteral("b"));

    // Replaces the "b" that is still selected by a backslash and an "n". The same fixture is used
    // again, so its list of shown windows grows to two.
    fixture.enqueue(ModalFixture::triggerMenuEntry(QStringLiteral("Newline")));
    button->click();
    QCOMPARE(fixture.shown().size(), 2);
    QCOMPARE(edit->text(), QStringLiteral("a\\nc"));
    // One menu, built at first use and kept.
    QCOMPARE(dialog.findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 1);
    // Thirteen entries, as in regExpMenu(): the second opening has not added them again.
    QCOMPARE(dialog.findChildren<QMenu *>().first()->actions().size(), 13);
}

QTEST_MAIN(TestZuFindDialog)
#include "tst_zufinddialog.moc"
