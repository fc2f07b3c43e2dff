#pragma once
// The shared page transition: the new page slides up from below its own
// height into place along the standard ease curve; going back plays the same
// motion in reverse. The page below does not move.

#include <QEasingCurve>

namespace pagetransition {

inline constexpr int kForwardMs = 150;
inline constexpr int kReverseMs = 300;

// The standard ease curve: cubic Bezier (0.25, 0.1) (0.25, 1.0).
const QEasingCurve& ease();

// Vertical offset of the page, in page heights, at animation value t
// (0: the route is not shown, 1: fully in place), forward or in reverse.
qreal offsetAt(qreal t);

} // namespace pagetransition
