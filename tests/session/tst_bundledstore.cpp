// The session kept as one secure-store entry: what reaches the keychain on
// restore, sign-in, switch and sign-out, the move from one entry per key,
// and failures of the keychain on the way.

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/Preferences.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SecureStoreTransaction.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Platform/BundledSecureStore.h"
#include "Services/Platform/KeychainSecureStore.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// Stands for the keychain: every call is one round trip, recorded as
// "read:key", "write:key" or "remove:key"; chosen calls fail.
class CountingKeychain final : public SecureStoreBackend {
public:
    // Holds the stored entries. The tests inspect and seed it directly, which leaves no trace in
    // calls and meets no injected failure.
    MemorySecureStore memory;
    // Kept in the order asked, failed calls included. start() clears it, so counts begin at the
    // latest start.
    QStringList calls;
    QSet<QString> failing;      // calls (as recorded) that fail
    QSet<QString> failingOnce;  // calls that fail the first time only

    // Consumes a one-time failure as it reports it: with "read:Level" in failingOnce, the first
    // such read fails and the second goes through. A call that is also in failing keeps its
    // one-time entry, as the right side is then not evaluated.
    bool fails(const QString& call)
    {
        return failing.contains(call) || failingOnce.remove(call);
    }

    void read(const QString& key, ReadCallback done) override
    {
        const QString call = QStringLiteral("read:") + key;
        calls.append(call);
        if (fails(call)) {
            // The failure is answered from the event loop, after read() has returned, so callers
            // have to cope with a late answer. One test compares this message to show that it
            // reaches the caller unchanged.
            QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt, QStringLiteral("keychain locked")); });
            return;
        }
        memory.read(key, std::move(done));
    }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        const QString call = QStringLiteral("write:") + key;
        calls.append(call);
        if (fails(call)) {
            // A refused write returns before memory is touched, so the value stored earlier stays
            // as it was.
            QTimer::singleShot(0, [done = std::move(done)] { done(false, QStringLiteral("keychain refused")); });
            return;
        }
        memory.write(key, value, std::move(done));
    }
    void remove(const QString& key, DoneCallback done) override
    {
        const QString call = QStringLiteral("remove:") + key;
        calls.append(call);
        if (fails(call)) {
            QTimer::singleShot(0, [done = std::move(done)] { done(false, QStringLiteral("keychain refused")); });
            return;
        }
        memory.remove(key, std::move(done));
    }
    // As the keychain does it: every key the application can store.
    void removeAll(DoneCallback done) override
    {
        // The count is set to the full number of keys before the first removal. Counting up inside
        // the loop would let an answer that comes at once reach zero and report completion early.
        // It is shared because answers may arrive after removeAll() has returned.
        auto pending = std::make_shared<qsizetype>(sessionkeys::allKeys().size());
        auto firstError = std::make_shared<QString>();
        for (const QString& key : sessionkeys::allKeys()) {
            // Goes through this class's own remove(), so each key is recorded and can be made to
            // fail.
            remove(key, [pending, firstError, done](bool ok, const QString& error) {
                if (!ok && firstError->isEmpty())
                    *firstError = error;
                // Only the last answer reports, once. One failed removal does not stop the others,
                // but it makes the whole result false, with the first error kept as the message.
                if (--*pending == 0 && done)
                    done(firstError->isEmpty(), *firstError);
            });
        }
    }

    // The colon is part of the match, so a kind has to be the whole word before it. The order of
    // the calls is kept, which lets tests compare complete lists.
    QStringList callsOf(const QString& kind) const
    {
        QStringList matching;
        for (const QString& call : calls) {
            if (call.startsWith(kind + QLatin1Char(':')))
                matching.append(call);
        }
        return matching;
    }
    // Seeds entries beside whatever is already stored. It bypasses write(), so seeding is neither
    // recorded nor refused, even when failures have been set up first.
    void put(const QHash<QString, QString>& values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            memory.write(it.key(), it.value(), [](bool, const QString&) {});
    }
};

using Pairs = QHash<QString, QString>;

