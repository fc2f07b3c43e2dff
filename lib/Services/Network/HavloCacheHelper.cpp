#include "Services/Network/HavloCacheHelper.h"

#include "Services/AppServices.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/FailureWords.h"
#include "Services/Network/Network.h"
#include "Services/WorkPool.h"
#include "UI/Theme/BidiText.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString kConnection = QStringLiteral("velmora-response-cache");
int g_timeoutMs = 20000;

// What the store of this run knows about itself. The total is counted once
// (at the first write) and then kept by each write; a removal or a clear
// makes it count again.
struct CacheState {
    CacheHelper::Limits limits;
    std::function<qint64()> clock;
    std::optional<qint64> bytes;        // the entries' sizes summed
    qint64 lastUsed = 0;                // the newest use stamped in this run
    qint64 lastAgePurge = 0;            // when old entries were last dropped
    // Reads since the last write: their use is stamped with the next write
    // (or at close), so a read never writes on its own.
    QHash<QString, qint64> touched;
    // Writes, removals and clearings so far (CacheHelper::changes).
    quint64 changes = 0;
};

CacheState& state()
{
    static CacheState s;
    return s;
}

// The side log is folded back into the store once it holds this many
// pages (of 4 KiB), and is cut back to this size then.
constexpr int kCheckpointPages = 256;
constexpr qint64 kSideLogBytes = 1024 * 1024;
// Old entries are looked for at most this often.
constexpr qint64 kAgePurgeIntervalMs = 60LL * 60 * 1000;
// An eviction frees down to this share of the bound, so the next writes
// do not each evict again.
constexpr qint64 kEvictToPercent = 90;

QSqlDatabase cacheDatabase()
{
    return QSqlDatabase::database(kConnection, false);
}

void restrictSideFiles(const QString& databasePath)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        privatestorage::restrictFile(databasePath + QLatin1String(suffix));
}

qint64 wallClockMs()
{
    const CacheState& s = state();
    return s.clock ? s.clock() : QDateTime::currentMSecsSinceEpoch();
}

// A stamp for a use now, later than every earlier one of this run: entries
// used within the same millisecond still leave in the order they were used.
qint64 useStamp()
{
    CacheState& s = state();
    s.lastUsed = std::max(wallClockMs(), s.lastUsed + 1);
    return s.lastUsed;
}

qint64 entrySize(const QString& key, const QByteArray& value)
{
    return qint64(key.toUtf8().size()) + value.size();
}

void logQueryFailure(const char* operation, const QSqlQuery& query)
{
    qWarning().noquote() << QStringLiteral("Error during %1 operation:").arg(QLatin1String(operation))
                         << query.lastError().text();
}

bool hasColumn(QSqlDatabase& db, const QString& column)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(response_cache)")))
        return false;
    while (query.next()) {
        if (query.value(1).toString() == column)
            return true;
    }
    return false;
}

// Stores of earlier versions hold key and value only: their entries get a
// size and count as used now, so an update keeps what was cached.
bool addBookkeeping(QSqlDatabase& db)
{
    if (hasColumn(db, QStringLiteral("used")))
        return true;
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral("ALTER TABLE response_cache ADD COLUMN size INTEGER NOT NULL DEFAULT 0"))
              && query.exec(QStringLiteral("ALTER TABLE response_cache ADD COLUMN used INTEGER NOT NULL DEFAULT 0"));
    if (ok) {
        ok = query.prepare(QStringLiteral("UPDATE response_cache SET size = length(CAST(key AS BLOB)) + length(value), "
                                          "used = ?"));
        query.addBindValue(useStamp());
        ok = ok && query.exec();
    }
    if (!ok) {
        logQueryFailure("prepare", query);
        db.rollback();
        return false;
    }
    return db.commit();
}

