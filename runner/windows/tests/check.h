/*
 * Runs test cases in one process and keeps a single count of failed checks. CHECK and CHECK_EQ
 * report through fail(), which raises the count, and run() compares it before and after a case to
 * print PASS or FAIL. A check inside a helper function therefore counts against the case that
 * called it. waitFor() lets a case wait for window activity while messages keep flowing.
 */
#pragma once
// A small test harness for the Windows programs (Qt is not available for
// mingw here): named cases, checks that report the failing line and go on,
// and an exit code of 1 when any check failed.

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace check {

struct Case {
    const char* name;
    std::function<void()> run;
};

// The static inside an inline function is one object for the whole program, so checks in different
// source files share the count.
inline int& failures()
{
    static int count = 0;
    return count;
}

inline void fail(const char* file, int line, const std::string& what)
{
    ++failures();
    std::fprintf(stderr, "FAIL %s:%d: %s\n", file, line, what.c_str());
    // Flushed at once so the line is not lost if the case crashes next.
    std::fflush(stderr);
}

inline std::string show(const std::string& value)
{
    // The quotes make empty texts and stray spaces visible in a report.
    return "\"" + value + "\"";
}
inline std::string show(const char* value)
{
    return value ? show(std::string(value)) : std::string("(null)");
}
// Covers what std::to_string accepts; a bool prints as 1 or 0.
template <typename T>
std::string show(const T& value)
{
    return std::to_string(value);
}

// Runs the cases named on the command line, or all of them.
inline int run(const std::vector<Case>& cases, int argc, wchar_t** argv)
{
    int ran = 0;
    for (const Case& c : cases) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc && !wanted; ++i) {
            // Widened character by character, which suits plain ASCII case names.
            std::wstring name(c.name, c.name + std::char_traits<char>::length(c.name));
            wanted = name == argv[i];
        }
        if (!wanted)
            continue;
        // With 2 failures before the case and 3 after it, the case is reported as FAIL.
        const int before = failures();
        c.run();
        ++ran;
        std::printf("%s %s\n", failures() == before ? "PASS" : "FAIL", c.name);
        std::fflush(stdout);
    }
    if (ran == 0) {
        std::fprintf(stderr, "no case ran\n");
        // A misspelled case name gives 2, distinct from the 1 of a failed check.
        return 2;
    }
    std::printf("%d case(s), %d failed check(s)\n", ran, failures());
    return failures() == 0 ? 0 : 1;
}

// Waits for a condition while pumping this thread's messages; false on time-out.
inline bool waitFor(const std::function<bool()>& done, DWORD timeoutMs = 20000)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        // The time is checked only after done() has said no, so a condition met late still counts
        // as success.
        if (GetTickCount64() > end)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps until input arrives or 20 ms pass, so conditions that no message announces are
        // polled too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

} // namespace check

// The do/while wrapper makes the macro a single statement, usable in an if without braces.
#define CHECK(condition)                                                                                  \
    do {                                                                                                  \
        if (!(condition))                                                                                 \
            ::check::fail(__FILE__, __LINE__, #condition);                                                \
    } while (0)

// Each argument is evaluated once and bound to a reference, so a call with side effects is not
// repeated for the report.
#define CHECK_EQ(actual, expected)                                                                        \
    do {                                                                                                  \
        const auto& check_actual_ = (actual);                                                             \
        const auto& check_expected_ = (expected);                                                         \
        if (!(check_actual_ == check_expected_))                                                          \
            ::check::fail(__FILE__, __LINE__,                                                             \
                          std::string(#actual " == " #expected ": got ") + ::check::show(check_actual_) + \
                              ", expected " + ::check::show(check_expected_));                            \
    } while (0)
