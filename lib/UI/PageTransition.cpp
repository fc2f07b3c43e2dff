/*
 * Maps animation progress through one shared Bezier curve, built on first use, to a page offset.
 */
#include "UI/PageTransition.h"

#include <QPointF>

#include <algorithm>

namespace pagetransition {

const QEasingCurve& ease()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

qreal offsetAt(qreal t)
{
    // Clamped, so t = 1.2 counts as 1 and the page rests at offset 0.
    return 1.0 - ease().valueForProgress(std::clamp<qreal>(t, 0.0, 1.0));
}

} // namespace pagetransition
