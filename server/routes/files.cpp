// The server's file folders, served as they are, without the shared headers:
// "uploads/...", "Photos/...", "Video/..." and "userprofile/...". Files put by
// uploads during the run come first. Single byte ranges are answered (206) so
// that video players can seek.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace routes;

namespace {

// The file under root for a request path, or empty when the path tries to
// leave root (".." segments, symbolic links pointing out) or names no file.
QString resolve(const QString& root, const QString& path)
{
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
            || segment.contains(QLatin1Char('\\')) || segment.contains(QChar(0)))
            return {};
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo file(QDir(root).filePath(path));
    const QString canonical = file.canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty() || !file.isFile()
        || !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
        return {};
    return canonical;
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a body of size bytes.
bool parseRange(const QByteArray& header, qint64 size, qint64* first, qint64* last)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()) || size == 0)
        return false;
    if (match.captured(1).isEmpty()) {
        const qint64 suffix = match.captured(2).toLongLong();
        *first = qMax<qint64>(0, size - suffix);
        *last = size - 1;
    } else {
        *first = match.captured(1).toLongLong();
        *last = match.captured(2).isEmpty() ? size - 1 : qMin(match.captured(2).toLongLong(), size - 1);
    }
    return *first <= *last && *first < size;
}

Response serveFile(const SchoolServer& server, SampleData& data, const RecordedRequest& request)
{
    if (auto refusal = requireMethod(request, {"GET", "HEAD"}))
        return *refusal;

    Response response;
    if (const auto uploaded = data.file(request.path)) {
        response = Response::fileContent(*uploaded, request.path);
    } else if (const QString path = resolve(server.options().filesDirectory, request.path); !path.isEmpty()) {
        response = Response::file(path);
    } else {
        return Response::error(404, QStringLiteral("file not found: %1").arg(request.path));
    }

    response.headers.append({QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes")});
    const QByteArray range = request.header("range");
    if (range.isEmpty() || response.status != 200)
        return response;
    qint64 first = 0;
    qint64 last = 0;
    const qint64 size = response.body.size();
    if (!parseRange(range, size, &first, &last)) {
        Response refusal = Response::error(416, QStringLiteral("range not satisfiable"));
        refusal.headers.append({QByteArrayLiteral("Content-Range"), "bytes */" + QByteArray::number(size)});
        return refusal;
    }
    response.status = 206;
    response.body = response.body.mid(first, last - first + 1);
    response.headers.append({QByteArrayLiteral("Content-Range"), "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                  + '/' + QByteArray::number(size)});
    return response;
}

} // namespace

void registerFileRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    for (const char* folder : {"uploads/", "Photos/", "Video/", "userprofile/"}) {
        server.route(QLatin1String(folder), [&server, &data](const RecordedRequest& request) {
            return serveFile(server, data, request);
        }, SchoolServer::HeaderCheck::None);
    }
}
