// SPDX-License-Identifier: MIT
// Compiled with ZU_TRANSLATION_DOMAIN="parlotest": the strings made here belong to the test's
// own catalogue, those made inside the library to "parlo6".
#include "modalfixture.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zustandardaction.h>

#include <QAction>
#include <QTest>
#include <QThread>

#include <libintl.h>

#include <memory>

// Checks strings that are looked up in gettext catalogues when they are turned into text:
// substitution of arguments, plural forms, contexts, separate domains for the test and the
// library, and the announcement of a language switch. initTestCase() binds the test's catalogue
// before any lookup. The chosen language is state shared by the whole program, so most slots set
// it through setLanguages() and cleanup() takes the choice back after each run. One slot takes its
// language from the environment instead and is skipped in an ordinary run.
class TestZuLocalizedString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void valueSemantics();
    void substitution_data();
    void substitution();
    void domainOfTheMaker_data();
    void domainOfTheMaker();
    void contexts_data();
    void contexts();
    void pluralForms_data();
    void pluralForms();
    void placeholdersFollowTheTranslation();
    void messageBoxTexts_data();
    void messageBoxTexts();
    void languageFromEnvironment();
    void switchIsAnnounced();
};

void TestZuLocalizedString::initTestCase()
{
    // bindtextdomain() returns null on failure. A failure in initTestCase() stops the whole test,
    // so no slot goes on to compare text without its catalogue bound.
    QVERIFY(bindtextdomain("parlotest", PARLO_TEST_LOCALEDIR));
}

// Qt Test calls this after each test function and each data row, also after a failed one, so a
// chosen language cannot leak into the next run.
void TestZuLocalizedString::cleanup()
{
    ZuLocalizedString::setLanguages({});
}

void TestZuLocalizedString::valueSemantics()
{
    const ZuLocalizedString empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.toString().isEmpty());
    // Adding an argument to an empty string does not make it count as filled.
    QVERIFY(empty.subs(3).isEmpty());

    const ZuLocalizedString files = zuLocalizedPlural("%1 file", "%1 files");
    QVERIFY(!files.isEmpty());
    const ZuLocalizedString one = files.subs(1);
    ZuLocalizedString copy = one;
    // The text has no %2, so the extra argument has no visible effect. What matters is that "one",
    // from which the copy was made, stays unchanged.
    copy = copy.subs(QStringLiteral("ignored"));
    // subs() leaves the string it is called on alone.
    QCOMPARE(files.toString(), QStringLiteral("%1 files"));
    // The number 1 both selects the singular and fills %1. Without a number, as in the check
    // above, the plural text is used and its placeholder stays.
    QCOMPARE(one.toString(), QStringLiteral("1 file"));
    QCOMPARE(files.subs(7).toString(), QStringLiteral("7 files"));
    // The untranslated text has its arguments filled in too, and the plural form chosen, so it is
    // not the raw "%1 file".
    QCOMPARE(one.untranslatedText(), QStringLiteral("1 file"));
    ZuLocalizedString assigned;
    // Goes through assignment to an existing object, whereas "copy" above was copy-constructed.
    assigned = one;
    QCOMPARE(assigned.toString(), QStringLiteral("1 file"));
}

