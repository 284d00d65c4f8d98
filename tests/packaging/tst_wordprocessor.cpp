// SPDX-License-Identifier: MIT
// The demo as a word processor: its menus and tool bars made from the rich-text widget's
// actions, saving and reopening, the modified mark, the question before changes are lost, and
// autosave with its recovery copy at the next start.

#include "documentsession.h"
#include "mainwindow.h"
#include "modalfixture.h"

#include <zulocalizedstring.h>
#include <zurichtextwidget.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>

#include <libintl.h>

namespace {

// Drives whole MainWindow objects with key presses, triggered actions and direct session calls,
// then checks the editor's text and formats, the title and modified mark, and the bytes on disk.
// The free functions look up actions, type a fixed sample text and read or write files; the test
// slots build on them, many running once per row of a data table. Files go into one temporary
// directory shared by the whole run, while recovery copies and settings are wiped before each row.
// A dialog's answer must be queued in a ModalFixture before the call that opens it. Inner blocks
// that destroy a window early stand for a crash or a restart.
QAction *action(const MainWindow &window, const char *name)
{
    auto *a = window.findChild<QAction *>(QLatin1String(name));
    if (!a) {
        qFatal("no action %s", name);
    }
    return a;
}

// Appends to the caller's list, so one list can gather several menus. An action goes in before the
// entries of its submenu, so the actions that open submenus are in the list as well.
void collectMenuActions(const QMenu *menu, QList<QAction *> *out)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        out->append(a);
        // A select action's own entries are its items, not further actions of the window.
        if (a->menu() && a->objectName().isEmpty()) {
            collectMenuActions(a->menu(), out);
        }
    }
}

// Types "hello world" and makes "world" bold with Ctrl+B, as a user does.
void typeAndBold(MainWindow &window)
{
    // Shortcuts work only in the active window.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ZuRichTextWidget *edit = window.editor();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("hello world"));
    // The cursor stands at 11, after the last letter; one word to the left with Shift held selects
    // from 11 back to 6, which is "world".
    QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("world"));
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    // Drops the selection and leaves the cursor at the end of the line, so that later typing or
    // formatting does not act on a selected "world".
    QTest::keyClick(edit, Qt::Key_End);
}

// A cursor without a selection reports the format of the character before it, hence the + 1. In
// "hello world", position 7 is the "o" of "world" and position 1 the "e" of "hello", which is how
// the callers tell the bold word from the plain one.
int weightAt(const ZuRichTextWidget *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight();
}

// Gives an empty array both for an empty file and for one that cannot be opened. Tests that need
// to know whether a file is there ask QFile::exists() instead.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so a file left by an earlier row or test is replaced entirely. The data is
// flushed and the file closed when the QFile goes out of scope, before the caller opens the file
// in a window.
void write(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// Gives the temporary message only. Text in labels placed on the status bar does not appear here,
// so the autosave and spelling tests search for QLabel children instead.
QString statusMessage(const MainWindow &window)
{
    return window.statusBar()->currentMessage();
}

} // namespace

// Qt Test finds the private slots through the meta-object: initTestCase() runs once, init() before
// each test and each data row, and a slot ending in _data fills the table for the slot named like
// it without that ending. Renaming a test therefore means renaming its _data slot too.
class TestWordProcessor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void menusAndToolBarsHoldTheActions();
    void formattingShortcutsReachTheWindow_data();
    void formattingShortcutsReachTheWindow();
    void saveAndReopen_data();
    void saveAndReopen();
    void closingAsks_data();
    void closingAsks();
    void newDocumentAsks();
    void toPlainTextMarkGoesWithTheNextFormat();
    void encodingFollowsTheFile_data();
    void encodingFollowsTheFile();
    void textFileSavedAsItCame_data();
    void textFileSavedAsItCame();
    void savingFormatsAsPlainTextAsks_data();
    void savingFormatsAsPlainTextAsks();
    void autosaveOnlyWhenModified();
    void recoveryAtNextStart_data();
    void recoveryAtNextStart();
    void recoveryCopyPerWindow();
    void recoveredTextFileSavedAsItCame();
    void autosaveBoxSwitchesAutosave();
    void settingsLastAcrossRestarts();
    void selectAllInEditMenu();
    void menuEntriesHaveAccelerators_data();
    void menuEntriesHaveAccelerators();
    void exportCleanHtml();
    void statusBarShowsSpelling();

