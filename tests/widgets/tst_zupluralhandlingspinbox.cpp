// SPDX-License-Identifier: MIT
// Compiled with ZU_TRANSLATION_DOMAIN="parlotest", whose catalogues have "%1 day" / "%1 days".
#include <zupluralhandlingspinbox.h>

#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <libintl.h>

// Checks a spin box whose suffix is a plural text worked out from the current value, so that 1
// gives "1 day" and 2 gives "2 days". Each test builds its own box, sets a suffix and changes the
// value, then compares the suffix or the whole text. Suffixes set through the base class, another
// number base and several languages are covered as well. The translation domain is bound once
// before the tests, and the language list, set through a static call, is reset after each of them.
class TestZuPluralHandlingSpinBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void metaData();
    void followsTheValue();
    void setSuffixShowsAtOnce();
    void emptySuffixClearsAndStops();
    void sameValueDoesNotRecompute();
    void baseSuffixUntilPluralIsSet();
    void fixedSuffixAsInQSpinBox();
    void decimalWhateverTheDisplayBase();
    void translatedForms_data();
    void translatedForms();
    void followsALanguageSwitch();
};

void TestZuPluralHandlingSpinBox::initTestCase()
{
    // The name must match the domain the test is compiled with. bindtextdomain does not check the
    // directory, so a wrong path passes here and shows up later as untranslated text in
    // translatedForms.
    QVERIFY(bindtextdomain("parlotest", PARLO_TEST_LOCALEDIR));
}

void TestZuPluralHandlingSpinBox::cleanup()
{
    // Runs after each test function and each data row, so a language chosen in one does not reach
    // the next, which expects the English source texts.
    ZuLocalizedString::setLanguages({});
}

void TestZuPluralHandlingSpinBox::metaData()
{
    ZuPluralHandlingSpinBox box;
    const QMetaObject *mo = box.metaObject();
    // Without its own Q_OBJECT the class would report the name of its base here.
    QCOMPARE(mo->className(), "ZuPluralHandlingSpinBox");
    QCOMPARE(mo->superClass(), &QSpinBox::staticMetaObject);
    // No signals, slots, properties or enums of its own.
    QCOMPARE(mo->methodCount(), QSpinBox::staticMetaObject.methodCount());
    // These counts include inherited entries, so equal totals mean that the class adds none.
    QCOMPARE(mo->propertyCount(), QSpinBox::staticMetaObject.propertyCount());
    QCOMPARE(mo->enumeratorCount(), QSpinBox::staticMetaObject.enumeratorCount());
}

void TestZuPluralHandlingSpinBox::followsTheValue()
{
    QWidget parent;
    auto *box = new ZuPluralHandlingSpinBox(&parent);
    QCOMPARE(box->parentWidget(), &parent);
    box->setRange(0, 200);
    box->setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    box->setValue(1);
    QCOMPARE(box->suffix(), QStringLiteral("1 day"));
    box->setValue(2);
    QCOMPARE(box->suffix(), QStringLiteral("2 days"));
    // Typing a value goes through valueChanged too.
    box->findChild<QLineEdit *>()->selectAll();
    // The selected text is replaced by the typed digit. Keyboard tracking is on by default, so the
    // value goes from 2 to 1 at the key press, without Return or a loss of focus.
    QTest::keyClicks(box, QStringLiteral("1"));
    QCOMPARE(box->value(), 1);
    QCOMPARE(box->suffix(), QStringLiteral("1 day"));
    box->stepUp();
    QCOMPARE(box->suffix(), QStringLiteral("2 days"));
}

void TestZuPluralHandlingSpinBox::setSuffixShowsAtOnce()
{
    ZuPluralHandlingSpinBox box;
    box.setValue(5);
    QVERIFY(box.suffix().isEmpty());
    QSignalSpy changes(&box, &QSpinBox::valueChanged);
    box.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    QCOMPARE(box.suffix(), QStringLiteral("5 days"));
    // The suffix changed but the value did not, so listeners to valueChanged must hear nothing.
    QCOMPARE(changes.count(), 0);
    // The text is the number followed by the suffix, and this suffix holds the number too: "5" +
    // "5 days".
    QCOMPARE(box.text(), QStringLiteral("55 days"));
}

void TestZuPluralHandlingSpinBox::emptySuffixClearsAndStops()
{
    ZuPluralHandlingSpinBox box;
    box.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    box.setValue(3);
    QCOMPARE(box.suffix(), QStringLiteral("3 days"));
    box.setSuffix(ZuLocalizedString());
    QVERIFY(box.suffix().isEmpty());
    // Two changes of value, so that a plural still remembered from before would put a suffix back.
    box.setValue(1);
    box.setValue(4);
    QVERIFY(box.suffix().isEmpty());
    QCOMPARE(box.text(), QStringLiteral("4"));
}

void TestZuPluralHandlingSpinBox::sameValueDoesNotRecompute()
{
    ZuPluralHandlingSpinBox box;
    box.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    box.setValue(2);
    // A marker through the base class shows whether the suffix is worked out again.
    box.QSpinBox::setSuffix(QStringLiteral("marker"));
    QSignalSpy changes(&box, &QSpinBox::valueChanged);
    // QSpinBox emits valueChanged only for a different value, so setting 2 again leaves the marker
    // in place, while going to 1 below replaces it.
    box.setValue(2);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(box.suffix(), QStringLiteral("marker"));
    box.setValue(1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.suffix(), QStringLiteral("1 day"));
}

