// SPDX-License-Identifier: MIT
#include "spellmarks.h"
#include "texteditfixture.h"

#include <zufinddialog.h>
#include <zureplacedialog.h>
#include <zustandardshortcut.h>
#include <zutextedit.h>

#include <quillet/highlighter.h>
#include <quillet/settings.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextToSpeech>
#include <QVBoxLayout>

#include <memory>

using ShortcutList = QList<QKeySequence> (*)();
// Drives a ZuTextEdit with key presses, focus changes and setter calls, and compares its text,
// cursor, palette, signals and spelling marks with fixed expectations. The functions ending in
// _data fill tables, and QtTest runs the function of the same name once per row. Shortcut rows
// carry a function that returns the keys, not the keys themselves, so a binding changed inside a
// test still counts. Spelling tests mostly begin with startChecking() and wait in checked() before
// markedWords() reads the result, because checking goes on in the background. Spelling settings
// are shared state, so init() resets them before each row.
Q_DECLARE_METATYPE(ShortcutList)

namespace {

// A window with the editor and an application action bound to @p keys, to see whether a key
// reaches the application.
struct Window
{
    // The editor and the action both take the widget as parent, so the widget deletes them and the
    // raw pointers stay good as long as the Window lives.
    explicit Window(const QList<QKeySequence> &keys = {})
        : edit(new ZuTextEdit(&widget))
        , appAction(new QAction(&widget))
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(edit);
        widget.resize(400, 300);
        appAction->setShortcuts(keys);
        // With this context the action fires for its keys wherever the focus is in the window,
        // unless the focused editor claims the key first. That is what lets a test count what
        // reached the application.
        appAction->setShortcutContext(Qt::WindowShortcut);
        widget.addAction(appAction);
    }
    // Has to stay the first member: members are constructed in the order of declaration, and the
    // two below are given its address as parent.
    QWidget widget;
    ZuTextEdit *edit;
    QAction *appAction;
};

QString lines(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out << QStringLiteral("line %1").arg(i);
    }
    return out.join(QLatin1Char('\n'));
}

// Walks the blocks from the first to the last, so the words come out in document order, which the
// comparisons with fixed lists rely on. The words are cut out of the block's text by the range, so
// a mark of the wrong length shows up as a wrong word.
QStringList markedWords(const QTextDocument *doc)
{
    QStringList out;
    const auto highlighters = highlightersOf(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto formats = spellMarks(highlighters, b);
        for (const QTextLayout::FormatRange &r : formats) {
            // Ranges with another underline style are not spelling marks and are passed over.
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                out.append(b.text().mid(r.start, r.length));
            }
        }
    }
    return out;
}

// A highlighter kept by a document once the editor's checking stopped.
Quillet::Highlighter *dormantOn(const QTextDocument *doc)
{
    // The parent tells the state: a highlighter put aside is a direct child of the document, and
    // the tests expect none there once the editor has taken it back. Gives null when there is
    // none.
    return doc->findChild<Quillet::Highlighter *>(QString(), Qt::FindDirectChildrenOnly);
}

// Waits up to 30 seconds for the highlighter to finish and gives false when the time runs out. The
// highlighter must not be null.
bool checked(const Quillet::Highlighter *h)
{
    // qWaitFor() asks the condition before it waits. Pending events are handled first, so that
    // work already posted can start and a "complete" left over from the previous pass does not end
    // the wait at once.
    QCoreApplication::processEvents();
    return QTest::qWaitFor([h] { return h->isCheckingComplete(); }, 30000);
}

// A focused editor checking @p text in en_US, every block marked.
bool startChecking(ZuTextEdit *edit, const QString &text)
{
    edit->setPlainText(text);
    edit->setCheckSpellingEnabled(true);
    // The highlighter is made when the editor has the focus, so without focus there would be
    // nothing to wait for. False here lets the caller's QVERIFY stop the test before a null
    // highlighter is used.
    if (!TextEditFixture::focus(edit) || !edit->highlighter()) {
        return false;
    }
    // Fixes the language, so that the words expected to be marked do not depend on the default
    // language of the machine.
    edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    return checked(edit->highlighter());
}

// The two ways to stop checking: turning off the checking property, or making the editor read-only
// while the property stays on.
enum class SwitchOff { Checking, ReadOnly };

// The last argument says whether checking should run, not the value of the property. For ReadOnly
// it is therefore inverted: on = false calls setReadOnly(true).
void switchChecking(ZuTextEdit *edit, SwitchOff how, bool on)
{
    if (how == SwitchOff::Checking) {
        edit->setCheckSpellingEnabled(on);
    } else {
        edit->setReadOnly(!on);
    }
}

} // namespace

// The macro specializes a template of Qt's and so has to stand at global scope, after the unnamed
// namespace has been closed.
Q_DECLARE_METATYPE(SwitchOff)

class TestZuTextEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TextEditFixture::resetSpellingSettings(); }

    void readOnlyConsumesEditingKeys_data();
    void readOnlyConsumesEditingKeys();
    void findReplaceKeys_data();
    void findReplaceKeys();
    void selectAllClaimedButDoneByTextEdit();
    void cursorMoves_data();
    void cursorMoves();
    void pageMoves_data();
    void pageMoves();
    void wordDeletionIgnoresSelection_data();
    void wordDeletionIgnoresSelection();
    void readOnlyPalette_data();
    void readOnlyPalette();
    void settingsChooseInitialChecking_data();
    void settingsChooseInitialChecking();
    void highlighterOnlyOnFocus();
    void languageReachesEveryHighlighterTheEditorMakes();
    void languageFindsItsDictionary_data();
    void languageFindsItsDictionary();
    void readOnlyStopsAndEditableRestartsChecking();
    void checkSpellingChangedOnEveryCall();
    void languageChangeEmitsOnce();
    void offAndOnAgainReusesTheHighlighter_data();
    void offAndOnAgainReusesTheHighlighter();
    void reusedHighlighterKeepsTheEditorsLanguage();
    void newDocumentNeverInheritsTheDormantHighlighter_data();
    void newDocumentNeverInheritsTheDormantHighlighter();
    void editorGoingLeavesAnotherDocumentUnmarked_data();
    void editorGoingLeavesAnotherDocumentUnmarked();
    void attachingAnotherHighlighterDropsTheDormantOne();
    void blocksOfferedToTheVirtual();
    void plainPasteTakesTheTextOfHtml_data();
    void plainPasteTakesTheTextOfHtml();
    void speechUsesTheDefaultEngine();
};

// Each key gets a read-only and an editable row. The expected text counts for the editable rows;
// in the read-only ones the text must stay as it was typed.
void TestZuTextEdit::readOnlyConsumesEditingKeys_data()
{
    QTest::addColumn<ShortcutList>("keys");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("editableResult");
    // The cursor stands between "two" and " three" after typing "x" at the end of "two".
    const QString typed = QStringLiteral("one twox three");
    for (bool readOnly : {true, false}) {
        const char *mode = readOnly ? "read-only" : "editable";
        // Undo takes back the typed "x", which is the sole edit since setPlainText().
        QTest::addRow("undo %s", mode) << ShortcutList(ZuStandardShortcut::undo) << readOnly
                                       << QStringLiteral("one two three");
        QTest::addRow("delete word back %s", mode)
            << ShortcutList(ZuStandardShortcut::deleteWordBack) << readOnly
            << QStringLiteral("one  three");
        // From position 8, behind "twox", deletion runs to the start of the next word at 9. Just
        // the space goes, and "three" stays.
        QTest::addRow("delete word forward %s", mode)
            << ShortcutList(ZuStandardShortcut::deleteWordForward) << readOnly
            << QStringLiteral("one twoxthree");
        // The key opens a dialog and leaves the text alone, so the result is the typed text in
        // both modes.
        QTest::addRow("replace %s", mode)
            << ShortcutList(ZuStandardShortcut::replace) << readOnly << typed;
        QTest::addRow("paste selection %s", mode)
            << ShortcutList(ZuStandardShortcut::pasteSelection) << readOnly
            << QStringLiteral("one twoxpasted three");
    }
}

void TestZuTextEdit::readOnlyConsumesEditingKeys()
{
    QFETCH(ShortcutList, keys);
    QFETCH(bool, readOnly);
    QFETCH(QString, editableResult);

    // QSKIP and a failed check both return from the function early. The guard restores the binding
    // on those paths too, so the following rows see the default keys.
    const auto resetKeys =
        qScopeGuard([] { ZuStandardShortcut::resetShortcut(ZuStandardShortcut::PasteSelection); });
    // Comparing the function pointers tells which row is running; the other rows need neither the
    // selection nor another binding.
    if (keys == ShortcutList(ZuStandardShortcut::pasteSelection)) {
        if (!QApplication::clipboard()->supportsSelection()) {
            QSKIP("The platform has no selection to paste");
        }
        QApplication::clipboard()->setText(QStringLiteral("pasted"), QClipboard::Selection);
        // Qt's own bindings may give the default sequence to the ordinary paste.
        ZuStandardShortcut::setShortcut(ZuStandardShortcut::PasteSelection,
                                        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)});
    }
    // keys() is called after the binding may have been replaced above. The application action thus
    // gets the same keys that are pressed further down.
    Window w(keys());
    QSignalSpy appTriggered(w.appAction, &QAction::triggered);
    w.edit->setPlainText(QStringLiteral("one two three"));
    QTextCursor c = w.edit->textCursor();
    // Position 7 is right behind "two", so the "x" makes "one twox three" and the cursor ends at
    // 8. textCursor() returns a copy, which is why the cursor has to be set back on the editor.
    c.setPosition(7);
    w.edit->setTextCursor(c);
    QVERIFY(TextEditFixture::focus(w.edit));
    QTest::keyClick(w.edit, Qt::Key_X);
    const QString typed = w.edit->toPlainText();
    // Read-only comes after the typing, because a read-only editor would not take the "x", and
    // undo would then have nothing to prove.
    w.edit->setReadOnly(readOnly);

    QVERIFY(TextEditFixture::press(w.edit, keys()));

    // The editor claims the key either way: the application never sees it.
    QCOMPARE(appTriggered.count(), 0);
    QCOMPARE(w.edit->toPlainText(), readOnly ? typed : editableResult);
    const bool replaceKey = keys == ShortcutList(ZuStandardShortcut::replace);
    // The replace dialog may appear in one row alone: the replace key in an editable editor. A
    // read-only editor swallows the key without opening it.
    QCOMPARE(w.edit->findChild<ZuReplaceDialog *>() != nullptr, replaceKey && !readOnly);
}