// Stamps the uses of the entries read since the last write (inside the
// caller's transaction).
bool stampTouched(QSqlDatabase& db)
{
    CacheState& s = state();
    if (s.touched.isEmpty())
        return true;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE response_cache SET used = ? WHERE key = ?"));
    for (auto it = s.touched.cbegin(); it != s.touched.cend(); ++it) {
        query.addBindValue(it.value());
        query.addBindValue(it.key());
        if (!query.exec()) {
            logQueryFailure("write", query);
            return false;
        }
    }
    s.touched.clear();
    return true;
}

std::optional<qint64> countBytes(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COALESCE(SUM(size), 0) FROM response_cache")) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// Drops the entries not used within the age bound (at most once an hour),
// and counts the total when it is not known.
void keepBooks(QSqlDatabase& db)
{
    CacheState& s = state();
    const qint64 now = wallClockMs();
    if (s.lastAgePurge == 0 || now - s.lastAgePurge >= kAgePurgeIntervalMs || now < s.lastAgePurge) {
        s.lastAgePurge = now;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("DELETE FROM response_cache WHERE used < ?"));
        query.addBindValue(now - s.limits.maxAgeSeconds * 1000);
        if (!query.exec())
            logQueryFailure("clean-up", query);
        else if (query.numRowsAffected() > 0)
            s.bytes.reset();
    }
    if (!s.bytes)
        s.bytes = countBytes(db);
}

// Least recently used out first, until the entries take at most 90% of the
// bound.
void evict(QSqlDatabase& db)
{
    CacheState& s = state();
    if (!s.bytes || *s.bytes <= s.limits.maxBytes)
        return;
    const qint64 target = s.limits.maxBytes * kEvictToPercent / 100;
    QStringList keys;
    qint64 freed = 0;
    {
        QSqlQuery oldest(db);
        oldest.setForwardOnly(true);
        if (!oldest.exec(QStringLiteral("SELECT key, size FROM response_cache ORDER BY used ASC"))) {
            logQueryFailure("clean-up", oldest);
            return;
        }
        while (*s.bytes - freed > target && oldest.next()) {
            keys.append(oldest.value(0).toString());
            freed += oldest.value(1).toLongLong();
        }
    }
    if (!db.transaction())
        return;
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM response_cache WHERE key = ?"));
    for (const QString& key : std::as_const(keys)) {
        remove.addBindValue(key);
        if (!remove.exec()) {
            logQueryFailure("clean-up", remove);
            db.rollback();
            s.bytes.reset();
            return;
        }
    }
    if (!db.commit()) {
        s.bytes.reset();
        return;
    }
    *s.bytes -= freed;
}

// Folds the side log back into the store and empties it.
void checkpoint(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        logQueryFailure("checkpoint", query);
}

// A read that another person's, season's or branch's data came to replace.
// When a 401 to another read ended the session meanwhile, the user reads
// that, as the read answered 401 says it: the same page may hold both.
QString identityChangedWords()
{
    if (session().sessionEnded && !session().anyRole())
        return failure_words::sessionEndedText();
    return QStringLiteral("تغيّر الحساب أو الموسم أو الفرع، أعد المحاولة");
}

} // namespace

// ---------------------------------------------------------------------------
// ApiException

QString ApiException::toString() const
{
    return QStringLiteral("ApiException(") + (code ? QString::number(*code) : QStringLiteral("null"))
        + QStringLiteral("): ") + message;
}

QString ApiException::userText() const
{
    return failure_words::userWords(code, message);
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
    // Every write adds whole pages to the side log: it is folded back and cut
    // short often, so it never holds more than a megabyte or so.
    query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kCheckpointPages));
    query.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(kSideLogBytes));
    restrictSideFiles(databasePath);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS response_cache ("
                                   "key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, "
                                   "size INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0)"))
        || !addBookkeeping(db)
        || !query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS response_cache_used ON response_cache (used)"))) {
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
            if (db.isOpen()) {
                // What was read since the last write keeps its place, and
                // the side log leaves nothing behind.
                if (!state().touched.isEmpty() && db.transaction()) {
                    if (stampTouched(db))
                        db.commit();
                    else
                        db.rollback();
                }
                checkpoint(db);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    CacheState& s = state();
    s.bytes.reset();
    s.touched.clear();
    s.lastAgePurge = 0;
    s.lastUsed = 0;
}

