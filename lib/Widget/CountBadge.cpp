/*
 * Shows a count as white text on a red pill. The text is worked out from the count whenever it is
 * needed, and setCount() uses it both to decide visibility (empty text hides the badge) and to set
 * the size.
 */
#include "Widget/CountBadge.h"

#include "UI/ShellRules.h"

#include <QPainter>

CountBadge::CountBadge(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("countBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = font();
    small.setPixelSize(10);
    small.setBold(true);
    setFont(small);
    hide();
}

QString CountBadge::text() const
{
    return shell::badgeText(m_count);
}

void CountBadge::setCount(int count)
{
    m_count = count;
    setVisible(!text().isEmpty());
    resize(sizeHint());
    update();
}

QSize CountBadge::sizeHint() const
{
    // Short texts keep an 18 px circle: 7 px of text gives 15, raised to 18, while 20 px gives a
    // pill 28 wide.
    const int side = qMax(18, fontMetrics().horizontalAdvance(text()) + 8);
    return QSize(side, 18);
}

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF4, 0x43, 0x36));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
