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

} // namespace

class TestDocumentLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtAloneLosesLines();
    void laidOutAfterLoad_data();
    void laidOutAfterLoad();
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
    QTest::newRow("rich, setPlainText, inserted") << Editor::Rich << plain << inserted;
    QTest::newRow("setPlainText, typed") << Editor::Plain << plain << typed;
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
    edit(*editor);

    QCOMPARE(blocksWithoutLines(editor->document()), QList<int>());
    QCOMPARE(blocksWithoutLines(reference->document()), QList<int>());
    QCOMPARE(height(editor->document()), height(reference->document()));
    QCOMPARE(editor->toPlainText(), reference->toPlainText());
    QCOMPARE(editor->document()->availableUndoSteps(), reference->document()->availableUndoSteps());
}

QTEST_MAIN(TestDocumentLayout)
#include "tst_documentlayout.moc"
