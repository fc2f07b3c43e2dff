// The daily attendance sheet against the local school server: the roster
// merged with the stored marks in code-point order, marking on screen, the
// counters, the search, the save (its question, its requests one by one,
// its failures, a date changed while it runs), the day's deletion, a failed
// load, the rights of somebody else's course and the screen's registration.

#include "AdminTestSupport.h"
#include "LeaveQuestion.h"

#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/StudentDetails.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/Design/StateView.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "Widget/OverlayDialog.h"

#include "../providers/ProviderTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace attendance_sheet_test {

const QString kAttendancePath = QStringLiteral("API/Admin_kw/Attendance/attendance.php");
const QString kReportPath = QStringLiteral("API/Admin_kw/Attendance/report.php");
// A class for these tests alone: they compare the whole roster with the students they added, so no
// other student may belong to it.
const QString kClass = QStringLiteral("77");
const QString kCourseId = QStringLiteral("90");
// The same day as the fixed clock set in init(), which is why a freshly opened sheet asks for this
// date without any picking.
const QString kDay = QStringLiteral("2026-03-09");
const QString kNextDay = QStringLiteral("2026-03-10");
constexpr int kTimeoutMs = 20000;

struct Student {
    QString id;
    QString name;
};

// Turns Qt text into a JSON string; storeMark takes its note as Json so that null can stand for no
// note.
Json text(const QString& value)
{
    return Json(json::toStd(value));
}

// One row serves both sides: makeWorld stores it on the server and openSheet builds the screen's
// course from it, so the two agree on id, class and teacher. The teacher decides whether the
// signed-in user may edit.
Json courseRow(const QString& teacher)
{
    return Json{{"cour_id", json::toStd(kCourseId)}, {"subject", "3"}, {"day", "الاثنين"},
                {"date_start", "08:00:00"}, {"date_end", "08:45:00"}, {"teacher", json::toStd(teacher)},
                {"class", json::toStd(kClass)}};
}

// The requests of one action to the attendance script, in order.
QList<RecordedRequest> requestsOf(const SchoolServer& server, const QString& path, const QString& action)
{
    // One script address receives the list, mark and deletion requests, told apart only by the
    // action field. Filtering keeps their order, which the save tests compare.
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : server.requestsTo(path)) {
        if (request.formValue(QStringLiteral("action")) == action)
            found.append(request);
    }
    return found;
}

QStringList namesOf(const QList<StudentAttendance>& rows)
{
    QStringList names;
    for (const StudentAttendance& row : rows)
        names.append(row.studentName);
    return names;
}

// Returns null both when no dialog is open and when there are several, so a check for non-null
// also proves that the question was asked just once.
OverlayDialog* onlyDialog(QWidget* screen)
{
    const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
    return dialogs.size() == 1 ? dialogs.first() : nullptr;
}

// Every test follows the same path: makeWorld starts a server and seeds its class and course,
// storeMark adds marks, and openSheet shows the screen and waits for it to load. Data has to be
// seeded before openSheet, since the sheet reads it only when it loads. After that the test works
// the widgets and checks the requests the server recorded. Faults are planted right before the
// request they are meant for, because each one is used up by a single answer.
class TestAttendanceSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services, so the test can set nextDate and read how often the
    // screen asked and was answered while the screen uses the same picker.
    std::shared_ptr<admintest::PresetDateTimePicker> m_picker;
    std::shared_ptr<FixedClock> m_clock;
    // The settings as they were before the test; cleanup() puts them back, since one test changes
    // the academic year.
    AppSettings m_settings;

    // Usable only after makeWorld has run, as m_world is empty before that.
    SchoolServer& server() { return m_world->server(); }

    // A world for role with a class of students and course 90 of teacher
    // over it.
    bool makeWorld(const QString& role, const QList<Student>& students, const QString& teacher = QStringLiteral("3"))
    {
        m_world = std::make_unique<hometest::World>(role);
        if (!m_world->ready)
            return false;
        // A reference into the running server's data: the students pushed here are part of the
        // very next roster answer.
        Json& roster = server().data().value("admin_students");
        for (const Student& student : students)
            roster.push_back({{"stud_id", json::toStd(student.id)}, {"stud_name", json::toStd(student.name)},
                              {"class_id", json::toStd(kClass)}});
        Json course = courseRow(teacher);
        // The stored course needs the season that the requests carry as code=25-26. The screen's
        // own copy is built without it.
        course["code"] = "25-26";
        server().data().value("attendance")["courses"].push_back(course);
        return true;
    }

    // Appends without looking for an earlier mark of the same student and day, so a test can store
    // duplicates that the script itself would have merged. The flag is a text, "0" or "1", and a
    // null note means none.
    void storeMark(const QString& date, const QString& student, const QString& type, const char* bad = "0",
                   const Json& note = nullptr)
    {
        // The table keeps the student under "user", whereas the answers the sheet reads name it
        // "stud_id".
        server().data().value("attendance")["marks"].push_back({{"course", json::toStd(kCourseId)},
                                                                {"date", json::toStd(date)},
                                                                {"user", json::toStd(student)},
                                                                {"a_type", json::toStd(type)},
                                                                {"isBehaviorBad", bad},
                                                                {"participation", note}});
    }

    // The sheet of course 90 opened over a first page, once it has loaded.
    AttendanceScreen* openSheet(const QString& teacher = QStringLiteral("3"))
    {
        auto* screen = admintest::pushOver(*m_world, new AttendanceScreen(Course::fromJson(courseRow(teacher))));
        // Waits for the end of loading, not for success: a load that failed also ends it. Null
        // means that the sheet was still loading after the timeout, so callers check the pointer
        // first.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeoutMs))
            return nullptr;
        return screen;
    }

    // Rows are sorted by name, so a student's index cannot be told from the order in which the
    // test listed them. The result is -1 for an unknown id and must not be passed on to at() then.
    static int rowOf(const AttendanceScreen* screen, const QString& id)
    {
        for (int index = 0; index < screen->rows().size(); ++index) {
            if (screen->rows().at(index).studentId == id)
                return index;
        }
        return -1;
    }

    // Reads the number the user sees in the chip instead of counting rows. The result is -1 when
    // the chip or its label is not found, so a missing chip cannot pass for a count of 0.
    static int counter(const AttendanceScreen* screen, const char* key)
    {
        auto* chip = screen->findChild<QWidget*>(QStringLiteral("attendanceCount") + QLatin1String(key));
        auto* value = chip ? chip->findChild<QLabel*>(QStringLiteral("attendanceCountValue")) : nullptr;
        return value ? value->text().toInt() : -1;
    }

