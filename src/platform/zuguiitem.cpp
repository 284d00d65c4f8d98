// SPDX-License-Identifier: MIT
#include "zuguiitem.h"

#include "zulocalizedstring.h"

#include <QPushButton>

// Describes a push button as plain strings and copies that description onto a real button. The
// theme icon is looked up when icon() is called, not when the item is made. The ready-made items
// are built anew on each call, so their texts are in the language in use at that moment; a button
// keeps the texts it was assigned until assign runs again.
ZuGuiItem::ZuGuiItem(const QString &text, const QString &iconName, const QString &toolTip,
                     const QString &whatsThis)
    : m_text(text)
    , m_iconName(iconName)
    , m_toolTip(toolTip)
    , m_whatsThis(whatsThis)
{ }

QString ZuGuiItem::plainText() const
{
    QString result;
    result.reserve(m_text.size());
    for (int i = 0; i < m_text.size(); ++i) {
        // The character after a marker is copied without being examined, so "Save && E&xit" gives
        // "Save & Exit". An ampersand at the very end marks nothing and is kept.
        if (m_text.at(i) == QLatin1Char('&') && i + 1 < m_text.size()) {
            ++i;
        }
        result += m_text.at(i);
    }
    return result;
}

QIcon ZuGuiItem::icon() const
{
    return m_iconName.isEmpty() ? QIcon() : QIcon::fromTheme(m_iconName);
}

void ZuGuiItem::assign(QPushButton *button, const ZuGuiItem &item)
{
    if (!button) {
        return;
    }
    // All four properties are overwritten, so an empty field of the item clears what the button
    // had.
    button->setText(item.text());
    button->setIcon(item.icon());
    button->setToolTip(item.toolTip());
    button->setWhatsThis(item.whatsThis());
}

namespace ZuStandardGuiItem {

ZuGuiItem ok()
{
    return ZuGuiItem(zuI18nc("@action:button", "&OK"), QStringLiteral("dialog-ok"));
}

ZuGuiItem cancel()
{
    return ZuGuiItem(zuI18nc("@action:button", "&Cancel"), QStringLiteral("dialog-cancel"));
}

ZuGuiItem close()
{
    return ZuGuiItem(zuI18nc("@action:button", "&Close"), QStringLiteral("window-close"),
                     zuI18nc("@info:tooltip", "Close the current window or document"));
}

ZuGuiItem find()
{
    return ZuGuiItem(zuI18nc("@action:button", "&Find"), QStringLiteral("edit-find"));
}

ZuGuiItem cont()
{
    return ZuGuiItem(zuI18nc("@action:button", "C&ontinue"), QStringLiteral("arrow-right"));
}

ZuGuiItem stop()
{
    return ZuGuiItem(zuI18nc("@action:button", "&Stop"), QStringLiteral("process-stop"));
}

ZuGuiItem clear()
{
    return ZuGuiItem(zuI18nc("@action:button", "C&lear"), QStringLiteral("edit-clear"),
                     zuI18nc("@info:tooltip", "Clear input"));
}

ZuGuiItem apply()
{
    return ZuGuiItem(zuI18nc("@action:button", "&Apply"), QStringLiteral("dialog-ok-apply"));
}

} // namespace ZuStandardGuiItem
