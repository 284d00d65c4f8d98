// SPDX-License-Identifier: MIT
// Drives the demo editor's window as a user would: its menu actions, the library's dialogs and
// prompts, and checks what ends up in the document.

#include "icontheme.h"
#include "mainwindow.h"
#include "modalfixture.h"

#include <quillet/dialog.h>
#include <quillet/highlighter.h>
#include <quillet/speller.h>
#include <zufind.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplacedialog.h>
#include <zurichtextwidget.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <libintl.h>

#include <memory>

namespace {

// Looks an action up by its object name anywhere below the window. An unknown name ends the
// program through qFatal, so callers may use the result without a null check.
QAction *action(MainWindow &window, const char *name)
{
    auto *a = window.findChild<QAction *>(QLatin1String(name));
    if (!a) {
        qFatal("no action %s", name);
    }
    return a;
}

// The replace dialog is a find dialog too; tell them apart by their exact class.
template<typename Dialog> Dialog *dialogOf(MainWindow &window)
{
    // The dialogs are looked for among the editor's children, so a closed dialog that still exists
    // is found as well. The result is null until one of this class has been created, and callers
    // have to check for that.
    const auto dialogs = window.editor()->findChildren<Dialog *>();
    for (Dialog *d : dialogs) {
        // findChildren also returns objects of derived classes, so a search for ZuFindDialog may
        // meet a ZuReplaceDialog first. Comparing the meta-objects lets only the exact class
        // through; a qobject_cast would accept both.
        if (d->metaObject() == &Dialog::staticMetaObject) {
            return d;
        }
    }
    return nullptr;
}

// Empty when nothing is selected, so comparing it with a word also proves that there is a
// selection.
QString selection(const MainWindow &window)
{
    return window.editor()->textCursor().selectedText();
}

// Without a selection QTextCursor gives the cursor position here, so a matching number alone does
// not prove that a match is selected. Tests that need that proof also compare selection().
int selectionStart(const MainWindow &window)
{
    return window.editor()->textCursor().selectionStart();
}

// Opens the dialog with @p actionName, fills it in and presses its OK button.
void runDialog(MainWindow &window, const char *actionName, const QString &pattern, long options,
               const QString &replacement = QString())
{
    // The action opens the dialog and returns while it is still on screen, which is what lets the
    // code below fill it in. A failed QVERIFY in this helper returns from the helper alone: the
    // calling test carries on and usually fails at its next check.
    action(window, actionName)->trigger();
    ZuFindDialog *dialog = nullptr;
    // qstrcmp returns 0 for equal strings, so this branch is the one for the replace dialog. It
    // needs its own lookup because dialogOf tells the two classes apart.
    if (qstrcmp(actionName, "edit_replace") == 0) {
        auto *replace = dialogOf<ZuReplaceDialog>(window);
        QVERIFY(replace);
        replace->setOptions(options);
        const auto edits = replace->findChildren<QLineEdit *>();
        // The replacement field is the second combo box's line edit.
        QVERIFY(edits.size() >= 2);
        // The field is picked by its place in the list, so the comparison on the next line proves
        // that the text reached the replacement and not the pattern.
        edits.at(1)->setText(replacement);
        QCOMPARE(replace->replacement(), replacement);
        dialog = replace;
    } else {
        dialog = dialogOf<ZuFindDialog>(window);
        QVERIFY(dialog);
        dialog->setOptions(options);
    }
    QVERIFY(dialog->isVisible());
    dialog->setPattern(pattern);
    // The search runs inside this click. A message box that the run brings up, such as its final
    // report, appears before click() returns, so a test has to queue the answer before it calls
    // runDialog.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog->isVisible()); // closed once the search runs
}

// The engine's non-modal replace prompt, while it is shown.
QDialog *replacePrompt()
{
    // The prompt is recognised by its skip button, since that sets it apart from the other
    // top-level windows. A prompt that was closed but not yet deleted is invisible and does not
    // count, so tests can wait for null to learn that it has gone.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->findChild<QPushButton *>(QStringLiteral("skipButton"))) {
            return qobject_cast<QDialog *>(w);
        }
    }
    return nullptr;
}

