// SPDX-License-Identifier: MIT
#ifndef ZUFONTACTION_H
#define ZUFONTACTION_H

#include <zuselectaction.h>

class ZuFontActionPrivate;

/**
 * A select action listing the font families of the system (QFontDatabase::families()), each
 * shown in its own font in the menu and in the tool-bar combo box, which is editable.
 *
 * textTriggered() gives the family the user picked or typed; setFont() shows a family as
 * current without emitting anything.
 */
class PARLO6PLATFORM_EXPORT ZuFontAction : public ZuSelectAction
{
    Q_OBJECT
public:
    /** An action without text, owned by @p parent. */
    explicit ZuFontAction(QObject *parent = nullptr);
    /** An action showing @p text (with an accelerator marker), owned by @p parent. */
    ZuFontAction(const QString &text, QObject *parent);
    /** An action showing @p icon and @p text, owned by @p parent. */
    ZuFontAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZuFontAction() override;

    /**
     * Shows @p family as current. Families are matched without regard to case; a family that is
     * not in the list leaves no item current and is shown as text in the combo boxes.
     */
    void setFont(const QString &family);
    /** The family shown as current: the current item, or the unknown family given to setFont. */
    QString font() const;

private:
    Q_DECLARE_PRIVATE_D(ZuSelectAction::d_ptr, ZuFontAction)
};

#endif