private slots:
    void init()
    {
        m_picker = std::make_shared<admintest::PresetDateTimePicker>();
        platform().setDateTimePicker(m_picker);
        // Pins today to 9 March 2026, which makes the dates in the request bodies and in the
        // dialog's text predictable.
        m_clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        services().setClock(m_clock);
        m_settings = appSettings();
    }

    void cleanup()
    {
        // The world goes first, so that its screens are gone before the picker and the clock they
        // may use are taken away.
        m_world.reset();
        platform().setDateTimePicker(nullptr);
        services().setClock(nullptr);
        services().setSettings(m_settings);
        // The registry is not part of the world and outlives it; without this, the entry made by
        // registration() would still be there for the tests after it.
        screens::unregisterScreen(QStringLiteral("AttendanceScreen"));
    }

    void mergeRows_data();
    void mergeRows();
    void namesInCodePointOrder_data();
    void namesInCodePointOrder();
    void avatarText_data();
    void avatarText();
    void sheetMergesRosterAndStoredMarks();
    void sheetInCodePointOrder();
    void aLargeClassMergesWholeAndInOrder();
    void markAllOnTheSearchedRows();
    void quickMarksAndTheEditSheet();
    void saveAsksThenSendsInNameOrder();
    void saveQuestionTurnedBack();
    void failedMarkCountedWithoutReload();
    void dateChangedDuringSave();
    void anotherDayAsksFirst();
    void administratorOnAnotherTeachersCourse();
    void deleteDay();
    void deleteDayRefused();
    void failedLoad_data();
    void failedLoad();
    void connectionFailuresInWords_data();
    void connectionFailuresInWords();
    void registration();
};

void TestAttendanceSheet::mergeRows_data()
{
    // The mark in an expected line is the enum's number: 0 none, 1 for "حضور", 2 for "غياب", 3 for
    // "مجاز".
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("stored");
    // One "id|name|mark|bad|note" line per row, "-" for no note.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unmarked without a stored row")
        << R"([{"stud_id":"1","stud_name":"Amal"}])" << "[]" << QStringList{"1|Amal|0|0|-"};
    // The later row replaces the earlier one as a whole. The note "first" is not carried over, so
    // the line ends in "-" and not in "first".
    QTest::newRow("a later stored row wins")
        << R"([{"stud_id":"1","stud_name":"Amal"}])"
        << R"([{"stud_id":"1","a_type":"غياب","participation":"first"},{"stud_id":"1","a_type":"مجاز"}])"
        << QStringList{"1|Amal|3|0|-"};
    QTest::newRow("stored keys override the roster's")
        << R"([{"stud_id":"1","stud_name":"Amal"}])" << R"([{"stud_id":"1","stud_name":"Stored","a_type":"حضور"}])"
        << QStringList{"1|Stored|1|0|-"};
    // Stored keys are laid over the roster's one by one, so a key the stored row lacks, here the
    // name, keeps the roster's value.
    QTest::newRow("a stored row without a name keeps the roster's")
        << R"([{"stud_id":"1","stud_name":"Amal"}])"
        << R"([{"stud_id":"1","a_type":"غياب","isBehaviorBad":"1","participation":"late"}])"
        << QStringList{"1|Amal|2|1|late"};
    // The roster gives the number 15 and the stored row the text "15". Matching by type as well
    // would leave Amal unmarked.
    QTest::newRow("ids compared as texts")
        << R"([{"stud_id":15,"stud_name":"Amal"}])" << R"([{"stud_id":"15","a_type":"مجاز"}])"
        << QStringList{"15|Amal|3|0|-"};
    QTest::newRow("a blank note is kept")
        << R"([{"stud_id":"1","stud_name":"Amal"}])" << R"([{"stud_id":"1","a_type":"حضور","participation":"  "}])"
        << QStringList{"1|Amal|1|0|  "};
    // Entries that are not objects are skipped on both sides, and the mark of student 9 is dropped
    // because the roster decides who is listed. Student 1 has no name, which reads as an empty
    // text and sorts before Badr.
    QTest::newRow("stored rows of others and odd rows ignored")
        << R"([{"stud_id":"1"},"x",{"stud_id":"2","stud_name":"Badr"}])"
        << R"([{"stud_id":"9","a_type":"غياب"},7,{"stud_id":"2","a_type":"غياب"}])"
        << QStringList{"1||0|0|-", "2|Badr|2|0|-"};
    QTest::newRow("sorted by name")
        << R"([{"stud_id":"1","stud_name":"Dana"},{"stud_id":"2","stud_name":"Amal"},{"stud_id":"3","stud_name":"Badr"}])"
        << "[]" << QStringList{"2|Amal|0|0|-", "3|Badr|0|0|-", "1|Dana|0|0|-"};
}

void TestAttendanceSheet::mergeRows()
{
    QFETCH(QString, roster);
    QFETCH(QString, stored);
    QFETCH(QStringList, expected);
    const QList<StudentAttendance> rows = AttendanceScreen::mergeRows(*json::parse(roster), *json::parse(stored));
    QStringList lines;
    for (const StudentAttendance& row : rows) {
        // Each row becomes one text, so a mismatch shows all the fields of the row at once. A
        // missing note is written as "-", which keeps it apart from an empty or blank one.
        lines.append(QStringList{row.studentId, row.studentName, QString::number(int(row.status)),
                                 row.badBehaviour ? QStringLiteral("1") : QStringLiteral("0"),
                                 row.participationNote.value_or(QStringLiteral("-"))}
                         .join(QLatin1Char('|')));
    }
    QCOMPARE(lines, expected);
}

void TestAttendanceSheet::namesInCodePointOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("inOrder");
    // Z is U+005A and a is U+0061, so plain code-point order puts every capital Latin letter
    // before the small ones.
    QTest::newRow("capitals first") << "Zaid" << "adam" << true;
    QTest::newRow("latin before arabic") << "zaid" << "علي" << true;
    QTest::newRow("prefix first") << "Ali" << "Alia" << true;
    // Equal names must give false: a sort needs a strict ordering, and a comparison that answers
    // true for equal items breaks its contract.
    QTest::newRow("equal") << "Ali" << "Ali" << false;
    // UTF-16 units would put the emoji's surrogates (D83D) before U+FF21.
    QTest::newRow("beyond the basic plane last") << QStringLiteral("\uFF21bc") << QStringLiteral("\U0001F600") << true;
    // The reverse pair makes sure that the order is really decided by the names, and not answered
    // true for anything beyond the basic plane.
    QTest::newRow("beyond the basic plane not first") << QStringLiteral("\U0001F600") << QStringLiteral("\uFF21bc")
                                                      << false;
}

