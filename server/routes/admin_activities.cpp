// The administration's changes to the school activities: adding one with its
// cover as Base64 text in a URL-encoded form, changing one's title and cover,
// deleting one, and adding photos to its photo set (multipart, optionally
// dropping the earlier photos first). Changes are kept in the "activities"
// document that the activity list, the photo list and the likers read.
// Covers are kept under "uploads/activities_student/", an activity's photos
// under "uploads/activities_student/<id>/", with names the server chooses.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_activities_route {

const QString kCoverFolder = QStringLiteral("uploads/activities_student/");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

Json& activitiesDoc(SampleData& data)
{
    Json& doc = data.value("activities");
    if (!doc.is_object())
        doc = Json::object();
    if (!doc["list"].is_array())
        doc["list"] = Json::array();
    return doc;
}

// The list route answers every row's date moved on by the whole hours since
// the sample was written; a row written now is stored that far back so that
// it is answered as new.
QString storedNow()
{
    const QDateTime written(QDate(2025, 12, 14), QTime(13, 0));
    const qint64 hours = written.secsTo(QDateTime::currentDateTime()) / 3600;
    return QDateTime::currentDateTime().addSecs(-hours * 3600).toString(kDateFormat);
}

// A text field of a multipart form (or of a URL-encoded one).
QString textValue(const RecordedRequest& request, const QString& key)
{
    return request.parts.isEmpty() ? request.formValue(key) : request.partValue(key);
}

} // namespace admin_activities_route

void registerAdminActivityRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_activities_route;

    server.route(QStringLiteral("API/Admin_kw/Activities/Activities_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (request.formValue(QStringLiteral("code")).isEmpty())
            return errorAnswer(QStringLiteral("رمز الجلسة مطلوب"));
        const std::optional<QByteArray> image = strictBase64Picture(request.formValue(QStringLiteral("img")));
        if (!image)
            return errorAnswer(QStringLiteral("الصورة غير صالحة"));
        Json& list = activitiesDoc(data)["list"];
        const QString id = nextRowId(list);
        const QString stored = storeUpload(data, kCoverFolder, *image, QStringLiteral("cover.jpg"));
        const Json row = {{"id", toStd(id)},
                          {"title", toStd(request.formValue(QStringLiteral("title")))},
                          {"createdate", toStd(storedNow())},
                          {"image", toStd(stored)},
                          {"total_likes", "0"},
                          {"total_comments", "0"}};
        // The newest activity comes first, as the list pages them.
        list.insert(list.begin(), row);
        return json({{"error", false}, {"img", toStd(stored)}});
    });

    server.route(QStringLiteral("API/Admin_kw/Activities/Activities_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = activitiesDoc(data)["list"];
        const auto row = findById(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return errorAnswer(QStringLiteral("الفعالية غير موجودة"));
        // "old" names the stored cover the new one replaces; it is only
        // checked, never opened.
        if (!isBareFileName(request.formValue(QStringLiteral("old"))))
            return errorAnswer(QStringLiteral("اسم الغلاف القديم غير صالح"));
        const std::optional<QByteArray> image = strictBase64Picture(request.formValue(QStringLiteral("img")));
        if (!image)
            return errorAnswer(QStringLiteral("الصورة غير صالحة"));
        (*row)["title"] = toStd(request.formValue(QStringLiteral("title")));
        (*row)["image"] = toStd(storeUpload(data, kCoverFolder, *image, QStringLiteral("cover.jpg")));
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Activities/Activities_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& doc = activitiesDoc(data);
        Json& list = doc["list"];
        const QString id = request.formValue(QStringLiteral("id"));
        const auto row = findById(list, id);
        if (row == list.end())
            return errorAnswer(QStringLiteral("الفعالية غير موجودة"));
        list.erase(row);
        // Its photos and likers go with it.
        for (const char* kind : {"photos", "likers"}) {
            if (doc.contains(kind) && doc[kind].is_object())
                doc[kind].erase(toStd(id));
        }
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Activities/Activities_image_Update"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMultipartPost(request))
            return *refused;
        Json& doc = activitiesDoc(data);
        const QString id = textValue(request, QStringLiteral("id"));
        if (findById(doc["list"], id) == doc["list"].end())
            return errorAnswer(QStringLiteral("الفعالية غير موجودة"));
        const QList<RecordedPart> files = request.partsNamed(QStringLiteral("files[]"));
        if (files.isEmpty())
            return errorAnswer(QStringLiteral("أختر الصور اولاً"));
        if (!doc["photos"].is_object())
            doc["photos"] = Json::object();
        Json& photos = doc["photos"][toStd(id)];
        if (!photos.is_array() || textValue(request, QStringLiteral("deleteIMG")) == QLatin1String("true"))
            photos = Json::array();
        int next = 0;
        for (const Json& photo : photos)
            next = qMax(next, intValue(field(photo, "id", QStringLiteral("0"))));
        const QString folder = kCoverFolder + id + QLatin1Char('/');
        for (const RecordedPart& part : files)
            photos.push_back({{"id", std::to_string(++next)}, {"image1", toStd(storeUpload(data, folder, part))}});
        return json({{"error", false}});
    });
}
