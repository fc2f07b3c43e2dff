// The attendance request layer against the local school server: each
// operation's form compared literally as the server received it, the failure
// maps of call, the two record readers, and the scripts' own bookkeeping
// (courses per season, marks per course, date and student, reports).

#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/StudentAttendance.h"
#include "Services/AppServices.h"
#include "SignOuts.h"

#include <QDate>
#include <QTest>

#include <functional>
#include <optional>

namespace attendance_service_test {

using attendance::ApiService;
using attendance::Done;
using attendance::Params;

// Upper bound only: the waits return as soon as their condition holds, so a generous value costs
// time just when an answer never comes.
constexpr int kTimeoutMs = 20000;

// Wraps a literal as a JSON string, so that a course's fields can mix texts, numbers and null as
// the form layer receives them. Source literals are UTF-8, which the expected percent-encoded
// bytes rely on.
Json text(const char* value)
{
    return Json(value);
}

// Each test drives ApiService against the school server that the fixture starts. The request tests
// go through run(), which turns an operation name into one call, and then read what the server
// recorded. The failure test plants a fault before the call and inspects the JSON handed to the
// callback. The reader tests need no request at all. serverKeepsMarks chains the operations, each
// step relying on what the one before left on the server.
class TestAttendanceService : public QObject, public providertest::SchoolFixture {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well as every plain test, so a season code reset
    // or a fault planted by one row does not carry over to the next.
    void init()
    {
        startSchool(QStringLiteral("staff"));
        AppSettings settings = appSettings();
        // Source of the "year" field of a mark: the expected bodies contain year=2025-2026, while
        // code=25-26 comes from the session's season. The two are separate values and both must be
        // in place before the call.
        settings.academicYear = QStringLiteral("2025-2026");
        services().setSettings(settings);
    }
    void cleanup() { stopSchool(); }

    void requests_data();
    void requests();
    void failures_data();
    void failures();
    void courseRows_data();
    void courseRows();
    void studentRows_data();
    void studentRows();
    void serverKeepsMarks();

private:
    // Runs one operation and waits for its answer.
    Json answerOf(const std::function<void(Done)>& operation)
    {
        // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer
        // that is itself a JSON null.
        std::optional<Json> answer;
        operation([&answer](const Json& value) { answer = value; });
        // On a timeout the QTRY macro records the failure and does a plain return, which does not
        // compile in a function returning Json. The void lambda gives it somewhere to return from;
        // answerOf then goes on and hands back a null Json.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), kTimeoutMs); }();
        return answer.value_or(Json());
    }

