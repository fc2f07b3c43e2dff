#pragma once
// The two colour schemes and the two raised-button styles from which the root
// app builds its light and dark themes. Every role is given; none is derived.

#include <QColor>
#include <QMargins>

#include <optional>

struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary;
    QColor secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary;
    QColor tertiaryContainer, onTertiaryContainer;
    QColor error, onError;
    QColor errorContainer, onErrorContainer;
    QColor surface, onSurface;
    QColor surfaceVariant, onSurfaceVariant;
    QColor outline, outlineVariant;
    QColor shadow, scrim;
    QColor inverseSurface, onInverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;
};

struct RaisedButtonStyle {
    int elevation = 1;
    QMargins padding{20, 12, 20, 12};
    int cornerRadius = 12;
    QColor disabledBackground;  // on-surface at 12 % alpha
    QColor disabledForeground;  // on-surface at 38 % alpha
    // Enabled colours; none leaves them to the theme's defaults.
    std::optional<QColor> background;
    std::optional<QColor> foreground;
};

const ColorScheme& lightColorScheme();
const ColorScheme& darkColorScheme();
const RaisedButtonStyle& buttonStyleLight();
const RaisedButtonStyle& buttonStyleDark();
