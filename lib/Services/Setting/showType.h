#pragma once
// The photo gallery's page direction for the run. It starts unset at every
// start: the preference "show_chapter_type" is written for the record but
// not read back.

#include <QString>

// The layout chosen in this run: "vertical", "horizontal" or empty.
QString showChapterType();

// Records layout ("vertical" or "horizontal") for the rest of the run and
// under the preference "show_chapter_type".
void settingShowType(const QString& layout);

// Back to unset (a new run; tests).
void resetShowChapterType();
