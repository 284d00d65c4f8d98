// SPDX-License-Identifier: MIT
// What the meta-object system publishes of the public classes: enums by name for QMetaEnum and
// property editors, and a notify signal on each property that has a change signal.
#include <zucolorscheme.h>
#include <zufind.h>
#include <zurichtextedit.h>
#include <zustandardaction.h>
#include <zutextedit.h>

#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

// Lets a const QMetaObject pointer be a column of test data, so it has to stand before the tables
// that use it. The enum and notify signal tests take a class's static meta-object and a name from
// a row, look the name up at run time and compare what they find with the row. The last test works
// on a live editor instead, and follows one property through a change of its value.
Q_DECLARE_METATYPE(const QMetaObject *)

class TestMetaObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enums_data();
    void enums();
    void notifySignals_data();
    void notifySignals();
    void textModeProperty();
};

// The value column is filled from the C++ enumerator itself, so a row compares the compiled value
// with the published one and no number is written down here.
void TestMetaObjects::enums_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("isFlag");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("value");
    QTest::newRow("text mode") << &ZuRichTextEdit::staticMetaObject << QByteArray("Mode") << false
                               << QByteArray("Rich") << int(ZuRichTextEdit::Rich);
    QTest::newRow("colour set") << &ZuColorScheme::staticMetaObject << QByteArray("ColorSet")
                                << false << QByteArray("Complementary")
                                << int(ZuColorScheme::Complementary);
    QTest::newRow("foreground role")
        << &ZuColorScheme::staticMetaObject << QByteArray("ForegroundRole") << false
        << QByteArray("NeutralText") << int(ZuColorScheme::NeutralText);
    QTest::newRow("standard action")
        << &ZuStandardAction::staticMetaObject << QByteArray("StandardAction") << false
        << QByteArray("FindPrev") << int(ZuStandardAction::FindPrev);
    QTest::newRow("search option")
        << &ZuFind::staticMetaObject << QByteArray("SearchOption") << true
        << QByteArray("PromptOnReplace") << int(ZuFind::PromptOnReplace);
}

void TestMetaObjects::enums()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QByteArray, name);
    QFETCH(bool, isFlag);
    QFETCH(QByteArray, key);
    QFETCH(int, value);
    const int index = metaObject->indexOfEnumerator(name.constData());
    // A name that is not published gives index -1; stopping here names it in the failure message.
    QVERIFY2(index >= 0, name.constData());
    const QMetaEnum metaEnum = metaObject->enumerator(index);
    QCOMPARE(metaEnum.isFlag(), isFlag);
    QCOMPARE(metaEnum.keyToValue(key.constData()), value);
    // The way back from value to name is checked too. valueToKey() returns a null pointer for an
    // unknown value; as a QByteArray that is empty and simply differs from the key.
    QCOMPARE(QByteArray(metaEnum.valueToKey(value)), key);
}

// Signatures are in Qt's normalised form, in which a parameter passed by const reference is
// written as the plain type, and must match to the letter.
void TestMetaObjects::notifySignals_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("checkSpellingEnabled")
        << &ZuTextEdit::staticMetaObject << QByteArray("checkSpellingEnabled")
        << QByteArray("checkSpellingChanged(bool)");
    QTest::newRow("spellCheckingLanguage")
        << &ZuTextEdit::staticMetaObject << QByteArray("spellCheckingLanguage")
        << QByteArray("languageChanged(QString)");
    QTest::newRow("textMode") << &ZuRichTextEdit::staticMetaObject << QByteArray("textMode")
                              << QByteArray("textModeChanged(ZuRichTextEdit::Mode)");
}

void TestMetaObjects::notifySignals()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, signal);
    const int index = metaObject->indexOfProperty(property.constData());
    QVERIFY2(index >= 0, property.constData());
    const QMetaProperty metaProperty = metaObject->property(index);
    QVERIFY(metaProperty.hasNotifySignal());
    QCOMPARE(metaProperty.notifySignal().methodSignature(), signal);
}

// The property cannot be written, so the mode is changed from the side: setting bold turns a plain
// editor rich. The spy is in place before that call, and must count exactly one signal for it.
void TestMetaObjects::textModeProperty()
{
    ZuRichTextEdit edit;
    const QMetaProperty property =
        edit.metaObject()->property(edit.metaObject()->indexOfProperty("textMode"));
    QVERIFY(!property.isWritable());
    QCOMPARE(property.read(&edit).value<ZuRichTextEdit::Mode>(), ZuRichTextEdit::Plain);
    QSignalSpy changes(&edit, &ZuRichTextEdit::textModeChanged);
    edit.setTextBold(true);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(property.read(&edit).value<ZuRichTextEdit::Mode>(), ZuRichTextEdit::Rich);
}

QTEST_MAIN(TestMetaObjects)
#include "tst_metaobjects.moc"