// Finds the spell-check dialog by type among the visible top-level windows. A dialog that has
// finished but still exists is passed over, so null means that no check is on screen.
Quillet::Dialog *spellDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<Quillet::Dialog *>(w); d && d->isVisible()) {
            return d;
        }
    }
    return nullptr;
}

// Picks the language the way a user does, through the menu entry whose data holds the code, then
// checks that the editor took it over and that the entry is ticked. A code without an entry, for
// instance because no dictionary offers it, fails the test.
void setSpellingLanguage(MainWindow &window, const QString &code)
{
    auto *menu = window.findChild<QMenu *>(QStringLiteral("tools_spelling_language"));
    QVERIFY(menu);
    for (QAction *a : menu->actions()) {
        if (a->data().toString() == code) {
            a->trigger();
            QCOMPARE(window.editor()->spellCheckingLanguage(), code);
            QVERIFY(a->isChecked());
            return;
        }
    }
    QFAIL("language not in the menu");
}

} // namespace

// Each test builds its own MainWindow, so text, dialogs and search runs do not carry over. What
// does outlast a test is process-wide: the language list of ZuLocalizedString and the stored
// spelling settings, which the tests that change them put back. Message boxes are answered by a
// ModalFixture whose answers are queued before the step that opens the box. Qt Test runs the slots
// in the order declared here, and a slot ending in _data supplies the rows for its namesake.
class TestParloEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findSelectsEachMatchAndReports();
    void findPreviousStepsBackOnce();
    void fromCursorStartsAtTheCursor();
    void replaceWithoutPromptIsOneUndoStep_data();
    void replaceWithoutPromptIsOneUndoStep();
    void replaceWithPromptShowsEachMatch();
    void closingThePromptStopsReplacing();
    void editingEndsAWaitingRun();
    void automaticCheckingFollowsSetting_data();
    void automaticCheckingFollowsSetting();
    void automaticCheckingMarksWords();
    void interactiveCheckAppliesAndCancels();
    void clearTextCanBeUndone();
    void languageSwitchRetranslates();
    void statusBarShowsWhereTheSearchStands_data();
    void statusBarShowsWhereTheSearchStands();
    void toolBarsShowIcons();

private:
    // Set once in initTestCase. The two tests that look for misspelt words skip themselves when it
    // is false, so a machine without the dictionary does not report failures.
    bool m_hasEnglish = false;
};

void TestParloEditor::initTestCase()
{
    // Points gettext at the catalogues in the build tree, so the German and Polish texts expected
    // below do not depend on an installed copy.
    bindtextdomain("parlo-editor", PARLO_BUILD_LOCALEDIR);
    // Starts from an empty language list; the tests that switch the language end by setting the
    // same, so the English texts expected elsewhere hold in whatever order they run.
    ZuLocalizedString::setLanguages({});
    // The speller is made just to ask whether the dictionary can be loaded, and is gone at the end
    // of the statement.
    m_hasEnglish = Quillet::Speller(QStringLiteral("en_US")).isValid();
}

