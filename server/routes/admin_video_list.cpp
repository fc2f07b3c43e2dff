// The administration's deletion of a web site video. The record is found by
// its id; the files it named go with it when the run stored them and no other
// video still names them. The names the client sends back ("oldVideo",
// "poster") are never used: the record says which files are its own.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <algorithm>

using namespace routes;

namespace admin_video_list_route {

Json& videosOf(SampleData& data)
{
    Json& videos = data.value("videos");
    if (!videos.is_array())
        videos = Json::array();
    return videos;
}

// Forgets the run's upload folder + name unless a remaining video names it.
void forgetUnlessShared(SampleData& data, const Json& videos, const char* key, const QString& folder,
                        const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("null") || !isBareFileName(name))
        return;
    for (const Json& row : videos) {
        if (field(row, key) == name)
            return;
    }
    data.removeFile(folder + name);
}

} // namespace admin_video_list_route

void registerAdminVideoListRoutes(SchoolServer& server)
{
    using namespace admin_video_list_route;
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Videos/Video_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("id"));
        Json& videos = videosOf(data);
        auto row = videos.end();
        if (!id.isEmpty()) {
            row = std::find_if(videos.begin(), videos.end(), [&id](const Json& video) {
                return video.is_object() && field(video, "id") == id;
            });
        }
        if (row == videos.end())
            return json({{"error", true}, {"msg", "الفيديو غير موجود"}});
        const QString video = field(*row, "video");
        const QString poster = field(*row, "poster");
        videos.erase(row);
        forgetUnlessShared(data, videos, "video", QStringLiteral("Video/"), video);
        forgetUnlessShared(data, videos, "poster", QStringLiteral("uploads/VideoPoster/"), poster);
        return json({{"error", false}, {"msg", "تم حذف الفيديو"}});
    });
}
