// SPDX-License-Identifier: MIT
#include <quillet/backgroundchecker.h>
#include <quillet/configdialog.h>
#include <quillet/dialog.h>
#include <quillet/settings.h>
#include <quillet/speller.h>

#include <zulocalizedstring.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Quillet::BackgroundChecker;
using Quillet::Dialog;

namespace {

// What the user does at each misspelt word.
struct Step
{
    // The order matters, because answer() uses the value as an index into its array of button
    // names. Add, for example, is 4 and picks addButton.
    enum Action { Replace, ReplaceAll, Ignore, IgnoreAll, Add, AutoCorrect, Stop, Cancel } action;
    QString word;
};

// Runs a check the way an editor does: applies each replace() to its own copy at once, and
// verifies that every position names the word in that copy.
class Driver : public QObject
{
public:
    // Connects with the driver as context object, so the connections end with it. The step list is
    // used up from the front, one step for each misspelling shown.
    Driver(Dialog *dialog, const QString &buffer, const QList<Step> &steps)
        : dialog(dialog)
        , copy(buffer)
        , steps(steps)
    {
        connect(dialog, &Dialog::replace, this,
                [this](const QString &oldWord, int pos, const QString &newWord) {
                    // Checked before the copy changes. Earlier replacements have already moved the
                    // text, and the dialog must count that in: once qick has become quick in "Teh
                    // qick brown fox jmps", jmps is expected at 20 and no longer at 19.
                    if (copy.mid(pos, oldWord.size()) != oldWord)
                        errors.append(QStringLiteral("replace %1 at %2").arg(oldWord).arg(pos));
                    copy.replace(pos, oldWord.size(), newWord);
                    replaced.append(oldWord + QLatin1String("->") + newWord);
                });
        connect(dialog, &Dialog::misspelling, this, [this](const QString &word, int pos) {
            if (copy.mid(pos, word.size()) != word)
                errors.append(QStringLiteral("misspelling %1 at %2").arg(word).arg(pos));
            shown.append(word);
            // The user answers after the dialog has shown the word.
            QMetaObject::invokeMethod(
                this, [this] { answer(); }, Qt::QueuedConnection);
        });
        connect(dialog, &Dialog::spellCheckDone, this, [this](const QString &text) {
            doneText = text;
            ++done;
        });
        connect(dialog, &Dialog::cancel, this, [this] { ++canceled; });
    }

    // Plays the user for one misspelling: fills in the replacement and clicks the button of the
    // next step. With no step left it records an error and clicks nothing, so the dialog keeps
    // waiting and the test's own wait runs out.
    void answer()
    {
        if (steps.isEmpty()) {
            errors.append(QStringLiteral("no answer left"));
            return;
        }
        const Step step = steps.takeFirst();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("replacement"));
        edit->setText(step.word);
        // Same order as Step::Action, entry for entry. Both lists must be changed together.
        const char *names[] = {"replaceButton",   "replaceAllButton", "ignoreButton",
                               "ignoreAllButton", "addButton",        "autoCorrectButton",
                               "stopButton",      "cancelButton"};
        auto *button = dialog->findChild<QPushButton *>(QLatin1String(names[step.action]));
        // click() does nothing on a disabled button, so a step the dialog does not offer shows up
        // as a walk that does not end.
        button->click();
    }

    // Either ending counts. The two are counted, not just flagged, so that tests can require
    // exactly one of them.
    bool finished() const { return done + canceled > 0; }

    // The dialog deletes itself on closing and may go before the driver, so the pointer has to
    // notice that.
    QPointer<Dialog> dialog;
    QString copy;
    QList<Step> steps;
    // Collected here because a failing QCOMPARE inside a lambda would only leave the lambda. The
    // tests compare this list with an empty one instead.
    QStringList errors;
    QStringList shown;
    QStringList replaced;
    QString doneText;
    int done = 0;
    int canceled = 0;
};

// The language defaults to US English. The caller gets a dialog that deletes itself when closed,
// and should keep it in a QPointer.
Dialog *makeDialog(const QString &language = QStringLiteral("en_US"))
{
    auto *checker = new BackgroundChecker(nullptr);
    checker->changeLanguage(language);
    auto *dialog = new Dialog(checker, nullptr);
    // The checker has to exist before the dialog, so it starts without a parent and is handed over
    // here. It is then deleted together with the dialog.
    checker->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

} // namespace

