// SPDX-License-Identifier: MIT
#ifndef ZUMESSAGEBOX_H
#define ZUMESSAGEBOX_H

#include <parlo6platform_export.h>

#include "zuguiitem.h"

#include <QString>

class QWidget;

/**
 * Modal message boxes. Each function shows a QMessageBox over @p parent and returns only when
 * the user has answered. A text that starts with "<qt>" is rich text; any other text is shown
 * literally, so user input can be passed as it is. An empty caption gives the box a translated
 * title naming its kind ("Information", "Question", "Error", "Sorry").
 */
namespace ZuMessageBox {

enum Option {
    NoOption = 0,
    Notify = 1, ///< the usual value: the box is announced like any message box
    AllowLink = 2, ///< links in rich text open in the browser
    Dangerous = 4, ///< the primary choice is not the default button
};
using Options = int;

/** Answer codes of the questions. */
enum ButtonCode {
    Ok = 1,
    Cancel = 2,
    PrimaryAction = 3,
    SecondaryAction = 4,
    Continue = 5,
};

/**
 * @p dontShowAgainName is accepted for source compatibility and not used: the library keeps
 * no "don't ask again" answers, since it writes no settings.
 */
PARLO6PLATFORM_EXPORT void information(QWidget *parent, const QString &text,
                                       const QString &caption = QString(),
                                       const QString &dontShowAgainName = QString(),
                                       Options options = Notify);

/** Returns PrimaryAction (3) when the user chose @p primary; anything else means no. */
PARLO6PLATFORM_EXPORT int questionTwoActions(QWidget *parent, const QString &text,
                                             const QString &caption, const ZuGuiItem &primary,
                                             const ZuGuiItem &secondary,
                                             const QString &dontAskAgainName = QString(),
                                             Options options = Notify);

PARLO6PLATFORM_EXPORT void error(QWidget *parent, const QString &text,
                                 const QString &caption = QString(), Options options = Notify);

PARLO6PLATFORM_EXPORT void sorry(QWidget *parent, const QString &text,
                                 const QString &caption = QString(), Options options = Notify);

} // namespace ZuMessageBox

#endif