void TestZuLocalizedString::substitution_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    // Both strings serve several rows. That works because subs() returns a new string and leaves
    // these two without arguments.
    const ZuLocalizedString two = zuLocalized("Copied %1 to %2");
    const ZuLocalizedString one = zuLocalized("Open");
    QTest::newRow("in order") << two.subs(QStringLiteral("a")).subs(QStringLiteral("b")).toString()
                              << "Copied a to b";
    // 255 in base 16 is "ff". 10 with width 4 is padded on the left to "  10", which together with
    // the space in the text makes three spaces.
    QTest::newRow("hex") << two.subs(255, 0, 16).subs(10, 4).toString() << "Copied ff to   10";
    // 7 with width 3 and fill '0' becomes "007"; -7 with width 3 and the default fill becomes "
    // -7".
    QTest::newRow("zero fill") << two.subs(7, 3, 10, QLatin1Char('0')).subs(-7, 3).toString()
                               << "Copied 007 to  -7";
    // A negative width aligns to the left, so "x" with width -3 and fill '.' becomes "x..".
    QTest::newRow("left aligned")
        << two.subs(QStringLiteral("x"), -3, QLatin1Char('.')).subs(QChar(0x263A)).toString()
        << QString::fromUtf8("Copied x.. to \u263A");
    QTest::newRow("double") << two.subs(2.5).subs(1.0 / 3, 0, 'f', 2).toString()
                            << "Copied 2.5 to 0.33";
    // Chained QString::arg() calls would first give "Copied %2 to %2" and then "Copied b to b".
    // Here an inserted "%2" has to stay literal text.
    QTest::newRow("argument not expanded again")
        << two.subs(QStringLiteral("%2")).subs(QStringLiteral("b")).toString() << "Copied %2 to b";
    QTest::newRow("missing argument kept") << two.subs(1).toString() << "Copied 1 to %2";
    QTest::newRow("extra argument ignored") << one.subs(5).toString() << "Open";
    QTest::newRow("i18n helper") << zuI18n("Copied %1 to %2", "a", 3) << "Copied a to 3";
    // The first number chooses the plural form and also fills %1; the string after it goes to %2.
    QTest::newRow("plural number chooses, string second")
        << zuI18ncp("@info", "%1 file in %2", "%1 files in %2", 1, "x") << "1 file in x";
    QTest::newRow("plural of many")
        << zuI18ncp("@info", "%1 file in %2", "%1 files in %2", 3, "x") << "3 files in x";
    QTest::newRow("plural of none") << zuI18np("%1 file", "%1 files", 0) << "0 files";
    // The form is the one for 1, while the minus sign still appears in the text.
    QTest::newRow("plural of minus one") << zuI18np("%1 file", "%1 files", -1) << "-1 file";
}

void TestZuLocalizedString::substitution()
{
    QFETCH(QString, result);
    QFETCH(QString, expected);
    QCOMPARE(result, expected);
}

void TestZuLocalizedString::domainOfTheMaker_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("libraryAction");
    // The test's catalogue and the library's use different words for the same entry, so a lookup
    // in the wrong one shows up as "Suchen" in place of "Finden".
    QTest::newRow("German") << "de"
                            << "&Finden"
                            << "&Suchen"
                            << "&Suchen...";
    QTest::newRow("Polish") << "pl"
                            << "&Wyszukaj" << QString::fromUtf8("&Znajdź")
                            << QString::fromUtf8("Znaj&dź...");
    // Without a catalogue for the language, both domains fall back to the English source text.
    QTest::newRow("no catalogue") << "fr"
                                  << "&Find"
                                  << "&Find"
                                  << "&Find...";
}

void TestZuLocalizedString::domainOfTheMaker()
{
    QFETCH(QString, language);
    QFETCH(QString, ours);
    QFETCH(QString, library);
    QFETCH(QString, libraryAction);
    ZuLocalizedString::setLanguages({language});
    // The same context and text, looked up in two catalogues.
    QCOMPARE(zuI18nc("@action:button", "&Find"), ours);
    QCOMPARE(ZuStandardGuiItem::find().text(), library);
    // Owns the action made below and deletes it at the end of the slot.
    QObject owner;
    QCOMPARE(ZuStandardAction::find(&owner)->text(), libraryAction);
    // A string made before the switch is translated when it is turned into text.
    ZuLocalizedString::setLanguages({});
    // Made while no language is chosen, so it cannot already hold the translated text; the result
    // below must come from a lookup at toString() time.
    const ZuLocalizedString early = zuLocalizedContext("@action:button", "&Find");
    ZuLocalizedString::setLanguages({language});
    QCOMPARE(early.toString(), ours);
}

// One source text, "Open", has three entries per language that differ only by context, and each
// has its own translation.
void TestZuLocalizedString::contexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("none");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("status");
    QTest::newRow("German") << "de"
                            << "Offen" << QString::fromUtf8("Öffnen")
                            << QString::fromUtf8("Geöffnet");
    QTest::newRow("Polish") << "pl"
                            << "Otwarte" << QString::fromUtf8("Otwórz") << "Otwarty";
}