// A signed-in student with a second one in slot 2.
Pairs twoStudents()
{
    // Fourteen entries. Slot 2 uses the same key names with a 2 appended. The Arabic names and the
    // embedded quotes make the bundle's text encoding prove that it keeps such characters.
    return {{"login_state", "true"}, {"admin_state", "false"}, {"student2", "true"},
            {"user_login_id", "101"}, {"user_login_email", "ali"}, {"user_SeasonCode", "S24"},
            {"user_login_fullname", "علي حسن"}, {"user_login_image", "ali.jpg"}, {"Level", "7"},
            {"Age", "2011"}, {"user_login_branch_id", "2"},
            {"user_login_id2", "102"}, {"user_login_fullname2", "سارة \"حسن\""}, {"Level2", "4"}};
}

// What restore makes of twoStudents.
void verifyTwoStudentsRestored()
{
    // A failed check in here returns from this helper only; the calling test function carries on
    // with its next line.
    const SessionValues& s = session();
    QVERIFY(s.loginState);
    QVERIFY(!s.adminState);
    QVERIFY(s.student2);
    QCOMPARE(s.userLoginId, QStringLiteral("101"));
    QCOMPARE(s.userLoginFullname, QStringLiteral("علي حسن"));
    // The season code is an optional, so a missing value would differ from an empty one.
    QCOMPARE(s.seasonCode, std::optional<QString>(QStringLiteral("S24")));
    QCOMPARE(s.userLevel, QStringLiteral("7"));
    QCOMPARE(s.branchId, QStringLiteral("2"));
    QCOMPARE(s.userLoginId2, QStringLiteral("102"));
    QCOMPARE(s.userLoginFullname2, QStringLiteral("سارة \"حسن\""));
}

// Turns the asynchronous restore into a plain call by running the event loop until the callback
// comes, for at most five seconds. False means that it never answered.
bool restoreNow()
{
    bool done = false;
    restoreSession([&] { done = true; });
    return QTest::qWaitFor([&] { return done; }, 5000);
}

// The return value says only that an answer came; success goes to ok. A refused write therefore
// returns true with *ok false, and on a timeout ok is left as the caller set it.
bool doneNow(const std::function<void(SecureStoreBackend::DoneCallback)>& call, bool* ok = nullptr)
{
    // Shared with the callback, so an answer that arrives after the timeout still has somewhere
    // valid to go.
    auto answered = std::make_shared<std::optional<bool>>();
    call([answered](bool success, const QString&) { *answered = success; });
    if (!QTest::qWaitFor([&] { return answered->has_value(); }, 5000))
        return false;
    if (ok)
        *ok = **answered;
    return true;
}

// Empty both when there is no bundle entry and when its text cannot be decoded. It looks into
// memory directly, so checking adds nothing to the recorded calls.
std::optional<Pairs> bundleIn(const CountingKeychain& keychain)
{
    const auto it = keychain.memory.values().constFind(BundledSecureStore::bundleKey());
    if (it == keychain.memory.values().cend())
        return std::nullopt;
    return BundledSecureStore::decode(*it);
}

// The former per-key entries still in the keychain.
Pairs formerIn(const CountingKeychain& keychain)
{
    // A copy, so taking the bundle entry out of it leaves the keychain as it is.
    Pairs former = keychain.memory.values();
    former.remove(BundledSecureStore::bundleKey());
    return former;
}

} // namespace

// Each test seeds m_keychain, sets up failures if it needs them, calls start() to put a bundle
// layer on top, and then checks the restored session, the stored entries and the recorded calls.
// Seeding comes before start() because the layer may read the keychain once and then work from
// what it has.
class TestBundledStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Outlives the stores built over it. Entries and pending failures carry over from one start()
    // to the next, while a store's own state does not.
    std::shared_ptr<CountingKeychain> m_keychain;

    // A new start: a new store over the same keychain.
    std::shared_ptr<BundledSecureStore> start()
    {
        m_keychain->calls.clear();
        auto store = std::make_shared<BundledSecureStore>(m_keychain, sessionkeys::allKeys());
        services().setSecureStore(store);
        // Emptied so that values seen after a restore must have come from the store and not from
        // an earlier step of the same test.
        session() = SessionValues();
        return store;
    }

