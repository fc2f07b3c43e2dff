#pragma once
// A window for tests: records what the code under test did to it in calls
// ("maximize", "drag", "close", "title", ...) and keeps the resulting state.
// close() is recorded and then acts like a close request of the window
// system: with prevent-close on the close listeners run, otherwise the
// window is closed. The ready callback runs on the next turn of the event
// loop.

#include "Services/Platform/WindowManager.h"

#include <QColor>
#include <QStringList>
#include <QTimer>

class FakeWindowManager final : public WindowManager {
public:
    QStringList calls;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    bool closed = false;
    bool preventClose = false;
    QString title;
    QColor background;

    void waitUntilReadyToShow(std::function<void()> ready) override
    {
        calls << QStringLiteral("waitUntilReadyToShow");
        QTimer::singleShot(0, [ready = std::move(ready)] {
            if (ready)
                ready();
        });
    }
    void setTitleBarHidden(bool hidden) override { calls << QStringLiteral("titleBarHidden=%1").arg(hidden); }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override
    {
        calls << QStringLiteral("fullScreen=%1").arg(on);
        fullScreen = on;
    }
    bool isMaximized() const override { return maximized; }
    void maximize() override
    {
        calls << QStringLiteral("maximize");
        maximized = true;
    }
    void unmaximize() override
    {
        calls << QStringLiteral("unmaximize");
        maximized = false;
    }
    bool isMinimized() const override { return minimized; }
    void minimize() override
    {
        calls << QStringLiteral("minimize");
        minimized = true;
    }
    void restore() override
    {
        calls << QStringLiteral("restore");
        minimized = false;
    }
    void centerOnScreenUnderCursor() override { calls << QStringLiteral("center"); }
    void setBackgroundColor(const QColor& color) override
    {
        calls << QStringLiteral("background");
        background = color;
    }
    void setTitle(const QString& text) override
    {
        calls << QStringLiteral("title");
        title = text;
    }
    void focus() override { calls << QStringLiteral("focus"); }
    void bringToFront() override { calls << QStringLiteral("bringToFront"); }
    void startDragging() override { calls << QStringLiteral("drag"); }
    void close() override
    {
        calls << QStringLiteral("close");
        if (preventClose)
            notifyCloseRequested();
        else
            closed = true;
    }
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
};