void TestAttendanceSheet::namesInCodePointOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, inOrder);
    QCOMPARE(AttendanceScreen::namesInOrder(left, right), inOrder);
}

void TestAttendanceSheet::avatarText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("avatar");
    // Leading blanks are skipped, so the avatar shows a letter and not an empty circle.
    QTest::newRow("first letter") << "  سارة" << "س";
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("blanks") << "   " << "?";
    // The emoji takes two UTF-16 units. Cutting the name after one QChar would leave half a
    // surrogate pair, which cannot be drawn.
    QTest::newRow("beyond the basic plane") << QStringLiteral("\U0001F600x") << QStringLiteral("\U0001F600");
}

void TestAttendanceSheet::avatarText()
{
    QFETCH(QString, name);
    QFETCH(QString, avatar);
    QCOMPARE(AttendanceScreen::avatarText(name), avatar);
}

// The roster of the sheet's date and its stored marks, read from the local
// server and merged: a later stored row of a student wins, and a stored
// name replaces the roster's.
void TestAttendanceSheet::aLargeClassMergesWholeAndInOrder()
{
    // A roster of megabytes, listed in reverse name order, with a few marks.
    constexpr int kStudents = 6000;
    QList<Student> students;
    // Counts down from 5999 to 0, giving ids 15999 to 10000. The number is padded to four digits
    // so that code-point order equals numeric order. The repeated word adds 180 bytes of UTF-8 to
    // each name, so the names alone come to more than a megabyte.
    for (int i = kStudents - 1; i >= 0; --i)
        students.append({QString::number(10000 + i), QStringLiteral("Student %1 ").arg(i, 4, 10, QLatin1Char('0'))
                                                           + QStringLiteral("طالب ").repeated(20)});
    QVERIFY(makeWorld(QStringLiteral("staff"), students));
    // The marks go to the two ends of the sorted list: 10000 must come out first and 15999 last,
    // so a merge that lost or shifted rows would show at the edges.
    storeMark(kDay, QStringLiteral("10000"), QStringLiteral("حضور"));
    storeMark(kDay, QStringLiteral("15999"), QStringLiteral("غياب"), "1");
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QCOMPARE(screen->shownBody(), AttendanceScreen::Body::Rows);
    QCOMPARE(screen->rows().size(), kStudents);
    // Row 0 must be student 10000, row 1 student 10001, and so on to 15999. This proves both that
    // nobody is missing and that the order was reversed correctly.
    for (int at = 0; at < kStudents; ++at)
        QCOMPARE(screen->rows().at(at).studentId, QString::number(10000 + at));
    QCOMPARE(screen->rows().constFirst().status, AttendanceMark::Present);
    QCOMPARE(screen->rows().constLast().status, AttendanceMark::Absent);
    QVERIFY(screen->rows().constLast().badBehaviour);
    QCOMPARE(screen->rows().at(1).status, AttendanceMark::None);
    QCOMPARE(counter(screen, "Present"), 1);
}

void TestAttendanceSheet::sheetMergesRosterAndStoredMarks()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}, {"7703", "Dana"}}));
    // Stored in another order than the names, and with Dana before Amal, so a merge by position
    // instead of by id would fail.
    storeMark(kDay, QStringLiteral("7703"), QStringLiteral("غياب"), "1", text(QStringLiteral("talked")));
    storeMark(kDay, QStringLiteral("7701"), QStringLiteral("حضور"));
    // A mark of the day before: Badr must still appear unmarked on the sheet of the 9th.
    storeMark(QStringLiteral("2026-03-08"), QStringLiteral("7702"), QStringLiteral("غياب"));
    // The script keeps one mark per student and day; an older one stored
    // twice shows which row the sheet keeps.
    storeMark(kDay, QStringLiteral("7701"), QStringLiteral("مجاز"));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QCOMPARE(screen->shownBody(), AttendanceScreen::Body::Rows);

    const QList<RecordedRequest> roster = requestsOf(server(), kReportPath, QStringLiteral("course_report"));
    // One roster request covering a single day, with start and end on the sheet's date, and beside
    // it one list request for the stored marks. The rows are the merge of these two answers.
    QCOMPARE(roster.size(), 1);
    QCOMPARE(roster.first().body, QByteArray("action=course_report&course=90&start_date=2026-03-09"
                                             "&end_date=2026-03-09&code=25-26"));
    const QList<RecordedRequest> marks = requestsOf(server(), kAttendancePath, QStringLiteral("list"));
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().body, QByteArray("action=list&course=90&date=2026-03-09&code=25-26"));

    QCOMPARE(namesOf(screen->rows()), (QStringList{"Amal", "Badr", "Dana"}));
    QCOMPARE(screen->rows().at(0).status, AttendanceMark::Excused);
    QCOMPARE(screen->rows().at(1).status, AttendanceMark::None);
    QCOMPARE(screen->rows().at(2).status, AttendanceMark::Absent);
    QVERIFY(screen->rows().at(2).badBehaviour);
    QCOMPARE(screen->rows().at(2).participationNote.value_or(QString()), QStringLiteral("talked"));
    QCOMPARE(admintest::plain(screen->findChild<QLabel*>(QStringLiteral("attendanceDateLabel"))->text()), kDay);

    // The cards show the same rows, with the tags of the last one.
    const QList<QWidget*> cards = screen->cards();
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards.at(2)->property("studentId").toString(), QStringLiteral("7703"));
    // isVisibleTo asks whether the tag would show if its card did, so the result does not depend
    // on the window really being on screen.
    QVERIFY(cards.at(2)->findChild<QWidget*>(QStringLiteral("attendanceBehaviourTag"))->isVisibleTo(cards.at(2)));
    QVERIFY(cards.at(2)->findChild<QWidget*>(QStringLiteral("attendanceNoteTag"))->isVisibleTo(cards.at(2)));
    QVERIFY(!cards.at(1)->findChild<QWidget*>(QStringLiteral("attendanceNoteTag"))->isVisibleTo(cards.at(1)));

    // Another answer of the stored marks: a later row of the same student
    // wins, and its name replaces the roster's.
    server().setFault(kAttendancePath,
                      admintest::answer(R"({"state":"done","data":[
                          {"stud_id":"7702","a_type":"غياب"},
                          {"stud_id":"7702","stud_name":"Badr Stored","a_type":"مجاز","participation":"ok"}]})"));
    screen->reload();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QCOMPARE(namesOf(screen->rows()), (QStringList{"Amal", "Badr Stored", "Dana"}));
    QCOMPARE(screen->rows().at(1).status, AttendanceMark::Excused);
    QCOMPARE(screen->rows().at(1).participationNote.value_or(QString()), QStringLiteral("ok"));
    // Amal was excused before, but this answer has no row for her. The reload starts again from
    // the roster and does not keep marks from the sheet shown earlier.
    QCOMPARE(screen->rows().at(0).status, AttendanceMark::None);
}

