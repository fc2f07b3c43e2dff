#include "Admin/Exam/ExamApi.h"

#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <charconv>
#include <cmath>

namespace exam_api {

using namespace exams;

const QString kExams = QStringLiteral("API/Admin_kw/Exam/get_exams.php");
const QString kDegrees = QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php");
const QString kAddExam = QStringLiteral("API/Admin_kw/Exam/add_exam.php");
const QString kAddDegree = QStringLiteral("API/Admin_kw/Exam/add_degree.php");
const QString kStaff = QStringLiteral("API/Ridedidi/get_staff_list.php");

QString withCodeQuery(const QString& path, const QString& code)
{
    return net::apiAddress(path) + QStringLiteral("?code=") + percentEncode(code);
}

// A write never sent: the application's own sentence, told as a failure.
net::AdminAnswer notSent(const QString& url, const QString& why)
{
    net::AdminAnswer answer;
    answer.outcome = net::AnswerOutcome::Failure;
    answer.message = why;
    answer.reason = QStringLiteral("not sent");
    answer.url = url;
    return answer;
}

// Runs fail on the next turn of the event loop, as a failed request would
// end, so a caller's busy state set after the call is still cleared.
void failLater(QObject* context, std::function<void()> fail)
{
    QObject* target = context ? context : QCoreApplication::instance();
    QMetaObject::invokeMethod(target, std::move(fail), Qt::QueuedConnection);
}

// Requests other than the exam list need a season code; none means the
// request is never sent.
bool haveSeason(const QString& method, const QString& path)
{
    if (session().seasonCode)
        return true;
    qWarning().noquote() << net::logLine(method, net::apiAddress(path)) << "not sent: no season code";
    return false;
}

// Worded when the failure is told, in the interface's language then.
QString noSeason()
{
    return failure_words::wordsIn(QStringLiteral("لم يُحدَّد الموسم الدراسي"));
}

// Reads the "data" list of an answer whose "status" is "success", through
// the shared reader (parsed off the window's thread, a wrong shape failing).
// Without failed, a failure gives an empty list.
template <typename Row>
void readList(const QString& url, const FormBody& form, QObject* context,
              std::function<void(const QList<Row>&)> done, Failed failed)
{
    net::ReadRequest request;
    request.url = url;
    request.form = form;
    request.unwrap = net::wrappedList("status", "success", "data");
    // The records are made beside the parse (off the window's thread for a
    // large answer); the reader hands the answers over in their order.
    request.prepare = [](const Json& list) -> std::any {
        QList<Row> made;
        made.reserve(qsizetype(list.size()));
        for (const Json& row : list)
            made.append(Row::fromJson(row));
        return made;
    };
    net::read(context, std::move(request), [done = std::move(done), failed = std::move(failed)](net::ReadAnswer& answer) {
        if (answer.failed() && failed) {
            failed(answer.failure);
            return;
        }
        QList<Row>* made = answer.preparedAs<QList<Row>>();
        done(made ? *made : QList<Row>());
    });
}

// Read by the shared answer rule: done, refused, failed or unknown (a 2xx
// without "status", or no answer after sending whole: it may be stored).
void post(const QString& url, const FormBody& form, QObject* context, AnswerDone done)
{
    // Not tied to the page: once it is gone the application tells the outcome.
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::DecodeFirstStatusField,
                        [url, page = net::WritePage(context), done = std::move(done)](const net::AdminAnswer& answer) {
        if (page.gone()) {
            net::tellLeftPage(answer, url);
            return;
        }
        done(answer);
    });
}