// The expected dialog follows from the enabled flag. Find next and find previous open no dialog in
// either state, as nothing has been searched for yet.
void TestZuTextEdit::findReplaceKeys_data()
{
    QTest::addColumn<ShortcutList>("keys");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("opensFindDialog");
    QTest::addColumn<bool>("opensReplaceDialog");
    for (bool enabled : {true, false}) {
        const char *mode = enabled ? "enabled" : "disabled";
        QTest::addRow("find %s", mode)
            << ShortcutList(ZuStandardShortcut::find) << enabled << enabled << false;
        QTest::addRow("find next %s", mode)
            << ShortcutList(ZuStandardShortcut::findNext) << enabled << false << false;
        QTest::addRow("find previous %s", mode)
            << ShortcutList(ZuStandardShortcut::findPrev) << enabled << false << false;
        QTest::addRow("replace %s", mode)
            << ShortcutList(ZuStandardShortcut::replace) << enabled << false << enabled;
    }
}

void TestZuTextEdit::findReplaceKeys()
{
    QFETCH(ShortcutList, keys);
    QFETCH(bool, enabled);
    QFETCH(bool, opensFindDialog);
    QFETCH(bool, opensReplaceDialog);

    Window w(keys());
    QSignalSpy appTriggered(w.appAction, &QAction::triggered);
    w.edit->setPlainText(QStringLiteral("some text"));
    w.edit->enableFindReplace(enabled);
    QVERIFY(TextEditFixture::focus(w.edit));

    QVERIFY(TextEditFixture::press(w.edit, keys()));

    // Unlike a read-only editor, one with find and replace disabled does not claim these keys, so
    // the application's action gets them and fires once.
    QCOMPARE(appTriggered.count(), enabled ? 0 : 1);
    QCOMPARE(w.edit->findChild<ZuReplaceDialog *>() != nullptr, opensReplaceDialog);
    const auto findDialogs = w.edit->findChildren<ZuFindDialog *>();
    // findChildren() also returns objects of derived classes. Replace dialogs are sorted out by
    // the cast, so that the replace row does not count as having opened a find dialog.
    const bool plainFindDialog = std::any_of(findDialogs.cbegin(), findDialogs.cend(), [](auto *d) {
        return !qobject_cast<ZuReplaceDialog *>(d);
    });
    QCOMPARE(plainFindDialog, opensFindDialog);
}

void TestZuTextEdit::selectAllClaimedButDoneByTextEdit()
{
    // The platform's own bindings for Select All are used, and the action is bound to all of them,
    // so the editor and the application compete for the same key.
    const QList<QKeySequence> selectAll = QKeySequence::keyBindings(QKeySequence::SelectAll);
    QVERIFY(!selectAll.isEmpty());
    Window w(selectAll);
    QSignalSpy appTriggered(w.appAction, &QAction::triggered);
    w.edit->setPlainText(QStringLiteral("all of it"));
    QVERIFY(TextEditFixture::focus(w.edit));

    const QKeyCombination key = selectAll.first()[0];
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    // A new event starts out accepted. It is cleared here, so that an accepted event after
    // sendEvent() shows that the editor claimed the key.
    override.ignore();
    QVERIFY(QApplication::sendEvent(w.edit, &override));
    QVERIFY(override.isAccepted());

    // The override event merely claimed the key; this is the key press itself, which has to select
    // the whole text and leave the action alone.
    QTest::keyClick(w.edit, key.key(), key.keyboardModifiers());
    QCOMPARE(appTriggered.count(), 0);
    QCOMPARE(w.edit->textCursor().selectedText(), QStringLiteral("all of it"));
}

void TestZuTextEdit::cursorMoves_data()
{
    QTest::addColumn<ShortcutList>("keys");
    QTest::addColumn<int>("expected");
    // "alpha beta\ngamma delta", the cursor at 8 ("be|ta") with a selection from 6.
    QTest::newRow("backward word") << ShortcutList(ZuStandardShortcut::backwardWord) << 6;
    // "beta" covers 6 to 10 and ends its line, so the next word boundary is the end of the line at
    // 10, not the start of "gamma" at 11.
    QTest::newRow("forward word") << ShortcutList(ZuStandardShortcut::forwardWord) << 10;
    QTest::newRow("begin") << ShortcutList(ZuStandardShortcut::begin) << 0;
    // 10 characters, one block separator and 11 characters: the end of the document is at 22.
    QTest::newRow("end") << ShortcutList(ZuStandardShortcut::end) << 22;
    QTest::newRow("beginning of line") << ShortcutList(ZuStandardShortcut::beginningOfLine) << 0;
    QTest::newRow("end of line") << ShortcutList(ZuStandardShortcut::endOfLine) << 10;
}

