// The list of start-up functions the release link places first
// (lib/start-order.txt) stays current: the real application is started in a
// virtual X server against the local school server, under valgrind's call
// recorder, and shown for as long as scripts/start-order.sh shows it, in the
// three starts users make: signed out with nothing cached, signed out again
// over the answers the first start cached, and signed in with the session in
// a keychain. Every function of data/app.so a start ran that no build can
// inline away must be in the list. Those are the ones called from outside
// the library: by Qt (event, paint and filter handlers through virtual
// tables, meta-calls, slots) or by the loader (static initialisers).
// Destructors are left out: one run at exit may be folded into its class's
// other destructor by an optimised build.

#include "TestSchoolServer.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace startorder_test {

// Seconds the home page stays up after its first frame, as the script has it.
constexpr int kShownSeconds = 15;

QString demangled(const QByteArray& name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && text ? QString::fromUtf8(text.get()) : QString::fromLatin1(name);
}

// The functions of the object ending in object that a call-recorder
// profile records as called from another object.
QSet<QByteArray> calledFromOutside(const QString& profile, const QByteArray& object, QString* error)
{
    QFile file(profile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = profile + QStringLiteral(": no profile was written");
        return {};
    }
    // The profile names each object and function once, by number, and
    // refers to the number after that.
    QHash<QByteArray, QByteArray> objects;
    QHash<QByteArray, QByteArray> functions;
    // The object of the function whose calls follow, and the callee's object
    // and function named for the next "calls=" line (its object is the
    // caller's unless named).
    QByteArray current;
    std::optional<QByteArray> calleeObject;
    QByteArray callee;
    QSet<QByteArray> found;
    static const QRegularExpression named(QStringLiteral(R"(^(c?)(ob|fn)=\((\d+)\)(?: (.*))?$)"));
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("calls=")) {
            if (calleeObject.value_or(current).endsWith(object) && !current.endsWith(object) && !callee.isEmpty()) {
                QByteArray function = callee;
                // A function entered again by recursion carries "'<depth>".
                if (const qsizetype quote = function.lastIndexOf('\''); quote > 0)
                    function.truncate(quote);
                found.insert(function);
            }
            calleeObject.reset();
            callee.clear();
            continue;
        }
        const QRegularExpressionMatch match = named.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        const QByteArray id = match.captured(3).toLatin1();
        const QByteArray name = match.captured(4).toLatin1();
        const bool called = !match.captured(1).isEmpty();
        if (match.captured(2) == QLatin1String("ob")) {
            if (!name.isEmpty())
                objects[id] = name;
            if (called)
                calleeObject = objects.value(id);
            else
                current = objects.value(id);
        } else {
            if (!name.isEmpty())
                functions[id] = name;
            if (called)
                callee = functions.value(id);
        }
    }
    if (found.isEmpty())
        *error = profile + QStringLiteral(": records no call into ") + QString::fromLatin1(object);
    return found;
}

bool isDestructor(const QByteArray& name)
{
    return name.endsWith("D0Ev") || name.endsWith("D1Ev") || name.endsWith("D2Ev");
}

// A virtual X server of its own: the number it chose, or -1.
int startDisplay(QProcess& server)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const int writeEnd = fds[1];
    server.setChildProcessModifier([writeEnd] {
        dup2(writeEnd, 3);
    });
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server.start();
    close(writeEnd);
    QByteArray answer;
    if (server.waitForStarted(10000)) {
        // Xvfb writes its number and a line end once it listens.
        QElapsedTimer waited;
        waited.start();
        char buffer[16];
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (!answer.contains('\n') && waited.elapsed() < 20000) {
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got > 0)
                answer.append(buffer, got);
            else if (got == 0)
                break;
            else
                QTest::qWait(50);
        }
    }
    close(fds[0]);
    bool ok = false;
    const int number = answer.trimmed().toInt(&ok);
    return ok ? number : -1;
}

} // namespace startorder_test

class TestStartOrder : public QObject {
    Q_OBJECT

private:
    QProcessEnvironment m_env;
    QSet<QByteArray> m_listed;

