// The exam request layer against the local school server: each operation's
// form compared literally as the server received it, the number readers and
// the real-to-text rule, the two records, the staff list, reads that fail to
// an empty list, writes that fail to the error map, and a whole round trip
// through the server's exam scripts.

#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/StudentDegree.h"
#include "Admin/Exam/StudentExam.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"

#include <QTest>

#include <functional>
#include <limits>
#include <optional>

namespace exam_service_test {

using exams::MarkEntry;

// Bounds each single wait in resultOf, not a whole test function, so a test that makes many calls
// in a row can take several times this long.
constexpr int kTimeoutMs = 20000;

// The paths are kept relative because they serve two uses: as keys for requestsTo and setFault on
// the local server, and as input to net::apiAddress when a full address is compared.
const QString kExamsPath = QStringLiteral("API/Admin_kw/Exam/get_exams.php");
const QString kDegreesPath = QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php");
// Adding, editing and deleting an exam all go to this one script. The form tells them apart: an
// edit carries exam_id, a delete carries exam_id with action=delete, and an add carries neither.
const QString kAddExamPath = QStringLiteral("API/Admin_kw/Exam/add_exam.php");
const QString kAddDegreePath = QStringLiteral("API/Admin_kw/Exam/add_degree.php");
const QString kStaffPath = QStringLiteral("API/Ridedidi/get_staff_list.php");


// Q_OBJECT in a .cpp file is why the .moc file is included at the very end. QObject has to stay
// the first base class for moc to accept the declaration.
class TestExamService : public QObject, public providertest::SchoolFixture {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every data row, not once per function, so a fault or a
    // cleared season code set in one row is followed by a new startSchool before the next.
    void init() { startSchool(QStringLiteral("staff")); }
    void cleanup() { stopSchool(); }

    void requests_data();
    void requests();
    void toInt_data();
    void toInt();
    void toDouble_data();
    void toDouble();
    void realText_data();
    void realText();
    void examRecords_data();
    void examRecords();
    void examToJson();
    void degreeRecords();
    void staffList_data();
    void staffList();
    void sampleStaff();
    void readFailures_data();
    void readFailures();
    void writeFailures_data();
    void writeFailures();
    void noSeasonCode();
    void roundTrip();

private:
    // Runs one operation and waits for its result.
    template <class Result>
    Result resultOf(const std::function<void(std::function<void(const Result&)>)>& operation)
    {
        // The optional separates "no answer yet" from "answered with an empty list", which a plain
        // Result could not do. Result cannot be deduced from a lambda, so callers name it
        // explicitly.
        std::optional<Result> result;
        operation([&result](const Result& value) { result = value; });
        // The QTRY macro leaves its function with a bare return when it fails, which does not
        // compile in a function that returns a value, so it gets a void lambda of its own. After a
        // timeout the failure is already recorded and the caller goes on with a default Result.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kTimeoutMs); }();
        return result.value_or(Result());
    }
    // An absent filter is left out of the form altogether, while a given one becomes class or
    // subject. That is why both are optionals and not ints with a special value.
    QList<StudentExam> exams(std::optional<int> classId = std::nullopt, std::optional<int> subject = std::nullopt)
    {
        return resultOf<QList<StudentExam>>(
            [&](exams::ExamsDone done) { ExamApi::getExams(classId, subject, this, std::move(done)); });
    }
    QList<StudentDegree> degrees(int examId)
    {
        return resultOf<QList<StudentDegree>>(
            [&](exams::DegreesDone done) { ExamApi::getStudentDegreesByExam(examId, this, std::move(done)); });
    }
    QList<exams::StaffEntry> staff()
    {
        return resultOf<QList<exams::StaffEntry>>([&](exams::StaffDone done) { ExamApi::fetchStaffList(this, std::move(done)); });
    }
    // Shared by add, edit, delete and the marks batch, since all four report through the same
    // answer type. The caller's lambda only has to pass done on as the last argument.
    net::AdminAnswer write(const std::function<void(exams::AnswerDone)>& operation)
    {
        return resultOf<net::AdminAnswer>(operation);
    }

