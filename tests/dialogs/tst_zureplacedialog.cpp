// SPDX-License-Identifier: MIT
#include "dialogtesthelpers.h"
#include "modalfixture.h"

#include <zufind.h>
#include <zureplacedialog.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

using namespace DialogTest;

// Drives the replace dialog through its widgets, found by their visible labels, and compares them
// with what options(), replacement() and the history getters return. The slots build their own
// dialogs, so no test relies on the state another one left. A slot ending in _data fills the table
// whose rows QTest feeds, one by one, to the slot of the same name. Tests that open the
// placeholder menu queue the answer in a ModalFixture before the click, because the checks right
// after click() expect the menu to have come and gone.
class TestZuReplaceDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startingStates();
    void replaceBitsNeedSetOptions();
    void setOptionsChangesReplaceBoxes_data();
    void setOptionsChangesReplaceBoxes();
    void replaceVariant();
    void replacementHistory_data();
    void replacementHistory();
    void firstShowAppliesReplacementHistoryOnce();
    void replaceExtension();
    void okWithEmptyReplacement();
    void tabOrder();
    void placeholderMenu_data();
    void placeholderMenu();
    void placeholderMenuFollowsPattern();
};

void TestZuReplaceDialog::startingStates()
{
    ZuReplaceDialog dialog;
    QCheckBox *prompt = check(&dialog, "&Prompt on replace");
    QCheckBox *placeholders = check(&dialog, "Use p&laceholders");
    QVERIFY(prompt->isChecked());
    QVERIFY(!placeholders->isChecked());
    // The insert button follows the placeholder box; replaceBitsNeedSetOptions shows it enabled
    // once that box is checked.
    QVERIFY(!push(&dialog, "Insert Place&holder")->isEnabled());
    // A selection is assumed by default; options 0 then unchecks "Selected text" again.
    QVERIFY(check(&dialog, "&Selected text")->isEnabled());
    QCOMPARE(dialog.options(), long(ZuFind::PromptOnReplace));

    // Through the base class only the find bits are seen.
    const ZuFindDialog &asFind = dialog;
    // The static type of the reference picks the base class's options(), so the checked prompt box
    // does not appear in the result.
    QCOMPARE(asFind.options(), 0L);

    // PromptOnReplace in the result comes from the box's default state, not from the argument.
    ZuReplaceDialog withSelection(nullptr, ZuFind::SelectedText | ZuFind::FromCursor);
    QCOMPARE(withSelection.options(),
             long(ZuFind::SelectedText | ZuFind::FromCursor | ZuFind::PromptOnReplace));
    // The last argument says that there is no selection, so the requested SelectedText is dropped.
    ZuReplaceDialog noSelection(nullptr, ZuFind::SelectedText, {}, {}, false);
    QCOMPARE(noSelection.options(), long(ZuFind::PromptOnReplace));
}

void TestZuReplaceDialog::replaceBitsNeedSetOptions()
{
    // One replace bit and one find bit: the constructor takes over only CaseSensitive, while
    // setOptions() takes over both.
    const long wanted = ZuFind::UsePlaceholders | ZuFind::CaseSensitive;
    ZuReplaceDialog dialog(nullptr, wanted);
    QCheckBox *placeholders = check(&dialog, "Use p&laceholders");
    QPushButton *insert = push(&dialog, "Insert Place&holder");
    QVERIFY(!placeholders->isChecked());
    QCOMPARE(dialog.options(), long(ZuFind::CaseSensitive | ZuFind::PromptOnReplace));

    // Attached after construction, so only the signals caused by setOptions() are counted.
    QSignalSpy spy(&dialog, &ZuFindDialog::optionsChanged);
    dialog.setOptions(wanted);
    QVERIFY(placeholders->isChecked());
    QVERIFY(insert->isEnabled());
    QVERIFY(!check(&dialog, "&Prompt on replace")->isChecked());
    QCOMPARE(dialog.options(), wanted);
    // CaseSensitive was already set by the constructor; its box does not change and adds no third
    // signal.
    QCOMPARE(spy.count(), 2); // placeholders on, prompt off

    // The base class's setOptions leaves the replace boxes alone.
    static_cast<ZuFindDialog &>(dialog).setOptions(0);
    // CaseSensitive is cleared by the 0, while the UsePlaceholders set before survives.
    QCOMPARE(dialog.options(), long(ZuFind::UsePlaceholders));
}

