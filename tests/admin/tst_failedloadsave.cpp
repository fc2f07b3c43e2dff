// Every screen that reads a stored record and then writes it back, against
// the local school server with its read broken three ways (a server error,
// a connection closed without an answer, an answer of the wrong shape): the
// screen shows the failure, and no write can be sent over what it could not
// read.

#include "AdminTestSupport.h"

#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Network/WriteTransport.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StateView.h"
#include "UI/Navigator.h"
#include "Widget/OverlayDialog.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace failed_load_save_test {

// The limit for each wait on the local server. Waits end as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int kTimeoutMs = 20000;

// The one path here that serves both the read and the write. They differ by the form field
// "action" ("list" or "mark"), so counts on this path need the action, while the other screens
// write to a path of their own.
const QString kAttendance = QStringLiteral("API/Admin_kw/Attendance/attendance.php");
const QString kExamRoster = QStringLiteral("API/Admin_kw/Student/Student_Show.php");
const QString kExamMarks = QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php");
const QString kExamMarkSave = QStringLiteral("API/Admin_kw/Exam/add_degree.php");
const QString kExams = QStringLiteral("API/Admin_kw/Exam/get_exams.php");
const QString kExamSave = QStringLiteral("API/Admin_kw/Exam/add_exam.php");
const QString kTemplateRead = QStringLiteral("API/Ridedidi/get_template_for_edit");
const QString kTemplateUpdate = QStringLiteral("API/Ridedidi/update_template");
const QString kPlanRead = QStringLiteral("API/Ridedidi/get_plan");
const QString kPlanSave = QStringLiteral("API/Ridedidi/save_plan");
const QString kPayRead = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
const QString kPayEdit = QStringLiteral("API/Admin_kw/Pay/Pay_Edit");

// How the read breaks.
enum class Break { ServerError, Closed, WrongShape };

// One broken read: the path, and the body a wrong shape gets on that path.
Fault faultOf(Break kind, const QByteArray& wrongShape)
{
    // Each case sets only the fields it needs; the rest keep the defaults of Fault.
    Fault fault;
    switch (kind) {
    case Break::ServerError:
        fault.status = 500;
        fault.body = QByteArrayLiteral(R"({"error":"db down"})");
        break;
    // No status or body is set, since the connection closes before an answer.
    case Break::Closed:
        fault.drop = true;
        break;
    // Status 200 with valid JSON, so neither the status nor the parser reveals the problem and the
    // screen has to check the shape itself. The body comes from the caller because each path
    // expects a different shape.
    case Break::WrongShape:
        fault.status = 200;
        fault.body = wrongShape;
        break;
    }
    return fault;
}

// The requests to path carrying action (any when empty).
int requestsOf(const SchoolServer& server, const QString& path, const QString& action = {})
{
    // Counts what the server recorded, so a request that has left the client but not yet arrived
    // is missing here. noWriteSent therefore looks at the writes in flight as well.
    int count = 0;
    for (const RecordedRequest& request : server.requestsTo(path)) {
        if (action.isEmpty() || request.formValue(QStringLiteral("action")) == action)
            ++count;
    }
    return count;
}

} // namespace failed_load_save_test

// Lets Break be a test data column and be read by QFETCH. The macro has to stand at global scope,
// which is why the namespace closes above it and opens again further down.
Q_DECLARE_METATYPE(failed_load_save_test::Break)

class TestFailedLoadSave : public QObject {
    Q_OBJECT

    using Break = failed_load_save_test::Break;

    // Built anew by each test through makeWorld and dropped in cleanup, so faults and records
    // added to one server do not reach the next row.
    std::unique_ptr<hometest::World> m_world;

    // Valid only after makeWorld, as it dereferences m_world.
    SchoolServer& server() { return m_world->server(); }

    // The world is kept even when it is not ready, because the caller prints its error text.
    bool makeWorld(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        return m_world->ready;
    }

    // Nothing is on its way to the server, and nothing was written there.
    void noWriteSent(const QString& path, const QString& action = {})
    {
        using namespace failed_load_save_test;
        // Both checks are needed: a write just sent might not be recorded by the server yet, and a
        // finished one is no longer in flight. A failed check marks the row as failed but returns
        // only from this helper, so the calling test goes on.
        QCOMPARE(net::writesInFlight(), 0);
        QCOMPARE(requestsOf(server(), path, action), 0);
    }

