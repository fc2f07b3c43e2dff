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
    DesignTokens tokens;

    bool isDark() const { return scheme && scheme->dark; }
    friend bool operator==(const ThemeData&, const ThemeData&) = default;
};

namespace apptheme {

ThemeData buildLightTheme(const QString& fontFamily, bool modern);
ThemeData buildDarkTheme(const QString& fontFamily, bool modern);

// "dark" selects the dark theme; any other name, "system" included, the light.
bool isDarkThemeName(const QString& themeName);
ThemeData themeFor(const QString& themeName, const QString& fontFamily, bool modern);

// Theme changes animate for this long.
inline constexpr int kThemeAnimationMs = 200;

} // namespace apptheme