void TestParloEditor::findSelectsEachMatchAndReports()
{
    MainWindow window;
    QVERIFY(!action(window, "edit_find")->isEnabled()); // nothing to search yet
    window.editor()->setPlainText(QStringLiteral("one two one two one"));
    QVERIFY(action(window, "edit_find")->isEnabled());

    ModalFixture fixture;
    // Queued before the run starts, although the box comes only with the third step. The report
    // opens inside a trigger() call, so there is no later moment to answer it.
    fixture.enqueue(ModalFixture::accept());
    runDialog(window, "edit_find", QStringLiteral("two"), 0);
    QCOMPARE(selection(window), QStringLiteral("two"));
    // In "one two one two one" the two matches start at 4 and 12.
    QCOMPARE(selectionStart(window), 4);
    QVERIFY(!replacePrompt());

    action(window, "edit_find_next")->trigger();
    QCOMPARE(selectionStart(window), 12);
    QCOMPARE(fixture.shown().size(), 0); // no prompt, no message while matches remain

    // Nothing follows the match at 12, so this step ends the run and brings up the report, which
    // counts the two matches shown so far.
    action(window, "edit_find_next")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, QStringLiteral("2 matches found."));
    QCOMPARE(selectionStart(window), 12); // the last match stays selected
    // The run has ended: Find Next does nothing until the dialog starts a new one.
    action(window, "edit_find_next")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(selectionStart(window), 12);
}

void TestParloEditor::findPreviousStepsBackOnce()
{
    // Find Previous reverses a single step and must not turn the whole run round: from 4 it goes
    // back to 0, and the Find Next after it goes forward to 4 again. The test stops on the last
    // match at 8, before the run could end with a report, so it needs no ModalFixture.
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("a b a b a")); // matches at 0, 4 and 8
    runDialog(window, "edit_find", QStringLiteral("a"), 0);
    QCOMPARE(selectionStart(window), 0);
    action(window, "edit_find_next")->trigger();
    QCOMPARE(selectionStart(window), 4);
    action(window, "edit_find_prev")->trigger();
    QCOMPARE(selectionStart(window), 0);
    action(window, "edit_find_next")->trigger(); // forward again
    QCOMPARE(selectionStart(window), 4);
    action(window, "edit_find_next")->trigger();
    QCOMPARE(selectionStart(window), 8);
}

void TestParloEditor::fromCursorStartsAtTheCursor()
{
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("cat dog cat dog"));
    QTextCursor cursor = window.editor()->textCursor();
    // Position 5 lies inside the first "dog", past the "cat" at 0. A search from the cursor
    // therefore has one match, at 8, while a search of the whole text would have selected 0.
    cursor.setPosition(5);
    window.editor()->setTextCursor(cursor);

    // The editor's run starts at the cursor and ends with its report at the end of the text.
    ModalFixture fixture;
    // For the report that the second step brings up when it finds nothing after 8.
    fixture.enqueue(ModalFixture::accept());
    runDialog(window, "edit_find", QStringLiteral("cat"), ZuFind::FromCursor);
    QCOMPARE(selectionStart(window), 8);
    action(window, "edit_find_next")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(selectionStart(window), 8);
    // The report was the only box: the run did not also ask about going on from the start of the
    // text.
    QCOMPARE(fixture.unexpectedCount(), 0);
}

void TestParloEditor::replaceWithoutPromptIsOneUndoStep_data()
{
    // selectFrom becomes the cursor's anchor and selectTo its position, so equal values place a
    // bare cursor. cursorAt is counted in the text after replacing, not in the original.
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectTo");
    // Qt Test insists that a row's value has exactly the column's type, hence 0L and the long(...)
    // around the flag in the rows below.
    QTest::addColumn<long>("options");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("cursorAt");

    // The result has words starting at 0, 5, 10 and 15. Going forward, the last one replaced is
    // the one at 15, where the cursor ends.
    QTest::newRow("whole text") << 0 << 0 << 0L << QStringLiteral("dogs dogs dogs dogs")
                                << QStringLiteral("4 replacements done.") << 15;
    // Here the first two 15s are the length of "cat cat cat cat", so the search starts at the very
    // end. Working backwards it replaces the word at 0 last, which gives the final cursor position
    // 0.
    QTest::newRow("backwards from the end")
        << 15 << 15 << long(ZuFind::FindBackwards) << QStringLiteral("dogs dogs dogs dogs")
        << QStringLiteral("4 replacements done.") << 0;
}