void TestAttendanceSheet::sheetInCodePointOrder()
{
    // The expected order follows the first characters: U+005A, U+0061, U+0639, U+FF21, U+1F600.
    // Comparing UTF-16 units would swap the last two, as the emoji starts with the unit D83D.
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"1", QStringLiteral("علي")},
                                                {"2", QStringLiteral("\U0001F600")},
                                                {"3", QStringLiteral("adam")},
                                                {"4", QStringLiteral("\uFF21bc")},
                                                {"5", QStringLiteral("Zaid")}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QCOMPARE(namesOf(screen->rows()), (QStringList{QStringLiteral("Zaid"), QStringLiteral("adam"), QStringLiteral("علي"),
                                                   QStringLiteral("\uFF21bc"), QStringLiteral("\U0001F600")}));
}

// With the search showing two of five students, "تغييب الكل" marks only
// those two; the counters still count all five.
void TestAttendanceSheet::markAllOnTheSearchedRows()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7712", "Ali"}, {"7701", "Huda 12"}, {"7702", "Sara"},
                                                {"7703", "Omar"}, {"7704", "Zaid"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QCOMPARE(counter(screen, "None"), 5);

    // Blanks around the text do not count; "12" is in one id and one name.
    screen->searchField()->lineEdit()->setText(QStringLiteral(" 12 "));
    // Ali matches through the id 7712 and Huda through the name "Huda 12". The rows themselves
    // stay complete; only the filtered list and the cards shrink.
    QCOMPARE(screen->filteredRows().size(), 2);
    QCOMPARE(screen->cards().size(), 2);
    // The action is triggered directly, which works without opening the menu.
    QAction* absent = screen->markAllMenu()->findChild<QAction*>(QStringLiteral("markAllAbsent"));
    QVERIFY(absent);
    absent->trigger();
    // Looked up by id in the full list, because an index among the two cards shown is not an index
    // into rows().
    QCOMPARE(screen->rows().at(rowOf(screen, QStringLiteral("7712"))).status, AttendanceMark::Absent);
    QCOMPARE(screen->rows().at(rowOf(screen, QStringLiteral("7701"))).status, AttendanceMark::Absent);
    QCOMPARE(screen->rows().at(rowOf(screen, QStringLiteral("7702"))).status, AttendanceMark::None);
    QCOMPARE(counter(screen, "Absent"), 2);
    // Two absent and three unmarked still add up to the five students, although only two are
    // shown.
    QCOMPARE(counter(screen, "None"), 3);
    QCOMPARE(counter(screen, "Present"), 0);

    // A search that matches nobody says so; clearing it shows all five.
    screen->searchField()->lineEdit()->setText(QStringLiteral("nobody"));
    // Kept apart from an empty class: the rows are still loaded, only the search hides them.
    QCOMPARE(screen->shownBody(), AttendanceScreen::Body::NoMatches);
    QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("attendanceStateText"))->text(),
             QStringLiteral("لا توجد نتائج مطابقة للبحث"));
    screen->searchField()->lineEdit()->clear();
    QCOMPARE(screen->cards().size(), 5);
    screen->markAllMenu()->findChild<QAction*>(QStringLiteral("markAllPresent"))->trigger();
    // With the search cleared, the action reaches all five and also overwrites the two marks set
    // to absent earlier.
    QCOMPARE(counter(screen, "Present"), 5);
    QCOMPARE(counter(screen, "Absent"), 0);
}

// A card's quick marks set its row; the details sheet changes the row only
// on "تم", keeping the note as read unless the user changed it, and then
// trimming it (a blank one becomes none).
void TestAttendanceSheet::quickMarksAndTheEditSheet()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}}));
    storeMark(kDay, QStringLiteral("7702"), QStringLiteral("حضور"), "0", text(QStringLiteral("   ")));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QWidget* badr = screen->cards().at(1);
    // A note of blanks shows as a tag.
    QVERIFY(badr->findChild<QWidget*>(QStringLiteral("attendanceNoteTag"))->isVisibleTo(badr));

    QWidget* amal = screen->cards().at(0);
    admintest::press(amal->findChild<QAbstractButton*>(QStringLiteral("quickMarkExcused")));
    QCOMPARE(screen->rows().at(0).status, AttendanceMark::Excused);
    QCOMPARE(counter(screen, "Excused"), 1);
    // Amal was the only unmarked student, as Badr has a stored mark, so her quick mark brings the
    // counter to 0.
    QCOMPARE(counter(screen, "None"), 0);

    // Closed without "تم": nothing changes.
    screen->cards().at(1)->findChild<QAbstractButton*>(QStringLiteral("attendanceDetailsButton"))->click();
    QList<StudentSheet*> sheets = StudentSheet::openSheets(screen);
    QCOMPARE(sheets.size(), 1);
    sheets.first()->findChild<QAbstractButton*>(QStringLiteral("attendanceChoiceAbsent"))->click();
    // The choice was made in the details sheet but never confirmed. The row must still say
    // present, which shows that the sheet works on its own copy.
    sheets.first()->dismiss();
    QTRY_VERIFY(StudentSheet::openSheets(screen).isEmpty());
    QCOMPARE(screen->rows().at(1).status, AttendanceMark::Present);

    // Opens the details by row index, the same sheet as the card's button, and returns it so that
    // the test can work it.
    StudentSheet* sheet = screen->editStudent(1);
    QVERIFY(sheet);
    QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("attendanceEditName"))->text(), QStringLiteral("Badr"));
    QCOMPARE(admintest::plain(sheet->findChild<QLabel*>(QStringLiteral("attendanceEditId"))->text()),
             QStringLiteral("الرقم: 7702"));
    sheet->findChild<QAbstractButton*>(QStringLiteral("attendanceChoiceAbsent"))->click();
    sheet->findChild<QAbstractButton*>(QStringLiteral("attendanceBehaviourSwitch"))->click();
    QCOMPARE(sheet->findChild<QPlainTextEdit*>(QStringLiteral("attendanceNoteField"))->toPlainText(),
             QStringLiteral("   "));
    sheet->findChild<QAbstractButton*>(QStringLiteral("attendanceEditDone"))->click();
    QTRY_VERIFY(StudentSheet::openSheets(screen).isEmpty());
    QCOMPARE(screen->rows().at(1).status, AttendanceMark::Absent);
    QVERIFY(screen->rows().at(1).badBehaviour);
    // The note was not touched: it stays as read.
    QCOMPARE(screen->rows().at(1).participationNote, std::optional<QString>(QStringLiteral("   ")));
    // The card is fetched again, so the check does not rest on the earlier widget having survived
    // the edit.
    badr = screen->cards().at(1);
    QVERIFY(badr->findChild<QWidget*>(QStringLiteral("attendanceBehaviourTag"))->isVisibleTo(badr));
    QVERIFY(badr->findChild<QWidget*>(QStringLiteral("attendanceNoteTag"))->isVisibleTo(badr));

    // A note is kept trimmed.
    sheet = screen->editStudent(0);
    sheet->findChild<QPlainTextEdit*>(QStringLiteral("attendanceNoteField"))->setPlainText(QStringLiteral("  شارك  "));
    sheet->findChild<QAbstractButton*>(QStringLiteral("attendanceEditDone"))->click();
    QCOMPARE(screen->rows().at(0).participationNote.value_or(QString()), QStringLiteral("شارك"));
    // Only the note was touched, so "تم" must hand back the mark that was set by the quick button.
    QCOMPARE(screen->rows().at(0).status, AttendanceMark::Excused);
}

