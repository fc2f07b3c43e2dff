#pragma once
// Signing out: forgets every stored account and returns the session values to
// a guest's.

#include <functional>

// Deletes every key of the secure store and waits for it, then sets the
// session values to their signed-out values (the age and the branch contact
// stay) and empties the response cache and the file cache of downloaded
// documents. done(false) when the store could not be emptied: the values are
// reset anyway, but the account may come back at the next start, so the
// caller tells the user.
void logOutFunction(std::function<void(bool storeCleared)> done = {});

// Makes logOutFunction the sign-out of the cached reader (a 401 answer).
void installSignOutHandler();
