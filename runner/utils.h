#pragma once

#include <QStringList>

// The command-line arguments after the program path, as UTF-8 texts; an
// argument that is not valid in the local encoding arrives as an empty text.
QStringList CollectLaunchArguments(int argc, char** argv);

// Blocks of this size and larger are mapped on their own and go back to
// the system when freed.
inline constexpr int kAllocatorMmapThreshold = 1024 * 1024;

// Caps the allocator at two arenas (glibc gives every new thread one, up to
// eight per core, each keeping its own free memory) and fixes its mapping
// and trimming thresholds; called before any thread starts.
void LimitAllocatorArenas();