bool CacheHelper::isOpen()
{
    return QSqlDatabase::contains(kConnection) && cacheDatabase().isOpen();
}

QString CacheHelper::defaultPath()
{
    return QDir(privatestorage::dataDirectory()).filePath(QStringLiteral("response-cache.sqlite"));
}

void CacheHelper::setLimits(const Limits& limits)
{
    state().limits = limits;
}

CacheHelper::Limits CacheHelper::limits()
{
    return state().limits;
}

void CacheHelper::setClock(std::function<qint64()> msSinceEpoch)
{
    state().clock = std::move(msSinceEpoch);
}

std::optional<qint64> CacheHelper::storedBytes()
{
    if (!isOpen())
        return std::nullopt;
    QSqlDatabase db = cacheDatabase();
    return countBytes(db);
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
    state().touched.insert(key, useStamp());
    return query.value(0).toByteArray();
}

quint64 CacheHelper::changes()
{
    return state().changes;
}

void CacheHelper::writeRaw(const QString& key, const QByteArray& text)
{
    if (!isOpen())
        return;
    ++state().changes;
    // No answer a read would refuse is kept, nor one over the entry bound;
    // an older entry under the key would then be out of date.
    if (!net::withinAnswerLimit(text.size()) || text.size() > limits().maxEntryBytes) {
        CacheHelper().remove(key);
        return;
    }
    QSqlDatabase db = cacheDatabase();
    CacheState& s = state();
    keepBooks(db);
    const qint64 size = entrySize(key, text);
    qint64 replaced = 0;
    if (!db.transaction()) {
        qWarning().noquote() << "Error during write operation:" << db.lastError().text();
        return;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT size FROM response_cache WHERE key = ?"));
    query.addBindValue(key);
    if (query.exec() && query.next())
        replaced = query.value(0).toLongLong();
    query.finish();
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO response_cache (key, value, size, used) VALUES (?, ?, ?, ?)"));
    query.addBindValue(key);
    query.addBindValue(text);
    query.addBindValue(size);
    query.addBindValue(useStamp());
    s.touched.remove(key);
    if (!query.exec() || !stampTouched(db)) {
        logQueryFailure("write", query);
        db.rollback();
        s.bytes.reset();
        return;
    }
    if (!db.commit()) {
        qWarning().noquote() << "Error during write operation:" << db.lastError().text();
        s.bytes.reset();
        return;
    }
    if (s.bytes)
        *s.bytes += size - replaced;
    evict(db);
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
    ++state().changes;
    query.prepare(QStringLiteral("DELETE FROM response_cache WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        qWarning().noquote() << "Error during remove operation:" << query.lastError().text();
    state().touched.remove(key);
    state().bytes.reset();
}

void CacheHelper::clearStorage()
{
    if (!isOpen())
        return;
    state().touched.clear();
    state().bytes.reset();
    ++state().changes;
    QSqlQuery query(cacheDatabase());
    if (!query.exec(QStringLiteral("DELETE FROM response_cache"))) {
        qWarning().noquote() << "Error during clear operation:" << query.lastError().text();
        return;
    }
    // The write-ahead log still holds the old pages until it is folded back.
    QSqlDatabase db = cacheDatabase();
    checkpoint(db);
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

void FetchStream::setForm(const FormBody& form)
{
    m_form = form;
    m_useCache = false;
}

void FetchStream::setShape(Shape shape)
{
    m_shape = std::move(shape);
}

void FetchStream::setPrepare(Prepare prepare)
{
    m_prepare = std::move(prepare);
}

void FetchStream::setAnswerLimit(qint64 bytes)
{
    m_limit = bytes;
}

void FetchStream::setAnyStatus(bool anyStatus)
{
    m_anyStatus = anyStatus;
}

void FetchStream::setEmptyFails(bool fails)
{
    m_emptyFails = fails;
}

void FetchStream::setSharedHeaders(bool shared)
{
    m_sharedHeaders = shared;
}

void FetchStream::setCached(bool cached)
{
    m_useCache = cached && !m_form;
}

QString FetchStream::keyFor(const QString& url)
{
    // The parts are joined with a character no address holds.
    return url + QChar(0x1e) + SessionIdentity::of(session());
}

bool FetchStream::sameIdentity()
{
    return SessionIdentity::of(session()) == m_identity;
}

void FetchStream::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    m_identity = SessionIdentity::of(session());
    m_key = keyFor(m_url);
    // The cached value is read now; it reaches the listener on the next turn
    // of the event loop, before any answer can arrive (the request is sent
    // after it). One of another shape is no answer of this read.
    const std::optional<QByteArray> raw = m_useCache ? CacheHelper::rawText(m_key) : std::nullopt;
    const quint64 changes = CacheHelper::changes();
    if (raw && raw->size() >= net::kParseAsideBytes) {
        // A large entry is parsed and shaped on a worker thread; the watcher
        // goes with this stream, so a cancelled or destroyed one hears nothing.
        auto* watcher = new QFutureWatcher<Fresh>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, changes, held = net::holdParse()] {
            watcher->deleteLater();
            Fresh cached = watcher->future().takeResult();
            if (m_cancelled) {
                net::freeAside(std::make_shared<Fresh>(std::move(cached)));
                return;
            }
            if (!sameIdentity()) {
                // Another person, season or branch is shown now: the entry
                // is not theirs, and the read answers for none.
                net::freeAside(std::make_shared<Fresh>(std::move(cached)));
                failClient(std::nullopt, QStringLiteral("identity changed"), identityChangedWords());
                return;
            }
            takeCached(std::move(cached), changes);
            start();
        });
        watcher->setFuture(QtConcurrent::run(workpool::pool(), &FetchStream::readFresh, *raw, std::shared_ptr<const QByteArray>(), m_shape,
                                              m_prepare, false));
        return;
    }
    if (raw)
        takeCached(readFresh(*raw, nullptr, m_shape, m_prepare, false), changes);
    QMetaObject::invokeMethod(this, &FetchStream::start, Qt::QueuedConnection);
}

void FetchStream::takeCached(Fresh cached, quint64 changes)
{
    if (cached.shaped) {
        m_cachedBytes = cached.text.size();
        m_cachedText = std::make_shared<const QByteArray>(cached.text);
        m_cachedShaped = std::move(cached);
        return;
    }
    if (!cached.json)
        qWarning().noquote() << "Error during read operation: stored entry is not JSON";
    // Unless a write has replaced it meanwhile.
    if (CacheHelper::changes() == changes)
        CacheHelper().remove(m_key);
}

void FetchStream::setYieldUnchanged(bool yield)
{
    m_yieldUnchanged = yield;
}

Json FetchStream::takeValue()
{
    return m_yielding && m_yielding->shaped ? std::move(*m_yielding->shaped) : Json();
}

std::any FetchStream::takePrepared()
{
    return m_yielding ? std::move(m_yielding->prepared) : std::any();
}

void FetchStream::yield(Fresh& fresh, qint64 bytes, bool cached, bool unchanged)
{
    QPointer<FetchStream> self(this);
    Json& value = *fresh.shaped;
    m_yielding = &fresh;
    m_yieldingBytes = bytes;
    m_yieldingCached = cached;
    m_yieldingUnchanged = unchanged;
    emit data(value);
    if (self) {
        m_yielding = nullptr;
        m_yieldingBytes = 0;
        m_yieldingCached = false;
        m_yieldingUnchanged = false;
    }
    net::freeAside(std::move(value), bytes);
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
    if (m_cachedShaped) {
        QPointer<FetchStream> self(this);
        auto cached = std::make_shared<Fresh>(std::move(*m_cachedShaped));
        m_cachedShaped.reset();
        yield(*cached, m_cachedBytes, true, false);
        if (m_cachedBytes >= net::kParseAsideBytes)
            net::freeAside(std::move(cached));
        if (!self)
            return;
    }
    if (m_cancelled || m_finished)
        return;

    QNetworkRequest request = net::makeRequest(m_url, m_sharedHeaders, HavloHelper::userAgent());
    // Our own inactivity timer tells a time-out from a cancellation.
    request.setTransferTimeout(0);
    qDebug().noquote() << "url =" << net::logLine(method(), m_url);

    if (m_form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, FormBody::contentType());
        m_reply = services().network().post(request, m_form->encoded());
    } else {
        m_reply = services().network().get(request);
    }
    net::limitAnswer(m_reply, m_limit);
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
    // A 401 says the session has ended, whoever sends it: the user is signed
    // out (failStatus) even where the body is read whatever the status. A
    // request too large, too many requests, or a gateway or server that is
    // down come from the web server or a proxy, never the service: their
    // body is not its answer, and the failure is told by its status.
    const bool fromTheWay = status && (*status == 413 || *status == 429 || (*status >= 502 && *status <= 504));
    const bool anyStatus = m_anyStatus && status != 401 && !fromTheWay;
    if (anyStatus && status && *status > 0) {
        // The server answers this read's states with error statuses too:
        // its body is read whatever the status.
        if (body.isEmpty()) {
            failClient(status, QStringLiteral("empty"), QStringLiteral("تعذرت قراءة رد الخادم"));
            return;
        }
    } else if (!status || *status >= 500 || *status < 1) {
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

    if (*status > 200 && *status < 300 && body.isEmpty()) {
        // An answer without content: no value for a read of one, an empty
        // list otherwise, never stored.
        if (m_emptyFails) {
            failClient(status, QStringLiteral("empty"), QStringLiteral("تعذرت قراءة رد الخادم"));
            return;
        }
        Fresh none;
        none.json = true;
        none.shaped = m_shape ? m_shape(Json::array()) : Json::array();
        none.wrongShape = !none.shaped;
        if (none.shaped && m_prepare)
            none.prepared = m_prepare(*none.shaped);
        settle(none);
        return;
    }
    if ((*status < 200 || *status > 299) && !anyStatus) {
        // The decoded body when it is JSON, its text otherwise.
        const std::optional<Json> decoded = json::parse(QByteArrayView(body));
        failStatus(*status, decoded ? *decoded : Json(json::toStd(QString::fromUtf8(body))));
        return;
    }

    m_status = *status;
    if (body.size() < net::kParseAsideBytes) {
        Fresh fresh = readFresh(body, m_cachedText, m_shape, m_prepare, m_yieldUnchanged);
        settle(fresh);
        return;
    }
    // A large answer is parsed and compared on a worker thread; the watcher
    // goes with this stream, so a cancelled or destroyed one hears nothing.
    auto* watcher = new QFutureWatcher<Fresh>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, held = net::holdParse()] {
        watcher->deleteLater();
        Fresh fresh = watcher->future().takeResult();
        if (!m_cancelled)
            settle(fresh);
        // What is left (the text, what a failure or a cancelled read did
        // not hand over) goes aside.
        net::freeAside(std::make_shared<Fresh>(std::move(fresh)));
    });
    watcher->setFuture(QtConcurrent::run(workpool::pool(), &FetchStream::readFresh, body, m_cachedText, m_shape, m_prepare,
                                          m_yieldUnchanged));
}

