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

/** Bits that change how a box behaves; combined with | into Options. */
enum Option {
    NoOption = 0, ///< none of the below

    Notify = 1, ///< the usual value: the box is announced like any message box
    AllowLink = 2, ///< links in rich text open in the browser
    Dangerous = 4, ///< the primary choice is not the default button
};
/** A combination of Option bits. */
using Options = int;

/** Answer codes of the questions. */
enum ButtonCode {
    Ok = 1, ///< OK; not returned by the functions here
    Cancel = 2, ///< Cancel; not returned by the functions here
    PrimaryAction = 3, ///< the first of two choices
    SecondaryAction = 4, ///< the second choice, Escape, or the box closed in any other way
    Continue = 5, ///< Continue; not returned by the functions here
};

/**
 * Shows @p text as information with an OK button. @p dontShowAgainName is accepted for source
 * compatibility and not used: the library keeps no "don't ask again" answers, since it writes no
 * settings.
 */
PARLO6PLATFORM_EXPORT void information(QWidget *parent, const QString &text,
                                       const QString &caption = QString(),
                                       const QString &dontShowAgainName = QString(),
                                       Options options = Notify);

/**
 * Asks @p text with two buttons made from @p primary and @p secondary. Returns PrimaryAction (3)
 * when the user chose @p primary; anything else means no. With Dangerous, Return does not pick
 * @p primary. @p dontAskAgainName is not used (see information()).
 */
PARLO6PLATFORM_EXPORT int questionTwoActions(QWidget *parent, const QString &text,
                                             const QString &caption, const ZuGuiItem &primary,
                                             const ZuGuiItem &secondary,
                                             const QString &dontAskAgainName = QString(),
                                             Options options = Notify);

/** Reports a failure, with a critical icon and an OK button. */
PARLO6PLATFORM_EXPORT void error(QWidget *parent, const QString &text,
                                 const QString &caption = QString(), Options options = Notify);

/** Tells the user that something cannot be done, as a warning with an OK button. */
PARLO6PLATFORM_EXPORT void sorry(QWidget *parent, const QString &text,
                                 const QString &caption = QString(), Options options = Notify);

} // namespace ZuMessageBox

#endif
