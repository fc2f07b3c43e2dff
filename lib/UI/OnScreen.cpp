/*
 * Answers whether a widget can be seen now, and keeps that answer current for a watcher by event
 * filters and navigator signals instead of polling. The static checks hold no state; a watch
 * caches their last result and compares against it. Events on the widget, its window and the
 * platform window, and page changes in the navigators above, all lead to recheck(), which reports
 * only a flip.
 */
#include "UI/OnScreen.h"

#include "UI/Navigator.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OnScreenWatch::OnScreenWatch(QWidget* widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
    hook();
    // Sets the starting state without a signal, so an owner reads isOnScreen() first and then
    // follows changed().
    m_onScreen = onScreen(widget);
}

OnScreenWatch::~OnScreenWatch()
{
    unhook();
}

bool OnScreenWatch::coveredByPage(const QWidget* widget)
{
    // Trails one step behind parent, so at a navigator it is that navigator's direct child holding
    // the widget.
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        const auto* navigator = qobject_cast<const Navigator*>(parent);
        if (!navigator || navigator->isAnimating())
            continue;
        const QWidget* top = navigator->topPage();
        if (!top || top == child || !top->isVisible())
            continue;
        // A page stacked over ours hides whatever of ours lies under it (the
        // navigator's top inset may leave a strip of the first page in view).
        const QObjectList& stack = navigator->children();
        // Qt keeps sibling widgets in stacking order, the last on top, so a lower index means top
        // lies beneath our page.
        if (stack.indexOf(top) < stack.indexOf(child))
            continue;
        const QRect area(widget->mapTo(navigator, QPoint(0, 0)), widget->size());
        // Partial cover counts as visible: with top at y 40 to 600, a widget at y 10 to 30 stays
        // on screen, one at y 50 to 70 does not.
        if (top->geometry().contains(area))
            return true;
    }
    return false;
}

bool OnScreenWatch::onScreen(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QWidget* window = widget->window();
    if (window->isMinimized())
        return false;
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    return !coveredByPage(widget);
}

void OnScreenWatch::unhook()
{
    for (const QPointer<QObject>& object : std::as_const(m_filtered)) {
        if (object)
            object->removeEventFilter(this);
    }
    m_filtered.clear();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void OnScreenWatch::hook()
{
    // Dropping the old hooks first keeps repeated Show events from doubling the connections. The
    // widget's own filter is not in m_filtered, so it survives.
    unhook();
    if (!m_widget)
        return;
    QWidget* window = m_widget->window();
    if (window != m_widget) {
        window->installEventFilter(this);
        m_filtered.append(window);
    }
    // There may be no platform window before the first show; the widget's Show event hooks again
    // and picks it up.
    if (QWindow* handle = window->windowHandle()) {
        handle->installEventFilter(this);
        m_filtered.append(handle);
    }
    for (QWidget* parent = m_widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(parent)) {
            m_connections.append(connect(navigator, &Navigator::pagesChanged, this, &OnScreenWatch::recheck));
            m_connections.append(connect(navigator, &Navigator::transitionFinished, this, &OnScreenWatch::recheck));
        }
    }
}

void OnScreenWatch::recheck()
{
    const bool now = onScreen(m_widget);
    if (now == m_onScreen)
        return;
    m_onScreen = now;
    emit changed(now);
}

bool OnScreenWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        // The window and the navigators above may be other ones by now.
        if (watched == m_widget)
            hook();
        recheck();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        recheck();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