void TestZuReplaceDialog::setOptionsChangesReplaceBoxes_data()
{
    QTest::addColumn<long>("options");
    QTest::addColumn<long>("expected");
    // A new dialog has the prompt box checked, so this row shows that 0 really unchecks it.
    QTest::newRow("nothing") << 0L << 0L;
    QTest::newRow("prompt") << long(ZuFind::PromptOnReplace) << long(ZuFind::PromptOnReplace);
    QTest::newRow("both replace bits") << long(ZuFind::PromptOnReplace | ZuFind::UsePlaceholders)
                                       << long(ZuFind::PromptOnReplace | ZuFind::UsePlaceholders);
    // The replace bits are not masked; the find bits are.
    QTest::newRow("unavailable find bit")
        << long(ZuFind::WholeWordsOnly | ZuFind::UsePlaceholders) << long(ZuFind::UsePlaceholders);
}

void TestZuReplaceDialog::setOptionsChangesReplaceBoxes()
{
    QFETCH(long, options);
    ZuReplaceDialog dialog;
    // Matters for the last row only: WholeWordsOnly is then masked out and UsePlaceholders alone
    // comes back.
    dialog.setSupportsWholeWordsFind(false);
    dialog.setOptions(options);
    // QTEST fetches the "expected" column itself; the column type must be that of options(), which
    // is long.
    QTEST(dialog.options(), "expected");
}

void TestZuReplaceDialog::replaceVariant()
{
    ZuReplaceDialog dialog;
    QVERIFY(dialog.windowTitle().isEmpty());
    // The dialog is not shown here, so isVisible() would be false for every child. isHidden()
    // tells whether a widget was hidden explicitly.
    QVERIFY(!replaceCombo(&dialog)->parentWidget()->isHidden());
    QVERIFY(!check(&dialog, "&Prompt on replace")->isHidden());
    QPushButton *ok = okButton(&dialog);
    QCOMPARE(ok->text(), QStringLiteral("&Replace"));
    QCOMPARE(ok->toolTip(), QStringLiteral("Start replace"));
    QVERIFY(ok->icon().isNull());
    QVERIFY(ok->whatsThis().contains(QLatin1String("<b>Replace</b>")));
    // Real backslashes: \N for a placeholder and \\N for a literal one.
    const QString help = check(&dialog, "Use p&laceholders")->whatsThis();
    QVERIFY(help.contains(QLatin1String("<code><b>\\N</b></code>, where")));
    QVERIFY(help.contains(QLatin1String("like <code><b>\\\\N</b></code>.</p></qt>")));
}

void TestZuReplaceDialog::replacementHistory_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QStringList history {QStringLiteral("r1"), QStringLiteral("r2")};
    // An empty field counts as an entry: the getter puts it in front, which gives "", "r1", "r2".
    QTest::newRow("empty field") << QString() << (QStringList {QString()} + history);
    // Text that was typed but is not in the list is not added to it.
    QTest::newRow("text in field") << QStringLiteral("typed") << history;
}

void TestZuReplaceDialog::replacementHistory()
{
    QFETCH(QString, text);
    ZuReplaceDialog dialog;
    dialog.setReplacementHistory({QStringLiteral("r1"), QStringLiteral("r2")});
    replaceCombo(&dialog)->lineEdit()->setText(text);
    QTEST(dialog.replacementHistory(), "expected");
    QCOMPARE(dialog.replacement(), text);

    dialog.setReplacementHistory(QStringList());
    // Clearing removes r1 and r2, but the entry for an empty field is still derived from the
    // field.
    QCOMPARE(dialog.replacementHistory(), text.isEmpty() ? QStringList {QString()} : QStringList());
    QCOMPARE(dialog.replacement(), text);
}

