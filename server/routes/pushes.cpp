// Pushes and their withdrawals. A push is stored with the administration's
// notification list; a push to one user of the social features also lands in
// that kind's notification list. A withdrawal removes the push whose values
// it repeats.
//
// The document "push_answer", when a test or the sample data sets it, fixes
// the push's answer: {"status": 500} answers that status (and stores
// nothing unless it is 200), "body" any JSON value to answer, "text" a body
// that is not JSON. Without it an accepted push answers
// {"status": "ok", "message": "تم"}.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

#include <optional>
#include <utility>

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

// The answer the sample data sets for pushes, if any.
std::optional<Response> setPushAnswer(const Json& setting)
{
    if (!setting.is_object())
        return std::nullopt;
    const auto status = setting.find("status");
    const bool statusSet = status != setting.end() && status->is_number_integer();
    Response response = json(Json::object(), statusSet ? status->get<int>() : 200);
    if (const auto text = setting.find("text"); text != setting.end() && text->is_string()) {
        response.body = QByteArray::fromStdString(text->get<std::string>());
        response.contentType = "text/html; charset=utf-8";
    } else if (const auto body = setting.find("body"); body != setting.end()) {
        response.body = QByteArray::fromStdString(body->dump());
    }
    return response;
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
        const std::optional<Response> setAnswer = setPushAnswer(std::as_const(data).value("push_answer"));
        if (setAnswer && setAnswer->status != 200)
            return *setAnswer;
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
        if (setAnswer)
            return *setAnswer;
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
