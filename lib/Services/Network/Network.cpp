#include "Services/Network/Network.h"

#include "Services/AppServices.h"
#include "Services/Network/Json.h"
#include "Services/Network/WriteTransport.h"
#include "Services/WorkPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace net {

QString apiAddress(const QString& path)
{
    return appSettings().apiBaseUrl + path;
}

namespace {
int g_readTimeoutMs = kTimeoutMs;
qint64 g_answerLimit = kAnswerLimitBytes;
const char* const kTooLargeProperty = "velmoraAnswerTooLarge";
} // namespace

qint64 answerLimit()
{
    return g_answerLimit;
}

void setAnswerLimit(qint64 bytes)
{
    g_answerLimit = bytes > 0 ? bytes : kAnswerLimitBytes;
}

bool withinAnswerLimit(qint64 bytes)
{
    return bytes <= g_answerLimit;
}

void limitAnswer(QNetworkReply* reply)
{
    limitAnswer(reply, 0);
}

namespace {

const char* const kReceivedName = "velmoraReceivedBody";

// A read's body taken out of its reply as each part arrives (a few
// kilobytes at a time): read whole once finished, an answer of megabytes
// was copied out of the reply's buffers in one block of the window's thread.
class ReceivedBody : public QObject {
public:
    ReceivedBody(QNetworkReply* reply, qint64 limit) : QObject(reply), m_limit(limit)
    {
        setObjectName(QLatin1String(kReceivedName));
        connect(reply, &QIODevice::readyRead, this, [this, reply] { take(*reply); });
    }

    // What arrived since the last call.
    void take(QNetworkReply& reply)
    {
        if (reply.property(kTooLargeProperty).toBool() || !reply.isOpen())
            return;
        const qint64 available = reply.bytesAvailable();
        if (available <= 0)
            return;
        if (m_bytes.isEmpty()) {
            // Room for the announced length at once, so the body is never
            // moved as it grows (a compressed body may still need more).
            const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
            const qint64 expected = announced.isValid() ? announced.toLongLong() : 0;
            if (expected > available && expected <= m_limit)
                m_bytes.reserve(qsizetype(expected));
        }
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + qsizetype(available));
        const qint64 read = reply.read(m_bytes.data() + at, available);
        m_bytes.resize(at + qsizetype(std::max<qint64>(read, 0)));
    }

    QByteArray takeAll(QNetworkReply& reply)
    {
        take(reply);
        return std::exchange(m_bytes, QByteArray());
    }

private:
    qint64 m_limit;
    QByteArray m_bytes;
};

} // namespace

void limitAnswer(QNetworkReply* reply, qint64 bytes)
{
    // The announced length arrives with the first progress; a body without
    // one (chunked, compressed) is stopped once its bytes pass the limit.
    const qint64 limit = bytes > 0 ? std::min(bytes, g_answerLimit) : g_answerLimit;
    new ReceivedBody(reply, limit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (reply->property(kTooLargeProperty).toBool() || (received <= limit && total <= limit))
            return;
        reply->setProperty(kTooLargeProperty, true);
        qWarning().noquote() << logLine(QStringLiteral("GET"), reply->url().toString()) << "refused: the answer passes"
                             << limit << "bytes";
        reply->abort();
    });
}

int readTimeoutMs()
{
    return g_readTimeoutMs;
}

void setReadTimeoutMs(int timeoutMs)
{
    g_readTimeoutMs = timeoutMs > 0 ? timeoutMs : kTimeoutMs;
}

QNetworkRequest makeRequest(const QString& url, bool sharedHeaders, const QByteArray& userAgent)
{
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setTransferTimeout(g_readTimeoutMs);
    // HTTP/1.1 only: Qt 6.4 leaves the requests queued on a new TLS
    // connection hanging when the first one is cancelled before the
    // protocol is agreed (a list closed while its pictures start), and the
    // school's server gains nothing from HTTP/2.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [name, value] : requestHeaders(sharedHeaders, userAgent))
        request.setRawHeader(name, value);
    return request;
}

