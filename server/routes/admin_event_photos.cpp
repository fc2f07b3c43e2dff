// The administration's upload of an event's photos (multipart). The photos
// are kept under "uploads/Events/<id>/" with names the server chooses and
// join the list the public event details read ("event_photos", keyed by the
// event id); "deleteIMG" "true" drops the earlier photos first.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_event_photos_route {

const QString kFolder = QStringLiteral("uploads/Events/");

bool eventExists(const Json& events, const QString& id)
{
    if (!events.is_array())
        return false;
    for (const Json& event : events) {
        if (event.is_object() && field(event, "id") == id)
            return true;
    }
    return false;
}

// Forgets the photos uploaded during the run among photos; the sample's
// own files stay on disk.
void dropStored(SampleData& data, const QString& folder, const Json& photos)
{
    if (!photos.is_array())
        return;
    for (const Json& photo : photos) {
        const QString name = field(photo, "image1", QString());
        if (isBareFileName(name))
            data.removeFile(folder + name);
    }
}

} // namespace admin_event_photos_route

void registerAdminEventPhotoRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_event_photos_route;

    server.route(QStringLiteral("API/Admin_kw/Event/Event_image_Update"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMultipartPost(request))
            return *refused;
        // The id becomes a folder name: only the id of a known event will do.
        const QString id = request.partValue(QStringLiteral("id"));
        if (!isBareFileName(id) || !eventExists(data.value("events"), id))
            return errorAnswer(QStringLiteral("الحدث غير موجود"));
        const QList<RecordedPart> files = request.partsNamed(QStringLiteral("files[]"));
        if (files.isEmpty())
            return errorAnswer(QStringLiteral("أختر الصور اولاً"));
        for (const RecordedPart& part : files) {
            if (part.bytes.isEmpty())
                return errorAnswer(QStringLiteral("ملف فارغ"));
        }
        Json& byEvent = data.value("event_photos");
        if (!byEvent.is_object())
            byEvent = Json::object();
        Json& photos = byEvent[toStd(id)];
        const QString folder = kFolder + id + QLatin1Char('/');
        if (!photos.is_array() || request.partValue(QStringLiteral("deleteIMG")) == QLatin1String("true")) {
            dropStored(data, folder, photos);
            photos = Json::array();
        }
        for (const RecordedPart& part : files)
            photos.push_back({{"image1", toStd(storeUpload(data, folder, part))}});
        return json({{"error", false}, {"msg", "تم اضافة الصور بنجاح"}});
    });
}
