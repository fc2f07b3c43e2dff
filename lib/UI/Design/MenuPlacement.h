#pragma once
// Menus open inside their window: a menu that would reach past the window's
// edge (the ⋮ button at the right end of an English app bar opens its menu
// from its left side) moves back in, as far as the window is large enough.
// A click that opened a menu, or chose one of its items, reaches nothing
// that lies under the menu or its button (the card of a ⋮ button).
// A button's menu opens toward the middle of what holds the button.

#include <QRect>

namespace design {

// Where a button's menu at wanted goes to open over holder, the widget
// holding the button: from the button's edge toward holder's middle (all
// global rectangles).
QRect menuRectBeside(const QRect& wanted, const QRect& button, const QRect& holder);

// Where a menu at wanted (global) goes to stay inside window (global).
QRect menuRectInside(const QRect& wanted, const QRect& window);

// The rules above, for every menu shown from now on (the application's
// style installs them as the first menu is made).
void installMenuRules();

} // namespace design