private:
    // Lives as long as the test object and is removed with it. Files stay from one test to the
    // next, so a test that depends on a file's first contents writes them itself.
    QTemporaryDir m_dir;
};

void TestWordProcessor::initTestCase()
{
    // Translations are looked up in the directory given by PARLO_BUILD_LOCALEDIR; this has to
    // happen before the first window asks for a label.
    bindtextdomain("parlo-editor", PARLO_BUILD_LOCALEDIR);
    // Many checks compare English labels such as "Discard" or "Autosave off", so the run starts
    // with an empty language list.
    ZuLocalizedString::setLanguages({});
    QVERIFY(m_dir.isValid());
}

// Without this, a copy autosaved by one test could be offered by a later recovery test, and the 17
// minutes and the German language stored by settingsLastAcrossRestarts() would last into later
// tests and runs.
void TestWordProcessor::init()
{
    QDir(DocumentSession::recoveryDirectory()).removeRecursively();
    QSettings().clear();
}

void TestWordProcessor::menusAndToolBarsHoldTheActions()
{
    MainWindow window;
    QList<QAction *> inMenus;
    const QList<QAction *> titles = window.menuBar()->actions();
    for (const QAction *title : titles) {
        collectMenuActions(title->menu(), &inMenus);
    }
    // Only direct children count as the widget's own actions; objects nested deeper inside it are
    // left out.
    const QList<QAction *> formatting =
        window.editor()->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    // Pins the number of actions, so adding one to the widget or removing one fails here until the
    // number is changed on purpose.
    QCOMPARE(formatting.size(), 24);
    for (QAction *a : formatting) {
        // Compares pointers, not labels: the menus must hold the widget's own action objects, and
        // a second action with the same text would not do.
        QVERIFY2(inMenus.contains(a), qPrintable(a->objectName()));
    }

    auto *bar = window.findChild<QToolBar *>(QStringLiteral("toolbar_format"));
    QVERIFY(bar);
    for (const char *name :
         {"format_font_family", "format_font_size", "format_heading_level", "format_list_style"}) {
        // These actions offer a choice of values, so the tool bar has to show each as a combo box
        // rather than a button.
        QVERIFY2(qobject_cast<QComboBox *>(bar->widgetForAction(action(window, name))), name);
    }
    // Choosing "Title" in the tool bar's heading box formats the paragraph.
    window.editor()->setPlainText(QStringLiteral("heading"));
    auto *heading =
        qobject_cast<QComboBox *>(bar->widgetForAction(action(window, "format_heading_level")));
    // One step down must lead from the entry shown for an ordinary paragraph to "Title", and the
    // paragraph must then carry heading level 1. Reordering the box's entries breaks this.
    QTest::keyClick(heading, Qt::Key_Down);
    QCOMPARE(heading->currentText(), QStringLiteral("Title"));
    QCOMPARE(window.editor()->textCursor().blockFormat().headingLevel(), 1);
}

// The property column holds a QTextFormat property id and the value column what it must become, so
// one test body can check four different formats.
void TestWordProcessor::formattingShortcutsReachTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    // The weight is stored as a number; 700 is bold on the usual scale from 100 to 900.
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(QTextFormat::FontWeight) << QVariant(700);
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << int(QTextFormat::TextUnderlineStyle)
                            << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(QTextFormat::FontStrikeOut) << QVariant(true);
}

