// SPDX-License-Identifier: MIT
#include "modalfixture.h"
#include "texteditfixture.h"

#include <zutextedit.h>

#include <quillet/configdialog.h>
#include <quillet/dialog.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

namespace {

// The shown check dialog: one that ended may still wait for its deletion.
Quillet::Dialog *openDialog(ZuTextEdit &edit)
{
    // The dialog's parent is either the editor or the editor's window, depending on how the check
    // was started. Children of the editor are searched first; a dialog that belongs to a
    // surrounding window is found among the top-level widgets.
    const auto children = edit.findChildren<Quillet::Dialog *>();
    for (Quillet::Dialog *child : children) {
        if (child->isVisible()) {
            return child;
        }
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *dialog = qobject_cast<Quillet::Dialog *>(w); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Waits until the editor shows @p word as the current misspelling.
bool shows(ZuTextEdit &edit, const QString &word)
{
    // The wait runs the event loop, so the check can move on meanwhile. After three seconds
    // without a match the result is false, which the callers turn into a failure with QVERIFY.
    return QTest::qWaitFor([&] { return edit.textCursor().selectedText() == word; }, 3000);
}

void click(Quillet::Dialog *dialog, const char *button, const QString &replacement = QString())
{
    // The null default leaves the replacement field as the dialog filled it, which suits buttons
    // such as Cancel that need no text.
    if (!replacement.isNull()) {
        dialog->findChild<QLineEdit *>(QStringLiteral("replacement"))->setText(replacement);
    }
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

// Types at @p position as the user would by clicking there, leaving the shown word selected.
void typeAt(ZuTextEdit &edit, int position, const QString &text)
{
    // A separate cursor on the document makes the edit. The editor's own cursor, which holds the
    // shown word, is not replaced; Qt only shifts it along with the text.
    QTextCursor c(edit.document());
    c.setPosition(position);
    c.insertText(text);
}

enum class Layout { Plain, UniformStyled, MixedStyled, List, Table };

// Texts whose first misspelling is "Teh" at the start, laid out in different ways.
void fill(ZuTextEdit &edit, Layout layout)
{
    // A non-breaking space and a line break inside a block must come back as they were.
    const QString text = QStringLiteral("Teh word.\n\nSecnd\u00a0line\u2028two.");
    switch (layout) {
    case Layout::Plain:
        edit.setPlainText(text);
        break;
    case Layout::UniformStyled: {
        QTextCursor c(edit.document());
        QTextBlockFormat centered;
        centered.setAlignment(Qt::AlignHCenter);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The formats go onto the single empty block first. insertText() then splits the text at
        // its newlines, and the new blocks take over the centering, so the whole document ends up
        // in one style.
        c.setBlockFormat(centered);
        c.setBlockCharFormat(bold);
        c.insertText(text, bold);
        break;
    }
    case Layout::MixedStyled: {
        edit.setPlainText(text);
        QTextCursor c(edit.document());
        // Positions 4 to 8 cover "word", so the first block holds a plain and a bold run next to
        // each other.
        c.setPosition(4);
        c.setPosition(8, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        break;
    }
    case Layout::List:
        // HTML replaces the shared text here, because the list structure cannot come from a plain
        // string. "Teh" still stands at position 0, as the callers expect.
        edit.setHtml(QStringLiteral("<p>Teh word.</p><ul><li>Secnd line</li><li>two</li></ul>"));
        break;
    case Layout::Table:
        edit.setHtml(
            QStringLiteral("<p>Teh word.</p><table><tr><td>Secnd</td><td>line</td></tr></table>"));
        break;
    }
}

// The HTML shows a block's own character format only where the block is empty. A restored
// table is a new object, so the formats' references to it are left out.
QList<QTextCharFormat> blockCharFormats(const QTextDocument *document)
{
    QList<QTextCharFormat> formats;
    // Walking from block to block also reaches the blocks inside list items and table cells, in
    // document order.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        QTextCharFormat format = b.charFormat();
        format.clearProperty(QTextFormat::ObjectIndex);
        formats.append(format);
    }
    return formats;
}

bool isBoldAt(ZuTextEdit &edit, int position)
{
    QTextCursor c(edit.document());
    // A cursor without a selection reports the format of the character before it, so reading the
    // character at a position takes a cursor one further on.
    c.setPosition(position + 1);
    return c.charFormat().fontWeight() == QFont::Bold;
}

} // namespace

// Layout is a column type of a data table, and QtTest stores such values through the meta-type
// system. The macro specializes a global template and so has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Layout)

class TestZuTextEditSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so no row starts
    // with spelling settings left by the one before.
    void init() { TextEditFixture::resetSpellingSettings(); }
    void cleanup();

    void checkEndToEnd_data();
    void checkEndToEnd();
    void dialogStaysAboveTheEditorsWindow_data();
    void dialogStaysAboveTheEditorsWindow();
    void correctionFollowsEditsBeforeTheWord();
    void editedWordIsCheckedAgainNotOverwritten();
    void replaceAllAfterAnEditBehindTheWord();
    void cancelTakesBackOnlyTheCorrections();
    void cancelAfterUserEditsRestoresAsOneStep();
    void cancelWithoutUndoStillRestores();
    void cancelRestoresTheFormatting_data();
    void cancelRestoresTheFormatting();
    void cancelAfterTheDocumentWasReplaced();
    void wordsAreShownOnlyInTheCheckedDocument();
    void emptyDocument_data();
    void emptyDocument();
    void configDialogSetsTheLanguage();

private:
    // Set only by the tests that expect a modal window, and owned by the class rather than by the
    // test function, so that cleanup() can free it even when a failed check returns early.
    ModalFixture *fixture = nullptr;
};

// Runs after each row, failed ones included. By then the test's local editor is gone along with
// the dialogs it owned; the loop removes check dialogs that are still top-level widgets, so that
// openDialog() cannot pick up an old one in the next test. topLevelWidgets() returns a list of its
// own, which deleting widgets does not change.
void TestZuTextEditSpelling::cleanup()
{
    delete fixture;
    fixture = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (qobject_cast<Quillet::Dialog *>(w)) {
            delete w;
        }
    }
}

void TestZuTextEditSpelling::checkEndToEnd_data()
{
    // The flag picks the entry point. Both run the same walk through the text but differ in the
    // dialog's parent and in whether the end of the check is signalled.
    QTest::addColumn<bool>("force");
    QTest::newRow("checkSpelling") << false;
    QTest::newRow("forceSpellChecking") << true;
}

void TestZuTextEditSpelling::checkEndToEnd()
{
    QFETCH(bool, force);
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Teh qick fox.\nSecnd line."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    // A selection does not narrow the check.
    QTextCursor c = edit.textCursor();
    // Positions 14 to 19 are "Secnd" in the second line. If the selection limited the check, "Teh"
    // at position 0 would not come up first.
    c.setPosition(14);
    c.setPosition(19, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    QSignalSpy finished(&edit, &ZuTextEdit::spellCheckingFinished);
    QSignalSpy status(&edit, &ZuTextEdit::spellCheckStatus);

    force ? edit.forceSpellChecking() : edit.checkSpelling();
    // openDialog() does not wait, so the dialog has to be visible as soon as the call returns. The
    // QPointer turns null when the dialog is deleted, which the end of the test waits for.
    QPointer<Quillet::Dialog> dialog = openDialog(edit);
    QVERIFY(dialog);
    // This editor has no parent, so window() returns the editor itself and both rows expect the
    // same object. The next test puts the editor into a window, where the two differ.
    QCOMPARE(dialog->parentWidget(), force ? &edit : edit.window());

    // Corrections shorter, longer and as long as the word.
    QVERIFY(shows(edit, QStringLiteral("Teh")));
    QCOMPARE(edit.textCursor().selectionStart(), 0);
    click(dialog, "replaceButton", QStringLiteral("The"));
    QVERIFY(shows(edit, QStringLiteral("qick")));
    click(dialog, "replaceButton", QStringLiteral("quick"));
    QVERIFY(shows(edit, QStringLiteral("Secnd")));
    // The word began at 14, and "quick" is one character longer than "qick", so it has moved to
    // 15. A position kept from before the corrections would be off by one.
    QCOMPARE(edit.textCursor().selectionStart(), 15);
    click(dialog, "replaceButton", QStringLiteral("Second"));

    QTRY_VERIFY(!dialog);
    QCOMPARE(edit.toPlainText(), QStringLiteral("The quick fox.\nSecond line."));
    // When the check ends, the cursor goes to the start of the document, not back to the selection
    // made above.
    QCOMPARE(edit.textCursor().position(), 0);
    QVERIFY(!edit.textCursor().hasSelection());
    // Only forceSpellChecking() reports the end of the check with this signal.
    QCOMPARE(finished.count(), force ? 1 : 0);
    QVERIFY(!status.isEmpty());
    // All corrections are one undo step.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("Teh qick fox.\nSecnd line."));
}

void TestZuTextEditSpelling::dialogStaysAboveTheEditorsWindow_data()
{
    QTest::addColumn<bool>("force");
    QTest::newRow("checkSpelling") << false;
    QTest::newRow("forceSpellChecking") << true;
}

void TestZuTextEditSpelling::dialogStaysAboveTheEditorsWindow()
{
    QFETCH(bool, force);
    QWidget window;
    // Having the editor as a child makes editor and window two different objects, so the parent
    // check below can tell the entry points apart.
    auto *edit = new ZuTextEdit(&window);
    edit->setPlainText(QStringLiteral("Teh word."));
    edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    QVERIFY(TextEditFixture::focus(edit));
    force ? edit->forceSpellChecking() : edit->checkSpelling();
    Quillet::Dialog *dialog = openDialog(*edit);
    QVERIFY(dialog);
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->parentWidget(), force ? edit : &window);
    // windowHandle() is null until the dialog has a native window, so it is waited for before the
    // next check uses it.
    QTRY_VERIFY(dialog->windowHandle());
    // Clicking the editor's window does not hide the dialog behind it.
    QCOMPARE(dialog->windowHandle()->transientParent(), window.windowHandle());
}

void TestZuTextEditSpelling::correctionFollowsEditsBeforeTheWord()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("First line.\nSecnd line."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Secnd")));

    // "Secnd" starts at 12, so this text goes in exactly at the front edge of the shown word and
    // must not become part of it. The later position is edited first, while 12 is still right;
    // after both edits the word starts at 12 + 3 + 2 = 17.
    typeAt(edit, 12, QStringLiteral("ZZ "));
    typeAt(edit, 0, QStringLiteral("A "));
    click(dialog, "replaceButton", QStringLiteral("Second"));

    QTRY_VERIFY(!openDialog(edit));
    QCOMPARE(edit.toPlainText(), QStringLiteral("A First line.\nZZ Second line."));
}

void TestZuTextEditSpelling::editedWordIsCheckedAgainNotOverwritten()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("First line.\nSecnd line."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Secnd")));

    // The user mends part of the word in the text; the dialog's Replace then has nothing to
    // act on and the check starts over with the current text.
    typeAt(edit, 15, QStringLiteral("o"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("First line.\nSecond line."));
    // The word is now "Second" from 12 to 18, and the "x" goes in before its "d". The result,
    // "Seconxd", is neither the word the dialog reported nor the replacement.
    typeAt(edit, 17, QStringLiteral("x"));
    click(dialog, "replaceButton", QStringLiteral("Second"));
    // Compared without waiting: the click itself must leave the edited word alone.
    QCOMPARE(edit.toPlainText(), QStringLiteral("First line.\nSeconxd line."));

    // The walk had nothing left to show, so the check went on in a new dialog.
    QVERIFY(shows(edit, QStringLiteral("Seconxd")));
    QVERIFY(openDialog(edit));
    // The dialog is looked up again because the earlier pointer belongs to the first dialog, which
    // may be deleted by now.
    click(openDialog(edit), "replaceButton", QStringLiteral("Second"));
    QTRY_VERIFY(!openDialog(edit));
    QCOMPARE(edit.toPlainText(), QStringLiteral("First line.\nSecond line."));
}

void TestZuTextEditSpelling::replaceAllAfterAnEditBehindTheWord()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Secnd a. Secnd b."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Secnd")));

    // The second "Secnd" starts at 9, so the typing joins it to "XXSecnd" and moves the
    // misspelling to 11. The longer first correction then moves it on to 12.
    typeAt(edit, 9, QStringLiteral("XX"));
    click(dialog, "replaceAllButton", QStringLiteral("Second"));
    // The later occurrence moved with the typing; Replace All still finds it there.
    QTRY_VERIFY(!openDialog(edit));
    QCOMPARE(edit.toPlainText(), QStringLiteral("Second a. XXSecond b."));
}

