/*
 * Builds a complete theme value from a theme name, a font family and the modern flag. themeFor
 * picks the light or dark builder; each builder fills in its own colours, points at a shared
 * colour scheme and button style, and hands over to applyComponentStyle for what depends only on
 * the flag. Nothing is kept between calls, so a theme change means building a second value and
 * comparing it with the first through changesLook.
 */
#include "UI/Theme/AppTheme.h"

namespace apptheme {

namespace component_style {

// The parts both themes share that follow the component style.
void applyComponentStyle(ThemeData& theme, bool modern)
{
    // Replaces the whole token set, so a measure a builder set before this call would be lost.
    theme.tokens = tokensFor(modern);
    theme.buttonElevation = modern ? 0 : 2;
    theme.uppercaseButtonLabels = !modern;
}

} // namespace component_style

DesignTokens tokensFor(bool modern)
{
    DesignTokens tokens;
    // A fresh DesignTokens already holds the modern measures. The classic look overrides three
    // radii; radiusLarge stays 16 in both.
    if (!modern) {
        tokens.radiusSmall = 4;
        tokens.radiusMedium = 4;
        tokens.radiusDialog = 4;
    }
    return tokens;
}

QString buttonLabel(const ThemeData& theme, const QString& text)
{
    // Arabic has no capitals: only Latin letters change.
    return theme.uppercaseButtonLabels ? text.toUpper() : text;
}

ThemeData buildLightTheme(const QString& fontFamily, bool modern)
{
    ThemeData theme;
    // The scheme is a static that outlives every theme. ThemeData's equality compares this
    // address, not the colours behind it.
    theme.scheme = &lightColorScheme();
    theme.modern = modern;
    theme.fontFamily = fontFamily;
    theme.pageBackground = QColor(0xF9, 0xF9, 0xFF);
    theme.iconColor = QColor(0x3A, 0x5F, 0x8A);
    theme.iconOpacity = 0.9;
    theme.raisedButton = &buttonStyleLight();
    theme.textButtonForeground = QColor(0x3A, 0x5F, 0x8A);
    theme.appBarBackground = QColor(0xF9, 0xF9, 0xFF);
    theme.appBarForeground = QColor(0x19, 0x1C, 0x20);
    theme.appBarElevation = 0;
    theme.appBarCenterTitle = false;
    theme.cardColor = Qt::white;
    theme.cardElevation = 2;
    theme.cardCornerRadius = 16;
    component_style::applyComponentStyle(theme, modern);
    return theme;
}

ThemeData buildDarkTheme(const QString& fontFamily, bool modern)
{
    ThemeData theme;
    theme.scheme = &darkColorScheme();
    theme.modern = modern;
    theme.fontFamily = fontFamily;
    theme.pageBackground = QColor(0x11, 0x13, 0x18);
    theme.iconColor = QColor(0xA4, 0xC9, 0xFF);
    theme.iconOpacity = 0.9;
    theme.raisedButton = &buttonStyleDark();
    theme.textButtonForeground = QColor(0xA4, 0xC9, 0xFF);
    theme.appBarBackground = QColor(0x11, 0x13, 0x18);
    theme.appBarForeground = QColor(0xE2, 0xE2, 0xE9);
    theme.appBarElevation = 0;
    theme.appBarCenterTitle = false;
    QColor card(0x43, 0x47, 0x4E);
    // The card stays translucent, so its visible colour depends on what lies below: over this page
    // background, red comes to about 0.35 * 67 + 0.65 * 17 = 34.5.
    card.setAlphaF(0.35f);
    theme.cardColor = card;
    theme.cardElevation = 0;
    theme.cardCornerRadius = 16;
    component_style::applyComponentStyle(theme, modern);
    return theme;
}

bool changesLook(const ThemeData& from, const ThemeData& to)
{
    return from.isDark() != to.isDark() || from.modern != to.modern;
}

bool isDarkThemeName(const QString& themeName)
{
    // The match is exact and case-sensitive: "Dark" gives the light theme.
    return themeName == QLatin1String("dark");
}

ThemeData themeFor(const QString& themeName, const QString& fontFamily, bool modern)
{
    return isDarkThemeName(themeName) ? buildDarkTheme(fontFamily, modern) : buildLightTheme(fontFamily, modern);
}

} // namespace apptheme