void TestZuTextEdit::cursorMoves()
{
    QFETCH(ShortcutList, keys);
    QFETCH(int, expected);
    Window w;
    w.edit->setPlainText(QStringLiteral("alpha beta\ngamma delta"));
    QTextCursor c = w.edit->textCursor();
    c.setPosition(6);
    // The first setPosition() put the anchor at 6; keeping it while moving to 8 selects "be". The
    // moves must start from 8 and drop that selection.
    c.setPosition(8, QTextCursor::KeepAnchor);
    w.edit->setTextCursor(c);
    QVERIFY(TextEditFixture::focus(w.edit));

    QVERIFY(TextEditFixture::press(w.edit, keys()));
    QCOMPARE(w.edit->textCursor().position(), expected);
    QVERIFY(!w.edit->textCursor().hasSelection());
}

// Three lines fit into the 300 pixel high window and must not scroll; 300 lines do not fit and
// must.
void TestZuTextEdit::pageMoves_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("down");
    QTest::newRow("short down") << 3 << true;
    QTest::newRow("short up") << 3 << false;
    QTest::newRow("long down") << 300 << true;
    QTest::newRow("long up") << 300 << false;
}

void TestZuTextEdit::pageMoves()
{
    QFETCH(int, lineCount);
    QFETCH(bool, down);
    Window w;
    w.edit->setPlainText(lines(lineCount));
    QVERIFY(TextEditFixture::focus(w.edit));
    QScrollBar *bar = w.edit->verticalScrollBar();
    const bool longDoc = lineCount > 100;
    if (!down) {
        // A page up needs room above. The short text starts on its last line, the long one at
        // block 150 of 300. Page down starts at the top, where setPlainText() leaves the cursor.
        w.edit->moveCursor(QTextCursor::End);
        if (longDoc) {
            // Start in the middle so that a page up has room.
            QTextCursor c = w.edit->textCursor();
            c.setPosition(w.edit->document()->findBlockByNumber(lineCount / 2).position());
            w.edit->setTextCursor(c);
        }
    }
    // Read after the cursor was placed, because moving the cursor can scroll the view as well.
    const int startLine = w.edit->textCursor().blockNumber();
    const int startScroll = bar->value();

    QVERIFY(TextEditFixture::press(
        w.edit, down ? ZuStandardShortcut::next() : ZuStandardShortcut::prior()));

    const int line = w.edit->textCursor().blockNumber();
    if (!longDoc) {
        QCOMPARE(line, down ? lineCount - 1 : 0);
        QCOMPARE(bar->value(), startScroll);
        return;
    }
    // The cursor ends on the first line at least one viewport height away.
    const int lineHeight = w.edit->cursorRect().height();
    // Division rounded up: a viewport of 290 pixels and lines of 17 give (290 + 16) / 17 = 18
    // lines. The check below allows one line more or less.
    const int expectedLines = (w.edit->viewport()->height() + lineHeight - 1) / lineHeight;
    QVERIFY2(qAbs(qAbs(line - startLine) - expectedLines) <= 1,
             qPrintable(QStringLiteral("moved %1 lines, expected about %2")
                            .arg(line - startLine)
                            .arg(expectedLines)));
    // The distance was compared without its sign, so the direction needs a check of its own.
    QCOMPARE(down ? line > startLine : line < startLine, true);
    QVERIFY(down ? bar->value() > startScroll : bar->value() < startScroll);
}

// Deletion has to start from the cursor at 8 and not take the selected text. Back removes "be" (6
// to 8), forward removes "ta " (8 to 11). Deleting the selection would have left "ta gamma" in
// both rows.
void TestZuTextEdit::wordDeletionIgnoresSelection_data()
{
    QTest::addColumn<ShortcutList>("keys");
    QTest::addColumn<QString>("expected");
    // "alpha beta gamma" selected from 0 to the cursor at 8 ("be|ta").
    QTest::newRow("back") << ShortcutList(ZuStandardShortcut::deleteWordBack)
                          << QStringLiteral("alpha ta gamma");
    QTest::newRow("forward") << ShortcutList(ZuStandardShortcut::deleteWordForward)
                             << QStringLiteral("alpha begamma");
}

void TestZuTextEdit::wordDeletionIgnoresSelection()
{
    QFETCH(ShortcutList, keys);
    QFETCH(QString, expected);
    Window w;
    w.edit->setPlainText(QStringLiteral("alpha beta gamma"));
    QTextCursor c = w.edit->textCursor();
    c.setPosition(0);
    c.setPosition(8, QTextCursor::KeepAnchor);
    w.edit->setTextCursor(c);
    QVERIFY(TextEditFixture::focus(w.edit));

    QVERIFY(TextEditFixture::press(w.edit, keys()));
    QCOMPARE(w.edit->toPlainText(), expected);
}

void TestZuTextEdit::readOnlyPalette_data()
{
    QTest::addColumn<bool>("custom");
    QTest::newRow("default palette") << false;
    QTest::newRow("custom palette") << true;
}

