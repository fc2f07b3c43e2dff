/*
 * Draws a flat tool button whose arrow follows the page's direction and whose focus frame depends
 * on how the focus arrived. The constructor, setColor and changeEvent all go through refresh,
 * which works out direction, colour and icon together. focusInEvent records the reason, and
 * paintEvent consults it.
 */
#include "UI/Design/BackButton.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"

#include <QEvent>
#include <QFocusEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

BackButton::BackButton(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("backButton"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    refresh();
}

void BackButton::setColor(const QColor& color)
{
    m_color = color;
    refresh();
}

void BackButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::PaletteChange)
        refresh();
}

void BackButton::refresh()
{
    m_pointsRight = layoutDirection() == Qt::RightToLeft;
    // An invalid m_color, as at the start, means the theme's app bar foreground; passing an
    // invalid colour to setColor returns to it.
    const QColor color = m_color.isValid() ? m_color : AppScope::themeOf(this).appBarForeground;
    // The icons are drawn for a left-to-right page; pick the one that points
    // back in this page's direction.
    setIcon(assets::icon(m_pointsRight ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), color));
}

void BackButton::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    QToolButton::focusInEvent(event);
}

void BackButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the style option loses the flag: the widget itself keeps the focus and still takes
    // keys.
    if (!showsFocusFrame())
        option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
