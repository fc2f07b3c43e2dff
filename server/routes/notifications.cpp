// The user's notifications: the unseen count and the list per kind ("school",
// "social"), the seen mark, and the session check the client posts at start.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <algorithm>

using namespace routes;

namespace {

// The list of one kind ("school", "social"), or none.
Json* listOf(SampleData& data, const QString& type)
{
    Json& lists = data.value("notifications");
    const std::string key = toStd(type);
    if (!lists.is_object() || !lists.contains(key) || !lists[key].is_array())
        return nullptr;
    return &lists[key];
}

} // namespace

void registerNotificationRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    // The count is always a JSON text: the client drops a number or null.
    server.route(QStringLiteral("API/Notification/Notification_Count.php"), [&data](const RecordedRequest& request) {
        int unseen = 0;
        if (const Json* list = listOf(data, request.queryValue(QStringLiteral("type")))) {
            for (const Json& row : *list) {
                if (field(row, "view_state") != QLatin1String("True"))
                    ++unseen;
            }
        }
        return json({{"total", toStd(QString::number(unseen))}});
    });

    server.route(QStringLiteral("API/Notification/Notifications_Show.php"), [&data](const RecordedRequest& request) {
        const Json* list = listOf(data, request.queryValue(QStringLiteral("type")));
        return json(list ? *list : Json::array());
    });

    server.route(QStringLiteral("API/Notification/Notification_CheckView"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        if (Json* list = listOf(data, request.formValue(QStringLiteral("type")))) {
            for (Json& row : *list)
                row["view_state"] = "True";
        }
        return json({{"error", false}});
    });

    // The session check comes without the shared headers. A student listed in
    // the document "logged_out" (a list of ids; none by default) is told to
    // sign out; everybody else gets "success".
    server.route(QStringLiteral("API/Notification/update_fcm_token"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const Json student = toStd(request.formValue(QStringLiteral("student")));
        const Json& loggedOut = data.value("logged_out");
        if (loggedOut.is_array() && std::find(loggedOut.begin(), loggedOut.end(), student) != loggedOut.end())
            return json({{"status", "logged_out"}});
        const Json& state = data.value("session_state");
        return json({{"status", "success"}, {"state", state.is_null() ? Json("0") : state}});
    }, SchoolServer::HeaderCheck::None);
}
