// SPDX-License-Identifier: MIT
// Walks every dialog, menu and prompt a user can meet, in each language we ship, and checks the
// keyboard accelerators: at most one per text, one wherever English has one, none used twice
// among the texts that one Alt+letter chooses between.
//
// To add a window: write a function that builds it in the current language and returns its
// scopes (dialogScope(), menuScopes(), ...), and list it in subjects().
#include <modalfixture.h>
#include <quillet/backgroundchecker.h>
#include <quillet/configdialog.h>
#include <quillet/dialog.h>
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <zufind.h>
#include <zufinddialog.h>
#include <zulinkdialog.h>
#include <zulocalizedstring.h>
#include <zureplace.h>
#include <zureplacedialog.h>
#include <zutextedit.h>

#ifdef PARLO_WALK_DEMO
#include "documentsession.h"
#include "mainwindow.h"

#include <zurichtextwidget.h>
#include <zutextedit.h>
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

#include <libintl.h>

#include <functional>
#include <memory>

namespace {

// The accelerator letter of a text ("&&" is a literal ampersand), or a null QChar, and how many
// markers the text has.
struct Mnemonic
{
    // Kept in lower case, so that "&Save" and "E&scape" clash. With several markers it holds the
    // last one's letter; it stays null while count is 0.
    QChar letter;
    int count = 0;
};

// Looks at pairs of characters, so an ampersand at the very end of a text is no marker. "&Save &&
// E&xit" gives count 2 and the letter x: the s is counted first, the pair is skipped, then x
// replaces s.
Mnemonic mnemonicOf(const QString &text)
{
    Mnemonic m;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('&')) {
            // Skips the second ampersand of the pair as well; otherwise "A&&B" would be read as
            // having a marker on B.
            ++i;
            continue;
        }
        ++m.count;
        m.letter = text.at(i + 1).toLower();
    }
    return m;
}

// Texts among which one Alt+letter (or one letter in an open menu) chooses, in a fixed order.
struct Scope
{
    // Used in the fault messages. A name ending in "(not shown)" tells uniqueWithinEachScope()
    // that the window did not come up.
    QString name;
    // Paired by index with the English texts, so the order must not depend on the language.
    QStringList texts;
};

// Every text of @p window's visible parts that can carry an accelerator, in creation order.
Scope dialogScope(const QString &name, const QWidget *window)
{
    Scope scope {name, {}};
    const auto widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        // isVisibleTo() asks whether the widget would show if the window did, so a dialog can be
        // read before show(). The second condition leaves out child windows, which have Alt
        // letters of their own.
        if (!w->isVisibleTo(window) || w->window() != window) {
            continue;
        }
        // Buttons without a text stay in the list: they carry no marker and take up the same place
        // in both languages.
        if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            scope.texts << button->text();
        } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
            // A label passes its accelerator on to its buddy; without one, the ampersand is not a
            // shortcut at all.
            if (label->buddy()) {
                scope.texts << label->text();
            }
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            scope.texts << group->title();
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                scope.texts << tabs->tabText(i);
            }
        }
    }
    return scope;
}

// One scope for @p menu's own entries and one for each submenu, recursively.
QList<Scope> menuScopes(const QString &name, const QMenu *menu)
{
    // An open menu takes letters for its own entries, so a submenu gets a separate scope. The
    // menu's own scope stays first, and the submenus follow in the order of their entries.
    QList<Scope> scopes {{name, {}}};
    const auto actions = menu->actions();
    for (const QAction *action : actions) {
        // Neither separators nor hidden entries can be chosen by a letter. Disabled entries stay
        // in, as they may be enabled at another time.
        if (action->isSeparator() || !action->isVisible()) {
            continue;
        }
        scopes.first().texts << action->text();
        if (action->menu()) {
            scopes << menuScopes(name + QLatin1String(" > ") + action->text(), action->menu());
        }
    }
    return scopes;
}

