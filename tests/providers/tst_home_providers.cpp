// The providers of the public home pages against the local school server:
// explore page, slider, notification counts and list, calendar, top
// students, books search, photo galleries, and the store update check.

#include "ProviderTestSupport.h"
#include "TestSchoolServer.h"

#include "Providers/CachedRead.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/Library_Book_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Provider_Check_of_Update.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/StoreUpdateService.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace providertest;

namespace {

// A store that answers as told, on the next turn of the event loop.
class FakeStore final : public StoreUpdateService {
public:
    // The answer is read when the timer fires, not when the check is asked, so a test may set it
    // before the call or before the event loop turns. Left empty, it means the store gave no
    // information.
    std::optional<AppUpdateInfo> info;
    // One outcome serves both update flows, immediate and flexible.
    AppUpdateResult result = AppUpdateResult::Success;
    // The counters go up as soon as a flow is called, before its answer is delivered. A test that
    // waits on a counter has therefore not yet seen what the provider does with the result.
    int immediate = 0;
    int flexible = 0;
    int completed = 0;

    // The context guards the delivery: if it is destroyed before the timer fires, Qt drops the
    // callback. The lambda keeps a bare pointer to this store, so the store has to outlive a
    // pending answer.
    void checkForUpdate(QObject* context, std::function<void(std::optional<AppUpdateInfo>)> done) override
    {
        QTimer::singleShot(0, context, [this, done] { done(info); });
    }
    void performImmediateUpdate(QObject* context, std::function<void(AppUpdateResult)> done) override
    {
        ++immediate;
        QTimer::singleShot(0, context, [this, done] { done(result); });
    }
    void startFlexibleUpdate(QObject* context, std::function<void(AppUpdateResult)> done) override
    {
        ++flexible;
        QTimer::singleShot(0, context, [this, done] { done(result); });
    }
    void completeFlexibleUpdate() override { ++completed; }
};

} // namespace

// Each test gets its own school server from the fixture. Tests shape the answers by editing the
// school's data or by setting a fault on a path, then judge a provider by its state, its signals
// and the requests the server recorded.
class tst_HomeProviders : public QObject, private SchoolFixture {
    Q_OBJECT

private:
    // Blanks the base address in a copy of the settings, which puts the providers in the state
    // where a request cannot start at all, as opposed to one that starts and fails. The school's
    // own settings stay intact, so passing m_school->settings() to setSettings() brings the
    // address back.
    void withoutServerAddress()
    {
        AppSettings settings = m_school->settings();
        settings.apiBaseUrl.clear();
        services().setSettings(settings);
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so changed
    // sample data, faults and recorded requests belong to one row. The student signed in here is
    // the one behind id=1001 in the expected queries.
    void init()
    {
        startSchool(QStringLiteral("student"));
    }

    // Qt Test runs this after a failed test too, so a check that returns early does not leave the
    // server running for the next one.
    void cleanup()
    {
        stopSchool();
    }

    // ---- explore

    void exploreLoadsOnceUntilRefreshed()
    {
        Explore_Provider explore;
        explore.getData();
        // The flag drops when the reads start, not when they are answered. Opening the page again
        // while they are still under way therefore asks nothing.
        QVERIFY(!explore.needsLoad());
        // The four reads end independently and each has its own loading flag, so all four must be
        // down before the contents are compared.
        QTRY_VERIFY(!explore.isTickerLoading() && !explore.isAdsLoading() && !explore.isNewsLoading()
                    && !explore.isEventsLoading());
        const Json& panel = m_school->data().value("news_panel");
        QStringList titles;
        for (const Json& row : panel)
            titles.append(json::field(row, "panel_title"));
        QCOMPARE(explore.tickerText(), titles.join(QStringLiteral("        ,        ")));
        QVERIFY(explore.ads().is_object());
        QVERIFY(explore.ads().contains("homework"));
        QCOMPARE(explore.exploreNews().size(), 10);
        QCOMPARE(explore.exploreEvents().size(), 10);
        // Comparing the whole list checks the number of requests as well as the query: a second
        // request for the ads would make it two entries long.
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Ads/Ads_Expore.php")),
                 QStringList{QStringLiteral("code=25-26&login=true&id=1001&class=5")});

        explore.getData();  // opened again: nothing
        explore.setNeedsLoad(true);
        explore.getData();  // pull to refresh
        // One load asks this path twice, for the news and for the events. Two of the three
        // getData() calls load, so 2 x 2 = 4 requests; had the middle call loaded as well, there
        // would be 6.
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Explore.php")).size(), 4);
        QCOMPARE(server().requestsTo(QStringLiteral("API/Explore/news_panel.php")).size(), 2);
    }

