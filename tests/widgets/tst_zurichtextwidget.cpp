// SPDX-License-Identifier: MIT
#include <modalfixture.h>
#include <zufontaction.h>
#include <zufontsizeaction.h>
#include <zulocalizedstring.h>
#include <zurichtextwidget.h>
#include <zuselectaction.h>
#include <zustandardshortcut.h>

#include <QColorDialog>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

using Support = ZuRichTextWidget::RichTextSupport;
// Registers the flag type with the meta-type system. addColumn<Support>(), QFETCH and
// property("richTextSupport").value<Support>() all carry it through a QVariant and need this.
Q_DECLARE_METATYPE(Support)

namespace {

// The object names of the full action set, in the order createActions() must return them.
// actionList() compares the whole list, so the order counts as well as the content.
// deletedActions() also uses it to delete a complete set. A new action needs an entry here and a
// row in actionDetails_data().
const QStringList allNames = {
    QStringLiteral("format_text_foreground_color"),
    QStringLiteral("format_text_background_color"),
    QStringLiteral("format_font_family"),
    QStringLiteral("format_font_size"),
    QStringLiteral("format_text_bold"),
    QStringLiteral("format_text_italic"),
    QStringLiteral("format_text_underline"),
    QStringLiteral("format_text_strikeout"),
    QStringLiteral("format_align_left"),
    QStringLiteral("format_align_center"),
    QStringLiteral("format_align_right"),
    QStringLiteral("format_align_justify"),
    QStringLiteral("direction_ltr"),
    QStringLiteral("direction_rtl"),
    QStringLiteral("format_list_style"),
    QStringLiteral("format_list_indent_more"),
    QStringLiteral("format_list_indent_less"),
    QStringLiteral("insert_horizontal_rule"),
    QStringLiteral("manage_link"),
    QStringLiteral("format_painter"),
    QStringLiteral("action_to_plain_text"),
    QStringLiteral("format_text_subscript"),
    QStringLiteral("format_text_superscript"),
    QStringLiteral("format_heading_level"),
};

QStringList names(std::initializer_list<const char *> objectNames)
{
    QStringList out;
    for (const char *name : objectNames) {
        out << QLatin1String(name);
    }
    return out;
}

// Keeps the order of the actions, so comparing the result with an expected list also checks their
// sequence.
QStringList namesOf(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions) {
        out << a->objectName();
    }
    return out;
}

// Returns the first action with that object name, or null when there is none. Most callers use the
// result without a check, so the name passed must belong to the set that was created.
QAction *byName(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *a : actions) {
        if (a->objectName() == name) {
            return a;
        }
    }
    return nullptr;
}

// A widget shown with its actions; "hello world" unless the test gives another document.
struct Fixture
{
    // The text is put in before the actions are made, so they start on a document that is already
    // loaded. The constructor does not call show(). Tests that send mouse events, or need a real
    // window for another reason, show the widget and wait for its exposure themselves.
    explicit Fixture(const QString &html = QString())
    {
        if (html.isEmpty()) {
            edit.setPlainText(QStringLiteral("hello world"));
        } else {
            edit.setTextOrHtml(html);
        }
        edit.resize(400, 300);
        actions = edit.createActions();
    }
    QAction *action(const char *name) const { return byName(actions, QLatin1String(name)); }
    // Gives null when the name is unknown and also when the action exists but is of another class.
    template<typename T> T *as(const char *name) const { return qobject_cast<T *>(action(name)); }
    // textCursor() hands out a copy, so the moved copy has to be set back before the widget
    // notices. Setting a position without KeepAnchor also drops a selection. A move to the
    // position where the cursor already stands emits no cursorPositionChanged(), which is why some
    // tests move away first.
    void moveTo(int position)
    {
        QTextCursor c = edit.textCursor();
        c.setPosition(position);
        edit.setTextCursor(c);
    }
    // The anchor goes to from and the cursor to to, so to may be smaller and the cursor then
    // stands at the start of the selection. With equal values nothing is selected.
    void select(int from, int to)
    {
        QTextCursor c = edit.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    }
    // QTextCursor::charFormat() describes the character before the cursor, hence the step of one:
    // in "hello world", formatAt(7) puts the cursor at 8 and reads the "o" of "world". A cursor of
    // its own is used so that neither the widget's cursor nor its typing format is disturbed.
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor c(edit.document());
        c.setPosition(position + 1); // the format of the character after position
        return c.charFormat();
    }
    // The point lies on the boundary before the character at position, in viewport coordinates.
    // Mouse events made with it must therefore go to edit.viewport(), not to the widget itself. A
    // drag from pointAt(4) to pointAt(9) selects characters 4 to 8.
    QPoint pointAt(int position) const
    {
        QTextCursor c(edit.document());
        c.setPosition(position);
        return edit.cursorRect(c).center();
    }

    // The widget is the parent of its actions and deletes them, while the list below only holds
    // plain pointers. After a test has deleted some of the actions the list still contains their
    // addresses, so deletedActions() continues with a list of its own.
    ZuRichTextWidget edit;
    QList<QAction *> actions;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot named with
// _data first to fill the rows for its test. Tests build their own widget, so the language set
// through ZuLocalizedString is what could leak from one to the next; the tests that change it set
// it back.
class TestZuRichTextWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row. It keeps the event loop going until no modal
    // dialog is active, so that a dialog still closing cannot receive the input of the next test
    // or be counted by its ModalFixture.
    void cleanup() { QTRY_VERIFY(!QApplication::activeModalWidget()); }
    void actionList_data();
    void actionList();
    void actionDetails_data();
    void actionDetails();
    void createActionsAgain();
    void flagsChangedAfterCreation();
    void deletedActions_data();
    void deletedActions();
    void setActionsEnabled();
    void characterActions_data();
    void characterActions();
    void fontActions();
    void paragraphActions();
    void listAndHeadingActions();
    void ruleAndPlainText();
    void stateAtCursor_data();
    void stateAtCursor();
    void pixelSizedFontKeepsSize();
    void stateAfterLoading();
    void stateFollowsUndoAndRedo();
    void indentActionsEnabled();
    void formatPainterPastesOnRelease();
    void formatPainterClickOnlyDisarms();
    void formatPainterUncheckedAppliesNothing();
    void formatPainterOfAnEarlierSet();
    void formatPainterOffAfterNewActions();
    void formatPainterOnAnySelection_data();
    void formatPainterOnAnySelection();
    void colorDialogs_data();
    void colorDialogs();
    void colorDialogCancelled();
    void widgetDeletedWhileColorDialogOpen_data();
    void widgetDeletedWhileColorDialogOpen();
    void linkDialog();
    void linkDialogLeavesATextItNeverSaw_data();
    void linkDialogLeavesATextItNeverSaw();
    void linkAsAWriterMakesIt_data();
    void linkAsAWriterMakesIt();
    void languageChange();
};

