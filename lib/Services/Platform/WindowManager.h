#pragma once
// The application's window as start-up, the main page and the title bar use
// it: preparing the frameless window, the close guard, the window buttons
// and dragging. QtWindowManager works on the host's top-level window; logic
// without a window gets NullWindowManager; tests use a fake.

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QObject;
class QWidget;

class WindowManager {
public:
    virtual ~WindowManager() = default;

    virtual void ensureInitialized() {}
    // Runs ready once, when the window has been shown; not awaited.
    virtual void waitUntilReadyToShow(std::function<void()> ready) = 0;

    // Hidden: the system title bar goes; the application draws its own with
    // the window buttons.
    virtual void setTitleBarHidden(bool hidden) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    // Centres the window in the available area of the screen under the mouse
    // cursor, or of the primary screen when none holds the cursor.
    virtual void centerOnScreenUnderCursor() = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void focus() = 0;
    // Shows, raises and focuses the window (a second start asked for it).
    virtual void bringToFront() = 0;
    // The system's move of the window with the mouse, from a press on the
    // title bar.
    virtual void startDragging() = 0;
    // Asks the window to close; with prevent-close on, this is a close
    // request like any other.
    virtual void close() = 0;

    // With prevent-close on, a close request does not close the window: the
    // close listeners run instead.
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;

    // Window listeners: onClose runs on every close request while
    // prevent-close is on. The id removes the listener again.
    int addCloseListener(std::function<void()> onClose)
    {
        const int id = ++m_lastListener;
        m_closeListeners.emplace(id, std::move(onClose));
        return id;
    }
    void removeCloseListener(int id) { m_closeListeners.erase(id); }

protected:
    void notifyCloseRequested()
    {
        // A listener may remove itself or add another while this runs.
        const auto listeners = m_closeListeners;
        for (const auto& [id, onClose] : listeners) {
            if (onClose && m_closeListeners.count(id))
                onClose();
        }
    }

private:
    std::map<int, std::function<void()>> m_closeListeners;
    int m_lastListener = 0;
};

// No window: every query answers false and every operation does nothing.
class NullWindowManager final : public WindowManager {
public:
    void waitUntilReadyToShow(std::function<void()>) override {}
    void setTitleBarHidden(bool) override {}
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    bool isMaximized() const override { return false; }
    void maximize() override {}
    void unmaximize() override {}
    bool isMinimized() const override { return false; }
    void minimize() override {}
    void restore() override {}
    void centerOnScreenUnderCursor() override {}
    void setBackgroundColor(const QColor&) override {}
    void setTitle(const QString&) override {}
    void focus() override {}
    void bringToFront() override {}
    void startDragging() override {}
    void close() override
    {
        if (m_preventClose)
            notifyCloseRequested();
    }
    void setPreventClose(bool prevent) override { m_preventClose = prevent; }
    bool isPreventClose() const override { return m_preventClose; }

private:
    bool m_preventClose = false;
};

// The host's top-level window (the window of any widget inside it). Built
// with the widgets.
class QtWindowManager final : public WindowManager {
public:
    explicit QtWindowManager(QWidget* anyWidgetInWindow);
    ~QtWindowManager() override;

    QWidget* window() const;

    void ensureInitialized() override;
    void waitUntilReadyToShow(std::function<void()> ready) override;
    void setTitleBarHidden(bool hidden) override;
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMinimized() const override;
    void minimize() override;
    void restore() override;
    void centerOnScreenUnderCursor() override;
    void setBackgroundColor(const QColor& color) override;
    void setTitle(const QString& title) override;
    void focus() override;
    void bringToFront() override;
    void startDragging() override;
    void close() override;
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }

    // The colour last set (the window itself stays opaque).
    QColor backgroundColor() const { return m_background; }

private:
    class CloseFilter;
    friend class CloseFilter;

    QPointer<QWidget> m_widget;
    std::unique_ptr<CloseFilter> m_filter;
    QColor m_background;
    bool m_preventClose = false;
};
