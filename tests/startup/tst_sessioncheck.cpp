// The server's session check of start-up and the student switch
// (updateFcmTokenAndCheckSession) against the local school server, and the
// forced-update log of handleVersionState.

#include "StartupFakes.h"
#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/PlatformServices.h"
#include "login/logOut.h"
#include "main.h"
#include "TestMain.h"

#include <QtTest>

namespace {

const QString ForcedLine = QStringLiteral("⚠️ نسخة التطبيق تحتاج تحديث إجباري");
// Only the start of the line: the error's own text follows it, and the tests search by this
// prefix.
const QString ErrorLine = QStringLiteral("❌ Error checking session: ");
const QString SuccessLine = QStringLiteral("✅ Session checked / token updated on server");

} // namespace

// Runs the start-up session check against a local school server and watches what it sends, logs
// and signs out. For each test, init starts a new server and an empty store, and the test then
// fills the session before it calls check(), which waits for the completion callback. The outcome
// is read from three places: the requests the server recorded, the captured log, and the session
// with its store and response cache. The version tests call handleVersionState directly and send
// nothing.
class TestSessionCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    std::shared_ptr<MemorySecureStore> m_store;

    // Fills the session, from which the check takes its form values, and the store, so that a
    // sign-out has something to clear. Later tests tell a sign-out by the store being empty, which
    // would prove nothing if it had been empty from the start.
    void signedInStudent()
    {
        SessionValues& s = session();
        s.loginState = true;
        s.userLoginId = QStringLiteral("1001");
        s.userLoginEmail = QStringLiteral("student1");
        s.seasonCode = QStringLiteral("25-26");
        for (const auto& [key, value] : QList<QPair<QString, QString>>{
                 {"login_state", "true"}, {"user_login_id", "1001"}, {"user_SeasonCode", "25-26"}})
            m_store->write(key, value, [](bool, const QString&) {});
        // Lets queued write work finish before the check starts.
        QTest::qWait(0);
    }

    // Waits up to 15 s for the callback. The callback is expected on every road, including those
    // that send no request, so a test that hangs here points to an exit that does not call it.
    void check()
    {
        bool done = false;
        velmora::updateFcmTokenAndCheckSession([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 15000));
    }

    // The server belongs to one test alone, so this list starts empty each time and its size is
    // the number of checks sent.
    QList<RecordedRequest> checks() const
    {
        return m_school->server().requestsTo(QStringLiteral("API/Notification/update_fcm_token"));
    }

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        // A failure here makes QtTest skip the test function, so no test runs against a server
        // that did not start.
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_store = std::make_shared<MemorySecureStore>();
        services().setSecureStore(m_store);
        installSignOutHandler();
    }
    void cleanup()
    {
        m_school.reset();
        platform().reset();
    }

    // Must stay the first test of the class: a library once loaded stays with the process, and the
    // check below needs one in which nothing has been written to the server yet.
    void requestForm()
    {
        signedInStudent();
        check();
        const QList<RecordedRequest> requests = checks();
        QCOMPARE(requests.size(), 1);
        // The check repeats nothing a user did: it leaves the write transport
        // and its library unloaded (first in the class, so no earlier write
        // of this process loaded it).
        QVERIFY(!testmain::writeLibraryLoaded());
        const RecordedRequest& request = requests.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        // A list of pairs rather than a map, so the order of the keys is compared as well.
        // fcm_token is sent even though it is empty.
        QList<QPair<QString, QString>> expected{{"student", "1001"}, {"type", "طالب"}, {"code", "25-26"},
                                                {"fcm_token", ""}, {"version", appSettings().appVersion}};
        QCOMPARE(request.form(), expected);
        // Without the shared headers.
        QVERIFY(!request.hasHeader("authorization"));
        QVERIFY(!request.hasHeader("X-API-KEY"));
    }

    // A row answers in one of two ways. With an empty fault the test server builds its own success
    // answer, carrying the given state; otherwise the fault replaces the answer and state stays
    // empty. logged and notLogged are searched separately, so a line in neither list is left open.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("state");   // the server's "state" (JSON), empty: no fault body
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("notLogged");

        QTest::newRow("logged_out") << QByteArray() << Fault{200, R"({"status": "logged_out"})"} << true
                                    << QStringList{"logout is done"} << QStringList{SuccessLine};
        QTest::newRow("success, force_update") << QByteArray(R"("force_update")") << Fault{} << false
                                               << QStringList{SuccessLine, ForcedLine} << QStringList{ErrorLine};
        // JSON false and the text "0" both count as a forced update, just like "force_update".
        QTest::newRow("success, false") << QByteArray("false") << Fault{} << false
                                        << QStringList{SuccessLine, ForcedLine} << QStringList{};
        QTest::newRow("success, \"0\"") << QByteArray(R"("0")") << Fault{} << false
                                        << QStringList{SuccessLine, ForcedLine} << QStringList{};
        QTest::newRow("success, \"1\"") << QByteArray(R"("1")") << Fault{} << false << QStringList{SuccessLine}
                                        << QStringList{ForcedLine};
        QTest::newRow("success, true") << QByteArray("true") << Fault{} << false << QStringList{SuccessLine}
                                       << QStringList{ForcedLine};
        // A null state is treated like a missing one: the check succeeds and no update is forced.
        QTest::newRow("success, null") << QByteArray() << Fault{200, R"({"status": "success", "state": null})"}
                                       << false << QStringList{SuccessLine} << QStringList{ForcedLine};
        QTest::newRow("success without state") << QByteArray() << Fault{200, R"({"status": "success"})"} << false
                                               << QStringList{SuccessLine} << QStringList{ForcedLine};
        // The state "0" would force an update after a success, but with another status it is not
        // looked at. The answer is passed over without a line, not even the error line.
        QTest::newRow("other status") << QByteArray() << Fault{200, R"({"status": "error", "state": "0"})"} << false
                                      << QStringList{} << QStringList{SuccessLine, ForcedLine, ErrorLine};
        // The session ended at the server: signed out, as every 401 signs out.
        QTest::newRow("status 401") << QByteArray() << Fault{401, R"({"message": "Unauthorized"})"} << true
                                    << QStringList{"logout is done"} << QStringList{SuccessLine};
        // Any 2xx is an answer.
        QTest::newRow("status 201") << QByteArray() << Fault{201, R"({"status": "success", "state": "0"})"} << false
                                    << QStringList{SuccessLine, ForcedLine} << QStringList{ErrorLine};
        QTest::newRow("status 202, logged out") << QByteArray() << Fault{202, R"({"status": "logged_out"})"} << true
                                                << QStringList{"logout is done"} << QStringList{SuccessLine};
        // The body says logged_out, yet the student stays signed in: outside 2xx the body does not
        // count, and of the failing statuses here only 401 signs out. No error line is written
        // either.
        QTest::newRow("status 500") << QByteArray() << Fault{500, R"({"status": "logged_out"})"} << false
                                    << QStringList{} << QStringList{SuccessLine, ErrorLine};
        Fault broken;
        broken.malformed = true;
        QTest::newRow("not JSON") << QByteArray() << broken << false << QStringList{ErrorLine}
                                  << QStringList{SuccessLine};
        // The text parses, but a list has no status to read, so it ends in the error line like
        // text that is not JSON at all.
        QTest::newRow("a JSON list") << QByteArray() << Fault{200, R"(["logged_out"])"} << false
                                     << QStringList{ErrorLine} << QStringList{SuccessLine};
        Fault dropped;
        dropped.drop = true;
        QTest::newRow("no connection") << QByteArray() << dropped << false << QStringList{ErrorLine}
                                       << QStringList{SuccessLine};
    }
    void answers()
    {
        QFETCH(QByteArray, state);
        QFETCH(Fault, fault);
        QFETCH(bool, signedOut);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, notLogged);

        // Rows without a state leave the server's data as it is. Parsing the column allows text,
        // booleans and null to be told apart, which a plain string column could not do.
        if (!state.isEmpty())
            m_school->data().value("session_state") = *json::parse(QByteArrayView(state));
        // An empty Fault has none of these set and must not be installed, or it would replace the
        // server's own answer.
        if (fault.status || fault.malformed || fault.drop)
            m_school->server().setFault(QStringLiteral("API/Notification/update_fcm_token"), fault);
        signedInStudent();
        const QString cachedUrl = m_school->url(QStringLiteral("API/News_show.php?code=25-26"));
        // A cached response is planted so that the test can see whether the sign-out clears the
        // cache and whether the other answers leave it alone.
        CacheHelper().write(cachedUrl, Json::array());

        LogCapture log;
        check();
        for (const QString& line : logged)
            QVERIFY2(log.contains(line), qPrintable(line));
        for (const QString& line : notLogged)
            QVERIFY2(!log.contains(line), qPrintable(line));

        // A sign-out has to clear all three places: the store, the session and the cache. An id
        // that is not set is the text "null" and not an empty string, while the season code
        // becomes an empty optional.
        if (signedOut) {
            QVERIFY(m_store->values().isEmpty());
            QVERIFY(!session().loginState);
            QCOMPARE(session().userLoginId, QStringLiteral("null"));
            QCOMPARE(session().seasonCode, std::nullopt);
            QVERIFY(!CacheHelper().read(cachedUrl));
        } else {
            // The other side of the check: a failed or odd answer must not cost the student the
            // sign-in, so the same three places are expected unchanged.
            QCOMPARE(m_store->values().value("user_login_id"), QStringLiteral("1001"));
            QVERIFY(session().loginState);
            QCOMPARE(session().userLoginId, QStringLiteral("1001"));
            QVERIFY(CacheHelper().read(cachedUrl));
        }
    }

    // The server's own list of signed-out students.
    void serverSignsOutListedStudent()
    {
        // No fault is set here. The server finds 1001 in this list and gives the logged-out answer
        // by itself.
        m_school->data().value("logged_out") = Json::array({"1001"});
        signedInStudent();
        check();
        QVERIFY(!session().loginState);
        QVERIFY(m_store->values().isEmpty());
    }

    // The sessions for which the check must end without a request. A guest, a staff member and a
    // student with an empty id end it silently; only a student without a season code gets the
    // error line.
    void noRequest_data()
    {
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("withSeason");
        QTest::addColumn<bool>("errorLogged");
        QTest::newRow("guest") << false << false << "null" << true << false;
        QTest::newRow("staff") << false << true << "2" << true << false;
        QTest::newRow("student without id") << true << false << "" << true << false;
        QTest::newRow("student without season code") << true << false << "1001" << false << true;
    }
    void noRequest()
    {
        QFETCH(bool, student);
        QFETCH(bool, staff);
        QFETCH(QString, userId);
        QFETCH(bool, withSeason);
        QFETCH(bool, errorLogged);
        // Only the session is filled and the store stays empty, because these tests look at
        // nothing but the requests and the log.
        SessionValues& s = session();
        s.loginState = student;
        s.adminState = staff;
        s.userLoginId = userId;
        s.seasonCode = withSeason ? std::optional<QString>(QStringLiteral("25-26")) : std::nullopt;
        LogCapture log;
        check();
        // check() has already seen the callback, so the empty list means that nothing was sent,
        // not that the request is still on its way.
        QVERIFY(checks().isEmpty());
        QCOMPARE(log.contains(ErrorLine), errorLogged);
    }

    // The exact values that force an update are the text "force_update", the text "0" and the
    // boolean false.
    void versionState_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<bool>("forced");
        QTest::newRow("force_update") << QByteArray(R"("force_update")") << true;
        QTest::newRow("false") << QByteArray("false") << true;
        QTest::newRow("\"0\"") << QByteArray(R"("0")") << true;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("\"1\"") << QByteArray(R"("1")") << false;
        // The type matters: the number 0 does not force an update, although the text "0" does.
        QTest::newRow("number 0") << QByteArray("0") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        // The comparison is case-sensitive.
        QTest::newRow("FORCE_UPDATE") << QByteArray(R"("FORCE_UPDATE")") << false;
        QTest::newRow("a map") << QByteArray(R"({"force_update": true})") << false;
    }
    void versionState()
    {
        QFETCH(QByteArray, state);
        QFETCH(bool, forced);
        LogCapture log;
        // Bare values such as false or "0" are parsed as whole JSON documents. The return value
        // and the log line below must agree in each row.
        QCOMPARE(velmora::handleVersionState(*json::parse(QByteArrayView(state))), forced);
        QCOMPARE(log.contains(ForcedLine), forced);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestSessionCheck)
#include "tst_sessioncheck.moc"
