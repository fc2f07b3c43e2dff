/*
 * Wraps a native top-level window in an object and routes the window's messages to it. Creation
 * passes the object's pointer along with the window; RouteWindowMessage stores it at WM_NCCREATE
 * and hands later messages to the virtual HandleWindowMessage. All objects share one window class,
 * registered when the first window is created and removed once the count of live objects is 0.
 * Destruction can start from the object or from the window, and both ways pass through
 * DestroyNativeWindow.
 */
#include "win32_window.h"

#include "engine/engine.h"
#include "resource.h"

namespace {

constexpr wchar_t kWindowClassName[] = L"CORVEL_RUNNER_WIN32_WINDOW";

// Plain values: the window objects live on the one UI thread.
int WindowInstanceCount = 0;

using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

// Cuts the fraction off: 10 at a factor of 1.25 gives 12.
int Scale(unsigned int logical, double factor)
{
    return static_cast<int>(logical * factor);
}

// Older systems lack EnableNonClientDpiScaling, so it is looked up at run
// time; without it the title bar simply stays unscaled.
void EnableFullDpiSupportIfAvailable(HWND window)
{
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) {
        enable(window);
        ::FreeLibrary(user32);
    }
}

// Holds the single record of whether the shared class is registered. ClassName registers on
// demand, so it has to be called before a window is created; the static Win32Window::ClassName
// only returns the name.
class WindowClassKeeper {
public:
    static WindowClassKeeper& Instance()
    {
        static WindowClassKeeper keeper;
        return keeper;
    }

    const wchar_t* ClassName()
    {
        if (!m_registered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = Win32Window::RouteWindowMessage;
            windowClass.cbClsExtra = 0;
            windowClass.cbWndExtra = 0;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
            // Without a background brush the default handling does not erase the client area.
            windowClass.hbrBackground = nullptr;
            windowClass.lpszMenuName = nullptr;
            windowClass.lpszClassName = kWindowClassName;
            ::RegisterClassW(&windowClass);
            // A failed registration shows up as a failed window creation.
            m_registered = true;
        }
        return kWindowClassName;
    }

    void UnregisterWindowClass()
    {
        ::UnregisterClassW(kWindowClassName, nullptr);
        // Lets the next ClassName call register the class again.
        m_registered = false;
    }

private:
    WindowClassKeeper() = default;
    bool m_registered = false;
};

} // namespace

Win32Window::Win32Window()
{
    ++WindowInstanceCount;
}

Win32Window::~Win32Window()
{
    // Lowered before the call below, which removes the class only when it finds the count at 0.
    // Inside this destructor the virtual OnWindowDestroyed resolves to the base version, so a
    // derived class has to release its own resources in its own destructor.
    --WindowInstanceCount;
    DestroyNativeWindow();
}

const wchar_t* Win32Window::ClassName()
{
    return kWindowClassName;
}

int Win32Window::LiveWindowCount()
{
    return WindowInstanceCount;
}

bool Win32Window::CreateVisibleWindow(const std::wstring& title, const Point& origin, const Size& size)
{
    // A second call replaces the earlier window instead of leaving it without an owner.
    DestroyNativeWindow();
    const wchar_t* className = WindowClassKeeper::Instance().ClassName();

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is the factor 1.0, so 144 DPI gives 1.5.
    const double scale = corvel::monitorDpi(monitor) / 96.0;

    // Messages already arrive during this call. The last argument is what RouteWindowMessage
    // receives as lpCreateParams, and m_window is set from there before the call returns.
    HWND window = ::CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    Scale(origin.x, scale), Scale(origin.y, scale), Scale(size.width, scale),
                                    Scale(size.height, scale), nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    return OnWindowCreated();
}

LRESULT CALLBACK Win32Window::RouteWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // Messages that come before WM_NCCREATE, or after the stored pointer has been cleared, find no
    // object and get the default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        EnableFullDpiSupportIfAvailable(window);
        if (auto* that = static_cast<Win32Window*>(create->lpCreateParams))
            that->m_window = window;
    } else if (auto* that = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return that->HandleWindowMessage(window, message, wparam, lparam);
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that DestroyNativeWindow runs the hook but does not destroy a window
        // already on its way out. When the object itself starts the destruction, its pointer has
        // been detached, so this case is not reached and no quit message is posted.
        m_window = nullptr;
        DestroyNativeWindow();
        if (m_exitOnClose)
            ::PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // WM_SIZE also arrives while the window is being created, before any content is attached.
        if (m_content) {
            const RECT bounds = ClientBounds();
            ::MoveWindow(m_content, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                         TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            ::SetFocus(m_content);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void Win32Window::DestroyNativeWindow()
{
    // Runs before DestroyWindow, so a derived class can release what depends on the window while
    // it still exists.
    OnWindowDestroyed();
    if (m_window) {
        HWND window = m_window;
        m_window = nullptr;
        // The object no longer answers for the window's last messages.
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
    }
    // Any live object keeps the count above 0, so this happens only from the last destructor,
    // after its window is gone, as Windows refuses to unregister a class still in use.
    if (WindowInstanceCount == 0)
        WindowClassKeeper::Instance().UnregisterWindowClass();
}

RECT Win32Window::ClientBounds() const
{
    RECT bounds{};
    ::GetClientRect(m_window, &bounds);
    // Left and top are 0 in client coordinates; all four stay 0 when the call fails.
    return bounds;
}

void Win32Window::AttachContentWindow(HWND content)
{
    m_content = content;
    ::SetParent(content, m_window);
    // Sized here as well, because the WM_SIZE messages of the creation came before there was
    // content to fit.
    const RECT bounds = ClientBounds();
    ::MoveWindow(content, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    ::SetFocus(content);
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() {}
