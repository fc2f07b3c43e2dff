// Pushes and their withdrawals. A push is stored with the administration's
// notification list; a push to one user of the social features also lands in
// that kind's notification list. A withdrawal removes the push whose values
// it repeats.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace {

const char* const kMatchKeys[] = {"type", "body", "user", "data", "fromUser"};

Json& listOf(Json& document)
{
    if (!document.is_array())
        document = Json::array();
    return document;
}

bool matches(const Json& row, const RecordedRequest& request)
{
    for (const char* key : kMatchKeys) {
        if (field(row, key) != request.formValue(QString::fromLatin1(key)))
            return false;
    }
    return true;
}

void removeFirstMatch(Json& list, const RecordedRequest& request)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (matches(*it, request)) {
            list.erase(it);
            return;
        }
    }
}

} // namespace

void registerPushRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Notification/Notification"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString type = request.formValue(QStringLiteral("type"));
        if (type.isEmpty() || request.formValue(QStringLiteral("body")).isEmpty())
            return json({{"status", "error"}, {"message", "type and body are required"}});
        Json& pushes = listOf(data.value("pushes"));
        Json& admin = listOf(data.value("admin_notifications"));
        int highest = 0;
        for (const Json& row : admin)
            highest = std::max(highest, intValue(field(row, "id")));
        Json row = Json::object();
        row["id"] = toStd(QString::number(highest + 1));
        for (const auto& [key, value] : request.form())
            row[toStd(key)] = toStd(value);
        if (!row.contains("payload"))
            row["payload"] = nullptr;
        row["view_state"] = "False";
        row["date"] = toStd(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        pushes.push_back(row);
        admin.insert(admin.begin(), row);
        if (type == QLatin1String("user")) {
            Json& lists = data.value("notifications");
            if (lists.is_object())
                listOf(lists["social"]).insert(listOf(lists["social"]).begin(), row);
        }
        return json({{"status", "ok"}, {"message", "تم"}});
    });

    server.route(QStringLiteral("API/Notification/remove_Notification"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        removeFirstMatch(listOf(data.value("pushes")), request);
        removeFirstMatch(listOf(data.value("admin_notifications")), request);
        Json& lists = data.value("notifications");
        if (lists.is_object() && lists.contains("social"))
            removeFirstMatch(listOf(lists["social"]), request);
        return json({{"status", "ok"}});
    });
}
