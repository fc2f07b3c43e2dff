#include "../home/HomeTestSupport.h"
#include "../startup/StartupFakes.h"
#include "Forms/AccountActions.h"
#include "Home/Explore.h"
#include "Providers/Explore_Provider.h"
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

constexpr int kSwitchWaitMs = 15000;

// The two sample students: id and class.
const QString kIdA = QStringLiteral("1001");
const QString kClassA = QStringLiteral("الصف الخامس");
const QString kIdB = QStringLiteral("1002");
const QString kClassB = QStringLiteral("الصف الرابع");

// Whose a request is: the student's id, else the class it names.
QString ownerOf(const RecordedRequest& request)
{
    for (const char* key : {"id", "xs"}) {
        const QString value = request.queryValue(QString::fromLatin1(key));
        if (!value.isEmpty() && value != QLatin1String("null"))
            return value;
    }
    const QString level = request.queryValue(QStringLiteral("class"));
    if (level == kClassA)
        return kIdA;
    if (level == kClassB)
        return kIdB;
    return QStringLiteral("public");
}

// Rows that say whose they are, in "title" and "owner".
QByteArray rowsOf(const QString& owner)
{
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
    return QString::fromStdString(text).contains(owner);
}

} // namespace identity_switch_test

class TestIdentitySwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<FakeNotificationService> m_notifications;
    bool m_answerB = true;
    QStringList m_leaks;

    bool signIn(const QString& user, const QString& password)
    {
        signin::LoginService service;
        std::optional<signin::LoginOutcome> outcome;
        service.Check_login(signin::LoginRequest{user, password, signin::AccountType::Student, signin::deviceId()},
                            [&](const signin::LoginOutcome& o) { outcome = o; });
        return QTest::qWaitFor([&] { return outcome.has_value(); }, identity_switch_test::kSwitchWaitMs) && outcome->signedIn;
    }

    // Every per-person path answers rows naming whose they are; B's answers
    // fail while m_answerB is false.
    void installPersonRoutes()
    {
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
        server.route(QStringLiteral("API/Notification/Notification_Count.php"), [this](const RecordedRequest& request) {
            const QString owner = identity_switch_test::ownerOf(request);
            if (owner == identity_switch_test::kIdB && !m_answerB)
                return Response::error(503, QStringLiteral("down"));
            return Response::json(owner == identity_switch_test::kIdA ? R"({"total":"7"})" : R"({"total":"2"})");
        });
        server.route(QStringLiteral("API/Ads/Ads_Expore.php"), [this](const RecordedRequest& request) {
            const QString owner = identity_switch_test::ownerOf(request);
            if (owner == identity_switch_test::kIdB && !m_answerB)
                return Response::error(503, QStringLiteral("down"));
            Json row = {{"id", "1"}, {"title", json::toStd(QStringLiteral("row of ") + owner)}};
            Json ads = {{"homework", row}, {"all", row}, {"class", row}, {"student", row}};
            return Response::json(QByteArray::fromStdString(ads.dump()));
        });
    }

    // Everything of one person the providers hold, as text.
    QStringList held()
    {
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
        if (counts.totalNotifiSchool() == 7)
            texts.append(QStringLiteral("count of ") + identity_switch_test::kIdA);
        return texts;
    }

    // Checks that nothing of A is held while someone else is signed in.
    void watch()
    {
        const QString signedIn = session().loginState ? session().userLoginId : QStringLiteral("nobody");
        if (signedIn == identity_switch_test::kIdA)
            return;
        for (const QString& text : held()) {
            if (text.contains(QStringLiteral("row of ") + identity_switch_test::kIdA) || text.contains(QStringLiteral("count of ") + identity_switch_test::kIdA))
                m_leaks.append(signedIn + QStringLiteral(" saw ") + text);
        }
    }

    void loadEverything()
    {
        // The explore page reads its notifications, counts and announcements.
        m_world->show(new Explore);
        ProviderList::get<Degree_Provider>().getData_pdf();
        ProviderList::get<Report_Provider>().getData();
        ProviderList::get<Unit_Provider>().getData(QStringLiteral("pdf"));
        // The announcement lists as their screens hold them.
        for (PagedListProvider* list : QList<PagedListProvider*>{&ProviderList::get<AdsShowAll_Provider>(),
                                                                   &ProviderList::get<AdsShowStudent_Provider>()}) {
            list->setController(new ScrollController(m_world->window.get()));
            list->firstLoad();
        }
    }

    // Whether every provider holds rows of owner.
    bool holdsRowsOf(const QString& owner)
    {
        const auto has = [&owner](const QList<Json>& rows) {
            return !rows.isEmpty() && identity_switch_test::names(rows.first().dump(), QStringLiteral("row of ") + owner);
        };
        return has(ProviderList::get<Notifications_Provider>().items()) && has(ProviderList::get<Degree_Provider>().items())
            && has(ProviderList::get<Report_Provider>().items()) && has(ProviderList::get<AdsShowAll_Provider>().items())
            && has(ProviderList::get<AdsShowStudent_Provider>().items()) && has(ProviderList::get<Unit_Provider>().items())
            && identity_switch_test::names(ProviderList::get<Explore_Provider>().ads().dump(), QStringLiteral("row of ") + owner);
    }

