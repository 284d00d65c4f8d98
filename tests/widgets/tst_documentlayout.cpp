// SPDX-License-Identifier: MIT
// The editors' documents are laid out whole, whatever the order of loads, edits and paints.
#include <zurichtextedit.h>
#include <zutextedit.h>

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>
#include <memory>

namespace {

// Paragraphs of wrapped text, many more than the first step of Qt's lazy layout covers.
QString longText()
{
    static const QString line =
        QStringLiteral("A line of words that wraps once or twice in the narrow edit used here.");
    QStringList paragraphs;
    for (int i = 0; i < 400; ++i) {
        paragraphs << line.repeated(1 + i % 3);
        if (i % 7 == 0) {
            paragraphs << QString();
        }
    }
    return paragraphs.join(u'\n');
}

QString headingHtml()
{
    QString html;
    for (int i = 0; i < 150; ++i) {
        html += QStringLiteral("<h%1>Heading %2</h%1><p>%3</p>")
                    .arg(1 + i % 6)
                    .arg(i)
                    .arg(QStringLiteral("Words of a paragraph under the heading. ").repeated(4));
    }
    return html;
}

// Tables, lists and images among paragraphs and headings.
QString mixedHtml()
{
    QString html;
    for (int i = 0; i < 60; ++i) {
        html += QStringLiteral(
                    "<h2>Part %1</h2><p>Before the table, a paragraph of some words.</p>"
                    "<table border=\"1\"><tr><td>cell one</td><td>cell <b>two</b></td></tr>"
                    "<tr><td>three</td><td></td></tr></table>"
                    "<ul><li>item</li><li>item<ol><li>inner</li></ol></li></ul>"
                    "<p><img src=\"missing.png\" width=\"40\" height=\"30\"> after the image</p>")
                    .arg(i);
    }
    return html;
}

enum class Editor { Plain, Rich };
using Step = std::function<void(ZuTextEdit &)>;

std::unique_ptr<ZuTextEdit> shownEditor(Editor kind)
{
    std::unique_ptr<ZuTextEdit> edit =
        kind == Editor::Rich ? std::make_unique<ZuRichTextEdit>() : std::make_unique<ZuTextEdit>();
    edit->resize(300, 200);
    edit->show();
    QCoreApplication::processEvents();
    return edit;
}

ZuRichTextEdit &rich(ZuTextEdit &edit)
{
    return static_cast<ZuRichTextEdit &>(edit);
}

void typeAtTop(ZuTextEdit &edit)
{
    QTextCursor cursor(edit.document());
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_X);
}

// Any text as keys, as an input method delivers it: QTest::keyClicks() knows ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Numbers of the blocks that are shown but were given no lines. Laid out, every block has at
// least one line, an empty one too: that line gives it its height and holds the cursor.
QList<int> blocksWithoutLines(QTextDocument *document)
{
    // Finishes a layout still under way; a layout that wrongly thinks itself done stays as it is.
    document->documentLayout()->documentSize();
    QList<int> missing;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.isVisible() && block.layout()->lineCount() == 0) {
            missing << block.blockNumber();
        }
    }
    return missing;
}

qreal height(QTextDocument *document)
{
    return document->documentLayout()->documentSize().height();
}

// English, Arabic and Hebrew paragraphs, paragraphs that begin in one direction and go on in
// the other, and paragraphs without a letter that has a direction.
QString bidiText()
{
    return QStringList {
        QStringLiteral("An English paragraph long enough to wrap in the narrow edit used here."),
        QStringLiteral("\u0647\u0630\u0647 \u0641\u0642\u0631\u0629 \u0639\u0631\u0628\u064a\u0629 "
                       "\u0637\u0648\u064a\u0644\u0629 \u0628\u0645\u0627 \u064a\u0643\u0641\u064a "
                       "\u0644\u062a\u0644\u062a\u0641 \u0641\u064a \u0633\u0637\u0631\u064a\u0646 "
                       "\u0647\u0646\u0627 \u0648\u0647\u0646\u0627 123."),
        QStringLiteral(
            "\u05d6\u05d5\u05d4\u05d9 \u05e4\u05e1\u05e7\u05d4 "
            "\u05d1\u05e2\u05d1\u05e8\u05d9\u05ea, "
            "with English inside, \u05d5\u05e2\u05d5\u05d3 \u05e2\u05d1\u05e8\u05d9\u05ea."),
        QStringLiteral(
            "English first, then \u05e2\u05d1\u05e8\u05d9\u05ea and \u0639\u0631\u0628\u064a."),
        QStringLiteral("123 456 (789)"),
        QString(),
        QStringLiteral("\u200fA right-to-left mark before English."),
    }
        .join(u'\n');
}

