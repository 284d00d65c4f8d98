// SPDX-License-Identifier: MIT
#include "zulinkdialog.h"

#include <zulocalizedstring.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Borrowed pointers to widgets that the dialog owns, so a Parts value must not be used after its
// dialog is gone.
struct Parts
{
    QLineEdit *text;
    QLineEdit *url;
    QPushButton *ok;
};

// Finds the fields by their order in the object tree: the link text edit has to come before the
// URL edit, or the tests swap the two. QList::value() gives null for a missing entry.
Parts partsOf(ZuLinkDialog &dialog)
{
    const auto edits = dialog.findChildren<QLineEdit *>();
    auto *box = dialog.findChild<QDialogButtonBox *>();
    return {edits.value(0), edits.value(1), box->button(QDialogButtonBox::Ok)};
}

} // namespace

// Drives the dialog through its setters and through simulated keys and clicks, then reads the
// child widgets as well as the getters, since the two may differ for link text.
class TestZuLinkDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The language list is static and outlives a test, so German from retranslatesKeepingInput()
    // would otherwise reach the tests that run later.
    void cleanup() { ZuLocalizedString::setLanguages({}); }
    void newDialog();
    void okFollowsTypedText();
    void setLinkText_data();
    void setLinkText();
    void urlKeptAsTyped();
    void okWithEmptyUrl();
    void retranslatesKeepingInput();
};

void TestZuLinkDialog::newDialog()
{
    ZuLinkDialog dialog;
    const Parts p = partsOf(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manage Link"));
    QVERIFY(dialog.isModal());
    QVERIFY(p.text->text().isEmpty());
    QVERIFY(p.text->isClearButtonEnabled());
    QVERIFY(p.url->isClearButtonEnabled());
    // focusWidget() names the child that gets the focus once the window is active, so the dialog
    // need not be shown here.
    QCOMPARE(dialog.focusWidget(), p.text);
    QVERIFY(!p.ok->isEnabled());
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        QVERIFY(!label->buddy());
        labels << label->text();
    }
    QCOMPARE(labels, QStringList({QStringLiteral("Link Text:"), QStringLiteral("Link URL:")}));
}

void TestZuLinkDialog::okFollowsTypedText()
{
    ZuLinkDialog dialog;
    const Parts p = partsOf(dialog);
    // Three spaces trim to nothing and leave OK disabled; the "x" that follows makes the trimmed
    // text non-empty.
    QTest::keyClicks(p.text, QStringLiteral("   "));
    QVERIFY(!p.ok->isEnabled());
    QTest::keyClicks(p.text, QStringLiteral("x"));
    QVERIFY(p.ok->isEnabled());
    // QLineEdit implements its clear button as a QToolButton child, which is how the test reaches
    // it.
    auto *clear = p.text->findChild<QToolButton *>();
    QVERIFY(clear);
    clear->click();
    QVERIFY(p.text->text().isEmpty());
    QVERIFY(!p.ok->isEnabled());
}

void TestZuLinkDialog::setLinkText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<bool>("focusOnUrl");

    // The trimmed text decides both results: "a link" enables OK and moves the focus on to the
    // URL.
    QTest::newRow("surrounding spaces") << "  a link \t"
                                        << "a link" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("blank") << " \t "
                           << "" << false;
}

void TestZuLinkDialog::setLinkText()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(bool, focusOnUrl);
    ZuLinkDialog dialog;
    const Parts p = partsOf(dialog);
    dialog.setLinkText(text);
    // The field keeps the raw text; trimming shows up in what linkText() returns.
    QCOMPARE(p.text->text(), text);
    QCOMPARE(dialog.linkText(), trimmed);
    QCOMPARE(dialog.focusWidget(), focusOnUrl ? p.url : p.text);
    QCOMPARE(p.ok->isEnabled(), !trimmed.isEmpty());
}

void TestZuLinkDialog::urlKeptAsTyped()
{
    ZuLinkDialog dialog;
    dialog.setLinkUrl(QStringLiteral("  https://example.org/a b  "));
    QCOMPARE(dialog.linkUrl(), QStringLiteral("  https://example.org/a b  "));
    // The key goes in at the cursor, behind the set text, so two trailing spaces become three.
    QTest::keyClicks(partsOf(dialog).url, QStringLiteral(" "));
    QCOMPARE(dialog.linkUrl(), QStringLiteral("  https://example.org/a b   "));
}

void TestZuLinkDialog::okWithEmptyUrl()
{
    ZuLinkDialog dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.setLinkText(QStringLiteral("text"));
    dialog.show();
    // A disabled button ignores the click, so this relies on setLinkText() having enabled OK.
    QTest::mouseClick(partsOf(dialog).ok, Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.linkUrl().isEmpty());
    QCOMPARE(dialog.linkText(), QStringLiteral("text"));
}

void TestZuLinkDialog::retranslatesKeepingInput()
{
    ZuLinkDialog dialog;
    dialog.setLinkText(QStringLiteral("Text"));
    dialog.setLinkUrl(QStringLiteral("https://example.org"));
    // The language switch reaches the dialog as QEvent::LanguageChange, posted to each window.
    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    // Delivers the posted event; until then the dialog still shows the English texts.
    QCoreApplication::processEvents();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Link bearbeiten"));
    QCOMPARE(dialog.findChildren<QLabel *>().value(1)->text(), QStringLiteral("Link-Adresse:"));
    QCOMPARE(dialog.linkText(), QStringLiteral("Text"));
    QCOMPARE(dialog.linkUrl(), QStringLiteral("https://example.org"));
    QVERIFY(partsOf(dialog).ok->isEnabled());
}

QTEST_MAIN(TestZuLinkDialog)
#include "tst_zulinkdialog.moc"