    // Takes the operation by name because data rows can carry a string but not conveniently a
    // call. Names with a suffix, such as coursesListDay or attendanceMarkPlain, pick another set
    // of arguments for the same ApiService method.
    void run(const QString& operation, bool withSeason);
};

void TestAttendanceService::run(const QString& op, bool withSeason)
{
    // Has to happen before the call, since the season code is read from the session and not passed
    // in. The rows without a season expect "code=null" in the list's query but an empty "code=" in
    // the deletion's body.
    if (!withSeason)
        session().seasonCode.reset();
    // The order of the entries matters: the expected body lists them in this same order after the
    // action. The null start time must still go out as an empty "date_start=", and the numbers 12
    // and 5 as plain digits.
    const Params course{{QStringLiteral("subject"), 12},
                        {QStringLiteral("day"), text("السبت")},
                        {QStringLiteral("date_start"), nullptr},
                        {QStringLiteral("date_end"), text("08:45:00")},
                        {QStringLiteral("teacher"), text("3")},
                        {QStringLiteral("class"), 5},
                        {QStringLiteral("code"), text("25-26")}};
    const QString date = QStringLiteral("2026-03-09");
    // Exactly one branch runs and passes done on, so answerOf returns only after the server has
    // answered and the request has been recorded.
    answerOf([&](Done done) {
        if (op == QLatin1String("coursesList"))
            ApiService::coursesList(std::nullopt, this, done);
        else if (op == QLatin1String("coursesListDay"))
            ApiService::coursesList(QStringLiteral("الأحد"), this, done);
        else if (op == QLatin1String("courseAdd"))
            ApiService::courseAdd(course, this, done);
        else if (op == QLatin1String("courseEdit"))
            ApiService::courseEdit(QStringLiteral("7"), {{QStringLiteral("subject"), 3}, {QStringLiteral("code"), text("X+Y")}},
                                   this, done);
        else if (op == QLatin1String("courseDelete"))
            ApiService::courseDelete(QStringLiteral("7"), this, done);
        else if (op == QLatin1String("attendanceList"))
            ApiService::attendanceList(QStringLiteral("1"), date, this, done);
        else if (op == QLatin1String("attendanceMark"))
            ApiService::attendanceMark(QStringLiteral("1001"), QStringLiteral("1"), date, QStringLiteral("غياب"), true,
                                       QStringLiteral("a+b"), this, done);
        else if (op == QLatin1String("attendanceMarkPlain"))
            ApiService::attendanceMark(QStringLiteral("1001"), QStringLiteral("1"), date, QStringLiteral("حضور"), false,
                                       std::nullopt, this, done);
        else if (op == QLatin1String("deleteByClass"))
            ApiService::attendanceDeleteByClass(QStringLiteral("1"), date, this, done);
        else if (op == QLatin1String("courseReport"))
            ApiService::courseReport(QStringLiteral("1"), date, date, this, done);
        else if (op == QLatin1String("studentReport"))
            ApiService::studentReport(QStringLiteral("1001"), QStringLiteral("2026-1-01"), date, std::nullopt, this, done);
        else if (op == QLatin1String("studentReportCourse"))
            ApiService::studentReport(QStringLiteral("1001"), QStringLiteral("2026-1-01"), date, QStringLiteral("1"), this,
                                      done);
        else if (op == QLatin1String("teacherReport"))
            ApiService::teacherReport(QStringLiteral("3"), QStringLiteral("2026-1-01"), date, this, done);
        else
            QFAIL("unknown operation");
    });
}

void TestAttendanceService::requests_data()
{
    // Plain literals streamed into a row are stored as QString. The query and body cells therefore
    // need an explicit QByteArray, or the row would not match its column type.
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("withSeason");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    const QString courses = QStringLiteral("API/Admin_kw/Attendance/courses.php");
    const QString attendance = QStringLiteral("API/Admin_kw/Attendance/attendance.php");
    const QString report = QStringLiteral("API/Admin_kw/Attendance/report.php");
    // For the list the season travels in the URL and the body holds only the action. Changes to a
    // course are the other way round: an empty query and the code in the body.
    QTest::newRow("courses") << "coursesList" << true << courses << QByteArray("code=25-26") << QByteArray("action=list");
    QTest::newRow("courses without season") << "coursesList" << false << courses << QByteArray("code=null")
                                            << QByteArray("action=list");
    // The day is sent as percent-encoded UTF-8. Each Arabic letter takes two bytes, so the first
    // one, alef, becomes %D8%A7.
    QTest::newRow("courses of a day") << "coursesListDay" << true << courses << QByteArray("code=25-26")
                                      << QByteArray("action=list&day=%D8%A7%D9%84%D8%A3%D8%AD%D8%AF");
    // The colons of the end time are escaped too, 08:45:00 becoming 08%3A45%3A00. The code appears
    // once, at the place the course gives it.
    QTest::newRow("course add") << "courseAdd" << true << courses << QByteArray()
                                << QByteArray("action=add&subject=12&day=%D8%A7%D9%84%D8%B3%D8%A8%D8%AA&date_start="
                                              "&date_end=08%3A45%3A00&teacher=3&class=5&code=25-26");
    // The caller passes subject first and code second, yet code comes out right after the action.
    // The caller's X+Y also replaces the session's 25-26 instead of being added beside it. The
    // plus must become %2B, because a bare plus in a form body decodes to a space.
    QTest::newRow("course edit keeps code second") << "courseEdit" << true << courses << QByteArray()
                                                   << QByteArray("action=edit&code=X%2BY&cour_id=7&subject=3");
    QTest::newRow("course delete") << "courseDelete" << true << courses << QByteArray()
                                   << QByteArray("action=delete&code=25-26&cour_id=7");
    QTest::newRow("course delete without season") << "courseDelete" << false << courses << QByteArray()
                                                  << QByteArray("action=delete&code=&cour_id=7");
    QTest::newRow("marks of a day") << "attendanceList" << true << attendance << QByteArray()
                                    << QByteArray("action=list&course=1&date=2026-03-09&code=25-26");
    // The flag goes out as 1 or 0, not as true or false, and the note a+b is escaped to a%2Bb so
    // that the plus survives decoding.
    QTest::newRow("mark with note") << "attendanceMark" << true << attendance << QByteArray()
                                    << QByteArray("action=mark&user=1001&course=1&year=2025-2026"
                                                  "&a_type=%D8%BA%D9%8A%D8%A7%D8%A8&code=25-26&date=2026-03-09"
                                                  "&isBehaviorBad=1&participation=a%2Bb");
    // Without a note the participation key is left out altogether, which is different from sending
    // it empty.
    QTest::newRow("mark without note") << "attendanceMarkPlain" << true << attendance << QByteArray()
                                       << QByteArray("action=mark&user=1001&course=1&year=2025-2026"
                                                     "&a_type=%D8%AD%D8%B6%D9%88%D8%B1&code=25-26&date=2026-03-09"
                                                     "&isBehaviorBad=0");
    // Unlike the deletion of a course, this one carries the season in the query and not in the
    // body.
    QTest::newRow("delete a day") << "deleteByClass" << true << attendance << QByteArray("code=25-26")
                                  << QByteArray("action=delete_by_class&course=1&date=2026-03-09");
    QTest::newRow("course report") << "courseReport" << true << report << QByteArray()
                                   << QByteArray("action=course_report&course=1&start_date=2026-03-09"
                                                 "&end_date=2026-03-09&code=25-26");
    // The start date 2026-1-01 reaches the server exactly as given: the service neither pads the
    // month nor parses the date.
    QTest::newRow("student report") << "studentReport" << true << report << QByteArray()
                                    << QByteArray("action=student_report&stud_id=1001&start_date=2026-1-01"
                                                  "&end_date=2026-03-09&code=25-26");
    // The optional course is appended after the code, so the request without a course is an exact
    // prefix of this one.
    QTest::newRow("student report of a course") << "studentReportCourse" << true << report << QByteArray()
                                                << QByteArray("action=student_report&stud_id=1001&start_date=2026-1-01"
                                                              "&end_date=2026-03-09&code=25-26&course=1");
    QTest::newRow("teacher report") << "teacherReport" << true << report << QByteArray()
                                    << QByteArray("action=teacher_report&teacher=3&start_date=2026-1-01"
                                                  "&end_date=2026-03-09&code=25-26");
}

void TestAttendanceService::requests()
{
    QFETCH(QString, op);
    QFETCH(bool, withSeason);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    run(op, withSeason);
    const QList<RecordedRequest> requests = server().requestsTo(path);
    // Exactly one request per operation: a retry or a doubled call would fail here even if its
    // body were right.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.rawQuery, query);
    // Compared as raw bytes and not as decoded fields, so a change in key order or in escaping
    // counts as a failure.
    QCOMPARE(request.body, body);
    QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
    // The shared headers go with every request of the area.
    QVERIFY(request.hasHeader("authorization"));
    QVERIFY(request.hasHeader("x-api-key"));
}

void TestAttendanceService::failures_data()
{
    // The rows cover two families: answers the client could not use, for which it builds its own
    // state, and a JSON object from the server that carries a state of its own.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kind");   // "empty", "drop" or "" for the body as given
    QTest::addColumn<QString>("words");  // what the user reads, in Arabic
    QTest::addColumn<int>("code");       // the "code" entry, -1 when none
    const QString unreadable = QStringLiteral("تعذرت قراءة رد الخادم");
    // Even with nothing to read, the HTTP status is kept in the answer's code entry, here 500.
    QTest::newRow("empty body keeps the status") << 500 << QByteArray() << "empty" << unreadable << 500;
    // What the server sent is not handed on (no "raw").
    QTest::newRow("empty list") << 200 << QByteArray("[]") << "" << unreadable << 200;
    // Valid JSON that is not an object is as unreadable as broken text. The status 200 does not
    // turn it into a success.
    QTest::newRow("a number") << 200 << QByteArray("12") << "" << unreadable << 200;
    // The number in the Arabic sentence is wrapped in U+2066 and U+2069, the Unicode left-to-right
    // isolate and its end, so it keeps its direction inside right-to-left text. The comparison
    // includes these invisible characters.
    QTest::newRow("html page") << 500 << QByteArray("<html><body>Server error</body></html>") << ""
                               << QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066500\u2069)") << 500;
    QTest::newRow("bare word") << 200 << QByteArray("done") << "" << unreadable << 200;
    // The server's own state, read whatever the status.
    QTest::newRow("error object passed through") << 500 << QByteArray(R"({"state":"db_error","message":"x"})") << ""
                                                 << QStringLiteral("لم ينفّذ الخادم الطلب") << -1;
    // The connection is dropped, so there is no HTTP status to report; -1 makes the test skip the
    // check of the code.
    QTest::newRow("no answer") << 0 << QByteArray() << "drop" << QStringLiteral("تعذر الاتصال بالإنترنت") << -1;
    // The area's states come with any status, but a 401 ends the session:
    // the user is signed out as by every other read, and told so.
    QTest::newRow("session ended") << 401 << QByteArray(R"({"state":"db_error","message":"x"})") << ""
                                   << QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً") << 401;
}

