// velmora.exe as a process, with the fake engine beside it: the arguments it
// hands on, its window and its exit codes.

#include "check.h"
#include "process_support.h"

namespace {

// Handed through EnumWindows to its callback: processId is what to look for, window is the answer
// and stays null until there is a match.
struct Found {
    DWORD processId;
    HWND window;
};

// Matches on the owning process as well as the class name, so a window of another running
// velmora.exe is passed over. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK findHostWindow(HWND window, LPARAM context)
{
    auto* found = reinterpret_cast<Found*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (owner == found->processId && std::wstring(className) == L"CORVEL_RUNNER_WIN32_WINDOW") {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND waitForHostWindow(DWORD processId)
{
    Found found{processId, nullptr};
    check::waitFor([&] {
        // The return value is of no use here: EnumWindows also returns zero when the callback
        // stops it, which is the case of success. The window may not exist yet, so the search is
        // repeated until waitFor gives up, and then null is returned.
        EnumWindows(findHostWindow, reinterpret_cast<LPARAM>(&found));
        return found.window != nullptr;
    });
    return found.window;
}

// What one run of velmora.exe left behind. The defaults describe a run in which no window showed
// up and the process did not end by itself.
struct Run {
    std::vector<std::string> arguments;
    std::vector<std::string> record;
    std::wstring title;
    RECT frame{};
    bool windowSeen = false;
    long exitCode = -1;
};

// Starts velmora.exe with the text after the program path; closes its window
// when one appears and collects what the fake engine recorded.
Run runHost(const std::wstring& afterProgram, const wchar_t* failure = nullptr)
{
    Run run;
    const std::wstring host = process_support::besideThisProgram(L"velmora.exe");
    const std::wstring record = process_support::temporaryFile(L"eng");
    SetEnvironmentVariableW(L"CORVEL_FAKE_RECORD", record.c_str());
    // A null failure removes the variable, so a normal run can't pick up a value that was set
    // before. Both variables are set before the start because the child inherits them then, and
    // cleared after it so that they don't reach later children.
    SetEnvironmentVariableW(L"CORVEL_FAKE_FAIL", failure);
    auto started = process_support::start(host, L"\"" + host + L"\"" + afterProgram);
    SetEnvironmentVariableW(L"CORVEL_FAKE_RECORD", nullptr);
    SetEnvironmentVariableW(L"CORVEL_FAKE_FAIL", nullptr);
    CHECK(started.ok);
    // A host told to fail is expected to show no window, so looking for one would only use up the
    // waiting time.
    if (!failure) {
        if (HWND window = waitForHostWindow(started.info.dwProcessId)) {
            run.windowSeen = true;
            wchar_t title[64] = {};
            GetWindowTextW(window, title, 64);
            run.title = title;
            GetWindowRect(window, &run.frame);
            // Title and frame are read before this, as the window is gone afterwards. The message
            // is posted, not sent, so this process doesn't block on the host's handling of it;
            // finish waits for the end instead.
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    run.exitCode = process_support::finish(started);
    // Read only after the process has ended, when nothing more is written to the file.
    run.record = process_support::readLines(record);
    // Arguments are recorded in hex, so spaces or line breaks in them can't upset the "key=value"
    // lines: "622063" comes back as "b c".
    for (const std::string& hex : process_support::valuesOf(run.record, "argument"))
        run.arguments.push_back(process_support::fromHex(hex));
    DeleteFileW(record.c_str());
    return run;
}

void argumentsReachEngine()
{
    struct Row {
        const char* name;
        std::wstring afterProgram;
        std::vector<std::string> expected;
    };
    // The quotes have to group "b c" into one argument and be gone when it reaches the engine. The
    // program path must not appear among the arguments, as the first row shows with its empty
    // list.
    const std::vector<Row> rows = {
        {"none", L"", {}},
        {"a and quoted b c", L" a \"b c\"", {"a", "b c"}},
    };
    for (const Row& row : rows) {
        const Run run = runHost(row.afterProgram);
        if (run.arguments != row.expected)
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": other arguments reached the engine");
        CHECK(run.windowSeen);
        CHECK_EQ(run.exitCode, 0L);
    }
}

void windowAndProject()
{
    const Run run = runHost(L"");
    CHECK(run.windowSeen);
    CHECK(run.title == L"velmora");
    CHECK_EQ(run.frame.left, LONG(10));
    CHECK_EQ(run.frame.top, LONG(10));
    CHECK_EQ(run.frame.right - run.frame.left, LONG(1280));
    CHECK_EQ(run.frame.bottom - run.frame.top, LONG(720));
    // Takes the first value of a key. A key absent from the record reads as "(missing)", which
    // differs from the "(default)" expected for the entry point.
    const auto value = [&](const char* key) {
        const auto values = process_support::valuesOf(run.record, key);
        return values.empty() ? std::string("(missing)") : values.front();
    };
    CHECK_EQ(value("assets"), std::string("data\\corvel_assets"));
    CHECK_EQ(value("icu"), std::string("data\\icudtl.dat"));
    CHECK_EQ(value("library"), std::string("data\\app.so"));
    CHECK_EQ(value("entrypoint"), std::string("(default)"));
}

// Makes the creation of the engine and then of the view fail, and expects the same exit code for
// both. A host that hung would be terminated by finish and give -1, so 1 means that it ended on
// its own.
void failuresExitWithOne()
{
    for (const wchar_t* failure : {L"engine", L"view"}) {
        const Run run = runHost(L" a", failure);
        // It ends by itself: no window waits for a close.
        CHECK_EQ(run.exitCode, 1L);
        // The engine was asked for, with the arguments, before it failed.
        CHECK(run.arguments == std::vector<std::string>{"a"});
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return check::run(
        {
            {"argumentsReachEngine", argumentsReachEngine},
            {"windowAndProject", windowAndProject},
            {"failuresExitWithOne", failuresExitWithOne},
        },
        argc, argv);
}
