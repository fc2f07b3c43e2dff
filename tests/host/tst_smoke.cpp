// Runs the real application (host and data/app.so) as a user would start it:
// with a broken settings file it stops with a message naming the problem;
// with settings for the local school server it reaches its main page, which
// asks the server for the update manifest.

#include "ServerSetup.h"
#include "TestSchoolServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSmoke : public QObject {
    Q_OBJECT

private:
    static QProcessEnvironment environment(const QTemporaryDir& home, const QString& settings)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("VELMORA_SETTINGS"), settings);
        // No session bus: the keychain is unreachable and the session lives in memory.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }

    static bool write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

private slots:
    void brokenSettingsStopStartUp_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<QString>("named");
        QTest::newRow("no file") << QByteArray() << QStringLiteral("Settings file not found");
        QTest::newRow("not json") << QByteArray("{") << QStringLiteral("not a JSON object");
        QTest::newRow("no api key")
            << QByteArray("{\"apiBaseUrl\": \"https://127.0.0.1:1/\", \"apiCredential\": \"a:b\"}")
            << QStringLiteral("\"apiKey\"");
    }

    void brokenSettingsStopStartUp()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        const QString settings = home.filePath(QStringLiteral("settings.json"));
        if (!content.isEmpty())
            QVERIFY(write(settings, content));

        QProcess app;
        app.setProcessEnvironment(environment(home, settings));
        app.start(QStringLiteral(VELMORA_HOST_EXE), {});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 1);
        const QString error = QString::fromUtf8(app.readAllStandardError());
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    void reachesTheMainPage()
    {
        TestSchoolServer school;
        QVERIFY2(school.isReady(), qPrintable(school.errorString()));
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString settings = home.filePath(QStringLiteral("settings.json"));
        QVERIFY(write(settings, clientSettingsJson(school.server(), TestSchoolServer::caCertificatePath())));

        QProcess app;
        app.setProcessEnvironment(environment(home, settings));
        app.start(QStringLiteral(VELMORA_HOST_EXE), {});
        QVERIFY(app.waitForStarted(10000));
        // The Windows main page checks the update manifest when it starts.
        QTRY_VERIFY_WITH_TIMEOUT(!school.server().requestsTo(QStringLiteral("app/check_update.json")).isEmpty(), 30000);
        QCOMPARE(app.state(), QProcess::Running);
        const RecordedRequest manifest = school.server().requestsTo(QStringLiteral("app/check_update.json")).first();
        QVERIFY(manifest.header("authorization").isEmpty());  // the manifest goes without the shared headers

        app.terminate();
        QVERIFY(app.waitForFinished(10000));
        const QByteArray output = app.readAllStandardError();
        QVERIFY2(!output.contains("QFATAL") && !output.contains("ASSERT"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
