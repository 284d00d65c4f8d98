// SPDX-License-Identifier: MIT
#include "zufontaction.h"
#include "zuselectaction_p.h"

#include <QFont>
#include <QFontDatabase>

// Fills an editable select action with the system's font families and maps between a family name
// and the current list entry. Text typed by the user arrives in acceptTypedText, which tries the
// listed families before leaving the text to the base class; setFont makes the same case-blind
// search for calls from code. A family that is not listed is kept in freeText with no item
// current, and font() reads whichever of the two applies.
class ZuFontActionPrivate : public ZuSelectActionPrivate
{
public:
    explicit ZuFontActionPrivate(ZuFontAction *q)
        : ZuSelectActionPrivate(q)
    { }

    void decorateItem(QAction *item, const QString &family) override;
    void acceptTypedText(const QString &text) override;
    Q_DECLARE_PUBLIC(ZuFontAction)
};

void ZuFontActionPrivate::decorateItem(QAction *item, const QString &family)
{
    // Only the family, so that the preview keeps the menu's size and weight.
    QFont preview;
    preview.setFamilies({family});
    item->setFont(preview);
}

void ZuFontActionPrivate::acceptTypedText(const QString &text)
{
    // "dejavu sans" means the listed "DejaVu Sans".
    const int index = indexOf(text, Qt::CaseInsensitive);
    if (index >= 0) {
        userPicked(index);
        return;
    }
    ZuSelectActionPrivate::acceptTypedText(text);
}

ZuFontAction::ZuFontAction(QObject *parent)
    : ZuFontAction(QIcon(), QString(), parent)
{ }

ZuFontAction::ZuFontAction(const QString &text, QObject *parent)
    : ZuFontAction(QIcon(), text, parent)
{ }

ZuFontAction::ZuFontAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZuSelectAction(*new ZuFontActionPrivate(this), icon, text, parent)
{
    setEditable(true);
    setItems(QFontDatabase::families());
}

ZuFontAction::~ZuFontAction() = default;

void ZuFontAction::setFont(const QString &family)
{
    Q_D(ZuFontAction);
    if (setCurrentAction(family, Qt::CaseInsensitive)) {
        return;
    }
    // No item may stay current here, since font() reads freeText only while currentItem() is
    // negative.
    setCurrentItem(-1);
    d->freeText = family;
    d->showCurrentInComboBoxes();
}

QString ZuFontAction::font() const
{
    Q_D(const ZuFontAction);
    return currentItem() >= 0 ? currentText() : d->freeText;
}
