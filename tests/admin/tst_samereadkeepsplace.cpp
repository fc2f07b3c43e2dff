// A list read again with the answer it already shows changes nothing on
// screen, and shows its rows while it is read. Each list opens over 60 rows,
// the user scrolls to row 45 (sideways along a strip that scrolls so) and
// presses F5 with the focus on that row's card (on the grade report, which
// reads the ticked exams' marks again; or, on the attendance sheet,
// marks the row absent, writes a note on it and saves, which reads the sheet
// again): every card made is the same widget as before, the view keeps its
// scroll position, row 45 stays where it stood, and the mark and the note
// still show on it.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Ridedidi/Print/PrintReportScreen.h"
#include "Admin/Top_Student.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Home/Event.h"
#include "Home/Explore.h"
#include "Home/Top.h"
#include "library/Activities_details.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Widget/LazyRows.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace samereadkeepsplace {

constexpr int kTimeoutMs = 60000;
constexpr int kRows = 60;
constexpr int kRow = 45;

// The attendance sheet's course, its class and the day it opens on.
const QString kCourse = QStringLiteral("90");
const QString kClass = QStringLiteral("77");
const QDate kDay(2026, 3, 9);
const QString kNote = QStringLiteral("شارك في النقاش");

// One list: who opens it, the rows the server holds, how its page opens,
// the address whose read shows its rows, and the button on a row's card that
// opens the row's page (the list is read again on the way back; none: F5
// reads it again).
struct List {
    QString role;
    std::function<void(SchoolServer&)> seed;
    std::function<QWidget*(hometest::World&)> open;
    QString readPath;
    QString openButton = {};
    Qt::Orientation orientation = Qt::Vertical;
};

// count copies of model, the i-th numbered first + i under idKey and named
// prefix and that number under nameKey.
Json numberedCopies(const Json& model, int count, int first, const char* idKey, const char* nameKey,
                    const std::string& prefix)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        Json row = model;
        row[idKey] = std::to_string(first + i);
        row[nameKey] = prefix + std::to_string(first + i);
        rows.push_back(std::move(row));
    }
    return rows;
}

Json courseRow()
{
    return Json{{"cour_id", json::toStd(kCourse)}, {"subject", "3"}, {"day", "الاثنين"},
                {"date_start", "08:00:00"}, {"date_end", "08:45:00"}, {"teacher", "3"},
                {"class", json::toStd(kClass)}};
}

// The class's students, each marked present on the day (a save asks nothing).
void seedAttendance(SchoolServer& server)
{
    Json& roster = server.data().value("admin_students");
    Json& attendance = server.data().value("attendance");
    for (int i = 0; i < kRows; ++i) {
        const std::string id = std::to_string(7700 + i);
        roster.push_back({{"stud_id", id}, {"stud_name", "Student " + std::to_string(100 + i)},
                          {"class_id", json::toStd(kClass)}});
        attendance["marks"].push_back({{"course", json::toStd(kCourse)}, {"date", json::toStd(kDay.toString(Qt::ISODate))},
                                       {"user", id}, {"a_type", "حضور"}, {"isBehaviorBad", "0"}, {"participation", nullptr}});
    }
    Json course = courseRow();
    course["code"] = "25-26";
    attendance["courses"].push_back(course);
}

// The teacher's lessons of the day the sheet opens on (a Monday).
void seedCourses(SchoolServer& server)
{
    Json& courses = server.data().value("attendance")["courses"];
    for (int i = 0; i < kRows; ++i) {
        Json course = courseRow();
        course["cour_id"] = std::to_string(9000 + i);
        course["date_start"] = "08:00:00";
        course["code"] = "25-26";
        courses.push_back(course);
    }
}

// An activity's photos (its two pictures over and over), three to a row of the grid.
void seedPhotos(SchoolServer& server)
{
    QByteArray photos;
    for (int i = 0; i < kRows * 3; ++i)
        photos += QByteArray(i > 0 ? "," : "") + R"({"id":")" + QByteArray::number(i) + R"(","image1":"photo-)"
            + QByteArray::number(1 + i % 2) + R"(.jpg"})";
    // Answered so at every read.
    Fault fault = admintest::answer("[" + photos + "]");
    fault.times = -1;
    server.setFault(QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php"), fault);
}

