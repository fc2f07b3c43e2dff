#pragma once

#include <windows.h>

#include <string>

// A plain top-level window created at the DPI of its monitor, whose messages
// reach this object and whose client area one content window fills.
class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window at origin and size in logical units, scaled by the
    // DPI of the monitor nearest the origin. False when it cannot be created
    // or OnWindowCreated fails.
    bool CreateVisibleWindow(const std::wstring& title, const Point& origin, const Size& size);
    void DestroyNativeWindow();

    HWND GetHandle() const { return m_window; }
    RECT ClientBounds() const;
    void AttachContentWindow(HWND content);
    // When set, destroying the window ends the thread's message loop.
    void SetExitOnClose(bool exitOnClose) { m_exitOnClose = exitOnClose; }

    static LRESULT CALLBACK RouteWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    // The class name, and the number of live window objects; the class is
    // unregistered when that reaches 0.
    static const wchar_t* ClassName();
    static int LiveWindowCount();

protected:
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();

private:
    bool m_exitOnClose = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};