void TestWordProcessor::formattingShortcutsReachTheWindow()
{
    // The editor's own key handling must leave these keys to the window's actions.
    QFETCH(int, key);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ZuRichTextWidget *edit = window.editor();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("one two"));
    // "one two" ends at 7, so the cursor moves to 6, between "w" and the last "o". Nothing is
    // selected: the shortcut has to format the whole word around the cursor.
    QTest::keyClick(edit, Qt::Key_Left); // inside "two"
    QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
    QTextCursor cursor(edit->document());
    // Position 6 reads the "w" at index 5, which must have the format; position 2 below reads the
    // "n" of "one", which must not.
    cursor.setPosition(6);
    QCOMPARE(cursor.charFormat().property(property), value);
    cursor.setPosition(2);
    QVERIFY(cursor.charFormat().property(property) != value);
}

// Both rows save the same typed text; only the ending of the file name differs, and it decides
// whether the bold word survives.
void TestWordProcessor::saveAndReopen_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("keepsBold");
    QTest::newRow("html") << QStringLiteral("letter.html") << true;
    QTest::newRow("text") << QStringLiteral("letter.txt") << false;
}

void TestWordProcessor::saveAndReopen()
{
    QFETCH(QString, fileName);
    QFETCH(bool, keepsBold);
    const QString path = m_dir.filePath(fileName);
    {
        // The first window is gone before the file is opened again, so what the second one shows
        // cannot come from the first one's state.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.isWindowModified());
        typeAndBold(window);
        QVERIFY(window.isWindowModified());
        // windowTitle() returns the [*] placeholder unchanged whether or not the document is
        // modified, so the mark itself is checked through isWindowModified().
        QCOMPARE(window.windowTitle(), QStringLiteral("Untitled[*] - Parlo Editor"));
        // No answer is queued here, so saveTo() has to write even the bold text to a .txt file
        // without a question. Asking first is checked for save() in
        // savingFormatsAsPlainTextAsks().
        QVERIFY(window.session()->saveTo(path));
        QVERIFY(!window.isWindowModified());
        QCOMPARE(window.windowTitle(), fileName + QStringLiteral("[*] - Parlo Editor"));
    }
    if (!keepsBold) {
        QCOMPARE(contents(path), QByteArray("hello world"));
    }
    MainWindow reopened;
    QVERIFY(reopened.openFile(path));
    QCOMPARE(reopened.editor()->toPlainText(), QStringLiteral("hello world"));
    QVERIFY(!reopened.isWindowModified());
    // Compares two booleans, so the text row also proves that the bold is gone, not merely that
    // the text came through.
    QCOMPARE(weightAt(reopened.editor(), 7) == QFont::Bold, keepsBold);
    QCOMPARE(weightAt(reopened.editor(), 1) == QFont::Bold, false);
    QCOMPARE(reopened.editor()->textMode(),
             keepsBold ? ZuRichTextEdit::Rich : ZuRichTextEdit::Plain);
}

void TestWordProcessor::closingAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel") << QStringLiteral("Cancel") << false << false;
    QTest::newRow("discard") << QStringLiteral("Discard") << true << false;
    QTest::newRow("save") << QStringLiteral("Save") << true << true;
}

void TestWordProcessor::closingAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    const QString path = m_dir.filePath(QStringLiteral("closing-%1.html").arg(answer));
    MainWindow window;
    QVERIFY(window.openFile(QStringLiteral(PARLO_EDITOR_SAMPLE)));
    // Saves the sample under a name of this row's own, so the edits never reach the sample file
    // and the document has a file name the question can mention.
    window.session()->saveTo(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    typeAndBold(window);

    ModalFixture fixture;
    // The dialog opens and closes inside trigger(), so its answer must already be waiting.
    fixture.enqueue(ModalFixture::clickButton(answer));
    action(window, "file_quit")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
    QVERIFY(fixture.shown().first().text.contains(QStringLiteral("closing-")));
    QCOMPARE(window.isVisible(), !closed);
    // The window is closed but not destroyed, so its editor can still be read. File and editor
    // agree only after "Save"; after the other two answers the file still holds the sample without
    // the typed words.
    QCOMPARE(contents(path) == window.editor()->textOrHtml().toUtf8(), saved);

    // Without changes the window closes at once.
    if (!closed) {
        // Clears the mark by hand. The number of dialogs must then stay at 1, which shows that the
        // second quit did not ask.
        window.editor()->document()->setModified(false);
        action(window, "file_quit")->trigger();
        QCOMPARE(fixture.shown().size(), 1);
        QVERIFY(!window.isVisible());
    }
}