void TestParloEditor::replaceWithoutPromptIsOneUndoStep()
{
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(long, options);
    QFETCH(QString, expected);
    QFETCH(QString, report);
    QFETCH(int, cursorAt);

    MainWindow window;
    const QString original = QStringLiteral("cat cat cat cat");
    window.editor()->setPlainText(original);
    QTextCursor cursor = window.editor()->textCursor();
    cursor.setPosition(selectFrom);
    cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
    window.editor()->setTextCursor(cursor);

    ModalFixture fixture;
    // Without a prompt the whole run, report included, happens inside runDialog, so the answer has
    // to be waiting.
    fixture.enqueue(ModalFixture::accept());
    runDialog(window, "edit_replace", QStringLiteral("cat"), options, QStringLiteral("dogs"));
    QCOMPARE(window.editor()->toPlainText(), expected);
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, report);
    // The cursor rests at the start of the last replacement made, without a selection.
    QVERIFY(!window.editor()->textCursor().hasSelection());
    QCOMPARE(window.editor()->textCursor().position(), cursorAt);

    // A single undo has to bring back all four words. Were the replacements separate steps, three
    // of them would still read "dogs".
    window.editor()->undo();
    QCOMPARE(window.editor()->toPlainText(), original);
}

void TestParloEditor::replaceWithPromptShowsEachMatch()
{
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("cat cat cat"));
    ModalFixture fixture;
    // No answer is queued, because the prompt is not modal: runDialog returns with the run halted
    // at the first match and the buttons waiting to be clicked.
    runDialog(window, "edit_replace", QStringLiteral("cat"), ZuFind::PromptOnReplace,
              QStringLiteral("dog"));
    QDialog *prompt = replacePrompt();
    QVERIFY(prompt);
    QCOMPARE(selectionStart(window), 0);
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("cat cat cat")); // not yet

    prompt->findChild<QPushButton *>(QStringLiteral("replaceButton"))->click();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("dog cat cat"));
    QCOMPARE(selection(window), QStringLiteral("cat")); // the next match is shown at once
    QCOMPARE(selectionStart(window), 4);

    // Skip leaves the "cat" at 4 alone and moves on to 8. Both words have three letters, so the
    // positions are the same before and after replacing.
    prompt->findChild<QPushButton *>(QStringLiteral("skipButton"))->click();
    QCOMPARE(selectionStart(window), 8);

    // "All" replaces the rest without asking; at the end the engine reports.
    fixture.enqueue(ModalFixture::accept());
    prompt->findChild<QPushButton *>(QStringLiteral("allButton"))->click();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("dog cat dog"));
    QCOMPARE(fixture.shown().size(), 1);
    // One replacement came from the Replace button and one from All; the skipped match is not
    // counted.
    QCOMPARE(fixture.shown().at(0).text, QStringLiteral("2 replacements done."));
    QTRY_VERIFY(!replacePrompt());

    // Each prompted replacement is its own undo step.
    window.editor()->undo();
    // Only the last word goes back, the one that All replaced. The first "dog" stays, as it
    // belongs to an earlier step.
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("dog cat cat"));
}

void TestParloEditor::closingThePromptStopsReplacing()
{
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("cat cat"));
    ModalFixture fixture;
    runDialog(window, "edit_replace", QStringLiteral("cat"), ZuFind::PromptOnReplace,
              QStringLiteral("dog"));
    QDialog *prompt = replacePrompt();
    QVERIFY(prompt);
    // This replaces the first word and leaves the prompt waiting on the second, so rejecting it
    // stops a run that still has a match to offer.
    prompt->findChild<QPushButton *>(QStringLiteral("replaceButton"))->click();
    prompt->reject();
    // Closing the prompt stops the replacing; nothing more is written.
    QTRY_VERIFY(!replacePrompt());
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("dog cat"));
    // A run that is broken off ends without a report, so no answer was queued.
    QCOMPARE(fixture.shown().size(), 0);
}