void TestZuReplaceDialog::firstShowAppliesReplacementHistoryOnce()
{
    const QStringList replacements {QStringLiteral("first"), QStringLiteral("second")};
    ZuReplaceDialog dialog(nullptr, 0, {QStringLiteral("pattern")}, replacements);
    // Before the first show the constructor's replacements are held back; the single entry stands
    // for the empty field.
    QVERIFY(dialog.replacementHistory() == QStringList {QString()});
    dialog.show();
    QLineEdit *edit = replaceCombo(&dialog)->lineEdit();
    QCOMPARE(dialog.replacement(), QStringLiteral("first"));
    QVERIFY(!edit->hasSelectedText());
    // The field now holds "first", so no empty entry is put in front.
    QCOMPARE(dialog.replacementHistory(), replacements);
    // The find part's first show ran too.
    QCOMPARE(dialog.pattern(), QStringLiteral("pattern"));
    // The dialog's own focusWidget() is asked, which gives an answer even if the window is not
    // active.
    QCOMPARE(dialog.focusWidget(), findCombo(&dialog));

    // If a later show applied the history again, "first" would replace this text.
    edit->setText(QStringLiteral("changed"));
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.replacement(), QStringLiteral("changed"));
}

void TestZuReplaceDialog::replaceExtension()
{
    ZuReplaceDialog dialog;
    QWidget *extension = dialog.replaceExtension();
    QVERIFY(extension);
    QCOMPARE(dialog.replaceExtension(), extension);
    QVERIFY(extension != dialog.findExtension());
    auto *group = qobject_cast<QGroupBox *>(extension->parentWidget());
    QCOMPARE(group, replaceCombo(&dialog)->parentWidget());
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    // getItemPosition() leaves these values untouched for an index that is not in the grid, so a
    // missing widget fails the comparison below.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(extension), &row, &column, &rowSpan, &columnSpan);
    // Row 3, column 0, one row high and two columns wide: directly below the placeholder box,
    // which is in row 2.
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({3, 0, 1, 2}));
    grid->getItemPosition(grid->indexOf(check(&dialog, "Use p&laceholders")), &row, &column,
                          &rowSpan, &columnSpan);
    QCOMPARE(row, 2);
}

void TestZuReplaceDialog::okWithEmptyReplacement()
{
    ZuReplaceDialog dialog(nullptr, 0, {}, {QStringLiteral("old")});
    dialog.show();
    // Must come after show(), because the first show puts "old" into the field.
    replaceCombo(&dialog)->lineEdit()->clear();
    findCombo(&dialog)->lineEdit()->setText(QStringLiteral("needle"));
    QSignalSpy ok(&dialog, &ZuFindDialog::okClicked);
    // No answer is queued: the fixture is here to notice a box that should not appear.
    ModalFixture fixture;
    okButton(&dialog)->click();
    QCOMPARE(fixture.shown().size(), 0);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(dialog.replacement(), QString());
    // Unlike the replacement, the pattern does enter its history on OK.
    QCOMPARE(dialog.findHistory(), QStringList {QStringLiteral("needle")});
    // The dialog adds nothing to the replacement history.
    QCOMPARE(dialog.replacementHistory(), (QStringList {QString(), QStringLiteral("old")}));
}

void TestZuReplaceDialog::tabOrder()
{
    ZuReplaceDialog dialog;
    // Both boxes are checked so that the buttons belonging to them can take the focus; Tab skips
    // disabled widgets.
    dialog.setOptions(ZuFind::RegularExpression | ZuFind::UsePlaceholders);
    dialog.show();
    // Without an active window QApplication::focusWidget() may be null, and the key clicks below
    // would have no target.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QList<QWidget *> expected {
        findCombo(&dialog),
        check(&dialog, "Regular e&xpression"),
        push(&dialog, "&Edit..."),
        replaceCombo(&dialog),
        check(&dialog, "Use p&laceholders"),
        push(&dialog, "Insert Place&holder"),
        check(&dialog, "C&ase sensitive"),
        check(&dialog, "&Whole words only"),
        check(&dialog, "From c&ursor"),
        check(&dialog, "Find &backwards"),
        check(&dialog, "&Selected text"),
        check(&dialog, "&Prompt on replace"),
    };
    // The first entry is whatever got the focus on show, so twelve expected widgets need eleven
    // Tab presses.
    QList<QWidget *> visited {QApplication::focusWidget()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, expected);
}

