// SPDX-License-Identifier: MIT
#include "zucursor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Blanks the mouse pointer over registered widgets on a key press and restores it on mouse, focus
// or hide events. One AutoHider holds a Watched record per widget, and a second map leads from a
// widget or its viewport to that record. Events arrive through a filter on the widget, through an
// application-wide filter or by hand, and handle() passes them on to hide() or show(). hide()
// saves the cursor state in the record before changing it, so show() must run before a record is
// dropped.
struct Watched
{
    QPointer<QWidget> widget; // the widget given to setAutoHideCursor
    QPointer<QWidget> target; // where the pointer is hidden: the widget or its viewport
    bool applicationLevel = false;
    bool hidden = false;
    // QWidget::cursor() also returns a shape inherited from the parent, so this flag is what tells
    // show() whether to set a cursor again or unset it.
    bool hadOwnCursor = false;
    QCursor ownCursor;
    bool hadMouseTracking = false;
};

// Keys that type nothing by themselves must not hide the pointer. In Ctrl+C, the Ctrl press leaves
// it visible and the C press hides it. Key code 0 and unknown keys are treated the same way.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case 0:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

class AutoHider : public QObject
{
public:
    static AutoHider *instance();

    void enable(QWidget *widget, bool applicationLevel);
    void disable(QWidget *widget);
    void handle(QObject *object, QEvent *event);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // Receives every event of the application while some widget asked for that.
    class ApplicationFilter : public QObject
    {
    public:
        explicit ApplicationFilter(AutoHider *owner)
            : QObject(owner)
            , m_owner(owner)
        { }

    protected:
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (object->isWidgetType()) {
                m_owner->handle(object, event);
            }
            // Returning false lets the event go on to its receiver; the helper only observes.
            return false;
        }

    private:
        AutoHider *m_owner;
    };

    Watched *entryFor(QObject *object);
    void hide(Watched &w);
    void show(Watched &w);
    void forget(QWidget *widget);
    void updateApplicationFilter();

    QHash<QWidget *, Watched> m_watched; // keyed by the widget
    QHash<QObject *, QWidget *> m_targets; // widget and viewport -> widget
    ApplicationFilter *m_appFilter = nullptr;
    bool m_appFilterInstalled = false;
};

AutoHider *AutoHider::instance()
{
    // The QPointer becomes null when the application deletes its child, so a later call makes a
    // new object instead of using a dangling pointer.
    static QPointer<AutoHider> hider;
    if (!hider) {
        hider = new AutoHider;
        // Lives as long as the application; without one, until the process ends.
        if (QCoreApplication::instance()) {
            hider->setParent(QCoreApplication::instance());
        }
    }
    return hider;
}

void AutoHider::enable(QWidget *widget, bool applicationLevel)
{
    // Enabling twice starts afresh: disable() restores the pointer and removes the old filters and
    // the old destroyed connection, so the mode can change without leaving duplicates behind.
    if (m_watched.contains(widget)) {
        disable(widget);
    }
    Watched w;
    w.widget = widget;
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    w.target = area && area->viewport() ? area->viewport() : widget;
    w.applicationLevel = applicationLevel;
    m_watched.insert(widget, w);
    m_targets.insert(widget, widget);
    m_targets.insert(w.target, widget);
    if (applicationLevel) {
        updateApplicationFilter();
    } else {
        widget->installEventFilter(this);
        if (w.target != widget) {
            w.target->installEventFilter(this);
        }
    }
    // destroyed is emitted late in the widget's destruction, so forget() uses the pointer only as
    // a map key and never dereferences it.
    connect(widget, &QObject::destroyed, this, [this, widget] { forget(widget); });
}

void AutoHider::disable(QWidget *widget)
{
    auto it = m_watched.find(widget);
    if (it == m_watched.end()) {
        return;
    }
    // Must come before forget(), since the saved cursor and tracking state live in the record.
    show(*it);
    // Does nothing for an application-level widget, which never had this filter installed.
    widget->removeEventFilter(this);
    if (it->target) {
        it->target->removeEventFilter(this);
    }
    disconnect(widget, &QObject::destroyed, this, nullptr);
    forget(widget);
}