void TestZuLocalizedString::contexts()
{
    QFETCH(QString, language);
    QFETCH(QString, none);
    QFETCH(QString, menu);
    QFETCH(QString, status);
    ZuLocalizedString::setLanguages({language});
    QCOMPARE(zuI18n("Open"), none);
    QCOMPARE(zuI18nc("@action:inmenu", "Open"), menu);
    // Takes the route through a string object, while the two checks above get their text at once;
    // both must find entries by context.
    QCOMPARE(zuLocalizedContext("@info:status", "Open").toString(), status);
    // A context the catalogue lacks stays English; it does not borrow another entry.
    QCOMPARE(zuI18nc("@label", "Open"), QStringLiteral("Open"));
}

void TestZuLocalizedString::pluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("files");
    // Keeps the rows short while reading the literals as UTF-8, which the accented letters need.
    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    QTest::newRow("pl 1") << "pl" << 1 << u("1 dzień") << u("1 plik");
    // Polish has one form for 1, another for numbers ending in 2 to 4, and a third for the rest.
    // The days read "dni" in both plural forms, so the files column is what tells them apart.
    QTest::newRow("pl 2") << "pl" << 2 << u("2 dni") << u("2 pliki");
    QTest::newRow("pl 5") << "pl" << 5 << u("5 dni") << u("5 plików");
    QTest::newRow("pl 12") << "pl" << 12 << u("12 dni") << u("12 plików");
    QTest::newRow("pl 22") << "pl" << 22 << u("22 dni") << u("22 pliki");
    // Numbers ending in 12 to 14 are an exception: 112 takes "plików" like 12 does, although 22
    // takes "pliki".
    QTest::newRow("pl 112") << "pl" << 112 << u("112 dni") << u("112 plików");
    QTest::newRow("pl 0") << "pl" << 0 << u("0 dni") << u("0 plików");
    QTest::newRow("de 1") << "de" << 1 << u("1 Tag") << u("1 Datei");
    QTest::newRow("de 2") << "de" << 2 << u("2 Tage") << u("2 Dateien");
    QTest::newRow("de 22") << "de" << 22 << u("22 Tage") << u("22 Dateien");
    QTest::newRow("en 1") << "en" << 1 << u("1 day") << u("1 file");
    QTest::newRow("en 2") << "en" << 2 << u("2 days") << u("2 files");
    QTest::newRow("en 0") << "en" << 0 << u("0 days") << u("0 files");
    // With no catalogue the English rule applies: the singular for 1, the plural for the other
    // numbers.
    QTest::newRow("no catalogue 1") << "fr" << 1 << u("1 day") << u("1 file");
    QTest::newRow("no catalogue 5") << "fr" << 5 << u("5 days") << u("5 files");
}

void TestZuLocalizedString::pluralForms()
{
    QFETCH(QString, language);
    QFETCH(int, n);
    QFETCH(QString, days);
    QFETCH(QString, files);
    ZuLocalizedString::setLanguages({language});
    // The days go through a string object that gets its number later, the files through the helper
    // that returns text at once, so both routes are held to the same plural rule.
    QCOMPARE(zuLocalizedPlural("%1 day", "%1 days").subs(n).toString(), days);
    QCOMPARE(zuI18np("%1 file", "%1 files", n), files);
}

void TestZuLocalizedString::placeholdersFollowTheTranslation()
{
    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    // The German text names the target first, so %2 comes before %1: "/tmp" is placed ahead of
    // "a.txt". Arguments follow their numbers, not their position in the text.
    QCOMPARE(zuI18n("Copied %1 to %2", "a.txt", "/tmp"),
             QStringLiteral("Nach /tmp kopiert: a.txt"));
    // The list is in order of preference: German is available too, but the Polish text is found
    // first and used.
    ZuLocalizedString::setLanguages({QStringLiteral("pl"), QStringLiteral("de")});
    QCOMPARE(zuI18n("Copied %1 to %2", "a.txt", "/tmp"),
             QStringLiteral("Do /tmp skopiowano: a.txt"));
}

