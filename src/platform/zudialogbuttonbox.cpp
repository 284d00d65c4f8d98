// SPDX-License-Identifier: MIT
#include "zudialogbuttonbox_p.h"

#include <QEvent>

ZuDialogButtonBox::~ZuDialogButtonBox() = default;

void ZuDialogButtonBox::setRetranslate(std::function<void()> retranslate)
{
    m_retranslate = std::move(retranslate);
}

void ZuDialogButtonBox::changeEvent(QEvent *event)
{
    // QDialogButtonBox::event() has reset the standard texts before this runs.
    if (event->type() == QEvent::LanguageChange && m_retranslate) {
        m_retranslate();
    }
    QDialogButtonBox::changeEvent(event);
}