// Rows pair a set of flags with the names expected from it. The names follow the fixed order of
// the full list whatever flags are combined: "heading and painter" expects the painter first,
// because format_painter stands before format_heading_level in allNames.
void TestZuRichTextWidget::actionList_data()
{
    QTest::addColumn<Support>("support");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("default") << Support(ZuRichTextWidget::FullSupport) << allNames;
    QTest::newRow("bold and italic")
        << Support(ZuRichTextWidget::SupportBold | ZuRichTextWidget::SupportItalic)
        << names({"format_text_bold", "format_text_italic"});
    QTest::newRow("text formatting")
        << Support(ZuRichTextWidget::FullTextFormattingSupport)
        << names({"format_text_foreground_color", "format_text_background_color",
                  "format_font_family", "format_font_size", "format_text_bold",
                  "format_text_italic", "format_text_underline", "format_text_strikeout"});
    QTest::newRow("lists") << Support(ZuRichTextWidget::FullListSupport)
                           << names({"format_list_style", "format_list_indent_more",
                                     "format_list_indent_less"});
    QTest::newRow("alignment and direction")
        << Support(ZuRichTextWidget::SupportAlignment | ZuRichTextWidget::SupportDirection)
        << names({"format_align_left", "format_align_center", "format_align_right",
                  "format_align_justify", "direction_ltr", "direction_rtl"});
    QTest::newRow("heading and painter")
        << Support(ZuRichTextWidget::SupportHeading | ZuRichTextWidget::SupportFormatPainting)
        << names({"format_painter", "format_heading_level"});
    QTest::newRow("nothing") << Support(ZuRichTextWidget::DisableRichText) << QStringList();
    // Every value between and above the named flags.
    QTest::newRow("unnamed bits") << Support(ZuRichTextWidget::RichTextSupportValues(
        0xe00ff800 | 0x200000)) << QStringList();
}

void TestZuRichTextWidget::actionList()
{
    QFETCH(Support, support);
    QFETCH(QStringList, names);
    ZuRichTextWidget edit;
    QCOMPARE(edit.richTextSupport(), Support(ZuRichTextWidget::FullSupport));
    // A new widget has full support switched on but makes no actions by itself. They come into
    // being with createActions().
    QVERIFY(edit.findChildren<QAction *>().isEmpty());
    edit.setRichTextSupport(support);
    // The value must come back exactly as it was set. For the row with unnamed bits this means
    // that the setter keeps bits it has no action for, while createActions() ignores them.
    QCOMPARE(edit.property("richTextSupport").value<Support>(), support);

    const QList<QAction *> actions = edit.createActions();
    QCOMPARE(namesOf(actions), names);
    for (QAction *a : actions) {
        // Parenthood is what frees the actions: they go away with the widget, and callers of
        // createActions() need not delete them.
        QCOMPARE(a->parent(), &edit);
    }
    // Nothing but the listed actions (and their items) was made.
    const QList<QAction *> children = edit.findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    // Only direct children are counted. The entries of the font, size, list and heading actions
    // are actions too, but they do not belong directly to the widget and would make the numbers
    // differ.
    QCOMPARE(children.size(), actions.size());
    // Called here with whatever subset the row created, down to none at all, so the update must
    // cope with any action being absent.
    edit.updateActionStates();
}

void TestZuRichTextWidget::actionDetails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checkable");

    // Turns the literals of a row into the column types and uses the object name as the row name,
    // so a failure names the action directly. An empty pair of braces for the key gives an empty
    // QKeySequence, which means that the action must have no shortcut.
    const auto row = [](const char *name, const char *cls, const char *text, const char *icon,
                        QKeySequence key, bool checkable) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls)
                            << QString::fromUtf8(text) << QString::fromUtf8(icon) << key
                            << checkable;
    };
    row("format_text_foreground_color", "QAction", "Text &Color...", "Color", {}, false);
    row("format_text_background_color", "QAction", "Text &Highlight...", "Text Highlight", {},
        false);
    row("format_font_family", "ZuFontAction", "&Font", "Font", {}, false);
    row("format_font_size", "ZuFontSizeAction", "Font &Size", "Font Size", {}, false);
    row("format_text_bold", "ZuToggleAction", "&Bold", "Bold", QKeySequence(Qt::CTRL | Qt::Key_B),
        true);
    row("format_text_italic", "ZuToggleAction", "&Italic", "Italic",
        QKeySequence(Qt::CTRL | Qt::Key_I), true);
    row("format_text_underline", "ZuToggleAction", "&Underline", "Underline",
        QKeySequence(Qt::CTRL | Qt::Key_U), true);
    row("format_text_strikeout", "ZuToggleAction", "&Strike Out", "Strike Out",
        QKeySequence(Qt::CTRL | Qt::Key_L), true);
    row("format_align_left", "ZuToggleAction", "Align &Left", "Left", {}, true);
    row("format_align_center", "ZuToggleAction", "Align &Center", "Center", {}, true);
    row("format_align_right", "ZuToggleAction", "Align &Right", "Right", {}, true);
    row("format_align_justify", "ZuToggleAction", "&Justify", "Justify", {}, true);
    row("direction_ltr", "ZuToggleAction", "Left-to-Right", "Left-to-Right", {}, true);
    row("direction_rtl", "ZuToggleAction", "Right-to-Left", "Right-to-Left", {}, true);
    row("format_list_style", "ZuSelectAction", "List Style", "List Style", {}, false);
    row("format_list_indent_more", "QAction", "Increase Indent", "Increase Indent", {}, false);
    row("format_list_indent_less", "QAction", "Decrease Indent", "Decrease Indent", {}, false);
    row("insert_horizontal_rule", "QAction", "Insert Rule Line", "Insert Rule Line", {}, false);
    row("manage_link", "QAction", "Link", "Link", {}, false);
    row("format_painter", "ZuToggleAction", "Format Painter", "Format Painter", {}, true);
    row("action_to_plain_text", "ZuToggleAction", "To Plain Text", "To Plain Text", {}, true);
    row("format_text_subscript", "ZuToggleAction", "Subscript", "Subscript", {}, true);
    row("format_text_superscript", "ZuToggleAction", "Superscript", "Superscript", {}, true);
    row("format_heading_level", "ZuSelectAction", "Heading Level", "Heading Level", {}, false);
}

void TestZuRichTextWidget::actionDetails()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checkable);
    Fixture f;
    QAction *a = byName(f.actions, name);
    QVERIFY(a);
    // Compares the exact class and not the inheritance. A row with "QAction" therefore fails if
    // the action becomes a subclass, and a row with "ZuToggleAction" fails for a plain checkable
    // QAction.
    QCOMPARE(QString::fromLatin1(a->metaObject()->className()), className);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->iconText(), iconText);
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(a->isCheckable(), checkable);
}

// A second call makes a fresh set and stops following the first, without deleting it. In "plain
// bold" the bold word covers 6 to 9, so position 8 lies inside it: the new action becomes checked,
// while the old one still exists and stays unchecked.
void TestZuRichTextWidget::createActionsAgain()
{
    Fixture f(QStringLiteral("<p>plain <b>bold</b></p>"));
    const QList<QAction *> second = f.edit.createActions();
    QCOMPARE(second.size(), f.actions.size());
    for (QAction *a : second) {
        QVERIFY(!f.actions.contains(a));
    }
    // A QPointer turns null when its object is deleted, so the later check can tell whether the
    // first set survived without touching freed memory.
    QPointer<QAction> oldBold = f.action("format_text_bold");
    QAction *newBold = byName(second, QStringLiteral("format_text_bold"));
    f.moveTo(8);
    QVERIFY(newBold->isChecked());
    QVERIFY(oldBold);
    QVERIFY(!oldBold->isChecked());
}

// After this sequence the flags say full support, but the only action the widget follows is the
// bold one of the second set. Updates must therefore go by the actions that are being followed and
// not by the current flags.
void TestZuRichTextWidget::flagsChangedAfterCreation()
{
    Fixture f(QStringLiteral("<p align=center>plain <b>bold</b></p>"));
    f.edit.setRichTextSupport(ZuRichTextWidget::SupportBold);
    const QList<QAction *> boldOnly = f.edit.createActions();
    QCOMPARE(boldOnly.size(), 1);
    f.edit.setRichTextSupport(ZuRichTextWidget::FullSupport);
    // The forgotten actions of the first set are never touched again.
    QAction *oldCenter = f.action("format_align_center");
    // The whole paragraph is centred, so an update that still reached this action would check it
    // again. Unchecking it by hand makes such an update visible both after the cursor move and
    // after the explicit updateActionStates().
    oldCenter->setChecked(false);
    f.moveTo(8);
    QVERIFY(boldOnly.first()->isChecked());
    QVERIFY(!oldCenter->isChecked());
    f.edit.updateActionStates();
    QVERIFY(!oldCenter->isChecked());
}

