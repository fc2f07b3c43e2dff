#include "Widget/Shimmer.h"

#include "UI/AnimationTiming.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace shimmerlook {

constexpr int kSweepMs = 1500;
// The bright band's width as a share of the widget's width.
constexpr qreal kBandShare = 0.4;

} // namespace shimmerlook

Shimmer::Shimmer(const QColor& base, const QColor& highlight, QWidget* parent)
    : QWidget(parent), m_base(base), m_highlight(highlight)
{
    setObjectName(QStringLiteral("shimmer"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_sweep = new QVariantAnimation(this);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
}

bool Shimmer::isRunning() const
{
    return m_sweep->state() == QAbstractAnimation::Running;
}

void Shimmer::paintEvent(QPaintEvent*)
{
    const QRectF area(rect());
    if (area.isEmpty())
        return;
    QPainterPath shapes;
    if (m_shapes.isEmpty())
        shapes.addRect(area);
    for (const Shape& shape : m_shapes) {
        const QRectF box = shape.rect.isNull() ? area : shape.rect;
        if (shape.radius > 0)
            shapes.addRoundedRect(box, shape.radius, shape.radius);
        else
            shapes.addRect(box);
    }
    // The band travels from fully left of the widget to fully right of it,
    // against the reading direction's start.
    const qreal band = std::max<qreal>(1, area.width() * shimmerlook::kBandShare);
    qreal centre = -band + m_phase * (area.width() + 2 * band);
    if (layoutDirection() == Qt::RightToLeft)
        centre = area.width() - centre;
    QLinearGradient sweep(centre - band, 0, centre + band, 0);
    sweep.setColorAt(0, m_base);
    sweep.setColorAt(0.5, m_highlight);
    sweep.setColorAt(1, m_base);
    sweep.setSpread(QGradient::PadSpread);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shapes, sweep);
}

void Shimmer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // With animations off the shine stands still.
    const int duration = animation::scaled(shimmerlook::kSweepMs);
    if (duration > 0) {
        m_sweep->setDuration(duration);
        m_sweep->start();
    } else {
        // Still, with the band in the middle.
        m_phase = 0.5;
    }
}

void Shimmer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_sweep->stop();
}