void TestWordProcessor::newDocumentAsks()
{
    MainWindow window;
    typeAndBold(window);
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::clickButton(QStringLiteral("Cancel")));
    action(window, "file_new")->trigger();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("hello world"));
    // Each question uses up one queued answer, while shown() keeps counting: one dialog for
    // "Cancel" and one for "Discard" give the 2 below.
    fixture.enqueue(ModalFixture::clickButton(QStringLiteral("Discard")));
    action(window, "file_new")->trigger();
    QCOMPARE(fixture.shown().size(), 2);
    QVERIFY(window.editor()->document()->isEmpty());
    QVERIFY(!window.isWindowModified());
    // Rich from the start, so that text pasted from a browser keeps its formats.
    QCOMPARE(window.editor()->textMode(), ZuRichTextEdit::Rich);
}

// The check mark follows the editor's text mode. Making the text plain sets it and removes the
// bold; the next Ctrl+B turns the mode back to rich, and the mark must go without the action being
// triggered again.
void TestWordProcessor::toPlainTextMarkGoesWithTheNextFormat()
{
    MainWindow window;
    typeAndBold(window);
    QAction *toPlain = action(window, "action_to_plain_text");
    toPlain->trigger();
    QVERIFY(toPlain->isChecked());
    QCOMPARE(window.editor()->textMode(), ZuRichTextEdit::Plain);
    QCOMPARE(weightAt(window.editor(), 7), int(QFont::Normal));
    QTest::keyClick(window.editor(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(window.editor()->textMode(), ZuRichTextEdit::Rich);
    QVERIFY(!toPlain->isChecked());
}

void TestWordProcessor::encodingFollowsTheFile_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer"); // to the question whether to save in UTF-8
    QTest::addColumn<QByteArray>("saved"); // empty: the file stays as it was
    // The literal is broken after \xdf because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it.
    const QByteArray latin1("Gr\xfc\xdf"
                            "e aus M\xfc"
                            "nchen");
    const QByteArray utf8("Gr\xc3\xbc\xc3\x9f"
                          "e aus M\xc3\xbc"
                          "nchen");
    const QString utf8Name = QStringLiteral("UTF-8");
    const QString latin1Name = QStringLiteral("ISO-8859-1");
    // The euro sign has no code in ISO-8859-1, so typing it forces the question about UTF-8. The
    // umlaut in the next line has one, the single byte E4, and can be saved without asking.
    const QString euro = QString::fromUtf8("! \xe2\x82\xac");
    const QString aUmlaut = QString::fromUtf8("! \xc3\xa4");
    QTest::newRow("utf-8 stays") << utf8 << utf8Name << euro << QString()
                                 << (utf8 + "! \xe2\x82\xac");
    QTest::newRow("latin-1 stays")
        << latin1 << latin1Name << aUmlaut << QString() << (latin1 + "! \xe4");
    // The whole file changes over, not just the new character: the umlauts that came as single
    // bytes are expected as two bytes each.
    QTest::newRow("euro: to utf-8") << latin1 << latin1Name << euro
                                    << QStringLiteral("Save in UTF-8") << (utf8 + "! \xe2\x82\xac");
    QTest::newRow("euro: cancelled")
        << latin1 << latin1Name << euro << QStringLiteral("Cancel") << QByteArray();
}

void TestWordProcessor::encodingFollowsTheFile()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, encoding);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QByteArray, saved);
    const QString path = m_dir.filePath(QStringLiteral("greeting.txt"));
    // All rows share one path, so the file is written anew to undo what the row before saved.
    write(path, original);
    MainWindow window;
    QVERIFY(window.openFile(path));
    QCOMPARE(window.editor()->toPlainText(),
             QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                               "e aus M\xc3\xbc"
                               "nchen"));
    QCOMPARE(window.session()->encodingName(), encoding);
    // Reading a file as something other than UTF-8 is said, not hidden.
    QCOMPARE(statusMessage(window).contains(encoding), encoding != QLatin1String("UTF-8"));
    // Inserting through a cursor puts any character into the document directly, without needing a
    // key for the euro sign or the umlaut.
    QTextCursor end(window.editor()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(typed);

    ModalFixture fixture;
    if (!answer.isEmpty()) {
        fixture.enqueue(ModalFixture::clickButton(answer));
    }
    // An empty "saved" column stands for a cancelled save: save() returns false, the file keeps
    // its original bytes and the window stays modified.
    QCOMPARE(window.session()->save(), !saved.isEmpty());
    QCOMPARE(fixture.shown().size(), answer.isEmpty() ? 0 : 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
    QCOMPARE(contents(path), saved.isEmpty() ? original : saved);
    QCOMPARE(window.isWindowModified(), saved.isEmpty());
}

void TestWordProcessor::textFileSavedAsItCame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("original");
    const QString txt = QStringLiteral("prices.txt");
    // QTextDocument::toPlainText() turns no-break spaces into ordinary ones, so these bytes return
    // only if saving does not rely on it.
    QTest::newRow("no-break spaces, UTF-8")
        << txt << QByteArray("Prix\xc2\xa0: 10\xc2\xa0\xe2\x82\xac\n");
    // A lone A0 byte is not valid UTF-8. The file has to be read as Latin-1 and the space written
    // back as that one byte.
    QTest::newRow("no-break space, Latin-1") << txt << QByteArray("10\xa0kg\n");
    // The document stores paragraphs, not the characters between them, so the kind of line end
    // must be remembered apart from the text. The empty line checks that two line ends in a row
    // stay two.
    QTest::newRow("CRLF line ends") << txt << QByteArray("one\r\n\r\ntwo\r\n");
    // The content looks like HTML but the name does not say so; the tags must be shown and saved
    // as typed characters.
    QTest::newRow("markup in a text file of another name")
        << QStringLiteral("README.md") << QByteArray("<p align=\"center\">Logo</p>\n");
}

