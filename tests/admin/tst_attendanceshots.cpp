// Pictures of the attendance screens against the local school server, saved
// as test artifacts: the course list and the course management of the sample
// teacher, the daily sheet with a few marks set, and the report tabs.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceManage.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/ReportFormat.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/CourseReportTab.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/Attendance/TeacherReportTab.h"

#include <QSignalSpy>

namespace attendanceshots_test {

using hometest::save;
using hometest::settle;

// Limit for the waits on the server. The QTRY macros poll and go on as soon as their condition
// holds, so a generous value costs time just where a test is about to fail.
constexpr int kTimeoutMs = 20000;

// Page "sheet" with theme "dark" gives "attendance-sheet-ar-dark.png". The "ar" is fixed in the
// pattern and has to agree with the language the tests pass to start().
QString shotName(const QString& page, const QString& theme)
{
    return QStringLiteral("attendance-%1-ar-%2.png").arg(page, theme);
}

class TestAttendanceShots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Qt Test runs this after each data row, also when a check has failed, so the fixture is
    // finished before the next row starts it with another account, theme or size.
    void cleanup() { m_shots.finish(); }
    void courses_data();
    void courses();
    void sheet_data();
    void sheet();
    void reports_data();
    void reports();

private:
    hometest::ScreenshotFixture m_shots;
};

void TestAttendanceShots::courses_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("manage");
    // The two rows take each screen once and each theme once, not the four combinations.
    QTest::newRow("list") << "light" << false;
    QTest::newRow("manage-dark") << "dark" << true;
}

void TestAttendanceShots::courses()
{
    QFETCH(QString, theme);
    QFETCH(bool, manage);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), theme, QSize(1024, 860)), "the local school server");
    QWidget* page = nullptr;
    if (manage) {
        auto* screen = m_shots->show(new CourseManage());
        // Both halves are needed: a screen that has stopped loading may still have no rows, and
        // the picture is meant to show some.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && !screen->courseRows().isEmpty(), kTimeoutMs);
        page = screen;
    } else {
        auto* home = m_shots->show(new AttendanceManage());
        // The overview page holds the list as a child. Loading and rows are asked of the child,
        // while the picture is taken of the whole page.
        auto* list = home->findChild<CoursesScreen*>();
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && !list->courseRows().isEmpty(), kTimeoutMs);
        page = home;
    }
    settle(page, 300);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(manage ? QStringLiteral("course-manage") : QStringLiteral("courses"), theme));
}

void TestAttendanceShots::sheet_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

// The sample teacher's first course, three students marked three ways.
void TestAttendanceShots::sheet()
{
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), theme, QSize(1024, 900)), "the local school server");
    // The course is written out here, so the sheet opens without going through the course list.
    // The literal must stay valid JSON, as the parse result is dereferenced at once.
    const Json row = *json::parse(QByteArrayView(R"({"cour_id":"1","subject":"3","day":"الأحد","date_start":"08:00:00",)"
                                                 R"("date_end":"08:45:00","teacher":"3","teacher_name":"Mr. Omar Saleh","class":"5"})"));
    auto* page = m_shots->show(new AttendanceScreen(Course::fromJson(row)));
    // Three rows at least, because the marks below go to indexes 0, 1 and 2.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->rows().size() >= 3, kTimeoutMs);
    page->setMark(0, AttendanceMark::Present);
    page->setMark(1, AttendanceMark::Absent);
    page->setMark(2, AttendanceMark::Excused);
    settle(page, 400);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(QStringLiteral("sheet"), theme));
}

void TestAttendanceShots::reports_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("theme");
    // The number is the tab's index on the report screen; reports() takes 2 as the teacher's
    // report and the other value as the course report.
    QTest::newRow("course") << 1 << "light";
    QTest::newRow("teacher-dark") << 2 << "dark";
}

// The report tabs as they open, on the default range of the last 30 days.
void TestAttendanceShots::reports()
{
    QFETCH(int, tab);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(1024, 900)), "the local school server");
    auto* page = m_shots->show(new ReportScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    page->setCurrentTab(tab);
    // Waited for again, since changing the tab may start a load of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    if (tab == 2) {
        // The sample teacher, whose courses hold the sample marks.
        TeacherReportTab* teachers = page->teacherTab();
        QVERIFY(teachers);
        // Stays -1 when no teacher has the id "3", which the check after the loop turns into a
        // failure instead of selecting a wrong row.
        int index = -1;
        for (int i = 0; i < teachers->teachers().size(); ++i) {
            if (teachers->teachers().at(i).id == QLatin1String("3"))
                index = i;
        }
        QVERIFY(index >= 0);
        // The spy exists before search() is called, so a report that finishes at once is counted
        // too.
        QSignalSpy finished(teachers, &TeacherReportTab::reportFinished);
        teachers->selectTeacher(index);
        teachers->search();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kTimeoutMs);
        // The signal tells that the search has ended, not that it succeeded, so the error is
        // looked at separately.
        QVERIFY(!teachers->error().has_value());
    } else {
        CourseReportTab* courses = page->courseTab();
        QVERIFY(courses && !courses->courses().isEmpty());
        QSignalSpy finished(courses, &CourseReportTab::reportFinished);
        courses->selectCourse(0);
        courses->search();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kTimeoutMs);
        QVERIFY(!courses->error().has_value());
    }
    settle(page, 400);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(tab == 2 ? QStringLiteral("report-teacher") : QStringLiteral("report-course"), theme));
}

} // namespace attendanceshots_test

using attendanceshots_test::TestAttendanceShots;

VELMORA_TEST_MAIN(TestAttendanceShots)
#include "tst_attendanceshots.moc"
