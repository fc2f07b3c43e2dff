#pragma once
// The secure-store keys of the signed-in accounts, in one place.
//
// Up to three students are stored. A slot is named by the suffix appended to
// its keys: "" for slot 1 (always the active student; staff use it too), "2"
// and "3" for the further students.

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>

namespace sessionkeys {

// Per-slot keys; append the slot's suffix.
inline constexpr QLatin1String UserLoginId{"user_login_id"};
inline constexpr QLatin1String UserLoginEmail{"user_login_email"};  // the user name
inline constexpr QLatin1String UserSeasonCode{"user_SeasonCode"};
inline constexpr QLatin1String UserLoginFullname{"user_login_fullname"};
inline constexpr QLatin1String UserLoginImage{"user_login_image"};
inline constexpr QLatin1String Level{"Level"};
inline constexpr QLatin1String Age{"Age"};  // the birth year
inline constexpr QLatin1String UserLoginBranchId{"user_login_branch_id"};
inline constexpr QLatin1String UserLoginBranchName{"user_login_branch_name"};

// Keys without a suffix.
inline constexpr QLatin1String Student2{"student2"};
inline constexpr QLatin1String Student3{"student3"};
inline constexpr QLatin1String LoginState{"login_state"};
inline constexpr QLatin1String AdminState{"admin_state"};
inline constexpr QLatin1String OwnerState{"owner_state"};
inline constexpr QLatin1String StaffState{"staff_state"};
inline constexpr QLatin1String EmployeeState{"employee_state"};

// Stored flags are the texts "true" and "false".
inline constexpr QLatin1String True{"true"};
inline constexpr QLatin1String False{"false"};

// The slot suffixes in slot order.
inline constexpr std::array<QLatin1String, 3> SlotSuffixes{QLatin1String(""), QLatin1String("2"),
                                                           QLatin1String("3")};

// base + suffix, e.g. slotKey(UserLoginId, "2") == "user_login_id2".
QString slotKey(QLatin1String base, const QString& suffix);

// The per-slot key bases, written for every slot.
QStringList slotKeyBases();
// The keys of one slot: each base followed by the slot's suffix.
QStringList slotKeys(const QString& suffix);
// The keys without a suffix (student flags and role flags).
QStringList globalKeys();
// Every key the application can store: each slot's keys and the global ones.
// Deleting these empties the store (the keychain backend cannot list keys).
QStringList allKeys();

} // namespace sessionkeys
