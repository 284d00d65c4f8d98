// SPDX-License-Identifier: MIT
#ifndef ZUGUIITEM_H
#define ZUGUIITEM_H

#include <parlo6platform_export.h>

#include <QIcon>
#include <QString>

class QPushButton;

/** A value describing a push button: its text, icon (by theme name), tool tip and help text. */
class PARLO6PLATFORM_EXPORT ZuGuiItem
{
public:
    ZuGuiItem() = default;
    explicit ZuGuiItem(const QString &text, const QString &iconName = QString(),
                       const QString &toolTip = QString(), const QString &whatsThis = QString());

    QString text() const { return m_text; }
    /** The text without accelerator markers ("&Find" gives "Find"; "&&" gives "&"). */
    QString plainText() const;
    QString iconName() const { return m_iconName; }
    /** The theme icon; a null icon when the name is empty or the theme lacks it. */
    QIcon icon() const;
    QString toolTip() const { return m_toolTip; }
    QString whatsThis() const { return m_whatsThis; }

    void setText(const QString &text) { m_text = text; }
    void setIconName(const QString &iconName) { m_iconName = iconName; }
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }
    void setWhatsThis(const QString &whatsThis) { m_whatsThis = whatsThis; }

    /** Gives @p button the item's text, icon, tool tip and help text. */
    static void assign(QPushButton *button, const ZuGuiItem &item);

private:
    QString m_text;
    QString m_iconName;
    QString m_toolTip;
    QString m_whatsThis;
};

/** Ready-made items for the common buttons, translated in the library's catalogue. */
namespace ZuStandardGuiItem {
PARLO6PLATFORM_EXPORT ZuGuiItem ok();
PARLO6PLATFORM_EXPORT ZuGuiItem cancel();
PARLO6PLATFORM_EXPORT ZuGuiItem close();
PARLO6PLATFORM_EXPORT ZuGuiItem find();
PARLO6PLATFORM_EXPORT ZuGuiItem cont();
PARLO6PLATFORM_EXPORT ZuGuiItem stop();
PARLO6PLATFORM_EXPORT ZuGuiItem clear();
PARLO6PLATFORM_EXPORT ZuGuiItem apply();
} // namespace ZuStandardGuiItem

#endif
