// SPDX-License-Identifier: MIT
// A language switch while the dialogs are open: new texts, and what the user did stays.
#include "dialogtesthelpers.h"

#include <modalfixture.h>
#include <zufind.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplace.h>
#include <zureplacedialog.h>
#include <zustandardaction.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

// Language code the tests switch to; textsFor() compares against it, and anything else gets the
// English texts.
const QString german = QStringLiteral("de");

// Returns with the new texts in place. Posted events would otherwise wait for the event loop, and
// the checks that follow run without one. The null receiver covers every object, while the event
// type leaves other pending events queued.
void switchLanguage(const QString &language)
{
    // English is requested as an empty list; the code "en" itself is not passed on.
    ZuLocalizedString::setLanguages(language == QLatin1String("en") ? QStringList()
                                                                    : QStringList {language});
    // QApplication posts the event to each window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The index counts group boxes in findChildren() order. It has to exist: value() gives a null
// pointer past the end, and title() is called on it directly.
QString groupTitle(const QWidget *dialog, int index)
{
    return dialog->findChildren<QGroupBox *>().value(index)->title();
}

// Finds the label through its buddy, because the label's text is what changes with the language.
// Gives null when no label belongs to the combo.
QLabel *labelOf(const QWidget *dialog, const QComboBox *combo)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->buddy() == combo) {
            return label;
        }
    }
    return nullptr;
}

// What the find and replace dialogs show in one language.
struct DialogTexts
{
    // textsFor() fills these by position. They are all strings, so a changed order still compiles
    // but compares the wrong texts.
    QString title;
    QString findLabel;
    QString replaceLabel;
    QString optionsTitle;
    QString ok;
    QString firstPatternEntry;
};

// The replace row expects the same title in both languages, since findDialogs() sets it from
// outside and a switch must not overwrite it. The find row expects the dialog's own title to be
// translated.
DialogTexts textsFor(const QString &language, bool replace)
{
    if (language == german) {
        return {replace ? QStringLiteral("Caller's title") : QStringLiteral("Text suchen"),
                QStringLiteral("Zu suchender &Text:"),
                QStringLiteral("Ersetzen &durch:"),
                QStringLiteral("Optionen"),
                replace ? QStringLiteral("&Ersetzen") : QStringLiteral("&Suchen"),
                QStringLiteral("Beliebiges Zeichen")};
    }
    return {replace ? QStringLiteral("Caller's title") : QStringLiteral("Find Text"),
            QStringLiteral("&Text to find:"),
            QStringLiteral("Replace&ment text:"),
            QStringLiteral("Options"),
            replace ? QStringLiteral("&Replace") : QStringLiteral("&Find"),
            QStringLiteral("Any Character")};
}

} // namespace

// Each test keeps pointers to widgets or actions created in English, switches to German and back,
// and checks the same objects after each switch.
class TestRetranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, also when a failed check has left the function
    // early, so German cannot leak into the next one.
    void cleanup() { switchLanguage(QStringLiteral("en")); }
    void findDialogs_data();
    void findDialogs();
    void findPrompt();
    void replacePrompt();
    void standardActions();
};

void TestRetranslation::findDialogs_data()
{
    // One body serves both dialogs; the flag picks the class, the title and the extra option.
    QTest::addColumn<bool>("replace");
    QTest::newRow("find") << false;
    QTest::newRow("replace") << true;
}