QString englishText()
{
    return QStringList {
        QStringLiteral("An English paragraph long enough to wrap in the narrow edit used here."),
        QStringLiteral("Another, shorter."),
        QStringLiteral("123 456 (789)"),
        QString(),
        QStringLiteral("The last one."),
    }
        .join(u'\n');
}

// Where the lines of every block lie and where the cursor is drawn at every position.
QStringList geometry(QTextEdit &edit)
{
    QTextDocument *document = edit.document();
    document->documentLayout()->documentSize();
    QStringList out;
    const auto rect = [](const QRectF &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        out << QStringLiteral("block %1 at %2, direction %3")
                   .arg(block.blockNumber())
                   .arg(rect(layout->boundingRect().translated(layout->position())))
                   .arg(int(block.textDirection()));
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            out << QStringLiteral("  line %1: %2+%3 %4 natural %5")
                       .arg(i)
                       .arg(line.textStart())
                       .arg(line.textLength())
                       .arg(rect(line.rect()))
                       .arg(rect(line.naturalTextRect()));
        }
    }
    QTextCursor cursor(document);
    for (int position = 0; position < document->characterCount(); ++position) {
        cursor.setPosition(position);
        out << QStringLiteral("cursor %1: %2").arg(position).arg(rect(edit.cursorRect(cursor)));
    }
    return out;
}

} // namespace

class TestDocumentLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtAloneLosesLines();
    void laidOutAfterLoad_data();
    void laidOutAfterLoad();
    void directionAsInQt_data();
    void directionAsInQt();
};

// The fault worked around here, in Qt alone. Should this fail, Qt lays out whole documents by
// itself and DocumentLayoutGuard need not finish them.
void TestDocumentLayout::qtAloneLosesLines()
{
    QTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    QCoreApplication::processEvents();
    edit.setPlainText(longText());
    QTextCursor(edit.document()).insertText(QStringLiteral("x"));
    QVERIFY(!blocksWithoutLines(edit.document()).isEmpty());
}

