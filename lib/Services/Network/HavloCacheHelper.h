#pragma once
// The cached reader: a list a screen shows first is read through fetchData,
// which yields the answer cached under the same key at once and then the
// server's fresh answer, only when it differs. The key is the address and the
// person, season and branch the data belongs to, so one person's, season's or
// branch's answer never stands in for another's. CacheHelper keeps the
// answers in SQLite between runs; ApiException is the reader's failure.
// Screens read through net::read (Reader.h), which builds on this.

#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

class ApiException {
public:
    ApiException() = default;
    ApiException(std::optional<int> code, QString message) : code(code), message(std::move(message)) {}

    std::optional<int> code;
    QString message;  // in the user's words, ready to show
    // What went wrong, for the log and for callers that map it to their own
    // codes ("not JSON", "wrong shape", "empty", "refused", ...); never shown.
    QString kind;

    // "ApiException(" + code + "): " + message, none written as "null".
    QString toString() const;
    // What a page shows for it: message, except where it carries what the
    // connection or a library said (an error name, a status line), which
    // only the log may see; then the failure in plain words by its code (a
    // failing status named by its number).
    QString userText() const;
};

// The response cache: JSON text of each cached answer under its full address.
// It is bounded: the entries (key and value bytes) take at most maxBytes, the
// least recently used (read or written) leave first, and an entry not used
// for maxAgeSeconds goes. Its side log is folded back once it holds about a
// megabyte, and emptied at close.
class CacheHelper {
public:
    struct Limits {
        qint64 maxBytes = 8 * 1024 * 1024;
        qint64 maxAgeSeconds = 30LL * 24 * 60 * 60;
        // The largest entry kept. A cached answer is parsed on the window's
        // thread when its list opens (about 16 ms a megabyte), and one entry
        // should not push out a quarter of the others; a larger answer is
        // read fresh each time.
        qint64 maxEntryBytes = 2 * 1024 * 1024;
    };

    // Opens the store once for the run (start-up); false when it cannot be
    // opened, in which case reads find nothing and writes are dropped. The
    // store, its side files and its folder are made owner-only (0600/0700).
    static bool open(const QString& databasePath);
    static void close();
    static bool isOpen();
    // The default location: the user's application-data folder.
    static QString defaultPath();

    std::optional<Json> read(const QString& key);
    void write(const QString& key, const Json& value);
    void remove(const QString& key);
    // Erases every entry (settings page, log-out).
    void clearStorage();

    // The bounds of this run (tests narrow them).
    static void setLimits(const Limits& limits);
    static Limits limits();
    // The time the entries' uses are stamped with; empty: the system clock
    // (tests move it on).
    static void setClock(std::function<qint64()> msSinceEpoch);
    // What the entries take now, key and value bytes; none when closed.
    static std::optional<qint64> storedBytes();

    // The stored text under key, unparsed (the reader parses a large one
    // off the window's thread; tests, benchmark).
    static std::optional<QByteArray> rawText(const QString& key);
    // Counts every write, removal and clearing of this run: a reader that
    // found an entry unreadable removes it only while nothing has replaced
    // it since.
    static quint64 changes();
    static void writeRaw(const QString& key, const QByteArray& text);
};

// One read of fetchData: yields zero, one or two values and ends, with an
// error only when nothing was cached. Nothing happens before listen(); after
// cancel() it emits nothing more.
class FetchStream : public QObject {
    Q_OBJECT
public:
    explicit FetchStream(QString url, QObject* parent = nullptr);
    ~FetchStream() override;

    // What an answer must hold: the part handed over (a list, an object),
    // or none when its shape is wrong, which fails the read. It runs where
    // the answer is parsed, off the window's thread for a large one.
    using Shape = std::function<std::optional<Json>(Json&& answer)>;
    // What a caller makes of the part handed over (its own records), made
    // where the answer is parsed and shaped, off the window's thread for a
    // large one, and handed over beside it (takePrepared()).
    using Prepare = std::function<std::any(const Json& part)>;

    // Set before listen(). A read sent as a form post (a read that changes
    // nothing): on the reads' connections, never the write transport's, and
    // never cached.
    void setForm(const FormBody& form);
    void setShape(Shape shape);
    void setPrepare(Prepare prepare);
    // A bound of this read's own below net::answerLimit() (bytes).
    void setAnswerLimit(qint64 bytes);
    // Whether the cache is read and written (GET reads; default true).
    void setCached(bool cached);
    // The body is read whatever the status (a server that answers its own
    // states with error statuses); an empty one fails. A 401 still ends the
    // session (HavloHelper::messageFor) and fails the read.
    void setAnyStatus(bool anyStatus);
    // A 2xx answer without content fails (a read of one value, which such an
    // answer does not hold); otherwise it is an empty list (default).
    void setEmptyFails(bool fails);
    // Whether the shared headers go with the request (default true); a read
    // of an address outside the school's API sends none.
    void setSharedHeaders(bool shared);

