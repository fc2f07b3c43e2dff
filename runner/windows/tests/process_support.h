#pragma once
// Starting a program with an exact command line and reading back the files
// the fake engine or a child writes.

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace process_support {

inline std::wstring modulePath(HMODULE module = nullptr)
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
    path.resize(length);
    return path;
}

inline std::wstring besideThisProgram(const std::wstring& name)
{
    std::wstring path = modulePath();
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

inline std::wstring temporaryFile(const wchar_t* prefix)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t file[MAX_PATH];
    GetTempFileNameW(folder, prefix, 0, file);
    return file;
}

struct Started {
    PROCESS_INFORMATION info{};
    bool ok = false;
};

// program is started with commandLine as its whole command line (program
// path included, as the caller quotes it).
inline Started start(const std::wstring& program, std::wstring commandLine)
{
    Started started;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started.ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &started.info) != 0;
    return started;
}

// The exit code, or -1 when the process did not end in time.
inline long finish(Started& started, DWORD timeoutMs = 60000)
{
    if (!started.ok)
        return -1;
    long code = -1;
    if (WaitForSingleObject(started.info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(started.info.hProcess, &exitCode);
        code = long(exitCode);
    } else {
        TerminateProcess(started.info.hProcess, 99);
    }
    CloseHandle(started.info.hThread);
    CloseHandle(started.info.hProcess);
    started.ok = false;
    return code;
}

inline std::vector<std::string> readLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path.c_str(), std::ios::binary);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

inline std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The values of the lines "key=value" of a record, in order.
inline std::vector<std::string> valuesOf(const std::vector<std::string>& lines, const std::string& key)
{
    std::vector<std::string> values;
    for (const std::string& line : lines)
        if (line.rfind(key + "=", 0) == 0)
            values.push_back(line.substr(key.size() + 1));
    return values;
}

} // namespace process_support
