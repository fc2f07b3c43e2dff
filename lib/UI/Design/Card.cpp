#include "UI/Design/Card.h"

#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kCardShadowRoom = 3;
// Few enough rows that no fill of a band is split across threads.
constexpr int kCardBand = 16;
}

Card::Card(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    setContentsMargins(kCardShadowRoom, kCardShadowRoom, kCardShadowRoom, kCardShadowRoom);
    Q_UNUSED(tokens);
}

QColor Card::background() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    return design::over(theme.cardColor, theme.pageBackground);
}

void Card::paintEvent(QPaintEvent* event)
{
    const ThemeData& theme = AppScope::themeOf(this);
    const qreal radius = theme.cardCornerRadius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(kCardShadowRoom, kCardShadowRoom - 1, -kCardShadowRoom,
                                                -kCardShadowRoom - 1);
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    const QColor fill = background();
    // Painted a band of rows at a time: the raster engine hands a fill of
    // many rows to worker threads, and waking them cost more than the whole
    // card. Clipped at whole rows, the pixels are the same.
    const QRect dirty = event->rect();
    for (int top = dirty.top(); top <= dirty.bottom(); top += kCardBand) {
        painter.setClipRect(QRect(dirty.left(), top, dirty.width(), std::min(kCardBand, dirty.bottom() - top + 1)));
        if (theme.cardElevation > 0) {
            // Elevation as two faint, offset layers.
            for (int i = 1; i <= 2; ++i) {
                QPainterPath shadow;
                shadow.addRoundedRect(area.adjusted(-i * 0.5, i * 0.5, i * 0.5, i * 1.0), radius + i, radius + i);
                painter.fillPath(shadow, QColor(0, 0, 0, 14));
            }
        }
        painter.fillPath(path, fill);
    }
    if (!theme.isDark()) {
        // The outline at once: a stroke clipped to a band is flattened
        // differently.
        painter.setClipping(false);
        painter.setPen(QPen(theme.scheme->outlineVariant, 0.8));
        painter.drawPath(path);
    }
}
