#include "Services/Data/SessionKeys.h"

namespace sessionkeys {

QString slotKey(QLatin1String base, const QString& suffix)
{
    return QString(base + suffix);
}

std::optional<QString> storageKeyFor(const QString& field, const QString& suffix)
{
    for (const StudentField& f : StudentFields) {
        if (field == f.field)
            return slotKey(f.key, suffix);
    }
    return std::nullopt;
}

QStringList slotKeyBases()
{
    return {UserLoginId,       UserLoginEmail, UserSeasonCode, UserLoginFullname,   UserLoginImage,
            Level,             Age,            UserLoginBranchId, UserLoginBranchName};
}

QStringList globalKeys()
{
    return {Student2, Student3, LoginState, AdminState, OwnerState, StaffState, EmployeeState};
}

QStringList allKeys()
{
    QStringList keys;
    const QStringList bases = slotKeyBases();
    for (const QLatin1String suffix : SlotSuffixes) {
        for (const QString& base : bases)
            keys.append(QString(base + suffix));
    }
    keys.append(globalKeys());
    return keys;
}

} // namespace sessionkeys