    // One scenario for each screen, all started by failedReadBlocksTheWrite. They stay outside the
    // private slots, or Qt Test would try to treat them as tests of their own.
    void attendanceMarks(Break kind);
    void examMarks(Break kind);
    void examRoster(Break kind);
    void examList(Break kind);
    void templateEditor(Break kind);
    void planForm(Break kind);
    void paymentEdit(Break kind);

private slots:
    // Runs after every row, also after an early return. Only attendanceMarks sets a fixed clock,
    // but clearing it here keeps that date from reaching a later test.
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
    }

    void failedReadBlocksTheWrite_data();
    void failedReadBlocksTheWrite();
    void attendanceSaveWaitsForTheDeletion();
};

void TestFailedLoadSave::failedReadBlocksTheWrite_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<Break>("kind");
    // Seven screens times three kinds of break make 21 rows, named like "exam list, closed". Each
    // text must also be a key of the table in failedReadBlocksTheWrite.
    const QStringList screens{QStringLiteral("attendance marks"), QStringLiteral("exam marks"),
                              QStringLiteral("exam roster"),      QStringLiteral("exam list"),
                              QStringLiteral("template editor"),  QStringLiteral("plan form"),
                              QStringLiteral("payment edit")};
    const QList<QPair<const char*, Break>> kinds{
        {"server error", Break::ServerError}, {"closed", Break::Closed}, {"wrong shape", Break::WrongShape}};
    for (const QString& screen : screens) {
        for (const auto& [name, kind] : kinds)
            QTest::newRow(qPrintable(screen + QStringLiteral(", ") + QLatin1String(name))) << screen << kind;
    }
}

void TestFailedLoadSave::failedReadBlocksTheWrite()
{
    QFETCH(QString, screen);
    QFETCH(Break, kind);
    const QHash<QString, void (TestFailedLoadSave::*)(Break)> cases{
        {QStringLiteral("attendance marks"), &TestFailedLoadSave::attendanceMarks},
        {QStringLiteral("exam marks"), &TestFailedLoadSave::examMarks},
        {QStringLiteral("exam roster"), &TestFailedLoadSave::examRoster},
        {QStringLiteral("exam list"), &TestFailedLoadSave::examList},
        {QStringLiteral("template editor"), &TestFailedLoadSave::templateEditor},
        {QStringLiteral("plan form"), &TestFailedLoadSave::planForm},
        {QStringLiteral("payment edit"), &TestFailedLoadSave::paymentEdit}};
    // A missing key would make value() return a null member pointer, and calling through that is
    // undefined.
    QVERIFY(cases.contains(screen));
    (this->*cases.value(screen))(kind);
}

// Two students stored absent; the day's stored marks do not read.
void TestFailedLoadSave::attendanceMarks(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
    Json& roster = server().data().value("admin_students");
    roster.push_back({{"stud_id", "7701"}, {"stud_name", "Amal"}, {"class_id", "77"}});
    roster.push_back({{"stud_id", "7702"}, {"stud_name", "Badr"}, {"class_id", "77"}});
    // Used twice: with a code added it becomes the server's stored course, and as it stands it
    // builds the Course given to the screen. This keeps the ids of both in step.
    const Json course{{"cour_id", "90"}, {"subject", "3"}, {"day", "الاثنين"}, {"date_start", "08:00:00"},
                      {"date_end", "08:45:00"}, {"teacher", "3"}, {"class", "77"}};
    Json stored = course;
    stored["code"] = "25-26";
    Json& attendance = server().data().value("attendance");
    attendance["courses"].push_back(stored);
    for (const char* student : {"7701", "7702"})
        attendance["marks"].push_back({{"course", "90"}, {"date", "2026-03-09"}, {"user", student},
                                       {"a_type", "غياب"}, {"isBehaviorBad", "0"}, {"participation", nullptr}});
    // The date has to match the stored marks, and 9 March 2026 is a Monday, the day named in the
    // course. At 10:00 the lesson, which ends at 08:45, is over.
    services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 9), QTime(10, 0))));
    // A list whose second entry is not a row is read only in part.
    server().setFault(kAttendance, faultOf(kind, QByteArrayLiteral(
                                                     R"({"state":"done","data":[{"stud_id":"7701","a_type":"غياب"},5]})")));

    // Pushed only after the fault is set, so that the first read already meets it.
    auto* sheet = admintest::pushOver(*m_world, new AttendanceScreen(Course::fromJson(course)));
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
    // Proves that the screen did ask the server, so the failure below comes from the broken
    // answer.
    QVERIFY(requestsOf(server(), kAttendance, QStringLiteral("list")) >= 1);
    QCOMPARE(sheet->shownBody(), AttendanceScreen::Body::Failure);
    QVERIFY(sheet->loadError().has_value());
    // In the wrong shape case the first entry is readable, yet no row may come from it: a list
    // read in part counts as not read.
    QVERIFY(sheet->rows().isEmpty());
    QVERIFY(!sheet->saveButton()->isEnabled());
    auto* retry = sheet->findChild<AppButton*>(QStringLiteral("attendanceRetry"));
    QVERIFY(retry && retry->isVisibleTo(sheet));
    // Called directly, past the disabled button, to show that the method itself refuses as well.
    sheet->saveAll();
    // Limited to "mark", because the failed read went to the same path and would be counted
    // otherwise.
    noWriteSent(kAttendance, QStringLiteral("mark"));
    QVERIFY(OverlayDialog::openDialogs(sheet).isEmpty());

    // The retry reads the stored absences, and a save sends them as stored.
    server().clearFaults();
    retry->click();
    // Relies on click() having raised isLoading before it returns. Otherwise the wait would end at
    // once and the next check would still see the failure.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
    QCOMPARE(sheet->shownBody(), AttendanceScreen::Body::Rows);
    QCOMPARE(sheet->countOf(AttendanceMark::Absent), 2);
}

