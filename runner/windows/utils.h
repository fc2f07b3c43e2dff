#pragma once

#include <string>
#include <vector>

// Gives the process a console of its own and points standard output and error
// at it.
void OpenConsoleForOutput();

// The command-line arguments after the program path, as UTF-8 texts; one that
// is not valid UTF-16 stays in its place as an empty text.
std::vector<std::string> CollectLaunchArguments();

// UTF-8 form of a zero-terminated UTF-16 text; empty for null and on every
// failure (an unpaired surrogate, for one).
std::string WideToUtf8(const wchar_t* text);
