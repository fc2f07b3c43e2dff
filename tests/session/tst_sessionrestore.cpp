// Start-up's restore of the session values from the secure store, and the
// slot lookup of the student switch.

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/Preferences.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Platform/BundledSecureStore.h"
#include "Services/Platform/KeychainSecureStore.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "Widget/SwitchStudentSlots.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// A memory store that records which keys were read and can refuse reads.
class RecordingStore final : public SecureStoreBackend {
public:
    // Answers in one of two ways: a key listed in failingKeys gets no value and the error
    // "locked", any other goes on to memory. Both ways leave the key in reads.
    void read(const QString& key, ReadCallback done) override
    {
        // Recorded before the refusal check, so a refused key counts as read too; findUserSuffix
        // relies on this when it expects three reads even with an unreadable slot.
        reads.append(key);
        if (failingKeys.contains(key)) {
            // The zero timer delivers the refusal from the event loop, after read has returned, so
            // a caller never gets this error inside its own call.
            QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt, QStringLiteral("locked")); });
            return;
        }
        memory.read(key, std::move(done));
    }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        memory.write(key, value, std::move(done));
    }
    void remove(const QString& key, DoneCallback done) override { memory.remove(key, std::move(done)); }
    void removeAll(DoneCallback done) override { memory.removeAll(std::move(done)); }

    // Public so that tests can seed it and look at its contents directly, without adding to reads
    // or meeting failingKeys.
    MemorySecureStore memory;
    QStringList reads;
    // Consulted by read alone; writes and removals of these keys still go through.
    QStringList failingKeys;
};

// Marks an optional without a value, so that in a comparison it stays different from an optional
// holding an empty text.
const QString None = QStringLiteral("<none>");

QString text(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}
QString text(const std::optional<QString>& value)
{
    return value.value_or(None);
}
QString text(const std::optional<int>& value)
{
    return value ? QString::number(*value) : None;
}

// Every value restore may write, by name, as text.
QHash<QString, QString> snapshot(const SessionValues& s)
{
    // The names on the left are the ones the expectedChanges column uses. A field left out here is
    // not compared by the restore test, so a new session value needs an entry to be covered.
    return {
        {"loginState", text(s.loginState)},
        {"adminState", text(s.adminState)},
        {"ownerState", text(s.ownerState)},
        {"staffState", text(s.staffState)},
        {"employeeState", text(s.employeeState)},
        {"branchId", s.branchId},
        {"theAddress", s.theAddress},
        {"thePhone", s.thePhone},
        {"student2", text(s.student2)},
        {"student3", text(s.student3)},
        {"userLoginId", s.userLoginId},
        {"userLoginEmail", s.userLoginEmail},
        {"seasonCode", text(s.seasonCode)},
        {"userLoginFullname", s.userLoginFullname},
        {"userLoginImage", s.userLoginImage},
        {"userLevel", s.userLevel},
        {"userBirthYear", s.userBirthYear},
        {"userAgeYears", text(s.userAgeYears)},
        {"userLoginId2", s.userLoginId2},
        {"userLoginFullname2", s.userLoginFullname2},
        {"userLevel2", s.userLevel2},
        {"userLoginId3", s.userLoginId3},
        {"userLoginFullname3", s.userLoginFullname3},
        {"userLevel3", s.userLevel3},
        {"lang", s.lang},
    };
}

using Pairs = QHash<QString, QString>;

// The two contacts differ in both address and phone, so a test can tell which branch's contact
// ended up in the session.
const BranchContact Branch1{QStringLiteral("شارع الربيع ١"), QStringLiteral("0750 111 1111")};
const BranchContact Branch2{QStringLiteral("حي السلام ٢"), QStringLiteral("0750 222 2222")};

