/*
 * Sends POST requests through libcurl on worker threads and brings the answer back to the thread
 * that asked. sendWrite puts the request in a Transfer shared by the worker and the returned
 * WriteCall, perform turns it into a Reply, and a queued call runs the handler and reports the
 * verdict to writeActivity. Nothing here repeats a request; Reply::sent tells a write that may
 * have arrived from one that did not go out whole. Cancelling and closing only set a flag the
 * worker checks between turns.
 */
#include "Services/Network/WriteTransport.h"

#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/LeftPageWrites.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QUrl>

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>

namespace net {

void RequestBody::append(QByteArray bytes)
{
    if (bytes.isEmpty())
        return;
    m_size += bytes.size();
    m_pieces.append(Piece{std::move(bytes), {}, 0});
    // The size is read from the stored piece, since bytes was already moved from when the piece
    // was built.
    m_pieces.last().size = m_pieces.last().bytes.size();
}

// Keeps only the path and the size of this moment; the content is read when the write runs, so the
// file must stay in place until then. On false the body is as it was.
bool RequestBody::appendFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    m_pieces.append(Piece{{}, path, info.size()});
    m_size += info.size();
    return true;
}

namespace {

std::atomic<qint64> g_writeLimitMs{qint64(kDefaultWriteLimit.count())};

// What the worker thread owns of a write; the WriteCall on the caller's
// thread shares it.
struct Transfer {
    WriteRequest request;
    // The trusted CAs, taken on the caller's thread and written out as PEM in
    // the worker, so a write costs the window nothing for them.
    QList<QSslCertificate> certificates;
    // The longest stretch without a byte moving either way, not the length of the whole write.
    std::chrono::milliseconds limit{0};
    // The largest answer read (answerLimit, taken on the caller's thread): a
    // read by POST is refused past it as a GET is.
    qint64 answerLimit = 0;
    std::atomic<bool> cancelled{false};
};

// Reads the body piece by piece for libcurl. It cannot seek back, so
// libcurl cannot send the body a second time on its own.
struct BodyReader {
    const QList<RequestBody::Piece>* pieces = nullptr;
    qsizetype index = 0;
    qint64 offset = 0;
    QFile file;
    bool failed = false;

    // Each call gives bytes of one piece only, and 0 once the pieces are used up, which libcurl
    // takes as the end. Pieces of 10 and 5 bytes with a capacity of 8 go out as 8, 2 and 5, then
    // 0.
    size_t read(char* buffer, size_t capacity)
    {
        while (index < pieces->size()) {
            const RequestBody::Piece& piece = pieces->at(index);
            if (piece.path.isEmpty()) {
                const qint64 left = piece.size - offset;
                if (left > 0) {
                    const qint64 count = std::min<qint64>(left, qint64(capacity));
                    std::memcpy(buffer, piece.bytes.constData() + offset, size_t(count));
                    offset += count;
                    return size_t(count);
                }
            } else {
                if (!file.isOpen()) {
                    file.setFileName(piece.path);
                    if (!file.open(QIODevice::ReadOnly)) {
                        failed = true;
                        return CURL_READFUNC_ABORT;
                    }
                }
                // Measured against the size noted in appendFile: a file that has grown since is
                // cut there, because the length already announced to the server must hold.
                const qint64 left = piece.size - offset;
                if (left > 0) {
                    const qint64 count = file.read(buffer, std::min<qint64>(left, qint64(capacity)));
                    // Returning 0 here would look like the end of the body, so the transfer is
                    // aborted instead.
                    if (count <= 0) {
                        // The file shrank or broke while being sent.
                        failed = true;
                        return CURL_READFUNC_ABORT;
                    }
                    offset += count;
                    return size_t(count);
                }
                file.close();
            }
            ++index;
            offset = 0;
        }
        return 0;
    }