void TestZuTextEdit::readOnlyPalette()
{
    QFETCH(bool, custom);
    ZuTextEdit edit;
    if (custom) {
        QPalette p = edit.palette();
        p.setColor(QPalette::Base, Qt::yellow);
        // setPalette() also sets WA_SetPalette on the widget, the attribute checked again at the
        // end.
        edit.setPalette(p);
    }
    // Taken before the editor becomes read-only, as the palette is changed by that call and could
    // no longer serve as an independent reference.
    const QColor disabledWindow = edit.palette().color(QPalette::Disabled, QPalette::Window);

    edit.setReadOnly(true);
    QVERIFY(edit.isReadOnly());
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), disabledWindow);
    QCOMPARE(edit.palette().color(QPalette::Inactive, QPalette::Window), disabledWindow);
    // A second call must not take the read-only palette for one the application set.
    edit.setReadOnly(true);

    edit.setReadOnly(false);
    QVERIFY(!edit.isReadOnly());
    // Without a palette from the application the attribute must be off again, so that the editor
    // goes back to inheriting its colours. With one it must still be set.
    QCOMPARE(edit.testAttribute(Qt::WA_SetPalette), custom);
    if (custom) {
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), disabledWindow);
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Window), disabledWindow);
    } else {
        // A plain QTextEdit gives the reference, since the default colour depends on the style and
        // the system's palette.
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base),
                 QTextEdit().palette().color(QPalette::Active, QPalette::Base));
    }
}

void TestZuTextEdit::settingsChooseInitialChecking_data()
{
    QTest::addColumn<int>("stored"); // -1: no value stored
    QTest::newRow("empty store") << -1;
    QTest::newRow("off") << 0;
    QTest::newRow("on") << 1;
}

void TestZuTextEdit::settingsChooseInitialChecking()
{
    QFETCH(int, stored);
    {
        // The inner scope ends the settings object before the editor is built. Its destructor
        // writes what is still pending, so the editor finds the stored value when it reads its
        // initial state.
        QSettings settings(QStringLiteral("Orvan"), QStringLiteral("Quillet"));
        settings.clear();
        if (stored >= 0) {
            settings.setValue(QStringLiteral("checkerEnabledByDefault"), stored == 1);
        }
    }
    ZuTextEdit edit;
    // With nothing stored (-1) the comparison is false: an empty store means that checking starts
    // off.
    QCOMPARE(edit.checkSpellingEnabled(), stored == 1);
}

void TestZuTextEdit::highlighterOnlyOnFocus()
{
    Window w;
    auto *other = new QLineEdit(&w.widget);
    w.widget.layout()->addWidget(other);
    // The focus is parked on another widget first, so that enabling checking happens while the
    // editor is without it.
    QVERIFY(TextEditFixture::focus(other));
    w.edit->setPlainText(QStringLiteral("Helo wrld"));

    w.edit->setCheckSpellingEnabled(true);
    QVERIFY(!w.edit->highlighter());

    QVERIFY(TextEditFixture::focus(w.edit));
    QVERIFY(w.edit->highlighter());
    // Focus again does not replace it.
    Quillet::Highlighter *first = w.edit->highlighter();
    QVERIFY(TextEditFixture::focus(other));
    QVERIFY(TextEditFixture::focus(w.edit));
    QCOMPARE(w.edit->highlighter(), first);

    // Switching off needs no change of focus: highlighter() is null right after the call.
    w.edit->setCheckSpellingEnabled(false);
    QVERIFY(!w.edit->highlighter());
}

void TestZuTextEdit::languageReachesEveryHighlighterTheEditorMakes()
{
    const QString german = QStringLiteral("de_DE");
    Window w;
    // Set while there is no highlighter yet, so the editor has to remember the language and hand
    // it over later.
    w.edit->setSpellCheckingLanguage(german);
    w.edit->setCheckSpellingEnabled(true);

    // Made on focus-in: the language set before, as the property and the menu say.
    QVERIFY(TextEditFixture::focus(w.edit));
    QVERIFY(w.edit->highlighter());
    QCOMPARE(w.edit->highlighter()->currentLanguage(), german);
    QCOMPARE(w.edit->spellCheckingLanguage(), german);

    // Made by switching checking on while focused: the language is passed on.
    w.edit->setCheckSpellingEnabled(false);
    w.edit->setCheckSpellingEnabled(true);
    QVERIFY(w.edit->highlighter());
    QCOMPARE(w.edit->highlighter()->currentLanguage(), german);
}

void TestZuTextEdit::readOnlyStopsAndEditableRestartsChecking()
{
    Window w;
    w.edit->setCheckSpellingEnabled(true);
    QVERIFY(TextEditFixture::focus(w.edit));
    QVERIFY(w.edit->highlighter());

    w.edit->setReadOnly(true);
    QVERIFY(!w.edit->highlighter());
    // Read-only stops the checking but leaves the setting on; that is how the editor knows to
    // start again when it becomes editable.
    QVERIFY(w.edit->checkSpellingEnabled());

    w.edit->setReadOnly(false);
    QVERIFY(w.edit->highlighter());

    // Already editable, focused, checking on, no decorator: still creates one.
    w.edit->clearDecorator();
    QVERIFY(!w.edit->highlighter());
    w.edit->setReadOnly(false);
    QVERIFY(w.edit->highlighter());
}