// Most rows delete one action of the only set, picked from different groups: character, paragraph,
// list, heading, painter and font. The last row deletes the complete first set when a second one
// has already taken its place.
void TestZuRichTextWidget::deletedActions_data()
{
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<bool>("secondSet"); // delete them after a second createActions()
    for (const char *name :
         {"format_text_bold", "format_align_center", "format_list_style", "format_list_indent_more",
          "format_heading_level", "format_painter", "format_font_size"}) {
        QTest::newRow(name) << names({name}) << false;
    }
    QTest::newRow("first set after a second") << allNames << true;
}

void TestZuRichTextWidget::deletedActions()
{
    // An application drops actions it does not want: what remains goes on working.
    QFETCH(QStringList, deleted);
    QFETCH(bool, secondSet);
    Fixture f(QStringLiteral("<p><i>one</i></p><ol><li>two</li><li>three</li></ol>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    // The actions that must keep working: the rest of the first set, or the whole second set if
    // the row asks for one. The names to delete are looked up in the first set in both cases, so
    // in the second case removeOne() finds nothing to take out.
    QList<QAction *> live = f.actions;
    if (secondSet) {
        live = f.edit.createActions();
    }
    f.moveTo(1);
    // The painter is armed before anything is deleted. In the row that deletes format_painter, its
    // action disappears while the painter mode is still on.
    byName(live, QStringLiteral("format_painter"))->trigger();
    QList<QAction *> doomed;
    for (const QString &name : std::as_const(deleted)) {
        doomed << byName(f.actions, name);
        live.removeOne(doomed.constLast());
    }
    qDeleteAll(doomed);
    // The painter, still on, switches off on the next click.
    QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(9));
    // The normal text cursor is back even if the painter action no longer exists, so leaving the
    // painter mode must not depend on that action.
    QCOMPARE(f.edit.viewport()->cursor().shape(), Qt::IBeamCursor);
    f.edit.setActionsEnabled(true);
    for (QAction *a : std::as_const(live)) {
        // The indent actions are left out because inside a list their state depends on the item at
        // the cursor. The click has put the cursor into "three", the second item.
        QVERIFY2(a->isEnabled() || a->objectName().startsWith(QLatin1String("format_list_indent")),
                 qPrintable(a->objectName()));
    }
    QAction *italic = byName(live, QStringLiteral("format_text_italic"));
    f.moveTo(1);
    QVERIFY(italic->isChecked());
    // Block 2 is "three" and starts at 8, so the cursor goes to 9, in text without italic.
    // Together with the move to 1, inside the italic "one", this makes the action change in both
    // directions after the deletion.
    f.moveTo(f.edit.document()->findBlockByNumber(2).position() + 1);
    QVERIFY(!italic->isChecked());
    f.edit.updateActionStates();
    // A language change goes over the actions to set new texts, another place where a deleted one
    // must be skipped. The new text arrives while the event loop runs, hence QTRY_COMPARE. The
    // empty list restores the default language for the tests that follow.
    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    QTRY_COMPARE(italic->text(), QStringLiteral("&Kursiv"));
    ZuLocalizedString::setLanguages({});
    QTRY_COMPARE(italic->text(), QStringLiteral("&Italic"));
}

// The document is "hello world" without a list, and there the two indent actions have to become
// enabled like the others. Inside a list the item decides, which indentActionsEnabled() covers.
void TestZuRichTextWidget::setActionsEnabled()
{
    Fixture f;
    f.edit.setActionsEnabled(false);
    for (QAction *a : std::as_const(f.actions)) {
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    }
    f.edit.setActionsEnabled(true);
    for (QAction *a : std::as_const(f.actions)) {
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }
}

// Rows name the raw QTextFormat property that an action must write and the value it must hold.
// Superscript and subscript share one property and differ in the value only.
void TestZuRichTextWidget::characterActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("selection"); // else the cursor stands inside the word
    // Each action gets two rows, one for a cursor inside a word and one for a selection, since the
    // range that is formatted is found in a different way.
    for (bool selection : {false, true}) {
        const char *where = selection ? "selection" : "word";
        QTest::addRow("bold %s", where)
            << QStringLiteral("format_text_bold") << int(QTextFormat::FontWeight) << QVariant(700)
            << selection;
        QTest::addRow("italic %s", where)
            << QStringLiteral("format_text_italic") << int(QTextFormat::FontItalic)
            << QVariant(true) << selection;
        QTest::addRow("underline %s", where)
            << QStringLiteral("format_text_underline") << int(QTextFormat::TextUnderlineStyle)
            << QVariant(int(QTextCharFormat::SingleUnderline)) << selection;
        QTest::addRow("strike out %s", where)
            << QStringLiteral("format_text_strikeout") << int(QTextFormat::FontStrikeOut)
            << QVariant(true) << selection;
        QTest::addRow("superscript %s", where)
            << QStringLiteral("format_text_superscript") << int(QTextFormat::TextVerticalAlignment)
            << QVariant(int(QTextCharFormat::AlignSuperScript)) << selection;
        QTest::addRow("subscript %s", where)
            << QStringLiteral("format_text_subscript") << int(QTextFormat::TextVerticalAlignment)
            << QVariant(int(QTextCharFormat::AlignSubScript)) << selection;
    }
}

void TestZuRichTextWidget::characterActions()
{
    QFETCH(QString, name);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QFETCH(bool, selection);
    Fixture f; // "hello world"
    if (selection) {
        f.select(1, 4); // "ell"
    } else {
        f.moveTo(2); // inside "hello"
    }
    QAction *a = byName(f.actions, name);
    a->trigger();
    QVERIFY(a->isChecked());
    // The range that must carry the format, both ends included. Selecting 1 to 4 covers the
    // characters 1 to 3, "ell". Without a selection the whole word around the cursor is formatted,
    // which for position 2 is "hello", characters 0 to 4.
    const int first = selection ? 1 : 0;
    const int last = selection ? 3 : 4;
    for (int i = 0; i < 11; ++i) {
        const bool inside = i >= first && i <= last;
        // All eleven characters are looked at, so formatting that spills over the range fails as
        // well as formatting that is missing. A character without the property gives an invalid
        // QVariant, which does not equal the value.
        QCOMPARE(f.formatAt(i).property(property) == value, inside);
    }
    // The text was set as plain text. Applying a character format has to move the editor to rich
    // mode.
    QCOMPARE(f.edit.textMode(), ZuRichTextEdit::Rich);
    // Unchecking takes it off again.
    a->trigger();
    QVERIFY(!a->isChecked());
    // Only inequality is asked for: the property may be gone or may hold its neutral value, for
    // example a normal weight in place of 700.
    QVERIFY(f.formatAt(first).property(property) != value);
}

void TestZuRichTextWidget::fontActions()
{
    Fixture f;
    auto *family = f.as<ZuFontAction>("format_font_family");
    auto *size = f.as<ZuFontSizeAction>("format_font_size");
    QVERIFY(family && size);
    // Taken from the installed fonts, so the test does not rely on a particular family. The index
    // of an entry in items() is also the index of its action, which is how the entry is triggered
    // below.
    const QString chosen = QFontDatabase::families().constLast();
    f.moveTo(8); // inside "world"
    family->action(family->items().indexOf(chosen))->trigger();
    size->action(size->items().indexOf(QStringLiteral("24")))->trigger();
    QCOMPARE(f.formatAt(7).fontFamilies().toStringList(), QStringList {chosen});
    QCOMPARE(f.formatAt(7).fontPointSize(), 24.0);
    // Without a selection the size goes to the word at the cursor. Position 8 is in "world", so
    // "hello" must not even have the property.
    QVERIFY(!f.formatAt(2).hasProperty(QTextFormat::FontPointSize));
    // The cursor is still in that word: the actions show what it now has.
    f.moveTo(2);
    // Coming back from "hello", which has neither the chosen family nor the size, forces both
    // actions to read the format again and not just keep the entry that was triggered.
    f.moveTo(9);
    QCOMPARE(family->font(), chosen);
    QCOMPARE(size->fontSize(), 24);
}