void TestDocumentLayout::laidOutAfterLoad_data()
{
    QTest::addColumn<Editor>("kind");
    QTest::addColumn<Step>("load");
    QTest::addColumn<Step>("edit");

    const Step none = [](ZuTextEdit &) {};
    const Step typed = typeAtTop;
    // Typed once the lazy layout has got past the middle of the text.
    const Step typedLate = [](ZuTextEdit &edit) {
        QTextDocument *document = edit.document();
        const QTextBlock block = document->findBlockByNumber(document->blockCount() * 3 / 4);
        document->documentLayout()->blockBoundingRect(block);
        typeAtTop(edit);
    };
    const Step inserted = [](ZuTextEdit &edit) {
        QTextCursor cursor(edit.document()->findBlockByNumber(3));
        cursor.insertText(QStringLiteral("more "));
    };
    // As QSyntaxHighlighter does when it has set formats.
    const Step dirtied = [](ZuTextEdit &edit) {
        const QTextBlock block = edit.document()->findBlockByNumber(3);
        edit.document()->markContentsDirty(block.position(), block.length());
    };
    const Step firstLineFormat = [](ZuTextEdit &edit) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCursor(edit.document()).mergeBlockCharFormat(bold);
    };
    const Step plain = [](ZuTextEdit &edit) { edit.setPlainText(longText()); };
    const Step html = [](ZuTextEdit &edit) { edit.setHtml(headingHtml()); };
    const Step richPlain = [](ZuTextEdit &edit) { rich(edit).setTextOrHtml(longText()); };
    const Step richHtml = [](ZuTextEdit &edit) { rich(edit).setTextOrHtml(headingHtml()); };
    const Step richMixed = [](ZuTextEdit &edit) { rich(edit).setTextOrHtml(mixedHtml()); };
    // From the first paragraph into the second part, over a table, a list and an image.
    const Step boldOverTable = [](ZuTextEdit &edit) {
        QTextCursor cursor(edit.document()->findBlockByNumber(1));
        cursor.setPosition(edit.document()->find(QStringLiteral("Part 1")).position(),
                           QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
    };
    const Step newDocument = [](ZuTextEdit &edit) {
        auto *document = new QTextDocument(&edit);
        document->setPlainText(longText());
        edit.setDocument(document);
    };
    const Step toPlain = [](ZuTextEdit &edit) {
        rich(edit).setTextOrHtml(headingHtml());
        rich(edit).switchToPlainText();
    };

    QTest::newRow("setTextOrHtml, headings") << Editor::Rich << richHtml << none;
    QTest::newRow("setTextOrHtml, a heading first") << Editor::Rich << Step([](ZuTextEdit &edit) {
        rich(edit).setTextOrHtml(QStringLiteral("<h2>Heading Two</h2><p>Para.</p>"));
    }) << none;
    QTest::newRow("setTextOrHtml, headings, typed") << Editor::Rich << richHtml << typed;
    QTest::newRow("setTextOrHtml, plain, typed") << Editor::Rich << richPlain << typed;
    QTest::newRow("switchToPlainText, typed") << Editor::Rich << toPlain << typed;
    QTest::newRow("tables, lists, images, typed") << Editor::Rich << richMixed << typed;
    QTest::newRow("tables, lists, images, bold over them")
        << Editor::Rich << richMixed << boldOverTable;
    QTest::newRow("rich, setPlainText, inserted") << Editor::Rich << plain << inserted;
    QTest::newRow("setPlainText, typed") << Editor::Plain << plain << typed;
    QTest::newRow("setPlainText, typed late") << Editor::Plain << plain << typedLate;
    QTest::newRow("setTextOrHtml, headings, typed late") << Editor::Rich << richHtml << typedLate;
    QTest::newRow("tables, lists, images, typed late") << Editor::Rich << richMixed << typedLate;
    QTest::newRow("setPlainText, inserted") << Editor::Plain << plain << inserted;
    QTest::newRow("setHtml, typed") << Editor::Plain << html << typed;
    QTest::newRow("setPlainText, marked dirty") << Editor::Plain << plain << dirtied;
    QTest::newRow("rich, setTextOrHtml, marked dirty") << Editor::Rich << richHtml << dirtied;
    QTest::newRow("setPlainText, first line's own format")
        << Editor::Plain << plain << firstLineFormat;
    QTest::newRow("setDocument, typed") << Editor::Plain << newDocument << typed;
    QTest::newRow("rich, setDocument, inserted") << Editor::Rich << newDocument << inserted;
}

// A load and at once an edit, before the layout has had its turn: every block is laid out and
// the document is as high as when the layout was done before the edit.
void TestDocumentLayout::laidOutAfterLoad()
{
    QFETCH(Editor, kind);
    QFETCH(Step, load);
    QFETCH(Step, edit);

    const std::unique_ptr<ZuTextEdit> reference = shownEditor(kind);
    load(*reference);
    reference->document()->documentLayout()->documentSize();
    edit(*reference);

    const std::unique_ptr<ZuTextEdit> editor = shownEditor(kind);
    load(*editor);
    // A load is no edit.
    QCOMPARE(editor->document()->availableUndoSteps(), 0);
    edit(*editor);

    QCOMPARE(blocksWithoutLines(editor->document()), QList<int>());
    QCOMPARE(blocksWithoutLines(reference->document()), QList<int>());
    QCOMPARE(height(editor->document()), height(reference->document()));
    QCOMPARE(editor->toPlainText(), reference->toPlainText());
    QCOMPARE(editor->document()->availableUndoSteps(), reference->document()->availableUndoSteps());
}

