/*
 * Builds the attendance area's form posts and turns what comes back, good or bad, into one answer
 * map with a "state". The public operations only pick an address, an action and the fields, then
 * end in call or read. An action that isChange names is posted free of its page and judged as
 * done, failed or unknown; any other goes through the shared reader and ends with its page.
 * Callers test the map with isDone and get a failure's text from stateText and failureWords, or
 * from changeFailureText for a change. The season code and language are taken from the session at
 * the moment of use.
 */
#include "Admin/Attendance/ApiService.h"

#include "Services/FailureWords.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>


namespace attendance {

namespace {

const QString kCourses = QStringLiteral("API/Admin_kw/Attendance/courses.php");
const QString kAttendance = QStringLiteral("API/Admin_kw/Attendance/attendance.php");
const QString kReport = QStringLiteral("API/Admin_kw/Attendance/report.php");

// The season code as a form value: empty while none is known.
Json codeValue()
{
    // The null becomes an empty field later, in formText; the field itself is still sent.
    const std::optional<QString>& code = session().seasonCode;
    return code ? Json(json::toStd(*code)) : Json(nullptr);
}

// The season code in a query: "null" while none is known.
QString withCodeQuery(const QString& path)
{
    // For the requests that carry the code in the address instead of the form. The code is
    // percent-encoded so that a character such as & in it cannot start another query parameter.
    return net::apiAddress(path) + QStringLiteral("?code=") + percentEncode(session().seasonCodeText());
}

Json text(const QString& value)
{
    return Json(json::toStd(value));
}

// A read that failed: its words are the reader's.
constexpr const char* kReadFailed = "read_failed";

Json failure(const char* state, std::initializer_list<std::pair<const char*, Json>> details)
{
    // "state" is set before the details, so a detail must not use that key or it would replace the
    // state.
    Json answer = Json::object();
    answer["state"] = state;
    for (const auto& [key, value] : details)
        answer[key] = value;
    return answer;
}

// Whether an action changes what the server holds (the lists and reports
// only read).
bool isChange(const QString& action)
{
    // This list picks the route in call. An action that writes must be named here, or it is sent
    // as a read and its outcome is lost with its page. "list" and the three report actions fall
    // through as reads.
    return action == QLatin1String("add") || action == QLatin1String("edit") || action == QLatin1String("delete")
           || action == QLatin1String("mark") || action == QLatin1String("delete_by_class");
}

// The state of an answer that is not "done", for the log: a code of the
// server's ("not_found") as it is, anything else only by its length.
void logState(const QString& path, const Json& answer)
{
    const Json* state = json::member(answer, "state");
    const QString text = state && state->is_string() ? json::textOf(*state) : QString();
    // The pattern is anchored at both ends: "not_found" is logged as it is, while "Not found"
    // becomes "not a code (9 characters)". A missing or non-text state counts as 0 characters.
    static const QRegularExpression code(QStringLiteral("^[a-z_]{1,40}$"));
    qInfo().noquote() << net::logLine(QStringLiteral("POST"), path) << "state"
                      << (code.match(text).hasMatch() ? text : QStringLiteral("not a code (%1 characters)").arg(text.size()));
}

} // namespace

QString ApiService::formText(const Json& value)
{
    // Null is caught before textOf, so the empty field does not depend on how textOf writes a
    // null.
    if (value.is_null())
        return QString();
    return json::textOf(value);
}

QList<QPair<QString, QString>> ApiService::formFields(const QString& action, const Params& params)
{
    // Params are copied one by one without looking for repeated keys; a caller that may have the
    // same key twice merges with put first, as courseEdit does.
    QList<QPair<QString, QString>> fields{{QStringLiteral("action"), action}};
    for (const auto& [key, value] : params)
        fields.append({key, formText(value)});
    return fields;
}

void ApiService::put(Params& params, const QString& key, const Json& value)
{
    // Only the first entry with the key is replaced. With code and cour_id in the list, putting
    // cour_id leaves it second, and putting day makes it third.
    for (auto& entry : params) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    params.append({key, value});
}

void ApiService::read(const QString& url, const QString& action, const Params& params, QObject* context, Taken done)
{
    // An empty prepare means there is nothing to hand on, so the wrapper drops the second
    // argument.
    read(url, action, params, context, {}, [done = std::move(done)](Json& answer, std::any*) { done(answer); });
}

void ApiService::read(const QString& url, const QString& action, const Params& params, QObject* context,
                      Prepare prepare, Made done)
{
    FormBody form;
    for (const auto& [key, value] : formFields(action, params))
        form.add(key, value);
    // A read goes through the shared reader and ends with its page; its
    // failure is told in the user's words.
    net::ReadRequest request;
    request.url = url;
    // An object is asked for because isDone and logState look up "state" as a member.
    request.form = form;
    request.shape = net::Shape::Object;
    // The area's states come with error statuses too.
    request.anyStatus = true;
    request.prepare = std::move(prepare);
    // Only the path is kept for the log line, so the ?code= that withCodeQuery adds does not reach
    // the log.
    net::read(context, std::move(request), [done = std::move(done), path = QUrl(url).path()](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // Told in the reader's words: a 401 ended the session, an
            // answer too large to show, one that could not be read.
            Json details = failure(kReadFailed, {{"words", text(answer.failure)}});
            // "code" is present only when the reader has a status to give; a caller must not count
            // on it.
            if (answer.status)
                details["code"] = *answer.status;
            // A failure has no prepared records, so a Made callback must test its pointer before
            // using it.
            done(details, nullptr);
            return;
        }
        // A refusal by the server, such as "not_found", is logged but still handed to done like a
        // success; telling them apart is the caller's part, through isDone.
        if (!isDone(answer.value))
            logState(path, answer.value);
        // The pointer leads into the reader's own answer, so done must move out what it wants to
        // keep before it returns.
        done(answer.value, answer.prepared.has_value() ? &answer.prepared : nullptr);
    });
}

