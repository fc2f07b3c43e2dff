/*
 * Holds the fixed palettes of the light and dark looks and the raised button colours that go with
 * them. Each accessor builds its value on the first call and returns a reference to that same
 * static from then on, so callers may keep its address. The small helpers parse hex colours and
 * derive the faded disabled ones.
 */
#include "UI/Theme/color_scheme.h"

namespace {

QColor rgb(const char* hex)
{
    return QColor(QLatin1String(hex));
}

QColor withAlpha(QColor color, qreal alpha)
{
    // The colour is taken by value, so the caller's own stays opaque.
    color.setAlphaF(float(alpha));
    return color;
}

RaisedButtonStyle raisedStyle(const QColor& onSurface)
{
    // Just the disabled pair is set here; background and foreground keep the struct's defaults,
    // which the light style uses unchanged.
    RaisedButtonStyle style;
    style.disabledBackground = withAlpha(onSurface, 0.12);
    style.disabledForeground = withAlpha(onSurface, 0.38);
    return style;
}

} // namespace

const ColorScheme& lightColorScheme()
{
    // The values are positional and must follow the member order of ColorScheme. Two swapped
    // colours would still compile. The leading flag is what ThemeData::isDark reads.
    static const ColorScheme scheme{
        false,
        rgb("#3A5F8A"), Qt::white,
        rgb("#D5E3F7"), rgb("#102E4A"),
        rgb("#565F71"), Qt::white,
        rgb("#DAE2F9"), rgb("#131C2B"),
        rgb("#6E5676"), Qt::white,
        rgb("#F6D9FE"), rgb("#27132F"),
        rgb("#BA1A1A"), Qt::white,
        rgb("#FFDAD6"), rgb("#410002"),
        rgb("#F9F9FF"), rgb("#191C20"),
        rgb("#DFE2EB"), rgb("#43474E"),
        rgb("#74777F"), rgb("#C3C6CF"),
        Qt::black, Qt::black,
        rgb("#2E3035"), rgb("#F0F0F7"),
        rgb("#A4C9FF"),
        rgb("#3A5F8A"),
    };
    return scheme;
}

const ColorScheme& darkColorScheme()
{
    // The last two colours mirror the light scheme's: the final one repeats this scheme's first
    // colour, and the one before it is the light scheme's first.
    static const ColorScheme scheme{
        true,
        rgb("#A4C9FF"), rgb("#00315B"),
        rgb("#1D4776"), rgb("#D5E3F7"),
        rgb("#BEC6DC"), rgb("#283041"),
        rgb("#3E4759"), rgb("#DAE2F9"),
        rgb("#DABDE2"), rgb("#3D2946"),
        rgb("#553F5D"), rgb("#F6D9FE"),
        rgb("#FFB4AB"), rgb("#690005"),
        rgb("#93000A"), rgb("#FFDAD6"),
        rgb("#111318"), rgb("#E2E2E9"),
        rgb("#43474E"), rgb("#C3C6CF"),
        rgb("#8D9199"), rgb("#43474E"),
        Qt::black, Qt::black,
        rgb("#E2E2E9"), rgb("#191C20"),
        rgb("#3A5F8A"),
        rgb("#A4C9FF"),
    };
    return scheme;
}

const RaisedButtonStyle& buttonStyleLight()
{
    static const RaisedButtonStyle style = raisedStyle(rgb("#191C20"));
    return style;
}

const RaisedButtonStyle& buttonStyleDark()
{
    // The lambda runs once and lets the constant replace the default background and foreground.
    // Both repeat the dark scheme's first pair as literals, so a palette change has to be made in
    // both places.
    static const RaisedButtonStyle style = [] {
        RaisedButtonStyle s = raisedStyle(rgb("#E2E2E9"));
        s.background = rgb("#A4C9FF");
        s.foreground = rgb("#00315B");
        return s;
    }();
    return style;
}
