#include "Services/Network/MultipartForm.h"

#include "Services/AppServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace multipart_form {

std::chrono::milliseconds g_stallTimeout = MultipartForm::kDefaultStallTimeout;

// A form that is not sent still answers its handler, as a request would:
// later, from the event loop, and not once context is gone.
void answerUnsent(const QString& url, QObject* context, const net::ReplyHandler& handler, const QString& reason)
{
    qWarning().noquote() << net::logLine(QStringLiteral("POST"), url) << "not sent:" << reason;
    if (!handler)
        return;
    net::Reply reply;
    reply.error = QNetworkReply::UnknownNetworkError;
    reply.errorString = reason;
    QObject* target = context ? context : QCoreApplication::instance();
    QMetaObject::invokeMethod(target, [handler, reply] { handler(reply); }, Qt::QueuedConnection);
}

} // namespace multipart_form

void MultipartForm::setDefaultStallTimeout(std::chrono::milliseconds timeout)
{
    multipart_form::g_stallTimeout = timeout;
}

std::chrono::milliseconds MultipartForm::defaultStallTimeout()
{
    return multipart_form::g_stallTimeout;
}

MultipartForm& MultipartForm::addText(const QString& name, const QString& value)
{
    Part part;
    part.name = name;
    part.text = value;
    m_parts.append(part);
    return *this;
}

MultipartForm& MultipartForm::addSeasonCode(const QString& name)
{
    if (const std::optional<QString>& code = session().seasonCode)
        return addText(name, *code);
    m_missingSeasonCode = true;
    return *this;
}

MultipartForm& MultipartForm::addFile(const QString& name, const QString& path, const QString& fileName,
                                      const QByteArray& contentType)
{
    Part part;
    part.name = name;
    part.path = path;
    part.fileName = fileName;
    part.contentType = contentType;
    part.isFile = true;
    m_parts.append(part);
    return *this;
}

MultipartForm& MultipartForm::addFileUnderOwnName(const QString& name, const QString& path)
{
    return addFile(name, path, QFileInfo(path).fileName(), QByteArrayLiteral("application/octet-stream"));
}

MultipartForm& MultipartForm::addNumberedFiles(const QStringList& paths, const QString& name)
{
    for (int i = 0; i < paths.size(); ++i) {
        const QString fileName = numberedFileName(i + 1, paths.at(i));
        addFile(name, paths.at(i), fileName, contentTypeFor(fileName));
    }
    return *this;
}

MultipartForm& MultipartForm::addBytes(const QString& name, const QByteArray& bytes, const QString& fileName,
                                       const QByteArray& contentType)
{
    Part part;
    part.name = name;
    part.bytes = bytes;
    part.fileName = fileName;
    part.contentType = contentType;
    part.isFile = true;
    m_parts.append(part);
    return *this;
}