// A class of three, one unmarked: the question names 1 student; after
// "متابعة" three marks go out one by one in name order, the unmarked one as
// "حضور", and the message counts 3 rows; the sheet loads again.
void TestAttendanceSheet::saveAsksThenSendsInNameOrder()
{
    // Set before the sheet is opened; the value becomes the year field in each of the three bodies
    // compared below.
    AppSettings settings = appSettings();
    settings.academicYear = QStringLiteral("2025-2026");
    services().setSettings(settings);
    // Listed with Dana first, so the order of the requests can only come from sorting by name:
    // 7701, 7702, 7703.
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7703", "Dana"}, {"7701", "Amal"}, {"7702", "Badr"}}));
    storeMark(kDay, QStringLiteral("7701"), QStringLiteral("حضور"));
    storeMark(kDay, QStringLiteral("7703"), QStringLiteral("غياب"), "1", text(QStringLiteral("a+b")));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QVERIFY(screen->canEdit());
    QVERIFY(screen->saveButton()->isEnabled());
    // Attached before the click, so that the signal cannot be missed. Its argument is the number
    // of marks that failed.
    QSignalSpy saved(screen, &AttendanceScreen::saveFinished);

    screen->saveButton()->click();
    OverlayDialog* dialog = onlyDialog(screen);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("attendanceUnmarkedDialog"));
    // The texts of all labels are gathered, because the test should not depend on which label of
    // the dialog holds the question.
    QString shown;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        shown += admintest::plain(label->text()) + QLatin1Char('\n');
    QVERIFY2(shown.contains(QStringLiteral("يوجد 1 طالب بدون تحديد حالة الحضور. هل تريد المتابعة؟\n(سيتم اعتبارهم "
                                           "\"حاضر\" افتراضياً إن تابعت)")),
             qPrintable(shown));
    // Nothing may leave before the question is answered, not even the marks that were already set.
    QVERIFY(requestsOf(server(), kAttendancePath, QStringLiteral("mark")).isEmpty());
    dialog->findChild<AppButton*>(QStringLiteral("attendanceUnmarkedContinue"))->click();
    // While the save runs, both the save and the date button are off, so a second save cannot
    // start and the day cannot be changed under it.
    QVERIFY(screen->isSaving());
    QVERIFY(!screen->saveButton()->isEnabled());
    QVERIFY(!screen->dateButton()->isEnabled());

    QVERIFY(saved.wait(kTimeoutMs));
    QCOMPARE(saved.first().first().toInt(), 0);
    const QList<RecordedRequest> marks = requestsOf(server(), kAttendancePath, QStringLiteral("mark"));
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks.at(0).body, QByteArray("action=mark&user=7701&course=90&year=2025-2026&a_type=%D8%AD%D8%B6%D9%88%D8%B1"
                                          "&code=25-26&date=2026-03-09&isBehaviorBad=0"));
    // The unmarked student is saved as present.
    QCOMPARE(marks.at(1).body, QByteArray("action=mark&user=7702&course=90&year=2025-2026&a_type=%D8%AD%D8%B6%D9%88%D8%B1"
                                          "&code=25-26&date=2026-03-09&isBehaviorBad=0"));
    // Flag and note go along with the mark. The note a+b is escaped, so the server stores the plus
    // and not a blank.
    QCOMPARE(marks.at(2).body, QByteArray("action=mark&user=7703&course=90&year=2025-2026&a_type=%D8%BA%D9%8A%D8%A7%D8%A8"
                                          "&code=25-26&date=2026-03-09&isBehaviorBad=1&participation=a%2Bb"));
    QCOMPARE(admintest::plain(attendance_ui::snackText(screen)), QStringLiteral("تم حفظ الحضور بنجاح (3 طالب)"));
    QVERIFY(attendance_ui::snackIsSuccess(screen));

    // The sheet loads again and shows what was stored.
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(server(), kReportPath, QStringLiteral("course_report")).size(), 2, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    // Badr was unmarked when the save began. His present mark now comes from the stored data.
    QCOMPARE(screen->rows().at(1).status, AttendanceMark::Present);
    QCOMPARE(counter(screen, "None"), 0);
    QCOMPARE(screen->saveButton()->text(), QStringLiteral("حفظ الحضور"));
    QVERIFY(screen->dateButton()->isEnabled());
}

void TestAttendanceSheet::saveQuestionTurnedBack()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    screen->saveButton()->click();
    OverlayDialog* dialog = onlyDialog(screen);
    QVERIFY(dialog);
    dialog->findChild<AppButton*>(QStringLiteral("attendanceUnmarkedBack"))->click();
    // The dialog may take a moment to close, hence the wait before checking that no save began and
    // no mark was sent.
    QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
    QVERIFY(!screen->isSaving());
    QVERIFY(requestsOf(server(), kAttendancePath, QStringLiteral("mark")).isEmpty());
}

