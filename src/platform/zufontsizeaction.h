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
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize)
public:
    explicit ZuFontSizeAction(QObject *parent = nullptr);
    ZuFontSizeAction(const QString &text, QObject *parent);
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
    void fontSizeChanged(int size);

private:
    Q_DECLARE_PRIVATE_D(ZuSelectAction::d_ptr, ZuFontSizeAction)
};

#endif
