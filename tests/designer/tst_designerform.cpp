// SPDX-License-Identifier: MIT
// A form made in the designer, compiled by uic into this program: the generated code must
// compile against the public headers and set up the widgets as the form says.
#include "formcheck.h"
#include "ui_parloform.h"

class TestDesignerForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compiledForm();
};

void TestDesignerForm::compiledForm()
{
    QWidget form;
    Ui::ParloForm ui;
    ui.setupUi(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Parlo widgets"));
    checkParloForm(&form);
}

QTEST_MAIN(TestDesignerForm)
#include "tst_designerform.moc"
