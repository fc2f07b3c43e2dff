/*
 * Fills the shared session from the secure store and later moves it between branches.
 * restoreSession() reads the role flags and the branch first; these choose restoreStudents(),
 * restoreStaff() or no second read. Each path ends in finishRestore(), which sets the language,
 * has the identity checked and calls done. The reads answer through callbacks, so the session is
 * only partly filled until done runs. moveSessionToBranch() changes the session at once and stores
 * the branch in the background.
 */
#include "Services/Data/SessionRestore.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/Preferences.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SecureStoreTransaction.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/SessionKeys.h"

#include <QDebug>
#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcRestore, "velmora.session")

using namespace sessionkeys;
using Values = QHash<QString, std::optional<QString>>;

// The four-letter text, put in session fields whose key is absent; a test for an empty string does
// not catch it.
const QString Null = QStringLiteral("null");

std::optional<QString> valueOf(const Values& values, QLatin1String base, const QString& suffix = {})
{
    // A key that was never asked for also gives none here, so one left off the read list silently
    // takes its fallback.
    return values.value(slotKey(base, suffix));
}

QString textOf(const Values& values, QLatin1String base, const QString& fallback, const QString& suffix = {})
{
    return valueOf(values, base, suffix).value_or(fallback);
}

bool flagOf(const Values& values, QLatin1String key)
{
    // Only the exact text "true" counts; an absent key or any other text is false.
    return values.value(key) == QString(True);
}

void finishRestore(const std::function<void()>& done)
{
    // Set before noteSessionChange(), so listeners that reload on changed() already find the
    // restored language.
    session().lang = services().preferences().text(QStringLiteral("lang"), QStringLiteral("ar"));
    noteSessionChange();
    if (done)
        done();
}

void restoreStudents(std::function<void()> done)
{
    // Slots 2 and 3 need only id, name and class, which makes 2 + 7 + 2 × 3 = 15 keys.
    QStringList keys{Student2, Student3};
    for (const QLatin1String base : {UserLoginId, UserLoginEmail, UserSeasonCode, UserLoginFullname,
                                     UserLoginImage, Level, Age})
        keys.append(base);
    for (const QString& suffix : {QStringLiteral("2"), QStringLiteral("3")}) {
        for (const QLatin1String base : {UserLoginId, UserLoginFullname, Level})
            keys.append(slotKey(base, suffix));
    }

    SecureStorage().getValues(keys, [done = std::move(done)](const Values& v, const QString&) {
        SessionValues& s = session();
        s.student2 = flagOf(v, Student2);
        s.student3 = flagOf(v, Student3);

        // Slot 1 is the active student. Without an id the slot-1 values keep
        // what they hold.
        if (const auto id = valueOf(v, UserLoginId)) {
            s.userLoginId = *id;
            s.userLoginEmail = textOf(v, UserLoginEmail, Null);
            // Stays optional, so an absent season remains distinct from any stored text.
            s.seasonCode = valueOf(v, UserSeasonCode);
            s.userLoginFullname = textOf(v, UserLoginFullname, Null);
            s.userLoginImage = textOf(v, UserLoginImage, Null);
            // The session has no "none" for a class: an absent one is "0".
            s.userLevel = textOf(v, Level, QStringLiteral("0"));
            s.userBirthYear = textOf(v, Age, QStringLiteral("2010"));
        }
        // The stored id decides whether the slot is filled, not the student2 flag; without an id
        // the slot's fields stay as they are.
        if (const auto id = valueOf(v, UserLoginId, QStringLiteral("2"))) {
            s.userLoginId2 = *id;
            s.userLoginFullname2 = textOf(v, UserLoginFullname, Null, QStringLiteral("2"));
            s.userLevel2 = textOf(v, Level, QStringLiteral("0"), QStringLiteral("2"));
        }
        if (const auto id = valueOf(v, UserLoginId, QStringLiteral("3"))) {
            s.userLoginId3 = *id;
            s.userLoginFullname3 = textOf(v, UserLoginFullname, Null, QStringLiteral("3"));
            s.userLevel3 = textOf(v, Level, QStringLiteral("0"), QStringLiteral("3"));
        }

        // Must follow the slot-1 block, which may replace the birth year. Without a stored id the
        // age comes from the year the session already holds.
        s.userAgeYears = userAgeYearsFor(s.userBirthYear);
        if (!s.userAgeYears)
            qCWarning(lcRestore) << "The stored birth year is not a whole number; no age is shown.";
        finishRestore(done);
    });
}