namespace {

// Errors of the transfer itself, as opposed to those Qt derives from an
// answer's HTTP status (404: ContentNotFoundError, 500: InternalServerError,
// 400: ProtocolInvalidOperationError, 407: ProxyAuthenticationRequiredError).
bool isTransferError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    if (code > 0 && code < 100)  // connection, TLS, time-out, cancel
        return true;
    if (code > 100 && code < 200)  // proxy
        return error != QNetworkReply::ProxyAuthenticationRequiredError;
    return error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

bool announcesBody(const QNetworkReply& reply, int status)
{
    return reply.operation() != QNetworkAccessManager::HeadOperation && status >= 200 && status != 204
           && status != 304;
}

} // namespace

bool isComplete(const QNetworkReply& reply, qint64 bodyBytes)
{
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid() || isTransferError(reply.error()))
        return false;
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // A decompressed body has another length than the one announced.
    const bool compressed = !encoding.isEmpty() && encoding != "identity";
    if (announced.isValid() && !compressed && announcesBody(reply, statusAttribute.toInt()))
        return bodyBytes >= announced.toLongLong();
    return true;
}

Reply readReply(QNetworkReply& reply)
{
    Reply result;
    if (reply.property(kTooLargeProperty).toBool()) {
        // Nothing of it is read: the bytes held so far are dropped with the reply.
        result.tooLarge = true;
        result.error = QNetworkReply::UnknownContentError;
        result.errorString = QStringLiteral("answer too large");
        return result;
    }
    // An aborted reply is closed and has nothing more to read.
    if (reply.isOpen()) {
        auto* received = reply.findChild<QObject*>(QLatin1String(kReceivedName), Qt::FindDirectChildrenOnly);
        result.body = received ? static_cast<ReceivedBody*>(received)->takeAll(reply) : reply.readAll();
    }
    result.error = reply.error();
    if (isComplete(reply, result.body.size())) {
        result.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    } else {
        // Part of an answer is no answer: nothing of it can be read by mistake.
        result.body.clear();
        // Fewer bytes than announced without an error: the connection ended early.
        if (result.error == QNetworkReply::NoError && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            result.error = QNetworkReply::RemoteHostClosedError;
    }
    result.errorString = errorKind(result.error);
    return result;
}

namespace {
int g_parsesInFlight = 0;
} // namespace

int parsesInFlight()
{
    return g_parsesInFlight;
}

std::shared_ptr<void> holdParse()
{
    ++g_parsesInFlight;
    return std::shared_ptr<void>(nullptr, [](void*) { --g_parsesInFlight; });
}

namespace {

// The task holds the only reference, so the value goes on the worker (on
// this thread once the pool has gone, at exit).
template <typename Value>
void freeOnWorker(Value&& value)
{
    freeAside(std::make_shared<Value>(std::move(value)));
}

} // namespace

// A pool of its own, so freeing never keeps a parse or the application's
// other work waiting for a thread; it goes with the application, which waits
// for what it still frees.
static QThreadPool* freeingPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool && QCoreApplication::instance()) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

void freeAside(std::shared_ptr<void>&& held)
{
    // A worker dropping the last holder (a parse's copy of its handler) frees
    // in place: the window does not wait for it, and the pool is made, used
    // and ended on the application's thread only.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        held.reset();
        return;
    }
    QThreadPool* pool = freeingPool();
    if (!pool) {
        held.reset();
        return;
    }
    pool->start([held = std::move(held)]() mutable { held.reset(); });
}

void freeAside(Json&& value, qint64 textBytes)
{
    if (textBytes < kParseAsideBytes || value.is_primitive()) {
        Json gone = std::move(value);
        return;
    }
    freeOnWorker(std::move(value));
}

void freeAside(QList<Json>&& rows)
{
    if (rows.size() < kFreeAsideRows) {
        QList<Json> gone = std::move(rows);
        return;
    }
    freeOnWorker(std::move(rows));
}

const std::optional<Json>& Reply::json() const
{
    if (!parsed)
        parsed = std::make_shared<std::optional<Json>>(json::parse(QByteArrayView(body)));
    return *parsed;
}

std::optional<Json> Reply::takeJson() const
{
    if (!parsed || parsed.use_count() > 1)
        return json();
    std::optional<Json> taken = std::move(*parsed);
    parsed.reset();
    return taken;
}