// Drops the bookkeeping only and restores nothing, which lets it serve a dying widget as well as
// disable().
void AutoHider::forget(QWidget *widget)
{
    auto it = m_watched.find(widget);
    if (it == m_watched.end()) {
        return;
    }
    m_targets.remove(widget);
    // The viewport may already be gone; erase by value.
    for (auto t = m_targets.begin(); t != m_targets.end();) {
        t = t.value() == widget ? m_targets.erase(t) : std::next(t);
    }
    m_watched.erase(it);
    // Runs after the erase so that the dropped record no longer counts.
    updateApplicationFilter();
}

// Keeps one application filter for all the records that want it. With two such widgets, disabling
// the first changes nothing here; disabling the second removes the filter.
void AutoHider::updateApplicationFilter()
{
    bool wanted = false;
    for (const Watched &w : std::as_const(m_watched)) {
        wanted = wanted || w.applicationLevel;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || wanted == m_appFilterInstalled) {
        return;
    }
    if (!m_appFilter) {
        m_appFilter = new ApplicationFilter(this);
    }
    if (wanted) {
        app->installEventFilter(m_appFilter);
    } else {
        app->removeEventFilter(m_appFilter);
    }
    m_appFilterInstalled = wanted;
}

// The returned pointer leads into the hash, so it must not be kept across an insertion or removal
// in m_watched.
Watched *AutoHider::entryFor(QObject *object)
{
    const auto t = m_targets.constFind(object);
    if (t == m_targets.constEnd()) {
        return nullptr;
    }
    const auto w = m_watched.find(t.value());
    return w == m_watched.end() ? nullptr : &w.value();
}

bool AutoHider::eventFilter(QObject *object, QEvent *event)
{
    Watched *w = entryFor(object);
    // Application-level records get their events from ApplicationFilter, so they are passed over
    // here.
    if (w && !w->applicationLevel) {
        handle(object, event);
    }
    return false;
}

void AutoHider::handle(QObject *object, QEvent *event)
{
    Watched *w = entryFor(object);
    // A record can briefly outlive its widget or viewport, and the QPointers are null by then.
    if (!w || !w->widget || !w->target) {
        return;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!isModifierKey(key->key())) {
            hide(*w);
        }
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        show(*w);
        break;
    default:
        break;
    }
}

void AutoHider::hide(Watched &w)
{
    // A second key press must stop here; otherwise the blank cursor would be saved as the widget's
    // own and the real one lost.
    if (w.hidden || !w.target->isEnabled()) {
        return;
    }
    // All three values are read before the changes below, because setCursor() itself sets
    // WA_SetCursor.
    w.hadOwnCursor = w.target->testAttribute(Qt::WA_SetCursor);
    w.ownCursor = w.target->cursor();
    w.hadMouseTracking = w.target->hasMouseTracking();
    // Without tracking, a plain move (no button held) would never reach us.
    w.target->setMouseTracking(true);
    w.target->setCursor(Qt::BlankCursor);
    w.hidden = true;
}

void AutoHider::show(Watched &w)
{
    if (!w.hidden) {
        return;
    }
    w.hidden = false;
    if (!w.target) {
        return;
    }
    // Restored before the cursor check, so tracking is given back even when the widget has chosen
    // a new shape.
    w.target->setMouseTracking(w.hadMouseTracking);
    // If the widget changed its cursor meanwhile, its choice stands.
    if (w.target->cursor().shape() != Qt::BlankCursor) {
        return;
    }
    if (w.hadOwnCursor) {
        w.target->setCursor(w.ownCursor);
    } else {
        // Lets the widget inherit its parent's cursor again; setting ownCursor here would pin the
        // inherited shape and ignore later changes to the parent.
        w.target->unsetCursor();
    }
}

} // namespace

void ZuCursor::setAutoHideCursor(QWidget *widget, bool enable, bool customEventFilter)
{
    if (!widget) {
        return;
    }
    if (enable) {
        AutoHider::instance()->enable(widget, customEventFilter);
    } else {
        AutoHider::instance()->disable(widget);
    }
}

void ZuCursor::autoHideEventFilter(QObject *object, QEvent *event)
{
    if (object && event) {
        // Calls handle() directly, so it works for records of either mode; an object that is not
        // registered is ignored there.
        AutoHider::instance()->handle(object, event);
    }
}
