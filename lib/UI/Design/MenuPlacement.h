#pragma once
// Menus open inside their window: a menu that would reach past the window's
// edge (the ⋮ button at the right end of an English app bar opens its menu
// from its left side) moves back in, as far as the window is large enough.

#include <QRect>

namespace design {

// Where a menu at wanted (global) goes to stay inside window (global).
QRect menuRectInside(const QRect& wanted, const QRect& window);

// Every menu shown from now on is kept inside its parent's window.
void keepMenusInsideWindows();

} // namespace design
