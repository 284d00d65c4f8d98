// SPDX-License-Identifier: MIT
// A language switch while the spelling dialogs are open: new texts, and the user's work stays.
#include <quillet/backgroundchecker.h>
#include <quillet/configdialog.h>
#include <quillet/dialog.h>
#include <quillet/settings.h>
#include <quillet/speller.h>

#include <zulocalizedstring.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sets the language and then delivers the LanguageChange events still queued, so a caller can
// compare widget texts on the very next line without running an event loop. An empty string
// becomes an empty language list, not a list holding one empty name, and brings back the English
// source texts.
void switchLanguage(const QString &language)
{
    ZuLocalizedString::setLanguages(language.isEmpty() ? QStringList() : QStringList {language});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

// Finds a label through the widget it is buddy to, so the label needs no object name. Without a
// match the result is an empty string, which makes the caller's comparison fail.
QString buddyLabelText(const QWidget *dialog, const QWidget *buddy)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == buddy) {
            return label->text();
        }
    }
    return QString();
}

} // namespace

// Each test slot starts from the settings that init() writes and ends with cleanup() going back to
// the source language. Qt Test runs this pair around each data row too.
class TestQuilletRetranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Runs even when a failed QCOMPARE has left the test early, so a language set in one test
    // can't leak into the next.
    void cleanup() { switchLanguage(QString()); }
    void dictionaryNames_data();
    void dictionaryNames();
    void checkDialogKeepsTheWord();
    void configDialogKeepsUnsavedEdits();
};

void TestQuilletRetranslation::init()
{
    // Stored settings outlive a single test. configDialogKeepsUnsavedEdits() expects exactly one
    // ignored word, which holds only if the list starts empty.
    Quillet::Settings settings;
    settings.setDefaultLanguage(QString());
    settings.setIgnoreList({});
}

void TestQuilletRetranslation::dictionaryNames_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // An empty language stands for the untranslated case: de_DE then reads "German (Germany)".
    QTest::newRow("en") << QString() << "de_DE"
                        << "German (Germany)";
    QTest::newRow("de") << "de"
                        << "en_US"
                        << "Englisch (Vereinigte Staaten)";
    QTest::newRow("pl") << "pl"
                        << "de_DE"
                        << "niemiecki (Niemcy)";
    // The table's common name, not "Korea, Republic of".
    QTest::newRow("common name") << "de"
                                 << "ko_KR"
                                 << "Koreanisch (Südkorea)";
    // Variants go in square brackets, while a territory with a known name goes in round ones.
    QTest::newRow("variant") << "pl"
                             << "sr@latin"
                             << "serbski [latin]";
    QTest::newRow("unknown territory") << "pl"
                                       << "de_XY"
                                       << "niemiecki [XY]";
    // With no French texts to use, the name falls back to English.
    QTest::newRow("no catalogue") << "fr_FR"
                                  << "pl_PL"
                                  << "Polish (Poland)";
    // An unknown language gives back the whole code, even though DE alone would be a known
    // territory.
    QTest::newRow("unknown language") << "de"
                                      << "xq_DE"
                                      << "xq_DE";
}

void TestQuilletRetranslation::dictionaryNames()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, name);
    ZuLocalizedString::setLanguages(language.isEmpty() ? QStringList() : QStringList {language});
    QCOMPARE(Quillet::Speller::displayName(code), name);
}