void TestRetranslation::findDialogs()
{
    QFETCH(bool, replace);
    const QStringList history {QStringLiteral("one"), QStringLiteral("two")};
    std::unique_ptr<ZuFindDialog> dialog;
    if (replace) {
        dialog = std::make_unique<ZuReplaceDialog>(nullptr, 0, history,
                                                   QStringList {QStringLiteral("r1")});
        dialog->setWindowTitle(QStringLiteral("Caller's title"));
    } else {
        dialog = std::make_unique<ZuFindDialog>(nullptr, 0, history);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QComboBox *findCombo = DialogTest::findCombo(dialog.get());
    QComboBox *replaceCombo = DialogTest::replaceCombo(dialog.get());
    QVERIFY(findCombo && replaceCombo);

    // What the user did: typed, ticked, resized, opened the expression menu once.
    findCombo->lineEdit()->setText(QStringLiteral("typed (x)"));
    replaceCombo->lineEdit()->setText(QStringLiteral("\\1!"));
    // The placeholder option belongs to replacing. The find dialog reports no replace bits, so
    // asking for it there would make the later comparison with the options fail.
    const long options =
        ZuFind::CaseSensitive | ZuFind::RegularExpression | (replace ? ZuFind::UsePlaceholders : 0);
    if (replace) {
        // The cast makes the lookup of setOptions() start in ZuReplaceDialog instead of in the
        // pointer's base type; options() is read the same way below.
        static_cast<ZuReplaceDialog *>(dialog.get())->setOptions(options);
    } else {
        dialog->setOptions(options);
    }
    // Moves the size away from the one the layout chose, so that a switch which lays the dialog
    // out afresh would show. The size is read back because the window may not get exactly what was
    // asked.
    dialog->resize(dialog->size() + QSize(120, 40));
    const QSize size = dialog->size();
    {
        ModalFixture fixture;
        // The answer is queued before the click, which does not return while the menu is open. The
        // menu is built at first use, so without this step findChild() below would have nothing to
        // find.
        fixture.enqueue(ModalFixture::reject());
        DialogTest::push(dialog.get(), "&Edit...")->click();
        QCOMPARE(fixture.shown().size(), 1);
    }
    auto *patternsMenu = dialog->findChild<QMenu *>();
    QVERIFY(patternsMenu);

    // German shows that the texts are replaced, English that the way back works too.
    for (const QString &language : {german, QStringLiteral("en")}) {
        switchLanguage(language);
        const DialogTexts texts = textsFor(language, replace);
        QCOMPARE(dialog->windowTitle(), texts.title);
        QCOMPARE(labelOf(dialog.get(), findCombo)->text(), texts.findLabel);
        QCOMPARE(labelOf(dialog.get(), replaceCombo)->text(), texts.replaceLabel);
        QCOMPARE(groupTitle(dialog.get(), 2), texts.optionsTitle);
        // The button box resets its standard buttons on the same event; ours must win.
        QCOMPARE(DialogTest::okButton(dialog.get())->text(), texts.ok);
        QCOMPARE(patternsMenu->actions().first()->text(), texts.firstPatternEntry);

        QCOMPARE(dialog->pattern(), QStringLiteral("typed (x)"));
        QCOMPARE(dialog->findHistory(), history);
        QCOMPARE(replaceCombo->currentText(), QStringLiteral("\\1!"));
        const long kept =
            replace ? static_cast<ZuReplaceDialog *>(dialog.get())->options() : dialog->options();
        // PromptOnReplace is not part of the options set above, so its bit is left out of the
        // comparison.
        QCOMPARE(kept & ~ZuFind::PromptOnReplace, options);
        QCOMPARE(dialog->size(), size);
        QVERIFY(dialog->isVisible());
        QVERIFY(DialogTest::okButton(dialog.get())->isEnabled());
    }
}

void TestRetranslation::findPrompt()
{
    QWidget parent;
    // The "<" in the pattern checks that the rebuilt rich text label still escapes it, as
    // "a&lt;b".
    ZuFind find(QStringLiteral("a<b"), 0, &parent);
    find.setData(QStringLiteral("a<b a<b"), -1);
    QCOMPARE(find.find(), ZuFind::Match);
    QDialog *prompt = find.findNextDialog(false);
    QVERIFY(prompt);

    switchLanguage(german);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Weitersuchen"));
    const QString label = prompt->findChild<QLabel *>()->text();
    // The German sentence is not spelled out: it is enough that the English start is gone and the
    // pattern is still there in bold.
    QVERIFY2(!label.startsWith(QLatin1String("<qt>Find next")), qPrintable(label));
    QVERIFY2(label.contains(QLatin1String("<b>a&lt;b</b>")), qPrintable(label));

    switchLanguage(QStringLiteral("en"));
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Find Next"));
    QCOMPARE(prompt->findChild<QLabel *>()->text(),
             QStringLiteral("<qt>Find next occurrence of '<b>a&lt;b</b>'?</qt>"));
    QCOMPARE(ModalFixture::withoutAccelerator(prompt->findChild<QPushButton *>()->text()),
             QStringLiteral("Find"));
}

void TestRetranslation::replacePrompt()
{
    QWidget parent;
    ZuReplace run(QStringLiteral("cat"), QStringLiteral("dog"), ZuFind::PromptOnReplace, &parent);
    run.setData(QStringLiteral("cat cat"), -1);
    QCOMPARE(run.replace(), ZuFind::Match);
    QDialog *prompt = run.replaceNextDialog(false);
    QVERIFY(prompt);
    // Looked up by object name, which does not depend on the language.
    auto *all = prompt->findChild<QPushButton *>(QStringLiteral("allButton"));
    auto *label = prompt->findChild<QLabel *>();

    switchLanguage(german);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Ersetzen"));
    QCOMPARE(all->text(), QStringLiteral("&Alle"));
    // The question keeps the match and replacement it was asking about.
    QCOMPARE(label->text(), QStringLiteral("„cat“ durch „dog“ ersetzen?"));

    switchLanguage(QStringLiteral("en"));
    QCOMPARE(all->text(), QStringLiteral("&All"));
    QCOMPARE(label->text(), QStringLiteral("Replace 'cat' with 'dog'?"));
}

void TestRetranslation::standardActions()
{
    QWidget owner;
    QAction *clear = ZuStandardAction::clear(&owner);
    QAction *find = ZuStandardAction::find(&owner);
    // Taken before the switch, so the tool tip can be checked for changing and for coming back
    // without its wording being repeated here.
    const QString englishTip = find->toolTip();
    switchLanguage(german);
    QCOMPARE(clear->text(), QStringLiteral("&Leeren"));
    QVERIFY(find->toolTip() != englishTip);
    QCOMPARE(find->objectName(), QStringLiteral("edit_find"));
    switchLanguage(QStringLiteral("en"));
    QCOMPARE(clear->text(), QStringLiteral("C&lear"));
    QCOMPARE(find->toolTip(), englishTip);
}

QTEST_MAIN(TestRetranslation)
#include "tst_retranslation.moc"