void TestFailedLoadSave::attendanceSaveWaitsForTheDeletion()
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
    Json& roster = server().data().value("admin_students");
    roster.push_back({{"stud_id", "7701"}, {"stud_name", "Amal"}, {"class_id", "77"}});
    const Json course{{"cour_id", "90"}, {"subject", "3"}, {"day", "الاثنين"}, {"date_start", "08:00:00"},
                      {"date_end", "08:45:00"}, {"teacher", "3"}, {"class", "77"}};
    Json stored = course;
    stored["code"] = "25-26";
    server().data().value("attendance")["courses"].push_back(stored);
    auto* sheet = admintest::pushOver(*m_world, new AttendanceScreen(Course::fromJson(course)));
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
    sheet->setMark(0, AttendanceMark::Absent);
    // Shows that the changed mark enables saving, so when the button is disabled further down the
    // running deletion is the reason.
    QVERIFY(sheet->saveButton()->isEnabled());

    // The deletion is slow; a save pressed meanwhile sends nothing.
    server().setFault(kAttendance, admintest::slow(600));
    // Created before the deletion can start, so its end cannot be missed.
    QSignalSpy deleted(sheet, &AttendanceScreen::deleteFinished);
    sheet->deleteDay();
    // deleteDay only opens a question. The deletion starts with the click on its confirm button,
    // which is looked up by object name.
    const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(sheet);
    QCOMPARE(dialogs.size(), 1);
    auto* confirm = dialogs.first()->findChild<AppButton*>(QStringLiteral("attendanceDeleteConfirm"));
    QVERIFY(confirm);
    confirm->click();
    QTRY_VERIFY_WITH_TIMEOUT(sheet->isDeleting(), kTimeoutMs);
    QVERIFY(!sheet->saveButton()->isEnabled());
    sheet->saveAll();
    // Checked right after the call, while the deletion still runs: the save is refused at once.
    QVERIFY(!sheet->isSaving());
    QCOMPARE(requestsOf(server(), kAttendance, QStringLiteral("mark")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, kTimeoutMs);
    QVERIFY(!sheet->isDeleting());
    // Counted again after the deletion has ended, to catch a save that was held back and sent
    // later instead of being refused.
    QCOMPARE(requestsOf(server(), kAttendance, QStringLiteral("mark")), 0);
}

namespace failed_load_save_test {

// Exam 900 of class 77 (teacher 3) with two students, one mark stored.
StudentExam storeExam(SampleData& data)
{
    Json& students = data.value("admin_students");
    students.push_back({{"stud_id", "9001"}, {"stud_name", "Bilal"}, {"class_id", "77"}});
    students.push_back({{"stud_id", "9002"}, {"stud_name", "حسن"}, {"class_id", "77"}});
    Json& exams = data.value("exams");
    exams["exams"].push_back({{"exam_id", "900"}, {"exam_name", "اختبار"}, {"class", "77"}, {"exam_type", "شهري"},
                              {"subject", "3"}, {"staff_id", "3"}, {"full_degree", "20.0"}, {"year", "2025-2026"},
                              {"branch", "1"}, {"date", "2026-02-01 09:00:00"}, {"code", "25-26"}});
    // Student 9001 has 17 out of 20; 9002 has no mark. The tests use the first to see stored marks
    // come back and the second to type a new one.
    exams["degrees"].push_back({{"degree_id", "9100"}, {"exam_id", "900"}, {"stud_id", "9001"}, {"degree", "17"}});
    // Repeats by hand the exam stored above, so a test can open the mark screen without reading
    // the exam list. A change to one of the two has to be made in the other: the server keeps
    // texts such as "20.0", this struct typed values.
    StudentExam exam;
    exam.examId = 900;
    exam.examName = QStringLiteral("اختبار");
    exam.classId = 77;
    exam.examType = QStringLiteral("شهري");
    exam.subject = 3;
    exam.staffId = 3;
    exam.fullDegree = 20;
    exam.year = QStringLiteral("2025-2026");
    exam.branch = 1;
    return exam;
}

} // namespace failed_load_save_test

