#pragma once
// The transport of writes (requests that change data at the server): each
// one on a fresh connection of its own, in a worker thread, sent at most
// once. Qt's network manager sends a POST again by itself when its
// connection closes before the answer, so writes never go through it.
//
// A write ends in one of three ways, told by net::Reply: a whole answer
// (status > 0), not completely sent (safe to repeat), or completely sent
// without a readable answer (the change may have been made: unknown).
// Once sent it has no short time-out: it is given up as unknown only when
// no byte has moved either way for writeAnswerLimit().

#include "Controllers.h"
#include "Services/Network/Network.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

namespace net {

// A request body: bytes and files from disk, sent in this order. Files are
// read while the body goes out, never whole into memory.
class RequestBody {
public:
    struct Piece {
        QByteArray bytes;
        QString path;    // a file's bytes instead of bytes, when not empty
        qint64 size = 0;
    };
    RequestBody() = default;
    explicit RequestBody(QByteArray bytes) { append(std::move(bytes)); }
    void append(QByteArray bytes);
    // False (and nothing added) when path is not a readable file.
    bool appendFile(const QString& path);
    qint64 size() const { return m_size; }
    const QList<Piece>& pieces() const { return m_pieces; }

private:
    QList<Piece> m_pieces;
    qint64 m_size = 0;
};

struct WriteRequest {
    QString url;
    HeaderList headers;        // sent in this order, before Content-Type
    QByteArray contentType;
    RequestBody body;
};

// How long a write may go without a byte moving either way (while sending
// and while waiting for its answer) before it is given up. Minutes: a
// server may take long to store a change, and giving up early would tell
// the user of a failure that did not happen.
inline constexpr std::chrono::milliseconds kDefaultWriteLimit{std::chrono::minutes(5)};
std::chrono::milliseconds writeLimit();
// Tests shorten it; a zero or negative value restores the default.
void setWriteLimit(std::chrono::milliseconds limit);

// A write in flight. It lives until its answer has been handled and then
// deletes itself; nothing else owns it, so a page closing never ends it.
class WriteCall : public QObject {
    Q_OBJECT
public:
    ~WriteCall() override;
    // Stops the transfer; the handler hears of a cancelled write (unknown
    // when the request had been completely sent).
    void cancel();

private:
    friend WriteCall* sendWrite(WriteRequest request, QObject* context, ReplyHandler handler,
                                ProgressHandler progress, std::chrono::milliseconds limit);
    struct Shared;
    WriteCall() = default;
    std::shared_ptr<Shared> m_shared;
};

// Sends request on its own connection. handler and progress run on this
// thread while context lives (no context: always); the write goes on when
// context is destroyed. limit 0: writeLimit().
WriteCall* sendWrite(WriteRequest request, QObject* context, ReplyHandler handler, ProgressHandler progress = {},
                     std::chrono::milliseconds limit = std::chrono::milliseconds(0));

// Writes started and not finished yet (tests, and the exit path).
int writesInFlight();
// Writes whose answer has come and waits for the sender's thread to take it.
int answersWaiting();

} // namespace net