void TestZuReplaceDialog::placeholderMenu_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("inserted");

    const QString whole = QStringLiteral("Complete Match");
    const QString one = QStringLiteral("Captured Text (1)");
    const QString two = QStringLiteral("Captured Text (2)");
    QTest::newRow("two groups") << QStringLiteral("(a)(b)") << QStringList {whole, one, two} << two
                                << QStringLiteral("\\2");
    QTest::newRow("no groups") << QStringLiteral("abc") << QStringList {whole} << whole
                               << QStringLiteral("\\0");
    // An expression that does not compile has no groups to offer, so only the complete match
    // remains.
    QTest::newRow("invalid pattern")
        << QStringLiteral("(a(b)") << QStringList {whole} << whole << QStringLiteral("\\0");
    // (?:a) takes no number, which makes (b) group 1.
    QTest::newRow("non-capturing group")
        << QStringLiteral("(?:a)(b)") << QStringList {whole, one} << one << QStringLiteral("\\1");
    // A named group is numbered like any other: x is group 1 and (b) is group 2.
    QTest::newRow("named group") << QStringLiteral("(?<x>a)(b)") << QStringList {whole, one, two}
                                 << one << QStringLiteral("\\1");
    QStringList twelve {whole};
    for (int i = 1; i <= 12; ++i) {
        twelve << QStringLiteral("Captured Text (%1)").arg(i);
    }
    QTest::newRow("two digits") << QStringLiteral("(a)").repeated(12) << twelve << twelve.last()
                                << QStringLiteral("\\12");
    // An empty choice stands for closing the menu; the entries are still compared, and nothing may
    // be inserted.
    QTest::newRow("dismissed") << QStringLiteral("(a)") << QStringList {whole, one} << QString()
                               << QString();
}

void TestZuReplaceDialog::placeholderMenu()
{
    QFETCH(QString, pattern);
    QFETCH(QString, choice);
    QFETCH(QString, inserted);
    // "Regular expression" stays unchecked: the captures are counted anyway.
    ZuReplaceDialog dialog;
    dialog.setOptions(ZuFind::UsePlaceholders);
    dialog.show();
    findCombo(&dialog)->lineEdit()->setText(pattern);
    QLineEdit *edit = replaceCombo(&dialog)->lineEdit();
    edit->setText(QStringLiteral("ab"));
    // Between the two letters, so that inserting at the cursor can be told from appending.
    edit->setCursorPosition(1);

    ModalFixture fixture;
    fixture.enqueue(choice.isEmpty() ? ModalFixture::reject()
                                     : ModalFixture::triggerMenuEntry(choice));
    push(&dialog, "Insert Place&holder")->click();
    QCOMPARE(fixture.shown().size(), 1);
    QTEST(fixture.shown().at(0).menuEntries, "entries");
    QCOMPARE(edit->text(), QLatin1Char('a') + inserted + QLatin1Char('b'));
    // The cursor ends up behind the inserted text: at 3 after \2, at 4 after \12, and still at 1
    // when the menu was dismissed.
    QCOMPARE(edit->cursorPosition(), 1 + inserted.size());
    QCOMPARE(dialog.pattern(), pattern);
}

void TestZuReplaceDialog::placeholderMenuFollowsPattern()
{
    ZuReplaceDialog dialog;
    dialog.setOptions(ZuFind::UsePlaceholders);
    dialog.show();
    QPushButton *button = push(&dialog, "Insert Place&holder");
    ModalFixture fixture;

    findCombo(&dialog)->lineEdit()->setText(QStringLiteral("(a)(b)"));
    fixture.enqueue(ModalFixture::reject());
    button->click();
    // Direct children only, so that menus belonging to the dialog's inner widgets do not count.
    const auto menus = dialog.findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(menus.size(), 1);
    // A QPointer turns null when its action is destroyed, which makes the deletion visible at the
    // end.
    QList<QPointer<QAction>> firstEntries;
    for (QAction *action : menus.first()->actions()) {
        firstEntries << action;
    }
    QCOMPARE(firstEntries.size(), 3);

    findCombo(&dialog)->lineEdit()->setText(QStringLiteral("x"));
    fixture.enqueue(ModalFixture::reject());
    button->click();
    QCOMPARE(fixture.shown().size(), 2);
    QCOMPARE(fixture.shown().at(1).menuEntries, QStringList {QStringLiteral("Complete Match")});
    // The same menu each time; the old entries were deleted, not leaked.
    QCOMPARE(dialog.findChildren<QMenu *>(Qt::FindDirectChildrenOnly), menus);
    // as_const keeps the range-for from detaching the list.
    for (const QPointer<QAction> &action : std::as_const(firstEntries)) {
        QVERIFY(action.isNull());
    }
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestZuReplaceDialog)
#include "tst_zureplacedialog.moc"
