#pragma once
// A value changes only when the user chooses it: a wheel turned over a
// widget holding a value (a drop-down, a spin box, a time or date edit, a
// slider, a tab row, a calendar) goes on to the page around it and leaves
// the value, whether the widget has the keyboard focus or not and however
// it got it (a pick in its list, Tab, a press). The value moves by the wheel
// only inside an opened list (a popup), and by the arrow keys while the
// widget has the keyboard focus; a wheel never gives it the focus.

class QWidget;

namespace design {

// Whether a wheel over widget would change a value it holds.
bool holdsWheelValue(const QWidget* widget);

// The rule for the whole application; the application's style installs it
// once, as it is set.
void installWheelRule();

// Keeps a wheel from giving widget the keyboard focus; the application's
// style does it for every widget as it is first polished.
void keepValueFromWheel(QWidget* widget);

} // namespace design