void TestParloEditor::editingEndsAWaitingRun()
{
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("cat cat"));
    ModalFixture fixture;
    // Inserts through a cursor of its own at position 0. The editor's cursor and selection are not
    // used, so the edit happens behind the back of the waiting run, as a change from elsewhere in
    // the program would.
    auto typeAtStart = [&window](const QString &text) {
        QTextCursor(window.editor()->document()).insertText(text);
    };

    // Find Next after an edit goes on in the current text, not by stale positions.
    runDialog(window, "edit_find", QStringLiteral("cat"), 0);
    QCOMPARE(selectionStart(window), 0);
    typeAtStart(QStringLiteral("x"));
    action(window, "edit_find_next")->trigger();
    QCOMPARE(selection(window), QStringLiteral("cat"));
    // The text is now "xcat cat", with matches at 1 and 5. A run that kept its old positions would
    // have looked for the second match at 4, which is the space.
    QCOMPARE(selectionStart(window), 5);

    // A prompted replacement after an edit would overwrite the wrong text.
    window.editor()->setPlainText(QStringLiteral("cat cat"));
    runDialog(window, "edit_replace", QStringLiteral("cat"), ZuFind::PromptOnReplace,
              QStringLiteral("dog"));
    QDialog *prompt = replacePrompt();
    QVERIFY(prompt);
    typeAtStart(QStringLiteral("xx"));
    // The prompt was made for the match at 0, where "xxc" now stands. Clicking Replace has to end
    // the run and leave the text as it is, not write "dog" over those three characters.
    prompt->findChild<QPushButton *>(QStringLiteral("replaceButton"))->click();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("xxcat cat"));
    QTRY_VERIFY(!replacePrompt());
    QCOMPARE(fixture.shown().size(), 0);
}

void TestParloEditor::automaticCheckingFollowsSetting_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestParloEditor::automaticCheckingFollowsSetting()
{
    QFETCH(bool, enabled);
    // Written before the window is built, because the window takes its initial state from the
    // stored value.
    QSettings(QStringLiteral("Orvan"), QStringLiteral("Quillet"))
        .setValue(QStringLiteral("checkerEnabledByDefault"), enabled);
    MainWindow window;
    // Cleared straight after construction and before the first check. A failing check returns from
    // the test at once, and the value would then still be there for the tests that follow.
    QSettings(QStringLiteral("Orvan"), QStringLiteral("Quillet")).clear();
    // The menu entry's tick and the editor's own state both have to follow the setting.
    QCOMPARE(action(window, "tools_auto_spelling")->isChecked(), enabled);
    QCOMPARE(window.editor()->checkSpellingEnabled(), enabled);
    // The highlighter comes with the editor's first focus.
    QVERIFY(!window.editor()->highlighter());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.editor()->setFocus();
    QTRY_VERIFY(window.editor()->hasFocus());
    // Having the focus is not enough by itself: the highlighter exists exactly when checking is
    // enabled, so the "off" row proves that focus alone does not create one.
    QCOMPARE(window.editor()->highlighter() != nullptr, enabled);
}

