// SPDX-License-Identifier: MIT
#include "findfixture.h"
#include "modalfixture.h"
#include "texteditfixture.h"

#include <zufind.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplacedialog.h>
#include <zustandardshortcut.h>
#include <zutextedit.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// The engine's replace prompt, a non-modal child of the editor. Found by class name and used as
// a plain QDialog: the prompt's class is internal to the library and exports no type information.
QDialog *replacePrompt(ZuTextEdit &edit)
{
    // Searches the whole child tree. A prompt that was closed but not yet deleted is still among
    // the children, so visibility is checked too: null then means that no prompt waits for an
    // answer.
    const auto dialogs = edit.findChildren<QDialog *>();
    for (QDialog *d : dialogs) {
        if (d->isVisible()
            && QLatin1String(d->metaObject()->className())
                == QLatin1String("ZuReplaceNextDialog")) {
            return d;
        }
    }
    return nullptr;
}

// The button is found by its object name, so the language of its label does not matter. click()
// runs the connected slots before it returns, so the text can be checked at once, but the step may
// have closed the prompt. A failed QVERIFY here marks the test as failed and leaves only this
// helper.
void clickPromptButton(QDialog *prompt, const char *name)
{
    QVERIFY(prompt);
    auto *button = prompt->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY(button);
    button->click();
}

// A snapshot, unaffected by later steps. start is the lower end whichever way the selection was
// made; without a selection it is the cursor's position and text is empty.
struct Selection
{
    int start;
    QString text;
};

Selection selectionOf(const ZuTextEdit &edit)
{
    return {edit.textCursor().selectionStart(), edit.textCursor().selectedText()};
}

} // namespace

// Drives find and replace in a real editor through keys, dialogs and prompt buttons, then checks
// the cursor, the text and the boxes shown. A test that expects a modal box queues its answer in
// the fixture before the step that opens it, because that step does not return until the box is
// closed.
class TestZuTextEditFindReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test and each data row, so no run,
    // dialog or undo history carries over. A slot ending in _data supplies the rows for the test
    // of the same name.
    void init();
    void cleanup();

    void findStepsThroughMatches();
    void findPreviousOnceThenForwardAgain();
    void startsAtTheSelectionAnchor_data();
    void startsAtTheSelectionAnchor();
    void findGoesOnInTheCurrentTextAfterAnEdit();
    void findEndsQuietlyOnAnEmptiedDocument();
    void emptyDocumentOpensNoDialog();
    void replaceWithoutPromptingIsOneStep();
    void replaceWithPrompting();
    void replaceAllFromThePrompt();
    void editWhilePromptWaitsEndsTheRun();
    void oneReplaceDialog();
    void replaceDialogTitleFollowsTheLanguage();
    void dialogDeletedByTheCaller_data();
    void dialogDeletedByTheCaller();
    void editorDeletedDuringTheStep_data();
    void editorDeletedDuringTheStep();
    void newDocumentEndsTheRun_data();
    void newDocumentEndsTheRun();

private:
    void find(const QString &pattern, long options = 0);
    // With PromptOnReplace this returns while the prompt waits on the first match. Without it the
    // whole run happens inside the call, modal report included, so the answer to the report must
    // be queued beforehand.
    void replace(const QString &pattern, const QString &replacement, long options);

    // Held by pointer since some tests delete the editor in the middle of a step; edit is null
    // from then on.
    std::unique_ptr<ZuTextEdit> edit;
    std::unique_ptr<ModalFixture> fixture;
};

void TestZuTextEditFindReplace::init()
{
    TextEditFixture::resetSpellingSettings();
    edit = std::make_unique<ZuTextEdit>();
    edit->resize(400, 300);
    fixture = std::make_unique<ModalFixture>();
    QVERIFY(TextEditFixture::focus(edit.get()));
}

void TestZuTextEditFindReplace::cleanup()
{
    // A modal box that the test did not expect makes it fail here. The count has to be read before
    // the fixture goes.
    QCOMPARE(fixture->unexpectedCount(), 0);
    fixture.reset();
    edit.reset();
}

// Opens the find dialog with the find key and presses its OK.
void TestZuTextEditFindReplace::find(const QString &pattern, long options)
{
    FindFixture::find(*edit, pattern, options);
}

