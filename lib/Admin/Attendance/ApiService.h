#pragma once
// The attendance area's requests: one URL-encoded form per request with
// "action" first, posted to courses.php, attendance.php or report.php. Every
// request resolves to a map: the server's object, whose "state" is "done" on
// success, or one of the failure maps made by call (its "state" is
// "network_error", "empty_response", "unexpected_format" or "parse_error"; a
// "network_error" of a request sent whole carries "sent": true, and
// "answered": true when its answer came and could not be read; a read that
// failed is "read_failed", its "words" the reader's, in the user's words).
// Nothing is cached and nothing is thrown.

#include "Services/Network/Json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class QObject;

namespace attendance {

// Form fields in order; a null value is sent as an empty field, numbers in
// decimal, texts as they are.
using Params = QList<QPair<QString, Json>>;
// The answer map; never runs once context is gone (a change then still
// ends, and its outcome goes to net::tellLeftPage).
using Done = std::function<void(const Json& answer)>;
// The same, the answer handed over to keep (moved out rather than copied).
using Taken = std::function<void(Json& answer)>;
// The same with what a read's prepare made of it (none for a failure).
using Made = std::function<void(Json& answer, std::any* prepared)>;
// Makes the caller's records of a read's answer beside its parse, off the
// window's thread when the answer is large (net::ReadRequest::prepare).
using Prepare = std::function<std::any(const Json& answer)>;

class ApiService {
public:
    static void coursesList(const std::optional<QString>& day, QObject* context, Taken done);
    // The same, with the courses' records made by prepare beside the parse.
    static void coursesList(const std::optional<QString>& day, QObject* context, Prepare prepare, Made done);
    // fields: "subject", "day", "date_start", "date_end", "teacher", "class", "code".
    static void courseAdd(const Params& fields, QObject* context, Done done);
    // "code" and "cour_id" first; an entry of fields with either key takes
    // its value but keeps that place.
    static void courseEdit(const QString& courseId, const Params& fields, QObject* context, Done done);
    static void courseDelete(const QString& courseId, QObject* context, Done done);
    static void attendanceList(const QString& courseId, const QString& date, QObject* context, Done done);
    // The same, with the sheet's records made by prepare beside the parse.
    static void attendanceList(const QString& courseId, const QString& date, QObject* context, Prepare prepare,
                               Made done);
    static void attendanceMark(const QString& studentId, const QString& courseId, const QString& date,
                               const QString& aType, bool badBehaviour, const std::optional<QString>& participation,
                               QObject* context, Done done);
    static void attendanceDeleteByClass(const QString& courseId, const QString& date, QObject* context, Done done);
    static void courseReport(const QString& courseId, const QString& startDate, const QString& endDate,
                             QObject* context, Done done);
    // The same, with what prepare makes of the answer beside the parse.
    static void courseReport(const QString& courseId, const QString& startDate, const QString& endDate,
                             QObject* context, Prepare prepare, Made done);
    static void studentReport(const QString& studentId, const QString& startDate, const QString& endDate,
                              const std::optional<QString>& courseId, QObject* context, Done done);
    static void teacherReport(const QString& teacherId, const QString& startDate, const QString& endDate,
                              QObject* context, Done done);

    // The one request under every operation above.
    static void call(const QString& url, const QString& action, const Params& params, QObject* context, Done done);
    // A read (an action that changes nothing) of call, its answer handed over to keep.
    static void read(const QString& url, const QString& action, const Params& params, QObject* context, Taken done);
    // The same with prepare run on the answer beside its parse.
    static void read(const QString& url, const QString& action, const Params& params, QObject* context,
                     Prepare prepare, Made done);

    // A parameter's text in the form: null → "", otherwise its usual text.
    static QString formText(const Json& value);
    // The form call sends: "action" first, then params in order.
    static QList<QPair<QString, QString>> formFields(const QString& action, const Params& params);
    // Params with key set to value: replaced in its place, else appended.
    static void put(Params& params, const QString& key, const Json& value);
};

// Whether an answer map reports success.
bool isDone(const Json& answer);
// The answer's "state" as callers show it, "خطأ غير معروف" when it has none;
// for a failed read, the reader's words marked as such.
QString stateText(const Json& answer);
// What a user reads for a failure state: the client's own codes
// ("network_error", "empty_response", "unexpected_format", "parse_error")
// and the server's states in words, in the interface language; a failed
// read in the reader's words (failure_words::userWords); any other
// state (a server's text) as a refusal. The state itself goes to the log
// only.
QString failureWords(const QString& state);
// What a failed change tells: the prefix of the interface's language
// (Arabic, English) and the failure in words, or, when the request went
// out whole without an answer, that the change may have been stored.
QString changeFailureText(const Json& answer, const QString& arabicPrefix, const QString& englishPrefix);
// Whether a change sent whole got an answer that could not be read ("answered").
bool answeredUnread(const Json& answer);

} // namespace attendance
