// The administration providers against the local school server: the student
// search with its typing pause and panels, the unit filters, the video poster
// edit, the whole lists, the notification tabs with their totals and the
// deletion of all notifications, and the dashboard.

#include "ProviderTestSupport.h"
#include "TestSchoolServer.h"

#include "Providers/Admin_AdsShow_Provider.h"
#include "Providers/Admin_AdsStaffShow_Provider.h"
#include "Providers/Admin_Class_Provider.h"
#include "Providers/Admin_Dashboard_Provider.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Admin_Notifications_Provider_NotSee.h"
#include "Providers/Admin_Season_Provider.h"
#include "Providers/Admin_Staff_Provider.h"
#include "Providers/Admin_Student_Provider.h"
#include "Providers/Admin_Unit_Manage_Provider.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Network/AdminAnswer.h"
#include "Providers/Admin_Video_Provider.h"
#include "Services/Network/HavloCacheHelper.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace providertest;

namespace {

// These paths are matched against what the server recorded, and the second and third are also used
// to set faults, so they must be spelled as the providers request them: relative, and kDeleteAll
// without a .php ending.
const QString kStudents = QStringLiteral("API/Admin_kw/Student/Student_Search.php");
const QString kDeleteAll = QStringLiteral("API/Admin_kw/Notification/Notification_Delete_all");
const QString kTotals = QStringLiteral("API/Admin_kw/Total/Total.php");

} // namespace

// QtTest runs init and cleanup around each slot, and around each row of deleteAll, so every run
// starts with a new server and request counts begin at zero. Providers are locals of the test
// functions and are gone before cleanup takes the server away. QObject has to stay the first base,
// as moc requires.
class tst_AdminProviders : public QObject, private SchoolFixture {
    Q_OBJECT

private slots:
    // The admin role also sets the season code, which is where the code=25-26 in the expected
    // queries comes from.
    void init()
    {
        startSchool(QStringLiteral("admin"));
    }

    // Resetting an empty unique_ptr does nothing, so this also works after a startSchool that gave
    // up before the timings were made.
    void cleanup()
    {
        stopSchool();
    }

    // Request counts carry this test: one for the first load, one for five keystrokes, none for
    // blanks, one for the class filter.
    void studentSearchWaitsForAPauseInTyping()
    {
        Admin_Student_Provider students;
        // The tester watches the model until the function ends and turns any inconsistent row
        // signal into a test failure.
        QAbstractItemModelTester tester(&students, QAbstractItemModelTester::FailureReportingMode::QtTest);
        students.firstLoad();
        QTRY_VERIFY(!students.isFirstLoadRunning());
        QCOMPARE(students.size(), 20);
        QCOMPARE(queriesTo(server(), kStudents), QStringList{QStringLiteral("code=25-26&s=&type=search&_page=0&_limit=20")});

        // No events are processed between these calls, so the 80 ms pause cannot run out midway.
        // The search is still pending afterwards, and one request goes out, carrying the last
        // text, "Sara K", with its space encoded as %20.
        for (const QString& typed : {QStringLiteral("Sa"), QStringLiteral("Sar"), QStringLiteral("Sara"),
                                     QStringLiteral("Sara "), QStringLiteral("Sara K")})
            students.onSearchChanged(typed);
        QVERIFY(students.isSearchPending());
        // Waiting for the recorded request first proves that the new load has begun; the running
        // flag alone could still be false from the load before it.
        QTRY_COMPARE(server().requestsTo(kStudents).size(), 2);
        QTRY_VERIFY(!students.isFirstLoadRunning());
        QCOMPARE(students.searchType(), QStringLiteral("search"));
        QCOMPARE(queriesTo(server(), kStudents).last(), QStringLiteral("code=25-26&s=Sara%20K&type=search&_page=0&_limit=20"));
        // Without this check the loop below would pass on an empty result.
        QVERIFY(students.size() > 0);
        for (const Json& row : students.items())
            QVERIFY(json::field(row, "stud_name").startsWith(QStringLiteral("Sara Kareem")));

        // Blank text ends the pending state without a request. Nothing signals that a request was
        // not sent, so the 50 ms wait gives a stray one time to show up in the count.
        students.onSearchChanged(QStringLiteral("   "));
        QTRY_VERIFY(!students.isSearchPending());
        QTest::qWait(50);
        QCOMPARE(server().requestsTo(kStudents).size(), 2);

        // By class.
        students.close();
        students.setSearchType(QStringLiteral("sort"));
        students.setDropdownvalue_class(QStringLiteral("3"));
        students.firstLoad();
        QTRY_VERIFY(!students.isFirstLoadRunning());
        QTRY_COMPARE(server().requestsTo(kStudents).size(), 3);
        for (const Json& row : students.items())
            QCOMPARE(json::field(row, "class_id"), QStringLiteral("3"));
    }

