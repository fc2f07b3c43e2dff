// Windows notifications: the balloon's texts and icon as the shell receives
// them, and the routing of its click, time-out and close.

#include "check.h"

#include "Services/Platform/TrayBalloonNotifier.h"

#include <vector>

namespace {

// Holds a copy of the whole structure, texts included, because the notifier's own structure need
// not outlive the call.
struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};

// Records the calls; refuses NIM_ADD when told to.
struct RecordingShell {
    std::vector<ShellCall> calls;
    bool refuseAdd = false;

    // The returned function keeps a pointer to this object. The tests declare the shell before the
    // notifier, so it is destroyed after it and calls made during the notifier's destruction still
    // find it.
    TrayBalloonNotifier::ShellNotify function()
    {
        return [this](DWORD message, NOTIFYICONDATAW* data) -> BOOL {
            // Recorded before the refusal is decided, so a refused NIM_ADD is in the list too.
            calls.push_back({message, *data});
            return !(refuseAdd && message == NIM_ADD);
        };
    }
    int count(DWORD message) const
    {
        int n = 0;
        for (const ShellCall& call : calls)
            n += call.message == message;
        return n;
    }
    // Searches from the newest call back and gives null when there is none. The pointer goes into
    // calls and may dangle once another call is recorded, which is why the tests fetch it again
    // after each show.
    const ShellCall* last(DWORD message) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }
};

// Turns a fixed text field into a string, so that == compares the characters and not the
// addresses. It reads up to the terminating zero.
std::wstring text(const wchar_t* field)
{
    return field;
}

// Collects id and payload of each tap in order, as copies. The handler keeps a pointer to this
// object, so it too is declared before the notifier.
struct Taps {
    std::vector<std::pair<int, TrayBalloonNotifier::Payload>> seen;
    TrayBalloonNotifier::TapHandler handler()
    {
        return [this](int id, const TrayBalloonNotifier::Payload& payload) { seen.emplace_back(id, payload); };
    }
};

// Plays the shell's part by sending the callback message to the notifier's window. SendMessageW
// returns only after the message was handled, so the tests can check the outcome on the next line
// without a message loop. The event is in the low word of lParam, with 1 in the high word.
void sendEvent(const TrayBalloonNotifier& notifier, UINT event)
{
    SendMessageW(notifier.messageWindow(), TrayBalloonNotifier::kCallbackMessage, 0, MAKELPARAM(event, 1));
}

const TrayBalloonNotifier::Payload kPayload = {
    {"screen", "news"}, {"type", "all"}, {"data", "https://school.example/uploads/news/1.jpg"}, {"userId", "0"}};

void showSetsBalloonTexts()
{
    RecordingShell shell;
    // Loaded without a module, so it is a shared system icon and must not be destroyed.
    HICON appIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    TrayBalloonNotifier notifier(appIcon, L"velmora", shell.function());
    CHECK(notifier.messageWindow() != nullptr);
    CHECK(notifier.show(999, L"\u062e\u0628\u0631 \u062c\u062f\u064a\u062f", L"body text", nullptr, kPayload));

    const ShellCall* add = shell.last(NIM_ADD);
    CHECK(add != nullptr);
    if (add) {
        CHECK(add->data.hWnd == notifier.messageWindow());
        CHECK(add->data.hIcon == appIcon);
        CHECK_EQ(add->data.uCallbackMessage, TrayBalloonNotifier::kCallbackMessage);
        CHECK(text(add->data.szTip) == L"velmora");
    }
    const ShellCall* modify = shell.last(NIM_MODIFY);
    CHECK(modify != nullptr);
    if (modify) {
        CHECK(modify->data.uFlags & NIF_INFO);
        CHECK(text(modify->data.szInfoTitle) == L"\u062e\u0628\u0631 \u062c\u062f\u064a\u062f");
        CHECK(text(modify->data.szInfo) == L"body text");
        CHECK_EQ(modify->data.dwInfoFlags, DWORD(NIIF_INFO));
        // The balloon has to be set on the very icon that was added; another id would address an
        // icon the shell doesn't know.
        CHECK_EQ(modify->data.uID, add ? add->data.uID : 0u);
    }
    CHECK(notifier.pendingId() == std::optional<int>(999));

    // A picture becomes the balloon's large icon; the icon is added once.
    HICON picture = LoadIconW(nullptr, MAKEINTRESOURCEW(32516));
    CHECK(notifier.show(5, L"t", L"b", picture, kPayload));
    modify = shell.last(NIM_MODIFY);
    if (modify) {
        CHECK_EQ(modify->data.dwInfoFlags, DWORD(NIIF_USER | NIIF_LARGE_ICON));
        CHECK(modify->data.hBalloonIcon == picture);
    }
    // Two balloons have been shown by now, so the second one reused the icon.
    CHECK_EQ(shell.count(NIM_ADD), 1);

    // Texts longer than the shell's fields are cut, not overrun.
    const std::wstring longTitle(200, L'x');
    CHECK(notifier.show(6, longTitle, std::wstring(600, L'y'), nullptr, kPayload));
    modify = shell.last(NIM_MODIFY);
    if (modify) {
        // The shell's fields have room for 64 and 256 characters including the terminating zero.
        // So 200 characters are cut to 63 and 600 to 255.
        CHECK_EQ(text(modify->data.szInfoTitle).size(), size_t(63));
        CHECK_EQ(text(modify->data.szInfo).size(), size_t(255));
    }
}