void ApiService::call(const QString& url, const QString& action, const Params& params, QObject* context, Done done)
{
    // Reads leave here, which lets the list and report operations use call as well. The code below
    // this branch handles changes only.
    if (!isChange(action)) {
        read(url, action, params, context, [done = std::move(done)](Json& answer) { done(answer); });
        return;
    }
    FormBody form;
    for (const auto& [key, value] : formFields(action, params))
        form.add(key, value);
    // A change is not tied to its page: once the page is gone the
    // application tells the outcome.
    net::postForm(url, form, nullptr,
                  [url, page = net::WritePage(context), done = std::move(done),
                   path = QUrl(url).path()](const net::Reply& reply) {
        // A change sent whole without a readable answer (none, or a 2xx
        // that is not JSON) may be stored.
        const bool unknown = net::unreadableOutcome(reply);
        // Parsed only when there was an answer. The verdict is worked out before the page is
        // looked at, because both the page and the application's own notice need it.
        const std::optional<Json> read = reply.answered() ? reply.json() : std::nullopt;
        // Unknown is tested first and wins. {"state":"done"} gives Done, {"state":"not_found"}
        // gives Failed, and a 2xx whose body is not JSON gives Unknown, since the change may be
        // stored.
        const net::WriteEnd end = unknown                                      ? net::WriteEnd::Unknown
                                  : read && read->is_object() && isDone(*read) ? net::WriteEnd::Done
                                                                               : net::WriteEnd::Failed;
        // done may hold pointers into the page, so it must not run once the page is gone.
        if (page.gone()) {
            net::tellLeftPage(end, url, reply.answered());
            return;
        }
        // From here on done runs exactly once: each branch below calls it and returns, and the
        // tests go from no usable reply down to a readable object.
        net::judgeWrite(end, reply.answered());
        // A transport failure, or an answer that broke off; "sent" when the
        // request went out whole (a change it asked for may be stored).
        if (unknown) {
            // "sent" makes changeFailureText say that the change may have been stored, "answered"
            // selects between its two cases, and "path" tells it which request was meant.
            done(failure("network_error", {{"error", text(reply.answered() ? QStringLiteral("the answer is not JSON")
                                                                             : reply.errorString)},
                                           {"sent", true}, {"answered", reply.answered()},
                                           {"path", text(path)}}));
            return;
        }
        // Without "sent" the failure is told as a plain one, with the caller's prefix. "answered"
        // is left out here, which answeredUnread takes as false.
        if (!reply.answered()) {
            if (reply.unknown())
                done(failure("network_error",
                             {{"error", text(reply.errorString)}, {"sent", true}, {"path", text(path)}}));
            else
                done(failure("network_error", {{"error", text(reply.errorString)}}));
            return;
        }
        // The session ended (whatever the body says): told as a read's 401;
        // the transport signs the user out.
        if (net::sessionEnded(reply)) {
            done(failure(kReadFailed, {{"words", text(failure_words::userWords(401))}, {"code", reply.status}}));
            return;
        }
        // Tested before the parse, so an empty body gets a state of its own and not the status
        // words of the branch after it.
        if (reply.body.isEmpty()) {
            done(failure("empty_response", {{"code", reply.status}}));
            return;
        }
        const std::optional<Json>& decoded = reply.json();
        // Not JSON: a 2xx's outcome was unknown (above), so this is a page
        // under a failing status (a proxy's, the web server's), told by the
        // status.
        if (!decoded) {
            done(failure(kReadFailed, {{"words", text(failure_words::userWords(reply.status))}, {"code", reply.status}}));
            return;
        }
        // Valid JSON such as [] or a bare number has no "state" to look up; the value is passed on
        // under "raw".
        if (!decoded->is_object()) {
            done(failure("unexpected_format", {{"raw", *decoded}}));
            return;
        }
        if (!isDone(*decoded))
            logState(path, *decoded);
        done(*decoded);
    });
}