void TestParloEditor::automaticCheckingMarksWords()
{
    if (!m_hasEnglish) {
        QSKIP("no en_US dictionary");
    }
    MainWindow window;
    // Chosen before checking is switched on, because the highlighter takes over the editor's
    // language when it is created; currentLanguage() is compared below.
    setSpellingLanguage(window, QStringLiteral("en_US"));
    window.editor()->setPlainText(QStringLiteral("This is wrng."));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.editor()->setFocus();
    QTRY_VERIFY(window.editor()->hasFocus());
    // With no stored setting, checking starts switched off, so a focused editor still has no
    // highlighter. The one found after the next step must come from the menu action.
    QVERIFY(!window.editor()->highlighter());

    action(window, "tools_auto_spelling")->trigger();
    Quillet::Highlighter *highlighter = window.editor()->highlighter();
    QVERIFY(highlighter);
    QCOMPARE(highlighter->currentLanguage(), QStringLiteral("en_US"));
    // Words are checked in the background, so the positions can be asked for only once this is
    // true.
    QTRY_VERIFY(highlighter->isCheckingComplete());
    int start = -1;
    int length = -1;
    // In "This is wrng." the misspelt word covers 8 to 11. Position 9 is in the middle of it, so
    // the call has to find the word's start itself, and the length of 4 leaves out the full stop.
    QVERIFY(highlighter->misspelledWordAt(9, &start, &length));
    QCOMPARE(start, 8);
    QCOMPARE(length, 4);
    // Position 1 is inside "This", which is spelt correctly.
    QVERIFY(!highlighter->misspelledWordAt(1, &start, &length));
    const auto formats = highlighter->misspelledRanges(window.editor()->document()->firstBlock());
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats.at(0).format.underlineColor(), QColor(Qt::red));

    action(window, "tools_auto_spelling")->trigger();
    // Switching checking off removes the highlighter at once, not at the next change of focus. The
    // pointer taken above must not be used after this.
    QVERIFY(!window.editor()->highlighter());
}

void TestParloEditor::interactiveCheckAppliesAndCancels()
{
    if (!m_hasEnglish) {
        QSKIP("no en_US dictionary");
    }
    MainWindow window;
    setSpellingLanguage(window, QStringLiteral("en_US"));
    const QString original = QStringLiteral("Ths is wrng text.");
    window.editor()->setPlainText(original);

    // Overwrites the suggested word and presses Replace. The dialog then moves to the next
    // misspelt word, or closes if there is none, so the selection has to be looked at again after
    // each call.
    auto replaceWith = [](Quillet::Dialog *dialog, const QString &word) {
        dialog->findChild<QLineEdit *>(QStringLiteral("replacement"))->setText(word);
        dialog->findChild<QPushButton *>(QStringLiteral("replaceButton"))->click();
    };

    // The check is not modal: trigger() returns with the dialog open, and the test can work it and
    // look at the document in turn.
    action(window, "tools_spelling")->trigger();
    Quillet::Dialog *dialog = spellDialog();
    QVERIFY(dialog);
    QTRY_COMPARE(selection(window), QStringLiteral("Ths")); // each word is shown in the text
    replaceWith(dialog, QStringLiteral("This"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("This is wrng text."));
    // The next position accounts for the longer word before it.
    QTRY_COMPARE(selection(window), QStringLiteral("wrng"));
    // In the original text "wrng" starts at 7. "This" is one letter longer than "Ths", which moves
    // it to 8; a stale position would select " wrn".
    QCOMPARE(selectionStart(window), 8);
    replaceWith(dialog, QStringLiteral("wrong"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("This is wrong text."));
    QTRY_VERIFY(!spellDialog()); // done: the dialog closed itself
    QVERIFY(!window.editor()->textCursor().hasSelection());

    // Cancel takes every correction of the check back, and they do not come back with undo.
    window.editor()->setPlainText(original);
    action(window, "tools_spelling")->trigger();
    dialog = spellDialog();
    QVERIFY(dialog);
    replaceWith(dialog, QStringLiteral("This"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("This is wrng text."));
    dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    QCOMPARE(window.editor()->toPlainText(), original);
    QTRY_VERIFY(!spellDialog());
    // Cancel has already restored the text. If it had done so as an ordinary edit, this undo would
    // bring the correction "This" back.
    window.editor()->undo();
    QCOMPARE(window.editor()->toPlainText(), original);

    // An empty text has nothing to check.
    window.editor()->clear();
    ModalFixture fixture;
    // With an empty text the action shows a message in place of the dialog, and the message needs
    // an answer.
    fixture.enqueue(ModalFixture::accept());
    action(window, "tools_spelling")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.shown().at(0).text, QStringLiteral("Nothing to spell check."));
    QVERIFY(!spellDialog());
}

void TestParloEditor::clearTextCanBeUndone()
{
    MainWindow window;
    ZuRichTextWidget *editor = window.editor();
    editor->setTextOrHtml(
        QStringLiteral("<p><a href=\"https://example.org\">linked</a> text</p><p>More.</p>"));
    editor->moveCursor(QTextCursor::Start);
    const QString before = editor->toPlainText();
    QPushButton *clear = nullptr;
    // The button is found by its label, mnemonic included, so the window has to speak English
    // here.
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("C&lear Text...")) {
            clear = button;
        }
    }
    QVERIFY(clear);
    ModalFixture fixture;
    // Presses the button by its label, so the test also fails if the question no longer offers
    // "Clear".
    fixture.enqueue(ModalFixture::clickButton(QStringLiteral("Clear")));
    clear->click();
    QCOMPARE(fixture.shown().size(), 1);
    QVERIFY(editor->document()->isEmpty());

    // What is typed next starts with the plain format, not the cleared link's.
    QTest::keyClicks(editor, QStringLiteral("new"));
    QTextCursor c(editor->document());
    // charFormat() describes the character before the cursor, so position 2 asks about the "e" of
    // "new".
    c.setPosition(2);
    QVERIFY(!c.charFormat().isAnchor());
    // One undo takes the typing back, the next the Clear.
    editor->undo();
    QVERIFY(editor->document()->isEmpty());
    editor->undo();
    QCOMPARE(editor->toPlainText(), before);
}

