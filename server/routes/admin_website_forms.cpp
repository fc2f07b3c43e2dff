// The administration's news and event forms: adding a news item or an event
// with its picture as Base64 text in a URL-encoded form, and changing one's
// texts (and an event's poster). Changes are kept in the "news" and "events"
// documents the public lists read, newest first. Pictures are kept under
// "uploads/News/" and "uploads/Events/Posters/" with names the server
// chooses; a replaced poster is found through its event, never through the
// name the client sends back.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_website_forms_route {

// News items and events follow the same course in two separate documents: adding checks the texts,
// decodes the picture, stores it and puts a row holding the stored name at the front, while
// editing finds the row by id and changes it in place. Checks come before any file or row is
// touched, so a refused form changes neither. Only an event's edit can also swap the picture, and
// there the order of checking, removing and storing matters.
const QString kNewsFolder = QStringLiteral("uploads/News/");
const QString kPosterFolder = QStringLiteral("uploads/Events/Posters/");

// Why an add form cannot be taken: a text or the season code missing.
std::optional<QString> missingText(const RecordedRequest& request)
{
    // The texts are tested before the season code, so a form lacking both is answered with the
    // message about the texts. The result is the message to send; none means the form may go on.
    for (const char* key : {"title", "desc_en", "desc_ar"}) {
        if (request.formValue(QString::fromLatin1(key)).isEmpty())
            return QStringLiteral("املئ حقول البيانات اولاً");
    }
    if (request.formValue(QStringLiteral("code")).isEmpty())
        return QStringLiteral("رمز الجلسة مطلوب");
    return std::nullopt;
}

// Tells a key that was sent empty from one that was not sent at all, which a test for empty text
// cannot do. Event_Edit relies on this to decide whether a poster is being replaced.
bool hasKey(const RecordedRequest& request, const QString& key)
{
    for (const auto& pair : request.form()) {
        if (pair.first == key)
            return true;
    }
    return false;
}

} // namespace admin_website_forms_route

void registerAdminWebsiteFormRoutes(SchoolServer& server)
{
    // The handlers run after this function has returned; they capture the server's own data by
    // reference, so that object has to live as long as the routes.
    SampleData& data = server.data();
    using namespace admin_website_forms_route;

    server.route(QStringLiteral("API/Admin_kw/News/News_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (const std::optional<QString> missing = missingText(request))
            return errorAnswer(*missing);
        // Decoded before the upload is stored, so a picture that fails leaves no file behind.
        const std::optional<QByteArray> picture = strictBase64Picture(request.formValue(QStringLiteral("image")));
        if (!picture)
            return errorAnswer(QStringLiteral("الصورة غير صالحة"));
        Json& list = arrayDocument(data, "news");
        const QString stored = storeUpload(data, kNewsFolder, *picture, QStringLiteral("news.jpg"));
        // The id is worked out from the rows already in the list, so the row must be built before
        // it is inserted. The form's "desc_ar" and "desc_en" are kept as "description_ar" and
        // "description_en".
        const Json row = {{"id", toStd(nextRowId(list))},
                          {"title", toStd(request.formValue(QStringLiteral("title")))},
                          {"description_ar", toStd(request.formValue(QStringLiteral("desc_ar")))},
                          {"description_en", toStd(request.formValue(QStringLiteral("desc_en")))},
                          {"creationdate", toStd(nowText())},
                          {"image1", toStd(stored)}};
        list.insert(list.begin(), row);
        return json({{"error", false}, {"img", toStd(stored)}});
    });

    // Only the three texts change: the picture, the creation date and the place in the list stay.
    // The texts are not checked for being empty as in News_Add, so an empty one replaces the old
    // text.
    server.route(QStringLiteral("API/Admin_kw/News/News_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = arrayDocument(data, "news");
        const auto row = findById(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return errorAnswer(QStringLiteral("الخبر غير موجود"));
        (*row)["title"] = toStd(request.formValue(QStringLiteral("title")));
        (*row)["description_en"] = toStd(request.formValue(QStringLiteral("desc_en")));
        (*row)["description_ar"] = toStd(request.formValue(QStringLiteral("desc_ar")));
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Event/Event_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (const std::optional<QString> missing = missingText(request))
            return errorAnswer(*missing);
        const std::optional<QByteArray> picture = strictBase64Picture(request.formValue(QStringLiteral("poster")));
        if (!picture)
            return errorAnswer(QStringLiteral("الصورة غير صالحة"));
        Json& list = arrayDocument(data, "events");
        const QString stored = storeUpload(data, kPosterFolder, *picture, QStringLiteral("poster.jpg"));
        // The record's key is "Poster" with a capital, while the form sends "poster"; JSON keys
        // are case-sensitive, so the two must not be mixed up. The view count starts as the text
        // "0", not as a number.
        const Json row = {{"id", toStd(nextRowId(list))},
                          {"title", toStd(request.formValue(QStringLiteral("title")))},
                          {"description_ar", toStd(request.formValue(QStringLiteral("desc_ar")))},
                          {"description_en", toStd(request.formValue(QStringLiteral("desc_en")))},
                          {"creationdate", toStd(nowText())},
                          {"Poster", toStd(stored)},
                          {"view_total", "0"}};
        list.insert(list.begin(), row);
        return json({{"error", false}, {"img", toStd(stored)}});
    });

    // The descriptions arrive here as "description_en" and "description_ar", whereas Event_Add and
    // both news forms read "desc_en" and "desc_ar".
    server.route(QStringLiteral("API/Admin_kw/Event/Event_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = arrayDocument(data, "events");
        const auto row = findById(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return errorAnswer(QStringLiteral("الحدث غير موجود"));
        // Presence decides, not content: a "poster" sent empty still goes through the picture
        // checks, and a form without the key changes the texts alone.
        const bool newPoster = hasKey(request, QStringLiteral("poster"));
        QString stored;
        if (newPoster) {
            // "posterOLD" is only checked; the replaced file is the event's own.
            if (!isBareFileName(request.formValue(QStringLiteral("posterOLD"))))
                return errorAnswer(QStringLiteral("اسم الغلاف القديم غير صالح"));
            // Must come before the removal below, or a picture that cannot be decoded would cost
            // the event its present poster.
            const std::optional<QByteArray> picture = strictBase64Picture(request.formValue(QStringLiteral("poster")));
            if (!picture)
                return errorAnswer(QStringLiteral("الصورة غير صالحة"));
            // The name is joined to the folder to make a path, so it is used only when it is a
            // bare file name, even though it comes from the record.
            const QString old = field(*row, "Poster", QString());
            if (isBareFileName(old))
                data.removeFile(kPosterFolder + old);
            stored = storeUpload(data, kPosterFolder, *picture, QStringLiteral("poster.jpg"));
        }
        (*row)["title"] = toStd(request.formValue(QStringLiteral("title")));
        (*row)["description_en"] = toStd(request.formValue(QStringLiteral("description_en")));
        (*row)["description_ar"] = toStd(request.formValue(QStringLiteral("description_ar")));
        // Without a new poster "stored" is still empty, and writing it would wipe the name of the
        // poster the event keeps.
        if (newPoster)
            (*row)["Poster"] = toStd(stored);
        return json({{"error", false}});
    });
}
