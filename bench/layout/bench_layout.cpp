// SPDX-License-Identifier: MIT
// Times what Qt's document layout costs in ZuTextEdit against a bare QTextEdit, both shown, in
// one run, and prints one line per case: case, library time, baseline time, ratio. Medians of
// interleaved runs; the text is the system's licence texts, repeated to the size.
//
//   open N MB              setPlainText() until painted
//   open and type N MB     setPlainText() and at once a key, until the document is laid out
//                          whole; the baseline finishes its layout before the key, as it must
//                          (a key during Qt's lazy layout leaves the rest of the text unlaid)
//   keystroke top N MB     a letter typed and erased at the top of a laid out document
//   resize N MB            a narrower and a wider edit, each until painted: Qt lays the text
//                          out again, lazily
//   edit at P% of lazy layout N MB
//                          setPlainText(), the event loop until Qt's lazy layout has got to P%
//                          of the text, then a key at the top: the key alone. The baseline is
//                          fast only by getting it wrong: its walk takes the layout for done and
//                          leaves the text after P% without lines for good
//   5 keys at P% of lazy layout N MB
//                          the same, then five keys 20 ms of event loop apart: the keys alone
//
// Usage: bench_layout [megabytes...]   (default: 1 5)

#include "../benchcommon.h"

#include <zutextedit.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString licenceText(qsizetype size)
{
    const QDir dir(QStringLiteral("/usr/share/common-licenses"));
    QString all;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            all += QString::fromUtf8(file.readAll());
        }
    }
    if (all.isEmpty()) {
        all = QStringLiteral("Words of a paragraph for the layout to wrap and walk.\n");
    }
    QString text;
    text.reserve(size + all.size());
    while (text.size() < size) {
        text += all;
    }
    text.truncate(size);
    return text;
}

void press(QWidget *widget, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

void finishLayout(QTextEdit &edit)
{
    edit.document()->documentLayout()->documentSize();
}

void toTop(QTextEdit &edit)
{
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::NextWord);
    edit.setTextCursor(cursor);
}

void benchOpen(QTextEdit &edit, QTextEdit &plain, const QString &text, const QString &size)
{
    const auto open = [&text](QTextEdit &e) {
        e.clear();
        QCoreApplication::processEvents();
        return [&e, &text] {
            e.setPlainText(text);
            e.repaint();
        };
    };
    Medians times {0, 0};
    constexpr int runs = 9;
    std::vector<double> library;
    std::vector<double> baseline;
    for (int i = 0; i < runs; ++i) {
        library.push_back(timeIt(1, open(edit)));
        baseline.push_back(timeIt(1, open(plain)));
    }
    std::sort(library.begin(), library.end());
    std::sort(baseline.begin(), baseline.end());
    times = {library[runs / 2], baseline[runs / 2]};
    report(QStringLiteral("open %1").arg(size), times.library, times.baseline);

    const Medians typed = interleaved(
        3,
        [&] {
            edit.setPlainText(text);
            toTop(edit);
            press(&edit, Qt::Key_X, QStringLiteral("x"));
            finishLayout(edit);
        },
        [&] {
            plain.setPlainText(text);
            finishLayout(plain);
            toTop(plain);
            press(&plain, Qt::Key_X, QStringLiteral("x"));
        });
    report(QStringLiteral("open and type %1").arg(size), typed.library, typed.baseline);
}

void benchKeystroke(QTextEdit &edit, QTextEdit &plain, const QString &text, const QString &size)
{
    for (QTextEdit *e : {&edit, &plain}) {
        e->setPlainText(text);
        finishLayout(*e);
        QCoreApplication::processEvents();
        toTop(*e);
    }
    const auto keystroke = [](QTextEdit &e) {
        return [&e] {
            press(&e, Qt::Key_X, QStringLiteral("x"));
            QCoreApplication::processEvents();
            press(&e, Qt::Key_Backspace);
            QCoreApplication::processEvents();
        };
    };
    const Medians times = interleaved(15, keystroke(edit), keystroke(plain));
    report(QStringLiteral("keystroke top %1").arg(size), times.library / 2, times.baseline / 2);
}

void benchResize(QTextEdit &edit, QTextEdit &plain, const QString &size)
{
    const auto resize = [](QTextEdit &e) {
        return [&e] {
            for (int width : {700, 800}) {
                e.resize(width, 600);
                e.repaint();
                QCoreApplication::processEvents();
            }
        };
    };
    const Medians times = interleaved(9, resize(edit), resize(plain));
    report(QStringLiteral("resize %1").arg(size), times.library, times.baseline);
}

// Runs the event loop, and with it Qt's lazy layout, until the text at @p percent has lines.
void layOutLazilyTo(QTextEdit &edit, int percent)
{
    QTextDocument *document = edit.document();
    const QTextBlock block =
        document->findBlock(int(qint64(document->characterCount()) * percent / 100));
    while (block.layout()->lineCount() == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void runEventLoop(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds - int(timer.elapsed()));
    }
}

void benchEditDuringLayout(QTextEdit &edit, QTextEdit &plain, const QString &text,
                           const QString &size, int keys)
{
    for (const int percent : {10, 50, 90}) {
        std::vector<double> times[2];
        for (int i = 0; i < 5; ++i) {
            int which = 0;
            for (QTextEdit *e : {static_cast<QTextEdit *>(&edit), &plain}) {
                e->setPlainText(text);
                layOutLazilyTo(*e, percent);
                toTop(*e);
                double total = 0;
                for (int key = 0; key < keys; ++key) {
                    if (key > 0) {
                        runEventLoop(20);
                    }
                    total += timeIt(1, [e] { press(e, Qt::Key_X, QStringLiteral("x")); });
                }
                times[which++].push_back(total);
                finishLayout(*e);
            }
        }
        for (std::vector<double> &t : times) {
            std::sort(t.begin(), t.end());
        }
        const QString what =
            keys == 1 ? QStringLiteral("edit") : QStringLiteral("%1 keys").arg(keys);
        report(QStringLiteral("%1 at %2% of lazy layout %3").arg(what).arg(percent).arg(size),
               times[0][times[0].size() / 2], times[1][times[1].size() / 2]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QList<qsizetype> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes << QByteArray(argv[i]).toLongLong();
    }
    if (sizes.isEmpty()) {
        sizes = {1, 5};
    }
    ZuTextEdit edit;
    QTextEdit plain;
    for (QTextEdit *e : {static_cast<QTextEdit *>(&edit), &plain}) {
        e->resize(800, 600);
        e->show();
    }
    QCoreApplication::processEvents();
    for (qsizetype mb : std::as_const(sizes)) {
        const QString text = licenceText(mb << 20);
        const QString size = QStringLiteral("%1 MB").arg(mb);
        benchOpen(edit, plain, text, size);
        benchKeystroke(edit, plain, text, size);
        benchResize(edit, plain, size);
        benchEditDuringLayout(edit, plain, text, size, 1);
        benchEditDuringLayout(edit, plain, text, size, 5);
    }
    return 0;
}
