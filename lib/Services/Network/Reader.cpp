/*
 * Runs a ReadRequest on a FetchStream and reports what comes of it through one ReadDone callback
 * as ReadAnswer values: data, a failed refresh or a failure. start() sets the stream up, connects
 * its signals and only then listens. A shape function checks the parsed answer and returns nothing
 * to refuse it. Values are moved from stream to callback, and what the callback leaves goes to
 * freeAside. A read started with a slot replaces the one the slot held.
 */
#include "Services/Network/Reader.h"

#include "Services/Network/Network.h"

#include <QHash>
#include <QObject>

namespace net {

namespace {

// With Shape::Value, unwrap is returned as it is, even when unset. For a list, [] and [{"a":1}]
// pass but [{"a":1}, 2] is refused whole.
FetchStream::Shape shapeOf(const ReadRequest& request)
{
    // Copied, because the returned function is kept by the stream after request is gone.
    FetchStream::Shape unwrap = request.unwrap;
    if (request.shape == Shape::Value)
        return unwrap;
    if (request.shape == Shape::List) {
        return [unwrap](Json&& answer) -> std::optional<Json> {
            std::optional<Json> part = unwrap ? unwrap(std::move(answer)) : std::optional<Json>(std::move(answer));
            if (!part || !isRowList(*part))
                return std::nullopt;
            return part;
        };
    }
    return [unwrap](Json&& answer) -> std::optional<Json> {
        std::optional<Json> part = unwrap ? unwrap(std::move(answer)) : std::optional<Json>(std::move(answer));
        if (!part || !part->is_object())
            return std::nullopt;
        return part;
    };
}

ReadAnswer answerOf(const FetchStream* stream, Shape shape, Json&& value, bool cached)
{
    ReadAnswer answer;
    answer.key = stream->key();
    answer.cached = cached;
    if (!cached)
        answer.answerStatus = stream->status();
    // Decided before value is moved out below. [] is Empty for a list read but Rows for
    // Shape::Value; an empty object is Rows too, since only arrays are tested.
    answer.kind = (shape != Shape::Value && value.is_array() && value.empty()) ? ReadAnswer::Kind::Empty
                                                                                : ReadAnswer::Kind::Rows;
    answer.value = std::move(value);
    return answer;
}

// The cached reader's few words for the log (ApiException::kind), typed.
ReadProblem problemOf(const ApiException& failure)
{
    static const QHash<QString, ReadProblem> problems{
        {QStringLiteral("answer too large"), ReadProblem::TooLarge},
        {QStringLiteral("empty"), ReadProblem::NoContent},
        {QStringLiteral("not JSON"), ReadProblem::NotJson},
        {QStringLiteral("wrong shape"), ReadProblem::WrongShape},
        {QStringLiteral("identity changed"), ReadProblem::IdentityChanged},
        {QStringLiteral("receive timeout"), ReadProblem::TimedOut},
        {QStringLiteral("connection timeout"), ReadProblem::TimedOut},
        {QStringLiteral("bad certificate"), ReadProblem::Certificate},
        {QStringLiteral("connection error"), ReadProblem::NoAnswer},
        {QStringLiteral("cancel"), ReadProblem::NoAnswer},
        {QStringLiteral("unknown"), ReadProblem::NoAnswer},
        {QStringLiteral("bad response"), ReadProblem::Status},
    };
    // Not in the table, as the code decides: 401 ends the session, 403 is a plain Status.
    if (failure.kind == QLatin1String("refused"))
        return failure.code == 401 ? ReadProblem::SessionEnded : ReadProblem::Status;
    // Without a code there is no status to report, so this must come before the table, which would
    // give Status.
    if (failure.kind == QLatin1String("bad response") && !failure.code)
        return ReadProblem::NoAnswer;
    return problems.value(failure.kind, ReadProblem::Unexpected);
}

// stale is true when a refresh failed and false when the read itself did; value stays unset in
// both.
ReadAnswer failureOf(const FetchStream* stream, const ApiException& failure, bool stale)
{
    ReadAnswer answer;
    answer.failure = failure.userText();
    answer.status = failure.code;
    answer.problem = problemOf(failure);
    answer.key = stream->key();
    answer.stale = stale;
    return answer;
}

FetchStream* start(QObject* owner, ReadRequest request, ReadDone done)
{
    auto* stream = new FetchStream(request.url, owner);
    if (request.form)
        stream->setForm(*request.form);
    stream->setCached(request.cached);
    stream->setAnswerLimit(request.maxBytes);
    stream->setAnyStatus(request.anyStatus);
    stream->setSharedHeaders(request.sharedHeaders);
    stream->setShape(shapeOf(request));
    stream->setPrepare(std::move(request.prepare));
    stream->setEmptyFails(request.shape == Shape::Value);
    // The server's answer the same as the cached one is handed over again
    // (parsed anew, off the window's thread when large: the cached value
    // went to the caller), so every read ends with an answer not cached.
    stream->setYieldUnchanged(true);
    const Shape shape = request.shape;
    // Shared by the three callbacks below, and done may run more than once: for a cached answer,
    // then for the server's.
    auto state = std::make_shared<ReadDone>(std::move(done));
    QObject::connect(stream, &FetchStream::data, owner, [stream, state, shape](const Json&) {
        // The value is moved, never copied; what the caller leaves of a
        // large one is freed off the window's thread.
        const qint64 bytes = stream->yieldingBytes();
        ReadAnswer answer = answerOf(stream, shape, stream->takeValue(), stream->yieldingCached());
        answer.unchanged = stream->yieldingUnchanged();
        answer.prepared = stream->takePrepared();
        (*state)(answer);
        // Runs after the callback returns, so the callback must move out what it keeps. After
        // takeRows() value is null, a primitive, and is freed in place whatever bytes says.
        freeAside(std::move(answer.value), bytes);
        // The records the caller left go the same way.
        if (answer.prepared.has_value() && bytes >= kParseAsideBytes)
            freeAside(std::make_shared<std::any>(std::move(answer.prepared)));
    });
    QObject::connect(stream, &FetchStream::refreshFailed, owner, [stream, state](const ApiException& failure) {
        ReadAnswer answer = failureOf(stream, failure, true);
        (*state)(answer);
    });
    // Listening comes last, so the connections above are in place for whatever it yields. The data
    // handler is left empty because the data signal already delivers values.
    stream->listen(
        owner, {},
        [stream, state](const ApiException& failure) {
            ReadAnswer answer = failureOf(stream, failure, false);
            (*state)(answer);
        },
        [stream] { stream->deleteLater(); });
    return stream;
}

} // namespace

// Moves the rows out, so a second call gives an empty list: value is null by then and no longer an
// array.
QList<Json> ReadAnswer::takeRows()
{
    QList<Json> rows;
    if (kind != Kind::Rows || !value.is_array())
        return rows;
    rows.reserve(qsizetype(value.size()));
    for (Json& row : value)
        rows.append(std::move(row));
    value = Json();
    return rows;
}

// Uses deleteLater, not delete, because a callback may drop the slot while its own stream is still
// running it. A slot whose stream has been deleted is already null and is skipped.
void dropRead(QPointer<FetchStream>& slot)
{
    if (slot) {
        slot->cancel();
        slot->deleteLater();
        slot = nullptr;
    }
}

void read(QObject* owner, QPointer<FetchStream>& slot, ReadRequest request, ReadDone done)
{
    dropRead(slot);
    slot = start(owner, std::move(request), std::move(done));
}

// No slot is filled, so the caller has no handle to cancel this read with.
void read(QObject* owner, ReadRequest request, ReadDone done)
{
    start(owner, std::move(request), std::move(done));
}

bool isRowList(const Json& value)
{
    if (!value.is_array())
        return false;
    for (const Json& row : value) {
        if (!row.is_object())
            return false;
    }
    return true;
}

// Keeps the three pointers, not their text, so they must outlive the returned function, as
// literals do. With success null, flag must be the boolean true; with success "1", the text "1"
// passes and the number 1 does not.
FetchStream::Shape wrappedList(const char* flag, const char* success, const char* member)
{
    return [flag, success, member](Json&& answer) -> std::optional<Json> {
        if (!answer.is_object())
            return std::nullopt;
        const Json* said = json::member(answer, flag);
        const bool ok = said
            && (success ? said->is_string() && said->get<std::string>() == success
                        : said->is_boolean() && said->get<bool>());
        if (!ok)
            return std::nullopt;
        // Only the array itself is checked here; its rows are checked by shapeOf() when the read
        // asks for a list.
        const auto list = answer.find(member);
        if (list == answer.end() || !list->is_array())
            return std::nullopt;
        return std::move(*list);
    };
}

} // namespace net
