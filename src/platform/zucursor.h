// SPDX-License-Identifier: MIT
#ifndef ZUCURSOR_H
#define ZUCURSOR_H

#include <parlo6platform_export.h>

class QEvent;
class QObject;
class QWidget;

/** Mouse-pointer helpers. */
class PARLO6PLATFORM_EXPORT ZuCursor
{
public:
    /**
     * Hides the mouse pointer over @p widget while the user types and shows it again as soon as
     * the mouse moves, a button or the wheel is used, or the pointer leaves or enters the
     * widget, or the widget loses focus. For a scroll area (such as QTextEdit) the pointer is
     * hidden over its viewport, where the mouse events arrive.
     *
     * The widget's own cursor shape and mouse-tracking state are given back when the pointer
     * shows again; switching the feature off shows the pointer at once.
     *
     * Normally the helper watches the widget through an event filter on it. Pass
     * @p customEventFilter true when the widget (or its viewport) has event filters of its own
     * that may consume key or mouse events: the helper then watches at the application level,
     * before any filter of the widget runs.
     */
    static void setAutoHideCursor(QWidget *widget, bool enable, bool customEventFilter = false);

    /**
     * Feeds one event to the helper by hand, for widgets that route events of other objects to
     * themselves; @p object must be a widget set up with setAutoHideCursor() or its viewport.
     * Ordinary use does not need it.
     */
    static void autoHideEventFilter(QObject *object, QEvent *event);

private:
    ZuCursor() = delete;
};

#endif