// When the shell refuses the icon, show has to return false, send no NIM_MODIFY and keep no
// payload. Otherwise a balloon nobody saw would count as pending.
void refusedIconShowsNothing()
{
    RecordingShell shell;
    shell.refuseAdd = true;
    TrayBalloonNotifier notifier(nullptr, L"velmora", shell.function());
    CHECK(!notifier.allowed());
    CHECK(!notifier.show(1, L"t", L"b", nullptr, kPayload));
    CHECK_EQ(shell.count(NIM_MODIFY), 0);
    CHECK(!notifier.pendingId().has_value());
}

void balloonEventsRoutePayload()
{
    struct Row {
        const char* name;
        UINT event;
        int taps;
    };
    const Row rows[] = {
        {"click", NIN_BALLOONUSERCLICK, 1},
        {"time-out", NIN_BALLOONTIMEOUT, 0},
        {"closed", NIN_BALLOONHIDE, 0},
    };
    // Shell, taps and notifier are new for each row, so neither a payload nor a tap is carried
    // over from the row before.
    for (const Row& row : rows) {
        RecordingShell shell;
        Taps taps;
        TrayBalloonNotifier notifier(nullptr, L"velmora", shell.function());
        notifier.setTapHandler(taps.handler());
        CHECK(notifier.show(42, L"t", L"b", nullptr, kPayload));
        sendEvent(notifier, row.event);
        if (int(taps.seen.size()) != row.taps)
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": " + std::to_string(taps.seen.size()) + " taps");
        if (!taps.seen.empty()) {
            CHECK_EQ(taps.seen.front().first, 42);
            CHECK(taps.seen.front().second == kPayload);
        }
        // Whatever happened, the payload is gone: a later click routes nothing.
        CHECK(!notifier.pendingId().has_value());
        sendEvent(notifier, NIN_BALLOONUSERCLICK);
        // Still 1 for the click row and 0 for the other two: a payload is routed at most once, and
        // not at all after its balloon has ended.
        CHECK_EQ(int(taps.seen.size()), row.taps);
    }
}

void newBalloonReplacesPayload()
{
    RecordingShell shell;
    Taps taps;
    TrayBalloonNotifier notifier(nullptr, L"velmora", shell.function());
    notifier.setTapHandler(taps.handler());
    CHECK(notifier.show(1, L"first", L"b", nullptr, {{"screen", "news"}}));
    CHECK(notifier.show(2, L"second", L"b", nullptr, {{"screen", "event"}}));
    // No end was reported for the first balloon, yet the click belongs to the one on show, so id 2
    // and "event" must arrive and nothing of the first.
    sendEvent(notifier, NIN_BALLOONUSERCLICK);
    CHECK_EQ(int(taps.seen.size()), 1);
    if (!taps.seen.empty()) {
        CHECK_EQ(taps.seen.front().first, 2);
        CHECK(taps.seen.front().second.at("screen") == "event");
    }
    // Other events of the icon (a plain click on it) are no balloon tap.
    CHECK(notifier.show(3, L"third", L"b", nullptr, kPayload));
    // This arrives through the same callback message as the balloon events, so the notifier has to
    // tell them apart by the event. Balloon 3 stays pending.
    sendEvent(notifier, WM_LBUTTONUP);
    CHECK(notifier.pendingId() == std::optional<int>(3));
}