// The ticker's lines.
void seedTickerLines(SchoolServer& server)
{
    Json lines = Json::array();
    for (int i = 0; i < kRows; ++i)
        lines.push_back({{"panel_id", std::to_string(100 + i)}, {"panel_title", "خبر " + std::to_string(100 + i)},
                         {"panel_date", "2025-09-01 08:00:00"}});
    server.data().value("news_panel") = lines;
}

// The sample's first exam, once for each row.
void seedExams(SchoolServer& server)
{
    Json& exams = server.data().value("exams")["exams"];
    exams = numberedCopies(exams.at(0), kRows, 500, "exam_id", "exam_name", "امتحان ");
}

// One payment in each of the rows' classes: a class card each.
void seedPayClasses(SchoolServer& server)
{
    Json& payments = server.data().value("payments");
    payments = numberedCopies(payments.at(0), kRows, 600, "class_id", "title", "صف ");
    for (int i = 0; i < kRows; ++i)
        payments.at(std::size_t(i))["pay_id"] = std::to_string(90000 + i);
}

// One year's top students.
void seedTopStudents(SchoolServer& server)
{
    Json& groups = server.data().value("top_students");
    const Json students = numberedCopies(groups.at(0)["students"].at(0), kRows, 700, "top_id", "student", "طالب ");
    groups = Json::array({Json{{"year", "2025-2026"}, {"students", students}}});
}

// The school's events, count of them, the sample's first over and over:
// every page read answers them all (a page as long as the list).
std::function<void(SchoolServer&)> seedEvents(int count)
{
    return [count](SchoolServer& server) {
        const Json events = numberedCopies(server.data().value("events").at(0), count, 4000, "id", "title", "فعالية ");
        Fault fault = admintest::answer(QByteArray::fromStdString(events.dump()));
        fault.times = -1;
        server.setFault(QStringLiteral("API/Events_show.php"), fault);
    };
}

// The events page, as the explore page opens it, in its grid layout when asked.
std::function<QWidget*(hometest::World&)> openEvents(bool grid)
{
    return [grid](hometest::World& world) -> QWidget* {
        auto* page = admintest::pushOver(world, new Event(QStringLiteral("explore")));
        if (grid)
            page->switchLayout();
        return page;
    };
}

// A weekly report of as many sections as rows, the same each time it is read.
void seedReport(SchoolServer& server)
{
    QByteArray sections;
    for (int i = 0; i < kRows; ++i) {
        if (i > 0)
            sections += ',';
        sections += R"({"title_en":"Section )" + QByteArray::number(i)
            + R"(","teacher_name":"Ms. Lina","comment":"Reads well","criteria":[{"label_en":"Reading","rating":"Good"}]})";
    }
    // Answered so at every read.
    Fault fault = admintest::answer(R"({"success":true,"stud_name":"Sara","week":"1","class_name":"KG 2","coordinator_name":"","sections":[)"
        + sections + "]}");
    fault.times = -1;
    server.setFault(QStringLiteral("API/Ridedidi/get_plan_report.php"), fault);
}

// The school's notifications of a signed-in student.
void seedNotifications(SchoolServer& server)
{
    Json& school = server.data().value("notifications")["school"];
    school = numberedCopies(school.at(0), kRows, 3000, "id", "title", "تنبيه ");
}

// One exam of the season with a mark for each of the rows' students.
void seedGrades(SchoolServer& server)
{
    SampleData& data = server.data();
    const std::string code = json::toStd(session().seasonCode.value_or(QString()));
    Json exams = Json::array({Json{{"exam_id", "801"}, {"exam_name", "شهري أول"}, {"class", "8"}, {"exam_type", "شهري"},
                                   {"subject", "3"}, {"staff_id", "3"}, {"full_degree", "100"}, {"year", "2025-2026"},
                                   {"branch", "1"}, {"date", "2025-10-01 09:00:00"}, {"code", code}}});
    Json marks = Json::array();
    Json& students = data.value("admin_students");
    for (int i = 0; i < kRows; ++i) {
        const std::string id = std::to_string(9100 + i);
        marks.push_back({{"degree_id", "801-" + id}, {"exam_id", "801"}, {"stud_id", id},
                         {"degree", std::to_string(99 - i)}});
        students.push_back({{"stud_id", id}, {"stud_name", "طالب " + id}, {"class_id", "8"}});
    }
    data.value("exams") = Json{{"exams", exams}, {"degrees", marks}};
}