    void exploreTickerJoinsTwoTitles()
    {
        // The data is replaced before getData(), because the server answers from it. Two rows are
        // the smallest case that shows the separator standing between titles and not after the
        // last one.
        m_school->data().value("news_panel") = Json::array({Json{{"panel_title", "أولاً"}}, Json{{"panel_title", "Second"}}});
        Explore_Provider explore;
        explore.getData();
        QTRY_VERIFY(!explore.isTickerLoading());
        QCOMPARE(explore.tickerText(), QStringLiteral("أولاً        ,        Second"));
    }

    void exploreReadFailingEndsItsLoadingOnly()
    {
        Fault fault;
        fault.status = 503;
        // Only the ticker's path fails. The news comes from another path and must still arrive
        // with its rows, while the ticker ends its loading with an empty text.
        server().setFault(QStringLiteral("API/Explore/news_panel.php"), fault);
        Explore_Provider explore;
        explore.getData();
        QTRY_VERIFY(!explore.isTickerLoading());
        QTRY_VERIFY(!explore.isNewsLoading());
        QVERIFY(explore.tickerText().isEmpty());
        QCOMPARE(explore.exploreNews().size(), 10);
    }

    void exploreRetriesWhenItCannotStart()
    {
        withoutServerAddress();
        Explore_Provider explore;
        explore.getData();
        // With no address nothing was sent, so the page still counts as not loaded. This differs
        // from a started load, where the flag is already down when getData() returns.
        QVERIFY(explore.needsLoad());
        services().setSettings(m_school->settings());
        // The test does not call getData() again: the provider's own pending retry has to notice
        // the restored address and start the load.
        QTRY_VERIFY(!explore.needsLoad());
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Explore.php")).size(), 2);
        // A failing request is not retried.
        QCOMPARE(server().requestsTo(QStringLiteral("API/Explore/news_panel.php")).size(), 1);
    }

    // ---- slider

    void sliderMovesThroughItsItems()
    {
        Slider_Provider slider;
        // The spy is attached before the items are loaded so that the first page change is not
        // missed.
        QSignalSpy pages(slider.pageController(), &PageController::animateRequested);
        QVERIFY(slider.isTimerActive());  // the idle placeholder
        QVERIFY(!slider.isMoving());
        slider.getData();
        QTRY_VERIFY(!slider.isLoading());
        QCOMPARE(slider.items().size(), 3);
        QVERIFY(slider.isMoving());
        QTRY_VERIFY(pages.count() >= 4);
        QList<int> visited;
        // The timer keeps running while the test checks, so more than four moves may have been
        // recorded. Only the first four are compared.
        for (const QList<QVariant>& call : pages.mid(0, 4)) {
            visited.append(call.at(0).toInt());
            QCOMPARE(call.at(1).toInt(), 300);
        }
        // With three items and page 0 showing, the moves go to 1 and 2, wrap round to 0 and go on
        // to 1. The fourth move shows that the wrap does not stop the movement.
        QCOMPARE(visited, (QList<int>{1, 2, 0, 1}));
    }

