#include "UI/Design/Card.h"

#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCardShadowRoom = 3;
// Few enough rows that no fill of a band is split across threads.
constexpr int kCardBand = 16;

// What the card's shape looks like in one theme.
struct CardLook {
    QColor fill;
    QColor outline;  // invalid: none
    bool shadow = false;
    qreal radius = 0;
};

// The shape over rect: the shadow layers, the rounded fill and the outline.
// Filled a band of rows of dirty at a time: the raster engine hands a fill
// of many rows to worker threads, and waking them cost more than the whole
// card. Clipped at whole rows, the pixels are the same.
void paintShape(QPainter& painter, const QRect& rect, const QRect& dirty, const CardLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect).adjusted(kCardShadowRoom, kCardShadowRoom - 1, -kCardShadowRoom,
                                              -kCardShadowRoom - 1);
    const qreal radius = look.radius;
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    for (int top = dirty.top(); top <= dirty.bottom(); top += kCardBand) {
        painter.setClipRect(QRect(dirty.left(), top, dirty.width(), std::min(kCardBand, dirty.bottom() - top + 1)));
        if (look.shadow) {
            // Elevation as two faint, offset layers.
            for (int i = 1; i <= 2; ++i) {
                QPainterPath shadow;
                shadow.addRoundedRect(area.adjusted(-i * 0.5, i * 0.5, i * 0.5, i * 1.0), radius + i, radius + i);
                painter.fillPath(shadow, QColor(0, 0, 0, 14));
            }
        }
        painter.fillPath(path, look.fill);
    }
    if (look.outline.isValid()) {
        // The outline at once: a stroke clipped to a band is flattened
        // differently.
        painter.setClipping(false);
        painter.setPen(QPen(look.outline, 0.8));
        painter.drawPath(path);
    }
}

// The shape of a small card, whose middle row and column are those of a
// card of any size: such a card is drawn from its corners as they are, its
// edges stretched from the middle row and column, and its inside filled
// with the colour at the centre. Filling the shape over a whole card took
// nearly half of a frame of the feed.
struct CardPatch {
    QImage image;
    int corner = 0;  // logical pixels of each corner's square
    QColor centre;
};

// What a patch is made from.
struct PatchKey {
    QRgb fill = 0;
    QRgb outline = 0;
    bool hasOutline = false;
    bool shadow = false;
    qreal radius = 0;
    int ratio = 1;
    bool operator==(const PatchKey&) const = default;
};

size_t qHash(const PatchKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.fill, key.outline, key.hasOutline, key.shadow, key.radius, key.ratio);
}

const CardPatch& cardPatch(const CardLook& look, int ratio)
{
    static QHash<PatchKey, CardPatch> patches;
    const PatchKey key{look.fill.rgba(), look.outline.isValid() ? look.outline.rgba() : 0u, look.outline.isValid(),
                       look.shadow, look.radius, ratio};
    if (const auto it = patches.constFind(key); it != patches.constEnd())
        return *it;
    if (patches.size() >= 16)
        patches.clear();  // themes come and go; a handful is ever in use
    CardPatch patch;
    // Past every curve of the shape, its shadow and its outline.
    patch.corner = int(std::ceil(look.radius)) + 8;
    const int side = 2 * patch.corner + 1;
    patch.image = QImage(side * ratio, side * ratio, QImage::Format_ARGB32_Premultiplied);
    patch.image.setDevicePixelRatio(ratio);
    patch.image.fill(Qt::transparent);
    {
        QPainter painter(&patch.image);
        paintShape(painter, QRect(0, 0, side, side), QRect(0, 0, side, side), look);
    }
    patch.centre = patch.image.pixelColor(patch.corner * ratio, patch.corner * ratio);
    return *patches.insert(key, patch);
}

// The device pixels per logical pixel when the painter maps whole logical
// pixels onto whole device pixels; 0 otherwise.
int wholePixelRatio(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || t.m11() != std::round(t.m11())
        || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return 0;
    return int(t.m11());
}

} // namespace

Card::Card(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setContentsMargins(kCardShadowRoom, kCardShadowRoom, kCardShadowRoom, kCardShadowRoom);
}

QColor Card::background() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    return design::over(theme.cardColor, theme.pageBackground);
}

void Card::paintEvent(QPaintEvent* event)
{
    const ThemeData& theme = AppScope::themeOf(this);
    CardLook look;
    look.fill = background();
    look.outline = theme.isDark() ? QColor() : theme.scheme->outlineVariant;
    look.shadow = theme.cardElevation > 0;
    look.radius = theme.cardCornerRadius;
    QPainter painter(this);
    const int ratio = wholePixelRatio(painter);
    const CardPatch* patch = ratio > 0 ? &cardPatch(look, ratio) : nullptr;
    const int c = patch ? patch->corner : 0;
    const int w = width();
    const int h = height();
    if (!patch || w < 2 * c + 1 || h < 2 * c + 1) {
        paintShape(painter, rect(), event->rect(), look);
        return;
    }
    // Copied, and stretched along the edges, pixel for pixel: no smoothing.
    const QRect dirty = event->rect();
    const auto part = [&](const QRect& target, int x, int y, int partWidth, int partHeight) {
        if (target.intersects(dirty))
            painter.drawImage(target, patch->image, QRect(x * ratio, y * ratio, partWidth * ratio, partHeight * ratio));
    };
    part(QRect(0, 0, c, c), 0, 0, c, c);
    part(QRect(w - c, 0, c, c), c + 1, 0, c, c);
    part(QRect(0, h - c, c, c), 0, c + 1, c, c);
    part(QRect(w - c, h - c, c, c), c + 1, c + 1, c, c);
    part(QRect(c, 0, w - 2 * c, c), c, 0, 1, c);
    part(QRect(c, h - c, w - 2 * c, c), c, c + 1, 1, c);
    part(QRect(0, c, c, h - 2 * c), 0, c, c, 1);
    part(QRect(w - c, c, c, h - 2 * c), c + 1, c, c, 1);
    painter.fillRect(QRect(c, c, w - 2 * c, h - 2 * c), patch->centre);
}