    // Naming an open panel closes it, and naming another one swaps them. Four calls give four
    // signals, so a swap notifies once and not once for each panel.
    void studentPanels()
    {
        Admin_Student_Provider students;
        QSignalSpy changed(&students, &JsonListModel::changed);
        students.change(QStringLiteral("sort"));
        QVERIFY(students.showSort());
        students.change(QStringLiteral("sort"));
        QVERIFY(!students.showSort());
        students.change(QStringLiteral("sort"));
        students.change(QStringLiteral("search"));
        QVERIFY(students.showSearch());
        QVERIFY(!students.showSort());
        QCOMPARE(changed.count(), 4);
    }

    void unitFiltersReloadFromTheFirstPage()
    {
        Admin_Unit_Manage_Provider units;
        ScrollController scroll;
        units.setController(&scroll);
        units.firstLoad();
        QTRY_VERIFY(!units.isFirstLoadRunning());
        // Moving the scroll position to the end sets off the second page: 20 rows and then 9 more
        // make 29.
        scroll.setPosition(0, 0);
        QTRY_COMPARE(units.size(), 29);
        QTRY_VERIFY(!units.isLoadMoreRunning());
        // The spy is created after the second page has settled, so the count of 1 below belongs to
        // applyFilters alone.
        QSignalSpy changed(&units, &JsonListModel::changed);

        // The class comes first and the subject second, while the query names subjectID before
        // class. The checks up to the next wait run before any answer can be handled, so they pin
        // down what applyFilters resets at once: no rows, page 0, a next page expected and the
        // scroll listener still attached.
        units.applyFilters(QStringLiteral("2"), 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(units.size(), 0);
        QCOMPARE(units.page(), 0);
        QVERIFY(units.hasNextPage());
        QVERIFY(units.showNoMoreData());
        QVERIFY(units.isLoadMoreAttached());
        QTRY_VERIFY(!units.isFirstLoadRunning());
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Admin_kw/Unit/Unit_Show.php")).last(),
                 QStringLiteral("code=25-26&_page=0&_limit=20&subjectID=3&class=2"));
        for (const Json& row : units.items()) {
            QCOMPARE(json::field(row, "class"), QStringLiteral("2"));
            QCOMPARE(json::field(row, "subjectID"), QStringLiteral("3"));
        }

        // A full first page of 20 shows that the filters no longer narrow the request.
        units.clearFilters();
        QTRY_VERIFY(!units.isFirstLoadRunning());
        QCOMPARE(units.size(), 20);
        QVERIFY(!units.subjectFilter() && !units.classFilter());
    }