void TestZuTextEdit::checkSpellingChangedOnEveryCall()
{
    ZuTextEdit edit;
    QSignalSpy changed(&edit, &ZuTextEdit::checkSpellingChanged);
    edit.setCheckSpellingEnabled(true);
    edit.setCheckSpellingEnabled(true);
    edit.setCheckSpellingEnabled(false);
    // Three calls, three signals, although the second repeats the value already set. at(1) is that
    // repeated call, and at(2) the one that switches off.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(1).at(0).toBool(), true);
    QCOMPARE(changed.at(2).at(0).toBool(), false);
    QVERIFY(!edit.checkSpellingEnabled());
    QCOMPARE(edit.property("checkSpellingEnabled").toBool(), false);
}

void TestZuTextEdit::languageChangeEmitsOnce()
{
    ZuTextEdit edit;
    QSignalSpy changed(&edit, &ZuTextEdit::languageChanged);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    // The second call asks for the language already set and must stay silent, unlike
    // setCheckSpellingEnabled(), which emits on repeated values too.
    QCOMPARE(changed.count(), 1);
    // Whoever emits languageChanged changes the editor's language.
    Q_EMIT edit.languageChanged(QStringLiteral("de_DE"));
    QCOMPARE(edit.spellCheckingLanguage(), QStringLiteral("de_DE"));
    QCOMPARE(edit.property("spellCheckingLanguage").toString(), QStringLiteral("de_DE"));
}

void TestZuTextEdit::offAndOnAgainReusesTheHighlighter_data()
{
    QTest::addColumn<SwitchOff>("how");
    QTest::newRow("checking off and on") << SwitchOff::Checking;
    QTest::newRow("read-only and back") << SwitchOff::ReadOnly;
}

// Switching off keeps the highlighter with the document, unmarking it in the background;
// switching on again takes the same one back.
void TestZuTextEdit::offAndOnAgainReusesTheHighlighter()
{
    QFETCH(SwitchOff, how);
    Window w;
    QVERIFY(startChecking(w.edit, QStringLiteral("Helo wrld")));
    QTextDocument *doc = w.edit->document();
    // A QPointer becomes null when its object is deleted, so a highlighter that was thrown away
    // instead of kept makes the comparisons below fail rather than read freed memory.
    const QPointer<Quillet::Highlighter> first = w.edit->highlighter();
    QCOMPARE(markedWords(doc), QStringList({"Helo", "wrld"}));

    switchChecking(w.edit, how, false);
    QVERIFY(!w.edit->highlighter());
    QCOMPARE(dormantOn(doc), first.data());
    QVERIFY(!first->isActive());
    // Inactive does not mean finished: the pass that removes the marks still runs in the
    // background and has to be waited for.
    QVERIFY(checked(first));
    QCOMPARE(markedWords(doc), QStringList());
    // Nor does it keep its results in the blocks meanwhile.
    QVERIFY(!doc->begin().userData());
    // Text typed meanwhile stays unmarked too.
    QTextCursor(doc->lastBlock()).insertText(QStringLiteral("anotehr wrnog "));
    QVERIFY(checked(first));
    QCOMPARE(markedWords(doc), QStringList());
    QVERIFY(!doc->begin().userData());

    switchChecking(w.edit, how, true);
    QCOMPARE(w.edit->highlighter(), first.data());
    QVERIFY(first->isActive());
    QVERIFY(!dormantOn(doc));
    w.edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    QVERIFY(checked(first));
    // A cursor made from a block stands at its start, so the text typed meanwhile came before the
    // old one: "anotehr wrnog Helo wrld". The words are expected in that order.
    QCOMPARE(markedWords(doc), QStringList({"anotehr", "wrnog", "Helo", "wrld"}));
}

// Taken back, a highlighter checks as a new one would: in the service's default language.
void TestZuTextEdit::languageFindsItsDictionary_data()
{
    // The code is what the caller sets, the language what the editor must report: "de" and "de-DE"
    // both end as "de_DE". A code without a dictionary is reported unchanged.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed") << QStringLiteral("de_DE") << QStringLiteral("de_DE") << true;
    QTest::newRow("bare language") << QStringLiteral("de") << QStringLiteral("de_DE") << true;
    QTest::newRow("with a hyphen") << QStringLiteral("de-DE") << QStringLiteral("de_DE") << true;
    QTest::newRow("no dictionary") << QStringLiteral("xx_YY") << QStringLiteral("xx_YY") << false;
}

