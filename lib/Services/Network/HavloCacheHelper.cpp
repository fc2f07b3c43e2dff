#include "Services/Network/HavloCacheHelper.h"

#include "Services/AppServices.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Network/Network.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

const QString kConnection = QStringLiteral("velmora-response-cache");
int g_timeoutMs = 20000;

QSqlDatabase cacheDatabase()
{
    return QSqlDatabase::database(kConnection, false);
}

void restrictSideFiles(const QString& databasePath)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        privatestorage::restrictFile(databasePath + QLatin1String(suffix));
}

} // namespace

// ---------------------------------------------------------------------------
// ApiException

QString ApiException::toString() const
{
    return QStringLiteral("ApiException(") + (code ? QString::number(*code) : QStringLiteral("null"))
        + QStringLiteral("): ") + message;
}

// ---------------------------------------------------------------------------
// CacheHelper

bool CacheHelper::open(const QString& databasePath)
{
    close();
    // The answers are personal: the folder and the store are the owner's
    // only. SQLite gives its side files the mode of the store file, so that
    // file is made first; side files left by an earlier run are narrowed too.
    if (!privatestorage::ensureDirectory(QFileInfo(databasePath).absolutePath())
        || !privatestorage::ensureFile(databasePath))
        qWarning().noquote() << "Response cache folder cannot be made owner-only";
    restrictSideFiles(databasePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(databasePath);
    if (!db.open()) {
        qWarning().noquote() << "Response cache cannot be opened:" << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Answers removed at log-out are overwritten, not left in free pages.
    query.exec(QStringLiteral("PRAGMA secure_delete=ON"));
    restrictSideFiles(databasePath);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS response_cache ("
                                   "key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)"))) {
        qWarning().noquote() << "Response cache cannot be prepared:" << query.lastError().text();
        return false;
    }
    return true;
}

