// SPDX-License-Identifier: MIT
#ifndef TEXTEDITFIXTURE_H
#define TEXTEDITFIXTURE_H

#include <quillet/settings.h>

#include <QApplication>
#include <QKeySequence>
#include <QList>
#include <QTest>
#include <QWidget>

namespace TextEditFixture {

// Presses the first key sequence of a standard-shortcut list, as the user would.
inline bool press(QWidget *widget, const QList<QKeySequence> &sequences)
{
    if (sequences.isEmpty() || sequences.first().isEmpty()) {
        return false;
    }
    const QKeyCombination key = sequences.first()[0];
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
    return true;
}

// Shows @p widget's window and gives @p widget the keyboard focus.
inline bool focus(QWidget *widget)
{
    QWidget *window = widget->window();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        return false;
    }
    widget->setFocus();
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

// The spelling service's store as a new user has it.
inline void resetSpellingSettings()
{
    Quillet::Settings settings;
    settings.setDefaultLanguage(QString());
    settings.setIgnoreList({});
    settings.setCheckerEnabledByDefault(false);
}

} // namespace TextEditFixture

#endif