void TestQuilletRetranslation::checkDialogKeepsTheWord()
{
    // The dialog's constructor needs the checker, so the checker is created first without a
    // parent. setParent() below then hands it to the dialog, which deletes it when the test ends.
    auto *checker = new Quillet::BackgroundChecker(nullptr);
    checker->changeLanguage(QStringLiteral("en_US"));
    Quillet::Dialog dialog(checker, nullptr);
    checker->setParent(&dialog);
    // The spy must exist before setBuffer() and show(), or it could miss the signal. The count is
    // checked without waiting.
    QSignalSpy misspelling(&dialog, &Quillet::Dialog::misspelling);
    dialog.setBuffer(QStringLiteral("The qick fox."));
    dialog.show();
    QCOMPARE(misspelling.size(), 1);

    auto *word = dialog.findChild<QLabel *>(QStringLiteral("wordLabel"));
    auto *suggestions = dialog.findChild<QListWidget *>(QStringLiteral("suggestions"));
    auto *replacement = dialog.findChild<QLineEdit *>(QStringLiteral("replacement"));
    auto *language = dialog.findChild<QComboBox *>(QStringLiteral("language"));
    auto *replaceButton = dialog.findChild<QPushButton *>(QStringLiteral("replaceButton"));
    const QStringList offered = itemTexts(suggestions);
    // With an empty list, the later comparison of suggestions would prove nothing.
    QVERIFY(!offered.isEmpty());
    // Stands for the user's own typing; the exclamation mark helps tell it from a suggestion if
    // the field were refilled.
    replacement->setText(QStringLiteral("quick!"));
    const QString englishName = language->currentText();

    // The second pass, with an empty string, switches back from German and checks that the English
    // texts return.
    for (const QString &lang : {QStringLiteral("de"), QString()}) {
        switchLanguage(lang);
        const bool de = !lang.isEmpty();
        QCOMPARE(dialog.windowTitle(),
                 de ? QStringLiteral("Rechtschreibung prüfen") : QStringLiteral("Check Spelling"));
        QCOMPARE(replaceButton->text(),
                 de ? QStringLiteral("&Ersetzen") : QStringLiteral("&Replace"));
        QCOMPARE(buddyLabelText(&dialog, suggestions),
                 de ? QStringLiteral("&Vorschläge:") : QStringLiteral("Suggestio&ns:"));
        QCOMPARE(word->text(), QStringLiteral("qick"));
        QCOMPARE(itemTexts(suggestions), offered);
        QCOMPARE(replacement->text(), QStringLiteral("quick!"));
        // The item's data must keep the code en_US while its visible name follows the language.
        QCOMPARE(language->currentData().toString(), QStringLiteral("en_US"));
        QCOMPARE(language->currentText(),
                 de ? QStringLiteral("Englisch (Vereinigte Staaten)") : englishName);
    }
    // The check goes on where it was.
    QSignalSpy replaced(&dialog, &Quillet::Dialog::replace);
    // The signal's first argument is the misspelt word and its third the replacement, so this
    // shows that the dialog still holds both after two switches.
    replaceButton->click();
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.at(0).at(0).toString(), QStringLiteral("qick"));
    QCOMPARE(replaced.at(0).at(2).toString(), QStringLiteral("quick!"));
}

void TestQuilletRetranslation::configDialogKeepsUnsavedEdits()
{
    Quillet::ConfigDialog dialog(nullptr);
    // The dictionary language is separate from the interface language: it must stay de_DE in both
    // passes below.
    dialog.setLanguage(QStringLiteral("de_DE"));
    dialog.show();
    auto *enabled = dialog.findChild<QCheckBox *>(QStringLiteral("checkerEnabledByDefault"));
    auto *ignored = dialog.findChild<QListWidget *>(QStringLiteral("ignoreListList"));
    auto *personal = dialog.findChild<QListWidget *>(QStringLiteral("personalDictionaryList"));
    auto *personalEntry = dialog.findChild<QLineEdit *>(QStringLiteral("personalDictionaryEntry"));
    auto *ignoreAdd = dialog.findChild<QPushButton *>(QStringLiteral("ignoreListAdd"));
    enabled->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("ignoreListEntry"))
        ->setText(QStringLiteral("Frobnitzz"));
    ignoreAdd->click();
    personalEntry->setText(QStringLiteral("Quillwortx"));
    dialog.findChild<QPushButton *>(QStringLiteral("personalDictionaryAdd"))->click();
    // Typed but not added, so the entry field holds work that is not in any list yet.
    personalEntry->setText(QStringLiteral("half typed"));
    // init() doesn't clear the personal dictionary, so the list may already hold other words. The
    // test takes a snapshot and only requires the new word to be in it.
    const QStringList personalWords = itemTexts(personal);
    QVERIFY(personalWords.contains(QStringLiteral("Quillwortx")));

    for (const QString &lang : {QStringLiteral("de"), QString()}) {
        switchLanguage(lang);
        const bool de = !lang.isEmpty();
        QCOMPARE(dialog.windowTitle(),
                 de ? QStringLiteral("Einstellungen der Rechtschreibprüfung")
                    : QStringLiteral("Spell Checking Configuration"));
        QCOMPARE(ignoreAdd->text(), de ? QStringLiteral("Hinzufügen") : QStringLiteral("Add"));
        QCOMPARE(dialog.language(), QStringLiteral("de_DE"));
        QVERIFY(enabled->isChecked());
        QCOMPARE(itemTexts(ignored), QStringList {QStringLiteral("Frobnitzz")});
        QCOMPARE(itemTexts(personal), personalWords);
        QCOMPARE(personalEntry->text(), QStringLiteral("half typed"));
    }
    // Closes with reject, not accept, since the edits are meant to stay unsaved.
    dialog.reject();
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestQuilletRetranslation)
#include "tst_quilletretranslation.moc"