void TestZuTextEdit::languageFindsItsDictionary()
{
    QFETCH(QString, code);
    QFETCH(QString, language);
    QFETCH(bool, installed);
    Window w;
    QVERIFY(startChecking(w.edit, QStringLiteral("Helo wrld")));
    // The spies are made after startChecking(), which sets en_US itself, so the counts below cover
    // just the one call under test.
    QSignalSpy changed(w.edit, &ZuTextEdit::languageChanged);
    QSignalSpy status(w.edit, &ZuTextEdit::spellCheckStatus);
    w.edit->setSpellCheckingLanguage(code);
    QCOMPARE(w.edit->spellCheckingLanguage(), language);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), language);
    Quillet::Highlighter *highlighter = w.edit->highlighter();
    // Without a dictionary the highlighter stays attached but becomes inactive; the editor does
    // not drop it.
    QCOMPARE(highlighter->isActive(), installed);
    if (installed) {
        QCOMPARE(highlighter->currentLanguage(), language);
        QCOMPARE(status.count(), 0);
        return;
    }
    // Said, not hidden: and nothing is marked as if no word of the language were known.
    QCOMPARE(status.count(), 1);
    // The message has to name the code that was asked for, here "xx_YY".
    QVERIFY(status.at(0).at(0).toString().contains(code));
    QVERIFY(checked(highlighter));
    QCOMPARE(markedWords(w.edit->document()), QStringList());
    // A language with a dictionary checks again.
    w.edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    QVERIFY(highlighter->isActive());
    QVERIFY(checked(highlighter));
    QCOMPARE(markedWords(w.edit->document()), QStringList({"Helo", "wrld"}));
}

void TestZuTextEdit::reusedHighlighterKeepsTheEditorsLanguage()
{
    QTextEdit other;
    // A temporary highlighter on another editor tells the default language; it is gone at the end
    // of the statement and does not touch the editor under test.
    const QString defaultLanguage = Quillet::Highlighter(&other, QColor()).currentLanguage();
    const QString german = QStringLiteral("de_DE");
    // If the default were German too, a highlighter that fell back to it could not be told from
    // one that kept the editor's language.
    QVERIFY(defaultLanguage != german);
    Window w;
    w.edit->setCheckSpellingEnabled(true);
    QVERIFY(TextEditFixture::focus(w.edit));
    w.edit->setSpellCheckingLanguage(german);
    const QPointer<Quillet::Highlighter> first = w.edit->highlighter();
    QCOMPARE(first->currentLanguage(), german);
    // Read-only and back puts the highlighter aside and takes it up again, and the same object
    // must return with German still set.
    w.edit->setReadOnly(true);
    w.edit->setReadOnly(false);
    QCOMPARE(w.edit->highlighter(), first.data());
    QCOMPARE(first->currentLanguage(), german);
    QCOMPARE(w.edit->spellCheckingLanguage(), german);
}

void TestZuTextEdit::newDocumentNeverInheritsTheDormantHighlighter_data()
{
    QTest::addColumn<bool>("callersDocument");
    QTest::newRow("the editor's own document") << false;
    QTest::newRow("a document of the caller's") << true;
}

void TestZuTextEdit::newDocumentNeverInheritsTheDormantHighlighter()
{
    QFETCH(bool, callersDocument);
    // Declared before the window, so it is destroyed after it and the editor never holds a
    // document that is already gone.
    QTextDocument callers;
    Window w;
    if (callersDocument) {
        w.edit->setDocument(&callers);
    }
    QVERIFY(startChecking(w.edit, QStringLiteral("Helo wrld")));
    QTextDocument *old = w.edit->document();
    w.edit->setCheckSpellingEnabled(false);
    const QPointer<Quillet::Highlighter> dormant = dormantOn(old);
    QVERIFY(dormant);

    auto *fresh = new QTextDocument(w.edit);
    fresh->setPlainText(QStringLiteral("Helo agian"));
    w.edit->setDocument(fresh);
    // The editor still has the focus from startChecking(), so the highlighter for the new document
    // is made at once.
    w.edit->setCheckSpellingEnabled(true);
    Quillet::Highlighter *h = w.edit->highlighter();
    QVERIFY(h);
    QCOMPARE(h->document(), fresh);
    // The old document went with its highlighter, or the editor took it away from the caller's.
    QVERIFY(dormant.isNull());
    // In the other row the old document was deleted with the swap and its pointer must not be
    // used. Just the caller's document can still be looked into.
    if (callersDocument) {
        QVERIFY(!dormantOn(&callers));
        QCOMPARE(markedWords(&callers), QStringList());
    }
    w.edit->setSpellCheckingLanguage(QStringLiteral("en_US"));
    QVERIFY(checked(h));
    QCOMPARE(markedWords(fresh), QStringList({"Helo", "agian"}));
}

void TestZuTextEdit::editorGoingLeavesAnotherDocumentUnmarked_data()
{
    QTest::addColumn<bool>("checkingOn");
    QTest::newRow("checking on") << true;
    QTest::newRow("checking off") << false;
}

// A document that outlives the editor keeps neither its highlighter nor its marks.
void TestZuTextEdit::editorGoingLeavesAnotherDocumentUnmarked()
{
    QFETCH(bool, checkingOn);
    QTextDocument callers;
    // On the heap, so that the editor can be destroyed in the middle of the test while the
    // document on the stack lives on.
    auto w = std::make_unique<Window>();
    w->edit->setDocument(&callers);
    QVERIFY(startChecking(w->edit, QStringLiteral("Helo wrld")));
    QCOMPARE(markedWords(&callers), QStringList({"Helo", "wrld"}));
    if (!checkingOn) {
        w->edit->setCheckSpellingEnabled(false);
        QVERIFY(dormantOn(&callers));
    }
    // Nothing waits for events between this and the checks, so the marks and the block data must
    // be gone when the destructor returns, not in a later background pass.
    w.reset();
    QVERIFY(!dormantOn(&callers));
    QCOMPARE(markedWords(&callers), QStringList());
    QVERIFY(!callers.begin().userData());
}

