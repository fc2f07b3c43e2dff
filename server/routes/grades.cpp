// The student area's per-student PDF lists, each answered whole (no paging):
// grade files "API/Degree_show_pdf.php" (the student's id under "id") and
// weekly reports "API/student_report.php" (under "xs"); "admin=true" gets
// every student's rows. The student's id wins over "admin". The rows of
// data/grades.json were written around 14 December 2025 and are answered
// moved by whole days so that they stay recent; a row whose date does not
// read keeps it as it is.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace grades_route {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

Json selectedRows(const Json& rows, const RecordedRequest& request, const QString& idKey, const char* dateKey)
{
    Json selected = Json::array();
    if (!rows.is_array())
        return selected;
    const bool byStudent = request.hasQuery(idKey);
    const bool admin = request.queryValue(QStringLiteral("admin")) == QLatin1String("true");
    if (!byStudent && !admin)
        return selected;
    const QString student = request.queryValue(idKey);
    const qint64 days = QDate(2025, 12, 14).daysTo(QDate::currentDate());
    for (Json row : rows) {
        if (byStudent && field(row, "student") != student)
            continue;
        const QDateTime at = QDateTime::fromString(field(row, dateKey), kDateFormat);
        if (at.isValid() && days != 0)
            row[dateKey] = toStd(at.addDays(days).toString(kDateFormat));
        selected.push_back(row);
    }
    return selected;
}

} // namespace grades_route

void registerGradeRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Degree_show_pdf.php"), [&data](const RecordedRequest& request) {
        return json(grades_route::selectedRows(data.value("grades").value("grade_files", Json::array()), request, QStringLiteral("id"), "createdate"));
    });
    server.route(QStringLiteral("API/student_report.php"), [&data](const RecordedRequest& request) {
        return json(grades_route::selectedRows(data.value("grades").value("weekly_reports", Json::array()), request, QStringLiteral("xs"), "datecreate"));
    });
}
