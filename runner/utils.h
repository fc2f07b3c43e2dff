#pragma once

#include <QStringList>

// The command-line arguments after the program path, as UTF-8 texts; an
// argument that is not valid in the local encoding arrives as an empty text.
QStringList CollectLaunchArguments(int argc, char** argv);

// Caps the allocator at two arenas (glibc gives every new thread one, up to
// eight per core, each keeping its own free memory); called before any
// thread starts.
void LimitAllocatorArenas();
