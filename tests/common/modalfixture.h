// SPDX-License-Identifier: MIT
#ifndef MODALFIXTURE_H
#define MODALFIXTURE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

/**
 * Answers the modal dialogs and pop-up menus that the code under test opens (message boxes,
 * QMenu::exec, QColorDialog, ...) and records what each of them showed.
 *
 * Queue one answer per expected window before running the code; a window that appears with no
 * answer queued is recorded as unexpected and rejected, so a test never hangs.
 */
class ModalFixture : public QObject
{
public:
    struct Shown
    {
        QString className;
        QString objectName;
        QString title;
        QString text; // a message box's text
        Qt::TextFormat textFormat = Qt::AutoText;
        QString informativeText;
        QStringList buttons; // button texts as shown, accelerators included
        QStringList menuEntries; // a menu's action texts, separators left out
        bool unexpected = false;
    };
    using Answer = std::function<void(QWidget *window)>;

    explicit ModalFixture(QObject *parent = nullptr);

    void enqueue(const Answer &answer);
    /** Queues @p count answers of the same kind. */
    void enqueue(const Answer &answer, int count);

    const QList<Shown> &shown() const { return m_shown; }
    int pendingAnswers() const { return m_answers.size(); }
    int unexpectedCount() const;
    void clear();

    /** Waits until @p count windows have been shown in all, for at most @p timeoutMs. */
    bool waitForShown(int count, int timeoutMs = 5000);

    // Answers
    /** Clicks the button whose text without '&' equals @p text. */
    static Answer clickButton(const QString &text);
    /** Clicks the message box's button of @p role (the first one). */
    static Answer clickRole(int buttonRole);
    /** Closes the window as the Escape key would. */
    static Answer reject();
    static Answer accept();
    /** Triggers the menu entry whose text without '&' equals @p text (searched in submenus). */
    static Answer triggerMenuEntry(const QString &text);
    /** Lets the test do anything with the window; it must close it. */
    static Answer custom(const std::function<void(QWidget *)> &f) { return f; }

    static QString withoutAccelerator(const QString &text);

private:
    void poll();
    void handle(QWidget *window);

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<Shown> m_shown;
    QList<QPointer<QWidget>> m_handled;
};

#endif