void CacheHelper::close()
{
    if (QSqlDatabase::contains(kConnection)) {
        {
            QSqlDatabase db = cacheDatabase();
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
}

bool CacheHelper::isOpen()
{
    return QSqlDatabase::contains(kConnection) && cacheDatabase().isOpen();
}

QString CacheHelper::defaultPath()
{
    return QDir(privatestorage::dataDirectory()).filePath(QStringLiteral("response-cache.sqlite"));
}

std::optional<QByteArray> CacheHelper::rawText(const QString& key)
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery query(cacheDatabase());
    query.prepare(QStringLiteral("SELECT value FROM response_cache WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

void CacheHelper::writeRaw(const QString& key, const QByteArray& text)
{
    if (!isOpen())
        return;
    // No answer a read would refuse is kept.
    if (!net::withinAnswerLimit(text.size()))
        return;
    QSqlQuery query(cacheDatabase());
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO response_cache (key, value) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(text);
    if (!query.exec())
        qWarning().noquote() << "Error during write operation:" << query.lastError().text();
}

std::optional<Json> CacheHelper::read(const QString& key)
{
    const std::optional<QByteArray> text = rawText(key);
    if (!text)
        return std::nullopt;
    std::optional<Json> value = json::parse(QByteArrayView(*text));
    if (!value) {
        qWarning().noquote() << "Error during read operation: stored entry is not JSON";
        remove(key);
        return std::nullopt;
    }
    return value;
}

void CacheHelper::write(const QString& key, const Json& value)
{
    writeRaw(key, json::dump(value));
}

void CacheHelper::remove(const QString& key)
{
    if (!isOpen())
        return;
    QSqlQuery query(cacheDatabase());
    query.prepare(QStringLiteral("DELETE FROM response_cache WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        qWarning().noquote() << "Error during remove operation:" << query.lastError().text();
}

void CacheHelper::clearStorage()
{
    if (!isOpen())
        return;
    QSqlQuery query(cacheDatabase());
    if (!query.exec(QStringLiteral("DELETE FROM response_cache"))) {
        qWarning().noquote() << "Error during clear operation:" << query.lastError().text();
        return;
    }
    // The write-ahead log still holds the old pages until it is folded back.
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        qWarning().noquote() << "Error during clear operation:" << query.lastError().text();
}

// ---------------------------------------------------------------------------
// FetchStream

FetchStream::FetchStream(QString url, QObject* parent)
    : QObject(parent), m_url(std::move(url))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

FetchStream::~FetchStream()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void FetchStream::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    // The cached value is read now; it reaches the listener on the next turn
    // of the event loop, before any answer can arrive.
    m_cached = CacheHelper().read(m_url);
    QMetaObject::invokeMethod(this, &FetchStream::start, Qt::QueuedConnection);
}

void FetchStream::listen(QObject* context, std::function<void(const Json&)> onData,
                         std::function<void(const ApiException&)> onError, std::function<void()> onDone)
{
    if (onData)
        connect(this, &FetchStream::data, context, std::move(onData));
    if (onError)
        connect(this, &FetchStream::error, context, std::move(onError));
    if (onDone)
        connect(this, &FetchStream::finished, context, std::move(onDone));
    // A listener that goes away cancels the read.
    connect(context, &QObject::destroyed, this, &FetchStream::cancel);
    listen();
}

void FetchStream::cancel()
{
    m_cancelled = true;
    m_timeout.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void FetchStream::start()
{
    if (m_cancelled)
        return;
    if (m_cached)
        emit data(*m_cached);
    if (m_cancelled)
        return;

    QNetworkRequest request = net::makeRequest(m_url, /*sharedHeaders=*/true, HavloHelper::userAgent());
    // Our own inactivity timer tells a time-out from a cancellation.
    request.setTransferTimeout(0);
    qDebug().noquote() << "url =" << net::logLine(QStringLiteral("GET"), m_url);

    m_reply = services().network().get(request);
    net::limitAnswer(m_reply);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &FetchStream::restartTimer);
    connect(m_reply, &QNetworkReply::finished, this, &FetchStream::onReply);
    restartTimer();
}

void FetchStream::restartTimer()
{
    m_timeout.start(HavloHelper::timeoutMs());
}

void FetchStream::onReply()
{
    m_timeout.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply || m_cancelled)
        return;
    reply->deleteLater();

    // An answer that broke off has no status here, whatever Qt's attribute says.
    const net::Reply answer = net::readReply(*reply);
    const std::optional<int> status = answer.answered() ? std::optional<int>(answer.status) : std::nullopt;
    const QByteArray& body = answer.body;

    if (answer.tooLarge) {
        // Refused unread; what was cached stays and nothing is stored.
        failClient(std::nullopt, QStringLiteral("answer too large"),
                   QStringLiteral("رد الخادم أكبر من أن يُعرض"));
        return;
    }
    if (!status || *status >= 500 || *status < 1) {
        QString kind = QStringLiteral("bad response");
        QString message;
        if (m_timedOut) {
            kind = QStringLiteral("receive timeout");
            message = QStringLiteral("انتهت مهلة الاتصال بالخادم");
        } else if (status) {
            message = QStringLiteral("خطأ في الاتصال: ") + QStringLiteral("the server answered with status %1").arg(*status);
        } else {
            switch (answer.error) {
            case QNetworkReply::TimeoutError:
                kind = QStringLiteral("connection timeout");
                message = QStringLiteral("انتهت مهلة الاتصال بالخادم");
                break;
            case QNetworkReply::SslHandshakeFailedError:
                kind = QStringLiteral("bad certificate");
                message = QStringLiteral("شهادة الخادم غير موثوقة");
                break;
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::UnknownNetworkError:
            case QNetworkReply::ProxyConnectionRefusedError:
            case QNetworkReply::ProxyNotFoundError:
                kind = QStringLiteral("connection error");
                message = QStringLiteral("تعذر الاتصال بالإنترنت");
                break;
            case QNetworkReply::OperationCanceledError:
                kind = QStringLiteral("cancel");
                message = QStringLiteral("خطأ في الاتصال: ") + answer.errorString;
                break;
            default:
                kind = QStringLiteral("unknown");
                message = QStringLiteral("خطأ في الاتصال: ") + answer.errorString;
                break;
            }
        }
        failClient(status, kind, message);
        return;
    }

    if (*status != 200) {
        // The decoded body when it is JSON, its text otherwise.
        const std::optional<Json> decoded = json::parse(QByteArrayView(body));
        failStatus(*status, decoded ? *decoded : Json(json::toStd(QString::fromUtf8(body))));
        return;
    }

    std::optional<Json> fresh = json::parse(QByteArrayView(body));
    if (!fresh) {
        failClient(status, QStringLiteral("bad response"),
                   QStringLiteral("خطأ في الاتصال: ") + QStringLiteral("the answer is not valid JSON"));
        return;
    }
    try {
        if (m_cached && json::dump(*fresh) == json::dump(*m_cached)) {
            finish(std::nullopt);
            return;
        }
        CacheHelper().write(m_url, *fresh);
    } catch (const std::exception& e) {
        failOther(QString::fromUtf8(e.what()));
        return;
    }
    emit data(*fresh);
    finish(std::nullopt);
}

void FetchStream::failStatus(int status, const Json& body)
{
    QPointer<FetchStream> self(this);
    HavloHelper::messageFor(status, body, [self, status](QString message) {
        if (!self || self->m_cancelled)
            return;
        // The message can quote the answer's body: only the status is logged.
        net::logFailure(QStringLiteral("GET"), self->m_url, status, QStringLiteral("refused"));
        ApiException exception(status, message);
        if (status == 401 || status == 403)
            CacheHelper().remove(self->m_url);
        if (self->m_cached)
            emit self->refreshFailed(exception);
        if (self)
            self->finish(self->m_cached ? std::nullopt : std::optional<ApiException>(exception));
    });
}

void FetchStream::failClient(std::optional<int> status, const QString& kind, const QString& message)
{
    net::logFailure(QStringLiteral("GET"), m_url, status.value_or(0), kind);
    QPointer<FetchStream> self(this);
    if (m_cached)
        emit refreshFailed(ApiException(status, message));
    if (self)
        finish(m_cached ? std::nullopt : std::optional<ApiException>(ApiException(status, message)));
}

void FetchStream::failOther(const QString& text)
{
    net::logFailure(QStringLiteral("GET"), m_url, 200, QStringLiteral("unexpected error: ") + text);
    QPointer<FetchStream> self(this);
    if (m_cached)
        emit refreshFailed(ApiException(std::nullopt, text));
    if (!self)
        return;
    finish(m_cached ? std::nullopt
                    : std::optional<ApiException>(ApiException(std::nullopt, QStringLiteral("حدث خطأ غير متوقع: ") + text)));
}

void FetchStream::finish(std::optional<ApiException> failure)
{
    if (m_finished || m_cancelled)
        return;
    m_finished = true;
    if (failure)
        emit error(*failure);
    emit finished();
}

// ---------------------------------------------------------------------------
// HavloHelper

FetchStream* HavloHelper::fetchData(const QString& url, QObject* parent)
{
    return new FetchStream(url, parent);
}

void HavloHelper::messageFor(int status, const Json& body, std::function<void(QString)> done)
{
    const QString bodyText = json::textOf(body);
    switch (status) {
    case 401:
        services().signOut([done = std::move(done)] {
            done(QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً"));
        });
        return;
    case 403:
        done(QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى (") + bodyText + QStringLiteral(")"));
        return;
    case 404:
        done(QStringLiteral("الرابط غير موجود"));
        return;
    case 422:
        done(QStringLiteral("بيانات الطلب غير صحيحة (") + bodyText + QStringLiteral(")"));
        return;
    default:
        done(QStringLiteral("فشل الطلب برمز ") + QString::number(status));
        return;
    }
}

int HavloHelper::timeoutMs()
{
    return g_timeoutMs;
}

void HavloHelper::setTimeoutMs(int ms)
{
    g_timeoutMs = ms;
}