void TestZuPluralHandlingSpinBox::baseSuffixUntilPluralIsSet()
{
    ZuPluralHandlingSpinBox box;
    box.QSpinBox::setSuffix(QStringLiteral(" kg"));
    box.setValue(1);
    box.setValue(7);
    QCOMPARE(box.suffix(), QStringLiteral(" kg"));
    box.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    QCOMPARE(box.suffix(), QStringLiteral("7 days"));
    // The base class call replaces only the text on show. The plural set before stays in force,
    // and the next change of value, from 7 to 1, writes "1 day" over it.
    box.QSpinBox::setSuffix(QStringLiteral(" kg"));
    box.setValue(1);
    QCOMPARE(box.suffix(), QStringLiteral("1 day"));
}

void TestZuPluralHandlingSpinBox::fixedSuffixAsInQSpinBox()
{
    // The call a form compiled by uic makes.
    ZuPluralHandlingSpinBox box;
    box.setSuffix(QStringLiteral(" kg"));
    box.setValue(3);
    QCOMPARE(box.suffix(), QStringLiteral(" kg"));
    QCOMPARE(box.text(), QStringLiteral("3 kg"));
}

void TestZuPluralHandlingSpinBox::decimalWhateverTheDisplayBase()
{
    ZuPluralHandlingSpinBox box;
    box.setRange(0, 1000);
    // Base 16 applies to the number the box shows, not to the one in the suffix: 255 reads "ff"
    // but its suffix says "255 days".
    box.setDisplayIntegerBase(16);
    box.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    box.setValue(255);
    QCOMPARE(box.suffix(), QStringLiteral("255 days"));
    QCOMPARE(box.cleanText(), QStringLiteral("ff"));
    box.setValue(1);
    QCOMPARE(box.suffix(), QStringLiteral("1 day"));
}

void TestZuPluralHandlingSpinBox::translatedForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QStringList>("minutes");
    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Chosen for the Polish plural rule: 2 and 22 take the "few" form, but 112 ends in 12 and
    // takes the "many" form like 5. The lists in each row must be as long as this one, as they are
    // read by the same index.
    const QList<int> values {1, 2, 5, 22, 112};
    QTest::newRow("Polish") << "pl" << values
                            << QStringList {u("1 dzień"), u("2 dni"), u("5 dni"), u("22 dni"),
                                            u("112 dni")}
                            << QStringList {u(" minuta"), u(" minuty"), u(" minut"), u(" minuty"),
                                            u(" minut")};
    QTest::newRow("German") << "de" << values
                            << QStringList {"1 Tag", "2 Tage", "5 Tage", "22 Tage", "112 Tage"}
                            << QStringList {" Minute", " Minuten", " Minuten", " Minuten",
                                            " Minuten"};
    QTest::newRow("no catalogue") << "fr" << values
                                  << QStringList {"1 day", "2 days", "5 days", "22 days",
                                                  "112 days"}
                                  << QStringList {" minute", " minutes", " minutes", " minutes",
                                                  " minutes"};
}

void TestZuPluralHandlingSpinBox::translatedForms()
{
    QFETCH(QString, language);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, days);
    QFETCH(QStringList, minutes);
    ZuLocalizedString::setLanguages({language});
    ZuPluralHandlingSpinBox dayBox;
    ZuPluralHandlingSpinBox minuteBox; // a unit without placeholder, as an application uses it
    for (auto *box : {&dayBox, &minuteBox}) {
        // The default maximum is 99, which would cut 112 down.
        box->setRange(0, 500);
    }
    dayBox.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    minuteBox.setSuffix(zuLocalizedPlural(" minute", " minutes"));
    for (int i = 0; i < values.size(); ++i) {
        dayBox.setValue(values.at(i));
        minuteBox.setValue(values.at(i));
        QCOMPARE(dayBox.suffix(), days.at(i));
        QCOMPARE(minuteBox.suffix(), minutes.at(i));
    }
    // Here the number comes from the box alone, as the unit has no placeholder: "112" + " minut"
    // in Polish.
    QCOMPARE(minuteBox.text(), QString::number(values.last()) + minutes.last());
}

void TestZuPluralHandlingSpinBox::followsALanguageSwitch()
{
    ZuPluralHandlingSpinBox box;
    box.setRange(0, 500);
    box.setValue(5);
    box.setSuffix(zuLocalizedPlural("%1 day", "%1 days"));
    box.show();
    for (const auto &[language, suffix] :
         {std::pair {"pl", "5 dni"}, std::pair {"de", "5 Tage"}, std::pair {"fr", "5 days"}}) {
        ZuLocalizedString::setLanguages({QString::fromLatin1(language)});
        // No event loop runs here, so the pending language change events are delivered by hand; a
        // null receiver means those of all objects. The value stays at 5, so the suffix has to
        // follow without valueChanged.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(box.suffix(), QString::fromUtf8(suffix));
        QCOMPARE(box.value(), 5);
    }
}

// Creates the application object and runs the private slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZuPluralHandlingSpinBox)
#include "tst_zupluralhandlingspinbox.moc"