void TestFailedLoadSave::examMarks(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
    const StudentExam exam = storeExam(server().data());
    // The wrong shape is a single object where a list of marks belongs. The roster still reads
    // well, so this covers students that are known while their marks are not.
    server().setFault(kExamMarks, faultOf(kind, QByteArrayLiteral(R"({"status":"success","data":{"stud_id":"9001"}})")));
    auto* screen = admintest::pushOver(*m_world, new ExamDegreesScreen(exam));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QCOMPARE(screen->shownBody(), ExamDegreesScreen::Body::Failure);
    auto* failure = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("examDegreesFailure"));
    QVERIFY(failure);
    QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), kTimeoutMs);
    QVERIFY(failure->button());
    // This screen hides its save button after a failed read, where the attendance sheet only
    // disables it.
    QVERIFY(!screen->saveButton()->isVisible());
    // A mark typed over the unread one is not sent.
    screen->setMarkText(9002, QStringLiteral("12"));
    screen->saveAll();
    // saveAll must refuse before it returns; a save already under way would show here.
    QVERIFY(!screen->isSaving());
    noWriteSent(kExamMarkSave);

    // The retry reads the stored mark.
    server().clearFaults();
    failure->button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && screen->shownBody() == ExamDegreesScreen::Body::Rows, kTimeoutMs);
    // The text of the stored mark, which shows that the retry has read the marks and not only the
    // roster.
    QCOMPARE(screen->markText(9001), QStringLiteral("17"));
}

void TestFailedLoadSave::examRoster(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
    const StudentExam exam = storeExam(server().data());
    // The reverse of examMarks: the marks can be read but the roster cannot. Either failed read is
    // enough for the failure body.
    server().setFault(kExamRoster, faultOf(kind, QByteArrayLiteral(R"({"status":"error"})")));
    auto* screen = admintest::pushOver(*m_world, new ExamDegreesScreen(exam));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QCOMPARE(screen->shownBody(), ExamDegreesScreen::Body::Failure);
    // An unread roster must not look like a class without students.
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("examDegreesNoStudents"))->isVisible());
    screen->saveAll();
    noWriteSent(kExamMarkSave);
}

void TestFailedLoadSave::examList(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
    // In the wrong shape case "data" is an empty object instead of a list, which could easily be
    // taken for an empty list of exams.
    server().setFault(kExams, faultOf(kind, QByteArrayLiteral(R"({"status":"success","data":{}})")));
    auto* screen = admintest::pushOver(*m_world, new ExamsScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QCOMPARE(screen->shownBody(), ExamsScreen::Body::Failure);
    // Never "no exams yet, add the first": the stored ones are unknown.
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("noExamsState"))->isVisible());
    auto* failure = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("examsFailureState"));
    QVERIFY(failure && failure->isVisible());
    QCOMPARE(failure->title(), QStringLiteral("تعذّر تحميل الامتحانات"));
    QVERIFY(failure->button());
    // Neither opening the list nor its failure may send an exam to the save path.
    noWriteSent(kExamSave);

    server().clearFaults();
    failure->button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    // Asks only that the failure is gone, so the test does not depend on which exams the sample
    // data holds for this teacher.
    QVERIFY(screen->shownBody() != ExamsScreen::Body::Failure);
}

