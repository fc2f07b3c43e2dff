/*
 * Places a panel at the foot of a covering layer, slides it up and dims the page behind it. open()
 * covers the page and starts an animation whose ticks write m_shown; layoutContent turns m_shown
 * and m_drag into the panel's position, and paintEvent turns the same m_shown into the scrim's
 * strength, so panel and dimming move together. leave() undoes the cover, tells closed() and lets
 * the object go.
 */
#include "Admin/RisingSheet.h"

#include "Services/Messages/UnsavedChangesGuard.h"

#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace rising_sheet {

const QColor kScrim(0, 0, 0, 138);

} // namespace rising_sheet

RisingSheet::RisingSheet(QWidget* context) : OverlayLayer(context)
{
    // A sheet with input asks before a press beside it or Escape loses it.
    UnsavedChangesGuard::ensure(this);
    m_enter = new QVariantAnimation(this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toReal();
        layoutContent();
        update();
    });
}

void RisingSheet::open()
{
    if (isOpen() || !cover())
        return;
    const int duration = animation::scaled(kEnterMs);
    // With animations scaled down to nothing the sheet goes straight to its final place, without
    // waiting for a tick.
    if (duration <= 0) {
        m_shown = 1;
        layoutContent();
        return;
    }
    m_shown = 0;
    layoutContent();
    m_enter->setDuration(duration);
    m_enter->start();
}

void RisingSheet::leave()
{
    if (!uncover())
        return;
    // Stopped first, so that no later tick lays out a sheet that is going; deleteLater keeps the
    // object alive while closed() is handled.
    m_enter->stop();
    emit closed();
    deleteLater();
}

void RisingSheet::setDrag(qreal dy)
{
    m_drag = std::max<qreal>(0, dy);
    layoutContent();
}

void RisingSheet::layoutContent()
{
    if (!m_panel)
        return;
    const int panelWidth = std::min(width(), kMaxWidth);
    // Brings the layout up to date, so the height asked for next fits the present content.
    if (m_panel->layout())
        m_panel->layout()->activate();
    const int wanted = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(panelWidth) : m_panel->sizeHint().height();
    const int panelHeight = std::min(wanted, height() * 9 / 10);
    // On a page 800 high a panel wanting 900 gets 720. Half risen its top is at 440, fully up at
    // 80, and a drag of 30 then puts it at 110.
    const int top = height() - qRound(panelHeight * m_shown) + qRound(m_drag);
    m_panel->setGeometry((width() - panelWidth) / 2, top, panelWidth, panelHeight);
}

void RisingSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = rising_sheet::kScrim;
    scrim.setAlphaF(scrim.alphaF() * float(m_shown));
    painter.fillRect(rect(), scrim);
}

QList<QColor> RisingSheet::dimmedGrounds(const QWidget* widget)
{
    const ThemeData& theme = AppScope::themeOf(widget);
    return {design::over(rising_sheet::kScrim, theme.pageBackground), design::over(rising_sheet::kScrim, theme.cardColor)};
}

void RisingSheet::paintPanel(QWidget* panel, int radius, const QColor& fill, const QColor& handle, int handleWidth)
{
    QPainter painter(panel);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The path reaches radius pixels below the panel, so its lower round corners fall outside the
    // clip and the bottom edge stays square.
    path.addRoundedRect(QRectF(panel->rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.setClipRect(panel->rect());
    // Opaque whatever the sheet's colour: a see-through panel lets the
    // page's text run into the sheet's. A translucent fill is laid over the
    // page's background as it would look over an empty page.
    painter.fillPath(path, fill.alpha() == 255 ? fill : design::over(fill, AppScope::themeOf(panel).pageBackground));
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    painter.drawRoundedRect(QRectF((panel->width() - handleWidth) / 2.0, kHandleTop, handleWidth, kHandleHeight),
                            kHandleHeight / 2.0, kHandleHeight / 2.0);
}
