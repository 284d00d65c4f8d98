// SPDX-License-Identifier: MIT
#include "modalfixture.h"
#include "texteditfixture.h"

#include <zufinddialog.h>
#include <zustandardaction.h>
#include <zustandardshortcut.h>
#include <zutextedit.h>

#include <quillet/speller.h>

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QString plain(const QString &text)
{
    return ModalFixture::withoutAccelerator(text);
}

// The editor's additions as short texts: "|" for a separator, "Name>" for a submenu, "[x]" or
// "[ ]" for a check mark and " (off)" for a disabled entry. Standard entries are named after
// their kind.
QString describe(QAction *action)
{
    if (action->isSeparator()) {
        return QStringLiteral("|");
    }
    static const QList<QPair<ZuStandardAction::StandardAction, QString>> kinds = {
        {ZuStandardAction::Find, QStringLiteral("Find")},
        {ZuStandardAction::FindNext, QStringLiteral("Find Next")},
        {ZuStandardAction::FindPrev, QStringLiteral("Find Previous")},
        {ZuStandardAction::Replace, QStringLiteral("Replace")},
        {ZuStandardAction::Clear, QStringLiteral("Clear")},
    };
    QString name = plain(action->text());
    for (const auto &kind : kinds) {
        // Owns the action made for this comparison and deletes it at the end of the pass. Taking
        // the label from ZuStandardAction itself means that the expected lists do not depend on
        // its wording.
        QObject parent;
        if (ZuStandardAction::create(kind.first, &parent)->text() == action->text()) {
            name = kind.second;
        }
    }
    // The suffixes come in a fixed order, so a disabled check entry would read "Name[x] (off)".
    // The expected lists have to follow it.
    if (action->menu()) {
        name += QLatin1Char('>');
    }
    if (action->isCheckable()) {
        name += action->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    }
    if (!action->isEnabled()) {
        name += QStringLiteral(" (off)");
    }
    return name;
}

// Recognises QTextEdit's own entries by the object names Qt gives them, such as edit-undo, which
// do not change with the language as the labels do.
bool isStandardEditEntry(const QAction *action)
{
    const QString name = action->objectName();
    return name.startsWith(QLatin1String("edit-")) || name == QLatin1String("select-all")
        || name.startsWith(QLatin1String("link-"));
}

// What follows the last entry of QTextEdit's own menu.
QStringList additions(QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    int last = -1;
    for (int i = 0; i < actions.size(); ++i) {
        if (isStandardEditEntry(actions.at(i))) {
            // Keeps the last hit, so Clear, which stands among the standard entries, is not taken
            // for an addition. With no hit at all last stays -1 and the whole menu is described.
            last = i;
        }
    }
    QStringList out;
    for (int i = last + 1; i < actions.size(); ++i) {
        out << describe(actions.at(i));
    }
    return out;
}

// Looks at the top level only and takes the first entry whose text matches without its
// accelerator. An ellipsis counts as part of the text. Returns null when nothing matches.
QAction *entry(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (plain(a->text()) == text) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

// The tests up to clearIsOneUndoStep() take the menu from mousePopupMenu() and read or trigger its
// entries without showing it. The last two send a context menu event instead, which covers the
// announcement, the showing and the deletion of the menu.
class TestZuTextEditMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TextEditFixture::resetSpellingSettings(); }

    void entriesInEachState_data();
    void entriesInEachState();
    void clearEntrySitsAfterTheSeventh();
    void languageSubmenu_data();
    void languageSubmenu();
    void languageEntrySetsTheLanguage();
    void togglesFlipTheirSettings();
    void clearIsOneUndoStep();
    void shownAnnouncedAndDeleted();
    void editorDeletedWithItsMenuOpen_data();
    void editorDeletedWithItsMenuOpen();
};

