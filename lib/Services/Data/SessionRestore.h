#pragma once
// Start-up's rebuild of the session values from the secure store: the role
// flags, the branch and its contact, then either the stored students (slot 1
// active, slots 2 and 3 by id, name and class) or the staff account; a guest
// keeps the signed-out values. Also reads the interface language.

#include <QString>

#include <functional>
#include <optional>

// Writes session() from the store and the "lang" preference; done runs when
// all is read. Absent keys give the documented defaults; a key the store
// cannot read counts as absent (logged), so start-up always goes on.
void restoreSession(std::function<void()> done);

// The current local calendar year (services().clock()) minus birthYear read
// as a whole number; none when birthYear is not one.
std::optional<int> userAgeYearsFor(const QString& birthYear);

// theAddress and thePhone take the configured contact of branch "1" or "2";
// any other branch id leaves them as they are.
void applyBranchContact(const QString& branchId);

// The signed-in account now belongs to branchId (the owner's branch switch):
// the session and its branch contact follow at once, the stored account
// after, and the providers are told before anything of the branch shows.
void moveSessionToBranch(const QString& branchId);
