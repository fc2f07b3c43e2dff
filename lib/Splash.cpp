/*
 * Paints the start-up animation and then swaps it for the root app. SplashPage keeps progress
 * values from 0 to 1, moved by clocks: the end of the logo clock schedules the text, while the
 * pulse runs back and forth beside them, and paintEvent derives sizes, opacities and offsets from
 * these values. SplashScreen's timer calls _finishSplash, which waits while the hand-over is held,
 * puts MyApp beneath the page, fades in a picture of it and then deletes the page.
 */
#include "Splash.h"

#include "MainMenu.h"
#include "Services/Diagnostics/FirstPaintReport.h"
#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"
#include "UI/Assets.h"
#include "UI/ShellContext.h"
#include "UI/Theme/FontFamilies.h"

#include <QApplication>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Overshoots 1 before it settles there, so the logo grows past its full size and springs back.
QEasingCurve elasticOut()
{
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setAmplitude(1.0);
    curve.setPeriod(0.4);
    return curve;
}

// Returns a stopped clock that runs evenly from 0 to 1; the caller starts it. The parent owns it
// and is also the connection's context, so onValue is not called once the parent is gone.
QVariantAnimation* makeClock(QObject* parent, int ms, std::function<void(qreal)> onValue)
{
    auto* clock = new QVariantAnimation(parent);
    clock->setStartValue(0.0);
    clock->setEndValue(1.0);
    clock->setDuration(ms);
    QObject::connect(clock, &QVariantAnimation::valueChanged, parent,
                     [onValue = std::move(onValue)](const QVariant& v) { onValue(v.toReal()); });
    return clock;
}

// Paints the new page's picture over the old page while it fades and settles.
class FadeScaleOverlay : public QWidget {
public:
    FadeScaleOverlay(QWidget* parent, QPixmap picture) : QWidget(parent), m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setProgress(qreal t)
    {
        // Eases the even clock: at t = 0.25 the value is 4 * 0.25 * 0.25 * 0.25 = 0.0625, so the
        // opacity is about 6 % and the scale 1.0375.
        m_t = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Fully transparent at the start of the fade: nothing to draw.
        if (m_t <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_t);
        // Shrinks from 1.04 to exactly 1, so that the last frame lines up with the live app that
        // replaces it.
        const qreal scale = 1.04 - 0.04 * m_t;
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale, scale);
        painter.translate(-width() / 2.0, -height() / 2.0);
        // Drawn into rect() rather than at its own size, so a resize during the fade stretches the
        // picture to the new frame.
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_t = 0;
};

} // namespace

SplashPage::SplashPage(ShellContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("splashPage"));
    // paintEvent fills the whole page with its gradient, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_pulse = makeClock(this, animation::scaled(kPulseMs), [this](qreal t) {
        m_pulseT = t;
        // Only the glow and the ring change with the pulse.
        update(pulseArea());
    });
    // Back and forth for as long as the page lives.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        // The clock is stopped here, so a start in the new direction begins at the matching end:
        // after a forward run the value goes from 1 back to 0.
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                   : QAbstractAnimation::Forward);
        m_pulse->start();
    });
    // At scale 0 the clock would have no length and finish inside start(), and the handler above
    // would restart it without end.
    if (animation::enabled())
        m_pulse->start();

    m_logo = makeClock(this, animation::scaled(kLogoMs), [this](qreal t) {
        m_logoT = t;
        update();
    });
    // The text waits for the logo: at scale 1 it starts at about 900 + 150 = 1050 ms and ends at
    // about 1750 ms, before the hand-over at 2600 ms.
    connect(m_logo, &QVariantAnimation::finished, this, [this] {
        m_logoT = 1.0;
        m_context.scheduler().singleShot(kTextDelayMs, this, [this] { startText(); });
    });
    m_text = makeClock(this, animation::scaled(kTextMs), [this](qreal t) {
        m_textT = t;
        update();
    });
    connect(m_text, &QVariantAnimation::finished, this, [this] {
        m_textT = 1.0;
        update();
    });

    if (animation::enabled()) {
        m_logo->start();
    } else {
        // With animations off the logo has its final size at once, but the text still comes after
        // the delay, which is not scaled.
        m_logoT = 1.0;
        m_context.scheduler().singleShot(kTextDelayMs, this, [this] { startText(); });
    }
}

void SplashPage::startText()
{
    // Set before the signal, so a slot that asks textStarted() already gets true.
    m_textStarted = true;
    emit textAnimationStarted();
    if (animation::enabled())
        m_text->start();
    else
        m_textT = 1.0;
    update();
}

