// Start-up's session steps against a real keychain (a private Secret
// Service, see tests/support/with-keyring.sh): the secure store, the session
// values from it, the session check started for a signed-in role, the
// language and the time-zone offset.

#include "FixtureStarted.h"
#include "StartupFakes.h"
#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/Preferences.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Platform/BundledSecureStore.h"
#include "Services/Platform/KeychainSecureStore.h"
#include "Services/Platform/PlatformServices.h"
#include "login/logOut.h"
#include "main.h"
#include "TestMain.h"

#include <QtTest>

using namespace std::chrono_literals;
using Pairs = QHash<QString, QString>;

namespace {

// Gives flags a text form, so that they fit in the same map as the other session values.
QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

Pairs restoreSnapshot(const SessionValues& s)
{
    return {
        {"loginState", flagText(s.loginState)},       {"adminState", flagText(s.adminState)},
        {"ownerState", flagText(s.ownerState)},       {"staffState", flagText(s.staffState)},
        {"employeeState", flagText(s.employeeState)}, {"branchId", s.branchId},
        {"theAddress", s.theAddress},                 {"thePhone", s.thePhone},
        {"student2", flagText(s.student2)},           {"student3", flagText(s.student3)},
        {"userLoginId", s.userLoginId},               {"userLoginEmail", s.userLoginEmail},
        {"seasonCode", s.seasonCode.value_or("<none>")}, {"userLoginFullname", s.userLoginFullname},
        {"userLoginImage", s.userLoginImage},         {"userLevel", s.userLevel},
        {"userBirthYear", s.userBirthYear},
        {"userAgeYears", s.userAgeYears ? QString::number(*s.userAgeYears) : QStringLiteral("<none>")},
        {"userLoginId2", s.userLoginId2},             {"userLoginFullname2", s.userLoginFullname2},
        {"userLevel2", s.userLevel2},                 {"lang", s.lang},
        {"timezoneDifference", QString::number(s.timezoneDifference)},
    };
}

// The two contacts differ in both parts, so a comparison shows which branch the session took its
// address and phone from.
const BranchContact Branch1{QStringLiteral("شارع الربيع ١"), QStringLiteral("0750 111 1111")};
const BranchContact Branch2{QStringLiteral("حي السلام ٢"), QStringLiteral("0750 222 2222")};

} // namespace

// Each restore test puts entries into the keychain, calls velmora::restoreSessionAndCheck and then
// looks at session(), at the keychain and, where it matters, at the requests the test server
// recorded. services(), platform(), session() and the keychain are shared by the whole process, so
// init and cleanup empty the keychain around each test, and a test that swaps the preferences
// takes them out again at its end.
class TestStartupRestore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;

    // Turns a callback-style keychain call into a plain one by running the event loop until the
    // answer comes. The result is empty on success, the store's message on failure and "no answer"
    // after ten seconds, so callers compare it with QString(). A callback that fires at once works
    // too, since the condition is tested before waiting.
    QString keychainDone(const std::function<void(SecureStoreBackend::DoneCallback)>& call)
    {
        std::optional<QString> error;
        call([&](bool ok, const QString& message) { error = ok ? QString() : message; });
        if (!QTest::qWaitFor([&] { return error.has_value(); }, 10000))
            return QStringLiteral("no answer");
        return *error;
    }

