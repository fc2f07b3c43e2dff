// Sign-in against the local school server: the request (keys, order, the
// encrypted password's encoding), the answers of every account kind and
// failure, storing under the slot rules, the student switch and its undo.

#include "StartupFakes.h"
#include "TestSchoolServer.h"
#include "TestSecrets.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Download/FileCache.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/PlatformServices.h"
#include "Widget/SwapUserLogic.h"
#include "localization/Languages.h"
#include "login/LoginService.h"
#include "login/logOut.h"
#include "TestMain.h"

#include <QtTest>

using signin::AccountType;
// Lets the enum be the type of a test data column, which addColumn and QFETCH handle through Qt's
// meta-type system.
Q_DECLARE_METATYPE(signin::AccountType)

namespace {

using Store = QHash<QString, QString>;
using Values = QHash<QString, QString>;

// Writes a flag as the same text the store uses, so snapshots hold strings throughout.
QString str(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// Every session value sign-in, switch and restore write, as text.
QHash<QString, QString> snapshot(const SessionValues& s)
{
    return {
        {"loginState", str(s.loginState)},       {"adminState", str(s.adminState)},
        {"ownerState", str(s.ownerState)},       {"staffState", str(s.staffState)},
        {"employeeState", str(s.employeeState)}, {"userLoginId", s.userLoginId},
        {"userLoginEmail", s.userLoginEmail},    {"userLoginFullname", s.userLoginFullname},
        {"userLoginImage", s.userLoginImage},    {"seasonCode", s.seasonCode.value_or("<none>")},
        {"userLevel", s.userLevel},              {"userBirthYear", s.userBirthYear},
        {"userAgeYears", s.userAgeYears ? QString::number(*s.userAgeYears) : QStringLiteral("<none>")},
        {"student2", str(s.student2)},           {"student3", str(s.student3)},
        {"userLoginId2", s.userLoginId2},        {"userLoginFullname2", s.userLoginFullname2},
        {"userLevel2", s.userLevel2},            {"userLoginId3", s.userLoginId3},
        {"userLoginFullname3", s.userLoginFullname3}, {"userLevel3", s.userLevel3},
        {"branchId", s.branchId},                {"theAddress", s.theAddress},
        {"thePhone", s.thePhone},
    };
}

// The order in which the login form must carry its keys. The "code" key holds the device id in
// this request, not the season code.
const QStringList FormOrder{"usernamexmoro", "passxmoro", "typexmoro", "code", "os", "version", "fcm_token"};

} // namespace

// Signs accounts in against a local school server and follows them through the secure store, the
// student slots, the switch and the sign-out. For each test, init builds a server with extra
// accounts, branch contacts, a fixed date and an empty store whose writes can be made to fail. The
// helpers signIn and swapTo turn the callback interfaces into plain calls that return a result.
// Most tests compare two views: stored() for what is saved and snapshot() for what the session
// shows. After a refusal or a failed write both must equal their former state, and a restore from
// the store must reproduce the session.
class TestSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    std::shared_ptr<FakeNotificationService> m_notifications;
    // Counts its writes and can fail at a chosen one, which lets a test break a sign-in or a
    // switch partway.
    std::shared_ptr<FlakyStore> m_store;

    // Returns the values by value, so a copy taken before an action keeps the former state for
    // comparison.
    Store stored() const { return m_store->memory.values(); }

