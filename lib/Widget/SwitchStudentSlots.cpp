/*
 * Looks up which student slot holds a user id, reading through one storage object that is created
 * on first use and then shared.
 */
#include "Widget/SwitchStudentSlots.h"

#include "Services/Data/SessionKeys.h"

#include <QStringList>

SecureStorage& secureStorage()
{
    static SecureStorage storage;
    return storage;
}

void findUserSuffix(const QString& userId, std::function<void(std::optional<QString> suffix)> callback)
{
    using namespace sessionkeys;
    QStringList keys;
    for (const QLatin1String suffix : SlotSuffixes)
        keys.append(slotKey(UserLoginId, suffix));

    secureStorage().getValues(keys, [userId, callback = std::move(callback)](
                                        const QHash<QString, std::optional<QString>>& values, const QString& error) {
        if (!callback)
            return;
        // With a slot unreadable the answer is unknown: report none.
        if (!error.isEmpty()) {
            callback(std::nullopt);
            return;
        }
        std::optional<QString> found;
        for (const QLatin1String suffix : SlotSuffixes) {
            // An absent id is an empty optional and equals no text, not even an empty userId. With
            // ids "7", "9", "9", looking for "9" gives "2".
            if (values.value(slotKey(UserLoginId, suffix)) == userId) {
                found = QString(suffix);
                break;
            }
        }
        // Slot 1 is reported as a present but empty text, so callers must test has_value.
        callback(found);
    });
}