    const QString& url() const { return m_url; }
    // The address and the identity (person, season, branch) of the session
    // when the read started: the cache key, and what the answer belongs to.
    const QString& key() const { return m_key; }
    // The status of the answer being handed over (200 for a cached one).
    int status() const { return m_status; }
    // The key of url for the session as it is now.
    static QString keyFor(const QString& url);
    // While data() carries the cached value (not the server's answer).
    bool yieldingCached() const { return m_yieldingCached; }
    // Set before listen(): a server's answer the same as the cached one is
    // yielded too, with yieldingUnchanged() (otherwise the stream just ends).
    void setYieldUnchanged(bool yield);
    // While data() carries the server's answer, the same as the cached one.
    bool yieldingUnchanged() const { return m_yieldingUnchanged; }
    // While data() is emitted: its value moved out, for the one listener
    // that keeps it (no copy of a large answer); empty at other times.
    Json takeValue();
    // While data() is emitted: what the Prepare set made of its value, moved
    // out; empty without one.
    std::any takePrepared();
    // While data() is emitted: the size of the text its value was read
    // from (see net::freeAside).
    qint64 yieldingBytes() const { return m_yieldingBytes; }
    void listen();
    void cancel();
    bool isFinished() const { return m_finished; }

    // Connects handlers whose lifetime is bound to context, then listens.
    void listen(QObject* context, std::function<void(const Json&)> onData,
                std::function<void(const ApiException&)> onError = {},
                std::function<void()> onDone = {});

signals:
    void data(const Json& value);
    void error(const ApiException& exception);
    // The fresh read failed after the cached value was yielded: what was
    // shown could not be refreshed (error is not emitted then).
    void refreshFailed(const ApiException& exception);
    void finished();

private:
    void start();
    void onReply();
    void failStatus(int status, const Json& body);
    void failClient(std::optional<int> status, const QString& kind, const QString& message);
    void failOther(const QString& text);
    void finish(std::optional<ApiException> error);
    void restartTimer();
    // The fresh answer read: stored and yielded unless unchanged. A cached
    // entry is read the same way, with nothing to compare it with.
    struct Fresh {
        bool json = false;          // false: not JSON
        QByteArray text;            // the value's compact JSON text, stored as it is
        bool unchanged = false;     // the same as the cached value
        QString problem;            // the text of an error met while comparing
        bool wrongShape = false;    // JSON, but not the shape the read expects
        std::optional<Json> shaped; // the part handed over (unchanged: kept only to yield it)
        std::any prepared;          // what prepare made of shaped
    };
    static Fresh readFresh(const QByteArray& body, const std::shared_ptr<const QByteArray>& cachedText,
                           const Shape& shape, const Prepare& prepare, bool keepUnchanged);
    void takeCached(Fresh cached, quint64 changes);
    void settle(Fresh& fresh);
    // Emits data() with value, which is freed aside afterwards when large.
    void yield(Fresh& fresh, qint64 bytes, bool cached, bool unchanged);
    // Whether the session is still the one the read started for; an answer
    // for another is dropped as a failure.
    bool sameIdentity();
    QString method() const { return m_form ? QStringLiteral("POST") : QStringLiteral("GET"); }

    QString m_url;
    QString m_key;
    QString m_identity;
    std::optional<FormBody> m_form;
    Shape m_shape;
    Prepare m_prepare;
    qint64 m_limit = 0;
    bool m_useCache = true;
    bool m_anyStatus = false;
    bool m_emptyFails = false;
    // The status of the answer being read (any 2xx, or any with anyStatus).
    int m_status = 200;
    bool m_sharedHeaders = true;
    bool m_yieldingCached = false;
    bool m_yieldUnchanged = false;
    bool m_yieldingUnchanged = false;
    Fresh* m_yielding = nullptr;
    qint64 m_yieldingBytes = 0;
    // The part of the cached entry to hand over, until start() yields it.
    std::optional<Fresh> m_cachedShaped;
    qint64 m_cachedBytes = 0;
    // The cached entry's compact text, set when its part is handed over;
    // shared with a worker comparing a large fresh answer with it.
    std::shared_ptr<const QByteArray> m_cachedText;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    bool m_listening = false;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_finished = false;
};

class HavloHelper {
public:
    HavloHelper() = default;

    // A stream over url (the full address, also the cache key); the caller
    // owns it unless parent is given.
    FetchStream* fetchData(const QString& url, QObject* parent = nullptr);

    // The user text for an answer whose status is not 200; for 401 the user
    // is signed out first, then done runs.
    static void messageFor(int status, const Json& body, std::function<void(QString)> done);

    // Receive and connect time-out, in milliseconds (tests shorten it).
    static int timeoutMs();
    static void setTimeoutMs(int ms);

    static QByteArray userAgent() { return QByteArrayLiteral("Mozilla/5.0 (compatible; CorvelApp/1.0)"); }
};

Q_DECLARE_METATYPE(ApiException)