namespace {

// Parses result's body on a worker thread, then hands it to handler on the
// receiver's thread; nothing runs once the receiver (context, or the
// application) is gone, since the watcher goes with it.
void parseThenHandle(Reply result, QObject* context, ReplyHandler handler)
{
    using Parsed = std::shared_ptr<std::optional<Json>>;
    QObject* receiver = context ? context : QCoreApplication::instance();
    if (!receiver) {
        handler(result);
        return;
    }
    const QByteArray body = result.body;
    auto* watcher = new QFutureWatcher<Parsed>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, result = std::move(result), handler = std::move(handler), held = holdParse()]() mutable {
        watcher->deleteLater();
        // Taken, so the handler holds the only reference (Reply::takeJson).
        result.parsed = watcher->future().takeResult();
        handler(result);
    });
    watcher->setFuture(QtConcurrent::run(workpool::pool(), [body]() -> Parsed {
        return std::make_shared<std::optional<Json>>(json::parse(QByteArrayView(body)));
    }));
}

} // namespace

void handle(QNetworkReply* reply, QObject* context, ReplyHandler handler, bool parseAside)
{
    QPointer<QNetworkReply> guard(reply);
    if (context) {
        QObject::connect(context, &QObject::destroyed, reply, [guard] {
            if (guard) {
                guard->disconnect();
                guard->abort();
                guard->deleteLater();
            }
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, context ? context : reply,
                     [reply, context, parseAside, handler = std::move(handler)]() mutable {
        Reply result = readReply(*reply);
        reply->deleteLater();
        if (!handler)
            return;
        if (parseAside && result.ok() && result.body.size() >= kParseAsideBytes) {
            parseThenHandle(std::move(result), context, std::move(handler));
            return;
        }
        handler(result);
    });
}

QNetworkReply* get(const QString& url, QObject* context, ReplyHandler handler, bool sharedHeaders)
{
    qDebug().noquote() << logLine(QStringLiteral("GET"), url);
    QNetworkReply* reply = services().network().get(makeRequest(url, sharedHeaders));
    limitAnswer(reply);
    handle(reply, context, std::move(handler), /*parseAside=*/true);
    return reply;
}

QNetworkReply* getFile(const QString& url, QObject* context, ReplyHandler handler, bool sharedHeaders)
{
    qDebug().noquote() << logLine(QStringLiteral("GET"), url);
    QNetworkReply* reply = services().network().get(makeRequest(url, sharedHeaders));
    handle(reply, context, std::move(handler));
    return reply;
}

QObject* postForm(const QString& url, const FormBody& form, QObject* context, ReplyHandler handler, bool sharedHeaders)
{
    WriteRequest request;
    request.url = url;
    request.headers = requestHeaders(sharedHeaders);
    request.contentType = FormBody::contentType();
    request.body = RequestBody(form.encoded());
    return sendWrite(std::move(request), context, std::move(handler));
}

QNetworkReply* postRepeatable(const QString& url, const FormBody& form, QObject* context, ReplyHandler handler,
                              bool sharedHeaders)
{
    qDebug().noquote() << logLine(QStringLiteral("POST"), url);
    QNetworkRequest request = makeRequest(url, sharedHeaders);
    request.setTransferTimeout(0);
    request.setHeader(QNetworkRequest::ContentTypeHeader, FormBody::contentType());
    QNetworkReply* reply = services().network().post(request, form.encoded());
    limitAnswer(reply);
    handle(reply, context, std::move(handler));
    return reply;
}

QObject* postJson(const QString& url, const QByteArray& body, QObject* context, ReplyHandler handler, bool sharedHeaders)
{
    WriteRequest request;
    request.url = url;
    request.headers = requestHeaders(sharedHeaders);
    request.contentType = QByteArrayLiteral("application/json");
    request.body = RequestBody(body);
    return sendWrite(std::move(request), context, std::move(handler));
}

QString logLine(const QString& method, const QString& url)
{
    const QUrl parsed(url);
    return method + QLatin1Char(' ') + parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

QString errorKind(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return QStringLiteral("no error");
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(int(error));
    return key ? QString::fromLatin1(key) : QStringLiteral("network error %1").arg(int(error));
}

void logFailure(const QString& method, const QString& url, int status, const QString& kind)
{
    qWarning().noquote() << logLine(method, url) << "failed: status" << status << kind;
}

} // namespace net