FetchStream::Fresh FetchStream::readFresh(const QByteArray& body, const std::shared_ptr<const QByteArray>& cachedText,
                                          const Shape& shape, const Prepare& prepare, bool keepUnchanged)
{
    Fresh fresh;
    std::optional<Json> value = json::parse(QByteArrayView(body));
    if (!value)
        return fresh;
    fresh.json = true;
    try {
        fresh.text = json::dump(*value);
        fresh.unchanged = cachedText && fresh.text == *cachedText;
        if (!fresh.unchanged || keepUnchanged) {
            // Moved: what the shape leaves of the answer is freed here.
            fresh.shaped = shape ? shape(std::move(*value)) : std::move(value);
            fresh.wrongShape = !fresh.shaped;
            if (fresh.shaped && prepare)
                fresh.prepared = prepare(*fresh.shaped);
        }
    } catch (const std::exception& e) {
        fresh.problem = QString::fromUtf8(e.what());
    }
    return fresh;
}

void FetchStream::settle(Fresh& fresh)
{
    if (!fresh.json) {
        failClient(m_status, QStringLiteral("not JSON"),
                   QStringLiteral("خطأ في الاتصال: ") + QStringLiteral("the answer is not valid JSON"));
        return;
    }
    if (!fresh.problem.isEmpty()) {
        failOther(fresh.problem);
        return;
    }
    if (!sameIdentity()) {
        // Another person, season or branch is shown now: this answer is not
        // theirs, and is neither stored nor handed over.
        m_cachedText.reset();
        failClient(200, QStringLiteral("identity changed"), identityChangedWords());
        return;
    }
    if (fresh.unchanged) {
        QPointer<FetchStream> self(this);
        if (m_yieldUnchanged && fresh.shaped)
            yield(fresh, fresh.text.size(), false, true);
        if (self)
            finish(std::nullopt);
        return;
    }
    if (fresh.wrongShape) {
        failClient(m_status, QStringLiteral("wrong shape"), QStringLiteral("تعذرت قراءة رد الخادم"));
        return;
    }
    if (m_useCache && !fresh.text.isEmpty())
        CacheHelper::writeRaw(m_key, fresh.text);
    QPointer<FetchStream> self(this);
    yield(fresh, fresh.text.size(), false, false);
    if (self)
        finish(std::nullopt);
}

