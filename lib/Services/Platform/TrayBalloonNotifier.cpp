#include "Services/Platform/TrayBalloonNotifier.h"

#include <algorithm>
#include <cwchar>

namespace tray_balloon {

constexpr wchar_t kWindowClass[] = L"VELMORA_TRAY_NOTIFIER";
constexpr UINT kIconId = 1;
constexpr size_t kMostPending = 16;

template <size_t N>
void copyText(wchar_t (&target)[N], const std::wstring& text)
{
    // The shell's fields are fixed arrays; longer texts are cut.
    const size_t length = std::min(text.size(), N - 1);
    std::wmemcpy(target, text.data(), length);
    target[length] = L'\0';
}

void registerClassOnce()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    registered = RegisterClassW(&windowClass) != 0;
}

} // namespace tray_balloon

TrayBalloonNotifier::TrayBalloonNotifier(HICON icon, std::wstring tip, ShellNotify shell)
    : m_shell(shell ? std::move(shell) : ShellNotify(&Shell_NotifyIconW)),
      m_icon(icon),
      m_tip(std::move(tip))
{
    tray_balloon::registerClassOnce();
    // A message-only window receives the balloon's events.
    m_window = CreateWindowExW(0, tray_balloon::kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayBalloonNotifier::windowProcedure));
    }
}

TrayBalloonNotifier::~TrayBalloonNotifier()
{
    if (m_added) {
        NOTIFYICONDATAW data = baseData();
        m_shell(NIM_DELETE, &data);
    }
    if (m_window)
        DestroyWindow(m_window);
}

NOTIFYICONDATAW TrayBalloonNotifier::baseData() const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = tray_balloon::kIconId;
    return data;
}

bool TrayBalloonNotifier::allowed()
{
    if (m_added)
        return true;
    if (!m_window)
        return false;
    NOTIFYICONDATAW data = baseData();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = m_icon;
    tray_balloon::copyText(data.szTip, m_tip);
    m_added = m_shell(NIM_ADD, &data) != FALSE;
    if (m_added) {
        // Version 4 reports the balloon's events in the low word.
        data.uVersion = NOTIFYICON_VERSION_4;
        m_shell(NIM_SETVERSION, &data);
    }
    return m_added;
}

bool TrayBalloonNotifier::show(int id, const std::wstring& title, const std::wstring& body, HICON picture,
                               Payload payload)
{
    if (!allowed())
        return false;
    NOTIFYICONDATAW data = baseData();
    data.uFlags = NIF_INFO;
    tray_balloon::copyText(data.szInfoTitle, title);
    tray_balloon::copyText(data.szInfo, body);
    if (picture) {
        data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
        data.hBalloonIcon = picture;
    } else {
        data.dwInfoFlags = NIIF_INFO;
    }
    if (!m_shell(NIM_MODIFY, &data))
        return false;
    // The area shows one balloon at a time: a new one replaces the old,
    // whose end the shell may still report. A shell that never reports it
    // must not make the list grow without end.
    if (m_pending.size() >= tray_balloon::kMostPending)
        m_pending.pop_front();
    m_pending.push_back(Pending{id, std::move(payload)});
    return true;
}

std::optional<int> TrayBalloonNotifier::pendingId() const
{
    if (m_pending.empty())
        return std::nullopt;
    return m_pending.back().id;
}

void TrayBalloonNotifier::handleEvent(UINT event)
{
    switch (event) {
    case NIN_BALLOONUSERCLICK:
        // Only the newest balloon is on screen; the older ones are gone.
        if (!m_pending.empty()) {
            const Pending tapped = std::move(m_pending.back());
            m_pending.clear();
            if (m_onTap)
                m_onTap(tapped.id, tapped.payload);
        }
        break;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONHIDE:
        // The end of the oldest balloon: a replaced one's late end leaves
        // the balloon on show with its payload.
        if (!m_pending.empty())
            m_pending.pop_front();
        break;
    default:
        break;
    }
}

LRESULT CALLBACK TrayBalloonNotifier::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kCallbackMessage) {
        if (auto* that = reinterpret_cast<TrayBalloonNotifier*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            that->handleEvent(LOWORD(lparam));
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