void ApiService::coursesList(const std::optional<QString>& day, QObject* context, Taken done)
{
    Params params;
    // Without a day the field is left out altogether, unlike a null value, which would be sent as
    // an empty field. The season code goes in the address.
    if (day)
        params.append({QStringLiteral("day"), text(*day)});
    read(withCodeQuery(kCourses), QStringLiteral("list"), params, context, std::move(done));
}

void ApiService::coursesList(const std::optional<QString>& day, QObject* context, Prepare prepare, Made done)
{
    Params params;
    if (day)
        params.append({QStringLiteral("day"), text(*day)});
    // Must send the same form as the overload above; only the handling of the answer differs.
    read(withCodeQuery(kCourses), QStringLiteral("list"), params, context, std::move(prepare), std::move(done));
}

void ApiService::courseAdd(const Params& fields, QObject* context, Done done)
{
    // Nothing is added to fields here: unlike in courseEdit, the season code has to be among them
    // already.
    call(net::apiAddress(kCourses), QStringLiteral("add"), fields, context, std::move(done));
}

void ApiService::courseEdit(const QString& courseId, const Params& fields, QObject* context, Done done)
{
    // With fields of subject A and code 7, the form is action, code=7, cour_id, subject=A: the
    // caller's code replaces the session's, and each of the two leading keys is sent once.
    Params params{{QStringLiteral("code"), codeValue()}, {QStringLiteral("cour_id"), text(courseId)}};
    for (const auto& [key, value] : fields)
        put(params, key, value);
    call(net::apiAddress(kCourses), QStringLiteral("edit"), params, context, std::move(done));
}

void ApiService::courseDelete(const QString& courseId, QObject* context, Done done)
{
    call(net::apiAddress(kCourses), QStringLiteral("delete"),
         {{QStringLiteral("code"), codeValue()}, {QStringLiteral("cour_id"), text(courseId)}}, context, std::move(done));
}