// The menu that @p open runs with QMenu::exec, read while it is shown.
QList<Scope> poppedUpMenuScopes(const QString &name, const std::function<void()> &open)
{
    QList<Scope> scopes;
    ModalFixture fixture;
    // The handler runs while open() is still held in the menu's event loop. It closes whatever
    // window came up, menu or not, because open() does not return before that; the captured
    // references therefore stay valid.
    fixture.enqueue(ModalFixture::custom([&](QWidget *window) {
        if (auto *menu = qobject_cast<QMenu *>(window)) {
            scopes = menuScopes(name, menu);
        }
        window->close();
    }));
    open();
    // Nothing was read, so a marked, empty scope is returned, which the test reports as a fault
    // instead of passing over it.
    if (scopes.isEmpty()) {
        scopes << Scope {name + QLatin1String(" (not shown)"), {}};
    }
    return scopes;
}

// The buttons of the message box that @p open runs.
Scope messageBoxScope(const QString &name, const std::function<void()> &open)
{
    ModalFixture fixture;
    // Dismissing the box lets open() return; the button texts are then read from the fixture's
    // record of it.
    fixture.enqueue(ModalFixture::reject());
    open();
    if (fixture.shown().isEmpty()) {
        return {name + QLatin1String(" (not shown)"), {}};
    }
    return {name, fixture.shown().first().buttons};
}

// The button a group's option box enables ("Edit...", "Insert Placeholder").
QPushButton *enabledButtonOfGroup(const QGroupBox *group)
{
    // Takes the first enabled button, so the caller has to switch the group's option on
    // beforehand. On null the callers add no menu scope.
    const auto buttons = group->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->isEnabled()) {
            return b;
        }
    }
    return nullptr;
}

// Reads the dialog's own texts first and then turns on regular expressions, which enables the
// button whose menu is walked. Scopes hold copies of the texts and so outlive the dialog.
QList<Scope> findDialog()
{
    ZuFindDialog dialog;
    QList<Scope> scopes {dialogScope(QStringLiteral("find dialog"), &dialog)};
    dialog.show();
    dialog.setOptions(ZuFind::RegularExpression);
    QPushButton *regExp = enabledButtonOfGroup(dialog.findChildren<QGroupBox *>().value(0));
    if (regExp) {
        scopes << poppedUpMenuScopes(QStringLiteral("regular expression menu"),
                                     [regExp] { regExp->click(); });
    }
    return scopes;
}

// Works like findDialog(), but on the second group box. The pattern is set before the option, so
// its two capture groups are known when the menu opens.
QList<Scope> replaceDialog()
{
    ZuReplaceDialog dialog;
    QList<Scope> scopes {dialogScope(QStringLiteral("replace dialog"), &dialog)};
    dialog.show();
    dialog.setPattern(QStringLiteral("(a)(b)"));
    dialog.setOptions(ZuFind::UsePlaceholders);
    QPushButton *placeholder = enabledButtonOfGroup(dialog.findChildren<QGroupBox *>().value(1));
    if (placeholder) {
        scopes << poppedUpMenuScopes(QStringLiteral("placeholder menu"),
                                     [placeholder] { placeholder->click(); });
    }
    return scopes;
}

// Takes both engines to a first match, since their prompts exist only from then on, and afterwards
// opens the restart question and the final report of each.
QList<Scope> enginePrompts()
{
    QWidget parent;
    ZuFind find(QStringLiteral("a"), 0, &parent);
    find.setData(QStringLiteral("a a"), -1);
    find.find();
    ZuReplace replace(QStringLiteral("a"), QStringLiteral("b"), ZuFind::PromptOnReplace, &parent);
    replace.setData(QStringLiteral("a a"), -1);
    replace.replace();
    QList<Scope> scopes;
    if (QDialog *prompt = find.findNextDialog(false)) {
        scopes << dialogScope(QStringLiteral("find next prompt"), prompt);
    }
    if (QDialog *prompt = replace.replaceNextDialog(false)) {
        scopes << dialogScope(QStringLiteral("replace prompt"), prompt);
    }
    find.closeFindNextDialog();
    // The argument forces the question: a search that did not start at the cursor would otherwise
    // just report its result.
    scopes << messageBoxScope(QStringLiteral("find: restart question"),
                              [&find] { find.shouldRestart(true); });
    scopes << messageBoxScope(QStringLiteral("replace: restart question"),
                              [&replace] { replace.shouldRestart(true); });
    scopes << messageBoxScope(QStringLiteral("find: final report"),
                              [&find] { find.displayFinalDialog(); });
    scopes << messageBoxScope(QStringLiteral("replace: final report"),
                              [&replace] { replace.displayFinalDialog(); });
    return scopes;
}

