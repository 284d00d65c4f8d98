// SPDX-License-Identifier: MIT
#include "listfixture.h"

#include <zurichtextedit.h>

#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QVBoxLayout>

#include <functional>

namespace {

// Exercises a text editor that starts in plain mode and turns rich when formatting is applied. A
// table pairs each character setter with the text property and value it must leave behind, and one
// data-driven test runs all of them at several cursor positions. The other tests cover headings,
// lists, special keys, undo and the way text is stored and read back. They mostly share a pattern:
// fill the document, place the cursor with a helper, call a method or send a key, then inspect the
// document's blocks and fragments, often followed by a single undo that must restore the earlier
// state.
struct CharCase
{
    const char *name;
    std::function<void(ZuRichTextEdit &)> apply;
    // A QTextFormat property id. marked() and charFormat() look it up directly, so one test body
    // serves setters of different types.
    int property;
    QVariant value;
};

const QList<CharCase> &charCases()
{
    // Built on the first call and kept, so the indexes that charFormat_data() puts in its rows
    // mean the same cases when charFormat() looks them up.
    static const QList<CharCase> cases = {
        {"bold", [](ZuRichTextEdit &e) { e.setTextBold(true); }, QTextFormat::FontWeight,
         QVariant(700)},
        {"italic", [](ZuRichTextEdit &e) { e.setTextItalic(true); }, QTextFormat::FontItalic,
         QVariant(true)},
        {"underline", [](ZuRichTextEdit &e) { e.setTextUnderline(true); },
         QTextFormat::TextUnderlineStyle, QVariant(1)},
        {"strike-out", [](ZuRichTextEdit &e) { e.setTextStrikeOut(true); },
         QTextFormat::FontStrikeOut, QVariant(true)},
        {"foreground", [](ZuRichTextEdit &e) { e.setTextForegroundColor(Qt::red); },
         QTextFormat::ForegroundBrush, QVariant(QBrush(Qt::red))},
        {"background", [](ZuRichTextEdit &e) { e.setTextBackgroundColor(Qt::yellow); },
         QTextFormat::BackgroundBrush, QVariant(QBrush(Qt::yellow))},
        {"family", [](ZuRichTextEdit &e) { e.setFontFamily(QStringLiteral("Serif")); },
         QTextFormat::FontFamilies, QVariant(QStringList {QStringLiteral("Serif")})},
        {"size", [](ZuRichTextEdit &e) { e.setFontSize(17); }, QTextFormat::FontPointSize,
         QVariant(17.0)},
        {"font", [](ZuRichTextEdit &e) { e.setFont(QFont(QStringLiteral("Serif"), 13)); },
         QTextFormat::FontPointSize, QVariant(13.0)},
        {"superscript", [](ZuRichTextEdit &e) { e.setTextSuperScript(true); },
         QTextFormat::TextVerticalAlignment, QVariant(1)},
        {"subscript", [](ZuRichTextEdit &e) { e.setTextSubScript(true); },
         QTextFormat::TextVerticalAlignment, QVariant(2)},
    };
    return cases;
}

// Which characters of the text carry the property with the value, as a string of 0 and 1.
QString marked(const QTextDocument *document, int property, const QVariant &value)
{
    QString out;
    // QTextCursor wants a document it may change. The cursor here only moves and reads, so the
    // cast does not lead to an edit.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    while (!cursor.atEnd()) {
        // The move comes before the read because charFormat() describes the character before the
        // cursor. At the start of a block that is not empty it describes the character after it
        // instead, so the mark for a line break copies the format of the next line's first
        // character.
        cursor.movePosition(QTextCursor::NextCharacter);
        out += cursor.charFormat().property(property) == value ? u'1' : u'0';
    }
    return out;
}

// Puts the editor's cursor at position, with a selection when an anchor is given. An anchor above
// position makes a backward selection; a negative one means no selection. The anchor is set first,
// as the second move keeps it.
QTextCursor cursorAt(ZuRichTextEdit &edit, int position, int anchor = -1)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    return cursor;
}

} // namespace

// Most slots build an editor of their own, so mode, undo history and typing format start fresh in
// each one.
class TestZuRichTextEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metaData();
    void charFormat_data();
    void charFormat();
    void superAndSubScriptShareOneProperty();
    void undoFormatStaysInText_data();
    void undoFormatStaysInText();
    void focusAndMode_data();
    void focusAndMode();
    void paragraphFormats();
    void enableRichTextModeOnce();
    void switchToPlainText();
    void textOrHtml();
    void plainTextReadsBack_data();
    void plainTextReadsBack();
    void headingLevel_data();
    void headingLevel();
    void headingOverSelectedBlocks();
    void headingOnEmptyLine_data();
    void headingOnEmptyLine();
    void basicTextKeepsOtherFormatting();
    void headingJoins_data();
    void headingJoins();
    void returnInHeading_data();
    void returnInHeading();
    void everyKeyReportsCursor();
    void undoingAllTypesBodyText_data();
    void undoingAllTypesBodyText();
    void listKeysGoToTheList();
    void listKeyDoesNotAlsoJoinHeadings();
    void shiftTab_data();
    void shiftTab();
    void editKeysRegroupLists_data();
    void editKeysRegroupLists();
    void horizontalRule();
};

