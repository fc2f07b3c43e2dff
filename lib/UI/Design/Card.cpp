#include "UI/Design/Card.h"

#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCardShadowRoom = 3;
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

void Card::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    const qreal radius = theme.cardCornerRadius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(kCardShadowRoom, kCardShadowRoom - 1, -kCardShadowRoom,
                                                -kCardShadowRoom - 1);
    if (theme.cardElevation > 0) {
        // Elevation as two faint, offset layers.
        for (int i = 1; i <= 2; ++i) {
            QPainterPath shadow;
            shadow.addRoundedRect(area.adjusted(-i * 0.5, i * 0.5, i * 0.5, i * 1.0), radius + i, radius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 14));
        }
    }
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, background());
    if (!theme.isDark()) {
        painter.setPen(QPen(theme.scheme->outlineVariant, 0.8));
        painter.drawPath(path);
    }
}