// The grade report over the seeded exam, built.
QWidget* openGradeReport(hometest::World& world)
{
    auto* screen = admintest::pushOver(world, new examDegreeReport);
    if (!QTest::qWaitFor([screen] { return !screen->isLoading() && !screen->exams().isEmpty(); }, kTimeoutMs))
        return nullptr;
    // Ticked and built as the user does.
    QWidget* exam = admintest::cardOf(screen, QStringLiteral("reportExamCard"), "examId", QStringLiteral("801"));
    if (!exam)
        return nullptr;
    admintest::press(exam);
    if (!QTest::qWaitFor([screen] { return !screen->tickedIds().isEmpty(); }, kTimeoutMs))
        return nullptr;
    QSignalSpy built(screen, &examDegreeReport::reportBuilt);
    hometest::tap(screen->buildButton());
    if (!built.wait(kTimeoutMs) && built.isEmpty())
        return nullptr;
    return screen;
}

QMap<QString, List> lists()
{
    QMap<QString, List> all;
    all.insert(QStringLiteral("attendance sheet"),
               List{QStringLiteral("staff"), seedAttendance,
                    [](hometest::World& world) -> QWidget* {
                        return admintest::pushOver(world, new AttendanceScreen(Course::fromJson(courseRow())));
                    },
                    QStringLiteral("API/Admin_kw/Attendance/report.php")});
    all.insert(QStringLiteral("exams"),
               List{QStringLiteral("admin"), seedExams,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new ExamsScreen); },
                    QStringLiteral("API/Admin_kw/Exam/get_exams.php")});
    all.insert(QStringLiteral("pay dashboard"),
               List{QStringLiteral("admin"), seedPayClasses,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new PayDashboard); },
                    QStringLiteral("API/Admin_kw/Pay/payDashboard.php")});
    all.insert(QStringLiteral("top students"),
               List{QStringLiteral("admin"), seedTopStudents,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new Top_Student); },
                    QStringLiteral("API/Student_Top.php")});
    all.insert(QStringLiteral("print report"),
               List{QStringLiteral("staff"), seedReport,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new PrintReportScreen(77)); },
                    QStringLiteral("API/Ridedidi/get_plan_report.php")});
    all.insert(QStringLiteral("lessons of the day"),
               List{QStringLiteral("staff"), seedCourses,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new CoursesScreen); },
                    QStringLiteral("API/Admin_kw/Attendance/courses.php")});
    all.insert(QStringLiteral("lessons to manage"),
               List{QStringLiteral("staff"), seedCourses,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new CourseManage); },
                    QStringLiteral("API/Admin_kw/Attendance/courses.php")});
    all.insert(QStringLiteral("ticker lines"),
               List{QStringLiteral("admin"), seedTickerLines,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new NewsPanel_Manage); },
                    QStringLiteral("API/Explore/news_panel.php"), QStringLiteral("newsPanelEditButton")});
    all.insert(QStringLiteral("activity photos"),
               List{QStringLiteral("admin"), seedPhotos,
                    [](hometest::World& world) -> QWidget* {
                        return admintest::pushOver(world, new Activities_details(QStringLiteral("3"), QStringLiteral("رحلة"),
                                                                                 QStringLiteral("2025-10-01"), false,
                                                                                 QStringLiteral("null")));
                    },
                    QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php")});
    all.insert(QStringLiteral("home top students"),
               List{QStringLiteral("student"), seedTopStudents,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new Top); },
                    QStringLiteral("API/Student_Top.php")});
    all.insert(QStringLiteral("home notification strip"),
               List{QStringLiteral("student"), seedNotifications,
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new Explore); },
                    QStringLiteral("API/Notification/Notifications_Show.php"), {}, Qt::Horizontal});
    // The events' cards, and the lines of three of the grid (a list's row
    // is a line there).
    all.insert(QStringLiteral("events"),
               List{QStringLiteral("student"), seedEvents(kRows), openEvents(false),
                    QStringLiteral("API/Events_show.php")});
    all.insert(QStringLiteral("events grid"),
               List{QStringLiteral("student"), seedEvents(kRows * 3), openEvents(true),
                    QStringLiteral("API/Events_show.php")});
    all.insert(QStringLiteral("grade report students"),
               List{QStringLiteral("admin"), seedGrades, openGradeReport,
                    QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php")});
    return all;
}

// The page's list: its lazily made rows holding the most.
LazyRows* rowsOf(const QWidget* page)
{
    LazyRows* most = nullptr;
    for (LazyRows* rows : page->findChildren<LazyRows*>()) {
        if (!most || rows->count() > most->count())
            most = rows;
    }
    return most;
}

QWidget* cardOfRow(const LazyRows* rows, int row)
{
    for (QWidget* card : rows->cards()) {
        if (card->property("listRow").toInt() == row)
            return card;
    }
    return nullptr;
}

// Where card lies in the list's viewport.
QRect inView(const LazyRows* rows, const QWidget* card)
{
    const QWidget* viewport = rows->area()->viewport();
    return QRect(card->mapTo(viewport, QPoint(0, 0)), card->size());
}

bool onScreen(const LazyRows* rows, const QWidget* card)
{
    return card && card->isVisible() && rows->area()->viewport()->rect().intersects(inView(rows, card));
}

// Counts the times page says it showed an answer (when it says so).
std::unique_ptr<QSignalSpy> finishedOf(QWidget* page)
{
    if (page->metaObject()->indexOfSignal("loadFinished()") < 0)
        return nullptr;
    return std::make_unique<QSignalSpy>(page, SIGNAL(loadFinished()));
}

// Every read is over: none asked or parsing, and the page told it showed its answer.
bool readsOver(const std::unique_ptr<QSignalSpy>& finished)
{
    return (!finished || !finished->isEmpty()) && hometest::readsRunning() == 0 && net::parsesInFlight() == 0;
}

} // namespace samereadkeepsplace