void TestZuRichTextEdit::metaData()
{
    const QMetaObject &mo = ZuRichTextEdit::staticMetaObject;
    QVERIFY(mo.indexOfEnumerator("Mode") >= 0);
    // The signature must be spelled as moc records it, with the enum qualified by its class, or
    // the lookup does not find the signal.
    const QMetaMethod signal = mo.method(mo.indexOfSignal("textModeChanged(ZuRichTextEdit::Mode)"));
    QCOMPARE(signal.parameterMetaType(0), QMetaType::fromType<ZuRichTextEdit::Mode>());
    // The numbers are fixed as well as the names, so reordering the enum fails here.
    QCOMPARE(int(ZuRichTextEdit::Plain), 0);
    QCOMPARE(int(ZuRichTextEdit::Rich), 1);

    // Compared as a list, so the order counts too: it is the order of declaration in the class. A
    // slot that is added, removed, renamed or moved there needs the same change here.
    const QStringList expected = {"alignLeft()",
                                  "alignCenter()",
                                  "alignRight()",
                                  "alignJustify()",
                                  "makeRightToLeft()",
                                  "makeLeftToRight()",
                                  "setListStyle(int)",
                                  "indentListMore()",
                                  "indentListLess()",
                                  "setFontFamily(QString)",
                                  "setFontSize(int)",
                                  "setFont(QFont)",
                                  "setTextBold(bool)",
                                  "setTextItalic(bool)",
                                  "setTextUnderline(bool)",
                                  "setTextStrikeOut(bool)",
                                  "setTextForegroundColor(QColor)",
                                  "setTextBackgroundColor(QColor)",
                                  "insertHorizontalRule()",
                                  "switchToPlainText()",
                                  "toCleanHtml()",
                                  "setTextSuperScript(bool)",
                                  "setTextSubScript(bool)",
                                  "setHeadingLevel(int)",
                                  "insertPlainTextImplementation()"};
    QStringList declared;
    // Starting at methodOffset() leaves out the inherited methods, and the test for the slot type
    // leaves out the signals.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        if (mo.method(i).methodType() == QMetaMethod::Slot) {
            declared << QString::fromLatin1(mo.method(i).methodSignature());
        }
    }
    QCOMPARE(declared, expected);

    // The export answers through the meta-object system too.
    ZuRichTextEdit edit;
    QVERIFY(QMetaType::fromName("ZuRichTextEdit::Mode").isValid());
    edit.setTextOrHtml(QStringLiteral("<b>bold</b>"));
    QString html;
    // invokeMethod returns false when the name or the return type does not match, so this checks
    // that the slot can be called by name and returns a QString.
    QVERIFY(QMetaObject::invokeMethod(&edit, "toCleanHtml", Q_RETURN_ARG(QString, html)));
    QCOMPARE(html, edit.toCleanHtml());
    QVERIFY(html.contains(QLatin1String("font-weight:700")));
}

void TestZuRichTextEdit::charFormat_data()
{
    QTest::addColumn<int>("index");
    // "beta" covers positions 6 to 10. At 8 the cursor is inside and the whole word is formatted,
    // marks 6 to 9. At 6 and 10 it only touches the word, so the text stays as it is and just the
    // typing format changes.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("typing");

    // "alpha beta gamma": inside "beta", at its start and end, and a selection in "alpha".
    for (int i = 0; i < charCases().size(); ++i) {
        const char *name = charCases().at(i).name;
        QTest::addRow("%s inside word", name)
            << i << 8 << -1 << QStringLiteral("0000001111000000") << true;
        QTest::addRow("%s word start", name)
            << i << 6 << -1 << QStringLiteral("0000000000000000") << true;
        QTest::addRow("%s word end", name)
            << i << 10 << -1 << QStringLiteral("0000000000000000") << true;
        // Position 3 with anchor 1 is a backward selection of "lp", so only the marks 1 and 2 are
        // set and not the rest of "alpha".
        QTest::addRow("%s selection", name)
            << i << 3 << 1 << QStringLiteral("0110000000000000") << true;
    }
}

void TestZuRichTextEdit::charFormat()
{
    QFETCH(int, index);
    QFETCH(int, position);
    QFETCH(int, anchor);
    QFETCH(QString, marks);
    const CharCase &c = charCases().at(index);

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("alpha beta gamma"));
    cursorAt(edit, position, anchor);
    QSignalSpy modes(&edit, &ZuRichTextEdit::textModeChanged);
    c.apply(edit);
    QCOMPARE(marked(edit.document(), c.property, c.value), marks);
    // The next typed text carries the format too, and the user's cursor did not move.
    QCOMPARE(edit.currentCharFormat().property(c.property), c.value);
    // A setter that selects the word to format it must do so with a cursor of its own, or the
    // user's position and anchor would change here.
    QCOMPARE(edit.textCursor().position(), position);
    QCOMPARE(edit.textCursor().anchor(), anchor < 0 ? position : anchor);
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Rich);
    // The first format switches the mode from plain to rich, which must be announced once even
    // where no character changed.
    QCOMPARE(modes.count(), 1);
    // At a word's edge the text was not changed, so there is no format to take back. Elsewhere one
    // undo has to clear all the marks.
    if (marks.contains(u'1')) {
        edit.undo();
        QCOMPARE(marked(edit.document(), c.property, c.value), QStringLiteral("0000000000000000"));
    }
}