    // Turns a word from the data table into a call, because a table column can hold text but not
    // conveniently a call with its arguments. Results are dropped here: requests() looks at what
    // the server recorded.
    void run(const QString& op);
};

void TestExamService::run(const QString& op)
{
    // The school year is an argument of the call and goes out as year=2025-2026. The season code,
    // sent as code=25-26, is not passed here; it comes from the session.
    const QString year = QStringLiteral("2025-2026");
    if (op == QLatin1String("exams"))
        exams();
    else if (op == QLatin1String("examsOfClass"))
        exams(5);
    else if (op == QLatin1String("examsOfSubject"))
        exams(std::nullopt, 3);
    else if (op == QLatin1String("examsOfBoth"))
        exams(5, 3);
    else if (op == QLatin1String("degrees"))
        degrees(1);
    else if (op == QLatin1String("staff"))
        staff();
    else if (op == QLatin1String("add"))
        write([&](exams::AnswerDone done) {
            // Staff and subject are both 3 here, so this call alone cannot show a mix-up of the
            // two; the addHalf call can.
            ExamApi::addExam(5, QStringLiteral("Quiz A"), QStringLiteral("شهري"), 3, 3, year, 100, this, std::move(done));
        });
    else if (op == QLatin1String("addHalf"))
        write([&](exams::AnswerDone done) {
            // Different values pin down the argument order: the 5 comes out as staff_id=5 and the
            // 0 as subject=0, so staff is passed before subject although the form lists subject
            // first. A subject of 0 is sent, not left out.
            ExamApi::addExam(4, QStringLiteral("Quiz A"), QStringLiteral("يومي"), 5, 0, year, 12.5, this, std::move(done));
        });
    else if (op == QLatin1String("edit"))
        write([&](exams::AnswerDone done) {
            // After the year come class, staff and subject: 5, 3, 1 must arrive as class=5,
            // staff_id=3 and subject=1. All three are ints, so swapping two would still compile
            // and only the form comparison would notice.
            ExamApi::editExam(4, QStringLiteral("Quiz A"), QStringLiteral("شهري"), 12.5, year, 5, 3, 1, this,
                              std::move(done));
        });
    else if (op == QLatin1String("editBare"))
        write([&](exams::AnswerDone done) {
            // With all three optionals absent, the form must lack class, subject and staff_id
            // entirely, not carry them empty or as 0.
            ExamApi::editExam(4, QStringLiteral("Quiz A"), QStringLiteral("شهري"), 100, year, std::nullopt, std::nullopt,
                              std::nullopt, this, std::move(done));
        });
    else if (op == QLatin1String("delete"))
        write([&](exams::AnswerDone done) { ExamApi::deleteExam(4, this, std::move(done)); });
    else if (op == QLatin1String("saveDegrees"))
        write([&](exams::AnswerDone done) {
            // One whole mark and one with a fraction, so that both shapes of number pass through
            // the JSON text: 85 must become 85.0 and 42.5 must stay as it is.
            ExamApi::saveDegreesBatch({{1002, 85}, {1036, 42.5}}, 4, this, std::move(done));
        });
    else if (op == QLatin1String("saveNone"))
        write([&](exams::AnswerDone done) { ExamApi::saveDegreesBatch({}, 4, this, std::move(done)); });
    else
        QFAIL("unknown operation");
}

// The expected query and body are raw bytes, so field order and percent encoding count as part of
// the contract. Posted reads carry the season code in both query and body, the staff list in the
// query only, and writes in the body only.
void TestExamService::requests_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("withSeason");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    const QString post = QStringLiteral("POST");
    const QByteArray season("code=25-26");
    QTest::newRow("exams") << "exams" << true << kExamsPath << post << season << season;
    // A cleared season code is sent as the four letters null, in the query as well as in the body;
    // the key is not dropped.
    QTest::newRow("exams without season send null") << "exams" << false << kExamsPath << post << QByteArray("code=null")
                                                    << QByteArray("code=null");
    // The filters stand before the code in the body, and class before subject when both are given.
    // The query stays the same whatever the filters are.
    QTest::newRow("exams of a class") << "examsOfClass" << true << kExamsPath << post << season
                                      << QByteArray("class=5&code=25-26");
    QTest::newRow("exams of a subject") << "examsOfSubject" << true << kExamsPath << post << season
                                        << QByteArray("subject=3&code=25-26");
    QTest::newRow("exams of class and subject") << "examsOfBoth" << true << kExamsPath << post << season
                                                << QByteArray("class=5&subject=3&code=25-26");
    QTest::newRow("marks of an exam") << "degrees" << true << kDegreesPath << post << season
                                      << QByteArray("exam_id=1&code=25-26");
    QTest::newRow("staff list") << "staff" << true << kStaffPath << QStringLiteral("GET") << season << QByteArray();
    // No caller passes a branch: branch=1 is added by the request layer, and only for an add, as
    // the edit rows show. Blanks must be encoded as %20 and not as a plus sign.
    QTest::newRow("add sends 100.0 and branch 1")
        << "add" << true << kAddExamPath << post << QByteArray()
        << QByteArray("exam_name=Quiz%20A&class=5&exam_type=%D8%B4%D9%87%D8%B1%D9%8A&subject=3&staff_id=3"
                      "&full_degree=100.0&year=2025-2026&branch=1&code=25-26");
    QTest::newRow("add sends 12.5") << "addHalf" << true << kAddExamPath << post << QByteArray()
                                    << QByteArray("exam_name=Quiz%20A&class=4&exam_type=%D9%8A%D9%88%D9%85%D9%8A&subject=0"
                                                  "&staff_id=5&full_degree=12.5&year=2025-2026&branch=1&code=25-26");
    QTest::newRow("edit with every optional key")
        << "edit" << true << kAddExamPath << post << QByteArray()
        << QByteArray("exam_id=4&exam_name=Quiz%20A&class=5&exam_type=%D8%B4%D9%87%D8%B1%D9%8A&subject=1&staff_id=3"
                      "&full_degree=12.5&year=2025-2026&code=25-26");
    QTest::newRow("edit without optional keys")
        << "editBare" << true << kAddExamPath << post << QByteArray()
        << QByteArray("exam_id=4&exam_name=Quiz%20A&exam_type=%D8%B4%D9%87%D8%B1%D9%8A&full_degree=100.0"
                      "&year=2025-2026&code=25-26");
    QTest::newRow("delete") << "delete" << true << kAddExamPath << post << QByteArray()
                            << QByteArray("exam_id=4&action=delete&code=25-26");
    // Decoded, the degrees field is a JSON list without blanks, with stud_id before degree in each
    // element. requests() compares that decoded text as well.
    QTest::newRow("marks batch is compact JSON")
        << "saveDegrees" << true << kAddDegreePath << post << QByteArray()
        << QByteArray("exam_id=4&degrees=%5B%7B%22stud_id%22%3A1002%2C%22degree%22%3A85.0%7D%2C"
                      "%7B%22stud_id%22%3A1036%2C%22degree%22%3A42.5%7D%5D&code=25-26");
    // An empty batch is still sent to the server, with [] as its list, and is not skipped on the
    // client side.
    QTest::newRow("empty batch is an empty list") << "saveNone" << true << kAddDegreePath << post << QByteArray()
                                                  << QByteArray("exam_id=4&degrees=%5B%5D&code=25-26");
}

