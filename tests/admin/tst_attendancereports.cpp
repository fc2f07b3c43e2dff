// The attendance reports on a fixed clock against the local school server:
// the date texts and the default range, the course tab's rates (mean,
// rounding, colours) and order, the teacher list, the teacher report's tiles
// and weekday names, the student tab's roster and picker, the range picker,
// the requests as the server received them, answers for an earlier choice
// dropped, and failures and malformed answers shown in the error box.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/CourseReportTab.h"
#include "Admin/Attendance/DateRangePicker.h"
#include "Admin/Attendance/ReportFormat.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/Attendance/ReportWidgets.h"
#include "Admin/Attendance/StudentPickerSheet.h"
#include "Admin/Attendance/StudentReportTab.h"
#include "Admin/Attendance/TeacherReportTab.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace attendance_reports_test {

using namespace attendance_report;

// All three reports go through this one path and differ only in the "action" field. The student
// tab's roster is read with a course_report request too, so a fault set on the path hits whichever
// of these requests comes next. Tests that want a student report to fail therefore load the roster
// first.
const QString kReportPath = QStringLiteral("API/Admin_kw/Attendance/report.php");
const QString kCoursesPath = QStringLiteral("API/Admin_kw/Attendance/courses.php");
// An upper bound, not a delay: each wait ends as soon as its condition holds, so the value costs
// time only when a test fails. It has to outlast the slowest answer a test asks the server for.
constexpr int kTimeoutMs = 20000;

Json text(const QString& value)
{
    return Json(json::toStd(value));
}

// A braced list whose elements are all pairs starting with a string becomes a JSON object, so
// {{"a", 1}} is a map here. An empty list has to be written as Json::array() to reach the server's
// answer as [].
QByteArray bodyOf(const Json& value)
{
    return json::dump(value);
}

// No name leaves the "teacher_name" key out, while "" stores an empty name. teacherList needs both
// cases, because they lead to different entries. Subject and day are fixed, as that test compares
// only teacher ids and names.
Course course(const char* id, const char* teacher, std::optional<const char*> name)
{
    Json row = {{"cour_id", id}, {"subject", "3"}, {"day", "الأحد"}, {"teacher", teacher}};
    if (name)
        row["teacher_name"] = *name;
    return Course::fromJson(row);
}

// The labels named name under widget that are shown, their texts without
// direction marks.
QStringList textsOf(const QWidget* widget, const QString& name)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>(name)) {
        // Visibility is asked relative to the window, so a label inside a collapsed or hidden part
        // is left out even though findChildren finds it. A test that reads texts from a collapsed
        // tile has to open the tile first, or it gets an empty list.
        if (label->isVisibleTo(widget->window()))
            texts.append(admintest::plain(label->text()));
    }
    return texts;
}

// Qt Test runs every private slot as a test, apart from init, cleanup and the _data functions,
// which supply the rows for the slot of the same name. The helpers therefore sit in the plain
// private section. Each test, and each data row, gets its own world and clock, so marks and faults
// do not carry over.
class TestAttendanceReports : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with services(), which the screens' default dates depend on. No test moves it, so
    // "today" is 31 March 2026 throughout and "tomorrow" is 1 April.
    std::shared_ptr<FixedClock> m_clock;

    SchoolServer& server() { return m_world->server(); }

    // The server's record for the path mixes roster and report requests, so they are told apart by
    // the "action" form field. The order of the record is kept, which lets a test read at(0) as
    // the earlier request and at(1) as the later one. The list is a copy and does not grow with
    // requests made afterwards.
    QList<RecordedRequest> reportRequests(const QString& action)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server().requestsTo(kReportPath)) {
            if (request.formValue(QStringLiteral("action")) == action)
                found.append(request);
        }
        return found;
    }

    // Writes directly into the server's data, so it has to be called before the request that
    // should find the mark. The time is the same for every mark, and studentReport reads it back
    // as "2026-03-10 08:10:00". The default note is JSON null, not an empty text.
    void storeMark(const char* course, const char* date, const char* student, const char* type, const char* bad = "0",
                   const Json& note = nullptr)
    {
        server().data().value("attendance")["marks"].push_back({{"course", course},
                                                                {"date", date},
                                                                {"user", student},
                                                                {"a_type", type},
                                                                {"isBehaviorBad", bad},
                                                                {"participation", note},
                                                                {"time", "08:10:00"}});
    }

    // The report screen over a first page, once its courses have loaded.
    ReportScreen* openScreen()
    {
        // Null means the loading did not end in time. Callers check it themselves, since a QVERIFY
        // in here would only leave this helper. A screen whose course list failed also counts as
        // loaded and is returned, which courseListFailure relies on.
        auto* screen = admintest::pushOver(*m_world, new ReportScreen);
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeoutMs))
            return nullptr;
        return screen;
    }

    // Switches by a tap on the tab button, as a user would. The cast gives null when the page in
    // front is of another type, so callers verify the result. A page starts afresh when its tab is
    // opened again, so a pointer to a tab must not be used after switching away from it.
    template <class Tab>
    Tab* showTab(ReportScreen* screen, int tab)
    {
        hometest::tap(screen->tabButton(tab));
        return qobject_cast<Tab*>(screen->currentTabPage());
    }

    // Gives the position of a course in the tab's own list, which is also its index in the course
    // field. An unknown id gives -1, the index the field reports when nothing is chosen.
    static int courseIndex(const QList<Course>& courses, const QString& id)
    {
        for (int index = 0; index < courses.size(); ++index) {
            if (courses.at(index).courseId == id)
                return index;
        }
        return -1;
    }

    // Teachers are looked up by id because the list is sorted by name, so their positions say
    // nothing about their ids. The result is used both for selectTeacher() and as the index in the
    // teacher field.
    static int teacherIndex(const TeacherReportTab* tab, const QString& id)
    {
        for (int index = 0; index < tab->teachers().size(); ++index) {
            if (tab->teachers().at(index).id == id)
                return index;
        }
        return -1;
    }

