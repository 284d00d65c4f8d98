// SPDX-License-Identifier: MIT
// Shows the find and replace dialogs in English and German and saves each as a PNG, together
// with the two pop-up menus, so that their layout can be looked at. Run it on a real display
// or under Xvfb (scripts/screenshot-dialogs.sh); the output directory is the first argument.

#include <zufind.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplacedialog.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QString outDir;
int failures = 0;

void save(QWidget *widget, const QString &name)
{
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), widget->width(), widget->height());
}

void showAndSave(QDialog *dialog, const QString &name)
{
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog)) {
        ++failures;
    }
    QTest::qWait(200);
    save(dialog, name);
}

// Clicks @p button, whose handler runs a menu with exec(), and saves the menu once it is up.
void saveMenuOf(QPushButton *button, const QString &name)
{
    QTimer::singleShot(300, button, [name] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            save(menu, name);
            menu->close();
        } else {
            std::fprintf(stderr, "no menu for %s\n", qPrintable(name));
            ++failures;
        }
    });
    button->click();
}

// The push button in the same group as the dialog's n-th combo box (0: find, 1: replace); the
// texts differ between languages, the structure does not.
QPushButton *groupButton(QWidget *dialog, int comboIndex)
{
    const auto combos = dialog->findChildren<QComboBox *>();
    if (combos.size() <= comboIndex) {
        return nullptr;
    }
    QWidget *group = combos.at(comboIndex)->parentWidget();
    return group->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void shoot(const QString &lang)
{
    ZuLocalizedString::setLanguages(lang == QLatin1String("en") ? QStringList()
                                                                : QStringList {lang});
    const QStringList patterns {QStringLiteral("(\\w+)@(\\w+)\\.org"), QStringLiteral("needle")};

    ZuFindDialog find(nullptr, ZuFind::CaseSensitive | ZuFind::RegularExpression, patterns, true);
    showAndSave(&find, QStringLiteral("find-%1").arg(lang));
    if (QPushButton *edit = groupButton(&find, 0)) {
        saveMenuOf(edit, QStringLiteral("find-regexp-menu-%1").arg(lang));
    }
    find.hide();

    // Without regular expressions: no empty row where the box was, with or without extension.
    ZuFindDialog plain(nullptr, 0, patterns, false);
    plain.setSupportsRegularExpressionFind(false);
    plain.setHasCursor(false);
    showAndSave(&plain, QStringLiteral("find-noregexp-%1").arg(lang));
    plain.hide();
    QWidget *ext = plain.findExtension();
    auto *extLayout = new QHBoxLayout(ext);
    extLayout->setContentsMargins(0, 0, 0, 0);
    extLayout->addWidget(new QLabel(QStringLiteral("Scope:"), ext));
    extLayout->addWidget(new QLineEdit(ext), 1);
    showAndSave(&plain, QStringLiteral("find-extension-%1").arg(lang));
    plain.hide();

    ZuReplaceDialog replace(nullptr, 0, patterns,
                            {QStringLiteral("\\2 at \\1"), QStringLiteral("haystack")});
    replace.setOptions(ZuFind::RegularExpression | ZuFind::UsePlaceholders | ZuFind::PromptOnReplace
                       | ZuFind::SelectedText);
    showAndSave(&replace, QStringLiteral("replace-%1").arg(lang));
    if (QPushButton *insert = groupButton(&replace, 1)) {
        saveMenuOf(insert, QStringLiteral("replace-placeholder-menu-%1").arg(lang));
    }
    replace.hide();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/parlo-shots");
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    shoot(QStringLiteral("en"));
    shoot(QStringLiteral("de"));
    return failures == 0 ? 0 : 1;
}
