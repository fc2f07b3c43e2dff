// The keychain-backed secure store against a real Secret Service. Runs
// through with-keyring.sh, which gives it a private D-Bus session with an
// unlocked keyring of its own.

#include "FixtureStarted.h"
#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Platform/BundledSecureStore.h"
#include "Services/Platform/KeychainSecureStore.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Differs from the application's own service name, "velmora", so entries written by these tests
// are kept apart from it.
const QString TestService = QStringLiteral("velmora-test");

// Keeps three outcomes apart: no answer, an answer with an error, and an answer without one. In
// the last case an empty value means that the key is absent.
struct ReadResult {
    bool answered = false;
    std::optional<QString> value;
    QString error;
};

// Turns the asynchronous read into a blocking one by running the event loop for up to 10 seconds.
ReadResult readNow(SecureStoreBackend& store, const QString& key)
{
    // Shared with the callback, because an answer may come after the wait has given up and this
    // function has returned. A local captured by reference would be gone by then.
    auto result = std::make_shared<ReadResult>();
    store.read(key, [result](std::optional<QString> value, const QString& error) {
        result->answered = true;
        result->value = std::move(value);
        result->error = error;
    });
    // An unanswered read shows as answered == false in the caller's checks.
    (void)QTest::qWaitFor([&] { return result->answered; }, 10000);
    return *result;
}

// Empty when done without error; "no answer" when the store never answered.
template <class Call>
QString doneNow(Call call)
{
    // Shared with the callback for the same reason as in readNow: a late answer must still have
    // somewhere to write.
    auto answered = std::make_shared<bool>(false);
    auto error = std::make_shared<QString>();
    call([answered, error](bool ok, const QString& message) {
        *answered = true;
        *error = ok ? QString() : (message.isEmpty() ? QStringLiteral("failed without a message") : message);
    });
    // Without this text a store that never answered would return the empty string, which means
    // success.
    if (!QTest::qWaitFor([&] { return *answered; }, 10000))
        return QStringLiteral("no answer");
    return *error;
}

// Returns what doneNow returns, so callers compare with an empty QString and a failure prints the
// store's message. Capturing by reference is enough, since doneNow runs the lambda before it
// returns.
QString writeNow(SecureStoreBackend& store, const QString& key, const QString& value)
{
    return doneNow([&](SecureStoreBackend::DoneCallback done) { store.write(key, value, std::move(done)); });
}

} // namespace

// Each test starts from an empty store for TestService, then writes through m_store and often
// reads through a second instance, so that the value must come from the keychain and not from
// memory. The later tests put the application's layers, SecureStorage and BundledSecureStore, on
// top of the same service.
class TestSecureStore : public QObject {
    Q_OBJECT

    std::unique_ptr<KeychainSecureStore> m_store;

private slots:
    // The keyring check has to come first: init() deletes entries, and the last test installs a
    // store under the application's real service name.
    void initTestCase()
    {
        // Never the user's own keyring.
        REQUIRE_STARTED(!qEnvironmentVariableIsEmpty("VELMORA_PRIVATE_KEYRING"),
                        "the private keyring of tests/support/with-keyring.sh (run through ctest)");
        bool answered = false;
        bool available = false;
        QString error;
        KeychainSecureStore::probe(
            [&](bool ok, const QString& message) {
                answered = true;
                available = ok;
                error = message;
            },
            10s, TestService);
        // Waits longer than the 10 seconds given to the probe, so a probe that times out can still
        // report its own error for the message below.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 15000);
        QVERIFY2(available, qPrintable(QStringLiteral("the Secret Service of the private bus did not start: ") + error));
    }

    // Entries outlive the store object, so a new instance isn't enough: what an earlier test or
    // row left must be removed as well.
    void init()
    {
        m_store = std::make_unique<KeychainSecureStore>(TestService);
        QCOMPARE(doneNow([&](auto done) { m_store->removeAll(std::move(done)); }), QString());
    }
    void cleanup() { m_store.reset(); }