void TestZuRichTextEdit::superAndSubScriptShareOneProperty()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("word"));
    cursorAt(edit, 4, 0);
    // Reads the first fragment from the document on each call, so it sees the result of the setter
    // just before it.
    const auto alignment = [&edit] {
        return QTextCursor(edit.document())
            .block()
            .begin()
            .fragment()
            .charFormat()
            .verticalAlignment();
    };
    edit.setTextSubScript(true);
    edit.setTextSuperScript(true);
    QCOMPARE(alignment(), QTextCharFormat::AlignSuperScript);
    edit.setTextSubScript(true);
    // Both setters write the same property, so switching superscript off also clears the subscript
    // set on the line above.
    edit.setTextSuperScript(false);
    QCOMPARE(alignment(), QTextCharFormat::AlignNormal);
}

void TestZuRichTextEdit::undoFormatStaysInText_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    // "word" covers positions 6 to 10 after "Title" and the line break. The three rows reach the
    // same four characters by a selection in either direction and by a cursor without one.
    QTest::newRow("selected forwards") << 6 << 10;
    QTest::newRow("selected backwards") << 10 << 6;
    QTest::newRow("inside the word") << 8 << 8;
}

// Undoing a format leaves the cursor at the text it changed (Qt warns of a position out of
// range and puts it at the start when the format went in twice).
void TestZuRichTextEdit::undoFormatStaysInText()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("Title\nword"));
    cursorAt(edit, position, anchor);
    edit.setTextBold(true);
    // Five zeros for "Title", then five ones for a word of four letters: the mark for the line
    // break already reads the format of the "w" after it.
    QCOMPARE(marked(edit.document(), QTextFormat::FontWeight, 700), QStringLiteral("0000011111"));
    edit.undo();
    QCOMPARE(marked(edit.document(), QTextFormat::FontWeight, 700), QStringLiteral("0000000000"));
    // 6 is where "word" starts. The line before it is there so that a cursor thrown back to the
    // start of the document can be told from one that stayed.
    QVERIFY2(edit.textCursor().position() >= 6,
             qPrintable(QString::number(edit.textCursor().position())));
}

void TestZuRichTextEdit::focusAndMode_data()
{
    // An index into the actions array in focusAndMode(), so the rows and that array must keep the
    // same order.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("takesFocus");
    QTest::addColumn<bool>("rich");

    QTest::newRow("bold") << 0 << true << true;
    QTest::newRow("align centre") << 1 << true << true;
    QTest::newRow("right to left") << 2 << true << true;
    QTest::newRow("list style") << 3 << true << true;
    QTest::newRow("heading") << 4 << true << true;
    QTest::newRow("indent list more") << 5 << false << true;
    // The text is not in a list, so there is nothing to move out. This is the one action of the
    // eight that leaves the editor in plain mode.
    QTest::newRow("indent list less") << 6 << false << false;
    QTest::newRow("horizontal rule") << 7 << false << true;
}

void TestZuRichTextEdit::focusAndMode()
{
    QFETCH(int, action);
    QFETCH(bool, takesFocus);
    QFETCH(bool, rich);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *edit = new ZuRichTextEdit(QStringLiteral("some text"), &window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so the checks below mean nothing until the
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus starts in the other widget, so that an action that takes it can be told from one
    // that does not.
    other->setFocus();
    QVERIFY(other->hasFocus());

    const std::function<void()> actions[] = {
        [edit] { edit->setTextBold(true); },  [edit] { edit->alignCenter(); },
        [edit] { edit->makeRightToLeft(); },  [edit] { edit->setListStyle(4); },
        [edit] { edit->setHeadingLevel(2); }, [edit] { edit->indentListMore(); },
        [edit] { edit->indentListLess(); },   [edit] { edit->insertHorizontalRule(); },
    };
    actions[action]();
    QCOMPARE(edit->hasFocus(), takesFocus);
    QCOMPARE(edit->textMode(), rich ? ZuRichTextEdit::Rich : ZuRichTextEdit::Plain);
    QCOMPARE(edit->acceptRichText(), rich);
}

void TestZuRichTextEdit::paragraphFormats()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo"));
    // Left comes last because it is also the default: checked first, it would pass even if the
    // call did nothing.
    const struct
    {
        std::function<void()> apply;
        Qt::Alignment alignment;
    } alignments[] = {
        {[&edit] { edit.alignCenter(); }, Qt::AlignHCenter},
        {[&edit] { edit.alignRight(); }, Qt::AlignRight},
        {[&edit] { edit.alignJustify(); }, Qt::AlignJustify},
        {[&edit] { edit.alignLeft(); }, Qt::AlignLeft},
    };
    for (const auto &a : alignments) {
        a.apply();
        QCOMPARE(edit.document()->firstBlock().blockFormat().alignment(), a.alignment);
    }
    // Selects from inside "one" to inside "two". Neither line is selected in full, yet the
    // direction must change for both paragraphs.
    cursorAt(edit, 5, 1);
    edit.makeRightToLeft();
    QCOMPARE(edit.document()->firstBlock().blockFormat().layoutDirection(), Qt::RightToLeft);
    QCOMPARE(edit.document()->lastBlock().blockFormat().layoutDirection(), Qt::RightToLeft);
    edit.makeLeftToRight();
    QCOMPARE(edit.document()->lastBlock().blockFormat().layoutDirection(), Qt::LeftToRight);
    // The selection is still the same four characters. selectedText() gives a paragraph break as
    // U+2029 and not as a newline.
    QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("ne\u2029t"));
}

