// SPDX-License-Identifier: MIT
#ifndef ZUFONTSIZEACTION_H
#define ZUFONTSIZEACTION_H

#include <zuselectaction.h>

class ZuFontSizeActionPrivate;

/**
 * A select action offering the usual font sizes in points; its tool-bar combo box is editable
 * and takes a typed size as well, which then joins the list.
 *
 * fontSizeChanged() gives the size the user picked or typed; setFontSize() shows a size as
 * current without emitting anything.
 */
class PARLO6PLATFORM_EXPORT ZuFontSizeAction : public ZuSelectAction
{
    Q_OBJECT
    /**
     * The size shown as current, in points; 0 when none is. It has no notify signal:
     * fontSizeChanged() reports only the user's choice.
     */
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)
public:
    /** An action without text, owned by @p parent. */
    explicit ZuFontSizeAction(QObject *parent = nullptr);
    /** An action showing @p text (with an accelerator marker), owned by @p parent. */
    ZuFontSizeAction(const QString &text, QObject *parent);
    /** An action showing @p icon and @p text, owned by @p parent. */
    ZuFontSizeAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZuFontSizeAction() override;

    /**
     * Shows @p size as current, adding it to the list in order if it is not there. A size
     * outside 1 to 999 leaves no size current.
     */
    void setFontSize(int size);
    /** The current size, 0 when none is current. */
    int fontSize() const;

Q_SIGNALS:
    /** The user picked or typed the point size @p size (1 to 999). */
    void fontSizeChanged(int size);

private:
    Q_DECLARE_PRIVATE_D(ZuSelectAction::d_ptr, ZuFontSizeAction)
};

#endif