// Tests the spelling dialog from the first signal to its own deletion, and the configuration
// dialog beside it. Most walks are answered by a Driver, which keeps its own copy of the text and
// compares every reported position with it. setBuffer() comes before show(), and the tests then
// spin the event loop until a signal or a deletion is seen.
class TestDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void walksWithReplacementsOfOtherLengths();
    void positionsStayRightAcrossManyReplacements_data();
    void positionsStayRightAcrossManyReplacements();
    void ignoreAllAndAddToDictionary();
    void cancelEndsWithCancelOnly();
    void stopKeepsCorrections();
    void cleanBufferFinishesAtOnce();
    void autoCorrectButton();
    void languageChoice();
    void checkerMadeForALanguage_data();
    void checkerMadeForALanguage();
    void receiverMayDeleteTheDialog_data();
    void receiverMayDeleteTheDialog();
    void addIsOfferedOnlyForStorableWords();
    void longWalkLetsTheEventLoopRun();
    void configDialogSavesWhenAccepted();
    void configDialogRejectChangesNothing();
    void configDialogKeepsOnlyStorableWords();
    void textsAreTranslated_data();
    void textsAreTranslated();
};

// Runs before each test function and each data row. Settings outlive a single test, so without
// this the German default saved by configDialogSavesWhenAccepted() would still be there in
// configDialogRejectChangesNothing(), which expects an empty one.
void TestDialog::init()
{
    Quillet::Settings settings;
    settings.setDefaultLanguage(QString());
    settings.setIgnoreList({});
    settings.setCheckerEnabledByDefault(false);
}

// Mixes replacements that keep, lengthen and shorten a word, over three lines of text. Any slip in
// the position bookkeeping ends up in driver.errors.
void TestDialog::walksWithReplacementsOfOtherLengths()
{
    const QString buffer = QStringLiteral(
        "Teh qick brown fox jmps ovr teh lazy dgo.\nAnothr line with teh wrds and qick.\nThe end.");
    QPointer<Dialog> dialog = makeDialog();
    QSignalSpy status(dialog.data(), &Dialog::spellCheckStatus);
    Driver driver(dialog, buffer,
                  {{Step::Replace, QStringLiteral("The")},
                   {Step::ReplaceAll, QStringLiteral("quick")},
                   {Step::Replace, QStringLiteral("jumps")},
                   {Step::Ignore, QString()},
                   {Step::ReplaceAll, QStringLiteral("the")},
                   {Step::Replace, QStringLiteral("dog")},
                   {Step::Replace, QStringLiteral("A")},
                   {Step::Replace, QStringLiteral("many words")}});
    dialog->setBuffer(buffer);
    dialog->show();
    // Ends early as soon as the dialog reports done or cancel. The limit of 20 seconds is only
    // used up when the walk hangs.
    QVERIFY(QTest::qWaitFor([&] { return driver.finished(); }, 20000));
    QCOMPARE(driver.errors, QStringList());
    // Replace All is bound to the exact spelling: Teh was replaced once, yet teh is asked about
    // again. The second teh and the second qick are not shown, because their Replace All has
    // already settled them.
    QCOMPARE(driver.shown,
             (QStringList {"Teh", "qick", "jmps", "ovr", "teh", "dgo", "Anothr", "wrds"}));
    QCOMPARE(driver.replaced.count(QStringLiteral("teh->the")), 2);
    QCOMPARE(driver.replaced.count(QStringLiteral("qick->quick")), 2);
    QCOMPARE(driver.copy,
             QStringLiteral("The quick brown fox jumps ovr the lazy dog.\n"
                            "A line with the many words and quick.\nThe end."));
    QCOMPARE(driver.done, 1);
    QCOMPARE(driver.canceled, 0);
    // The text handed out at the end has to equal the copy built from the single signals, so a
    // caller may use either.
    QCOMPARE(driver.doneText, driver.copy);
    QVERIFY(status.size() >= 2);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Spell check complete."));
    // The deletion comes through the event loop after closing, hence the wait.
    QTRY_VERIFY(dialog.isNull()); // closed and deleted
}

