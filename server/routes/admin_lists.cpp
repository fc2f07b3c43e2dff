// The administration's lists: announcements, staff files, grade files, weekly
// reports, login sessions, teaching units, contact messages,
// registered users, videos, classes, staff, the notification tabs with their
// totals and the deletion of all notifications, and the dashboard totals.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace {

// Gives a reference into the stored document rather than a copy. A document that is not an array
// reads as an empty list, so callers can loop over, filter or page the result without checking it.
const Json& listOf(const SampleData& data, const char* name)
{
    // Static because the function returns a reference: a plain local array would be gone by the
    // time the caller reads it.
    static const Json none = Json::array();
    const Json& list = data.value(name);
    return list.is_array() ? list : none;
}

// Copies the rows that pass the test into a new array, in stored order, so the stored document
// stays as it was.
Json where(const Json& list, const std::function<bool(const Json&)>& keep)
{
    Json rows = Json::array();
    for (const Json& row : list) {
        if (keep(row))
            rows.push_back(row);
    }
    return rows;
}

// A query filter that is given and not empty.
std::optional<QString> filterOf(const RecordedRequest& request, const QString& key)
{
    // A key that is absent and one sent empty give the same answer, so "class=" filters nothing.
    if (!request.hasQuery(key) || request.queryValue(key).isEmpty())
        return std::nullopt;
    return request.queryValue(key);
}

bool isStudentNotification(const Json& row)
{
    return field(row, "type") == QLatin1String("student");
}

// The comparison is exact and case counts: a row holding "true" is treated as not seen.
bool seen(const Json& row)
{
    return field(row, "view_state") == QLatin1String("True");
}

} // namespace

