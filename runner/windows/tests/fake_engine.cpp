// A stand-in for the engine's Windows embedding library: its view is a plain
// child window, and it records what the host asks of it.

#define CORVEL_WINDOWS_BUILDING
#include "engine/corvel_windows.h"
#include "fake_engine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The token counts the registrars handed out by this engine.
struct CorvelEngineState {
    int registrarToken = 0;
};
// Owns the engine and the view; both are released in CorvelViewControllerDestroy.
struct CorvelViewControllerState {
    CorvelEngineState* engine = nullptr;
    HWND view = nullptr;
};
struct CorvelRegistrarState {
    std::string name;
};

namespace fake_engine {

// Holds both the switches that steer the fake and what it has observed. A width or height of -1
// means no controller was created since the last reset.
struct Record {
    UINT dpi = 96;
    bool failEngine = false;
    bool failView = false;
    // 0 means that no message is claimed.
    UINT claimedMessage = 0;
    LRESULT claimedResult = 0;
    int liveControllers = 0;
    HWND view = nullptr;
    int width = -1;
    int height = -1;
    std::map<std::string, std::string> project;
    std::vector<std::string> arguments;
    std::vector<CorvelRegistrarState> registrars;
    std::map<UINT, int> offered;
    int fontReloads = 0;
};

Record& record()
{
    static Record instance;
    return instance;
}

std::string utf8(const wchar_t* text)
{
    if (!text)
        return "(null)";
    // A length of -1 makes the size include the terminator: "data" needs 5 bytes, and the resize
    // below cuts it back to 4. A failed conversion gives size 0 and ends as an empty text.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size_t(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

bool environmentSays(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    // An unset variable matches no value.
    return set && std::string(set) == value;
}

// Arguments go out as hexadecimal, so empty ones and any bytes survive.
void writeRecordFile()
{
    // The file is written only when this variable names one, which lets another process read what
    // the host passed.
    const char* path = std::getenv("CORVEL_FAKE_RECORD");
    if (!path)
        return;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return;
    for (const auto& [key, value] : record().project)
        std::fprintf(file, "%s=%s\n", key.c_str(), value.c_str());
    for (const std::string& argument : record().arguments) {
        std::fputs("argument=", file);
        // The unsigned type keeps bytes from 0x80 up at two digits; a signed 0xc3 would be
        // extended and print as ffffffc3.
        for (unsigned char c : argument)
            std::fprintf(file, "%02x", c);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND createView(int width, int height)
{
    // A class name can be registered only once per process, so success is remembered; after a
    // failure the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = viewProcedure;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.lpszClassName = L"FAKE_ENGINE_VIEW";
        registered = RegisterClassW(&viewClass) != 0;
    }
    // A real engine's view starts out parked, too, until the host adopts it.
    return CreateWindowExW(0, L"FAKE_ENGINE_VIEW", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace fake_engine

using fake_engine::record;

extern "C" {

CorvelEngineRef CorvelEngineCreate(const CorvelEngineProperties* properties)
{
    auto& r = record();
    // The texts are copied, because the host's argument array is a local of the ViewController
    // constructor.
    r.project["assets"] = fake_engine::utf8(properties->assets_path);
    r.project["icu"] = fake_engine::utf8(properties->icu_data_path);
    r.project["library"] = fake_engine::utf8(properties->app_library_path);
    r.project["entrypoint"] = properties->entrypoint ? properties->entrypoint : "(default)";
    // Cleared so that a second engine does not append to the first one's arguments.
    r.arguments.clear();
    for (int i = 0; i < properties->entrypoint_argc; ++i)
        r.arguments.emplace_back(properties->entrypoint_argv[i]);
    // Written before the failure switches are read, so a start that is made to fail still leaves
    // its record.
    fake_engine::writeRecordFile();
    if (r.failEngine || fake_engine::environmentSays("CORVEL_FAKE_FAIL", "engine"))
        return nullptr;
    return new CorvelEngineState;
}

bool CorvelEngineDestroy(CorvelEngineRef engine)
{
    delete engine;
    return true;
}

CorvelViewControllerRef CorvelViewControllerCreate(int width, int height, CorvelEngineRef engine)
{
    auto& r = record();
    r.width = width;
    r.height = height;
    auto* controller = new CorvelViewControllerState;
    controller->engine = engine;
    // A view failure still returns a controller, only without a window; the host notices it
    // through a null view().
    if (!r.failView && !fake_engine::environmentSays("CORVEL_FAKE_FAIL", "view"))
        controller->view = fake_engine::createView(width, height);
    // Tracks the newest controller's view, or null when that one has none.
    r.view = controller->view;
    ++r.liveControllers;
    return controller;
}

void CorvelViewControllerDestroy(CorvelViewControllerRef controller)
{
    auto& r = record();
    if (controller->view)
        DestroyWindow(controller->view);
    // Cleared only if it is still this controller's view, so destroying an older controller keeps
    // the newer one's entry.
    if (r.view == controller->view)
        r.view = nullptr;
    delete controller->engine;
    delete controller;
    // Balances the increment in CorvelViewControllerCreate; a count above 0 after the window is
    // gone shows a controller still held.
    --r.liveControllers;
}

CorvelEngineRef CorvelViewControllerGetEngine(CorvelViewControllerRef controller)
{
    return controller->engine;
}

HWND CorvelViewControllerGetViewWindow(CorvelViewControllerRef controller)
{
    return controller->view;
}

bool CorvelEngineHandleTopLevelWindowProc(CorvelEngineRef, HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    auto& r = record();
    // Counted before the claim is checked, so claimed messages are included.
    ++r.offered[message];
    if (r.claimedMessage != 0 && message == r.claimedMessage) {
        *result = r.claimedResult;
        return true;
    }
    return false;
}

void CorvelEngineReloadSystemFonts(CorvelEngineRef)
{
    ++record().fontReloads;
}

CorvelRegistrarRef CorvelEngineGetRegistrarForPlugin(CorvelEngineRef engine, const char* pluginName)
{
    auto& r = record();
    // Appended in call order with repeats kept, so a test can check both the order and the number
    // of registrations.
    r.registrars.push_back(CorvelRegistrarState{pluginName});
    // Raised before use, so the first token is 1 and a registrar is not mistaken for null.
    ++engine->registrarToken;
    // The address is only a token for the plug-in; never dereferenced.
    return reinterpret_cast<CorvelRegistrarRef>(static_cast<intptr_t>(engine->registrarToken));
}

UINT CorvelDesktopGetDpiForMonitor(HMONITOR)
{
    return record().dpi;
}

void CorvelDesktopResyncOutputStreams() {}

void FakeEngineReset()
{
    auto& r = record();
    // This also sets the live controller count to 0, so destroy controllers first; one destroyed
    // later would take the count to -1.
    r = fake_engine::Record{};
}

void FakeEngineSetDpi(UINT dpi)
{
    record().dpi = dpi;
}

void FakeEngineSetFailures(bool failEngine, bool failView)
{
    // Both switches are overwritten on each call, so passing false for one turns it off again.
    record().failEngine = failEngine;
    record().failView = failView;
}

void FakeEngineClaimMessage(UINT message, LRESULT result)
{
    // Passing message 0 withdraws the claim.
    record().claimedMessage = message;
    record().claimedResult = result;
}

int FakeEngineLiveControllers()
{
    return record().liveControllers;
}

HWND FakeEngineViewWindow()
{
    return record().view;
}

int FakeEngineCreatedWidth()
{
    return record().width;
}

int FakeEngineCreatedHeight()
{
    return record().height;
}

const char* FakeEngineProjectValue(const char* key)
{
    const auto found = record().project.find(key);
    // Null until an engine creation has stored the key. The text belongs to the record and may
    // change with the next engine or reset, so copy it to keep it.
    return found == record().project.end() ? nullptr : found->second.c_str();
}

int FakeEngineArgumentCount()
{
    return static_cast<int>(record().arguments.size());
}

const char* FakeEngineArgument(int index)
{
    // at() throws for an index out of range, a negative one included, since it turns into a huge
    // size_t. The pointer lasts until the next engine is created or the record is reset.
    return record().arguments.at(size_t(index)).c_str();
}

int FakeEngineRegistrarCount()
{
    return static_cast<int>(record().registrars.size());
}

const char* FakeEngineRegistrarName(int index)
{
    // A later registration may move the vector's elements, so use the name before registering
    // more.
    return record().registrars.at(size_t(index)).name.c_str();
}

int FakeEngineOfferedCount(UINT message)
{
    const auto found = record().offered.find(message);
    // find() is used so that asking about a message does not add an entry for it.
    return found == record().offered.end() ? 0 : found->second;
}

int FakeEngineFontReloads()
{
    return record().fontReloads;
}
}
