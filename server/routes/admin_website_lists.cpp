// The administration's deletions of news items and events. The item is found
// by its id and leaves the public lists; the picture it names goes with it
// when this run stored it. The file name the client sends back ("oldImg",
// "posterOld") is only checked, never used as a path: the record names the
// file. An event's photos go with the event.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_website_lists_route {

const QString kNewsFolder = QStringLiteral("uploads/News/");
const QString kPosterFolder = QStringLiteral("uploads/Events/Posters/");

// A name sent back may be empty (an item without a picture) but never a path.
bool acceptableName(const QString& name)
{
    return name.isEmpty() || isBareFileName(name);
}

} // namespace admin_website_lists_route

void registerAdminWebsiteDeleteRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_website_lists_route;

    server.route(QStringLiteral("API/Admin_kw/News/News_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (!acceptableName(request.formValue(QStringLiteral("oldImg"))))
            return errorAnswer(QStringLiteral("اسم الصورة غير صالح"));
        Json& list = arrayDocument(data, "news");
        const auto row = findById(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return errorAnswer(QStringLiteral("الخبر غير موجود"));
        const QString image = field(*row, "image1", QString());
        list.erase(row);
        forgetUnlessNamed(data, list, "image1", kNewsFolder, image);
        return json({{"error", false}, {"msg", "تم الحذف"}});
    });

    server.route(QStringLiteral("API/Admin_kw/Event/Event_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (!acceptableName(request.formValue(QStringLiteral("posterOld"))))
            return errorAnswer(QStringLiteral("اسم الملصق غير صالح"));
        Json& list = arrayDocument(data, "events");
        const QString id = request.formValue(QStringLiteral("id"));
        const auto row = findById(list, id);
        if (row == list.end())
            return errorAnswer(QStringLiteral("الحدث غير موجود"));
        const QString poster = field(*row, "Poster", QString());
        list.erase(row);
        forgetUnlessNamed(data, list, "Poster", kPosterFolder, poster);
        // Its photo album goes with it.
        Json& photos = data.value("event_photos");
        if (photos.is_object() && photos.contains(toStd(id))) {
            const QString folder = QStringLiteral("uploads/Events/") + id + QLatin1Char('/');
            for (const Json& photo : photos[toStd(id)]) {
                const QString name = field(photo, "image1", QString());
                if (isBareFileName(name))
                    data.removeFile(folder + name);
            }
            photos.erase(toStd(id));
        }
        return json({{"error", false}, {"msg", "تم الحذف"}});
    });
}