void TestZuTextEditSpelling::cancelTakesBackOnlyTheCorrections()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Teh bold word.\nSecnd line."));
    QTextCursor bold(edit.document());
    // Positions 4 to 8 cover "bold". The checks after Cancel use this run to see that the
    // formatting survived as well as the text.
    bold.setPosition(4);
    bold.setPosition(8, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(f);
    // One step of the user's own history before the check.
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral(" End"));
    const QString before = edit.toPlainText();

    QSignalSpy canceled(&edit, &ZuTextEdit::spellCheckingCanceled);
    bool resetBeforeSignal = false;
    // The spy only counts the signal. This slot looks at the editor at the moment of emission, and
    // so proves that text and cursor are already restored when an application hears of the cancel.
    connect(&edit, &ZuTextEdit::spellCheckingCanceled, this, [&] {
        resetBeforeSignal = edit.textCursor().position() == 0 && !edit.textCursor().hasSelection()
            && edit.toPlainText() == before;
    });
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.forceSpellChecking();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Teh")));
    click(dialog, "replaceButton", QStringLiteral("The"));
    QVERIFY(shows(edit, QStringLiteral("Secnd")));
    click(dialog, "cancelButton");

    QCOMPARE(canceled.count(), 1);
    QVERIFY(resetBeforeSignal);
    QCOMPARE(edit.toPlainText(), before);
    QVERIFY(isBoldAt(edit, 4));
    QVERIFY(!isBoldAt(edit, 0));
    // The first undo takes back the user's own last step, not the cancelled corrections.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("Teh bold word.\nSecnd line."));
}

