// SPDX-License-Identifier: MIT
// The cost of keeping the rich-text actions in step with the cursor: moving the cursor through a
// rich document in a ZuRichTextWidget with every action created, against the same moves in the
// same widget without actions. Prints one line per case: case, library time, baseline time,
// ratio. The per-move figures of the different document sizes show whether the cost is flat.
//
// Usage: bench_richwidget [megabytes...]   (default: 0.25 1 4)

#include "../benchcommon.h"

#include <zurichtextwidget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextCursor>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Cursor moves per case: enough for a stable figure, the same for every document size.
constexpr int Moves = 20000;
constexpr int Runs = 5;

// Paragraphs of words with bold, italic, coloured and sized runs, headings and nested lists, so
// that moving the cursor keeps changing both the character and the paragraph format.
QString generateHtml(qsizetype plainSize)
{
    static const char *const words[] = {"lorem", "ipsum",  "dolor",      "sit", "amet",   "elit",
                                        "sed",   "tempor", "incididunt", "ut",  "labore", "magna"};
    const int wordCount = int(sizeof(words) / sizeof(words[0]));
    QString html = QStringLiteral("<html><body>");
    qsizetype plain = 0;
    int paragraph = 0;
    int word = 0;
    const auto paragraphText = [&](int length) {
        QString out;
        for (int i = 0; i < length; ++i, ++word) {
            const QLatin1String w(words[(word * 7 + paragraph) % wordCount]);
            plain += w.size() + 1;
            if (word % 7 == 0) {
                out += QLatin1String("<b>") + w + QLatin1String("</b> ");
            } else if (word % 11 == 0) {
                out += QLatin1String("<i>") + w + QLatin1String("</i> ");
            } else if (word % 13 == 0) {
                out += QLatin1String("<span style='color:#a00000; font-size:14pt'>") + w
                    + QLatin1String("</span> ");
            } else {
                out += w + QLatin1Char(' ');
            }
        }
        return out;
    };
    while (plain < plainSize) {
        if (paragraph % 25 == 0) {
            html += QLatin1String("<h2>") + paragraphText(4) + QLatin1String("</h2>");
        } else if (paragraph % 10 == 0) {
            html += QLatin1String("<ol><li>") + paragraphText(8) + QLatin1String("<ul><li>")
                + paragraphText(8) + QLatin1String("</li></ul></li><li>") + paragraphText(8)
                + QLatin1String("</li></ol>");
        } else {
            html += (paragraph % 6 == 0 ? QLatin1String("<p align=center>") : QLatin1String("<p>"))
                + paragraphText(60) + QLatin1String("</p>");
        }
        ++paragraph;
    }
    return html + QLatin1String("</body></html>");
}

struct Editor
{
    explicit Editor(const QString &html)
    {
        edit.setTextOrHtml(html);
        edit.resize(800, 600);
        edit.show();
        QApplication::processEvents();
    }

    void createActions() { actions = edit.createActions(); }

    void putIntoToolBar()
    {
        // Tool-bar combo boxes and buttons follow the actions as well.
        bar = std::make_unique<QToolBar>();
        bar->addActions(actions);
        bar->show();
        QApplication::processEvents();
    }

    // Jumps spread evenly over the whole document.
    void jumpThrough()
    {
        const int length = edit.document()->characterCount() - 1;
        QTextCursor cursor = edit.textCursor();
        for (int k = 0; k < Moves; ++k) {
            cursor.setPosition(int((qint64(k) * 7919 % Moves) * length / Moves));
            edit.setTextCursor(cursor);
        }
    }

    // Word by word from the start, as Ctrl+Right does it.
    void stepByWords()
    {
        edit.setTextCursor(QTextCursor(edit.document()));
        for (int k = 0; k < Moves; ++k) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
            QApplication::sendEvent(&edit, &press);
        }
    }

    ZuRichTextWidget edit;
    QList<QAction *> actions;
    std::unique_ptr<QToolBar> bar;
};

QString perMove(double ms)
{
    return QString::number(ms * 1000.0 / Moves, 'f', 2) + QLatin1String(" us/move");
}

// The same widget and document throughout: first without actions (the baseline), then with
// every action created, then with the actions in a tool bar as well.
void runSize(double megabytes)
{
    const QString html = generateHtml(qsizetype(megabytes * 1024 * 1024));
    const QString size = QString::number(megabytes) + QLatin1String(" MB");
    Editor editor(html);
    // One pass lays the whole document out, so that layout is not what is timed.
    editor.jumpThrough();

    const double jumps = timeIt(Runs, [&] { editor.jumpThrough(); });
    const double words = timeIt(Runs, [&] { editor.stepByWords(); });
    const double jumpsAgain = timeIt(Runs, [&] { editor.jumpThrough(); });
    report(QLatin1String("jumps, no actions, twice (noise), ") + size, jumpsAgain, jumps,
           perMove(jumpsAgain));

    editor.createActions();
    const double jumpsActions = timeIt(Runs, [&] { editor.jumpThrough(); });
    const double wordsActions = timeIt(Runs, [&] { editor.stepByWords(); });
    report(QLatin1String("jumps, every action, ") + size, jumpsActions, jumps,
           perMove(jumpsActions) + QLatin1String(" against ") + perMove(jumps));
    report(QLatin1String("Ctrl+Right, every action, ") + size, wordsActions, words,
           perMove(wordsActions) + QLatin1String(" against ") + perMove(words));

    editor.putIntoToolBar();
    const double jumpsBar = timeIt(Runs, [&] { editor.jumpThrough(); });
    const double wordsBar = timeIt(Runs, [&] { editor.stepByWords(); });
    report(QLatin1String("jumps, actions in a tool bar, ") + size, jumpsBar, jumps,
           perMove(jumpsBar));
    report(QLatin1String("Ctrl+Right, actions in a tool bar, ") + size, wordsBar, words,
           perMove(wordsBar));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QList<double> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes << QString::fromLocal8Bit(argv[i]).toDouble();
    }
    if (sizes.isEmpty()) {
        sizes = {0.25, 1, 4};
    }
    for (double megabytes : std::as_const(sizes)) {
        runSize(megabytes);
    }
    return 0;
}
