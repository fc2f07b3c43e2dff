// The host executable: it loads data/app.so beside itself, hands the entry
// point exactly its arguments, and exits 0 when the window closes, or 1 when
// the application library cannot be loaded or started.

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestHost : public QObject {
    Q_OBJECT

private:
    // A folder holding a copy of the host and, optionally, data/app.so.
    static bool layOut(const QTemporaryDir& dir, bool withApp)
    {
        const QString exe = dir.filePath(QStringLiteral("velmora"));
        if (!QFile::copy(QStringLiteral(VELMORA_HOST_EXE), exe))
            return false;
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        if (!withApp)
            return true;
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        return QFile::copy(QStringLiteral(VELMORA_PROBE_APP), dir.filePath(QStringLiteral("data/app.so")));
    }

    static QProcessEnvironment environment(const QTemporaryDir& dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMORA_PROBE_OUT"), dir.filePath(QStringLiteral("probe.json")));
        return env;
    }

    // Runs the host laid out in dir with env and reads what the probe
    // recorded; false when it did not end with 0 or left no record.
    static bool runProbe(const QTemporaryDir& dir, const QProcessEnvironment& env, QJsonObject* record)
    {
        QProcess host;
        host.setProcessEnvironment(env);
        host.start(dir.filePath(QStringLiteral("velmora")), {});
        if (!host.waitForFinished(30000) || host.exitStatus() != QProcess::NormalExit || host.exitCode() != 0)
            return false;
        QFile out(dir.filePath(QStringLiteral("probe.json")));
        if (!out.open(QIODevice::ReadOnly))
            return false;
        *record = QJsonDocument::fromJson(out.readAll()).object();
        return true;
    }

private slots:
    void passesArgumentsAndExitsWhenWindowCloses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("plain and blank") << QStringList{QStringLiteral("a"), QStringLiteral("b c")};
        QTest::newRow("arabic and empty") << QStringList{QStringLiteral("مدرسة"), QString(), QStringLiteral("--flag=1")};
    }

    void passesArgumentsAndExitsWhenWindowCloses()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QVERIFY(layOut(dir, true));

        QProcess host;
        host.setProcessEnvironment(environment(dir));
        host.start(dir.filePath(QStringLiteral("velmora")), arguments);
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);

        QFile out(dir.filePath(QStringLiteral("probe.json")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(out.readAll()).object();
        QStringList received;
        for (const auto& value : record.value(QStringLiteral("arguments")).toArray())
            received << value.toString();
        QCOMPARE(received, arguments);
        QCOMPARE(record.value(QStringLiteral("windowTitle")).toString(), QStringLiteral("velmora"));
        QVERIFY(record.value(QStringLiteral("windowVisible")).toBool());
        const QJsonArray plugins = record.value(QStringLiteral("plugins")).toArray();
        QCOMPARE(plugins.size(), 12);
        QCOMPARE(plugins.first().toString(), QStringLiteral("local_notifications"));
        QCOMPARE(plugins.last().toString(), QStringLiteral("single_instance"));
    }

    // Every thread that allocates would get an arena of its own, each
    // keeping freed memory apart; the host caps them before threads start
    // and fixes the thresholds at which memory goes back to the system.
    void allocatorArenasAreCappedBeforeThreadsStart()
    {
        QTemporaryDir dir;
        QVERIFY(layOut(dir, true));
        QJsonObject record;
        QVERIFY(runProbe(dir, environment(dir), &record));
        const int arenas = record.value(QStringLiteral("mallocArenas")).toInt();
        QVERIFY2(arenas >= 1 && arenas <= 2, qPrintable(QString::number(arenas)));
        // Fixed thresholds: a large block is still mapped (and so given back
        // when freed) after a larger one was freed.
        QVERIFY(record.value(QStringLiteral("mappedAfterLargerFree")).toBool());
    }

    // GLib's own slice caches would keep what the video back end frees.
    void glibSlicesGoThroughTheAllocator_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("alwaysMalloc");
        QTest::newRow("unset") << QString() << true;
        QTest::newRow("set for debugging") << QStringLiteral("debug-blocks") << false;
    }
    void glibSlicesGoThroughTheAllocator()
    {
        QFETCH(QString, preset);
        QFETCH(bool, alwaysMalloc);
        QTemporaryDir dir;
        QVERIFY(layOut(dir, true));
        QProcessEnvironment env = environment(dir);
        env.remove(QStringLiteral("G_SLICE"));
        if (!preset.isEmpty())
            env.insert(QStringLiteral("G_SLICE"), preset);
        QJsonObject record;
        QVERIFY(runProbe(dir, env, &record));
        // GLib settles it at its first allocation, before main.
        const QJsonValue taken = record.value(QStringLiteral("gSliceAlwaysMalloc"));
        if (taken.isString())
            QSKIP("GLib 2.76 and later always use malloc for slices");
        QCOMPARE(taken.toBool(), alwaysMalloc);
    }

    void missingApplicationLibraryExitsWithOne()
    {
        QTemporaryDir dir;
        QVERIFY(layOut(dir, false));
        QProcess host;
        host.setProcessEnvironment(environment(dir));
        host.start(dir.filePath(QStringLiteral("velmora")), {});
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), 1);
        QVERIFY2(host.readAllStandardError().contains("app.so"), "the message names the missing library");
    }

    void failingEntryPointExitsWithOne()
    {
        QTemporaryDir dir;
        QVERIFY(layOut(dir, true));
        QProcess host;
        QProcessEnvironment env = environment(dir);
        env.insert(QStringLiteral("VELMORA_PROBE_FAIL"), QStringLiteral("1"));
        host.setProcessEnvironment(env);
        host.start(dir.filePath(QStringLiteral("velmora")), {});
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), 1);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
