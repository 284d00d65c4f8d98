// SPDX-License-Identifier: MIT
#include <quillet/settings.h>
#include <quillet/speller.h>

#include <QAtomicInt>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using Quillet::Speller;

namespace {

// Exercises Speller and Settings against installed dictionaries and real files, reading personal
// word lists back from disk to see what was stored. personalFile() builds the path from
// XDG_CONFIG_HOME, for example $XDG_CONFIG_HOME/enchant/de_DE.dic for de_DE, so that variable must
// be set before the run. Qt Test calls the slots in declared order, and they share the personal
// files and the settings store, which is why several tests remove the words or settings they add.
// Scopes matter too: a language's session words last only while a speller for it is alive.
QString personalFile(const QString &language)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1String("/enchant/") + language
        + QLatin1String(".dic");
}

// Returns an empty array when the file cannot be opened, so a file that does not exist yet and an
// empty one compare equal.
QByteArray readPersonalFile(const QString &language)
{
    QFile file(personalFile(language));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSpeller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void checksWords_data();
    void checksWords();
    void suggestsCorrections_data();
    void suggestsCorrections();
    void malformedCodesAreUnavailable_data();
    void malformedCodesAreUnavailable();
    void listsBackendsAndDictionaries();
    void defaultLanguage();
    void personalDictionaryPersists();
    void sessionWordsDoNotPersist();
    void personalWordsAreValidated_data();
    void personalWordsAreValidated();
    void storedWordIsNotStoredAgain();
    void olderPersonalFilesStillLoad();
    void separateSpellersInSeparateThreads();
    void settingsStore();
};

// A failure here makes Qt Test skip the other test functions instead of failing them one by one.
// Only en_US is checked; the tests that use de_DE and en_GB need those dictionaries too.
void TestSpeller::initTestCase()
{
    if (!Speller(QStringLiteral("en_US")).isValid())
        QFAIL("the en_US dictionary is not installed");
}

void TestSpeller::checksWords_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");
    QTest::newRow("en correct") << "en_US"
                                << "house" << true;
    QTest::newRow("en misspelt") << "en_US"
                                 << "hosue" << false;
    QTest::newRow("en apostrophe") << "en_US"
                                   << "don't" << true;
    // U+2019 must count as an apostrophe inside a word, with the same result as the ASCII form in
    // the row above.
    QTest::newRow("en typographic apostrophe")
        << "en_US" << QString::fromUtf8("don\u2019t") << true;
    QTest::newRow("en German word") << "en_US"
                                    << "Haus" << false;
    QTest::newRow("de correct") << "de_DE"
                                << "Haus" << true;
    QTest::newRow("de umlaut") << "de_DE" << QString::fromUtf8("Gr\u00fc\u00dfe") << true;
    QTest::newRow("de misspelt") << "de_DE"
                                 << "Huas" << false;
    // A dash in the code must still find a dictionary. The misspelt word matters: an unavailable
    // speller calls words correct, so a false here shows that a dictionary was consulted.
    QTest::newRow("dash code") << "en-US"
                               << "hosue" << false;
}

void TestSpeller::checksWords()
{
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(bool, correct);
    Speller speller(language);
    QVERIFY(speller.isValid());
    QCOMPARE(speller.isCorrect(word), correct);
    QCOMPARE(speller.isMisspelled(word), !correct);
    // The second answer comes from the cache and must be the same.
    QCOMPARE(speller.isCorrect(word), correct);
}

void TestSpeller::suggestsCorrections_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("teh") << "teh"
                         << "the";
    QTest::newRow("recieve") << "recieve"
                             << "receive";
    QTest::newRow("seperate") << "seperate"
                              << "separate";
    QTest::newRow("occured") << "occured"
                             << "occurred";
    QTest::newRow("definately") << "definately"
                                << "definitely";
}

void TestSpeller::suggestsCorrections()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    Speller speller(QStringLiteral("en_US"));
    const QStringList s = speller.suggest(word);
    QVERIFY2(s.contains(expected), qPrintable(s.join(QLatin1Char(','))));
}

void TestSpeller::malformedCodesAreUnavailable_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("path") << "../en_US";
    QTest::newRow("absolute") << "/usr/share/hunspell/en_US";
    QTest::newRow("slash") << "en/US";
    QTest::newRow("dot") << "en_US.dic";
    QTest::newRow("space") << "en US";
    // The explicit length of 7 keeps the NUL and the x after it. Without it the string would end
    // at the NUL and become the good code en_US.
    QTest::newRow("nul") << QString::fromUtf8("en_US\0x", 7);
    QTest::newRow("non-ascii") << QString::fromUtf8("\u00e9n_US");
    QTest::newRow("too long") << QString(65, QLatin1Char('a'));
    QTest::newRow("unknown") << "xx_YY";
}