// A text file opened, edited and put back as it was is saved byte for byte as it came.
void TestWordProcessor::textFileSavedAsItCame()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, original);
    const QString path = m_dir.filePath(name);
    write(path, original);
    MainWindow window;
    QVERIFY(window.openFile(path));
    QTextCursor end(window.editor()->document());
    end.movePosition(QTextCursor::End);
    // Inserting and deleting one character leaves the text the same but marks the document as
    // modified.
    end.insertText(QStringLiteral("x"));
    end.deletePreviousChar();
    QVERIFY(window.session()->save());
    QCOMPARE(contents(path), original);
}

void TestWordProcessor::savingFormatsAsPlainTextAsks_data()
{
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("no formats: no question") << false << QString() << true;
    QTest::newRow("formats: save as plain text")
        << true << QStringLiteral("Save as Plain Text") << true;
    QTest::newRow("formats: cancel") << true << QStringLiteral("Cancel") << false;
}

void TestWordProcessor::savingFormatsAsPlainTextAsks()
{
    QFETCH(bool, formatted);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    const QString path = m_dir.filePath(QStringLiteral("notes.txt"));
    write(path, "notes");
    MainWindow window;
    QVERIFY(window.openFile(path));
    ZuRichTextWidget *edit = window.editor();
    edit->selectAll();
    // Replaces the selected "notes", so the file's old and new contents differ clearly when the
    // saved bytes are checked.
    edit->insertPlainText(QStringLiteral("hello world"));
    if (formatted) {
        edit->selectAll();
        edit->setTextBold(true);
    } else {
        edit->enableRichTextMode(); // rich, but nothing a text file cannot hold
    }
    ModalFixture fixture;
    if (!answer.isEmpty()) {
        fixture.enqueue(ModalFixture::clickButton(answer));
    }
    QCOMPARE(window.session()->save(), saved);
    QCOMPARE(fixture.shown().size(), answer.isEmpty() ? 0 : 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
    QCOMPARE(contents(path), saved ? QByteArray("hello world") : QByteArray("notes"));
    QCOMPARE(window.isWindowModified(), !saved);
    // Saved as plain text, it shows as plain text: what is on screen is what the file holds.
    if (formatted) {
        // The change to a plain look may wait in the event loop, so pending events are handled
        // before the weight is read. After "Cancel" the bold must still be there.
        QApplication::processEvents();
        QCOMPARE(weightAt(edit, 7) == QFont::Bold, !saved);
    }
}

void TestWordProcessor::autosaveOnlyWhenModified()
{
    MainWindow window;
    // The session knows the path before any copy exists, which lets the test check that none was
    // made.
    const QString copy = window.session()->recoveryPath();
    // Called directly instead of waiting for the timer, whose interval is counted in minutes.
    window.session()->autosave();
    QVERIFY(!QFile::exists(copy));
    typeAndBold(window);
    window.session()->autosave();
    QVERIFY(QFile::exists(copy));
    // Looks for "world" alone because it is bold: in HTML, markup stands between it and "hello ",
    // so the full phrase would not be found.
    QVERIFY(contents(copy).contains("world"));
    // Saving makes the copy needless.
    QVERIFY(window.session()->saveTo(m_dir.filePath(QStringLiteral("autosaved.html"))));
    QVERIFY(!QFile::exists(copy));
}

void TestWordProcessor::recoveryAtNextStart_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("restored");
    QTest::newRow("restore") << QStringLiteral("Restore") << true;
    QTest::newRow("discard") << QStringLiteral("Discard") << false;
}

