// The administration's session check. A login session may administer the
// application while its code is one the staff sign-in hands out; the answer
// is then an object, and otherwise the JSON text "False", as the school's
// server answers a session it no longer knows.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_season_route {

// The codes of the staff sign-in answers.
bool isStaffSessionCode(const SampleData& data, const QString& code)
{
    if (code.isEmpty() || code == QLatin1String("null"))
        return false;
    const Json& accounts = data.value("accounts");
    if (!accounts.is_array())
        return false;
    for (const Json& account : accounts) {
        if (field(account, "kind") != QLatin1String("staff") || !account.contains("answer"))
            continue;
        if (field(account["answer"], "code", QString()) == code)
            return true;
    }
    return false;
}

} // namespace admin_season_route

void registerAdminSeasonRoutes(SchoolServer& server)
{
    server.route(QStringLiteral("API/Admin_kw/Season/Check_season"), [&server](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString code = request.formValue(QStringLiteral("code"));
        if (!admin_season_route::isStaffSessionCode(server.data(), code))
            return json("False");
        return json({{"error", false}, {"code", toStd(code)}});
    });
}