    // The poster is the first argument and the id the second. Id 24 sits in row 1 of the sample
    // rows, and editing it must announce the row through dataChanged.
    void videoPosterEdit()
    {
        Admin_Video_Provider videos;
        videos.firstLoad();
        QTRY_VERIFY(!videos.isFirstLoadRunning());
        QSignalSpy changed(&videos, &JsonListModel::changed);
        QSignalSpy dataChanged(&videos, &QAbstractItemModel::dataChanged);
        videos.editVideo(QStringLiteral("poster-new.jpg"), QStringLiteral("24"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(dataChanged.count(), 1);
        QCOMPARE(json::field(videos.items().at(1), "poster"), QStringLiteral("poster-new.jpg"));
        // An unknown id still emits changed, but touches no row, so dataChanged stays at 1.
        videos.editVideo(QStringLiteral("x.jpg"), QStringLiteral("no-such-id"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(dataChanged.count(), 1);
    }

    // These providers start reading in their constructors: no load is called here, and classes is
    // already loading when first asked.
    void wholeListsLoadWhenCreated()
    {
        Admin_Class_Provider classes;
        Admin_Staff_Provider staff;
        QVERIFY(classes.isLoading());
        QTRY_VERIFY(!classes.isLoading());
        QTRY_VERIFY(!staff.isLoading());
        QCOMPARE(classes.size(), 8);
        QCOMPARE(staff.size(), 9);
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Admin_kw/Staff/Staff_show.php")), QStringList{QStringLiteral("code=25-26")});

        // Pull to refresh reads again; a bad answer keeps the rows.
        Fault bad;
        // With status 200 the failure shows in the body alone, which is an object where the rows
        // would be a list.
        bad.status = 200;
        bad.body = R"({"error":true})";
        server().setFault(QStringLiteral("API/Admin_kw/Class/Class_Show.php"), bad);
        // Stored answers are dropped so that the refresh depends on the faulted server and not on
        // the earlier good answer.
        CacheHelper().clearStorage();
        QSignalSpy changed(&classes, &JsonListModel::changed);
        classes.Get_Data();
        // A failed read still notifies once, which gives the test something to wait for before
        // checking that the 8 rows remain.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(classes.size(), 8);
    }

    // The pickers' staff names: one a member with an id, in the rows' order,
    // "null" read as no name; gone with the rows when another person signs
    // in, and read again with them.
    void staffPickerNamesFollowTheRows()
    {
        // The fault must be in place before the provider exists, because its constructor sends the
        // request. All five rows count towards size(), but the two without a usable id give no
        // picker name.
        Fault staffRows;
        staffRows.status = 200;
        staffRows.body = R"([{"id":"7","name":"سارة"},{"id":null,"name":"بلا رقم"},{"name":"بلا رقم"},)"
                         R"({"id":"9","name":null},{"id":"3","name":"Omar"}])";
        server().setFault(QStringLiteral("API/Admin_kw/Staff/Staff_show.php"), staffRows);
        Admin_Staff_Provider staff;
        QTRY_VERIFY(!staff.isLoading());
        QCOMPARE(staff.size(), 5);
        // Joining id and name lets one comparison cover ids, names and order. Id 9 with a null
        // name becomes "9=", and 7, 9, 3 shows that nothing is sorted.
        const auto names = [&staff] {
            QStringList shown;
            for (const Admin_Staff_Provider::PickerName& name : staff.pickerNames())
                shown << name.id + QLatin1Char('=') + name.name;
            return shown;
        };
        const QStringList expected{QStringLiteral("7=سارة"), QStringLiteral("9="), QStringLiteral("3=Omar")};
        QCOMPARE(names(), expected);

        // Emitting the signal directly announces a new person without altering the session. The
        // rows and names must be gone by the time emit returns, and the provider then reads again
        // by itself.
        emit SessionIdentity::instance().changed();
        QCOMPARE(staff.size(), 0);
        QVERIFY(staff.pickerNames().isEmpty());
        QTRY_VERIFY(!staff.isLoading());
        QCOMPARE(names(), expected);
    }

    // Each filter is set before firstLoad, so the first request already carries it.
    void filteredAnnouncementsAndStaffFiles()
    {
        Admin_AdsShow_Provider ads;
        ads.changeClass(QStringLiteral("4"));
        ads.firstLoad();
        QTRY_VERIFY(!ads.isFirstLoadRunning());
        QVERIFY(ads.size() > 0);
        for (const Json& row : ads.items())
            QCOMPARE(json::field(row, "class"), QStringLiteral("4"));

        Admin_AdsStaffShow_Provider files;
        files.changeStaff(QStringLiteral("3"));
        // An empty class leaves the parameter out of the query altogether, as the expected text
        // below shows.
        files.changeClass(QString());
        files.firstLoad();
        QTRY_VERIFY(!files.isFirstLoadRunning());
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Admin_kw/AdsStaff/Ads_Show.php")),
                 QStringList{QStringLiteral("staffID=3&_page=0&_limit=20")});
        QVERIFY(files.size() > 0);
        for (const Json& row : files.items())
            QCOMPARE(json::field(row, "ads_data"), QStringLiteral("3"));

        Admin_Season_Provider sessions;
        // Showing staff is sent to the server as the value of x, checked at the end of this
        // function.
        sessions.setShowStaff(true);
        sessions.firstLoad();
        QTRY_VERIFY(!sessions.isFirstLoadRunning());
        QCOMPARE(sessions.size(), 4);
        QCOMPARE(server().requestsTo(QStringLiteral("API/Admin_kw/Season/Season_Show.php")).first().queryValue(QStringLiteral("x")),
                 QStringLiteral("استاذ"));
    }

    // ---- notification tabs

    void notificationTotalsAndTabs()
    {
        Admin_Notifications_Provider totals;
        QSignalSpy changed(&totals, &ChangeNotifier::changed);
        totals.Notifications_Total();
        QTRY_COMPARE(changed.count(), 1);
        // The expected totals are counted from the server's own rows. Any type but "student" goes
        // to other, whatever its view_state; a student row counts as seen only when view_state is
        // exactly "True".
        int see = 0, notSeen = 0, other = 0;
        for (const Json& row : m_school->data().value("admin_notifications")) {
            if (json::field(row, "type") != QLatin1String("student"))
                ++other;
            else if (json::field(row, "view_state") == QLatin1String("True"))
                ++see;
            else
                ++notSeen;
        }
        QCOMPARE(totals.totalSee(), QString::number(see));
        QCOMPARE(totals.totalNot(), QString::number(notSeen));
        QCOMPARE(totals.totalOther(), QString::number(other));
        QCOMPARE(totals.currentTotal(), QStringLiteral("0"));

        totals.changeType(1);
        QCOMPARE(totals.currentTotal(), QString::number(notSeen));
        // Calling this with 3 while the unseen total is current leaves that total in place, yet
        // still notifies: one load and three type changes make the 4 signals counted below.
        totals.changeType(3);
        QCOMPARE(totals.currentTotal(), QString::number(notSeen));
        totals.changeType(2);
        QCOMPARE(totals.currentTotal(), QString::number(other));
        QCOMPARE(changed.count(), 4);

        // An answer without one of the tabs changes nothing.
        Fault partial;
        partial.status = 200;
        partial.body = R"({"see":{"total":"1"},"not":{"total":"2"}})";
        server().setFault(QStringLiteral("API/Admin_kw/Notification/Notification.php"), partial);
        CacheHelper().clearStorage();
        totals.Notifications_Total();
        // The server records a request before the provider handles its answer, so the extra 50 ms
        // lets the partial answer arrive before the total is compared.
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Admin_kw/Notification/Notification.php")).size(), 2);
        QTest::qWait(50);
        QCOMPARE(totals.totalSee(), QString::number(see));

        Admin_Notifications_Provider_NotSee list;
        // The faults go before the list loads, so that it gets the sample rows.
        server().clearFaults();
        list.firstLoad();
        QTRY_VERIFY(!list.isFirstLoadRunning());
        // One page holds at most 20 rows: 7 unseen would give 7, and 25 would give 20.
        QCOMPARE(list.size(), std::min(notSeen, 20));
        for (const Json& row : list.items())
            QCOMPARE(json::field(row, "view_state"), QStringLiteral("False"));
    }

    // NotificationDeleteALL just asks by signal; AdsDelete_CodeALL, used in deleteAll, is the call
    // that sends the request.
    void deleteAllAsksForConfirmationFirst()
    {
        Admin_Notifications_Provider totals;
        QSignalSpy confirm(&totals, &Admin_Notifications_Provider::confirmationRequested);
        totals.NotificationDeleteALL();
        QCOMPARE(confirm.count(), 1);
        QTest::qWait(20);
        QCOMPARE(server().requestsTo(kDeleteAll).size(), 0);
    }

    void deleteAll_data()
    {
        // Status 0 with malformed false means no fault, so the server answers normally. An empty
        // message means that no message may be shown.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << 0 << QByteArray() << false << "تم الحذف بنجاح";
        QTest::newRow("error true") << 200 << QByteArray(R"({"error":true})") << false << QString();
        // Answered without saying, or with what nobody can read: the list may
        // be empty already.
        QTest::newRow("error not a flag") << 200 << QByteArray(R"({"error":"no"})") << false
                                          << net::unknownText(kDeleteAll, true);
        QTest::newRow("not JSON") << 0 << QByteArray() << true << net::unknownText(kDeleteAll, true);
        // The status outweighs the body: error false with a 500 must still report a connection
        // problem.
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":false})") << false << "تاكد من الاتصال بالانترنيت";
    }

    void deleteAll()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(QString, message);
        if (status != 0 || malformed) {
            Fault fault;
            fault.status = status;
            fault.body = body;
            fault.malformed = malformed;
            server().setFault(kDeleteAll, fault);
        }
        Admin_Notifications_Provider totals;
        QSignalSpy changed(&totals, &ChangeNotifier::changed);
        QSignalSpy messages(&totals, &ChangeNotifier::messageRequested);
        totals.AdsDelete_CodeALL();
        // The first signal comes within the call itself, the second once the answer has been
        // handled, so the message checks have to wait for the second.
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(changed.count(), 2);
        if (message.isEmpty()) {
            QCOMPARE(messages.count(), 0);
        } else {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.first().first().toString(), message);
        }
        const RecordedRequest sent = server().requestsTo(kDeleteAll).first();
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(formKeys(sent), (QStringList{QStringLiteral("delete_all"), QStringLiteral("code")}));
        QCOMPARE(sent.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // The success row is answered by the server itself, so its stored notifications must
        // really be gone.
        if (message == QStringLiteral("تم الحذف بنجاح"))
            QCOMPARE(m_school->data().value("admin_notifications").size(), std::size_t(0));
    }

    // ---- dashboard

    void dashboardTodayThenAll()
    {
        Admin_Dashboard_Provider dashboard;
        QSignalSpy changed(&dashboard, &ChangeNotifier::changed);
        QCOMPARE(dashboard.totalStudent(), QStringLiteral("0"));
        dashboard.GetAllTotal();
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!dashboard.isLoading());
        // The version in the query follows the settings and is not fixed here.
        QCOMPARE(queriesTo(server(), kTotals), QStringList{QStringLiteral("code=25-26&type=today&version=") + m_school->settings().appVersion});
        const Json& today = m_school->data().value("dashboard")["today"];
        for (const Admin_Dashboard_Provider::CounterSource& source : Admin_Dashboard_Provider::counterSources()) {
            // The index comes from the element's address, so the loop must take references and
            // counterSources() must return the same contiguous storage on each call. The order of
            // the sources has to match the Counter values.
            const int index = int(&source - Admin_Dashboard_Provider::counterSources().data());
            QCOMPARE(dashboard.value(Admin_Dashboard_Provider::Counter(index)), json::field(today[source.key], source.sub));
        }
        QCOMPARE(dashboard.storageUsed(), QStringLiteral("12.4 GB"));
        QCOMPARE(dashboard.totalActivities(), QStringLiteral("12"));

        // The type switches at once, but changed waits for the new figures, so the count is still
        // 1 right after the call.
        dashboard.changeType();
        QCOMPARE(dashboard.type(), QStringLiteral("all"));
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(dashboard.totalActivities(), QStringLiteral("36"));
        dashboard.changeType();
        // The query for today was already answered once, yet switching back must reach the server
        // again, making three requests.
        QTRY_COMPARE(server().requestsTo(kTotals).size(), 3);
        QCOMPARE(server().requestsTo(kTotals).last().queryValue(QStringLiteral("type")), QStringLiteral("today"));
    }

