// SPDX-License-Identifier: MIT
// Times the rich text edit against the plain Qt work it builds on, in one run, and prints one line
// per case: case, library time, baseline time, ratio.
//
//   clean html N MB      toCleanHtml() against toHtml() alone, on a document with many empty
//                        paragraphs and lists
//   tab / backspace      nesting an item of a long list and back, against the same keys on an
//                        equally long document without lists (where they type and erase a tab)
//   tab / bare nesting   the same Tab against QTextCursor::createList() for that one item on a
//                        plain QTextEdit: the relayout and renumbering any nesting costs
//   keystroke            typing and erasing a letter inside an item of a long list, against the
//                        same in an equally long plain document
//   set html N MB        setTextOrHtml() against QTextEdit::setHtml()
//   set headings N MB    the same, shown, until painted, on text with about 1,100 headings a MB
//                        (levels 1 to 3): the heading styles are restored after the load
//
// Usage: bench_richtext [--only clean|lists|html|headings] [megabytes...]   (default: 1 10)

#include "../benchcommon.h"

#include <zurichtextedit.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <cstdio>
#include <functional>

namespace {

// About @p size characters of text: paragraphs, one empty paragraph in four, and every tenth
// stretch a numbered list with a nested bullet list.
QString richHtml(qsizetype size)
{
    static const QString sentence =
        QStringLiteral("Lorem <b>ipsum</b> dolor sit amet, <i>consectetur</i> adipiscing elit. ");
    QString html;
    qsizetype text = 0;
    for (int i = 0; text < size; ++i) {
        if (i % 10 == 9) {
            html += QStringLiteral("<ol><li>one</li><li>two<ul><li>inner</li><li>inner</li>"
                                   "</ul></li><li>three</li></ol>");
            text += 25;
        } else if (i % 4 == 3) {
            html += QStringLiteral("<p></p>");
        } else {
            html += QStringLiteral("<p>") + sentence + sentence + QStringLiteral("</p>");
            text += 2 * 58;
        }
    }
    return html;
}

// About @p size characters of paragraphs with a heading before about every 950 characters of
// text, as in manuals and books.
QString headingHtml(qsizetype size)
{
    static const QString sentence = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while every good story grows. ");
    QString html;
    qsizetype text = 0;
    for (int i = 0; text < size; ++i) {
        const int level = i % 12 == 0 ? 1 : 2 + i % 2;
        html += QStringLiteral("<h%1>Section %2</h%1>").arg(level).arg(i);
        html += QStringLiteral("<p>") + sentence.repeated(6) + QStringLiteral("</p>");
        html += QStringLiteral("<p>") + sentence.repeated(6) + QStringLiteral("</p>");
        text += 12 + 12 * sentence.size();
    }
    return html;
}

void press(QWidget *widget, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::processEvents();
}

// An edit holding @p items blocks, in one numbered list or as plain paragraphs.
void fillBlocks(ZuRichTextEdit &edit, int items, bool list)
{
    edit.clear();
    QTextCursor cursor(edit.document());
    cursor.beginEditBlock();
    for (int i = 0; i < items; ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        cursor.insertText(QStringLiteral("item number %1 of the list").arg(i));
    }
    if (list) {
        cursor.select(QTextCursor::Document);
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDecimal);
        cursor.createList(format);
    }
    cursor.endEditBlock();
    edit.document()->clearUndoRedoStacks();
}

void placeAt(ZuRichTextEdit &edit, int block, int offset)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, offset);
    edit.setTextCursor(cursor);
}

void benchCleanHtml(qsizetype megabytes)
{
    ZuRichTextEdit edit;
    edit.setTextOrHtml(richHtml(megabytes << 20));
    QString clean;
    QString plain;
    const int runs = megabytes > 2 ? 2 : 5;
    const double library = timeIt(runs, [&] { clean = edit.toCleanHtml(); });
    const double baseline = timeIt(runs, [&] { plain = edit.toHtml(); });
    report(QStringLiteral("clean html %1 MB").arg(megabytes), library, baseline);
}

