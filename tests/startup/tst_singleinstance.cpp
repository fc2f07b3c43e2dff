// One instance per user: a second start hands its arguments to the first as
// a JSON array and ends; the first hears of it. The hand-over is checked with
// the real host executable as the second process.

#include "TestSchoolServer.h"

#include "ServerSetup.h"
#include "Services/Platform/SingleInstance.h"
#include "TestMain.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

// Claims a per-user local socket with one object, lets a second object, a raw socket or the host
// process connect to it, and checks which argument lists come out through argumentsReceived.
// Socket paths are built from XDG_RUNTIME_DIR, so initTestCase has to redirect that variable
// before a test claims anything. Instances are locals and do not outlive their test. Both ends
// mostly live in one thread, so a delivery is seen only while the event loop runs.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;
    // Differs from singleInstanceKey(), so the in-process tests use another socket name than the
    // one the host process looks for.
    QString m_key;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // The XDG rules ask for mode 0700 on a runtime directory: full access for the owner and
        // none for others.
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Every instance of this test, and the host it starts, meets here
        // and nowhere near a real running application.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    void init() { m_key = QStringLiteral("tarsk.velmora.test"); }

    // Pins the key and the path rule: the socket is the bare key inside the runtime directory. Two
    // builds that disagreed on either would not find each other and would both run.
    void keyAndPlace()
    {
        QCOMPARE(singleInstanceKey(), QStringLiteral("tarsk.velmora"));
        QCOMPARE(LocalSocketSingleInstance::socketName(QStringLiteral("tarsk.velmora")),
                 QDir(m_runtime.path()).filePath(QStringLiteral("tarsk.velmora")));
    }

    void secondInstanceHandsOver()
    {
        LocalSocketSingleInstance first;
        QVERIFY(first.claim(m_key));
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        // Only the owner may reach the socket.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(LocalSocketSingleInstance::socketName(m_key)).constData(), &info), 0);
        // The mask keeps the group and other bits: mode 0700 gives 0, while 0755 would give 055
        // and fail.
        QCOMPARE(info.st_mode & 0077, 0u);

        LocalSocketSingleInstance second;
        QVERIFY(!second.claim(m_key));
        // Text beyond ASCII, quotes that JSON must escape, and an empty argument that has to
        // survive as the fourth element. The null QString compares equal to the empty one that is
        // read back.
        const QStringList arguments{QStringLiteral("--open"), QStringLiteral("خبر ١"), QStringLiteral("a \"b\""),
                                    QString()};
        QVERIFY(second.sendArguments(m_key, arguments));
        // The wait counts only signals emitted after it begins, so the delivery has to come from
        // this event loop run and not from inside sendArguments.
        QVERIFY(received.wait(5000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), arguments);
    }

    void somethingElseIsIgnored()
    {
        LocalSocketSingleInstance first;
        QVERIFY(first.claim(m_key));
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        // Each payload fails at a later stage: no JSON at all, JSON that is no array, and an array
        // whose elements are no strings. A raw socket is needed because sendArguments takes only
        // string lists.
        for (const QByteArray& bytes : {QByteArray("not json"), QByteArray(R"({"a": 1})"), QByteArray("[1, 2]")}) {
            QLocalSocket socket;
            socket.connectToServer(LocalSocketSingleInstance::socketName(m_key));
            QVERIFY(socket.waitForConnected(2000));
            socket.write(bytes);
            QVERIFY(socket.waitForBytesWritten(2000));
            socket.disconnectFromServer();
        }
        // A good message after them is the only one heard.
        LocalSocketSingleInstance second;
        QVERIFY(second.sendArguments(m_key, {QStringLiteral("ok")}));
        QVERIFY(received.wait(5000));
        // Gives a late signal from one of the bad messages time to arrive before the count is
        // taken.
        QTest::qWait(20);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList{"ok"});
    }

    void leftoverSocketFileIsReplaced()
    {
        const QString path = LocalSocketSingleInstance::socketName(m_key);
        {
            // An ordinary file with nobody listening behind it; the scope closes it before the
            // claim.
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        LocalSocketSingleInstance first;
        QVERIFY(first.claim(m_key));
        LocalSocketSingleInstance second;
        // The path is taken over only when nothing answers there. A claim that removed whatever it
        // found would succeed here too and cut off the first instance.
        QVERIFY(!second.claim(m_key));
    }

    void samePeerUser()
    {
        QLocalServer server;
        QVERIFY(server.listen(LocalSocketSingleInstance::socketName(m_key)));
        QLocalSocket client;
        client.connectToServer(server.fullServerName());
        QVERIFY(client.waitForConnected(2000));
        // Accepts the connection, without which nextPendingConnection() would return null. The
        // returned socket belongs to the server.
        QVERIFY(server.waitForNewConnection(2000));
        QLocalSocket* accepted = server.nextPendingConnection();
        QVERIFY(accepted);
        QVERIFY(LocalSocketSingleInstance::peerIsSameUser(*accepted));
        QLocalSocket unconnected;
        // Without a connection there is no peer to ask about, and that has to count as a different
        // user.
        QVERIFY(!LocalSocketSingleInstance::peerIsSameUser(unconnected));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("texts") << QByteArray(R"(["a","ب"])") << true << QStringList{"a", "ب"};
        // An empty list is a valid message, so the result holds a list with no elements and is not
        // nullopt.
        QTest::newRow("empty list") << QByteArray("[]") << true << QStringList{};
        // One element of the wrong type rejects the whole message; the good "a" is not passed on
        // alone.
        QTest::newRow("a number in it") << QByteArray(R"(["a",1])") << false << QStringList{};
        QTest::newRow("a map") << QByteArray(R"({"a":"b"})") << false << QStringList{};
        QTest::newRow("not JSON") << QByteArray("[\"a\"") << false << QStringList{};
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QStringList, arguments);
        const auto decoded = LocalSocketSingleInstance::decodeArguments(bytes);
        QCOMPARE(decoded.has_value(), valid);
        if (valid) {
            QCOMPARE(*decoded, arguments);
            // Compares decoded lists and not bytes, so the encoder stays free in its spacing and
            // escaping.
            QCOMPARE(LocalSocketSingleInstance::decodeArguments(LocalSocketSingleInstance::encodeArguments(*decoded)),
                     decoded);
        }
    }

    // The host started a second time with arguments: it ends at once with 0
    // and the running instance receives the JSON array.
    void hostHandsOverAndEnds()
    {
        TestSchoolServer school;
        QVERIFY2(school.isReady(), qPrintable(school.errorString()));
        QTemporaryDir home;
        const QString settings = home.filePath(QStringLiteral("settings.json"));
        QString error;
        QVERIFY2(school.writeSettingsFile(settings, &error), qPrintable(error));

        LocalSocketSingleInstance running;
        // Uses the real key, as the host does, and must be claimed before the host starts:
        // otherwise the host would become the first instance and keep running.
        QVERIFY(running.claim(singleInstanceKey()));
        QSignalSpy received(&running, &SingleInstance::argumentsReceived);

        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMORA_SETTINGS"), settings);
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // The host has to search the same runtime directory, or it would miss the socket claimed
        // above.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.setProgram(QStringLiteral(VELMORA_HOST_EXECUTABLE));
        const QStringList arguments{QStringLiteral("--page=news"), QStringLiteral("طالب")};
        host.setArguments(arguments);
        host.start();
        QVERIFY2(host.waitForStarted(10000), qPrintable(host.errorString()));
        // Events must run while the host writes.
        QTRY_VERIFY_WITH_TIMEOUT(host.state() == QProcess::NotRunning, 30000);
        // An exit code has meaning only after a normal exit, so the status is checked first.
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QVERIFY2(host.exitCode() == 0, host.readAllStandardError().constData());
        // The host may end before this process has read its message, so the count is retried.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), arguments);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