void TestZuLocalizedString::messageBoxTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("German") << "de"
                            << "Frage" << QString::fromUtf8("Änderungen speichern?")
                            << QStringList {"&Fortsetzen", "Anha&lten"};
    QTest::newRow("Polish") << "pl"
                            << "Pytanie"
                            << "Zapisać zmiany?" << QStringList {"&Kontynuuj", "Zatrzy&maj"};
    QTest::newRow("English") << "en"
                             << "Question"
                             << "Save the changes?" << QStringList {"C&ontinue", "&Stop"};
}

void TestZuLocalizedString::messageBoxTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    ZuLocalizedString::setLanguages({language});
    QWidget parent;
    ModalFixture fixture;
    // Queued before the call below, which blocks until the box is answered. The button is looked
    // for by its translated label without the '&', for example "Continue" for "C&ontinue".
    fixture.enqueue(ModalFixture::clickButton(ModalFixture::withoutAccelerator(buttons.at(0))));
    const int answer = ZuMessageBox::questionTwoActions(&parent, zuI18n("Save the changes?"),
                                                        QString(), ZuStandardGuiItem::cont(),
                                                        ZuStandardGuiItem::stop(), QString(), 1);
    QCOMPARE(answer, int(ZuMessageBox::PrimaryAction));
    QCOMPARE(fixture.shown().size(), 1);
    // The test passes no title, so the expected word comes from the library's own catalogue, while
    // the question itself is translated in the test's.
    QCOMPARE(fixture.shown().at(0).title, title);
    QCOMPARE(fixture.shown().at(0).text, text);
    QCOMPARE(fixture.shown().at(0).buttons, buttons);
}

void TestZuLocalizedString::languageFromEnvironment()
{
    // Run by the second CTest entry with LANGUAGE=pl set before the program starts.
    if (qEnvironmentVariable("PARLO_EXPECT_LANGUAGE") != QLatin1String("pl")) {
        // An ordinary run has no language preset, so the Polish texts below could not be expected
        // there.
        QSKIP("runs as tst_zulocalizedstring_language_env");
    }
    // No setLanguages() call comes first, so the language can only come from the environment. The
    // numbers 22 and 112 need different plural forms, and the last check covers the library's
    // domain.
    QCOMPARE(zuI18np("%1 file", "%1 files", 22), QString::fromUtf8("22 pliki"));
    QCOMPARE(zuI18np("%1 file", "%1 files", 112), QString::fromUtf8("112 plików"));
    QCOMPARE(ZuStandardGuiItem::stop().text(), QStringLiteral("Zatrzy&maj"));
}

namespace {
// Counts the QEvent::LanguageChange events that reach the application object.
class LanguageChangeCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object also sees events meant for other objects, so without
        // the test of the receiver an event sent to a widget would be counted as well.
        if (watched == qApp && event->type() == QEvent::LanguageChange) {
            ++count;
        }
        // Returning false lets the event go on to its receiver; the counter only watches.
        return false;
    }
    int count = 0;
};
} // namespace

void TestZuLocalizedString::switchIsAnnounced()
{
    LanguageChangeCounter counter;
    qApp->installEventFilter(&counter);
    // At once on the application's thread, as installTranslator() does.
    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    QCOMPARE(counter.count, 1);
    // From another thread the event is posted to the application's.
    std::unique_ptr<QThread> thread(
        QThread::create([] { ZuLocalizedString::setLanguages({QStringLiteral("pl")}); }));
    thread->start();
    // wait() blocks without running this thread's event loop, so the event posted by the other
    // thread is still queued afterwards and the count stays at 1.
    QVERIFY(thread->wait(5000));
    QCOMPARE(counter.count, 1);
    // Delivers the queued event at once and only for this receiver and type, so the rise from 1 to
    // 2 is due to the switch to Polish.
    QCoreApplication::sendPostedEvents(qApp, QEvent::LanguageChange);
    QCOMPARE(counter.count, 2);
    // Takes the filter off before the counter goes out of scope.
    qApp->removeEventFilter(&counter);
}

QTEST_MAIN(TestZuLocalizedString)
#include "tst_zulocalizedstring.moc"