void TestWordProcessor::recoveryAtNextStart()
{
    QFETCH(QString, answer);
    QFETCH(bool, restored);
    QString copy;
    {
        MainWindow crashed;
        typeAndBold(crashed);
        crashed.session()->autosave();
        // Taken while the session is alive; the string is needed after the window is gone.
        copy = crashed.session()->recoveryPath();
        // The window goes away without closing, as in a crash.
    }
    MainWindow next;
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::clickButton(answer));
    // Returns true only when work was restored, so "Discard" gives false although a dialog was
    // shown.
    QCOMPARE(next.session()->offerRecovery(), restored);
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
    QCOMPARE(fixture.shown().first().title, QStringLiteral("Restore Unsaved Work"));
    QCOMPARE(next.editor()->toPlainText(), restored ? QStringLiteral("hello world") : QString());
    QCOMPARE(next.isWindowModified(), restored);
    if (restored) {
        QCOMPARE(weightAt(next.editor(), 7), int(QFont::Bold));
        // Kept until the restored work is saved.
        QVERIFY(QFile::exists(copy));
        // The session takes over the path of the copy it restored, so its recovery path is the old
        // one and not a fresh one.
        QCOMPARE(next.session()->recoveryPath(), copy);
    } else {
        QVERIFY(!QFile::exists(copy));
    }
    // Nothing is offered twice once it was answered with discard; nothing at all without a copy.
    if (!restored) {
        QVERIFY(!next.session()->offerRecovery());
        QCOMPARE(fixture.shown().size(), 1);
    }
}