// The handlers keep a reference to the server's data and look their document up on each request,
// so a change made by one handler shows in the next answer of another.
void registerAdminListRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    // The handlers outlive this function. They may hold "data" because it is itself a reference to
    // the server's object, and they copy only the pointer "document", so the name passed in must
    // be a string literal or live equally long.
    auto pagedList = [&server, &data](const QString& path, const char* document) {
        server.route(path, [&data, document](const RecordedRequest& request) {
            return json(page(listOf(data, document), request));
        });
    };
    pagedList(QStringLiteral("API/Admin_kw/Degree/Degree_Show.php"), "admin_degrees");
    pagedList(QStringLiteral("API/Admin_kw/Report/Report_Show.php"), "admin_reports");
    pagedList(QStringLiteral("API/Admin_kw/Users/Users_List.php"), "web_users");
    pagedList(QStringLiteral("API/Admin_kw/Videos/Video_Show.php"), "videos");

    server.route(QStringLiteral("API/Admin_kw/Ads/Ads_Show.php"), [&data](const RecordedRequest& request) {
        const std::optional<QString> cls = filterOf(request, QStringLiteral("class"));
        // Filtering comes before paging, so the pages are cut from the matching rows only. Without
        // a class every row is kept.
        return json(page(where(listOf(data, "admin_ads"), [&cls](const Json& row) {
            return !cls || sameText(field(row, "class"), *cls);
        }), request));
    });

    server.route(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Show.php"), [&data](const RecordedRequest& request) {
        const std::optional<QString> staff = filterOf(request, QStringLiteral("staffID"));
        const std::optional<QString> cls = filterOf(request, QStringLiteral("class"));
        // Filters combine with "and", and one that is not given lets every row through: a staffID
        // without a class lists that uploader's files for all classes.
        return json(page(where(listOf(data, "staff_files"), [&](const Json& row) {
            // The uploader's staff id is the row's "ads_data".
            return (!staff || field(row, "ads_data") == *staff) && (!cls || sameText(field(row, "class"), *cls));
        }), request));
    });

    server.route(QStringLiteral("API/Admin_kw/Season/Season_Show.php"), [&data](const RecordedRequest& request) {
        // This document is an object of lists, one under each kind, and the query's "x" picks the
        // list.
        const Json& byKind = data.value("login_sessions");
        const std::string kind = toStd(request.queryValue(QStringLiteral("x")));
        // The check must come before the lookup below: reading a missing key with [] on a constant
        // Json object is not allowed and adds no entry.
        if (!byKind.is_object() || !byKind.contains(kind))
            return json(Json::array());
        return json(page(byKind[kind], request));
    });

    server.route(QStringLiteral("API/Admin_kw/Unit/Unit_Show.php"), [&data](const RecordedRequest& request) {
        const std::optional<QString> subject = filterOf(request, QStringLiteral("subjectID"));
        const std::optional<QString> cls = filterOf(request, QStringLiteral("class"));
        return json(page(where(listOf(data, "admin_units"), [&](const Json& row) {
            return (!subject || field(row, "subjectID") == *subject) && (!cls || sameText(field(row, "class"), *cls));
        }), request));
    });

    // Messages sent through the contact form during the run come first.
    server.route(QStringLiteral("API/Admin_kw/Contact/Contact_List.php"), [&data](const RecordedRequest& request) {
        Json rows = Json::array();
        const Json& sent = data.value("contact_messages");
        if (sent.is_array()) {
            // Walks from the end, so the message stored last is listed first.
            for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
                // The sender as the administration list shows it: name, user
                // name and picture from the student records.
                const QString sender = field(*it, "id");
                // Starts as an empty object, because value() works on objects only. When no
                // student matches, the three fields taken from it become null.
                Json student = Json::object();
                // The loop runs to the end, so of several records with the same "stud_id" the last
                // one is used.
                for (const Json& row : listOf(data, "admin_students")) {
                    if (field(row, "stud_id") == sender)
                        student = row;
                }
                // The sender's id fills "id", "user" and "name" alike, and the subject is answered
                // under two spellings. A stored message must have "id", "subject" and "message",
                // since they are read with [] from constant data.
                rows.push_back({{"id", (*it)["id"]}, {"user", (*it)["id"]}, {"name", (*it)["id"]},
                                {"subject", (*it)["subject"]}, {"message", (*it)["message"]}, {"date", ""},
                                {"fullname", student.value("stud_name", Json(nullptr))},
                                {"username", student.value("stud_username", Json(nullptr))},
                                {"image1", student.value("image1", Json(nullptr))},
                                {"Subject", (*it)["subject"]}});
            }
        }
        for (const Json& row : listOf(data, "admin_contacts"))
            rows.push_back(row);
        // Paged after joining, so sent and sample messages count as one list and a page may hold
        // both.
        return json(page(rows, request));
    });

    server.route(QStringLiteral("API/Admin_kw/Class/Class_Show.php"), [&data](const RecordedRequest&) {
        return json(listOf(data, "admin_classes"));
    });

    server.route(QStringLiteral("API/Admin_kw/Staff/Staff_show.php"), [&data](const RecordedRequest&) {
        return json(listOf(data, "admin_staff"));
    });

    server.route(QStringLiteral("API/Admin_kw/Notification/Notification.php"), [&data](const RecordedRequest& request) {
        const Json& rows = listOf(data, "admin_notifications");
        const QString type = request.queryValue(QStringLiteral("type"));
        // These three tests split the rows without overlap: student rows by whether they were
        // seen, and the rest together, whatever their view state. The totals and the tabs use the
        // same tests, so their numbers agree.
        auto studentSeen = [](const Json& row) { return isStudentNotification(row) && seen(row); };
        auto studentNotSeen = [](const Json& row) { return isStudentNotification(row) && !seen(row); };
        auto other = [](const Json& row) { return !isStudentNotification(row); };
        if (type == QLatin1String("total")) {
            // Counts the whole filtered list, not one page, and gives the number as text. With two
            // seen student rows, one unseen and four others, the answer holds "2", "1" and "4",
            // each inside its own "total" object.
            auto total = [&rows](const std::function<bool(const Json&)>& keep) {
                return Json{{"total", toStd(QString::number(where(rows, keep).size()))}};
            };
            return json({{"see", total(studentSeen)}, {"not", total(studentNotSeen)}, {"other", total(other)}});
        }
        if (type == QLatin1String("studentView"))
            return json(page(where(rows, studentSeen), request));
        if (type == QLatin1String("studentNot"))
            return json(page(where(rows, studentNotSeen), request));
        // Despite its name, "all" lists only the rows that are not for students.
        if (type == QLatin1String("all"))
            return json(page(where(rows, other), request));
        return Response::error(422, QStringLiteral("unknown type"));
    });

    server.route(QStringLiteral("API/Admin_kw/Notification/Notification_Delete_all"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        // Only the exact text "true" deletes; a missing or different value answers an error and
        // leaves the list alone.
        if (request.formValue(QStringLiteral("delete_all")) != QLatin1String("true"))
            return json({{"error", true}});
        // Stores an empty array in place of the list, which empties all three tabs at once and
        // brings their totals to "0".
        data.value("admin_notifications") = Json::array();
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Total/Total.php"), [&data](const RecordedRequest& request) {
        const Json& totals = data.value("dashboard");
        // Every value other than "all", a missing one included, means today's totals.
        const std::string type = request.queryValue(QStringLiteral("type")) == QLatin1String("all") ? "all" : "today";
        if (!totals.is_object() || !totals.contains(type))
            return Response::error(500, QStringLiteral("no totals"));
        return json(totals[type]);
    });
}
