// SPDX-License-Identifier: MIT
#ifndef FINDFIXTURE_H
#define FINDFIXTURE_H

#include "texteditfixture.h"

#include <zufinddialog.h>
#include <zureplacedialog.h>
#include <zustandardshortcut.h>
#include <zutextedit.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

// Runs the editor's find and replace as the user does: the keys, the dialogs and their OK.
namespace FindFixture {

// The replace dialog is a find dialog too; this is the one that is not.
inline ZuFindDialog *plainFindDialog(ZuTextEdit &edit)
{
    const auto dialogs = edit.findChildren<ZuFindDialog *>();
    for (ZuFindDialog *d : dialogs) {
        if (!qobject_cast<ZuReplaceDialog *>(d)) {
            return d;
        }
    }
    return nullptr;
}

inline void clickOk(ZuFindDialog *dialog)
{
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

inline void select(ZuTextEdit &edit, int anchor, int position)
{
    QTextCursor c = edit.textCursor();
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

// Opens the find dialog with the find key and presses its OK.
inline void find(ZuTextEdit &edit, const QString &pattern, long options)
{
    QVERIFY(TextEditFixture::press(&edit, ZuStandardShortcut::find()));
    ZuFindDialog *dialog = plainFindDialog(edit);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    dialog->setPattern(pattern);
    dialog->setOptions(options);
    clickOk(dialog);
    QVERIFY(!dialog->isVisible());
}

// Opens the replace dialog with the replace key, fills it in and presses its OK.
inline void replace(ZuTextEdit &edit, const QString &pattern, const QString &replacement,
                    long options)
{
    QVERIFY(TextEditFixture::press(&edit, ZuStandardShortcut::replace()));
    auto *dialog = edit.findChild<ZuReplaceDialog *>();
    QVERIFY(dialog);
    // The replacement is typed into the combo box that replacement() reads.
    const auto combos = dialog->findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        if (combo->isEditable()) {
            combo->setEditText(replacement);
            if (dialog->replacement() == replacement) {
                break;
            }
        }
    }
    dialog->setPattern(pattern);
    dialog->setOptions(options);
    QCOMPARE(dialog->replacement(), replacement);
    clickOk(dialog);
}

} // namespace FindFixture

#endif