void TestExamService::requests()
{
    QFETCH(QString, op);
    QFETCH(bool, withSeason);
    QFETCH(QString, path);
    QFETCH(QString, method);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    // This has to come before run(), since the operation takes the season code from the session
    // when it is called.
    if (!withSeason)
        session().seasonCode.reset();
    run(op);
    const QList<RecordedRequest> requests = server().requestsTo(path);
    // Exactly one request: a silent second attempt would fail here, which matters most for writes.
    // It also guards first() below against an empty list.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.rawQuery, query);
    QCOMPARE(request.body, body);
    // Only the start is compared, so a charset parameter after the media type is allowed.
    if (method == QLatin1String("POST"))
        QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
    // The shared headers go with every request of the area.
    QVERIFY(request.hasHeader("authorization"));
    QVERIFY(request.hasHeader("x-api-key"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    if (op == QLatin1String("saveDegrees"))
        QCOMPARE(request.formValue(QStringLiteral("degrees")),
                 QStringLiteral(R"([{"stud_id":1002,"degree":85.0},{"stud_id":1036,"degree":42.5}])"));
}

// The column holds JSON source, so the inner quotes decide the type: 12 is a JSON number, while
// the raw literal with quotes inside is a JSON string. Whatever is not a whole number in int range
// must give 0.
void TestExamService::toInt_data()
{
    QTest::addColumn<QString>("value");   // JSON text
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << "12" << 12;
    QTest::newRow("negative integer") << "-4" << -4;
    QTest::newRow("text") << R"("12")" << 12;
    QTest::newRow("text with blanks") << R"(" 12 ")" << 12;
    QTest::newRow("signed text") << R"("+7")" << 7;
    QTest::newRow("negative text") << R"("-3")" << -3;
    // A JSON real is not cut down to its whole part, even when nothing would be lost: 12.0 gives
    // 0, not 12. The same holds for an id in a record, as examRecords shows.
    QTest::newRow("real") << "12.0" << 0;
    QTest::newRow("real text") << R"("12.5")" << 0;
    QTest::newRow("word") << R"("twelve")" << 0;
    QTest::newRow("empty text") << R"("")" << 0;
    QTest::newRow("null") << "null" << 0;
    QTest::newRow("true") << "true" << 0;
    QTest::newRow("list") << "[1]" << 0;
    // 99999999999 does not fit in a 32-bit int. It must come out as 0 and not as a wrapped or
    // clamped number, which could pass for a real id.
    QTest::newRow("too wide") << "99999999999" << 0;
}

void TestExamService::toInt()
{
    QFETCH(QString, value);
    // The parse result is dereferenced directly, so every row has to be valid JSON text. QTEST
    // takes the expected value from the column of that name.
    QTEST(StudentDegree::toInt(*json::parse(value)), "expected");
}

// Wider than toInt in that it accepts a fraction, an exponent and a bare leading point, as number
// or text. Text that is not a number as a whole still gives 0.0.
void TestExamService::toDouble_data()
{
    QTest::addColumn<QString>("value");   // JSON text
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << "100" << 100.0;
    QTest::newRow("real") << "12.5" << 12.5;
    QTest::newRow("text") << R"("100")" << 100.0;
    QTest::newRow("real text") << R"("100.0")" << 100.0;
    QTest::newRow("fraction text") << R"("85.5")" << 85.5;
    QTest::newRow("signed text with blanks") << R"(" -2.5 ")" << -2.5;
    QTest::newRow("exponent") << R"("1e2")" << 100.0;
    QTest::newRow("leading point") << R"(".5")" << 0.5;
    QTest::newRow("word") << R"("abc")" << 0.0;
    // The comma is not read as a decimal sign, and reading does not stop at it either: the result
    // is 0.0, neither 85.5 nor 85.0.
    QTest::newRow("comma") << R"("85,5")" << 0.0;
    // The words inf and nan are accepted by many number parsers. Here they have to give 0.0, so
    // that such a text cannot put a non-finite value into a mark.
    QTest::newRow("infinity word") << R"("inf")" << 0.0;
    QTest::newRow("nan word") << R"("nan")" << 0.0;
    QTest::newRow("empty text") << R"("")" << 0.0;
    QTest::newRow("null") << "null" << 0.0;
    QTest::newRow("false") << "false" << 0.0;
}

void TestExamService::toDouble()
{
    QFETCH(QString, value);
    QTEST(StudentDegree::toDouble(*json::parse(value)), "expected");
}

// The rule is the fewest digits that read back as the same double, with .0 added to whole numbers.
// The full_degree and degree fields in requests_data follow the same form.
void TestExamService::realText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("100") << 100.0 << "100.0";
    QTest::newRow("85") << 85.0 << "85.0";
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("42.5") << 42.5 << "42.5";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative") << -3.0 << "-3.0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    // The sum is not the double nearest to 0.3, so all 17 digits are needed. Rounding to fewer
    // would print a different number from the one held.
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
    // Large whole values are written out in plain digits, without an exponent, and still end in
    // .0.
    QTest::newRow("large") << 1e15 << "1000000000000000.0";
}

void TestExamService::realText()
{
    QFETCH(double, value);
    QTEST(ExamApi::realText(value), "text");
}

void TestExamService::examRecords_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("classId");
    QTest::addColumn<double>("full");
    // A data column cannot tell an absent optional from an empty text, so a marker word stands for
    // absence.
    QTest::addColumn<QString>("staffName");   // "<none>" when absent
    QTest::addColumn<QString>("year");
    QTest::newRow("texts") << R"({"exam_id":"12","exam_name":"Quiz","class":"5","full_degree":"100","staff_name":"Ali","year":"2025-2026"})"
                           << 12 << "Quiz" << 5 << 100.0 << "Ali" << "2025-2026";
    // Numbers are accepted where text is expected: the name 7 becomes "7" and the year 2025
    // becomes "2025".
    QTest::newRow("numbers") << R"({"exam_id":12,"exam_name":7,"class":4,"full_degree":100,"year":2025})" << 12 << "7" << 4
                             << 100.0 << "<none>" << "2025";
    // One unreadable field does not spoil the record: the id "x" falls to 0 while the mark "100.0"
    // in the same row is still read as 100. A null staff_name counts the same as a missing one.
    QTest::newRow("real text mark") << R"({"exam_id":"x","full_degree":"100.0","staff_name":null})" << 0 << "" << 0 << 100.0
                                    << "<none>" << "";
    QTest::newRow("null name, real id") << R"({"exam_id":12.0,"exam_name":null,"full_degree":12.5})" << 0 << "" << 0 << 12.5
                                        << "<none>" << "";
    // Even an empty object gives a record, with zeros and empty texts, so the caller cannot take
    // the existence of a record as proof that its id is usable.
    QTest::newRow("missing keys") << "{}" << 0 << "" << 0 << 0.0 << "<none>" << "";
}