// The dialog needs the checker in its constructor, so the checker is made without a parent and
// handed to the dialog right after, to be deleted with it.
QList<Scope> spellingDialog()
{
    auto *checker = new Quillet::BackgroundChecker(nullptr);
    checker->changeLanguage(QStringLiteral("en_US"));
    Quillet::Dialog dialog(checker, nullptr);
    checker->setParent(&dialog);
    // The auto-correct button is the application's choice; count it in.
    dialog.activeAutoCorrect(true);
    dialog.setBuffer(QStringLiteral("Teh end."));
    dialog.show();
    return {dialogScope(QStringLiteral("spelling dialog"), &dialog)};
}

QList<Scope> linkDialog()
{
    ZuLinkDialog dialog;
    dialog.setLinkText(QStringLiteral("Parlo"));
    dialog.show();
    return {dialogScope(QStringLiteral("link dialog"), &dialog)};
}

QList<Scope> spellingConfiguration()
{
    // Not shown at all, which is enough for dialogScope(), as it asks what would be visible.
    Quillet::ConfigDialog dialog(nullptr);
    return {dialogScope(QStringLiteral("spelling configuration"), &dialog)};
}

// Gets the menu the way a user does: waits until the misspelt word has been checked, puts the
// cursor into it and sends a context menu event.
QList<Scope> suggestionsMenu()
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("wrnog"));
    edit.resize(300, 100);
    edit.show();
    auto *decorator = new Quillet::SpellCheckDecorator(&edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    // Spell checking goes on in the background while events are processed. If it does not end
    // within the wait, the scope is reported as not shown.
    if (!QTest::qWaitFor([decorator] { return decorator->highlighter()->isCheckingComplete(); })) {
        return {Scope {QStringLiteral("suggestions menu (not shown)"), {}}};
    }
    return poppedUpMenuScopes(QStringLiteral("suggestions menu"), [&edit] {
        QTextCursor c(edit.document());
        c.setPosition(1);
        edit.setTextCursor(c);
        // Position 1 is inside the word, and the event points at the cursor there, so cursor and
        // point name the same word whichever the handler goes by.
        const QPoint local = edit.cursorRect(c).center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, local,
                                edit.viewport()->mapToGlobal(local));
        // The viewport is the widget that gets such events in a QTextEdit, and the local point is
        // in its coordinates.
        QApplication::sendEvent(edit.viewport(), &event);
    });
}

QList<Scope> textEditMenu()
{
    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Some text."));
    edit.selectAll();
    // The menu is walked without being shown, and the caller has to delete it, hence the
    // unique_ptr.
    const std::unique_ptr<QMenu> menu(edit.mousePopupMenu());
    return menu ? menuScopes(QStringLiteral("text edit menu"), menu.get())
                : QList<Scope> {{QStringLiteral("text edit menu (not shown)"), {}}};
}

