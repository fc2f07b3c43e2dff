#pragma once
// The light and dark themes of the root app, built from the font family and
// the modern-look flag over the two colour schemes.

#include "UI/Theme/DesignTokens.h"
#include "UI/Theme/color_scheme.h"

#include <QColor>
#include <QString>

struct ThemeData {
    const ColorScheme* scheme = nullptr;
    bool modern = true;            // the newer component style
    QString fontFamily;            // as stored; resolved to an installed face when applied
    QColor pageBackground;
    QColor iconColor;
    qreal iconOpacity = 0.9;
    const RaisedButtonStyle* raisedButton = nullptr;
    QColor textButtonForeground;
    QColor appBarBackground;
    QColor appBarForeground;
    int appBarElevation = 0;
    bool appBarCenterTitle = false;
    QColor cardColor;
    int cardElevation = 0;
    int cardCornerRadius = 16;
    // The measures; the modern look keeps the vocabulary's own, the classic
    // look has squarer buttons, fields, chips and dialogs.
    DesignTokens tokens;
    // The classic look's buttons: filled ones lifted by a shadow of this many
    // pixels, and Latin labels in capitals. The modern look draws them flat
    // and as written.
    int buttonElevation = 0;
    bool uppercaseButtonLabels = false;

    bool isDark() const { return scheme && scheme->dark; }
    friend bool operator==(const ThemeData&, const ThemeData&) = default;
};

namespace apptheme {

ThemeData buildLightTheme(const QString& fontFamily, bool modern);
ThemeData buildDarkTheme(const QString& fontFamily, bool modern);

// The measures of the component style: the vocabulary's own for the modern
// look, squarer corners for the classic one.
DesignTokens tokensFor(bool modern);
// A button's label as the theme shows it.
QString buttonLabel(const ThemeData& theme, const QString& text);

// "dark" selects the dark theme; any other name, "system" included, the light.
bool isDarkThemeName(const QString& themeName);
ThemeData themeFor(const QString& themeName, const QString& fontFamily, bool modern);

// Whether going from one theme to the other is a theme change that animates:
// light to dark or back, or a new component style (not a font).
bool changesLook(const ThemeData& from, const ThemeData& to);

// Theme changes animate for this long.
inline constexpr int kThemeAnimationMs = 200;

} // namespace apptheme