void TestAttendanceService::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, kind);
    QFETCH(QString, words);
    QFETCH(int, code);
    Fault fault;
    fault.status = status;
    fault.body = body;
    // The body cell is empty in both the "empty" and the "drop" rows, so the kind column has to
    // tell an answer without content from no answer at all.
    fault.emptyBody = kind == QLatin1String("empty");
    fault.drop = kind == QLatin1String("drop");
    server().setFault(QStringLiteral("API/Admin_kw/Attendance/courses.php"), fault);
    // Created before the request, so that a sign-out caused by the answer is counted. Only the 401
    // row expects one; a 500 or a dropped connection must leave the user signed in.
    const SignOutCount signOuts;
    const Json answer = answerOf([this](Done done) { ApiService::coursesList(std::nullopt, this, done); });
    QCOMPARE(signOuts.count(), status == 401 ? 1 : 0);
    QVERIFY(answer.is_object());
    QVERIFY(!attendance::isDone(answer));
    QVERIFY(!answer.contains("raw"));
    if (code >= 0)
        QCOMPARE(answer.at("code").get<int>(), code);
    // These words belong to the single row whose object is passed through, so only there must the
    // server's own message still be found in the answer. The 401 row sends the same body but is
    // told differently.
    if (words == QLatin1String("لم ينفّذ الخادم الطلب"))
        QCOMPARE(json::field(answer, "message"), QStringLiteral("x"));

    // What the user reads names neither the client's code nor the server's
    // state, in either language; the English words are not the Arabic ones.
    const QString language = session().lang;
    QStringList told;
    // The same answer is put into words twice, Arabic first, so told.first() is the Arabic text
    // and told.last() the English one. The words follow the session's language at the moment of
    // the call.
    for (const char* shown : {"ar", "en"}) {
        session().lang = QString::fromLatin1(shown);
        told.append(attendance::failureWords(attendance::stateText(answer)));
    }
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would
    // otherwise leave the session in English.
    session().lang = language;
    QCOMPARE(told.first(), words);
    QVERIFY(!told.last().isEmpty());
    // An underscore would betray a state name such as db_error leaking into the sentence.
    QVERIFY2(!told.last().contains(QLatin1Char('_')), qPrintable(told.last()));
    QVERIFY(told.first() != told.last());
}