    // Starts the application (under the call recorder when profile is not
    // empty) in m_env and keeps it up until its main page has been shown for
    // shownSeconds; its standard error goes to *output.
    void runStart(const QString& profile, int shownSeconds, QByteArray* output)
    {
        QProcess app;
        app.setProcessEnvironment(m_env);
        if (profile.isEmpty()) {
            app.start(QStringLiteral(VELMORA_HOST_EXE), {});
        } else {
            app.start(QStringLiteral("valgrind"), {QStringLiteral("--tool=callgrind"), QStringLiteral("--demangle=no"),
                                                   QStringLiteral("--dump-instr=no"),
                                                   QStringLiteral("--callgrind-out-file=") + profile,
                                                   QStringLiteral(VELMORA_HOST_EXE)});
        }
        QVERIFY2(app.waitForStarted(10000), "the application did not start");
        *output = "\n";
        const auto shown = [&app, output] {
            *output += app.readAllStandardError();
            return output->contains("\nfirst-main-page-ms ");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shown() || app.state() != QProcess::Running, "no main page within four minutes", 240000);
        QVERIFY2(app.state() == QProcess::Running, output->right(2000).constData());
        QTest::qWait(shownSeconds * 1000);
        app.terminate();
        QVERIFY(app.waitForFinished(120000));
        *output += app.readAllStandardError();
    }

private slots:
    void initTestCase()
    {
        QFile listFile(QStringLiteral(VELMORA_SOURCE_DIR "/lib/start-order.txt"));
        QVERIFY2(listFile.open(QIODevice::ReadOnly), "lib/start-order.txt cannot be read");
        for (const QByteArray& line : listFile.readAll().split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#'))
                m_listed.insert(line.trimmed());
        }
        QVERIFY2(m_listed.size() > 100, "lib/start-order.txt lists next to nothing");
    }

    void everyStartedFunctionIsListed_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("cold, signed out") << "cold";
        QTest::newRow("warm, signed out") << "warm";
        QTest::newRow("signed in") << "signed in";
    }

    void everyStartedFunctionIsListed()
    {
        using namespace startorder_test;
        QFETCH(QString, start);
        QString error;

        QProcess display;
        const int number = startDisplay(display);
        QVERIFY2(number >= 0, "the virtual X server (Xvfb) did not start");
        const auto closeDisplay = qScopeGuard([&display] {
            display.terminate();
            display.waitForFinished(10000);
        });

        TestSchoolServer school;
        QVERIFY2(school.isReady(), qPrintable(school.errorString()));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString settings = home.filePath(QStringLiteral("settings.json"));
        QVERIFY2(school.writeSettingsFile(settings, &error), qPrintable(error));

        m_env = {};
        m_env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        m_env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        m_env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.insert(QStringLiteral("HOME"), home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        m_env.insert(QStringLiteral("VELMORA_SETTINGS"), settings);
        m_env.insert(QStringLiteral("VELMORA_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        const bool signedIn = start == QLatin1String("signed in");
        if (signedIn) {
            // The private session bus with its unlocked keyring the test runs
            // on (tests/support/with-keyring.sh), the session stored in it as
            // a sign-in stores it.
            QVERIFY2(qEnvironmentVariableIsSet("VELMORA_PRIVATE_KEYRING"), "not run on a private keyring");
            m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
            m_env.insert(QStringLiteral("VELMORA_KEYCHAIN_WAIT_S"), QStringLiteral("300"));
            QProcess store;
            store.setProcessEnvironment(m_env);
            store.start(QStringLiteral(VELMORA_STORE_SESSION_EXE), {});
            QVERIFY2(store.waitForFinished(60000) && store.exitStatus() == QProcess::NormalExit && store.exitCode() == 0,
                     store.readAllStandardError().constData());
        } else {
            // No session bus, as the script's signed-out starts.
            m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        }
        QByteArray output;
        // A warm start follows a start that cached the home page's answers.
        if (start == QLatin1String("warm")) {
            runStart(QString(), 5, &output);
            if (QTest::currentTestFailed())
                return;
            const QFileInfo cache(home.filePath(QStringLiteral("data/velmora/response-cache.sqlite")));
            QVERIFY2(cache.exists() && cache.size() > 0, "the first start cached nothing");
        }
        const QString profile = home.filePath(QStringLiteral("calls"));
        runStart(profile, kShownSeconds, &output);
        if (QTest::currentTestFailed())
            return;
        // A signed-in start that gave up on the keychain ran as a guest's.
        if (signedIn)
            QVERIFY2(!output.contains("No keychain is available"), "the signed-in start found no keychain");

        const QSet<QByteArray> called = calledFromOutside(profile, "/app.so", &error);
        QVERIFY2(!called.isEmpty(), qPrintable(error));
        QStringList missing;
        int checked = 0;
        for (const QByteArray& function : called) {
            // An address without a symbol has no name to list.
            if (isDestructor(function) || function.startsWith("0x"))
                continue;
            ++checked;
            if (!m_listed.contains(function))
                missing << demangled(function);
        }
        missing.sort();
        QVERIFY2(checked > 50, "the start called next to no function of the library from outside it");
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("run at a %1 start but missing from lib/start-order.txt (write it anew with "
                                           "scripts/start-order.sh):\n")
                                .arg(start)
                            + missing.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestStartOrder)
#include "tst_startorder.moc"
