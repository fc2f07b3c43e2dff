/*
 * Slides and fades the banner in by moving what is drawn rather than the widget, which keeps its
 * place in the layout. The first show starts the entrance; m_t, its progress from 0 to 1, sets the
 * opacity and the offset of both text and ground. A resize calls place() again, so the text keeps
 * the offset of the moment.
 */
#include "Widget/NoMoreData.h"

#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/PageTransition.h"
#include "localization/Languages.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace {

const QColor kBannerAmber(0xff, 0xc1, 0x07);

} // namespace

NoMoreData::NoMoreData(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noMoreData"));
    m_label = new QLabel(AppScope::textsOf(parent ? parent : this).noMoreData(), this);
    m_label->setObjectName(QStringLiteral("noMoreDataLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.0);
    setGraphicsEffect(fade);
    m_entrance = new QVariantAnimation(this);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(pagetransition::ease());
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& value) {
        m_t = value.toReal();
        fade->setOpacity(m_t);
        place();
    });
}

qreal NoMoreData::entranceOffset() const
{
    return (1.0 - m_t) * kEntranceOffset;
}

qreal NoMoreData::opacity() const
{
    return m_t;
}

QSize NoMoreData::sizeHint() const
{
    return {m_label->sizeHint().width(), m_label->sizeHint().height() + 2 * kPadding};
}

void NoMoreData::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Being hidden and shown again does not replay the entrance.
    if (m_entered)
        return;
    m_entered = true;
    const int duration = animation::scaled(kEntranceMs);
    // No animation will report a value here, so the end state is set directly; without it the
    // banner would stay fully transparent.
    if (duration == 0) {
        m_t = 1.0;
        static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(1.0);
        place();
        return;
    }
    m_entrance->setDuration(duration);
    m_entrance->start();
}

void NoMoreData::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void NoMoreData::place()
{
    // The text rides up with the strip.
    m_label->setGeometry(0, kPadding + qRound(entranceOffset()), width(), height() - 2 * kPadding);
    update();
}

void NoMoreData::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill is clipped to the widget: at a height of 40 nothing amber shows until the offset
    // falls below 40, at an m_t of about 0.87.
    painter.fillRect(rect().translated(0, qRound(entranceOffset())), kBannerAmber);
}
