// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <modalfixture.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

using Quillet::SpellCheckDecorator;

namespace {

// An edit with a decorator checking @p language, every block marked.
QTextEdit *checkedEdit(const QString &text, const QString &language)
{
    // The edit has no parent, so the caller must delete it. Three tests hold it in a
    // QScopedPointer, and one deletes it from inside the open menu.
    auto *edit = new QTextEdit;
    edit->setPlainText(text);
    edit->resize(400, 200);
    edit->show();
    auto *decorator = new SpellCheckDecorator(edit);
    decorator->highlighter()->setCurrentLanguage(language);
    return edit;
}

// Asks for the context menu at the start of the text, as the menu key does.
void requestMenu(QTextEdit *edit)
{
    // Position 1 lies just behind the first letter, so the cursor touches the first word, which is
    // the one the menu is about.
    QTextCursor c(edit->document());
    c.setPosition(1);
    edit->setTextCursor(c);
    const QPoint local = edit->cursorRect(c).center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, local,
                            edit->viewport()->mapToGlobal(local));
    // sendEvent() is synchronous and returns after the menu has closed, so whatever the menu
    // should do must be queued in the fixture beforehand. Nothing here uses edit after this call,
    // because one test deletes it while the menu is open.
    QApplication::sendEvent(edit->viewport(), &event);
}

// Finds an entry by its data and not by its label, since the label of a suggestion has its
// ampersands doubled. Returns null when no entry matches, and the caller must handle that.
QAction *actionWithData(QWidget *menu, const QString &data)
{
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->data().toString() == data) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

// Tests the spelling context menu of a text edit. Each test waits until the highlighter has
// finished checking, queues a handler in ModalFixture and then calls requestMenu(), which blocks
// while the menu runs. The handler therefore acts in the middle of that call, and the comparisons
// follow once it has returned.
class TestDecorator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void suggestionWithAmpersandIsInsertedWhole();
    void editDeletedWhileMenuIsOpen();
    void textChangedWhileMenuIsOpen();
    void addToDictionaryOnlyForStorableWords_data();
    void addToDictionaryOnlyForStorableWords();
};

void TestDecorator::suggestionWithAmpersandIsInsertedWhole()
{
    // Hunspell offers personal words as suggestions.
    const QString word = QStringLiteral("Tom&Jerry");
    // The word has to be in the personal dictionary before the edit is checked, so that it can
    // turn up as a suggestion for TomJerry.
    QVERIFY(Quillet::Speller(QStringLiteral("de_DE")).addToPersonal(word));
    QScopedPointer<QTextEdit> edit(
        checkedEdit(QStringLiteral("TomJerry"), QStringLiteral("de_DE")));
    auto *highlighter = edit->findChild<Quillet::Highlighter *>();
    QTRY_VERIFY(highlighter->isCheckingComplete());
    // Checks the precondition on its own, so that a missing suggestion is not mistaken for a fault
    // in the menu.
    QVERIFY(highlighter->suggestionsForWord(QStringLiteral("TomJerry")).contains(word));

    ModalFixture fixture;
    QString shownText;
    fixture.enqueue(ModalFixture::custom([&](QWidget *menu) {
        QAction *action = actionWithData(menu, word);
        if (!action) {
            // The menu must be closed on this path too, or requestMenu() would not return.
            // shownText then stays empty and the comparison below reports the failure.
            menu->close();
            return;
        }
        shownText = action->text();
        // As the user picks it: QMenu::exec returns the action activated in the menu.
        static_cast<QMenu *>(menu)->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    }));
    requestMenu(edit.data());
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(fixture.unexpectedCount(), 0);
    // In a menu label a single ampersand marks the mnemonic, so a literal one is written twice.
    // The text put into the edit must come from the undoubled word.
    QCOMPARE(shownText, QStringLiteral("Tom&&Jerry"));
    QVERIFY(fixture.shown().first().menuEntries.contains(QStringLiteral("Tom&&Jerry")));
    QCOMPARE(edit->toPlainText(), word);
}