// "one" takes the positions 0 to 2 and "two" 4 to 6, so 5 is in the second paragraph and 1 in the
// first. Moving between them shows that a paragraph action changes only the paragraph of the
// cursor and that the checked states follow.
void TestZuRichTextWidget::paragraphActions()
{
    Fixture f(QStringLiteral("<p>one</p><p>two</p>"));
    f.moveTo(5);
    f.action("format_align_center")->trigger();
    QCOMPARE(f.edit.document()->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(f.edit.document()->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignLeft);
    QVERIFY(f.action("format_align_center")->isChecked());
    QVERIFY(!f.action("format_align_left")->isChecked());

    f.action("direction_rtl")->trigger();
    QCOMPARE(f.edit.textCursor().blockFormat().layoutDirection(), Qt::RightToLeft);
    f.moveTo(1);
    // A paragraph without a direction of its own counts as left-to-right.
    QVERIFY(!f.action("direction_rtl")->isChecked());
    QVERIFY(f.action("direction_ltr")->isChecked());
    QVERIFY(f.action("format_align_left")->isChecked());
    f.moveTo(5);
    QVERIFY(f.action("direction_rtl")->isChecked());
    QVERIFY(f.action("format_align_center")->isChecked());

    // An explicitly automatic direction checks neither.
    QTextBlockFormat automatic;
    // layoutDirection() returns LayoutDirectionAuto for a block without the property as well as
    // for one where it was set explicitly. Only hasProperty() tells them apart, and the two cases
    // are expected to give different states here.
    automatic.setLayoutDirection(Qt::LayoutDirectionAuto);
    // This works through a separate cursor, so the widget's cursor stays at 5 in the other
    // paragraph. The following move to 1 is then a real change of position and refreshes the
    // actions.
    QTextCursor(f.edit.document()->findBlockByNumber(0)).mergeBlockFormat(automatic);
    f.moveTo(1);
    QVERIFY(!f.action("direction_rtl")->isChecked());
    QVERIFY(!f.action("direction_ltr")->isChecked());
}

void TestZuRichTextWidget::listAndHeadingActions()
{
    Fixture f(QStringLiteral("<p>one</p><p>two</p>"));
    auto *lists = f.as<ZuSelectAction>("format_list_style");
    auto *heading = f.as<ZuSelectAction>("format_heading_level");
    // Entry 0 stands for no list and no heading. In the heading action the index of an entry is
    // also the heading level it sets: 1 for "Title", 0 for "Basic text".
    QCOMPARE(lists->items().size(), 9);
    QCOMPARE(lists->currentText(), QStringLiteral("None"));
    QCOMPARE(heading->items().size(), 7);
    QCOMPARE(heading->currentText(), QStringLiteral("Basic text"));

    f.moveTo(5);
    lists->action(4)->trigger(); // "123"
    // currentList() is null for a paragraph outside any list, so this also shows that the entry
    // created a list and did not merely change a format.
    QTextList *list = f.edit.textCursor().currentList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(lists->currentText(), QStringLiteral("123"));

    f.moveTo(1);
    heading->action(1)->trigger(); // "Title"
    QCOMPARE(f.edit.document()->findBlockByNumber(0).blockFormat().headingLevel(), 1);
    QCOMPARE(heading->currentText(), QStringLiteral("Title"));
    // The list made in the second paragraph must not show up here: the list action describes the
    // paragraph of the cursor, and that is now the first one.
    QCOMPARE(lists->currentText(), QStringLiteral("None"));
    f.moveTo(5);
    QCOMPARE(heading->currentItem(), 0);
    QCOMPARE(lists->currentText(), QStringLiteral("123"));
}

void TestZuRichTextWidget::ruleAndPlainText()
{
    Fixture f;
    f.moveTo(5);
    f.action("insert_horizontal_rule")->trigger();
    bool hasRule = false;
    // The position of the rule is left open: inserting it may split the paragraph, so all blocks
    // are searched for one that has the ruler property.
    for (QTextBlock b = f.edit.document()->begin(); b.isValid(); b = b.next()) {
        hasRule =
            hasRule || b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    }
    QVERIFY(hasRule);
    QCOMPARE(f.edit.textMode(), ZuRichTextEdit::Rich);

    f.moveTo(1);
    // Gives the text a format that the conversion has to remove. The spy is created after this
    // step, so the single mode change it counts is the one from rich to plain.
    f.action("format_text_bold")->trigger();
    QSignalSpy mode(&f.edit, &ZuRichTextEdit::textModeChanged);
    f.action("action_to_plain_text")->trigger();
    QCOMPARE(f.edit.textMode(), ZuRichTextEdit::Plain);
    QCOMPARE(mode.size(), 1);
    QCOMPARE(f.formatAt(1).fontWeight(), QFont::Normal);
}

void TestZuRichTextWidget::stateAtCursor_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("listStyle");
    QTest::addColumn<QString>("heading");

    const QString none = QStringLiteral("None");
    const QString basic = QStringLiteral("Basic text");
    // What an ordinary paragraph shows: left alignment, and left-to-right although no direction is
    // set. Rows that only change the character format add to this list.
    const QStringList left {QStringLiteral("format_align_left"), QStringLiteral("direction_ltr")};
    QTest::newRow("plain") << QStringLiteral("<p>abc</p>") << 1 << left << none << basic;
    QTest::newRow("bold") << QStringLiteral("<p><b>abc</b></p>") << 1
                          << (left + QStringList {QStringLiteral("format_text_bold")}) << none
                          << basic;
    // This row and the next enclose the limit for bold: a weight of 500 (medium) leaves the action
    // unchecked and 600 checks it.
    QTest::newRow("weight 500") << QStringLiteral("<p><span style='font-weight:500'>abc</span></p>")
                                << 1 << left << none << basic;
    QTest::newRow("weight 600") << QStringLiteral("<p><span style='font-weight:600'>abc</span></p>")
                                << 1 << (left + QStringList {QStringLiteral("format_text_bold")})
                                << none << basic;
    QTest::newRow("italic underline struck")
        << QStringLiteral("<p><i><u><s>abc</s></u></i></p>") << 1
        << (left
            + QStringList {QStringLiteral("format_text_italic"),
                           QStringLiteral("format_text_underline"),
                           QStringLiteral("format_text_strikeout")})
        << none << basic;
    // Position 2 is behind the "a", the first raised character. At 1 the cursor would stand behind
    // the "x", which is not raised.
    QTest::newRow("superscript") << QStringLiteral("<p>x<sup>abc</sup></p>") << 2
                                 << (left + QStringList {QStringLiteral("format_text_superscript")})
                                 << none << basic;
    QTest::newRow("centred") << QStringLiteral("<p align=center>abc</p>") << 1
                             << QStringList {QStringLiteral("format_align_center"),
                                             QStringLiteral("direction_ltr")}
                             << none << basic;
    QTest::newRow("justified") << QStringLiteral("<p align=justify>abc</p>") << 1
                               << QStringList {QStringLiteral("format_align_justify"),
                                               QStringLiteral("direction_ltr")}
                               << none << basic;
    // The direction does not change the alignment that is shown: a right-to-left paragraph without
    // an alignment of its own still counts as left-aligned.
    QTest::newRow("right to left")
        << QStringLiteral("<p dir=rtl>abc</p>") << 1
        << QStringList {QStringLiteral("format_align_left"), QStringLiteral("direction_rtl")}
        << none << basic;
    QTest::newRow("numbered list")
        << QStringLiteral("<ol><li>abc</li></ol>") << 1 << left << QStringLiteral("123") << basic;
    QTest::newRow("square list") << QStringLiteral("<ul type=square><li>abc</li></ul>") << 1 << left
                                 << QStringLiteral("Square") << basic;
    // Bold is expected although the HTML has no bold tag, because Qt gives imported headings a
    // bold weight. Likewise the link row below expects underline, which comes from the import of
    // the anchor.
    QTest::newRow("heading 3") << QStringLiteral("<h3>abc</h3>") << 1
                               << (left + QStringList {QStringLiteral("format_text_bold")}) << none
                               << QStringLiteral("Section");
    QTest::newRow("link") << QStringLiteral("<p><a href='https://example.org/'>abc</a></p>") << 1
                          << (left + QStringList {QStringLiteral("format_text_underline")}) << none
                          << basic;
}

