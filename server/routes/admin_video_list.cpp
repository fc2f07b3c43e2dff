// The administration's deletion of a web site video. The record is found by
// its id; the files it named go with it when the run stored them and no other
// video still names them. The names the client sends back ("oldVideo",
// "poster") are never used: the record says which files are its own.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

void registerAdminVideoListRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Admin_kw/Videos/Video_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("id"));
        Json& videos = arrayDocument(data, "videos");
        // No video is found by an empty id.
        const auto row = id.isEmpty() ? videos.end() : findById(videos, id);
        if (row == videos.end())
            return json({{"error", true}, {"msg", "الفيديو غير موجود"}});
        const QString video = field(*row, "video");
        const QString poster = field(*row, "poster");
        videos.erase(row);
        forgetUnlessNamed(data, videos, "video", QStringLiteral("Video/"), video);
        forgetUnlessNamed(data, videos, "poster", QStringLiteral("uploads/VideoPoster/"), poster);
        return json({{"error", false}, {"msg", "تم حذف الفيديو"}});
    });
}
