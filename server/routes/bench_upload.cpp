// A sink for the upload benchmark ("API/Bench/Upload"): takes any body, a
// multipart form or a plain one, stores nothing and answers how many bytes
// of the file arrived (the "video" part's, else the whole body's), so the
// client can tell that the whole file went through.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

void registerBenchUploadRoutes(SchoolServer& server)
{
    server.route(QStringLiteral("API/Bench/Upload"), [](const RecordedRequest& request) {
        const QList<RecordedPart> videos = request.partsNamed(QStringLiteral("video"));
        const qint64 received = videos.isEmpty() ? request.body.size() : videos.first().bytes.size();
        return json(Json{{"error", false}, {"received", received}});
    });
}
