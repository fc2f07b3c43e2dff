/*
 * Paints one destination from its stored item, with the checked state choosing the icon, its
 * colour, the indicator behind it and, when asked for, whether the label appears.
 */
#include "Widget/NavigationButton.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"

#include <QPainter>

NavigationButton::NavigationButton(int index, QWidget* parent)
    : QAbstractButton(parent), m_index(index)
{
    setCheckable(true);
    // Checking one button unchecks the other auto-exclusive ones under the same parent, so
    // siblings need no button group.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("navigationItem%1").arg(index));
}

void NavigationButton::setItem(const shell::NavItem& item)
{
    m_item = item;
    setText(item.label);
    setToolTip(item.tooltip);
    setAccessibleName(item.tooltip);
    update();
}

void NavigationButton::setLabelOnlyWhenSelected(bool only)
{
    m_labelOnlyWhenSelected = only;
    update();
}

bool NavigationButton::isLabelShown() const
{
    return !m_item.label.isEmpty() && (!m_labelOnlyWhenSelected || isChecked());
}

QSize NavigationButton::sizeHint() const
{
    return QSize(56, 56);
}

void NavigationButton::paintEvent(QPaintEvent*)
{
    if (m_item.invisible)
        return;
    // The bar is white only in the light theme; in the dark one it follows the theme.
    const ColorScheme& scheme = m_onWhite && !AppScope::themeOf(this).isDark() ? lightColorScheme() : *AppScope::themeOf(this).scheme;
    const QColor color = isChecked() ? scheme.primary : scheme.onSurfaceVariant;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int iconSize = 24;
    const bool label = isLabelShown();
    const int labelHeight = label ? fontMetrics().height() : 0;
    // Icon, a gap of 4 and the label are centred as one block: at height 56 with a text height of
    // 16 the icon starts at (56 - 24 - 20) / 2 = 6, and without a label at 16.
    const int top = (height() - iconSize - (label ? labelHeight + 4 : 0)) / 2;
    const QRect iconRect((width() - iconSize) / 2, top, iconSize, iconSize);

    if (isChecked()) {
        // The selected item's indicator behind its icon.
        QColor indicator = scheme.secondaryContainer;
        painter.setPen(Qt::NoPen);
        painter.setBrush(indicator);
        // Grows the 24x24 icon rectangle to 52x32, so a radius of 16 gives fully round ends.
        painter.drawRoundedRect(QRectF(iconRect.adjusted(-14, -4, 14, 4)), 16, 16);
    }
    const QString iconName = isChecked() ? m_item.selectedIcon : m_item.icon;
    painter.drawPixmap(iconRect, assets::iconPixmap(iconName, color, iconSize, devicePixelRatioF()));
    if (label) {
        painter.setPen(color);
        // QRect::bottom() is the last row inside the icon, so adding 5 leaves the gap of 4 counted
        // above.
        const QRect textRect(0, iconRect.bottom() + 5, width(), labelHeight);
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                         fontMetrics().elidedText(m_item.label, Qt::ElideRight, width() - 4));
    }
}
