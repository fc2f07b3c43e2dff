/*
 * Draws a three-quarter ring whose start angle follows a looping animation, started on show and
 * stopped on hide so that a hidden spinner asks for no repaints; with animations off the ring
 * keeps its last angle.
 */
#include "Widget/ProgressSpinner.h"

#include "UI/AnimationTiming.h"

#include <QPainter>
#include <QVariantAnimation>

ProgressSpinner::ProgressSpinner(const QColor& color, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0);
    m_turn->setEndValue(360);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toInt();
        update();
    });
}

void ProgressSpinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

bool ProgressSpinner::isSpinning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diameter of 36 gives a stroke of 4; below 18 the floor of 2 takes over.
    const qreal stroke = std::max(2.0, m_diameter / 9.0);
    QPen pen(m_color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts arc angles counter-clockwise in sixteenths of a degree, so the minus sign turns
    // the ring clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (animation::enabled())
        m_turn->start();
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}