void TestSpeller::malformedCodesAreUnavailable()
{
    QFETCH(QString, code);
    Speller speller(code);
    QVERIFY(!speller.isValid());
    // An unavailable speller marks nothing and suggests nothing.
    QVERIFY(speller.isCorrect(QStringLiteral("hosue")));
    QVERIFY(speller.suggest(QStringLiteral("hosue")).isEmpty());
    QVERIFY(!speller.addToPersonal(QStringLiteral("hosue")));
    QVERIFY(!speller.availableLanguages().contains(code));
    // Switching back to a good code works.
    QVERIFY(speller.setLanguage(QStringLiteral("en_US")));
    QVERIFY(speller.isMisspelled(QStringLiteral("hosue")));
}

void TestSpeller::listsBackendsAndDictionaries()
{
    Speller speller;
    const QStringList backends = speller.availableBackends();
    QVERIFY(backends.contains(QStringLiteral("hunspell")));
    QVERIFY(backends.contains(QStringLiteral("aspell")));
    // The map goes from display name to code, so its keys are unique but two names could still
    // carry one code. The duplicate check below therefore works on the values.
    const QMap<QString, QString> dicts = speller.availableDictionaries();
    QCOMPARE(dicts.value(QStringLiteral("English (United States)")), QStringLiteral("en_US"));
    QCOMPARE(dicts.value(QStringLiteral("German (Germany)")), QStringLiteral("de_DE"));
    // One entry per code, however many providers offer it.
    QStringList codes = dicts.values();
    const int count = int(codes.size());
    codes.removeDuplicates();
    QCOMPARE(int(codes.size()), count);
    QCOMPARE(codes.size(), speller.availableLanguages().size());
}

void TestSpeller::defaultLanguage()
{
    // The tests run in the C locale: English.
    QCOMPARE(Speller().defaultLanguage(), QStringLiteral("en_US"));
    QCOMPARE(Speller().language(), QStringLiteral("en_US"));
    Quillet::Settings().setDefaultLanguage(QStringLiteral("de_DE"));
    QCOMPARE(Speller().defaultLanguage(), QStringLiteral("de_DE"));
    QVERIFY(Speller().isCorrect(QStringLiteral("Haus")));
    // A stored language without dictionary falls back to the locale's.
    Quillet::Settings().setDefaultLanguage(QStringLiteral("xx_YY"));
    QCOMPARE(Speller().defaultLanguage(), QStringLiteral("en_US"));
    // Resets the stored language, because the store outlives this function and later tests read
    // the same one.
    Quillet::Settings().setDefaultLanguage(QString());
}

void TestSpeller::personalDictionaryPersists()
{
    const QString word = QStringLiteral("Quxbarian");
    {
        Speller first(QStringLiteral("en_US"));
        // Asking before adding can leave a cached answer of misspelt. The isCorrect() after
        // addToPersonal() then also checks that the old answer no longer counts.
        QVERIFY(first.isMisspelled(word));
        QVERIFY(first.addToPersonal(word));
        QVERIFY(first.isCorrect(word));
        QVERIFY(first.personalWords().contains(word));
    }
    // Enchant keeps it under XDG_CONFIG_HOME (the test's own temporary directory).
    const QString path =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1String("/enchant/en_US.dic");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QVERIFY(file.readAll().contains("Quxbarian"));
    // A new speller loads the dictionary afresh (the first one released it).
    Speller second(QStringLiteral("en_US"));
    QVERIFY(second.isCorrect(word));
    QVERIFY(Speller(QStringLiteral("de_DE")).isMisspelled(word));
    // Removal must take effect in the live speller at once, and it leaves the en_US file without
    // the word for the tests that follow.
    QVERIFY(second.removeFromPersonal(word));
    QVERIFY(second.isMisspelled(word));
    QVERIFY(!second.personalWords().contains(word));
}

void TestSpeller::sessionWordsDoNotPersist()
{
    const QString word = QStringLiteral("Zorbulent");
    {
        Speller first(QStringLiteral("en_US"));
        QVERIFY(first.addToSession(word));
        QVERIFY(first.isCorrect(word));
        // Shared while the language stays loaded.
        QVERIFY(Speller(QStringLiteral("en_US")).isCorrect(word));
        QVERIFY(!first.personalWords().contains(word));
    }
    // The end of the block destroyed the last en_US speller, so this one loads the language again
    // without the session word. Another en_US speller still alive at this point would keep the
    // word known.
    QVERIFY(Speller(QStringLiteral("en_US")).isMisspelled(word));
}

