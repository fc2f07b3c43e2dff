#pragma once
// Plain requests to the school server: form, JSON and multipart posts and
// GETs with or without the shared headers, answered through a callback that
// never outlives its context object. A GET is aborted when its context goes
// away; a post (a write) goes on to its end on a transport that never sends
// it twice (WriteTransport.h), and only its handler is dropped.

#include "Controllers.h"
#include "Services/Network/FormBody.h"

#include <nlohmann/json_fwd.hpp>

#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

using Json = nlohmann::ordered_json;

class QObject;

namespace net {

// apiBaseUrl + path, by plain concatenation.
QString apiAddress(const QString& path);

// Transfer time-out of every read (GET), in milliseconds. Writes have none
// of their own: see net::writeLimit().
inline constexpr int kTimeoutMs = 20000;
int readTimeoutMs();
// Tests shorten it; 0 or less restores kTimeoutMs.
void setReadTimeoutMs(int timeoutMs);

// The largest answer a read (GET) accepts, in bytes. A season's whole
// payment list (about 370 bytes a payment) stays far below it; answers
// carry file names, never files, and files and pictures come through
// getFile and the downloads, which it does not bound. A larger answer is
// refused as a failed load (tooLarge) as soon as its announced length or
// the bytes received pass it, before it is read or cached, so an answer of
// any size costs the window neither memory nor time.
inline constexpr qint64 kAnswerLimitBytes = 16 * 1024 * 1024;
qint64 answerLimit();
// Tests lower it; 0 or less restores kAnswerLimitBytes.
void setAnswerLimit(qint64 bytes);
// A read's whole answer (status 200) of at least this many bytes is parsed
// as JSON on a worker thread before its handler runs: parsing takes about
// 16 ms a megabyte, so an answer near answerLimit() would otherwise hold
// the window for a quarter of a second. Smaller answers parse when first
// asked for, on the handler's thread.
inline constexpr qint64 kParseAsideBytes = 256 * 1024;
// Answers being parsed on a worker thread now (tests wait for none).
int parsesInFlight();
// Counts one such parse until the returned token (and its copies) goes.
std::shared_ptr<void> holdParse();
// Frees value on a worker thread when it was read from a text of at least
// kParseAsideBytes (textBytes), on this one otherwise: the millions of nodes
// of a large answer take as long to free as to parse.
void freeAside(Json&& value, qint64 textBytes);
// The same for rows taken from such an answer (a list's rows replaced), aside
// from kFreeAsideRows rows on.
inline constexpr qsizetype kFreeAsideRows = 1000;
void freeAside(QList<Json>&& rows);
// Frees what held holds (records made from a large answer, an answer's
// leftovers) on a worker thread, which then holds the only reference. Freed
// there, even the text of a large answer: freeing it here would make this
// thread tidy up after the worker's many small frees.
void freeAside(std::shared_ptr<void>&& held);
// The same for a screen's records made from such rows, aside from
// kFreeAsideRows records on (a list's records replaced or closed).
template <typename Record>
void freeAside(QList<Record>&& records)
{
    if (records.size() < kFreeAsideRows) {
        QList<Record> gone = std::move(records);
        return;
    }
    freeAside(std::make_shared<QList<Record>>(std::move(records)));
}
// Holds reply to answerLimit(): past it, the reply is aborted and readReply
// gives no answer with tooLarge set.
void limitAnswer(QNetworkReply* reply);
// The same with a lower bound of the read's own (bytes; 0: answerLimit()).
void limitAnswer(QNetworkReply* reply, qint64 bytes);
// Whether a text of size bytes (a stored answer) is within answerLimit().
bool withinAnswerLimit(qint64 bytes);

struct Reply {
    int status = 0;                        // 0 unless a whole answer arrived (see readReply)
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;                   // errorKind(error): Qt's own text quotes the address
    // A write's request left this computer whole (every byte written to its
    // connection). Without a whole answer the server may have made the
    // change: the outcome is unknown and repeating it may make it twice.
    bool sent = false;
    // A read's answer passed answerLimit() and was dropped unread.
    bool tooLarge = false;
    bool ok() const { return status == 200; }
    // A whole answer arrived (any status), as opposed to a transport failure
    // or an answer that broke off.
    bool answered() const { return status > 0; }
    // Sent whole, no readable answer: the change may or may not have been made.
    bool unknown() const { return !answered() && sent; }
    // The body read as JSON (json::parse), parsed on first use (a large
    // read's answer before its handler runs); copies made after share it.
    // None when the body is not JSON. Bind it by reference: a copy of a
    // large answer costs as much as its parse.
    const std::optional<Json>& json() const;
    // The body read as JSON, moved out when no other copy of the reply
    // shares it (a read's handler holds the only one), so a large list is
    // not copied; a copy otherwise. json() parses the body again afterwards.
    std::optional<Json> takeJson() const;
    // The parsed body, when it was parsed already (see kParseAsideBytes).
    mutable std::shared_ptr<std::optional<Json>> parsed;
};
using ReplyHandler = std::function<void(const Reply& reply)>;

// The request with requestHeaders(sharedHeaders, userAgent) and the read time-out.
QNetworkRequest makeRequest(const QString& url, bool sharedHeaders, const QByteArray& userAgent = {});

// Whether a finished reply carried its whole answer: no transport error (an
// error Qt derives from the HTTP status is not one) and, unless compressed,
// no fewer than the announced Content-Length body bytes. A connection closed
// mid-answer leaves Qt's status attribute at 200 with a body that may still
// parse, so every reader decides here.
bool isComplete(const QNetworkReply& reply, qint64 bodyBytes);
// Reads a finished reply; an incomplete one gives status 0 and no body, so it
// takes each caller's transport-failure path and is never used, cached or
// stored.
Reply readReply(QNetworkReply& reply);

// The reply is aborted when context is destroyed first; handler then never runs.
// The answer is held to answerLimit().
QNetworkReply* get(const QString& url, QObject* context, ReplyHandler handler, bool sharedHeaders = true);
// A file or picture, of any size: as get, without answerLimit().
QNetworkReply* getFile(const QString& url, QObject* context, ReplyHandler handler, bool sharedHeaders = true);
// Writes: sent once, on their own connection, and not stopped when context
// is destroyed (only handler is then dropped). The returned object lives
// until the answer has been handled.
QObject* postForm(const QString& url, const FormBody& form, QObject* context, ReplyHandler handler,
                  bool sharedHeaders = true);
// A form post whose repeat changes nothing (the start-up session check,
// which only refreshes the device's token and reads the session's state):
// sent on the reads' connections, with no time-out of its own, so a start
// that reads and never writes does not load the write transport's library.
// Any post a user's action sends is a write: postForm.
QNetworkReply* postRepeatable(const QString& url, const FormBody& form, QObject* context, ReplyHandler handler,
                              bool sharedHeaders = true);
// A JSON post: body (UTF-8 JSON text) sent as it is, with the Content-Type
// "application/json".
QObject* postJson(const QString& url, const QByteArray& body, QObject* context, ReplyHandler handler,
                  bool sharedHeaders = true);
// Bytes of a request body sent so far and its whole size (0 or -1 while unknown).
using ProgressHandler = std::function<void(qint64 sent, qint64 total)>;
// Wires an already sent reply to a handler. With parseAside, a large whole
// answer is parsed on a worker thread first (see kParseAsideBytes); the
// handler still never runs once context is gone.
void handle(QNetworkReply* reply, QObject* context, ReplyHandler handler, bool parseAside = false);

// Method and path of a request for the log: never headers, bodies or queries
// (queries can carry codes and ids).
QString logLine(const QString& method, const QString& url);
// The name of a transfer error ("RemoteHostClosedError"), for logs and
// messages instead of Qt's errorString(), which quotes the whole address.
QString errorKind(QNetworkReply::NetworkError error);
// The one log line of a failed request: logLine, the status (0: no whole
// answer) and what went wrong in a few words, never a body or a query.
void logFailure(const QString& method, const QString& url, int status, const QString& kind);

} // namespace net
