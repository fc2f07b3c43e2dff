// The two upload forms of announcements with attachments: a new announcement
// ("API/Admin_kw/Ads/Ads_Add") and a new staff file
// ("API/Admin_kw/AdsStaff/Ads_Add"), both multipart. Uploaded files are kept
// under names the server chooses in "uploads/ads/" or "uploads/ads_staff/";
// the new row goes first in "admin_ads" or "staff_files", in the shape their
// lists read, with the class title, the student's or the uploader's name
// looked up in the sample data.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_ads_form_routes {

const QString kAdsFolder = QStringLiteral("uploads/ads/");
const QString kStaffFolder = QStringLiteral("uploads/ads_staff/");

Json& listOf(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

// The first row of document whose key is id, or null.
const Json* rowOf(SampleData& data, const char* document, const char* key, const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    for (const Json& row : listOf(data, document)) {
        if (row.is_object() && field(row, key) == id)
            return &row;
    }
    return nullptr;
}

QString nextId(const Json& list)
{
    int highest = 0;
    for (const Json& row : list)
        highest = qMax(highest, intValue(field(row, "ads_id", QStringLiteral("0"))));
    return QString::number(highest + 1);
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A staff member's picture file, "" when there is none.
QString picture(const Json& staff)
{
    const QString name = field(staff, "image1", QString());
    return name == QLatin1String("null") ? QString() : name;
}

QString classTitle(SampleData& data, const QString& classId)
{
    const Json* row = rowOf(data, "admin_classes", "id", classId);
    return row ? field(*row, "title", QString()) : QString();
}

// What an upload keeps of its attachment: the stored file names joined by
// "," and their bytes, or the link of a video with no size.
struct Attachment {
    QString files;
    QString size = QStringLiteral("0");
};

Attachment storeAttachment(SampleData& data, const QString& folder, const RecordedRequest& request)
{
    Attachment attachment;
    if (request.partValue(QStringLiteral("file_type")) == QLatin1String("youtube")) {
        attachment.files = request.partValue(QStringLiteral("url"));
        return attachment;
    }
    if (request.partValue(QStringLiteral("withFile")) != QLatin1String("true"))
        return attachment;
    QStringList names;
    qint64 bytes = 0;
    for (const RecordedPart& part : request.partsNamed(QStringLiteral("files[]"))) {
        names.append(storeUpload(data, folder, part));
        bytes += part.bytes.size();
    }
    attachment.files = names.join(QLatin1Char(','));
    attachment.size = QString::number(bytes);
    return attachment;
}

// A multipart post with a season code, or the answer that refuses it.
std::optional<Response> refusal(const RecordedRequest& request)
{
    if (auto refused = requireMethod(request, {"POST"}))
        return refused;
    if (request.parts.isEmpty() || request.partValue(QStringLiteral("code")).isEmpty())
        return json({{"error", true}});
    return std::nullopt;
}

Response addAnnouncement(SampleData& data, const RecordedRequest& request)
{
    const QString audience = request.partValue(QStringLiteral("ads_type"));
    const QString audienceData = request.partValue(QStringLiteral("ads_data"));
    if (audience.isEmpty() || audienceData.isEmpty())
        return json({{"error", true}});
    // The class the list's filter matches: the audience class, the student's
    // class, none for everyone.
    QString classId = QStringLiteral("0");
    QString studentName;
    if (audience == QLatin1String("class")) {
        classId = audienceData;
    } else if (audience == QLatin1String("student")) {
        if (const Json* student = rowOf(data, "admin_students", "stud_id", audienceData)) {
            classId = field(*student, "class_id", QStringLiteral("0"));
            studentName = field(*student, "stud_name", QString());
        }
    }
    const Attachment attachment = storeAttachment(data, kAdsFolder, request);
    Json& list = listOf(data, "admin_ads");
    const QString id = nextId(list);
    const Json row = {{"ads_id", toStd(id)},
                      {"ads_title", toStd(request.partValue(QStringLiteral("ads_title")))},
                      {"ads_desc", toStd(request.partValue(QStringLiteral("ads_desc")))},
                      {"ads_date", toStd(now())},
                      {"ads_type", toStd(audience)},
                      {"ads_data", toStd(audienceData)},
                      {"class", toStd(classId)},
                      {"title", toStd(classTitle(data, classId))},
                      {"stud_name", toStd(studentName)},
                      {"category", toStd(request.partValue(QStringLiteral("type")))},
                      {"file_type", toStd(request.partValue(QStringLiteral("file_type")))},
                      {"files", toStd(attachment.files)},
                      {"size", toStd(attachment.size)},
                      {"total_views", "0"}};
    // The newest first, as the list shows them.
    list.insert(list.begin(), row);
    return json({{"error", false}, {"ads_id", toStd(id)}});
}

Response addStaffFile(SampleData& data, const RecordedRequest& request)
{
    const QString uploader = request.partValue(QStringLiteral("ads_data"));
    if (uploader.isEmpty())
        return json({{"error", true}});
    QString classId = request.partValue(QStringLiteral("ads_class"));
    if (classId.isEmpty())
        classId = QStringLiteral("null");
    const Json* staff = rowOf(data, "admin_staff", "id", uploader);
    const Attachment attachment = storeAttachment(data, kStaffFolder, request);
    Json& list = listOf(data, "staff_files");
    const Json row = {{"ads_id", toStd(nextId(list))},
                      {"ads_title", toStd(request.partValue(QStringLiteral("ads_title")))},
                      {"ads_desc", toStd(request.partValue(QStringLiteral("ads_desc")))},
                      {"ads_date", toStd(now())},
                      {"ads_data", toStd(uploader)},
                      {"file_type", toStd(request.partValue(QStringLiteral("file_type")))},
                      {"files", toStd(attachment.files)},
                      {"size", toStd(attachment.size)},
                      {"name", toStd(staff ? field(*staff, "name", QString()) : QString())},
                      {"image1", toStd(staff ? picture(*staff) : QString())},
                      {"class", toStd(classId)},
                      {"class_title", toStd(classId == QLatin1String("null") ? QString() : classTitle(data, classId))}};
    list.insert(list.begin(), row);
    return json({{"error", false}});
}

} // namespace admin_ads_form_routes

void registerAdminAdsFormRoutes(SchoolServer& server)
{
    using namespace admin_ads_form_routes;
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Ads/Ads_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = refusal(request))
            return *refused;
        return addAnnouncement(data, request);
    });
    server.route(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = refusal(request))
            return *refused;
        return addStaffFile(data, request);
    });
}