void TestZuRichTextEdit::enableRichTextModeOnce()
{
    const ZuRichTextEdit withText(QStringLiteral("first words"));
    QCOMPARE(withText.toPlainText(), QStringLiteral("first words"));
    QCOMPARE(withText.textMode(), ZuRichTextEdit::Plain);
    QVERIFY(!withText.acceptRichText());

    ZuRichTextEdit edit;
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Plain);
    QVERIFY(!edit.acceptRichText());
    QSignalSpy modes(&edit, &ZuRichTextEdit::textModeChanged);
    edit.enableRichTextMode();
    edit.enableRichTextMode();
    // The mode is rich by now, so neither the second call nor a format may emit the signal again.
    edit.setTextBold(true);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.at(0).at(0).value<ZuRichTextEdit::Mode>(), ZuRichTextEdit::Rich);
    QVERIFY(edit.acceptRichText());
    // Direct QTextEdit calls leave the mode alone.
    edit.setPlainText(QStringLiteral("plain"));
    edit.clear();
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Rich);
}

void TestZuRichTextEdit::switchToPlainText()
{
    ZuRichTextEdit edit;
    edit.setHtml(QStringLiteral("<b>bold</b> text"));
    QSignalSpy modes(&edit, &ZuRichTextEdit::textModeChanged);
    // setHtml() comes from QTextEdit and left the mode at plain, so this call finds nothing to
    // switch: no signal, and the bold text stays.
    edit.switchToPlainText();
    QCOMPARE(modes.count(), 0);
    QVERIFY(edit.toHtml().contains(QLatin1String("font-weight:700")));

    edit.setTextOrHtml(QStringLiteral("<h1>Title</h1><ol><li>item</li></ol><a href=\"u\">l</a>"));
    modes.clear();
    bool plainWhenSignalled = false;
    // Looks at the document at the moment of the signal. Listeners must find the heading and the
    // list already gone, not formatting that is removed afterwards. The result is kept in a
    // variable and checked once the call has returned.
    connect(&edit, &ZuRichTextEdit::textModeChanged, &edit, [&] {
        const QTextBlock first = edit.document()->firstBlock();
        plainWhenSignalled = first.blockFormat().headingLevel() == 0
            && !edit.document()->findBlockByNumber(1).textList();
    });
    edit.switchToPlainText();
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.at(0).at(0).value<ZuRichTextEdit::Mode>(), ZuRichTextEdit::Plain);
    QVERIFY(plainWhenSignalled);
    QCOMPARE(edit.toPlainText(), QStringLiteral("Title\nitem\nl"));
    QVERIFY(!edit.toHtml().contains(QLatin1String("href")));
    QVERIFY(!edit.acceptRichText());
    // Undo could otherwise bring formatted text back into an editor in plain mode.
    QVERIFY(!edit.document()->isUndoAvailable());
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Plain);
}

void TestZuRichTextEdit::textOrHtml()
{
    ZuRichTextEdit edit;
    edit.setTextOrHtml(QStringLiteral("just words"));
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Plain);
    QCOMPARE(edit.textOrHtml(), QStringLiteral("just words"));

    QSignalSpy modes(&edit, &ZuRichTextEdit::textModeChanged);
    edit.setTextOrHtml(QStringLiteral("a <b>bold</b> word"));
    QCOMPARE(modes.count(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("a bold word"));
    QTextCursor cursor(edit.document());
    // The character before position 3 is the "b" of "bold".
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().fontWeight(), 700);
    // In rich mode the text is given out as the cleaned HTML, while in plain mode above it came
    // back as it was.
    QCOMPARE(edit.textOrHtml(), edit.toCleanHtml());

    // Text without markup does not take a rich editor back to plain mode; switchToPlainText() is
    // the call that does.
    edit.setTextOrHtml(QStringLiteral("word"));
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Rich);
    QCOMPARE(edit.toPlainText(), QStringLiteral("word"));
}

void TestZuRichTextEdit::plainTextReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("comparison") << QStringLiteral("a < b > c");
    QTest::newRow("a tag named") << QStringLiteral("use <b> for bold");
    QTest::newRow("markup as text") << QStringLiteral("<p>not <i>markup</i></p> &amp; &lt;");
    QTest::newRow("white space and lines")
        << QStringLiteral("<b> first\n\n  two  spaces\tand a tab \n\n");
    QTest::newRow("no markup") << QStringLiteral("just words, 1 < 2");
    QTest::newRow("empty") << QString();
}

// Whatever a plain document gives, it reads back as the same text; as plain text where Qt would
// not take it for markup.
void TestZuRichTextEdit::plainTextReadsBack()
{
    QFETCH(QString, text);
    ZuRichTextEdit edit;
    edit.setPlainText(text);
    QCOMPARE(edit.textMode(), ZuRichTextEdit::Plain);
    const QString stored = edit.textOrHtml();
    // Text that Qt would not take for markup must be stored unchanged. For the rest only the
    // reading back is checked, as the stored form has to differ for characters such as "<" to
    // survive.
    if (!Qt::mightBeRichText(text)) {
        QCOMPARE(stored, text);
    }
    ZuRichTextEdit reader;
    reader.setTextOrHtml(stored);
    QCOMPARE(reader.toPlainText(), text);
    // And once more, as an application saving again does.
    ZuRichTextEdit again;
    // The reader may be in rich mode when the stored form was markup, so this second round can
    // take another path through textOrHtml() than the first.
    again.setTextOrHtml(reader.textOrHtml());
    QCOMPARE(again.toPlainText(), text);
}