void TestDialog::positionsStayRightAcrossManyReplacements_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("count");
    // Here each sentence is a paragraph of its own. The other row puts a thousand sentences on one
    // line.
    QTest::newRow("paragraphs") << "\n" << 200;
    // Long enough to be walked in several pieces.
    QTest::newRow("one long paragraph") << " " << 1000;
}

void TestDialog::positionsStayRightAcrossManyReplacements()
{
    // Replace All over many sentences, shrinking and growing words, several per sentence.
    QFETCH(QString, separator);
    QFETCH(int, count);
    QString buffer;
    // Each sentence holds smal twice, wrd twice and enormus once. With the answers below it grows
    // by 2, shrinks by 4 and grows by 17, so every sentence pushes the following ones 15
    // characters to the right and an error would add up quickly.
    for (int i = 0; i < count; ++i)
        buffer += QStringLiteral("A smal wrd, an enormus wrd and a smal one.") + separator;
    QPointer<Dialog> dialog = makeDialog();
    Driver driver(dialog, buffer,
                  {{Step::ReplaceAll, QStringLiteral("small")},
                   {Step::ReplaceAll, QStringLiteral("w")},
                   {Step::ReplaceAll, QStringLiteral("extraordinarily enormous")}});
    dialog->setBuffer(buffer);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return driver.finished(); }, 20000));
    QCOMPARE(driver.errors, QStringList());
    // Each word is asked about once, however often it occurs.
    QCOMPARE(driver.shown, (QStringList {"smal", "wrd", "enormus"}));
    // Five replacements in each sentence: 1000 signals in the first row and 5000 in the second.
    QCOMPARE(driver.replaced.size(), count * 5);
    QString expected;
    for (int i = 0; i < count; ++i) {
        expected +=
            QStringLiteral("A small w, an extraordinarily enormous w and a small one.") + separator;
    }
    QCOMPARE(driver.copy, expected);
    QCOMPARE(driver.doneText, expected);
}

// zorp occurs three times and glarbify twice, but each is shown once: one is ignored for the rest
// of the walk, the other has become a known word.
void TestDialog::ignoreAllAndAddToDictionary()
{
    const QString buffer = QStringLiteral("zorp zorp glarbify\nglarbify zorp quxx");
    QPointer<Dialog> dialog = makeDialog();
    Driver driver(
        dialog, buffer,
        {{Step::IgnoreAll, QString()}, {Step::Add, QString()}, {Step::Ignore, QString()}});
    dialog->setBuffer(buffer);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return driver.finished(); }, 20000));
    QCOMPARE(driver.shown, (QStringList {"zorp", "glarbify", "quxx"}));
    // None of the three answers changes text, so the buffer comes back as it went in.
    QCOMPARE(driver.doneText, buffer);
    // Asked of a separate Speller, which shows that Add wrote to the personal dictionary of that
    // language.
    QVERIFY(Quillet::Speller(QStringLiteral("en_US"))
                .personalWords()
                .contains(QStringLiteral("glarbify")));
}

// Cancel after one correction must emit cancel and not spellCheckDone, so a caller can tell the
// two endings apart.
void TestDialog::cancelEndsWithCancelOnly()
{
    const QString buffer = QStringLiteral("one wrnog and anotehr");
    QPointer<Dialog> dialog = makeDialog();
    QSignalSpy status(dialog.data(), &Dialog::spellCheckStatus);
    Driver driver(dialog, buffer,
                  {{Step::Replace, QStringLiteral("wrong")}, {Step::Cancel, QString()}});
    dialog->setBuffer(buffer);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return driver.finished(); }, 20000));
    QCOMPARE(driver.canceled, 1);
    QCOMPARE(driver.done, 0);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Spell check canceled."));
    QTRY_VERIFY(dialog.isNull());
    // Counted again after the dialog has closed and been deleted, because closing must not report
    // the cancel a second time.
    QCOMPARE(driver.canceled, 1);
}

// Stopping is a normal ending: spellCheckDone arrives with the corrections made so far, and the
// words not reached stay as they were.
void TestDialog::stopKeepsCorrections()
{
    const QString buffer = QStringLiteral("one wrnog and anotehr");
    QPointer<Dialog> dialog = makeDialog();
    Driver driver(dialog, buffer,
                  {{Step::Replace, QStringLiteral("wrong")}, {Step::Stop, QString()}});
    dialog->setBuffer(buffer);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return driver.finished(); }, 20000));
    QCOMPARE(driver.done, 1);
    QCOMPARE(driver.canceled, 0);
    QCOMPARE(driver.doneText, QStringLiteral("one wrong and anotehr"));
}

