#pragma once
// Tooltips beside their item instead of under the pointer, where they would
// cover the next item of a rail or a bar: above a bottom bar's item, past the
// end of a rail's destination (towards the page), below an app bar's button.

#include <QRect>
#include <QSize>

class QWidget;

namespace design {

enum class ToolTipSide { Above, Below, End };

// Where a tooltip of tipSize goes for an item at itemRect (global), kept on
// screen; end is the side the page lies on (right in a left-to-right window).
QRect toolTipRect(const QRect& itemRect, const QSize& tipSize, ToolTipSide side, Qt::LayoutDirection direction,
                  const QRect& screen);

// Shows widget's tooltip on side from now on.
void placeToolTip(QWidget* widget, ToolTipSide side);

// The tooltip shown now (null when none is).
QWidget* shownToolTip();

} // namespace design