    static size_t callback(char* buffer, size_t size, size_t count, void* self)
    {
        return static_cast<BodyReader*>(self)->read(buffer, size * count);
    }
};

// The answer as it arrives, stopped once it passes its limit.
struct AnswerCollector {
    QByteArray bytes;
    qint64 limit = 0;
    bool tooLarge = false;
};

// Answers up to the limit are kept whole. With a limit of 1000 and 900 bytes held, 100 more are
// taken, while 101 more drop everything and end the transfer.
size_t collectAnswer(char* data, size_t size, size_t count, void* target)
{
    auto* answer = static_cast<AnswerCollector*>(target);
    const qsizetype length = qsizetype(size * count);
    if (answer->bytes.size() + length > answer->limit) {
        // Anything other than the length given ends the transfer.
        answer->tooLarge = true;
        answer->bytes.clear();
        return 0;
    }
    answer->bytes.append(data, length);
    return size * count;
}

// What libcurl's counters last showed and when they last rose. perform measures the idle time from
// last, which starts at construction, so waiting for the connection counts too.
struct Activity {
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::function<void(qint64, qint64)> progress;
};

// libcurl calls this also while nothing moves, so only a rising counter renews last. Returning 0
// lets the transfer go on; stopping is left to the loop in perform.
int watchActivity(void* target, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* activity = static_cast<Activity*>(target);
    if (uploaded > activity->uploaded || downloaded > activity->downloaded) {
        if (uploaded > activity->uploaded && activity->progress)
            activity->progress(qint64(uploaded), 0);
        activity->uploaded = std::max(uploaded, activity->uploaded);
        activity->downloaded = std::max(downloaded, activity->downloaded);
        activity->last = std::chrono::steady_clock::now();
    }
    return 0;
}

// Gives a status the matching Qt error: 404 has its own, 422 falls through to UnknownContentError
// and 502 to UnknownServerError. A 302 gives NoError, so NoError alone does not mean success;
// replyVerdict checks the range itself.
QNetworkReply::NetworkError errorOfStatus(int status)
{
    switch (status) {
    case 400: return QNetworkReply::ProtocolInvalidOperationError;
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: break;
    }
    if (status >= 500)
        return QNetworkReply::UnknownServerError;
    if (status >= 400)
        return QNetworkReply::UnknownContentError;
    return QNetworkReply::NoError;
}

// Reached only without a whole answer, so CURLE_OK here means a transfer that ended with no
// status, and takes the default.
QNetworkReply::NetworkError errorOfCurl(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT: return QNetworkReply::ConnectionRefusedError;
    case CURLE_COULDNT_RESOLVE_HOST: return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY: return QNetworkReply::ProxyNotFoundError;
    case CURLE_OPERATION_TIMEDOUT: return QNetworkReply::TimeoutError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QNetworkReply::RemoteHostClosedError;
    // Comes from BodyReader giving up on a file. A write cancelled by its caller does not pass
    // here: perform sets that error itself.
    case CURLE_ABORTED_BY_CALLBACK: return QNetworkReply::OperationCanceledError;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QNetworkReply::ProtocolUnknownError;
    case CURLE_WEIRD_SERVER_REPLY: return QNetworkReply::ProtocolFailure;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// The CA certificates Qt trusts for this run (the settings' extra ones
// included) as PEM, for libcurl, which adds the system's own bundle.
QByteArray pemOf(const QList<QSslCertificate>& certificates)
{
    QByteArray pem;
    for (const QSslCertificate& certificate : certificates)
        pem += certificate.toPem();
    return pem;
}

#ifndef VELMORA_CURL_LIBRARY
#define VELMORA_CURL_LIBRARY "libcurl.so.4"
#endif

// libcurl and the twenty-odd libraries it brings (TLS, Kerberos, LDAP, SSH)
// are loaded with the first write, on its worker thread, rather than with
// the application: start-up and reading need none of them.
struct Curl {
    // The types are taken with decltype, which names the functions without linking to them.
    // easy_setopt takes variable arguments, so nothing converts a value to the type an option
    // needs: a long option must be given 1L, a size a curl_off_t.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

template <class Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when libcurl cannot be loaded (the reason is logged once).
const Curl* loadedCurl()
{
    // Set up inside a static, so writes starting at once wait for one load and curl_global_init
    // runs once. A failure is kept as null for the rest of the run and is not tried again.
    static const Curl* loaded = [] () -> const Curl* {
        void* library = dlopen(VELMORA_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qWarning().noquote() << "Writes cannot be sent: libcurl cannot be loaded:" << dlerror();
            return nullptr;
        }
        static Curl api;
        const bool complete = resolve(library, "curl_global_init", api.global_init)
                              && resolve(library, "curl_easy_init", api.easy_init)
                              && resolve(library, "curl_easy_cleanup", api.easy_cleanup)
                              && resolve(library, "curl_easy_setopt", api.easy_setopt)
                              && resolve(library, "curl_easy_getinfo", api.easy_getinfo)
                              && resolve(library, "curl_multi_init", api.multi_init)
                              && resolve(library, "curl_multi_cleanup", api.multi_cleanup)
                              && resolve(library, "curl_multi_add_handle", api.multi_add_handle)
                              && resolve(library, "curl_multi_remove_handle", api.multi_remove_handle)
                              && resolve(library, "curl_multi_perform", api.multi_perform)
                              && resolve(library, "curl_multi_poll", api.multi_poll)
                              && resolve(library, "curl_multi_info_read", api.multi_info_read)
                              && resolve(library, "curl_slist_append", api.slist_append)
                              && resolve(library, "curl_slist_free_all", api.slist_free_all);
        if (!complete) {
            qWarning() << "Writes cannot be sent: the loaded libcurl lacks a function this build uses";
            return nullptr;
        }
        api.global_init(CURL_GLOBAL_DEFAULT);
        return &api;
    }();
    return loaded;
}

// The writes' own threads; at exit the writes still running are stopped
// and waited for.
class Workers {
public:
    static Workers& instance()
    {
        static Workers workers;
        return workers;
    }
    ~Workers()
    {
        {
            // The lock is let go before waiting: each worker needs it in remove and closing to
            // finish, and holding it would leave both sides waiting.
            QMutexLocker lock(&m_mutex);
            m_closing = true;
            for (Transfer* transfer : std::as_const(m_running))
                transfer->cancelled = true;
        }
        // The wait is needed here: m_pool is destroyed last of the members, and the workers still
        // use the mutex and the set.
        m_pool.waitForDone();
    }
    QThreadPool& pool() { return m_pool; }
    void add(Transfer* transfer)
    {
        QMutexLocker lock(&m_mutex);
        m_running.insert(transfer);
    }
    void remove(Transfer* transfer)
    {
        QMutexLocker lock(&m_mutex);
        m_running.remove(transfer);
    }
    bool closing()
    {
        QMutexLocker lock(&m_mutex);
        return m_closing;
    }

private:
    Workers()
    {
        // Enough that a slow upload does not hold up a like.
        m_pool.setMaxThreadCount(16);
        m_pool.setExpiryTimeout(30000);
    }
    QThreadPool m_pool;
    QMutex m_mutex;
    QSet<Transfer*> m_running;
    bool m_closing = false;
};

// Counts a write from sendWrite until its answer is handed over on the caller's thread.
std::atomic<int> g_inFlight{0};
// Counts the answers a worker has posted that the caller's thread has not yet picked up.
std::atomic<int> g_answersWaiting{0};

// Runs one write to its end on a worker thread.
Reply perform(Transfer& transfer, const std::function<void(qint64, qint64)>& progress)
{
    Reply reply;
    const Curl* api = loadedCurl();
    if (!api) {
        // Nothing left this computer: safe to repeat.
        reply.error = QNetworkReply::UnknownNetworkError;
        reply.errorString = errorKind(reply.error);
        return reply;
    }
    const Curl& curl = *api;
    CURL* easy = curl.easy_init();
    CURLM* multi = curl.multi_init();
    if (!easy || !multi) {
        if (easy)
            curl.easy_cleanup(easy);
        if (multi)
            curl.multi_cleanup(multi);
        reply.error = QNetworkReply::UnknownNetworkError;
        return reply;
    }

    const WriteRequest& request = transfer.request;
    const QByteArray url = QUrl(request.url, QUrl::TolerantMode).toEncoded();
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl.slist_append(headers, QByteArray(name + ": " + value).constData());
    if (!request.contentType.isEmpty())
        headers = curl.slist_append(headers, QByteArray("Content-Type: " + request.contentType).constData());
    // No "Expect: 100-continue" pause before the body.
    headers = curl.slist_append(headers, "Expect:");

    // The reader, the answer and the activity are handed to libcurl by address and must stay in
    // place until the handle is cleaned up.
    BodyReader reader;
    reader.pieces = &request.body.pieces();
    AnswerCollector answer;
    answer.limit = transfer.answerLimit;
    Activity activity;
    const qint64 total = request.body.size();
    if (progress)
        activity.progress = [&progress, total](qint64 sent, qint64) { progress(sent, total); };

    curl.easy_setopt(easy, CURLOPT_URL, url.constData());
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // A connection of its own, never reused: libcurl sends a request again
    // only over a reused connection that turned out to be closed.
    curl.easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl.easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(easy, CURLOPT_POST, 1L);
    // The reader must give exactly this many bytes, as the size is announced before the body. With
    // no POSTFIELDS set, libcurl takes the body from the read function.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(total));
    curl.easy_setopt(easy, CURLOPT_READFUNCTION, &BodyReader::callback);
    curl.easy_setopt(easy, CURLOPT_READDATA, &reader);
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collectAnswer);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    // The progress function is off by default. Without it last would not move, and every write
    // longer than the limit would time out.
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &watchActivity);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &activity);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caBundle = pemOf(transfer.certificates);
    curl_blob ca{};
    if (!caBundle.isEmpty()) {
        ca.data = const_cast<char*>(caBundle.constData());
        ca.len = size_t(caBundle.size());
        ca.flags = CURL_BLOB_NOCOPY;
        curl.easy_setopt(easy, CURLOPT_CAINFO_BLOB, &ca);
    }