// A refused mark is counted, the other students are still sent, and the
// sheet keeps its marks on screen for another try.
void TestAttendanceSheet::failedMarkCountedWithoutReload()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}, {"7703", "Dana"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    // With everyone marked there is nothing to ask about, so the save starts straight from the
    // click.
    screen->markAllMenu()->findChild<QAction*>(QStringLiteral("markAllExcused"))->trigger();
    QSignalSpy saved(screen, &AttendanceScreen::saveFinished);
    // Used up by the first mark request. The refusal concerns Amal alone, while Badr and Dana are
    // stored normally, which gives one failure out of three.
    server().setFault(kAttendancePath, admintest::answer(R"({"state":"db_error"})"));
    screen->saveButton()->click();
    // Every student marked: no question.
    QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
    QVERIFY(saved.wait(kTimeoutMs));
    QCOMPARE(saved.first().first().toInt(), 1);

    const QList<RecordedRequest> marks = requestsOf(server(), kAttendancePath, QStringLiteral("mark"));
    QCOMPARE(marks.size(), 3);
    QStringList users;
    for (const RecordedRequest& request : marks)
        users.append(request.formValue(QStringLiteral("user")));
    QCOMPARE(users, (QStringList{"7701", "7702", "7703"}));
    QCOMPARE(admintest::plain(attendance_ui::snackText(screen)), QStringLiteral("تم الحفظ مع 1 خطأ"));
    QVERIFY(!attendance_ui::snackIsSuccess(screen));
    // Still only the request from opening the sheet. Loading again would replace the marks on
    // screen and, with them, the one the server refused.
    QCOMPARE(requestsOf(server(), kReportPath, QStringLiteral("course_report")).size(), 1);
    QVERIFY(!screen->isLoading());
    QCOMPARE(counter(screen, "Excused"), 3);
    QVERIFY(screen->saveButton()->isEnabled());
}

// A date picked while a save runs: the picker was asked before the save
// began and answers once it runs. Every mark keeps the date the save
// started on and the marks of that date's sheet.
void TestAttendanceSheet::dateChangedDuringSave()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}, {"7703", "Dana"}}));
    // The next day holds absent marks while the screen is set to excused, so any mixing of the two
    // sheets shows in the type as well as in the date.
    for (const char* id : {"7701", "7702", "7703"})
        storeMark(kNextDay, QString::fromLatin1(id), QStringLiteral("غياب"));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    screen->markAllMenu()->findChild<QAction*>(QStringLiteral("markAllExcused"))->trigger();
    QSignalSpy saved(screen, &AttendanceScreen::saveFinished);
    QSignalSpy loaded(screen, &AttendanceScreen::loadFinished);
    // The first mark's answer is late, so the new date's sheet arrives while
    // the save still runs.
    server().setFault(kAttendancePath, admintest::slow(400));
    m_picker->nextDate = QDate(2026, 3, 10);
    // The order is the point: the picker opens while the button is still on, and the save starts
    // before the picker has answered.
    screen->dateButton()->click();
    screen->saveButton()->click();
    QVERIFY(screen->isSaving());
    QVERIFY(!screen->dateButton()->isEnabled());
    // The button stays off while the save runs.
    screen->pickDate();
    QCOMPARE(m_picker->asked, 1);

    QVERIFY(saved.wait(kTimeoutMs));
    QCOMPARE(saved.first().first().toInt(), 0);
    // The sheet did move to the picked day, although the save that was running belongs to the day
    // before.
    QCOMPARE(screen->sheetDate(), QDate(2026, 3, 10));
    const QList<RecordedRequest> marks = requestsOf(server(), kAttendancePath, QStringLiteral("mark"));
    QCOMPARE(marks.size(), 3);
    for (const RecordedRequest& request : marks) {
        // Every request must carry the 9th and the excused type. If the save read the date or rows
        // from the screen for each mark, the later ones would go out for the 10th.
        QCOMPARE(request.formValue(QStringLiteral("date")), kDay);
        QCOMPARE(request.formValue(QStringLiteral("a_type")), QStringLiteral("مجاز"));
    }
    // The new date's sheet was asked for during the save; on a loaded
    // machine its answer may come after the save's.
    QTRY_VERIFY_WITH_TIMEOUT(loaded.size() >= 1, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    // The new date's marks are untouched and shown.
    QCOMPARE(counter(screen, "Absent"), 3);
    const QList<RecordedRequest> rosters = requestsOf(server(), kReportPath, QStringLiteral("course_report"));
    QCOMPARE(rosters.last().formValue(QStringLiteral("start_date")), kNextDay);
}

