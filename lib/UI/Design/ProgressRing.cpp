/*
 * Paints a ring whose arc shows either a share done or, turning, work of unknown length. m_value
 * carries both the share and the mode, a negative value meaning indeterminate. An endless
 * animation feeds m_angle and asks for repaints. updateTurning starts or stops it when the mode
 * changes or the ring is shown, and hiding stops it, so a hidden ring costs no ticks.
 */
#include "UI/Design/ProgressRing.h"

#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"

#include <QPainter>
#include <QVariantAnimation>

ProgressRing::ProgressRing(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0);
    // 360 puts the arc where 0 does, so the step from one loop to the next does not show.
    m_turn->setEndValue(360);
    m_turn->setDuration(1100);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toInt();
        update();
    });
}

void ProgressRing::setIndeterminate()
{
    m_value = -1;
    updateTurning();
    update();
}

void ProgressRing::setValue(qreal value)
{
    m_value = qBound<qreal>(0, value, 1);
    updateTurning();
    update();
}

void ProgressRing::setColor(const QColor& color)
{
    m_color = color;
    update();
}

bool ProgressRing::isTurning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ProgressRing::updateTurning()
{
    // Starting an animation that already runs does nothing, so repeated calls do not throw the arc
    // back. A ring set indeterminate before it is on screen stays still until showEvent asks
    // again.
    if (isIndeterminate() && isVisible() && animation::enabled())
        m_turn->start();
    else
        m_turn->stop();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor color = m_color.isValid() ? m_color : theme.scheme->primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, m_diameter / 10.0);
    // The pen is centred on the ellipse, so the ring is drawn inside the widget's edge to keep the
    // stroke from being cut. A diameter of 36 gives a stroke of 3.6 and a ring 28.8 wide.
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = color;
    track.setAlphaF(0.18f);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(ring);
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: 90 * 16 is the
    // top and a negative span runs clockwise. A value of 0.25 spans -1440, a quarter turn from the
    // top to three o'clock. At 0 no arc is drawn, as the round caps could leave a dot.
    if (isIndeterminate())
        painter.drawArc(ring, (90 - m_angle) * 16, -100 * 16);
    else if (m_value > 0)
        painter.drawArc(ring, 90 * 16, -qRound(m_value * 360 * 16));
}

void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTurning();
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}
