/*
 * Turns left-button drags on a scroll area's viewport into scrolling through QScroller, whose own
 * record tells whether that was done.
 */
#include "UI/MyCustomScrollBehavior.h"

#include <QAbstractScrollArea>
#include <QScroller>

namespace MyCustomScrollBehavior {

void apply(QAbstractScrollArea* area)
{
    if (!area)
        return;
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
}

bool isApplied(const QAbstractScrollArea* area)
{
    return area && QScroller::hasScroller(area->viewport());
}

} // namespace MyCustomScrollBehavior
