// SPDX-License-Identifier: MIT
// Not a test: opens the demo editor on its sample text in English and German and saves what a
// user sees as PNGs: the misspelt words marked, the Tools menu, the suggestions on a right-click,
// the find dialog over the window, the selected match, the replace dialog and the spell-check
// dialog. Needs a real display or Xvfb (scripts/screenshot-demo.sh), because the dialogs are
// separate windows.

#include "icontheme.h"
#include "mainwindow.h"

#include <quillet/dialog.h>
#include <quillet/highlighter.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplacedialog.h>
#include <zurichtextwidget.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <libintl.h>

#include <cstdio>

namespace {

QString outDir;
int failures = 0;

void savePixmap(const QPixmap &pixmap, const QString &name)
{
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (pixmap.isNull() || !pixmap.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), pixmap.width(), pixmap.height());
}

// What the screen shows of these windows, as a user would see them together.
void saveScreen(const QList<QWidget *> &windows, const QString &name)
{
    QRect area;
    for (QWidget *w : windows) {
        area |= w->frameGeometry();
    }
    savePixmap(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                            area.height()),
               name);
}

QAction *action(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

ZuFindDialog *findDialog(MainWindow &window)
{
    const auto dialogs = window.editor()->findChildren<ZuFindDialog *>();
    for (ZuFindDialog *d : dialogs) {
        if (d->metaObject() == &ZuFindDialog::staticMetaObject) {
            return d;
        }
    }
    return nullptr;
}

void shoot(const QString &lang)
{
    MainWindow window;
    window.setLanguage(lang);
    window.move(40, 40);
    if (!window.openFile(QStringLiteral(PARLO_EDITOR_SAMPLE))) {
        ++failures;
        return;
    }
    // The sample is English, whatever the user interface speaks.
    window.editor()->setSpellCheckingLanguage(QStringLiteral("en_US"));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        ++failures;
    }
    window.activateWindow();
    window.editor()->setFocus();
    // Switched on while focused: the highlighter takes the editor's language.
    action(window, "tools_auto_spelling")->setChecked(true);
    Quillet::Highlighter *highlighter = window.editor()->highlighter();
    if (!highlighter
        || !QTest::qWaitFor([highlighter] { return highlighter->isCheckingComplete(); })) {
        ++failures;
    }
    QTest::qWait(200);
    savePixmap(window.grab(), QStringLiteral("editor-spelling-%1").arg(lang));

    // The Tools menu with its spelling entries.
    QMenu *tools = window.menuBar()->actions().at(2)->menu();
    tools->popup(
        window.mapToGlobal(window.menuBar()->actionGeometry(tools->menuAction()).bottomLeft()));
    QTest::qWait(300);
    saveScreen({&window, tools}, QStringLiteral("editor-tools-%1").arg(lang));
    tools->close();

    // A right-click on "recieve" offers the suggestions.
    QTextEdit *edit = window.editor();
    const int word = edit->toPlainText().indexOf(QStringLiteral("recieve")) + 2;
    QTextCursor cursor(edit->document());
    cursor.setPosition(word);
    const QPoint at = edit->cursorRect(cursor).center();
    QTimer::singleShot(300, &window, [&window, lang] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            saveScreen({&window, menu}, QStringLiteral("editor-suggestions-%1").arg(lang));
            menu->close();
        } else {
            std::fprintf(stderr, "no suggestions menu\n");
            ++failures;
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit->viewport(), &event);

    // The find dialog over the window, then the first match it finds.
    action(window, "edit_find")->trigger();
    ZuFindDialog *find = findDialog(window);
    if (!find || !QTest::qWaitForWindowExposed(find)) {
        ++failures;
        return;
    }
    find->setPattern(QStringLiteral("text"));
    QTest::qWait(300);
    saveScreen({&window, find}, QStringLiteral("editor-find-%1").arg(lang));
    find->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    action(window, "edit_find_next")->trigger();
    QTest::qWait(300);
    savePixmap(window.grab(), QStringLiteral("editor-found-%1").arg(lang));

    action(window, "edit_replace")->trigger();
    auto *replace = window.editor()->findChild<ZuReplaceDialog *>();
    if (!replace || !QTest::qWaitForWindowExposed(replace)) {
        ++failures;
        return;
    }
    QTest::qWait(300);
    saveScreen({&window, replace}, QStringLiteral("editor-replace-%1").arg(lang));
    replace->close();

    // The interactive check, stopped at the first misspelt word; Cancel leaves the text as it was.
    action(window, "tools_spelling")->trigger();
    auto *check = window.findChild<Quillet::Dialog *>();
    if (!check || !QTest::qWaitForWindowExposed(check)) {
        ++failures;
        return;
    }
    QTest::qWait(300);
    saveScreen({&window, check}, QStringLiteral("editor-check-%1").arg(lang));
    check->reject();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    useInstalledIconThemeIfNone(); // the tool bars as the demo shows them
    bindtextdomain("parlo-editor", PARLO_BUILD_LOCALEDIR);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/parlo-shots");
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    shoot(QStringLiteral("en"));
    shoot(QStringLiteral("de"));
    return failures == 0 ? 0 : 1;
}