void TestZuTextEditMenu::entriesInEachState_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("checking");
    QTest::addColumn<bool>("findRun");
    QTest::addColumn<bool>("findReplace");
    QTest::addColumn<bool>("tabShown");
    QTest::addColumn<bool>("tabChangesFocus");
    QTest::addColumn<QStringList>("expected");

    const QString sep = QStringLiteral("|");
    // The base case for the other rows. The groups are spelling, tab, find and speech, each opened
    // by a separator. Find Next and Find Previous are off because there is no run to step through.
    QTest::newRow("editable") << false << false << true << false << true << true << false
                              << QStringList {sep,
                                              QStringLiteral("Check Spelling..."),
                                              QStringLiteral("Spell Checking Language>"),
                                              QStringLiteral("Auto Spell Check[x]"),
                                              sep,
                                              QStringLiteral("Allow Tabulations[x]"),
                                              sep,
                                              QStringLiteral("Find"),
                                              QStringLiteral("Find Next (off)"),
                                              QStringLiteral("Find Previous (off)"),
                                              QStringLiteral("Replace"),
                                              sep,
                                              QStringLiteral("Speak Text")};
    // Spelling, tab and Replace go, as they serve writing, while searching and speaking stay.
    // Checking is on in this row too, so read-only outweighs that setting.
    QTest::newRow("read-only") << true << false << true << false << true << true << false
                               << QStringList {sep,
                                               QStringLiteral("Find"),
                                               QStringLiteral("Find Next (off)"),
                                               QStringLiteral("Find Previous (off)"),
                                               sep,
                                               QStringLiteral("Speak Text")};
    // Entries that work on the text stay listed but are off. The language, checking and tab
    // settings can still be changed.
    QTest::newRow("empty") << false << true << true << false << true << true << false
                           << QStringList {sep,
                                           QStringLiteral("Check Spelling... (off)"),
                                           QStringLiteral("Spell Checking Language>"),
                                           QStringLiteral("Auto Spell Check[x]"),
                                           sep,
                                           QStringLiteral("Allow Tabulations[x]"),
                                           sep,
                                           QStringLiteral("Find (off)"),
                                           QStringLiteral("Find Next (off)"),
                                           QStringLiteral("Find Previous (off)"),
                                           QStringLiteral("Replace (off)"),
                                           sep,
                                           QStringLiteral("Speak Text (off)")};
    // The language submenu is left out while checking is off. The tab entry shows the opposite of
    // the setting: tabChangesFocus true gives an unchecked Allow Tabulations.
    QTest::newRow("checking off, tab moves focus")
        << false << false << false << false << true << true << true
        << QStringList {sep,
                        QStringLiteral("Check Spelling..."),
                        QStringLiteral("Auto Spell Check[ ]"),
                        sep,
                        QStringLiteral("Allow Tabulations[ ]"),
                        sep,
                        QStringLiteral("Find"),
                        QStringLiteral("Find Next (off)"),
                        QStringLiteral("Find Previous (off)"),
                        QStringLiteral("Replace"),
                        sep,
                        QStringLiteral("Speak Text")};
    // A run in progress turns on Find Next and Find Previous. The hidden tab entry leaves its
    // separator behind, so two follow each other; QMenu collapses such neighbours by default when
    // shown, but actions() lists both.
    QTest::newRow("find run") << false << false << false << true << true << false << false
                              << QStringList {sep,
                                              QStringLiteral("Check Spelling..."),
                                              QStringLiteral("Auto Spell Check[ ]"),
                                              sep,
                                              sep,
                                              QStringLiteral("Find"),
                                              QStringLiteral("Find Next"),
                                              QStringLiteral("Find Previous"),
                                              QStringLiteral("Replace"),
                                              sep,
                                              QStringLiteral("Speak Text")};
    // The find group goes together with its separator, while the hidden tab entry again leaves its
    // own. Hence two separators before Speak Text, not three.
    QTest::newRow("no find/replace, no tab entry")
        << false << false << true << false << false << false << false
        << QStringList {sep,
                        QStringLiteral("Check Spelling..."),
                        QStringLiteral("Spell Checking Language>"),
                        QStringLiteral("Auto Spell Check[x]"),
                        sep,
                        sep,
                        QStringLiteral("Speak Text")};
}

void TestZuTextEditMenu::entriesInEachState()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, empty);
    QFETCH(bool, checking);
    QFETCH(bool, findRun);
    QFETCH(bool, findReplace);
    QFETCH(bool, tabShown);
    QFETCH(bool, tabChangesFocus);
    QFETCH(QStringList, expected);
    // The spelling entries expected here rest on an installed backend, so its absence is caught
    // first and not as a puzzling difference between two lists.
    QVERIFY(!Quillet::Speller().availableBackends().isEmpty());

    ZuTextEdit edit;
    if (!empty) {
        edit.setPlainText(QStringLiteral("one two one"));
    }
    edit.setCheckSpellingEnabled(checking);
    edit.enableFindReplace(findReplace);
    edit.showTabAction(tabShown);
    edit.setTabChangesFocus(tabChangesFocus);
    if (findRun) {
        QVERIFY(TextEditFixture::focus(&edit));
        QVERIFY(TextEditFixture::press(&edit, ZuStandardShortcut::find()));
        auto *dialog = edit.findChild<ZuFindDialog *>();
        dialog->setPattern(QStringLiteral("one"));
        // click() starts the run before it returns, so the menu built below already sees it.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    edit.setReadOnly(readOnly);

    // The menu reflects the editor's state at the moment of this call, so the settings come first.
    // The test owns it, and as it is declared after the editor, it is deleted before it.
    std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    QVERIFY(menu);
    QCOMPARE(additions(menu.get()), expected);
}

