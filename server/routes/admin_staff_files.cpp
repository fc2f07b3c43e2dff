// The staff files' deletion and the upload totals per staff member. Rows live
// in the "staff_files" document that the staff file list serves; the totals
// are counted from it at each request, so uploads of the run count at once.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QStringList>

using namespace routes;

namespace admin_staff_files_route {

const QString kFolder = QStringLiteral("uploads/ads_staff/");

Json& fileList(SampleData& data)
{
    Json& list = data.value("staff_files");
    if (!list.is_array())
        list = Json::array();
    return list;
}

// "image1" as the list rows give it: the file name, or "" when none.
std::string avatarOf(const Json& row)
{
    const Json* image = row.contains("image1") ? &row["image1"] : nullptr;
    if (!image || !image->is_string())
        return {};
    return image->get<std::string>();
}

} // namespace admin_staff_files_route

void registerAdminStaffFileRoutes(SchoolServer& server)
{
    using namespace admin_staff_files_route;
    SampleData& data = server.data();

    // "img" names the row's files: each bare name that the row itself held
    // is forgotten among the run's uploads; nothing on disk is touched.
    server.route(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = fileList(data);
        const QString id = request.formValue(QStringLiteral("ads_id"));
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!it->is_object() || id.isEmpty() || field(*it, "ads_id") != id)
                continue;
            const QStringList held = field(*it, "files", QString()).split(QLatin1Char(','));
            list.erase(it);
            for (const QString& name : request.formValue(QStringLiteral("img")).split(QLatin1Char(','))) {
                if (isBareFileName(name) && held.contains(name))
                    data.removeFile(kFolder + name);
            }
            return json({{"error", false}});
        }
        return json({{"error", true}, {"msg", "الملف غير موجود"}});
    });

    server.route(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Total.php"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"GET"}))
            return *refused;
        const Json& staff = data.value("admin_staff");
        const Json& files = fileList(data);
        Json rows = Json::array();
        if (!staff.is_array())
            return json(rows);
        for (const Json& member : staff) {
            if (!member.is_object())
                continue;
            const QString id = field(member, "id");
            int total = 0;
            for (const Json& row : files) {
                if (row.is_object() && field(row, "ads_data") == id)
                    ++total;
            }
            rows.push_back({{"id", toStd(id)},
                            {"name", toStd(field(member, "name", QString()))},
                            {"type", toStd(field(member, "type", QString()))},
                            {"image1", avatarOf(member)},
                            {"total", std::to_string(total)}});
        }
        return json(rows);
    });
}