// An administrator may open any course's sheet and read it, but not mark,
// save or delete the day of another teacher's course; the page says why.
void TestAttendanceSheet::administratorOnAnotherTeachersCourse()
{
    // The world is the administrator's while the course keeps its default teacher, 3; that
    // difference alone takes the right to edit away.
    QVERIFY(makeWorld(QStringLiteral("admin"), {{"7701", "Amal"}, {"7702", "Badr"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QVERIFY(!screen->canEdit());
    QVERIFY(!screen->saveButton()->isEnabled());
    QVERIFY(!screen->deleteDayButton()->isEnabled());
    // Reading other days stays possible, so the date button is the one control here that remains
    // on.
    QVERIFY(screen->dateButton()->isEnabled());

    const AttendanceMark before = screen->rows().at(0).status;
    auto* absent = screen->cards().at(0)->findChild<QAbstractButton*>(QStringLiteral("quickMarkAbsent"));
    QVERIFY(!absent->isEnabled());
    // A press on the disabled button must leave the row as it was.
    admintest::press(absent);
    QCOMPARE(screen->rows().at(0).status, before);
    QVERIFY(!screen->markAllButton()->isEnabled());
    // Triggering the action bypasses the disabled menu button, so this checks the guard behind the
    // menu and not only the look of the button.
    screen->markAllMenu()->findChild<QAction*>(QStringLiteral("markAllExcused"))->trigger();
    QCOMPARE(counter(screen, "Excused"), 0);
    QVERIFY(!screen->saveButton()->isEnabled());
    auto* note = screen->findChild<QLabel*>(QStringLiteral("attendanceReadOnlyNote"));
    QVERIFY(note && note->isVisibleTo(screen));
    QCOMPARE(note->text(), AttendanceScreen::readOnlyText());

    // Asked directly, neither the save nor the deletion goes out.
    screen->saveAll();
    screen->deleteDay();
    QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
    QVERIFY(!screen->isSaving());
    QVERIFY(requestsOf(server(), kAttendancePath, QStringLiteral("mark")).isEmpty());
    QVERIFY(requestsOf(server(), kAttendancePath, QStringLiteral("delete_by_class")).isEmpty());
}

void TestAttendanceSheet::deleteDay()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}, {"7703", "Dana"}}));
    for (const char* id : {"7701", "7702", "7703"})
        storeMark(kDay, QString::fromLatin1(id), QStringLiteral("حضور"));
    // A mark on another day guards the scope of the deletion: the message below must count 3
    // records and not 4.
    storeMark(kNextDay, QStringLiteral("7701"), QStringLiteral("غياب"));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QCOMPARE(counter(screen, "Present"), 3);
    QVERIFY(screen->deleteDayButton()->isEnabled());
    QSignalSpy deleted(screen, &AttendanceScreen::deleteFinished);

    screen->deleteDayButton()->click();
    OverlayDialog* dialog = onlyDialog(screen);
    QVERIFY(dialog);
    QString shown;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        shown += admintest::plain(label->text()) + QLatin1Char('\n');
    // The date in the question has to be the sheet's, since it is the last thing the user sees
    // before the records are gone.
    QVERIFY2(shown.contains(QStringLiteral("سيتم حذف كل سجلات الحضور المسجّلة بتاريخ 2026-03-09 لهذا الصف نهائياً. "
                                           "هل أنت متأكد؟")),
             qPrintable(shown));
    dialog->findChild<AppButton*>(QStringLiteral("attendanceDeleteConfirm"))->click();
    QVERIFY(deleted.wait(kTimeoutMs));
    // The signal carries whether the deletion succeeded, not the number of records; that number
    // appears in the message.
    QVERIFY(deleted.first().first().toBool());

    const QList<RecordedRequest> requests = requestsOf(server(), kAttendancePath, QStringLiteral("delete_by_class"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().rawQuery, QByteArray("code=25-26"));
    QCOMPARE(requests.first().body, QByteArray("action=delete_by_class&course=90&date=2026-03-09"));
    QCOMPARE(admintest::plain(attendance_ui::snackText(screen)), QStringLiteral("تم حذف 3 سجل بنجاح"));
    QVERIFY(attendance_ui::snackIsSuccess(screen));
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(server(), kReportPath, QStringLiteral("course_report")).size(), 2, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    // After the reload the class is still listed in full, but unmarked: the marks are deleted and
    // the students are not.
    QCOMPARE(counter(screen, "None"), 3);
}

void TestAttendanceSheet::deleteDayRefused()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}}));
    storeMark(kDay, QStringLiteral("7701"), QStringLiteral("حضور"));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QSignalSpy deleted(screen, &AttendanceScreen::deleteFinished);

    // Cancelled: nothing is sent.
    screen->deleteDayButton()->click();
    // A first round that is cancelled. The count of one deletion request at the end covers both
    // rounds, so this one must have sent nothing.
    onlyDialog(screen)->findChild<AppButton*>(QStringLiteral("attendanceDeleteCancel"))->click();
    QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());

    server().setFault(kAttendancePath, admintest::answer(R"({"state":"not_allowed"})"));
    screen->deleteDayButton()->click();
    onlyDialog(screen)->findChild<AppButton*>(QStringLiteral("attendanceDeleteConfirm"))->click();
    QVERIFY(deleted.wait(kTimeoutMs));
    QVERIFY(!deleted.first().first().toBool());
    QCOMPARE(requestsOf(server(), kAttendancePath, QStringLiteral("delete_by_class")).size(), 1);
    QCOMPARE(attendance_ui::snackText(screen), QStringLiteral("فشل الحذف: لم ينفّذ الخادم الطلب"));
    QVERIFY(!attendance_ui::snackIsSuccess(screen));
    // A refused deletion does not load the sheet again, and the mark stays on screen because it
    // still exists on the server.
    QCOMPARE(requestsOf(server(), kReportPath, QStringLiteral("course_report")).size(), 1);
    QCOMPARE(counter(screen, "Present"), 1);
}

void TestAttendanceSheet::failedLoad_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("words");  // what the user reads: never the code or the server's state
    const QString unreadable = QStringLiteral("تعذرت قراءة رد الخادم");
    // The server gave a readable state other than done, so this counts as a refusal. The other
    // rows have no usable answer and are told as unreadable.
    QTest::newRow("a refusal") << QByteArray(R"({"state":"db_down"})") << "لم ينفّذ الخادم الطلب";
    QTest::newRow("data not a list") << QByteArray(R"({"state":"done","data":{"stud_id":"1"}})") << unreadable;
    // The list itself is fine, but without a state the answer cannot be taken as a success.
    QTest::newRow("no state") << QByteArray(R"({"data":[]})") << unreadable;
    // A list of anything but students (objects) is a failure, never an empty class.
    // Before: "لا يوجد طلاب في هذا الصف" with a save button and no retry.
    QTest::newRow("a list of false") << QByteArray(R"({"state":"done","data":[false]})") << unreadable;
    QTest::newRow("a list of numbers") << QByteArray(R"({"state":"done","data":[1,2]})") << unreadable;
    // One wrong entry fails the whole load here, while mergeRows on its own would merely skip it.
    // The check therefore comes before the merge.
    QTest::newRow("a student and a number") << QByteArray(R"({"state":"done","data":[{"stud_id":"7701"},2]})")
                                            << unreadable;
    // The shared reader's words for an answer that is not JSON.
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << QStringLiteral("تعذرت قراءة رد الخادم");
}

