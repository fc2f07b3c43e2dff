#pragma once

#include <QStringList>

// The command-line arguments after the program path, as UTF-8 texts; an
// argument that is not valid in the local encoding arrives as an empty text.
QStringList CollectLaunchArguments(int argc, char** argv);