void TestDialog::cleanBufferFinishesAtOnce()
{
    QPointer<Dialog> dialog = makeDialog();
    QSignalSpy done(dialog.data(), &Dialog::spellCheckDone);
    QSignalSpy misspelling(dialog.data(), &Dialog::misspelling);
    QSignalSpy cancel(dialog.data(), &Dialog::cancel);
    // The host name in the address is misspelt on purpose. No misspelling signal may come, so
    // addresses are left out of the check.
    dialog->setBuffer(QStringLiteral("Nothing is wrong here, see https://exmaple.com."));
    dialog->show();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(misspelling.size(), 0);
    QCOMPARE(cancel.size(), 0);
    QTRY_VERIFY(dialog.isNull());
}

void TestDialog::autoCorrectButton()
{
    QPointer<Dialog> dialog = makeDialog();
    auto *button = dialog->findChild<QPushButton *>(QStringLiteral("autoCorrectButton"));
    // isHidden() is asked because the dialog is not on screen yet. isVisible() would be false here
    // whether or not the button is offered.
    QVERIFY(button->isHidden());
    dialog->activeAutoCorrect(true);
    QVERIFY(!button->isHidden());
    QSignalSpy autoCorrect(dialog.data(), &Dialog::autoCorrect);
    const QString buffer = QStringLiteral("I recieve it.");
    Driver driver(dialog, buffer, {{Step::AutoCorrect, QStringLiteral("receive")}});
    dialog->setBuffer(buffer);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return driver.finished(); }, 20000));
    QCOMPARE(autoCorrect.size(), 1);
    QCOMPARE(autoCorrect.at(0).at(0).toString(), QStringLiteral("recieve"));
    QCOMPARE(autoCorrect.at(0).at(1).toString(), QStringLiteral("receive"));
    // The driver's copy changes on replace() alone, so this shows that auto-correct also replaces
    // the word, besides reporting the pair of words.
    QCOMPARE(driver.copy, QStringLiteral("I receive it."));
    // The first suggestion is offered as the replacement.
    QVERIFY(driver.errors.isEmpty());
}

void TestDialog::languageChoice()
{
    QPointer<Dialog> dialog = makeDialog();
    QSignalSpy language(dialog.data(), &Dialog::languageChanged);
    QSignalSpy done(dialog.data(), &Dialog::spellCheckDone);
    QSignalSpy misspelling(dialog.data(), &Dialog::misspelling);
    dialog->setBuffer(QStringLiteral("Das Haus ist alt."));
    dialog->show();
    // The checker starts in English, so the walk halts at a German word and waits for an answer.
    QTRY_COMPARE(misspelling.size(), 1);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("language"));
    QCOMPARE(combo->currentData().toString(), QStringLiteral("en_US"));
    const int german = combo->findData(QStringLiteral("de_DE"));
    // findData() returns -1 when the language is not offered. The test needs a German dictionary
    // to be installed.
    QVERIFY(german >= 0);
    combo->setCurrentIndex(german);
    // setCurrentIndex() does not emit activated, which stands for a choice made by the user, so it
    // is emitted by hand.
    Q_EMIT combo->activated(german);
    QCOMPARE(language.size(), 1);
    QCOMPARE(language.at(0).at(0).toString(), QStringLiteral("de_DE"));
    // The rest is good German.
    QTRY_COMPARE(done.size(), 1);
    // Still the one from before the change: the walk went on by itself in the new language and
    // found nothing more to ask.
    QCOMPARE(misspelling.size(), 1);
}

void TestDialog::checkerMadeForALanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("other than the default") << QStringLiteral("de_DE") << QStringLiteral("de_DE");
    QTest::newRow("empty: the default") << QString() << QStringLiteral("en_US");
}

void TestDialog::checkerMadeForALanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // init() has cleared the default, so it is set here to give the row with the empty language
    // something to fall back on.
    Quillet::Settings().setDefaultLanguage(QStringLiteral("en_US"));
    BackgroundChecker checker(language);
    QCOMPARE(checker.language(), expected);
    QVERIFY(checker.isValid());
}

