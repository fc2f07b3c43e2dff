/*
 * Computes colour contrast and moves colours until text can be read on them. The functions first
 * flatten translucent colours with over, then compare relative luminances through contrastRatio.
 * onColor chooses between given colours, while fillFor shifts the background and readableOn shifts
 * the text, both in small steps that stop as soon as the ratio is reached.
 */
#include "UI/Theme/DesignTokens.h"

#include <QtMath>

namespace design {

namespace {

double channel(double c)
{
    // Undoes the sRGB curve, since luminance adds up linear light; the darkest values lie on its
    // straight part.
    return c <= 0.04045 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
}

} // namespace

QColor over(const QColor& color, const QColor& backdrop)
{
    const double a = color.alphaF();
    // A translucent backdrop is itself laid over white first; white is opaque, so the recursion
    // goes one level deep.
    const QColor base = backdrop.alpha() == 255 ? backdrop : over(backdrop, Qt::white);
    return QColor::fromRgbF(float(color.redF() * a + base.redF() * (1 - a)),
                            float(color.greenF() * a + base.greenF() * (1 - a)),
                            float(color.blueF() * a + base.blueF() * (1 - a)));
}

double relativeLuminance(const QColor& color)
{
    const QColor c = color.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor& foreground, const QColor& background, const QColor& backdrop)
{
    // The background is flattened first because a translucent foreground is then laid over the
    // result.
    const QColor back = background.alpha() == 255 ? background : over(background, backdrop);
    const QColor front = foreground.alpha() == 255 ? foreground : over(foreground, back);
    const double a = relativeLuminance(front);
    const double b = relativeLuminance(back);
    // Taking the larger luminance on top makes the order of the colours irrelevant: black on white
    // and white on black both give 1.05 / 0.05 = 21.
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QColor onColor(const QColor& background, const QColor& preferred, const QColor& light, const QColor& dark)
{
    if (preferred.isValid() && contrastRatio(preferred, background) >= kMinTextContrast)
        return preferred;
    // The better candidate is returned without a check against kMinTextContrast; a tie goes to
    // light.
    return contrastRatio(light, background) >= contrastRatio(dark, background) ? light : dark;
}

QColor fillFor(const QColor& fill, const QColor& text, const QColor& backdrop)
{
    QColor result = fill.alpha() == 255 ? fill.toRgb() : over(fill, backdrop);
    // The direction is fixed before the loop, so the fill moves away from the text and never turns
    // back.
    const bool deepen = relativeLuminance(text) > relativeLuminance(result);
    // Each step changes the brightness by about 5%. The cap ends the loop where the colour can't
    // move, as lighter() leaves pure black black.
    for (int step = 0; step < 40 && contrastRatio(text, result) < kMinTextContrast; ++step)
        result = deepen ? result.darker(105) : result.lighter(105);
    return result;
}

QColor readableOn(const QColor& text, const QColor& background, const QColor& backdrop, double needed)
{
    const QColor back = background.alpha() == 255 ? background.toRgb() : over(background, backdrop);
    const QColor front = text.alpha() == 255 ? text.toRgb() : over(text, back);
    if (contrastRatio(front, back) >= needed)
        return text;
    // Away from the background's side: darker on a light one, lighter on a
    // dark one, keeping hue and saturation.
    const bool darken = contrastRatio(Qt::black, back) >= contrastRatio(Qt::white, back);
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    front.getHslF(&hue, &saturation, &lightness);
    QColor result = front;
    // The side is picked by contrast, not by half lightness: #808080 gives black about 5.3 and
    // white about 3.9, so text on it darkens. A hundred steps of 0.01 span the whole lightness
    // range, so if needed can't be reached the result ends at about black or white.
    for (int step = 0; step < 100 && contrastRatio(result, back) < needed; ++step) {
        lightness = qBound(0.0f, lightness + (darken ? -0.01f : 0.01f), 1.0f);
        result = QColor::fromHslF(hue, saturation, lightness).toRgb();
    }
    return result;
}

} // namespace design