    // The multi interface returns after each turn, which is what lets this thread look at
    // cancelled and at the idle time; a plain easy_perform would return only at the end.
    curl.multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    bool stopped = false;
    bool timedOut = false;
    int running = 1;
    while (running) {
        curl.multi_perform(multi, &running);
        // Looked at first, so a transfer that has just finished keeps its result even when it was
        // cancelled in the same moment.
        if (!running)
            break;
        if (transfer.cancelled) {
            stopped = true;
            break;
        }
        // With a limit of 60 seconds an upload of 5 minutes passes as long as some byte moves
        // within each minute, while 61 silent seconds end it.
        if (std::chrono::steady_clock::now() - activity.last > transfer.limit) {
            timedOut = true;
            break;
        }
        // Waits for the socket, at most 100 ms, so a cancel is noticed in about that time.
        curl.multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // A transfer stopped or timed out has no end message: result stays CURLE_OK, which is why the
    // branches below look at the two flags as well.
    if (!stopped && !timedOut) {
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        }
    }

    curl_off_t uploaded = 0;
    long requestBytes = 0;
    long status = 0;
    curl.easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    curl.easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (progress && uploaded > activity.uploaded)
        progress(qint64(uploaded), total);
    // Every byte of the request left this computer: the server may have it.
    reply.sent = requestBytes > 0 && !reader.failed && qint64(uploaded) >= total;