void TestZuRichTextEdit::headingLevel_data()
{
    QTest::addColumn<int>("level");
    // The level the block ends up with: input is held between 0 and 6, so 9 becomes 6 and -3
    // becomes 0.
    QTest::addColumn<int>("bounded");
    QTest::addColumn<int>("weight");
    // For levels 1 to 6 the size step is 5 minus the level: 4 for a title, 2 for level 3, 0 for
    // level 5 and -1 for level 6. Body text has none.
    QTest::addColumn<int>("adjustment");

    QTest::newRow("basic") << 0 << 0 << 400 << 0;
    QTest::newRow("title") << 1 << 1 << 700 << 4;
    QTest::newRow("section") << 3 << 3 << 700 << 2;
    QTest::newRow("paragraph") << 5 << 5 << 700 << 0;
    QTest::newRow("subparagraph") << 6 << 6 << 700 << -1;
    QTest::newRow("above six") << 9 << 6 << 700 << -1;
    QTest::newRow("negative") << -3 << 0 << 400 << 0;
}

void TestZuRichTextEdit::headingLevel()
{
    QFETCH(int, level);
    QFETCH(int, bounded);
    QFETCH(int, weight);
    QFETCH(int, adjustment);

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("first line\nsecond line"));
    // The line starts as a level 2 heading, so that going to level 0 also has something to remove
    // and the undo at the end has a level to return to.
    edit.setHeadingLevel(2);
    cursorAt(edit, 3);
    edit.setHeadingLevel(level);
    const QTextBlock block = edit.document()->firstBlock();
    QCOMPARE(block.blockFormat().headingLevel(), bounded);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QCOMPARE(it.fragment().charFormat().fontWeight(), weight);
        // intProperty() gives 0 for a property that is not set, so this holds for body text
        // whether the step was removed or set to 0.
        QCOMPARE(it.fragment().charFormat().intProperty(QTextFormat::FontSizeAdjustment),
                 adjustment);
    }
    // An emptied heading line types on in the heading's style.
    QCOMPARE(block.charFormat().fontWeight(), weight);
    QCOMPARE(edit.document()->lastBlock().blockFormat().headingLevel(), 0);
    // The level, the weight and the size are one step, so a single undo leads back to level 2.
    edit.undo();
    QCOMPARE(block.blockFormat().headingLevel(), 2);
}

void TestZuRichTextEdit::headingOverSelectedBlocks()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    // A backward selection from inside "two" to inside "one", leaving out the first letter of one
    // line and the last of the other.
    cursorAt(edit, 1, 6);
    edit.setHeadingLevel(1);
    QCOMPARE(edit.document()->findBlockByNumber(0).blockFormat().headingLevel(), 1);
    QCOMPARE(edit.document()->findBlockByNumber(1).blockFormat().headingLevel(), 1);
    QCOMPARE(edit.document()->findBlockByNumber(2).blockFormat().headingLevel(), 0);
    // Whole blocks, not just the selected characters.
    QTextCursor first(edit.document());
    // Reads the first letter of "one", which lies before the selection.
    first.setPosition(1);
    QCOMPARE(first.charFormat().fontWeight(), 700);
    QTextCursor last(edit.document());
    // Reads the last letter of "two", which lies after the selection.
    last.setPosition(7);
    QCOMPARE(last.charFormat().fontWeight(), 700);
}

void TestZuRichTextEdit::headingOnEmptyLine_data()
{
    QTest::addColumn<QString>("line"); // typed and ended with Return first
    QTest::addColumn<int>("before"); // a level the empty line gets first, or -1
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("adjustment");

    QTest::newRow("new document, title") << QString() << -1 << 1 << 700 << 4;
    QTest::newRow("new document, section") << QString() << -1 << 3 << 700 << 2;
    QTest::newRow("empty line after text") << QStringLiteral("body") << -1 << 2 << 700 << 3;
    QTest::newRow("empty title back to basic") << QString() << 1 << 0 << 400 << 0;
}

// Chosen on an empty line, the heading is what is typed next, as the heading action shows.
void TestZuRichTextEdit::headingOnEmptyLine()
{
    QFETCH(QString, line);
    QFETCH(int, before);
    QFETCH(int, level);
    QFETCH(int, weight);
    QFETCH(int, adjustment);

    ZuRichTextEdit edit;
    if (!line.isEmpty()) {
        QTest::keyClicks(&edit, line);
        // Return leaves the cursor on a new empty line, which is where the level is chosen.
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    if (before >= 0) {
        edit.setHeadingLevel(before);
    }
    edit.setHeadingLevel(level);
    // The typing format must change with the level before anything is typed, since an empty line
    // has no characters to carry it.
    QCOMPARE(edit.currentCharFormat().fontWeight(), weight);
    QTest::keyClicks(&edit, QStringLiteral("Typed"));
    // The typed line is the last one in all the rows: the only one in a new document, the second
    // after "body".
    const QTextBlock block = edit.document()->lastBlock();
    QCOMPARE(block.text(), QStringLiteral("Typed"));
    QCOMPARE(block.blockFormat().headingLevel(), level);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QCOMPARE(it.fragment().charFormat().fontWeight(), weight);
        QCOMPARE(it.fragment().charFormat().intProperty(QTextFormat::FontSizeAdjustment),
                 adjustment);
    }
}