private slots:
    void init()
    {
        // Runs before each test function and each data row, so no store, settings or preferences
        // of the previous one carry over.
        services().reset();
        AppSettings settings;
        settings.branches.insert(QStringLiteral("1"), BranchContact{QStringLiteral("a"), QStringLiteral("1")});
        // Branch 2 is the one stored for the test students. Branch 1 is the one a guest is
        // expected to end up with, so the two outcomes can be told apart.
        settings.branches.insert(QStringLiteral("2"), BranchContact{QStringLiteral("b"), QStringLiteral("2")});
        services().setSettings(settings);
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC)));
        QVERIFY(m_dir.isValid());
        const QString prefs = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        // The file is named after the test function, and all data rows of a function share that
        // name. Without the removal a row would start with the preferences of the row before.
        QFile::remove(prefs);
        services().setPreferences(std::make_shared<Preferences>(prefs));
        m_keychain = std::make_shared<CountingKeychain>();
    }
    void cleanupTestCase() { services().reset(); }

    void entryTextRoundTrips()
    {
        const Pairs values = twoStudents();
        QCOMPARE(BundledSecureStore::decode(BundledSecureStore::encode(values)), std::optional<Pairs>(values));
        QVERIFY(!BundledSecureStore::decode(QStringLiteral("not json")));
        QVERIFY(!BundledSecureStore::decode(QStringLiteral("[\"a\"]")));
        // Valid JSON, but the value is a boolean and not the string "true". One such value makes
        // the whole text undecodable; the key is not merely skipped.
        QVERIFY(!BundledSecureStore::decode(QStringLiteral("{\"login_state\":true}")));
    }

    // The same stored session, kept three ways, restores to the same values;
    // the bundle costs one keychain read.
    void restoreReads_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("expectedReads");  // null: not counted (per-key store)
        QTest::newRow("one entry per key, no bundle layer") << QStringLiteral("per-key") << QStringList();
        QTest::newRow("bundle") << QStringLiteral("bundle") << QStringList{QStringLiteral("read:session")};
        // The bundle entry is asked for first. When it is missing, every known key is read in the
        // order of allKeys(), including keys these students have no value for.
        QStringList migrationReads{QStringLiteral("read:session")};
        for (const QString& key : sessionkeys::allKeys())
            migrationReads.append(QStringLiteral("read:") + key);
        QTest::newRow("former layout under the bundle layer") << QStringLiteral("former") << migrationReads;
    }
    void restoreReads()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, expectedReads);
        if (layout == QLatin1String("bundle"))
            m_keychain->put({{BundledSecureStore::bundleKey(), BundledSecureStore::encode(twoStudents())}});
        else
            m_keychain->put(twoStudents());
        // Here the keychain itself is the store. start() cannot be used, as it would put the
        // bundle layer in between.
        if (layout == QLatin1String("per-key")) {
            services().setSecureStore(m_keychain);
            session() = SessionValues();
        } else {
            start();
        }
        QVERIFY(restoreNow());
        verifyTwoStudentsRestored();
        if (layout != QLatin1String("per-key"))
            QCOMPARE(m_keychain->callsOf(QStringLiteral("read")), expectedReads);
    }

    void migrationMovesTheFormerEntriesOnce()
    {
        m_keychain->put(twoStudents());
        start();
        QVERIFY(restoreNow());
        verifyTwoStudentsRestored();
        // Removing the former entries may still be under way when restore reports back, hence the
        // wait.
        QTRY_COMPARE(formerIn(*m_keychain), Pairs());
        QCOMPARE(bundleIn(*m_keychain), std::optional<Pairs>(twoStudents()));
        // Fourteen values were moved, yet only one write is allowed.
        QCOMPARE(m_keychain->callsOf(QStringLiteral("write")), QStringList{QStringLiteral("write:session")});

        // The next start reads the one entry only.
        start();
        QVERIFY(restoreNow());
        verifyTwoStudentsRestored();
        // Compares the complete list of calls, so a repeated write or removal would fail here as
        // well as an extra read.
        QCOMPARE(m_keychain->calls, QStringList{QStringLiteral("read:session")});
    }

    // A migration cut short never loses the session: this run works on what
    // is there, and a later start finishes the move or reads the entry.
    void interruptedMigration_data()
    {
        QTest::addColumn<QString>("failingCall");
        QTest::addColumn<bool>("bundleWritten");
        QTest::addColumn<Pairs>("formerLeft");
        // One unreadable key is enough to stop the move: nothing is written and all former entries
        // stay. The session still restores with level 7, so that key has to be read a second time.
        QTest::newRow("a former entry cannot be read") << QStringLiteral("read:Level") << false << twoStudents();
        // Former entries may be removed only after the bundle is stored. Removing them first would
        // leave no copy at all when this write fails.
        QTest::newRow("the entry cannot be written") << QStringLiteral("write:session") << false << twoStudents();
        // The bundle is already stored, so the run uses it, and just the one entry whose removal
        // failed is left behind.
        QTest::newRow("a former entry cannot be removed")
            << QStringLiteral("remove:user_login_id") << true << Pairs{{"user_login_id", "101"}};
    }
    void interruptedMigration()
    {
        QFETCH(QString, failingCall);
        QFETCH(bool, bundleWritten);
        QFETCH(Pairs, formerLeft);
        m_keychain->put(twoStudents());
        // A passing fault: the keychain answers again on the next call.
        m_keychain->failingOnce.insert(failingCall);
        auto store = start();
        QVERIFY(restoreNow());
        verifyTwoStudentsRestored();
        // Tells which layout this run works on. It is false in the last row even though a former
        // entry remains, because the bundle was written.
        QCOMPARE(store->usesFormerEntries(), !bundleWritten);
        QCOMPARE(bundleIn(*m_keychain).has_value(), bundleWritten);
        QCOMPARE(formerIn(*m_keychain), formerLeft);

        // A change this run is stored where this run keeps the session.
        bool ok = false;
        // Goes to the former entry "Level" in the first two rows and into the bundle in the last.
        // Level 7 becomes 8, and the next start has to find the 8 in either place.
        QVERIFY(doneNow([&](auto done) { store->write(QStringLiteral("Level"), QStringLiteral("8"), done); }, &ok));
        QVERIFY(ok);

        // The next start, with the keychain healthy again, finds the session
        // and the change.
        m_keychain->failing.clear();
        start();
        QVERIFY(restoreNow());
        QCOMPARE(session().userLoginId, QStringLiteral("101"));
        QCOMPARE(session().userLevel, QStringLiteral("8"));
        QCOMPARE(session().userLoginId2, QStringLiteral("102"));
        // For the first two rows the move happens only in this second start and may end after
        // restore does. The wait also guards the next line, which reads the bundle without
        // checking that it exists.
        QTRY_VERIFY(bundleIn(*m_keychain).has_value());
        QCOMPARE(bundleIn(*m_keychain)->value(QStringLiteral("Level")), QStringLiteral("8"));

        // Sign-out leaves nothing, left-over former entries included.
        bool removed = false;
        // The flag takes the reported result, so a failed removal shows up as a timeout of the
        // wait.
        SecureStorage().removeAll([&](bool done) { removed = done; });
        QTRY_VERIFY(removed);
        QCOMPARE(m_keychain->memory.values(), Pairs());
    }

    // A sign-in's and a switch's writes reach the keychain as one write.
    void changesAreOneWrite_data()
    {
        QTest::addColumn<bool>("viaTransaction");
        QTest::newRow("writes asked for in one turn") << false;
        QTest::newRow("a transaction of changes") << true;
    }
    void changesAreOneWrite()
    {
        QFETCH(bool, viaTransaction);
        m_keychain->put({{BundledSecureStore::bundleKey(), BundledSecureStore::encode(twoStudents())}});
        auto store = start();
        // The two students trade places: ids 101 and 102 and the names are swapped. A change
        // without a value means removal, as for Level2.
        const QList<StoreChange> changes{
            {QStringLiteral("user_login_id"), QStringLiteral("102")},
            {QStringLiteral("user_login_fullname"), QStringLiteral("سارة")},
            {QStringLiteral("user_login_id2"), QStringLiteral("101")},
            {QStringLiteral("user_login_fullname2"), QStringLiteral("علي حسن")},
            {QStringLiteral("Level2"), std::nullopt},
            {QStringLiteral("Level"), QStringLiteral("4")},
        };
        if (viaTransaction) {
            std::optional<StoreTransactionResult> result;
            writeStoreChanges(changes, [&](StoreTransactionResult r) { result = r; });
            QTRY_VERIFY(result.has_value());
            QVERIFY(result->ok);
        } else {
            int answered = 0;
            for (const StoreChange& change : changes) {
                // A failure adds 1000 so that it cannot be mistaken for success: five good answers
                // and one bad give 1005, never the expected 6.
                auto done = [&](bool ok, const QString&) { answered += ok ? 1 : 1000; };
                if (change.value)
                    store->write(change.key, *change.value, done);
                else
                    store->remove(change.key, done);
            }
            // All six requests were made without returning to the event loop, which is what allows
            // them to be gathered into one write. Each must still get its own answer.
            QTRY_COMPARE(answered, int(changes.size()));
        }
        QCOMPARE(m_keychain->callsOf(QStringLiteral("write")), QStringList{QStringLiteral("write:session")});
        // No restore ran before the changes, so the store has to read the entry itself. Otherwise
        // the single write would drop values that were not changed, such as Age.
        QCOMPARE(m_keychain->callsOf(QStringLiteral("read")), QStringList{QStringLiteral("read:session")});
        // Applies the same changes to a plain copy: Level goes from 7 to 4, Level2 disappears, and
        // thirteen entries remain.
        Pairs expected = twoStudents();
        for (const StoreChange& change : changes) {
            if (change.value)
                expected.insert(change.key, *change.value);
            else
                expected.remove(change.key);
        }
        QCOMPARE(bundleIn(*m_keychain), std::optional<Pairs>(expected));
    }

    // A refused write changes nothing, in the keychain or in what is read.
    void refusedWriteKeepsTheStoredSession()
    {
        m_keychain->put({{BundledSecureStore::bundleKey(), BundledSecureStore::encode(twoStudents())}});
        start();
        // Fails on every attempt, not just the first, so the old session cannot be kept by writing
        // it back.
        m_keychain->failing.insert(QStringLiteral("write:session"));
        std::optional<StoreTransactionResult> result;
        writeStoreChanges({{QStringLiteral("user_login_id"), QStringLiteral("999")},
                           {QStringLiteral("login_state"), std::nullopt}},
                          [&](StoreTransactionResult r) { result = r; });
        QTRY_VERIFY(result.has_value());
        QVERIFY(!result->ok);
        QVERIFY(result->restored);
        QCOMPARE(bundleIn(*m_keychain), std::optional<Pairs>(twoStudents()));
        // There is no new start() here, so the same store answers. Had it kept the refused changes
        // in its own state, the restore would show id 999 and no login state.
        session() = SessionValues();
        QVERIFY(restoreNow());
        verifyTwoStudentsRestored();
    }

    void signOutLeavesNothing_data()
    {
        QTest::addColumn<bool>("leftoverFormer");
        QTest::newRow("the entry") << false;
        QTest::newRow("the entry and a left-over former entry") << true;
    }
    void signOutLeavesNothing()
    {
        QFETCH(bool, leftoverFormer);
        m_keychain->put({{BundledSecureStore::bundleKey(), BundledSecureStore::encode(twoStudents())}});
        // Lies beside the bundle under a key the bundle does not contain, so sign-out cannot find
        // it by going through the bundle's own keys.
        if (leftoverFormer)
            m_keychain->put({{QStringLiteral("user_login_id3"), QStringLiteral("103")}});
        start();
        QVERIFY(restoreNow());
        bool removed = false;
        SecureStorage().removeAll([&](bool ok) { removed = ok; });
        QTRY_VERIFY(removed);
        QCOMPARE(m_keychain->memory.values(), Pairs());

        // Reads after it find nothing, without asking the keychain again.
        m_keychain->calls.clear();
        session() = SessionValues();
        QVERIFY(restoreNow());
        QVERIFY(!session().anyRole());
        QCOMPARE(m_keychain->calls, QStringList());
    }

    // A keychain that cannot be read: the reads report the error, restore
    // goes on as a guest and the entry is untouched; the next read asks again.
    void readErrorBehavesAsBefore_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("one entry per key, no bundle layer") << QStringLiteral("per-key");
        QTest::newRow("bundle") << QStringLiteral("bundle");
    }
    void readErrorBehavesAsBefore()
    {
        QFETCH(QString, layout);
        const bool bundled = layout == QLatin1String("bundle");
        if (bundled) {
            m_keychain->put({{BundledSecureStore::bundleKey(), BundledSecureStore::encode(twoStudents())}});
            m_keychain->failing.insert(QStringLiteral("read:session"));
            start();
        } else {
            m_keychain->put(twoStudents());
            // Without the bundle each key is a read of its own, so each has to be made to fail.
            for (const QString& key : sessionkeys::allKeys())
                m_keychain->failing.insert(QStringLiteral("read:") + key);
            services().setSecureStore(m_keychain);
            session() = SessionValues();
        }
        const Pairs before = m_keychain->memory.values();

        QString error;
        bool answered = false;
        SecureStorage().getValues({QStringLiteral("login_state"), QStringLiteral("user_login_id")},
                                  [&](QHash<QString, std::optional<QString>> values, const QString& e) {
                                      answered = true;
                                      error = e;
                                      // Holds for a key that is missing from the answer as well as
                                      // for one present without a value.
                                      QVERIFY(!values.value(QStringLiteral("login_state")));
                                  });
        QTRY_VERIFY(answered);
        QCOMPARE(error, QStringLiteral("keychain locked"));

        QVERIFY(restoreNow());
        QVERIFY(!session().anyRole());
        // The stored branch is 2; getting 1 shows that nothing of the stored session was used.
        QCOMPARE(session().branchId, QStringLiteral("1"));

        // A write while the session cannot be read is refused, not written
        // over what could not be read.
        if (bundled) {
            // Starts as true so that the false checked below can only come from the store's
            // answer.
            bool ok = true;
            QVERIFY(doneNow([](auto done) { services().secureStore().write(QStringLiteral("Level"), QStringLiteral("9"), done); }, &ok));
            QVERIFY(!ok);
        }
        QCOMPARE(m_keychain->memory.values(), before);

        // The same store is asked again without a new start, so it must not have remembered the
        // failed read as an empty session.
        m_keychain->failing.clear();
        QVERIFY(restoreNow());
        verifyTwoStudentsRestored();
    }

    // A guest who never stored a session: nothing reaches the keychain.
    void guestTouchesNoKeychain()
    {
        int opened = 0;
        auto keychain = m_keychain;
        // The bundle layer is built only when the opener is called, and the opener counts that.
        // The restore has to finish without ever calling it.
        auto deferred = std::make_shared<DeferredSecureStore>(
            [&opened, keychain](std::function<void(std::shared_ptr<SecureStoreBackend>)> done) {
                ++opened;
                done(std::make_shared<BundledSecureStore>(keychain, sessionkeys::allKeys()));
            },
            [](bool) {}, false);
        services().setSecureStore(deferred);
        session() = SessionValues();
        QVERIFY(restoreNow());
        QVERIFY(!session().anyRole());
        // Stricter than checking the calls alone: the store behind the deferred one is not even
        // created.
        QCOMPARE(opened, 0);
        QCOMPARE(m_keychain->calls, QStringList());
    }
};

// The moc output is included after the class because the Q_OBJECT class is declared in a .cpp and
// not in a header.
VELMORA_TEST_GUILESS_MAIN(TestBundledStore)
#include "tst_bundledstore.moc"
