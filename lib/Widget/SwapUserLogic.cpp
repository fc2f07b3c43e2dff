#include "Widget/SwapUserLogic.h"

#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SecureStoreTransaction.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Data/SessionRestore.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcSwap, "velmora.session")

using namespace sessionkeys;
using Values = QHash<QString, std::optional<QString>>;

// What a switch moves between two slots: the seven per-student keys and the
// slot's branch keys.
QList<QLatin1String> movedKeyBases()
{
    QList<QLatin1String> bases;
    for (const StudentField& field : StudentFields)
        bases.append(field.key);
    bases.append(UserLoginBranchId);
    bases.append(UserLoginBranchName);
    return bases;
}

QStringList slotKeys(const QString& suffix)
{
    QStringList keys;
    for (const QLatin1String base : movedKeyBases())
        keys.append(slotKey(base, suffix));
    return keys;
}

QString nonEmptyOr(const std::optional<QString>& value, const QString& fallback)
{
    return value && !value->isEmpty() ? *value : fallback;
}

} // namespace

namespace swapuser {

QString emptyTargetError()
{
    return QStringLiteral("المستخدم الجديد غير موجود أو البيانات غير صحيحة.");
}

std::optional<QString> storageKeyFor(const QString& field, const QString& suffix)
{
    auto key = sessionkeys::storageKeyFor(field, suffix);
    if (!key)
        qCWarning(lcSwap).noquote() << "Unknown field: " + field;
    return key;
}

void getUserData(const QString& suffix, std::function<void(std::optional<StudentData> data)> done)
{
    QStringList keys;
    for (const StudentField& field : StudentFields)
        keys.append(slotKey(field.key, suffix));
    SecureStorage().getValues(keys, [suffix, done = std::move(done)](const Values& values, const QString& error) {
        if (!error.isEmpty()) {
            done(std::nullopt);
            return;
        }
        StudentData data;
        for (const StudentField& field : StudentFields) {
            const QString fallback = field.field == QLatin1String("age") ? QStringLiteral("2010") : QString();
            data.insert(field.field, values.value(slotKey(field.key, suffix)).value_or(fallback));
        }
        done(data);
    });
}

void swapStudentSlot(const QString& suffix, std::function<void(SwapResult)> done)
{
    qDebug().noquote() << "swap to slot" << (suffix.isEmpty() ? QStringLiteral("1") : suffix);
    const QStringList keys = slotKeys(QString()) + slotKeys(suffix);
    SecureStorage().getValues(keys, [suffix, done = std::move(done)](const Values& v, const QString& readError) {
        auto fail = [&done](const QString& error) {
            qCWarning(lcSwap).noquote() << "Error swapping user: " + error;
            if (done)
                done(SwapResult{false, error});
        };
        if (!readError.isEmpty()) {
            fail(readError);
            return;
        }
        const auto targetId = v.value(slotKey(UserLoginId, suffix));
        const auto targetEmail = v.value(slotKey(UserLoginEmail, suffix));
        if (!targetId || targetId->isEmpty() || !targetEmail || targetEmail->isEmpty()) {
            fail(emptyTargetError());
            return;
        }

        // Slot 1 takes the target's values and the chosen slot the active
        // student's; an absent value stays absent.
        QList<StoreChange> changes;
        if (!suffix.isEmpty()) {
            for (const QLatin1String base : movedKeyBases())
                changes.append(StoreChange{slotKey(base, QString()), v.value(slotKey(base, suffix))});
            for (const QLatin1String base : movedKeyBases())
                changes.append(StoreChange{slotKey(base, suffix), v.value(slotKey(base, QString()))});
        }
        writeStoreChanges(changes, [suffix, v, done](const StoreTransactionResult& result) {
            if (!result.ok) {
                qCWarning(lcSwap).noquote() << "Error swapping user: " + result.error;
                if (done)
                    done(SwapResult{false, result.error});
                return;
            }
            const auto target = [&](QLatin1String base) { return v.value(slotKey(base, suffix)); };
            const auto former = [&](QLatin1String base) { return v.value(slotKey(base, QString())); };
            const QString null = QStringLiteral("null");

            // The values the next start would restore from the store.
            SessionValues& s = session();
            s.userLoginId = *target(UserLoginId);
            s.userLoginEmail = target(UserLoginEmail).value_or(null);
            s.seasonCode = target(UserSeasonCode);
            s.userLoginFullname = target(UserLoginFullname).value_or(null);
            s.userLoginImage = target(UserLoginImage).value_or(null);
            s.userLevel = target(Level).value_or(QStringLiteral("0"));
            s.userBirthYear = target(Age).value_or(QStringLiteral("2010"));
            s.userAgeYears = userAgeYearsFor(s.userBirthYear);
            s.branchId = nonEmptyOr(target(UserLoginBranchId), QStringLiteral("1"));
            applyBranchContact(s.branchId);
            if (suffix == QLatin1String("2")) {
                s.userLoginId2 = former(UserLoginId).value_or(null);
                s.userLoginFullname2 = former(UserLoginFullname).value_or(null);
                s.userLevel2 = former(Level).value_or(QStringLiteral("0"));
            } else if (suffix == QLatin1String("3")) {
                s.userLoginId3 = former(UserLoginId).value_or(null);
                s.userLoginFullname3 = former(UserLoginFullname).value_or(null);
                s.userLevel3 = former(Level).value_or(QStringLiteral("0"));
            }
            if (!s.userAgeYears)
                qCInfo(lcSwap) << "The birth year of the switched student is not a whole number; no age is shown.";
            if (done)
                done(SwapResult{true, {}});
        });
    });
}

} // namespace swapuser
