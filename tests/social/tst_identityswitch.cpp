/*
 * Drives the application's provider singletons against a fake school server while the signed-in
 * person, season or branch changes, and checks that nothing of the earlier one is still held. The
 * server's answers carry a marker saying whose they are, so a leak is found by searching the
 * providers' contents as text. For per-person data the marker is the owner's id, and watch()
 * collects violations in m_leaks. For season and branch data each provider is described by a
 * SeasonReader and its route can be told to fail. Each test first waits until the earlier data is
 * held, then changes the identity, since otherwise a check for absence would prove nothing.
 */
#include "../home/HomeTestSupport.h"
#include "../startup/StartupFakes.h"
#include "Admin/StaffBranchPage.h"
#include "Forms/AccountActions.h"
#include "Home/Explore.h"
#include "Providers/Admin_Dashboard_Provider.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "Services/Data/SessionRestore.h"
#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library/AdsShowStudent_Provider.h"
#include "Providers/Library/Degree_Provider.h"
#include "Providers/Library/Report_Provider.h"
#include "Providers/Library/Unit_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "Widget/SwapUserLogic.h"
#include "login/LoginService.h"
#include "login/logOut.h"

#include <QUrlQuery>

namespace identity_switch_test {

// Upper limit for waits that end on a condition, so a passing run seldom uses it up. The short
// fixed waits in the tests serve another purpose: they leave time for something unwanted to turn
// up.
constexpr int kSwitchWaitMs = 15000;

// The two sample students: id and class.
const QString kIdA = QStringLiteral("1001");
// The class texts must equal what the requests send in "class", because ownerOf maps them back to
// an id by exact comparison.
const QString kClassA = QStringLiteral("الصف الخامس");
const QString kIdB = QStringLiteral("1002");
const QString kClassB = QStringLiteral("الصف الرابع");

// Whose a request is: the student's id, else the class it names.
QString ownerOf(const RecordedRequest& request)
{
    // The first usable value wins, "id" before "xs". The literal text "null" counts as no value,
    // so such a request falls through to its class.
    for (const char* key : {"id", "xs"}) {
        const QString value = request.queryValue(QString::fromLatin1(key));
        if (!value.isEmpty() && value != QLatin1String("null"))
            return value;
    }
    // Some requests may name only a class. One with kClassB and no id gives "1002", so its rows
    // read "row of 1002" just like those asked for by id.
    const QString level = request.queryValue(QStringLiteral("class"));
    if (level == kClassA)
        return kIdA;
    if (level == kClassB)
        return kIdB;
    // This owner equals neither sample id, so such requests are still answered while B's fail, and
    // their rows are not counted as a leak of A.
    return QStringLiteral("public");
}

// Rows that say whose they are, in "title" and "owner".
QByteArray rowsOf(const QString& owner)
{
    // One row shape serves several paths, so it carries the union of their fields, including three
    // spellings of the date. For "1001" the result is two rows with ids "1" and "2", both titled
    // "row of 1001".
    Json rows = Json::array();
    for (int n = 1; n <= 2; ++n) {
        rows.push_back({{"id", std::to_string(n)}, {"title", json::toStd(QStringLiteral("row of ") + owner)},
                        {"owner", json::toStd(owner)}, {"pdf", "x.pdf"}, {"date", "2025-12-11"},
                        {"createdate", "2025-12-11"}, {"datacreate", "2025-12-11"}, {"type", "All"},
                        {"des", "d"}, {"body", json::toStd(QStringLiteral("for ") + owner)}});
    }
    return QByteArray::fromStdString(rows.dump());
}

// Whether text names owner's rows.
bool names(const std::string& text, const QString& owner)
{
    // A plain substring test. Callers pass the whole phrase, such as "row of 1001", so that digits
    // elsewhere in the dump do not match.
    return QString::fromStdString(text).contains(owner);
}

// A provider that reads with the season code: its request path, how it
// reads, the answer it takes for a season (naming the season in "tag"), and
// what it holds as text.
struct SeasonReader {
    // Serves both to install the route and to look up recorded requests, so it must be the path
    // the provider really asks for.
    QString path;
    // Starts the read without giving back a result; the tests poll held() or the server's recorded
    // requests to see its effect.
    std::function<void()> read;
    std::function<Json(const QString& tag)> answer;
    // Looks the provider up and builds the text anew at each call, so it can be polled while
    // waiting.
    std::function<QString()> held;
};

// Rows are joined without a separator, which is enough because the result is only searched for a
// tag and shown in failure messages.
QString dumpRows(const QList<Json>& rows)
{
    QString text;
    for (const Json& row : rows)
        text += QString::fromStdString(row.dump());
    return text;
}

// Gives an array of one row with the tag under three keys, so it survives whichever of them a
// provider keeps. For example, the tag "season2425" with {"img", "a.jpg"} gives id "1", the tag
// three times, and img.
Json tagRows(const QString& tag, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    Json row = {{"id", "1"}, {"tag", json::toStd(tag)}, {"name", json::toStd(tag)}, {"title", json::toStd(tag)}};
    // Extra fields are set last, so one with the same key as a default replaces it.
    for (const auto& [key, value] : fields)
        row[key] = value;
    return Json::array({row});
}

// Built once and shared by the tests. The lambdas capture nothing and fetch their provider when
// called, so the table holds no reference into a single test's world. The names are both lookup
// keys and parts of test row names, so they must stay distinct.
const QList<QPair<QString, SeasonReader>>& seasonReaders()
{
    static const QList<QPair<QString, SeasonReader>> all{
        {QStringLiteral("dashboard"),
         {QStringLiteral("API/Admin_kw/Total/Total.php"), [] { ProviderList::get<Admin_Dashboard_Provider>().GetAllTotal(); },
          [](const QString& tag) {
              // The answer is built from the provider's own list of counters, so a counter added
              // there gets the tag here without a change to this table.
              Json answer = Json::object();
              for (const Admin_Dashboard_Provider::CounterSource& source : Admin_Dashboard_Provider::counterSources())
                  answer[source.key][source.sub] = json::toStd(tag);
              return answer;
          },
          []() -> QString {
              // Two of the counters stand for the whole answer, since each one was filled with the
              // same tag. The declared return type makes the result a QString even where Qt's
              // string builder gives + another type.
              const Admin_Dashboard_Provider& provider = ProviderList::get<Admin_Dashboard_Provider>();
              return provider.totalStudent() + provider.totalNews();
          }}},
        {QStringLiteral("top students"),
         {QStringLiteral("API/Student_Top.php"), [] { ProviderList::get<Top_Student_Provider>().Show_Data(); },
          [](const QString& tag) { return tagRows(tag, {{"year", "2025"}, {"image1", "null"}}); },
          [] { return dumpRows(ProviderList::get<Top_Student_Provider>().topStudentList()); }}},
        {QStringLiteral("calendar"),
         {QStringLiteral("API/Calender.php"), [] { ProviderList::get<Calender_Provider>().Calender_Show_Data(); },
          [](const QString& tag) {
              return tagRows(tag, {{"start", "2025-12-10 09:00:00"}, {"end", "2025-12-10 10:00:00"}});
          },
          [] {
              // Both the raw rows and the meetings are searched, so an earlier season left behind
              // in either of them is noticed.
              const Calender_Provider& provider = ProviderList::get<Calender_Provider>();
              QString text = dumpRows(provider.calendarRows());
              for (const Meeting& meeting : provider.meetings())
                  text += meeting.eventName;
              return text;
          }}},
        {QStringLiteral("slider"),
         {QStringLiteral("API/Slider.php"), [] { ProviderList::get<Slider_Provider>().getData(); },
          [](const QString& tag) { return tagRows(tag, {{"img", "a.jpg"}}); },
          [] { return dumpRows(ProviderList::get<Slider_Provider>().items()); }}},
        {QStringLiteral("notification totals"),
         {QStringLiteral("API/Admin_kw/Notification/Notification.php"),
          [] { ProviderList::get<Admin_Notifications_Provider>().Notifications_Total(); },
          [](const QString& tag) {
              // Each total holds the tag instead of a number, so the three can be joined and
              // searched as text like the row lists.
              return Json{{"see", {{"total", json::toStd(tag)}}}, {"not", {{"total", json::toStd(tag)}}},
                          {"other", {{"total", json::toStd(tag)}}}};
          },
          []() -> QString {
              const Admin_Notifications_Provider& provider = ProviderList::get<Admin_Notifications_Provider>();
              return provider.totalSee() + provider.totalNot() + provider.totalOther();
          }}},
    };
    return all;
}

// Returns a copy, which the route handlers can then capture by value. An unknown name gives a
// reader with an empty path and empty functions, and calling one of those throws
// std::bad_function_call.
SeasonReader seasonReaderNamed(const QString& name)
{
    for (const auto& [key, reader] : seasonReaders()) {
        if (key == name)
            return reader;
    }
    return {};
}

} // namespace identity_switch_test

class TestIdentitySwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Held here as well as handed to the platform in init().
    std::shared_ptr<FakeNotificationService> m_notifications;
    // The route handlers read this when a request arrives, not when the route is installed, so
    // changing it affects requests still to come.
    bool m_answerB = true;
    // Filled by watch(), often from queued signal handlers, and checked by the test at set points.
    // Collecting instead of failing at once keeps the full list for the message.
    QStringList m_leaks;

    // Runs the event loop until the login reports back, so the callers can go on in sequence. It
    // gives false both for a refused login and for no outcome in time.
    bool signIn(const QString& user, const QString& password)
    {
        signin::LoginService service;
        std::optional<signin::LoginOutcome> outcome;
        service.Check_login(signin::LoginRequest{user, password, signin::AccountType::Student, signin::deviceId()},
                            [&](const signin::LoginOutcome& o) { outcome = o; });
        // The order of the two conditions matters: outcome may only be read once the wait has
        // confirmed that it holds a value.
        return QTest::qWaitFor([&] { return outcome.has_value(); }, identity_switch_test::kSwitchWaitMs) && outcome->signedIn;
    }

    // Every per-person path answers rows naming whose they are; B's answers
    // fail while m_answerB is false.
    void installPersonRoutes()
    {
        // The handlers capture this and consult m_answerB. They belong to the current world's
        // server, so a test that builds another world does not have them.
        SchoolServer& server = m_world->server();
        const auto personal = [this](const RecordedRequest& request) {
            const QString owner = identity_switch_test::ownerOf(request);
            if (owner == identity_switch_test::kIdB && !m_answerB)
                return Response::error(503, QStringLiteral("down"));
            return Response::json(identity_switch_test::rowsOf(owner));
        };
        for (const char* path : {"API/Notification/Notifications_Show.php", "API/Degree_show_pdf.php",
                                 "API/student_report.php", "API/Ads/Ads_Show.php", "API/activities.php"})
            server.route(QString::fromLatin1(path), personal);
        // A count cannot name its owner, so its value does: 7 for A and 2 for anyone else,
        // "public" included. held() and the tests rely on 7 meaning A.
        server.route(QStringLiteral("API/Notification/Notification_Count.php"), [this](const RecordedRequest& request) {
            const QString owner = identity_switch_test::ownerOf(request);
            if (owner == identity_switch_test::kIdB && !m_answerB)
                return Response::error(503, QStringLiteral("down"));
            return Response::json(owner == identity_switch_test::kIdA ? R"({"total":"7"})" : R"({"total":"2"})");
        });
        // This path answers an object of four named sections instead of an array, so it needs its
        // own handler. Each section carries the same owner-naming row, and a leak in one is enough
        // to be found.
        server.route(QStringLiteral("API/Ads/Ads_Expore.php"), [this](const RecordedRequest& request) {
            const QString owner = identity_switch_test::ownerOf(request);
            if (owner == identity_switch_test::kIdB && !m_answerB)
                return Response::error(503, QStringLiteral("down"));
            Json row = {{"id", "1"}, {"title", json::toStd(QStringLiteral("row of ") + owner)}};
            Json ads = {{"homework", row}, {"all", row}, {"class", row}, {"student", row}};
            return Response::json(QByteArray::fromStdString(ads.dump()));
        });
    }

    // The reader's path answers rows naming the season asked for, or fails
    // once the returned flag is set.
    std::shared_ptr<bool> routeSeasonTagged(const identity_switch_test::SeasonReader& reader)
    {
        // The flag is shared between the handler and the test, so the test can turn failure on
        // after the route is installed, and the handler's copy stays valid when the test function
        // has returned.
        auto failing = std::make_shared<bool>(false);
        m_world->server().route(reader.path, [failing, reader](const RecordedRequest& request) {
            if (*failing)
                return Response::error(503, QStringLiteral("down"));
            // The tag comes from the code the request really sent: code=2425 gives "season2425".
            // The branch is not part of it, so two branches of one season get the same tag.
            const QString tag = QStringLiteral("season") + request.queryValue(QStringLiteral("code"));
            return Response::json(QByteArray::fromStdString(reader.answer(tag).dump()));
        });
        return failing;
    }

    // Everything of one person the providers hold, as text.
    QStringList held()
    {
        // Each entry starts with the place it was found in, so a leak message says which provider
        // kept the row.
        QStringList texts;
        const auto add = [&texts](const char* where, const QList<Json>& rows) {
            for (const Json& row : rows)
                texts.append(QString::fromLatin1(where) + QStringLiteral(": ") + QString::fromStdString(row.dump()));
        };
        add("notifications", ProviderList::get<Notifications_Provider>().items());
        add("grade files", ProviderList::get<Degree_Provider>().items());
        add("reports", ProviderList::get<Report_Provider>().items());
        add("announcements", ProviderList::get<AdsShowAll_Provider>().items());
        add("personal announcements", ProviderList::get<AdsShowStudent_Provider>().items());
        add("units", ProviderList::get<Unit_Provider>().items());
        texts.append(QStringLiteral("explore: ") + QString::fromStdString(ProviderList::get<Explore_Provider>().ads().dump()));
        const Notifications_Provider& counts = ProviderList::get<Notifications_Provider>();
        // The number is turned into a phrase naming A, so that watch() can search for it in the
        // same way as for rows.
        if (counts.totalNotifiSchool() == 7)
            texts.append(QStringLiteral("count of ") + identity_switch_test::kIdA);
        return texts;
    }

    // Checks that nothing of A is held while someone else is signed in.
    void watch()
    {
        // Signed out is treated as one more person, so A's data left over after a sign-out is
        // recorded as "nobody saw ...".
        const QString signedIn = session().loginState ? session().userLoginId : QStringLiteral("nobody");
        if (signedIn == identity_switch_test::kIdA)
            return;
        for (const QString& text : held()) {
            // Searches only for A's markers. With B signed in, an entry might read "1002 saw
            // reports: ..." followed by the row; B's own rows and "public" ones pass.
            if (text.contains(QStringLiteral("row of ") + identity_switch_test::kIdA) || text.contains(QStringLiteral("count of ") + identity_switch_test::kIdA))
                m_leaks.append(signedIn + QStringLiteral(" saw ") + text);
        }
    }

    void loadEverything()
    {
        // The explore page reads its notifications, counts and announcements.
        m_world->show(new Explore);
        // These three are asked directly, as the explore page shown above is not relied on to load
        // them.
        ProviderList::get<Degree_Provider>().getData_pdf();
        ProviderList::get<Report_Provider>().getData();
        ProviderList::get<Unit_Provider>().getData(QStringLiteral("pdf"));
        // The announcement lists as their screens hold them.
        for (PagedListProvider* list : QList<PagedListProvider*>{&ProviderList::get<AdsShowAll_Provider>(),
                                                                   &ProviderList::get<AdsShowStudent_Provider>()}) {
            // The controller has to be in place before firstLoad() is called on the list.
            list->setController(new ScrollController(m_world->window.get()));
            list->firstLoad();
        }
    }

    // Whether every provider holds rows of owner.
    bool holdsRowsOf(const QString& owner)
    {
        // An empty list counts as not holding the owner's rows, so waiting on this also waits for
        // the answers. Looking at the first row is enough because rowsOf gives every row of an
        // answer the same owner.
        const auto has = [&owner](const QList<Json>& rows) {
            return !rows.isEmpty() && identity_switch_test::names(rows.first().dump(), QStringLiteral("row of ") + owner);
        };
        // The notification count is not covered here; tests that care about it compare it
        // separately with 7 or 2.
        return has(ProviderList::get<Notifications_Provider>().items()) && has(ProviderList::get<Degree_Provider>().items())
            && has(ProviderList::get<Report_Provider>().items()) && has(ProviderList::get<AdsShowAll_Provider>().items())
            && has(ProviderList::get<AdsShowStudent_Provider>().items()) && has(ProviderList::get<Unit_Provider>().items())
            && identity_switch_test::names(ProviderList::get<Explore_Provider>().ads().dump(), QStringLiteral("row of ") + owner);
    }

