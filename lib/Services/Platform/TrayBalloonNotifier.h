#pragma once
// Local notifications on Windows: one icon in the shell's notification area
// and a balloon with a title and a body. The payload of the balloon on show
// is kept here; a click on it is routed as a tap once, and a time-out or a
// close drops it. The shell reports a replaced balloon's end late, after
// the new one is shown, and its events carry no balloon: each end belongs
// to the oldest balloon not yet ended, and a click to the newest, the one
// on screen. Plain Win32 without Qt.

#include <windows.h>

#include <shellapi.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

class TrayBalloonNotifier {
public:
    using Payload = std::map<std::string, std::string>;
    // The shell call; Shell_NotifyIconW unless a test records the calls.
    using ShellNotify = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;
    using TapHandler = std::function<void(int id, const Payload& payload)>;

    // The notification area sends the balloon's events with this message.
    static constexpr UINT kCallbackMessage = WM_APP + 0x51;

    explicit TrayBalloonNotifier(HICON icon, std::wstring tip, ShellNotify shell = nullptr);
    ~TrayBalloonNotifier();
    TrayBalloonNotifier(const TrayBalloonNotifier&) = delete;
    TrayBalloonNotifier& operator=(const TrayBalloonNotifier&) = delete;

    // Puts the icon into the notification area if it is not there yet; true
    // when the notification area took it.
    bool allowed();
    // Shows a balloon; picture (may be null) becomes its large icon. False
    // when nothing was shown.
    bool show(int id, const std::wstring& title, const std::wstring& body, HICON picture, Payload payload);
    void setTapHandler(TapHandler handler) { m_onTap = std::move(handler); }

    // The balloon on show, if any.
    std::optional<int> pendingId() const;
    HWND messageWindow() const { return m_window; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void handleEvent(UINT event);
    NOTIFYICONDATAW baseData() const;

    ShellNotify m_shell;
    HICON m_icon;
    std::wstring m_tip;
    HWND m_window = nullptr;
    bool m_added = false;
    struct Pending {
        int id;
        Payload payload;
    };
    // Balloons handed to the shell whose end has not been reported, oldest
    // first; the last one is on show.
    std::deque<Pending> m_pending;
    TapHandler m_onTap;
};