void TestZuTextEditSpelling::cancelAfterUserEditsRestoresAsOneStep()
{
    const QString original = QStringLiteral("Teh word.\nSecnd line.");
    ZuTextEdit edit;
    edit.setPlainText(original);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Teh")));
    click(dialog, "replaceButton", QStringLiteral("The"));
    QVERIFY(shows(edit, QStringLiteral("Secnd")));
    // Position 9 is the end of the first line. The typing comes after the correction in the undo
    // history, so the correction is no longer the latest step when Cancel is clicked.
    typeAt(edit, 9, QStringLiteral(" typed"));
    click(dialog, "cancelButton");

    QCOMPARE(edit.toPlainText(), original);
    QCOMPARE(edit.textCursor().position(), 0);
    // Nothing the user typed is lost: one undo brings it back with the state before cancel.
    edit.undo();
    // The correction "The" is back together with the typed text, because the undo reverses the
    // whole restoration and not single edits.
    QCOMPARE(edit.toPlainText(), QStringLiteral("The word. typed\nSecnd line."));
}

void TestZuTextEditSpelling::cancelWithoutUndoStillRestores()
{
    const QString original = QStringLiteral("Teh word.\nSecnd line.");
    ZuTextEdit edit;
    edit.setPlainText(original);
    // With undo switched off there is no history to step back through, yet Cancel must still bring
    // the original text back.
    edit.setUndoRedoEnabled(false);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Teh")));
    click(dialog, "replaceButton", QStringLiteral("The"));
    QVERIFY(shows(edit, QStringLiteral("Secnd")));
    click(dialog, "cancelButton");
    QCOMPARE(edit.toPlainText(), original);
}

