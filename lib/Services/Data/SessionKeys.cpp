/*
 * Combines the key bases, slot suffixes and global names into the lists of secure-store keys.
 */
#include "Services/Data/SessionKeys.h"

namespace sessionkeys {

QString slotKey(QLatin1String base, const QString& suffix)
{
    return QString(base + suffix);
}

QStringList slotKeyBases()
{
    // A per-slot key left out here is also missing from allKeys(), so deleting by that list would
    // leave it stored.
    return {UserLoginId,       UserLoginEmail, UserSeasonCode, UserLoginFullname,   UserLoginImage,
            Level,             Age,            UserLoginBranchId, UserLoginBranchName};
}

QStringList globalKeys()
{
    return {Student2, Student3, LoginState, AdminState, OwnerState, StaffState, EmployeeState};
}

QStringList slotKeys(const QString& suffix)
{
    QStringList keys = slotKeyBases();
    for (QString& key : keys)
        key += suffix;
    return keys;
}

QStringList allKeys()
{
    // Nine bases in three slots plus seven global keys: 34 names.
    QStringList keys;
    for (const QLatin1String suffix : SlotSuffixes)
        keys.append(slotKeys(suffix));
    keys.append(globalKeys());
    return keys;
}

} // namespace sessionkeys
