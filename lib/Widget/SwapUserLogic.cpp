/*
 * Exchanges the stored values of slot 1 and a chosen slot, then brings the shared session values
 * in line. Control passes through two nested callbacks: one read of both slots gives a snapshot,
 * and one batch of writes is built from it. The session is touched only in the second callback,
 * after the writes have succeeded, and is filled from that same snapshot. Each way out reports
 * once through done, when one was given.
 */
#include "Widget/SwapUserLogic.h"

#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionIdentity.h"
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

// An empty text counts as missing here, while value_or would keep it.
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

void swapStudentSlot(const QString& suffix, std::function<void(SwapResult)> done)
{
    qDebug().noquote() << "swap to slot" << (suffix.isEmpty() ? QStringLiteral("1") : suffix);
    // A switch moves every per-slot key: the student's and the branch's.
    const QStringList keys = slotKeys(QString()) + slotKeys(suffix);
    SecureStorage().getValues(keys, [suffix, done = std::move(done)](const Values& v, const QString& readError) {
        // Holds done by reference, so it may run only inside this callback; the write callback
        // below captures its own copy.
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
        // Checked before any write, so an empty slot cannot replace the active student. It also
        // guarantees the value that is dereferenced for userLoginId below.
        if (!targetId || targetId->isEmpty() || !targetEmail || targetEmail->isEmpty()) {
            fail(emptyTargetError());
            return;
        }

        // Slot 1 takes the target's values and the chosen slot the active
        // student's; an absent value stays absent.
        QList<StoreChange> changes;
        // With the empty suffix both sides are the same keys, so the list stays empty and only the
        // session values are set again.
        if (!suffix.isEmpty()) {
            // Both loops read the snapshot, so no temporary is needed: for suffix "2", key K gets
            // the old K2 and K2 gets the old K.
            const QStringList bases = slotKeyBases();
            for (const QString& base : bases)
                changes.append(StoreChange{base, v.value(base + suffix)});
            for (const QString& base : bases)
                changes.append(StoreChange{base + suffix, v.value(base)});
        }
        // v is captured by copy because the reference given to the outer callback may not outlive
        // it.
        writeStoreChanges(changes, [suffix, v, done](const StoreTransactionResult& result) {
            if (!result.ok) {
                qCWarning(lcSwap).noquote() << "Error swapping user: " + result.error;
                if (done)
                    done(SwapResult{false, result.error});
                return;
            }
            // Both helpers look into the snapshot from before the exchange: the new active student
            // is still found under suffix, the former one under the bare keys.
            const auto target = [&](QLatin1String base) { return v.value(slotKey(base, suffix)); };
            const auto former = [&](QLatin1String base) { return v.value(slotKey(base, QString())); };
            // The four-letter text "null", not a null QString, marks a missing value.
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
            // Needs userBirthYear, set just above.
            s.userAgeYears = userAgeYearsFor(s.userBirthYear);
            s.branchId = nonEmptyOr(target(UserLoginBranchId), QStringLiteral("1"));
            applyBranchContact(s.branchId);
            // For the empty suffix neither branch runs, as no student changed places.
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
            // Comes after the last field is set and before done, so the caller finds the change
            // already noted.
            noteSessionChange();
            if (done)
                done(SwapResult{true, {}});
        });
    });
}

} // namespace swapuser