#ifdef PARLO_WALK_DEMO
// Walks the window and its menus and then provokes its questions one after the other. The steps
// share one window, and each sets up the document for its own question, so their order matters.
QList<Scope> demoWindow()
{
    MainWindow window;
    window.show();
    // The menu bar's titles and the window's own buttons and labels share Alt.
    Scope main = dialogScope(QStringLiteral("demo window"), &window);
    QList<Scope> scopes;
    const auto menus = window.menuBar()->actions();
    // Goes backwards because prepend() reverses the order: the titles end up from left to right in
    // front of the window's own texts. The menu scopes come out last menu first, alike in both
    // walks.
    for (int i = menus.size() - 1; i >= 0; --i) {
        main.texts.prepend(menus.at(i)->text());
        scopes << menuScopes(QStringLiteral("demo menu ") + QString::number(i),
                             menus.at(i)->menu());
    }
    scopes.prepend(main);
    window.editor()->setPlainText(QStringLiteral("Some text."));
    const auto buttons = window.findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // The clear button asks first.
        scopes << messageBoxScope(QStringLiteral("demo question: ") + button->text(),
                                  [button] { button->click(); });
    }
    window.editor()->document()->setModified(true);
    scopes << messageBoxScope(QStringLiteral("demo question: unsaved changes"),
                              [&window] { window.session()->maybeSave(); });
    // Formats that a text file cannot keep, and a letter its encoding cannot hold.
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(textFile);
    if (file.open(QIODevice::WriteOnly)) {
        // Written as Latin-1 bytes, where \xfc and \xdf are ü and ß. The literal is split because
        // the e would otherwise be read as another hex digit of \xdf.
        file.write("Gr\xfc\xdf"
                   "e");
        file.close();
    }
    window.openFile(textFile);
    window.editor()->selectAll();
    window.editor()->setTextBold(true);
    scopes << messageBoxScope(QStringLiteral("demo question: plain text"),
                              [&window] { window.session()->save(); });
    // Loads the file again to get rid of the bold format, so that the next question is about the
    // encoding.
    window.openFile(textFile);
    // The euro sign, U+20AC, given as UTF-8; Latin-1 has no place for it.
    window.editor()->insertPlainText(QString::fromUtf8("\xe2\x82\xac"));
    scopes << messageBoxScope(QStringLiteral("demo question: encoding"),
                              [&window] { window.session()->save(); });
    // Leaves nothing unsaved, so no question can come up once there is no fixture to answer it.
    window.editor()->document()->setModified(false);
    return scopes;
}
#endif

struct Subject
{
    const char *name;
    // Builds its window anew at each call, in the language that is set at that moment.
    std::function<QList<Scope>()> walk;
};

// Made on first use. The test data carries indexes into this list, so both test functions must see
// the same order.
const QList<Subject> &subjects()
{
    static const QList<Subject> all {
        {"find dialog", findDialog},
        {"replace dialog", replaceDialog},
        {"engine prompts", enginePrompts},
        {"spelling dialog", spellingDialog},
        {"spelling configuration", spellingConfiguration},
        {"suggestions menu", suggestionsMenu},
        {"link dialog", linkDialog},
        {"text edit menu", textEditMenu},
#ifdef PARLO_WALK_DEMO
        {"demo", demoWindow},
#endif
    };
    return all;
}

// Qt's own texts (standard buttons) in the language, as an application loads them.
std::unique_ptr<QTranslator> loadQtTranslation(const QString &language)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A missing Qt catalogue does not end the walk: Qt's own texts simply stay English.
        return nullptr;
    }
    // The application does not take ownership. A QTranslator removes itself when destroyed, so the
    // translation lasts as long as the caller keeps the returned pointer.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

// Sets the language before the subject builds its window, as texts are looked up at that point. An
// empty list stands for English. The setting stays after the return; cleanup() resets it.
QList<Scope> walkIn(const QString &language, const Subject &subject)
{
    ZuLocalizedString::setLanguages(language == QLatin1String("en") ? QStringList()
                                                                    : QStringList {language});
    // Must live until walk() has returned, or the standard buttons would be in English again.
    const auto qtTranslation =
        language == QLatin1String("en") ? nullptr : loadQtTranslation(language);
    return subject.walk();
}

QString describe(const Scope &scope)
{
    return scope.name + QLatin1String(": \"") + scope.texts.join(QLatin1String("\", \""))
        + QLatin1Char('"');
}

} // namespace