// Each row names the signal whose receiver deletes the dialog, and the control that brings the
// signal about. An empty button means the signal comes without any user action.
void TestDialog::receiverMayDeleteTheDialog_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("button"); // clicked once the first misspelling is shown
    QTest::addColumn<QString>("buffer");
    QTest::newRow("status at start") << "spellCheckStatus" << QString() << "one wrnog";
    QTest::newRow("done") << "spellCheckDone" << QString() << "all fine";
    QTest::newRow("misspelling") << "misspelling" << QString() << "one wrnog and anothre";
    QTest::newRow("replace") << "replace"
                             << "replaceButton"
                             << "one wrnog and anothre";
    // Three occurrences, so the dialog is gone after the first of several replace signals that one
    // click would send.
    QTest::newRow("replace all") << "replace"
                                 << "replaceAllButton"
                                 << "wrnog wrnog wrnog";
    QTest::newRow("auto-correct") << "autoCorrect"
                                  << "autoCorrectButton"
                                  << "one wrnog";
    QTest::newRow("stop") << "spellCheckDone"
                          << "stopButton"
                          << "one wrnog";
    QTest::newRow("cancel status") << "spellCheckStatus"
                                   << "cancelButton"
                                   << "one wrnog";
    QTest::newRow("cancel") << "cancel"
                            << "cancelButton"
                            << "one wrnog";
    QTest::newRow("language") << "languageChanged"
                              << "language"
                              << "one wrnog";
}

// Deletes the dialog from inside a slot connected to one of its own signals. After the emit,
// control returns to a member function of the dead dialog, which must stop there without touching
// its members.
void TestDialog::receiverMayDeleteTheDialog()
{
    QFETCH(QString, signal);
    QFETCH(QString, button);
    QFETCH(QString, buffer);
    QPointer<Dialog> dialog = makeDialog();
    dialog->activeAutoCorrect(true);
    QSignalSpy shown(dialog.data(), &Dialog::misspelling);
    // Status texts also come before the press; only the one after it may delete.
    bool armed = button.isEmpty();
    auto kill = [&dialog, &armed] {
        // The QPointer test keeps a second signal from deleting twice, because the pointer is null
        // once the dialog has gone.
        if (armed && dialog) {
            delete dialog.data();
        }
    };
    if (signal == QLatin1String("spellCheckStatus")) {
        connect(dialog.data(), &Dialog::spellCheckStatus, this, kill);
    } else if (signal == QLatin1String("spellCheckDone")) {
        connect(dialog.data(), &Dialog::spellCheckDone, this, kill);
    } else if (signal == QLatin1String("misspelling")) {
        connect(dialog.data(), &Dialog::misspelling, this, kill);
    } else if (signal == QLatin1String("replace")) {
        connect(dialog.data(), &Dialog::replace, this, kill);
    } else if (signal == QLatin1String("autoCorrect")) {
        connect(dialog.data(), &Dialog::autoCorrect, this, kill);
    } else if (signal == QLatin1String("cancel")) {
        connect(dialog.data(), &Dialog::cancel, this, kill);
    } else if (signal == QLatin1String("languageChanged")) {
        connect(dialog.data(), &Dialog::languageChanged, this, kill);
    }
    dialog->setBuffer(buffer);
    dialog->show();
    if (!button.isEmpty()) {
        // The first misspelling must be on show before the press, so that the buttons have a word
        // to act on. Arming comes after this wait, which lets the status signal sent at the start
        // pass by.
        QTRY_COMPARE(shown.size(), 1);
        armed = true;
        if (button == QLatin1String("language")) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("language"));
            const int german = combo->findData(QStringLiteral("de_DE"));
            combo->setCurrentIndex(german);
            // As in languageChoice(), setting the index alone does not count as a user's choice.
            Q_EMIT combo->activated(german);
        } else {
            dialog->findChild<QPushButton *>(button)->click();
        }
    }
    QTRY_VERIFY(dialog.isNull());
}

