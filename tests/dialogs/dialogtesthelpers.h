// SPDX-License-Identifier: MIT
#ifndef DIALOGTESTHELPERS_H
#define DIALOGTESTHELPERS_H

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The dialogs' widgets have no object names; tests find them by their (English) texts.
namespace DialogTest {

template<typename T = QAbstractButton> T *buttonWithText(const QWidget *dialog, const QString &text)
{
    const auto buttons = dialog->findChildren<T *>();
    for (T *button : buttons) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

inline QCheckBox *check(const QWidget *dialog, const char *text)
{
    return buttonWithText<QCheckBox>(dialog, QString::fromUtf8(text));
}

inline QPushButton *push(const QWidget *dialog, const char *text)
{
    return buttonWithText<QPushButton>(dialog, QString::fromUtf8(text));
}

// The combo box reached through a label's buddy, which is how the user reaches it too.
inline QComboBox *comboOfLabel(const QWidget *dialog, const char *labelText)
{
    const auto labels = dialog->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == QString::fromUtf8(labelText)) {
            return qobject_cast<QComboBox *>(label->buddy());
        }
    }
    return nullptr;
}

inline QComboBox *findCombo(const QWidget *dialog)
{
    return comboOfLabel(dialog, "&Text to find:");
}

inline QComboBox *replaceCombo(const QWidget *dialog)
{
    return comboOfLabel(dialog, "Replace&ment text:");
}

inline QPushButton *okButton(const QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

inline QPushButton *closeButton(const QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close);
}

} // namespace DialogTest

#endif