qreal SplashPage::logoScale() const
{
    return elasticOut().valueForProgress(m_logoT);
}

qreal SplashPage::logoOpacity() const
{
    // Fades in over the first half of the logo clock, then stays at 1: m_logoT = 0.25 gives 0.5,
    // squared to 0.25.
    return QEasingCurve(QEasingCurve::InQuad).valueForProgress(std::min(1.0, m_logoT / 0.5));
}

qreal SplashPage::textOpacity() const
{
    return QEasingCurve(QEasingCurve::InQuad).valueForProgress(m_textT);
}

qreal SplashPage::textSlide() const
{
    // Starts 0.4 of a text height low and ends at 0; halfway, OutCubic gives 0.875, which leaves
    // 0.05.
    return 0.4 * (1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_textT));
}

qreal SplashPage::pulse() const
{
    // The glow's alpha runs between 0.08 and 0.22, with 0.15 halfway.
    return 0.08 + 0.14 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_pulseT);
}

namespace {

constexpr qreal kSplashRingSide = 24;
constexpr qreal kSplashRingBottom = 48;
// Between the ring and the text block above it.
constexpr qreal kSplashRingGap = 16;

} // namespace

QRectF SplashPage::logoBlock() const
{
    // The centred column ends above the ring: a wide, low window gets a
    // smaller logo rather than a name under the ring.
    const qreal clearance = kSplashRingBottom + kSplashRingSide + kSplashRingGap;
    // The clearance of 48 + 24 + 16 = 88 counts twice because the column is centred: what is kept
    // free below it is also free above. A page 800 high with a text height of 50 leaves 538 for
    // the logo.
    const qreal fitting = height() - 2 * clearance - 36 - textHeight();
    // At 400 wide the width gives 208, well under that 538. The floor of 40 wins in a very low
    // window, even over the clearance, and keeps the card measure that paintEvent gets by
    // subtracting 40 from going negative.
    const qreal side = std::max(40.0, std::min(width() * 0.42 + 40, fitting));
    const qreal columnHeight = side + 36 + textHeight();
    const qreal top = (height() - columnHeight) / 2.0;
    return QRectF((width() - side) / 2.0, top, side, side);
}

QRectF SplashPage::textBlock() const
{
    return QRectF(0, logoBlock().bottom() + 36, width(), textHeight());
}

QRectF SplashPage::ringRect() const
{
    return QRectF((width() - kSplashRingSide) / 2.0, height() - kSplashRingBottom - kSplashRingSide, kSplashRingSide,
                  kSplashRingSide);
}

qreal SplashPage::textHeight() const
{
    QFont title = font();
    title.setPixelSize(18);
    QFont subtitle = font();
    subtitle.setPixelSize(12);
    return QFontMetricsF(title).height() + 8 + QFontMetricsF(subtitle).height();
}