// Every key that only a signed-in student's restore reads.
QStringList studentOnlyKeys()
{
    using namespace sessionkeys;
    // Slot 1's keys without a suffix are left out, because a staff restore reads those as well;
    // restore_data adds them where a guest is expected.
    QStringList keys{Student2, Student3, Level, Age};
    // Each base gives one key for slot 2 and one for slot 3: a base "user_login_id" would become
    // "user_login_id2" and "user_login_id3".
    for (const QString& suffix : {QStringLiteral("2"), QStringLiteral("3")}) {
        for (const QString& base : slotKeyBases())
            keys.append(base + suffix);
    }
    return keys;
}

} // namespace

// Most tests here are table-driven: a _data slot lists the rows and the slot of the same name runs
// once for each. Everything asynchronous is awaited with QTRY macros, which turn the event loop
// until the callback has come or the time is up.
class TestSessionRestore : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingStore> m_store;
    // One directory serves the whole run, so files in it outlive a single row; init has to clear
    // what it reuses.
    QTemporaryDir m_dir;

    // Seeds the store behind the recorder's back: the pairs go straight to memory, so reads stays
    // empty until the code under test asks for something.
    void store(const Pairs& pairs)
    {
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
            m_store->memory.write(it.key(), it.value(), [](bool, const QString&) {});
    }