// Back to basic text drops only the heading's weight and size, and only on its own line.
void TestZuRichTextEdit::basicTextKeepsOtherFormatting()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    // 13 is the length of the whole text, so all three lines become headings.
    cursorAt(edit, 0, 13);
    edit.setHeadingLevel(2);
    // Selects "wo", the last two letters of the middle line, which makes two runs there with
    // different formats.
    cursorAt(edit, 5, 7);
    edit.setTextItalic(true);
    cursorAt(edit, 4);
    edit.setHeadingLevel(0);

    const QTextBlock middle = edit.document()->findBlockByNumber(1);
    QCOMPARE(middle.blockFormat().headingLevel(), 0);
    // The properties must be gone, not set to normal values, so that the line takes its weight and
    // size from the defaults again.
    QVERIFY(!middle.charFormat().hasProperty(QTextFormat::FontWeight));
    QVERIFY(!middle.charFormat().hasProperty(QTextFormat::FontSizeAdjustment));
    QStringList italicRuns;
    for (auto it = middle.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QVERIFY(!format.hasProperty(QTextFormat::FontWeight));
        QVERIFY(!format.hasProperty(QTextFormat::FontSizeAdjustment));
        if (format.fontItalic()) {
            italicRuns << it.fragment().text();
        }
    }
    // The italic run has kept both its format and its bounds, so the "t" before it did not turn
    // italic.
    QCOMPARE(italicRuns, QStringList {QStringLiteral("wo")});

    // The lines on either side are still headings, with the size step 3 of level 2.
    for (const int number : {0, 2}) {
        const QTextBlock heading = edit.document()->findBlockByNumber(number);
        QCOMPARE(heading.blockFormat().headingLevel(), 2);
        for (auto it = heading.begin(); !it.atEnd(); ++it) {
            QCOMPARE(it.fragment().charFormat().fontWeight(), 700);
            QCOMPARE(it.fragment().charFormat().intProperty(QTextFormat::FontSizeAdjustment), 3);
        }
    }
    QCOMPARE(edit.document()->findBlockByNumber(2).charFormat().fontWeight(), 700);

    // One undo brings back the level and the format of the line together.
    edit.undo();
    QCOMPARE(middle.blockFormat().headingLevel(), 2);
    QCOMPARE(middle.charFormat().intProperty(QTextFormat::FontSizeAdjustment), 3);
}

void TestZuRichTextEdit::headingJoins_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("upperLevel");
    QTest::addColumn<int>("lowerLevel");
    // The joined line takes the level of the upper line in all the rows, even where that makes
    // heading text into body text.
    QTest::addColumn<int>("joinedLevel");

    QTest::newRow("backspace under a heading") << int(Qt::Key_Backspace) << 2 << 0 << 2;
    QTest::newRow("delete at end of heading") << int(Qt::Key_Delete) << 1 << 0 << 1;
    QTest::newRow("backspace into body text") << int(Qt::Key_Backspace) << 0 << 3 << 0;
}

void TestZuRichTextEdit::headingJoins()
{
    QFETCH(int, key);
    QFETCH(int, upperLevel);
    QFETCH(int, lowerLevel);
    QFETCH(int, joinedLevel);

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("upper\nlower"));
    cursorAt(edit, 1);
    edit.setHeadingLevel(upperLevel);
    cursorAt(edit, 8);
    edit.setHeadingLevel(lowerLevel);
    const QString before = edit.toHtml();
    // Position 6 is the start of "lower" and 5 the end of "upper": Backspace and Delete remove the
    // same line break from its two sides.
    cursorAt(edit, key == Qt::Key_Backspace ? 6 : 5);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(edit.toPlainText(), QStringLiteral("upperlower"));
    const QTextBlock joined = edit.document()->firstBlock();
    QCOMPARE(joined.blockFormat().headingLevel(), joinedLevel);
    QTextCursor lower(edit.document());
    // Reads the "w" that came from the lower line, which must look like the rest of the line it
    // joined.
    lower.setPosition(8);
    QCOMPARE(lower.charFormat().fontWeight(), joinedLevel ? 700 : 400);
    // Joining the lines and adapting the format have to be one undo step; comparing the HTML also
    // catches formatting left behind.
    edit.undo();
    QCOMPARE(edit.toHtml(), before);
}

void TestZuRichTextEdit::returnInHeading_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("firstLevel");
    // -1 stands for no second block: Shift+Return adds a line separator within the heading, so the
    // count stays at 1.
    QTest::addColumn<int>("secondLevel");
    QTest::addColumn<int>("blocks");

    QTest::newRow("at the end") << 7 << int(Qt::NoModifier) << 1 << 0 << 2;
    // Splitting "Heading" after "Hea" leaves heading text on both sides, so both lines keep the
    // level. At the end of the heading the new line starts as body text instead.
    QTest::newRow("in the middle") << 3 << int(Qt::NoModifier) << 1 << 1 << 2;
    QTest::newRow("line separator at the end") << 7 << int(Qt::ShiftModifier) << 1 << -1 << 1;
}

