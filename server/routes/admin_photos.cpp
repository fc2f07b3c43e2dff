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
            return errorAnswer(QStringLiteral("اسم المجلد مطلوب"));
        const std::optional<QStringList> ids = printedIds(request.formValue(QStringLiteral("id")));
        if (!ids)
            return errorAnswer(QStringLiteral("قائمة الصور غير صالحة"));
        Json& photos = arrayDocument(data, "photos");
        for (const QString& id : *ids) {
            if (findById(photos, id) == photos.end())
                return errorAnswer(QStringLiteral("الصورة غير موجودة"));
        }
        for (const QString& id : *ids)
            (*findById(photos, id))["gallery"] = toStd(gallery);
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Photos/Photos_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const std::optional<QStringList> ids = printedIds(request.formValue(QStringLiteral("id")));
        const std::optional<QStringList> names = printedNames(request.formValue(QStringLiteral("img")));
        if (!ids || !names || ids->size() != names->size())
            return errorAnswer(QStringLiteral("قائمة الصور غير صالحة"));
        Json& photos = arrayDocument(data, "photos");
        // Each id goes with the name at its place: both name the same photo.
        for (qsizetype i = 0; i < ids->size(); ++i) {
            const auto photo = findById(photos, ids->at(i));
            if (photo == photos.end() || field(*photo, "image") != names->at(i))
                return errorAnswer(QStringLiteral("الصورة غير موجودة"));
        }
        for (const QString& id : *ids)
            photos.erase(findById(photos, id));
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
        if (auto refused = requireMultipartPost(request))
            return *refused;
        if (request.partValue(QStringLiteral("code")).isEmpty())
            return errorAnswer(QStringLiteral("رمز الجلسة مطلوب"));
        const QString gallery = request.partValue(QStringLiteral("gallery")).trimmed();
        if (gallery.isEmpty())
            return errorAnswer(QStringLiteral("أدخل عنوان مجلد الصور اولاً"));
        const QList<RecordedPart> files = request.partsNamed(QStringLiteral("files[]"));
        if (files.isEmpty())
            return errorAnswer(QStringLiteral("أختر الصور اولاً"));
        Json& photos = arrayDocument(data, "photos");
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