const QPixmap& SplashPage::gridColumns()
{
    const qreal ratio = devicePixelRatioF();
    // The strip is made again only when the width in device pixels or the ratio changes; the
    // height does not matter, since the strip is tiled down the page.
    if (!m_gridColumns.isNull() && m_gridColumns.width() == int(std::ceil(width() * ratio))
        && m_gridColumns.devicePixelRatio() == ratio)
        return m_gridColumns;
    // A few rows high, so that any device pixel ratio gives whole pixels.
    constexpr int kRows = 8;
    // At a ratio of 1.25 the 8 rows become exactly 10 device rows, so the repeats meet without a
    // seam.
    QImage strip(QSize(int(std::ceil(width() * ratio)), int(std::ceil(kRows * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 0.5));
    // Longer than the strip, so that no line's end shows in it.
    for (int x = 0; x < width(); x += 40)
        painter.drawLine(QLineF(x, -kRows, x, 2 * kRows));
    // Painting must end before the image is moved into the pixmap.
    painter.end();
    m_gridColumns = QPixmap::fromImage(std::move(strip));
    return m_gridColumns;
}

QRect SplashPage::pulseArea() const
{
    // The glow's circle (which holds the card and its shadow) and the ring.
    const QRectF block = logoBlock();
    // Must stay the radius paintEvent draws the halo with, or a pulse step leaves stale glow at
    // the rim. A block of 208 gives 104 + 80 = 184.
    const qreal radius = block.width() / 2.0 + 20 + 60;
    const QRectF glow(block.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    return glow.toAlignedRect().adjusted(-2, -2, 2, 2) | ringRect().toAlignedRect().adjusted(-2, -2, 2, 2);
}

void SplashPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Background: a diagonal gradient.
    QLinearGradient background(QPointF(0, 0), QPointF(width(), height()));
    background.setColorAt(0.0, QColor(0x0D, 0x1B, 0x2A));
    background.setColorAt(0.5, QColor(0x1B, 0x2E, 0x45));
    background.setColorAt(1.0, QColor(0x0D, 0x1B, 0x2A));
    painter.fillRect(rect(), background);

    // The grid, every 40 pixels, at 4 % opacity. Every row of the vertical
    // lines is the same: one strip of them is repeated down the page, as a
    // thousand-row line per column is the costliest thing a frame would draw.
    painter.save();
    painter.setOpacity(0.04);
    painter.drawTiledPixmap(rect(), gridColumns());
    painter.setPen(QPen(Qt::white, 0.5));
    for (int y = 0; y < height(); y += 40)
        painter.drawLine(QLineF(0, y, width(), y));
    painter.restore();

    const QRectF block = logoBlock();
    // Without the 40 pixels logoBlock adds, this is 42 % of the width unless the height limits it;
    // the corner radius and the icon's margin scale with it.
    const qreal s = block.width() - 40;

    // The glow behind the card, breathing with the pulse.
    {
        QColor glow(0x60, 0x7D, 0x8B);
        const qreal radius = block.width() / 2.0 + 20 + 60;
        QRadialGradient halo(block.center(), radius);
        glow.setAlphaF(float(pulse()));
        // Up to this stop, at the block's half side, the glow has its full pulse strength; beyond
        // it fades to nothing at the radius. A block of 208 puts the stop at 104 / 184, about
        // 0.57.
        halo.setColorAt(block.width() / 2.0 / radius, glow);
        glow.setAlphaF(0);
        halo.setColorAt(1.0, glow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(block.center(), radius, radius);
        glow.setAlphaF(float(pulse()));
        painter.setBrush(glow);
        painter.drawEllipse(block);
    }

    // The logo card, scaled and faded in.
    painter.save();
    painter.setOpacity(logoOpacity());
    painter.translate(block.center());
    painter.scale(logoScale(), logoScale());
    painter.translate(-block.center());
    const qreal radius = s / 4.0;
    // Six nested shapes of alpha 10, from 15 down to 2.5 pixels larger on each side: they overlap
    // most near the card, so the shadow thins out outwards.
    for (int i = 6; i >= 1; --i) {
        // A soft shadow 10 pixels below the card.
        QPainterPath shadow;
        shadow.addRoundedRect(block.translated(0, 10).adjusted(-i * 2.5, -i * 2.5, i * 2.5, i * 2.5), radius + i * 2.5,
                              radius + i * 2.5);
        painter.fillPath(shadow, QColor(0, 0, 0, 10));
    }
    QPainterPath card;
    card.addRoundedRect(block, radius, radius);
    painter.fillPath(card, QColor(255, 255, 255, 242));
    // Keeps the icon inside the rounded corners until the restore below.
    painter.setClipPath(card);
    const QString iconAsset = QStringLiteral("assets/images/icon.png");
    const QRectF inner = block.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12);
    const QPixmap icon = assets::pixmap(iconAsset, inner.size(), devicePixelRatioF());
    if (!icon.isNull()) {
        const QSizeF fitted = QSizeF(assets::pixelSize(iconAsset)).scaled(inner.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), icon,
                           QRectF(icon.rect()));
    }
    painter.restore();

    // The text block, faded and slid into place.
    const qreal textTop = textBlock().top() + textSlide() * textHeight();
    painter.save();
    painter.setOpacity(textOpacity());
    QFont title = font();
    const QString tajawal = fontfamilies::resolveInstalled(QStringLiteral("Tajawal"));
    if (!tajawal.isEmpty())
        title.setFamilies({tajawal});
    title.setPixelSize(18);
    title.setWeight(QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    const QString name = m_context.branding().fullNameAr;
    const QFontMetricsF titleMetrics(title);
    const qreal nameWidth = titleMetrics.horizontalAdvance(name);
    const qreal rowWidth = 18 + 8 + nameWidth;
    // A name 100 wide on a page 400 wide makes a row of 126 from x = 137, with the badge from 245
    // to 263, so 137 stay free on either side.
    const qreal rowLeft = (width() - rowWidth) / 2.0;
    const qreal rowHeight = titleMetrics.height();
    // The badge sits at the row's start: on the right for the Arabic name.
    const QRectF badge(rowLeft + nameWidth + 8, textTop + (rowHeight - 18) / 2, 18, 18);
    painter.drawPixmap(badge, assets::iconPixmap(QStringLiteral("verified"), QColor(0x7E, 0xC8, 0xE3), 18, devicePixelRatioF()),
                       QRectF(0, 0, 18 * devicePixelRatioF(), 18 * devicePixelRatioF()));
    painter.setFont(title);
    painter.setPen(QColor(255, 255, 255, 242));
    painter.drawText(QRectF(rowLeft, textTop, nameWidth + 1, rowHeight), Qt::AlignCenter, name);

    QFont subtitle = font();
    subtitle.setPixelSize(12);
    subtitle.setWeight(QFont::Normal);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    painter.setFont(subtitle);
    painter.setPen(QColor(255, 255, 255, 102));
    painter.drawText(QRectF(0, textTop + rowHeight + 8, width(), QFontMetricsF(subtitle).height()), Qt::AlignHCenter,
                     m_context.branding().splashSubtitle);

    // The small spinning ring, 48 pixels above the bottom edge.
    const QRectF ring = ringRect();
    painter.setPen(QPen(QColor(255, 255, 255, 89), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree, and the minus sign below turns the ring clockwise:
    // two turns per pulse run, so m_pulseT = 0.25 gives 2880, half a turn. When the pulse runs
    // backwards, so does the ring.
    const int start = int(m_pulseT * 360 * 16 * 2);
    painter.drawArc(ring.adjusted(1, 1, -1, -1), -start, 270 * 16);
    painter.restore();
}

SplashScreen::SplashScreen(ShellContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("splashScreen"));
    setLayoutDirection(Qt::LeftToRight);
    m_page = new SplashPage(context, this);
    m_page->setGeometry(rect());
    // Replaces itself with the root app; runs only while the page is shown.
    context.scheduler().singleShot(kHandOverMs, m_page, [this] { _finishSplash(); });
}

void SplashScreen::_finishSplash()
{
    // Lets the swap happen only once: after it m_app is set, and later the page is gone.
    if (!m_page || m_app)
        return;
    if (m_context.handOverHeld()) {
        // Start-up still restores the session: the page plays on until then.
        if (!m_waitingForRelease) {
            m_waitingForRelease = true;
            connect(&m_context, &ShellContext::handOverReleased, m_page, [this] { _finishSplash(); },
                    Qt::SingleShotConnection);
        }
        return;
    }
    diagnostics::noteHandOverStart();
    auto* app = new MyApp(m_context, this);
    // Stored before anything is shown, so resizeEvent and slots of handedOver() already find the
    // app.
    m_app = app;
    app->setGeometry(rect());
    app->show();
    // Goes below the page, which stays in sight while the app is laid out and pictured.
    app->lower();
    emit handedOver();

    const int duration = animation::scaled(kFadeMs);
    // Shared by the end of the fade and the path without one. m_page and m_transition are cleared
    // before the signal, so its slots find no page and no running transition, although the widgets
    // are deleted later.
    auto finish = [this] {
        if (m_overlay)
            m_overlay->deleteLater();
        if (m_page)
            m_page->deleteLater();
        m_page = nullptr;
        m_transition = nullptr;
        m_context.setHandOverPictured(false);
        if (m_app) {
            // The page is only marked for deletion, so the app has to be lifted above it.
            m_app->raise();
            m_app->setFocus(Qt::OtherFocusReason);
        }
        emit transitionFinished();
    };
    if (duration <= 0) {
        finish();
        return;
    }
    // Settles pending layouts first, since the grab is a still picture and a later layout would
    // not show in it.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    diagnostics::startMark("laid-out");
    auto* overlay = new FadeScaleOverlay(this, app->grab());
    diagnostics::startMark("grabbed");
    m_context.setHandOverPictured(true);
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
    m_overlay = overlay;
    m_transition = new QVariantAnimation(this);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(duration);
    connect(m_transition, &QVariantAnimation::valueChanged, overlay,
            [overlay](const QVariant& v) { overlay->setProgress(v.toReal()); });
    connect(m_transition, &QVariantAnimation::finished, this, finish);
    // The animation deletes itself when it ends; finish drops the raw pointer to it.
    m_transition->start(QAbstractAnimation::DeleteWhenStopped);
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Page, app and overlay each cover the whole frame without a layout, so those that exist are
    // resized by hand.
    for (QWidget* child : {static_cast<QWidget*>(m_page.data()), static_cast<QWidget*>(m_app.data()), m_overlay.data()}) {
        if (child)
            child->setGeometry(rect());
    }
}