void TestSpeller::personalWordsAreValidated_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("accepted");
    // en_US comes from Aspell, de_DE from Hunspell: the limit must hold for both.
    for (const char *language : {"en_US", "de_DE"}) {
        auto row = [language](const char *name, const QString &word, bool accepted) {
            QTest::addRow("%s %s", language, name)
                << QString::fromLatin1(language) << word << accepted;
        };
        row("empty", QString(), false);
        row("two lines", QStringLiteral("evil\nsecond"), false);
        row("carriage return", QStringLiteral("evil\r"), false);
        row("inner space", QStringLiteral("two words"), false);
        row("outer spaces", QStringLiteral(" spaced "), false);
        row("tab", QStringLiteral("a\tb"), false);
        row("no-break space", QStringLiteral("a\u00a0b"), false);
        row("line separator", QStringLiteral("a\u2028b"), false);
        // Length 5 covers the letters on both sides of the NUL; without it only the acceptable
        // word ab would be tested.
        row("nul", QString::fromUtf8("ab\0cd", 5), false);
        row("control", QStringLiteral("ab\x01zz"), false);
        row("comment mark", QStringLiteral("#hashword"), false);
        row("byte-order mark", QStringLiteral("\ufeffword"), false);
        row("lone surrogate", QStringLiteral("ab") + QChar(0xD800), false);
        row("one over the limit", QString(101, u'q'), false);
        row("far over the limit", QString(1014, u'q'), false);
        row("at the limit", QString(100, u'q'), true);
        // This row and the next show that the limit does not count bytes: 100 times U+00FC is 200
        // bytes of UTF-8, and 50 times U+1D400 is 100 UTF-16 units, also 200 bytes.
        row("at the limit, two bytes each", QString(100, u'\u00fc'), true);
        row("at the limit, outside the BMP", QString::fromUtf8("\U0001D400").repeated(50), true);
        row("ampersand", QStringLiteral("Tom&Jerry"), true);
        row("inner hash", QStringLiteral("C#sharp"), true);
        row("apostrophe", QStringLiteral("Quxbar's"), true);
    }
}

void TestSpeller::personalWordsAreValidated()
{
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(bool, accepted);
    QCOMPARE(Speller::isAcceptableWord(word), accepted);
    // Snapshot for the rejected words: a refused word must leave the file byte for byte as it was.
    const QByteArray before = readPersonalFile(language);
    {
        Speller speller(language);
        QCOMPARE(speller.addToPersonal(word), accepted);
        QCOMPARE(speller.addToSession(word), accepted);
        if (!accepted) {
            QCOMPARE(readPersonalFile(language), before);
            return;
        }
        QVERIFY(speller.isCorrect(word));
    }
    // Reloaded from disk: listed exactly as given, and accepted.
    Speller reloaded(language);
    QVERIFY(reloaded.isCorrect(word));
    QVERIFY(reloaded.personalWords().contains(word));
    // Takes the word out again, so that the next row starts from a file without it.
    QVERIFY(reloaded.removeFromPersonal(word));
}

void TestSpeller::storedWordIsNotStoredAgain()
{
    const QString word = QStringLiteral("Vorplunkish");
    // Six adds in all: the second in each round meets a word already in memory, and the first of
    // the later rounds meets one loaded from disk. Each must return true, yet the file may hold
    // only one line with the word.
    for (int round = 0; round < 3; ++round) {
        Speller speller(QStringLiteral("de_DE"));
        QVERIFY(speller.addToPersonal(word));
        QVERIFY(speller.addToPersonal(word));
    }
    QCOMPARE(readPersonalFile(QStringLiteral("de_DE")).count("Vorplunkish\n"), 1);
    QCOMPARE(Speller(QStringLiteral("de_DE")).personalWords().count(word), 1);
    Speller(QStringLiteral("de_DE")).removeFromPersonal(word);
}

