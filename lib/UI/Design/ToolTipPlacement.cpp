/*
 * Catches a widget's tooltip event in a filter, lets Qt show its tip, then finds that tip among
 * the application's top-level widgets and moves it beside the item. The position is worked out
 * from rectangles alone, so the placing rule can be used without a live widget.
 */
#include "UI/Design/ToolTipPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace design {

namespace {

// Between the item and its tooltip.
constexpr int kToolTipGap = 6;

class ToolTipPlacer : public QObject {
public:
    ToolTipPlacer(QWidget* widget, ToolTipSide side) : QObject(widget), m_widget(widget), m_side(side)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget || event->type() != QEvent::ToolTip)
            return false;
        const QString text = m_widget->toolTip();
        // Taking the event without a text as well keeps Qt from offering it to the parent, whose
        // own tooltip would appear over this item.
        if (text.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        const QRect item(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
        // Qt places the tip at the pointer; it is moved beside the item once
        // its size is known. It goes when the pointer leaves the item.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, m_widget, m_widget->rect());
        if (QWidget* tip = shownToolTip()) {
            const QScreen* screen = m_widget->screen();
            // Without a screen the rectangle is invalid, and toolTipRect then leaves the tip
            // unclamped.
            const QRect area = screen ? screen->availableGeometry() : QRect();
            tip->setGeometry(toolTipRect(item, tip->size(), m_side, m_widget->layoutDirection(), area));
        }
        return true;
    }

private:
    QWidget* m_widget;
    ToolTipSide m_side;
};

} // namespace

QRect toolTipRect(const QRect& itemRect, const QSize& tipSize, ToolTipSide side, Qt::LayoutDirection direction,
                  const QRect& screen)
{
    QRect tip(QPoint(0, 0), tipSize);
    switch (side) {
    case ToolTipSide::Above:
        tip.moveCenter(QPoint(itemRect.center().x(), 0));
        tip.moveBottom(itemRect.top() - kToolTipGap);
        break;
    case ToolTipSide::Below:
        tip.moveCenter(QPoint(itemRect.center().x(), 0));
        // QRect's bottom is its last row: an item on rows 100 to 119 puts the tip's top at 125.
        tip.moveTop(itemRect.bottom() + kToolTipGap);
        break;
    case ToolTipSide::End:
        tip.moveCenter(QPoint(0, itemRect.center().y()));
        if (direction == Qt::RightToLeft)
            tip.moveRight(itemRect.left() - kToolTipGap);
        else
            tip.moveLeft(itemRect.right() + kToolTipGap);
        break;
    }
    if (screen.isValid()) {
        // Slid along its side to stay on screen, never onto the item.
        if (side == ToolTipSide::End) {
            // On rows 0 to 1079 a tip 40 high may start at 1040 at the latest. For a tip taller
            // than the screen, max keeps the bounds in the order std::clamp requires.
            tip.moveTop(std::clamp(tip.top(), screen.top(), std::max(screen.top(), screen.bottom() - tip.height() + 1)));
        } else {
            tip.moveLeft(std::clamp(tip.left(), screen.left(), std::max(screen.left(), screen.right() - tip.width() + 1)));
        }
    }
    return tip;
}

void placeToolTip(QWidget* widget, ToolTipSide side)
{
    if (widget)
        new ToolTipPlacer(widget, side);
}

QWidget* shownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Qt's tip class is private, so it is known by its name.
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace design