// What nesting one item costs in Qt alone: the item gets a list of its own, the items after it
// are renumbered and laid out again.
double bareNesting(int items)
{
    constexpr int rounds = 20;
    ZuRichTextEdit shape;
    QTextEdit plain;
    plain.resize(600, 400);
    plain.show();
    fillBlocks(shape, items, true);
    plain.setDocument(shape.document()->clone(&plain));
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        QTextCursor cursor(plain.document()->findBlockByNumber(items / 2));
        QTextListFormat format = cursor.currentList()->format();
        format.setIndent(2);
        total += timeIt(1, [&] {
            cursor.createList(format);
            QCoreApplication::processEvents();
        });
        plain.document()->undo();
        QCoreApplication::processEvents();
    }
    return total / rounds;
}

void benchListKeys(ZuRichTextEdit &edit, int items)
{
    constexpr int rounds = 20;
    const int middle = items / 2;
    double keys[2][2];
    for (int list = 0; list < 2; ++list) {
        fillBlocks(edit, items, list == 1);
        double tab = 0;
        double backspace = 0;
        for (int i = 0; i < rounds; ++i) {
            placeAt(edit, middle, 0);
            tab += timeIt(1, [&] { press(&edit, Qt::Key_Tab, QStringLiteral("\t")); });
            if (list == 0) {
                placeAt(edit, middle, 1);
            }
            backspace += timeIt(1, [&] { press(&edit, Qt::Key_Backspace); });
        }
        keys[list][0] = tab / rounds;
        keys[list][1] = backspace / rounds;
    }
    report(QStringLiteral("tab in a %1-item list").arg(items), keys[1][0], keys[0][0]);
    report(QStringLiteral("tab / bare nesting, %1 items").arg(items), keys[1][0],
           bareNesting(items));
    report(QStringLiteral("backspace in a %1-item list").arg(items), keys[1][1], keys[0][1]);
}

void benchKeystroke(ZuRichTextEdit &edit, int items)
{
    constexpr int rounds = 50;
    double typed[2];
    for (int list = 0; list < 2; ++list) {
        fillBlocks(edit, items, list == 1);
        placeAt(edit, items / 2, 5);
        typed[list] = timeIt(rounds, [&] {
            press(&edit, Qt::Key_X, QStringLiteral("x"));
            press(&edit, Qt::Key_Backspace);
        });
    }
    report(QStringLiteral("keystroke in a %1-item list").arg(items), typed[1], typed[0]);
}

void benchSetHtml(qsizetype megabytes)
{
    const QString html = richHtml(megabytes << 20);
    ZuRichTextEdit edit;
    QTextEdit plain;
    const double library = timeIt(2, [&] { edit.setTextOrHtml(html); });
    const double baseline = timeIt(2, [&] { plain.setHtml(html); });
    report(QStringLiteral("set html %1 MB").arg(megabytes), library, baseline);
}

// Shown, until the first paint: the layout is what made restoring the heading styles costly.
void benchSetHeadings(qsizetype megabytes)
{
    const QString html = headingHtml(megabytes << 20);
    ZuRichTextEdit edit;
    QTextEdit plain;
    for (QTextEdit *widget : {static_cast<QTextEdit *>(&edit), &plain}) {
        widget->resize(600, 400);
        widget->show();
    }
    QCoreApplication::processEvents();
    const int runs = megabytes > 2 ? 5 : 9;
    const Medians times = interleaved(
        runs,
        [&] {
            edit.setTextOrHtml(html);
            edit.repaint();
        },
        [&] {
            plain.setHtml(html);
            plain.repaint();
        });
    report(QStringLiteral("set headings %1 MB").arg(megabytes), times.library, times.baseline);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QString only;
    QList<qsizetype> sizes;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--only" && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else {
            sizes << QByteArray(argv[i]).toLongLong();
        }
    }
    if (sizes.isEmpty()) {
        sizes = {1, 10};
    }
    const auto wanted = [&only](const char *name) { return only.isEmpty() || only == name; };
    if (wanted("clean")) {
        for (qsizetype mb : std::as_const(sizes)) {
            benchCleanHtml(mb);
        }
    }
    if (wanted("lists")) {
        ZuRichTextEdit edit;
        edit.resize(600, 400);
        edit.show();
        for (int items : {1000, 5000}) {
            benchListKeys(edit, items);
            benchKeystroke(edit, items);
        }
    }
    for (qsizetype mb : std::as_const(sizes)) {
        if (wanted("html")) {
            benchSetHtml(mb);
        }
        if (wanted("headings")) {
            benchSetHeadings(mb);
        }
    }
    return 0;
}
