#pragma once
// The one reader every screen and provider reads through, GET or POST. It
// keys what it caches and what it hands back by the address and by the
// person, season and branch the data belongs to (FetchStream::key), holds the
// answer to its limit, parses it off the window's thread when it is large,
// checks its shape there, and hands the caller exactly one of rows, empty or
// a failure already in the user's words: a wrong shape is a failure, never
// "empty", "gone" or data.

#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class QObject;

namespace net {

// What the answer must be.
enum class Shape {
    List,    // a JSON list whose elements are all objects
    Object,  // a JSON object
    // Any one JSON value, null and a text included (a check answered with
    // null, "False" or an object). It is handed over as Rows, never Empty,
    // and an answer without content, which holds no value, is a failure.
    Value,
};

struct ReadRequest {
    QString url;
    // Set: the read is sent as this form post (a read that changes nothing).
    std::optional<FormBody> form;
    Shape shape = Shape::List;
    // Where the list or object sits in the answer, and what the answer must
    // say around it; empty: the answer is the list or the object itself. It
    // gives none for a wrong shape and runs off the window's thread for a
    // large answer.
    FetchStream::Shape unwrap;
    // Set: turns the rows (the list, the object or the value read, checked)
    // into the caller's own records beside the parse, off the window's
    // thread for a large answer; they come in ReadAnswer::prepared. It runs
    // on a worker thread: it reads its argument only (no session, no
    // widgets).
    FetchStream::Prepare prepare;
    // GET answers are cached unless this is false; posts never are.
    bool cached = true;
    // A bound of the read's own below answerLimit(), in bytes (0: none).
    qint64 maxBytes = 0;
    // The body is read whatever the status (see FetchStream::setAnyStatus),
    // except 401: the session has ended, and the user is signed out as by
    // every other read.
    bool anyStatus = false;
    // False for an address outside the school's API: no shared headers.
    bool sharedHeaders = true;
};

// What went wrong with a read, for a caller that acts on it (never by the
// log's words).
enum class ReadProblem {
    None,
    NoAnswer,        // no answer: no connection, closed, cancelled
    TimedOut,        // no answer within the time-out
    Certificate,     // the server's certificate is not trusted
    SessionEnded,    // 401: the user was signed out
    Status,          // another status outside 200-299 the read does not take
    TooLarge,        // an answer past the limit, dropped unread
    NotJson,         // an answer that is not JSON
    WrongShape,      // JSON, but not the shape the read expects
    NoContent,       // an answer without content where a value was due
    IdentityChanged, // the answer was for another person, season or branch
    Unexpected,      // anything else (a failure of the library)
};

struct ReadAnswer {
    enum class Kind { Rows, Empty, Failure };
    Kind kind = Kind::Failure;
    // Rows: the list (Shape::List), the object (Shape::Object) or the value
    // (Shape::Value) read.
    Json value;
    // Rows or empty, with ReadRequest::prepare: what it made of value.
    std::any prepared;
    // Failure: what went wrong, in the user's words.
    QString failure;
    std::optional<int> status;
    // Rows or empty from the server: the status the answer came with (any
    // status where the read takes its body whatever the status); none for
    // a cached answer.
    std::optional<int> answerStatus;
    // Failure: what went wrong.
    ReadProblem problem = ReadProblem::None;
    // The address and identity the answer belongs to.
    QString key;
    // Rows or empty: the answer cached under the key. Another answer always
    // follows it: the server's (the same one again when it has not changed)
    // or a stale failure.
    bool cached = false;
    // Rows or empty: the server's answer, the same as the cached one handed
    // over before (what shows needs no change).
    bool unchanged = false;
    // Failure after the cached answer under the same key was handed over:
    // what shows for that key is not refreshed, but still its own.
    bool stale = false;

    bool rows() const { return kind == Kind::Rows; }
    bool empty() const { return kind == Kind::Empty; }
    bool failed() const { return kind == Kind::Failure; }
    // Failure: the server answered with a status outside 200-299 that the
    // read does not take as its answer (as opposed to no answer, one that
    // broke off or one that could not be read).
    bool failingStatus() const { return failed() && status && (*status < 200 || *status > 299); }
    // Failure: an answer came but could not be read (not JSON, a wrong shape,
    // no content where a value was due).
    bool unreadable() const
    {
        return problem == ReadProblem::NotJson || problem == ReadProblem::WrongShape
            || problem == ReadProblem::NoContent;
    }
    // The rows of a list answer, moved out.
    QList<Json> takeRows();
    // What ReadRequest::prepare made, when it is a Records; none otherwise.
    template <typename Records>
    Records* preparedAs()
    {
        return std::any_cast<Records>(&prepared);
    }
};

using ReadDone = std::function<void(ReadAnswer& answer)>;

// Reads request for owner: done runs for each answer (the cached one, then
// the server's when it differs, or a failure) and never once owner is gone.
// A read in slot before it is dropped, so only the latest one answers.
void read(QObject* owner, QPointer<FetchStream>& slot, ReadRequest request, ReadDone done);
// The same for a read nothing replaces (it ends with owner).
void read(QObject* owner, ReadRequest request, ReadDone done);
// Drops the read held in slot: nothing more arrives from it.
void dropRead(QPointer<FetchStream>& slot);

// Unwraps for the school's wrapped answers: {"<flag>": <true or "success">,
// "<member>": [objects...]} (a flag of a text compares with success).
FetchStream::Shape wrappedList(const char* flag, const char* success, const char* member);
// Whether value is a list of objects.
bool isRowList(const Json& value);

// The rows a filtered screen shows, held with the key (filter choice) they
// were read for. Rows are kept only for the key shown: a failed read for
// another key drops them, so a screen never shows one choice's rows under
// another.
template <typename Rows>
class KeyedRows {
public:
    // A new choice: what was held for another key goes at once.
    void choose(const QString& key)
    {
        if (key != m_key) {
            m_rows = Rows();
            m_held = false;
        }
        m_key = key;
    }
    // Rows read for key; dropped when key is not the one chosen.
    bool take(const QString& key, Rows rows)
    {
        if (key != m_key)
            return false;
        m_rows = std::move(rows);
        m_held = true;
        return true;
    }
    // A failed read for key: true when rows for it are held and stay (shown
    // as not refreshed); false when the failure is what shows.
    bool keepsAfterFailure(const QString& key) const { return key == m_key && m_held; }
    void clear()
    {
        m_rows = Rows();
        m_held = false;
    }
    const QString& key() const { return m_key; }
    bool held() const { return m_held; }
    const Rows& rows() const { return m_rows; }

private:
    QString m_key;
    Rows m_rows{};
    bool m_held = false;
};

} // namespace net