    void dashboardAnswerMissingACounterKeepsTheFigures()
    {
        Admin_Dashboard_Provider dashboard;
        // This is a copy, so erasing keys leaves the server's own data whole.
        Json partial = m_school->data().value("dashboard")["today"];
        partial.erase("login");
        partial["Student"] = Json::object();  // a map without "total"
        Fault fault;
        fault.status = 200;
        fault.body = QByteArray::fromStdString(partial.dump());
        server().setFault(kTotals, fault);
        QSignalSpy changed(&dashboard, &ChangeNotifier::changed);
        // The missing login key rejects the whole answer: staff stays at its initial "0", though
        // loading ends and changed is still emitted.
        dashboard.GetAllTotal();
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!dashboard.isLoading());
        QCOMPARE(dashboard.totalStaff(), QStringLiteral("0"));

        // With every key present, a map without "total" reads "null".
        partial["login"] = Json{{"total", 4}};
        // The body is text dumped before login was put back, so it has to be dumped and set again.
        fault.body = QByteArray::fromStdString(partial.dump());
        server().setFault(kTotals, fault);
        CacheHelper().clearStorage();
        dashboard.GetAllTotal();
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(dashboard.totalStudent(), QStringLiteral("null"));
        QCOMPARE(dashboard.totalLogin(), QStringLiteral("4"));
        QCOMPARE(dashboard.totalStaff(), QStringLiteral("5"));
    }

    // With an empty base address the request cannot start. The address returns after 10 ms, before
    // the 30 ms retry is due, so exactly one request reaches the server. The provider must stay
    // loading between tries; otherwise the wait below would end at once with none recorded.
    void dashboardRetriesWhenItCannotStart()
    {
        AppSettings settings = m_school->settings();
        settings.apiBaseUrl.clear();
        services().setSettings(settings);
        Admin_Dashboard_Provider dashboard;
        dashboard.GetAllTotal();
        QTest::qWait(10);
        services().setSettings(m_school->settings());
        QTRY_VERIFY(!dashboard.isLoading());
        QCOMPARE(server().requestsTo(kTotals).size(), 1);
    }
};

VELMORA_TEST_GUILESS_MAIN(tst_AdminProviders)
#include "tst_admin_providers.moc"