// The staff list, with what make makes of it. The entries are made beside
// the parse: a school's whole roster is neither made nor freed on the
// window's thread.
void readStaff(QObject* context, StaffMake make, StaffReadDone done, Failed failed)
{
    if (!haveSeason(QStringLiteral("GET"), kStaff)) {
        failLater(context, [done = std::move(done)] {
            StaffRead none;
            done(none);
        });
        return;
    }
    net::ReadRequest request;
    request.url = withCodeQuery(kStaff, *session().seasonCode);
    // Only the JSON value true counts as success; the text "true" does not.
    request.unwrap = net::wrappedList("success", nullptr, "staff");
    request.cached = false;
    request.prepare = [make = std::move(make)](const Json& list) -> std::any {
        StaffRead read;
        read.staff.reserve(qsizetype(list.size()));
        for (const Json& row : list) {
            const Json* id = json::member(row, "id");
            bool ok = false;
            const int value = id && !id->is_null() ? json::textOf(*id).trimmed().toInt(&ok, 10) : 0;
            if (!ok)
                continue;
            const Json* name = json::member(row, "name");
            StaffEntry entry{value, name ? *name : Json(nullptr), {}};
            entry.text = json::textOf(entry.name);
            read.staff.append(std::move(entry));
        }
        if (make && !read.staff.isEmpty())
            read.made = make(read.staff);
        return read;
    };
    net::read(context, std::move(request),
              [done = std::move(done), failed = std::move(failed)](net::ReadAnswer& answer) {
        if (answer.failed() && failed) {
            failed(answer.failure);
            return;
        }
        StaffRead* made = answer.preparedAs<StaffRead>();
        StaffRead none;
        done(made ? *made : none);
    });
}

} // namespace exam_api

QString ExamApi::realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Fixed notation, shortest digits that read back to the same double.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString ExamApi::degreesText(const QList<exams::MarkEntry>& degrees)
{
    // Written by hand so the marks go through realText like every real sent.
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < degrees.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QStringLiteral("{\"stud_id\":") + QString::number(degrees[i].studentId) + QStringLiteral(",\"degree\":")
                + realText(degrees[i].degree) + QLatin1Char('}');
    }
    return text + QLatin1Char(']');
}

void ExamApi::getExams(std::optional<int> classId, std::optional<int> subject, QObject* context, exams::ExamsDone done,
                       exams::Failed failed)
{
    using namespace exam_api;
    const QString code = session().seasonCodeText();
    FormBody form;
    if (classId)
        form.add(QStringLiteral("class"), QString::number(*classId));
    if (subject)
        form.add(QStringLiteral("subject"), QString::number(*subject));
    form.add(QStringLiteral("code"), code);
    readList(withCodeQuery(kExams, code), form, context, std::move(done), std::move(failed));
}

void ExamApi::getStudentDegreesByExam(int examId, QObject* context, exams::DegreesDone done, exams::Failed failed)
{
    // fetchDegrees fails before sending when no season code is known.
    fetchDegrees(FormBody{{QStringLiteral("exam_id"), QString::number(examId)},
                          {QStringLiteral("code"), session().seasonCodeText()}},
                 context, std::move(done), std::move(failed));
}

void ExamApi::fetchDegrees(const FormBody& form, QObject* context, exams::DegreesDone done, exams::Failed failed)
{
    using namespace exam_api;
    if (!haveSeason(QStringLiteral("POST"), kDegrees)) {
        failLater(context, [done = std::move(done), failed = std::move(failed)] {
            if (failed)
                failed(noSeason());
            else
                done({});
        });
        return;
    }
    readList(withCodeQuery(kDegrees, *session().seasonCode), form, context, std::move(done), std::move(failed));
}

void ExamApi::fetchStaffList(QObject* context, exams::StaffDone done, exams::Failed failed)
{
    exam_api::readStaff(context, {}, [done = std::move(done)](exams::StaffRead& read) { done(read.staff); },
                        std::move(failed));
}

void ExamApi::fetchStaffList(QObject* context, exams::StaffMake make, exams::StaffReadDone done,
                             exams::Failed failed)
{
    exam_api::readStaff(context, std::move(make), std::move(done), std::move(failed));
}

