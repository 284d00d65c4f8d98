// SPDX-License-Identifier: MIT
#include "modalfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

// Starts polling at once and goes on until the fixture is destroyed. QMenu::exec() and
// QDialog::exec() block their caller but run an event loop, which still delivers this timer. So
// poll() reaches a window while the code that opened it waits, and closing the window there lets
// that code go on.
ModalFixture::ModalFixture(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalFixture::poll);
    m_timer.start();
}

void ModalFixture::enqueue(const Answer &answer)
{
    m_answers.append(answer);
}

void ModalFixture::enqueue(const Answer &answer, int count)
{
    for (int i = 0; i < count; ++i) {
        m_answers.append(answer);
    }
}

int ModalFixture::unexpectedCount() const
{
    int n = 0;
    for (const Shown &s : m_shown) {
        n += s.unexpected ? 1 : 0;
    }
    return n;
}

// Leaves m_handled alone, so a window still open after its answer is not recorded or answered a
// second time.
void ModalFixture::clear()
{
    m_answers.clear();
    m_shown.clear();
}

// Counts the windows recorded since the last clear(), not since this call. qWait() processes
// events, which is what lets poll() run meanwhile.
bool ModalFixture::waitForShown(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_shown.size() < count && timer.elapsed() < timeoutMs) {
        QTest::qWait(10);
    }
    return m_shown.size() >= count;
}

QString ModalFixture::withoutAccelerator(const QString &text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        // The character after '&' is copied whatever it is: "&Save" gives "Save" and "A && B"
        // gives "A & B". A '&' at the very end has nothing after it and stays.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        result += text.at(i);
    }
    return result;
}

void ModalFixture::poll()
{
    // Forget windows that were closed later than their answer returned.
    m_handled.removeIf([](const QPointer<QWidget> &w) { return !w || !w->isVisible(); });
    // A pop-up menu sits above any modal dialog, so look at it first. Other pop-ups (a
    // completer's list, an open combo box) block nothing and are left to the test.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        handle(menu);
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        handle(modal);
    }
}

// Takes the menu's own entries only; a submenu appears as its title, without what it contains.
static void collectMenuEntries(const QMenu *menu, QStringList &out)
{
    const auto actions = menu->actions();
    for (const QAction *action : actions) {
        if (!action->isSeparator()) {
            out.append(action->text());
        }
    }
}

void ModalFixture::handle(QWidget *window)
{
    // A window still open after its answer stays in m_handled, and the timer finds it again every
    // 10 ms. Without this test it would use up answers meant for later windows.
    for (const QPointer<QWidget> &done : std::as_const(m_handled)) {
        if (done == window) {
            return;
        }
    }
    // Wait until the window is really up, so that answering it ends its own event loop.
    if (!window->isVisible()) {
        return;
    }
    // Listed before the answer runs, because an answer may open a further window whose event loop
    // calls poll() again from inside this function.
    m_handled.append(window);

    Shown s;
    s.className = QString::fromLatin1(window->metaObject()->className());
    s.objectName = window->objectName();
    s.title = window->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        s.text = box->text();
        s.textFormat = box->textFormat();
        s.informativeText = box->informativeText();
        const auto buttons = box->buttons();
        for (const QAbstractButton *b : buttons) {
            s.buttons.append(b->text());
        }
    } else if (auto *menu = qobject_cast<QMenu *>(window)) {
        collectMenuEntries(menu, s.menuEntries);
    } else {
        const auto boxes = window->findChildren<QDialogButtonBox *>();
        for (const QDialogButtonBox *bb : boxes) {
            const auto buttons = bb->buttons();
            for (const QAbstractButton *b : buttons) {
                s.buttons.append(b->text());
            }
        }
    }

    Answer answer;
    if (m_answers.isEmpty()) {
        s.unexpected = true;
        answer = reject();
    } else {
        // Taken off the queue before it is called, so a window opened by the answer gets the next
        // one.
        answer = m_answers.takeFirst();
    }
    m_shown.append(s);
    QPointer<QWidget> guard(window);
    answer(window);
    // Answered and closed: the same window may come back (a kept menu) and gets a new answer.
    if (!guard || !guard->isVisible()) {
        // If the window was deleted, guard is null and equals the null pointers in the list, so
        // this removes those.
        m_handled.removeAll(guard);
    }
}

ModalFixture::Answer ModalFixture::clickButton(const QString &text)
{
    return [text](QWidget *window) {
        const auto buttons = window->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons) {
            if (withoutAccelerator(b->text()) == text && b->isVisible()) {
                b->click();
                return;
            }
        }
        // No button matched: dismiss the window rather than leave the code that opened it waiting.
        QTest::keyClick(window, Qt::Key_Escape);
    };
}

ModalFixture::Answer ModalFixture::clickRole(int buttonRole)
{
    return [buttonRole](QWidget *window) {
        // Only a message box is searched; any other window gets Escape, even if it has a button of
        // that role.
        if (auto *box = qobject_cast<QMessageBox *>(window)) {
            const auto buttons = box->buttons();
            for (QAbstractButton *b : buttons) {
                if (box->buttonRole(b) == buttonRole) {
                    b->click();
                    return;
                }
            }
        }
        QTest::keyClick(window, Qt::Key_Escape);
    };
}

ModalFixture::Answer ModalFixture::reject()
{
    return [](QWidget *window) {
        if (auto *menu = qobject_cast<QMenu *>(window)) {
            menu->close();
        } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
            // Escape, the way a user dismisses a box.
            QTest::keyClick(dialog, Qt::Key_Escape);
            // A message box with no button to stand for Escape ignores the key; reject() closes it
            // all the same.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        } else {
            window->close();
        }
    };
}

ModalFixture::Answer ModalFixture::accept()
{
    return [](QWidget *window) {
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->accept();
        } else {
            window->close();
        }
    };
}

static QAction *findMenuAction(QMenu *menu, const QString &text)
{
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        // The title is compared before the submenu is entered, so an entry wins over those below
        // it, and of equal texts the first one met is returned.
        if (ModalFixture::withoutAccelerator(action->text()) == text) {
            return action;
        }
        if (action->menu()) {
            if (QAction *found = findMenuAction(action->menu(), text)) {
                return found;
            }
        }
    }
    return nullptr;
}

ModalFixture::Answer ModalFixture::triggerMenuEntry(const QString &text)
{
    return [text](QWidget *window) {
        auto *menu = qobject_cast<QMenu *>(window);
        QAction *action = menu ? findMenuAction(menu, text) : nullptr;
        if (!action) {
            window->close();
            return;
        }
        // QMenu::exec returns the action that was activated, as when the user clicks it.
        QMenu *owner = menu;
        const auto subMenus = menu->findChildren<QMenu *>();
        for (QMenu *sub : subMenus) {
            if (sub->actions().contains(action)) {
                owner = sub;
            }
        }
        // The submenu that lists the action is opened first, as the user would have done, so that
        // it can take the key.
        if (owner != menu) {
            owner->popup(menu->pos());
        }
        owner->setActiveAction(action);
        QTest::keyClick(owner, Qt::Key_Return);
    };
}
