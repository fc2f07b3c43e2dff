// The tap road of a local notification (route, switch offer, waits and
// retries) and the showing of a notification, through fake platform
// services.

#include "StartupFakes.h"
#include "TapRoadFixture.h"

#include "NotificationController.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"

#include <QtTest>

using Pairs = QHash<QString, QString>;

// Drives taps and notification display through NotificationController with fakes in place of the
// platform. For each test, init builds a fresh store and notification service, resets and installs
// the road fixture, then signs in students 1001 (active) and 1002 (slot 2). A tap runs on the
// fixture's scheduler until its callback fires, after which the recorded dialogs, page changes and
// count refreshes are compared with the row. The show tests read what the fake service received
// instead. The tests share the session and the service registries, so each one depends on init and
// cleanup to be independent of the others.
class TestNotificationTaps : public QObject {
    Q_OBJECT

    TapRoadFixture m_road;
    std::shared_ptr<MemorySecureStore> m_store;
    std::shared_ptr<FakeNotificationService> m_service;

    // Puts the same two students into the store and into the session, because no restore runs here
    // to carry one over to the other. If an id changes on one side, it must change on the other
    // too. It needs m_store, so init calls it last.
    void storeTwoStudents()
    {
        const Pairs pairs{{"login_state", "true"},      {"user_login_id", "1001"}, {"user_login_email", "student1"},
                          {"user_SeasonCode", "25-26"}, {"Age", "2014"},           {"student2", "true"},
                          {"user_login_id2", "1002"},   {"user_login_email2", "student2"},
                          {"user_login_fullname2", "Sara Kareem"}, {"Age2", "2015"}};
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
            m_store->write(it.key(), it.value(), [](bool, const QString&) {});
        // The writes report through callbacks; one turn of the event loop lets queued work finish
        // before the test goes on.
        QTest::qWait(0);
        session().loginState = true;
        session().userLoginId = QStringLiteral("1001");
        session().student2 = true;
        session().userLoginId2 = QStringLiteral("1002");
    }

private slots:
    void init()
    {
        // The reset comes before the clock and the store are set, so that it cannot discard them.
        services().reset();
        // This fixes the date for whatever asks the application clock. The waits checked in the
        // tap rows are measured on the road's own scheduler, not on this clock.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)));
        m_store = std::make_shared<MemorySecureStore>();
        services().setSecureStore(m_store);
        m_service = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_service);
        // QtTest runs all rows on one object, so the dialogs, page changes, counters and elapsed
        // time of the row before would otherwise still be here. The fixture is replaced first and
        // installed afterwards.
        m_road = {};
        m_road.install();
        storeTwoStudents();
    }
    void cleanup()
    {
        m_road.uninstall();
        platform().reset();
    }

    // Each row gives a payload and the state of the fake road, then the full expected result. The
    // active student is 1001 at the start, so an expected userLoginId of 1002 means that the
    // switch took place, and 1001 means that it did not.
    void taps_data()
    {
        QTest::addColumn<Pairs>("payload");
        // Milliseconds on the fixture's scheduler; -1 stands for a navigator that does not come.
        QTest::addColumn<int>("navigatorReadyAfterMs");
        // The number of page changes that fail before one succeeds. A failed try is recorded in
        // goes as well, so 3 failures give four entries.
        QTest::addColumn<int>("goFailures");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("goes");
        QTest::addColumn<QString>("userLoginId");
        QTest::addColumn<int>("countRefreshes");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QStringList>("logged");

        const QStringList none;
        // The screen name and the route can differ: "degree" leads to "degrees". User 1001 is
        // already active, so there is no dialog and no wait.
        QTest::newRow("same user: straight to the page")
            << Pairs{{"screen", "degree"}, {"userId", "1001"}, {"data", "x"}} << 0 << 0 << none
            << QStringList{"degrees"} << "1001" << 0 << qint64(0) << QStringList{"✅ تم التنقل إلى: degrees"};
        QTest::newRow("no user id") << Pairs{{"screen", "report"}, {"data", ""}} << 0 << 0 << none
                                    << QStringList{"report"} << "1001" << 0 << qint64(0) << none;
        // No stored student has the id "0", so the lookup logs its miss, yet the page still opens
        // and 1001 stays active.
        QTest::newRow("\"0\": for everyone, not a stored student")
            << Pairs{{"screen", "homework"}, {"userId", "0"}} << 0 << 0 << none << QStringList{"homework"} << "1001"
            << 0 << qint64(0) << QStringList{"❌ User not found in stored accounts"};
        // 1002 is found in slot 2, so the dialog is offered for suffix "2". After the switch the
        // session shows 1002 and the counts are refreshed once, which the rows without a switch do
        // not do.
        QTest::newRow("slot 2: the switch dialog, then the page")
            << Pairs{{"screen", "homework"}, {"userId", "1002"}} << 0 << 0 << QStringList{"2"}
            << QStringList{"homework"} << "1002" << 1 << qint64(0) << none;
        QTest::newRow("cold start: the navigator comes after 1 s")
            << Pairs{{"screen", "unit"}, {"userId", "1002"}} << 1000 << 0 << QStringList{"2"} << QStringList{"unit"}
            << "1002" << 1 << qint64(1000) << none;
        // The dialog needs a navigator. After 3000 ms the wait is given up, the offer is dropped
        // and the page opens for 1001, who is still active.
        QTest::newRow("no navigator within 3 s: straight to the page")
            << Pairs{{"screen", "Schedule"}, {"userId", "1002"}} << -1 << 0 << none << QStringList{"Schedule"}
            << "1001" << 0 << qint64(3000)
            << QStringList{"⚠️ تعذر عرض نافذة تبديل الحساب (context غير جاهز)، سيتم المتابعة للتنقل مباشرة"};
        // The payload names 1002, but neither a dialog nor a switch follows: a screen without a
        // route ends the tap before the account is looked at.
        QTest::newRow("unknown screen") << Pairs{{"screen", "templates"}, {"userId", "1002"}} << 0 << 0 << none
                                        << none << "1001" << 0 << qint64(0)
                                        << QStringList{"❌ لا يوجد مسار مطابق للشاشة: templates"};
        QTest::newRow("empty screen") << Pairs{{"screen", ""}, {"userId", "1002"}} << 0 << 0 << none << none << "1001"
                                      << 0 << qint64(0) << none;
        QTest::newRow("empty payload") << Pairs{} << 0 << 0 << none << none << "1001" << 0 << qint64(0)
                                       << QStringList{"❌ payload فارغ أو null، توقف هنا"};
        // For this screen the data value travels with the route, which the fixture records as
        // "ads:Class".
        QTest::newRow("ads with Class") << Pairs{{"screen", "ads"}, {"userId", "1001"}, {"data", "Class"}} << 0 << 0
                                        << none << QStringList{"ads:Class"} << "1001" << 0 << qint64(0) << none;
        // Tries happen at 0, 300, 600 and 900 ms. The first three fail and the fourth succeeds,
        // hence four entries and 900 ms. The log numbers the tries from 0, so the third failure is
        // (2).
        QTest::newRow("the router is late: tries 300 ms apart")
            << Pairs{{"screen", "news"}} << 0 << 3 << none << QStringList{"news", "news", "news", "news"} << "1001"
            << 0 << qint64(900) << QStringList{"⏳ محاولة تنقل فاشلة (0): the router is not running yet",
                                               "⏳ محاولة تنقل فاشلة (2): the router is not running yet"};
        QStringList fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen << "event";
        // 100 failures are more than the 15 tries allowed, so none succeeds. Fifteen tries have 14
        // gaps of 300 ms between them, which makes 4200 ms; there is no further wait after the
        // last one. The tap still reports that it is done.
        QTest::newRow("the router never answers: 15 tries")
            << Pairs{{"screen", "event"}} << 0 << 100 << none << fifteen << "1001" << 0 << qint64(14 * 300)
            << QStringList{"❌ فشل التنقل إلى الشاشة event"};
    }
    void taps()
    {
        QFETCH(Pairs, payload);
        QFETCH(int, navigatorReadyAfterMs);
        QFETCH(int, goFailures);
        QFETCH(QStringList, dialogs);
        QFETCH(QStringList, goes);
        QFETCH(QString, userLoginId);
        QFETCH(int, countRefreshes);
        QFETCH(qint64, elapsedMs);
        QFETCH(QStringList, logged);

        m_road.navigatorReadyAfterMs = navigatorReadyAfterMs;
        m_road.goFailures = goFailures;
        ReceivedAction action;
        for (auto it = payload.cbegin(); it != payload.cend(); ++it)
            action.payload.insert(it.key(), it.value());

        // The capture has to exist before the tap starts, since the first line checked below is
        // written on entry.
        LogCapture log;
        bool done = false;
        NotificationController::onActionReceivedMethod(action, [&] { done = true; });
        // Runs the road until the tap reports its end. The lists below are complete only then, so
        // this check comes first.
        QVERIFY(m_road.runUntil([&] { return done; }));

        QCOMPARE(m_road.dialogs, dialogs);
        QCOMPARE(m_road.goes, goes);
        QCOMPARE(session().userLoginId, userLoginId);
        QCOMPARE(m_road.countRefreshes, countRefreshes);
        // Within one step of the fixture's clock.
        QVERIFY2(m_road.scheduler.elapsed() >= elapsedMs && m_road.scheduler.elapsed() <= elapsedMs + 50,
                 qPrintable(QString::number(m_road.scheduler.elapsed())));
        // Only the listed lines are looked for; others may appear too, such as the retry numbered
        // (1).
        for (const QString& line : logged)
            QVERIFY2(log.contains(line), qPrintable(line));
        QVERIFY(log.contains(QStringLiteral("🔔🔔🔔 onActionReceivedMethod CALLED! payload=")));
    }

    // The listeners of start-up route the service's taps.
    void listenersRouteTaps()
    {
        NotificationController::startListeningNotificationEvents();
        // The listener is called directly below, so it must have been registered by now.
        QVERIFY(m_service->listeners.onActionReceived);
        ReceivedAction action;
        action.payload = {{"screen", "news"}, {"type", "all"}, {"data", ""}, {"userId", "0"}};
        m_service->listeners.onActionReceived(action);
        // A tap that comes through the listener gives the test no completion callback, so the
        // first recorded page change marks the end.
        QVERIFY(m_road.runUntil([&] { return !m_road.goes.isEmpty(); }));
        QCOMPARE(m_road.goes, QStringList{"news"});
    }

    // The rows cover the choice of channel and colour. A group key that starts with "social" goes
    // to the social channel, so "social1001" does too, while "student" and "x" go to the student
    // channel. The colour differs with the user id: red for 0, yellow for 1000, blue for 1001 and
    // 1004.
    void show_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QString>("groupKey");
        QTest::addColumn<int>("userId");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QColor>("color");
        QTest::newRow("news with image") << true << "999" << true << "social" << 0 << true << "social"
                                         << QColor(Qt::red);
        QTest::newRow("student row, no image") << true << "17" << false << "student" << 1004 << true << "student"
                                               << QColor(Qt::blue);
        QTest::newRow("social prefix") << true << "18" << false << "social1001" << 1001 << true << "social"
                                       << QColor(Qt::blue);
        QTest::newRow("yellow") << true << "19" << false << "x" << 1000 << true << "student" << QColor(Qt::yellow);
        QTest::newRow("not allowed: nothing") << false << "999" << true << "social" << 0 << false << "" << QColor();
        // "9x" does not convert to a number as a whole, so the request is answered with false
        // although notifications are allowed.
        QTest::newRow("id not a number: nothing") << true << "9x" << false << "social" << 0 << false << ""
                                                  << QColor();
    }
    void show()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, id);
        QFETCH(bool, withImage);
        QFETCH(QString, groupKey);
        QFETCH(int, userId);
        QFETCH(bool, shown);
        QFETCH(QString, channel);
        QFETCH(QColor, color);
        m_service->allowed = allowed;
        // An optional keeps "not answered yet" apart from the answer false, which two rows expect.
        std::optional<bool> result;
        NotificationController::showNotification(id, "خبر جديد", "https://example.org/a.jpg", "نص الخبر",
                                                 {{"screen", "news"}, {"type", "all"}, {"data", "a.jpg"}}, withImage,
                                                 groupKey, userId, [&](bool s) { result = s; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, shown);
        QCOMPARE(m_service->shown.size(), shown ? 1 : 0);
        // Nothing was shown, so the list is empty and first() below must not be reached.
        if (!shown)
            return;
        const NotificationContent& content = m_service->shown.first();
        QCOMPARE(content.id, id.toInt());
        QCOMPARE(content.channelKey, channel);
        QCOMPARE(content.title, QStringLiteral("خبر جديد"));
        QCOMPARE(content.body, QStringLiteral("نص الخبر"));
        QCOMPARE(content.color, color);
        // The caller's payload holds no userId; the controller adds it as text, for example 1004
        // as "1004". A later tap reads it to find the student.
        QCOMPARE(content.payload.value("userId"), QString::number(userId));
        QCOMPARE(content.payload.value("screen"), QStringLiteral("news"));
        // The picture address is passed in every row, but it may reach the notification only when
        // withImage is set.
        QCOMPARE(content.bigPicture, withImage ? QStringLiteral("https://example.org/a.jpg") : QString());
        QCOMPARE(content.bigPictureLayout, withImage);
    }

    void channels()
    {
        const QList<NotificationChannel> list = NotificationController::channels();
        // The checks below go by position, so the size is verified before any element is read.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].key, QStringLiteral("warning"));
        QCOMPARE(list[0].importance, NotificationChannel::Importance::Low);
        QCOMPARE(list[1].key, QStringLiteral("student"));
        QCOMPARE(list[1].name, QStringLiteral("إشعارات الطلاب"));
        QCOMPARE(list[2].key, QStringLiteral("social"));
        QCOMPARE(list[2].groupKey, QStringLiteral("main_group"));
        QCOMPARE(NotificationController::channelGroups().first().name, QStringLiteral("إشعارات التطبيق"));
        // Starts as true, so the check passes only if the callback has run, before the call
        // returned, with false.
        bool answered = true;
        NotificationController::displayNotificationRationale([&](bool allowed) { answered = allowed; });
        QVERIFY(!answered);
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file.
VELMORA_TEST_GUILESS_MAIN(TestNotificationTaps)
#include "tst_notificationtaps.moc"
