// The administration's changes to the login sessions: ending a session (it
// stays listed, no longer allowed) and deleting it for good. Both look the
// session up by "id" among the sessions of every kind; an id the server does
// not know is refused with "error" true, as the school's server answers.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <functional>

using namespace routes;

namespace admin_sessions_route {

// The session lists by kind ("طالب", "استاذ"), as the sessions list reads them.
Json* sessionsByKind(SampleData& data)
{
    Json& byKind = data.value("login_sessions");
    return byKind.is_object() ? &byKind : nullptr;
}

// Applies change to the first session with that id; false when there is none.
bool changeSession(SampleData& data, const QString& id, const std::function<void(Json& list, Json::iterator row)>& change)
{
    Json* byKind = sessionsByKind(data);
    if (!byKind || id.isEmpty())
        return false;
    for (Json& list : *byKind) {
        if (!list.is_array())
            continue;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (field(*it, "id") == id) {
                change(list, it);
                return true;
            }
        }
    }
    return false;
}

Response changeAnswer(bool changed)
{
    return json({{"error", !changed}});
}

} // namespace admin_sessions_route

void registerAdminSessionRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Season/Season_Kill"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const bool changed = admin_sessions_route::changeSession(
            data, request.formValue(QStringLiteral("id")), [](Json&, Json::iterator row) { (*row)["state"] = "False"; });
        return admin_sessions_route::changeAnswer(changed);
    });

    server.route(QStringLiteral("API/Admin_kw/Season/Season_Delete"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const bool changed = admin_sessions_route::changeSession(
            data, request.formValue(QStringLiteral("id")), [](Json& list, Json::iterator row) { list.erase(row); });
        return admin_sessions_route::changeAnswer(changed);
    });
}
