// The update manifest "app/check_update.json" and the installer it names,
// both without the shared headers. The document "update" holds the offered
// "version" and the installer's path under the server ("installer"); a test
// raises the version to offer an update.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace {

constexpr int kInstallerSize = 256 * 1024;

// Stand-in installer bytes: large enough for a download to show progress.
QByteArray installerBytes(const QString& version)
{
    QByteArray bytes = "MZ stand-in installer " + version.toUtf8() + '\n';
    bytes.reserve(kInstallerSize);
    quint32 state = 0x2545F491u;
    while (bytes.size() < kInstallerSize) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.append(char(state & 0xFF));
    }
    return bytes;
}

} // namespace

void registerAppUpdateRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("app/check_update.json"), [&server, &data](const RecordedRequest&) {
        const Json& update = data.value("update");
        return json({{"version", toStd(field(update, "version", QStringLiteral("0")))},
                     {"download_url", toStd(server.baseUrl() + field(update, "installer", QString()))}});
    }, SchoolServer::HeaderCheck::None);

    server.route(QStringLiteral("app/"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"GET", "HEAD"}))
            return *refusal;
        const Json& update = data.value("update");
        if (request.path != field(update, "installer", QString()))
            return Response::error(404, QStringLiteral("file not found: %1").arg(request.path));
        return Response::fileContent(installerBytes(field(update, "version", QStringLiteral("0"))), request.path);
    }, SchoolServer::HeaderCheck::None);
}