void TestZuTextEditFindReplace::replace(const QString &pattern, const QString &replacement,
                                        long options)
{
    FindFixture::replace(*edit, pattern, replacement, options);
}

// Walks the matches at 0, 8 and 18, then steps past the end. That last press shows one report with
// the number of matches, 3, and leaves the match at 18 selected.
void TestZuTextEditFindReplace::findStepsThroughMatches()
{
    edit->setPlainText(QStringLiteral("one two one three one"));
    find(QStringLiteral("one"));
    // The first match at once, and no find-next prompt.
    QCOMPARE(selectionOf(*edit).start, 0);
    QCOMPARE(selectionOf(*edit).text, QStringLiteral("one"));
    QCOMPARE(fixture->shown().size(), 0);

    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(selectionOf(*edit).start, 8);
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(selectionOf(*edit).start, 18);

    fixture->enqueue(ModalFixture::accept());
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(fixture->shown().size(), 1);
    QVERIFY2(fixture->shown().first().text.contains(QLatin1Char('3')),
             qPrintable(fixture->shown().first().text));
    // The run has ended: find next does nothing until the dialog starts a new one.
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(fixture->shown().size(), 1);
    QCOMPARE(selectionOf(*edit).start, 18);
}

// Find previous turns the direction for one step only. From 18 it goes back to 8, and the next
// find-next goes forward to 18 again; had the direction stuck, it would have gone on to 0.
void TestZuTextEditFindReplace::findPreviousOnceThenForwardAgain()
{
    edit->setPlainText(QStringLiteral("one two one three one"));
    find(QStringLiteral("one"));
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(selectionOf(*edit).start, 18);

    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findPrev()));
    QCOMPARE(selectionOf(*edit).start, 8);
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(selectionOf(*edit).start, 18);
}

void TestZuTextEditFindReplace::startsAtTheSelectionAnchor_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<int>("expected");
    // Matches at 0, 8 and 18; the selection runs from 10 back to 2.
    QTest::newRow("from cursor") << long(ZuFind::FromCursor) << 18;
    // Backwards from 10, the match at 8 counts because it starts before 10, although it ends at
    // 11. A search from 2 would give 0.
    QTest::newRow("backwards") << long(ZuFind::FindBackwards) << 8;
}

void TestZuTextEditFindReplace::startsAtTheSelectionAnchor()
{
    QFETCH(long, options);
    QFETCH(int, expected);
    edit->setPlainText(QStringLiteral("one two one three one"));
    // Anchor 10, cursor 2: selected right to left so that the two ends give different results.
    // Forward from 10 the next match is 18, while from 2 it would be 8.
    FindFixture::select(*edit, 10, 2);
    find(QStringLiteral("one"), options);
    QCOMPARE(selectionOf(*edit).start, expected);
}

void TestZuTextEditFindReplace::findGoesOnInTheCurrentTextAfterAnEdit()
{
    edit->setPlainText(QStringLiteral("one two one three one"));
    find(QStringLiteral("one"));
    QCOMPARE(selectionOf(*edit).start, 0);

    // The run's copy says the next match is at 8; in the edited text that is " tw".
    QTextCursor(edit->document()).insertText(QStringLiteral("ZZZZ "));
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(selectionOf(*edit).text, QStringLiteral("one"));
    // The five inserted characters move the matches from 0, 8 and 18 to 5, 13 and 23. The one now
    // at 5 was already found, so the step ends at 13.
    QCOMPARE(selectionOf(*edit).start, 13);
}

void TestZuTextEditFindReplace::findEndsQuietlyOnAnEmptiedDocument()
{
    edit->setPlainText(QStringLiteral("one one"));
    find(QStringLiteral("one"));
    edit->clear();
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QCOMPARE(fixture->shown().size(), 0);
    edit->setPlainText(QStringLiteral("one one"));
    // The run ended on the empty text, so new text does not bring it back: neither match gets
    // selected.
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    QVERIFY(!edit->textCursor().hasSelection());
}

void TestZuTextEditFindReplace::emptyDocumentOpensNoDialog()
{
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::find()));
    QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::replace()));
    edit->replace();
    // ZuReplaceDialog is a ZuFindDialog, so this one lookup covers both kinds.
    QVERIFY(!edit->findChild<ZuFindDialog *>());
}

