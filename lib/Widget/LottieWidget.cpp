/*
 * Turns elapsed time into a frame number and paints that frame, scaled to fit and centred. The
 * on-screen watch and the show and hide events lead to updateRunning(), which starts m_clock and
 * registers tick() with the shared frame clock; tick() picks the frame and asks for a repaint, and
 * paintEvent() renders it. m_outOfView links the two: tick() sets it when it stops the frames, and
 * a later paint clears it and starts them again.
 */
#include "Widget/LottieWidget.h"

#include "UI/AnimationTiming.h"
#include "UI/Assets.h"
#include "UI/FrameClock.h"
#include "UI/OnScreen.h"

#include <QPainter>

#include <rlottie.h>

#include <algorithm>
#include <cmath>

LottieWidget::LottieWidget(const QString& assetName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lottieWidget"));
    const QByteArray data = assets::read(assetName);
    if (!data.isEmpty())
        m_animation = rlottie::Animation::loadFromData(data.toStdString(), assetName.toStdString(), std::string(),
                                                       false);
    m_watch = new OnScreenWatch(this);
    connect(m_watch, &OnScreenWatch::changed, this, &LottieWidget::updateRunning);
}

LottieWidget::~LottieWidget()
{
    // A window the widget is the top of closes after this part has gone:
    // the watch must not report it to this part.
    delete m_watch;
    FrameClock::shared().stop(this);
}

bool LottieWidget::isPlaying() const
{
    return FrameClock::shared().isRunning(this);
}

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
    // The surface draws straight into the image's own memory, so the image must outlive it and the
    // row length is passed in bytes.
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

int LottieWidget::frameNow() const
{
    const int count = frameCount();
    const int duration = animation::scaled(durationMs());
    if (count <= 1 || duration <= 0 || !m_clock.isValid())
        return m_frame;
    // For 60 frames in 2000 ms, 2500 ms after the start is 500 ms into the second round: 500 * 60
    // / 2000 gives frame 15. The remainder is below duration, so the result stays below count.
    return int((m_clock.elapsed() % duration) * count / duration);
}

int LottieWidget::frameMs() const
{
    // 60 frames in 2000 ms give 33; a quotient of 0 is raised to 1.
    return std::max(1, animation::scaled(durationMs()) / std::max(1, frameCount()));
}

void LottieWidget::tick()
{
    // Scrolled out of view: nothing to draw. Coming back into view paints
    // it, and the paint asks for frames again.
    if (visibleRegion().isEmpty()) {
        m_outOfView = true;
        FrameClock::shared().stop(this);
        return;
    }
    FrameClock::shared().setInterval(this, frameMs());
    const int frame = frameNow();
    if (frame == m_frame)
        return;
    m_frame = frame;
    update();
}

void LottieWidget::paintEvent(QPaintEvent*)
{
    if (!m_animation)
        return;
    const QSize natural = sizeHint();
    QSize target = natural.scaled(size(), Qt::KeepAspectRatio);
    if (target.isEmpty())
        return;
    // m_clock has kept running while out of view, so the loop goes on at the frame it would have
    // reached by now.
    if (m_outOfView && m_watch->isOnScreen()) {
        m_outOfView = false;
        startFrames();
    }
    if (isPlaying()) {
        m_frame = frameNow();
        FrameClock::shared().setInterval(this, frameMs());
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target) * ratio).toSize();
    // A target of 100x50 at ratio 2 is rendered at 200x100 and drawn at 100x50. Repaints of the
    // same frame and size reuse the picture.
    if (m_imageFrame != m_frame || m_image.size() != pixels) {
        m_image = renderFrame(m_frame, pixels);
        m_image.setDevicePixelRatio(ratio);
        m_imageFrame = m_frame;
        ++m_rendered;
    }
    QPainter painter(this);
    const QPoint origin((width() - target.width()) / 2, (height() - target.height()) / 2);
    painter.drawImage(origin, m_image);
}

void LottieWidget::startFrames()
{
    if (frameCount() > 1 && animation::scaled(durationMs()) > 0)
        FrameClock::shared().start(this, frameMs(), [this] { tick(); });
}

void LottieWidget::updateRunning()
{
    // The watch and the show event can both report one change; the second then finds the frames
    // already running and does not restart the loop.
    if (m_watch->isOnScreen() == isPlaying())
        return;
    if (m_watch->isOnScreen()) {
        // Each start plays from the first frame, one wake-up a frame.
        m_frame = 0;
        m_outOfView = false;
        m_clock.start();
        startFrames();
        update();
    } else {
        FrameClock::shared().stop(this);
    }
}

void LottieWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void LottieWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
    // The picture goes with the widget's view; it is rendered again when
    // shown.
    m_image = QImage();
    m_imageFrame = -1;
}