// The shell reports the end of a replaced balloon after the new one is on
// show; that late end must not take the new balloon's payload.
void lateEndOfReplacedBalloonKeepsTheNewOne()
{
    struct Row {
        const char* name;
        UINT lateEnd;
    };
    const Row rows[] = {
        {"late close", NIN_BALLOONHIDE},
        {"late time-out", NIN_BALLOONTIMEOUT},
    };
    for (const Row& row : rows) {
        RecordingShell shell;
        Taps taps;
        TrayBalloonNotifier notifier(nullptr, L"velmora", shell.function());
        notifier.setTapHandler(taps.handler());
        CHECK(notifier.show(1, L"first", L"b", nullptr, {{"screen", "news"}}));
        CHECK(notifier.show(2, L"second", L"b", nullptr, {{"screen", "event"}}));
        // Two balloons were shown and this is the first end reported, so it counts for balloon 1
        // and balloon 2 stays pending. With a single balloon the same event drops the payload, as
        // balloonEventsRoutePayload checks.
        sendEvent(notifier, row.lateEnd);
        if (notifier.pendingId() != std::optional<int>(2))
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": the new balloon lost its payload");
        // Shows that the payload was not merely still listed but can still be routed, once and
        // with the second balloon's data.
        sendEvent(notifier, NIN_BALLOONUSERCLICK);
        if (taps.seen.size() != 1) {
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": " + std::to_string(taps.seen.size()) + " taps");
        } else {
            CHECK_EQ(taps.seen.front().first, 2);
            CHECK(taps.seen.front().second.at("screen") == "event");
        }
        CHECK(!notifier.pendingId().has_value());
    }

    // Three balloons in a row, the ends of the first two late: each end is
    // the oldest's, and the third one's own time-out drops it.
    RecordingShell shell;
    Taps taps;
    TrayBalloonNotifier notifier(nullptr, L"velmora", shell.function());
    notifier.setTapHandler(taps.handler());
    CHECK(notifier.show(1, L"a", L"b", nullptr, kPayload));
    CHECK(notifier.show(2, L"b", L"b", nullptr, kPayload));
    CHECK(notifier.show(3, L"c", L"b", nullptr, kPayload));
    // One close and one time-out are mixed on purpose: either kind uses up one earlier balloon.
    // After two ends for three balloons only the third is left, and the third end clears it.
    sendEvent(notifier, NIN_BALLOONHIDE);
    sendEvent(notifier, NIN_BALLOONTIMEOUT);
    CHECK(notifier.pendingId() == std::optional<int>(3));
    sendEvent(notifier, NIN_BALLOONTIMEOUT);
    CHECK(!notifier.pendingId().has_value());
    // The click comes after all three balloons have ended, so there is nothing left to route.
    sendEvent(notifier, NIN_BALLOONUSERCLICK);
    CHECK(taps.seen.empty());
}

// The only test that passes no shell function, so the notifier uses its default one. It needs a
// session with a notification area, and it checks only that the icon and the balloon were
// accepted, not what appears on the screen.
void realNotificationArea()
{
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    TrayBalloonNotifier notifier(icon, L"velmora");
    CHECK(notifier.allowed());
    CHECK(notifier.show(1, L"velmora", L"a balloon", nullptr, kPayload));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return check::run(
        {
            {"showSetsBalloonTexts", showSetsBalloonTexts},
            {"refusedIconShowsNothing", refusedIconShowsNothing},
            {"balloonEventsRoutePayload", balloonEventsRoutePayload},
            {"newBalloonReplacesPayload", newBalloonReplacesPayload},
            {"lateEndOfReplacedBalloonKeepsTheNewOne", lateEndOfReplacedBalloonKeepsTheNewOne},
            {"realNotificationArea", realNotificationArea},
        },
        argc, argv);
}
