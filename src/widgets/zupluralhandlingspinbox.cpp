// SPDX-License-Identifier: MIT
#include "zupluralhandlingspinbox.h"

class ZuPluralHandlingSpinBoxPrivate
{
public:
    explicit ZuPluralHandlingSpinBoxPrivate(ZuPluralHandlingSpinBox *qq)
        : q(qq)
    { }

    void updateSuffix(int value);

    ZuPluralHandlingSpinBox *const q;
    ZuLocalizedString pluralSuffix;
};

void ZuPluralHandlingSpinBoxPrivate::updateSuffix(int value)
{
    if (pluralSuffix.isEmpty()) {
        return;
    }
    q->QSpinBox::setSuffix(pluralSuffix.subs(value, 0, 10, QLatin1Char(' ')).toString());
}

ZuPluralHandlingSpinBox::ZuPluralHandlingSpinBox(QWidget *parent)
    : QSpinBox(parent)
    , d_ptr(new ZuPluralHandlingSpinBoxPrivate(this))
{
    connect(this, &QSpinBox::valueChanged, this,
            [this](int value) { d_func()->updateSuffix(value); });
}

ZuPluralHandlingSpinBox::~ZuPluralHandlingSpinBox() = default;

void ZuPluralHandlingSpinBox::setSuffix(const ZuLocalizedString &suffix)
{
    Q_D(ZuPluralHandlingSpinBox);
    d->pluralSuffix = suffix;
    if (suffix.isEmpty()) {
        QSpinBox::setSuffix(QString());
    } else {
        d->updateSuffix(value());
    }
}