void TestAttendanceService::courseRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("subject");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("start");  // "<none>" when absent
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("classId");
    // The server may send numbers as texts: "12" must be read as the integer 12, while the id,
    // teacher and class stay texts.
    QTest::newRow("full row") << R"({"cour_id":"4","subject":"12","day":"الأحد","date_start":"08:05:00","teacher":"3","class":"5"})"
                              << "4" << 12 << "الأحد" << "08:05:00" << "3" << "5";
    // The reverse case: the numbers 4, 3 and 10 become the texts "4", "3" and "10". The missing
    // day is an empty text, but the missing start time is no value at all.
    QTest::newRow("numbers") << R"({"cour_id":4,"subject":7,"teacher":3,"class":10})" << "4" << 7 << "" << "<none>" << "3"
                             << "10";
    // Absent keys do not all read alike: the id becomes the text "null", the teacher an empty
    // text, and the class no value. Code comparing ids has to know that "null" can occur.
    QTest::newRow("missing keys") << "{}" << "null" << 0 << "" << "<none>" << "" << "<none>";
    // A subject that is no number falls back to 0, the same as a missing one, and a null start
    // time counts as absent.
    QTest::newRow("subject not a number") << R"({"subject":"math","date_start":null})" << "null" << 0 << "" << "<none>"
                                          << "" << "<none>";
}