void TestZuTextEditFindReplace::replaceWithoutPromptingIsOneStep()
{
    edit->setPlainText(QStringLiteral("a cat, a cat, a cat."));
    edit->setCheckSpellingEnabled(true);
    fixture->enqueue(ModalFixture::accept());
    replace(QStringLiteral("cat"), QStringLiteral("tiger"), 0);

    // Each replacement is two characters longer than its match, so the last match moves from 16 to
    // 16 + 2 * 2 = 20, where the cursor is expected below.
    QCOMPARE(edit->toPlainText(), QStringLiteral("a tiger, a tiger, a tiger."));
    QCOMPARE(fixture->shown().size(), 1);
    QVERIFY2(fixture->shown().first().text.contains(QLatin1Char('3')),
             qPrintable(fixture->shown().first().text));
    // The cursor at the start of the last replacement, without selection.
    QCOMPARE(edit->textCursor().position(), 20);
    QVERIFY(!edit->textCursor().hasSelection());
    edit->undo();
    QCOMPARE(edit->toPlainText(), QStringLiteral("a cat, a cat, a cat."));
}

void TestZuTextEditFindReplace::replaceWithPrompting()
{
    edit->setPlainText(QStringLiteral("a cat, a cat."));
    replace(QStringLiteral("cat"), QStringLiteral("tiger"), ZuFind::PromptOnReplace);
    QDialog *prompt = replacePrompt(*edit);
    QVERIFY(prompt);
    QCOMPARE(selectionOf(*edit).start, 2);
    QCOMPARE(selectionOf(*edit).text, QStringLiteral("cat"));

    // The replacement lengthens the text by two, so the second match, at 9 in the original text,
    // is selected at 11.
    clickPromptButton(prompt, "replaceButton");
    QCOMPARE(edit->toPlainText(), QStringLiteral("a tiger, a cat."));
    // The next match is selected at once; the prompt waits again.
    QCOMPARE(selectionOf(*edit).start, 11);

    fixture->enqueue(ModalFixture::accept());
    QVERIFY(replacePrompt(*edit));
    clickPromptButton(replacePrompt(*edit), "replaceButton");
    // The last replacement covers 11 up to 16, so the cursor ends at 16. A run without prompting
    // leaves it at the start of the last replacement instead.
    QCOMPARE(edit->toPlainText(), QStringLiteral("a tiger, a tiger."));
    // Just behind the last replacement, without selection.
    QCOMPARE(edit->textCursor().position(), 16);
    QVERIFY(!edit->textCursor().hasSelection());
    QCOMPARE(fixture->shown().size(), 1);
    // Each replacement was its own step.
    edit->undo();
    QCOMPARE(edit->toPlainText(), QStringLiteral("a tiger, a cat."));
}

void TestZuTextEditFindReplace::replaceAllFromThePrompt()
{
    edit->setPlainText(QStringLiteral("cat cat cat cat"));
    replace(QStringLiteral("cat"), QStringLiteral("dog"), ZuFind::PromptOnReplace);
    clickPromptButton(replacePrompt(*edit), "skipButton");
    fixture->enqueue(ModalFixture::accept());
    clickPromptButton(replacePrompt(*edit), "allButton");
    QCOMPARE(edit->toPlainText(), QStringLiteral("cat dog dog dog"));
    QCOMPARE(fixture->shown().size(), 1);
    // The rest after All is one step.
    edit->undo();
    // All replaced the match the prompt was waiting on as a step of its own and the two behind it
    // as one more, so a single undo takes back only those two.
    QCOMPARE(edit->toPlainText(), QStringLiteral("cat dog cat cat"));
}