void TestWordProcessor::recoveryCopyPerWindow()
{
    const QString named = m_dir.filePath(QStringLiteral("named.html"));
    write(named, "<p>named</p>");
    QStringList copies;
    {
        MainWindow first;
        MainWindow second;
        QVERIFY(second.openFile(named));
        typeAndBold(first);
        typeAndBold(second);
        first.session()->autosave();
        second.session()->autosave();
        // Two windows in one process must not share a path, or the later autosave would overwrite
        // the other's copy.
        QVERIFY(first.session()->recoveryPath() != second.session()->recoveryPath());
        // Copies of running sessions are theirs: nothing is offered while they live.
        QVERIFY(DocumentSession::orphanedRecoveryCopies().isEmpty());
    }
    // Both windows are destroyed without saving, so their copies now belong to no running session
    // and both must be listed.
    copies = DocumentSession::orphanedRecoveryCopies();
    QCOMPARE(copies.size(), 2);

    ModalFixture fixture;
    fixture.enqueue(ModalFixture::clickButton(QStringLiteral("Restore")));
    fixture.enqueue(ModalFixture::clickButton(QStringLiteral("Restore")));
    MainWindow one;
    MainWindow two;
    // This form takes the copy to restore, so each window can be given a different one.
    QVERIFY(one.session()->offerRecovery(copies.at(0)));
    QVERIFY(two.session()->offerRecovery(copies.at(1)));
    QCOMPARE(fixture.unexpectedCount(), 0);
    QStringList texts {one.editor()->toPlainText(), two.editor()->toPlainText()};
    // The order in which the copies are listed is not relied on: the texts are sorted, and the
    // window holding the named file is found by its text. That text ends in "named" because typing
    // began at the start of the opened document.
    texts.sort();
    QCOMPARE(texts,
             QStringList({QStringLiteral("hello world"), QStringLiteral("hello worldnamed")}));
    // A recovered file comes back under its own name.
    MainWindow &fromFile = one.editor()->toPlainText().endsWith(QLatin1String("named")) ? one : two;
    QCOMPARE(fromFile.session()->fileName(), named);
    QCOMPARE(fromFile.windowTitle(), QStringLiteral("named.html[*] - Parlo Editor"));
    QVERIFY(fixture.shown().first().text.contains(QStringLiteral("named.html"))
            || fixture.shown().last().text.contains(QStringLiteral("named.html")));
}

// Work on a text file that comes back from its recovery copy is saved as the file came: the
// copy holds the text, not HTML that looks like it, and what the file's lines end with.
void TestWordProcessor::recoveredTextFileSavedAsItCame()
{
    const QString path = m_dir.filePath(QStringLiteral("README.md"));
    // Joins three things that are easily lost in one file: text that looks like markup, CRLF line
    // ends and a no-break space in UTF-8.
    const QByteArray original("<p align=\"center\">Logo</p>\r\n10\xc2\xa0kg\r\n");
    write(path, original);
    {
        MainWindow crashed;
        QVERIFY(crashed.openFile(path));
        QTextCursor end(crashed.editor()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("x"));
        end.deletePreviousChar();
        crashed.session()->autosave();
    }
    MainWindow next;
    ModalFixture fixture;
    fixture.enqueue(ModalFixture::clickButton(QStringLiteral("Restore")));
    QVERIFY(next.session()->offerRecovery());
    QCOMPARE(next.session()->fileName(), path);
    // This window never called openFile(); the file name and all that is needed to write the same
    // bytes reached it through offerRecovery().
    QVERIFY(next.session()->save());
    QCOMPARE(fixture.unexpectedCount(), 0);
    QCOMPARE(contents(path), original);
}

void TestWordProcessor::autosaveBoxSwitchesAutosave()
{
    MainWindow window;
    // Found by type, without an object name, so the lookup counts on the autosave box being the
    // spin box that turns up first.
    auto *box = window.findChild<QSpinBox *>();
    QVERIFY(box);
    QCOMPARE(window.session()->autosaveMinutes(), box->value());
    // Settings were cleared by init(), so this checks that autosave is on by default.
    QVERIFY(box->value() > 0);
    box->setValue(0);
    QCOMPARE(window.session()->autosaveMinutes(), 0);
    // Zero means off and is shown as a word. For other values text() includes the words around the
    // number, as in "every 2 minutes" below.
    QCOMPARE(box->text(), QStringLiteral("Never"));
    const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>();
    bool saysOff = false;
    for (const QLabel *label : labels) {
        saysOff = saysOff || label->text() == QStringLiteral("Autosave off");
    }
    QVERIFY(saysOff);
    box->setValue(2);
    QCOMPARE(window.session()->autosaveMinutes(), 2);
    QCOMPARE(box->text(), QStringLiteral("every 2 minutes"));
}

