// The administration's students: the season's list page by page, by a search
// text or by class, and the deletion of one student.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_student_routes {

Json& studentsOf(SampleData& data)
{
    Json& list = data.value("admin_students");
    if (!list.is_array())
        list = Json::array();
    return list;
}

// "type=sort": the students of the class whose id is "s". Otherwise
// ("search", also for the whole list) the students whose name or user name
// holds "s"; an empty text matches everybody.
bool matches(const Json& row, bool sort, const QString& text)
{
    if (sort)
        return field(row, "class_id") == text;
    return text.isEmpty() || field(row, "stud_name").contains(text, Qt::CaseInsensitive)
        || field(row, "stud_username").contains(text, Qt::CaseInsensitive);
}

} // namespace admin_student_routes

void registerAdminStudentRoutes(SchoolServer& server)
{
    using namespace admin_student_routes;
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Student/Student_Search.php"), [&data](const RecordedRequest& request) {
        const QString text = request.queryValue(QStringLiteral("s")).trimmed();
        const bool sort = request.queryValue(QStringLiteral("type")) == QLatin1String("sort");
        Json rows = Json::array();
        for (const Json& row : studentsOf(data)) {
            if (matches(row, sort, text))
                rows.push_back(row);
        }
        return json(page(rows, request));
    });

    // "id" names the student. "old" (the photo's file name, "null" for none)
    // is only recorded: the sample photos are shared between rows.
    server.route(QStringLiteral("API/Admin_kw/Student/Student_Delete"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString id = request.formValue(QStringLiteral("id"));
        Json& students = studentsOf(data);
        for (auto it = students.begin(); it != students.end(); ++it) {
            if (!id.isEmpty() && field(*it, "stud_id") == id) {
                students.erase(it);
                return json({{"error", false}});
            }
        }
        return json({{"error", true}});
    });
}