namespace {

Params attendanceListParams(const QString& courseId, const QString& date)
{
    // Shared by both attendanceList overloads, so the two send the same form.
    return {{QStringLiteral("course"), text(courseId)}, {QStringLiteral("date"), text(date)},
            {QStringLiteral("code"), codeValue()}};
}

Params courseReportParams(const QString& courseId, const QString& startDate, const QString& endDate)
{
    return {{QStringLiteral("course"), text(courseId)}, {QStringLiteral("start_date"), text(startDate)},
            {QStringLiteral("end_date"), text(endDate)}, {QStringLiteral("code"), codeValue()}};
}

} // namespace

void ApiService::attendanceList(const QString& courseId, const QString& date, QObject* context, Done done)
{
    // "list" is not a change, so call passes this on to read and the answer is dropped if the page
    // goes first.
    call(net::apiAddress(kAttendance), QStringLiteral("list"), attendanceListParams(courseId, date), context,
         std::move(done));
}

void ApiService::attendanceList(const QString& courseId, const QString& date, QObject* context, Prepare prepare,
                                Made done)
{
    // Goes to read directly, because call has no way to take a prepare.
    read(net::apiAddress(kAttendance), QStringLiteral("list"), attendanceListParams(courseId, date), context,
         std::move(prepare), std::move(done));
}

void ApiService::attendanceMark(const QString& studentId, const QString& courseId, const QString& date,
                                const QString& aType, bool badBehaviour, const std::optional<QString>& participation,
                                QObject* context, Done done)
{
    // The school year comes from the settings, not from the caller; an empty one is sent as an
    // empty field. badBehaviour goes out as 1 or 0.
    const QString& year = appSettings().academicYear;
    Params params{{QStringLiteral("user"), text(studentId)},
                  {QStringLiteral("course"), text(courseId)},
                  {QStringLiteral("year"), year.isEmpty() ? Json(nullptr) : text(year)},
                  {QStringLiteral("a_type"), text(aType)},
                  {QStringLiteral("code"), codeValue()},
                  {QStringLiteral("date"), text(date)},
                  {QStringLiteral("isBehaviorBad"), badBehaviour ? 1 : 0}};
    // No participation means no such field at all, so the server can tell it from an empty text.
    if (participation)
        params.append({QStringLiteral("participation"), text(*participation)});
    call(net::apiAddress(kAttendance), QStringLiteral("mark"), params, context, std::move(done));
}

void ApiService::attendanceDeleteByClass(const QString& courseId, const QString& date, QObject* context, Done done)
{
    // The season code travels in the address here and is not repeated in the form.
    call(withCodeQuery(kAttendance), QStringLiteral("delete_by_class"),
         {{QStringLiteral("course"), text(courseId)}, {QStringLiteral("date"), text(date)}}, context, std::move(done));
}

void ApiService::courseReport(const QString& courseId, const QString& startDate, const QString& endDate,
                              QObject* context, Done done)
{
    call(net::apiAddress(kReport), QStringLiteral("course_report"), courseReportParams(courseId, startDate, endDate),
         context, std::move(done));
}

void ApiService::courseReport(const QString& courseId, const QString& startDate, const QString& endDate,
                              QObject* context, Prepare prepare, Made done)
{
    read(net::apiAddress(kReport), QStringLiteral("course_report"), courseReportParams(courseId, startDate, endDate),
         context, std::move(prepare), std::move(done));
}

void ApiService::studentReport(const QString& studentId, const QString& startDate, const QString& endDate,
                               const std::optional<QString>& courseId, QObject* context, Done done)
{
    Params params{{QStringLiteral("stud_id"), text(studentId)}, {QStringLiteral("start_date"), text(startDate)},
                  {QStringLiteral("end_date"), text(endDate)}, {QStringLiteral("code"), codeValue()}};
    // The course is the only optional field of this report; without it the form ends at the season
    // code.
    if (courseId)
        params.append({QStringLiteral("course"), text(*courseId)});
    call(net::apiAddress(kReport), QStringLiteral("student_report"), params, context, std::move(done));
}