    // Comes first: collectAnswer's refusal makes result CURLE_WRITE_ERROR, which would otherwise
    // end as an unknown network error. The status stays unset.
    if (answer.tooLarge) {
        // Nothing of it is read, as with a GET past the limit.
        reply.tooLarge = true;
        reply.error = QNetworkReply::UnknownContentError;
    } else if (!stopped && !timedOut && result == CURLE_OK && status > 0) {
        // Only a whole answer gives its status: one that broke off after a 200 has a result such
        // as CURLE_PARTIAL_FILE and goes on as no answer.
        reply.status = int(status);
        reply.body = answer.bytes;
        reply.error = errorOfStatus(reply.status);
    } else if (stopped) {
        reply.error = QNetworkReply::OperationCanceledError;
    } else if (timedOut) {
        reply.error = QNetworkReply::TimeoutError;
    } else {
        reply.error = errorOfCurl(result);
    }
    reply.errorString = reply.tooLarge ? QStringLiteral("answer too large") : errorKind(reply.error);

    curl.multi_remove_handle(multi, easy);
    curl.easy_cleanup(easy);
    curl.multi_cleanup(multi);
    curl.slist_free_all(headers);
    return reply;
}

} // namespace

std::chrono::milliseconds writeLimit()
{
    return std::chrono::milliseconds(g_writeLimitMs.load());
}

void setWriteLimit(std::chrono::milliseconds limit)
{
    g_writeLimitMs = limit.count() > 0 ? qint64(limit.count()) : qint64(kDefaultWriteLimit.count());
}

struct WriteCall::Shared {
    std::shared_ptr<Transfer> transfer;
};

WriteCall::~WriteCall() = default;

// Only asks: the worker stops at its next turn, and a living context's handler still gets a reply,
// with OperationCanceledError. When the whole body had already gone out, that reply has sent set,
// as the server may have acted on it.
void WriteCall::cancel()
{
    if (m_shared && m_shared->transfer)
        m_shared->transfer->cancelled = true;
}

int writesInFlight()
{
    return g_inFlight.load();
}

int answersWaiting()
{
    return g_answersWaiting.load();
}

namespace {

// A write's end when no handler judged it: by the reply alone.
WriteJudgement::Verdict replyVerdict(const Reply& reply)
{
    if (!reply.answered())
        return {reply.unknown() ? WriteEnd::Unknown : WriteEnd::Failed, false};
    if (reply.status < 200 || reply.status > 299)
        return {WriteEnd::Failed, true};
    // A 200 with JSON ends as Done; a 200 with a web page proves nothing about the change and ends
    // as Unknown.
    return {reply.json() ? WriteEnd::Done : WriteEnd::Unknown, true};
}

} // namespace

