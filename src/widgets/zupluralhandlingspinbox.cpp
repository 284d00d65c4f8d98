// SPDX-License-Identifier: MIT
#include "zupluralhandlingspinbox.h"

#include <QEvent>

// Keeps the suffix of a spin box in step with its number, for texts that differ between, say, 1
// and 5. setSuffix() stores the string without a number, and updateSuffix() fills in the value and
// passes the result to QSpinBox. That happens on a new suffix, a value change and a language
// change.
class ZuPluralHandlingSpinBoxPrivate
{
public:
    explicit ZuPluralHandlingSpinBoxPrivate(ZuPluralHandlingSpinBox *q)
        : q_ptr(q)
    { }

    void updateSuffix(int value);

    ZuPluralHandlingSpinBox *const q_ptr;
    ZuLocalizedString pluralSuffix;
    Q_DECLARE_PUBLIC(ZuPluralHandlingSpinBox)
};

void ZuPluralHandlingSpinBoxPrivate::updateSuffix(int value)
{
    Q_Q(ZuPluralHandlingSpinBox);
    if (pluralSuffix.isEmpty()) {
        return;
    }
    q->QSpinBox::setSuffix(pluralSuffix.subs(value, 0, 10, QLatin1Char(' ')).toString());
}

ZuPluralHandlingSpinBox::ZuPluralHandlingSpinBox(QWidget *parent)
    : QSpinBox(parent)
    , d_ptr(std::make_unique<ZuPluralHandlingSpinBoxPrivate>(this))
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
        // updateSuffix() returns early for an empty string, so the suffix on display has to be
        // cleared here.
        QSpinBox::setSuffix(QString());
    } else {
        d->updateSuffix(value());
    }
}

void ZuPluralHandlingSpinBox::changeEvent(QEvent *event)
{
    Q_D(ZuPluralHandlingSpinBox);
    if (event->type() == QEvent::LanguageChange) {
        d->updateSuffix(value());
    }
    QSpinBox::changeEvent(event);
}
