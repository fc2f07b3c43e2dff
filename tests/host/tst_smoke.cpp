// Runs the real application (host and data/app.so) as a user would start it:
// with a broken settings file, or one other users could change, it stops with
// a message naming the problem; with settings for the local school server it
// reaches its main page (which asks the server for the update manifest)
// without loading the web engine, and warns (naming the file, not its
// content) when others can read the settings.

#include "ServerSetup.h"
#include "TestSchoolServer.h"
#include "FileModes.h"
#include "TestMain.h"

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
        QTest::addColumn<int>("mode");              // 0: as written
        QTest::addColumn<QString>("named");         // "{file}": the settings file's path
        const QByteArray valid = "{\"apiBaseUrl\": \"https://127.0.0.1:1/\", \"apiCredential\": \"a:b\", \"apiKey\": \"k:k\", "
                                 "\"cipherKey\": \"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\", \"cipherNonce\": \"AAECAwQFBgc=\", "
                                 "\"appVersion\": \"1.0.37\", \"localVersion\": \"1.0.37\"}";
        QTest::newRow("no file") << QByteArray() << 0 << QStringLiteral("Settings file not found");
        QTest::newRow("not json") << QByteArray("{") << 0 << QStringLiteral("not a JSON object");
        QTest::newRow("no api key")
            << QByteArray("{\"apiBaseUrl\": \"https://127.0.0.1:1/\", \"apiCredential\": \"a:b\"}") << 0
            << QStringLiteral("\"apiKey\"");
        QTest::newRow("group-writable") << valid << 0664 << QStringLiteral("refused: {file}: it is writable by other users");
        QTest::newRow("world-writable") << valid << 0606 << QStringLiteral("refused: {file}: it is writable by other users");
        // Checked before the splash shows, though the certificates are loaded after it.
        QByteArray withCa = valid;
        withCa.replace("\"localVersion\"", "\"caCertificates\": [\"ca.pem\"], \"localVersion\"");
        QTest::newRow("CA file without a certificate") << withCa << 0 << QStringLiteral("names a file without a PEM certificate");
    }

    void brokenSettingsStopStartUp()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, named);
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        const QString settings = home.filePath(QStringLiteral("settings.json"));
        QVERIFY(write(home.filePath(QStringLiteral("ca.pem")), "not a certificate\n"));
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("ca.pem")), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        if (!content.isEmpty())
            QVERIFY(write(settings, content));
        if (mode)
            QVERIFY(QFile::setPermissions(settings, permissionsOfMode(mode)));
        named.replace(QStringLiteral("{file}"), settings);

        QProcess app;
        app.setProcessEnvironment(environment(home, settings));
        app.start(QStringLiteral(VELMORA_HOST_EXE), {});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 1);
        const QString error = QString::fromUtf8(app.readAllStandardError());
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    void reachesTheMainPage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("warned");
        QTest::newRow("owner only") << 0600 << false;
        QTest::newRow("readable by others") << 0644 << true;
    }

    void reachesTheMainPage()
    {
        QFETCH(int, mode);
        QFETCH(bool, warned);
        TestSchoolServer school;
        QVERIFY2(school.isReady(), qPrintable(school.errorString()));
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString settings = home.filePath(QStringLiteral("settings.json"));
        QString error;
        QVERIFY2(school.writeSettingsFile(settings, &error), qPrintable(error));
        QCOMPARE(QFile::permissions(settings) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissionsOfMode(0600));
        QVERIFY(QFile::setPermissions(settings, permissionsOfMode(mode)));

        QProcess app;
        QProcessEnvironment env = environment(home, settings);
        // The start names its steps in order.
        env.insert(QStringLiteral("VELMORA_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELMORA_REPORT_START_MARKS"), QStringLiteral("1"));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VELMORA_HOST_EXE), {});
        QVERIFY(app.waitForStarted(10000));
        // The Windows main page checks the update manifest when it starts.
        QTRY_VERIFY_WITH_TIMEOUT(!school.server().requestsTo(QStringLiteral("app/check_update.json")).isEmpty(), 30000);
        QCOMPARE(app.state(), QProcess::Running);
        const RecordedRequest manifest = school.server().requestsTo(QStringLiteral("app/check_update.json")).first();
        QVERIFY(manifest.header("authorization").isEmpty());  // the manifest goes without the shared headers
        // The main page is up without the web engine: only a hosted video loads it.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("/data/app.so"));
        QVERIFY(mapped.contains("libQt6Widgets"));
        QVERIFY2(!mapped.contains("libQt6WebEngine"), "the web engine was loaded at start");
        // Nor PDFs, printing, videos or QR codes: they come with their
        // plug-ins on first use; nor libcurl, which only writes use (a
        // guest's start sends none).
        for (const char* library : {"libQt6Pdf", "libQt6PrintSupport", "libQt6Multimedia", "pdfsupport.so", "videomedia.so",
                                    "libZXing", "qrreader.so", "libcurl"})
            QVERIFY2(!mapped.contains(library), library);
        // The first main page is the home page: its explore tab reads the
        // slider, the ticker, the announcements and the latest news and events.
        for (const char* path : {"API/Slider.php", "API/Explore/news_panel.php", "API/Ads/Ads_Expore.php", "API/Explore.php"})
            QTRY_VERIFY2_WITH_TIMEOUT(!school.server().requestsTo(QString::fromLatin1(path)).isEmpty(), path, 30000);
        // Only the image decoders of the formats in use are loaded, not every
        // image plug-in to ask it about each picture.
        maps.close();
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mappedLater = maps.readAll();
        for (const char* decoder : {"libqtiff", "libqtga", "libqicns", "libqwbmp", "libqmng", "libqico"})
            QVERIFY2(!mappedLater.contains(decoder), decoder);
        // Signed out, the home page writes nothing: the writes' HTTP library
        // (and the TLS stack it brings) is opened with the first write.
        for (const char* library : {"libcurl", "libgnutls"})
            QVERIFY2(!mappedLater.contains(library), library);
        // Nor, with no session ever stored, the keychain's libraries: the
        // keychain is opened with the first write to it.
        for (const char* library : {"libsecret", "libgio"})
            QVERIFY2(!mappedLater.contains(library), library);
        // The home page reads no QR code: the barcode library waits for one.
        for (const char* library : {"libZXing", "qrreader.so"})
            QVERIFY2(!mappedLater.contains(library), library);

        app.terminate();
        QVERIFY(app.waitForFinished(10000));
        const QByteArray output = app.readAllStandardError();
        QVERIFY2(!output.contains("QFATAL") && !output.contains("ASSERT"), output.constData());
        // The splash is up before the keychain is asked and the response
        // cache is opened.
        const auto markAt = [&output](const char* name) { return output.indexOf(QByteArray(QByteArray("start-mark ") + name + ' ')); };
        for (const char* late : {"cache", "keychain-probed", "session-restored"}) {
            QVERIFY2(markAt(late) >= 0, late);
            QVERIFY2(markAt("splash-seen") >= 0 && markAt("splash-seen") < markAt(late), output.constData());
        }
        const QByteArray warning = "warning: the settings file " + settings.toUtf8() + " holds secrets and is readable by other users";
        QVERIFY2(output.contains(warning) == warned, output.constData());
        for (const QString& secret : {school.settings().apiKey, school.settings().apiCredential, school.settings().cipherKey})
            QVERIFY(!output.contains(secret.toUtf8()));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
