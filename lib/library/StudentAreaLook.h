#pragma once
// The student area's own look: white strips over a pale page with teal marks
// in the light theme, and their counterparts from the theme in the dark one
// (teal stays the accent; on a dark strip its light tone reads better).

#include <QColor>

class ThemeData;

namespace studentarea {

inline const QColor kTeal(0x00, 0x79, 0x6B);
inline const QColor kTealLight(0x4D, 0xB6, 0xAC);

struct Colours {
    QColor strip;       // tab strips and title bars
    QColor page;        // behind the lists
    QColor selected;    // the selected tab's icon and label
    QColor unselected;  // the other tabs
    QColor shadow;      // under the strips
    QColor title;       // a title on a strip
    QColor muted;       // prompts and empty texts on the page
    QColor padlock;     // the sign-in prompt's padlock
    QColor divider;     // a hairline on a strip
};

Colours coloursOf(const ThemeData& theme);

} // namespace studentarea