// A caller's highlighter is not kept when checking stops, and none is kept beside it.
void TestZuTextEdit::attachingAnotherHighlighterDropsTheDormantOne()
{
    Window w;
    QVERIFY(startChecking(w.edit, QStringLiteral("Helo wrld")));
    QTextDocument *doc = w.edit->document();
    w.edit->setCheckSpellingEnabled(false);
    const QPointer<Quillet::Highlighter> dormant = dormantOn(doc);
    QVERIFY(dormant);

    const QPointer<Quillet::Highlighter> callers = new Quillet::Highlighter(w.edit, QColor());
    w.edit->setHighlighter(callers);
    // Attaching the caller's highlighter deletes the dormant one at once, so the document is not
    // left with two.
    QVERIFY(dormant.isNull());
    QCOMPARE(w.edit->highlighter(), callers.data());
    w.edit->clearDecorator();
    // The editor has taken over the highlighter it was given: clearDecorator() deletes it and does
    // not put it aside on the document.
    QVERIFY(callers.isNull());
    QVERIFY(!dormantOn(doc));
}

namespace {
// Checks only blocks that do not start with '>', as a mail editor would skip quotes.
class QuoteSkippingEdit : public ZuTextEdit
{
public:
    bool shouldBlockBeSpellChecked(const QString &block) const override
    {
        return !block.startsWith(QLatin1Char('>'));
    }
};
} // namespace

void TestZuTextEdit::blocksOfferedToTheVirtual()
{
    QuoteSkippingEdit edit;
    edit.setPlainText(QStringLiteral("> Helo wrld\nHelo wrld"));
    edit.setCheckSpellingEnabled(true);
    QVERIFY(TextEditFixture::focus(&edit));
    Quillet::Highlighter *h = edit.highlighter();
    QVERIFY(h);
    h->rehighlight();
    QTRY_VERIFY(h->isCheckingComplete());
    int start = -1;
    int length = 0;
    // "> Helo wrld" has 11 characters, so the second block starts at 12. Position 3 lies in the
    // quoted "Helo" and must give nothing; 13 lies in the second "Helo", whose start is reported
    // as a document position, 12.
    QVERIFY(!h->misspelledWordAt(3, &start, &length));
    QVERIFY(h->misspelledWordAt(13, &start, &length));
    QCOMPARE(start, 12);
}

void TestZuTextEdit::speechUsesTheDefaultEngine()
{
    // The edit names no engine: it gets the one the speech module picks by itself (under the
    // tests, the recording engine, which outranks the system's).
    ZuTextEdit edit;
    // Called by name through the meta-object, which works whatever the slot's access, and gives
    // false if there is no such slot.
    QVERIFY(QMetaObject::invokeMethod(&edit, "slotSpeakText"));
    const auto engines = edit.findChildren<QTextToSpeech *>();
    QCOMPARE(engines.size(), 1);
    QVERIFY(!engines.first()->engine().isEmpty());
    QVERIFY(QTextToSpeech::availableEngines().contains(engines.first()->engine()));
    // A default-constructed QTextToSpeech shows which engine the module picks by itself.
    QCOMPARE(engines.first()->engine(), QTextToSpeech().engine());
}

void TestZuTextEdit::plainPasteTakesTheTextOfHtml_data()
{
    QTest::addColumn<QString>("text"); // null: the clipboard holds only text/html
    QTest::addColumn<QString>("expected");
    // QString() is null and not merely empty; the test asks isNull() to decide whether to put text
    // beside the HTML.
    QTest::newRow("only html") << QString() << QStringLiteral("Hello bold\nworld");
    QTest::newRow("html and text") << QStringLiteral("plain form") << QStringLiteral("plain form");
}

void TestZuTextEdit::plainPasteTakesTheTextOfHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ZuTextEdit edit;
    edit.setAcceptRichText(false);
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>Hello <b>bold</b></p><p>world</p>"));
    if (!text.isNull()) {
        mime->setText(text);
    }
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);

    const std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    // Paste has to be offered even when the clipboard holds HTML and no plain text.
    QVERIFY(paste->isEnabled());
    QVERIFY(TextEditFixture::press(&edit, ZuStandardShortcut::paste()));
    QCOMPARE(edit.toPlainText(), expected);
    // Plain text: nothing of the markup's formatting came in.
    QTextCursor c(edit.document());
    // charFormat() gives the format of the character before the cursor, here the "o" of "bold" at
    // 7. It would be heavier than the start of the text if the markup had come through.
    c.setPosition(8);
    QCOMPARE(c.charFormat().fontWeight(), edit.document()->begin().charFormat().fontWeight());
}

// Makes a main() with a QApplication, which the widgets and the clipboard need. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestZuTextEdit)
#include "tst_zutextedit.moc"