void TestExamService::examRecords()
{
    QFETCH(QString, row);
    const StudentExam exam = StudentExam::fromJson(*json::parse(row));
    QTEST(exam.examId, "id");
    QTEST(exam.examName, "name");
    QTEST(exam.classId, "classId");
    QTEST(exam.fullDegree, "full");
    QTEST(exam.staffName.value_or(QStringLiteral("<none>")), "staffName");
    QTEST(exam.year, "year");
}

void TestExamService::examToJson()
{
    const StudentExam exam = StudentExam::fromJson(*json::parse(QStringLiteral(
        R"({"date":"2026-01-18","exam_id":"3","exam_name":"Mid","class":"4","exam_type":"نصف سنة","subject":"3",)"
        R"("staff_id":"3","staff_name":"Omar","full_degree":"100","year":"2025-2026","branch":"1"})")));
    // Writing is not the mirror of reading: texts such as "3" come back as JSON numbers, the full
    // mark gains its .0, and staff_name is left out. Key order is compared too, with date moved
    // from first to last.
    QCOMPARE(json::dumpText(exam.toJson()),
             QStringLiteral(R"({"exam_id":3,"exam_name":"Mid","class":4,"exam_type":"نصف سنة","subject":3,"staff_id":3,)"
                            R"("full_degree":100.0,"year":"2025-2026","branch":1,"date":"2026-01-18"})"));
}

