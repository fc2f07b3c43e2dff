/*
 * Signs a student or staff member in and keeps the result. Check_login() posts the form that
 * loginForm() builds, readLoginAnswer() sorts the reply into an account or a message, and
 * Save_Data() hands the account to the student or the staff path. Both paths write the store
 * first, change the shared session after a successful write, announce the change and then prepare
 * notifications. The steps run through callbacks, so the outcome reaches the caller after the last
 * of them, or as soon as one fails.
 */
#include "login/LoginService.h"

#include "NotificationController.h"
#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/SecureStoreTransaction.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"
#include "Services/Platform/PlatformServices.h"
#include "localization/Languages.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QLoggingCategory>
#include <QSysInfo>

namespace signin {

namespace {

Q_LOGGING_CATEGORY(lcSignIn, "velmora.signin")

using namespace sessionkeys;
using Values = QHash<QString, std::optional<QString>>;

const QString Null = QStringLiteral("null");

// A value the answer may leave out: absent, JSON null, a list or a map gives
// fallback.
QString optionalField(const Json& answer, const char* key, const QString& fallback)
{
    const Json* value = json::member(answer, key);
    if (!value || value->is_null())
        return fallback;
    return json::field(answer, key, fallback);
}

// The nine per-slot keys of an account, as Save_Data writes them.
QList<QPair<QLatin1String, QString>> slotValues(const LoginAccount& account, bool student)
{
    QList<QPair<QLatin1String, QString>> values{
        {UserLoginId, account.id},
        {UserLoginImage, account.image1},
        {UserLoginFullname, account.name},
        {UserLoginEmail, account.username},
        {UserSeasonCode, account.code},
    };
    // A student yields nine pairs and a staff member seven, so a staff sign-in lists no change for
    // Age and Level.
    if (student) {
        values.append({Age, account.birthday});
        values.append({Level, account.level});
    }
    values.append({UserLoginBranchId, account.branch});
    values.append({UserLoginBranchName, account.branchName});
    return values;
}

std::optional<QString> nonEmpty(const std::optional<QString>& value)
{
    // A slot whose stored id is empty counts as free, the same as one with no id.
    return value && !value->isEmpty() ? value : std::nullopt;
}

void setActiveAccount(const LoginAccount& account)
{
    SessionValues& s = session();
    s.userLoginId = account.id;
    s.userLoginImage = account.image1;
    s.userLoginFullname = account.name;
    s.userLoginEmail = account.username;
    s.seasonCode = account.code;
    // An empty branch becomes "1" in the session. The contact details are applied from the
    // session's value and not from the account's, so that call comes after this line.
    s.branchId = account.branch.isEmpty() ? QStringLiteral("1") : account.branch;
    applyBranchContact(s.branchId);
    qDebug().noquote() << "branch=" + s.branchId;
}

// Step 4 of Save_Data: the channels when notifications are allowed.
void prepareNotifications(std::function<void()> done)
{
    // Both answers lead to done: when allowed, it is handed on to the set-up of the channels;
    // otherwise it runs once the rationale calls back, with the bool ignored. The lambda is
    // mutable so that done can be moved out of it, and a run takes one branch only.
    platform().notifications().isNotificationAllowed([done = std::move(done)](bool allowed) mutable {
        if (allowed) {
            NotificationController::initializeLocalNotifications(std::move(done));
            return;
        }
        NotificationController::displayNotificationRationale([done = std::move(done)](bool) {
            if (done)
                done();
        });
    });
}

// Makes the new student the active one in slot 1 and keeps a different former one in slot 2 or 3.
// All slots are read in one go, and that snapshot v serves both the move in the store and the
// session's copy of the former student.
void saveStudent(const LoginAccount& account, std::function<void(SaveResult)> done)
{
    QStringList keys;
    for (const QLatin1String suffix : SlotSuffixes)
        keys.append(slotKeys(suffix));
    SecureStorage().getValues(keys, [account, done = std::move(done)](const Values& v, const QString& readError) {
        if (!readError.isEmpty()) {
            done(SaveResult{SaveResult::Kind::StoreFailed, 0, storeFailureMessage()});
            return;
        }
        const auto idIn = [&v](const QString& suffix) { return nonEmpty(v.value(slotKey(UserLoginId, suffix))); };

        QList<StoreChange> changes;
        int movedTo = 0;
        const auto activeId = idIn(QString());
        // With slot 1 free, or already holding this student, nothing moves: movedTo stays 0 and
        // the values are written over slot 1.
        if (activeId && *activeId != account.id) {
            // Slot 1 is taken by another student: the slot that already holds
            // the new student, else the first free one, takes the active one.
            for (const QString& suffix : {QStringLiteral("2"), QStringLiteral("3")}) {
                // Swaps places with a student already signed in: with A, B and C in slots 1 to 3,
                // signing in B puts A into slot 2 and B into slot 1. Taking a free slot first
                // could leave B stored twice.
                if (idIn(suffix) == account.id) {
                    movedTo = suffix.toInt();
                    break;
                }
            }
            for (const QString& suffix : {QStringLiteral("2"), QStringLiteral("3")}) {
                // The test for 0 keeps a slot found above and stops at the first free one, so A
                // alone moves to 2, and with A and B stored, a new C sends A to 3.
                if (movedTo == 0 && !idIn(suffix))
                    movedTo = suffix.toInt();
            }
            // Reached with three other students stored. It returns before any change is written,
            // so the store and the session stay as they were.
            if (movedTo == 0) {
                done(SaveResult{SaveResult::Kind::SlotsFull, 0, Languages::of().maxThreeStudents()});
                return;
            }
            const QString target = QString::number(movedTo);
            for (const QString& base : slotKeyBases())
                changes.append(StoreChange{base + target, v.value(base)});
            changes.append(StoreChange{movedTo == 2 ? QString(Student2) : QString(Student3), QString(True)});
        }
        for (const auto& [base, value] : slotValues(account, true))
            changes.append(StoreChange{base, value});
        // A student session carries no staff flag.
        changes.append(StoreChange{LoginState, QString(True)});
        for (const QLatin1String flag : {AdminState, OwnerState, StaffState, EmployeeState})
            changes.append(StoreChange{flag, QString(False)});

        // The move and the new account go in one change list. The session is touched only when the
        // write succeeds, so a failure leaves the former student active in memory.
        writeStoreChanges(changes, [account, v, movedTo, done](const StoreTransactionResult& result) {
            if (!result.ok) {
                done(SaveResult{SaveResult::Kind::StoreFailed, 0, storeFailureMessage()});
                return;
            }
            SessionValues& s = session();
            s.loginState = true;
            s.adminState = s.ownerState = s.staffState = s.employeeState = false;
            setActiveAccount(account);
            s.userLevel = account.level;
            s.userBirthYear = account.birthday;
            s.userAgeYears = userAgeYearsFor(account.birthday);
            if (!s.userAgeYears)
                qCInfo(lcSignIn) << "The birth year of the student is not a whole number; no age is shown.";
            // The former values come from the snapshot, since slot 1 and the session's active
            // fields already hold the new student by now.
            if (movedTo != 0) {
                const QString formerId = v.value(UserLoginId).value_or(Null);
                const QString formerName = v.value(UserLoginFullname).value_or(Null);
                const QString formerLevel = v.value(Level).value_or(QStringLiteral("0"));
                if (movedTo == 2) {
                    s.student2 = true;
                    s.userLoginId2 = formerId;
                    s.userLoginFullname2 = formerName;
                    s.userLevel2 = formerLevel;
                } else {
                    s.student3 = true;
                    s.userLoginId3 = formerId;
                    s.userLoginFullname3 = formerName;
                    s.userLevel3 = formerLevel;
                }
            }
            noteSessionChange();
            prepareNotifications([done, movedTo] { done(SaveResult{SaveResult::Kind::Saved, movedTo, {}}); });
        });
    });
}

void saveStaff(const LoginAccount& account, std::function<void(SaveResult)> done)
{
    qDebug().noquote() << "type===" + account.type;
    QList<StoreChange> changes;
    for (const auto& [base, value] : slotValues(account, false))
        changes.append(StoreChange{base, value});

    static const QList<QPair<QString, QLatin1String>> roles{
        {QStringLiteral("admin"), AdminState},
        {QStringLiteral("owner"), OwnerState},
        {QStringLiteral("staff"), StaffState},
        {QStringLiteral("employee"), EmployeeState},
    };
    bool knownRole = false;
    for (const auto& [role, key] : roles)
        knownRole = knownRole || role == account.type;
    // For the type "owner" this stores LoginState and the admin, staff and employee flags as False
    // and the owner flag as True. With a type outside the four, no flag is listed, and the session
    // below leaves its flags alone as well.
    if (knownRole) {
        changes.append(StoreChange{LoginState, QString(False)});
        for (const auto& [role, key] : roles)
            changes.append(StoreChange{key, role == account.type ? QString(True) : QString(False)});
    }

    writeStoreChanges(changes, [account, knownRole, done = std::move(done)](const StoreTransactionResult& result) {
        if (!result.ok) {
            done(SaveResult{SaveResult::Kind::StoreFailed, 0, storeFailureMessage()});
            return;
        }
        SessionValues& s = session();
        if (knownRole) {
            s.loginState = false;
            s.adminState = account.type == QLatin1String("admin");
            s.ownerState = account.type == QLatin1String("owner");
            s.staffState = account.type == QLatin1String("staff");
            s.employeeState = account.type == QLatin1String("employee");
        }
        setActiveAccount(account);
        noteSessionChange();
        prepareNotifications([done] { done(SaveResult{SaveResult::Kind::Saved, 0, {}}); });
    });
}

} // namespace

QString accountTypeText(AccountType type)
{
    // loginForm() sends these Arabic words as the account type, and accountTypeFromText() reads
    // them back by exact match, so they stay the same in either interface language.
    return type == AccountType::Staff ? QStringLiteral("استاذ") : QStringLiteral("طالب");
}

std::optional<AccountType> accountTypeFromText(const QString& text)
{
    if (text == accountTypeText(AccountType::Student))
        return AccountType::Student;
    if (text == accountTypeText(AccountType::Staff))
        return AccountType::Staff;
    return std::nullopt;
}

QString successMessage()
{
    return QStringLiteral("تم تسجيل الدخول بنجاح");
}

QString wrongCredentialsMessage()
{
    return QStringLiteral("تاكد من كلمة المرور او اسم المستخدم");
}

QString connectionMessage()
{
    return QStringLiteral("تاكد من الاتصال بالانترنيت");
}

QString throttledMessage()
{
    return QStringLiteral("تم إيقاف تسجيل الدخول مؤقتًا، الرجاء المحاولة لاحقًا");
}

QString failureMessage()
{
    return QStringLiteral("تاكد من كلمة المرور و اسم المستخدم");
}

QString storeFailureMessage()
{
    // Goes through choose(), so a call on the interface thread also notes the pair, and
    // translated() can turn the message round after a language switch.
    return Languages::of().choose(QStringLiteral("The account could not be saved on this computer; please try again."),
                                  QStringLiteral("تعذر حفظ الحساب على هذا الجهاز، الرجاء المحاولة مرة أخرى"));
}

QString defaultBranchName()
{
    return QStringLiteral("الفرع الرئيسي");
}

QString deviceId()
{
    // Worked out once per run. SHA-256 gives 32 bytes, or 64 hex digits, of which the first 32 are
    // kept. The fixed prefix is part of the input, so changing it gives each machine a new id;
    // where the host name stands in, renaming the machine does the same.
    static const QString id = [] {
        QByteArray machine = QSysInfo::machineUniqueId();
        if (machine.isEmpty())
            machine = QSysInfo::machineHostName().toUtf8();
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray(QByteArrayLiteral("velmora-device:") + machine), QCryptographicHash::Sha256);
        return QString::fromLatin1(digest.toHex().left(32));
    }();
    return id;
}