void ExamApi::addExam(int classId, const QString& examName, const QString& examType, int staffId, int subject,
                      const QString& year, double fullDegree, QObject* context, exams::AnswerDone done)
{
    using namespace exam_api;
    if (!haveSeason(QStringLiteral("POST"), kAddExam)) {
        failLater(context, [done = std::move(done)] { done(notSent(net::apiAddress(kAddExam), noSeason())); });
        return;
    }
    // "branch" stays "1": the server may rely on it.
    postToExam(FormBody{{QStringLiteral("exam_name"), examName},
                        {QStringLiteral("class"), QString::number(classId)},
                        {QStringLiteral("exam_type"), examType},
                        {QStringLiteral("subject"), QString::number(subject)},
                        {QStringLiteral("staff_id"), QString::number(staffId)},
                        {QStringLiteral("full_degree"), realText(fullDegree)},
                        {QStringLiteral("year"), year},
                        {QStringLiteral("branch"), QStringLiteral("1")},
                        {QStringLiteral("code"), *session().seasonCode}},
               context, std::move(done));
}

void ExamApi::editExam(int examId, const QString& examName, const QString& examType, double fullDegree,
                       const QString& year, std::optional<int> classId, std::optional<int> staffId,
                       std::optional<int> subject, QObject* context, exams::AnswerDone done)
{
    using namespace exam_api;
    if (!haveSeason(QStringLiteral("POST"), kAddExam)) {
        failLater(context, [done = std::move(done)] { done(notSent(net::apiAddress(kAddExam), noSeason())); });
        return;
    }
    FormBody form{{QStringLiteral("exam_id"), QString::number(examId)}, {QStringLiteral("exam_name"), examName}};
    if (classId)
        form.add(QStringLiteral("class"), QString::number(*classId));
    form.add(QStringLiteral("exam_type"), examType);
    if (subject)
        form.add(QStringLiteral("subject"), QString::number(*subject));
    if (staffId)
        form.add(QStringLiteral("staff_id"), QString::number(*staffId));
    form.add(QStringLiteral("full_degree"), realText(fullDegree));
    form.add(QStringLiteral("year"), year);
    form.add(QStringLiteral("code"), *session().seasonCode);
    postToExam(form, context, std::move(done));
}

void ExamApi::deleteExam(int examId, QObject* context, exams::AnswerDone done)
{
    using namespace exam_api;
    if (!haveSeason(QStringLiteral("POST"), kAddExam)) {
        failLater(context, [done = std::move(done)] { done(notSent(net::apiAddress(kAddExam), noSeason())); });
        return;
    }
    postToExam(FormBody{{QStringLiteral("exam_id"), QString::number(examId)},
                        {QStringLiteral("action"), QStringLiteral("delete")},
                        {QStringLiteral("code"), *session().seasonCode}},
               context, std::move(done));
}

void ExamApi::saveDegreesBatch(const QList<exams::MarkEntry>& degrees, int examId, QObject* context,
                               exams::AnswerDone done)
{
    using namespace exam_api;
    if (!haveSeason(QStringLiteral("POST"), kAddDegree)) {
        failLater(context, [done = std::move(done)] { done(notSent(net::apiAddress(kAddDegree), noSeason())); });
        return;
    }
    postToDegree(FormBody{{QStringLiteral("exam_id"), QString::number(examId)},
                          {QStringLiteral("degrees"), degreesText(degrees)},
                          {QStringLiteral("code"), *session().seasonCode}},
                 context, std::move(done));
}

void ExamApi::postToExam(const FormBody& form, QObject* context, exams::AnswerDone done)
{
    // Method and path only are logged (by the network layer), never the answer.
    exam_api::post(net::apiAddress(exam_api::kAddExam), form, context, std::move(done));
}

void ExamApi::postToDegree(const FormBody& form, QObject* context, exams::AnswerDone done)
{
    exam_api::post(net::apiAddress(exam_api::kAddDegree), form, context, std::move(done));
}
