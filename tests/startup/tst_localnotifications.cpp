// Local notifications through the desktop's notification service over
// D-Bus. The test registers its own org.freedesktop.Notifications on the
// private session bus of tests/support/with-keyring.sh, records the Notify
// calls and clicks a notification by emitting ActionInvoked.

#include "FixtureStarted.h"
#include "StartupFakes.h"
#include "TapRoadFixture.h"
#include "TestSchoolServer.h"

#include "NotificationController.h"
#include "Services/AppServices.h"
#include "Services/Platform/FreedesktopNotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

// A notification server as a desktop runs one, recording what it is asked.
class TestNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One received Notify call. The hints are kept as they came off the bus, so nested values such
    // as the picture still need decoding; id is the number the caller was given back.
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };
    QList<Call> calls;
    // Runs on through all tests and is not reset, so ids should be read from the recorded call and
    // not written into a test. It starts above 0, which in this protocol means "no notification".
    uint nextId = 41;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public slots:
    // QtDBus derives the D-Bus signature susssasa{sv}i from these parameter types. Changing a type
    // or the order would keep the service's calls from finding this slot.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(appIcon);
        Q_UNUSED(timeout);
        // A replacesId of 0 asks for a new notification and takes the next number, 41 for the
        // first; any other value is reused, so the replaced notification keeps its id.
        const uint id = replacesId ? replacesId : nextId++;
        calls.append(Call{appName, replacesId, summary, body, actions, hints, id});
        return id;
    }
    QStringList GetCapabilities() { return capabilities; }
    // QtDBus sends the return value first and then the reference parameters, which gives the four
    // strings of the reply: name, vendor, version, spec version.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-notifications");
    }
    // Reason 3 is the protocol's code for a notification closed by this very call; a test that
    // plays the user closing it emits 2.
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

signals:
    // Exported together with the object, so a plain emit goes out on the bus and reaches the
    // service the way a desktop's click would: asynchronously, after a trip through the event
    // loop.
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

