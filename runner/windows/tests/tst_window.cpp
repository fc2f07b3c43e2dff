// The host window with the fake engine: geometry at each DPI, the message
// routing, the content view, the plug-in registration and the window class's
// lifetime, read back from real windows.

#include "check.h"
#include "corvel_window.h"
#include "fake_engine.h"

#include <memory>

namespace {

// Position and size are in logical units, equal to pixels only at 96 DPI.
const Win32Window::Point kOrigin{10, 10};
const Win32Window::Size kSize{1280, 720};

corvel::EngineProject projectWith(std::vector<std::string> arguments)
{
    corvel::EngineProject project(L"data");
    project.setEntrypointArguments(std::move(arguments));
    return project;
}

// Sets the DPI before the window is made, because CreateVisibleWindow reads it once, while
// creating. The reset comes first so that counts and claimed messages of an earlier test do not
// leak into this one.
std::unique_ptr<CorvelWindow> openWindow(UINT dpi = 96)
{
    FakeEngineReset();
    FakeEngineSetDpi(dpi);
    auto window = std::make_unique<CorvelWindow>(projectWith({}));
    CHECK(window->CreateVisibleWindow(L"velmora", kOrigin, kSize));
    return window;
}

bool classRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // The lookup fails for a class this module has not registered, which is how the lifetime test
    // sees an unregistration.
    return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::ClassName(), &info) != 0;
}