void FetchStream::failStatus(int status, const Json& body)
{
    QPointer<FetchStream> self(this);
    HavloHelper::messageFor(status, body, [self, status](QString message) {
        if (!self || self->m_cancelled)
            return;
        // The message can quote the answer's body: only the status is logged.
        net::logFailure(self->method(), self->m_url, status, QStringLiteral("refused"));
        ApiException exception(status, message);
        exception.kind = QStringLiteral("refused");
        if (status == 401 || status == 403)
            CacheHelper().remove(self->m_key);
        if (self->m_cachedText)
            emit self->refreshFailed(exception);
        if (self)
            self->finish(self->m_cachedText ? std::nullopt : std::optional<ApiException>(exception));
    });
}

void FetchStream::failClient(std::optional<int> status, const QString& kind, const QString& message)
{
    net::logFailure(method(), m_url, status.value_or(0), kind);
    QPointer<FetchStream> self(this);
    ApiException failure(status, message);
    failure.kind = kind;
    if (m_cachedText)
        emit refreshFailed(failure);
    if (self)
        finish(m_cachedText ? std::nullopt : std::optional<ApiException>(failure));
}

void FetchStream::failOther(const QString& text)
{
    net::logFailure(method(), m_url, 200, QStringLiteral("unexpected error: ") + text);
    QPointer<FetchStream> self(this);
    if (m_cachedText)
        emit refreshFailed(ApiException(std::nullopt, text));
    if (!self)
        return;
    finish(m_cachedText ? std::nullopt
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
        services().endSession([done = std::move(done)] {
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