// A roster that does not load clears the rows of the date before: nothing
// of it is counted or saved; the retry button loads again.
void TestAttendanceSheet::failedLoad()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, words);
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    QCOMPARE(screen->rows().size(), 2);

    // Planted after the sheet has opened, so two rows are on screen when the next roster fails and
    // there is something to clear.
    server().setFault(kReportPath, admintest::answer(body));
    m_picker->nextDate = QDate(2026, 3, 10);
    screen->dateButton()->click();
    // Waits for the error and not for the end of loading: right after the click, a sheet that has
    // not begun to load would already look finished.
    QTRY_VERIFY_WITH_TIMEOUT(screen->loadError().has_value(), kTimeoutMs);
    QVERIFY(!screen->isLoading());
    QVERIFY(screen->rows().isEmpty());
    QCOMPARE(counter(screen, "None"), 0);
    QVERIFY(!screen->saveButton()->isEnabled());
    QCOMPARE(screen->shownBody(), AttendanceScreen::Body::Failure);
    QCOMPARE(screen->findChild<StateView*>(QStringLiteral("attendanceFailure"))->messageLabel()->text(),
             QStringLiteral("خطأ: ") + words);
    // The stored marks are not asked for without a roster.
    QCOMPARE(requestsOf(server(), kAttendancePath, QStringLiteral("list")).size(), 1);

    auto* retry = screen->findChild<AppButton*>(QStringLiteral("attendanceRetry"));
    QVERIFY(retry->isVisibleTo(screen));
    // The fault was used up by the failed load, so the retry gets a real answer. It has to ask for
    // the newly picked day and not for the one shown before.
    retry->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QVERIFY(!screen->loadError());
    QCOMPARE(screen->rows().size(), 2);
    QCOMPARE(requestsOf(server(), kReportPath, QStringLiteral("course_report")).last().formValue(
                 QStringLiteral("start_date")),
             kNextDay);
}

void TestAttendanceSheet::connectionFailuresInWords_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("words");
    // The shared reader's words.
    const QString unreachable = QStringLiteral("تعذر الاتصال بالإنترنت");
    // Here the server does receive the request and then closes without an answer. For the user
    // this reads the same as a connection that is dropped.
    Fault closed;
    closed.closeAfterRequest = true;
    QTest::newRow("dropped") << admintest::dropped() << unreachable;
    QTest::newRow("closed after the request") << closed << unreachable;
    QTest::newRow("status 500 page") << admintest::answer("<html>HTTP/1.1 500 Internal Server Error</html>", 500)
                                     << QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066500\u2069)");
    // The body holds a state of its own, but the 401 decides the words: the session is over,
    // rather than the request refused.
    QTest::newRow("session ended") << admintest::answer(R"({"state":"expired"})", 401)
                                   << QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
}

// Whatever the connection does, the sheet tells it in the user's words: no
// error or exception name, status line or reader's reason.
void TestAttendanceSheet::connectionFailuresInWords()
{
    QFETCH(Fault, fault);
    QFETCH(QString, words);
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    server().setFault(kReportPath, fault);
    // The first load succeeded; picking another day is what makes the sheet run into the fault.
    m_picker->nextDate = QDate(2026, 3, 10);
    screen->dateButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(screen->loadError().has_value(), kTimeoutMs);
    const QString shown = screen->findChild<StateView*>(QStringLiteral("attendanceFailure"))->messageLabel()->text();
    // Matches class names such as SocketError, status lines, addresses and library phrases, in
    // case any is pasted into the sentence. It is static so that the pattern is compiled once for
    // all rows.
    static const QRegularExpression connectionWords(
        QStringLiteral("Exception|[a-z]Error\\b|HTTP/|://|server replied|too large|JSON|Remote|Host"));
    // Checked before the exact comparison, so technical wording is reported together with the text
    // that was shown.
    QVERIFY2(!connectionWords.match(shown).hasMatch(), qPrintable(shown));
    QCOMPARE(shown, QStringLiteral("خطأ: ") + words);
}

void TestAttendanceSheet::registration()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}}));
    registerAttendanceSheet();
    QVERIFY(screens::has(QStringLiteral("AttendanceScreen")));
    // The course travels as JSON text in the parameters. Text that is no JSON, an array instead of
    // an object, and a missing entry must each give no screen rather than one with an empty
    // course.
    QVERIFY(!screens::make(QStringLiteral("AttendanceScreen"), {{QStringLiteral("course"), QStringLiteral("not json")}}));
    QVERIFY(!screens::make(QStringLiteral("AttendanceScreen"), {{QStringLiteral("course"), QStringLiteral("[1]")}}));
    QVERIFY(!screens::make(QStringLiteral("AttendanceScreen"), {}));

    QWidget* made = screens::make(QStringLiteral("AttendanceScreen"),
                                  {{QStringLiteral("course"), json::dumpText(courseRow(QStringLiteral("3")))}});
    auto* screen = qobject_cast<AttendanceScreen*>(made);
    QVERIFY(screen);
    QCOMPARE(screen->course().courseId, kCourseId);
    QCOMPARE(screen->title(), screen->course().subjectTitle());
    // The screen made by the registry is shown like any other, which checks that it also loads its
    // class and not only carries the right title.
    admintest::pushOver(*m_world, screen);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
    QCOMPARE(namesOf(screen->rows()), QStringList{QStringLiteral("Amal")});
}

} // namespace attendance_sheet_test

using attendance_sheet_test::TestAttendanceSheet;

VELMORA_TEST_MAIN(TestAttendanceSheet)
// Marks not saved yet are asked about before another day's sheet replaces
// them. Before: picking a day reloaded the sheet and the marks were gone.
void TestAttendanceSheet::anotherDayAsksFirst()
{
    QVERIFY(makeWorld(QStringLiteral("staff"), {{"7701", "Amal"}, {"7702", "Badr"}}));
    AttendanceScreen* screen = openSheet();
    QVERIFY(screen);
    const QDate shown = screen->sheetDate();
    const AttendanceMark before = screen->rows().first().status;
    // Picks a mark that surely differs from the current one, otherwise the sheet would have
    // nothing unsaved and no question would appear. An unmarked student becomes absent.
    screen->setMark(0, before == AttendanceMark::Absent ? AttendanceMark::Present : AttendanceMark::Absent);
    m_picker->nextDate = shown.addDays(1);
    screen->pickDate();
    // Waits for the picker's answer first, so that the check of the date below does not pass
    // merely because no day had been picked yet.
    QTRY_COMPARE(m_picker->answered, 1);
    ConfirmationDialog* question = nullptr;
    QTRY_VERIFY((question = leavequestion::shown(m_world->window.get())));
    // While the question is open the sheet must still be on its old day.
    QCOMPARE(screen->sheetDate(), shown);

    // Staying keeps the marks and the day.
    question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    QCOMPARE(screen->sheetDate(), shown);
    QVERIFY(screen->rows().first().status != before);

    // Leaving them opens the day picked.
    screen->pickDate();
    // The picker still holds the same next day, so the second pick asks for 10 March again. The
    // count of 2 shows that this is a new answer and not the first one.
    QTRY_COMPARE(m_picker->answered, 2);
    QTRY_VERIFY((question = leavequestion::shown(m_world->window.get())));
    question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    QTRY_COMPARE(screen->sheetDate(), shown.addDays(1));
}

#include "tst_attendancesheet.moc"
