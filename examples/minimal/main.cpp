// SPDX-License-Identifier: MIT
// The smallest program with a ZuTextEdit: spell checking as you type (right-click a marked word
// for suggestions), Ctrl+F / F3 / Ctrl+R for find and replace, and the editor's context menu for
// the interactive check, the spelling language and reading aloud.
#include <zutextedit.h>

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    ZuTextEdit edit;
    edit.setPlainText(QStringLiteral("Ths editor checks speling while you type.\n"
                                     "Press Ctrl+F to find a word, Ctrl+R to replace it."));
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    edit.setCheckSpellingEnabled(true); // marks misspelt words once the editor has focus
    edit.resize(560, 320);
    edit.show();

    return app.exec();
}