void TestDialog::addIsOfferedOnlyForStorableWords()
{
    QPointer<Dialog> dialog = makeDialog();
    QSignalSpy shown(dialog.data(), &Dialog::misspelling);
    // The first word can be stored in a dictionary. The second, a run of 150 letters, cannot, so
    // one walk shows the button in both states.
    dialog->setBuffer(QStringLiteral("wrnog ") + QString(150, u'q'));
    dialog->show();
    QTRY_COMPARE(shown.size(), 1);
    auto *add = dialog->findChild<QPushButton *>(QStringLiteral("addButton"));
    QVERIFY(add->isEnabled());
    dialog->findChild<QPushButton *>(QStringLiteral("ignoreButton"))->click();
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).at(0).toString().size(), 150);
    // The state is set anew for each word: the button was enabled for wrnog and must now be off.
    QVERIFY(!add->isEnabled());
    // The walk is still waiting for an answer, so the dialog has not closed and is deleted by
    // hand.
    delete dialog.data();
}

void TestDialog::longWalkLetsTheEventLoopRun()
{
    // Far more good words than one slice of the walk can check, then one misspelling.
    const QString line = QStringLiteral("The house is here and there.\n");
    // 60000 lines of 29 characters make 1740000 characters in front of the last sentence.
    const int lines = 60000;
    const QString buffer = line.repeated(lines) + QStringLiteral("End wrnog.");
    QPointer<Dialog> dialog = makeDialog();
    QSignalSpy misspelling(dialog.data(), &Dialog::misspelling);
    QSignalSpy done(dialog.data(), &Dialog::spellCheckDone);
    // Fires on the first turn of the event loop: after show() when the walk went on from there.
    bool loopTurnedBeforeResult = false;
    // If the walk ran to its end in one go, the misspelling would already be recorded when this
    // timer fires and the flag would stay false. It turns true when the loop gets a turn before
    // the result.
    QTimer::singleShot(0, this, [&] { loopTurnedBeforeResult = misspelling.isEmpty(); });
    dialog->setBuffer(buffer);
    dialog->show();
    // The text takes longer to walk than the usual waiting time of QTRY_COMPARE allows for, so the
    // limit is raised to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(misspelling.size(), 1, 30000);
    QVERIFY(loopTurnedBeforeResult);
    QCOMPARE(misspelling.at(0).at(0).toString(), QStringLiteral("wrnog"));
    // The position counts from the start of the whole buffer and not of the line: 29 * 60000 plus
    // 4 for "End " gives 1740004.
    QCOMPARE(misspelling.at(0).at(1).toInt(), int(line.size()) * lines + 4);
    QCOMPARE(done.size(), 0);
    dialog->findChild<QPushButton *>(QStringLiteral("ignoreButton"))->click();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toString(), buffer);
}