void TestDocumentLayout::directionAsInQt_data()
{
    QTest::addColumn<Editor>("kind");
    QTest::addColumn<Qt::TextFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");

    const QString arabic = QStringLiteral("\u0639\u0631\u0628\u064a ");
    const QString hebrew = QStringLiteral("\u05e2\u05d1\u05e8\u05d9\u05ea ");
    const auto table = [](const QStringList &cells) {
        return QStringLiteral("<p>Before</p><table border=\"1\"><tr><td>%1</td><td>%2</td></tr>"
                              "</table><ul><li>%3</li><li>%4</li></ul>")
            .arg(cells.value(0), cells.value(1), cells.value(2), cells.value(3));
    };
    const Qt::TextFormat plain = Qt::PlainText;
    QTest::newRow("left-to-right") << Editor::Plain << plain << englishText() << QString();
    QTest::newRow("both directions") << Editor::Plain << plain << bidiText() << QString();
    QTest::newRow("rich, both directions") << Editor::Rich << plain << bidiText() << QString();
    QTest::newRow("table and list, both directions")
        << Editor::Rich << Qt::RichText
        << table({QStringLiteral("cell"), arabic, hebrew, QStringLiteral("item")}) << QString();
    // Typed at the start of the first paragraph, which then begins right-to-left.
    QTest::newRow("Arabic typed") << Editor::Plain << plain << englishText() << arabic;
    QTest::newRow("Hebrew typed") << Editor::Rich << plain << englishText() << hebrew;
    QTest::newRow("Arabic typed before a table")
        << Editor::Rich << Qt::RichText
        << table({QStringLiteral("cell"), QStringLiteral("cell"), QStringLiteral("item"),
                  QStringLiteral("item")})
        << arabic;
    QTest::newRow("English typed")
        << Editor::Plain << plain << bidiText() << QStringLiteral("English ");
    // The first and last right-to-left characters of each range Qt's tables have them in, some
    // outside the Basic Multilingual Plane: each turns its paragraph right-to-left.
    for (const char32_t letter :
         {0x0590, 0x08C9, 0x200F, 0xFB1D, 0xFEFE, 0x10800, 0x10FFF, 0x1E800, 0x1EFFF}) {
        const QString paragraph = QString::fromUcs4(&letter, 1) + QStringLiteral(" then English");
        QTest::addRow("right-to-left U+%04X", unsigned(letter))
            << Editor::Plain << plain << englishText() + QLatin1Char('\n') + paragraph << QString();
    }
    // Loaded by setTextOrHtml(), which reads the direction from its source where it can; in
    // HTML a right-to-left character may come as an entity alone.
    const Qt::TextFormat either = Qt::AutoText;
    QTest::newRow("text or HTML, plain, both directions")
        << Editor::Rich << either << bidiText() << QString();
    QTest::newRow("text or HTML, plain, left-to-right")
        << Editor::Rich << either << englishText() << QString();
    QTest::newRow("text or HTML, entities of no direction")
        << Editor::Rich << either
        << QStringLiteral("<p>Fish &amp; chips &lt;b&gt; &quot;q&quot;&nbsp;&mdash; &#8212; "
                          "&#x2019; & alone &c</p><p>More</p>&#x")
        << QString();
    // Qt's reader joins two entities of surrogates into one character.
    for (const char *entity :
         {"&#x5d0;", "&#X5D0;", "&#1575;", "&rlm;", "&#x10900;", "&#xD802;&#xDD00;"}) {
        QTest::addRow("text or HTML, right-to-left %s", entity)
            << Editor::Rich << either
            << QStringLiteral("<p>English first.</p><p>%1 then English &amp; more</p>")
                   .arg(QLatin1String(entity))
            << QString();
    }
}

// Lines, cursor positions, export and undo as a plain QTextEdit has them, with the same text
// and the same keys.
void TestDocumentLayout::directionAsInQt()
{
    QFETCH(Editor, kind);
    QFETCH(Qt::TextFormat, format);
    QFETCH(QString, text);
    QFETCH(QString, typed);

    const std::unique_ptr<ZuTextEdit> editor = shownEditor(kind);
    QTextEdit bare;
    bare.resize(editor->size());
    bare.show();
    QCoreApplication::processEvents();
    for (QTextEdit *edit : {static_cast<QTextEdit *>(editor.get()), &bare}) {
        if (format == Qt::AutoText && edit == editor.get()) {
            rich(*editor).setTextOrHtml(text);
        } else if (format == Qt::RichText
                   || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
            edit->setHtml(text);
        } else {
            edit->setPlainText(text);
        }
        edit->setTextCursor(QTextCursor(edit->document()));
        typeText(edit, typed);
    }

    QCOMPARE(geometry(*editor), geometry(bare));
    QCOMPARE(editor->toHtml(), bare.toHtml());
    QCOMPARE(editor->document()->availableUndoSteps(), bare.document()->availableUndoSteps());
}

QTEST_MAIN(TestDocumentLayout)
#include "tst_documentlayout.moc"