    // Runs one whole sign-in and waits for its outcome. The service lives only as long as this
    // call, so nothing of it carries over between two sign-ins except what went into the store and
    // the session.
    signin::LoginOutcome signIn(const QString& user, const QString& password, AccountType type)
    {
        signin::LoginService service;
        std::optional<signin::LoginOutcome> outcome;
        signin::LoginRequest request{user, password, type, signin::deviceId()};
        service.Check_login(request, [&](const signin::LoginOutcome& o) { outcome = o; });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 15000))
            return {false, QStringLiteral("<no answer>")};
        return *outcome;
    }

    // The suffix names the slot as the store keys do, "2" or "3". A switch needs no server, so it
    // gets a shorter wait than a sign-in.
    SwapResult swapTo(const QString& suffix)
    {
        std::optional<SwapResult> result;
        swapuser::swapStudentSlot(suffix, [&](const SwapResult& r) { result = r; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
            return {false, QStringLiteral("<no answer>")};
        return *result;
    }

    // Adds an account to the data of the running server, which answers a matching login with the
    // given JSON. The password goes to TestSecrets first, before anything can use it.
    void addAccount(const char* user, const char* password, const char* kind, Json answer)
    {
        TestSecrets::add(QString::fromUtf8(password), QStringLiteral("password"));
        m_school->data().value("accounts").push_back(
            {{"username", user}, {"password", password}, {"kind", kind}, {"answer", std::move(answer)}});
    }

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        // Starts from the server's own settings, so that requests keep going to it, and adds two
        // branch contacts for the address and phone checks.
        AppSettings settings = m_school->settings();
        settings.branches.insert("1", BranchContact{"شارع الربيع ١", "0750 111 1111"});
        settings.branches.insert("2", BranchContact{"حي السلام ٢", "0750 222 2222"});
        services().setSettings(settings);
        // Ages are worked out from this date: a student born in 2014 is 11 in 2025.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)));
        m_store = std::make_shared<FlakyStore>();
        services().setSecureStore(m_store);
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
        // Comes after setSettings, where the contacts are kept. Each test thus starts with branch
        // 1 shown.
        applyBranchContact("1");

        // A fourth valid student, needed to show that the refusal comes from the full slots and
        // not from the credentials.
        addAccount("student4", "Student4pass", "student",
                   {{"id", "1004"}, {"name", "Layla"}, {"image1", "s4.jpg"}, {"username", "student4"},
                    {"class", "الصف الثاني"}, {"birthday", "2017"}, {"code", "25-26"}});
        // Has no birthday, image or season code, for the rows and the switch that must cope with
        // missing values.
        addAccount("noage", "Noage1pass", "student",
                   {{"id", "1005"}, {"name", "Noor"}, {"username", "noage"}, {"class", "الصف الأول"}});
        // A staff account whose type matches none of the four role flags.
        addAccount("guard", "Guard1pass", "staff",
                   {{"id", "9"}, {"name", "حارس"}, {"image1", "g.jpg"}, {"username", "guard"}, {"type", "guard"}});
    }
    void cleanup()
    {
        // The file cache of the sign-out test lies in the server's store directory, so it is
        // dropped before the server goes.
        setFileCache(nullptr);
        m_school.reset();
        platform().reset();
    }

    // The expected values are compared only for rows that sign in, and only those listed. Failing
    // rows pass an empty map, because answers() then compares the whole session with its state
    // before the attempt.
    void answers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<AccountType>("type");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Values>("expected");  // values expected after it

        const QString ok = signin::successMessage();
        const QHash<QString, QString> unchanged;
        QTest::newRow("student")
            << "student1" << "Student1pass" << AccountType::Student << Fault{} << true << ok
            << QHash<QString, QString>{{"loginState", "true"}, {"userLoginId", "1001"}, {"userLoginEmail", "student1"},
                                       {"userLoginFullname", "أحمد علي حسن"}, {"seasonCode", "25-26"},
                                       {"userLevel", "الصف الخامس"}, {"userBirthYear", "2014"},
                                       {"userAgeYears", "11"}, {"branchId", "1"}, {"theAddress", "شارع الربيع ١"}};
        // Takes a password outside ASCII through encryption and form encoding, and shows that the
        // phone number follows the student's branch.
        QTest::newRow("student of branch 2, Arabic password")
            << "student2" << "كلمة-سر-2" << AccountType::Student << Fault{} << true << ok
            << QHash<QString, QString>{{"loginState", "true"}, {"userLoginId", "1002"}, {"branchId", "2"},
                                       {"thePhone", "0750 222 2222"}};
        // The two fallbacks: without a code the season code becomes the device id, and without a
        // branch it is branch 1.
        QTest::newRow("student without code or branch: device id and branch 1")
            << "student3" << "Student3pass" << AccountType::Student << Fault{} << true << ok
            << QHash<QString, QString>{{"userLoginId", "1003"}, {"seasonCode", signin::deviceId()}, {"branchId", "1"}};
        // The missing birth year and image are held as the text "null". The age stays an empty
        // optional, so no number is made up from it.
        QTest::newRow("student without birth year: age unknown")
            << "noage" << "Noage1pass" << AccountType::Student << Fault{} << true << ok
            << QHash<QString, QString>{{"userLoginId", "1005"}, {"userBirthYear", "null"}, {"userAgeYears", "<none>"},
                                       {"userLoginImage", "null"}};
        // loginState marks students only, so it stays false for an owner who has signed in.
        QTest::newRow("owner")
            << "owner" << "Owner1pass" << AccountType::Staff << Fault{} << true << ok
            << QHash<QString, QString>{{"ownerState", "true"}, {"adminState", "false"}, {"loginState", "false"},
                                       {"userLoginId", "1"}, {"userLoginEmail", "owner"}};
        QTest::newRow("admin") << "admin" << "Admin1pass" << AccountType::Staff << Fault{} << true << ok
                               << QHash<QString, QString>{{"adminState", "true"}, {"ownerState", "false"}};
        QTest::newRow("teacher") << "teacher" << "Teacher1pass" << AccountType::Staff << Fault{} << true << ok
                                 << QHash<QString, QString>{{"staffState", "true"}, {"branchId", "2"}};
        QTest::newRow("employee") << "employee" << "Employee1pass" << AccountType::Staff << Fault{} << true << ok
                                  << QHash<QString, QString>{{"employeeState", "true"}, {"staffState", "false"}};
        // The sign-in counts as successful and the id is taken over, but an unknown role must not
        // raise any flag.
        QTest::newRow("staff of an unknown role: no flag")
            << "guard" << "Guard1pass" << AccountType::Staff << Fault{} << true << ok
            << QHash<QString, QString>{{"userLoginId", "9"}, {"adminState", "false"}, {"ownerState", "false"},
                                       {"staffState", "false"}, {"employeeState", "false"}, {"loginState", "false"}};
        QTest::newRow("wrong password") << "student1" << "wrong" << AccountType::Student << Fault{} << false
                                        << signin::wrongCredentialsMessage() << unchanged;
        // The password is right, but the account is not of the chosen kind. The answer is the same
        // as for a wrong password.
        QTest::newRow("student as staff") << "student1" << "Student1pass" << AccountType::Staff << Fault{} << false
                                          << signin::wrongCredentialsMessage() << unchanged;
        // The server's own message is shown as it came; the two rows after this one use the
        // built-in text, since their answers have no message to show.
        Fault throttled{429, R"({"error": true, "message": "حاول مرة أخرى بعد دقيقة"})"};
        QTest::newRow("429 with message") << "student1" << "Student1pass" << AccountType::Student << throttled << false
                                          << "حاول مرة أخرى بعد دقيقة" << unchanged;
        QTest::newRow("429 without message") << "student1" << "Student1pass" << AccountType::Student
                                             << Fault{429, R"({"error": true})"} << false
                                             << signin::throttledMessage() << unchanged;
        QTest::newRow("429 not JSON") << "student1" << "Student1pass" << AccountType::Student
                                      << Fault{429, "Too many requests"} << false << signin::throttledMessage()
                                      << unchanged;
        QTest::newRow("500") << "student1" << "Student1pass" << AccountType::Student << Fault{500} << false
                             << signin::connectionMessage() << unchanged;
        Fault dropped;
        dropped.drop = true;
        QTest::newRow("no connection") << "student1" << "Student1pass" << AccountType::Student << dropped << false
                                       << signin::connectionMessage() << unchanged;
        Fault broken;
        broken.malformed = true;
        // The answer arrived whole but cannot be read, so this is a failure message and not the
        // connection message used for 500 and a dropped connection.
        QTest::newRow("200 not JSON") << "student1" << "Student1pass" << AccountType::Student << broken << false
                                      << signin::failureMessage() << unchanged;
        // The connection closes after a whole account but before the
        // announced end: what came parses, and is still no answer.
        const QByteArray account = R"({"id": "1001", "name": "Layla", "username": "student1", "code": "25-26"})";
        Fault cut;
        cut.status = 200;
        // The trailing blanks are valid JSON whitespace. The announced length is 16 bytes more
        // than the account, and sending stops exactly where the account ends, so the bytes
        // received form a complete object.
        cut.body = account + QByteArray(16, ' ');
        cut.truncateBodyTo = int(account.size());
        QTest::newRow("200 cut after a whole account") << "student1" << "Student1pass" << AccountType::Student << cut
                                                      << false << signin::connectionMessage() << unchanged;
    }
    void answers()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(AccountType, type);
        QFETCH(Fault, fault);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        QFETCH(Values, expected);

        // Without a fault the server checks the credentials itself; an empty Fault must not take
        // its place.
        if (fault.status || fault.drop || fault.malformed)
            m_school->server().setFault(QStringLiteral("API/login"), fault);
        const auto before = snapshot(::session());
        // Covers the whole sign-in, because the checks further down look for secrets in everything
        // it logged.
        LogCapture log;
        const signin::LoginOutcome outcome = signIn(user, password, type);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.signedIn, signedIn);

        // The request: keys in order, the password encrypted, Base64's "+",
        // "/" and "=" percent-encoded, the shared headers.
        const QList<RecordedRequest> requests = m_school->server().requestsTo("API/login");
        // A connection closed before any answer makes the network layer send
        // the request again; each copy is the same.
        QVERIFY(fault.drop ? !requests.isEmpty() : requests.size() == 1);
        const RecordedRequest& request = requests.last();
        // form() keeps the order of the body, so the list of keys can be compared with FormOrder
        // directly.
        QStringList keys;
        for (const auto& [key, value] : request.form())
            keys << key;
        QCOMPARE(keys, FormOrder);
        QCOMPARE(request.formValue("usernamexmoro"), user);
        QCOMPARE(request.formValue("typexmoro"), signin::accountTypeText(type));
        QCOMPARE(request.formValue("code"), signin::deviceId());
        QCOMPARE(request.formValue("os"), QStringLiteral("Windows"));
        QCOMPARE(request.formValue("version"), appSettings().appVersion);
        QCOMPARE(request.formValue("fcm_token"), QString());
        // The same password gives the same cipher text here as in the client, which is what makes
        // a direct comparison possible. The decryption below confirms that the text really holds
        // the password.
        const QString encrypted = m_school->encryptPassword(password);
        QCOMPARE(request.formValue("passxmoro"), encrypted);
        QCOMPARE(m_school->server().decryptPassword(request.formValue("passxmoro")), password);
        // Looks at the raw body, because formValue() has already undone the encoding. The password
        // is the second of seven keys, so it has an ampersand on both sides and the whole value is
        // matched.
        QVERIFY(request.body.contains(QByteArray("&passxmoro=" + percentEncode(encrypted).toUtf8() + "&")));
        // Form decoding reads a raw "+" as a blank, which would change the cipher text. The check
        // has an effect only when the cipher text contains a "+".
        QVERIFY(!request.body.contains('+') || !encrypted.contains('+'));
        QVERIFY(request.hasHeader("authorization"));
        QVERIFY(request.hasHeader("X-API-KEY"));

        // Nothing secret reached the log: the password, its cipher text, the
        // answer's account.
        QVERIFY(!log.contains(password));
        QVERIFY(!log.contains(encrypted));
        QVERIFY(!log.contains(percentEncode(encrypted)));
        QVERIFY(!log.contains(QStringLiteral("أحمد علي حسن")));
        // The key name stands for the answer's body: if it were logged, this key would show it
        // even for an account with another name.
        QVERIFY(!log.contains(QStringLiteral("\"image1\"")));

        const auto after = snapshot(::session());
        // A refused or failed sign-in leaves no trace: the session is as before, and the store,
        // empty since init, has received nothing.
        if (!signedIn) {
            QCOMPARE(after, before);
            QVERIFY(stored().isEmpty());
            return;
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        // What was shown is what the next start restores.
        restoreSessionNow();
        // If sign-in showed a value without storing it, or stored it in another form, the restored
        // session would differ here.
        QCOMPARE(snapshot(::session()), after);
    }

    void restoreSessionNow()
    {
        // Reads the session anew from the store now in use. The tests take a snapshot before
        // calling it and compare afterwards.
        bool restored = false;
        restoreSession([&] { restored = true; });
        QVERIFY(QTest::qWaitFor([&] { return restored; }, 5000));
    }

    // A student sign-in into slot 1 writes the nine slot keys, its branch and
    // the flags, and the channels are set up when notifications are allowed.
    void studentStore()
    {
        QVERIFY(signIn("student2", "كلمة-سر-2", AccountType::Student).signedIn);
        const Store s = stored();
        QCOMPARE(s.value("user_login_id"), "1002");
        QCOMPARE(s.value("user_login_email"), "student2");
        QCOMPARE(s.value("user_login_fullname"), "Sara Kareem");
        QCOMPARE(s.value("user_login_image"), "student-2.jpg");
        QCOMPARE(s.value("user_SeasonCode"), "25-26");
        // The "Age" key holds the birth year; the age itself is worked out from it and the current
        // date.
        QCOMPARE(s.value("Age"), "2015");
        QCOMPARE(s.value("Level"), "الصف الرابع");
        QCOMPARE(s.value("user_login_branch_id"), "2");
        QCOMPARE(s.value("user_login_branch_name"), "الفرع الثاني");
        QCOMPARE(s.value("login_state"), "true");
        // The other roles are written as false and not just left out, so that flags of an earlier
        // account cannot survive.
        for (const char* flag : {"admin_state", "owner_state", "staff_state", "employee_state"})
            QCOMPARE(s.value(flag), "false");
        // With one student stored, the flag of the second slot is absent, not "false".
        QVERIFY(!s.contains("student2"));
        QCOMPARE(m_notifications->initialized, 1);
    }

    // Staff accounts use the same id key as students, but the keys that belong to a student only,
    // such as the level and birth year, must not be written.
    void staffStore()
    {
        QVERIFY(signIn("owner", "Owner1pass", AccountType::Staff).signedIn);
        const Store s = stored();
        QCOMPARE(s.value("owner_state"), "true");
        for (const char* flag : {"login_state", "admin_state", "staff_state", "employee_state"})
            QCOMPARE(s.value(flag), "false");
        QCOMPARE(s.value("user_login_id"), "1");
        QVERIFY(!s.contains("Level"));
        QVERIFY(!s.contains("Age"));
    }

    void notificationsNotAllowedSkipChannels()
    {
        // Without permission the channels are left alone, and the sign-in itself still succeeds.
        m_notifications->allowed = false;
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QCOMPARE(m_notifications->initialized, 0);
    }

    // Three students fill the slots, the newest always active; a fourth is
    // refused and nothing changes.
    void slotsFillThenRefuse()
    {
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QVERIFY(signIn("student2", "كلمة-سر-2", AccountType::Student).signedIn);
        Store s = stored();
        // The new student takes slot 1 and the former one moves to slot 2 with all its values, the
        // branch included: 1002 is now active and 1001 second.
        QCOMPARE(s.value("user_login_id"), "1002");
        QCOMPARE(s.value("user_login_id2"), "1001");
        QCOMPARE(s.value("user_login_branch_id"), "2");
        QCOMPARE(s.value("user_login_branch_id2"), "1");
        QCOMPARE(s.value("student2"), "true");
        QCOMPARE(::session().userLoginId, "1002");
        QCOMPARE(::session().userLoginId2, "1001");
        QCOMPARE(::session().userLoginFullname2, "أحمد علي حسن");
        QVERIFY(::session().student2);

        QVERIFY(signIn("student3", "Student3pass", AccountType::Student).signedIn);
        s = stored();
        QCOMPARE(s.value("user_login_id"), "1003");
        // Slot 2 keeps 1001. The student who was active, 1002, moves into the free slot 3, so the
        // order is 1003, 1001, 1002.
        QCOMPARE(s.value("user_login_id2"), "1001");
        QCOMPARE(s.value("user_login_id3"), "1002");
        QCOMPARE(s.value("user_login_branch_id3"), "2");
        QCOMPARE(s.value("Level3"), "الصف الرابع");
        QCOMPARE(s.value("student3"), "true");
        QCOMPARE(::session().userLoginId3, "1002");
        QVERIFY(::session().student3);

        // Signing in again as a stored student makes it active without a
        // second copy.
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        s = stored();
        // 1001 was in slot 2 and trades places with the active 1003, while slot 3 is untouched:
        // 1001, 1003, 1002.
        QCOMPARE(s.value("user_login_id"), "1001");
        QCOMPARE(s.value("user_login_id2"), "1003");
        QCOMPARE(s.value("user_login_id3"), "1002");

        const Store full = stored();
        const auto shown = snapshot(::session());
        // The credentials are valid, so the server accepts them and the refusal comes from the
        // slot rules on the device. The store and the session must both stay as they were.
        const signin::LoginOutcome fourth = signIn("student4", "Student4pass", AccountType::Student);
        QVERIFY(!fourth.signedIn);
        QCOMPARE(fourth.message, Languages::of().maxThreeStudents());
        QCOMPARE(stored(), full);
        QCOMPARE(snapshot(::session()), shown);

        restoreSessionNow();
        QCOMPARE(snapshot(::session()), shown);
    }

    void storeFailureIsReportedAndUndone()
    {
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        const Store before = stored();
        const auto shown = snapshot(::session());
        // The first sign-in has already counted its writes. Setting the count back makes the
        // failing number relate to the second sign-in alone.
        m_store->writes = 0;
        m_store->failOnWrite = 14;  // midway: after the former student moved
        const signin::LoginOutcome outcome = signIn("student2", "كلمة-سر-2", AccountType::Student);
        QVERIFY(!outcome.signedIn);
        QCOMPARE(outcome.message, signin::storeFailureMessage());
        // The writes before the failing one had already changed the store, so equality here shows
        // that they were taken back.
        QCOMPARE(stored(), before);
        QCOMPARE(snapshot(::session()), shown);
    }

    // A switch to slot 2 and back gives every stored and shown value back.
    void switchAndBack()
    {
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QVERIFY(signIn("student2", "كلمة-سر-2", AccountType::Student).signedIn);
        QVERIFY(signIn("student3", "Student3pass", AccountType::Student).signedIn);
        const Store before = stored();
        const auto shown = snapshot(::session());

        // The slots hold 1003, 1001, 1002. Switching to "2" exchanges the first two and leaves
        // slot 3 alone, giving 1001, 1003, 1002.
        SwapResult result = swapTo("2");
        QVERIFY2(result.ok, qPrintable(result.error));
        Store s = stored();
        QCOMPARE(s.value("user_login_id"), "1001");
        QCOMPARE(s.value("user_login_id2"), "1003");
        QCOMPARE(s.value("user_login_branch_id"), "1");
        QCOMPARE(::session().userLoginId, "1001");
        QCOMPARE(::session().userLoginFullname, "أحمد علي حسن");
        // The age is not stored. It is worked out anew for the student who becomes active: 2014
        // gives 11 at the fixed date.
        QCOMPARE(::session().userAgeYears, std::optional<int>(11));
        QCOMPARE(::session().userLoginId2, "1003");
        QCOMPARE(::session().branchId, "1");
        const auto switched = snapshot(::session());
        restoreSessionNow();
        QCOMPARE(snapshot(::session()), switched);

        // Slot 2 now holds 1003, so the same call is its own reverse and must bring back every
        // value.
        result = swapTo("2");
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(stored(), before);
        QCOMPARE(snapshot(::session()), shown);
    }

    void failingSwitchRestores_data()
    {
        QTest::addColumn<int>("failOnWrite");
        QTest::newRow("first write") << 1;
        QTest::newRow("midway") << 9;
        // A switch writes nine keys for each of the two slots, so number 18 is the last. If the
        // number of slot keys changes, this row has to change with it, or the write it means would
        // no longer be the last.
        QTest::newRow("last write") << 18;
    }
    void failingSwitchRestores()
    {
        QFETCH(int, failOnWrite);
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QVERIFY(signIn("student2", "كلمة-سر-2", AccountType::Student).signedIn);
        const Store before = stored();
        const auto shown = snapshot(::session());
        // The sign-ins above have used up writes of their own, so the count starts again at the
        // switch.
        m_store->writes = 0;
        m_store->failOnWrite = failOnWrite;
        // A write that fails at any of these points must make the switch report failure and undo
        // the writes already done.
        QVERIFY(!swapTo("2").ok);
        QCOMPARE(stored(), before);
        QCOMPARE(snapshot(::session()), shown);
    }

    // Here the store refuses each write, so an undo could not write anything either. The switch
    // must fail with the store and the session as they were.
    void switchRefusedWriteStore()
    {
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QVERIFY(signIn("student2", "كلمة-سر-2", AccountType::Student).signedIn);
        auto refusing = std::make_shared<MemorySecureStore>();
        for (auto it = m_store->memory.values().cbegin(); it != m_store->memory.values().cend(); ++it)
            refusing->write(it.key(), it.value(), [](bool, const QString&) {});
        // The copy has to be complete before refusing starts below; otherwise the new store would
        // lack some of the two students' values.
        QTest::qWait(0);
        services().setSecureStore(refusing);
        refusing->setFailWrites(true);
        // Taken from the new store, because stored() still reads the old one.
        const Store before = refusing->values();
        const auto shown = snapshot(::session());
        QVERIFY(!swapTo("2").ok);
        QCOMPARE(refusing->values(), before);
        QCOMPARE(snapshot(::session()), shown);
    }

    // Only slot 1 is filled, so slot 3 has no student to switch to. The target is checked before
    // anything is written, which leaves the active student in place.
    void switchToEmptySlotFails()
    {
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        const Store before = stored();
        const SwapResult result = swapTo("3");
        QVERIFY(!result.ok);
        QCOMPARE(result.error, swapuser::emptyTargetError());
        QCOMPARE(stored(), before);
    }

    void switchWithBadBirthYearGoesOn()
    {
        // The order matters: the second sign-in pushes the student without a birth year into slot
        // 2, the target of the switch.
        QVERIFY(signIn("noage", "Noage1pass", AccountType::Student).signedIn);
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QVERIFY(swapTo("2").ok);
        QCOMPARE(::session().userLoginId, "1005");
        // The age becomes unknown instead of keeping the 11 of the student who was active before.
        QCOMPARE(::session().userAgeYears, std::nullopt);
    }

    void logOutClearsEverything()
    {
        QVERIFY(signIn("student1", "Student1pass", AccountType::Student).signedIn);
        QVERIFY(signIn("student2", "كلمة-سر-2", AccountType::Student).signedIn);
        QVERIFY(signIn("student3", "Student3pass", AccountType::Student).signedIn);
        // Gives the sign-out a cached response to remove, as the file below gives it a downloaded
        // one.
        CacheHelper().write(m_school->url("API/News_show.php?code=x"), Json::array());
        // A grade file the student opened lies in the file cache.
        const QString files = QDir(m_school->storeDirectory()).filePath(QStringLiteral("files"));
        setFileCache(std::make_shared<FileCache>(files));
        QString grades;
        fileCache().getFile(m_school->url(QStringLiteral("uploads/degree_pdf/grades-term1.pdf")), this,
                            [&](const QString& path, const QString&) { grades = path; });
        // The download runs in the background, and its callback gives the path only once it is
        // there. An empty path means no file yet.
        QTRY_VERIFY_WITH_TIMEOUT(!grades.isEmpty(), 10000);
        // Shows that the file exists before the sign-out; without this, its absence afterwards
        // would prove nothing.
        QVERIFY(QFileInfo::exists(grades));
        std::optional<bool> cleared;
        logOutFunction([&](bool ok) { cleared = ok; });
        QVERIFY(QTest::qWaitFor([&] { return cleared.has_value(); }, 5000));
        // The sign-out reports whether the clearing worked, apart from the fact that it has ended.
        QVERIFY(*cleared);
        QVERIFY(stored().isEmpty());
        const SessionValues& s = ::session();
        QVERIFY(!s.student2 && !s.student3 && !s.anyRole());
        // The values do not share one empty form: the id goes back to the text "null", the branch
        // to "1" and the birth year to an empty string.
        QCOMPARE(s.userLoginId, "null");
        QCOMPARE(s.branchId, "1");
        QCOMPARE(s.userBirthYear, QString());
        QVERIFY(!CacheHelper().read(m_school->url("API/News_show.php?code=x")));
        QVERIFY(!QFileInfo::exists(grades));
        // Goes beyond the one known file: hidden files and subdirectories count too, so no partial
        // download or index of the file cache may remain.
        QVERIFY(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
};


// The class lives in a .cpp file, so its moc output has to be included here, below the class.
VELMORA_TEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