void TestExamService::degreeRecords()
{
    // Ids and marks arrive here as text, but full_degree as a number, so both forms are covered
    // within one record.
    const StudentDegree full = StudentDegree::fromJson(*json::parse(QStringLiteral(
        R"({"degree_id":"9","exam_id":"4","stud_id":"1002","stud_name":"Sara","degree":"41","full_degree":50,"year":"2025-2026"})")));
    QCOMPARE(full.degreeId, 9);
    QCOMPARE(full.examId, 4);
    QCOMPARE(full.studentId, 1002);
    QCOMPARE(full.studentName.value_or(QString()), QStringLiteral("Sara"));
    QCOMPARE(full.degree, 41.0);
    // The fallback -1 lies outside the marks used here, so an absent value cannot be mistaken for
    // a mark of 0.
    QCOMPARE(full.fullDegree.value_or(-1), 50.0);
    QCOMPARE(full.year.value_or(QString()), QStringLiteral("2025-2026"));

    const StudentDegree bare = StudentDegree::fromJson(*json::parse(QStringLiteral(R"({"stud_id":15,"degree":85.5})")));
    QCOMPARE(bare.studentId, 15);
    QCOMPARE(bare.degree, 85.5);
    // A missing exam_id becomes 0, while the full mark, the year and the student name stay absent.
    // Code using a record has to test those three before reading them.
    QCOMPARE(bare.examId, 0);
    QVERIFY(!bare.fullDegree.has_value());
    QVERIFY(!bare.year.has_value());
    QVERIFY(!bare.studentName.has_value());
}

// Two levels of strictness: an entry without a usable id is dropped by itself, but a wrong
// envelope or an element that is no object empties the whole list.
void TestExamService::staffList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("text id kept, missing and word ids dropped")
        << QByteArray(R"({"success":true,"staff":[{"id":"7","name":"Ali"},{"name":"No id"},{"id":"seven","name":"Word"}]})")
        << QList<int>{7} << QStringList{QStringLiteral("Ali")};
    // The order of the answer is kept, so 9 stays before 2, and a numeric name is turned into
    // text.
    QTest::newRow("number ids in order") << QByteArray(R"({"success":true,"staff":[{"id":9,"name":"B"},{"id":2,"name":5}]})")
                                         << QList<int>{9, 2} << QStringList{QStringLiteral("B"), QStringLiteral("5")};
    // Only a JSON true counts as success; the text "true" is refused although the entry itself
    // would be readable.
    QTest::newRow("success as text") << QByteArray(R"({"success":"true","staff":[{"id":"7","name":"Ali"}]})") << QList<int>{}
                                     << QStringList{};
    QTest::newRow("success false") << QByteArray(R"({"success":false,"staff":[{"id":"7","name":"Ali"}]})") << QList<int>{}
                                   << QStringList{};
    QTest::newRow("staff not a list") << QByteArray(R"({"success":true,"staff":{"id":"7"}})") << QList<int>{} << QStringList{};
    QTest::newRow("element not a map") << QByteArray(R"({"success":true,"staff":[{"id":"7","name":"Ali"},3]})") << QList<int>{}
                                       << QStringList{};
}

void TestExamService::staffList()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, names);
    Fault fault;
    // The fault mechanism is used here with a normal status, simply to put a chosen body in place
    // of the script's own answer.
    fault.status = 200;
    fault.body = body;
    server().setFault(kStaffPath, fault);
    const QList<exams::StaffEntry> entries = staff();
    QList<int> gotIds;
    QStringList gotNames;
    for (const exams::StaffEntry& entry : entries) {
        gotIds.append(entry.id);
        gotNames.append(entry.nameText());
    }
    QCOMPARE(gotIds, ids);
    QCOMPARE(gotNames, names);
}