void TestZuTextEditFindReplace::editWhilePromptWaitsEndsTheRun()
{
    edit->setPlainText(QStringLiteral("a cat, a cat."));
    replace(QStringLiteral("cat"), QStringLiteral("tiger"), ZuFind::PromptOnReplace);
    // A QPointer, since the edit below may delete the prompt at once. If the prompt stays, a click
    // on Replace must leave the text alone; either way the run is over.
    QPointer<QDialog> prompt = replacePrompt(*edit);
    QVERIFY(prompt);

    // The user types before the match; the run's position 2 now holds "XX".
    QTextCursor(edit->document()).insertText(QStringLiteral("XX"));
    if (prompt) {
        clickPromptButton(prompt, "replaceButton");
    }
    QCOMPARE(edit->toPlainText(), QStringLiteral("XXa cat, a cat."));
    QVERIFY(!replacePrompt(*edit));
    // A new run from the dialog works on the current text.
    fixture->enqueue(ModalFixture::accept());
    replace(QStringLiteral("cat"), QStringLiteral("tiger"), 0);
    QCOMPARE(edit->toPlainText(), QStringLiteral("XXa tiger, a tiger."));
}

void TestZuTextEditFindReplace::oneReplaceDialog()
{
    edit->setPlainText(QStringLiteral("text"));
    edit->replace();
    // Calling the slot by name works whatever its access and returns false if there is no such
    // slot. This second request has to reuse the open dialog.
    QVERIFY(QMetaObject::invokeMethod(edit.get(), "slotReplace"));
    QCOMPARE(edit->findChildren<ZuReplaceDialog *>().size(), 1);
    QVERIFY(edit->findChild<ZuReplaceDialog *>()->isVisible());
}

void TestZuTextEditFindReplace::replaceDialogTitleFollowsTheLanguage()
{
    edit->setPlainText(QStringLiteral("text"));
    edit->replace();
    auto *dialog = edit->findChild<ZuReplaceDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Replace Text"));
    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    // Delivers just the posted LanguageChange events, whoever their receivers are, so the title is
    // updated without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Text ersetzen"));
    // The language is shared by the whole program, so it is put back for the tests that follow.
    ZuLocalizedString::setLanguages({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Replace Text"));
}

void TestZuTextEditFindReplace::dialogDeletedByTheCaller_data()
{
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<bool>("pressAgain"); // else the editor goes
    QTest::newRow("find dialog, then the find key") << false << true;
    QTest::newRow("find dialog, then the editor goes") << false << false;
    QTest::newRow("replace dialog, then the replace key") << true << true;
}

void TestZuTextEditFindReplace::dialogDeletedByTheCaller()
{
    QFETCH(bool, replaceDialog);
    QFETCH(bool, pressAgain);
    const QList<QKeySequence> key =
        replaceDialog ? ZuStandardShortcut::replace() : ZuStandardShortcut::find();
    edit->setPlainText(QStringLiteral("one two one"));
    QVERIFY(TextEditFixture::press(edit.get(), key));
    QPointer<ZuFindDialog> dialog =
        replaceDialog ? edit->findChild<ZuReplaceDialog *>() : FindFixture::plainFindDialog(*edit);
    QVERIFY(dialog);
    // An application that wants the dialog only once.
    connect(dialog, &ZuFindDialog::okClicked, dialog, &QObject::deleteLater);
    dialog->setPattern(QStringLiteral("one"));
    if (replaceDialog) {
        fixture->enqueue(ModalFixture::accept()); // the number of replacements
    }
    FindFixture::clickOk(dialog);
    // deleteLater() acts only once events are processed, so the check is retried while the event
    // loop runs.
    QTRY_VERIFY(!dialog);

    if (pressAgain) {
        // The editor has to notice that its dialog is gone and make a new one; a plain pointer
        // kept from before would dangle.
        QVERIFY(TextEditFixture::press(edit.get(), key));
        ZuFindDialog *again = replaceDialog ? edit->findChild<ZuReplaceDialog *>()
                                            : FindFixture::plainFindDialog(*edit);
        QVERIFY(again);
        QVERIFY(again->isVisible());
    }
    // Destroys the editor with its dialog already gone in one row and with a new one open in the
    // others. cleanup() then finds edit null.
    edit.reset();
}

void TestZuTextEditFindReplace::editorDeletedDuringTheStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("Replace in the prompt") << QStringLiteral("prompt");
    QTest::newRow("replace without prompting") << QStringLiteral("all");
    QTest::newRow("the find report") << QStringLiteral("find report");
    QTest::newRow("the replace report") << QStringLiteral("replace report");
}

// The editor goes while its own code is still on the call stack, so that code must not touch the
// editor once the signal or the box returns.
void TestZuTextEditFindReplace::editorDeletedDuringTheStep()
{
    QFETCH(QString, step);
    edit->setPlainText(QStringLiteral("a cat, a cat."));
    const QPointer<QTextDocument> document = edit->document();
    // An application that closes the document's window once it changes, or a window closed
    // while the report is shown.
    const auto closeWindow = [this] { edit.reset(); };
    const bool report = step.endsWith(QLatin1String("report"));
    if (report) {
        fixture->enqueue(ModalFixture::custom([this](QWidget *) { edit.reset(); }));
    }
    if (step == QLatin1String("prompt")) {
        replace(QStringLiteral("cat"), QStringLiteral("tiger"), ZuFind::PromptOnReplace);
        QVERIFY(replacePrompt(*edit));
        // reset() sets edit to null before it destroys the editor, so another change signal during
        // the destruction finds nothing left to delete.
        connect(edit->document(), &QTextDocument::contentsChanged, this, closeWindow);
        clickPromptButton(replacePrompt(*edit), "replaceButton");
    } else if (step == QLatin1String("all")) {
        // Connected before the run starts, as the replacements happen inside replace(), which then
        // has to return with its editor gone.
        connect(edit->document(), &QTextDocument::contentsChanged, this, closeWindow);
        replace(QStringLiteral("cat"), QStringLiteral("tiger"), 0);
    } else if (step == QLatin1String("replace report")) {
        replace(QStringLiteral("cat"), QStringLiteral("tiger"), 0);
    } else {
        find(QStringLiteral("cat"));
        // Nothing before the first match.
        QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findPrev()));
    }
    QVERIFY(!edit);
    // An override cursor belongs to the application and would outlive the editor, so a run that is
    // cut short must not leave one behind.
    QVERIFY(!QApplication::overrideCursor());
    // The runs go with the editor: no report of them but the one that was shown.
    QCOMPARE(fixture->shown().size(), report ? 1 : 0);
    // Qt goes on with the edit after the signal that deleted the editor: the document it was
    // writing to lives until then, and goes at the next turn of the event loop.
    if (!report) {
        QVERIFY(document);
    }
    QTRY_VERIFY(!document);
}

