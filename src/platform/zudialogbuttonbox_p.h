// SPDX-License-Identifier: MIT
#ifndef ZUDIALOGBUTTONBOX_P_H
#define ZUDIALOGBUTTONBOX_P_H

#include <QDialogButtonBox>

#include <functional>

// QDialogButtonBox gives its standard buttons the platform's texts again on a language switch,
// after the dialog around it has retranslated; a dialog that puts its own texts on standard
// buttons sets them here so that they win. Not exported: compiled into each library that uses it.
class ZuDialogButtonBox : public QDialogButtonBox
{
public:
    using QDialogButtonBox::QDialogButtonBox;
    ~ZuDialogButtonBox() override;

    void setRetranslate(std::function<void()> retranslate);

protected:
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_retranslate;
};

#endif