void TestExamService::sampleStaff()
{
    const QList<exams::StaffEntry> entries = staff();
    QVERIFY(entries.size() >= 5);
    bool teacher = false;
    for (const exams::StaffEntry& entry : entries)
        teacher = teacher || (entry.id == 3 && entry.nameText() == QLatin1String("Mr. Omar Saleh"));
    QVERIFY(teacher);
    // The local server refuses the staff list and the exam scripts without
    // the shared headers.
    for (const QString& path : {kStaffPath, kExamsPath}) {
        // Declared inside the loop so that each path waits for its own reply; a status left over
        // from the first would end the second wait at once.
        std::optional<int> status;
        const QString url = net::apiAddress(path) + QStringLiteral("?code=25-26");
        const auto keep = [&status](const net::Reply& reply) { status = reply.status; };
        // Each path is asked with the method its operation normally uses, GET for staff and POST
        // for exams, so that the refusal can be put down to the headers.
        if (path == kStaffPath)
            net::get(url, this, keep, false);
        else
            net::postForm(url, FormBody{{QStringLiteral("code"), QStringLiteral("25-26")}}, this, keep, false);
        QTRY_VERIFY_WITH_TIMEOUT(status.has_value(), kTimeoutMs);
        QVERIFY2(*status == 401 || *status == 403, qPrintable(QString::number(*status)));
    }
}

void TestExamService::readFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::newRow("html page") << 500 << QByteArray("<html><body>Server error</body></html>") << false;
    QTest::newRow("dropped connection") << 0 << QByteArray() << true;
    // The data here is a well-formed list, so only the word "ok" makes it a failure: status has to
    // be "success".
    QTest::newRow("status other than success")
        << 200 << QByteArray(R"({"status":"ok","data":[{"exam_id":1,"stud_id":1001}]})") << false;
    QTest::newRow("data not a list") << 200 << QByteArray(R"({"status":"success","data":{"exam_id":1}})") << false;
    // One bad element discards the good one beside it. The reader gives back the full list or
    // nothing, never a part of it.
    QTest::newRow("element not a map") << 200 << QByteArray(R"({"status":"success","data":[{"exam_id":1},2]})") << false;
    QTest::newRow("a list") << 200 << QByteArray("[]") << false;
    QTest::newRow("not JSON") << 200 << QByteArray("success") << false;
}

void TestExamService::readFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    // The sample season has exams and marks, so an empty list is the failure.
    QVERIFY(!exams().isEmpty());
    QVERIFY(!degrees(1).isEmpty());
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.drop = drop;
    // The faults are set only after the two reads above, which need the server's real answers.
    server().setFault(kExamsPath, fault);
    server().setFault(kDegreesPath, fault);
    // The staff reader looks for success and staff, not status and data, and none of these bodies
    // has them, so the same fault must empty this list as well.
    server().setFault(kStaffPath, fault);
    QVERIFY(exams().isEmpty());
    QVERIFY(degrees(1).isEmpty());
    QVERIFY(staff().isEmpty());
}

// For a write the outcome has to say whether the change may have been made. Failure, Refused and
// Unknown are kept apart because only Unknown leaves that open.
void TestExamService::writeFailures_data()
{
    using O = net::AnswerOutcome;
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<net::AnswerOutcome>("outcome");
    QTest::addColumn<QString>("message");   // the server's message handed on, when any
    QTest::newRow("html page") << 500 << QByteArray("<html><body>Server error</body></html>") << false << O::Failure
                               << QString();
    // The connection ends without any answer, so the client cannot tell whether the script had
    // already done its work.
    QTest::newRow("dropped connection") << 0 << QByteArray() << true << O::Unknown << QString();
    // The server took the exam and answered without saying whether it was
    // stored: it may have been.
    QTest::newRow("a list") << 200 << QByteArray("[1]") << false << O::Unknown << QString();
    QTest::newRow("object without status") << 200 << QByteArray(R"({"ok":1})") << false << O::Unknown << QString();
    // A message that speaks of success is not enough without a status field, and it is not what
    // the outcome is judged by.
    QTest::newRow("saved without status") << 200 << QByteArray(R"({"message":"تم الحفظ"})") << false << O::Unknown
                                          << QString();
    QTest::newRow("not JSON") << 200 << QByteArray("<p>saved</p>") << false << O::Unknown << QString();
    // The same HTTP status 500 as the first row, but the body is a readable error object. The body
    // decides: Refused with the server's message instead of Failure.
    QTest::newRow("server error passed through")
        << 500 << QByteArray(R"({"status":"error","message":"db down"})") << false << O::Refused << "db down";
}

