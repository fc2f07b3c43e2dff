// The administration's changes to the school calendar: adding an event,
// changing one, deleting one and deleting all of them. Changes are kept in
// the "calendar" document that "API/Calender.php" serves, so the next read of
// the calendar (the students' view and the administration's list) shows them.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_calendar_route {

const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

Json& calendarList(SampleData& data)
{
    Json& list = data.value("calendar");
    if (!list.is_array())
        list = Json::array();
    return list;
}

Json::iterator findEvent(Json& list, const QString& id)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_object() && field(*it, "id_calender") == id)
            return it;
    }
    return list.end();
}

QString nextEventId(const Json& list)
{
    int highest = 0;
    for (const Json& row : list)
        highest = qMax(highest, intValue(field(row, "id_calender", QStringLiteral("0"))));
    return QString::number(highest + 1);
}

// The event's title, start and end when the form holds a title that is not
// blank and two date-times in the calendar's form; none otherwise. The end
// may come before the start: it is kept as sent.
struct EventFields {
    QString title;
    QString start;
    QString end;
};

std::optional<EventFields> eventFields(const RecordedRequest& request)
{
    EventFields fields{request.formValue(QStringLiteral("title")), request.formValue(QStringLiteral("start")),
                       request.formValue(QStringLiteral("end"))};
    if (fields.title.trimmed().isEmpty())
        return std::nullopt;
    for (const QString& at : {fields.start, fields.end}) {
        if (!QDateTime::fromString(at, kFormat).isValid())
            return std::nullopt;
    }
    return fields;
}

Response answer(bool error)
{
    return json({{"error", error}});
}

} // namespace admin_calendar_route

void registerAdminCalendarRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_calendar_route;

    server.route(QStringLiteral("API/Admin_kw/Calender/Add_Calender"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const std::optional<EventFields> fields = eventFields(request);
        if (!fields || request.formValue(QStringLiteral("code")).isEmpty())
            return answer(true);
        Json& list = calendarList(data);
        Json row = Json::object();
        row["id_calender"] = toStd(nextEventId(list));
        row["name"] = toStd(fields->title);
        row["start"] = toStd(fields->start);
        row["end"] = toStd(fields->end);
        row["datecreate"] = toStd(QDateTime::currentDateTime().toString(kFormat));
        list.push_back(row);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/Calender/Edit_Calender"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const std::optional<EventFields> fields = eventFields(request);
        if (!fields)
            return answer(true);
        Json& list = calendarList(data);
        const auto row = findEvent(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return answer(true);
        (*row)["name"] = toStd(fields->title);
        (*row)["start"] = toStd(fields->start);
        (*row)["end"] = toStd(fields->end);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/Calender/Delete_Calender"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = calendarList(data);
        const auto row = findEvent(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return answer(true);
        list.erase(row);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/Calender/Delete_All_Calender"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (request.formValue(QStringLiteral("code")).isEmpty())
            return answer(true);
        calendarList(data) = Json::array();
        return answer(false);
    });
}
