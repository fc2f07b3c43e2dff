// Sign-in. The password arrives Salsa20-encrypted (Base64); the form is read
// as PHP reads it, so a "+" of the Base64 text that was not percent-encoded
// becomes a blank and the password no longer matches. An account answers
// only for its own kind: "طالب" (student) or "استاذ" (staff).

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace {

const QString kStudentType = QStringLiteral("طالب");
const QString kStaffType = QStringLiteral("استاذ");

} // namespace

void registerLoginRoutes(SchoolServer& server)
{
    server.route(QStringLiteral("API/login"), [&server](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString userName = request.formValue(QStringLiteral("usernamexmoro")).trimmed();
        const QString type = request.formValue(QStringLiteral("typexmoro"));
        const QString password = server.decryptPassword(request.formValue(QStringLiteral("passxmoro")));
        const char* kind = type == kStudentType ? "student" : type == kStaffType ? "staff" : nullptr;

        if (kind && !userName.isEmpty() && !password.isEmpty()) {
            for (const Json& account : server.data().value("accounts")) {
                if (field(account, "kind") == QLatin1String(kind) && sameText(field(account, "username"), userName)
                    && field(account, "password") == password)
                    return json(account.value("answer", Json::object()));
            }
        }
        // A refusal is an answer without "id".
        return json({{"error", true}, {"message", "اسم المستخدم او كلمة المرور غير صحيحة"}});
    });
}