class TestSameReadKeepsPlace : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // The list's page over its rows, its first cards in.
    QWidget* openList(const samereadkeepsplace::List& list)
    {
        using namespace samereadkeepsplace;
        m_world = std::make_unique<hometest::World>(list.role);
        if (!m_world->ready)
            return nullptr;
        list.seed(m_world->server());
        QWidget* page = list.open(*m_world);
        const std::unique_ptr<QSignalSpy> finished = finishedOf(page);
        const bool shown = QTest::qWaitFor([&] {
            LazyRows* rows = rowsOf(page);
            return readsOver(finished) && rows && rows->count() >= kRows && !rows->cards().isEmpty();
        }, kTimeoutMs);
        return shown ? page : nullptr;
    }

    static QScrollBar* barOf(const LazyRows* rows, Qt::Orientation orientation)
    {
        return orientation == Qt::Vertical ? rows->area()->verticalScrollBar() : rows->area()->horizontalScrollBar();
    }

    // Scrolls the list a page at a time until row's card is made, then puts
    // it a third of the way down the view (a third of the way in from the
    // start edge, for a strip).
    static QWidget* scrollTo(LazyRows* rows, int row, Qt::Orientation orientation)
    {
        using namespace samereadkeepsplace;
        QScrollArea* area = rows->area();
        if (!lazyscroll::scrollUntil(area, [&] { return cardOfRow(rows, row) != nullptr; }, orientation))
            return nullptr;
        QWidget* card = cardOfRow(rows, row);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = barOf(rows, orientation);
        const QRect where = inView(rows, card);
        const int width = area->viewport()->width();
        // A right-to-left strip's bar runs from its right edge.
        const int offset = orientation == Qt::Vertical ? where.top() - area->viewport()->height() / 3
                           : area->layoutDirection() == Qt::RightToLeft ? width - where.right() - width / 3
                                                                         : where.left() - width / 3;
        bar->setValue(bar->value() + offset);
        if (!QTest::qWaitFor([&] { return onScreen(rows, card) && lazyscroll::settled(area); }, kTimeoutMs))
            return nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return card;
    }

    // Marks the card's row absent and writes a note on it, as the user does.
    static bool markAndNote(QWidget* page, QWidget* card)
    {
        using namespace samereadkeepsplace;
        admintest::press(card->findChild<QAbstractButton*>(QStringLiteral("quickMarkAbsent")));
        admintest::press(card->findChild<QAbstractButton*>(QStringLiteral("attendanceDetailsButton")));
        QPlainTextEdit* note = nullptr;
        if (!QTest::qWaitFor([&] {
                note = page->window()->findChild<QPlainTextEdit*>(QStringLiteral("attendanceNoteField"));
                return note && note->isVisible();
            }, kTimeoutMs))
            return false;
        admintest::typeText(note, kNote);
        auto* done = page->window()->findChild<QAbstractButton*>(QStringLiteral("attendanceEditDone"));
        if (!done)
            return false;
        admintest::press(done);
        return QTest::qWaitFor([&] { return !page->window()->findChild<QPlainTextEdit*>(QStringLiteral("attendanceNoteField")); },
                               kTimeoutMs);
    }

    // Whether the card shows the row absent with the note.
    static bool showsMarkAndNote(const QWidget* card)
    {
        using namespace samereadkeepsplace;
        const auto* absent = card->findChild<QAbstractButton*>(QStringLiteral("quickMarkAbsent"));
        const auto* tag = card->findChild<QWidget*>(QStringLiteral("attendanceNoteTag"));
        // The tag paints the note, cut to its room; its tip holds it whole.
        return absent && absent->property("active").toBool() && tag && tag->isVisibleTo(card)
            && tag->toolTip().contains(kNote);
    }

