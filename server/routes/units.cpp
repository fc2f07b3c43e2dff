// The teaching-unit documents, "API/activities.php", one kind ("type") at a
// time: a student's query names the class ("class"), an administrator's
// carries "admin=true" and gets every class; "subjectID" narrows to one
// subject. Rows of data/units.json keep their class and kind on the server.
// Their dates were written around 14 December 2025 at 13:00 and are answered
// moved by whole hours, so that the newest are recent. Their files are under
// files/uploads/activities/.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace units_route {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool meant(const Json& row, const RecordedRequest& request)
{
    if (field(row, "type") != request.queryValue(QStringLiteral("type")))
        return false;
    if (request.hasQuery(QStringLiteral("subjectID"))
        && field(row, "subjectID") != request.queryValue(QStringLiteral("subjectID")))
        return false;
    if (request.queryValue(QStringLiteral("admin")) == QLatin1String("true"))
        return true;
    return request.hasQuery(QStringLiteral("class"))
           && sameText(field(row, "class"), request.queryValue(QStringLiteral("class")));
}

} // namespace units_route

void registerUnitRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    server.route(QStringLiteral("API/activities.php"), [&data](const RecordedRequest& request) {
        const Json& rows = data.value("units");
        Json selected = Json::array();
        if (!rows.is_array())
            return json(selected);
        const qint64 hours = QDateTime(QDate(2025, 12, 14), QTime(13, 0)).secsTo(QDateTime::currentDateTime()) / 3600;
        const bool admin = request.queryValue(QStringLiteral("admin")) == QLatin1String("true");
        for (Json row : rows) {
            if (!units_route::meant(row, request))
                continue;
            row.erase("type");
            const QDateTime at = QDateTime::fromString(field(row, "datacreate"), units_route::kDateFormat);
            if (at.isValid() && hours != 0)
                row["datacreate"] = toStd(at.addSecs(hours * 3600).toString(units_route::kDateFormat));
            if (!admin)
                row.erase("class");
            selected.push_back(row);
        }
        return json(selected);
    });
}