void TestZuTextEditSpelling::cancelRestoresTheFormatting_data()
{
    // The layout selects what fill() builds, and the second column whether the document keeps an
    // undo history. The plain and mixed layouts run both ways, the others with undo only.
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("undo");
    QTest::newRow("plain text") << Layout::Plain << true;
    QTest::newRow("plain text, no undo") << Layout::Plain << false;
    QTest::newRow("one non-default format throughout") << Layout::UniformStyled << true;
    QTest::newRow("mixed formats") << Layout::MixedStyled << true;
    QTest::newRow("mixed formats, no undo") << Layout::MixedStyled << false;
    QTest::newRow("list") << Layout::List << true;
    QTest::newRow("table") << Layout::Table << true;
}

// The user changes text and formats while the dialog is open; Cancel puts back the document
// exactly as the check found it.
void TestZuTextEditSpelling::cancelRestoresTheFormatting()
{
    QFETCH(Layout, layout);
    QFETCH(bool, undo);
    ZuTextEdit edit;
    fill(edit, layout);
    edit.setUndoRedoEnabled(undo);
    // Taken after fill() and before the check starts, so the comparison at the end covers whatever
    // the check or the edits below change in the document.
    const QString before = edit.document()->toHtml();
    const QList<QTextCharFormat> blockCharsBefore = blockCharFormats(edit.document());
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Teh")));

    QTextCursor c(edit.document());
    c.select(QTextCursor::Document);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // Merging sets the alignment in each block and leaves other block properties, such as list
    // membership, as they are. It also overrides the centering of the uniform layout.
    c.mergeBlockFormat(right);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.mergeBlockCharFormat(italic);
    // Moving without KeepAnchor drops the selection. Otherwise insertText() would replace the
    // whole document instead of adding to its end.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" typed"), italic);
    // The extra block means that the restoration has to bring back the number of blocks too, not
    // just their contents and formats.
    c.insertBlock();
    // Makes sure the edits really show in the HTML; without a difference the comparison after
    // Cancel would prove nothing.
    QVERIFY(edit.document()->toHtml() != before);
    click(dialog, "cancelButton");

    QTRY_VERIFY(!openDialog(edit));
    QCOMPARE(edit.document()->toHtml(), before);
    QVERIFY(blockCharFormats(edit.document()) == blockCharsBefore);
}