void TestZuRichTextEdit::returnInHeading()
{
    QFETCH(int, position);
    QFETCH(int, modifiers);
    QFETCH(int, firstLevel);
    QFETCH(int, secondLevel);
    QFETCH(int, blocks);

    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("Heading"));
    edit.setHeadingLevel(1);
    const QString before = edit.toHtml();
    cursorAt(edit, position);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit.document()->blockCount(), blocks);
    QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), firstLevel);
    if (secondLevel >= 0) {
        QCOMPARE(edit.document()->lastBlock().blockFormat().headingLevel(), secondLevel);
        // The empty line after a heading has no fragments, so its look is read from the block's
        // own character format.
        QCOMPARE(edit.document()->lastBlock().charFormat().fontWeight(), secondLevel ? 700 : 400);
    }
    // The line break and the level change go in one undo step.
    edit.undo();
    QCOMPARE(edit.toHtml(), before);
}

void TestZuRichTextEdit::undoingAllTypesBodyText_data()
{
    QTest::addColumn<bool>("headingFirst"); // the level chosen on the empty line, then typed

    QTest::newRow("heading after the text") << false;
    QTest::newRow("heading on the empty line") << true;
}

// Undoing everything down to the empty document leaves it typing body text, as it began.
void TestZuRichTextEdit::undoingAllTypesBodyText()
{
    QFETCH(bool, headingFirst);

    ZuRichTextEdit edit;
    // Setting the level before or after typing records the undo steps in a different order, and
    // both orders must end in the same state.
    if (headingFirst) {
        edit.setHeadingLevel(1);
    }
    QTest::keyClicks(&edit, QStringLiteral("Title here"));
    if (!headingFirst) {
        edit.setHeadingLevel(1);
    }
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("body"));
    const auto undoAll = [&edit]() {
        // Runs until the history is empty, so the test does not depend on how many steps typing is
        // grouped into.
        while (edit.document()->isUndoAvailable()) {
            edit.undo();
        }
    };
    undoAll();
    QVERIFY(edit.document()->isEmpty());
    QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), 0);
    // Redo brings the heading's look back with the heading.
    while (edit.document()->isRedoAvailable()) {
        edit.redo();
    }
    QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), 1);
    QCOMPARE(edit.document()->firstBlock().charFormat().fontWeight(), int(QFont::Bold));
    undoAll();
    // Typing shows what the earlier checks cannot: a heading format still held as the typing
    // format would make this letter bold.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QTextCursor typed(edit.document());
    typed.setPosition(1);
    QCOMPARE(typed.charFormat().fontWeight(), int(QFont::Normal));
    // Either form means a normal size: no size step at all, or one of 0.
    QVERIFY(!typed.charFormat().hasProperty(QTextFormat::FontSizeAdjustment)
            || typed.charFormat().intProperty(QTextFormat::FontSizeAdjustment) == 0);
}

void TestZuRichTextEdit::everyKeyReportsCursor()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    QSignalSpy moved(&edit, &QTextEdit::cursorPositionChanged);
    // F20 neither moves the cursor nor types anything, yet one signal is expected for the key
    // itself.
    QTest::keyClick(&edit, Qt::Key_F20);
    QCOMPARE(moved.count(), 1);
    QTest::keyClick(&edit, Qt::Key_Right);
    // Two more than before: one for the move and one for the key.
    QCOMPARE(moved.count(), 3);
}

void TestZuRichTextEdit::listKeysGoToTheList()
{
    ZuRichTextEdit edit;
    ListFixture::build(edit.document(), QStringLiteral("a1 a1 a1"));
    // The cursor stands at the start of the second item, where Tab nests the item and Backspace
    // takes it back out.
    cursorAt(edit, edit.document()->findBlockByNumber(1).position());
    QTest::keyClick(&edit, Qt::Key_Tab);
    QCOMPARE(ListFixture::describe(edit.document()), QStringLiteral("a1 b2 a1"));
    // No tab character went into the text, so the list alone handled the key.
    QCOMPARE(edit.toPlainText(), QStringLiteral("item0\nitem1\nitem2"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(ListFixture::describe(edit.document()), QStringLiteral("a1 a1 a1"));
    // Not a list key here: the text edit types it.
    cursorAt(edit, 2);
    // Two characters into the item Tab is ordinary input, and the text becomes "it", a tab, "em0".
    QTest::keyClick(&edit, Qt::Key_Tab);
    QCOMPARE(edit.document()->firstBlock().text(), QStringLiteral("it\tem0"));
    // The cursor is still in the first item, which can be moved out but not nested further.
    QVERIFY(edit.canDedentList());
    QVERIFY(!edit.canIndentList());
}

void TestZuRichTextEdit::shiftTab_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("after"); // empty: the focus goes on to the previous widget

    // The platform sends Backtab; Tab with Shift is what QWidget also takes as backwards.
    for (const int key : {int(Qt::Key_Backtab), int(Qt::Key_Tab)}) {
        // Backtab already means backwards, so only the plain Tab key needs Shift.
        const int modifiers = key == Qt::Key_Tab ? int(Qt::ShiftModifier) : int(Qt::NoModifier);
        const char *name = key == Qt::Key_Tab ? "shift+tab" : "backtab";
        QTest::addRow("%s in a nested item", name)
            << key << modifiers << QStringLiteral("a1 b2") << QStringLiteral("a1 a1");
        // The second item is followed by a deeper one and stays where it is. The key still counts
        // as used: no tab is typed and the focus does not leave.
        QTest::addRow("%s in an item it cannot dedent", name)
            << key << modifiers << QStringLiteral("a1 a1 b2") << QStringLiteral("a1 a1 b2");
    }
    // Where Qt's own rule holds. (Tab with Shift, which X11 never sends, Qt types as a tab.)
    QTest::newRow("backtab in a paragraph")
        << int(Qt::Key_Backtab) << int(Qt::NoModifier) << QStringLiteral("p p") << QString();
}

void TestZuRichTextEdit::shiftTab()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, document);
    QFETCH(QString, after);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *edit = new ZuRichTextEdit(&window);
    // The line edit is created before the editor and so comes before it in the tab order, which
    // makes it the target when the focus goes backwards.
    layout->addWidget(other);
    layout->addWidget(edit);
    ListFixture::build(edit->document(), document);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // Two characters into the second block. Plain Tab would type a character there, while going
    // backwards is expected to act on the list from inside the text too.
    cursorAt(*edit, edit->document()->findBlockByNumber(1).position() + 2);
    const QString text = edit->toPlainText();

    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Holds for all the rows: the key may change the list or the focus but never the text.
    QCOMPARE(edit->toPlainText(), text);
    if (after.isEmpty()) {
        QVERIFY(other->hasFocus());
        QCOMPARE(ListFixture::describe(edit->document()), document);
    } else {
        QVERIFY(edit->hasFocus());
        QCOMPARE(ListFixture::describe(edit->document()), after);
    }
}