void TestSpeller::olderPersonalFilesStillLoad()
{
    // A file written before words were checked, with what Enchant reads as words or comments.
    QFile file(personalFile(QStringLiteral("en_GB")));
    // QFile does not create missing directories, so the enchant directory must already exist here.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only the first and last lines are good words: the leading byte-order mark must be ignored,
    // and the last line has no newline. Between them are outer spaces, a carriage return, a
    // comment, an empty line, a control character, 20000 letters and invalid UTF-8. The literals
    // are split after \x01 and \xFE because the c and b that follow are hex digits and would be
    // read into the escape.
    file.write("\xEF\xBB\xBF"
               "Firstgoodword\n spaced \nwindows\r\n#comment\n\nbad\x01"
               "ctrl\n"
               + QByteArray(20000, 'q') + "\n"
               + "\xFF\xFE"
                 "broken\nSecondgoodword");
    file.close();
    Speller speller(QStringLiteral("en_GB"));
    QVERIFY(speller.isValid());
    const QStringList expected {QStringLiteral("Firstgoodword"), QStringLiteral("Secondgoodword")};
    QCOMPARE(speller.personalWords(), expected);
    for (const QString &w : expected) {
        QVERIFY2(speller.isCorrect(w), qPrintable(w));
    }
}

void TestSpeller::separateSpellersInSeparateThreads()
{
    // Each thread makes and drops its own spellers; languages are shared between threads, so
    // dictionaries are loaded and freed while others use them.
    const QStringList languages {QStringLiteral("en_US"), QStringLiteral("de_DE"),
                                 QStringLiteral("en_GB"), QStringLiteral("de_DE")};
    // Counts failures from the workers: QVERIFY returns from the function it stands in, which in a
    // worker would only end the lambda. Declared before threads, it is destroyed after them.
    QAtomicInt wrong;
    std::vector<std::unique_ptr<QThread>> threads;
    // With four entries in languages, threads 0 and 4 use en_US, 2 and 6 use en_GB, and the odd
    // ones share de_DE.
    for (int t = 0; t < 8; ++t) {
        const QString language = languages.at(t % languages.size());
        threads.emplace_back(QThread::create([language, t, &wrong] {
            const bool german = language.startsWith(QLatin1String("de"));
            for (int round = 0; round < 40; ++round) {
                Speller speller(language);
                const QString good = german ? QStringLiteral("Haus") : QStringLiteral("house");
                // Thread 3 in round 12 asks for hxqzw3r12. No other thread or round asks for the
                // same word, so no earlier answer for it can be reused.
                const QString bad = QStringLiteral("hxqzw%1r%2").arg(t).arg(round);
                if (!speller.isCorrect(good) || !speller.isMisspelled(bad)) {
                    wrong.ref();
                }
                speller.addToSession(QStringLiteral("Sessword%1").arg(t));
                if (round % 10 == 0 && speller.suggest(QStringLiteral("Hasu")).isEmpty()) {
                    wrong.ref();
                }
                if (round % 10 == 5 && speller.availableDictionaries().isEmpty()) {
                    wrong.ref();
                }
            }
        }));
    }
    for (auto &thread : threads) {
        thread->start();
    }
    for (auto &thread : threads) {
        // Waits at most 60 seconds for each thread, so a deadlock ends the test rather than
        // blocking it for good.
        QVERIFY(thread->wait(60000));
    }
    QCOMPARE(wrong.loadRelaxed(), 0);
}

void TestSpeller::settingsStore()
{
    // Opens the same store directly, so the test can check the key name and the written value
    // without going through Settings.
    QSettings raw(QStringLiteral("Orvan"), QStringLiteral("Quillet"));
    Quillet::Settings settings;
    QCOMPARE(settings.checkerEnabledByDefault(), false);
    settings.setCheckerEnabledByDefault(true);
    raw.sync();
    QCOMPARE(raw.value(QStringLiteral("checkerEnabledByDefault")).toBool(), true);
    settings.setDefaultLanguage(QStringLiteral("../etc"));
    QVERIFY(Quillet::Settings().defaultLanguage().isEmpty());
    // Trimming turns the second entry into a duplicate of the first, and the null string is
    // dropped, which leaves one word of three.
    settings.setIgnoreList(
        {QStringLiteral("Wibblefrotz"), QStringLiteral(" Wibblefrotz "), QString()});
    QCOMPARE(Quillet::Settings().ignoreList(), QStringList {QStringLiteral("Wibblefrotz")});
    // The ignore list applies to every language at once.
    QVERIFY(Speller(QStringLiteral("en_US")).isCorrect(QStringLiteral("Wibblefrotz")));
    QVERIFY(Speller(QStringLiteral("de_DE")).isCorrect(QStringLiteral("Wibblefrotz")));
    // With the list cleared the word is misspelt again, which shows that it was accepted only
    // because of the list.
    settings.setIgnoreList({});
    QVERIFY(Speller(QStringLiteral("en_US")).isMisspelled(QStringLiteral("Wibblefrotz")));
    settings.setCheckerEnabledByDefault(false);
}

QTEST_GUILESS_MAIN(TestSpeller)
#include "tst_speller.moc"