void ApiService::teacherReport(const QString& teacherId, const QString& startDate, const QString& endDate,
                               QObject* context, Done done)
{
    call(net::apiAddress(kReport), QStringLiteral("teacher_report"),
         {{QStringLiteral("teacher"), text(teacherId)}, {QStringLiteral("start_date"), text(startDate)},
          {QStringLiteral("end_date"), text(endDate)}, {QStringLiteral("code"), codeValue()}},
         context, std::move(done));
}

bool isDone(const Json& answer)
{
    // Strict on purpose of the contract: only the exact text "done" counts. "Done", true or a
    // missing state are all failures.
    const Json* state = json::member(answer, "state");
    return state && state->is_string() && state->get<std::string>() == "done";
}

QString stateText(const Json& answer)
{
    const Json* state = json::member(answer, "state");
    // failureWords compares against this same text to recognise a missing state, so the two must
    // be changed together.
    if (!state || state->is_null())
        return QStringLiteral("خطأ غير معروف");
    // The words are packed behind the state, as in "read_failed:Try later", so that one string can
    // carry both to failureWords.
    if (state->is_string() && state->get<std::string>() == kReadFailed) {
        const Json* words = json::member(answer, "words");
        return QLatin1String(kReadFailed) + QLatin1Char(':') + (words ? json::textOf(*words) : QString());
    }
    return json::textOf(*state);
}

QString failureWords(const QString& state)
{
    // The packed read failure is taken apart first: "read_failed:" is 12 characters, so
    // "read_failed:Try later" passes on "Try later". The plain states are then compared exactly,
    // and what matches none of them ends in the general refusal.
    const bool english = session().lang == QLatin1String("en");
    const auto choose = [english](const char* en, const char* ar) {
        return english ? QString::fromUtf8(en) : QString::fromUtf8(ar);
    };
    // The reader's words, in the interface language.
    if (const QString read = QLatin1String(kReadFailed) + QLatin1Char(':'); state.startsWith(read))
        return failure_words::userWords(std::nullopt, state.mid(read.size()));
    // Where the shared sentences say the same, theirs.
    if (state == QLatin1String("network_error"))
        return failure_words::wordsIn(failure_words::noConnectionText(), english);
    if (state == QLatin1String("empty_response"))
        return choose("The server sent an empty answer.", "لم يرسل الخادم أي بيانات");
    // No state at all (stateText's own words) is an answer that could not be read.
    if (state == QLatin1String("unexpected_format") || state == QLatin1String("parse_error") || state.isEmpty()
        || state == QStringLiteral("خطأ غير معروف"))
        return failure_words::wordsIn(failure_words::unreadableText(), english);
    if (state == QLatin1String("not_found"))
        return choose("The record was not found on the server.", "لم يُعثر على السجل في الخادم");
    if (state == QLatin1String("missing_fields") || state == QLatin1String("missing_code"))
        return choose("The server found the request incomplete.", "رأى الخادم أن الطلب ناقص");
    return choose("The server did not carry out the request.", "لم ينفّذ الخادم الطلب");
}

bool answeredUnread(const Json& answer)
{
    // A missing or non-boolean "answered" counts as false.
    const Json* answered = json::member(answer, "answered");
    return answered && answered->is_boolean() && answered->get<bool>();
}

QString changeFailureText(const Json& answer, const QString& arabicPrefix, const QString& englishPrefix)
{
    // Looked at before the state, because a change that may be stored must not be told as a plain
    // failure. The caller's prefixes are not used in that case.
    const Json* sent = json::member(answer, "sent");
    if (sent && sent->is_boolean() && sent->get<bool>()) {
        const Json* path = json::member(answer, "path");
        return net::unknownText(path && path->is_string() ? json::textOf(*path) : QString(), answeredUnread(answer));
    }
    return failure_words::ledWords(arabicPrefix, englishPrefix, failureWords(stateText(answer)));
}

} // namespace attendance
