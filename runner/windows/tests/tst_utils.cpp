// WideToUtf8 and the collection of the launch arguments from real command
// lines (this program starts itself with each one).

#include "check.h"
#include "process_support.h"
#include "utils.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Present only in the environment of a child run: wmain takes it as the sign to echo, and its
// value is the path of the record file.
constexpr wchar_t kEchoVariable[] = L"RUNNER_UTILS_ECHO";

// Child mode: writes the collected arguments, hex-encoded, one a line.
int echoArguments(const wchar_t* path)
{
    // Binary mode keeps each line end a single byte.
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return 3;
    for (const std::string& argument : CollectLaunchArguments()) {
        // The prefix gives an empty argument a line of its own, so its place in the list survives.
        // The argument "b c" is written as argument=622063.
        std::fputs("argument=", file);
        for (unsigned char c : argument)
            std::fprintf(file, "%02x", c);
        std::fputc('\n', file);
    }
    std::fclose(file);
    return 0;
}

// Gets the arguments by running this program again with the row's text after its quoted path. The
// record path travels in the environment, so the command line under test holds nothing but the
// row's own arguments.
std::vector<std::string> argumentsFor(const std::wstring& afterProgram)
{
    const std::wstring program = process_support::modulePath();
    const std::wstring record = process_support::temporaryFile(L"arg");
    SetEnvironmentVariableW(kEchoVariable, record.c_str());
    auto started = process_support::start(program, L"\"" + program + L"\"" + afterProgram);
    // Waits for the child before the record is read; the child returns 3 when it could not open
    // the file.
    const long code = process_support::finish(started);
    SetEnvironmentVariableW(kEchoVariable, nullptr);
    CHECK_EQ(code, 0L);
    std::vector<std::string> arguments;
    for (const std::string& hex : process_support::valuesOf(process_support::readLines(record), "argument"))
        arguments.push_back(process_support::fromHex(hex));
    DeleteFileW(record.c_str());
    return arguments;
}

void wideToUtf8Table()
{
    struct Row {
        const char* name;
        const wchar_t* text;
        std::string expected;
    };
    // One bad unit empties the whole result: the valid letters around it are lost too, because the
    // conversion rejects the text instead of replacing the unit.
    const wchar_t unpairedHigh[] = {L'a', 0xD800, L'b', 0};
    const wchar_t unpairedLow[] = {0xDC00, 0};
    const wchar_t pair[] = {0xD83D, 0xDE00, 0};  // U+1F600
    const Row rows[] = {
        {"null", nullptr, ""},
        {"empty", L"", ""},
        {"ascii", L"velmora", "velmora"},
        {"arabic", L"\u0645\u062f\u0631\u0633\u0629", "\xd9\x85\xd8\xaf\xd8\xb1\xd8\xb3\xd8\xa9"},
        {"surrogate pair", pair, "\xf0\x9f\x98\x80"},
        {"unpaired high surrogate", unpairedHigh, ""},
        {"unpaired low surrogate", unpairedLow, ""},
    };
    for (const Row& row : rows) {
        const std::string got = WideToUtf8(row.text);
        if (got != row.expected)
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": got " + check::show(got));
    }
    // Long texts keep every character.
    const std::wstring longText(100000, L'\u00e9');
    // U+00E9 takes two bytes in UTF-8, so 100000 characters give 200000 bytes.
    CHECK_EQ(WideToUtf8(longText.c_str()).size(), size_t(200000));
}

void argumentTable()
{
    struct Row {
        const char* name;
        std::wstring afterProgram;
        std::vector<std::string> expected;
    };
    const std::wstring surrogate(1, wchar_t(0xD800));
    const std::vector<Row> rows = {
        {"no arguments", L"", {}},
        {"plain and quoted", L" a \"b c\"", {"a", "b c"}},
        {"unicode", L" \u0645\u0631\u062d\u0628\u0627", {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"}},
        {"unpaired surrogate keeps its place", L" x " + surrogate + L" z", {"x", "", "z"}},
        {"empty quoted argument", L" \"\" y", {"", "y"}},
    };
    for (const Row& row : rows) {
        const std::vector<std::string> got = argumentsFor(row.afterProgram);
        if (got != row.expected) {
            std::string shown;
            for (const std::string& g : got)
                shown += check::show(g) + " ";
            check::fail(__FILE__, __LINE__, std::string(row.name) + ": got [" + shown + "]");
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Must come before check::run: a child that ran the tests would start children of its own.
    if (const wchar_t* echo = _wgetenv(kEchoVariable))
        return echoArguments(echo);
    return check::run({{"wideToUtf8", wideToUtf8Table}, {"collectLaunchArguments", argumentTable}}, argc, argv);
}
