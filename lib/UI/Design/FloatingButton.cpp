/*
 * Paints a round button by hand, back to front: shadow, disc, focus ring, icon. Colours are read
 * from the theme at each paint, so a repaint is enough to pick up new ones. The constructor fixes
 * the size and registers the button with floating_room, which makes space for it in the scroll
 * areas it covers.
 */
#include "UI/Design/FloatingButton.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/FloatingRoom.h"
#include "UI/Theme/DesignTokens.h"

#include <QPainter>

FloatingButton::FloatingButton(const QString& iconName, QWidget* parent) : QAbstractButton(parent), m_iconName(iconName)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    // The lists under it keep their last row clear of it.
    floating_room::follow(this);
}

void FloatingButton::setIconName(const QString& name)
{
    m_iconName = name;
    update();
}

void FloatingButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor background = theme.scheme ? theme.scheme->primaryContainer : QColor(0xD6, 0xE3, 0xFF);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // In the 56 pixel square the shadow spans 4 to 56 downwards and the disc 1 to 53, leaving 3
    // pixels of shadow below.
    painter.drawEllipse(QRectF(rect()).adjusted(2, 4, -2, 0));
    painter.setBrush(isDown() ? background.darker(110) : background);
    painter.drawEllipse(QRectF(rect()).adjusted(2, 1, -2, -3));
    if (hasFocus() && theme.scheme) {
        painter.setPen(QPen(theme.scheme->primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(3, 2, -3, -4));
    }
    const int size = 24;
    const QColor foreground = design::onColor(background, theme.scheme ? theme.scheme->onPrimaryContainer : QColor());
    // The 2 taken off the height centres the icon on the disc: (56 - 2 - 24) / 2 = 15, so it runs
    // from 15 to 39 around 27.
    painter.drawPixmap(QRect((width() - size) / 2, (height() - 2 - size) / 2, size, size),
                       assets::iconPixmap(m_iconName, foreground, size, devicePixelRatioF()));
}