private slots:
    void init()
    {
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SessionIdentity::instance().adopt();
        installPersonRoutes();
        m_answerB = true;
        m_leaks.clear();
    }
    void cleanup()
    {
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
        QTest::newRow("server answers") << true;
        QTest::newRow("server fails for B") << false;
    }
    void aNeverShowsForB()
    {
        QFETCH(bool, answerB);
        QVERIFY(signIn(QStringLiteral("student1"), QStringLiteral("Student1pass")));
        QCOMPARE(session().userLoginId, identity_switch_test::kIdA);
        loadEverything();
        QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdA), identity_switch_test::kSwitchWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ProviderList::get<Notifications_Provider>().totalNotifiSchool(), 7, identity_switch_test::kSwitchWaitMs);

        // Every notification of every provider is watched from here on, once
        // the change that caused it has been handled (before anything paints).
        const auto onChange = [this] { watch(); };
        for (JsonListModel* list : QList<JsonListModel*>{&ProviderList::get<Notifications_Provider>(),
                                                         &ProviderList::get<AdsShowAll_Provider>(),
                                                         &ProviderList::get<AdsShowStudent_Provider>(),
                                                         &ProviderList::get<Unit_Provider>()})
            connect(list, &JsonListModel::changed, this, onChange, Qt::QueuedConnection);
        for (ChangeNotifier* notifier : QList<ChangeNotifier*>{&ProviderList::get<Degree_Provider>(),
                                                               &ProviderList::get<Report_Provider>(),
                                                               &ProviderList::get<Explore_Provider>()})
            connect(notifier, &ChangeNotifier::changed, this, onChange, Qt::QueuedConnection);
        connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] { watch(); },
                Qt::QueuedConnection);

        // B signs in as a further student (A moves to the second slot).
        m_answerB = answerB;
        QVERIFY(signIn(QStringLiteral("student2"), QStringLiteral("كلمة-سر-2")));
        QCOMPARE(session().userLoginId, identity_switch_test::kIdB);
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
        swapuser::swapStudentSlot(QStringLiteral("2"), [&swapped](const SwapResult& result) { swapped = result; });
        QTRY_VERIFY_WITH_TIMEOUT(swapped.has_value(), identity_switch_test::kSwitchWaitMs);
        QVERIFY(swapped->ok);
        QCOMPARE(session().userLoginId, identity_switch_test::kIdA);
        QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdA), identity_switch_test::kSwitchWaitMs);

        // And to B again.
        swapped.reset();
        swapuser::swapStudentSlot(QStringLiteral("2"), [&swapped](const SwapResult& result) { swapped = result; });
        QTRY_VERIFY_WITH_TIMEOUT(swapped.has_value(), identity_switch_test::kSwitchWaitMs);
        QCOMPARE(session().userLoginId, identity_switch_test::kIdB);
        watch();
        if (answerB)
            QTRY_VERIFY_WITH_TIMEOUT(holdsRowsOf(identity_switch_test::kIdB), identity_switch_test::kSwitchWaitMs);
        QTest::qWait(200);
        QVERIFY2(m_leaks.isEmpty(), qPrintable(m_leaks.join(QLatin1Char('\n'))));

        // Everyone signs out: nothing personal stays.
        std::optional<bool> loggedOut;
        logOutFunction([&loggedOut](bool ok) { loggedOut = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(loggedOut.has_value(), identity_switch_test::kSwitchWaitMs);
        watch();
        QTest::qWait(200);
        QVERIFY2(m_leaks.isEmpty(), qPrintable(m_leaks.join(QLatin1Char('\n'))));
        QVERIFY(ProviderList::get<Degree_Provider>().items().isEmpty());
        QVERIFY(ProviderList::get<Notifications_Provider>().items().isEmpty());
        QCOMPARE(ProviderList::get<Notifications_Provider>().totalNotifiSchool(), 0);
    }

    // The change of person is told once per change, and not for a sign-in
    // of the person already signed in.
    void changeToldOncePerPerson()
    {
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

VELMORA_TEST_MAIN(TestIdentitySwitch)
#include "tst_identityswitch.moc"
