// The student area's activities: the list by page ("API/activities_student.php";
// a signed-in student, "login=true" with "id", gets "user_like_status" "1"
// on the rows they liked), the like toggle of a student
// ("API/Student/activities_student_like"), an activity's photos (query "id")
// and the students who liked it (query "x"). data/activities.json holds the
// rows ("list"), the photos and likers by activity id and the likes by
// student id ("liked"); the toggle changes the last two and the row's count
// for the rest of the run. The rows' dates were written around 14 December
// 2025 at 13:00 and are answered moved by whole hours.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace activities_route {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool likedBy(const Json& doc, const QString& student, const QString& activity)
{
    const Json liked = doc.value("liked", Json::object()).value(toStd(student), Json::array());
    for (const Json& id : liked) {
        if (textOf(id) == activity)
            return true;
    }
    return false;
}

Json answered(Json row, qint64 hours, bool liked)
{
    const QDateTime at = QDateTime::fromString(field(row, "createdate"), kDateFormat);
    if (at.isValid() && hours != 0)
        row["createdate"] = toStd(at.addSecs(hours * 3600).toString(kDateFormat));
    if (liked)
        row["user_like_status"] = "1";
    return row;
}

// The list under key of the map under name, by id; [] when there is none.
Json byId(const Json& doc, const char* name, const QString& id)
{
    return doc.value(name, Json::object()).value(toStd(id), Json::array());
}

} // namespace activities_route

void registerActivityRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/activities_student.php"), [&data](const RecordedRequest& request) {
        const Json& doc = data.value("activities");
        const Json rows = doc.is_object() ? doc.value("list", Json::array()) : Json::array();
        const bool student = request.queryValue(QStringLiteral("login")) == QLatin1String("true");
        const QString id = request.queryValue(QStringLiteral("id"));
        const QDateTime written(QDate(2025, 12, 14), QTime(13, 0));
        const qint64 hours = written.secsTo(QDateTime::currentDateTime()) / 3600;
        Json selected = Json::array();
        for (const Json& row : rows)
            selected.push_back(activities_route::answered(
                row, hours, student && activities_route::likedBy(doc, id, field(row, "id"))));
        return json(page(selected, request));
    });

    server.route(QStringLiteral("API/Student/activities_student_like"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString activity = request.formValue(QStringLiteral("activitie"));
        const QString student = request.formValue(QStringLiteral("student"));
        Json& doc = data.value("activities");
        if (!doc.is_object() || activity.isEmpty() || student.isEmpty() || student == QLatin1String("null"))
            return json(Json{{"status", false}}, 400);
        Json& liked = doc["liked"][toStd(student)];
        if (!liked.is_array())
            liked = Json::array();
        const bool was = activities_route::likedBy(doc, student, activity);
        if (was) {
            Json kept = Json::array();
            for (const Json& id : liked) {
                if (textOf(id) != activity)
                    kept.push_back(id);
            }
            liked = kept;
        } else {
            liked.push_back(toStd(activity));
        }
        // The likers list follows, as a school server's does.
        Json& likers = doc["likers"][toStd(activity)];
        if (!likers.is_array())
            likers = Json::array();
        Json others = Json::array();
        for (const Json& liker : likers) {
            if (field(liker, "stud_id") != student)
                others.push_back(liker);
        }
        if (!was)
            others.push_back(Json{{"stud_id", toStd(student)}});
        likers = others;
        for (Json& row : doc["list"]) {
            if (field(row, "id") != activity || field(row, "total_likes") == QLatin1String("null"))
                continue;
            row["total_likes"] = std::to_string(std::max(0, intValue(field(row, "total_likes")) + (was ? -1 : 1)));
        }
        return json(Json{{"status", true}, {"liked", !was}});
    });

    server.route(QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php"), [&data](const RecordedRequest& request) {
        return json(activities_route::byId(data.value("activities"), "photos", request.queryValue(QStringLiteral("id"))));
    });

    server.route(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php"), [&data](const RecordedRequest& request) {
        return json(activities_route::byId(data.value("activities"), "likers", request.queryValue(QStringLiteral("x"))));
    });
}
