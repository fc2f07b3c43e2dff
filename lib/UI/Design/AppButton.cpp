/*
 * Draws a push button entirely by itself, with colours and spacing taken from the scope's theme at
 * each paint. The size hint and the painting share the same label text, icon size and gap, so a
 * change to one must be made in the other. Setters that alter the width also ask the layout for a
 * new size, while those that alter only colours just repaint. The first show ties the button to
 * its scope, so later theme changes reach it.
 */
#include "UI/Design/AppButton.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Theme/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

QColor withAlphaOf(QColor color, qreal a)
{
    color.setAlphaF(float(a));
    return color;
}

constexpr int kAppButtonIconSize = 20;

} // namespace

AppButton::AppButton(Kind kind, const QString& text, QWidget* parent) : QPushButton(text, parent), m_kind(kind)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    // Read once, at construction; without a parent the size comes from the fallback light theme.
    f.setPixelSize(AppScope::themeOf(parent).tokens.textLabel);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void AppButton::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

void AppButton::setIconName(const QString& name)
{
    m_iconName = name;
    updateGeometry();
    update();
}

// Colours the label, icon and outline of a button without a fill; a filled one ignores it and
// picks its ink from its background.
void AppButton::setSurfaceInk(const QColor& color)
{
    m_surfaceInk = color;
    update();
}

void AppButton::setAccent(const QColor& color)
{
    m_accent = color;
    update();
}

QColor AppButton::backgroundColor() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    if (m_kind != Filled)
        return Qt::transparent;
    if (!isEnabled())
        return withAlphaOf(theme.scheme->onSurface, 0.12);
    // An accent on which neither a white nor a dark label is readable (a
    // mid teal or orange) is deepened as far as its white label needs.
    if (m_accent.isValid()) {
        // The check uses the label colour that onColor picks for this accent, the same one
        // foregroundColor asks for, so it judges the pair that is really drawn.
        const bool readable = design::contrastRatio(design::onColor(m_accent, Qt::white), m_accent, theme.pageBackground)
                              >= design::kMinTextContrast;
        // A translucent accent is kept even when it fails the check; only an opaque one is
        // deepened.
        return readable || m_accent.alpha() != 255 ? m_accent : design::fillFor(m_accent);
    }
    return theme.scheme->primary;
}

QColor AppButton::foregroundColor() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    if (!isEnabled())
        return withAlphaOf(theme.scheme->onSurface, 0.38);
    if (m_kind == Filled) {
        // Taken from the final background, so a deepened accent gets the label colour that suits
        // the deepened shade.
        const QColor back = backgroundColor();
        return design::onColor(back, m_accent.isValid() ? QColor(Qt::white) : theme.scheme->onPrimary);
    }
    return m_surfaceInk.isValid() ? m_surfaceInk : theme.textButtonForeground;
}

// Measuring and painting both go through here; using text() in one of them would give a wrong
// width when the theme changes the label's case.
QString AppButton::shownText() const
{
    return m_keepsCase ? text() : apptheme::buttonLabel(AppScope::themeOf(this), text());
}

void AppButton::setKeepsCase(bool keeps)
{
    m_keepsCase = keeps;
    updateGeometry();
    update();
}

QSize AppButton::sizeHint() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(shownText()) + 2 * tokens.spaceXl;
    if (!m_iconName.isEmpty())
        width += kAppButtonIconSize + (text().isEmpty() ? 0 : tokens.spaceS);
    // Tall enough for Arabic ascenders and descenders.
    const int height = qMax(tokens.controlHeight - 4, metrics.height() + 2 * tokens.spaceM);
    // The elevation is added for a disabled button too, though it paints no shadow, so enabling or
    // disabling it does not shift the layout.
    return {width, height + (m_kind == Filled ? theme.buttonElevation : 0)};
}

// Equal to the size hint, so a layout does not squeeze the button below its label.
QSize AppButton::minimumSizeHint() const
{
    return sizeHint();
}

void AppButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void AppButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void AppButton::showEvent(QShowEvent* event)
{
    // The scope above is known only once the button is placed in a window, hence the call on show.
    QPushButton::showEvent(event);
    // A change of the component style changes the label's width and the
    // button's height, not only its look.
    AppScope::follow(this, m_scope, [this] {
        updateGeometry();
        update();
    });
}

void AppButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A lifted (classic) filled button keeps its lowest pixels for the shadow.
    const int lift = m_kind == Filled && isEnabled() ? theme.buttonElevation : 0;
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1 - lift);
    // Capped at half the height, where the ends become half circles.
    const qreal radius = qMin<qreal>(tokens.radiusMedium, area.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    const QColor fore = foregroundColor();
    // Each layer adds 10 % shadow, so the overlap is darkest next to the button. With a lift of 2,
    // the first pixel below the edge lies under both layers (about 19 %) and the second under one
    // (10 %).
    for (int step = lift; step > 0; --step) {
        QPainterPath shadow;
        shadow.addRoundedRect(area.translated(0, step), radius, radius);
        painter.fillPath(shadow, withAlphaOf(theme.scheme->shadow, 0.10));
    }
    painter.fillPath(shape, backgroundColor());
    if (m_kind == Outlined) {
        const QColor outline = m_surfaceInk.isValid() ? withAlphaOf(m_surfaceInk, 0.6) : theme.scheme->outline;
        painter.setPen(QPen(isEnabled() ? outline : withAlphaOf(theme.scheme->onSurface, 0.12), 1));
        painter.drawPath(shape);
    }
    // Tinted with the label's own colour, over the fill and under the text; a press counts before
    // hover.
    if (isEnabled() && (m_hover || isDown()))
        painter.fillPath(shape, withAlphaOf(fore, isDown() ? 0.14 : 0.08));
    if (hasFocus()) {
        painter.setPen(QPen(withAlphaOf(theme.scheme->primary, 0.6), 2));
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    // Icon and text centred together; the icon leads in the line's direction.
    const QString label = shownText();
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(label);
    const bool hasIcon = !m_iconName.isEmpty();
    const int gap = hasIcon && !label.isEmpty() ? tokens.spaceS : 0;
    const int total = (hasIcon ? kAppButtonIconSize : 0) + gap + textWidth;
    // Everything is laid out left to right first and mirrored afterwards. For a width of 200, a
    // text of 60 and a gap of 8, the total is 88 and the icon starts at 56; in a right-to-left
    // layout visualRect moves it to 124, with the text on its left.
    const int start = (width() - total) / 2;
    // Leaves out the shadow strip, so the content is centred on the button's face.
    const int middle = (height() - lift) / 2;
    QRect iconRect(start, middle - kAppButtonIconSize / 2, kAppButtonIconSize, kAppButtonIconSize);
    QRect textRect(start + (hasIcon ? kAppButtonIconSize + gap : 0), 0, textWidth + 2, height() - lift);
    iconRect = QStyle::visualRect(layoutDirection(), rect(), iconRect);
    textRect = QStyle::visualRect(layoutDirection(), rect(), textRect);
    if (hasIcon)
        painter.drawPixmap(iconRect, assets::iconPixmap(m_iconName, fore, kAppButtonIconSize, devicePixelRatioF()));
    painter.setPen(fore);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignCenter, label);
}
