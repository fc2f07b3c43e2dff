#include "Widget/DotIndicator.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dot_indicator {

// Taller than the dots, so a tap need not hit them exactly.
constexpr int kTouchHeight = 24;

} // namespace dot_indicator

DotIndicator::DotIndicator(int dotSize, QColor rest, QColor active, QWidget* parent)
    : QWidget(parent), m_dotSize(dotSize), m_rest(rest), m_active(active)
{
    setCursor(Qt::PointingHandCursor);
}

void DotIndicator::setCount(int count)
{
    m_count = std::max(0, count);
    updateGeometry();
    resize(sizeHint());
    update();
}

void DotIndicator::setPosition(qreal position)
{
    m_position = position;
    update();
}

qreal DotIndicator::activeness(int index) const
{
    return std::clamp(1.0 - std::abs(m_position - index), 0.0, 1.0);
}

qreal DotIndicator::dotWidth(int index) const
{
    return m_dotSize + (kExpansion - 1) * m_dotSize * activeness(index);
}

QColor DotIndicator::dotColour(int index) const
{
    const qreal t = activeness(index);
    QColor c;
    c.setRgbF(float(m_rest.redF() + (m_active.redF() - m_rest.redF()) * t),
              float(m_rest.greenF() + (m_active.greenF() - m_rest.greenF()) * t),
              float(m_rest.blueF() + (m_active.blueF() - m_rest.blueF()) * t),
              float(m_rest.alphaF() + (m_active.alphaF() - m_rest.alphaF()) * t));
    return c;
}

qreal DotIndicator::pitch() const
{
    return m_dotSize + kSpacing;
}

qreal DotIndicator::rowLength() const
{
    return m_count == 0 ? 0 : (m_count - 1) * pitch() + kExpansion * m_dotSize;
}

qreal DotIndicator::rowStart(int index) const
{
    // Only the dots beside the position are wider than at rest: the start is
    // worked out without walking the dots before it (a pager of thousands).
    qreal wider = 0;
    const int last = std::min(index - 1, int(std::ceil(m_position)));
    for (int i = std::max(0, int(std::floor(m_position))); i <= last; ++i)
        wider += dotWidth(i) - m_dotSize;
    return index * pitch() + wider;
}

qreal DotIndicator::scrolled() const
{
    // A row longer than the widget keeps the current dot in its middle.
    const qreal overflow = rowLength() - width();
    if (overflow <= 0)
        return 0;
    const qreal current = std::clamp(m_position, 0.0, qreal(m_count - 1)) * pitch() + kExpansion * m_dotSize / 2;
    return std::clamp(current - width() / 2.0, 0.0, overflow);
}

QRectF DotIndicator::dotRect(int index) const
{
    const qreal start = rowStart(index) - scrolled();
    const qreal w = dotWidth(index);
    const qreal y = (height() - m_dotSize) / 2.0;
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - start - w : start;
    return {x, y, w, qreal(m_dotSize)};
}

std::pair<int, int> DotIndicator::dotsWithin(qreal from, qreal to) const
{
    // from and to along the row, from its start. A dot starts between
    // index * pitch and that plus the widening of the current one.
    const qreal widening = (kExpansion - 1) * m_dotSize;
    const int first = std::max(0, int(std::floor((from - widening - kExpansion * m_dotSize) / pitch())));
    const int last = std::min(m_count - 1, int(std::ceil(to / pitch())));
    return {first, last};
}

std::pair<int, int> DotIndicator::dotsInView() const
{
    if (m_count == 0)
        return {0, -1};
    const qreal from = scrolled();
    return dotsWithin(from, from + width());
}

QSize DotIndicator::sizeHint() const
{
    if (m_count == 0)
        return {0, dot_indicator::kTouchHeight};
    return {std::min(int(std::ceil(rowLength())), maximumWidth()), dot_indicator::kTouchHeight};
}

int DotIndicator::dotAt(const QPointF& point) const
{
    if (!rect().contains(point.toPoint()))
        return -1;
    // Each dot answers across the indicator's height and half the gaps
    // beside it; only the dots near the point are looked at.
    const qreal along = (layoutDirection() == Qt::RightToLeft ? width() - point.x() : point.x()) + scrolled();
    const auto [first, last] = dotsWithin(along - kSpacing, along + kSpacing);
    for (int i = first; i <= last; ++i) {
        const QRectF dot = dotRect(i).adjusted(-kSpacing / 2.0, 0, kSpacing / 2.0, 0);
        if (point.x() >= dot.left() && point.x() < dot.right())
            return i;
    }
    return -1;
}

void DotIndicator::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF shown(event->rect());
    const auto [first, last] = dotsInView();
    for (int i = first; i <= last; ++i) {
        const QRectF dot = dotRect(i);
        if (!dot.intersects(shown))
            continue;
        painter.setBrush(dotColour(i));
        painter.drawRoundedRect(dot, m_dotSize / 2.0, m_dotSize / 2.0);
    }
}

void DotIndicator::mousePressEvent(QMouseEvent* event)
{
    m_pressedDot = event->button() == Qt::LeftButton ? dotAt(event->position()) : -1;
    event->accept();
}

void DotIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    const int dot = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
                        ? dotAt(event->position())
                        : -1;
    const int pressed = m_pressedDot;
    m_pressedDot = -1;
    if (pressed >= 0 && dot >= 0)
        emit dotTapped(pressed);
    event->accept();
}
