// SPDX-License-Identifier: MIT
// What the form parloform.ui sets, checked the same way on the form compiled by uic and on the
// one QUiLoader builds through the plugin.
#ifndef FORMCHECK_H
#define FORMCHECK_H

#include <zuhistorycombobox.h>
#include <zupluralhandlingspinbox.h>
#include <zurichtextedit.h>
#include <zurichtextwidget.h>
#include <zutextedit.h>

#include <QTest>

inline void checkParloForm(QWidget *form)
{
    QVERIFY(form);
    auto *history = form->findChild<ZuHistoryComboBox *>(QStringLiteral("historyComboBox"));
    QVERIFY(history);
    QCOMPARE(history->maxCount(), 5);
    QVERIFY(history->isEditable());

    auto *spinBox =
        form->findChild<ZuPluralHandlingSpinBox *>(QStringLiteral("pluralHandlingSpinBox"));
    QVERIFY(spinBox);
    QCOMPARE(spinBox->text(), QStringLiteral("70 kg"));

    auto *textEdit = form->findChild<ZuTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(textEdit);
    QCOMPARE(textEdit->metaObject()->className(), "ZuTextEdit");
    QVERIFY(!textEdit->checkSpellingEnabled());
    QCOMPARE(textEdit->spellCheckingLanguage(), QStringLiteral("de_DE"));

    auto *richEdit = form->findChild<ZuRichTextEdit *>(QStringLiteral("richTextEdit"));
    QVERIFY(richEdit);
    QCOMPARE(richEdit->metaObject()->className(), "ZuRichTextEdit");
    QCOMPARE(richEdit->placeholderText(), QStringLiteral("Notes"));

    auto *richWidget = form->findChild<ZuRichTextWidget *>(QStringLiteral("richTextWidget"));
    QVERIFY(richWidget);
    QCOMPARE(richWidget->richTextSupport(),
             ZuRichTextWidget::SupportBold | ZuRichTextWidget::SupportItalic);
    // The support chosen in the form decides which actions there are.
    QCOMPARE(richWidget->createActions().size(), 2);
}

#endif
