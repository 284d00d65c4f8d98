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
    /** An item with no text, icon, tool tip or help text. */
    ZuGuiItem() = default;
    /**
     * An item with the button text @p text (with an accelerator marker, "&Find"), the icon theme
     * name @p iconName and the given tool tip and "What's This?" help, all already translated.
     */
    explicit ZuGuiItem(const QString &text, const QString &iconName = QString(),
                       const QString &toolTip = QString(), const QString &whatsThis = QString());

    /** The button text, with its accelerator marker. */
    QString text() const { return m_text; }
    /** The text without accelerator markers ("&Find" gives "Find"; "&&" gives "&"). */
    QString plainText() const;
    /** The icon's name in the icon theme ("edit-find"); empty for no icon. */
    QString iconName() const { return m_iconName; }
    /** The theme icon; a null icon when the name is empty or the theme lacks it. */
    QIcon icon() const;
    /** The tool tip; empty for none. */
    QString toolTip() const { return m_toolTip; }
    /** The "What's This?" help; empty for none. */
    QString whatsThis() const { return m_whatsThis; }

    /** Sets the button text; mark the accelerator with "&". */
    void setText(const QString &text) { m_text = text; }
    /** Sets the icon by its theme name. */
    void setIconName(const QString &iconName) { m_iconName = iconName; }
    /** Sets the tool tip. */
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }
    /** Sets the "What's This?" help. */
    void setWhatsThis(const QString &whatsThis) { m_whatsThis = whatsThis; }

    /** Gives @p button the item's text, icon, tool tip and help text. */
    static void assign(QPushButton *button, const ZuGuiItem &item);

private:
    QString m_text;
    QString m_iconName;
    QString m_toolTip;
    QString m_whatsThis;
};

/**
 * Ready-made items for the common buttons, translated in the library's catalogue into the
 * language current when the function is called: make them again after a language switch.
 */
namespace ZuStandardGuiItem {
PARLO6PLATFORM_EXPORT ZuGuiItem ok(); ///< "&OK", icon dialog-ok
PARLO6PLATFORM_EXPORT ZuGuiItem cancel(); ///< "&Cancel", icon dialog-cancel
/** "&Close", icon window-close, with a tool tip. */
PARLO6PLATFORM_EXPORT ZuGuiItem close();
PARLO6PLATFORM_EXPORT ZuGuiItem find(); ///< "&Find", icon edit-find
PARLO6PLATFORM_EXPORT ZuGuiItem cont(); ///< "C&ontinue", icon arrow-right
PARLO6PLATFORM_EXPORT ZuGuiItem stop(); ///< "&Stop", icon process-stop
/** "C&lear", icon edit-clear, with a tool tip. */
PARLO6PLATFORM_EXPORT ZuGuiItem clear();
PARLO6PLATFORM_EXPORT ZuGuiItem apply(); ///< "&Apply", icon dialog-ok-apply
} // namespace ZuStandardGuiItem

#endif