std::optional<FormBody> loginForm(const LoginRequest& request)
{
    // The password is encrypted exactly as typed, so its outer spaces count; the trim below
    // touches the ciphertext only. The user name is trimmed before it is sent.
    const std::optional<QString> encrypted = EncryptData::encryptSalsa20(request.password);
    if (!encrypted)
        return std::nullopt;
    FormBody form;
    form.add(QStringLiteral("usernamexmoro"), request.userName.trimmed());
    form.add(QStringLiteral("passxmoro"), encrypted->trimmed());
    form.add(QStringLiteral("typexmoro"), accountTypeText(request.type));
    form.add(QStringLiteral("code"), request.deviceId);
    form.add(QStringLiteral("os"), QStringLiteral("Windows"));
    form.add(QStringLiteral("version"), appSettings().appVersion);
    form.add(QStringLiteral("fcm_token"), session().fcmToken);
    return form;
}

LoginAnswer readLoginAnswer(AccountType type, const net::Reply& reply, const QString& deviceId)
{
    LoginAnswer answer;
    const net::AdminAnswer status = net::readAnswer(reply, net::AnswerRule::StatusOnly);
    // No answer, or one that broke off.
    if (status.outcome == net::AnswerOutcome::Failure || status.outcome == net::AnswerOutcome::Unknown) {
        answer.kind = LoginAnswer::Kind::NoConnection;
        answer.message = connectionMessage();
        return answer;
    }
    // HTTP 429, Too Many Requests, is picked out before the general failure test so that it keeps
    // its own kind and text; a string in the body's "message" replaces the default.
    if (status.status == 429) {
        answer.kind = LoginAnswer::Kind::Throttled;
        answer.message = throttledMessage();
        const std::optional<Json>& body = reply.json();
        if (const Json* message = body ? json::member(*body, "message") : nullptr; message && message->is_string())
            answer.message = json::textOf(*message);
        return answer;
    }
    if (!status.succeeded()) {
        answer.kind = LoginAnswer::Kind::ServerError;
        answer.message = connectionMessage();
        return answer;
    }
    const std::optional<Json>& body = reply.json();
    if (!body || !body->is_object()) {
        qCInfo(lcSignIn) << "ex= the sign-in answer is not a JSON object";
        answer.kind = LoginAnswer::Kind::Malformed;
        answer.message = failureMessage();
        return answer;
    }
    // An id that is not a text or a number counts as none.
    const Json* idValue = json::member(*body, "id");
    const std::optional<QString> id = idValue ? json::scalarText(*idValue) : std::nullopt;
    // A refusal comes as a successful status without a usable id, so the id and not the status
    // decides whether the sign-in was accepted.
    if (!id) {
        answer.kind = LoginAnswer::Kind::Refused;
        answer.message = wrongCredentialsMessage();
        return answer;
    }
    LoginAccount& account = answer.account;
    account.id = *id;
    account.name = json::field(*body, "name");
    account.image1 = json::field(*body, "image1");
    account.username = json::field(*body, "username");
    // Each type fills its own fields: a student's class becomes level, while type is read for
    // staff alone, where saveStaff() picks the role flag from it.
    if (type == AccountType::Student) {
        account.level = json::field(*body, "class");
        account.birthday = json::field(*body, "birthday");
    } else {
        account.type = json::field(*body, "type");
    }
    // Without a code of its own the account takes the device id that loginForm() sent under the
    // same name.
    account.code = optionalField(*body, "code", deviceId);
    account.branch = optionalField(*body, "branch", QStringLiteral("1"));
    account.branchName = optionalField(*body, "branch_name", defaultBranchName());
    answer.kind = LoginAnswer::Kind::Accepted;
    return answer;
}