// The rectangle of child in its parent's client coordinates.
RECT placeInParent(HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    // A null source window means screen coordinates, and the count of 2 converts the rectangle as
    // its two corner points.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string showRect(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Takes a pending WM_QUIT off the queue, so that one row's quit message is not found by the next
// row. The code is left untouched when there is none.
bool quitPosted(WPARAM* code)
{
    MSG message;
    if (!PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *code = message.wParam;
    return true;
}

void geometryByDpi()
{
    struct Row {
        UINT dpi;
        RECT expected;
    };
    // At 120 DPI the factor is 1.25: the origin 10 becomes 12.5 and is cut to 12, while 1280 and
    // 720 become exactly 1600 and 900. Origin and size are scaled and cut separately, so the right
    // edge is the sum of two cut values.
    const Row rows[] = {
        {96, {10, 10, 10 + 1280, 10 + 720}},
        {120, {12, 12, 12 + 1600, 12 + 900}},
        {144, {15, 15, 15 + 1920, 15 + 1080}},
        // 10 * 110 / 96 = 11.46 and 1280 * 110 / 96 = 1466.67: fractions are cut off.
        {110, {11, 11, 11 + 1466, 11 + 825}},
    };
    for (const Row& row : rows) {
        auto window = openWindow(row.dpi);
        RECT got{};
        GetWindowRect(window->GetHandle(), &got);
        if (!sameRect(got, row.expected))
            check::fail(__FILE__, __LINE__,
                        "dpi " + std::to_string(row.dpi) + ": got " + showRect(got) + ", expected " +
                            showRect(row.expected));
    }
}

void dpiChangeMovesToSuggestedRect()
{
    auto window = openWindow();
    // Differs from the opening rectangle in position and in size, so the check below passes only
    // if the window really took the suggestion.
    RECT suggested{100, 50, 100 + 1600, 50 + 900};
    CHECK_EQ(SendMessageW(window->GetHandle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                          reinterpret_cast<LPARAM>(&suggested)),
             LRESULT(0));
    RECT got{};
    GetWindowRect(window->GetHandle(), &got);
    CHECK(sameRect(got, suggested));
    // The engine is offered the message even though the window handles it itself.
    CHECK_EQ(FakeEngineOfferedCount(WM_DPICHANGED), 1);
}

void viewIsContentFillingClientArea()
{
    FakeEngineReset();
    CorvelWindow window(projectWith({}));
    CHECK(window.CreateVisibleWindow(L"velmora", kOrigin, kSize));
    HWND view = FakeEngineViewWindow();
    CHECK(view != nullptr);
    CHECK(GetParent(view) == window.GetHandle());
    // Smaller than the requested 1280 by 720, since that size includes the frame and title bar.
    const RECT client = window.ClientBounds();
    // The controller was made at the client size, in pixels.
    CHECK_EQ(FakeEngineCreatedWidth(), int(client.right - client.left));
    CHECK_EQ(FakeEngineCreatedHeight(), int(client.bottom - client.top));
    // Rules out a match between two empty rectangles, since ClientBounds gives zeros when it
    // cannot read the window.
    CHECK(client.right > 0 && client.bottom > 0);
    CHECK(sameRect(placeInParent(view), client));

    // A size change (WM_SIZE) makes the view follow the new client area.
    SetWindowPos(window.GetHandle(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    const RECT resized = window.ClientBounds();
    // Proves that the client area shrank; otherwise the next check could pass with a view that
    // never moved.
    CHECK(resized.right < client.right);
    CHECK(sameRect(placeInParent(view), resized));
    CHECK(FakeEngineOfferedCount(WM_SIZE) >= 1);
}

void activationFocusesView()
{
    auto window = openWindow();
    HWND view = FakeEngineViewWindow();
    // Attaching the view during creation has already given it the focus.
    CHECK(GetFocus() == view);
    // Moves the focus away first, so that the last check can be met only by the handling of
    // WM_ACTIVATE.
    SetFocus(window->GetHandle());
    CHECK(GetFocus() == window->GetHandle());
    SendMessageW(window->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(GetFocus() == view);
}

void engineSeesMessagesFirst()
{
    auto window = openWindow();
    HWND handle = window->GetHandle();
    const UINT claimed = WM_APP + 5;
    // The default handling answers 0 for messages in the WM_APP range, so 1234 can come only from
    // the engine's claim.
    FakeEngineClaimMessage(claimed, 1234);
    CHECK_EQ(SendMessageW(handle, claimed, 0, 0), LRESULT(1234));
    CHECK_EQ(FakeEngineOfferedCount(claimed), 1);
    // Not claimed: offered too, then the default handling answers.
    CHECK_EQ(SendMessageW(handle, WM_APP + 6, 0, 0), LRESULT(0));
    CHECK_EQ(FakeEngineOfferedCount(WM_APP + 6), 1);

    // A claimed WM_SIZE never reaches the window's own handling.
    HWND view = FakeEngineViewWindow();
    // Measured before the resize, as the view is expected to stay exactly here while its host
    // shrinks to 640 by 480.
    const RECT before = placeInParent(view);
    FakeEngineClaimMessage(WM_SIZE, 0);
    SetWindowPos(handle, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    // With WM_SIZE answered by the engine, the MoveWindow in Win32Window::HandleWindowMessage is
    // not reached.
    CHECK(sameRect(placeInParent(view), before));
}

void fontChangeReloadsFonts()
{
    auto window = openWindow();
    // A zero here makes the later 1 the result of the message and not of opening the window.
    CHECK_EQ(FakeEngineFontReloads(), 0);
    SendMessageW(window->GetHandle(), WM_FONTCHANGE, 0, 0);
    CHECK_EQ(FakeEngineFontReloads(), 1);
    CHECK_EQ(FakeEngineOfferedCount(WM_FONTCHANGE), 1);
    // Claimed by the engine, the message does not ask for a second reload.
    FakeEngineClaimMessage(WM_FONTCHANGE, 0);
    SendMessageW(window->GetHandle(), WM_FONTCHANGE, 0, 0);
    CHECK_EQ(FakeEngineFontReloads(), 1);
}

void pluginsRegisteredInOrder()
{
    // Both the names and their order are compared; adding or moving a plug-in in the runner means
    // changing this table and the count below.
    const char* const expected[] = {
        "local_notifications", "video_thumbnail", "file_selector", "core",
        "secure_storage", "printing", "screen_retriever", "share",
        "pdf_viewer", "url_launcher", "window_manager", "single_instance",
    };
    auto window = openWindow();
    CHECK_EQ(FakeEngineRegistrarCount(), 12);
    // The second bound keeps the index inside the table when the engine reports more than 12
    // registrations.
    for (int i = 0; i < FakeEngineRegistrarCount() && i < 12; ++i)
        CHECK_EQ(std::string(FakeEngineRegistrarName(i)), std::string(expected[i]));
}

void projectAndArgumentsReachEngine()
{
    FakeEngineReset();
    // The inner space and the empty last argument would reveal arguments that were joined, split
    // again or dropped on the way.
    CorvelWindow window(projectWith({"a", "b c", ""}));
    CHECK(window.CreateVisibleWindow(L"velmora", kOrigin, kSize));
    CHECK_EQ(FakeEngineProjectValue("assets"), std::string("data\\corvel_assets"));
    CHECK_EQ(FakeEngineProjectValue("icu"), std::string("data\\icudtl.dat"));
    CHECK_EQ(FakeEngineProjectValue("library"), std::string("data\\app.so"));
    CHECK_EQ(FakeEngineProjectValue("entrypoint"), std::string("(default)"));
    CHECK_EQ(FakeEngineArgumentCount(), 3);
    // Indexes the arguments only when all three are there.
    if (FakeEngineArgumentCount() == 3) {
        CHECK_EQ(std::string(FakeEngineArgument(0)), std::string("a"));
        CHECK_EQ(std::string(FakeEngineArgument(1)), std::string("b c"));
        CHECK_EQ(std::string(FakeEngineArgument(2)), std::string(""));
    }
}

void engineFailuresFailCreation()
{
    struct Row {
        const char* name;
        bool failEngine;
        bool failView;
    };
    const Row rows[] = {{"no engine", true, false}, {"no view", false, true}};
    for (const Row& row : rows) {
        FakeEngineReset();
        FakeEngineSetFailures(row.failEngine, row.failView);
        // Lives for one round of the loop, so its destructor has run before the next reset and
        // before the final count of controllers.
        CorvelWindow window(projectWith({}));
        if (window.CreateVisibleWindow(L"velmora", kOrigin, kSize))
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": the window reported success");
        // Plug-ins may be registered only once both the engine and its view exist.
        CHECK_EQ(FakeEngineRegistrarCount(), 0);
    }
    // Zero after both rows shows that a half-finished creation leaves no controller behind.
    CHECK_EQ(FakeEngineLiveControllers(), 0);
}

void destroyReleasesEngineAndQuits()
{
    struct Row {
        bool exitOnClose;
        bool expectQuit;
    };
    // Both rows destroy the window and release the engine; only the quit message depends on the
    // setting.
    for (const Row row : {Row{true, true}, Row{false, false}}) {
        auto window = openWindow();
        window->SetExitOnClose(row.exitOnClose);
        CHECK_EQ(FakeEngineLiveControllers(), 1);
        // Closing the way the user does: WM_CLOSE, then the default destroys.
        SendMessageW(window->GetHandle(), WM_CLOSE, 0, 0);
        // SendMessageW returns after the nested WM_DESTROY has been handled, so the handle is
        // already cleared at this point.
        CHECK(window->GetHandle() == nullptr);
        CHECK_EQ(FakeEngineLiveControllers(), 0);
        // Starts at a value other than the expected 0, so the code check cannot pass on an
        // untouched variable.
        WPARAM code = 99;
        CHECK_EQ(quitPosted(&code), row.expectQuit);
        if (row.expectQuit)
            CHECK_EQ(code, WPARAM(0));
        // Messages after the destruction no longer reach the engine.
        CHECK_EQ(FakeEngineFontReloads(), 0);
    }
}

void classRegisteredOnceWhileWindowsLive()
{
    // Holds only while no window object is alive, so a window left over from another test would
    // fail it.
    CHECK(!classRegistered());
    FakeEngineReset();
    auto first = std::make_unique<CorvelWindow>(projectWith({}));
    auto second = std::make_unique<CorvelWindow>(projectWith({}));
    CHECK(first->CreateVisibleWindow(L"velmora", kOrigin, kSize));
    CHECK(second->CreateVisibleWindow(L"velmora", kOrigin, kSize));
    CHECK(classRegistered());
    // Equal atoms mean that both windows share one registration.
    CHECK_EQ(GetClassLongPtrW(first->GetHandle(), GCW_ATOM), GetClassLongPtrW(second->GetHandle(), GCW_ATOM));
    // Counts objects, not native windows: the constructor raises it and the destructor lowers it.
    CHECK_EQ(Win32Window::LiveWindowCount(), 2);
    first.reset();
    // The second object is still alive, so destroying the first must not remove the class its
    // window uses.
    CHECK(classRegistered());
    second.reset();
    CHECK_EQ(Win32Window::LiveWindowCount(), 0);
    CHECK(!classRegistered());
    // A window object made afterwards registers the class again.
    auto third = std::make_unique<CorvelWindow>(projectWith({}));
    CHECK(third->CreateVisibleWindow(L"velmora", kOrigin, kSize));
    CHECK(classRegistered());
    third.reset();
    CHECK(!classRegistered());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return check::run(
        {
            {"classRegisteredOnceWhileWindowsLive", classRegisteredOnceWhileWindowsLive},
            {"geometryByDpi", geometryByDpi},
            {"dpiChangeMovesToSuggestedRect", dpiChangeMovesToSuggestedRect},
            {"viewIsContentFillingClientArea", viewIsContentFillingClientArea},
            {"activationFocusesView", activationFocusesView},
            {"engineSeesMessagesFirst", engineSeesMessagesFirst},
            {"fontChangeReloadsFonts", fontChangeReloadsFonts},
            {"pluginsRegisteredInOrder", pluginsRegisteredInOrder},
            {"projectAndArgumentsReachEngine", projectAndArgumentsReachEngine},
            {"engineFailuresFailCreation", engineFailuresFailCreation},
            {"destroyReleasesEngineAndQuits", destroyReleasesEngineAndQuits},
        },
        argc, argv);
}
