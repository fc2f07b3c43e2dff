// The administration's video uploads: a new video with its poster frame,
// description and hashtags (multipart); a video's description and hashtags
// changed; a video's poster replaced, answered with the new poster's name.
// Changes are kept in the "videos" document that the public and the
// administration video lists read. Videos are kept under "Video/", posters
// under "uploads/VideoPoster/", with names the server chooses.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_videos_route {

const QString kVideoFolder = QStringLiteral("Video/");
const QString kPosterFolder = QStringLiteral("uploads/VideoPoster/");

Json::iterator findVideo(Json& videos, const QString& id)
{
    // No video is found by an empty id.
    return id.isEmpty() ? videos.end() : findById(videos, id);
}

// A text field of a multipart form (or of a URL-encoded one).
QString textValue(const RecordedRequest& request, const QString& key)
{
    return request.parts.isEmpty() ? request.formValue(key) : request.partValue(key);
}

// The first file part of that name with content, or none.
std::optional<RecordedPart> filePart(const RecordedRequest& request, const QString& name)
{
    for (const RecordedPart& part : request.partsNamed(name)) {
        if (part.hasFileName && !part.bytes.isEmpty())
            return part;
    }
    return std::nullopt;
}

} // namespace admin_videos_route

void registerAdminVideoRoutes(SchoolServer& server)
{
    using namespace admin_videos_route;
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Videos/Video_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMultipartPost(request))
            return *refused;
        if (textValue(request, QStringLiteral("code")).isEmpty())
            return errorAnswer(QStringLiteral("رمز الجلسة مطلوب"));
        const std::optional<RecordedPart> video = filePart(request, QStringLiteral("video"));
        if (!video)
            return errorAnswer(QStringLiteral("أختر الفيديو اولاً"));
        const std::optional<RecordedPart> poster = filePart(request, QStringLiteral("poster"));
        if (!poster)
            return errorAnswer(QStringLiteral("صورة المعاينة مطلوبة"));
        Json& videos = arrayDocument(data, "videos");
        const QString id = nextRowId(videos);
        const Json row = {{"id", toStd(id)},
                          {"video", toStd(storeUpload(data, kVideoFolder, *video))},
                          {"poster", toStd(storeUpload(data, kPosterFolder, *poster))},
                          {"description", toStd(textValue(request, QStringLiteral("description")))},
                          {"hashtag", toStd(textValue(request, QStringLiteral("hashtag")))},
                          {"date", toStd(nowText())},
                          {"size", std::to_string(video->bytes.size())},
                          {"user", toStd(textValue(request, QStringLiteral("user")))},
                          {"fullname", "مدرسة فيلمورا"},
                          {"username", "school"},
                          {"image1", "null"},
                          {"total_likes", "0"},
                          {"total_dislikes", "0"},
                          {"total_comments", "0"},
                          {"user_like_status", "0"},
                          {"user_dislike_status", "0"}};
        // The newest video comes first, as the lists page them.
        videos.insert(videos.begin(), row);
        return json({{"error", false}, {"msg", "تم نشر الفيديو"}, {"id", toStd(id)}});
    });

    server.route(QStringLiteral("API/Admin_kw/Videos/Video_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& videos = arrayDocument(data, "videos");
        const auto row = findVideo(videos, textValue(request, QStringLiteral("id")));
        if (row == videos.end())
            return errorAnswer(QStringLiteral("الفيديو غير موجود"));
        (*row)["description"] = toStd(textValue(request, QStringLiteral("description")));
        (*row)["hashtag"] = toStd(textValue(request, QStringLiteral("hashtag")));
        return json({{"error", false}, {"msg", "تم تعديل الفيديو"}});
    });

    server.route(QStringLiteral("API/Admin_kw/Videos/Video_Poster_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMultipartPost(request))
            return *refused;
        Json& videos = arrayDocument(data, "videos");
        const auto row = findVideo(videos, textValue(request, QStringLiteral("id")));
        if (row == videos.end())
            return errorAnswer(QStringLiteral("الفيديو غير موجود"));
        // "posterOLD" names the poster the new one replaces; it is only
        // checked, never opened: the record says which poster was its own.
        const QString old = textValue(request, QStringLiteral("posterOLD"));
        if (!old.isEmpty() && old != QLatin1String("null") && !isBareFileName(old))
            return errorAnswer(QStringLiteral("اسم البوستر القديم غير صالح"));
        const std::optional<RecordedPart> poster = filePart(request, QStringLiteral("poster"));
        if (!poster)
            return errorAnswer(QStringLiteral("صورة المعاينة مطلوبة"));
        const QString previous = field(*row, "poster");
        const QString stored = storeUpload(data, kPosterFolder, *poster);
        (*row)["poster"] = toStd(stored);
        forgetUnlessNamed(data, videos, "poster", kPosterFolder, previous);
        return json({{"error", false}, {"msg", "تم تحديث البوستر"}, {"poster", toStd(stored)}});
    });
}
