#pragma once
// One press lands once. The second press of a double click goes nowhere
// (its release and drag with it) when the first press's work has shown:
// the widget it pressed is gone, hidden, covered (a page, a preview or a
// dialog opened over it, a menu's item was chosen and the menu closed) or
// disabled (a print button while its paper is built, a save on its way),
// or a write went out. A double click on a widget that stays as it was (a
// word of a field, a row of a list) reaches it as ever, and so do the
// open popups (menus, a drop-down's list), which keep their own rules.

class QWidget;

namespace design {

// Whether widget lies in a popup (a menu, a drop-down's open list).
bool inPopup(const QWidget* widget);

// The rule above, for every window from now on (the navigator installs it
// as the first one is made).
void installPressRules();

} // namespace design
