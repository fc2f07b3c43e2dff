#pragma once
// The design vocabulary's measures and the contrast rule every screen draws
// with: radii, spacings and type sizes (pixels), and the choice of a
// foreground colour that stays readable on a background (WCAG AA).

#include <QColor>

struct DesignTokens {
    // Corner radii.
    int radiusSmall = 8;    // chips, text fields, drop-downs
    int radiusMedium = 12;  // buttons
    int radiusLarge = 16;   // cards
    int radiusDialog = 28;  // dialogs
    // Spacings.
    int spaceXs = 4;
    int spaceS = 8;
    int spaceM = 12;
    int spaceL = 16;
    int spaceXl = 24;
    int spaceXxl = 32;
    // Type sizes.
    int textCaption = 12;
    int textBody = 14;
    int textLabel = 15;
    int textTitle = 18;
    int textHeadline = 24;
    int textDisplay = 32;
    // Heights of the controls.
    int controlHeight = 48;
    int appBarHeight = 56;
    int iconSize = 24;

    friend bool operator==(const DesignTokens&, const DesignTokens&) = default;
};

namespace design {

// The contrast a text needs on its background (WCAG AA, normal text).
inline constexpr double kMinTextContrast = 4.5;
// The contrast an icon's shape needs on what is behind it (WCAG AA, non-text).
inline constexpr double kMinShapeContrast = 3.0;

// Relative luminance of an opaque colour (WCAG 2.x).
double relativeLuminance(const QColor& color);
// (L1 + 0.05) / (L2 + 0.05), from 1 to 21; translucent colours are first
// laid over the opaque backdrop.
double contrastRatio(const QColor& foreground, const QColor& background, const QColor& backdrop = Qt::white);
// The foreground for background: preferred when it reaches the AA contrast,
// otherwise whichever of the light and dark candidates contrasts more.
QColor onColor(const QColor& background, const QColor& preferred = QColor(),
               const QColor& light = QColor(0xFF, 0xFF, 0xFF), const QColor& dark = QColor(0x19, 0x1C, 0x20));
// An opaque fill of the hue of fill, deepened (or lightened, for a dark
// text) only as far as text on it needs to reach the AA contrast.
QColor fillFor(const QColor& fill, const QColor& text = QColor(0xFF, 0xFF, 0xFF), const QColor& backdrop = Qt::white);
// A text colour of the hue of text, darkened (or lightened, on a dark
// background) only as far as it needs to reach needed on background; the
// colour as given when it already does. A translucent text is first laid
// over the background, a translucent background over backdrop.
QColor readableOn(const QColor& text, const QColor& background, const QColor& backdrop = Qt::white,
                  double needed = kMinTextContrast);
// color laid over backdrop (alpha blending), opaque.
QColor over(const QColor& color, const QColor& backdrop);

} // namespace design
