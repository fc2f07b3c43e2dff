/*
 * Covers a widget with a picture of itself and fades the picture out while the widget below takes
 * on its new look. start takes the picture and creates the overlay as a child of the host; an
 * animation then lowers the opacity that paintEvent draws with. The animation's end, a resize of
 * the host and a newer fade all lead to finish, which hides the overlay and schedules its
 * deletion.
 */
#include "UI/Theme/ThemeCrossfade.h"

#include "UI/AnimationTiming.h"
#include "UI/Theme/AppTheme.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

ThemeCrossfade* ThemeCrossfade::over(const QWidget* host)
{
    if (!host)
        return nullptr;
    const QList<ThemeCrossfade*> fades = host->findChildren<ThemeCrossfade*>(QString(), Qt::FindDirectChildrenOnly);
    for (ThemeCrossfade* fade : fades) {
        // A finished fade remains a child until its deferred deletion runs, so it has to be
        // skipped here.
        if (!fade->m_done)
            return fade;
    }
    return nullptr;
}

ThemeCrossfade* ThemeCrossfade::start(QWidget* host)
{
    const int duration = animation::scaled(apptheme::kThemeAnimationMs);
    if (!host || duration <= 0 || !host->isVisible() || host->size().isEmpty())
        return nullptr;
    for (const QWidget* above = host->parentWidget(); above; above = above->parentWidget()) {
        if (over(above))
            return nullptr;
    }
    // A change during a running fade starts from what shows now, the old
    // picture included.
    QPixmap picture = host->grab();
    // Must come after the grab: ending the running fade first would drop the half-faded picture
    // from the new one. finish() also marks it done, so over() no longer returns it.
    if (ThemeCrossfade* running = over(host))
        running->finish();
    if (picture.isNull())
        return nullptr;
    // The host owns the overlay, which also deletes itself after the fade; callers must not delete
    // it or keep a bare pointer.
    return new ThemeCrossfade(host, std::move(picture), duration);
}

ThemeCrossfade::ThemeCrossfade(QWidget* host, QPixmap picture, int durationMs)
    : QWidget(host), m_host(host), m_picture(std::move(picture))
{
    setObjectName(QStringLiteral("themeCrossfade"));
    // Never in the way: clicks, wheel and focus reach the root below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
    // A child added to a visible parent stays hidden until it is shown.
    show();

    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(durationMs);
    // Slow at both ends: a quarter of the way through, the opacity is still 0.875, and halfway it
    // is 0.5.
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, &ThemeCrossfade::finish);
    m_fade->start();
}

void ThemeCrossfade::finish()
{
    if (m_done)
        return;
    // Set before the signal goes out, so a slot that calls finish() again returns at once.
    m_done = true;
    m_fade->stop();
    m_opacity = 0.0;
    hide();
    if (m_host)
        m_host->removeEventFilter(this);
    emit finished();
    // Deferred because finish() can run inside this object's own event filter or a signal from its
    // animation.
    deleteLater();
}

void ThemeCrossfade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // Drawn into the widget's rectangle, so a picture with more device pixels on a high-density
    // screen still covers the host exactly.
    painter.drawPixmap(rect(), m_picture);
}

bool ThemeCrossfade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        // The old picture no longer fits a resized root: the new look shows.
        finish();
    }
    // The event is passed on, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