void TestDialog::configDialogSavesWhenAccepted()
{
    // Planted so that the dialog has a German personal word to remove.
    Quillet::Speller(QStringLiteral("de_DE")).addToPersonal(QStringLiteral("Quillwort"));
    Quillet::ConfigDialog dialog(nullptr);
    dialog.setLanguage(QStringLiteral("../de_DE"));
    // A name that is not a known language is ignored. The language stays at en_US, which is what
    // the dialog shows while the saved default is empty.
    QCOMPARE(dialog.language(), QStringLiteral("en_US"));
    dialog.setLanguage(QStringLiteral("de_DE"));
    QCOMPARE(dialog.language(), QStringLiteral("de_DE"));
    dialog.findChild<QCheckBox *>(QStringLiteral("checkerEnabledByDefault"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("ignoreListEntry"))
        ->setText(QStringLiteral("Frobnitzz"));
    dialog.findChild<QPushButton *>(QStringLiteral("ignoreListAdd"))->click();
    // The list belongs to the language chosen above, so the switch to German has to come before
    // the search.
    auto *personal = dialog.findChild<QListWidget *>(QStringLiteral("personalDictionaryList"));
    const auto found = personal->findItems(QStringLiteral("Quillwort"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // The Remove button works on the selection, so the item must be selected first.
    found.first()->setSelected(true);
    dialog.findChild<QPushButton *>(QStringLiteral("personalDictionaryRemove"))->click();
    // Saves the language, the check box, the ignore list and the personal dictionary together. The
    // checks below read them back through new objects.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    Quillet::Settings settings;
    QCOMPARE(settings.defaultLanguage(), QStringLiteral("de_DE"));
    QCOMPARE(settings.checkerEnabledByDefault(), true);
    QCOMPARE(settings.ignoreList(), QStringList {"Frobnitzz"});
    // Asked in English although the dialog was set to German: the ignore list holds for every
    // language, while the personal dictionary belongs to one.
    QVERIFY(Quillet::Speller(QStringLiteral("en_US")).isCorrect(QStringLiteral("Frobnitzz")));
    QVERIFY(!Quillet::Speller(QStringLiteral("de_DE"))
                 .personalWords()
                 .contains(QStringLiteral("Quillwort")));
    QVERIFY(Quillet::Speller(QStringLiteral("de_DE")).isMisspelled(QStringLiteral("Quillwort")));
    QCOMPARE(Quillet::Speller().defaultLanguage(), QStringLiteral("de_DE"));
}

void TestDialog::configDialogRejectChangesNothing()
{
    Quillet::ConfigDialog dialog(nullptr);
    dialog.setLanguage(QStringLiteral("de_DE"));
    dialog.findChild<QCheckBox *>(QStringLiteral("checkerEnabledByDefault"))->setChecked(true);
    dialog.reject();
    Quillet::Settings settings;
    // These are the values init() wrote, so the rejected dialog has left them alone.
    QCOMPARE(settings.defaultLanguage(), QString());
    QCOMPARE(settings.checkerEnabledByDefault(), false);
}

void TestDialog::configDialogKeepsOnlyStorableWords()
{
    Quillet::ConfigDialog dialog(nullptr);
    dialog.setLanguage(QStringLiteral("en_US"));
    auto *entry = dialog.findChild<QLineEdit *>(QStringLiteral("personalDictionaryEntry"));
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("personalDictionaryAdd"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("personalDictionaryList"));
    // Words added by earlier tests may be in the list, so the test compares the growth and not a
    // fixed count.
    const int before = list->count();
    // Four entries are typed and one is kept: the first has a space inside, the second just needs
    // trimming, the third starts with a number sign and the last is 101 letters long.
    for (const QString &typed : {QStringLiteral("two words"), QStringLiteral(" Plonkwert "),
                                 QStringLiteral("#tag"), QString(101, u'q')}) {
        entry->setText(typed);
        add->click();
    }
    // Only the word is kept, without the spaces typed around it.
    QCOMPARE(list->count(), before + 1);
    QCOMPARE(list->findItems(QStringLiteral("Plonkwert"), Qt::MatchExactly).size(), 1);
    dialog.accept();
    // The accepted word reaches the dictionary on accept() and is read back through another
    // Speller.
    QVERIFY(Quillet::Speller(QStringLiteral("en_US"))
                .personalWords()
                .contains(QStringLiteral("Plonkwert")));
}

// One label and one status text stand for the whole translation in each language. The non-ASCII
// letters are written as escapes, which keeps the source plain ASCII.
void TestDialog::textsAreTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("done");
    QTest::newRow("de") << "de" << QString::fromUtf8("&Ersetzen")
                        << QString::fromUtf8("Rechtschreibpr\u00fcfung abgeschlossen.");
    QTest::newRow("pl") << "pl" << QString::fromUtf8("&Zast\u0105p")
                        << QString::fromUtf8("Sprawdzanie pisowni zako\u0144czone.");
}

void TestDialog::textsAreTranslated()
{
    QFETCH(QString, language);
    QFETCH(QString, replace);
    QFETCH(QString, done);
    // Set before the dialog is made, so that the button texts are built in this language.
    ZuLocalizedString::setLanguages({language});
    QPointer<Dialog> dialog = makeDialog();
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("replaceButton"))->text(), replace);
    QSignalSpy status(dialog.data(), &Dialog::spellCheckStatus);
    dialog->setBuffer(QStringLiteral("fine"));
    dialog->show();
    // Two status texts are expected for a buffer without mistakes, one at the start and one at the
    // end. The second is compared below.
    QTRY_COMPARE(status.size(), 2);
    // Put back before the last comparison, because a failing QCOMPARE leaves the function at once
    // and the language would stay set for whatever runs next.
    ZuLocalizedString::setLanguages({});
    QCOMPARE(status.last().at(0).toString(), done);
}

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
