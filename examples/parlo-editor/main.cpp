// SPDX-License-Identifier: MIT
// The Parlo demo editor.
//   parlo-editor [--language en|de|pl] [--screenshot FILE.png] [FILE.html|FILE.txt]
// --screenshot saves a picture of the window (works with QT_QPA_PLATFORM=offscreen) and quits.
#include "documentsession.h"
#include "icontheme.h"
#include "mainwindow.h"

#include <zulocalizedstring.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <libintl.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Parlo"));
    QApplication::setApplicationName(QStringLiteral("parlo-editor"));
    QApplication::setApplicationVersion(QStringLiteral(PARLO_EDITOR_VERSION));
    useInstalledIconThemeIfNone();

    // The demo's own catalogue lies next to the library's: ../share/locale from bin/.
    const QString localeDir = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../share/locale"));
    bindtextdomain(ZU_TRANSLATION_DOMAIN, QFile::encodeName(localeDir).constData());

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("Start in LANG (en, de, pl)."),
                                            QStringLiteral("LANG"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save a picture of the window and quit."),
        QStringLiteral("FILE"));
    parser.addOption(languageOption);
    parser.addOption(screenshotOption);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("An HTML or text file to open."));
    parser.process(app);

    // The language given on the command line, else the one last chosen in the menu, else the
    // environment's. gettext ignores LANGUAGE under the C locale; choosing it through the
    // library does not.
    const QString savedLanguage = MainWindow::savedLanguage();
    const QString environmentLanguages = qEnvironmentVariable("LANGUAGE");
    if (!environmentLanguages.isEmpty() && !parser.isSet(languageOption)
        && savedLanguage.isEmpty()) {
        ZuLocalizedString::setLanguages(
            environmentLanguages.split(QLatin1Char(':'), Qt::SkipEmptyParts));
    }

    MainWindow window;
    if (parser.isSet(languageOption)) {
        window.setLanguage(parser.value(languageOption));
    } else if (!savedLanguage.isEmpty()) {
        window.setLanguage(savedLanguage);
    }
    window.show();
    const QString fileName = parser.positionalArguments().value(0);
    if (parser.isSet(screenshotOption)) {
        if (!fileName.isEmpty()) {
            window.openFile(fileName);
        }
    } else {
        // Once the window is up: work earlier sessions lost comes first, each copy in a window
        // of its own, then the named file.
        QTimer::singleShot(0, &window, [&window, fileName] {
            bool restored = false;
            const QStringList copies = DocumentSession::orphanedRecoveryCopies();
            for (const QString &copy : copies) {
                if (!restored) {
                    restored = window.session()->offerRecovery(copy);
                    continue;
                }
                auto *another = new MainWindow;
                another->setAttribute(Qt::WA_DeleteOnClose);
                another->setLanguage(window.language());
                another->show();
                if (!another->session()->offerRecovery(copy)) {
                    another->close();
                }
            }
            if (!restored && !fileName.isEmpty()) {
                window.openFile(fileName);
            }
        });
    }

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        QTimer::singleShot(300, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
