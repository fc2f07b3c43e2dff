/*
 * Carries out window operations on the top-level window that holds a given widget. The window is
 * looked up anew for each call through a guarded pointer, so once the widget is gone the calls do
 * nothing and the queries answer false. An event filter on that window turns close events into
 * listener calls and the first show into the ready callback, both through zero-delay timers.
 */
#include "Services/Platform/WindowManager.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Watches the top-level window: holds back close requests while
// prevent-close is on, and reports the first show for the ready step.
class QtWindowManager::CloseFilter final : public QObject {
public:
    explicit CloseFilter(QtWindowManager& manager) : m_manager(manager) {}

    std::function<void()> onShown;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The flag is read at each close event, so setPreventClose takes effect from the next one.
        // Returning true keeps the event from the window itself.
        if (event->type() == QEvent::Close && m_manager.m_preventClose) {
            event->ignore();
            // Listeners may open dialogs: let the close event end first.
            QTimer::singleShot(0, this, [this] { m_manager.notifyCloseRequested(); });
            return true;
        }
        if (event->type() == QEvent::Show && onShown) {
            // Taken out and cleared before it is scheduled, so a later show does not run it again.
            auto shown = std::move(onShown);
            onShown = nullptr;
            QTimer::singleShot(0, this, std::move(shown));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtWindowManager& m_manager;
};

// The filter goes onto the window that holds the widget now and does not follow it, so the widget
// must already be in its final window.
QtWindowManager::QtWindowManager(QWidget* anyWidgetInWindow)
    : m_widget(anyWidgetInWindow), m_filter(std::make_unique<CloseFilter>(*this))
{
    if (QWidget* w = window())
        w->installEventFilter(m_filter.get());
}

QtWindowManager::~QtWindowManager()
{
    if (QWidget* w = window())
        w->removeEventFilter(m_filter.get());
}

QWidget* QtWindowManager::window() const
{
    return m_widget ? m_widget->window() : nullptr;
}

void QtWindowManager::ensureInitialized()
{
    if (QWidget* w = window())
        w->winId();  // the native window exists from here on
}

// Keeps a single callback: a second call before the first show replaces the earlier one. Without a
// window, ready is dropped and does not run.
void QtWindowManager::waitUntilReadyToShow(std::function<void()> ready)
{
    QWidget* w = window();
    if (!w || !ready)
        return;
    if (w->isVisible()) {
        QTimer::singleShot(0, m_filter.get(), std::move(ready));
        return;
    }
    m_filter->onShown = std::move(ready);
}

void QtWindowManager::setTitleBarHidden(bool hidden)
{
    QWidget* w = window();
    if (!w || w->windowFlags().testFlag(Qt::FramelessWindowHint) == hidden)
        return;
    // Read before the flag changes, because afterwards the window is hidden in either case.
    const bool visible = w->isVisible();
    // Changing the flags hides the window; it comes back at once.
    w->setWindowFlag(Qt::FramelessWindowHint, hidden);
    if (visible)
        w->show();
}

bool QtWindowManager::isFullScreen() const
{
    QWidget* w = window();
    return w && w->isFullScreen();
}

// Changes only the full-screen bit, so a maximized window that enters full screen is maximized
// again when it leaves.
void QtWindowManager::setFullScreen(bool fullScreen)
{
    if (QWidget* w = window())
        w->setWindowState(fullScreen ? (w->windowState() | Qt::WindowFullScreen)
                                     : (w->windowState() & ~Qt::WindowFullScreen));
}

bool QtWindowManager::isMaximized() const
{
    QWidget* w = window();
    return w && w->isMaximized();
}

void QtWindowManager::maximize()
{
    if (QWidget* w = window())
        w->showMaximized();
}

void QtWindowManager::unmaximize()
{
    if (QWidget* w = window())
        w->showNormal();
}

bool QtWindowManager::isMinimized() const
{
    QWidget* w = window();
    return w && w->isMinimized();
}

void QtWindowManager::minimize()
{
    if (QWidget* w = window())
        w->showMinimized();
}

void QtWindowManager::restore()
{
    if (QWidget* w = window()) {
        // Clears only the minimized bit; showNormal would also drop the maximized state.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
    }
}

void QtWindowManager::centerOnScreenUnderCursor()
{
    QWidget* w = window();
    if (!w)
        return;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Uses the frame with its title bar, since move places the frame. With an available area of
    // 1920 x 1040 at the origin, the centre is (959, 519) and an 800 x 600 frame lands at (560,
    // 220).
    QRect frame = w->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    w->move(frame.topLeft());
}

void QtWindowManager::setBackgroundColor(const QColor& color)
{
    // A see-through top-level window needs a compositor and an alpha visual
    // that desktops do not all have: the window stays opaque and the frame
    // paints its own background. An opaque colour is applied.
    m_background = color;
    QWidget* w = window();
    // A colour with any transparency is only remembered for backgroundColor(); the palette keeps
    // its earlier colour.
    if (!w || color.alpha() != 255)
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
}

void QtWindowManager::setTitle(const QString& title)
{
    if (QWidget* w = window())
        w->setWindowTitle(title);
}

void QtWindowManager::focus()
{
    if (QWidget* w = window()) {
        w->raise();
        w->activateWindow();
    }
}

void QtWindowManager::bringToFront()
{
    QWidget* w = window();
    if (!w)
        return;
    // Comes first because showing and raising a minimized window does not by itself restore it.
    if (w->isMinimized())
        restore();
    w->show();
    focus();
}

void QtWindowManager::startDragging()
{
    // The handle is null until the native window exists, for instance after ensureInitialized.
    if (QWidget* w = window(); w && w->windowHandle())
        w->windowHandle()->startSystemMove();
}

void QtWindowManager::close()
{
    if (QWidget* w = window())
        w->close();
}

void QtWindowManager::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}
