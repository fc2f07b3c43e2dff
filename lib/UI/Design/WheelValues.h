#pragma once
// A value changes only when the user chooses it: a wheel turned over a
// widget holding a value (a spin box, a time or date edit, a slider, a
// list box) while the user scrolls the page goes on to the page and leaves
// the value. The value moves by wheel or arrow keys only once the user gave
// the widget the keyboard focus (a press, Tab) or opened its list; a wheel
// never gives it the focus. The shared drop-down keeps the rule itself.

class QWidget;

namespace design {

// Whether a wheel over widget would change a value it holds.
bool holdsWheelValue(const QWidget* widget);

// Makes widget follow the rule; the application's style does it for every
// such widget as it is first polished.
void keepValueFromWheel(QWidget* widget);

} // namespace design