    void writeThenRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("id") << QStringLiteral("user_login_id") << QStringLiteral("101");
        QTest::newRow("arabic name, slot 2") << QStringLiteral("user_login_fullname2") << QStringLiteral("سارة حسن");
        // An empty text is a stored value, not an absent key. The has_value() check in the test
        // tells the two apart.
        QTest::newRow("empty text") << QStringLiteral("user_login_image") << QString();
    }
    void writeThenRead()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(writeNow(*m_store, key, value), QString());
        const ReadResult read = readNow(*m_store, key);
        // Checked before the rest, because an unanswered read also has no error and no value, and
        // would look like an absent key.
        QVERIFY(read.answered);
        QCOMPARE(read.error, QString());
        QVERIFY(read.value.has_value());
        QCOMPARE(*read.value, value);
    }

    void overwriteKeepsTheLastValue()
    {
        QCOMPARE(writeNow(*m_store, QStringLiteral("Level"), QStringLiteral("3")), QString());
        QCOMPARE(writeNow(*m_store, QStringLiteral("Level"), QStringLiteral("4")), QString());
        // An unanswered or failed read leaves the value empty, so comparing the whole optional
        // catches those too.
        QCOMPARE(readNow(*m_store, QStringLiteral("Level")).value, std::optional<QString>(QStringLiteral("4")));
    }

    void absentKeyIsNoneWithoutError()
    {
        const ReadResult read = readNow(*m_store, QStringLiteral("user_login_id3"));
        // Needed here above all: without it a store that never answered would pass the two checks
        // below.
        QVERIFY(read.answered);
        QCOMPARE(read.error, QString());
        QVERIFY(!read.value.has_value());
    }

    void removeDeletesOneKey()
    {
        QCOMPARE(writeNow(*m_store, QStringLiteral("student2"), QStringLiteral("true")), QString());
        // The second key is there to show that removing one entry leaves its neighbour alone.
        QCOMPARE(writeNow(*m_store, QStringLiteral("student3"), QStringLiteral("true")), QString());
        QCOMPARE(doneNow([&](auto done) { m_store->remove(QStringLiteral("student2"), std::move(done)); }), QString());
        QVERIFY(!readNow(*m_store, QStringLiteral("student2")).value);
        QCOMPARE(readNow(*m_store, QStringLiteral("student3")).value, std::optional<QString>(QStringLiteral("true")));
        // Removing what is not there is not a failure.
        QCOMPARE(doneNow([&](auto done) { m_store->remove(QStringLiteral("student2"), std::move(done)); }), QString());
    }

    void valuesSurviveANewInstance()
    {
        QCOMPARE(writeNow(*m_store, QStringLiteral("user_login_id"), QStringLiteral("101")), QString());
        QCOMPARE(writeNow(*m_store, QStringLiteral("login_state"), QStringLiteral("true")), QString());
        // The first instance is destroyed before the second is made, so nothing it held in memory
        // can answer the reads.
        m_store.reset();

        KeychainSecureStore restarted(TestService);
        QCOMPARE(readNow(restarted, QStringLiteral("user_login_id")).value,
                 std::optional<QString>(QStringLiteral("101")));
        QCOMPARE(readNow(restarted, QStringLiteral("login_state")).value,
                 std::optional<QString>(QStringLiteral("true")));

        // Another service name is another store.
        KeychainSecureStore other(TestService + QStringLiteral("-other"));
        QVERIFY(!readNow(other, QStringLiteral("user_login_id")).value);
    }

    void removeAllEmptiesEveryApplicationKey()
    {
        // Every key the application can store, written by an earlier run...
        {
            // The scope ends this instance before the removal. m_store never wrote these keys
            // itself, so it can't rely on remembering its own writes to find them.
            KeychainSecureStore earlier(TestService);
            for (const QString& key : sessionkeys::allKeys())
                QCOMPARE(writeNow(earlier, key, QStringLiteral("v-") + key), QString());
        }
        // ...and a key outside that list written by this one.
        const QString extra = QStringLiteral("extra_key");
        QCOMPARE(writeNow(*m_store, extra, QStringLiteral("x")), QString());
        // Shows that the earlier instance's entries can be seen through m_store; otherwise their
        // absence later would prove nothing.
        QCOMPARE(readNow(*m_store, QStringLiteral("user_login_branch_name3")).value,
                 std::optional<QString>(QStringLiteral("v-user_login_branch_name3")));

        QCOMPARE(doneNow([&](auto done) { m_store->removeAll(std::move(done)); }), QString());

        KeychainSecureStore restarted(TestService);
        for (const QString& key : sessionkeys::allKeys() + QStringList{extra}) {
            const ReadResult read = readNow(restarted, key);
            // A failed read has no value either. Only without an error does the missing value mean
            // that the entry is gone.
            QCOMPARE(read.error, QString());
            QVERIFY2(!read.value, qPrintable(key + QStringLiteral(" survived removeAll")));
        }
    }

    void wrapperOverTheKeychain()
    {
        services().reset();
        // SecureStorage is given no store of its own, so the one under test is put into the shared
        // services before it is created.
        services().setSecureStore(std::make_shared<KeychainSecureStore>(TestService));
        SecureStorage storage;
        bool saved = false;
        // The flag takes the result, so a save that fails and one that never answers both end in
        // the timeout.
        storage.saveValue(QStringLiteral("user_login_id2"), QStringLiteral("202"), [&](bool ok) { saved = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(saved, 10000);

        bool answered = false;
        QHash<QString, std::optional<QString>> values;
        QString error;
        // One key was saved above and the other never was, to see how both appear in one answer.
        storage.getValues({QStringLiteral("user_login_id2"), QStringLiteral("user_login_id3")},
                          [&](QHash<QString, std::optional<QString>> v, const QString& e) {
                              answered = true;
                              values = std::move(v);
                              error = e;
                          });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(error, QString());
        // An absent key must still have an entry. The last check alone can't show that, since
        // value() also returns an empty optional for a key the hash doesn't hold.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.value(QStringLiteral("user_login_id2")), std::optional<QString>(QStringLiteral("202")));
        QVERIFY(!values.value(QStringLiteral("user_login_id3")));

        bool removed = false;
        storage.removeAll([&](bool ok) { removed = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(removed, 10000);
        services().reset();
    }

    // The session of an earlier version, one entry per key, becomes one
    // entry the first time it is read; sign-out removes it.
    void bundleOverTheKeychain()
    {
        using Values = QHash<QString, QString>;
        const Values former{{QStringLiteral("login_state"), QStringLiteral("true")},
                                             {QStringLiteral("user_login_id"), QStringLiteral("101")},
                                             {QStringLiteral("user_login_fullname"), QStringLiteral("علي حسن")}};
        // Written one by one through the plain keychain store, which gives the layout the bundle
        // has to convert.
        for (auto it = former.cbegin(); it != former.cend(); ++it)
            QCOMPARE(writeNow(*m_store, it.key(), it.value()), QString());
        {
            BundledSecureStore bundled(std::make_shared<KeychainSecureStore>(TestService), sessionkeys::allKeys());
            // This first read sets off the conversion and must already return the former value.
            // Afterwards the store no longer reports using the separate entries.
            QCOMPARE(readNow(bundled, QStringLiteral("user_login_fullname")).value,
                     std::optional<QString>(QStringLiteral("علي حسن")));
            QVERIFY(!bundled.usesFormerEntries());
        }
        // Read through the plain store, beneath the bundle, to see what was really written to the
        // keychain.
        const ReadResult entry = readNow(*m_store, BundledSecureStore::bundleKey());
        QCOMPARE(entry.error, QString());
        QVERIFY(entry.value);
        // Compares the whole map, so a lost, added or changed entry fails.
        QCOMPARE(BundledSecureStore::decode(*entry.value), std::optional<Values>(former));
        // The former entries may still be there when the bundled read answers, so this asks again
        // until the entry is gone or 10 seconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(!readNow(*m_store, QStringLiteral("user_login_id")).value, 10000);

        // By now the separate user_login_id entry is gone, so this new instance can find "101"
        // only in the bundle.
        BundledSecureStore restarted(std::make_shared<KeychainSecureStore>(TestService), sessionkeys::allKeys());
        QCOMPARE(readNow(restarted, QStringLiteral("user_login_id")).value,
                 std::optional<QString>(QStringLiteral("101")));
        QCOMPARE(doneNow([&](auto done) { restarted.removeAll(std::move(done)); }), QString());
        QVERIFY(!readNow(*m_store, BundledSecureStore::bundleKey()).value);
        // After sign-out neither the bundle nor one of the former entries may remain; a leftover
        // could be taken for a session to convert.
        for (auto it = former.cbegin(); it != former.cend(); ++it)
            QVERIFY(!readNow(*m_store, it.key()).value);
    }

    void probeGivesUpAfterItsTimeout()
    {
        // A count rather than a flag, so that a second report would be noticed.
        int answers = 0;
        // Starts as true, so the check below passes only if the callback really reported false.
        bool available = true;
        QString error;
        // No keychain answers within no time at all.
        KeychainSecureStore::probe(
            [&](bool ok, const QString& message) {
                ++answers;
                available = ok;
                error = message;
            },
            0ms, TestService);
        QTRY_COMPARE(answers, 1);
        QVERIFY(!available);
        QCOMPARE(error, QStringLiteral("no keychain answered within 0 ms"));
        // The late answers of the keychain do not report a second time.
        QCOMPARE(writeNow(*m_store, QStringLiteral("Age"), QStringLiteral("2012")), QString());
        QCOMPARE(readNow(*m_store, QStringLiteral("Age")).value, std::optional<QString>(QStringLiteral("2012")));
        QCOMPARE(answers, 1);
    }

    void startUpChoosesTheKeychain()
    {
        services().reset();
        // Three states: empty until start-up has chosen, then true for the keychain or false for
        // another store. Waiting on has_value() keeps "not yet" apart from "no".
        std::optional<bool> keychain;
        installSecureStore([&](bool usesKeychain) { keychain = usesKeychain; });
        QTRY_VERIFY_WITH_TIMEOUT(keychain.has_value(), 10000);
        QVERIFY(*keychain);
        // The keychain, under the layer that keeps the session in one entry.
        auto* bundled = dynamic_cast<BundledSecureStore*>(&services().secureStore());
        QVERIFY(bundled);
        auto* installed = dynamic_cast<KeychainSecureStore*>(&bundled->entries());
        QVERIFY(installed);
        // The application's own service name. Sessions already stored are found under it, so
        // changing it would leave them behind.
        QCOMPARE(installed->service(), QStringLiteral("velmora"));
        services().reset();
    }
};

// As this class too is declared in a .cpp file with Q_OBJECT, its moc output is included below.
VELMORA_TEST_GUILESS_MAIN(TestSecureStore)
#include "tst_securestore.moc"