void TestZuTextEditFindReplace::newDocumentEndsTheRun_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<QString>("newText");
    // The old text has its matches at 4 and 13. Here position 4 holds digits, so a run that
    // carried on would show as a changed text or a selection.
    const QString keep = QStringLiteral("0123456789 keep");
    QTest::newRow("a replace prompt waits") << true << keep;
    QTest::newRow("a find run waits") << false << keep;
    // The old run's next match lies beyond its end.
    QTest::newRow("a find run waits, shorter text") << false << QStringLiteral("new");
}

void TestZuTextEditFindReplace::newDocumentEndsTheRun()
{
    QFETCH(bool, replacing);
    QFETCH(QString, newText);
    edit->setPlainText(QStringLiteral("one cat, one cat"));
    if (replacing) {
        replace(QStringLiteral("cat"), QStringLiteral("X"), ZuFind::PromptOnReplace);
        QVERIFY(replacePrompt(*edit));
    } else {
        find(QStringLiteral("cat"));
    }
    QCOMPARE(selectionOf(*edit).start, 4);

    // A child of the editor, because setDocument() does not take ownership.
    auto *document = new QTextDocument(edit.get());
    document->setPlainText(newText);
    edit->setDocument(document);
    if (replacing) {
        // The prompt may have closed with the change of document or may still wait. In the second
        // case Replace has to end the run and change nothing.
        if (QDialog *prompt = replacePrompt(*edit)) {
            clickPromptButton(prompt, "replaceButton");
        }
        QVERIFY(!replacePrompt(*edit));
    } else {
        QVERIFY(TextEditFixture::press(edit.get(), ZuStandardShortcut::findNext()));
    }
    QCOMPARE(edit->toPlainText(), newText);
    QVERIFY(!edit->textCursor().hasSelection());
    // Ended quietly, as by an edit: no report.
    QCOMPARE(fixture->shown().size(), 0);
}

QTEST_MAIN(TestZuTextEditFindReplace)
#include "tst_zutextedit_findreplace.moc"