    void sliderLongPressSwitchesTheMovement()
    {
        Slider_Provider slider;
        QSignalSpy messages(&slider, &ChangeNotifier::messageRequested);
        slider.getData();
        QTRY_VERIFY(slider.isMoving());
        // The same call works both ways: it stops a running timer and starts a stopped one, with
        // one message each time. The two calls here give the "off" text first and the "on" text
        // second.
        slider.changeTimer();
        QVERIFY(!slider.isTimerActive());
        slider.changeTimer();
        QVERIFY(slider.isMoving());
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral(" تم تعطيل التحريك التلقائي X"));
        QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("تم تفعيل التحريك التلقائي ✔"));

        // Before any answer the idle placeholder counts as running.
        Slider_Provider idle;
        // This slider never asked for data, so its first switch finds the placeholder timer
        // running and must report "off", the same text as for a slider with items.
        QSignalSpy idleMessages(&idle, &ChangeNotifier::messageRequested);
        idle.changeTimer();
        QCOMPARE(idleMessages.at(0).at(0).toString(), QStringLiteral(" تم تعطيل التحريك التلقائي X"));
    }

    void sliderAnswerAfterCloseStartsNothing()
    {
        Slider_Provider slider;
        Fault slow;
        slow.delayMs = 200;
        server().setFault(QStringLiteral("API/Slider.php"), slow);
        QSignalSpy changed(&slider, &ChangeNotifier::changed);
        slider.getData();
        // Waiting until the server has the request places close() between the request and its
        // answer. Closing earlier could test a request that was never sent.
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Slider.php")).size(), 1);
        slider.close();
        // The answer is held back for 200 ms, so after 350 ms it would have arrived and had its
        // effect.
        QTest::qWait(350);
        QVERIFY(!slider.isTimerActive());
        // The late answer is dropped whole: it does not even end the loading, and no listener is
        // told of a change.
        QVERIFY(slider.isLoading());
        QCOMPARE(changed.count(), 0);
    }

    void sliderWithoutItemsStaysOnTheFirstPage()
    {
        m_school->data().value("slider") = Json::array();
        Slider_Provider slider;
        QSignalSpy pages(slider.pageController(), &PageController::animateRequested);
        slider.getData();
        // An empty list still gets a running timer. Its target page must stay 0 instead of being
        // worked out from a count of zero, and two moves show that it does not creep forward.
        QTRY_VERIFY(pages.count() >= 2);
        QCOMPARE(pages.at(0).at(0).toInt(), 0);
        QCOMPARE(pages.at(1).at(0).toInt(), 0);
        QCOMPARE(slider.currentIndex(), 0);
    }

    void sliderRetriesWhenItCannotStart()
    {
        withoutServerAddress();
        Slider_Provider slider;
        slider.getData();
        // The address returns before the event loop has run, so the first retry already finds it.
        // Exactly one request then shows that the failed start sent nothing and that the retry ran
        // once.
        services().setSettings(m_school->settings());
        QTRY_VERIFY(!slider.isLoading());
        QCOMPARE(server().requestsTo(QStringLiteral("API/Slider.php")).size(), 1);
    }

    // Reads that cannot start: one retry pending at a time, a limit in a row,
    // and the count starts over once requests can start.
    void startRetryKeepsOnePendingAndGivesUp()
    {
        withoutServerAddress();
        // Two retries in a row are allowed here, so the third refused start below is the one that
        // gives up.
        ProviderTimings::current().maxStartRetries = 2;
        QObject owner;
        providers::StartRetry retry;
        int runs = 0;
        // The callback only counts and does not call ready() itself, so the test decides when the
        // next start is tried. A provider would try its read again here.
        const auto again = [&runs] { ++runs; };
        QVERIFY(!retry.ready(&owner, 5, "Test read", again));
        // The first call has already scheduled a retry, so this one is refused without adding
        // another. Both together lead to a single run.
        QVERIFY(!retry.ready(&owner, 5, "Test read", again));
        QTRY_COMPARE(runs, 1);
        // Four times the 5 ms delay, long enough for a wrongly added second retry to show up.
        QTest::qWait(20);
        QCOMPARE(runs, 1);

        QVERIFY(!retry.ready(&owner, 5, "Test read", again));
        QTRY_COMPARE(runs, 2);
        // Two retries have already run without a successful start between them, which is the limit
        // of 2. This call is still refused but schedules nothing, so the count stays at 2.
        QVERIFY(!retry.ready(&owner, 5, "Test read", again));
        QTest::qWait(20);
        QCOMPARE(runs, 2);

        services().setSettings(m_school->settings());
        // A start that succeeds sets the row of failures back to zero. Without that, the refusal
        // after it would still be over the limit and the third run would never come.
        QVERIFY(retry.ready(&owner, 5, "Test read", again));
        withoutServerAddress();
        QVERIFY(!retry.ready(&owner, 5, "Test read", again));
        QTRY_COMPARE(runs, 3);
    }

    // ---- notifications

    void countTotal_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("expected");  // -1: no count
        QTest::newRow("decimal text") << QByteArray(R"({"total":"12"})") << 12;
        // The text "null" is a valid count of zero, while the JSON null two rows below is no count
        // at all. The two must not be treated alike.
        QTest::newRow("the text null") << QByteArray(R"({"total":"null"})") << 0;
        // Only text is accepted as a count, so even a plain number of the right value is turned
        // down.
        QTest::newRow("a JSON number") << QByteArray(R"({"total":12})") << -1;
        QTest::newRow("JSON null") << QByteArray(R"({"total":null})") << -1;
        QTest::newRow("other text") << QByteArray(R"({"total":"12 new"})") << -1;
        QTest::newRow("no total") << QByteArray(R"({"count":"3"})") << -1;
        QTest::newRow("a list") << QByteArray(R"([])") << -1;
    }

    void countTotal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, expected);
        // The parse result is dereferenced unchecked, so a new data row has to be well-formed
        // JSON. Malformed text cannot be tested through this path.
        const std::optional<int> total = Notifications_Provider::totalOf(*json::parse(QByteArrayView(answer)));
        QCOMPARE(total.value_or(-1), expected);

        // Through the server: a count that is not one keeps the value before.
        Notifications_Provider notifications;
        Fault first;
        first.status = 200;
        // Seven is not the expected value of any row, so afterwards a kept count can be told from
        // a newly read one.
        first.body = R"({"total":"7"})";
        first.times = 1;
        server().setFault(QStringLiteral("API/Notification/Notification_Count.php"), first);
        notifications.GetTotalNotifi_Social();
        QTRY_COMPARE(notifications.totalNotifiSocial(), 7);
        // The first answer may not serve the second read, which has to reach the server and meet
        // the second fault.
        CacheHelper().clearStorage();
        Fault second;
        second.status = 200;
        second.body = answer;
        second.times = 1;
        server().setFault(QStringLiteral("API/Notification/Notification_Count.php"), second);
        QSignalSpy changed(&notifications, &JsonListModel::changed);
        notifications.GetTotalNotifi_Social();
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Notification/Notification_Count.php")).size(), 2);
        if (expected >= 0) {
            QTRY_COMPARE(changed.count(), 1);
            QCOMPARE(notifications.totalNotifiSocial(), expected);
        } else {
            // That nothing changes can only be shown by giving the answer time to be handled. The
            // earlier 7 must still stand afterwards.
            QTest::qWait(100);
            QCOMPARE(changed.count(), 0);
            QCOMPARE(notifications.totalNotifiSocial(), 7);
        }
    }

    void schoolCountsForEveryStoredStudent()
    {
        SessionValues& values = session();
        values.student2 = true;
        values.userLoginId2 = QStringLiteral("1002");
        values.student3 = true;
        values.userLoginId3 = QStringLiteral("1003");
        Notifications_Provider notifications;
        // A social count first: the school counts still ask for "school".
        notifications.GetTotalNotifi_Social();
        notifications.GetTotalNotifi_School();
        // One social count and three school counts, one for each stored student, make four
        // requests.
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Notification/Notification_Count.php")).size(), 4);
        QStringList queries = queriesTo(server(), QStringLiteral("API/Notification/Notification_Count.php"));
        // The requests do not wait for one another, so their order of arrival is not fixed and
        // only the sorted list can be compared.
        queries.sort();
        QCOMPARE(queries, (QStringList{QStringLiteral("id=1001&type=school"), QStringLiteral("id=1001&type=social"),
                                       QStringLiteral("id=1002&type=school"), QStringLiteral("id=1003&type=school")}));
        // Every slot sees the same sample list: its unseen rows.
        int unseen = 0;
        for (const Json& row : m_school->data().value("notifications")["school"])
            unseen += json::field(row, "view_state") == QLatin1String("True") ? 0 : 1;
        QTRY_COMPARE(notifications.totalNotifiSchool3(), unseen);
        QTRY_COMPARE(notifications.totalNotifiSchool2(), unseen);
        QTRY_COMPARE(notifications.totalNotifiSchool(), unseen);

        // The second and third ids stay filled in. The flags alone decide who is asked for, so one
        // request is left.
        values.student2 = false;
        values.student3 = false;
        server().clearRequests();
        notifications.GetTotalNotifi_School();
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Notification/Notification_Count.php")).size(), 1);
    }

    // The counts are a signed-in student's: a guest, a signed-out user and
    // every staff role ask nothing (no "id=null" or staff id reaches the
    // server) and see no counts; a student asks once per kind.
    void countsAreReadOnlyForASignedInStudent_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("queries");
        QTest::newRow("guest") << QStringLiteral("guest") << QStringList();
        QTest::newRow("after sign-out") << QStringLiteral("signed out") << QStringList();
        QTest::newRow("owner") << QStringLiteral("owner") << QStringList();
        QTest::newRow("administrator") << QStringLiteral("admin") << QStringList();
        QTest::newRow("teacher") << QStringLiteral("staff") << QStringList();
        QTest::newRow("employee") << QStringLiteral("employee") << QStringList();
        // The queries are listed in sorted order because the test sorts what was sent before
        // comparing.
        QTest::newRow("student") << QStringLiteral("student")
                                 << QStringList{QStringLiteral("id=1001&type=school"), QStringLiteral("id=1001&type=social")};
    }

    void countsAreReadOnlyForASignedInStudent()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, queries);
        const QString path = QStringLiteral("API/Notification/Notification_Count.php");
        Notifications_Provider notifications;
        signIn(QStringLiteral("student"));
        if (account == QLatin1String("signed out")) {
            // The badges showed the student's counts before the sign-out.
            notifications.GetTotalNotifi_School();
            notifications.GetTotalNotifi_Social();
            QTRY_VERIFY(notifications.totalNotifiSchool() > 0 && notifications.totalNotifiSocial() > 0);
            session().resetToSignedOut();
        } else if (account == QLatin1String("owner")) {
            // The owner and the employee are made from the administrator's session: its role flag
            // is taken off, the other role's flag is set and the id is replaced. Leaving
            // adminState on would test two roles at once.
            signIn(QStringLiteral("admin"));
            session().adminState = false;
            session().ownerState = true;
            session().userLoginId = QStringLiteral("1");
        } else if (account == QLatin1String("employee")) {
            signIn(QStringLiteral("admin"));
            session().adminState = false;
            session().employeeState = true;
            session().userLoginId = QStringLiteral("4");
        } else {
            signIn(account);
        }
        // The sign-out row has already read the student's counts. Its requests and cached answers
        // are cleared here so that they neither count as new requests nor answer the reads below.
        server().clearRequests();
        CacheHelper().clearStorage();

        QSignalSpy changed(&notifications, &JsonListModel::changed);
        notifications.GetTotalNotifi_School();
        notifications.GetTotalNotifi_Social();
        if (queries.isEmpty()) {
            // Told at once that there is nothing to show.
            QCOMPARE(changed.count(), 2);
            QCOMPARE(notifications.totalNotifiSchool(), 0);
            QCOMPARE(notifications.totalNotifiSocial(), 0);
            // A student's read afterwards is the only one that reaches the server.
            signIn(QStringLiteral("student"));
            // This read doubles as a check on the two before it. Had either of them sent a
            // request, the list of queries would hold more than this one entry.
            notifications.GetTotalNotifi_Social();
            QTRY_COMPARE(server().requestsTo(path).size(), 1);
            QCOMPARE(queriesTo(server(), path), QStringList{QStringLiteral("id=1001&type=social")});
            return;
        }
        QTRY_COMPARE(server().requestsTo(path).size(), queries.size());
        QStringList sent = queriesTo(server(), path);
        sent.sort();
        QCOMPARE(sent, queries);
        QTRY_VERIFY(notifications.totalNotifiSchool() > 0 && notifications.totalNotifiSocial() > 0);
    }

    void notificationListEndsItsLoadingAlsoOnABadAnswer()
    {
        Notifications_Provider notifications;
        QAbstractItemModelTester tester(&notifications, QAbstractItemModelTester::FailureReportingMode::QtTest);
        notifications.Notifications_Show_Data(QStringLiteral("school"));
        QTRY_VERIFY(!notifications.isLoading());
        const int rows = int(m_school->data().value("notifications")["school"].size());
        QCOMPARE(notifications.size(), rows);

        // Loading is already off after the first read, so without this the wait below would pass
        // before the second answer came.
        notifications.setLoading(true);
        CacheHelper().clearStorage();
        Fault bad;
        bad.status = 200;
        // A well-formed answer with status 200 that is an object and not a list. It must end the
        // loading and leave the rows of the first read in place.
        bad.body = R"({"error":true})";
        server().setFault(QStringLiteral("API/Notification/Notifications_Show.php"), bad);
        notifications.Notifications_Show_Data(QStringLiteral("school"));
        QTRY_VERIFY(!notifications.isLoading());
        QCOMPARE(notifications.size(), rows);

        notifications.clearNotifications();
        QCOMPARE(notifications.size(), 0);
    }

    // ---- calendar, top students, books, photos

    void calendarColoursComeFromTheFirstNinePaletteEntries()
    {
        Calender_Provider calendar;
        // Asked at each opening of the calendar, the palette stays its ten colours.
        for (int open = 0; open < 3; ++open)
            calendar.initializeEventColor();
        QCOMPARE(calendar.colorCollection().size(), 10);
        QCOMPARE(calendar.colorCollection().at(9), QColor::fromRgba(0xFF0A8043));
        // Enough events that a drawn tenth colour would show.
        Json rows = Json::array();
        // 28 days with 5 hours each, from 8 to 12, give 140 events. If all ten colours were
        // equally likely, the chance of never meeting the tenth would be 0.9 to the power of 140,
        // about 4 in 10 million.
        for (int day = 1; day <= 28; ++day) {
            for (int hour = 8; hour < 13; ++hour) {
                // Day and hour are padded to two digits: day 1 and hour 8 give "2026-02-01
                // 08:00:00".
                const QString start = QStringLiteral("2026-02-%1 %2:00:00").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'));
                rows.push_back({{"name", "درس"}, {"start", json::toStd(start)}, {"end", json::toStd(start)}});
            }
        }
        m_school->data().value("calendar") = rows;
        calendar.Calender_Show_Data();
        QTRY_VERIFY(!calendar.isLoading());
        QCOMPARE(calendar.meetings().size(), 140);
        // Takes the indexes 0 to 8. The colour checked at index 9 above belongs to the palette but
        // may not be given to an event.
        const QList<QColor> allowed = Calender_Provider::palette().mid(0, 9);
        for (const Meeting& meeting : calendar.meetings()) {
            QVERIFY(allowed.contains(meeting.background));
            QVERIFY(!meeting.isAllDay);
            QCOMPARE(meeting.from.timeSpec(), Qt::LocalTime);
        }
        QCOMPARE(calendar.meetings().first().eventName, QStringLiteral("درس"));
        QCOMPARE(calendar.meetings().first().from, QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    }

    void calendarRowWithABadDateKeepsTheEventsShown()
    {
        Calender_Provider calendar;
        calendar.initializeEventColor();
        calendar.Calender_Show_Data();
        QTRY_VERIFY(!calendar.isLoading());
        const int shown = int(calendar.meetings().size());
        QVERIFY(shown > 0);

        Json rows = m_school->data().value("calendar");
        // Slashes and missing seconds break the form "2026-02-01 08:00:00". One such row is enough
        // to keep the whole earlier list of events, not just to lose its own event.
        rows[1]["start"] = "2026/02/01 08:00";
        m_school->data().value("calendar") = rows;
        CacheHelper().clearStorage();
        QSignalSpy changed(&calendar, &ChangeNotifier::changed);
        calendar.Calender_Show_Data();
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(calendar.meetings().size(), shown);
        // The raw rows have moved on to the new answer although the events have not, so the two
        // lists may disagree after a bad date.
        QVERIFY(calendar.calendarRows().at(1)["start"] == Json("2026/02/01 08:00"));

        // An empty answer is treated like the bad one: listeners are told, but the events already
        // shown stay.
        m_school->data().value("calendar") = Json::array();
        CacheHelper().clearStorage();
        calendar.Calender_Show_Data();
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(calendar.meetings().size(), shown);
    }

    void topStudents()
    {
        Top_Student_Provider top;
        top.Show_Data();
        QTRY_VERIFY(!top.isLoading());
        QCOMPARE(top.topStudentList().size(), 2);

        m_school->data().value("top_students") = Json::array();
        Top_Student_Provider empty;
        // The cached answer still holds the two students of the first provider. It has to go
        // before a new provider can see the emptied list.
        CacheHelper().clearStorage();
        empty.Show_Data();
        QTRY_VERIFY(!empty.isLoading());
        QVERIFY(empty.topStudentList().isEmpty());
    }

    void booksSearchTextIsEncoded()
    {
        Library_Book_Provider books;
        // An unencoded ampersand would end the value of s after "Harry " and begin another
        // parameter. The second check below reads the value back decoded, as the server
        // understands it.
        books.setSearchText(QStringLiteral("Harry & Potter"));
        books.firstLoad();
        QTRY_VERIFY(!books.isFirstLoadRunning());
        QCOMPARE(queriesTo(server(), QStringLiteral("API/library_show.php")),
                 QStringList{QStringLiteral("code=25-26&s=Harry%20%26%20Potter&_page=0&_limit=20")});
        QCOMPARE(server().requestsTo(QStringLiteral("API/library_show.php")).first().queryValue(QStringLiteral("s")),
                 QStringLiteral("Harry & Potter"));
    }

    // The galleries' names come each once, in the order the list first
    // names them ("null" for the photos in none, whether the row says null
    // or "null"), each with the row that names it first; the rows stay
    // whole. A list of tens of thousands of rows (made off the window's
    // thread) says the same as a short one.
    void galleryNamesOncePerGallery_data()
    {
        QTest::addColumn<int>("copies");
        // One copy is the five rows below; 20000 copies make 100000 rows with the same three
        // names.
        QTest::newRow("five rows") << 1;
        QTest::newRow("tens of thousands of rows") << 20000;
    }

    void galleryNamesOncePerGallery()
    {
        QFETCH(int, copies);
        const QStringList row{QStringLiteral(R"({"gallery":"Trip"})"), QStringLiteral(R"({"gallery":null})"),
                              QStringLiteral(R"({"gallery":"رحلة"})"), QStringLiteral(R"({"gallery":"Trip"})"),
                              QStringLiteral(R"({"gallery":"null"})")};
        QStringList rows;
        for (int copy = 0; copy < copies; ++copy)
            rows += row;
        Fault answer;
        answer.status = 200;
        // The answer is joined as text from ready rows, which spares building a JSON tree of
        // 100000 objects in the test.
        answer.body = (u'[' + rows.join(u',') + u']').toUtf8();
        server().setFault(QStringLiteral("API/Photos_show.php"), answer);
        Photos_Provider photos;
        photos.getGallery();
        QTRY_VERIFY(!photos.isGalleryLoading());
        QVERIFY(!photos.hasGalleryFailed());
        // The repeated rows are not removed from the list itself; only the names are reduced to
        // one each.
        QCOMPARE(photos.galleries().size(), qsizetype(5) * copies);
        QCOMPARE(photos.galleryNames(),
                 (QStringList{QStringLiteral("Trip"), QStringLiteral("null"), QStringLiteral("رحلة")}));
        // The first three rows each bring a new name, so a row index and a position among the
        // names are the same number here. The later "Trip" and "null" rows must not move their
        // names.
        QCOMPARE(photos.galleryIndexOf(QStringLiteral("Trip")), 0);
        QCOMPARE(photos.galleryIndexOf(QStringLiteral("null")), 1);
        QCOMPARE(photos.galleryIndexOf(QStringLiteral("رحلة")), 2);
        QCOMPARE(photos.galleryIndexOf(QStringLiteral("Sports day")), -1);
    }

    void photosFollowTheSelectedGallery()
    {
        Photos_Provider photos;
        QAbstractItemModelTester tester(&photos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ScrollController scroll;
        photos.getGallery();
        photos.firstLoad();
        photos.setController(&scroll);
        QTRY_VERIFY(!photos.isGalleryLoading());
        QTRY_VERIFY(!photos.isFirstLoadRunning());
        // The scroll position makes the provider fetch its next page. With 20 photos a page, the
        // list grows from 20 to 40.
        scroll.setPosition(0, 0);
        QTRY_COMPARE(photos.size(), 40);
        // The extra page has to be finished before a gallery is chosen, so that the checks below
        // start from a provider at rest.
        QTRY_VERIFY(!photos.isLoadMoreRunning());

        qsizetype trip = -1;
        qsizetype none = -1;
        for (qsizetype index = 0; index < photos.galleries().size(); ++index) {
            const QString name = json::field(photos.galleries().at(index), "gallery");
            if (name == QStringLiteral("رحلة مدرسية"))
                trip = index;
            if (name == QLatin1String("null"))
                none = index;
        }
        QVERIFY(trip >= 0 && none >= 0);

        QSignalSpy changed(&photos, &JsonListModel::changed);
        photos.selectGallery(trip);
        // The selection signals once before it returns, with the new first load already running
        // and the page back at 0 after the second page read above.
        QCOMPARE(changed.count(), 1);
        QVERIFY(photos.isFirstLoadRunning());
        QCOMPARE(photos.page(), 0);
        QTRY_VERIFY(!photos.isFirstLoadRunning());
        QCOMPARE(photos.selectedGallery(), QStringLiteral("رحلة مدرسية"));
        for (const Json& row : photos.items())
            QCOMPARE(json::field(row, "gallery"), QStringLiteral("رحلة مدرسية"));
        // Only the last query is compared, as the first load and the extra page came earlier. The
        // Arabic name travels as percent-encoded UTF-8, its space as %20.
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Photos_show.php")).last(),
                 QStringLiteral("code=25-26&_page=0&_limit=20&gallery=%D8%B1%D8%AD%D9%84%D8%A9%20%D9%85%D8%AF%D8%B1%D8%B3%D9%8A%D8%A9"));

        // Closing keeps the selection; the row of null lists every photo.
        photos.close();
        QCOMPARE(photos.selectedGallery(), QStringLiteral("رحلة مدرسية"));
        photos.selectGallery(none);
        QTRY_VERIFY(!photos.isFirstLoadRunning());
        // Choosing the null row clears the selection instead of storing "null" as a name, and so
        // the address carries no gallery parameter.
        QVERIFY(photos.selectedGallery().isEmpty());
        QCOMPARE(photos.address(0), m_school->url(QStringLiteral("API/Photos_show.php?code=25-26&_page=0&_limit=20")));
        QTRY_COMPARE(queriesTo(server(), QStringLiteral("API/Photos_show.php")).last(), QStringLiteral("code=25-26&_page=0&_limit=20"));
    }

    // ---- store update check

    void storeUpdateCheck()
    {
        Provider_Check_of_Update check;
        auto store = std::make_shared<FakeStore>();
        // The provider shares the store with the test, which goes on changing the answers and
        // reading the counters between checks.
        check.setStoreService(store);
        QSignalSpy messages(&check, &ChangeNotifier::messageRequested);
        QSignalSpy changed(&check, &ChangeNotifier::changed);

        store->info = AppUpdateInfo{AppUpdateInfo::Availability::UpdateNotAvailable, false, false};
        check.checkForUpdate(QStringLiteral("account"));
        // The store has not answered yet at this point, so a check asked from the account page
        // does not show as checking even while it is pending.
        QVERIFY(!check.isChecking());
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("رائع, لاتوجد تحديثات"));
        // The same answer gives no message when the splash asks, so the count stays at 1.
        check.checkForUpdate(QStringLiteral("splash"));
        QTest::qWait(20);
        QCOMPARE(messages.count(), 1);

        // Both kinds of update are allowed here, and the immediate one must win: it is started
        // once and the flexible one not at all.
        store->info = AppUpdateInfo{AppUpdateInfo::Availability::UpdateAvailable, true, true};
        check.checkForUpdate(QStringLiteral("account"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(store->immediate, 1);
        QCOMPARE(store->flexible, 0);

        // With the immediate kind not allowed, the flexible one is started, and its success has to
        // lead on to completeFlexibleUpdate().
        store->info = AppUpdateInfo{AppUpdateInfo::Availability::UpdateAvailable, false, true};
        check.checkForUpdate(QStringLiteral("account"));
        QTRY_COMPARE(store->completed, 1);
        QCOMPARE(changed.count(), 2);

        store->result = AppUpdateResult::UserDeniedUpdate;
        check.checkForUpdate(QStringLiteral("account"));
        // The second start of the flexible flow; the first was the successful one above. A user's
        // refusal ends it quietly, with no change signalled and no message.
        QTRY_COMPARE(store->flexible, 2);
        QTest::qWait(20);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(messages.count(), 1);

        // This platform has no store: the user who asked is told the check
        // failed; the splash stays silent.
        Provider_Check_of_Update platform;
        QSignalSpy platformMessages(&platform, &ChangeNotifier::messageRequested);
        platform.checkForUpdate(QStringLiteral("account"));
        QTRY_COMPARE(platformMessages.count(), 1);
        QCOMPARE(platformMessages.first().first().toString(), Provider_Check_of_Update::updateCheckFailedText());
        platform.checkForUpdate(QStringLiteral("splash"));
        QTest::qWait(20);
        QCOMPARE(platformMessages.count(), 1);
        QVERIFY(!platform.isChecking());
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class declared in a .cpp file gets
// its meta-object code compiled into that same file.
VELMORA_TEST_GUILESS_MAIN(tst_HomeProviders)
#include "tst_home_providers.moc"