void TestZuRichTextEdit::listKeyDoesNotAlsoJoinHeadings()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("Title\nitem"));
    cursorAt(edit, 1);
    edit.setHeadingLevel(1);
    cursorAt(edit, 7);
    edit.setListStyle(1);
    // The start of "item", directly under the heading, is where Backspace could mean two things:
    // leave the list or join the line above.
    cursorAt(edit, 6);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Still two lines: the key took the item out of its list and stopped there, so the heading
    // above keeps its text and its level.
    QCOMPARE(edit.document()->blockCount(), 2);
    QVERIFY(!edit.document()->lastBlock().textList());
    QCOMPARE(edit.document()->firstBlock().blockFormat().headingLevel(), 1);
}

void TestZuRichTextEdit::editKeysRegroupLists_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");

    // Backspace on the line between removes it. The two lists then meet and must become one, hence
    // "a1 a1" and not "a1 b1".
    QTest::newRow("joining two lists") << "a1 pe b1" << 1 << int(Qt::Key_Backspace) << "a1 a1";
    // The item becomes a paragraph and the deeper item after it keeps its depth.
    QTest::newRow("item taken out before a deeper one")
        << "a1 a1 b2" << 1 << int(Qt::Key_Backspace) << "a1 p b2";
    // The cursor is at the end of the second block, so Delete removes the line after it. The last
    // item then joins the list of the item before it, and "c2" becomes "b2".
    QTest::newRow("deleting the line between")
        << "a1 b2 pe c2" << 1 << int(Qt::Key_Delete) << "a1 b2 b2";
}

void TestZuRichTextEdit::editKeysRegroupLists()
{
    QFETCH(QString, before);
    QFETCH(int, block);
    QFETCH(int, key);
    QFETCH(QString, after);

    ZuRichTextEdit edit;
    ListFixture::build(edit.document(), before);
    // Drops the steps that built the lists, so the undo below can only take back what the key did.
    edit.document()->clearUndoRedoStacks();
    const QString html = edit.toHtml();
    const QTextBlock b = edit.document()->findBlockByNumber(block);
    // length() counts the block's separator, so one less is the end of its text, where Delete
    // reaches the next line.
    cursorAt(edit, key == Qt::Key_Delete ? b.position() + b.length() - 1 : b.position());
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(ListFixture::describe(edit.document()), after);
    QCOMPARE(ListFixture::wellFormedFault(edit.document()), QString());
    edit.undo();
    // describe() does not give out the "e" of the fixture text, so it is taken out before the
    // comparison. The key and the regrouping of the lists must go back in one undo.
    QCOMPARE(ListFixture::describe(edit.document()), before.remove(QLatin1Char('e')));
    QCOMPARE(edit.toHtml(), html);
}

void TestZuRichTextEdit::horizontalRule()
{
    ZuRichTextEdit edit;
    edit.setPlainText(QStringLiteral("before"));
    edit.alignCenter();
    cursorAt(edit, 6);
    // The cursor is at the end of the word, so only the typing format turns bold. That makes it
    // possible to see below whether the rule keeps it.
    edit.setTextBold(true);
    edit.insertHorizontalRule();
    QTextBlock block = edit.document()->firstBlock();
    bool rule = false;
    for (; block.isValid(); block = block.next()) {
        // A rule is stored as a property of a block and not as text, so the blocks are searched
        // for it.
        rule =
            rule || block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    }
    QVERIFY(rule);
    // The line after the rule keeps the paragraph's alignment and the typing format.
    const QTextCursor cursor = edit.textCursor();
    // The cursor must end up after the rule, ready for typing on the new line.
    QCOMPARE(cursor.block(), edit.document()->lastBlock());
    QCOMPARE(cursor.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(cursor.charFormat().fontWeight(), 700);
    QVERIFY(edit.toHtml().contains(QLatin1String("<hr")));
    // The rule and the line after it were added as one step, so a single undo leaves one block
    // again.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("before"));
    QCOMPARE(edit.document()->blockCount(), 1);
}

QTEST_MAIN(TestZuRichTextEdit)
#include "tst_zurichtextedit.moc"
