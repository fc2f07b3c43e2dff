/*
 * Gives the student area's colours for a light or a dark theme.
 */
#include "library/StudentAreaLook.h"

#include "UI/Theme/AppTheme.h"

namespace studentarea {

// Both returns fill Colours by position, so a field added or moved there must change in both.
Colours coloursOf(const ThemeData& theme)
{
    if (theme.isDark()) {
        // A theme without a valid card colour gives the scheme's surface instead.
        const QColor strip = theme.cardColor.isValid() ? theme.cardColor : theme.scheme->surface;
        const QColor text = theme.scheme->onSurface;
        return {strip,           theme.pageBackground,   kTealLight, QColor(0x9A, 0xA3, 0xAD), QColor(0, 0, 0, 90),
                text,            QColor(0xB0, 0xB8, 0xC0), QColor(0x8A, 0x93, 0x9C), theme.scheme->outlineVariant};
    }
    return {Qt::white,
            QColor(0xF4, 0xF7, 0xF9),
            kTeal,
            QColor(0x75, 0x75, 0x75),
            QColor(0x1A, 0x2A, 0x3A, 22),
            QColor(0x1A, 0x2A, 0x3A),
            QColor(0x5F, 0x6B, 0x77),
            QColor(0xBD, 0xBD, 0xBD),
            QColor(0xE4, 0xE9, 0xEE)};
}

} // namespace studentarea
