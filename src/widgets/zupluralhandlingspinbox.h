// SPDX-License-Identifier: MIT
#ifndef ZUPLURALHANDLINGSPINBOX_H
#define ZUPLURALHANDLINGSPINBOX_H

#include <parlo6widgets_export.h>

#include <zulocalizedstring.h>

#include <QSpinBox>

#include <memory>

class ZuPluralHandlingSpinBoxPrivate;

/**
 * A QSpinBox whose suffix follows the plural rules of the user's language.
 *
 * @code
 * auto *box = new ZuPluralHandlingSpinBox(this);
 * box->setSuffix(zuLocalizedPlural(" day", " days"));  // "1 day", "2 days"
 * @endcode
 */
class PARLO6WIDGETS_EXPORT ZuPluralHandlingSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    /** A spin box with no suffix, behaving as QSpinBox until setSuffix() gets a plural one. */
    explicit ZuPluralHandlingSpinBox(QWidget *parent = nullptr);
    ~ZuPluralHandlingSpinBox() override;

    /**
     * Sets a fixed suffix as QSpinBox does (forms made in a designer call this). While a plural
     * suffix is set, the next value change replaces it with the plural one.
     */
    using QSpinBox::setSuffix;

    /**
     * Sets the suffix; the box substitutes its value as the next argument of @p suffix on every
     * value change, which also picks the plural form. An empty string clears the suffix and
     * stops the updates.
     */
    void setSuffix(const ZuLocalizedString &suffix);

protected:
    /** Translates the suffix again after a language switch. */
    void changeEvent(QEvent *event) override;

    std::unique_ptr<ZuPluralHandlingSpinBoxPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuPluralHandlingSpinBox)
};

#endif