WriteCall* sendWrite(WriteRequest request, QObject* context, ReplyHandler handler, ProgressHandler progress,
                     std::chrono::milliseconds limit)
{
    qDebug().noquote() << logLine(QStringLiteral("POST"), request.url);

    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->certificates = QSslConfiguration::defaultConfiguration().caCertificates();
    transfer->limit = limit.count() > 0 ? limit : writeLimit();
    transfer->answerLimit = answerLimit();

    auto* call = new WriteCall;
    call->m_shared = std::make_shared<WriteCall::Shared>();
    call->m_shared->transfer = transfer;

    const bool hadContext = context != nullptr;
    QPointer<QObject> guard(context);
    // A null guard alone could mean two things: no context given, where the handler still runs, or
    // a context since destroyed, where it must not.
    const auto contextAlive = [hadContext, guard] { return !hadContext || guard; };

    // Progress reaches the caller's thread at most every 50 ms, and not
    // after the answer.
    auto lastReport = std::make_shared<std::chrono::steady_clock::time_point>();
    std::function<void(qint64, qint64)> report;
    if (progress) {
        report = [call, lastReport, progress, contextAlive](qint64 sent, qint64 total) {
            const auto now = std::chrono::steady_clock::now();
            // The last report, with sent equal to total, passes whatever the time. Of earlier ones
            // at 0, 20 and 60 ms, the one at 20 is dropped.
            if (sent < total && now - *lastReport < std::chrono::milliseconds(50))
                return;
            *lastReport = now;
            QMetaObject::invokeMethod(call, [progress, contextAlive, sent, total] {
                if (contextAlive() && total > 0)
                    progress(sent, total);
            }, Qt::QueuedConnection);
        };
    }

    ++g_inFlight;
    // A plain static, so sendWrite is to be called from one thread. The id, from 1 up, pairs
    // started with ended when two writes share an address.
    static quint64 lastId = 0;
    const quint64 id = ++lastId;
    const QString url = transfer->request.url;
    emit writeActivity().started(id, url);
    Workers& workers = Workers::instance();
    workers.add(transfer.get());
    // With 16 writes running the job waits here for a free thread; its idle clock starts in
    // perform, so the wait does not count against the limit.
    workers.pool().start([transfer, call, report, handler = std::move(handler), contextAlive, id, url] {
        const Reply reply = perform(*transfer, report);
        Workers& owner = Workers::instance();
        owner.remove(transfer.get());
        if (owner.closing())
            return;
        ++g_answersWaiting;
        // Posted to call and not to the context, so the counts, the log and the ended signal are
        // settled even when the page is gone.
        QMetaObject::invokeMethod(call, [call, reply, handler, contextAlive, id, url] {
            --g_answersWaiting;
            // A page the user just left is never found alive by its answer.
            afterClosingPages([call, reply, handler, contextAlive, id, url] {
            --g_inFlight;
            if (reply.tooLarge)
                qWarning().noquote() << logLine(QStringLiteral("POST"), call->m_shared->transfer->request.url)
                                     << "refused: the answer passes" << call->m_shared->transfer->answerLimit << "bytes";
            else if (!reply.answered())
                logFailure(QStringLiteral("POST"), call->m_shared->transfer->request.url, 0,
                           reply.errorString + (reply.sent ? QStringLiteral(", sent: outcome unknown")
                                                           : QStringLiteral(", not sent")));
            // The handler reads the answer by its rule and judges it: a
            // whole answer may still be a refusal, or one it cannot read.
            WriteJudgement judgement;
            // The judgement is made before this call and its verdict read after it, so it can hold
            // what the handler decided; where it holds none, replyVerdict decides.
            if (handler && contextAlive())
                handler(reply);
            const WriteJudgement::Verdict verdict = judgement.verdict().value_or(replyVerdict(reply));
            emit writeActivity().ended(id, url, verdict.end, verdict.answered);
            // The session has ended at the server: signed out as by a
            // read's 401, after the page said so (its form stays as typed).
            if (sessionEnded(reply)) {
                logFailure(QStringLiteral("POST"), url, reply.status, QStringLiteral("session ended"));
                services().endSession();
            }
            // The call ends itself once answered, so whoever kept the pointer must not use it
            // later than this.
            call->deleteLater();
            });
        }, Qt::QueuedConnection);
    });
    return call;
}

} // namespace net
