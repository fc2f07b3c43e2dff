// The check every test run carries: a log line holding a registered secret
// fails the test function that logged it (or, off the main thread, aborts),
// shown with the secret replaced by its name. The probe class logs on
// purpose and runs in a process of its own, so its failures are looked at
// from here. TestSchoolServer registers its secrets and the sample accounts'.

#include "LogProbe.h"
#include "TestMain.h"
#include "TestSchoolServer.h"
#include "TestSecrets.h"

#include <QProcess>
#include <QtTest>

namespace {

// What one run of the probe leaves behind. Check finished first: the exit status and code describe
// the run only once the process has ended.
struct ProbeRun {
    bool finished = false;
    // After CrashExit the exit code has no meaning, so exitCode is to be read only together with
    // NormalExit.
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QString output;
};

// Starts this same executable again, with the probe's registered name as the first argument and
// the function to run as the second, and blocks until it ends. An abort in the probe therefore
// ends the child process and not this test.
ProbeRun runProbe(const QString& function)
{
    QProcess process;
    // Has to be set before start() to take effect. QTest's report and whatever goes to standard
    // error then land in one text, so the tests can search a single string.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kProbeTest), function});
    ProbeRun run;
    // Gives false after 60 seconds or when the process could not start. The output read so far is
    // still returned for the failure message, and destroying the QProcess kills a child that is
    // still running.
    run.finished = process.waitForFinished(60000);
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

} // namespace

class TestLogSecrets : public QObject {
    Q_OBJECT

private slots:
    void leakingLineFailsItsTestFunction()
    {
        // Naming the function without a row runs all four of its rows in one process.
        const ProbeRun run = runProbe(QStringLiteral("leak"));
        QVERIFY2(run.finished, qPrintable(run.output));
        // On the main thread a leak only fails its function, so the process has to reach its
        // normal end.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        // QTest's exit code counts the failed functions: one per row.
        QVERIFY2(run.exitCode == 4, qPrintable(run.output));
        const QString report = QStringLiteral("a log line holds a secret of the test run (%1)")
                                   .arg(QLatin1String(kProbeSecretName));
        // The exit code gives a count alone; the row name in each line proves that every message
        // type was caught, for example "leak(debug)" followed by the report.
        for (const char* row : {"debug", "info", "warning", "critical"}) {
            const QString failure = QStringLiteral("FAIL!  : ProbeLogSecrets::leak(%1) ").arg(QLatin1String(row)) + report;
            QVERIFY2(run.output.contains(failure), qPrintable(run.output));
        }
        // Shown with the name in place of the secret.
        QVERIFY2(run.output.contains(QStringLiteral("x.php?code=<%1>").arg(QLatin1String(kProbeSecretName))),
                 qPrintable(run.output));
        // Plain QVERIFY keeps the output out of the failure message, since here that output would
        // hold the secret.
        QVERIFY(!run.output.contains(QLatin1String(kProbeSecret)));
    }

    void cleanLinesPass()
    {
        // cleanLines logs the first six characters of the secret, "probe-", so this also proves
        // that a mere beginning of a secret does not count as one.
        const ProbeRun run = runProbe(QStringLiteral("cleanLines"));
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("PASS   : ProbeLogSecrets::cleanLines()")));
    }

    void leakOffTheMainThreadAborts()
    {
        // No test function can be blamed from another thread, so the expected report starts with
        // "FAIL:" and carries no function name, unlike QTest's own "FAIL!  :" lines. The exit code
        // is not compared, as it means nothing after a crash.
        const ProbeRun run = runProbe(QStringLiteral("leakOffTheMainThread"));
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY2(run.output.contains(QStringLiteral("FAIL: a log line holds a secret of the test run (%1)")
                                         .arg(QLatin1String(kProbeSecretName))),
                 qPrintable(run.output));
        QVERIFY(!run.output.contains(QLatin1String(kProbeSecret)));
    }

    void schoolServerRegistersItsSecrets_data()
    {
        // which is either a key of the hash in the test, for values known only once the server
        // exists, or the secret text itself, such as "25-26".
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("name");
        QTest::newRow("credential") << "credential" << "API credential";
        QTest::newRow("authorization") << "authorization" << "Basic authorization";
        QTest::newRow("API key") << "apiKey" << "API key";
        QTest::newRow("cipher key") << "cipherKey" << "cipher key";
        QTest::newRow("cipher nonce") << "cipherNonce" << "cipher nonce";
        QTest::newRow("password") << "Student1pass" << "password";
        QTest::newRow("Arabic password") << "كلمة-سر-2" << "password";
        QTest::newRow("encrypted password") << "encrypted" << "encrypted password";
        QTest::newRow("season code") << "25-26" << "season code";
    }
    void schoolServerRegistersItsSecrets()
    {
        QFETCH(QString, which);
        QFETCH(QString, name);
        TestSchoolServer school;
        QVERIFY2(school.isReady(), qPrintable(school.errorString()));
        const AppSettings& settings = school.settings();
        const QHash<QString, QString> secrets{
            {"credential", settings.apiCredential},
            {"authorization", QString::fromLatin1(settings.apiCredential.toUtf8().toBase64())},
            {"apiKey", settings.apiKey},
            {"cipherKey", settings.cipherKey},
            {"cipherNonce", settings.cipherNonce},
            {"encrypted", school.encryptPassword(QStringLiteral("Employee1pass"))},
        };
        // A text that is no key falls back to itself: "apiKey" gives the key from the settings,
        // "25-26" stays "25-26".
        const QString text = secrets.value(which, which);
        QVERIFY(!text.isEmpty());
        const QString line = QStringLiteral("before ") + text + QStringLiteral(" after");
        // The whole list is compared, so a text found under a second name fails too. For "25-26"
        // the line "before 25-26 after" has to become "before <season code> after", with the words
        // around it untouched.
        QCOMPARE(TestSecrets::namesIn(line), QStringList{name});
        QCOMPARE(TestSecrets::redacted(line), QStringLiteral("before <%1> after").arg(name));
        QVERIFY(TestSecrets::namesIn(QStringLiteral("GET https://127.0.0.1/API/News_show.php")).isEmpty());
    }
};

VELMORA_TEST_GUILESS_MAIN(TestLogSecrets)
#include "tst_logsecrets.moc"