void TestZuTextEditSpelling::cancelAfterTheDocumentWasReplaced()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Teh word.\nSecnd line."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Teh")));
    click(dialog, "replaceButton", QStringLiteral("The"));
    QVERIFY(shows(edit, QStringLiteral("Secnd")));

    // The editor's own first document goes with setDocument().
    QPointer<QTextDocument> first = edit.document();
    auto *second = new QTextDocument(&edit);
    second->setPlainText(QStringLiteral("Another text."));
    edit.setDocument(second);
    // Confirms that the checked document no longer exists when Cancel is clicked, so there is
    // nothing left to restore.
    QVERIFY(!first);
    click(dialog, "cancelButton");
    // The corrections belonged to the deleted document, and the text that took its place has to
    // stay untouched.
    QCOMPARE(edit.toPlainText(), QStringLiteral("Another text."));
}

void TestZuTextEditSpelling::wordsAreShownOnlyInTheCheckedDocument()
{
    ZuTextEdit edit;
    // Unlike the editor's built-in document, this one outlives the later setDocument(), which the
    // checks through this pointer depend on.
    auto *first = new QTextDocument(&edit);
    edit.setDocument(first);
    edit.setPlainText(QStringLiteral("Teh word.\nSecnd line."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.checkSpelling();
    Quillet::Dialog *dialog = openDialog(edit);
    QVERIFY(shows(edit, QStringLiteral("Teh")));

    // An application that keeps a document per tab shows another one.
    auto *second = new QTextDocument(&edit);
    // The next misspelling, "Secnd", lies at 10 to 15 in the checked document. This text is long
    // enough to have those positions, so a selection made in the wrong document would show up.
    second->setPlainText(QStringLiteral("Another text, longer than the first."));
    edit.setDocument(second);
    // Created after "Teh" was reported, so a count of one stands for the next word. shows() cannot
    // be used for that word, because the editor now displays the other document.
    QSignalSpy misspelling(dialog, &Quillet::Dialog::misspelling);
    click(dialog, "replaceButton", QStringLiteral("The"));
    QTRY_COMPARE(misspelling.count(), 1);
    // The correction went to the checked document; nothing is selected in the other one.
    QCOMPARE(first->toPlainText(), QStringLiteral("The word.\nSecnd line."));
    QVERIFY(!edit.textCursor().hasSelection());
    click(dialog, "cancelButton");
    // Cancel restores the document that was checked, even though the editor is showing a different
    // one.
    QCOMPARE(first->toPlainText(), QStringLiteral("Teh word.\nSecnd line."));
    QCOMPARE(edit.toPlainText(), QStringLiteral("Another text, longer than the first."));
}

void TestZuTextEditSpelling::emptyDocument_data()
{
    QTest::addColumn<bool>("force");
    QTest::newRow("checkSpelling") << false;
    QTest::newRow("forceSpellChecking") << true;
}

void TestZuTextEditSpelling::emptyDocument()
{
    QFETCH(bool, force);
    ZuTextEdit edit;
    QSignalSpy finished(&edit, &ZuTextEdit::spellCheckingFinished);
    QSignalSpy canceled(&edit, &ZuTextEdit::spellCheckingCanceled);
    fixture = new ModalFixture;
    // The answer has to be queued before the check starts, because the message is modal and the
    // call does not return until it is closed.
    fixture->enqueue(ModalFixture::accept());

    force ? edit.forceSpellChecking() : edit.checkSpelling();

    QCOMPARE(fixture->shown().size(), 1);
    QCOMPARE(fixture->shown().first().text, QStringLiteral("Nothing to spell check."));
    QCOMPARE(fixture->unexpectedCount(), 0);
    // An empty document counts as a finished check, not a cancelled one: forceSpellChecking()
    // still signals the end, and checkSpelling() stays silent as it does with text.
    QCOMPARE(finished.count(), force ? 1 : 0);
    QCOMPARE(canceled.count(), 0);
    QVERIFY(!openDialog(edit));
}

void TestZuTextEditSpelling::configDialogSetsTheLanguage()
{
    ZuTextEdit edit;
    QSignalSpy changed(&edit, &ZuTextEdit::languageChanged);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    fixture = new ModalFixture;
    QString shownLanguage;
    // This runs while showSpellConfigDialog() is still waiting for its modal dialog. The captured
    // string lives until the end of the test, so the reference stays valid.
    fixture->enqueue(ModalFixture::custom([&shownLanguage](QWidget *w) {
        auto *dialog = qobject_cast<Quillet::ConfigDialog *>(w);
        // Closing an unexpected window lets the modal call return instead of hanging the test. The
        // language then stays unset, and the comparison below fails.
        if (!dialog) {
            w->close();
            return;
        }
        shownLanguage = dialog->language();
        dialog->setLanguage(QStringLiteral("de_DE"));
        dialog->accept();
    }));
    edit.showSpellConfigDialog(QStringLiteral("tools-check-spelling"));

    QCOMPARE(shownLanguage, QStringLiteral("en_US"));
    QCOMPARE(edit.spellCheckingLanguage(), QStringLiteral("de_DE"));
    // The spy was created before the first language was set, so that change to "en_US" counts as
    // well as the dialog's change to "de_DE".
    QCOMPARE(changed.count(), 2);

    // Rejected: nothing changes.
    fixture->enqueue(ModalFixture::reject());
    edit.showSpellConfigDialog();
    QCOMPARE(edit.spellCheckingLanguage(), QStringLiteral("de_DE"));
    QCOMPARE(fixture->unexpectedCount(), 0);
}

QTEST_MAIN(TestZuTextEditSpelling)
#include "tst_zutextedit_spelling.moc"
