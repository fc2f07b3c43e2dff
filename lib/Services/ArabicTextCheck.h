#pragma once

#include <QStringView>

// True when the text holds a character of the Arabic blocks (Arabic,
// Supplement, Extended-A, Presentation Forms-A and B); user-written text is
// laid out right to left when this holds.
bool isArabic(QStringView text);
