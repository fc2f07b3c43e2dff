/*
 * Wraps a bar in a fixed-height slot and moves it vertically inside. setBarVisible() starts the
 * animation, whose values become m_progress, and place() turns that into the bar's position; a
 * resize places it again from the same progress.
 */
#include "Services/SlidingAppBar.h"

#include "UI/AnimationTiming.h"

#include <QEasingCurve>
#include <QVariantAnimation>

SlidingAppBar::SlidingAppBar(QWidget* bar, int durationMs, QWidget* parent)
    : SlidingAppBar(bar, durationMs, 1.0, parent)
{
}

SlidingAppBar::SlidingAppBar(QWidget* bar, int durationMs, qreal travel, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
    , m_travel(travel)
{
    m_bar->setParent(this);
    setFixedHeight(m_bar->sizeHint().height());
    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(animation::scaled(durationMs));
    // The legacy standard curve: cubic Bezier (0.4, 0) (0.2, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    m_slide->setEasingCurve(curve);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        place();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // Settles on the exact end for the current flag, whichever direction the slide ran.
        m_progress = m_visible ? 0.0 : 1.0;
        place();
    });
    place();
}

void SlidingAppBar::setBarVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Set as the slide starts, so clicks already pass through while the bar is still moving away.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    m_slide->stop();
    // With no duration there is nothing to animate, so the bar jumps straight to its end position.
    if (m_slide->duration() == 0) {
        m_progress = visible ? 0.0 : 1.0;
        place();
        return;
    }
    // From wherever the bar is now.
    m_slide->setDirection(visible ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    m_slide->setCurrentTime(int(m_progress * m_slide->duration()));
    m_slide->start();
}

QSize SlidingAppBar::sizeHint() const
{
    return m_bar->sizeHint();
}

void SlidingAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SlidingAppBar::place()
{
    const int h = height();
    // Only the child moves and this widget clips it: at height 56, travel 1 and progress 0.5 the
    // bar sits at y = -28.
    m_bar->setGeometry(0, -qRound(m_progress * m_travel * h), width(), h);
}
