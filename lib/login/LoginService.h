#pragma once
// Sign-in without its screen: the request of Check_login, the reading of
// the answer and Save_Data, which stores the account under the slot rules.
// Success is reported only once the account is stored. Neither the password
// (in any form) nor the answer's body is ever logged.

#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace signin {

enum class AccountType { Student, Staff };

// "طالب" and "استاذ", as the drop-down shows them and the server expects.
QString accountTypeText(AccountType type);
std::optional<AccountType> accountTypeFromText(const QString& text);

// The messages of the sign-in.
QString successMessage();          // "تم تسجيل الدخول بنجاح"
QString wrongCredentialsMessage(); // "تاكد من كلمة المرور او اسم المستخدم"
QString connectionMessage();       // "تاكد من الاتصال بالانترنيت"
QString throttledMessage();        // "تم إيقاف تسجيل الدخول مؤقتًا، الرجاء المحاولة لاحقًا"
QString failureMessage();          // "تاكد من كلمة المرور و اسم المستخدم"
QString storeFailureMessage();     // the account could not be stored

// The branch name stored when the answer has none.
QString defaultBranchName();

// This computer's id as the sign-in sends it ("code"): derived from the
// machine's id for this application only, so the machine's own id never
// leaves it.
QString deviceId();

// The values of a successful answer, each as its text ("null" when absent).
struct LoginAccount {
    QString id;
    QString name;
    QString image1;
    QString username;
    QString level;      // "class" (students)
    QString birthday;   // birth year (students)
    QString type;       // staff role (staff)
    QString code;       // season code; the device id when absent
    QString branch;     // "1" when absent
    QString branchName; // defaultBranchName() when absent
};

struct LoginRequest {
    QString userName;
    QString password;
    AccountType type = AccountType::Student;
    QString deviceId;
};

// The form of "API/login", in its order; none when the password cannot be
// encrypted (the cipher is not configured).
std::optional<FormBody> loginForm(const LoginRequest& request);

struct LoginAnswer {
    enum class Kind { Accepted, Refused, Throttled, ServerError, NoConnection, Malformed };
    Kind kind = Kind::Malformed;
    QString message;      // what the user is told when not accepted
    LoginAccount account; // when accepted
};
LoginAnswer readLoginAnswer(AccountType type, const net::Reply& reply, const QString& deviceId);

struct SaveResult {
    enum class Kind { Saved, SlotsFull, StoreFailed };
    Kind kind = Kind::StoreFailed;
    // The slot the new student took (1), or the slot the former active
    // student went to when the new one took slot 1 from them (2 or 3).
    int movedToSlot = 0;
    QString message;
};

// Stores the account and, once stored, sets the session values. A student
// always becomes slot 1 (the active student); the student who was active
// moves to the next free slot (or to the slot that already held the new
// student), with the branch keys of each slot kept apart. With three other
// students stored nothing is written and SlotsFull comes back.
void Save_Data(AccountType type, const LoginAccount& account, std::function<void(SaveResult)> done);

struct LoginOutcome {
    bool signedIn = false;
    QString message;
};

// Check_login: posts the sign-in, reads the answer and stores the account.
// Requests end when the service is destroyed.
class LoginService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Check_login(const LoginRequest& request, std::function<void(LoginOutcome)> done);
};

} // namespace signin