private slots:
    // Qt Test calls this before each test function and again before each of its data rows, so no
    // row sees another's store, clock, settings or preferences.
    void init()
    {
        // Comes first, so that it clears the previous row's services and not the ones installed
        // below.
        services().reset();
        AppSettings settings;
        settings.branches.insert(QStringLiteral("1"), Branch1);
        settings.branches.insert(QStringLiteral("2"), Branch2);
        services().setSettings(settings);
        // 22:30 UTC on the last day of 2024 is already 2025 on the local
        // clock of the tests (UTC+3): the age uses the local year.
        services().setClock(std::make_shared<FixedClock>(
            QDateTime(QDate(2024, 12, 31), QTime(22, 30), Qt::UTC)));
        QVERIFY(m_dir.isValid());
        const QString prefs = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        // currentTestFunction gives the same name for all rows of one test, so they share this
        // path. Without the removal, the "en" saved by the three-slot row would still be there for
        // the next row, which sets no language.
        QFile::remove(prefs);
        services().setPreferences(std::make_shared<Preferences>(prefs));
        // The test keeps its own pointer to the store it hands over, which lets it seed values,
        // refuse keys and inspect reads while the services use the same object.
        m_store = std::make_shared<RecordingStore>();
        services().setSecureStore(m_store);
    }
    // init resets only ahead of a row, so the services of the last row need this final reset.
    void cleanupTestCase() { services().reset(); }

    void restore_data()
    {
        QTest::addColumn<Pairs>("stored");
        // Keys whose reads the store refuses, even when stored holds a value for them.
        QTest::addColumn<QStringList>("unreadable");
        // A null string means that no preference is saved at all.
        QTest::addColumn<QString>("langPreference");
        QTest::addColumn<Pairs>("expectedChanges");  // from a guest's values
        // Keys that must not even be asked for; a value that is read and then ignored fails the
        // row as well.
        QTest::addColumn<QStringList>("neverRead");

        // What remains unread when no role flag is "true". The role flags and the branch id are
        // missing from the list because restore needs them for a guest too.
        const QStringList allButFirstStage = studentOnlyKeys() + QStringList{
            "user_login_id", "user_login_email", "user_SeasonCode", "user_login_fullname", "user_login_image"};

        QTest::newRow("empty store: a guest") << Pairs{} << QStringList{} << QString() << Pairs{}
                                              << allButFirstStage;

        // init registers contacts for branches 1 and 2 only. The id still changes to "3", while
        // address and phone stay as they were.
        QTest::newRow("branch 3 keeps branch 1's contact")
            << Pairs{{"user_login_branch_id", "3"}} << QStringList{} << QString()
            << Pairs{{"branchId", "3"}} << allButFirstStage;

        QTest::newRow("branch 2 takes its contact")
            << Pairs{{"user_login_branch_id", "2"}} << QStringList{} << QString()
            << Pairs{{"branchId", "2"}, {"theAddress", Branch2.address}, {"thePhone", Branch2.phone}}
            << allButFirstStage;

        // The flag must match exactly: a capital letter, a "1" or a leading space makes it false.
        // The stored user_login_id is there to show that it stays unread without a role.
        QTest::newRow("flags other than \"true\" are false")
            << Pairs{{"login_state", "True"}, {"admin_state", "1"}, {"owner_state", "yes"},
                     {"staff_state", "false"}, {"employee_state", " true"}, {"user_login_id", "77"}}
            << QStringList{} << QString() << Pairs{} << allButFirstStage;

        // Level, Age, student2 and user_login_id2 are stored on purpose although staff have no use
        // for them: they are absent from the expected changes and must not be read.
        QTest::newRow("staff: slot 1 only, students not read")
            << Pairs{{"admin_state", "true"}, {"login_state", "false"}, {"user_login_id", "900"},
                     {"user_login_email", "admin.one"}, {"user_SeasonCode", "S25"},
                     {"user_login_fullname", "مدير المدرسة"}, {"user_login_image", "a.png"},
                     {"user_login_branch_id", "2"}, {"Level", "5"}, {"Age", "1980"},
                     {"student2", "true"}, {"user_login_id2", "12"}}
            << QStringList{} << QString()
            << Pairs{{"adminState", "true"}, {"userLoginId", "900"}, {"userLoginEmail", "admin.one"},
                     {"seasonCode", "S25"}, {"userLoginFullname", "مدير المدرسة"}, {"userLoginImage", "a.png"},
                     {"branchId", "2"}, {"theAddress", Branch2.address}, {"thePhone", Branch2.phone}}
            << studentOnlyKeys();

        // Only the two flags are listed as changes, so each account field must still equal the
        // guest's value.
        QTest::newRow("staff without stored account: \"null\" texts")
            << Pairs{{"employee_state", "true"}, {"owner_state", "true"}} << QStringList{} << QString()
            << Pairs{{"employeeState", "true"}, {"ownerState", "true"}} << studentOnlyKeys();

        // The age follows from the clock set in init: local year 2025 minus 2011 gives 14. The
        // stored branch "1" is not among the changes because it equals the guest's own. Email and
        // age of slot 2 are stored but must stay unread.
        QTest::newRow("student with three slots")
            << Pairs{{"login_state", "true"}, {"student2", "true"}, {"student3", "true"},
                     {"user_login_id", "101"}, {"user_login_email", "ali"}, {"user_SeasonCode", "S24"},
                     {"user_login_fullname", "علي حسن"}, {"user_login_image", "ali.jpg"}, {"Level", "7"},
                     {"Age", "2011"}, {"user_login_branch_id", "1"},
                     {"user_login_id2", "102"}, {"user_login_fullname2", "سارة حسن"}, {"Level2", "4"},
                     {"user_login_email2", "sara"}, {"Age2", "2015"},
                     {"user_login_id3", "103"}, {"user_login_fullname3", "Omar"}, {"Level3", "1"}}
            << QStringList{} << QStringLiteral("en")
            << Pairs{{"loginState", "true"}, {"student2", "true"}, {"student3", "true"},
                     {"userLoginId", "101"}, {"userLoginEmail", "ali"}, {"seasonCode", "S24"},
                     {"userLoginFullname", "علي حسن"}, {"userLoginImage", "ali.jpg"}, {"userLevel", "7"},
                     {"userBirthYear", "2011"}, {"userAgeYears", "14"},
                     {"userLoginId2", "102"}, {"userLoginFullname2", "سارة حسن"}, {"userLevel2", "4"},
                     {"userLoginId3", "103"}, {"userLoginFullname3", "Omar"}, {"userLevel3", "1"},
                     {"lang", "en"}}
            << QStringList{"user_login_email2", "Age2", "user_login_email3", "user_login_branch_id2"};

        // Slot 3 is filled although student3 is not stored, so the flag does not decide whether
        // the slot's values are restored. With no Age stored, 15 is the age that a birth year of
        // 2010 gives in 2025.
        QTest::newRow("student: absent optional keys")
            << Pairs{{"login_state", "true"}, {"user_login_id", "101"}, {"user_login_id3", "103"}}
            << QStringList{} << QString()
            << Pairs{{"loginState", "true"}, {"userLoginId", "101"}, {"userAgeYears", "15"},
                     {"userLoginId3", "103"}}
            << QStringList{};

        // Without an id the rest of slot 1 is ignored: the stored Age of 2000 would give 25, but
        // 15 is expected, and email and Level do not appear either. Slot 2 is judged on its own
        // id, and its missing name becomes the text "null".
        QTest::newRow("student without user_login_id keeps slot-1 defaults")
            << Pairs{{"login_state", "true"}, {"student2", "true"}, {"user_login_email", "ghost"},
                     {"Age", "2000"}, {"Level", "9"}, {"user_login_id2", "102"}, {"Level2", "3"}}
            << QStringList{} << QString()
            << Pairs{{"loginState", "true"}, {"student2", "true"}, {"userAgeYears", "15"},
                     {"userLoginId2", "102"}, {"userLoginFullname2", "null"}, {"userLevel2", "3"}}
            << QStringList{};

        // The text is kept as the birth year although it cannot be counted with; userAgeYears is
        // not listed, so it must stay as the guest has it.
        QTest::newRow("birth year not a whole number: no age")
            << Pairs{{"login_state", "true"}, {"user_login_id", "101"}, {"Age", "abc"}}
            << QStringList{} << QString()
            << Pairs{{"loginState", "true"}, {"userLoginId", "101"}, {"userBirthYear", "abc"}}
            << QStringList{};

        // Branch "2" is stored but refused, so branch id, address and phone all remain those of
        // branch 1. The refusals do not stop the other keys from being restored.
        QTest::newRow("unreadable keys count as absent")
            << Pairs{{"login_state", "true"}, {"user_login_id", "101"}, {"user_login_fullname", "Ali"},
                     {"user_login_branch_id", "2"}}
            << QStringList{"user_login_fullname", "user_login_branch_id"} << QStringLiteral("ar")
            << Pairs{{"loginState", "true"}, {"userLoginId", "101"}, {"userAgeYears", "15"}}
            << QStringList{};

        // The flag is stored as "true", but a refused read counts as false, so the user id next to
        // it is not read either.
        QTest::newRow("unreadable role flag: a guest")
            << Pairs{{"login_state", "true"}, {"user_login_id", "101"}} << QStringList{"login_state"}
            << QString() << Pairs{} << allButFirstStage;
    }
    void restore()
    {
        QFETCH(Pairs, stored);
        QFETCH(QStringList, unreadable);
        QFETCH(QString, langPreference);
        QFETCH(Pairs, expectedChanges);
        QFETCH(QStringList, neverRead);

        store(stored);
        // Set after seeding and before restoreSession, since the store checks the list at the
        // moment of each read.
        m_store->failingKeys = unreadable;
        if (!langPreference.isNull())
            services().preferences().setValue(QStringLiteral("lang"), langPreference);

        // A guest's values with branch 1's contact, which every run starts with.
        SessionValues guest;
        guest.theAddress = Branch1.address;
        guest.thePhone = Branch1.phone;
        Pairs expected = snapshot(guest);
        for (auto it = expectedChanges.cbegin(); it != expectedChanges.cend(); ++it) {
            // A mistyped name in a row stops here; the insert below would otherwise add an entry
            // that no session value stands behind.
            QVERIFY2(expected.contains(it.key()), qPrintable(it.key()));
            expected.insert(it.key(), it.value());
        }

        int completions = 0;
        restoreSession([&completions] { ++completions; });
        QCOMPARE(completions, 0);  // the store answers later
        QTRY_COMPARE(completions, 1);

        const Pairs actual = snapshot(session());
        // Goes through the whole snapshot, not just the listed changes, so a value that restore
        // alters unexpectedly fails the row too.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(actual.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(it.key(), actual.value(it.key()), it.value())));
        for (const QString& key : neverRead)
            QVERIFY2(!m_store->reads.contains(key), qPrintable(key + QStringLiteral(" was read")));
        // Restore only reads.
        QCOMPARE(m_store->memory.values().size(), stored.size());
    }

    // With no keychain answering, start-up keeps the session in memory and
    // says so; nothing is written anywhere else.
    void startUpFallsBackToMemoryWithoutKeychain()
    {
        // Takes out the store from init, so the one examined at the end can only come from
        // installSecureStore.
        services().setSecureStore(nullptr);
        std::chrono::milliseconds askedTimeout{};
        // Stands in for the keychain check: it notes the timeout it was given and answers "not
        // available" from the event loop.
        const SecureStoreProbe noKeychain = [&](KeychainSecureStore::ProbeCallback answer,
                                                std::chrono::milliseconds timeout) {
            askedTimeout = timeout;
            QTimer::singleShot(0, [answer] { answer(false, QStringLiteral("no daemon")); });
        };
        // Has to be registered before the warning appears. It is also a check: Qt Test fails the
        // function if no matching message arrives, and the pattern requires the probe's reason in
        // it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^No keychain is available \\(no daemon\\).*memory")));
        // Stays empty until the callback runs, which keeps "no answer yet" apart from the answer
        // false that this test expects.
        std::optional<bool> keychain;
        installSecureStore([&](bool usesKeychain) { keychain = usesKeychain; }, std::chrono::milliseconds(1234),
                           noKeychain);
        QTRY_VERIFY(keychain.has_value());
        QVERIFY(!*keychain);
        QCOMPARE(askedTimeout.count(), 1234);
        QVERIFY(dynamic_cast<MemorySecureStore*>(&services().secureStore()));
    }

    void startUpUsesTheKeychainWhenItAnswers()
    {
        std::optional<bool> keychain;
        // The probe reports success by itself, so the test needs no real keychain on the machine.
        installSecureStore([&](bool usesKeychain) { keychain = usesKeychain; }, std::chrono::seconds(5),
                           [](KeychainSecureStore::ProbeCallback answer, std::chrono::milliseconds) {
                               QTimer::singleShot(0, [answer] { answer(true, QString()); });
                           });
        QTRY_VERIFY(keychain.has_value());
        QVERIFY(*keychain);
        // Only the store objects are made here; nothing is read or written.
        // The keychain sits under the layer keeping the session in one entry.
        auto* bundled = dynamic_cast<BundledSecureStore*>(&services().secureStore());
        // QVERIFY leaves the function on failure, so the null pointer of a failed cast is not used
        // on the next line.
        QVERIFY(bundled);
        auto* store = dynamic_cast<KeychainSecureStore*>(&bundled->entries());
        QVERIFY(store);
        QCOMPARE(store->service(), QStringLiteral("velmora"));
    }

    // Without a stored session the keychain is not opened: reads find
    // nothing and removals succeed. The first write marks the preferences,
    // then opens the store once; what was asked meanwhile runs on it in order.
    void deferredStoreOpensWithTheFirstWrite_data()
    {
        QTest::addColumn<bool>("markedStored");
        QTest::newRow("never stored") << false;
        QTest::newRow("marked, opened at start") << true;
    }
    void deferredStoreOpensWithTheFirstWrite()
    {
        QFETCH(bool, markedStored);
        // A recording store, so that the test can prove the unmarked row never reached it with a
        // read.
        auto backing = std::make_shared<RecordingStore>();
        // Holds a value in both rows. If the unmarked store asked it after all, the read below
        // would find "true" where nothing is expected.
        backing->memory.write(QStringLiteral("login_state"), QStringLiteral("true"), [](bool, const QString&) {});
        int opens = 0;
        QStringList events;
        // Hands over the backing store only on a later turn of the event loop, leaving a gap in
        // which requests have to wait. The timer's copy of the shared pointer keeps the store
        // alive until then.
        DeferredSecureStore::Opener opener = [&](std::function<void(std::shared_ptr<SecureStoreBackend>)> opened) {
            ++opens;
            events.append(QStringLiteral("open"));
            QTimer::singleShot(0, [opened, backing] { opened(backing); });
        };
        // Changes of the mark go into the same list as the openings, so one comparison checks both
        // what happened and in which order.
        DeferredSecureStore store(opener, [&](bool stored) { events.append(stored ? "stored" : "emptied"); },
                                  markedStored);
        // A store marked as holding a session is opened explicitly and awaited before it is used;
        // the unmarked one is left closed.
        if (markedStored) {
            bool open = false;
            store.open([&] { open = true; });
            QTRY_VERIFY(open);
            QCOMPARE(store.opened(), backing.get());
        }

        // Two levels: the outer optional says whether the read has answered, the inner one whether
        // it found a value.
        std::optional<std::optional<QString>> before;
        store.read(QStringLiteral("login_state"), [&](std::optional<QString> v, const QString&) { before = v; });
        std::optional<bool> removed;
        // Issued without waiting for the read. In the marked row the read must still return
        // "true", so the removal may not overtake it.
        store.removeAll([&](bool ok, const QString&) { removed = ok; });
        QTRY_VERIFY(before.has_value() && removed.has_value());
        QVERIFY(*removed);
        if (!markedStored) {
            // Known empty: the keychain was never asked.
            QCOMPARE(opens, 0);
            QVERIFY(!store.opened());
            QVERIFY(!before->has_value());
            QVERIFY(backing->reads.isEmpty());
            QVERIFY(events.isEmpty());
        } else {
            QCOMPARE(*before, std::optional<QString>(QStringLiteral("true")));
            // "open" comes from the explicit opening and "emptied" from the removal. Opening a
            // store that is already marked does not mark it again.
            QCOMPARE(events, QStringList({"open", "emptied"}));
            // Leaves only the events of the following write for the next comparison.
            events.clear();
        }

        std::optional<bool> written;
        store.write(QStringLiteral("user_login_id"), QStringLiteral("1001"), [&](bool ok, const QString&) { written = ok; });
        std::optional<std::optional<QString>> after;
        // Asked while the write may still be waiting for the store to open; it must find 1001 all
        // the same, so waiting requests keep their order.
        store.read(QStringLiteral("user_login_id"), [&](std::optional<QString> v, const QString&) { after = v; });
        QTRY_VERIFY(written.has_value() && after.has_value());
        QVERIFY(*written);
        QCOMPARE(*after, std::optional<QString>(QStringLiteral("1001")));
        // One opening in both rows: by the write when unmarked, by the explicit open when marked.
        QCOMPARE(opens, 1);
        QCOMPARE(store.opened(), backing.get());
        // Marked before the keychain is even opened.
        QCOMPARE(events, markedStored ? QStringList({"stored"}) : QStringList({"stored", "open"}));

        // Emptied, then written again at once: the mark stays.
        events.clear();
        std::optional<bool> emptied;
        // The write below is issued before this removal has answered, so when the removal
        // completes the store is no longer meant to be empty.
        store.removeAll([&](bool ok, const QString&) { emptied = ok; });
        store.write(QStringLiteral("login_state"), QStringLiteral("true"), [](bool, const QString&) {});
        QTRY_VERIFY(emptied.has_value());
        // No "emptied" may appear, as it would leave the preferences claiming an empty store while
        // a value is in it. No second "stored" is expected either, since the mark never went away.
        QVERIFY(events.isEmpty());
        // Shows that the write ran after the removal; in the opposite order the value would be
        // gone.
        QCOMPARE(backing->memory.values().value(QStringLiteral("login_state")), QStringLiteral("true"));
    }

    void ageUsesTheLocalYear_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("birthYear");
        QTest::addColumn<int>("age");  // -1: none
        // Three hours ahead of UTC it is already 01:30 on 1 January 2025, so 2025 - 2010 = 15.
        QTest::newRow("local new year") << QDateTime(QDate(2024, 12, 31), QTime(22, 30), Qt::UTC) << "2010" << 15;
        // The local time is 23:00 on 31 December 2024, so the same birth year gives 2024 - 2010 =
        // 14.
        QTest::newRow("still the old year") << QDateTime(QDate(2024, 12, 31), QTime(20, 0), Qt::UTC) << "2010" << 14;
        // The spaces are ignored: 2030 - 2012 = 18.
        QTest::newRow("spaces around") << QDateTime(QDate(2030, 6, 1), QTime(9, 0), Qt::UTC) << " 2012 " << 18;
        QTest::newRow("empty (after log-out)") << QDateTime(QDate(2030, 6, 1), QTime(9, 0), Qt::UTC) << "" << -1;
        // Not cut down to 2010, which would give an age of 20.
        QTest::newRow("decimal") << QDateTime(QDate(2030, 6, 1), QTime(9, 0), Qt::UTC) << "2010.5" << -1;
        QTest::newRow("\"null\"") << QDateTime(QDate(2030, 6, 1), QTime(9, 0), Qt::UTC) << "null" << -1;
    }
    void ageUsesTheLocalYear()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, birthYear);
        QFETCH(int, age);
        // Replaces the clock from init, so that each row brings its own moment.
        services().setClock(std::make_shared<FixedClock>(now));
        const std::optional<int> actual = userAgeYearsFor(birthYear);
        // Translates the table's -1 into "no value"; the age itself is compared only when one is
        // expected, because an empty optional must not be dereferenced.
        QCOMPARE(actual.has_value(), age >= 0);
        if (age >= 0)
            QCOMPARE(*actual, age);
    }

    void findUserSuffix_data()
    {
        QTest::addColumn<Pairs>("stored");
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("expected");  // None: no slot

        const Pairs three{{"user_login_id", "101"}, {"user_login_id2", "102"}, {"user_login_id3", "103"}};
        QTest::newRow("slot 1") << three << QStringList{} << "101" << "";
        QTest::newRow("slot 2") << three << QStringList{} << "102" << "2";
        QTest::newRow("slot 3") << three << QStringList{} << "103" << "3";
        QTest::newRow("unknown id") << three << QStringList{} << "999" << None;
        // No slot is filled here, and an absent id must not be taken for a match with the text
        // "null".
        QTest::newRow("the guest id \"null\"") << Pairs{} << QStringList{} << "null" << None;
        QTest::newRow("empty store, empty id") << Pairs{} << QStringList{} << "" << None;
        // Slots 2 and 3 hold the same id and the lower one is returned; the absent slot 1 does not
        // end the search.
        QTest::newRow("first slot wins")
            << Pairs{{"user_login_id2", "5"}, {"user_login_id3", "5"}} << QStringList{} << "5" << "2";
        // The gap at slot 2 must not end the search before slot 3.
        QTest::newRow("slot 3 with slot 2 free")
            << Pairs{{"user_login_id", "1"}, {"user_login_id3", "3"}} << QStringList{} << "3" << "3";
        // The id sits in slot 3, which can be read, yet the refused slot 1 makes the whole answer
        // "no slot".
        QTest::newRow("an unreadable slot: unknown") << three << QStringList{"user_login_id"} << "103" << None;
    }
    // This slot has the same name as the function it tests, so the call below needs the leading ::
    // to reach the global one.
    void findUserSuffix()
    {
        QFETCH(Pairs, stored);
        QFETCH(QStringList, unreadable);
        QFETCH(QString, userId);
        QFETCH(QString, expected);
        store(stored);
        m_store->failingKeys = unreadable;

        int answers = 0;
        std::optional<QString> suffix;
        ::findUserSuffix(userId, [&](std::optional<QString> found) {
            ++answers;
            suffix = found;
        });
        QTRY_COMPARE(answers, 1);
        QCOMPARE(text(suffix), expected);
        // All three slots are read in each row, even when slot 1 already matches or is refused.
        // The count starts at zero because init creates a new store for every row.
        QCOMPARE(m_store->reads.size(), 3);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it; without that the meta-object would be undefined at link time.
VELMORA_TEST_GUILESS_MAIN(TestSessionRestore)
#include "tst_sessionrestore.moc"
