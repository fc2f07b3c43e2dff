#pragma once

#include "Services/Network/Json.h"

#include <functional>

namespace corvel { class EngineContext; }
struct ShellHooks;

namespace velmora {

// The application's start-up, in this order: settings, the single instance,
// the window's ready step, the response cache, the session restored and
// checked with the server, the language and the time-zone offset, the root,
// the notification listeners and the start by a notification tap.
// Returns 0 when the application runs (a later instance hands over its
// arguments and leaves the event loop with 0); non-zero stops the engine.
int main(corvel::EngineContext& context);

// The server's session check for a signed-in student: posts the student id,
// the account type, the season code, the push token and the installed
// version (without the shared headers) and signs out when the server answers
// "logged_out". Never fails outward; done runs when the check is over.
void updateFcmTokenAndCheckSession(std::function<void()> done = {});

// Registers every screen the running shell reaches by name and fills hooks
// with its pages (main pages, account, administration, notifications,
// routes), as start-up does; tests walk the same screens.
void registerShellScreens(ShellHooks& hooks);

// Logs a forced update ("force_update", false or "0"); true when it did.
bool handleVersionState(const Json& state);

// Steps 5 to 8 of start-up: the secure store (keychain, or memory when none
// answers), the session values from it, the session check for any signed-in
// role (started, not awaited), the language and the time-zone offset.
// restored runs when the values are in place; checkDone, when given, when
// the check is over (false when none was started). When storeMayHoldSession
// is false the keychain is not opened: the person is a guest, and the store
// opens with its first write.
void restoreSessionAndCheck(std::function<void()> restored, std::function<void(bool started)> checkDone = {},
                            bool storeMayHoldSession = true);

// Whether the keychain may hold a session: as marked in the preferences
// (set with the first write to it, cleared when it is emptied); unmarked,
// whether an earlier run left its files (an older version may have stored
// one).
bool secureStoreMayHoldSession(bool earlierRun);

// The window's ready step: frameless with the window buttons, out of full
// screen, maximized and minimized states, centred on the screen under the
// cursor, transparent background, the display title, focus, maximized.
void windowReadyStep();

} // namespace velmora
