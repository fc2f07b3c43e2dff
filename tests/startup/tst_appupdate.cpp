// The update check: version comparison, the manifest's rules, the check
// against the local school server and the installer download with its
// length check, rename, clean-up and start.

#include "StartupFakes.h"
#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "Services/Update/AppUpdate.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

using update::InstallerDownload;

// Every row of a data-driven test counts as a test of its own here: QtTest runs init() and
// cleanup() around it, so server, folder and launcher start fresh each time. The tests reach the
// code under test by two roads: check() through UpdateChecker, and the download tests through
// download(), which turns the asynchronous InstallerDownload into a plain call returning a Run.
class TestAppUpdate : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    // Handed to InstallerDownload as its target, so that downloads, renames and clean-ups stay out
    // of the folder that update::defaultUpdateFolder() names.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Collects the paths it is told to start, so no installer runs. The downloader works on this
    // very object, which is why tests can read launched after download() has returned.
    FakeInstallerLauncher m_launcher;

    QString installerUrl() const { return m_school->url(QStringLiteral("app/velmora-setup.exe")); }

    // Changes the version in the server's manifest data and nothing else there; check() relies on
    // the download address still being installerUrl(). Call it before the request that should see
    // it.
    void offer(const QString& version) { m_school->data().value("update")["version"] = version.toStdString(); }

    // Starts out as a failure, so a download that never reports back cannot pass for a success.
    // The -1 values mean that no progress signal has come.
    struct Run {
        InstallerDownload::Outcome outcome = InstallerDownload::Outcome::Failed;
        QString error;
        int progressDialogs = 0;
        qint64 lastReceived = -1;
        qint64 lastTotal = -1;
    };
    // Blocks the test in a local event loop until the downloader reports its end. After 30 seconds
    // without one the outcome is still Failed, and the text "<no end>" tells this apart from a
    // failure the downloader reported itself.
    Run download(const QString& url, const QString& version)
    {
        Run run;
        // Declared after run, hence destroyed before it: the connected lambdas write into run by
        // reference, which must exist as long as the downloader can still emit.
        InstallerDownload downloader(m_folder->path(), m_launcher);
        connect(&downloader, &InstallerDownload::downloadStarted, this, [&] { ++run.progressDialogs; });
        connect(&downloader, &InstallerDownload::progress, this, [&](qint64 received, qint64 total) {
            run.lastReceived = received;
            run.lastTotal = total;
        });
        bool done = false;
        // The callback may come later or from inside start(), as for input refused at once. Both
        // work, because qWaitFor tests its condition before it waits.
        downloader.start(QUrl(url), version, [&](InstallerDownload::Outcome outcome, const QString& error) {
            run.outcome = outcome;
            run.error = error;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 30000))
            run.error = QStringLiteral("<no end>");
        return run;
    }

    // Folders are listed too and the order is by name, so a test can compare the whole content
    // with one list; a leftover temporary file would then show up as an extra entry.
    QStringList files() const
    {
        return QDir(m_folder->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A QVERIFY that fails in here marks the test as failed but returns from this helper alone;
    // the calling test goes on. The bytes reach the disk when file closes at the end of the scope.
    void put(const QString& name, const QByteArray& bytes = "x")
    {
        QFile file(QDir(m_folder->path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Gives the reference bytes to compare an installer with; empty if no reply comes within 10
    // seconds. The fetch is an ordinary request that the server records, so a test counting
    // requests has to call clearRequests() after it.
    QByteArray fetchInstaller()
    {
        QByteArray body;
        bool done = false;
        net::get(installerUrl(), this, [&](const net::Reply& r) {
            body = r.body;
            done = true;
        }, false);
        (void)QTest::qWaitFor([&] { return done; }, 10000);
        return body;
    }

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // Forgets the launched paths and turns succeed back on, which launcherFailureIsAFailure()
        // switches off.
        m_launcher = {};
    }
    void cleanup()
    {
        m_folder.reset();
        m_school.reset();
    }

    // One direction per pair is enough, since compare() also asks with the two versions swapped.
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");  // 2: not comparable
        QTest::newRow("1.0.39 > 1.0.38") << "1.0.39" << "1.0.38" << 1;
        QTest::newRow("1.0.38 = 1.0.38") << "1.0.38" << "1.0.38" << 0;
        // Parts are compared as numbers: 4 is less than 38, although as text "4" would sort after
        // "38".
        QTest::newRow("1.0.4 < 1.0.38") << "1.0.4" << "1.0.38" << -1;
        QTest::newRow("1.1.0 > 1.0.38") << "1.1.0" << "1.0.38" << 1;
        QTest::newRow("2.0.0 > 1.9.99") << "2.0.0" << "1.9.99" << 1;
        QTest::newRow("1.0 = 1.0.0") << "1.0" << "1.0.0" << 0;
        QTest::newRow("1.0.0.1 > 1.0") << "1.0.0.1" << "1.0" << 1;
        QTest::newRow("leading zeros") << "1.0.038" << "1.0.38" << 0;
        // Both second parts exceed 18446744073709551615, the largest 64-bit number, and differ in
        // their last digit alone. A conversion to an integer would overflow and a double would
        // round them to the same value.
        QTest::newRow("beyond 64 bits") << "1.99999999999999999999999" << "1.99999999999999999999998" << 1;
        // One wrong character spoils the whole version; it is not cut down to 1.0.39, which would
        // count as newer.
        QTest::newRow("letters") << "1.0.39b" << "1.0.38" << 2;
        QTest::newRow("empty") << "" << "1.0.38" << 2;
        QTest::newRow("two dots") << "1..2" << "1.0.38" << 2;
        QTest::newRow("blank") << "1.0.39 " << "1.0.38" << 2;
        QTest::newRow("minus") << "-1.0" << "1.0.38" << 2;
        // These are digits to QChar::isDigit() as well, so a version check built on it would let
        // them through. ASCII 0 to 9 are what counts.
        QTest::newRow("Arabic digits") << "١.٠.٣٩" << "1.0.38" << 2;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const std::optional<int> result = update::compareVersions(a, b);
        // Not comparable is an empty optional, distinct from 0 for equal, so a malformed version
        // is never mistaken for the same one.
        if (order == 2) {
            QVERIFY(!result);
            return;
        }
        QCOMPARE(result, std::optional<int>(order));
        // Swapping the arguments must flip the sign: 1.0.4 against 1.0.38 gives -1, the reverse
        // gives 1. Equal versions give 0 both ways.
        QCOMPARE(update::compareVersions(b, a), std::optional<int>(-order));
    }

    // The installed version is 1.0.38 in all rows. A real version goes into the server's own
    // manifest; "-" replaces the whole answer by the row's fault. "Nothing new" and "failed" both
    // leave available false and differ in the last column.
    void check_data()
    {
        QTest::addColumn<QString>("offered");   // the server's version ("-": the fault's body answers)
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("failed");
        QTest::newRow("1.0.39 is newer") << "1.0.39" << Fault{} << true << false;
        QTest::newRow("1.1.0 is newer") << "1.1.0" << Fault{} << true << false;
        QTest::newRow("2.0.0 is newer") << "2.0.0" << Fault{} << true << false;
        QTest::newRow("1.0.38 is not") << "1.0.38" << Fault{} << false << false;
        QTest::newRow("1.0.4 is not") << "1.0.4" << Fault{} << false << false;
        // An empty version is a valid way for the server to offer nothing and gives no error,
        // unlike the malformed version in the next row.
        QTest::newRow("empty version: nothing") << "" << Fault{} << false << false;
        // The version becomes part of a file name through installerFileName(), so anything beyond
        // digits and dots fails the check.
        QTest::newRow("version not digits and dots") << "1.0.39; rm -rf ~" << Fault{} << false << true;
        // The version in this row and the next is newer than 1.0.38, so the address is the one
        // thing that can make the check fail.
        QTest::newRow("http download address")
            << "-" << Fault{200, "{\"version\": \"1.0.39\", \"download_url\": \"http://example.org/app.exe\"}"} << false
            << true;
        QTest::newRow("file download address")
            << "-" << Fault{200, "{\"version\": \"1.0.39\", \"download_url\": \"file:///bin/sh\"}"} << false << true;
        // Turned into text, 1.1 would be newer than 1.0.38; the number is refused because the
        // manifest's version has to be a string.
        QTest::newRow("version as a number")
            << "-" << Fault{200, "{\"version\": 1.1, \"download_url\": \"https://example.org/a.exe\"}"} << false << true;
        QTest::newRow("no download address") << "-" << Fault{200, "{\"version\": \"1.0.39\"}"} << false << true;
        QTest::newRow("a list") << "-" << Fault{200, "[\"1.0.39\"]"} << false << true;
        QTest::newRow("404") << "-" << Fault{404} << false << true;
        // The connection closes after a whole manifest but before the announced end.
        const QByteArray manifest = R"({"version": "1.0.39", "download_url": "https://example.org/app.exe"})";
        // The announced length covers the manifest and four line feeds, but sending stops right
        // after the closing brace. What arrives is complete, valid JSON, so nothing but the four
        // missing bytes can reveal the cut.
        Fault cut{200, manifest + "\n\n\n\n"};
        cut.truncateBodyTo = int(manifest.size());
        QTest::newRow("cut after a whole manifest") << "-" << cut << false << true;
    }
    void check()
    {
        QFETCH(QString, offered);
        QFETCH(Fault, fault);
        QFETCH(bool, available);
        QFETCH(bool, failed);
        if (offered == QLatin1String("-"))
            m_school->server().setFault(QStringLiteral("app/check_update.json"), fault);
        else
            offer(offered);
        update::UpdateChecker checker;
        std::optional<update::CheckResult> result;
        checker.check(update::manifestUrl(), QStringLiteral("1.0.38"), [&](const update::CheckResult& r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000);
        QCOMPARE(result->updateAvailable, available);
        // An error text is the mark of a failed check; a check that worked and found nothing newer
        // leaves it empty.
        QCOMPARE(!result->error.isEmpty(), failed);
        if (available) {
            QCOMPARE(result->manifest.version, offered);
            QCOMPARE(result->manifest.downloadUrl, QUrl(installerUrl()));
        }
        const QList<RecordedRequest> requests = m_school->server().requestsTo(QStringLiteral("app/check_update.json"));
        // One request per check, also after a 404 or a cut answer: there is no retry. It carries
        // neither of the two credential headers below.
        QCOMPARE(requests.size(), 1);
        QVERIFY(!requests.first().hasHeader("authorization"));
        QVERIFY(!requests.first().hasHeader("X-API-KEY"));
    }

    // Downloaded under a temporary name, checked, renamed, the folder cleaned
    // (other files go, folders and this version's files stay), started.
    void downloadsChecksAndStarts()
    {
        offer(QStringLiteral("1.0.39"));
        put(QStringLiteral("app_1.0.30.exe"));
        put(QStringLiteral("notes.txt"));
        put(QStringLiteral("app_1.0.39.log"));
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("logs")));
        const Run run = download(installerUrl(), QStringLiteral("1.0.39"));
        QCOMPARE(run.outcome, InstallerDownload::Outcome::Downloaded);
        QCOMPARE(run.progressDialogs, 1);
        QCOMPARE(run.lastReceived, run.lastTotal);
        const QString installer = QDir(m_folder->path()).filePath(QStringLiteral("app_1.0.39.exe"));
        // The launcher gets the full path under the final name, once; a start before the rename
        // would show a different path here.
        QCOMPARE(m_launcher.launched, QStringList{installer});
        QFile file(installer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), fetchInstaller());
        // app_1.0.30.exe and notes.txt have been removed. app_1.0.39.log stays because its name
        // carries the downloaded version, logs because it is a folder.
        QCOMPARE(files(), (QStringList{"app_1.0.39.exe", "app_1.0.39.log", "logs"}));
        for (const RecordedRequest& request : m_school->server().requestsTo("app/velmora-setup.exe"))
            QVERIFY(!request.hasHeader("authorization"));
    }

    void truncatedIsNotStarted()
    {
        offer(QStringLiteral("1.0.39"));
        put(QStringLiteral("app_1.0.30.exe"));
        Fault truncated;
        // Sends 102400 bytes although the full length was announced, so the length check has to
        // catch it. The served installer must be larger than that for the cut to take effect.
        truncated.truncateBodyTo = 100 * 1024;
        m_school->server().setFault(QStringLiteral("app/velmora-setup.exe"), truncated);
        const Run run = download(installerUrl(), QStringLiteral("1.0.39"));
        QCOMPARE(run.outcome, InstallerDownload::Outcome::Failed);
        QVERIFY(m_launcher.launched.isEmpty());
        // No installer, no temporary file; nothing cleaned either.
        QCOMPARE(files(), QStringList{"app_1.0.30.exe"});
    }

    void failedDownloadIsNotStarted()
    {
        offer(QStringLiteral("1.0.39"));
        m_school->server().setFault(QStringLiteral("app/velmora-setup.exe"), Fault{404});
        const Run run = download(installerUrl(), QStringLiteral("1.0.39"));
        QCOMPARE(run.outcome, InstallerDownload::Outcome::Failed);
        QCOMPARE(run.error, QStringLiteral("Failed to download update"));
        QVERIFY(m_launcher.launched.isEmpty());
        QVERIFY(files().isEmpty());
    }

    // A whole installer from an earlier run is started without a download.
    void existingWholeInstallerStarts()
    {
        offer(QStringLiteral("1.0.39"));
        put(QStringLiteral("app_1.0.39.exe"), fetchInstaller());
        put(QStringLiteral("app_1.0.30.exe"));
        // fetchInstaller() has just left a request on the server's list; without this the count
        // below would include it.
        m_school->server().clearRequests();
        const Run run = download(installerUrl(), QStringLiteral("1.0.39"));
        QCOMPARE(run.outcome, InstallerDownload::Outcome::StartedExisting);
        QCOMPARE(run.progressDialogs, 0);
        QCOMPARE(m_launcher.launched.size(), 1);
        const QList<RecordedRequest> requests = m_school->server().requestsTo("app/velmora-setup.exe");
        // One HEAD and no GET: the file on disk is judged without transferring the installer
        // again.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QStringLiteral("HEAD"));
        // The older installer is still there, because the clean-up belongs to a finished download
        // and not to this shortcut.
        QCOMPARE(files(), (QStringList{"app_1.0.30.exe", "app_1.0.39.exe"}));
    }

    // A partial one is not: it is downloaded again.
    void existingPartialInstallerIsReplaced()
    {
        offer(QStringLiteral("1.0.39"));
        const QByteArray whole = fetchInstaller();
        // The first 1000 bytes under the final name, as a broken copy would look. The name alone
        // must not be enough to start it.
        put(QStringLiteral("app_1.0.39.exe"), whole.left(1000));
        const Run run = download(installerUrl(), QStringLiteral("1.0.39"));
        QCOMPARE(run.outcome, InstallerDownload::Outcome::Downloaded);
        QCOMPARE(run.progressDialogs, 1);
        QFile file(QDir(m_folder->path()).filePath(QStringLiteral("app_1.0.39.exe")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), whole);
    }

    // An empty url stands for installerUrl(), which the test fills in itself. It cannot be asked
    // for here: QtTest calls the _data function before init(), when m_school is still null.
    void refusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("version");
        QTest::newRow("http") << "http://127.0.0.1/app/velmora-setup.exe" << "1.0.39";
        // Put into the file name unchecked, "../../" would lead out of the update folder.
        QTest::newRow("version with a path") << "" << "../../1.0.39";
        QTest::newRow("empty version") << "" << "";
    }
    void refusedBeforeAnyRequest()
    {
        QFETCH(QString, url);
        QFETCH(QString, version);
        m_school->server().clearRequests();
        const Run run = download(url.isEmpty() ? installerUrl() : url, version);
        QCOMPARE(run.outcome, InstallerDownload::Outcome::Failed);
        QVERIFY(m_launcher.launched.isEmpty());
        // Not even a HEAD went out, so address and version are checked before the network is used.
        QVERIFY(m_school->server().requests().isEmpty());
        QVERIFY(files().isEmpty());
    }

    void launcherFailureIsAFailure()
    {
        offer(QStringLiteral("1.0.39"));
        m_launcher.succeed = false;
        const Run run = download(installerUrl(), QStringLiteral("1.0.39"));
        QCOMPARE(run.outcome, InstallerDownload::Outcome::Failed);
        // The launcher was called once, so the download itself went through and the failure comes
        // from the start.
        QCOMPARE(m_launcher.launched.size(), 1);
    }

    void folderAndName()
    {
        QCOMPARE(update::installerFileName(QStringLiteral("1.0.39")), QStringLiteral("app_1.0.39.exe"));
        QVERIFY(update::defaultUpdateFolder().endsWith(appSettings().displayTitle + QStringLiteral("/update")));
        // The application's own manifest address points at the local server during the test, which
        // is why check() can use manifestUrl() unchanged.
        QCOMPARE(update::manifestUrl(), m_school->url(QStringLiteral("app/check_update.json")));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestAppUpdate)
#include "tst_appupdate.moc"
