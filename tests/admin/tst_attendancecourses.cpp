// The attendance home, the course list and the course management screen
// against the local school server: the day chips and the requests they send,
// whose courses stand out and who may open a course's sheet, the course form
// (times read back and written, required choices, add and edit requests),
// the delete rights and confirmation, and failures told in the red bar.

#include "AdminTestSupport.h"
#include "TestMain.h"
#include "UI/Design/StateView.h"
#include "UI/SlideRightRoute.h"

#include "Admin/Attendance/AttendanceManage.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Scheduler.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Chip.h"
#include "UI/Design/DropDown.h"
#include "UI/ScreenRegistry.h"
#include "Widget/OverlayDialog.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace attendance_courses_test {

// Upper bound for waits that depend on a server round trip. The QTRY macros poll and go on as soon
// as the condition holds, so a passing run doesn't spend this time; a load that hangs fails the
// test after 20 seconds.
constexpr int kTimeoutMs = 20000;
// Written without a leading slash, the form in which requestsTo() and setFault() are given it
// here. The text expected from net::unknownText() further down is built from the same path with a
// slash in front.
const QString kCoursesPath = QStringLiteral("API/Admin_kw/Attendance/courses.php");

using Pairs = QList<QPair<QString, QString>>;

// Builds the expected form body of a request. The result is an ordered list rather than a map, so
// comparing it with a recorded form also checks the order of the fields, and a field sent twice or
// left out makes the comparison fail.
Pairs pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    Pairs result;
    for (const auto& [key, value] : list)
        result.append({QString::fromUtf8(key), value});
    return result;
}

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row. A test
// first calls start() for its own server and session, then shows a screen through showLoaded(),
// acts on it, and compares the screen's state with the requests the server recorded. Since the
// server is new each time, request counts and course ids can be written as plain numbers.
class TestAttendanceCourses : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(): the app asks this object for times, while the test keeps its own
    // handle to set the next answer and to read what was asked.
    std::shared_ptr<admintest::PresetDateTimePicker> m_picker;
    QList<QVariantMap> m_opened;

    // Called from the tests rather than from init(), because the role differs between tests and
    // between data rows. It has to run before a screen is made, as showLoaded() and
    // courseRequests() use m_world without a null check.
    void start(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    // Returns a list by value, so a stored result is a snapshot: requests that arrive later are
    // seen only by calling this again. On the management screen index 0 is the first list load,
    // which is why the tests look for the add, edit or delete at index 1.
    QList<RecordedRequest> courseRequests() { return m_world->server().requestsTo(kCoursesPath); }

    // Shows a screen and waits for its first load to end, whether with success or failure; the
    // tests of failed loads use it as well. A fault meant for that first load must therefore be
    // set before this call.
    template <class Screen>
    Screen* showLoaded(Screen* screen)
    {
        m_world->show(screen);
        // QTRY_VERIFY_WITH_TIMEOUT leaves the enclosing function with a bare return when it fails,
        // which does not compile in a function returning Screen*. The lambda called on the spot
        // gives it a void function to return from.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    // Runs an action that starts a load and waits for that load's end. It needs a screen type with
    // a loadFinished signal and isLoading(), which both CoursesScreen and CourseManage have.
    template <class Screen>
    void reloadAndWait(Screen* screen, const std::function<void()>& action)
    {
        // The spy is connected before the action runs, so a load that ends inside action() is
        // counted too. Waiting for isLoading() to be false would not be enough, as that also holds
        // before a load has begun.
        QSignalSpy finished(screen, &Screen::loadFinished);
        action();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, kTimeoutMs);
        QVERIFY(!screen->isLoading());
    }

    // Finds a card by its object name and its courseId property. isVisibleTo() asks whether the
    // card would show if the page did, so hidden cards are passed over. The result is null when no
    // card matches, which deleteConfirmation() uses to show that a deleted course has gone.
    static QWidget* cardOf(QWidget* page, const QString& name, const QString& courseId)
    {
        for (QWidget* card : page->findChildren<QWidget*>(name)) {
            if (card->property("courseId").toString() == courseId && card->isVisibleTo(page))
                return card;
        }
        return nullptr;
    }

    // An unset property reads as an empty string, and a null QString equals an empty one. An empty
    // day therefore finds the "الكل" chip, as the "all days" row of dayChips() needs.
    static Chip* chipOf(CoursesScreen* screen, const QString& day)
    {
        for (Chip* chip : screen->dayChips()) {
            if (chip->property("day").toString() == day)
                return chip;
        }
        return nullptr;
    }

    // Gives null for no open sheet and also for two or more, so a caller's QVERIFY on the result
    // fails if one tap opened the form twice.
    CourseFormSheet* openSheet(QWidget* page)
    {
        const QList<CourseFormSheet*> sheets = CourseFormSheet::openSheets(page);
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }

    // Picks the subject, day and class in an open form as a user would.
    static void choose(CourseFormSheet* sheet, int subject, const QString& day, int classId)
    {
        // The entries are looked up by the data stored with them, a number for subject and class
        // and the Arabic name for the day, so the order in which the fields list their entries
        // doesn't matter.
        sheet->subjectField()->setCurrentIndex(sheet->subjectField()->findData(subject));
        sheet->dayField()->setCurrentIndex(sheet->dayField()->findData(day));
        sheet->classField()->setCurrentIndex(sheet->classField()->findData(classId));
    }

private slots:
    void init()
    {
        m_opened.clear();
        // A new picker for each run, because addRequest() counts its answers from one and a time
        // left from an earlier test would be handed out again.
        m_picker = std::make_shared<admintest::PresetDateTimePicker>();
        platform().setDateTimePicker(m_picker);
        // The daily sheet belongs to another screen: a stand-in records what it is given.
        screens::registerScreen(QStringLiteral("AttendanceScreen"), [this](const QVariantMap& arguments) -> QWidget* {
            m_opened.append(arguments);
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("attendanceSheetStandIn"));
            return page;
        });
    }

    // Qt Test calls this after a failed test as well, so the picker, the clock and the registered
    // screens, which live outside m_world, do not carry over into the next test. The world with
    // its screens is taken down before the objects they may use.
    void cleanup()
    {
        m_world.reset();
        platform().setDateTimePicker(nullptr);
        services().setClock(nullptr);
        screens::unregisterScreen(QStringLiteral("AttendanceScreen"));
        // bottomBarSwitchesPages() registers this screen with a factory that holds a reference to
        // a local counter, so the entry must not outlive that test. It is removed here so that
        // this also happens when the test stops early.
        screens::unregisterScreen(QStringLiteral("ReportScreen"));
    }

    void snackBar()
    {
        start(QStringLiteral("staff"));
        auto* page = new QWidget;
        m_world->show(page);
        // Time for the bar passes only through advance(), so its end can be checked to the
        // millisecond without waiting for real time.
        ManualScheduler time;
        QVERIFY(attendance_ui::snackText(page).isNull());
        attendance_ui::showSnack(page, QStringLiteral("تم حذف الكورس"), true, &time);
        QCOMPARE(attendance_ui::snackText(page), QStringLiteral("تم حذف الكورس"));
        QVERIFY(attendance_ui::snackIsSuccess(page));
        auto* bar = page->findChild<QWidget*>(QStringLiteral("attendanceSnack"));
        QVERIFY(bar->isVisible());
        // QRect::bottom() is top + height - 1, the last row inside the bar. On a page 800 high the
        // bar's last row is 787, which leaves rows 788 to 799, 12 pixels, free below it.
        QCOMPARE(bar->geometry().bottom(), page->height() - 13);
        // A newer message replaces the one shown at once.
        attendance_ui::showSnack(page, QStringLiteral("فشل الحذف: x"), false, &time);
        QCOMPARE(attendance_ui::snackText(page), QStringLiteral("فشل الحذف: x"));
        QVERIFY(!attendance_ui::snackIsSuccess(page));
        // Both sides of the limit: one millisecond before the end the text is still there, and at
        // exactly kSnackDurationMs it is gone.
        time.advance(attendance_ui::kSnackDurationMs - 1);
        QCOMPARE(attendance_ui::snackText(page), QStringLiteral("فشل الحذف: x"));
        time.advance(1);
        QVERIFY(attendance_ui::snackText(page).isNull());
        // Polled, unlike the text above: the widget may need a turn of the event loop before it is
        // deleted, while snackText() is already null.
        QTRY_VERIFY(!page->findChild<QWidget*>(QStringLiteral("attendanceSnack")));
    }

    // ------------------------------------------------------------------
    // The course list

    void dayChips_data()
    {
        QTest::addColumn<QString>("day");  // empty: "الكل"
        QTest::addColumn<QStringList>("courseIds");
        // The ids are compared as a list, so this row also fixes the order of the server's answer.
        // The six courses lie on six different days, which is why the rows below have one id each
        // and Friday has none.
        QTest::newRow("all days") << QString() << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("Saturday") << QStringLiteral("السبت") << QStringList{"6"};
        QTest::newRow("Sunday") << QStringLiteral("الأحد") << QStringList{"1"};
        QTest::newRow("Monday") << QStringLiteral("الاثنين") << QStringList{"3"};
        QTest::newRow("Tuesday") << QStringLiteral("الثلاثاء") << QStringList{"2"};
        QTest::newRow("Wednesday") << QStringLiteral("الأربعاء") << QStringList{"4"};
        QTest::newRow("Thursday") << QStringLiteral("الخميس") << QStringList{"5"};
        QTest::newRow("Friday: none") << QStringLiteral("الجمعة") << QStringList{};
    }

    void dayChips()
    {
        QFETCH(QString, day);
        QFETCH(QStringList, courseIds);
        start(QStringLiteral("staff"));
        auto* screen = showLoaded(new CoursesScreen);

        // Eight chips, "الكل" first and selected, then Saturday to Friday.
        QStringList labels;
        for (Chip* chip : screen->dayChips())
            labels.append(chip->text());
        QStringList expected{QStringLiteral("الكل")};
        expected += course_parts::dayNames();
        QCOMPARE(labels, expected);
        QCOMPARE(expected.at(1), QStringLiteral("السبت"));
        QVERIFY(screen->dayChips().first()->isChecked());
        // Showing the screen sends exactly one request, and without a day field.
        QCOMPARE(courseRequests().size(), 1);
        QCOMPARE(courseRequests().first().form(), pairs({{"action", QStringLiteral("list")}}));

        // Start away from the chip under test, so that its tap changes something.
        if (day.isEmpty())
            reloadAndWait(screen, [&] { hometest::tap(chipOf(screen, QStringLiteral("الخميس"))); });
        // Taken after the detour through Thursday: it is 1 for the rows with a day and 2 for "all
        // days". The later counts are relative to it, so one set of checks serves both cases.
        const int before = courseRequests().size();
        Chip* chip = chipOf(screen, day);
        QVERIFY(chip);
        reloadAndWait(screen, [&] { hometest::tap(chip); });

        const QList<RecordedRequest> requests = courseRequests();
        QCOMPARE(requests.size(), before + 1);
        const RecordedRequest& request = requests.last();
        QCOMPARE(request.method, QStringLiteral("POST"));
        // The list request carries its code in the URL and the action and day in the form. The
        // add, edit and delete requests send the code in the form instead.
        QCOMPARE(request.rawQuery, QByteArray("code=25-26"));
        // For "الكل" the day field is left out of the form altogether, not sent with an empty
        // value.
        const Pairs form = day.isEmpty() ? pairs({{"action", QStringLiteral("list")}})
                                         : pairs({{"action", QStringLiteral("list")}, {"day", day}});
        QCOMPARE(request.form(), form);

        QVERIFY(chip->isChecked());
        for (Chip* other : screen->dayChips())
            QCOMPARE(other->isChecked(), other == chip);
        // selectedDay() is an optional; value_or() turns "no day" into the empty text that the
        // data row uses for "الكل".
        QCOMPARE(screen->selectedDay().value_or(QString()), day);
        QStringList shown;
        for (const Course& course : screen->courses())
            shown.append(course.courseId);
        QCOMPARE(shown, courseIds);
        QCOMPARE(int(screen->courseRows().size()), int(courseIds.size()));

        // The state view exists next to a filled list as well and is then hidden, so it can be
        // found in both branches and its visibility is what tells them apart.
        auto* state = screen->findChild<course_parts::ListState*>();
        if (courseIds.isEmpty()) {
            QVERIFY(state->isVisible());
            QCOMPARE(state->titleLabel()->text(), QStringLiteral("لا توجد حصص لهذا اليوم"));
        } else {
            QVERIFY(!state->isVisible());
            // findChildren() counts hidden cards too, so cards left over from the list before
            // would show up here. After going from "الكل" to Sunday there must be 1 card in the
            // tree, not 7.
            QCOMPARE(int(screen->findChildren<QWidget*>(QStringLiteral("courseCard")).size()), int(courseIds.size()));
        }

        // The selected chip reloads too.
        reloadAndWait(screen, [&] { hometest::tap(chip); });
        QCOMPARE(courseRequests().size(), before + 2);
        QCOMPARE(courseRequests().last().form(), form);
    }

    void whoOpensASheet_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("userId");  // empty: the role's own
        // Being one's own course and being allowed to open it are separate: "own" decides the
        // card's border, "opens" what a press does. For a teacher the two lists are the same,
        // while the administrator and the owner open all six courses though none is marked as
        // theirs.
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("opens");
        const QStringList all{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("teacher 3") << "staff" << QString() << QStringList{"1", "2", "5"} << QStringList{"1", "2", "5"};
        QTest::newRow("another teacher") << "staff" << "5" << QStringList{"3"} << QStringList{"3"};
        QTest::newRow("administrator") << "admin" << QString() << QStringList{} << all;
        QTest::newRow("owner") << "owner" << QString() << QStringList{} << all;
        QTest::newRow("employee") << "employee" << QString() << QStringList{} << QStringList{};
    }

    void whoOpensASheet()
    {
        QFETCH(QString, role);
        QFETCH(QString, userId);
        QFETCH(QStringList, own);
        QFETCH(QStringList, opens);
        start(role);
        // Replaces the user of the session after start() has set the role up, and before the
        // screen is made, so that the cards are built for this user. The role stays "staff".
        if (!userId.isEmpty())
            session().userLoginId = userId;
        auto* screen = showLoaded(new CoursesScreen);
        QCOMPARE(screen->courses().size(), 6);

        // courses() and courseRows() run in parallel: the index of a course is also the index of
        // the JSON row it was read from, and the comparison with the handed row below relies on
        // that.
        for (int index = 0; index < screen->courses().size(); ++index) {
            const QString id = screen->courses().at(index).courseId;
            auto* card = qobject_cast<course_parts::CourseCardFrame*>(cardOf(screen, QStringLiteral("courseCard"), id));
            QVERIFY(card);
            QCOMPARE(card->isOwn(), own.contains(id));
            QCOMPARE(card->borderColour() == course_parts::CourseCardFrame::kOwnBorder, own.contains(id));

            // Noted anew for each card, because m_opened keeps growing through the loop: for
            // teacher 3 it holds 0, 1 and 2 entries before courses 1, 2 and 5 are pressed.
            const int opened = int(m_opened.size());
            const int depth = m_world->navigator->depth();
            admintest::press(card);
            if (opens.contains(id)) {
                QTRY_COMPARE(int(m_opened.size()), opened + 1);
                // The row goes on as it came, as data: nothing to parse again.
                const QVariantMap arguments = m_opened.last();
                QCOMPARE(arguments.keys(), QStringList{QStringLiteral("course")});
                // Compares the type held in the variant, so a row turned into a string or a
                // variant map on its way would fail here even if its content were the same.
                QCOMPARE(arguments.value(QStringLiteral("course")).metaType(), QMetaType::fromType<Json>());
                const std::optional<Json> handedRow = screens::row(arguments, QStringLiteral("course"));
                QVERIFY(handedRow);
                QVERIFY(*handedRow == screen->courseRows().at(index));
                const Course handed = Course::fromJson(*handedRow);
                QCOMPARE(handed.courseId, id);
                // Ends the page transition at once, so the depth and the top page can be read in
                // their final state without waiting for it.
                m_world->navigator->finishTransition();
                QCOMPARE(m_world->navigator->depth(), depth + 1);
                QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("attendanceSheetStandIn"));
                // Coming back does not load the list again.
                const int requests = int(courseRequests().size());
                m_world->navigator->pop();
                m_world->navigator->finishTransition();
                // The pointer is compared, so the screen on top must be the same object as before
                // and not a new one that happens to show the same list.
                QCOMPARE(m_world->navigator->topPage(), screen);
                QCOMPARE(int(courseRequests().size()), requests);
            } else {
                // An opening that was only queued would happen now, so the two checks below do not
                // pass just because they came too early. Where a sheet is expected, QTRY_COMPARE
                // does the waiting instead.
                QCoreApplication::processEvents();
                QCOMPARE(int(m_opened.size()), opened);
                QCOMPARE(m_world->navigator->depth(), depth);
            }
        }
    }

    void failedListLoad()
    {
        start(QStringLiteral("staff"));
        // An error status with nothing in the body, so the message can come from the status alone.
        // It is set before the screen is shown, since showing it starts the load.
        Fault empty;
        empty.emptyBody = true;
        empty.status = 503;
        m_world->server().setFault(kCoursesPath, empty);
        auto* screen = showLoaded(new CoursesScreen);
        QVERIFY(screen->loadError().has_value());
        auto* state = screen->findChild<course_parts::ListState*>();
        QVERIFY(state->isVisible());
        // The mode separates a failed load from a day without lessons, which use the same view. In
        // the text expected below, U+2066 and U+2069 open and close a left-to-right isolate around
        // 503, so the number keeps its own direction inside the Arabic line.
        QCOMPARE(state->mode(), course_parts::ListState::Mode::Failure);
        // A server that is down (503, from the web server or a proxy): told
        // by its status, whatever its body.
        QCOMPARE(state->failureView()->messageLabel()->text(),
                 QStringLiteral("تعذّر تحميل الحصص\nتعذر الاتصال بالخادم (رمز \u2066503\u2069)"));
        QVERIFY(state->retryButton()->isVisible());

        // A chip still works and retries with its day.
        m_world->server().clearFaults();
        reloadAndWait(screen, [&] { hometest::tap(chipOf(screen, QStringLiteral("الأحد"))); });
        QVERIFY(!screen->loadError());
        QCOMPARE(screen->courses().size(), 1);
        QCOMPARE(courseRequests().last().formValue(QStringLiteral("day")), QStringLiteral("الأحد"));

        // An answer that is not an object to a reload of the same day: its
        // lessons stay, marked as not refreshed.
        m_world->server().setFault(kCoursesPath, admintest::answer("[]"));
        // "[]" is valid JSON but not the object that is expected. Sunday's one lesson is already
        // loaded and the day has not changed, so loadError() stays empty and the failure is told
        // by the notice alone.
        reloadAndWait(screen, [&] { screen->reload(); });
        QVERIFY(!screen->loadError());
        QCOMPARE(screen->courses().size(), 1);
        auto* notice = screen->findChild<RefreshNotice*>();
        QVERIFY(notice && notice->isVisible());
        QVERIFY(!state->isVisible());

        // Another day's: no lesson of the day before shows; the failure and
        // the retry button.
        m_world->server().setFault(kCoursesPath, admintest::answer("[]"));
        // The same answer as before, but now for a different day. Keeping the old list would show
        // Sunday's lesson under Friday, so the list is emptied and the failure takes its place.
        reloadAndWait(screen, [&] { screen->selectDay(QStringLiteral("الجمعة")); });
        QVERIFY(screen->loadError().has_value());
        QVERIFY(screen->courses().isEmpty());
        QVERIFY(!notice->isVisible());
        QVERIFY(state->retryButton()->isVisible());
        m_world->server().clearFaults();
        // The retry must ask for Friday, the day whose load failed: the selection has moved on
        // although no list came for it.
        reloadAndWait(screen, [&] { hometest::tap(state->retryButton()); });
        QVERIFY(!screen->loadError());
        QCOMPARE(courseRequests().last().formValue(QStringLiteral("day")), QStringLiteral("الجمعة"));

        // A server state other than "done" is told in words, never as it is.
        m_world->server().setFault(kCoursesPath, admintest::answer(R"({"state":"db_down"})"));
        // Friday was loaded without lessons, so there is nothing to keep on screen, and this
        // failed reload of the same day is told in the failure view, unlike the Sunday reload
        // above.
        reloadAndWait(screen, [&] { screen->reload(); });
        QCOMPARE(state->failureView()->messageLabel()->text(), QStringLiteral("تعذّر تحميل الحصص\nلم ينفّذ الخادم الطلب"));
        // Without a state the answer counts as unreadable, even though its data is a valid empty
        // list. The wording therefore differs from that for "db_down", where the server did answer
        // with a state.
        m_world->server().setFault(kCoursesPath, admintest::answer(R"({"data":[]})"));
        reloadAndWait(screen, [&] { screen->reload(); });
        QCOMPARE(state->failureView()->messageLabel()->text(), QStringLiteral("تعذّر تحميل الحصص\nتعذرت قراءة رد الخادم"));
    }

    // A day's list of anything but lessons (objects) is a failure with a
    // retry, never a day without lessons.
    // Before: "لا توجد حصص لهذا اليوم" for [false] and [1,2].
    void nonObjectListFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        // These answers have the right state and a real array, so only the check of the elements
        // can catch them. In the last row one proper lesson comes before a text: the whole list is
        // refused, not just the wrong element.
        QTest::newRow("false") << QByteArray(R"({"state":"done","data":[false]})");
        QTest::newRow("numbers") << QByteArray(R"({"state":"done","data":[1,2]})");
        QTest::newRow("a lesson and a text") << QByteArray(R"({"state":"done","data":[{"cour_id":"1"},"x"]})");
    }
    void nonObjectListFails()
    {
        QFETCH(QByteArray, body);
        start(QStringLiteral("staff"));
        m_world->server().setFault(kCoursesPath, admintest::answer(body));
        auto* screen = showLoaded(new CoursesScreen);
        QVERIFY(screen->loadError().has_value());
        QVERIFY(screen->courses().isEmpty());
        auto* state = screen->findChild<course_parts::ListState*>();
        QVERIFY(state->isVisible());
        QCOMPARE(state->mode(), course_parts::ListState::Mode::Failure);
        QCOMPARE(state->failureView()->messageLabel()->text(), QStringLiteral("تعذّر تحميل الحصص\nتعذرت قراءة رد الخادم"));
        QVERIFY(state->retryButton()->isVisible());
        // Once the server answers normally again, the retry button alone has to clear the error;
        // no new screen and no change of day is needed.
        m_world->server().clearFaults();
        reloadAndWait(screen, [&] { hometest::tap(state->retryButton()); });
        QVERIFY(!screen->loadError());
    }

    // ------------------------------------------------------------------
    // The attendance home

    // Before: the page did not paint its own ground, so the page under it
    // (the home page's texts) showed through around its bar and its pages.
    void homeCoversThePageUnderIt()
    {
        start(QStringLiteral("staff"));
        auto* under = new QWidget;
        // A plain QWidget paints its palette's window colour only with this set. Without it there
        // would be no red to look for, and the test would pass whatever the page above did.
        under->setAutoFillBackground(true);
        QPalette red = under->palette();
        red.setColor(QPalette::Window, QColor(0xFF, 0x00, 0x00));
        under->setPalette(red);
        m_world->show(under);
        auto* home = new AttendanceManage;
        m_world->navigator->push(SlideRightRoute(home));
        m_world->navigator->finishTransition();
        QTRY_VERIFY(home->isVisible());
        // No reports screen is registered in this test, so the page shown here is the empty one.
        hometest::tap(home->tabButton(AttendanceManage::kReportsPage));
        // Gives the page change time to be painted before the picture is taken.
        QTest::qWait(50);
        // The picture is taken from the window, cut to the area of the home page. Grabbing the
        // home page itself would draw just that widget and its children, and the red page beneath
        // could not appear in it.
        const QImage shown = home->window()->grab(QRect(home->mapTo(home->window(), QPoint(0, 0)), home->size())).toImage();
        int leaked = 0;
        for (int y = 0; y < shown.height(); y += 2) {
            for (int x = 0; x < shown.width(); x += 2) {
                const QColor pixel = shown.pixelColor(x, y);
                // Samples every second pixel in both directions. Pure red (255, 0, 0) counts as
                // leaked, while an even mix of red and white, about (255, 128, 128), does not, so
                // the check finds areas left unpainted rather than faint tints.
                leaked += pixel.red() > 200 && pixel.green() < 40 && pixel.blue() < 40 ? 1 : 0;
            }
        }
        QCOMPARE(leaked, 0);
    }

    void bottomBarSwitchesPages()
    {
        start(QStringLiteral("staff"));
        auto* home = new AttendanceManage;
        m_world->show(home);
        QCOMPARE(home->currentIndex(), int(AttendanceManage::kCoursesPage));
        // A QPointer turns null when its object is deleted. That is how the test sees further down
        // that leaving the tab destroys the list instead of hiding it.
        QPointer<CoursesScreen> courses = qobject_cast<CoursesScreen*>(home->currentPage());
        QVERIFY(courses);
        QTRY_VERIFY_WITH_TIMEOUT(!courses->isLoading(), kTimeoutMs);
        QCOMPARE(home->tabButton(0)->text(), QStringLiteral("الحصص"));
        QCOMPARE(home->tabButton(1)->text(), QStringLiteral("التقارير"));
        QVERIFY(home->tabButton(0)->isChecked());
        // Leaves "الكل" on purpose: if the old list or its day were kept, the return to this tab
        // would show Sunday.
        reloadAndWait(courses.data(), [&] { hometest::tap(chipOf(courses, QStringLiteral("الأحد"))); });
        const int requests = int(courseRequests().size());

        // No reports screen in this build: an empty page.
        hometest::tap(home->tabButton(AttendanceManage::kReportsPage));
        QCOMPARE(home->currentIndex(), int(AttendanceManage::kReportsPage));
        QVERIFY(home->tabButton(1)->isChecked());
        QCOMPARE(home->currentPage()->objectName(), QStringLiteral("attendanceReportsEmpty"));
        QTRY_VERIFY(!courses);

        // Back on the courses: a new list on "الكل", loaded anew.
        hometest::tap(home->tabButton(AttendanceManage::kCoursesPage));
        auto* again = qobject_cast<CoursesScreen*>(home->currentPage());
        QVERIFY(again);
        QVERIFY(!again->selectedDay());
        QVERIFY(again->dayChips().first()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!again->isLoading(), kTimeoutMs);
        // Coming back costs exactly one request. From the first list and the Sunday list the count
        // was 2, so it must be 3 now.
        QCOMPARE(int(courseRequests().size()), requests + 1);
        QCOMPARE(courseRequests().last().form(), pairs({{"action", QStringLiteral("list")}}));

        // With the reports registered, their screen is made afresh on each showing.
        int made = 0;
        screens::registerScreen(QStringLiteral("ReportScreen"), [&made](const QVariantMap& arguments) -> QWidget* {
            ++made;
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("reportStandIn"));
            page->setProperty("argumentCount", int(arguments.size()));
            return page;
        });
        hometest::tap(home->tabButton(AttendanceManage::kReportsPage));
        QCOMPARE(home->currentPage()->objectName(), QStringLiteral("reportStandIn"));
        QCOMPARE(home->currentPage()->property("argumentCount").toInt(), 0);
        hometest::tap(home->tabButton(AttendanceManage::kCoursesPage));
        hometest::tap(home->tabButton(AttendanceManage::kReportsPage));
        // One for each of the two taps on the reports tab; the visit to the courses in between
        // must have dropped the first page.
        QCOMPARE(made, 2);
    }

    void registration()
    {
        start(QStringLiteral("owner"));
        registerAttendanceScreens();
        // make() hands over a new widget without a parent, so the unique_ptr owns it and deletes
        // it when the test ends.
        std::unique_ptr<QWidget> manage(screens::make(QStringLiteral("AttendanceManage")));
        std::unique_ptr<QWidget> courses(screens::make(QStringLiteral("CourseManage")));
        QVERIFY(qobject_cast<AttendanceManage*>(manage.get()));
        QVERIFY(qobject_cast<CourseManage*>(courses.get()));
        screens::unregisterScreen(QStringLiteral("AttendanceManage"));
        screens::unregisterScreen(QStringLiteral("CourseManage"));
    }

    // ------------------------------------------------------------------
    // The course form

    void timeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("read");  // HH:MM, empty when unset
        QTest::newRow("loose") << "9:5:00" << false << "09:05";
        QTest::newRow("as written by the form") << "08:05:00" << false << "08:05";
        QTest::newRow("without seconds") << "14:30" << false << "14:30";
        QTest::newRow("no colon") << "0900" << false << QString();
        QTest::newRow("hour not a number") << "x:10:00" << false << QString();
        QTest::newRow("minute not a number") << "9:ab:00" << false << QString();
        // An empty string that is not null, unlike the QString() in the next row. The isNull
        // column then decides whether the stored value is given as a text or as no value at all;
        // both must read as no time.
        QTest::newRow("empty") << QString(QLatin1String("")) << false << QString();
        QTest::newRow("null") << QString() << true << QString();
    }

    void timeTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QFETCH(QString, read);
        const std::optional<QString> stored = isNull ? std::nullopt : std::optional<QString>(text);
        const std::optional<QTime> time = CourseFormSheet::parseTime(stored);
        // An empty "read" column means that the text must not give a time, so both directions are
        // checked: a good text read as nothing fails, and so does a bad one read as some time.
        QCOMPARE(time.has_value(), !read.isEmpty());
        if (time) {
            QCOMPARE(time->toString(QStringLiteral("HH:mm")), read);
            // The written form has two digits each and ends in ":00": "9:5:00" becomes "09:05:00",
            // and "14:30" gains the seconds it did not have.
            QCOMPARE(CourseFormSheet::fmtTime(*time), read + QStringLiteral(":00"));
        }
    }

    void storedTimesInTheForm_data()
    {
        // Three texts for each time: as stored, as shown on its button, and as sent back on
        // saving. A time that can't be read shows the button's placeholder, yet its stored text
        // must still be sent.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("startShown");
        QTest::addColumn<QString>("endShown");
        QTest::addColumn<QString>("startSent");
        QTest::addColumn<QString>("endSent");
        // Saved unchanged, every time goes back as read, however it is shown.
        QTest::newRow("loose times") << "9:5:00" << "9:50:00" << "09:05" << "09:50" << "9:5:00" << "9:50:00";
        QTest::newRow("seconds") << "08:00:30" << "08:45:59" << "08:00" << "08:45" << "08:00:30" << "08:45:59";
        QTest::newRow("no colon, not a number") << "0900" << "x:10" << "وقت البداية" << "وقت النهاية" << "0900"
                                                << "x:10";
        QTest::newRow("minute not a number") << "8:xx:00" << "10:00:00" << "وقت البداية" << "10:00" << "8:xx:00"
                                             << "10:00:00";
    }

    void storedTimesInTheForm()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, startShown);
        QFETCH(QString, endShown);
        QFETCH(QString, startSent);
        QFETCH(QString, endSent);
        // The data column named start hides the method of the same name inside this function,
        // hence the this->.
        this->start(QStringLiteral("staff"));
        // Teacher 3 is the user that "staff" signs in as. The course has to be that user's own, as
        // the edit button is disabled for others.
        const QByteArray row = json::dump(Json{{"cour_id", "2"}, {"subject", "3"}, {"day", "الثلاثاء"},
                                               {"date_start", json::toStd(start)}, {"date_end", json::toStd(end)},
                                               {"teacher", "3"}, {"class", "4"}, {"teacher_name", "Omar"}});
        m_world->server().setFault(kCoursesPath, admintest::answer("{\"state\":\"done\",\"data\":[" + row + "]}"));
        auto* screen = showLoaded(new CourseManage);
        QCOMPARE(screen->courses().size(), 1);

        QWidget* card = cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("2"));
        QVERIFY(card);
        admintest::press(card->findChild<QToolButton*>(QStringLiteral("courseEditButton")));
        CourseFormSheet* sheet = openSheet(screen);
        QVERIFY(sheet);
        QVERIFY(sheet->isEdit());
        QCOMPARE(sheet->startButton()->text(), startShown);
        QCOMPARE(sheet->endButton()->text(), endShown);
        QCOMPARE(sheet->submitButton()->text(), QStringLiteral("حفظ التعديلات"));
        QCOMPARE(sheet->subjectField()->currentData().toInt(), 3);
        QCOMPARE(sheet->dayField()->currentText(), QStringLiteral("الثلاثاء"));
        QCOMPARE(sheet->classField()->currentData().toInt(), 4);

        // Saved unchanged: the times as read.
        hometest::tap(sheet->submitButton());
        QTRY_VERIFY_WITH_TIMEOUT(CourseFormSheet::openSheets(screen).isEmpty(), kTimeoutMs);
        const QList<RecordedRequest> requests = courseRequests();
        // Index 0 is the list load of the screen and index 1 the edit. The subject, day and class
        // must come back from the form's fields unchanged along with the two times.
        QCOMPARE(requests.at(1).form(), pairs({{"action", QStringLiteral("edit")},
                                               {"code", QStringLiteral("25-26")},
                                               {"cour_id", QStringLiteral("2")},
                                               {"subject", QStringLiteral("3")},
                                               {"day", QStringLiteral("الثلاثاء")},
                                               {"date_start", startSent},
                                               {"date_end", endSent},
                                               {"teacher", QStringLiteral("3")},
                                               {"class", QStringLiteral("4")}}));
        // The list comes again after the sheet closed with success.
        QTRY_COMPARE_WITH_TIMEOUT(int(courseRequests().size()), 3, kTimeoutMs);
        QCOMPARE(courseRequests().last().form(), pairs({{"action", QStringLiteral("list")}}));
    }

    // Before: the card showed the stored "9:5:00"; the times read as a clock
    // does, a time that does not read as stored.
    void cardShowsTimesAsTheClockWritesThem()
    {
        start(QStringLiteral("staff"));
        m_world->server().setFault(
            kCoursesPath,
            admintest::answer(R"({"state":"done","data":[{"cour_id":"9","subject":"3","day":"الأحد",)"
                              R"("teacher":"3","class":"1","date_start":"9:5:00","date_end":"x:10"}]})"));
        auto* screen = showLoaded(new CourseManage);
        QWidget* card = cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("9"));
        QVERIFY(card);
        QCOMPARE(admintest::plain(card->findChild<course_parts::CardLine*>(QStringLiteral("courseSchedule"))->fullText()),
                 QStringLiteral("الأحد • 09:05 - x:10"));
    }

    void classNotANumber()
    {
        start(QStringLiteral("staff"));
        m_world->server().setFault(
            kCoursesPath,
            admintest::answer(R"({"state":"done","data":[{"cour_id":"9","subject":"3","day":"الأحد",)"
                              R"("teacher":"3","class":"abc"}]})"));
        auto* screen = showLoaded(new CourseManage);
        QWidget* card = cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("9"));
        QVERIFY(card);
        const auto lineOf = [card](const char* name) {
            return admintest::plain(card->findChild<course_parts::CardLine*>(QLatin1String(name))->fullText());
        };
        const QString classLine = lineOf("courseClass");
        // Only the start of the line is fixed, up to the first character after the dot; what
        // follows it is left open. A class that is not a number is named "Undefined" on the card.
        QVERIFY2(classLine.startsWith(QStringLiteral("الصف: Undefined • 3")), qPrintable(classLine));
        // The row has neither date_start nor date_end, and each missing time is shown as a dash.
        QCOMPARE(lineOf("courseSchedule"), QStringLiteral("الأحد • — - —"));

        CourseFormSheet* sheet = screen->openForm(screen->courses().first());
        QVERIFY(sheet);
        QVERIFY(!sheet->formClassId());
        QCOMPARE(sheet->classField()->currentIndex(), -1);
        const int requests = int(courseRequests().size());
        hometest::tap(sheet->submitButton());
        // The row supplies a subject and a day, so the first two required choices are filled and
        // their errors stay hidden. Index 2 is the error of the class, the one choice that could
        // not be read from the row.
        QCOMPARE(sheet->errorLabels().at(0)->isVisible(), false);
        QCOMPARE(sheet->errorLabels().at(1)->isVisible(), false);
        QVERIFY(sheet->errorLabels().at(2)->isVisible());
        QCOMPARE(sheet->errorLabels().at(2)->text(), QStringLiteral("مطلوب"));
        QCoreApplication::processEvents();
        QCOMPARE(int(courseRequests().size()), requests);
    }

    void nothingChosenSendsNothing()
    {
        start(QStringLiteral("staff"));
        auto* screen = showLoaded(new CourseManage);
        const int requests = int(courseRequests().size());
        hometest::tap(screen->addButton());
        CourseFormSheet* sheet = openSheet(screen);
        QVERIFY(sheet);
        QVERIFY(!sheet->isEdit());
        QCOMPARE(sheet->submitButton()->text(), QStringLiteral("إضافة الكورس"));
        QCOMPARE(sheet->startButton()->text(), QStringLiteral("وقت البداية"));
        QCOMPARE(sheet->endButton()->text(), QStringLiteral("وقت النهاية"));
        // Nothing is checked before the button is pressed.
        for (QLabel* error : sheet->errorLabels())
            QVERIFY(!error->isVisible());

        hometest::tap(sheet->submitButton());
        QStringList shown;
        for (QLabel* error : sheet->errorLabels()) {
            if (error->isVisible())
                shown.append(error->text());
        }
        // Exactly three errors, for subject, day and class. The two times have none, as a course
        // may be saved without them; addRequest() sends one with an empty end.
        QCOMPARE(shown, QStringList(3, QStringLiteral("مطلوب")));
        QVERIFY(!sheet->isSaving());
        // Lets the event loop run once, so a request that was merely queued would be counted in
        // the next line.
        QTest::qWait(0);
        QCOMPARE(int(courseRequests().size()), requests);
        QCOMPARE(CourseFormSheet::openSheets(screen).size(), 1);
    }

    void addRequest()
    {
        start(QStringLiteral("staff"));
        auto* screen = showLoaded(new CourseManage);
        QCOMPARE(screen->courses().size(), 6);
        hometest::tap(screen->addButton());
        CourseFormSheet* sheet = openSheet(screen);
        QVERIFY(sheet);
        choose(sheet, 3, QStringLiteral("الاثنين"), 8);
        QCOMPARE(sheet->formSubjectId().value_or(-1), 3);
        QCOMPARE(sheet->formWeekday().value_or(QString()), QStringLiteral("الاثنين"));
        QCOMPARE(sheet->formClassId().value_or(-1), 8);

        // The start time from the picker, which opens on the time now while
        // the field is empty and on the field's time afterwards; cancelling
        // changes nothing.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 30))));
        // The picker answers with nextTime and keeps the time it was opened with in askedTime.
        // First it is asked with 10:30 from the fixed clock, then with the 08:05 chosen here.
        m_picker->nextTime = QTime(8, 5);
        hometest::tap(sheet->startButton());
        QTRY_COMPARE(m_picker->answered, 1);
        QCOMPARE(m_picker->askedTime, QTime(10, 30));
        QCOMPARE(sheet->startButton()->text(), QStringLiteral("08:05"));
        // No next time stands for a cancelled dialog. The picker still counts that as answered,
        // which gives the test something to wait for although the field doesn't change.
        m_picker->nextTime.reset();
        hometest::tap(sheet->startButton());
        QTRY_COMPARE(m_picker->answered, 2);
        QCOMPARE(m_picker->askedTime, QTime(8, 5));
        QCOMPARE(sheet->startButton()->text(), QStringLiteral("08:05"));
        hometest::tap(sheet->endButton());
        QTRY_COMPARE(m_picker->answered, 3);
        QCOMPARE(sheet->endButton()->text(), QStringLiteral("وقت النهاية"));
        // The end time was cancelled while still empty, so the form holds no time at all. The
        // request below has to send date_end as an empty text.
        QVERIFY(!sheet->formEndTime());

        hometest::tap(sheet->submitButton());
        QTRY_VERIFY_WITH_TIMEOUT(CourseFormSheet::openSheets(screen).isEmpty(), kTimeoutMs);
        const RecordedRequest add = courseRequests().at(1);
        // Nothing in the URL: for an add the code goes last in the form, while an edit or a delete
        // has it right after the action.
        QCOMPARE(add.rawQuery, QByteArray());
        QCOMPARE(add.form(), pairs({{"action", QStringLiteral("add")},
                                    {"subject", QStringLiteral("3")},
                                    {"day", QStringLiteral("الاثنين")},
                                    {"date_start", QStringLiteral("08:05:00")},
                                    {"date_end", QString()},
                                    {"teacher", QStringLiteral("3")},
                                    {"class", QStringLiteral("8")},
                                    {"code", QStringLiteral("25-26")}}));
        // Checks the raw body as well: the field is present with an equals sign and no value,
        // between date_start and teacher, rather than left out.
        QVERIFY(add.body.contains("&date_end=&"));
        // The new course is in the reloaded list, the user's own.
        QTRY_COMPARE_WITH_TIMEOUT(screen->courses().size(), 7, kTimeoutMs);
        // Its card is made as the list comes to it.
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("7")), kTimeoutMs);
        QCOMPARE(screen->courses().last().startTime.value_or(QString()), QStringLiteral("08:05:00"));
        // The empty date_end that was sent comes back as no end time, not as an empty text.
        QVERIFY(!screen->courses().last().endTime);
        QCOMPARE(cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("7"))->property("isOwner").toBool(),
                 true);
    }

    void changeRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("teacher") << "staff";
        QTest::newRow("administrator") << "admin";
        QTest::newRow("owner") << "owner";
    }

    void changeRights()
    {
        QFETCH(QString, role);
        start(role);
        auto* screen = showLoaded(new CourseManage);
        // Ownership is the course's teacher being the user signed in. The role doesn't enter into
        // it: an administrator or owner, who may open any course's attendance sheet, still can't
        // change a course of someone else.
        const QString me = session().userLoginId;
        for (int index = 0; index < screen->courses().size(); ++index) {
            const Course& course = screen->courses().at(index);
            const bool own = course.teacherId == me;
            QWidget* card = cardOf(screen, QStringLiteral("courseManageCard"), course.courseId);
            QVERIFY(card);
            auto* edit = card->findChild<QToolButton*>(QStringLiteral("courseEditButton"));
            auto* remove = card->findChild<QToolButton*>(QStringLiteral("courseDeleteButton"));
            QCOMPARE(edit->isEnabled(), own);
            QCOMPARE(remove->isEnabled(), own);
            QCOMPARE(edit->toolTip(), own ? QStringLiteral("تعديل") : QStringLiteral("غير مسموح"));
            QCOMPARE(remove->toolTip(), own ? QStringLiteral("حذف") : QStringLiteral("غير مسموح"));
            if (!own) {
                // Not through the buttons, and not otherwise either.
                admintest::press(remove);
                QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
                // deleteCourse() and openForm() refuse on their own by returning null, so the
                // right does not depend on the buttons being disabled. Code calling them must be
                // ready for null.
                QVERIFY(!screen->deleteCourse(index));
                QVERIFY(!screen->openForm(course));
                QVERIFY(CourseFormSheet::openSheets(screen).isEmpty());
            }
        }
        // The list load is the one request of the whole test, so no refused attempt reached the
        // server.
        QCOMPARE(int(courseRequests().size()), 1);
    }

    void deleteConfirmation()
    {
        start(QStringLiteral("staff"));
        auto* screen = showLoaded(new CourseManage);
        QWidget* card = cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("1"));
        QVERIFY(card);
        // Copied before anything is deleted, because the course leaves the list later; the
        // question in the dialog must name it.
        const QString subject = screen->courses().first().subjectTitle();

        // Cancelled: nothing is sent.
        admintest::press(card->findChild<QToolButton*>(QStringLiteral("courseDeleteButton")));
        QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.first()->findChild<QLabel*>(QStringLiteral("courseDeleteSign")));
        const QList<QLabel*> labels = dialogs.first()->findChildren<QLabel*>();
        const bool titled = std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->text() == QStringLiteral("تأكيد الحذف");
        });
        const bool asked = std::any_of(labels.begin(), labels.end(), [&subject](QLabel* label) {
            return label->text() == QStringLiteral("هل تريد حذف كورس \"") + subject + QStringLiteral("\" فعلاً؟");
        });
        QVERIFY(titled);
        QVERIFY(asked);
        hometest::tap(dialogs.first()->findChild<AppButton*>(QStringLiteral("courseDeleteCancel")));
        QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        // Gives a request wrongly started by cancelling the chance to be sent before the count is
        // compared.
        QTest::qWait(0);
        QCOMPARE(int(courseRequests().size()), 1);

        // Confirmed: the request, the green bar, the list without the course.
        admintest::press(card->findChild<QToolButton*>(QStringLiteral("courseDeleteButton")));
        // Asked for anew, since the pointers in the list from before belong to the dialog that was
        // closed.
        dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        hometest::tap(dialogs.first()->findChild<AppButton*>(QStringLiteral("courseDeleteConfirm")));
        QTRY_COMPARE_WITH_TIMEOUT(attendance_ui::snackText(screen), QStringLiteral("تم حذف الكورس"), kTimeoutMs);
        QVERIFY(attendance_ui::snackIsSuccess(screen));
        QCOMPARE(courseRequests().at(1).form(), pairs({{"action", QStringLiteral("delete")},
                                                       {"code", QStringLiteral("25-26")},
                                                       {"cour_id", QStringLiteral("1")}}));
        QTRY_COMPARE_WITH_TIMEOUT(screen->courses().size(), 5, kTimeoutMs);
        QVERIFY(!cardOf(screen, QStringLiteral("courseManageCard"), QStringLiteral("1")));
    }

    void failuresInTheRedBar_data()
    {
        QTest::addColumn<QString>("operation");  // "add", "edit" or "delete"
        QTest::addColumn<QString>("kind");       // "drop" or the answer's body
        QTest::addColumn<QString>("message");
        QTest::newRow("add refused") << "add" << R"({"state":"missing_fields"})" << "خطأ: رأى الخادم أن الطلب ناقص";
        // Sent whole without an answer: the change may have been stored.
        const QString unknown = net::unknownText(QStringLiteral("/API/Admin_kw/Attendance/courses.php"));
        QTest::newRow("add without an answer") << "add" << "drop" << unknown;
        QTest::newRow("edit not an object") << "edit" << "[1]" << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("edit without state") << "edit" << "{}" << "خطأ: تعذرت قراءة رد الخادم";
        QTest::newRow("delete refused") << "delete" << R"({"state":"not_found"})" << "فشل الحذف: لم يُعثر على السجل في الخادم";
        QTest::newRow("delete without an answer") << "delete" << "drop" << unknown;
    }

    void failuresInTheRedBar()
    {
        QFETCH(QString, operation);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        start(QStringLiteral("staff"));
        auto* screen = showLoaded(new CourseManage);
        const int courses = int(screen->courses().size());
        // Called after the first list has loaded and right before the action under test, so the
        // fault meets the change itself and not the loading of the screen.
        const auto fail = [&] {
            m_world->server().setFault(kCoursesPath, kind == QLatin1String("drop") ? admintest::dropped()
                                                                                   : admintest::answer(kind.toUtf8()));
        };

        if (operation == QLatin1String("delete")) {
            fail();
            // Index 0 is course 1, which belongs to this user; for another teacher's course this
            // would return null.
            OverlayDialog* dialog = screen->deleteCourse(0);
            QVERIFY(dialog);
            hometest::tap(dialog->findChild<AppButton*>(QStringLiteral("courseDeleteConfirm")));
            QTRY_COMPARE_WITH_TIMEOUT(attendance_ui::snackText(screen), message, kTimeoutMs);
            QVERIFY(!attendance_ui::snackIsSuccess(screen));
            // The list stays as it was, with no reload.
            QCOMPARE(int(screen->courses().size()), courses);
            m_world->server().clearFaults();
            // The faults are cleared first, so a reload that should not happen would get a normal
            // answer. The short wait gives it time to start before the list and isLoading() are
            // checked.
            QTest::qWait(50);
            QCOMPARE(int(screen->courses().size()), courses);
            QVERIFY(!screen->isLoading());
            return;
        }

        // Without a course the form opens empty for an add; with one it opens filled for an edit.
        CourseFormSheet* sheet = operation == QLatin1String("add") ? screen->openForm()
                                                                    : screen->openForm(screen->courses().first());
        QVERIFY(sheet);
        if (operation == QLatin1String("add"))
            choose(sheet, 3, QStringLiteral("الأحد"), 5);
        fail();
        hometest::tap(sheet->submitButton());
        // For add and edit the bar belongs to the sheet, which stays open; for delete, above, it
        // belongs to the screen, because the dialog isn't where the message appears.
        QTRY_COMPARE_WITH_TIMEOUT(attendance_ui::snackText(sheet), message, kTimeoutMs);
        QVERIFY(!attendance_ui::snackIsSuccess(sheet));
        // The sheet stays with what was entered, ready for another try.
        QCOMPARE(CourseFormSheet::openSheets(screen).size(), 1);
        QVERIFY(!sheet->isSaving());
        QVERIFY(sheet->submitButton()->isEnabled());
        // Holds for both operations: choose() picked subject 3 for the add, and course 1 brings
        // the same subject with it into the edit.
        QCOMPARE(sheet->formSubjectId().value_or(-1), 3);
        // Course 1, edited here, is on Sunday too.
        QCOMPARE(sheet->formWeekday().value_or(QString()), QStringLiteral("الأحد"));
        m_world->server().clearFaults();
        hometest::tap(sheet->submitButton());
        QTRY_VERIFY_WITH_TIMEOUT(CourseFormSheet::openSheets(screen).isEmpty(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        // The second try is sent without entering anything again. An add takes the list from 6 to
        // 7 courses, in the row without an answer too, so the dropped request had not stored a
        // course of its own; an edit leaves 6.
        QCOMPARE(int(screen->courses().size()), operation == QLatin1String("add") ? courses + 1 : courses);
    }

    void failedManageLoad()
    {
        start(QStringLiteral("staff"));
        // The connection is dropped with no status to report, so the message speaks of the
        // connection, unlike the 503 in failedListLoad(), which is told with its number.
        m_world->server().setFault(kCoursesPath, admintest::dropped());
        auto* screen = showLoaded(new CourseManage);
        QVERIFY(screen->loadError().has_value());
        auto* state = screen->findChild<course_parts::ListState*>();
        QVERIFY(state->isVisible());
        QCOMPARE(state->failureView()->messageLabel()->text(), QStringLiteral("تعذّر تحميل الكورسات\nتعذر الاتصال بالإنترنت"));
        // The add button stays available.
        QVERIFY(screen->addButton()->isVisible());
        m_world->server().clearFaults();
        // A retry that succeeds must both bring the six courses and hide the failure view again.
        reloadAndWait(screen, [&] { hometest::tap(state->retryButton()); });
        QCOMPARE(screen->courses().size(), 6);
        QVERIFY(!state->isVisible());
    }
};

} // namespace attendance_courses_test

using attendance_courses_test::TestAttendanceCourses;
VELMORA_TEST_MAIN(TestAttendanceCourses)
#include "tst_attendancecourses.moc"
