#pragma once
// The student slots as the switch and the notification tap see them; no
// widgets here, so it lives in the core library.

#include "Services/Data/SecureStorage.h"

#include <QString>

#include <functional>
#include <optional>

// The wrapper shared by the student switch and findUserSuffix.
SecureStorage& secureStorage();

// The suffix of the first slot, in the order 1, 2, 3, whose stored id is
// userId: "" (slot 1), "2" or "3"; none when no slot holds it or the store
// cannot be read. The three ids are read together.
void findUserSuffix(const QString& userId, std::function<void(std::optional<QString> suffix)> callback);