// A notification goes from NotificationController through m_service over the bus to m_server,
// which records it. A click travels back as a signal from m_server to m_service and on to m_road,
// where goes and dialogs show what the application did with it.
class TestLocalNotifications : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    // Registered once by address in initTestCase() and kept for the whole run, so init() has to
    // clear its calls and capabilities between tests.
    TestNotificationServer m_server;
    // Optional because QDBusConnection has no default constructor and the connection is not made
    // before initTestCase().
    std::optional<QDBusConnection> m_serverBus;
    std::shared_ptr<FreedesktopNotificationService> m_service;
    TapRoadFixture m_road;

    // Waits for the asynchronous answer; none within 10 seconds counts as not allowed.
    bool allowed()
    {
        std::optional<bool> answer;
        m_service->isNotificationAllowed([&](bool a) { answer = a; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 10000);
        return answer.value_or(false);
    }

    // Returns what the controller reports to its callback, false after 15 seconds of silence. The
    // picture address is passed twice: as the image to load and as the payload's data field.
    bool show(const QString& id, const QString& picture, bool withImage, int userId, const QString& screen)
    {
        std::optional<bool> shown;
        NotificationController::showNotification(id, QStringLiteral("خبر جديد"), picture, QStringLiteral("نص الخبر"),
                                                 {{"screen", screen}, {"type", "all"}, {"data", picture}},
                                                 withImage, QStringLiteral("social"), userId,
                                                 [&](bool s) { shown = s; });
        (void)QTest::qWaitFor([&] { return shown.has_value(); }, 15000);
        return shown.value_or(false);
    }

    // Claims the well-known name, without which calls to it do not reach m_server although the
    // object is already exported. Left to the tests, so that one of them can begin with no service
    // present.
    void registerServer()
    {
        QVERIFY(m_serverBus->registerService(FreedesktopNotificationService::serviceName()));
    }

private slots:
    // Needs a private bus: on a user's session bus the name normally belongs to the desktop, and
    // the notifications would appear there.
    void initTestCase()
    {
        REQUIRE_STARTED(!qEnvironmentVariableIsEmpty("VELMORA_PRIVATE_KEYRING"),
                        "the private session bus of tests/support/with-keyring.sh (run through ctest)");
        // A named connection of the test server's own instead of the shared sessionBus(), so the
        // name is claimed and released independently of the application's side.
        m_serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("test-server"));
        QVERIFY2(m_serverBus->isConnected(), qPrintable(m_serverBus->lastError().message()));
        // Both flags are needed: slots for the incoming calls, signals so that clicks and closings
        // get out.
        QVERIFY(m_serverBus->registerObject(FreedesktopNotificationService::objectPath(), &m_server,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_service = std::make_shared<FreedesktopNotificationService>();
        platform().setNotifications(m_service);
        m_server.calls.clear();
        // bodyEscapedForMarkupServices() adds body-markup to this list; left in place, it would
        // change the body later tests receive.
        m_server.capabilities = {QStringLiteral("actions"), QStringLiteral("body")};
        m_road = {};
        m_road.install();
        session().loginState = true;
        // Student 1001 is signed in, which makes a notification for 1002 one for somebody else.
        session().userLoginId = QStringLiteral("1001");
    }
    void cleanup()
    {
        // Gives the name back so that the next test starts without a service. Where a test never
        // claimed it, this does nothing.
        m_serverBus->unregisterService(FreedesktopNotificationService::serviceName());
        m_road.uninstall();
        platform().reset();
        m_service.reset();
        m_school.reset();
    }

    // "Allowed" means that the service answers.
    void allowedWhenTheServiceAnswers()
    {
        // No one owns the name yet: permission is denied, showing fails and nothing is recorded.
        QVERIFY(!allowed());
        QVERIFY(!show("999", {}, false, 0, "news"));
        QVERIFY(m_server.calls.isEmpty());
        registerServer();
        // The same service object now says yes, so the earlier refusal was not remembered.
        QVERIFY(allowed());
    }

    void showsAndRoutesItsTap()
    {
        registerServer();
        NotificationController::initializeLocalNotifications();
        NotificationController::startListeningNotificationEvents();
        const QString picture = m_school->url(QStringLiteral("Photos/photo-1.jpg"));
        QVERIFY(show("999", picture, true, 0, "news"));
        QCOMPARE(m_server.calls.size(), 1);
        const TestNotificationServer::Call call = m_server.calls.first();
        QCOMPARE(call.summary, QStringLiteral("خبر جديد"));
        QCOMPARE(call.body, QStringLiteral("نص الخبر"));
        // The list alternates keys and labels, so the first entry is a key. "default" is the one a
        // desktop invokes when the notification itself is clicked.
        QCOMPARE(call.actions.value(0), QStringLiteral("default"));
        QCOMPARE(call.appName, appSettings().displayTitle);
        // Urgency 1 is normal; 0 would be low and 2 critical.
        QCOMPARE(call.hints.value("urgency").toInt(), 1);

        // The picture travels as the image-data hint.
        QVERIFY(call.hints.contains("image-data"));
        // The value is a D-Bus structure, which QVariant holds as an undecoded QDBusArgument. Its
        // fields have to be read in exactly the order used below, or the extraction goes wrong.
        const QDBusArgument image = call.hints.value("image-data").value<QDBusArgument>();
        int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
        bool alpha = false;
        QByteArray pixels;
        image.beginStructure();
        image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
        image.endStructure();
        // Large pictures have to be scaled down to at most 512 pixels a side before they are sent.
        QVERIFY(width > 0 && height > 0 && width <= 512 && height <= 512);
        QCOMPARE(bits, 8);
        QCOMPARE(channels, 4);
        // stride is the length of a row in bytes including padding. At four channels of 8 bits, a
        // row 512 pixels wide takes at least 2048 bytes.
        QCOMPARE(pixels.size(), qsizetype(stride) * height);
        // The service keeps the payload for the click to come, since the signal carries just an id
        // and an action key.
        QCOMPARE(m_service->pendingCount(), 1);

        // Another application's notification clicked: not ours.
        emit m_server.ActionInvoked(call.id + 100, QStringLiteral("default"));
        // Ours clicked: the tap road opens the page.
        emit m_server.ActionInvoked(call.id, QStringLiteral("default"));
        QVERIFY(m_road.runUntil([&] { return !m_road.goes.isEmpty(); }));
        // Two clicks were sent and one page opened, so the foreign id, 100 above ours, was
        // ignored.
        QCOMPARE(m_road.goes, QStringList{"news"});

        // Closed: its payload is forgotten, a late click does nothing.
        emit m_server.NotificationClosed(call.id, 2);
        // The closing signal has to cross the bus first, hence the retrying comparison. It must be
        // through before the late click is sent.
        QTRY_COMPARE(m_service->pendingCount(), 0);
        emit m_server.ActionInvoked(call.id, QStringLiteral("default"));
        QTest::qWait(50);
        // The condition never holds, so the road runs until its limit and a wrongly accepted click
        // gets the time to show up in goes.
        m_road.runUntil([] { return false; }, 1000);
        QCOMPARE(m_road.goes, QStringList{"news"});
    }

    // A body from the server or another user reaches a service that reads
    // markup escaped, and one that does not as it is.
    void bodyEscapedForMarkupServices_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("sent");
        // Tags, a bare ampersand and U+202E, which reverses the text direction. That last
        // character is no markup and passes unchanged in both rows.
        const QString body = QStringLiteral("<b>X</b> R&D <img src=x> \u202E");
        QTest::newRow("body-markup") << true << QStringLiteral("&lt;b&gt;X&lt;/b&gt; R&amp;D &lt;img src=x&gt; \u202E");
        QTest::newRow("plain body") << false << body;
    }
    void bodyEscapedForMarkupServices()
    {
        QFETCH(bool, markup);
        QFETCH(QString, sent);
        // Set before the name is claimed, so the service sees it however early it asks for the
        // capabilities.
        if (markup)
            m_server.capabilities << QStringLiteral("body-markup");
        registerServer();
        std::optional<bool> shown;
        // Calls the controller directly because show() has a fixed body text.
        NotificationController::showNotification(QStringLiteral("7"), QStringLiteral("خبر"), {},
                                                 QStringLiteral("<b>X</b> R&D <img src=x> \u202E"),
                                                 {{"screen", "news"}, {"type", "all"}}, false, QStringLiteral("social"),
                                                 0, [&](bool s) { shown = s; });
        QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), 15000);
        QVERIFY(*shown);
        QCOMPARE(m_server.calls.size(), 1);
        QCOMPARE(m_server.calls.first().body, sent);
    }

    // The tap of a notification for the student in slot 2 offers the switch.
    void tapForAnotherStudent()
    {
        registerServer();
        // Slot 1 holds student1 with id 1001, slot 2 student2 with id 1002. The tap has to find
        // the slot by the id the notification was made for.
        auto store = std::make_shared<MemorySecureStore>();
        services().setSecureStore(store);
        for (const auto& [key, value] : QList<QPair<QString, QString>>{
                 {"user_login_id", "1001"}, {"user_login_email", "student1"},
                 {"user_login_id2", "1002"}, {"user_login_email2", "student2"}, {"student2", "true"}})
            store->write(key, value, [](bool, const QString&) {});
        NotificationController::startListeningNotificationEvents();
        QVERIFY(show("7", {}, false, 1002, "degrees"));
        emit m_server.ActionInvoked(m_server.calls.first().id, QStringLiteral("default"));
        QVERIFY(m_road.runUntil([&] { return !m_road.goes.isEmpty(); }));
        // The dialog was for slot 2. The page opened once, and by then the session had changed
        // from 1001 to 1002.
        QCOMPARE(m_road.dialogs, QStringList{"2"});
        QCOMPARE(m_road.goes, QStringList{"degrees"});
        QCOMPARE(session().userLoginId, QStringLiteral("1002"));
    }

    // The same application id replaces the notification shown before.
    void sameIdReplaces()
    {
        registerServer();
        QVERIFY(show("5", {}, false, 0, "news"));
        QVERIFY(show("5", {}, false, 0, "event"));
        QCOMPARE(m_server.calls.size(), 2);
        // The application's id "5" is not what travels: the service has to remember the number the
        // server gave for it and pass that as replacesId.
        QCOMPARE(m_server.calls[1].replacesId, m_server.calls[0].id);
    }

    // A picture that cannot be loaded leaves the notification without one.
    void badPictureStillShows()
    {
        registerServer();
        // show() returning true is half the point: the failed picture must not fail the
        // notification. The missing hint below is the other half.
        QVERIFY(show("6", m_school->url(QStringLiteral("Photos/missing.jpg")), true, 0, "news"));
        QCOMPARE(m_server.calls.size(), 1);
        QVERIFY(!m_server.calls.first().hints.contains("image-data"));
    }

    void noStartByTapOnThisPlatform()
    {
        // Two levels: the outer optional tells that the callback has come, the inner one whether
        // it brought an action. One level could not tell "no answer yet" from "no action".
        std::optional<std::optional<ReceivedAction>> initial;
        m_service->getInitialNotificationAction(true, [&](std::optional<ReceivedAction> a) { initial = a; });
        QTRY_VERIFY(initial.has_value());
        QVERIFY(!initial->has_value());
    }
};

VELMORA_TEST_GUILESS_MAIN(TestLocalNotifications)
#include "tst_localnotifications.moc"
