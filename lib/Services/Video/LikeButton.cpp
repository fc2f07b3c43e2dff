/*
 * Two fields running from 0 to 1 shape the drawing: the pulse sets the icon's size, the roll how
 * far the old and new counts are shifted. The animations only write these fields and ask for a
 * repaint. A left press starts the long-press timer, and the release uses it to decide whether tap
 * runs. tap asks the handler and animates the change, while setState and showAfresh take values
 * from outside.
 */
#include "Services/Video/LikeButton.h"

#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/Assets.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

const QColor kPink(0xe9, 0x1e, 0x63);

} // namespace

LikeButton::LikeButton(const QString& onIcon, const QString& offIcon, int size, QWidget* parent)
    : QWidget(parent)
    , m_onIcon(onIcon)
    , m_offIcon(offIcon)
    , m_size(size)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pulseAnimation = new QVariantAnimation(this);
    m_pulseAnimation->setStartValue(0.0);
    m_pulseAnimation->setEndValue(1.0);
    connect(m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pulse = v.toReal();
        update();
    });
    m_rollAnimation = new QVariantAnimation(this);
    m_rollAnimation->setStartValue(0.0);
    m_rollAnimation->setEndValue(1.0);
    connect(m_rollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_roll = v.toReal();
        update();
    });
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        m_longPressFired = true;
        emit longPressed();
    });
}

void LikeButton::setState(bool liked, int count)
{
    m_liked = liked;
    // A count never goes below nothing, and a liked item counts the user's
    // own like even when the row it came from lags behind.
    m_count = std::max(liked ? 1 : 0, count);
    update();
}

void LikeButton::showAfresh(bool liked, int count)
{
    // Stopping an animation leaves its last value in the field, so both get their resting values
    // by hand; an icon caught in mid-pulse would otherwise stay enlarged.
    m_pulseAnimation->stop();
    m_rollAnimation->stop();
    m_longPress->stop();
    m_longPressFired = false;
    m_pulse = 0.0;
    m_roll = 1.0;
    setState(liked, count);
    m_previousCount = m_count;
    updateGeometry();
}

bool LikeButton::isAnimating() const
{
    return m_pulseAnimation->state() == QAbstractAnimation::Running
        || m_rollAnimation->state() == QAbstractAnimation::Running;
}

void LikeButton::tap()
{
    if (isAnimating() || !m_onTap)
        return;
    // The handler decides: when it returns the state already shown, the count and icon stay as
    // they are. m_liked is read after the call, so a handler that has itself set the new state
    // through setState gets no animation.
    const bool next = m_onTap(m_liked);
    if (next == m_liked)
        return;
    // A new like at 12 keeps 12 for the roll and shows 13; taking a like back at 0 stays at 0.
    m_previousCount = m_count;
    m_count = std::max(0, m_count + (next ? 1 : -1));
    m_liked = next;
    const int pulse = animation::scaled(kPulseMs);
    const int roll = animation::scaled(kCountMs);
    // A scaled duration of 0 skips the animation; the field keeps its resting value and the new
    // state shows at once.
    if (pulse > 0) {
        m_pulseAnimation->setDuration(pulse);
        m_pulseAnimation->start();
    }
    if (roll > 0) {
        m_roll = 0.0;
        m_rollAnimation->setDuration(roll);
        m_rollAnimation->start();
    }
    update();
}

QSize LikeButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Room for at least five digits keeps the width steady while small counts change; a longer
    // formatted text widens it.
    const int text = std::max(metrics.horizontalAdvance(QStringLiteral("00000")),
                              m_countText ? metrics.horizontalAdvance(m_countText(m_count)) + 4 : 0);
    return {m_size + 6 + text, std::max(m_size, metrics.height()) + 4};
}

void LikeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The icon, growing a little and settling back while it pulses.
    const qreal scale = 1.0 + 0.25 * std::sin(m_pulse * M_PI);
    // The sine is 0 at both ends and 1 halfway, so a 24 pixel icon reaches 30 at pulse 0.5 and
    // returns to 24, its centre staying in place.
    const int icon = qRound(m_size * scale);
    const QRect iconRect((m_size - icon) / 2 + 2, (height() - icon) / 2, icon, icon);
    const QPixmap pixmap = assets::iconPixmap(m_liked ? m_onIcon : m_offIcon, m_liked ? kPink : m_offColor, icon,
                                              devicePixelRatioF());
    painter.drawPixmap(iconRect, pixmap);

    // The count beside it on the right; the changed number rolls in.
    QColor ink = m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
    // On a card the count is as deep (or as light, in the dark theme) as
    // the card of the theme it is shown in needs.
    if (property("onCard").toBool()) {
        const ThemeData& theme = AppScope::themeOf(this);
        ink = design::readableOn(ink, design::over(theme.cardColor, theme.pageBackground));
    } else if (property("onAppBar").toBool()) {
        const ThemeData& theme = AppScope::themeOf(this);
        ink = design::readableOn(ink, design::over(theme.appBarBackground, theme.pageBackground));
    }
    painter.setPen(ink);
    const auto countText = [this](int count) { return m_countText ? m_countText(count) : QString::number(count); };
    const QRect textRect(m_size + 6, 0, width() - m_size - 6, height());
    // At roll 0.5 and height 40 the shift is 20: a rising count draws the old number 20 above its
    // place and the new one 20 below, both moving up. A falling count mirrors this. At roll 1 only
    // the new number is drawn.
    const int shift = qRound((1.0 - m_roll) * height());
    const bool up = m_count > m_previousCount;
    painter.setClipRect(textRect);
    if (shift > 0)
        painter.drawText(textRect.translated(0, up ? -height() + shift : height() - shift), Qt::AlignVCenter | Qt::AlignLeft,
                         countText(m_previousCount));
    painter.drawText(textRect.translated(0, up ? shift : -shift), Qt::AlignVCenter | Qt::AlignLeft, countText(m_count));
}

void LikeButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_longPressFired = false;
        m_longPress->start();
    }
    event->accept();
}

void LikeButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // An idle timer without the flag means that no left press came before, or that showAfresh
    // ended it; neither counts as a tap.
    const bool wasLong = m_longPressFired || !m_longPress->isActive();
    m_longPress->stop();
    if (!wasLong && rect().contains(event->position().toPoint()))
        tap();
    event->accept();
}

void LikeButton::contextMenuEvent(QContextMenuEvent* event)
{
    emit longPressed();
    event->accept();
}
