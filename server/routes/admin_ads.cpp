// The administration's changes to announcements and staff files: the title
// and description edited, an announcement deleted together with the pictures
// and files the run stored for it, and the students who viewed one. Changes
// are kept in the "admin_ads" and "staff_files" documents the lists serve;
// viewers come from "ads_views", keyed by the announcement's id.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_ads_route {

const QString kAdsFolder = QStringLiteral("uploads/ads/");

Json& adsDocument(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

Json::iterator findAd(Json& list, const QString& id)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_object() && field(*it, "ads_id") == id)
            return it;
    }
    return list.end();
}

// "ads_id", "ads_title", "ads_desc": the texts as sent, blanks kept.
Response editRow(SampleData& data, const char* document, const RecordedRequest& request)
{
    if (auto refused = requireMethod(request, {"POST"}))
        return *refused;
    Json& list = admin_ads_route::adsDocument(data, document);
    const auto row = admin_ads_route::findAd(list, request.formValue(QStringLiteral("ads_id")));
    if (row == list.end())
        return json({{"error", true}, {"msg", "الاعلان غير موجود"}});
    (*row)["ads_title"] = toStd(request.formValue(QStringLiteral("ads_title")));
    (*row)["ads_desc"] = toStd(request.formValue(QStringLiteral("ads_desc")));
    return json({{"error", false}});
}

} // namespace admin_ads_route

void registerAdminAdsRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Ads/Ads_Edit"), [&data](const RecordedRequest& request) {
        return admin_ads_route::editRow(data, "admin_ads", request);
    });

    server.route(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Edit"), [&data](const RecordedRequest& request) {
        return admin_ads_route::editRow(data, "staff_files", request);
    });

    server.route(QStringLiteral("API/Admin_kw/Ads/Ads_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = admin_ads_route::adsDocument(data, "admin_ads");
        const QString id = request.formValue(QStringLiteral("ads_id"));
        const auto row = admin_ads_route::findAd(list, id);
        if (row == list.end())
            return json({{"error", true}, {"msg", "الاعلان غير موجود"}});
        list.erase(row);
        // "img" repeats the row's "files": only bare names, and only as keys
        // among the files this run stored (a video link names none).
        for (const auto& [key, value] : request.form()) {
            if (key != QLatin1String("img"))
                continue;
            for (const QString& name : value.split(QLatin1Char(','))) {
                if (isBareFileName(name))
                    data.removeFile(admin_ads_route::kAdsFolder + name);
            }
        }
        Json& views = data.value("ads_views");
        if (views.is_object())
            views.erase(toStd(id));
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Ads/Ads_Views.php"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"GET"}))
            return *refused;
        const Json& views = data.value("ads_views");
        const std::string id = toStd(request.queryValue(QStringLiteral("x")));
        if (!views.is_object() || !views.contains(id) || !views[id].is_array())
            return json(Json::array());
        return json(views[id]);
    });
}
