// SPDX-License-Identifier: MIT
// Not a test: loads an HTML file into a ZuRichTextEdit and shows the edit beside a QTextBrowser
// that renders the edit's clean HTML export, as a second reader would; saves both as one PNG.
//   parlo-rich-shots INPUT.html OUTPUT.png [CLEAN.html]
// Works offscreen (QT_QPA_PLATFORM=offscreen) or under Xvfb.

#include <zurichtextedit.h>

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QWidget *titled(const QString &title, QWidget *content)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(title));
    layout->addWidget(content);
    return box;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INPUT.html OUTPUT.png [CLEAN.html]\n", argv[0]);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    auto *edit = new ZuRichTextEdit;
    edit->setTextOrHtml(QString::fromUtf8(input.readAll()));
    const QString clean = edit->textOrHtml();
    auto *browser = new QTextBrowser;
    browser->setHtml(clean);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(titled(QStringLiteral("ZuRichTextEdit"), edit));
    layout->addWidget(titled(QStringLiteral("QTextBrowser reading toCleanHtml()"), browser));
    window.resize(1100, 560);
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc > 3) {
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly) || out.write(clean.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
