#pragma once
// The root app's scroll behaviour: scrollable content can be dragged with the
// mouse as well as by touch (touches reach it as synthesized mouse drags).

class QAbstractScrollArea;

namespace MyCustomScrollBehavior {

// Lets the area's content be dragged; scroll areas that screens create call it.
void apply(QAbstractScrollArea* area);
// Whether apply() was called on the area.
bool isApplied(const QAbstractScrollArea* area);

} // namespace MyCustomScrollBehavior
