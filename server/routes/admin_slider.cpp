// The administration's replacement of the home slider (multipart): the
// images sent become the whole slider that "API/Slider.php" answers, kept
// under "uploads/Slider/" with names the server chooses. The client names
// its parts "1", "2", ..., so the stored name takes its extension from the
// picture's own bytes.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_slider_route {

const QString kFolder = QStringLiteral("uploads/Slider/");

// A file name whose extension names the picture format bytes start with;
// none for bytes of another kind.
QString nameForBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("slide.png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QStringLiteral("slide.jpg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("slide.gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("slide.webp");
    if (bytes.startsWith("BM"))
        return QStringLiteral("slide.bmp");
    return QStringLiteral("slide");
}

} // namespace admin_slider_route

void registerAdminSliderRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_slider_route;

    server.route(QStringLiteral("API/Admin_kw/Slider/Slider"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMultipartPost(request))
            return *refused;
        if (request.partValue(QStringLiteral("code")).isEmpty())
            return errorAnswer(QStringLiteral("رمز الجلسة مطلوب"));
        const QList<RecordedPart> images = request.partsNamed(QStringLiteral("images[]"));
        if (images.isEmpty())
            return errorAnswer(QStringLiteral("اختر الصور اولا"));
        for (const RecordedPart& part : images) {
            if (part.bytes.isEmpty())
                return errorAnswer(QStringLiteral("ملف فارغ"));
        }
        Json& slider = data.value("slider");
        // The earlier images uploaded during the run go; the sample's own
        // files stay on disk.
        if (slider.is_array()) {
            for (const Json& row : slider) {
                const QString name = field(row, "img", QString());
                if (isBareFileName(name))
                    data.removeFile(kFolder + name);
            }
        }
        Json rows = Json::array();
        for (const RecordedPart& part : images)
            rows.push_back({{"img", toStd(storeUpload(data, kFolder, part.bytes, nameForBytes(part.bytes)))}});
        slider = std::move(rows);
        return json({{"error", false}, {"msg", "تم تعديل الصور بنجاح"}});
    });
}