// done must hold a function here: the save paths call it without a test. Check_login() meets this
// by passing a lambda that checks the caller's own callback.
void Save_Data(AccountType type, const LoginAccount& account, std::function<void(SaveResult)> done)
{
    qDebug().noquote() << "type=" + accountTypeText(type);
    if (type == AccountType::Student)
        saveStudent(account, std::move(done));
    else
        saveStaff(account, std::move(done));
}

void LoginService::Check_login(const LoginRequest& request, std::function<void(LoginOutcome)> done)
{
    // The push token identifies this device to the push service: only its presence is logged.
    qDebug().noquote() << "fcmToken="
                              + (session().fcmToken.isEmpty() ? QStringLiteral("none") : QStringLiteral("set"));
    const std::optional<FormBody> form = loginForm(request);
    // This failure is reported before Check_login() returns; the other outcomes arrive through the
    // reply's callback.
    if (!form) {
        qCWarning(lcSignIn) << "The password cipher is not configured; nothing was sent";
        if (done)
            done(LoginOutcome{false, failureMessage()});
        return;
    }
    const QString url = net::apiAddress(QStringLiteral("API/login"));
    const AccountType type = request.type;
    const QString device = request.deviceId;
    net::postForm(url, *form, this, [url, type, device, done = std::move(done)](const net::Reply& reply) {
        // The answer's body holds the account: only its status is logged.
        net::logAnswer(QStringLiteral("POST"), url, net::readAnswer(reply, net::AnswerRule::StatusOnly));
        const LoginAnswer answer = readLoginAnswer(type, reply, device);
        if (answer.kind != LoginAnswer::Kind::Accepted) {
            if (done)
                done(LoginOutcome{false, answer.message});
            return;
        }
        Save_Data(type, answer.account, [done](const SaveResult& result) {
            if (result.kind == SaveResult::Kind::Saved)
                qDebug() << "saved";
            if (done)
                done(result.kind == SaveResult::Kind::Saved ? LoginOutcome{true, successMessage()}
                                                            : LoginOutcome{false, result.message});
        });
    });
}

} // namespace signin