private slots:
    void initTestCase()
    {
        // Checked before anything touches the keychain, because init and cleanup delete the
        // session's entries from whichever keychain answers.
        REQUIRE_STARTED(!qEnvironmentVariableIsEmpty("VELMORA_PRIVATE_KEYRING"),
                        "the private keyring of tests/support/with-keyring.sh (run through ctest)");
        // The optional keeps "not answered yet" apart from "answered no".
        std::optional<bool> available;
        KeychainSecureStore::probe([&](bool ok, const QString&) { available = ok; }, 10s);
        // Longer than the ten seconds given to the probe, so that the probe's own timeout can
        // report before this one ends the wait.
        QTRY_VERIFY_WITH_TIMEOUT(available.has_value(), 15000);
        REQUIRE_STARTED(*available, "the Secret Service of the private bus");
    }

    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        // Starts from the test server's own settings and adds the branches, so that the session
        // check reaches that server.
        AppSettings settings = m_school->settings();
        settings.branches.insert("1", Branch1);
        settings.branches.insert("2", Branch2);
        services().setSettings(settings);
        // Ages are worked out from this date: with the year 2025, a birth year of 2014 gives 11
        // whenever the test runs.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)));
        platform().setNotifications(std::make_shared<FakeNotificationService>());
        installSignOutHandler();
        // Every former per-key entry and the one entry of the session.
        BundledSecureStore keychain(std::make_shared<KeychainSecureStore>(), sessionkeys::allKeys());
        // Entries left by a run that was cut short would turn the empty-store row into a signed-in
        // one, so a failed removal stops the test here.
        QCOMPARE(keychainDone([&](auto done) { keychain.removeAll(std::move(done)); }), QString());
    }
    void cleanup()
    {
        BundledSecureStore keychain(std::make_shared<KeychainSecureStore>(), sessionkeys::allKeys());
        // The answer is not compared, since the next init removes the entries again and does
        // check.
        keychainDone([&](auto done) { keychain.removeAll(std::move(done)); });
        m_school.reset();
        platform().reset();
    }

    // A row lists what is stored and only those session fields that should then differ from a
    // guest's. A stored value missing from "expected" must therefore have no effect, such as the
    // email "ghost" of the student without an id. "checkStarted" is the flag handed to the second
    // callback, "checkRequests" the number of requests the server saw; the two are separate, as a
    // check can start and send nothing.
    void restore_data()
    {
        QTest::addColumn<Pairs>("stored");
        QTest::addColumn<QString>("langPreference");
        QTest::addColumn<Pairs>("expected");        // values that differ from a guest's
        QTest::addColumn<bool>("checkStarted");
        QTest::addColumn<int>("checkRequests");

        QTest::newRow("empty store: a guest, no check") << Pairs{} << QString() << Pairs{} << false << 0;
        // No contact is listed as expected, so the address and phone have to stay those of Branch1
        // although the branch id becomes 3. The language comes from the preferences and not from
        // the keychain.
        QTest::newRow("branch 3 keeps branch 1's contact")
            << Pairs{{"user_login_branch_id", "3"}} << "en" << Pairs{{"branchId", "3"}, {"lang", "en"}} << false
            << 0;
        // "Level" and "student2" are stored but not expected: for staff, the student fields have
        // to keep a guest's values. The contact does follow the stored branch 2.
        QTest::newRow("staff: started, no request")
            << Pairs{{"staff_state", "true"}, {"user_login_id", "3"}, {"user_login_email", "teacher"},
                     {"user_SeasonCode", "25-26"}, {"user_login_fullname", "Mr. Omar Saleh"},
                     {"user_login_branch_id", "2"}, {"Level", "4"}, {"student2", "true"}}
            << QString()
            << Pairs{{"staffState", "true"}, {"userLoginId", "3"}, {"userLoginEmail", "teacher"},
                     {"seasonCode", "25-26"}, {"userLoginFullname", "Mr. Omar Saleh"}, {"branchId", "2"},
                     {"theAddress", Branch2.address}, {"thePhone", Branch2.phone}}
            << true << 0;
        // The default id acts, but the absent season code leaves the form
        // incomplete: nothing is sent.
        QTest::newRow("student without id: defaults, nothing sent")
            << Pairs{{"login_state", "true"}, {"user_login_email", "ghost"}, {"user_login_id2", "1002"},
                     {"user_login_fullname2", "Sara Kareem"}}
            << QString()
            << Pairs{{"loginState", "true"}, {"userLoginId2", "1002"}, {"userLoginFullname2", "Sara Kareem"},
                     {"userAgeYears", "15"}}
            << true << 0;
        // With an id and a season code the form is complete, so one request goes out. The age is
        // 2025 - 2014 = 11.
        QTest::newRow("student: checked with the server")
            << Pairs{{"login_state", "true"}, {"user_login_id", "1001"}, {"user_login_email", "student1"},
                     {"user_SeasonCode", "25-26"}, {"user_login_fullname", "أحمد علي حسن"}, {"Level", "5"},
                     {"Age", "2014"}}
            << QString()
            << Pairs{{"loginState", "true"}, {"userLoginId", "1001"}, {"userLoginEmail", "student1"},
                     {"seasonCode", "25-26"}, {"userLoginFullname", "أحمد علي حسن"}, {"userLevel", "5"},
                     {"userBirthYear", "2014"}, {"userAgeYears", "11"}}
            << true << 1;
        // The year is written in Arabic-Indic digits. The text is kept as stored, but it gives no
        // number, so the age stays absent instead of becoming 0 or 2025. The request is still
        // sent, as it does not depend on the age.
        QTest::newRow("student with a birth year that is no number: age unknown")
            << Pairs{{"login_state", "true"}, {"user_login_id", "1001"}, {"user_SeasonCode", "25-26"},
                     {"Age", "٢٠١٤"}}
            << QString()
            << Pairs{{"loginState", "true"}, {"userLoginId", "1001"}, {"seasonCode", "25-26"},
                     {"userBirthYear", "٢٠١٤"}, {"userAgeYears", "<none>"}}
            << true << 1;
    }
    void restore()
    {
        QFETCH(Pairs, stored);
        QFETCH(QString, langPreference);
        QFETCH(Pairs, expected);
        QFETCH(bool, checkStarted);
        QFETCH(int, checkRequests);

        // Writes straight to the keychain, one entry per key, so that the restore has to find the
        // former layout and gather it up.
        KeychainSecureStore keychain;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(keychainDone([&](auto done) { keychain.write(it.key(), it.value(), std::move(done)); }),
                     QString());
        // An empty column stands for no language preference, and nothing is set then.
        if (!langPreference.isEmpty())
            services().preferences().setValue("lang", langPreference);

        // A guest's values, computed the same way.
        SessionValues guest;
        guest.theAddress = Branch1.address;
        guest.thePhone = Branch1.phone;
        guest.userAgeYears = 15;  // 2025 - "2010"
        // No row overrides this offset, so it has to come out the same for guests, staff and
        // students.
        guest.timezoneDifference = -3;
        Pairs want = restoreSnapshot(guest);
        // Replaces the 15 set above: guest and staff rows expect no age, and only the rows with
        // "login_state" name one, such as 15 or 11.
        want["userAgeYears"] = QStringLiteral("<none>");
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            want[it.key()] = it.value();

        bool restored = false;
        std::optional<bool> started;
        velmora::restoreSessionAndCheck([&] { restored = true; }, [&](bool s) { started = s; });
        // Waits for both callbacks without assuming their order. The server's requests are counted
        // below with no further wait, so a check that reported before sending could fail the row
        // that expects one.
        QVERIFY(QTest::qWaitFor([&] { return restored && started.has_value(); }, 20000));
        // Walks down the layers: the deferred store holds the bundling store once opened, and that
        // one holds the real keychain. The casts would give null if another kind of store had been
        // put in at any layer.
        auto* store = dynamic_cast<DeferredSecureStore*>(&services().secureStore());
        QVERIFY(store);
        // The session written one entry per key, as earlier versions did,
        // is now the one entry of the keychain.
        auto* bundled = dynamic_cast<BundledSecureStore*>(store->opened());
        QVERIFY(bundled);
        QVERIFY(dynamic_cast<KeychainSecureStore*>(&bundled->entries()));
        QVERIFY(!bundled->usesFormerEntries());
        // With nothing stored there is nothing to gather, so the bundle entry is looked for only
        // in the other rows.
        if (!stored.isEmpty()) {
            std::optional<QString> entry;
            QCOMPARE(keychainDone([&](auto done) {
                         // The read callback delivers a value and an error text, while
                         // keychainDone expects a flag and a message. The lambda keeps the value
                         // and translates the rest.
                         keychain.read(BundledSecureStore::bundleKey(), [&entry, done](std::optional<QString> v, const QString& e) {
                             entry = v;
                             done(e.isEmpty(), e);
                         });
                     }),
                     QString());
            QVERIFY(entry);
            // The bundle has to hold every stored pair under its former key, including those the
            // session ignores, such as the staff row's "Level".
            QCOMPARE(BundledSecureStore::decode(*entry), std::optional<Pairs>(stored));
        }

        QCOMPARE(restoreSnapshot(session()), want);
        QCOMPARE(*started, checkStarted);
        const QList<RecordedRequest> requests =
            m_school->server().requestsTo(QStringLiteral("API/Notification/update_fcm_token"));
        QCOMPARE(requests.size(), checkRequests);
        // The request must name the restored person: for the student row, "1001".
        if (checkRequests)
            QCOMPARE(requests.first().formValue("student"), session().userLoginId);
    }

    // The server's "logged_out" empties the keychain and the session.
    void loggedOutAtStart()
    {
        // Makes the server name student 1001, the one stored below, as logged out.
        m_school->data().value("logged_out") = Json::array({"1001"});
        KeychainSecureStore keychain;
        // A second student is stored as well, to show that the sign-out clears both accounts and
        // not only the one the server named.
        for (const auto& [key, value] : QList<QPair<QString, QString>>{
                 {"login_state", "true"}, {"user_login_id", "1001"}, {"user_SeasonCode", "25-26"},
                 {"student2", "true"}, {"user_login_id2", "1002"}})
            QCOMPARE(keychainDone([&](auto done) { keychain.write(key, value, std::move(done)); }), QString());

        std::optional<bool> started;
        // The first callback is left empty, as only the end of the check matters here.
        velmora::restoreSessionAndCheck({}, [&](bool s) { started = s; });
        QVERIFY(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
        // True although nobody is signed in any more: the flag says that a check was started, not
        // how it ended.
        QVERIFY(*started);
        QVERIFY(!session().loginState);
        QVERIFY(!session().student2);
        // Signed out, the id is the text "null" and not an empty string; code that tests for a
        // missing id has to know this.
        QCOMPARE(session().userLoginId, QStringLiteral("null"));

        // The next start finds nothing.
        for (const char* key : {"login_state", "user_login_id", "user_login_id2", "student2"}) {
            // The outer optional tells whether the keychain has answered, the inner one whether it
            // had an entry. A missing key gives a set outer and an empty inner value.
            std::optional<std::optional<QString>> value;
            keychain.read(key, [&](std::optional<QString> v, const QString&) { value = v; });
            QVERIFY(QTest::qWaitFor([&] { return value.has_value(); }, 10000));
            QVERIFY2(!value->has_value(), key);
        }
    }

    // Whether start-up opens the keychain: as marked, or, unmarked, whether
    // an earlier run left its files.
    void storeMayHoldSession_data()
    {
        // An invalid QVariant stands for preferences that were never marked, which is different
        // from a mark of false.
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<bool>("earlierRun");
        QTest::addColumn<bool>("expected");
        QTest::newRow("first run") << QVariant() << false << false;
        QTest::newRow("run of an earlier version") << QVariant() << true << true;
        QTest::newRow("marked stored") << QVariant(true) << false << true;
        // The mark outweighs the files of an earlier run, which count only while there is no mark.
        QTest::newRow("marked empty") << QVariant(false) << true << false;
    }
    void storeMayHoldSession()
    {
        QFETCH(QVariant, mark);
        QFETCH(bool, earlierRun);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        // A preferences file of its own, so that a mark set by one row is not seen by the next.
        services().setPreferences(std::make_shared<Preferences>(dir.filePath("preferences.ini")));
        if (mark.isValid())
            services().preferences().setValue("secure_store_used", mark);
        QCOMPARE(velmora::secureStoreMayHoldSession(earlierRun), expected);
        // Takes the temporary preferences out of use before dir deletes their folder at the end of
        // the function.
        services().setPreferences(nullptr);
    }

    // A start with no session stored leaves the keychain closed; a sign-in
    // then opens it, and the next start finds the person.
    void signedInPersonFoundAfterAStartWithoutKeychain()
    {
        QTemporaryDir dir;
        services().setPreferences(std::make_shared<Preferences>(dir.filePath("preferences.ini")));
        // Left by an unrelated run: never read while nothing is marked.
        KeychainSecureStore keychain;
        // Had the start below read this entry, it would have restored a signed-in student, so the
        // guest found afterwards shows that the keychain stayed closed.
        QCOMPARE(keychainDone([&](auto done) { keychain.write("login_state", "true", std::move(done)); }), QString());

        std::optional<bool> started;
        // Nothing is marked and no earlier run is reported, so the third argument is false and the
        // start must not open the keychain.
        velmora::restoreSessionAndCheck({}, [&](bool s) { started = s; }, velmora::secureStoreMayHoldSession(false));
        QVERIFY(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
        QVERIFY(!*started);
        QVERIFY(!session().anyRole());
        auto* store = dynamic_cast<DeferredSecureStore*>(&services().secureStore());
        QVERIFY(store);
        // The deferred store exists, but no store has been opened behind it.
        QVERIFY(!store->opened());
        // The start itself records that nothing is stored. From then on the mark decides, even
        // when files of an earlier run are found.
        QCOMPARE(services().preferences().value("secure_store_used"), QVariant(false));

        // The sign-in's writes open the keychain and mark the preferences.
        for (const auto& [key, value] : QList<QPair<QString, QString>>{
                 {"login_state", "true"}, {"user_login_id", "1001"}, {"user_SeasonCode", "25-26"}})
            QCOMPARE(keychainDone([&](auto done) { services().secureStore().write(key, value, std::move(done)); }),
                     QString());
        // Those writes went through the store held by services() and not through the local
        // keychain object. That is what opened the same deferred store that was still closed
        // above.
        QVERIFY(dynamic_cast<BundledSecureStore*>(store->opened()));
        QCOMPARE(services().preferences().value("secure_store_used").toBool(), true);

        // The next start opens it and finds the student.
        session() = SessionValues();
        // Without this, the old answer would still be there and the wait below would end before
        // the second start had reported. The session was cleared for a like reason: what is found
        // next must come from the keychain.
        started.reset();
        // The files of an earlier run are reported as well this time, as they would be at a real
        // second start.
        QVERIFY(velmora::secureStoreMayHoldSession(true));
        velmora::restoreSessionAndCheck({}, [&](bool s) { started = s; }, velmora::secureStoreMayHoldSession(true));
        QVERIFY(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
        QVERIFY(*started);
        QVERIFY(session().loginState);
        // The id was written only through the sign-in's store, so finding it proves that the
        // second start read the keychain.
        QCOMPARE(session().userLoginId, QStringLiteral("1001"));
        services().setPreferences(nullptr);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestStartupRestore)
#include "tst_startuprestore.moc"