void TestFailedLoadSave::templateEditor(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
    // Read in part: the template's values, but sections that are not a list.
    server().setFault(kTemplateRead,
                      faultOf(kind, QByteArrayLiteral(
                                        R"({"success":true,"template":{"name_en":"Kept","class_id":"7"},"sections":{}})")));
    auto* screen = admintest::pushOver(*m_world, new CreateTemplateScreen(1));
    // The editor loads the template and the staff separately, and both have to end before its
    // state can be judged.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && !screen->isStaffLoading(), kTimeoutMs);
    QVERIFY(screen->loadFailed());
    auto* failure = screen->findChild<StateView*>(QStringLiteral("templateLoadFailure"));
    QVERIFY(failure && failure->isVisible());
    QCOMPARE(failure->state(), StateView::Failure);
    QVERIFY(!screen->saveButton()->isEnabled());
    // Even with a section typed in, nothing replaces the stored ones.
    screen->addSection();
    // Called directly, since the button is disabled; save() has to refuse on its own after a
    // failed load.
    screen->save();
    QVERIFY(!screen->isSaving());
    noWriteSent(kTemplateUpdate);

    server().clearFaults();
    failure->retryButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QVERIFY(!screen->loadFailed());
    // Saving opens again only once the stored template has been read.
    QVERIFY(screen->saveButton()->isEnabled());
}

void TestFailedLoadSave::planForm(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
    // Template 3 is an activity grid: one plan shared by its teachers.
    server().setFault(kPlanRead,
                      faultOf(kind, QByteArrayLiteral(R"({"success":true,"plan_id":3,"period_label":5})")));
    auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(3));
    // Counts only signals sent from here on, so it has to be in place before the plan's answer is
    // handled.
    QSignalSpy planTaken(screen, &DynamicPlanFormScreen::planLoaded);
    // The signal is awaited for all three breaks, so planLoaded has to be sent after a failed read
    // too. It tells that the read has ended, not that it went well.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && !planTaken.isEmpty(), kTimeoutMs);
    QVERIFY(screen->errorText().has_value());
    QVERIFY(screen->findChild<QWidget*>(QStringLiteral("planFormError"))->isVisible());
    QVERIFY(!screen->saveButton()->isEnabled());
    // Goes past the disabled button, as a submit over an unread plan could replace the one its
    // teachers share.
    screen->submit();
    QVERIFY(!screen->isSubmitting());
    noWriteSent(kPlanSave);

    server().clearFaults();
    // Starts the reload through the method rather than a button, unlike the other retries in these
    // tests.
    screen->retry();
    QTRY_COMPARE_WITH_TIMEOUT(screen->formVersion(), 1, kTimeoutMs);
    QVERIFY(!screen->errorText());
    QVERIFY(!screen->isPlanPending());
    // The form has to hold the id of the stored plan after the retry. The expected value is
    // wrapped because QCOMPARE wants the same type on both sides.
    QCOMPARE(screen->controller()->planId(), std::optional<int>(3));
}

void TestFailedLoadSave::paymentEdit(Break kind)
{
    using namespace failed_load_save_test;
    QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
    // Only this case expects its failure as a message, so only here is a message host added to the
    // window, before anything can be reported.
    new MessageHost(m_world->window.get());
    // Stands for the row a payment list hands over. It is complete enough to fill a form, which is
    // what makes it tempting to edit when the fresh read fails. If the text did not parse, an
    // empty object would take its place.
    const Json row = json::parse(QStringLiteral(R"({"pay_id":"1001","student":"أحمد علي حسن","title":"خامس ابتدائي",
        "payment_type":"tuition","money":"250000","currency":"د.ع","payment_method":"نقداً","year":"2026-2027",
        "date":"2026-03-05 14:07:00","note":"الدفعة الأولى","cost":"700000","total_paid_by_student":"250000"})"))
                         .value_or(Json::object());
    server().setFault(kPayRead, faultOf(kind, QByteArrayLiteral(R"({"pay_id":"1001"})")));
    auto* details = admintest::pushOver(*m_world, new PayDetails(row));
    // Opening the edit form starts with a fresh read of the payment, and that read is the one
    // broken above.
    details->openEdit();
    // Waits for the read to end first, then for the message, as the two need not come in the same
    // step.
    QTRY_VERIFY_WITH_TIMEOUT(!details->isOpeningEdit(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(admintest::currentMessage(details).has_value(), kTimeoutMs);
    // No form over the list's copy: the details stay on top.
    QCOMPARE(m_world->navigator->topPage(), details);
    // Searches all descendants of the details, so a form opened inside them would be found as well
    // as one pushed on top.
    QVERIFY(!details->findChild<PayEdit*>());
    noWriteSent(kPayEdit);
}

VELMORA_TEST_MAIN(TestFailedLoadSave)
#include "tst_failedloadsave.moc"