void TestAttendanceService::courseRows()
{
    QFETCH(QString, row);
    // The parse result is dereferenced without a check, so every row above has to be valid JSON.
    const Course course = Course::fromJson(*json::parse(row));
    QTEST(course.courseId, "id");
    QTEST(course.subjectId, "subject");
    QTEST(course.weekday, "day");
    QTEST(course.startTime.value_or(QStringLiteral("<none>")), "start");
    QTEST(course.teacherId, "teacher");
    QTEST(course.classId.value_or(QStringLiteral("<none>")), "classId");
    // 0 stands for no known subject and gets a fixed title instead of a lookup.
    if (course.subjectId == 0)
        QCOMPARE(course.subjectTitle(), QStringLiteral("Unspecified"));
}

void TestAttendanceService::studentRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("bad");
    QTest::addColumn<QString>("note");  // "<none>" when none
    // The numeric id 15 is read as a text, the flag is accepted as the text "1", and an empty note
    // counts as no note.
    QTest::newRow("number id, text flag, empty note")
        << R"({"stud_id":15,"a_type":"غياب","isBehaviorBad":"1","participation":""})" << "15" << "" << int(AttendanceMark::Absent)
        << true << "<none>";
    QTest::newRow("number flag 1") << R"({"stud_id":"7","stud_name":"Ali","a_type":"حضور","isBehaviorBad":1})" << "7" << "Ali"
                                   << int(AttendanceMark::Present) << true << "<none>";
    QTest::newRow("number flag 0") << R"({"a_type":"مجاز","isBehaviorBad":0,"participation":"good"})" << "null" << ""
                                   << int(AttendanceMark::Excused) << false << "good";
    // Only 1, as number or text, sets the flag; the text "true" does not. An unknown mark type
    // becomes None, and a note of one blank is kept, unlike an empty one.
    QTest::newRow("text true is not set") << R"({"a_type":"late","isBehaviorBad":"true","participation":" "})" << "null" << ""
                                          << int(AttendanceMark::None) << false << " ";
    QTest::newRow("missing keys") << "{}" << "null" << "" << int(AttendanceMark::None) << false << "<none>";
}

void TestAttendanceService::studentRows()
{
    QFETCH(QString, row);
    const StudentAttendance student = StudentAttendance::fromJson(*json::parse(row));
    QTEST(student.studentId, "id");
    QTEST(student.studentName, "name");
    // The column holds an int, and the comparison needs both sides to be of the same type, hence
    // the cast of the enum.
    QTEST(int(student.status), "mark");
    QTEST(student.badBehaviour, "bad");
    QTEST(student.participationNote.value_or(QStringLiteral("<none>")), "note");
}

