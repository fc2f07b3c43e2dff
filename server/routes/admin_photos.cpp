// The photo galleries' administration: filing photos under a gallery,
// deleting them, and uploading new ones into a gallery. The changes show in
// "API/Photos_show.php" (the "photos" document).
//
// The lists of ids and names arrive printed as the client holds them:
// "[12, 15]" and ["a.jpg", "b.png"]. They are read strictly: an id is a whole
// number, a name lies between double quotes and holds none; anything else
// refuses the whole change.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QRegularExpression>

#include <algorithm>

using namespace routes;

namespace admin_photos_route {

const QString kPhotoFolder = QStringLiteral("Photos/");

Response refusal(const QString& message)
{
    return json({{"error", true}, {"msg", toStd(message)}});
}

// The values of a printed list whose items match item (one capture group:
// the value); none when text is not such a list or the list is empty.
std::optional<QStringList> printedList(const QString& text, const QString& item)
{
    const QRegularExpression list(QRegularExpression::anchoredPattern(
        QStringLiteral("\\s*\\[\\s*%1(\\s*,\\s*%1)*\\s*\\]\\s*").arg(item)));
    if (!list.match(text).hasMatch())
        return std::nullopt;
    // Items hold neither a comma outside quotes nor a quote, so every match
    // of item is one item.
    QStringList values;
    QRegularExpressionMatchIterator items = QRegularExpression(item).globalMatch(text);
    while (items.hasNext())
        values.append(items.next().captured(1));
    return values;
}

std::optional<QStringList> printedIds(const QString& text)
{
    return printedList(text, QStringLiteral("([0-9]+)"));
}

std::optional<QStringList> printedNames(const QString& text)
{
    std::optional<QStringList> names = printedList(text, QStringLiteral("\"([^\"]*)\""));
    if (names && !std::all_of(names->cbegin(), names->cend(), isBareFileName))
        return std::nullopt;
    return names;
}

Json& photosDoc(SampleData& data)
{
    Json& photos = data.value("photos");
    if (!photos.is_array())
        photos = Json::array();
    return photos;
}

Json::iterator findPhoto(Json& photos, const QString& id)
{
    return std::find_if(photos.begin(), photos.end(), [&id](const Json& row) { return field(row, "id") == id; });
}

} // namespace admin_photos_route

void registerAdminPhotoRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_photos_route;

    server.route(QStringLiteral("API/Admin_kw/Photos/Photos_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString gallery = request.formValue(QStringLiteral("gallery")).trimmed();
        if (gallery.isEmpty() || gallery == QLatin1String("null"))
            return refusal(QStringLiteral("اسم المجلد مطلوب"));
        const std::optional<QStringList> ids = printedIds(request.formValue(QStringLiteral("id")));
        if (!ids)
            return refusal(QStringLiteral("قائمة الصور غير صالحة"));
        Json& photos = photosDoc(data);
        for (const QString& id : *ids) {
            if (findPhoto(photos, id) == photos.end())
                return refusal(QStringLiteral("الصورة غير موجودة"));
        }
        for (const QString& id : *ids)
            (*findPhoto(photos, id))["gallery"] = toStd(gallery);
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Photos/Photos_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const std::optional<QStringList> ids = printedIds(request.formValue(QStringLiteral("id")));
        const std::optional<QStringList> names = printedNames(request.formValue(QStringLiteral("img")));
        if (!ids || !names || ids->size() != names->size())
            return refusal(QStringLiteral("قائمة الصور غير صالحة"));
        Json& photos = photosDoc(data);
        // Each id goes with the name at its place: both name the same photo.
        for (qsizetype i = 0; i < ids->size(); ++i) {
            const auto photo = findPhoto(photos, ids->at(i));
            if (photo == photos.end() || field(*photo, "image") != names->at(i))
                return refusal(QStringLiteral("الصورة غير موجودة"));
        }
        for (const QString& id : *ids)
            photos.erase(findPhoto(photos, id));
        // A stored file goes once no photo left shows it.
        for (const QString& name : *names) {
            const bool shown = std::any_of(photos.begin(), photos.end(),
                                           [&name](const Json& row) { return field(row, "image") == name; });
            if (!shown)
                data.removeFile(kPhotoFolder + name);
        }
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Photos/Photos_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (request.parts.isEmpty())
            return Response::error(400, QStringLiteral("multipart form expected"));
        if (request.partValue(QStringLiteral("code")).isEmpty())
            return refusal(QStringLiteral("رمز الجلسة مطلوب"));
        const QString gallery = request.partValue(QStringLiteral("gallery")).trimmed();
        if (gallery.isEmpty())
            return refusal(QStringLiteral("أدخل عنوان مجلد الصور اولاً"));
        const QList<RecordedPart> files = request.partsNamed(QStringLiteral("files[]"));
        if (files.isEmpty())
            return refusal(QStringLiteral("أختر الصور اولاً"));
        Json& photos = photosDoc(data);
        int next = 0;
        for (const Json& photo : photos)
            next = std::max(next, intValue(field(photo, "id", QStringLiteral("0"))));
        // Newest first, as the list is answered.
        Json added = Json::array();
        for (const RecordedPart& part : files)
            added.push_back({{"id", std::to_string(++next)}, {"image", toStd(storeUpload(data, kPhotoFolder, part))},
                             {"gallery", toStd(gallery)}});
        for (const Json& photo : added)
            photos.insert(photos.begin(), photo);
        return json({{"error", false}});
    });
}
