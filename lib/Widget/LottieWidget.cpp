#include "Widget/LottieWidget.h"

#include "UI/AnimationTiming.h"
#include "UI/Assets.h"

#include <QPainter>
#include <QVariantAnimation>

#include <rlottie.h>

#include <cmath>

LottieWidget::LottieWidget(const QString& assetName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lottieWidget"));
    const QByteArray data = assets::read(assetName);
    if (!data.isEmpty())
        m_animation = rlottie::Animation::loadFromData(data.toStdString(), assetName.toStdString(), std::string(),
                                                       false);
    if (m_animation && frameCount() > 1) {
        m_clock = new QVariantAnimation(this);
        m_clock->setStartValue(0);
        m_clock->setEndValue(frameCount() - 1);
        m_clock->setLoopCount(-1);
        connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (value.toInt() == m_frame)
                return;
            m_frame = value.toInt();
            // Scrolled out of view, or covered: nothing to draw; it shows
            // the frame of the moment when it comes back.
            if (!visibleRegion().isEmpty())
                update();
        });
    }
}

LottieWidget::~LottieWidget() = default;

int LottieWidget::frameCount() const
{
    return m_animation ? int(m_animation->totalFrame()) : 0;
}

int LottieWidget::durationMs() const
{
    return m_animation ? int(std::lround(m_animation->duration() * 1000.0)) : 0;
}

QImage LottieWidget::renderFrame(int frame, const QSize& size) const
{
    if (!m_animation || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(size.width()), size_t(size.height()),
                             size_t(image.bytesPerLine()));
    m_animation->renderSync(size_t(std::clamp(frame, 0, frameCount() - 1)), surface);
    return image;
}

QSize LottieWidget::sizeHint() const
{
    if (!m_animation)
        return QSize(0, 0);
    size_t width = 0;
    size_t height = 0;
    m_animation->size(width, height);
    return QSize(int(width), int(height));
}

void LottieWidget::paintEvent(QPaintEvent*)
{
    if (!m_animation)
        return;
    const QSize natural = sizeHint();
    QSize target = natural.scaled(size(), Qt::KeepAspectRatio);
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    QImage frame = renderFrame(m_frame, target * ratio);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(this);
    const QPoint origin((width() - target.width()) / 2, (height() - target.height()) / 2);
    painter.drawImage(origin, frame);
}

void LottieWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_clock && animation::enabled()) {
        m_clock->setDuration(animation::scaled(durationMs()));
        m_clock->start();
    }
}

void LottieWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_clock)
        m_clock->stop();
}