void TestZuRichTextWidget::stateAtCursor()
{
    QFETCH(QString, html);
    QFETCH(int, position);
    QFETCH(QStringList, checked);
    QFETCH(QString, listStyle);
    QFETCH(QString, heading);
    // Start elsewhere in a contrasting paragraph so that the move must change every state.
    Fixture f(QStringLiteral("<h1 align=right dir=ltr><b><i><u><s><sub>zz</sub></s></u></i></b>"
                             "</h1><ul><li>zz</li></ul>")
              + html);
    f.moveTo(1);
    // The text of the row is the third block. The heading "zz" takes 0 and 1, the list item "zz" 3
    // and 4, so the block starts at 6 and a row position of 1 means 7. Counting from the block
    // start keeps the rows independent of the text in front.
    const int start = f.edit.document()->findBlockByNumber(2).position();
    f.moveTo(start + position);

    QStringList actual;
    for (const QAction *a : std::as_const(f.actions)) {
        // isChecked() is false for an action that is not checkable, so the complete set can be
        // searched. Both lists are sorted before the comparison, since the order in a row has no
        // meaning.
        if (a->isChecked()) {
            actual << a->objectName();
        }
    }
    actual.sort();
    checked.sort();
    QCOMPARE(actual, checked);
    QCOMPARE(f.as<ZuSelectAction>("format_list_style")->currentText(), listStyle);
    QCOMPARE(f.as<ZuSelectAction>("format_heading_level")->currentText(), heading);
}

// A font sized in pixels has no point size; QFont::pointSize() gives -1 for it. The size action
// must keep the last valid entry: 18 from "big" stays when the cursor moves to 6, inside "pixels".
void TestZuRichTextWidget::pixelSizedFontKeepsSize()
{
    Fixture f(QStringLiteral("<p><span style='font-size:18pt'>big</span> "
                             "<span style='font-size:30px'>pixels</span></p>"));
    auto *size = f.as<ZuFontSizeAction>("format_font_size");
    f.moveTo(1);
    QCOMPARE(size->fontSize(), 18);
    f.moveTo(6);
    QCOMPARE(size->fontSize(), 18);
}

// A file just opened: the cursor at 0 stands in its first text, not in the format typed before.
void TestZuRichTextWidget::stateAfterLoading()
{
    Fixture f;
    f.moveTo(3);
    f.action("format_text_italic")->trigger(); // a typing format from before
    f.edit.setTextOrHtml(QStringLiteral("<h1>Big Title</h1><p>body</p>"));
    // Loading leaves the cursor at the start. No test code moves it afterwards, so the states
    // checked below must come from the loading itself.
    QCOMPARE(f.edit.textCursor().position(), 0);
    QVERIFY(f.action("format_text_bold")->isChecked());
    QVERIFY(!f.action("format_text_italic")->isChecked());
    QCOMPARE(f.as<ZuSelectAction>("format_heading_level")->currentItem(), 1);
    QTextCursor title(f.edit.document());
    // At position 1 the cursor format is that of the "B", so this cursor supplies the size of the
    // title text for the comparison.
    title.setPosition(1);
    QCOMPARE(f.as<ZuFontSizeAction>("format_font_size")->fontSize(),
             title.charFormat().font().pointSize());
    // Makes the comparison above meaningful. If the heading had the default size, the action could
    // match without having been updated.
    QVERIFY(title.charFormat().font().pointSize() > QFont().pointSize());
    // And what is typed there is title text.
    QTest::keyClicks(&f.edit, QStringLiteral("A "));
    QCOMPARE(f.formatAt(0).fontWeight(), int(QFont::Bold));
    QVERIFY(!f.formatAt(0).fontItalic());
}

namespace {

// The format the character actions show: what is typed next without a selection, else that of
// the last selected character (a selection may end at the start of the next line).
QTextCharFormat formatToShow(const QTextEdit &edit)
{
    // This works out the expected state from the document alone, independently of the actions.
    // Without a selection currentCharFormat() is used and not the cursor's charFormat(), because
    // it includes a format switched on for the next typed character.
    const QTextCursor cursor = edit.textCursor();
    if (!cursor.hasSelection()) {
        return edit.currentCharFormat();
    }
    QTextCursor last(edit.document());
    last.setPosition(cursor.selectionEnd());
    // At the start of a block charFormat() describes the first character of that block, which is
    // not selected. With the lines "abc" and "def", a selection from 1 to 4 ends at the start of
    // "def"; stepping back to 3 gives the format of the "c".
    if (last.atBlockStart() && last.position() > cursor.selectionStart()) {
        last.movePosition(QTextCursor::PreviousCharacter);
    }
    return last.charFormat();
}

} // namespace

