/*
 * Converts the process's UTF-16 command line to UTF-8 and can give the process a console for its
 * output. CollectLaunchArguments lets Windows split the line and passes each part to WideToUtf8,
 * whose failures come back as empty texts rather than errors.
 */
#include "utils.h"

#include "engine/engine.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void OpenConsoleForOutput()
{
    // Fails when the process already has a console; the streams then stay as they are.
    if (!::AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio(true);
    corvel::resyncOutputStreams();
}

std::vector<std::string> CollectLaunchArguments()
{
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    // Index 0 is the program path.
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    ::LocalFree(split);
    return arguments;
}

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The flag makes an unpaired surrogate fail the call instead of becoming a replacement
    // character.
    const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator, which the text does not keep.
    if (size <= 0 || static_cast<unsigned>(size) - 1 > std::string().max_size())
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    const int written =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), size, nullptr, nullptr);
    if (written == 0)
        return {};
    utf8.resize(static_cast<size_t>(written) - 1);
    return utf8;
}