// A row walks one subject twice, in English as the reference and in its own language, and compares
// the two scope by scope and text by text.
class TestDialogAccelerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs after each row, so the language set by walkIn() does not carry over.
    void cleanup() { ZuLocalizedString::setLanguages({}); }
    void uniqueWithinEachScope_data();
    void uniqueWithinEachScope();
};

void TestDialogAccelerators::initTestCase()
{
#ifdef PARLO_WALK_DEMO
    // Takes the demo's catalogues from the build tree and has gettext return UTF-8 whatever the
    // locale's character set is.
    bindtextdomain("parlo-editor", PARLO_BUILD_LOCALEDIR);
    bind_textdomain_codeset("parlo-editor", "UTF-8");
#endif
}

void TestDialogAccelerators::uniqueWithinEachScope_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("subject");
    for (const char *lang : {"en", "de", "pl"}) {
        for (int i = 0; i < subjects().size(); ++i) {
            // The row "de find dialog", for example, carries "de" and the index 0.
            QTest::addRow("%s %s", lang, subjects().at(i).name) << QString::fromLatin1(lang) << i;
        }
    }
}

void TestDialogAccelerators::uniqueWithinEachScope()
{
    QFETCH(QString, language);
    QFETCH(int, subject);
    // Rows for "en" compare English with itself, which leaves the rules within one scope to be
    // checked.
    const QList<Scope> english = walkIn(QStringLiteral("en"), subjects().at(subject));
    const QList<Scope> scopes = walkIn(language, subjects().at(subject));
    // Scopes are paired by index below, so a submenu missing in one language would shift the pairs
    // after it.
    QCOMPARE(scopes.size(), english.size());

    // Every fault of the walk at once: a translator fixes them together.
    QStringList faults;
    bool translated = language == QLatin1String("en");
    for (int s = 0; s < scopes.size(); ++s) {
        const Scope &scope = scopes.at(s);
        const Scope &en = english.at(s);
        if (scope.name.endsWith(QLatin1String("(not shown)")) || scope.texts.isEmpty()) {
            faults << scope.name + QLatin1String(": nothing to walk");
            continue;
        }
        // With unequal numbers the index would pair unrelated texts, so the scope is reported as a
        // whole and left.
        if (scope.texts.size() != en.texts.size()) {
            faults << describe(scope) + QLatin1String(" against ") + describe(en);
            continue;
        }
        // Maps a letter to the text that uses it, so that the message can name both texts of a
        // clash.
        QHash<QChar, QString> used;
        for (int i = 0; i < scope.texts.size(); ++i) {
            const QString &text = scope.texts.at(i);
            translated = translated || text != en.texts.at(i);
            const Mnemonic m = mnemonicOf(text);
            if (m.count > 1) {
                faults << QStringLiteral("%1: \"%2\" has %3 accelerators")
                              .arg(scope.name, text)
                              .arg(m.count);
            }
            // A translation keeps the accelerator of every text that has one in English.
            if (m.count != mnemonicOf(en.texts.at(i)).count) {
                faults << QStringLiteral("%1: \"%2\" for \"%3\"")
                              .arg(scope.name, text, en.texts.at(i));
            }
            // Texts without a marker share the null letter and would all be reported as clashing.
            if (m.count == 0) {
                continue;
            }
            if (used.contains(m.letter)) {
                faults << QStringLiteral("%1: '%2' in \"%3\" and \"%4\"")
                              .arg(scope.name)
                              .arg(m.letter)
                              .arg(used.value(m.letter), text);
            }
            // After a clash the later text replaces the earlier, so a third text with the same
            // letter is reported against the second.
            used.insert(m.letter, text);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("\n    "))));
    // Make sure the catalogues are really in use, or this would check English twice.
    QVERIFY2(translated, qPrintable(language));
}

QTEST_MAIN(TestDialogAccelerators)
#include "tst_dialogaccelerators.moc"
