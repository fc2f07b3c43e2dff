/*
 * Draws how far a surface's video has played and turns mouse presses into seek requests. The bar
 * does not move the video itself: it emits seekRequested, and the surface's next position report
 * repaints the strip. While the button is held, the dragged position stands in for the surface's
 * own, so the strip follows the hand.
 */
#include "Services/Video/VideoProgressBar.h"

#include "Services/Video/VideoSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

VideoProgressBar::VideoProgressBar(VideoSurface* surface, QWidget* parent)
    : QWidget(parent)
    , m_surface(surface)
{
    setObjectName(QStringLiteral("videoProgressBar"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(surface, &VideoSurface::positionChanged, this, qOverload<>(&QWidget::update));
    connect(surface, &VideoSurface::durationChanged, this, qOverload<>(&QWidget::update));
}

// On a bar 200 wide with a 60000 ms video, x = 50 gives 15000; right to left it gives 45000. An
// unknown duration gives 0.
qint64 VideoProgressBar::positionAt(int x) const
{
    const qint64 duration = m_surface->duration();
    if (duration <= 0 || width() <= 0)
        return 0;
    qreal fraction = std::clamp(qreal(x) / width(), 0.0, 1.0);
    if (isRightToLeft())
        fraction = 1.0 - fraction;
    return qint64(fraction * duration);
}

qreal VideoProgressBar::playedFraction() const
{
    const qint64 duration = m_surface->duration();
    if (duration <= 0)
        return 0.0;
    const qint64 position = m_dragging && m_dragPosition >= 0 ? m_dragPosition : m_surface->position();
    return std::clamp(qreal(position) / duration, 0.0, 1.0);
}

void VideoProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int played = qRound(playedFraction() * width());
    const QRect bar = isRightToLeft() ? QRect(width() - played, 0, played, height()) : QRect(0, 0, played, height());
    painter.fillRect(bar, QColor(0xe9, 0x1e, 0x63, 178));
}

void VideoProgressBar::seekTo(int x)
{
    m_dragPosition = positionAt(x);
    update();
    emit seekRequested(m_dragPosition);
}

void VideoProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    seekTo(qRound(event->position().x()));
    event->accept();
}

void VideoProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        seekTo(qRound(event->position().x()));
    event->accept();
}

void VideoProgressBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging)
        seekTo(qRound(event->position().x()));
    m_dragging = false;
    // Back to -1, not 0, since 0 is a real position that playedFraction() would show during a
    // drag.
    m_dragPosition = -1;
    event->accept();
}