void restoreStaff(std::function<void()> done)
{
    const QStringList keys{UserLoginId, UserLoginEmail, UserSeasonCode, UserLoginFullname, UserLoginImage};
    SecureStorage().getValues(keys, [done = std::move(done)](const Values& v, const QString&) {
        SessionValues& s = session();
        // Unlike the student path, an absent id does not keep the old values: every field read
        // here is overwritten.
        s.userLoginId = textOf(v, UserLoginId, Null);
        s.userLoginEmail = textOf(v, UserLoginEmail, Null);
        s.seasonCode = valueOf(v, UserSeasonCode);
        s.userLoginFullname = textOf(v, UserLoginFullname, Null);
        s.userLoginImage = textOf(v, UserLoginImage, Null);
        finishRestore(done);
    });
}

} // namespace

std::optional<int> userAgeYearsFor(const QString& birthYear)
{
    bool ok = false;
    const int year = birthYear.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Calendar years only: a birth year of 2010 gives 15 throughout 2025, before and after the
    // birthday. A future year gives a negative number.
    return services().clock().now().toLocalTime().date().year() - year;
}

void applyBranchContact(const QString& branchId)
{
    // For another id, or one the settings lack, the address and phone already in the session stay.
    if (branchId != QLatin1String("1") && branchId != QLatin1String("2"))
        return;
    const auto it = appSettings().branches.constFind(branchId);
    if (it == appSettings().branches.cend())
        return;
    session().theAddress = it->address;
    session().thePhone = it->phone;
}

void restoreSession(std::function<void()> done)
{
    // Every run starts with branch 1's contact; the stored branch may change it.
    applyBranchContact(QStringLiteral("1"));

    const QStringList keys{LoginState, AdminState, OwnerState, StaffState, EmployeeState, UserLoginBranchId};
    // The lambda is mutable so that done can be moved on into the second read.
    SecureStorage().getValues(keys, [done = std::move(done)](const Values& v, const QString&) mutable {
        SessionValues& s = session();
        s.loginState = flagOf(v, LoginState);
        s.adminState = flagOf(v, AdminState);
        s.ownerState = flagOf(v, OwnerState);
        s.staffState = flagOf(v, StaffState);
        s.employeeState = flagOf(v, EmployeeState);
        s.branchId = textOf(v, UserLoginBranchId, QStringLiteral("1"));
        applyBranchContact(s.branchId);

        // The student flag wins when a staff flag is set as well.
        if (s.loginState)
            restoreStudents(std::move(done));
        else if (s.anyStaff())
            restoreStaff(std::move(done));
        else
            finishRestore(done);  // a guest: nothing more is read
    });
}

void moveSessionToBranch(const QString& branchId)
{
    SessionValues& values = session();
    if (branchId.isEmpty() || values.branchId == branchId)
        return;
    // The session and its contact change before the write is asked for and do not wait for it. If
    // the write fails, this run stays in the new branch.
    values.branchId = branchId;
    applyBranchContact(branchId);
    // The next start restores the account in its new branch.
    writeStoreChanges({StoreChange{QString(sessionkeys::UserLoginBranchId), branchId}},
                      [](const StoreTransactionResult& result) {
        if (!result.ok)
            qWarning().noquote() << "The new branch could not be stored:" << result.error;
    });
    // The branch is part of the identity, so this emits changed() even though the same account
    // stays signed in.
    noteSessionChange();
}
