// SPDX-License-Identifier: MIT
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplacedialog.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The accelerator letter of a text ("&&" is a literal ampersand), or a null QChar; -1 as count
// marks a text with more than one marker.
struct Mnemonic
{
    QChar letter;
    int count = 0;
};

Mnemonic mnemonicOf(const QString &text)
{
    Mnemonic m;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        ++m.count;
        m.letter = text.at(i + 1).toLower();
    }
    return m;
}

struct Labelled
{
    QWidget *widget;
    QString text;
};

// Every text the user can reach with Alt in the dialog's visible parts, in creation order.
QList<Labelled> labelledWidgets(QDialog *dialog)
{
    QList<Labelled> out;
    const auto widgets = dialog->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(dialog)) {
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            out << Labelled {w, button->text()};
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->buddy()) {
                out << Labelled {w, label->text()};
            }
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            out << Labelled {w, group->title()};
        }
    }
    return out;
}

std::unique_ptr<QDialog> makeDialog(bool replace)
{
    if (replace) {
        return std::make_unique<ZuReplaceDialog>();
    }
    return std::make_unique<ZuFindDialog>();
}

} // namespace

class TestDialogAccelerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ZuLocalizedString::setLanguages({}); }
    void uniqueWithinDialog_data();
    void uniqueWithinDialog();
};

void TestDialogAccelerators::uniqueWithinDialog_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("replace");
    for (const char *lang : {"en", "de", "pl"}) {
        QTest::addRow("%s find", lang) << QString::fromLatin1(lang) << false;
        QTest::addRow("%s replace", lang) << QString::fromLatin1(lang) << true;
    }
}

void TestDialogAccelerators::uniqueWithinDialog()
{
    QFETCH(QString, language);
    QFETCH(bool, replace);

    const auto english = makeDialog(replace);
    const QList<Labelled> englishTexts = labelledWidgets(english.get());
    QVERIFY(englishTexts.size() >= 10);

    if (language != QLatin1String("en")) {
        ZuLocalizedString::setLanguages({language});
    }
    const auto dialog = makeDialog(replace);
    const QList<Labelled> texts = labelledWidgets(dialog.get());
    QCOMPARE(texts.size(), englishTexts.size());
    if (language != QLatin1String("en")) {
        // Make sure the catalogue is really in use, or this test would check English twice.
        const auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QVERIFY2(ok->text() != (replace ? QLatin1String("&Replace") : QLatin1String("&Find")),
                 qPrintable(ok->text()));
    }

    QHash<QChar, QString> used;
    for (int i = 0; i < texts.size(); ++i) {
        const Mnemonic m = mnemonicOf(texts.at(i).text);
        const Mnemonic en = mnemonicOf(englishTexts.at(i).text);
        QVERIFY2(m.count <= 1, qPrintable(texts.at(i).text));
        // A translation keeps the accelerator of every text that has one in English.
        QVERIFY2(m.count == en.count,
                 qPrintable(QStringLiteral("\"%1\" for \"%2\"")
                                .arg(texts.at(i).text, englishTexts.at(i).text)));
        if (m.count == 0) {
            continue;
        }
        QVERIFY2(!used.contains(m.letter),
                 qPrintable(QStringLiteral("'%1' in \"%2\" and \"%3\"")
                                .arg(m.letter)
                                .arg(used.value(m.letter), texts.at(i).text)));
        used.insert(m.letter, texts.at(i).text);
    }
}

QTEST_MAIN(TestDialogAccelerators)
#include "tst_dialogaccelerators.moc"