void TestExamService::writeFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(net::AnswerOutcome, outcome);
    QFETCH(QString, message);
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.drop = drop;
    server().setFault(kAddExamPath, fault);
    server().setFault(kAddDegreePath, fault);
    // A braced list is evaluated from left to right, and each write waits for its answer, so the
    // four run one after another. The marks batch must stay last, because the loop below finds its
    // path by position.
    const QList<net::AdminAnswer> answers{
        write([&](exams::AnswerDone done) {
            ExamApi::addExam(5, QStringLiteral("Q"), QStringLiteral("يومي"), 3, 3, QStringLiteral("2025-2026"), 20, this,
                             std::move(done));
        }),
        write([&](exams::AnswerDone done) {
            ExamApi::editExam(1, QStringLiteral("Q"), QStringLiteral("يومي"), 20, QStringLiteral("2025-2026"), 5,
                              std::nullopt, std::nullopt, this, std::move(done));
        }),
        write([&](exams::AnswerDone done) { ExamApi::deleteExam(1, this, std::move(done)); }),
        write([&](exams::AnswerDone done) { ExamApi::saveDegreesBatch({{1001, 20}}, 1, this, std::move(done)); })};
    for (const net::AdminAnswer& answer : answers) {
        QCOMPARE(answer.outcome, outcome);
        // Comparing addresses works only because the loop variable is a reference and the list is
        // const, so last() gives the stored element without detaching. With a copied loop variable
        // no answer would match.
        const QString path = &answer == &answers.last() ? kAddDegreePath : kAddExamPath;
        QCOMPARE(answer.url, net::apiAddress(path));
        // An empty expected message means that the row makes no claim about it, not that the
        // answer must have none.
        if (!message.isEmpty())
            QCOMPARE(answer.message.value_or(QString()), message);
    }
}

// Without a season code only the exam list is sent (as "null"); the others
// end at once as failures.
void TestExamService::noSeasonCode()
{
    // Done before any call, so each of the operations below sees a session without a season.
    session().seasonCode.reset();
    QVERIFY(degrees(1).isEmpty());
    QVERIFY(staff().isEmpty());
    const QList<net::AdminAnswer> answers{
        write([&](exams::AnswerDone done) {
            ExamApi::addExam(5, QStringLiteral("Q"), QStringLiteral("يومي"), 3, 3, QStringLiteral("2025-2026"), 20, this,
                             std::move(done));
        }),
        write([&](exams::AnswerDone done) {
            ExamApi::editExam(1, QStringLiteral("Q"), QStringLiteral("يومي"), 20, QStringLiteral("2025-2026"),
                              std::nullopt, std::nullopt, std::nullopt, this, std::move(done));
        }),
        write([&](exams::AnswerDone done) { ExamApi::deleteExam(1, this, std::move(done)); }),
        write([&](exams::AnswerDone done) { ExamApi::saveDegreesBatch({{1001, 20}}, 1, this, std::move(done)); })};
    for (const net::AdminAnswer& answer : answers) {
        // Failure and not Unknown: nothing left the client, so nothing can have been stored.
        QCOMPARE(answer.outcome, net::AnswerOutcome::Failure);
        QCOMPARE(answer.message.value_or(QString()), QStringLiteral("لم يُحدَّد الموسم الدراسي"));
    }
    // Told in the interface's language at the time.
    const QString language = std::exchange(session().lang, QStringLiteral("en"));
    const net::AdminAnswer inEnglish =
        write([&](exams::AnswerDone done) { ExamApi::deleteExam(1, this, std::move(done)); });
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the session in English.
    session().lang = language;
    QCOMPARE(inEnglish.outcome, net::AnswerOutcome::Failure);
    QCOMPARE(inEnglish.message.value_or(QString()), QStringLiteral("No school season is chosen."));
    // The messages alone would not prove that the calls stopped early; the server's record of
    // requests does.
    for (const QString& path : {kDegreesPath, kStaffPath, kAddExamPath, kAddDegreePath})
        QVERIFY2(server().requestsTo(path).isEmpty(), qPrintable(path));
    // The list goes out with "null", which the server does not know.
    QVERIFY(exams().isEmpty());
    // This separates the exam list from the others: its result is empty as well, but here a
    // request did reach the server.
    QCOMPARE(server().requestsTo(kExamsPath).size(), 1);
}