void TestWordProcessor::settingsLastAcrossRestarts()
{
    {
        MainWindow window;
        // The number only has to differ from the default; otherwise the check after the restart
        // would pass without anything being stored.
        window.findChild<QSpinBox *>()->setValue(17);
        // The language menu's entry, as the user picks it.
        const auto actions = window.findChildren<QAction *>();
        for (QAction *a : actions) {
            // Recognised by the language code in its data, so the test does not depend on how the
            // entry is labelled.
            if (a->data().toString() == QLatin1String("de")) {
                a->trigger();
                break;
            }
        }
        QCOMPARE(window.language(), QStringLiteral("de"));
        // Puts the language back for the tests that follow. The saved language must still be "de"
        // afterwards: picking the menu entry stores the choice, setLanguage() alone does not.
        window.setLanguage(QStringLiteral("en"));
    }
    QCOMPARE(MainWindow::savedLanguage(), QStringLiteral("de"));
    MainWindow next;
    QCOMPARE(next.findChild<QSpinBox *>()->value(), 17);
    QCOMPARE(next.session()->autosaveMinutes(), 17);
}

void TestWordProcessor::selectAllInEditMenu()
{
    MainWindow window;
    window.editor()->setPlainText(QStringLiteral("all of it"));
    action(window, "edit_select_all")->trigger();
    QCOMPARE(window.editor()->textCursor().selectedText(), QStringLiteral("all of it"));
}

void TestWordProcessor::menuEntriesHaveAccelerators_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("de") << QStringLiteral("de");
    QTest::newRow("pl") << QStringLiteral("pl");
}

void TestWordProcessor::menuEntriesHaveAccelerators()
{
    // Switched to the language and back, so that both the first labels and those after a
    // switch are seen.
    QFETCH(QString, language);
    MainWindow window;
    window.setLanguage(language == QLatin1String("en") ? QStringLiteral("de")
                                                       : QStringLiteral("en"));
    window.setLanguage(language);
    QList<QAction *> entries;
    const QList<QAction *> titles = window.menuBar()->actions();
    for (const QAction *title : titles) {
        // Takes the entries directly below each title; those inside submenus are not checked.
        entries << title->menu()->actions();
    }
    for (const QAction *entry : std::as_const(entries)) {
        if (!entry->isSeparator()) {
            QVERIFY2(entry->text().contains(QLatin1Char('&')), qPrintable(entry->text()));
        }
    }
    // Expects three full stops, not the single ellipsis character, in each of the languages.
    QVERIFY(action(window, "manage_link")->text().endsWith(QLatin1String("...")));
    // The language outlasts the window, and later tests compare English labels.
    window.setLanguage(QStringLiteral("en"));
}

void TestWordProcessor::exportCleanHtml()
{
    MainWindow window;
    typeAndBold(window);
    const QString path = m_dir.filePath(QStringLiteral("export.html"));
    ModalFixture fixture;
    // Runs inside trigger() while the dialog is open, so capturing the path by reference is
    // enough.
    fixture.enqueue(ModalFixture::custom([&path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        // Typed into the name field, as the user does.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. Calling it through the base
        // class still runs the file dialog's override, which takes the typed name.
        static_cast<QDialog *>(dialog)->accept();
    }));
    action(window, "file_export_html")->trigger();
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(QString::fromUtf8(contents(path)), window.editor()->toCleanHtml());
    // Exporting is not saving: the document keeps its changes and its name.
    QVERIFY(window.isWindowModified());
    QVERIFY(window.session()->fileName().isEmpty());
}

void TestWordProcessor::statusBarShowsSpelling()
{
    MainWindow window;
    // Searches again on each call, because the label's text changes with the setting. Returns an
    // empty string if no label matches, which fails both checks below.
    const auto spellingText = [&window]() {
        const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (label->text().startsWith(QLatin1String("Spell checking"))) {
                return label->text();
            }
        }
        return QString();
    };
    QAction *automatic = action(window, "tools_auto_spelling");
    automatic->setChecked(false);
    QCOMPARE(spellingText(), QStringLiteral("Spell checking off"));
    automatic->setChecked(true);
    // Only the beginning is compared, so the label may say more after "on".
    QVERIFY2(spellingText().startsWith(QLatin1String("Spell checking on")),
             qPrintable(spellingText()));
}

QTEST_MAIN(TestWordProcessor)
#include "tst_wordprocessor.moc"