// Random edits, selections, formatting, undo and redo: after every step the character actions
// show the format at the cursor.
void TestZuRichTextWidget::stateFollowsUndoAndRedo()
{
    Fixture f(QStringLiteral("<p>one <b>two</b> three <i>four</i></p><p>five <u>six</u></p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    // The order must match the states array in the lambda below, because both are read with the
    // same index.
    const char *toggles[] = {"format_text_bold",        "format_text_italic",
                             "format_text_underline",   "format_text_strikeout",
                             "format_text_superscript", "format_text_subscript"};
    const auto shown = [](const QTextCharFormat &format, int toggle) {
        const QFont font = format.font();
        const int vertical = format.intProperty(QTextFormat::TextVerticalAlignment);
        // The same limit as in stateAtCursor_data(): a weight above medium counts as bold. The
        // states are taken from the resolved font, not from single properties, so unset properties
        // give the defaults.
        const bool states[] = {font.weight() > QFont::Medium,
                               font.italic(),
                               font.underline(),
                               font.strikeOut(),
                               vertical == QTextCharFormat::AlignSuperScript,
                               vertical == QTextCharFormat::AlignSubScript};
        return states[toggle];
    };
    const QKeySequence undo = ZuStandardShortcut::undo().constFirst();
    const QKeySequence redo = ZuStandardShortcut::redo().constFirst();
    // A fixed seed makes the generator deliver the same numbers in each run. The seed, the step
    // and the last operation are part of the failure message, so that a failing sequence can be
    // replayed.
    const quint32 seed = 20270102;
    QRandomGenerator random(seed);
    QString last;
    for (int step = 0; step < 3000; ++step) {
        // characterCount() includes the final paragraph separator, so the last valid cursor
        // position is one less. Typing, undo and redo change the length, hence the new value in
        // each step. bounded(end + 1) then gives 0 to end.
        const int end = f.edit.document()->characterCount() - 1;
        switch (random.bounded(8)) {
        case 0:
            f.moveTo(random.bounded(end + 1));
            last = QStringLiteral("move");
            break;
        // The two numbers are independent, so the selection may run backwards, cross paragraphs or
        // be empty when they are equal.
        case 1:
            f.select(random.bounded(end + 1), random.bounded(end + 1));
            last = QStringLiteral("select");
            break;
        case 2:
        // Two of the eight values lead here, so formatting comes up twice as often as each of the
        // other operations.
        case 3: {
            const char *name = toggles[random.bounded(6)];
            f.action(name)->trigger();
            last = QLatin1String(name);
            break;
        }
        case 4:
            QTest::keyClicks(&f.edit,
                             random.bounded(4) ? QStringLiteral("x") : QStringLiteral(" "));
            last = QStringLiteral("type");
            break;
        case 5:
            QTest::keySequence(&f.edit, undo);
            last = QStringLiteral("undo");
            break;
        case 6:
            QTest::keySequence(&f.edit, redo);
            last = QStringLiteral("redo");
            break;
        default:
            QTest::keyClick(&f.edit, random.bounded(2) ? Qt::Key_Left : Qt::Key_Right);
            last = QStringLiteral("arrow");
            break;
        }
        const QTextCharFormat format = formatToShow(f.edit);
        for (int toggle = 0; toggle < 6; ++toggle) {
            QVERIFY2(f.action(toggles[toggle])->isChecked() == shown(format, toggle),
                     qPrintable(QStringLiteral("%1 after step %2 (%3), seed %4")
                                    .arg(QLatin1String(toggles[toggle]))
                                    .arg(step)
                                    .arg(last)
                                    .arg(seed)));
        }
    }
}

// "text" starts at 0, "one" at 5 and "two" at 9, so the two positions used are 6 and 10.
void TestZuRichTextWidget::indentActionsEnabled()
{
    Fixture f(QStringLiteral("<p>text</p><ul><li>one</li><li>two</li></ul>"));
    QAction *more = f.action("format_list_indent_more");
    QAction *less = f.action("format_list_indent_less");
    const int first = f.edit.document()->findBlockByNumber(1).position() + 1;
    const int second = f.edit.document()->findBlockByNumber(2).position() + 1;

    f.moveTo(second);
    QVERIFY(f.edit.canIndentList());
    // The indent actions start disabled and a cursor move alone does not enable them, although
    // canIndentList() is already true here. Only after setActionsEnabled(true) does their state
    // follow the list item.
    QVERIFY(!more->isEnabled());
    QVERIFY(!less->isEnabled());

    f.edit.setActionsEnabled(true);
    QVERIFY(more->isEnabled());
    // The first item has nothing to nest under.
    f.moveTo(first);
    QCOMPARE(more->isEnabled(), f.edit.canIndentList());
    QVERIFY(!more->isEnabled());
    QCOMPARE(less->isEnabled(), f.edit.canDedentList());
    f.moveTo(second);
    QVERIFY(more->isEnabled());
    QCOMPARE(less->isEnabled(), f.edit.canDedentList());

    // Nesting changes what is possible without moving the cursor to another item, so the states
    // are compared again at once. The list format goes from indent 1 to 2, and now the item can be
    // moved back out.
    more->trigger();
    QCOMPARE(f.edit.textCursor().currentList()->format().indent(), 2);
    QCOMPARE(more->isEnabled(), f.edit.canIndentList());
    QCOMPARE(less->isEnabled(), f.edit.canDedentList());
    QVERIFY(less->isEnabled());
}

// In "red plain" the characters 0 to 2 are red and bold and 4 to 8 italic. The painter takes the
// format at the cursor when it is triggered, and the release of the mouse applies it to the
// dragged range.
void TestZuRichTextWidget::formatPainterPastesOnRelease()
{
    Fixture f(QStringLiteral("<p><span style='font-weight:700; color:#ff0000'>red</span> "
                             "<i>plain</i></p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    QAction *painter = f.action("format_painter");
    f.moveTo(1);
    const QTextCharFormat captured = f.edit.currentCharFormat();
    painter->trigger();
    QVERIFY(painter->isChecked());
    // The pointer depends on the icon theme: with a "draw-brush" icon it is made from a picture,
    // which Qt reports as BitmapCursor, otherwise the cross is used.
    const Qt::CursorShape armed =
        QIcon::hasThemeIcon(QStringLiteral("draw-brush")) ? Qt::BitmapCursor : Qt::CrossCursor;
    QCOMPARE(f.edit.viewport()->cursor().shape(), armed);

    // Drag over "plain" with the mouse.
    QWidget *viewport = f.edit.viewport();
    // The drag is sent as press, move and release, since the release is the moment at which the
    // selection counts as complete. From 4 to 9 it covers exactly "plain".
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.pointAt(4));
    QTest::mouseMove(viewport, f.pointAt(9));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.pointAt(9));

    QCOMPARE(f.edit.textCursor().selectedText(), QStringLiteral("plain"));
    for (int i = 4; i < 9; ++i) {
        // Replaced, not merged: the italic of "plain" is gone.
        QCOMPARE(f.formatAt(i), captured);
        QVERIFY(!f.formatAt(i).fontItalic());
    }
    QVERIFY(f.formatAt(4).fontWeight() == QFont::Bold);
    QVERIFY(!painter->isChecked());
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
}

// In "bold plain" position 7 is inside "plain". A click there selects nothing, so there is nothing
// to paint, yet it ends the painter mode. Comparing the whole HTML also shows that arming the
// painter left the document unchanged.
void TestZuRichTextWidget::formatPainterClickOnlyDisarms()
{
    Fixture f(QStringLiteral("<p><b>bold</b> plain</p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    const QString before = f.edit.toHtml();
    f.moveTo(1);
    f.action("format_painter")->trigger();
    QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(7));
    QCOMPARE(f.edit.toHtml(), before);
    QVERIFY(!f.action("format_painter")->isChecked());
    QCOMPARE(f.edit.viewport()->cursor().shape(), Qt::IBeamCursor);
    // Disarmed: the next selection keeps its format.
    QTest::mousePress(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(5));
    QTest::mouseMove(f.edit.viewport(), f.pointAt(10));
    QTest::mouseRelease(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(10));
    QVERIFY(f.edit.textCursor().hasSelection());
    QCOMPARE(f.edit.toHtml(), before);
}

void TestZuRichTextWidget::formatPainterUncheckedAppliesNothing()
{
    Fixture f(QStringLiteral("<p><b>bold</b> plain</p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    const QString before = f.edit.toHtml();
    QAction *painter = f.action("format_painter");
    f.moveTo(1);
    painter->trigger();
    // The second trigger unchecks the action and must drop the captured format too, not only
    // restore the pointer, since the drag below would otherwise paint.
    painter->trigger();
    QCOMPARE(f.edit.viewport()->cursor().shape(), Qt::IBeamCursor);
    QTest::mousePress(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(5));
    QTest::mouseMove(f.edit.viewport(), f.pointAt(10));
    QTest::mouseRelease(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(10));
    QVERIFY(f.edit.textCursor().hasSelection());
    QCOMPARE(f.edit.toHtml(), before);
}

void TestZuRichTextWidget::formatPainterOfAnEarlierSet()
{
    // Armed from a tool bar that still shows the first set, after a second set without a
    // painter: the release applies the format and disarms without a tracked painter action.
    Fixture f(QStringLiteral("<p><b>bold</b> plain</p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    f.moveTo(1);
    QAction *oldPainter = f.action("format_painter");
    f.edit.setRichTextSupport(ZuRichTextWidget::SupportBold);
    f.edit.createActions();
    // The old painter is no longer followed by the widget, but triggering it still arms the
    // painter mode. That mode is therefore a state of the widget and does not depend on the
    // current set having a painter.
    oldPainter->trigger();
    QTest::mousePress(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(5));
    QTest::mouseMove(f.edit.viewport(), f.pointAt(10));
    QTest::mouseRelease(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(10));
    QCOMPARE(f.formatAt(6).fontWeight(), int(QFont::Bold));
    QCOMPARE(f.edit.viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(!oldPainter->isChecked());
    // Disarmed: the next drag changes nothing.
    const QString after = f.edit.toHtml();
    // Collapses the selection left by the first drag, so that the second drag begins without one.
    f.select(0, 0);
    QTest::mousePress(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(0));
    QTest::mouseMove(f.edit.viewport(), f.pointAt(3));
    QTest::mouseRelease(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(3));
    QCOMPARE(f.edit.toHtml(), after);
}

void TestZuRichTextWidget::formatPainterOffAfterNewActions()
{
    Fixture f(QStringLiteral("<p><b>bold</b> plain</p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    f.moveTo(1);
    QAction *oldPainter = f.action("format_painter");
    oldPainter->trigger();
    const QList<QAction *> second = f.edit.createActions();
    // Making a new set while the painter is armed ends the mode: the old action is unchecked, the
    // new one starts unchecked and the normal pointer returns.
    QVERIFY(!oldPainter->isChecked());
    QVERIFY(!byName(second, QStringLiteral("format_painter"))->isChecked());
    QCOMPARE(f.edit.viewport()->cursor().shape(), Qt::IBeamCursor);
    const QString before = f.edit.toHtml();
    // A selection by the program followed by a click covers both ways in which an armed painter
    // would act, on a completed selection and on a mouse release.
    f.select(5, 10);
    QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.pointAt(7));
    QCOMPARE(f.edit.toHtml(), before);
}

// The text is "bold plain words": "plain" starts at 5 and "words" at 11. The number in the first
// column chooses the way of selecting in the test, and the string is the text that must end up
// painted.
void TestZuRichTextWidget::formatPainterOnAnySelection_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("painted");
    // From position 5, before "plain words".
    QTest::newRow("ctrl+shift+right") << 0 << QStringLiteral("plain ");
    QTest::newRow("shift+right held three times") << 1 << QStringLiteral("pla");
    QTest::newRow("select all") << 2 << QStringLiteral("bold plain words");
    QTest::newRow("by the application") << 3 << QStringLiteral("words");
}

// The painter takes the next selection, by keyboard, mouse or program, once it is complete.
void TestZuRichTextWidget::formatPainterOnAnySelection()
{
    QFETCH(int, how);
    QFETCH(QString, painted);
    Fixture f(QStringLiteral("<p><b><i>bold</i></b> plain words</p>"));
    f.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.edit));
    f.moveTo(2);
    const QTextCharFormat captured = f.edit.currentCharFormat();
    QAction *painter = f.action("format_painter");
    painter->trigger();
    // This moves the cursor while the painter is armed. A move without a selection must leave it
    // armed, unlike a mouse click, because the selection made next is the one to paint.
    f.moveTo(5);
    switch (how) {
    case 0:
        QTest::keyClick(&f.edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case 1:
        for (int i = 0; i < 3; ++i) {
            // Only presses are sent, so Shift counts as held and the selection grows from "p" to
            // "pla". Painting after the first press would already end the mode; it has to wait for
            // the release of Shift.
            QTest::keyPress(&f.edit, Qt::Key_Right, Qt::ShiftModifier);
        }
        // Not while Shift still extends the selection.
        QVERIFY(painter->isChecked());
        QVERIFY(!f.formatAt(5).fontItalic());
        QTest::keyRelease(&f.edit, Qt::Key_Shift);
        break;
    case 2:
        QTest::keySequence(&f.edit, QKeySequence::SelectAll);
        break;
    default:
        // No key or mouse button is released here, so the painter has to act on the selection
        // change itself.
        f.select(11, 16);
        break;
    }
    const QString text = f.edit.toPlainText();
    const int from = int(text.indexOf(painted));
    for (int i = 0; i < text.size(); ++i) {
        const bool inside = i >= from && i < from + painted.size();
        // The first four characters already have the captured format, so they match whether
        // painted or not. Beyond them only the painted range may match: for "pla" the characters 5
        // to 7, for "words" 11 to 15.
        QCOMPARE(f.formatAt(i) == captured, inside || i < 4);
    }
    QVERIFY(!painter->isChecked());
    QCOMPARE(f.edit.viewport()->cursor().shape(), Qt::IBeamCursor);
}

// These rows also serve widgetDeletedWhileColorDialogOpen(), so a colour action added here is
// tested for both cases.
void TestZuRichTextWidget::colorDialogs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("property");
    QTest::newRow("text colour") << QStringLiteral("format_text_foreground_color")
                                 << int(QTextFormat::ForegroundBrush);
    QTest::newRow("highlight") << QStringLiteral("format_text_background_color")
                               << int(QTextFormat::BackgroundBrush);
}

void TestZuRichTextWidget::colorDialogs()
{
    QFETCH(QString, name);
    QFETCH(int, property);
    Fixture f(QStringLiteral("<p><span style='color:#0000ff; background-color:#0000ff'>blue"
                             "</span> text</p>"));
    f.moveTo(2);
    QColor initial;
    ModalFixture modal;
    // The answer has to be queued before the action is triggered, because the colour dialog runs
    // inside trigger() and the test continues only once it is closed. The queued function reads
    // the colour offered at first and then accepts another.
    modal.enqueue(ModalFixture::custom([&initial](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        QVERIFY(dialog);
        initial = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x00, 0x80, 0x00));
        dialog->accept();
    }));
    byName(f.actions, name)->trigger();
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(modal.unexpectedCount(), 0);
    // Text and background are the same blue in the document, so one expected colour serves both
    // rows: the dialog starts with the colour at the cursor.
    QCOMPARE(initial, QColor(0x00, 0x00, 0xff));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.formatAt(i).brushProperty(property).color(), QColor(0x00, 0x80, 0x00));
    }
    // "blue" takes the characters 0 to 3 and is recoloured as a whole, since there is no
    // selection. Character 5, the first of "text", must still have no brush.
    QCOMPARE(f.formatAt(5).brushProperty(property).style(), Qt::NoBrush);
}

void TestZuRichTextWidget::colorDialogCancelled()
{
    Fixture f(QStringLiteral("<p><span style='color:#0000ff'>blue</span> text</p>"));
    f.moveTo(2);
    const QString before = f.edit.toHtml();
    ModalFixture modal;
    modal.enqueue(ModalFixture::reject());
    f.action("format_text_foreground_color")->trigger();
    QCOMPARE(modal.shown().size(), 1);
    QCOMPARE(f.edit.toHtml(), before);
}

void TestZuRichTextWidget::widgetDeletedWhileColorDialogOpen_data()
{
    colorDialogs_data();
}

void TestZuRichTextWidget::widgetDeletedWhileColorDialogOpen()
{
    // The window is closed (and the editor deleted) while the user still picks a colour.
    QFETCH(QString, name);
    // Created on the heap and not through Fixture, because the widget is deleted in the middle of
    // the test.
    auto *edit = new ZuRichTextWidget;
    edit->setPlainText(QStringLiteral("some text"));
    const QList<QAction *> actions = edit->createActions();
    QPointer<ZuRichTextWidget> alive(edit);
    ModalFixture modal;
    modal.enqueue(ModalFixture::custom([edit](QWidget *dialog) {
        QCOMPARE(dialog->parentWidget(), edit);
        // The dialog is a child of the widget, and so is the action whose trigger() is still
        // running. Both are destroyed here, so after the dialog returns the code behind the action
        // must not use the widget, the dialog or the action.
        delete edit;
    }));
    byName(actions, name)->trigger();
    QCOMPARE(modal.shown().size(), 1);
    QVERIFY(alive.isNull());
}

// In "see docs here" position 6 is inside "docs", characters 4 to 7. Without a selection the
// dialog offers the word at the cursor as the text and, as there is no link yet, an empty address.
void TestZuRichTextWidget::linkDialog()
{
    Fixture f(QStringLiteral("<p>see docs here</p>"));
    f.moveTo(6); // inside "docs"
    QString shownText;
    QString shownUrl;
    QPointer<QWidget> dialog;
    ModalFixture modal;
    modal.enqueue(ModalFixture::custom([&](QWidget *w) {
        dialog = w;
        const QList<QLineEdit *> fields = w->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 2);
        // The fields are told apart by their order among the children: the text first, the address
        // second. The other link tests rely on the same order.
        shownText = fields.at(0)->text();
        shownUrl = fields.at(1)->text();
        fields.at(1)->setText(QStringLiteral("https://example.org/docs"));
        qobject_cast<QDialog *>(w)->accept();
    }));
    f.action("manage_link")->trigger();
    // The dialog does not block the action; it is answered while the event loop runs.
    QVERIFY(modal.waitForShown(1));
    QCOMPARE(modal.unexpectedCount(), 0);
    QCOMPARE(shownText, QStringLiteral("docs"));
    QCOMPARE(shownUrl, QString());
    QCOMPARE(f.formatAt(5).anchorHref(), QStringLiteral("https://example.org/docs"));
    QCOMPARE(f.edit.toPlainText(), QStringLiteral("see docs here"));
    QVERIFY(!f.formatAt(1).isAnchor());
    // The dialog must be deleted after use and not stay behind as a hidden child of the editor.
    // That may happen only when the event loop runs again, hence the waiting check.
    QTRY_VERIFY(dialog.isNull());
}

// The two rows differ in what could reveal the change: setDocument() gives the editor another
// document object, while setPlainText() keeps the same object and replaces its contents. Comparing
// document pointers alone would miss the second.
void TestZuRichTextWidget::linkDialogLeavesATextItNeverSaw_data()
{
    QTest::addColumn<bool>("newDocument"); // else the same document gets a new text
    QTest::newRow("setPlainText") << false;
    QTest::newRow("setDocument") << true;
}

void TestZuRichTextWidget::linkDialogLeavesATextItNeverSaw()
{
    QFETCH(bool, newDocument);
    Fixture f(QStringLiteral("<p>see docs here</p>"));
    f.moveTo(6); // inside "docs"
    const QString replaced = QStringLiteral("another text entirely");
    ModalFixture modal;
    modal.enqueue(ModalFixture::custom([&](QWidget *w) {
        // The application puts another text in while the dialog is open.
        if (newDocument) {
            auto *document = new QTextDocument(&f.edit);
            document->setPlainText(replaced);
            f.edit.setDocument(document);
        } else {
            f.edit.setPlainText(replaced);
        }
        // Puts the cursor into a word of the new text, characters 8 to 11. Accepting the dialog
        // must not fall back on the word now at the cursor, nor on the old positions of "docs".
        f.moveTo(10); // inside "text"
        w->findChildren<QLineEdit *>().at(1)->setText(QStringLiteral("https://example.org/"));
        qobject_cast<QDialog *>(w)->accept();
    }));
    f.action("manage_link")->trigger();
    QVERIFY(modal.waitForShown(1));
    // waitForShown() is about the dialog having been shown. Waiting until no modal dialog is left
    // makes sure the answer has been handled before the text is checked.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.edit.toPlainText(), replaced);
    for (int i = 0; i < replaced.size(); ++i) {
        QVERIFY2(!f.formatAt(i).isAnchor(), qPrintable(QString::number(i)));
    }
}

void TestZuRichTextWidget::linkAsAWriterMakesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("selectKey"); // pressed with Ctrl+Shift to select from position
    QTest::addColumn<QString>("typed"); // right after the link is made
    QTest::addColumn<QString>("after");

    const int right = Qt::Key_Right;
    const int left = Qt::Key_Left;
    // "website" covers 10 to 16. Ctrl+Shift+Right from 10 also takes the space at 17, but the link
    // must leave it out and the space must stay in the text. Nothing is typed in this row.
    QTest::newRow("selection ending in a space")
        << QStringLiteral("Visit our website today.") << 10 << right << QString()
        << QStringLiteral("Visit our website today.");
    // Selecting leftwards from 11 leaves the cursor at 4, in front of "website". What is typed
    // next is nevertheless expected behind the word, so making the link has to move the cursor to
    // its end.
    QTest::newRow("last word, then the next words")
        << QStringLiteral("see website") << 11 << left << QStringLiteral(" today.")
        << QStringLiteral("see website today.");
    QTest::newRow("last word, then a full stop")
        << QStringLiteral("see website") << 11 << left << QStringLiteral(".")
        << QStringLiteral("see website.");
    // Text follows the link here, so the comma must be inserted at 11, between the word and the
    // space that was already there.
    QTest::newRow("inside a line, then a comma")
        << QStringLiteral("see website now") << 11 << left << QStringLiteral(",")
        << QStringLiteral("see website, now");
}