// Add an exam, find it in the list, save marks twice (the second batch
// replaces one student's mark), read them, edit, then delete it with its marks.
void TestExamService::roundTrip()
{
    const QString year = QStringLiteral("2025-2026");
    const net::AdminAnswer added = write([&](exams::AnswerDone done) {
        ExamApi::addExam(5, QStringLiteral("Round trip quiz"), QStringLiteral("يومي"), 3, 3, year, 20, this, std::move(done));
    });
    QVERIFY2(added.succeeded(), qPrintable(added.reason));
    QVERIFY(!added.message.value_or(QString()).isEmpty());

    std::optional<StudentExam> exam;
    // The id of the new exam is found through the list, by name, so the name must not occur in the
    // sample data. The class check on every row also proves that the server applied the filter.
    for (const StudentExam& row : exams(5)) {
        QCOMPARE(row.classId, 5);
        if (row.examName == QLatin1String("Round trip quiz"))
            exam = row;
    }
    QVERIFY(exam.has_value());
    QVERIFY(exam->examId > 0);
    QCOMPARE(exam->examType, QStringLiteral("يومي"));
    QCOMPARE(exam->subject, 3);
    QCOMPARE(exam->staffId, 3);
    QCOMPARE(exam->staffName.value_or(QString()), QStringLiteral("Mr. Omar Saleh"));
    QCOMPARE(exam->fullDegree, 20.0);
    QCOMPARE(exam->year, year);
    QCOMPARE(exam->branch, 1);
    QVERIFY(!exam->date.isEmpty());
    // A new exam has no marks yet. An empty list would also be the sign of a failed read, so the
    // later read that finds two marks is what shows that this path works.
    QVERIFY(degrees(exam->examId).isEmpty());

    // The second mark equals the full mark of 20, the upper edge of the range.
    const QList<MarkEntry> batch{{1001, 18.5}, {1013, 20}};
    QVERIFY((write([&](exams::AnswerDone done) { ExamApi::saveDegreesBatch(batch, exam->examId, this, std::move(done)); })).succeeded());
    // This batch names only student 1001. It has to change 18.5 to 17 and leave 1013 alone, so
    // saving a batch updates the students it lists and does not replace the whole set.
    QVERIFY((write(
        [&](exams::AnswerDone done) { ExamApi::saveDegreesBatch({{1001, 17}}, exam->examId, this, std::move(done)); })).succeeded());
    const QList<StudentDegree> marks = degrees(exam->examId);
    // Two and not three: the second mark for 1001 took the place of the first instead of being
    // added beside it.
    QCOMPARE(marks.size(), 2);
    // Keyed by student so that the checks do not depend on the order in which the server lists the
    // marks; -1 stands for a student who is missing.
    QHash<int, double> byStudent;
    for (const StudentDegree& mark : marks) {
        QCOMPARE(mark.examId, exam->examId);
        QCOMPARE(mark.fullDegree.value_or(-1), 20.0);
        QVERIFY(mark.studentName.has_value());
        byStudent.insert(mark.studentId, mark.degree);
    }
    QCOMPARE(byStudent.value(1001, -1), 17.0);
    QCOMPARE(byStudent.value(1013, -1), 20.0);

    QVERIFY((write([&](exams::AnswerDone done) {
        // Only the type and the full mark change. Class, staff and subject are left out of the
        // form, and the server has to keep what it has for them.
        ExamApi::editExam(exam->examId, QStringLiteral("Round trip quiz"), QStringLiteral("شهري"), 25, year, std::nullopt,
                          std::nullopt, std::nullopt, this, std::move(done));
    })).succeeded());
    bool edited = false;
    // Filtering by class 5 and subject 3 checks the kept values too: had the edit cleared either
    // one, the exam would not appear in this list.
    for (const StudentExam& row : exams(5, 3))
        edited = edited || (row.examId == exam->examId && row.fullDegree == 25.0 && row.examType == QStringLiteral("شهري"));
    QVERIFY(edited);

    QVERIFY((write([&](exams::AnswerDone done) { ExamApi::deleteExam(exam->examId, this, std::move(done)); })).succeeded());
    for (const StudentExam& row : exams())
        QVERIFY(row.examId != exam->examId);
    QVERIFY(degrees(exam->examId).isEmpty());
    // The server's own store is read because an empty answer for a deleted exam would not show
    // whether its marks were removed or merely no longer listed.
    const Json& stored = server().data().value("exams");
    for (const Json& mark : stored.at("degrees"))
        QVERIFY(json::field(mark, "exam_id") != QString::number(exam->examId));
}

} // namespace exam_service_test

using exam_service_test::TestExamService;

VELMORA_TEST_MAIN(TestExamService)
#include "tst_examservice.moc"