QNetworkReply* MultipartForm::send(const QString& url, QObject* context, net::ReplyHandler handler,
                                   net::ProgressHandler progress) const
{
    if (m_missingSeasonCode) {
        multipart_form::answerUnsent(url, context, handler, QStringLiteral("no season code"));
        return nullptr;
    }

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const Part& part : m_parts) {
        QHttpPart httpPart;
        QByteArray disposition = "form-data; name=\"" + escapedFileName(part.name) + '"';
        if (part.isFile) {
            disposition += "; filename=\"" + escapedFileName(part.fileName) + '"';
            httpPart.setRawHeader("Content-Type", part.contentType);
        }
        httpPart.setRawHeader("Content-Disposition", disposition);
        if (!part.isFile) {
            httpPart.setBody(part.text.toUtf8());
        } else if (part.path.isEmpty()) {
            httpPart.setBody(part.bytes);
        } else {
            // Every file is opened before anything is sent: one that cannot
            // be read stops the upload whole.
            auto* file = new QFile(part.path, multiPart);
            if (!QFileInfo(part.path).isFile() || !file->open(QIODevice::ReadOnly)) {
                delete multiPart;
                multipart_form::answerUnsent(url, context, handler, QStringLiteral("a file could not be read"));
                return nullptr;
            }
            httpPart.setBodyDevice(file);
        }
        multiPart->append(httpPart);
    }

    // The transfer time-out of other requests would cut a large upload on a
    // slow line; the stall watchdog takes its place.
    QNetworkRequest request = net::makeRequest(url, true);
    request.setTransferTimeout(0);
    // A redirect is the upload's answer, not an address to go on to: Qt
    // would ask the new address with a GET and read its answer as the
    // upload's.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    auto stalled = std::make_shared<bool>(false);
    net::ReplyHandler reader = [stalled, handler = std::move(handler)](const net::Reply& reply) {
        if (!handler)
            return;
        if (!*stalled) {
            handler(reply);
            return;
        }
        net::Reply timedOut;
        timedOut.error = QNetworkReply::TimeoutError;
        timedOut.errorString = net::errorKind(timedOut.error);
        handler(timedOut);
    };
    // Qt reports (0, 0) for a body it has not started on; callers hear only
    // of shares of a known whole.
    net::ProgressHandler share;
    if (progress) {
        share = [progress = std::move(progress)](qint64 sent, qint64 total) {
            if (total > 0)
                progress(sent, total);
        };
    }
    QNetworkReply* reply = net::postMultipart(request, multiPart, context, std::move(reader), std::move(share));

    auto* watchdog = new QTimer(reply);
    watchdog->setSingleShot(true);
    watchdog->setInterval(m_stallTimeout.value_or(defaultStallTimeout()));
    QObject::connect(watchdog, &QTimer::timeout, reply, [reply, stalled] {
        *stalled = true;
        reply->abort();
    });
    // Any byte moving either way, the request's or the answer's, restarts it.
    struct Moved {
        qint64 sent = 0;
        qint64 received = 0;
    };
    auto moved = std::make_shared<Moved>();
    QObject::connect(reply, &QNetworkReply::uploadProgress, watchdog, [watchdog, moved](qint64 sent, qint64) {
        if (sent > moved->sent) {
            moved->sent = sent;
            watchdog->start();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, watchdog, [watchdog, moved](qint64 received, qint64) {
        if (received > moved->received) {
            moved->received = received;
            watchdog->start();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, watchdog, &QTimer::stop);
    watchdog->start();
    return reply;
}

QNetworkReply* MultipartForm::post(const QString& url, QObject* context, net::AnswerRule rule,
                                   net::AnswerHandler handler, net::ProgressHandler progress) const
{
    // A form that was not sent has been logged already.
    auto sent = std::make_shared<bool>(false);
    QNetworkReply* reply = send(
        url, context,
        [url, rule, sent, handler = std::move(handler)](const net::Reply& reply) {
            const net::AdminAnswer answer = net::readAnswer(reply, rule);
            if (*sent)
                net::logAnswer(QStringLiteral("POST"), url, answer);
            if (handler)
                handler(answer);
        },
        std::move(progress));
    *sent = reply != nullptr;
    return reply;
}

QString MultipartForm::extensionOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

QString MultipartForm::numberedFileName(int position, const QString& path)
{
    return QString::number(position) + extensionOf(path);
}

QByteArray MultipartForm::contentTypeFor(const QString& fileName)
{
    struct Type {
        const char* extension;
        const char* contentType;
    };
    static constexpr Type types[] = {
        {"pdf", "application/pdf"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"bmp", "image/bmp"},
        {"heic", "image/heic"},
        {"svg", "image/svg+xml"},
        {"mp4", "video/mp4"},
        {"mov", "video/quicktime"},
        {"webm", "video/webm"},
        {"m4v", "video/x-m4v"},
        {"mkv", "video/x-matroska"},
        {"avi", "video/x-msvideo"},
        {"3gp", "video/3gpp"},
        {"mpeg", "video/mpeg"},
        {"mpg", "video/mpeg"},
        {"wmv", "video/x-ms-wmv"},
        {"mp3", "audio/mpeg"},
        {"m4a", "audio/mp4"},
        {"wav", "audio/wav"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"zip", "application/zip"},
        {"rar", "application/vnd.rar"},
        {"7z", "application/x-7z-compressed"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
    };
    const QString extension = extensionOf(fileName).mid(1).toLower();
    for (const Type& type : types) {
        if (extension == QLatin1String(type.extension))
            return QByteArray(type.contentType);
    }
    return QByteArrayLiteral("application/octet-stream");
}

QByteArray MultipartForm::escapedFileName(const QString& fileName)
{
    QByteArray escaped = fileName.toUtf8();
    escaped.replace('"', "%22");
    escaped.replace('\r', "%0D");
    escaped.replace('\n', "%0A");
    return escaped;
}

int MultipartForm::progressPercent(qint64 sent, qint64 total)
{
    if (total <= 0 || sent <= 0)
        return 0;
    return int(std::lround(std::min<double>(double(sent) / double(total), 1.0) * 100.0));
}

QString MultipartForm::progressText(qint64 sent, qint64 total)
{
    return QString::number(progressPercent(sent, total)) + QStringLiteral("% / 100%");
}
