#pragma once
// Secrets on the system clipboard (the login texts with passwords): a copy
// is cleared again after kClearAfterMs, at sign-out (any change of the
// signed-in person) and when the application quits, each time only while the
// clipboard still holds that copy, so whatever the user copied since stays.

#include <QString>

class Scheduler;

namespace secretclipboard {

inline constexpr int kClearAfterMs = 60 * 1000;

// Puts text on the clipboard and schedules its clearing on scheduler (null:
// real time). A later copy replaces the earlier one's clearing.
void copy(const QString& text, Scheduler* scheduler = nullptr);
// Clears the clipboard if it still holds the last copied secret; runs when
// the application quits.
void clearIfStillHeld();
// The last copied secret still waiting to be cleared.
bool pending();

} // namespace secretclipboard
