#pragma once
// Opens what an announcement row carries: its pictures in the gallery, a PDF
// or another file in its viewer, a video link in the announcement video
// screen. Shared by the students' cards and the administration lists.

#include "library/AdsItem.h"

class QWidget;

namespace adsitem {

// Pushes the viewer of target over from's navigator; false when the target
// opens nothing (or from has no navigator).
bool showTarget(QWidget* from, const OpenTarget& target);

} // namespace adsitem
