// The school calendar: its data source and month-grid rules, and the page
// against the local school server: what it asks for, how later answers
// replace or keep the events, its title bar by mode, and the month view's
// selection, agenda and month turns in both directions.

#include "../home/HomeTestSupport.h"

#include "Home/Calender.h"
#include "Model/MeetingDataSource.h"
#include "Providers/Calender_Provider.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Design/PageFrame.h"
#include "UI/SlideRightRoute.h"
#include "Widget/LottieWidget.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

namespace calendar_test {

// Used both to slow the server's answer and to count requests, so the two refer to the same path.
const QString kPath = QStringLiteral("API/Calender.php");
// The tests' today: a Tuesday.
const QDate kToday(2026, 3, 10);

// Times are local, as QDateTime takes them when no zone is given.
QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Leaves isAllDay at its default, which the data source test expects to read as false. The colour
// matters only to tests that compare it.
Meeting meeting(const QString& name, const QDateTime& from, const QDateTime& to, QColor colour = Qt::red)
{
    Meeting m;
    m.eventName = name;
    m.from = from;
    m.to = to;
    m.background = colour;
    return m;
}

// The data source's sample: one day, two on the same day (listed late
// first), three days, ending at midnight, and a day's moment.
QList<Meeting> sampleMeetings()
{
    // Other tests name these meetings by position: 0 Assembly, 1 the exam, 2 Trip, 3 Night, 4
    // Bell. Reordering or inserting here means changing the index lists in eventsOnADate_data and
    // eventDays too.
    return {
        meeting(QStringLiteral("Assembly"), at(2026, 3, 10, 8), at(2026, 3, 10, 9), QColor(0xFF0F8644)),
        meeting(QStringLiteral("امتحان"), at(2026, 3, 12, 11), at(2026, 3, 12, 12), QColor(0xFF8B1FA9)),
        meeting(QStringLiteral("Trip"), at(2026, 3, 12, 8, 30), at(2026, 3, 14, 14), QColor(0xFFD20100)),
        meeting(QStringLiteral("Night"), at(2026, 3, 20, 20), at(2026, 3, 21, 0), QColor(0xFFFC571D)),
        meeting(QStringLiteral("Bell"), at(2026, 3, 31, 7), at(2026, 3, 31, 7), QColor(0xFF36B37B)),
    };
}

// Builds one calendar row as the server stores it: three text fields, the times written as in
// "2026-03-10 08:00:00".
Json row(const QString& name, const QString& start, const QString& end)
{
    return Json{{"name", json::toStd(name)}, {"start", json::toStd(start)}, {"end", json::toStd(end)}};
}

// The server's calendar for the page tests, around kToday.
Json serverRows()
{
    // Today has two events, one event spans 15 to 18 March, and one falls on 2 April. That April
    // day still has a cell in March's six weeks, so it can be tapped without turning the month
    // first.
    Json rows = Json::array();
    rows.push_back(row(QStringLiteral("Assembly"), QStringLiteral("2026-03-10 08:00:00"), QStringLiteral("2026-03-10 09:00:00")));
    rows.push_back(row(QStringLiteral("يوم المعلم"), QStringLiteral("2026-03-10 11:00:00"), QStringLiteral("2026-03-10 12:30:00")));
    rows.push_back(row(QStringLiteral("Exams"), QStringLiteral("2026-03-15 08:00:00"), QStringLiteral("2026-03-18 12:00:00")));
    rows.push_back(row(QStringLiteral("Open day"), QStringLiteral("2026-04-02 09:00:00"), QStringLiteral("2026-04-02 13:00:00")));
    return rows;
}

// agendaEvents holds indexes into the view's data source, not the events themselves. Turning them
// into subjects keeps the agenda's order, so callers check order as well as content.
QStringList subjectsOf(const CalendarView* view)
{
    QStringList subjects;
    for (int index : view->agendaEvents())
        subjects.append(view->dataSource().getSubject(index));
    return subjects;
}

// Sends the event straight to the target, so its handlers have run by the time this returns.
void sendMouse(QWidget* target, QEvent::Type type, QPointF at)
{
    // As in Qt's own events, a move names no button as its cause but reports the left one as held,
    // while a release names the left button and reports none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A sideways drag across the month by dx pixels.
void drag(QWidget* panel, qreal dx)
{
    // Starts in the middle of the width, leaving room for a drag either way, and below the middle
    // of the height.
    const QPointF start(panel->width() / 2.0, panel->height() * 0.6);
    sendMouse(panel, QEvent::MouseButtonPress, start);
    // Four even steps make it a movement rather than one jump: for dx = -200 the offsets are -50,
    // -100, -150 and -200. The two pixels downwards stay constant, so the drag remains sideways.
    for (int step = 1; step <= 4; ++step)
        sendMouse(panel, QEvent::MouseMove, start + QPointF(dx * step / 4.0, 2));
    sendMouse(panel, QEvent::MouseButtonRelease, start + QPointF(dx, 2));
}

// Press and release at one point with no move between them, which the panel takes as choosing a
// day. The date must have a cell in the month on show. A failed check here returns from this
// helper only, and the calling test goes on with the failure recorded.
void tap(CalendarView* view, const QDate& date)
{
    QWidget* panel = view->monthPanel();
    const QRect cell = view->dayRect(date);
    QVERIFY(!cell.isEmpty());
    // dayRect answers in the view's coordinates, while the event goes to the panel inside it, so
    // the point has to be converted.
    const QPointF point = panel->mapFrom(view, cell.center());
    sendMouse(panel, QEvent::MouseButtonPress, point);
    sendMouse(panel, QEvent::MouseButtonRelease, point);
}

} // namespace calendar_test

using namespace calendar_test;

// The first tests work on the data source and grid functions alone. The page tests share one
// pattern: make a world, check that it is ready, put rows on its server, show the page, then wait
// for the answer. The rows must be in place before the page is shown, because opening it sends the
// request. Tests with a _data partner run once for each row of that table.
class TestCalendar : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test and each data row, also when a check has ended the test
    // early. The world goes first, so anything its teardown does still sees the fixed clock.
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
    }

    // ---- data source and grid rules

    void dataSourceAnswersTheFiveQuestions()
    {
        const QList<Meeting> meetings = sampleMeetings();
        const MeetingDataSource source = Calender::_getCalendarDataSource(meetings);
        QCOMPARE(source.count(), meetings.size());
        for (int i = 0; i < meetings.size(); ++i) {
            QCOMPARE(source.getStartTime(i), meetings[i].from);
            QCOMPARE(source.getEndTime(i), meetings[i].to);
            QCOMPARE(source.getSubject(i), meetings[i].eventName);
            QCOMPARE(source.getColor(i), meetings[i].background);
            QCOMPARE(source.isAllDay(i), false);
        }
        // A changed copy, so the flag is seen to come from the meeting and not from a fixed
        // answer.
        QList<Meeting> allDay = meetings;
        allDay[2].isAllDay = true;
        QVERIFY(MeetingDataSource(allDay).isAllDay(2));
    }

    // The expected numbers are positions in sampleMeetings(), in the order the agenda would list
    // them.
    void eventsOnADate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<int>>("events");
        QTest::newRow("one event") << QDate(2026, 3, 10) << QList<int>{0};
        QTest::newRow("day before") << QDate(2026, 3, 9) << QList<int>{};
        // By start time: the trip starts earlier that day than the exam.
        QTest::newRow("two, by start") << QDate(2026, 3, 12) << QList<int>{2, 1};
        QTest::newRow("multi-day, middle") << QDate(2026, 3, 13) << QList<int>{2};
        // The trip ends at 14:00 on the 14th, so a partly covered last day still counts.
        QTest::newRow("multi-day, last") << QDate(2026, 3, 14) << QList<int>{2};
        QTest::newRow("after multi-day") << QDate(2026, 3, 15) << QList<int>{};
        // Night runs from 20:00 on the 20th to 00:00 on the 21st. The end is exclusive, so it
        // belongs to the 20th and the 21st stays empty.
        QTest::newRow("ends at midnight") << QDate(2026, 3, 20) << QList<int>{3};
        QTest::newRow("midnight not next day") << QDate(2026, 3, 21) << QList<int>{};
        // Bell starts and ends at 07:00. An exclusive end alone would leave it on no day at all,
        // so an event without length must still count on its first day.
        QTest::newRow("no length") << QDate(2026, 3, 31) << QList<int>{4};
        QTest::newRow("invalid date") << QDate() << QList<int>{};
    }

    void eventsOnADate()
    {
        QFETCH(QDate, date);
        QFETCH(QList<int>, events);
        const MeetingDataSource source(sampleMeetings());
        QCOMPARE(source.eventsOn(date), events);
        // The yes-or-no question must agree with the list for every row, the invalid date
        // included.
        QCOMPARE(source.hasEventsOn(date), !events.isEmpty());
    }

    void eventDays()
    {
        const MeetingDataSource source(sampleMeetings());
        QCOMPARE(source.lastDay(2), QDate(2026, 3, 14));
        QVERIFY(source.spansDays(2));
        // An end at exactly midnight counts back to the day before, so Night's last day is its
        // first and it does not span days.
        QCOMPARE(source.lastDay(3), QDate(2026, 3, 20));
        QVERIFY(!source.spansDays(3));
        // Ending before it starts: its first day only.
        const MeetingDataSource backwards({meeting(QStringLiteral("x"), at(2026, 5, 3, 9), at(2026, 5, 1, 9))});
        QCOMPARE(backwards.eventsOn(QDate(2026, 5, 3)), QList<int>{0});
        QVERIFY(backwards.eventsOn(QDate(2026, 5, 2)).isEmpty());
    }

    // Columns count from 0 for Sunday to 6 for Saturday, and the first cell lies that many days
    // before the 1st. November 2025 starts on a Saturday, column 6, so its grid starts on 26
    // October.
    void monthGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<QDate>("firstCell");
        QTest::newRow("starts on Sunday") << 2026 << 3 << 0 << QDate(2026, 3, 1);
        // February 2026 starts on a Sunday and has 28 days, filling exactly four rows. The grid
        // still has six, so its last two weeks are the first two of March.
        QTest::newRow("four whole weeks") << 2026 << 2 << 0 << QDate(2026, 2, 1);
        QTest::newRow("starts on Saturday") << 2025 << 11 << 6 << QDate(2025, 10, 26);
        QTest::newRow("leap February") << 2028 << 2 << 2 << QDate(2028, 1, 30);
        QTest::newRow("leap February 2024") << 2024 << 2 << 4 << QDate(2024, 1, 28);
        QTest::newRow("across the year") << 2027 << 1 << 5 << QDate(2026, 12, 27);
    }

    void monthGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstColumn);
        QFETCH(QDate, firstCell);
        const QDate first(year, month, 1);
        QCOMPARE(monthgrid::weekdayColumn(first), firstColumn);
        QCOMPARE(monthgrid::firstGridDate(year, month), firstCell);
        // Checks the table itself: an expected first cell that is not a Sunday would be a mistake
        // in the data. Qt numbers Sunday 7 here, unlike the grid's column 0.
        QCOMPARE(firstCell.dayOfWeek(), Qt::Sunday);

        // Six weeks always, day after day, the whole month inside.
        const QList<QDate> dates = monthgrid::gridDates(year, month);
        QCOMPARE(dates.size(), 42);
        for (int i = 1; i < dates.size(); ++i)
            QCOMPARE(dates[i - 1].addDays(1), dates[i]);
        for (int week = 0; week < 6; ++week)
            QCOMPARE(monthgrid::weekdayColumn(dates[week * 7]), 0);
        QVERIFY(dates.contains(first));
        QVERIFY(dates.contains(QDate(year, month, first.daysInMonth())));
        // Some days of the next month always follow: at most 6 leading cells and 31 days fill 37
        // of the 42.
        QVERIFY(dates.last() > QDate(year, month, first.daysInMonth()));
    }

    void monthArithmetic()
    {
        // The result is the first of the month, whatever day goes in. Keeping the day would make
        // 31 January plus one month 28 February instead of 1 February.
        QCOMPARE(monthgrid::addMonths(QDate(2026, 1, 31), 1), QDate(2026, 2, 1));
        QCOMPARE(monthgrid::addMonths(QDate(2026, 1, 15), -1), QDate(2025, 12, 1));
        // Only year and month count, not the days: 31 December 2025 to 1 December 2026 is 12,
        // though it is less than a full year. Going backwards gives a negative number.
        QCOMPARE(monthgrid::monthsBetween(QDate(2025, 12, 31), QDate(2026, 12, 1)), 12);
        QCOMPARE(monthgrid::monthsBetween(QDate(2026, 3, 1), QDate(2026, 1, 31)), -2);
    }

    // ---- the page against the server

    void openingLoadsTheCalendar()
    {
        makeWorld(QStringLiteral("student"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->school().data().value("calendar") = serverRows();
        Fault slow;
        // Holds the answer back long enough for the loading state to be seen. Without the delay
        // the answer could arrive before the checks below.
        slow.delayMs = 400;
        m_world->server().setFault(kPath, slow);

        auto* page = m_world->show(new Calender(QStringLiteral("user")));
        // The animation while the first answer is on its way.
        QVERIFY(page->isShowingLoading());
        auto* animation = page->findChild<LottieWidget*>(QStringLiteral("calenderLoading"));
        QVERIFY(animation);
        QVERIFY(animation->isVisible());
        QVERIFY(!page->view()->isVisible());

        // QTRY_VERIFY keeps the event loop running while it waits, which the delayed answer needs
        // in order to arrive.
        QTRY_VERIFY(!page->isShowingLoading());
        QVERIFY(page->view()->isVisible());
        const QList<RecordedRequest> requests = m_world->server().requestsTo(kPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QStringLiteral("GET"));
        QCOMPARE(requests.first().queryValue(QStringLiteral("code")), QStringLiteral("25-26"));
        QCOMPARE(page->view()->dataSource().count(), 4);
        // The palette was added before the answer came.
        QCOMPARE(ProviderList::get<Calender_Provider>().colorCollection().size(), 10);
    }

    // Opens the calendar three times over one shared provider: the server first has four rows,
    // then two, then none. The counts seen by the pages go 4, 2 and 2.
    void laterAnswersReplaceOrKeepTheEvents()
    {
        makeWorld(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->school().data().value("calendar") = serverRows();
        auto* first = m_world->show(new Calender(QStringLiteral("user")));
        // The first answer must be in before the server's rows are changed, or the first request
        // could be answered with the second set.
        QTRY_COMPARE(first->view()->dataSource().count(), 4);

        // A second answer with rows replaces every event.
        Json second = Json::array();
        second.push_back(row(QStringLiteral("Concert"), QStringLiteral("2026-03-10 18:00:00"), QStringLiteral("2026-03-10 20:00:00")));
        second.push_back(row(QStringLiteral("حفل"), QStringLiteral("2026-03-11 17:00:00"), QStringLiteral("2026-03-11 19:00:00")));
        m_world->school().data().value("calendar") = second;
        auto* again = new Calender(QStringLiteral("admin"));
        // Pushed on top of the first page, which stays alive below, so both views can be checked
        // against the same answer. Finishing the transition by hand saves waiting for the slide.
        m_world->navigator->push(SlideRightRoute(again));
        m_world->navigator->finishTransition();
        QTRY_COMPARE(again->view()->dataSource().count(), 2);
        QCOMPARE(m_world->server().requestsTo(kPath).size(), 2);
        // Opened twice, the calendar draws from the one palette of ten.
        QCOMPARE(ProviderList::get<Calender_Provider>().colorCollection(), Calender_Provider::palette());
        // The palette has ten colours but events take theirs from its first kDrawnColours only.
        // The test checks membership rather than an exact colour for each event.
        const QList<QColor> drawn = Calender_Provider::palette().mid(0, Calender_Provider::kDrawnColours);
        // The first page must show the new events too, though it asked for nothing again: the
        // views follow the provider, not their own request.
        for (CalendarView* view : {first->view(), again->view()}) {
            QCOMPARE(view->dataSource().count(), 2);
            QCOMPARE(view->dataSource().getSubject(0), QStringLiteral("Concert"));
            QCOMPARE(view->dataSource().getSubject(1), QStringLiteral("حفل"));
            for (int i = 0; i < view->dataSource().count(); ++i)
                QVERIFY(drawn.contains(view->dataSource().getColor(i)));
        }
        // Only Concert is on today; the other event falls on the 11th.
        QCOMPARE(subjectsOf(again->view()), QStringList{QStringLiteral("Concert")});

        // An answer without rows leaves them.
        m_world->school().data().value("calendar") = Json::array();
        // Set up before the third page is made, so no notice sent while it opens is missed.
        QSignalSpy changed(&ProviderList::get<Calender_Provider>(), &ChangeNotifier::changed);
        auto* third = new Calender(QStringLiteral("admin"));
        m_world->navigator->push(SlideRightRoute(third));
        m_world->navigator->finishTransition();
        QTRY_COMPARE(m_world->server().requestsTo(kPath).size(), 3);
        // A counted request does not mean its answer has been handled. Waiting for two notices
        // from the provider as well keeps the checks below from passing on the old events too
        // early.
        QTRY_VERIFY(changed.count() >= 2);
        QCOMPARE(third->view()->dataSource().count(), 2);
        QCOMPARE(third->view()->dataSource().getSubject(0), QStringLiteral("Concert"));
        QVERIFY(!third->isShowingLoading());
    }

    // Uses the calendar the world starts with instead of serverRows(). Those rows are written
    // around December 2025 and come back moved by whole months to the present. It follows the
    // machine's date here, not the fixed clock, which is why currentDate() is used throughout.
    void sampleEventsFollowTheCurrentMonth()
    {
        makeWorld(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // One row changed during the run is answered as it is.
        Json stored = m_world->school().data().value("calendar");
        QVERIFY(stored.size() > 10);
        // Row 0 no longer matches what the world started with, so it must come back unmoved. The
        // loop over the moved rows therefore starts at 1.
        stored[0]["start"] = "2025-09-14 09:00:00";
        m_world->school().data().value("calendar") = stored;
        Calender_Provider& provider = ProviderList::get<Calender_Provider>();
        // No page is shown in this test, so it makes the provider's calls itself.
        provider.initializeEventColor();
        provider.Calender_Show_Data();
        QTRY_VERIFY(!provider.isLoading());

        const QString format = Calender_Provider::dateFormat();
        // The number of months each untouched row should have moved. On a day in March 2026 it is
        // 3, so a row for 5 December 2025 should come back as 5 March 2026.
        const int months = monthgrid::monthsBetween(QDate(2025, 12, 1), QDate::currentDate());
        const QList<Json>& answered = provider.calendarRows();
        QCOMPARE(answered.size(), qsizetype(stored.size()));
        QCOMPARE(json::field(answered[0], "start"), QStringLiteral("2025-09-14 09:00:00"));
        int thisMonth = 0;
        for (int i = 1; i < answered.size(); ++i) {
            QCOMPARE(json::field(answered[i], "name"), json::field(stored[i], "name"));
            for (const char* key : {"start", "end"}) {
                const QDateTime sent = QDateTime::fromString(json::field(stored[i], key), format);
                const QDateTime moved = QDateTime::fromString(json::field(answered[i], key), format);
                // Needed before comparing: texts that could not be read would give two invalid
                // times, and those compare as equal.
                QVERIFY(moved.isValid());
                QCOMPARE(moved.time(), sent.time());
                // QDate::addMonths keeps the day where it can and otherwise takes the month's last
                // one, so 31 December plus two months is 28 February 2026. The answered rows must
                // follow the same rule.
                QCOMPARE(moved.date(), sent.date().addMonths(months));
            }
            if (monthgrid::monthsBetween(QDateTime::fromString(json::field(answered[i], "start"), format).date(),
                                         QDate::currentDate()) == 0)
                ++thisMonth;
        }
        // The moved rows must leave something to see this month, not merely be shifted correctly.
        QVERIFY(thisMonth >= 3);
    }

    void titleBarByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("bar");
        QTest::newRow("user, Arabic") << "user" << "ar" << false;
        QTest::newRow("user, English") << "user" << "en" << false;
        QTest::newRow("admin, Arabic") << "admin" << "ar" << true;
        QTest::newRow("admin, English") << "admin" << "en" << true;
        // Only "user" goes without the bar. Any other text is treated as "admin", and page->mode()
        // then reads "admin" rather than "staff".
        QTest::newRow("any other mode") << "staff" << "ar" << true;
    }

    void titleBarByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, language);
        QFETCH(bool, bar);
        // The role is the same in every row, so a difference in the bar can come only from the
        // mode.
        makeWorld(QStringLiteral("admin"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Pushed as a page in every case.
        auto* page = m_world->show(new Calender(mode));
        QCOMPARE(page->mode(), bar ? QStringLiteral("admin") : QStringLiteral("user"));
        // Counts frames instead of asking frame(), so a page without a bar is shown to contain
        // none at all.
        QCOMPARE(page->findChildren<PageFrame*>().size(), bar ? 1 : 0);
        if (bar) {
            QCOMPARE(page->frame()->title(), QStringLiteral("Calender"));
            QVERIFY(page->frame()->appBar()->isVisible());
            QVERIFY(page->frame()->backButton());
        }
        // Lets the request finish before cleanup takes the world away.
        QTRY_VERIFY(!page->isShowingLoading());
    }

    void opensOnTodayWithItsAgenda()
    {
        makeWorld(QStringLiteral("student"), QStringLiteral("en"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->school().data().value("calendar") = serverRows();
        auto* page = m_world->show(new Calender(QStringLiteral("user")));
        CalendarView* view = page->view();
        // Checked without waiting: the selection and title come from the clock and do not depend
        // on the server's answer.
        QCOMPARE(view->selectedDate(), kToday);
        QCOMPARE(view->displayedMonth(), QDate(2026, 3, 1));
        QCOMPARE(view->monthTitle(), QStringLiteral("March 2026"));
        // The agenda does depend on the answer, so this check waits for it.
        QTRY_COMPARE(subjectsOf(view), (QStringList{QStringLiteral("Assembly"), QStringLiteral("يوم المعلم")}));
        QCOMPARE(view->agendaTexts(), (QStringList{QStringLiteral("Assembly|08:00 – 09:00"),
                                                   QStringLiteral("يوم المعلم|11:00 – 12:30")}));

        // A day without events says so.
        tap(view, QDate(2026, 3, 11));
        QCOMPARE(view->selectedDate(), QDate(2026, 3, 11));
        // The empty day gives one line of text, not an empty list.
        QCOMPARE(view->agendaTexts(), QStringList{QStringLiteral("No events on this day")});
    }

    void aLongCalendarListsEachDayByStartTime()
    {
        makeWorld(QStringLiteral("student"), QStringLiteral("en"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Enough rows that the answer is read off the window's thread: today
        // holds them listed latest first, with a few on the next days.
        Json rows = Json::array();
        // With a start every 15 seconds back from 20:00, the last of 4000 rows starts 59985
        // seconds earlier, at 03:20:15. That stays on the same day, since QTime would wrap past
        // midnight, and it stays later than the early event at 00:05. A much larger count would
        // break both.
        constexpr int kOnToday = 4000;
        for (int i = 0; i < kOnToday; ++i) {
            const QTime start = QTime(20, 0).addSecs(-15 * i);
            const QString day = QStringLiteral("2026-03-10 ");
            rows.push_back(row(QStringLiteral("Event %1").arg(i), day + start.toString(QStringLiteral("HH:mm:ss")),
                               day + start.addSecs(600).toString(QStringLiteral("HH:mm:ss"))));
        }
        // These two follow the loop, so their indexes are 4000 and 4001. The trip started the day
        // before and therefore sorts ahead of everything that starts today.
        rows.push_back(row(QStringLiteral("Trip"), QStringLiteral("2026-03-09 08:00:00"), QStringLiteral("2026-03-11 12:00:00")));
        rows.push_back(row(QStringLiteral("Early"), QStringLiteral("2026-03-10 00:05:00"), QStringLiteral("2026-03-10 00:30:00")));
        m_world->school().data().value("calendar") = rows;
        auto* page = m_world->show(new Calender(QStringLiteral("user")));
        CalendarView* view = page->view();
        QTRY_COMPARE(view->dataSource().count(), kOnToday + 2);

        // Today: the trip begun the day before, the early event, then the
        // rows from the last listed (the earliest) to the first.
        const QList<int> today = view->agendaEvents();
        QCOMPARE(today.size(), kOnToday + 2);
        QCOMPARE(today.at(0), kOnToday);
        QCOMPARE(today.at(1), kOnToday + 1);
        // Position 2 holds row 3999, the earliest at 03:20:15, and the last position, 4001, holds
        // row 0 at 20:00.
        for (int at = 2; at < today.size(); ++at)
            QCOMPARE(today.at(at), kOnToday - 1 - (at - 2));
        // The dots of a day are its first events.
        QCOMPARE(view->dataSource().eventsOn(kToday, 4), today.mid(0, 4));
        // Only the trip reaches the 11th, and it ends there at noon, so the 12th is empty.
        QCOMPARE(view->dataSource().eventsOn(QDate(2026, 3, 11)), QList<int>{kOnToday});
        QVERIFY(view->dataSource().eventsOn(QDate(2026, 3, 12)).isEmpty());
        QCOMPARE(view->agendaTexts().constLast(), QStringLiteral("Event 0|20:00 – 20:10"));
    }

    void tappingADayShowsItsEvents_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("agenda");
        QTest::addColumn<QDate>("month");
        // Unicode's left-to-right isolate and the mark that closes it. They keep numbers and
        // ranges in reading order inside Arabic text. They are invisible, but the texts are
        // compared exactly, so the expected strings must contain them.
        const QString isolate = QString(QChar(0x2066));
        const QString pop = QString(QChar(0x2069));
        // An event over several days shows its first and last dates, where a single day's event
        // shows its times.
        QTest::newRow("multi-day, English") << "en" << QDate(2026, 3, 16)
                                            << QStringList{QStringLiteral("Exams|15 Mar – 18 Mar")} << QDate(2026, 3, 1);
        // In Arabic each day number is isolated by itself, with the month name outside, while a
        // time range like the one in the next row is isolated as a whole.
        QTest::newRow("multi-day, Arabic") << "ar" << QDate(2026, 3, 17)
                                           << QStringList{QStringLiteral("Exams|") + isolate + QStringLiteral("15") + pop
                                                          + QStringLiteral(" مارس – ") + isolate + QStringLiteral("18")
                                                          + pop + QStringLiteral(" مارس")}
                                           << QDate(2026, 3, 1);
        // 2 April is tapped in March's grid, whose last cell is 11 April. Choosing it also turns
        // the view to April.
        QTest::newRow("next month's day") << "ar" << QDate(2026, 4, 2)
                                          << QStringList{QStringLiteral("Open day|") + isolate
                                                         + QStringLiteral("09:00 – 13:00") + pop}
                                          << QDate(2026, 4, 1);
        QTest::newRow("empty, Arabic") << "ar" << QDate(2026, 3, 19)
                                       << QStringList{QStringLiteral("لا توجد أحداث في هذا اليوم")} << QDate(2026, 3, 1);
    }

    void tappingADayShowsItsEvents()
    {
        QFETCH(QString, language);
        QFETCH(QDate, day);
        QFETCH(QStringList, agenda);
        QFETCH(QDate, month);
        makeWorld(QStringLiteral("guest"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->school().data().value("calendar") = serverRows();
        auto* page = m_world->show(new Calender(QStringLiteral("user")));
        // The view stays hidden while the page is loading, so the tap has to wait.
        QTRY_VERIFY(!page->isShowingLoading());
        CalendarView* view = page->view();
        QSignalSpy selected(view, &CalendarView::selectedDateChanged);
        tap(view, day);
        // One tap sends one signal, also when it turns the month as well.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(view->selectedDate(), day);
        QCOMPARE(view->displayedMonth(), month);
        QCOMPARE(view->agendaTexts(), agenda);
    }

    void monthsTurn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QDate>("month");
        // Later months lie to the right in English and to the left in Arabic.
        QTest::newRow("English, drag left") << "en" << -200 << QDate(2026, 4, 1);
        QTest::newRow("English, drag right") << "en" << 200 << QDate(2026, 2, 1);
        QTest::newRow("Arabic, drag left") << "ar" << -200 << QDate(2026, 2, 1);
        QTest::newRow("Arabic, drag right") << "ar" << 200 << QDate(2026, 4, 1);
        // A drag of 30 pixels leaves the month as it was, while 200 turns it.
        QTest::newRow("too short") << "en" << -30 << QDate(2026, 3, 1);
    }

    void monthsTurn()
    {
        QFETCH(QString, language);
        QFETCH(int, dx);
        QFETCH(QDate, month);
        makeWorld(QStringLiteral("guest"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->school().data().value("calendar") = serverRows();
        auto* page = m_world->show(new Calender(QStringLiteral("user")));
        QTRY_VERIFY(!page->isShowingLoading());
        CalendarView* view = page->view();
        drag(view->monthPanel(), dx);
        // Waits because the month may change only after the release, when the drag has settled.
        // The clicks, wheel and keys below are checked at once.
        QTRY_COMPARE(view->displayedMonth(), month);
        // Today stays selected in its own month, else the first day is.
        QCOMPARE(view->selectedDate(), month == QDate(2026, 3, 1) ? kToday : month);
        QVERIFY(!view->dayRect(month).isEmpty());

        // The arrows, the wheel and the keys turn it the same way in both
        // languages; the next arrow sits at the end side.
        QWidget* next = view->nextButton();
        QWidget* previous = view->previousButton();
        // The next arrow is on the right in English and on the left in Arabic.
        QCOMPARE(next->x() > previous->x(), language == QLatin1String("en"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(view->displayedMonth(), monthgrid::addMonths(month, 1));
        QTest::mouseClick(previous, Qt::LeftButton);
        // The second click goes one month before the starting one. From April the run is May, then
        // March, then April by the wheel and May again by Page Down, so each step is checked from
        // a known month.
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(view->displayedMonth(), monthgrid::addMonths(month, -1));
        // A vertical delta of -120 is one notch of an ordinary wheel, turned towards the user; it
        // moves one month later.
        QWheelEvent wheel(QPointF(20, 20), view->monthPanel()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->monthPanel(), &wheel);
        QCOMPARE(view->displayedMonth(), month);
        QTest::keyClick(view->monthPanel(), Qt::Key_PageDown);
        QCOMPARE(view->displayedMonth(), monthgrid::addMonths(month, 1));
        // Back to today by the header's chip, which then goes.
        view->setSelectedDate(QDate(2026, 5, 20));
        // Selecting a date outside the shown month turns the view to that date's month.
        QCOMPARE(view->displayedMonth(), QDate(2026, 5, 1));
        QVERIFY(view->todayButton()->isVisible());
        QTest::mouseClick(view->todayButton(), Qt::LeftButton);
        QCOMPARE(view->selectedDate(), kToday);
        QCOMPARE(view->displayedMonth(), QDate(2026, 3, 1));
        QVERIFY(!view->todayButton()->isVisible());
        // Page Up goes to February first, so Home has a real way back to today.
        QTest::keyClick(view->monthPanel(), Qt::Key_PageUp);
        QTest::keyClick(view->monthPanel(), Qt::Key_Home);
        QCOMPARE(view->selectedDate(), kToday);
    }

    void weeksRunFromSundayOnTheStartSide()
    {
        // Both languages run inside one test, so cleanup does not come between them and the loop
        // has to clear up after itself.
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            makeWorld(QStringLiteral("guest"), language);
            QVERIFY2(m_world->ready, qPrintable(m_world->error));
            auto* page = m_world->show(new Calender(QStringLiteral("user")));
            QTRY_VERIFY(!page->isShowingLoading());
            CalendarView* view = page->view();
            // 2026-03-01 is a Sunday, the 7th a Saturday.
            const QRect sunday = view->dayRect(QDate(2026, 3, 1));
            const QRect saturday = view->dayRect(QDate(2026, 3, 7));
            // The same height shows that both days share a row; only their left-to-right order
            // changes with the language.
            QCOMPARE(sunday.y(), saturday.y());
            QCOMPARE(sunday.x() < saturday.x(), language == QLatin1String("en"));
            // The neighbouring months' days fill the six weeks.
            QVERIFY(!view->dayRect(QDate(2026, 4, 11)).isEmpty());
            // March 2026 starts in the first column, so its 42 cells run from 1 March to 11 April.
            // The days just outside, 28 February and 12 April, have an empty rectangle.
            QVERIFY(view->dayRect(QDate(2026, 4, 12)).isEmpty());
            QVERIFY(view->dayRect(QDate(2026, 2, 28)).isEmpty());
            QCOMPARE(view->monthTitle(), language == QLatin1String("en")
                                             ? QStringLiteral("March 2026")
                                             : QStringLiteral("مارس ") + QChar(0x2066) + QStringLiteral("2026") + QChar(0x2069));
            // Without this, makeWorld would build the second world before the assignment destroyed
            // the first, and both would exist at once.
            m_world.reset();
        }
    }

private:
    // A world whose clock reads kToday.
    void makeWorld(const QString& role, const QString& language = QStringLiteral("ar"))
    {
        // Readiness is left to each test, since a failed check in here would return from this
        // helper only and let the test carry on.
        m_world = std::make_unique<hometest::World>(role, language);
        // Must be set before a page is shown, because the view picks today's date as it opens.
        services().setClock(std::make_shared<FixedClock>(QDateTime(kToday, QTime(10, 0))));
    }

    // A member rather than a local, so that cleanup can destroy it after a test that stopped
    // early.
    std::unique_ptr<hometest::World> m_world;
};

VELMORA_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