// Select a word with the keyboard, make it a link in the dialog, type on: the link is the word,
// the spaces stay where they were, and what is typed next is no link.
void TestZuRichTextWidget::linkAsAWriterMakesIt()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, selectKey);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Fixture f;
    f.edit.setPlainText(text);
    f.moveTo(position);
    QTest::keyClick(&f.edit, Qt::Key(selectKey), Qt::ControlModifier | Qt::ShiftModifier);
    ModalFixture modal;
    modal.enqueue(ModalFixture::custom([](QWidget *w) {
        // Only the address is filled in. The text field keeps what the dialog offered, which is
        // how the selection reaches the link.
        w->findChildren<QLineEdit *>().at(1)->setText(QStringLiteral("https://example.org/"));
        qobject_cast<QDialog *>(w)->accept();
    }));
    f.action("manage_link")->trigger();
    QVERIFY(modal.waitForShown(1));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::keyClicks(&f.edit, typed);
    QCOMPARE(f.edit.toPlainText(), after);
    QString linked;
    for (int i = 0; i < after.size(); ++i) {
        if (f.formatAt(i).isAnchor()) {
            linked += after.at(i);
        }
    }
    // Collecting the linked characters checks both directions at once: the word is linked
    // completely, and neither a space nor anything typed afterwards belongs to it.
    QCOMPARE(linked, QStringLiteral("website"));
}

void TestZuRichTextWidget::languageChange()
{
    Fixture f(QStringLiteral("<ol><li>one</li></ol>"));
    f.moveTo(1);
    auto *lists = f.as<ZuSelectAction>("format_list_style");
    QCOMPARE(lists->currentItem(), 4);
    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    QTRY_COMPARE(f.action("format_text_bold")->text(), QStringLiteral("&Fett"));
    QCOMPARE(f.action("format_align_left")->iconText(), QStringLiteral("Links"));
    QCOMPARE(lists->items().first(), QStringLiteral("Keine"));
    // New texts replace the entries, but the chosen one is kept by its index. The list style at
    // the cursor is still "123", entry 4.
    QCOMPARE(lists->currentItem(), 4);
    ZuLocalizedString::setLanguages({});
    // The language applies to the whole program, so it is set back, and the check also covers the
    // way back to the default texts.
    QTRY_COMPARE(f.action("format_text_bold")->text(), QStringLiteral("&Bold"));
    QCOMPARE(lists->items().first(), QStringLiteral("None"));
}

// Provides main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestZuRichTextWidget)
#include "tst_zurichtextwidget.moc"
