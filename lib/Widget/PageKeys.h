#pragma once
// Keys that act on the page shown, wherever the keyboard focus is inside it
// (a button, a card, a field, the list itself): F5 reloads the page as its
// pull to refresh does, through its unsaved-input guard; Home, End, Page Up
// and Page Down move its list when the focused widget and those around it
// leave the key (a line edit keeps Home and End for its cursor, a drop-down
// or a spin box its value keys). An open dialog or sheet keeps the keys
// within it.

namespace pagekeys {

// The rule for the whole application; the application's style installs it
// once, as it is set.
void install();

} // namespace pagekeys