private slots:
    // Runs before every test function and every data row. When the world is not ready the QVERIFY2
    // fails here, and Qt Test then skips the test body instead of letting it use a half-built
    // world.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // 31 March, noon: the default range starts on 1 March.
        m_clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 31), QTime(12, 0)));
        // The clock has to be in place before a test opens its screen, as the tabs' default ranges
        // are expected to follow from it. With the real date the request bodies compared below
        // would change from day to day.
        services().setClock(m_clock);
    }

    // Runs after failed tests as well. The clock and the screen registry outlive a single test, so
    // both are reset here. Without the last call, the name registered by registeredByName would
    // still be there for the tests that follow.
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
        screens::unregisterScreen(QStringLiteral("ReportScreen"));
    }

    // ------------------------------------------------------------------
    // Texts and numbers

    void fmtDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded month and day") << QDate(2026, 3, 5) << "2026-03-05";
        QTest::newRow("two-digit month and day") << QDate(2025, 12, 31) << "2025-12-31";
        // Only month and day are padded to two digits. The year is written as it is, so 999 stays
        // three digits long and does not become 0999.
        QTest::newRow("short year without zeros") << QDate(999, 1, 2) << "999-01-02";
        QTest::newRow("last pickable") << QDate(2100, 1, 1) << "2100-01-01";
    }

    void fmtDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        // The namespace is needed because this slot has the same name as the function under test,
        // and inside the class the plain name would find the slot. The calls in meanRate() and
        // dayName() are qualified for the same reason.
        QCOMPARE(attendance_report::fmtDate(date), expected);
    }

    void defaultRangeOnEveryTab()
    {
        // The range starts 30 days before the given day. From 31 March that happens to be the
        // first of the month, so this date alone could not tell "30 days back" from "since the
        // first of the month". The second case below does.
        const DateRange range = defaultRange(m_clock->now());
        QCOMPARE(range.start, QDate(2026, 3, 1));
        QCOMPARE(range.end, QDate(2026, 3, 31));
        // From 1 March 2026, 28 days back is 1 February and two more give 30 January. The time is
        // one second before midnight, which shows that the time of day shifts neither end of the
        // range.
        const DateRange march = defaultRange(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
        QCOMPARE(march.start, QDate(2026, 1, 30));
        QCOMPARE(march.end, QDate(2026, 3, 1));

        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        const QString expected = QStringLiteral("2026-03-01   →   2026-03-31");
        // The student tab is in front when the screen opens, so it is read without a switch. The
        // other two are opened in turn, and each one's range button is read while its tab is still
        // the current one.
        QCOMPARE(admintest::plain(screen->studentTab()->rangeButton()->text()), expected);
        auto* courses = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(courses);
        QCOMPARE(admintest::plain(courses->rangeButton()->text()), expected);
        auto* teachers = showTab<TeacherReportTab>(screen, ReportScreen::TeacherTab);
        QVERIFY(teachers);
        QCOMPARE(admintest::plain(teachers->rangeButton()->text()), expected);
    }

    void meanRate_data()
    {
        QTest::addColumn<QList<double>>("rates");  // negative: the row has no rate
        QTest::addColumn<qint64>("expected");
        // The sum is 235, and 235 / 3 is 78.33, which rounds down to 78. The rows of
        // courseTabRowsAndSummary use the same three rates and expect the same mean in the summary
        // bar.
        QTest::newRow("70, 75, 90") << QList<double>{70, 75, 90} << qint64(78);
        QTest::newRow("a mean of 78.5 rounds up") << QList<double>{78.5} << qint64(79);
        // 157 / 2 is exactly 78.5, and the half goes up to 79. The row above reaches the same half
        // with a single rate, so the rounding is checked both with and without a division by more
        // than one.
        QTest::newRow("77 and 80 give 78.5") << QList<double>{77, 80} << qint64(79);
        // The row without a rate stays in the divisor: (0 + 100) / 2 is 50. Leaving it out of the
        // count would give 100.
        QTest::newRow("a missing rate counts as 0") << QList<double>{-1, 100} << qint64(50);
        // With no rows there is nothing to divide by, and the mean is defined as 0. The summary
        // bar shows this value for a course without students.
        QTest::newRow("no rows") << QList<double>{} << qint64(0);
    }

    void meanRate()
    {
        QFETCH(QList<double>, rates);
        QFETCH(qint64, expected);
        QList<Json> rows;
        for (double rate : rates) {
            Json row = {{"stud_name", "x"}};
            if (rate >= 0)
                row["attendance_rate"] = rate;
            rows.append(row);
        }
        QCOMPARE(attendance_report::meanRate(rows), expected);
        // Halves move away from zero on both sides, so -0.5 becomes -1 and not 0, and 2.5 becomes
        // 3, where rounding to even would give 2. These three checks do not depend on the data row
        // and simply repeat with each one.
        QCOMPARE(roundHalfAway(-0.5), qint64(-1));
        QCOMPARE(roundHalfAway(2.5), qint64(3));
        QCOMPARE(roundHalfAway(2.49), qint64(2));
    }

    void rateColours_data()
    {
        QTest::addColumn<Json>("rate");  // null: the row has no rate
        QTest::addColumn<QColor>("colour");
        // Both limits belong to the better colour: exactly 80 is still green and exactly 50 still
        // amber, while 79.9 and 49.9 fall to the next one. The rate is compared unrounded, as 79.9
        // would otherwise count as 80.
        QTest::newRow("80 is green") << Json(80) << QColor(0x2E, 0x7D, 0x32);
        QTest::newRow("79.9 is amber") << Json(79.9) << QColor(0xF9, 0xA8, 0x25);
        QTest::newRow("50 is amber") << Json(50) << QColor(0xF9, 0xA8, 0x25);
        QTest::newRow("49.9 is red") << Json(49.9) << QColor(0xC6, 0x28, 0x28);
        QTest::newRow("missing is red") << Json() << QColor(0xC6, 0x28, 0x28);
        // A rate sent as text is not converted. It counts as no rate at all, so "95" gets the
        // colour of a missing rate and not green.
        QTest::newRow("a text is red") << Json("95") << QColor(0xC6, 0x28, 0x28);
    }

    void rateColours()
    {
        QFETCH(Json, rate);
        QFETCH(QColor, colour);
        Json row = {{"stud_name", "x"}};
        // A null leaves the key out altogether, so the "missing" row tests an absent
        // "attendance_rate" and not one stored as null.
        if (!rate.is_null())
            row["attendance_rate"] = rate;
        QCOMPARE(rateColour(rateOf(row)), colour);
    }

    void courseTabRowsAndSummary()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(tab);
        // Without a chosen course there is nothing to ask for, so the button starts disabled.
        // Choosing a course in the field is enough to enable it, as the range already has its
        // default.
        QVERIFY(!tab->searchButton()->isEnabled());
        tab->courseField()->setCurrentIndex(courseIndex(tab->courses(), QStringLiteral("1")));
        QVERIFY(tab->searchButton()->isEnabled());
        // The server's order is not the shown one.
        const Json rows = Json::array({
            {{"stud_id", "3"}, {"stud_name", "Zaid"}, {"present_count", 7}, {"absent_count", 3}, {"attendance_rate", 70}},
            {{"stud_id", "1"}, {"stud_name", "Ali"}, {"present_count", "9"}, {"absent_count", 1}, {"excused_count", 0},
             {"attendance_rate", 90}},
            {{"stud_id", "2"}, {"stud_name", "Huda"}, {"present_count", 6}, {"absent_count", 2}, {"attendance_rate", 75}},
        });
        // The fixed answer replaces only what the server sends back. The request itself is still
        // recorded, which is why its body can be compared further down.
        server().setFault(kReportPath, admintest::answer(bodyOf({{"state", "done"}, {"data", rows}})));
        // The spy has to exist before the press, since it counts only signals sent after it was
        // made. The other tests create theirs before the triggering call for the same reason.
        QSignalSpy finished(tab, &CourseReportTab::reportFinished);
        admintest::press(tab->searchButton());
        // These checks run before control returns to the event loop, so the answer cannot have
        // been handled yet. The waiting state must be set by the press itself, and the disabled
        // button keeps a second press from sending another request.
        QVERIFY(tab->isSearching());
        QCOMPARE(tab->searchButton()->text(), QStringLiteral("جارِ البحث..."));
        QVERIFY(!tab->searchButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(tab->searchButton()->text(), QStringLiteral("عرض التقرير"));

        const QList<RecordedRequest> requests = reportRequests(QStringLiteral("course_report"));
        QCOMPARE(requests.size(), 1);
        // The whole body is compared, so the order of the fields counts as well as their values.
        // The dates are the default range of the fixed clock, written by fmtDate.
        QCOMPARE(requests.first().body,
                 QByteArray("action=course_report&course=1&start_date=2026-03-01&end_date=2026-03-31&code=25-26"));

        // Held here: rows() returns a copy, gone before a loop over its inside.
        const std::optional<QList<Json>> shown = tab->rows();
        QVERIFY(shown.has_value());
        QStringList names;
        for (const Json& row : *shown)
            names.append(textOf(row, "stud_name"));
        QCOMPARE(names, (QStringList{QStringLiteral("Ali"), QStringLiteral("Huda"), QStringLiteral("Zaid")}));
        QCOMPARE(textsOf(tab->resultView(), QStringLiteral("courseReportName")), names);
        QCOMPARE(textsOf(tab->resultView(), QStringLiteral("courseReportRate")),
                 (QStringList{QStringLiteral("90%"), QStringLiteral("75%"), QStringLiteral("70%")}));
        QStringList colours;
        QList<int> tagCounts;
        for (QWidget* card : admintest::cards(tab->resultView(), QStringLiteral("courseReportRow"))) {
            colours.append(card->property("rateColour").toString());
            // The tag depends on the key being there and not on its value: Ali's "excused_count"
            // is 0 and still gives a third tag, while Huda and Zaid have no such key and get two.
            tagCounts.append(int(card->findChildren<QLabel*>(QStringLiteral("reportTag")).size()));
        }
        QCOMPARE(colours, (QStringList{QStringLiteral("#2E7D32"), QStringLiteral("#F9A825"), QStringLiteral("#F9A825")}));
        // Only the row with "excused_count" has a third tag.
        QCOMPARE(tagCounts, (QList<int>{3, 2, 2}));
        auto* bar = tab->resultView()->findChild<QWidget*>(QStringLiteral("courseSummaryBar"));
        QVERIFY(bar);
        QCOMPARE(bar->property("meanRate").toLongLong(), 78);
        QStringList values;
        for (QWidget* box : bar->findChildren<QWidget*>(QStringLiteral("reportMiniStat")))
            values.append(box->property("value").toString());
        // The first box holds the number of rows and the second the rounded mean of 90, 75 and 70.
        // It is 78.33 before rounding, and the bar keeps it as the plain number 78 while the box
        // adds the percent sign.
        QCOMPARE(values, (QStringList{QStringLiteral("3"), QStringLiteral("78%")}));

        // Another course only changes the choice: the rows stay until the next request.
        tab->courseField()->setCurrentIndex(courseIndex(tab->courses(), QStringLiteral("2")));
        QCOMPARE(tab->rows()->size(), 3);
    }

    // An empty list is a proper answer and not a failure. The message takes the place of the rows,
    // but the summary bar is still built, with a mean of 0. The teacher report differs: without
    // rows it has no summary card.
    void courseTabEmptyRows()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(tab);
        tab->selectCourse(0);
        server().setFault(kReportPath, admintest::answer(bodyOf({{"state", "done"}, {"data", Json::array()}})));
        QSignalSpy finished(tab, &CourseReportTab::reportFinished);
        tab->search();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(textsOf(tab->resultView(), QStringLiteral("courseReportEmpty")),
                 QStringList{QStringLiteral("لا يوجد طلاب في هذا الكورس")});
        auto* bar = tab->resultView()->findChild<QWidget*>(QStringLiteral("courseSummaryBar"));
        QVERIFY(bar);
        QCOMPARE(bar->property("meanRate").toLongLong(), 0);
    }

    // ------------------------------------------------------------------
    // Teachers

    void teacherList()
    {
        // Each course covers one case. Course 1 has a name but no teacher id and is left out.
        // Teacher 5 appears twice and keeps the first name, "Zaid". Teacher 7 has no name and is
        // listed under the id. Teacher 8 has an empty name, which stays empty and is not replaced
        // by the id.
        const QList<Course> courses{course("1", "", "Nobody"),          course("2", "5", "Zaid"),
                                    course("3", "7", std::nullopt),      course("4", "5", "Another name"),
                                    course("5", "9", "سامي"),            course("6", "6", "Ahmad"),
                                    course("7", "8", "")};
        const QList<TeacherOption> teachers = buildTeachers(courses);
        QStringList ids;
        QStringList names;
        for (const TeacherOption& teacher : teachers) {
            ids.append(teacher.id);
            names.append(teacher.name);
        }
        // An empty name sorts first, digits before Latin letters, Arabic last.
        QCOMPARE(ids, (QStringList{QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5"),
                                   QStringLiteral("9")}));
        QCOMPARE(names, (QStringList{QString(), QStringLiteral("7"), QStringLiteral("Ahmad"), QStringLiteral("Zaid"),
                                     QStringLiteral("سامي")}));
        // In UTF-16 the second character starts with the surrogate 0xD83D, which is below 0xFFFD,
        // so comparing code units would put it first. By code point 0x1F600 is the larger one, and
        // that is the order required here.
        QVERIFY(codePointLess(QStringLiteral("\uFFFD"), QString::fromUcs4(U"\U0001F600")));

        // The tab lists the teachers of the server's courses the same way.
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<TeacherReportTab>(screen, ReportScreen::TeacherTab);
        QVERIFY(tab);
        QStringList shown;
        for (int index = 0; index < tab->teacherField()->count(); ++index)
            shown.append(tab->teacherField()->itemText(index));
        QCOMPARE(shown, (QStringList{QStringLiteral("Mr. Omar Saleh"), QStringLiteral("Ms. Lina Adel"),
                                     QStringLiteral("أستاذ علي جواد"), QStringLiteral("ست هدى كريم")}));
        // No teacher is chosen in advance, although the list is filled. The search stays disabled
        // until the user picks one.
        QVERIFY(!tab->searchButton()->isEnabled());
    }

    void dayName_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a Monday") << "2026-03-02" << "الاثنين";
        QTest::newRow("a Sunday") << "2026-03-08" << "الأحد";
        QTest::newRow("a Friday") << "2026-03-06" << "الجمعة";
        // Only the date part decides, so a time after it does no harm. A text that is no date, or
        // a day the calendar does not have such as 30 February, gives an empty name and no error.
        QTest::newRow("with a time") << "2026-03-07T08:00:00" << "السبت";
        QTest::newRow("not a date") << "yesterday" << "";
        QTest::newRow("no such day") << "2026-02-30" << "";
        QTest::newRow("empty") << "" << "";
    }

    void dayName()
    {
        QFETCH(QString, date);
        QFETCH(QString, expected);
        QCOMPARE(attendance_report::dayName(date), expected);
    }

    void teacherTiles()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<TeacherReportTab>(screen, ReportScreen::TeacherTab);
        QVERIFY(tab);
        tab->teacherField()->setCurrentIndex(teacherIndex(tab, QStringLiteral("3")));
        // Behaviour and note are passed as Json and not as text, so the rows can hold the flag as
        // "1", 1, "0" or 0 and the note as a text, an empty text or null. The date, type and
        // student name vary freely, while the times stay fixed.
        const auto row = [](const char* course, const char* subject, const char* date, const char* type, const char* name,
                            Json bad, Json note) {
            return Json{{"cour_id", course}, {"subject_id", subject}, {"day", "الأحد"}, {"date_start", "08:00:00"},
                        {"date", date},      {"a_type", type},        {"stud_name", name}, {"time", "08:10:00"},
                        {"participation", note}, {"isBehaviorBad", bad}};
        };
        // The rows are mixed on purpose. Course 11 sits between rows of course 10, and the second
        // row for 2 March comes after the one for 9 March, so grouping cannot rely on neighbouring
        // rows. The type "late" is none of the three known ones.
        const Json rows = Json::array({row("10", "3", "2026-03-02", "حضور", "Ali", "1", ""),
                                       row("11", "7", "2026-03-03", "غياب", "Huda", 0, nullptr),
                                       row("10", "3", "2026-03-09", "مجاز", "Sara", 1, "قرأ"),
                                       row("10", "3", "2026-03-02", "late", "Zaid", "0", nullptr)});
        // No summary: the total is the number of rows, the rest 0.
        server().setFault(kReportPath, admintest::answer(bodyOf({{"state", "done"}, {"data", rows}})));
        QSignalSpy finished(tab, &TeacherReportTab::reportFinished);
        admintest::press(tab->searchButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        const QList<RecordedRequest> requests = reportRequests(QStringLiteral("teacher_report"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body,
                 QByteArray("action=teacher_report&teacher=3&start_date=2026-03-01&end_date=2026-03-31&code=25-26"));

        QWidget* result = tab->resultView();
        // The rows carry no teacher name, so the name in the summary has to come from the teacher
        // chosen in the field.
        QCOMPARE(textsOf(result, QStringLiteral("teacherSummaryName")), QStringList{QStringLiteral("Mr. Omar Saleh")});
        QCOMPARE(textsOf(result, QStringLiteral("teacherCourseCount")), QStringList{QStringLiteral("عدد الكورسات: 2")});
        QStringList stats;
        for (QWidget* box : result->findChildren<QWidget*>(QStringLiteral("reportStat")))
            stats.append(box->property("label").toString() + QLatin1Char('=') + box->property("value").toString());
        // The three lower counts are not worked out from the rows: there is one row of each type,
        // yet without a summary they show 0. Only the total falls back to the number of rows.
        QCOMPARE(stats, (QStringList{QStringLiteral("الإجمالي=4"), QStringLiteral("حضور=0"), QStringLiteral("غياب=0"),
                                     QStringLiteral("مجاز=0")}));
        QCOMPARE(textsOf(result, QStringLiteral("teacherSummaryRate")), QStringList{QStringLiteral("نسبة الحضور: 0%")});

        // Courses A, B, A: two tiles, A first with its three rows.
        QList<QWidget*> tiles = result->findChildren<QWidget*>(QStringLiteral("teacherCourseTile"));
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(tiles.at(0)->property("courseId").toString(), QStringLiteral("10"));
        QCOMPARE(tiles.at(1)->property("courseId").toString(), QStringLiteral("11"));
        // The lines are counted while the tile is still collapsed. findChildren also returns
        // hidden widgets, so this shows that the lines are built at once and only revealed later.
        QCOMPARE(tiles.at(0)->findChildren<QWidget*>(QStringLiteral("teacherStudentLine")).size(), 3);
        // The rows give only the subject id "3", so the title has to be looked up among the
        // subject names the app already knows.
        QCOMPARE(textsOf(tiles.at(0), QStringLiteral("teacherCourseTitle")), QStringList{QStringLiteral("Mathematics")});
        QStringList tags;
        for (QLabel* tag : tiles.at(0)->findChild<QWidget*>(QStringLiteral("teacherCourseHeader"))
                               ->findChildren<QLabel*>(QStringLiteral("reportTag")))
            tags.append(tag->text());
        // "late" is counted in none of the three.
        QCOMPARE(tags, (QStringList{QStringLiteral("حضور 1"), QStringLiteral("غياب 0"), QStringLiteral("مجاز 1")}));
        // The rows have a start time but no end time, and a dash stands in its place so that the
        // line keeps its form.
        QCOMPARE(textsOf(tiles.at(0), QStringLiteral("teacherCourseWhen")),
                 QStringList{QStringLiteral("الأحد • 08:00:00 - —")});

        // Collapsed at first; a tap on the header shows the date blocks.
        auto* body = tiles.at(0)->findChild<QWidget*>(QStringLiteral("teacherCourseBody"));
        QVERIFY(!body->isVisibleTo(tiles.at(0)));
        // Clicked on the header itself: the result view was only just built,
        // so a click placed through the window could land on a stale layout.
        QTest::mouseClick(tiles.at(0)->findChild<QWidget*>(QStringLiteral("teacherCourseHeader")), Qt::LeftButton);
        QVERIFY(body->isVisibleTo(tiles.at(0)));
        const QList<QWidget*> blocks = body->findChildren<QWidget*>(QStringLiteral("teacherDateBlock"));
        // Course 10 has three rows on two days. Ali's and Zaid's rows for 2 March share a block
        // even though Sara's for 9 March lies between them in the answer, and the block for the
        // earlier row comes first.
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0)->property("date").toString(), QStringLiteral("2026-03-02"));
        QCOMPARE(textsOf(blocks.at(0), QStringLiteral("teacherDateTitle")),
                 QStringList{QStringLiteral("الاثنين • 2026-03-02")});
        QStringList bare;
        for (QLabel* tag : blocks.at(0)->findChildren<QLabel*>(QStringLiteral("reportTag")))
            bare.append(tag->text());
        // Inside a date block the tags carry the bare number without the word. On 2 March there is
        // Ali's attendance and Zaid's "late", which is again counted nowhere, so the three numbers
        // add up to less than the block's two lines.
        QCOMPARE(bare, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));

        // Details: time, note and behaviour as they apply; red only with bad behaviour.
        QStringList details;
        QList<bool> red;
        for (QLabel* label : body->findChildren<QLabel*>(QStringLiteral("teacherStudentDetails"))) {
            details.append(label->text());
            red.append(label->property("bad").toBool());
        }
        // The order follows the date blocks: Ali and Zaid on 2 March, then Sara on 9 March. The
        // flag counts as set both as the text "1" and as the number 1, and "0" does not. Ali's
        // empty note adds nothing to the line, just like Zaid's null.
        QCOMPARE(details, (QStringList{QStringLiteral("08:10:00 • سلوك سيئ"), QStringLiteral("08:10:00"),
                                       QStringLiteral("08:10:00 • مشاركة: قرأ • سلوك سيئ")}));
        QCOMPARE(red, (QList<bool>{true, false, true}));
        const QList<QWidget*> lines = body->findChildren<QWidget*>(QStringLiteral("teacherStudentLine"));
        auto* lateBadge = lines.at(1)->findChild<QLabel*>(QStringLiteral("reportBadge"));
        QCOMPARE(lateBadge->property("icon").toString(), QStringLiteral("help"));
        QCOMPARE(colourForAType(QStringLiteral("late")), attendance_ui::kUnmarkedColour);
    }

    void teacherNoRows()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<TeacherReportTab>(screen, ReportScreen::TeacherTab);
        QVERIFY(tab);
        tab->selectTeacher(0);
        // The summary claims five records while the list is empty. The rows decide: the message
        // for no records is shown and no summary card is built, so the two cannot contradict each
        // other on screen.
        const Json summary = {{"total", 5}, {"present", 5}, {"attendance_rate", 100}};
        server().setFault(kReportPath,
                          admintest::answer(bodyOf({{"state", "done"}, {"summary", summary}, {"data", Json::array()}})));
        QSignalSpy finished(tab, &TeacherReportTab::reportFinished);
        tab->search();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(textsOf(tab->resultView(), QStringLiteral("teacherReportEmpty")),
                 QStringList{QStringLiteral("لا توجد سجلات لهذا الأستاذ ضمن هذه المدة")});
        QVERIFY(!tab->resultView()->findChild<QWidget*>(QStringLiteral("teacherSummaryCard")));
    }

    // The answer for a teacher chosen before is not shown under the next one.
    void staleTeacherAnswerDropped()
    {
        // Teacher 3 has a mark in the range, teacher 6 none.
        storeMark("1", "2026-03-10", "1001", "حضور");
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<TeacherReportTab>(screen, ReportScreen::TeacherTab);
        QVERIFY(tab);
        QSignalSpy finished(tab, &TeacherReportTab::reportFinished);
        // The first answer is delayed so that it is still on its way when the other teacher is
        // chosen. The later wait for one recorded request makes sure this delay belongs to the
        // first search and not to the second.
        server().setFault(kReportPath, admintest::slow(800));
        tab->selectTeacher(teacherIndex(tab, QStringLiteral("3")));
        tab->search();
        QTRY_COMPARE_WITH_TIMEOUT(reportRequests(QStringLiteral("teacher_report")).size(), 1, kTimeoutMs);
        // Choosing another teacher clears the wait at once.
        tab->teacherField()->setCurrentIndex(teacherIndex(tab, QStringLiteral("6")));
        // Changing the teacher gives up the running search without waiting for its answer. The
        // button is usable again straight away, which the second search below depends on.
        QVERIFY(!tab->isSearching());
        QVERIFY(tab->searchButton()->isEnabled());
        // The second answer comes well after the first.
        server().setFault(kReportPath, admintest::slow(2500));
        tab->search();
        // The first answer arrives during this wait. If it were accepted it would raise the count
        // early and bring teacher 3's mark with it, and the check for empty rows below would fail.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        const QList<RecordedRequest> requests = reportRequests(QStringLiteral("teacher_report"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).formValue(QStringLiteral("teacher")), QStringLiteral("3"));
        QCOMPARE(requests.at(1).formValue(QStringLiteral("teacher")), QStringLiteral("6"));
        QVERIFY(tab->answer().has_value());
        // The empty list is what tells the answers apart: teacher 6 has no marks in the range,
        // while teacher 3's answer would hold the mark stored above.
        QVERIFY(dataRows(*tab->answer())->isEmpty());
        QCOMPARE(textsOf(tab->resultView(), QStringLiteral("teacherReportEmpty")),
                 QStringList{QStringLiteral("لا توجد سجلات لهذا الأستاذ ضمن هذه المدة")});
        // Checked again at the end, since a dropped answer must not send reportFinished either.
        // Two requests were recorded, but only one search was finished.
        QCOMPARE(finished.count(), 1);
    }

    // ------------------------------------------------------------------
    // Students

    void studentReport()
    {
        // Two marks lie inside the default range and one before it. The totals below, 2 with one
        // present and one absent, hold only if the dates in the request are applied.
        storeMark("1", "2026-03-10", "1001", "حضور");
        storeMark("1", "2026-03-17", "1001", "غياب");
        storeMark("1", "2026-02-01", "1001", "غياب");  // before the range
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        StudentReportTab* tab = screen->studentTab();
        QVERIFY(tab);
        QCOMPARE(tab->studentFieldText(), QStringLiteral("اختاري الكورس أولاً"));
        QVERIFY(!tab->searchButton()->isEnabled());

        QSignalSpy roster(tab, &StudentReportTab::rosterLoaded);
        tab->courseField()->setCurrentIndex(courseIndex(tab->courses(), QStringLiteral("1")));
        // Loading starts within the choice itself, so the state and the field's text can be
        // checked before the event loop runs. Until the roster arrives the field says so and
        // offers no students.
        QVERIFY(tab->isRosterLoading());
        QCOMPARE(tab->studentFieldText(), QStringLiteral("جارِ تحميل الطلاب..."));
        QTRY_COMPARE_WITH_TIMEOUT(roster.count(), 1, kTimeoutMs);
        QCOMPARE(tab->studentFieldText(), QStringLiteral("اختر الطالب"));
        // The whole class until tomorrow.
        const QList<RecordedRequest> rosterRequests = reportRequests(QStringLiteral("course_report"));
        QCOMPARE(rosterRequests.size(), 1);
        // The roster comes from the course report, asked over a fixed early start and up to the
        // day after the clock's date. The range chosen on the tab plays no part here and is used
        // only for the student's own report.
        QCOMPARE(rosterRequests.first().body,
                 QByteArray("action=course_report&course=1&start_date=2000-01-01&end_date=2026-04-01&code=25-26"));
        QStringList names;
        for (const RosterStudent& student : tab->roster())
            names.append(student.name);
        // The sample class 5, in code-point order: the Latin names first.
        int classSize = 0;
        // The expected size is counted from the server's sample data, so adding a student to class
        // 5 does not break the test. The names and ids checked by value still have to stay as they
        // are.
        for (const Json& row : server().data().value("admin_students"))
            classSize += json::field(row, "class_id") == QLatin1String("5") ? 1 : 0;
        QCOMPARE(names.size(), classSize);
        QCOMPARE(names.mid(0, 2), (QStringList{QStringLiteral("Dania Fouad"), QStringLiteral("Rana Majeed")}));
        QVERIFY(names.contains(QStringLiteral("أحمد علي حسن")));
        QVERIFY(names.contains(QStringLiteral("رقية سعد")));
        // QString's own comparison goes by UTF-16 unit. This agrees with code-point order as long
        // as no name holds a character above U+FFFF, which is where codePointLess would differ.
        QVERIFY(std::is_sorted(names.cbegin(), names.cend()));

        // The picker: all, then filtered by id or name, then chosen.
        hometest::tap(tab->studentField());
        const QList<StudentPickerSheet*> sheets = StudentPickerSheet::openSheets(tab);
        QCOMPARE(sheets.size(), 1);
        StudentPickerSheet* sheet = sheets.first();
        QCOMPARE(sheet->rows().size(), classSize);
        sheet->searchField()->lineEdit()->setText(QStringLiteral("   "));
        // Spaces around the search text are cut off, so a text of spaces alone is no filter and
        // the whole class stays listed. For the same reason " 1001 " below still finds its one
        // student.
        QCOMPARE(sheet->rows().size(), classSize);
        // Every id of the class holds "10".
        sheet->searchField()->lineEdit()->setText(QStringLiteral("10"));
        QCOMPARE(sheet->rows().size(), classSize);
        sheet->searchField()->lineEdit()->setText(QStringLiteral(" 1001 "));
        QCOMPARE(sheet->rows().size(), 1);
        sheet->searchField()->lineEdit()->setText(QStringLiteral("rana"));
        // The class does have a "Rana Majeed", so the empty list shows that the search tells upper
        // case from lower case.
        QVERIFY(sheet->emptyLabel()->isVisibleTo(sheet));
        QCOMPARE(sheet->emptyLabel()->text(), QStringLiteral("لا توجد نتائج"));
        sheet->searchField()->lineEdit()->setText(QStringLiteral("أحمد"));
        QCOMPARE(sheet->rows().size(), 1);
        admintest::press(sheet->rows().first());
        // The sheet may take a few turns of the event loop to close, hence the wait. The chosen
        // student is read only after it is gone.
        QTRY_VERIFY(StudentPickerSheet::openSheets(tab).isEmpty());
        QVERIFY(tab->chosenStudent().has_value());
        QCOMPARE(tab->chosenStudent()->id, QStringLiteral("1001"));
        QCOMPARE(tab->studentFieldText(), QStringLiteral("أحمد علي حسن"));
        QVERIFY(tab->searchButton()->isEnabled());

        QSignalSpy finished(tab, &StudentReportTab::reportFinished);
        admintest::press(tab->searchButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        const QList<RecordedRequest> requests = reportRequests(QStringLiteral("student_report"));
        QCOMPARE(requests.size(), 1);
        // The student report names the course too, as the last field of the body, so it covers
        // this student in this course only.
        QCOMPARE(requests.first().body, QByteArray("action=student_report&stud_id=1001&start_date=2026-03-01"
                                                   "&end_date=2026-03-31&code=25-26&course=1"));
        QWidget* result = tab->resultView();
        QCOMPARE(textsOf(result, QStringLiteral("studentSummaryName")), QStringList{QStringLiteral("أحمد علي حسن")});
        QStringList stats;
        for (QWidget* box : result->findChildren<QWidget*>(QStringLiteral("reportStat")))
            stats.append(box->property("label").toString() + QLatin1Char('=') + box->property("value").toString());
        QCOMPARE(stats, (QStringList{QStringLiteral("الإجمالي=2"), QStringLiteral("حضور=1"), QStringLiteral("غياب=1"),
                                     QStringLiteral("مجاز=0")}));
        // One of the two marks in the range is an attendance, which gives 50.0 with one decimal.
        // Had the February absence been included, the share would be one in three.
        QCOMPARE(textsOf(result, QStringLiteral("studentSummaryRate")), QStringList{QStringLiteral("نسبة الحضور: 50.0%")});
        QCOMPARE(textsOf(result, QStringLiteral("studentReportType")),
                 (QStringList{QStringLiteral("حضور"), QStringLiteral("غياب")}));
        QCOMPARE(textsOf(result, QStringLiteral("studentReportSubject")),
                 (QStringList{QStringLiteral("Mathematics"), QStringLiteral("Mathematics")}));
        QCOMPARE(textsOf(result, QStringLiteral("studentReportWhen")).first(), QStringLiteral("2026-03-10 08:10:00"));

        // Another course clears the student and the result at once.
        tab->courseField()->setCurrentIndex(courseIndex(tab->courses(), QStringLiteral("2")));
        QVERIFY(!tab->chosenStudent());
        QVERIFY(!tab->result());
        // The view fetched before is used again here. Clearing the result only hides that widget
        // and does not delete it, otherwise this pointer would be dangling.
        QVERIFY(!result->isVisibleTo(tab));
        QVERIFY(!tab->searchButton()->isEnabled());
    }

    // Covers a summary with gaps: the "excused" key is left out and the rate is null. The first
    // removes a stat box, leaving 3 where studentReport sees 4, and the second makes the rate bar
    // empty and is not an error.
    void studentSummaryWithoutExcused()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        StudentReportTab* tab = screen->studentTab();
        QSignalSpy roster(tab, &StudentReportTab::rosterLoaded);
        tab->selectCourse(courseIndex(tab->courses(), QStringLiteral("1")));
        QTRY_COMPARE_WITH_TIMEOUT(roster.count(), 1, kTimeoutMs);
        tab->chooseStudent(tab->roster().first());
        const Json summary = {{"total", 1}, {"present", 1}, {"absent", 0}, {"attendance_rate", nullptr}};
        server().setFault(kReportPath,
                          admintest::answer(bodyOf({{"state", "done"}, {"summary", summary}, {"data", Json::array()}})));
        QSignalSpy finished(tab, &StudentReportTab::reportFinished);
        tab->search();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(tab->resultView()->findChildren<QWidget*>(QStringLiteral("reportStat")).size(), 3);
        QCOMPARE(textsOf(tab->resultView(), QStringLiteral("studentReportEmpty")),
                 QStringList{QStringLiteral("لا توجد سجلات ضمن هذه المدة")});
        auto* bar = tab->resultView()->findChild<report_ui::RateBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->share(), 0.0);
    }

    // Only the roster of the course chosen last is kept.
    void staleRosterDropped()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        StudentReportTab* tab = screen->studentTab();
        QSignalSpy roster(tab, &StudentReportTab::rosterLoaded);
        // Works like staleTeacherAnswerDropped: the first roster is held back, and the test goes
        // on only once its request is recorded. The longer delay for course 2 then lets the
        // outdated roster arrive first, when it would do harm.
        server().setFault(kReportPath, admintest::slow(800));
        tab->courseField()->setCurrentIndex(courseIndex(tab->courses(), QStringLiteral("1")));
        QTRY_COMPARE_WITH_TIMEOUT(reportRequests(QStringLiteral("course_report")).size(), 1, kTimeoutMs);
        // Course 2 (class 4) answers well after course 1 (class 5).
        server().setFault(kReportPath, admintest::slow(2500));
        tab->courseField()->setCurrentIndex(courseIndex(tab->courses(), QStringLiteral("2")));
        QVERIFY(tab->isRosterLoading());
        QTRY_COMPARE_WITH_TIMEOUT(roster.count(), 1, kTimeoutMs);
        QStringList ids;
        for (const RosterStudent& student : tab->roster())
            ids.append(student.id);
        // The roster is ordered by name, so the ids are sorted before they are compared. The
        // single rosterLoaded signal and these four ids together show that the roster of course 1
        // was neither announced nor kept.
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("1002"), QStringLiteral("1012"), QStringLiteral("1024"),
                                   QStringLiteral("1036")}));
        const QList<RecordedRequest> requests = reportRequests(QStringLiteral("course_report"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).formValue(QStringLiteral("course")), QStringLiteral("1"));
        QCOMPARE(requests.at(1).formValue(QStringLiteral("course")), QStringLiteral("2"));
    }

    // A roster that could not be read says so in the student field and the
    // error box, and a press on the field reads it again; only a roster read
    // without students is "no students".
    void rosterFailureIsTold_data()
    {
        // The first four rows are failures and the last is an empty but proper answer. An empty
        // "shown" sends rosterFailureIsTold() down its other branch, where no error box is
        // expected.
        QTest::addColumn<QByteArray>("body");  // empty: the connection drops
        QTest::addColumn<QString>("shown");    // the error box, empty: none
        QTest::newRow("server state") << bodyOf({{"state", "not_found"}}) << "خطأ: لم يُعثر على السجل في الخادم";
        QTest::newRow("no state") << bodyOf({{"data", Json::array()}}) << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("data not a list") << bodyOf({{"state", "done"}, {"data", "rows"}}) << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("dropped") << QByteArray() << "خطأ: تعذر الاتصال بالإنترنت";
        QTest::newRow("no students") << bodyOf({{"state", "done"}, {"data", Json::array()}}) << "";
    }

    void rosterFailureIsTold()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        StudentReportTab* tab = screen->studentTab();
        QSignalSpy roster(tab, &StudentReportTab::rosterLoaded);
        server().setFault(kReportPath, body.isEmpty() ? admintest::dropped() : admintest::answer(body));
        tab->selectCourse(0);
        QTRY_COMPARE_WITH_TIMEOUT(roster.count(), 1, kTimeoutMs);
        QVERIFY(tab->roster().isEmpty());
        // The tab keeps a failed roster apart from a failed report. error() belongs to the report
        // and stays empty here, although the same error box is used to show the roster's failure.
        QVERIFY(!tab->error());
        QCOMPARE(tab->rosterError().has_value(), !shown.isEmpty());
        QCOMPARE(tab->errorBox()->isVisibleTo(tab), !shown.isEmpty());
        // With a roster that was read but is empty, the field still opens the picker, which
        // explains the empty list in its own words. They differ from the "no results" text shown
        // when a search finds nobody.
        if (shown.isEmpty()) {
            QCOMPARE(tab->studentFieldText(), StudentReportTab::noStudentsText());
            tab->pickStudent();
            const QList<StudentPickerSheet*> sheets = StudentPickerSheet::openSheets(tab);
            QCOMPARE(sheets.size(), 1);
            QVERIFY(sheets.first()->rows().isEmpty());
            QCOMPARE(sheets.first()->emptyLabel()->text(), QStringLiteral("لا يوجد طلاب في هذا الكورس"));
            sheets.first()->dismiss();
            QVERIFY(!tab->chosenStudent());
            return;
        }
        QCOMPARE(tab->errorBox()->text(), shown);
        QCOMPARE(tab->studentFieldText(), StudentReportTab::rosterFailedText());

        // The field reads the roster again rather than open an empty picker.
        server().clearFaults();
        // After a failure the same call reloads the roster and opens no sheet. The fault is
        // cleared first so that this second reading succeeds, and the count of 2 includes the
        // failed one.
        tab->pickStudent();
        QVERIFY(StudentPickerSheet::openSheets(tab).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(roster.count(), 2, kTimeoutMs);
        QVERIFY(!tab->rosterError());
        QVERIFY(!tab->roster().isEmpty());
        QVERIFY(!tab->errorBox()->isVisibleTo(tab));
        QCOMPARE(tab->studentFieldText(), QStringLiteral("اختر الطالب"));
    }

    // ------------------------------------------------------------------
    // Failures and odd answers

    void reportFailures_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QByteArray>("body");  // empty: the connection drops
        QTest::addColumn<QString>("shown");    // the error box, empty: none
        // Serves as a valid summary for the first row and, in the row "course: data a map", as
        // data of the wrong kind. A map where a list belongs is refused and not read as a report
        // without rows.
        const Json summary = {{"total", 1}};
        QTest::newRow("student: data not a list")
            << int(ReportScreen::StudentTab) << bodyOf({{"state", "done"}, {"summary", summary}, {"data", {{"a", 1}}}})
            << "خطأ: تعذرت قراءة رد الخادم";
        // The data is a proper empty list here, so the failure can only come from the summary. A
        // summary that is left out is accepted, as teacherTiles shows, but one of the wrong type
        // makes the whole answer unreadable.
        QTest::newRow("student: summary not a map")
            << int(ReportScreen::StudentTab) << bodyOf({{"state", "done"}, {"summary", Json::array()}, {"data", Json::array()}})
            << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("student: server state") << int(ReportScreen::StudentTab) << bodyOf({{"state", "not_found"}})
                                               << "خطأ: لم يُعثر على السجل في الخادم";
        QTest::newRow("student: no state") << int(ReportScreen::StudentTab) << bodyOf({{"data", Json::array()}})
                                           << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("course: no state") << int(ReportScreen::CourseTab) << bodyOf({{"error", false}})
                                          << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("course: data a map") << int(ReportScreen::CourseTab) << bodyOf({{"state", "done"}, {"data", summary}})
                                            << "خطأ: تعذرت قراءة رد الخادم";
        // A "done" answer without its data is treated as unreadable. It must not pass for an empty
        // report, which would tell the user that the course has no students.
        QTest::newRow("course: data missing") << int(ReportScreen::CourseTab) << bodyOf({{"state", "done"}})
                                              << "خطأ: تعذرت قراءة رد الخادم";
        // The shared reader's words for an answer of the wrong shape or not JSON.
        QTest::newRow("course: a list answer") << int(ReportScreen::CourseTab) << QByteArray("[]")
                                               << "خطأ: تعذرت قراءة رد الخادم";
        // Given as raw bytes, since bodyOf() can only produce valid JSON.
        QTest::newRow("course: not JSON") << int(ReportScreen::CourseTab) << QByteArray("oops") << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("teacher: data a text") << int(ReportScreen::TeacherTab)
                                              << bodyOf({{"state", "done"}, {"data", "rows"}}) << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("teacher: summary a number")
            << int(ReportScreen::TeacherTab) << bodyOf({{"state", "done"}, {"summary", 5}, {"data", Json::array()}})
            << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("teacher: dropped") << int(ReportScreen::TeacherTab) << QByteArray() << "خطأ: تعذر الاتصال بالإنترنت";
    }

    void reportFailures()
    {
        QFETCH(int, tab);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        screen->setCurrentTab(tab);
        // Held by pointer because the spy watches a different class on each tab, is made inside
        // the branch that prepares the tab, and must still be there when the button is pressed
        // further down.
        std::unique_ptr<QSignalSpy> finished;
        // Only the tab in front has a page, so the accessors of the other two give null and this
        // chain finds the tab set above. Each branch makes the choice that enables the search.
        if (auto* students = screen->studentTab()) {
            QSignalSpy roster(students, &StudentReportTab::rosterLoaded);
            students->selectCourse(courseIndex(students->courses(), QStringLiteral("1")));
            // The roster has to be read before the fault is set, because it uses the same path.
            // Otherwise the fault would hit the roster, no student could be chosen, and the report
            // would not be requested at all.
            QTRY_COMPARE_WITH_TIMEOUT(roster.count(), 1, kTimeoutMs);
            students->chooseStudent(students->roster().first());
            finished = std::make_unique<QSignalSpy>(students, &StudentReportTab::reportFinished);
        } else if (auto* courses = screen->courseTab()) {
            courses->selectCourse(0);
            finished = std::make_unique<QSignalSpy>(courses, &CourseReportTab::reportFinished);
        } else {
            QVERIFY(screen->teacherTab());
            screen->teacherTab()->selectTeacher(0);
            finished = std::make_unique<QSignalSpy>(screen->teacherTab(), &TeacherReportTab::reportFinished);
        }
        if (body.isEmpty())
            server().setFault(kReportPath, admintest::dropped());
        else
            server().setFault(kReportPath, admintest::answer(body));
        QWidget* page = screen->currentTabPage();
        // Button and error box are found by object name, which is the same on all three tabs. The
        // rest of the test therefore needs no case for each tab type.
        auto* button = page->findChild<report_ui::ActionButton*>(QStringLiteral("reportSearchButton"));
        QVERIFY(button);
        admintest::press(button);
        QTRY_COMPARE_WITH_TIMEOUT(finished->count(), 1, kTimeoutMs);
        server().clearFaults();
        auto* box = page->findChild<report_ui::ErrorBox*>(QStringLiteral("reportErrorBox"));
        QVERIFY(box);
        QCOMPARE(box->isVisibleTo(page), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(box->text(), shown);
        // Nothing of a result is shown, and another try is possible.
        for (const char* name : {"studentReportResult", "courseReportResult", "teacherReportResult"}) {
            if (auto* view = page->findChild<QWidget*>(QString::fromLatin1(name)))
                QVERIFY(!view->isVisibleTo(page));
        }
        // The press disabled the button, so it has to be enabled again after a failure as well as
        // after a good answer. The choice made before the failed search is still in place for the
        // next try.
        QVERIFY(button->isEnabled());
    }

    void courseListFailure_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server state") << bodyOf({{"state", "denied"}}) << "تعذّر تحميل الكورسات: لم ينفّذ الخادم الطلب";
        QTest::newRow("no state") << bodyOf({{"data", Json::array()}}) << "تعذّر تحميل الكورسات: تعذرت قراءة رد الخادم";
        QTest::newRow("data not a list") << bodyOf({{"state", "done"}, {"data", 3}})
                                         << "تعذّر تحميل الكورسات: تعذرت قراءة رد الخادم";
    }

    void courseListFailure()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        // The screen reads its courses as it opens, so the fault has to be set before
        // openScreen().
        server().setFault(kCoursesPath, admintest::answer(body));
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->loadError().has_value(), true);
        // Without courses no tab is built. The screen shows the message and the retry button in
        // their place, and the tabs appear once a later load succeeds.
        QVERIFY(!screen->currentTabPage());
        QCOMPARE(screen->failureLabel()->text(), shown);
        QVERIFY(screen->retryButton()->isVisibleTo(screen));
        // The retry loads again; the server answers this time.
        QSignalSpy loaded(screen, &ReportScreen::loadFinished);
        // The fault is not cleared before this tap. The test counts on the first load having used
        // it up, so that the retry gets the server's real list of six courses.
        hometest::tap(screen->retryButton());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        QVERIFY(!screen->loadError());
        QVERIFY(screen->studentTab());
        QCOMPARE(screen->courses().size(), 6);
        const QList<RecordedRequest> requests = server().requestsTo(kCoursesPath);
        // One request for the failed load and one for the tap. A failure must not lead to repeated
        // loads without the user asking.
        QCOMPARE(requests.size(), 2);
        // The course list carries the code in the query and only the action in the body, unlike
        // the report requests, which carry both in the body.
        QCOMPARE(requests.last().rawQuery, QByteArray("code=25-26"));
        QCOMPARE(requests.last().body, QByteArray("action=list"));
    }

    // A school without courses is not an error. The tabs are built as usual with empty fields,
    // nothing can be searched, and the student field still asks for a course first.
    void emptyCourseList()
    {
        server().setFault(kCoursesPath, admintest::answer(bodyOf({{"state", "done"}, {"data", Json::array()}})));
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        StudentReportTab* students = screen->studentTab();
        QVERIFY(students);
        QCOMPARE(students->courseField()->count(), 0);
        QCOMPARE(students->studentFieldText(), QStringLiteral("اختاري الكورس أولاً"));
        QVERIFY(!students->searchButton()->isEnabled());
        // Tapping the field without a course opens nothing.
        hometest::tap(students->studentField());
        QVERIFY(StudentPickerSheet::openSheets(students).isEmpty());
        auto* courses = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(courses);
        QCOMPARE(courses->courseField()->count(), 0);
        QVERIFY(!courses->searchButton()->isEnabled());
    }

    // ------------------------------------------------------------------
    // The range picker and the tabs' lives

    void rangePicker()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        auto* tab = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(tab);
        hometest::tap(tab->rangeButton());
        QList<DateRangePicker*> pickers = DateRangePicker::openPickers(tab);
        QCOMPARE(pickers.size(), 1);
        DateRangePicker* picker = pickers.first();
        QCalendarWidget* calendar = picker->calendar();
        // The picker opens on the first day of the range, with the calendar set to the tab's
        // current start. One calendar serves both ends, and setEditingEnd() or the two buttons
        // decide which end a selected day goes to.
        QVERIFY(!picker->isEditingEnd());
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 1));
        QCOMPARE(admintest::plain(picker->startButton()->text()), QStringLiteral("من  2026-03-01"));
        QCOMPARE(admintest::plain(picker->endButton()->text()), QStringLiteral("إلى  2026-03-31"));
        // Days out of bounds stop at the bound.
        calendar->setSelectedDate(QDate(2019, 6, 1));
        // The calendar keeps a selected day within its minimum and maximum, so 1 June 2019 becomes
        // 1 January 2020. The same happens at the other end, where June 2101 becomes 1 January
        // 2100.
        QCOMPARE(picker->chosenRange().start, QDate(2020, 1, 1));
        hometest::tap(picker->endButton());
        QVERIFY(picker->isEditingEnd());
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 31));
        // While the last day is edited the minimum is the chosen first day. Here that is the lower
        // bound itself, 1 January 2020, so the two cannot be told apart until the start is moved
        // to April further down.
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        calendar->setSelectedDate(QDate(2101, 6, 1));
        QCOMPARE(picker->chosenRange().end, QDate(2100, 1, 1));
        // A first day after the last one moves the last one along.
        calendar->setSelectedDate(QDate(2026, 3, 10));
        hometest::tap(picker->startButton());
        calendar->setSelectedDate(QDate(2026, 4, 5));
        // The last day was 10 March when the first was set to 5 April. The range is not refused or
        // swapped: the end follows to the same day, which leaves a range of one day.
        QCOMPARE(picker->chosenRange().end, QDate(2026, 4, 5));
        // The last day never precedes the first.
        picker->setEditingEnd(true);
        QCOMPARE(calendar->minimumDate(), QDate(2026, 4, 5));
        // Cancelling changes nothing.
        hometest::tap(picker->cancelButton());
        QTRY_VERIFY(DateRangePicker::openPickers(tab).isEmpty());
        // The picker works on its own copy of the range. The tab takes it over only on confirming,
        // so all the changes made above are gone after cancelling.
        QCOMPARE(tab->range().start, QDate(2026, 3, 1));

        hometest::tap(tab->rangeButton());
        pickers = DateRangePicker::openPickers(tab);
        QCOMPARE(pickers.size(), 1);
        // The first day has to be set before the last. With the start still at 1 March 2026 the
        // calendar would not accept 15 January as the end and would stop at 1 March.
        pickers.first()->calendar()->setSelectedDate(QDate(2025, 9, 1));
        pickers.first()->setEditingEnd(true);
        pickers.first()->calendar()->setSelectedDate(QDate(2026, 1, 15));
        hometest::tap(pickers.first()->confirmButton());
        QTRY_VERIFY(DateRangePicker::openPickers(tab).isEmpty());
        QCOMPARE(admintest::plain(tab->rangeButton()->text()), QStringLiteral("2025-09-01   →   2026-01-15"));
        tab->selectCourse(courseIndex(tab->courses(), QStringLiteral("5")));
        QSignalSpy finished(tab, &CourseReportTab::reportFinished);
        tab->search();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        // Confirming only changes the range on the tab and its button. The new dates reach the
        // server with the next search, so this checks that the request uses the tab's range and
        // not the default.
        QCOMPARE(reportRequests(QStringLiteral("course_report")).last().body,
                 QByteArray("action=course_report&course=5&start_date=2025-09-01&end_date=2026-01-15&code=25-26"));
    }

    void tabsStartAfresh()
    {
        ReportScreen* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->currentTab(), int(ReportScreen::StudentTab));
        QVERIFY(screen->tabButton(ReportScreen::StudentTab)->isChecked());
        auto* tab = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(tab);
        QVERIFY(screen->tabButton(ReportScreen::CourseTab)->isChecked());
        // A choice is made so that there is something to lose. After a visit to the teacher tab
        // the course tab comes back without it, with no course chosen and its field at -1.
        tab->selectCourse(1);
        QCOMPARE(tab->chosenCourse(), std::optional<int>(1));
        QVERIFY(showTab<TeacherReportTab>(screen, ReportScreen::TeacherTab));
        auto* again = showTab<CourseReportTab>(screen, ReportScreen::CourseTab);
        QVERIFY(again);
        QVERIFY(!again->chosenCourse());
        QCOMPARE(again->courseField()->currentIndex(), -1);
        // The courses were read once.
        QCOMPARE(server().requestsTo(kCoursesPath).size(), 1);
    }

    void registeredByName()
    {
        registerAttendanceReports();
        QVERIFY(screens::has(QStringLiteral("ReportScreen")));
        // The screen is made without a parent, so the test owns it and the unique_ptr deletes it.
        // The cast confirms that the name leads to this very class and not just to some widget.
        // cleanup() takes the name out of the registry again.
        std::unique_ptr<QWidget> made(screens::make(QStringLiteral("ReportScreen")));
        QVERIFY(qobject_cast<ReportScreen*>(made.get()));
    }
};

} // namespace attendance_reports_test

using attendance_reports_test::TestAttendanceReports;
// The using line above brings the class out of its namespace for the macro. Since a class with
// Q_OBJECT is defined in this .cpp, its meta-object code comes in through the .moc include below,
// whose name has to match the source file's.
VELMORA_TEST_MAIN(TestAttendanceReports)
#include "tst_attendancereports.moc"