void TestZuTextEditMenu::clearEntrySitsAfterTheSeventh()
{
    ZuTextEdit edit;
    std::unique_ptr<QMenu> empty(edit.mousePopupMenu());
    // Index 7 is the eighth place, counted from 0 with separators included. clearIsOneUndoStep()
    // relies on the same position.
    QCOMPARE(describe(empty->actions().at(7)), QStringLiteral("Clear (off)"));

    edit.setPlainText(QStringLiteral("text"));
    std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    QCOMPARE(describe(menu->actions().at(7)), QStringLiteral("Clear"));
    QVERIFY(isStandardEditEntry(menu->actions().at(6)));

    // Read-only: no Clear anywhere.
    edit.setReadOnly(true);
    std::unique_ptr<QMenu> readOnly(edit.mousePopupMenu());
    const QList<QAction *> actions = readOnly->actions();
    // describe() marks a disabled entry with " (off)", so only the beginning is compared: a Clear
    // that is merely disabled would count as present too.
    QVERIFY(std::none_of(actions.cbegin(), actions.cend(), [](QAction *a) {
        return describe(a).startsWith(QLatin1String("Clear"));
    }));
}

void TestZuTextEditMenu::languageSubmenu_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("checkedCode");
    const QString defaultLanguage = Quillet::Speller().defaultLanguage();
    QTest::newRow("default") << QString() << defaultLanguage;
    QTest::newRow("chosen") << QStringLiteral("de_DE") << QStringLiteral("de_DE");
    // A code without a dictionary leaves nothing checked and does not fall back to the default
    // language; the empty second column stands for that.
    QTest::newRow("no dictionary for it") << QStringLiteral("xx_XX") << QString();
}

void TestZuTextEditMenu::languageSubmenu()
{
    QFETCH(QString, language);
    QFETCH(QString, checkedCode);
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    edit.setCheckSpellingEnabled(true);
    edit.setSpellCheckingLanguage(language);

    std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    QAction *submenu = entry(menu.get(), QStringLiteral("Spell Checking Language"));
    QVERIFY(submenu && submenu->menu());
    const QList<QAction *> entries = submenu->menu()->actions();
    // Maps display names to codes. QMap sorts by key, and keys() and values() come in the same
    // order, so index i means the same dictionary in both.
    const QMap<QString, QString> dictionaries = Quillet::Speller().availableDictionaries();
    QCOMPARE(entries.size(), dictionaries.size());
    QStringList checked;
    for (int i = 0; i < entries.size(); ++i) {
        // In the order of the display names.
        QCOMPARE(entries.at(i)->text(), dictionaries.keys().at(i));
        QCOMPARE(entries.at(i)->data().toString(), dictionaries.values().at(i));
        if (entries.at(i)->isChecked()) {
            checked << entries.at(i)->data().toString();
        }
    }
    // Comparing the whole collected list also proves that no second language is checked.
    QCOMPARE(checked, checkedCode.isEmpty() ? QStringList() : QStringList {checkedCode});
}

void TestZuTextEditMenu::languageEntrySetsTheLanguage()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    edit.setCheckSpellingEnabled(true);
    QSignalSpy changed(&edit, &ZuTextEdit::languageChanged);
    std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    QMenu *languages = entry(menu.get(), QStringLiteral("Spell Checking Language"))->menu();
    QAction *german = nullptr;
    const QList<QAction *> entries = languages->actions();
    for (QAction *a : entries) {
        // The code in data() identifies the language; the label is only its display name. Without
        // a de_DE dictionary the test stops at the check below.
        if (a->data().toString() == QLatin1String("de_DE")) {
            german = a;
        }
    }
    QVERIFY(german);
    german->trigger();
    QCOMPARE(edit.spellCheckingLanguage(), QStringLiteral("de_DE"));
    QCOMPARE(changed.count(), 1);
}