void TestParloEditor::languageSwitchRetranslates()
{
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("eins zwei"));
    // The pattern and the case option are entered here so that the test can look for both after
    // the language has changed. The dialog closes when the search runs but still exists, so its
    // title can be read next.
    runDialog(window, "edit_find", QStringLiteral("zwei"), ZuFind::CaseSensitive);
    QCOMPARE(dialogOf<ZuFindDialog>(window)->windowTitle(), QStringLiteral("Find Text"));

    window.setLanguage(QStringLiteral("de"));
    // The list is kept and read again after the second switch: the menus are given new texts, not
    // replaced by new ones.
    const auto menus = window.menuBar()->actions();
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Bearbeiten"));
    QCOMPARE(action(window, "edit_find")->text(), QStringLiteral("&Suchen..."));
    QCOMPARE(action(window, "tools_spelling")->text(),
             QStringLiteral("&Rechtschreibung prüfen..."));

    // The find dialog speaks German, with what the user entered.
    action(window, "edit_find")->trigger();
    // Looked up again instead of kept from before, as a closed dialog need not be the same object
    // after a switch. What must survive is the user's input: pattern, history and options.
    ZuFindDialog *dialog = dialogOf<ZuFindDialog>(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Text suchen"));
    QCOMPARE(dialog->pattern(), QStringLiteral("zwei"));
    QCOMPARE(dialog->findHistory(), QStringList {QStringLiteral("zwei")});
    // Masked, because the dialog may report further options besides the one under test.
    QCOMPARE(dialog->options() & ZuFind::CaseSensitive, long(ZuFind::CaseSensitive));
    // Qt's standard Close button speaks German too: the window loads Qt's own catalogue.
    QCOMPARE(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->text(),
             QStringLiteral("Schließen"));

    // Switched back while it is open: the same dialog, in English, still holding the typing.
    dialog->findChild<QComboBox *>()->lineEdit()->setText(QStringLiteral("ein"));
    window.setLanguage(QStringLiteral("en"));
    // An open dialog is different: it has to stay the same object, or the user would see it vanish
    // and lose the half-typed "ein".
    QCOMPARE(dialogOf<ZuFindDialog>(window), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find Text"));
    QCOMPARE(dialog->pattern(), QStringLiteral("ein"));
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Edit"));
    QCOMPARE(action(window, "edit_find")->text(), QStringLiteral("&Find..."));
    dialog->close();
    // The language list belongs to the process, not to the window, so it has to be emptied for the
    // tests that follow.
    ZuLocalizedString::setLanguages({});
}

void TestParloEditor::toolBarsShowIcons()
{
    // The test platform names no icon theme, as a machine without a desktop does.
    useInstalledIconThemeIfNone();
    // Built after the theme has been chosen, so that the window's actions can find their icons in
    // it.
    MainWindow window;
    for (const char *name :
         {"file_new", "file_open", "file_save", "format_text_bold", "format_text_italic",
          "format_align_left", "format_list_indent_more"}) {
        QAction *a = action(window, name);
        // QVERIFY2 prints the action's name on failure; inside a loop the line number would not
        // tell which one it was.
        QVERIFY2(!a->icon().isNull(), name);
        QVERIFY2(!a->associatedObjects().isEmpty(), name); // it is on a tool bar
    }
}

void TestParloEditor::statusBarShowsWhereTheSearchStands_data()
{
    // first and second are the texts at the first and second of three matches; ofOne is the text
    // for a single match, where the noun takes another form.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("ofOne");
    QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("1 of 3 matches")
                        << QStringLiteral("2 of 3 matches") << QStringLiteral("1 of 1 match");
    QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("1 von 3 Treffern")
                        << QStringLiteral("2 von 3 Treffern") << QStringLiteral("1 von 1 Treffer");
    QTest::newRow("pl") << QStringLiteral("pl") << QStringLiteral("1 z 3 dopasowań")
                        << QStringLiteral("2 z 3 dopasowań") << QStringLiteral("1 z 1 dopasowania");
}

void TestParloEditor::statusBarShowsWhereTheSearchStands()
{
    QFETCH(QString, language);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, ofOne);
    MainWindow window;
    QVERIFY(window.editor()->highlightAllMatches());
    auto *status = window.findChild<QLabel *>(QStringLiteral("match_status"));
    QVERIFY(status);
    window.editor()->setPlainText(QStringLiteral("one two one two one"));
    runDialog(window, "edit_find", QStringLiteral("one"), 0);
    // The window starts in English in every row, so this text is fixed and the row's language
    // comes in with the switch below. The count may arrive after the search has returned, hence
    // the waiting comparison.
    QTRY_COMPARE(status->text(), QStringLiteral("1 of 3 matches"));
    QVERIFY(status->isVisibleTo(&window));
    // A language switch says it again, in the new language.
    window.setLanguage(language);
    // Compared without waiting: the switch itself has to rewrite the text, with no new search.
    QCOMPARE(status->text(), first);
    action(window, "edit_find_next")->trigger();
    QCOMPARE(status->text(), second);

    ModalFixture fixture;
    fixture.enqueue(ModalFixture::accept());
    // The first of these two steps goes to the third match and the second finds nothing more,
    // which ends the run with its report.
    action(window, "edit_find_next")->trigger();
    action(window, "edit_find_next")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    // The run is over: nothing is left to say.
    QVERIFY(!status->isVisibleTo(&window));

    window.editor()->setPlainText(QStringLiteral("two one two"));
    fixture.enqueue(ModalFixture::accept());
    runDialog(window, "edit_find", QStringLiteral("one"), 0);
    // The window still speaks the row's language, so a newly started run has to use it too, and
    // with one match it needs the singular form, such as "1 of 1 match".
    QTRY_COMPARE(status->text(), ofOne);
    window.setLanguage(QStringLiteral("en"));
    ZuLocalizedString::setLanguages({});
}

// Creates the application object that the widgets need and runs the slots. The moc file is
// included after it because a class with Q_OBJECT that is defined in a .cpp file has no header for
// moc to process.
QTEST_MAIN(TestParloEditor)
#include "tst_parloeditor.moc"