private slots:
    void init()
    {
        // The store and the notification service are replaced before the world is built, so
        // nothing started by the world uses the real ones.
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Taken after the world has set up its session, so that later changes are measured from
        // the guest and not from the previous test's person.
        SessionIdentity::instance().adopt();
        // Needs the server of the world built above.
        installPersonRoutes();
        m_answerB = true;
        m_leaks.clear();
    }
    void cleanup()
    {
        // The world goes first, while the fake services it ran with are still installed; only then
        // are they removed. The identity is adopted last, from the session as the teardown leaves
        // it.
        m_world.reset();
        platform().setNotifications(nullptr);
        services().setSecureStore(nullptr);
        SessionIdentity::instance().adopt();
    }

    // Student A's rows never show while student B is signed in: when B
    // signs in as a further student, when the account switches back and
    // forth, and when everyone signs out; also when B's reads fail.
    void aNeverShowsForB_data()
    {
        QTest::addColumn<bool>("answerB");
        // Both rows matter: with answers, A's rows must be replaced by B's, and with failures they
        // must go although nothing comes to replace them.
        QTest::newRow("server answers") << true;
        QTest::newRow("server fails for B") << false;
    }
    void aNeverShowsForB()
    {
        QFETCH(bool, answerB);
        QVERIFY(signIn(QStringLiteral("student1"), QStringLiteral("Student1pass")));
        QCOMPARE(session().userLoginId, identity_switch_test::kIdA);
        loadEverything();
        // A's data must really be held before the switch, or the later checks would pass on empty
        // providers.
        QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdA), identity_switch_test::kSwitchWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ProviderList::get<Notifications_Provider>().totalNotifiSchool(), 7, identity_switch_test::kSwitchWaitMs);

        // Every notification of every provider is watched from here on, once
        // the change that caused it has been handled (before anything paints).
        const auto onChange = [this] { watch(); };
        // The lists and the other providers declare their changed signal in different base
        // classes, so they are connected in two loops.
        for (JsonListModel* list : QList<JsonListModel*>{&ProviderList::get<Notifications_Provider>(),
                                                         &ProviderList::get<AdsShowAll_Provider>(),
                                                         &ProviderList::get<AdsShowStudent_Provider>(),
                                                         &ProviderList::get<Unit_Provider>()})
            connect(list, &JsonListModel::changed, this, onChange, Qt::QueuedConnection);
        for (ChangeNotifier* notifier : QList<ChangeNotifier*>{&ProviderList::get<Degree_Provider>(),
                                                               &ProviderList::get<Report_Provider>(),
                                                               &ProviderList::get<Explore_Provider>()})
            connect(notifier, &ChangeNotifier::changed, this, onChange, Qt::QueuedConnection);
        // The identity change is watched too, so a provider that keeps A's rows and sends no
        // signal of its own is still caught.
        connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] { watch(); },
                Qt::QueuedConnection);

        // B signs in as a further student (A moves to the second slot).
        m_answerB = answerB;
        QVERIFY(signIn(QStringLiteral("student2"), QStringLiteral("كلمة-سر-2")));
        QCOMPARE(session().userLoginId, identity_switch_test::kIdB);
        // Looks at once, without relying on a queued signal having been delivered.
        watch();
        if (answerB) {
            QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdB), identity_switch_test::kSwitchWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(ProviderList::get<Notifications_Provider>().totalNotifiSchool(), 2, identity_switch_test::kSwitchWaitMs);
        } else {
            // Nothing of B arrives; nothing of A may stay.
            QTest::qWait(500);
            watch();
        }
        QVERIFY2(m_leaks.isEmpty(), qPrintable(m_leaks.join(QLatin1Char('\n'))));

        // The switch back to A brings A's rows again.
        std::optional<SwapResult> swapped;
        // The swap exchanges the current student with the one in the given slot. A went to slot 2
        // when B signed in, so this call brings A back and leaves B in slot 2, which is why the
        // next swap names "2" again.
        swapuser::swapStudentSlot(QStringLiteral("2"), [&swapped](const SwapResult& result) { swapped = result; });
        QTRY_VERIFY_WITH_TIMEOUT(swapped.has_value(), identity_switch_test::kSwitchWaitMs);
        QVERIFY(swapped->ok);
        QCOMPARE(session().userLoginId, identity_switch_test::kIdA);
        // Nothing is loaded by the test here; the providers must get A's rows again as a result of
        // the switch. This holds in both data rows, because m_answerB fails only B's requests.
        QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdA), identity_switch_test::kSwitchWaitMs);

        // And to B again.
        swapped.reset();
        // The result was emptied just before, since the wait below would otherwise end at once on
        // the first swap's value.
        swapuser::swapStudentSlot(QStringLiteral("2"), [&swapped](const SwapResult& result) { swapped = result; });
        QTRY_VERIFY_WITH_TIMEOUT(swapped.has_value(), identity_switch_test::kSwitchWaitMs);
        QCOMPARE(session().userLoginId, identity_switch_test::kIdB);
        watch();
        if (answerB)
            QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdB), identity_switch_test::kSwitchWaitMs);
        // Leaves time for late answers and queued watch() calls to run before the leaks are
        // judged.
        QTest::qWait(200);
        QVERIFY2(m_leaks.isEmpty(), qPrintable(m_leaks.join(QLatin1Char('\n'))));

        // Everyone signs out: nothing personal stays.
        std::optional<bool> loggedOut;
        logOutFunction([&loggedOut](bool ok) { loggedOut = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(loggedOut.has_value(), identity_switch_test::kSwitchWaitMs);
        watch();
        QTest::qWait(200);
        QVERIFY2(m_leaks.isEmpty(), qPrintable(m_leaks.join(QLatin1Char('\n'))));
        // Stricter than the leak list, which knows only A's markers: after the sign-out no rows
        // may be left here at all, whether B's or "public" ones.
        QVERIFY(ProviderList::get<Degree_Provider>().items().isEmpty());
        QVERIFY(ProviderList::get<Notifications_Provider>().items().isEmpty());
        QCOMPARE(ProviderList::get<Notifications_Provider>().totalNotifiSchool(), 0);
    }

    // Every provider reading with the season code lets go of the earlier
    // season's or branch's data when another signs in, also when the new
    // one's reads fail, and reads again.
    void seasonDataFollowsIdentity_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("season");
        for (const auto& entry : identity_switch_test::seasonReaders()) {
            // Each reader gives two rows, such as "calendar, season" and "calendar, branch", so
            // the five readers make ten runs.
            QTest::newRow(qPrintable(entry.first + QStringLiteral(", season"))) << entry.first << true;
            QTest::newRow(qPrintable(entry.first + QStringLiteral(", branch"))) << entry.first << false;
        }
    }
    void seasonDataFollowsIdentity()
    {
        QFETCH(QString, name);
        QFETCH(bool, season);
        const identity_switch_test::SeasonReader reader = identity_switch_test::seasonReaderNamed(name);
        // A reference to the live session, so the assignments below, before and after the first
        // read, change what the providers see.
        SessionValues& values = session();
        values.adminState = true;
        values.userLoginId = QStringLiteral("2");
        values.seasonCode = QStringLiteral("2425");
        values.branchId = QStringLiteral("1");
        // Makes the values just set the starting point, so that the later change differs from them
        // in the season or the branch alone.
        SessionIdentity::instance().adopt();

        // The first identity's answers name it; the next one's fail.
        const std::shared_ptr<bool> failing = routeSeasonTagged(reader);
        reader.read();
        QTRY_VERIFY_WITH_TIMEOUT(reader.held().contains(QStringLiteral("season2425")), identity_switch_test::kSwitchWaitMs);

        *failing = true;
        // Emptied so that a request found later can only come from after the change.
        m_world->server().clearRequests();
        // Exactly one of the two changes. In the branch case the code stays 2425 and a successful
        // new answer would carry the old tag again; as the route now fails, any "season2425" still
        // held must be the earlier branch's data.
        if (season)
            values.seasonCode = QStringLiteral("2526");
        else
            values.branchId = QStringLiteral("2");
        // Writing to the session fields does not announce anything by itself, so the change is
        // reported here. The check below runs without returning to the event loop, so the
        // providers must have let go by the time this call returns.
        noteSessionChange();
        // Nothing of the earlier one from the change on, and a new read.
        QVERIFY2(!reader.held().contains(QStringLiteral("season2425")), qPrintable(reader.held()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->server().requestsTo(reader.path).isEmpty(), identity_switch_test::kSwitchWaitMs);
        // The request has been recorded, but its failure may not have been handled yet. The wait
        // covers a provider that would bring back the old data on an error.
        QTest::qWait(300);
        QVERIFY2(!reader.held().contains(QStringLiteral("season2425")), qPrintable(reader.held()));
    }

    // The owner's branch switch moves the session to the new branch and
    // tells the providers before anything shows: the earlier branch's data
    // goes, and does not come back when the new branch's reads fail.
    void ownerBranchSwitchFollows_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& entry : identity_switch_test::seasonReaders())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
    void ownerBranchSwitchFollows()
    {
        QFETCH(QString, name);
        const identity_switch_test::SeasonReader reader = identity_switch_test::seasonReaderNamed(name);
        // The guest world is destroyed before the owner's is built, so the two never exist
        // together.
        m_world.reset();
        m_world = std::make_unique<hometest::World>(QStringLiteral("owner"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        QVERIFY(session().ownerState);
        SessionIdentity::instance().adopt();
        const QString before = session().branchId;

        const std::shared_ptr<bool> failing = routeSeasonTagged(reader);
        // Computed from the session because this world's season is not set by the test; it must
        // match the code the request sends.
        const QString tag = QStringLiteral("season") + session().seasonCodeText();
        reader.read();
        QTRY_VERIFY_WITH_TIMEOUT(reader.held().contains(tag), identity_switch_test::kSwitchWaitMs);

        auto* page = new StaffBranchPage;
        // The spy is made before the page is shown, so a load that finishes during show() is not
        // missed.
        QSignalSpy loaded(page, &StaffBranchPage::loadFinished);
        m_world->show(page);
        // wait() sees only signals sent after it starts, so a signal that came earlier is accepted
        // through the spy's list.
        QVERIFY(loaded.wait(identity_switch_test::kSwitchWaitMs) || !loaded.isEmpty());

        *failing = true;
        m_world->server().clearRequests();
        // Created only after the page has loaded, so the count covers the branch switch alone.
        QSignalSpy changes(&SessionIdentity::instance(), &SessionIdentity::changed);
        QSignalSpy updated(page, &StaffBranchPage::updateFinished);
        // The target must differ from the current branch for there to be a change: "2" leads to
        // "1", and anything else to "2".
        const QString target = before == QLatin1String("2") ? QStringLiteral("1") : QStringLiteral("2");
        page->chooseBranch(target);
        QVERIFY(updated.wait(identity_switch_test::kSwitchWaitMs) || !updated.isEmpty());
        QCOMPARE(session().branchId, target);
        // One switch must give one notice; a second would make the providers drop and read their
        // data twice.
        QCOMPARE(changes.count(), 1);
        QVERIFY2(!reader.held().contains(tag), qPrintable(reader.held()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->server().requestsTo(reader.path).isEmpty(), identity_switch_test::kSwitchWaitMs);
        QTest::qWait(300);
        QVERIFY2(!reader.held().contains(tag), qPrintable(reader.held()));
    }

    // Two children of one family in two branches of one season: when the
    // second signs in without the first signing out and her reads fail, she
    // is never shown the first one's branch data, which is cached under the
    // same address; switching back shows the first one's again.
    void furtherSignInKeepsBranchesApart_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& entry : identity_switch_test::seasonReaders()) {
            // The two readers of administrator totals are left out, since this test signs in
            // students. Top students, calendar and slider remain.
            if (entry.first != QLatin1String("dashboard") && entry.first != QLatin1String("notification totals"))
                QTest::newRow(qPrintable(entry.first)) << entry.first;
        }
    }
    void furtherSignInKeepsBranchesApart()
    {
        QFETCH(QString, name);
        const identity_switch_test::SeasonReader reader = identity_switch_test::seasonReaderNamed(name);
        // This test needs its own route: both children have the same season, so a season tag could
        // not tell them apart. The fixed text "first child" is served only until the second one
        // signs in.
        auto failing = std::make_shared<bool>(false);
        m_world->server().route(reader.path, [failing, reader](const RecordedRequest&) {
            if (*failing)
                return Response::error(503, QStringLiteral("down"));
            return Response::json(QByteArray::fromStdString(reader.answer(QStringLiteral("first child")).dump()));
        });
        QVERIFY(signIn(QStringLiteral("student1"), QStringLiteral("Student1pass")));
        const QString firstBranch = session().branchId;
        reader.read();
        QTRY_VERIFY_WITH_TIMEOUT(reader.held().contains(QStringLiteral("first child")), identity_switch_test::kSwitchWaitMs);

        *failing = true;
        m_world->server().clearRequests();
        QVERIFY(signIn(QStringLiteral("student2"), QStringLiteral("كلمة-سر-2")));
        QCOMPARE(session().userLoginId, identity_switch_test::kIdB);
        // A precondition on the sample data. With one common branch, the second child could
        // rightly be shown the first one's data and the checks below would mean nothing.
        QVERIFY2(session().branchId != firstBranch, "the sample students are of two branches");
        QVERIFY2(!reader.held().contains(QStringLiteral("first child")), qPrintable(reader.held()));
        // Asks explicitly as well, so the error path runs for the second child even if the sign-in
        // alone did not start a read.
        reader.read();
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->server().requestsTo(reader.path).isEmpty(), identity_switch_test::kSwitchWaitMs);
        QTest::qWait(300);
        QVERIFY2(!reader.held().contains(QStringLiteral("first child")), qPrintable(reader.held()));

        // Back to the first child: hers, from the cache, though the read fails.
        std::optional<SwapResult> swapped;
        swapuser::swapStudentSlot(QStringLiteral("2"), [&swapped](const SwapResult& result) { swapped = result; });
        QTRY_VERIFY_WITH_TIMEOUT(swapped.has_value(), identity_switch_test::kSwitchWaitMs);
        QCOMPARE(session().userLoginId, identity_switch_test::kIdA);
        reader.read();
        // The failing flag is still set, so the text can only come from a stored copy. That copy
        // must have outlasted both the second child's sign-in and her failed read.
        QTRY_VERIFY_WITH_TIMEOUT(reader.held().contains(QStringLiteral("first child")), identity_switch_test::kSwitchWaitMs);

        // And to the second again: nothing of the first.
        swapped.reset();
        swapuser::swapStudentSlot(QStringLiteral("2"), [&swapped](const SwapResult& result) { swapped = result; });
        QTRY_VERIFY_WITH_TIMEOUT(swapped.has_value(), identity_switch_test::kSwitchWaitMs);
        QCOMPARE(session().userLoginId, identity_switch_test::kIdB);
        QVERIFY2(!reader.held().contains(QStringLiteral("first child")), qPrintable(reader.held()));
        reader.read();
        // Only absence is checked here, so there is no condition to wait for, just time for the
        // failed read to be handled.
        QTest::qWait(300);
        QVERIFY2(!reader.held().contains(QStringLiteral("first child")), qPrintable(reader.held()));
    }

    // A guest (after the sign-out of a student of branch 2) sees branch 1's
    // address and phone, not the signed-out student's.
    void guestHasFirstBranchContact()
    {
        // The session is filled in by hand instead of through a login, which lets the test choose
        // branch 2 for this student.
        session().loginState = true;
        session().userLoginId = identity_switch_test::kIdA;
        session().branchId = QStringLiteral("2");
        applyBranchContact(QStringLiteral("2"));
        const BranchContact first = appSettings().branches.value(QStringLiteral("1"));
        // value() gives a default-made contact when branch 1 is not known, and comparing with an
        // empty address would prove little.
        QVERIFY(!first.address.isEmpty());
        // The starting address must differ from branch 1's, or the final comparison would hold
        // even if the sign-out changed nothing.
        QVERIFY(session().theAddress != first.address);
        std::optional<bool> loggedOut;
        logOutFunction([&loggedOut](bool ok) { loggedOut = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(loggedOut.has_value(), identity_switch_test::kSwitchWaitMs);
        QCOMPARE(account::addressLine(session(), QStringLiteral("ar")), first.address);
        QCOMPARE(session().thePhone, first.phone);
    }

    // The change of person is told once per change, and not for a sign-in
    // of the person already signed in.
    void changeToldOncePerPerson()
    {
        // The count starts at zero after init() adopted the guest. It then goes to 1 for the first
        // student, stays 1 when the unchanged session is reported again, and becomes 2 for the
        // second student and 3 for the sign-out, which is a change of person as well.
        QSignalSpy changes(&SessionIdentity::instance(), &SessionIdentity::changed);
        QVERIFY(signIn(QStringLiteral("student1"), QStringLiteral("Student1pass")));
        QCOMPARE(changes.count(), 1);
        noteSessionChange();
        QCOMPARE(changes.count(), 1);
        QVERIFY(signIn(QStringLiteral("student2"), QStringLiteral("كلمة-سر-2")));
        QCOMPARE(changes.count(), 2);
        std::optional<bool> loggedOut;
        logOutFunction([&loggedOut](bool ok) { loggedOut = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(loggedOut.has_value(), identity_switch_test::kSwitchWaitMs);
        QCOMPARE(changes.count(), 3);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VELMORA_TEST_MAIN(TestIdentitySwitch)
#include "tst_identityswitch.moc"