void TestDecorator::editDeletedWhileMenuIsOpen()
{
    QPointer<QTextEdit> edit = checkedEdit(QStringLiteral("wrnog words"), QStringLiteral("en_US"));
    auto *highlighter = edit->findChild<Quillet::Highlighter *>();
    QTRY_VERIFY(highlighter->isCheckingComplete());
    ModalFixture fixture;
    QPointer<QWidget> openMenu;
    // A closing window takes the edit with it while the menu runs its own loop.
    fixture.enqueue(ModalFixture::custom([&](QWidget *menu) {
        openMenu = menu;
        // Both QPointers turn null when their objects die, which lets the test check afterwards
        // that the edit is gone and has taken the menu with it.
        delete edit.data();
    }));
    requestMenu(edit.data());
    QCOMPARE(fixture.shown().size(), 1);
    QVERIFY(edit.isNull());
    QVERIFY(openMenu.isNull());
}

void TestDecorator::textChangedWhileMenuIsOpen()
{
    QScopedPointer<QTextEdit> edit(
        checkedEdit(QStringLiteral("wrnog words"), QStringLiteral("en_US")));
    auto *highlighter = edit->findChild<Quillet::Highlighter *>();
    QTRY_VERIFY(highlighter->isCheckingComplete());
    ModalFixture fixture;
    QString picked;
    fixture.enqueue(ModalFixture::custom([&](QWidget *w) {
        auto *menu = static_cast<QMenu *>(w);
        // Something else (a timer, another window) rewrites the text meanwhile.
        edit->setPlainText(QStringLiteral("other words"));
        QAction *first = menu->actions().value(0);
        picked = first->data().toString();
        menu->setActiveAction(first);
        QTest::keyClick(menu, Qt::Key_Return);
    }));
    requestMenu(edit.data());
    QCOMPARE(fixture.shown().size(), 1);
    // A non-empty value shows that the entry chosen really carried a suggestion. Otherwise the
    // unchanged text below would prove nothing.
    QVERIFY(!picked.isEmpty());
    // The suggestion was made for wrnog, which is no longer there when the choice arrives, so the
    // new text must stay as it is and not have a word overwritten at the old position.
    QCOMPARE(edit->toPlainText(), QStringLiteral("other words"));
}

void TestDecorator::addToDictionaryOnlyForStorableWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("offered");
    QTest::newRow("word") << "Zwonkified" << true;
    // Once enough to abort the process inside Aspell when added.
    QTest::newRow("long run") << QString(1014, u'q') << false;
}

void TestDecorator::addToDictionaryOnlyForStorableWords()
{
    QFETCH(QString, word);
    QFETCH(bool, offered);
    QScopedPointer<QTextEdit> edit(checkedEdit(word, QStringLiteral("en_US")));
    auto *highlighter = edit->findChild<Quillet::Highlighter *>();
    QTRY_VERIFY(highlighter->isCheckingComplete());
    ModalFixture fixture;
    // Starts as the opposite of the expected value, so the test also fails when the menu has no
    // such entry at all.
    bool enabled = !offered;
    fixture.enqueue(ModalFixture::custom([&](QWidget *w) {
        auto *menu = static_cast<QMenu *>(w);
        const auto actions = menu->actions();
        for (QAction *a : actions) {
            if (a->text() == QLatin1String("Add to Dictionary")) {
                enabled = a->isEnabled();
                if (enabled) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
        }
        // Reached when the entry is disabled or absent. Closing the menu lets requestMenu()
        // return.
        menu->close();
    }));
    requestMenu(edit.data());
    QCOMPARE(fixture.shown().size(), 1);
    QCOMPARE(enabled, offered);
    // A new Speller is asked, so the word must have reached the personal dictionary and not just
    // the open highlighter.
    QCOMPARE(Quillet::Speller(QStringLiteral("en_US")).personalWords().contains(word), offered);
    // The open highlighter has to follow as well: an added word is correct at once, while a
    // refused one stays misspelt.
    QCOMPARE(highlighter->isWordMisspelled(word), !offered);
}

QTEST_MAIN(TestDecorator)
#include "tst_decorator.moc"