// A course added, marked twice for one student (the second mark replaces the
// first), reported, and its day deleted with the server's count.
void TestAttendanceService::serverKeepsMarks()
{
    // The end time is left null on purpose: together with the start time and the class it
    // identifies the new course in the list below.
    const Params course{{QStringLiteral("subject"), 3},       {QStringLiteral("day"), text("الأحد")},
                        {QStringLiteral("date_start"), text("08:00:00")}, {QStringLiteral("date_end"), nullptr},
                        {QStringLiteral("teacher"), text("3")}, {QStringLiteral("class"), 5},
                        {QStringLiteral("code"), text("25-26")}};
    QVERIFY(attendance::isDone(answerOf([&](Done done) { ApiService::courseAdd(course, this, done); })));
    const Json list = answerOf([&](Done done) { ApiService::coursesList(QStringLiteral("الأحد"), this, done); });
    QVERIFY(attendance::isDone(list));
    std::optional<Course> added;
    for (const Json& row : list.at("data")) {
        const Course read = Course::fromJson(row);
        QCOMPARE(read.weekday, QStringLiteral("الأحد"));
        // The add does not give the test an id, so the course is recognised by its contents. Class
        // 5 was sent as a number and is read back as the text "5"; the null end time must come
        // back as no value.
        if (read.startTime == QStringLiteral("08:00:00") && !read.endTime && read.classId == QStringLiteral("5"))
            added = read;
    }
    QVERIFY(added.has_value());
    // Only the teacher's id 3 was sent; the full name is added on the server's side when it lists
    // the course.
    QCOMPARE(added->teacherFullName.value_or(QString()), QStringLiteral("Mr. Omar Saleh"));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Absent first, then excused, for the same course, student and date. The checks below expect
    // one mark for this student, carrying the second type.
    for (const char* type : {"غياب", "مجاز"}) {
        QVERIFY(attendance::isDone(answerOf([&](Done done) {
            ApiService::attendanceMark(QStringLiteral("1001"), added->courseId, today, QString::fromUtf8(type), false,
                                       std::nullopt, this, done);
        })));
    }
    QVERIFY(attendance::isDone(answerOf([&](Done done) {
        ApiService::attendanceMark(QStringLiteral("1013"), added->courseId, today, QStringLiteral("حضور"), true,
                                   QStringLiteral("answered well"), this, done);
    })));
    const Json marks = answerOf([&](Done done) { ApiService::attendanceList(added->courseId, today, this, done); });
    // Three marks were sent, but the two for student 1001 share one record, which leaves 2.
    QCOMPARE(marks.at("data").size(), std::size_t(2));
    const StudentAttendance first = StudentAttendance::fromJson(marks.at("data").at(0));
    QCOMPARE(first.status, AttendanceMark::Excused);
    const StudentAttendance second = StudentAttendance::fromJson(marks.at("data").at(1));
    QVERIFY(second.badBehaviour);
    QCOMPARE(second.participationNote.value_or(QString()), QStringLiteral("answered well"));

    // The roster is the class's students, each with their counts.
    const Json report = answerOf([&](Done done) { ApiService::courseReport(added->courseId, today, today, this, done); });
    QVERIFY(attendance::isDone(report));
    // Counted from the server's own student table rather than written as a number, so the
    // fixture's class can grow without breaking the test. It is a size_t because QCOMPARE wants
    // both sides of one type.
    std::size_t classSize = 0;
    for (const Json& row : server().data().value("admin_students"))
        classSize += json::field(row, "class_id") == QLatin1String("5") ? 1 : 0;
    QCOMPARE(report.at("data").size(), classSize);
    for (const Json& row : report.at("data")) {
        const QString id = json::field(row, "stud_id");
        const int total = row.at("present_count").get<int>() + row.at("absent_count").get<int>()
                          + row.at("excused_count").get<int>();
        // Each of the two marked students has a total of 1, whatever the type, and everyone else
        // 0. A total of 2 for 1001 would mean that the replaced mark was still counted.
        QCOMPARE(total, (id == QLatin1String("1001") || id == QLatin1String("1013")) ? 1 : 0);
    }
    const Json teacher = answerOf([&](Done done) { ApiService::teacherReport(QStringLiteral("3"), today, today, this, done); });
    // The summary runs over the teacher's marks of the day: one for 1001 and one for 1013.
    QCOMPARE(teacher.at("summary").at("total").get<int>(), 2);

    const Json deleted = answerOf([&](Done done) { ApiService::attendanceDeleteByClass(added->courseId, today, this, done); });
    QVERIFY(attendance::isDone(deleted));
    // The count must match the two stored records, not the three mark requests sent.
    QCOMPARE(deleted.at("deleted").get<int>(), 2);
    const Json empty = answerOf([&](Done done) { ApiService::attendanceList(added->courseId, today, this, done); });
    QVERIFY(empty.at("data").empty());
}

} // namespace attendance_service_test

using attendance_service_test::TestAttendanceService;

VELMORA_TEST_MAIN(TestAttendanceService)
#include "tst_attendanceservice.moc"