private slots:
    void init()
    {
        services().setClock(std::make_shared<FixedClock>(QDateTime(samereadkeepsplace::kDay, QTime(10, 0))));
    }

    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
    }

    void sameAnswerChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        const QMap<QString, samereadkeepsplace::List> lists = samereadkeepsplace::lists();
        for (auto list = lists.cbegin(); list != lists.cend(); ++list) {
            QTest::addRow("%s, %s", qPrintable(list.key()), list->openButton.isEmpty() ? "F5" : "back from a row's page")
                << list.key() << false;
        }
        QTest::newRow("attendance sheet, a mark and a note saved") << QStringLiteral("attendance sheet") << true;
    }

    // Row 45 on screen, the list read again with the answer it shows: the
    // cards, the scroll position and the row's place in the view stay.
    void sameAnswerChangesNothing()
    {
        using namespace samereadkeepsplace;
        QFETCH(QString, name);
        QFETCH(bool, saved);
        const List list = lists().value(name);
        QWidget* page = openList(list);
        QVERIFY(page);
        LazyRows* rows = rowsOf(page);
        QVERIFY(rows->count() >= kRows);
        QWidget* card = scrollTo(rows, kRow, list.orientation);
        QVERIFY(card);
        if (saved) {
            QVERIFY(markAndNote(page, card));
            QVERIFY(showsMarkAndNote(card));
        }
        QScrollBar* bar = barOf(rows, list.orientation);
        const int value = bar->value();
        const QRect where = inView(rows, card);
        const int count = rows->count();
        QList<QPointer<QWidget>> made;
        for (QWidget* shown : rows->cards())
            made.append(shown);

        const qsizetype reads = m_world->server().requestsTo(list.readPath).size();
        const std::unique_ptr<QSignalSpy> finished = finishedOf(page);
        if (saved) {
            auto* save = page->findChild<QAbstractButton*>(QStringLiteral("attendanceSaveButton"));
            QVERIFY(save);
            admintest::press(save);
        } else if (!list.openButton.isEmpty()) {
            // The row's page opened with the mouse, then left.
            const int depth = m_world->navigator->depth();
            admintest::press(card->findChild<QAbstractButton*>(list.openButton));
            QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
            m_world->navigator->finishTransition();
            QVERIFY(m_world->navigator->pop());
            m_world->navigator->finishTransition();
        } else {
            // The focus on the row's card, as after a click on it.
            QTest::keyClick(card, Qt::Key_F5);
            // The rows stay in view while they are read.
            QVERIFY(onScreen(rows, card));
        }
        QVERIFY(QTest::qWaitFor([&] {
            if (m_world->server().requestsTo(list.readPath).size() <= reads || !readsOver(finished))
                return false;
            QCoreApplication::processEvents();
            return readsOver(finished);
        }, kTimeoutMs));
        // Laid out as after any change, yet nothing moved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QList<QWidget*> cards = rows->cards();
        for (int index = 0; index < made.size(); ++index)
            QVERIFY2(made.at(index) && cards.contains(made.at(index)), qPrintable(QString::number(index)));
        QCOMPARE(rows->count(), count);
        QVERIFY(onScreen(rows, card));
        QCOMPARE(bar->value(), value);
        QCOMPARE(inView(rows, card), where);
        if (saved)
            QVERIFY(showsMarkAndNote(card));
    }
};

VELMORA_TEST_MAIN(TestSameReadKeepsPlace)
#include "tst_samereadkeepsplace.moc"