void TestZuTextEditMenu::togglesFlipTheirSettings()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    QSignalSpy checking(&edit, &ZuTextEdit::checkSpellingChanged);
    {
        // Each block builds a new menu, because the check marks show the state from when the menu
        // was made. The menu is deleted at the end of its block.
        std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
        entry(menu.get(), QStringLiteral("Auto Spell Check"))->trigger();
    }
    QVERIFY(edit.checkSpellingEnabled());
    QCOMPARE(checking.count(), 1);
    {
        std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
        // The entry is checked while Tab inserts a tabulation, so unchecking it turns
        // tabChangesFocus on.
        entry(menu.get(), QStringLiteral("Allow Tabulations"))->trigger();
    }
    QVERIFY(edit.tabChangesFocus());
    {
        std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
        entry(menu.get(), QStringLiteral("Allow Tabulations"))->trigger();
        entry(menu.get(), QStringLiteral("Auto Spell Check"))->trigger();
    }
    QVERIFY(!edit.tabChangesFocus());
    QVERIFY(!edit.checkSpellingEnabled());
}

void TestZuTextEditMenu::clearIsOneUndoStep()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("first\nsecond"));
    std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    // Clear has to remove the text as an ordinary edit. QTextEdit::clear() would drop the undo
    // history as well, and the undo below would restore nothing.
    menu->actions().at(7)->trigger();
    QVERIFY(edit.document()->isEmpty());
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("first\nsecond"));
}

void TestZuTextEditMenu::shownAnnouncedAndDeleted()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Some text"));
    edit.resize(300, 200);
    QVERIFY(TextEditFixture::focus(&edit));
    QPointer<QMenu> announced;
    connect(&edit, &ZuTextEdit::aboutToShowContextMenu, this, [&announced](QMenu *menu) {
        // The application may add its own entries before the menu is shown.
        announced = menu;
        menu->addAction(QStringLiteral("Application Entry"));
    });
    ModalFixture fixture;
    // Queued before the event is sent, because the menu runs inside sendEvent() until it closes.
    fixture.enqueue(ModalFixture::triggerMenuEntry(QStringLiteral("Auto Spell Check")));

    // Carries the position in viewport and in global coordinates. It goes to the viewport, which
    // is the widget that receives the mouse in a scroll area, as with a real right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            edit.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(edit.viewport(), &event);

    QCOMPARE(fixture.shown().size(), 1);
    QVERIFY(fixture.shown().first().menuEntries.contains(QStringLiteral("Application Entry")));
    QVERIFY(edit.checkSpellingEnabled());
    QVERIFY(!announced); // deleted when it closed
}

void TestZuTextEditMenu::editorDeletedWithItsMenuOpen_data()
{
    QTest::addColumn<bool>("whileShown");
    // The announcement comes before the menu is shown, so with the editor gone no menu may open:
    // the last check expects 0.
    QTest::newRow("by a receiver of the announcement") << false;
    QTest::newRow("while the menu is shown") << true;
}

void TestZuTextEditMenu::editorDeletedWithItsMenuOpen()
{
    QFETCH(bool, whileShown);
    // On the heap and behind a QPointer, because the editor is deleted in the middle of its own
    // event handling and the pointer tells afterwards that it is gone.
    QPointer<ZuTextEdit> edit = new ZuTextEdit;
    edit->setPlainText(QStringLiteral("Some text"));
    edit->resize(300, 200);
    QVERIFY(TextEditFixture::focus(edit));
    ModalFixture fixture;
    if (whileShown) {
        // As when the window closes under the menu.
        fixture.enqueue(ModalFixture::custom([&edit](QWidget *) { delete edit.data(); }));
    } else {
        connect(edit, &ZuTextEdit::aboutToShowContextMenu, this, [&edit] { delete edit.data(); });
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            edit->viewport()->mapToGlobal(QPoint(10, 10)));
    // Coming back from this call is the heart of the test: once the editor is deleted, its handler
    // must not touch the editor or the menu again.
    QApplication::sendEvent(edit->viewport(), &event);
    QVERIFY(!edit);
    QCOMPARE(fixture.shown().size(), whileShown ? 1 : 0);
}

QTEST_MAIN(TestZuTextEditMenu)
#include "tst_zutextedit_menu.moc"
