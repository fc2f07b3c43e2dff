/*
 * Keeps a process-wide list of secret texts and checks the log against it while a test class runs.
 * TestSecrets::exec puts checkLine on top of QTest's handler; checkLine asks namesIn and redacted
 * about each message, hands the redacted text on through g_previous, and then fails the test or
 * aborts.
 */
#include "TestSecrets.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Registry {
    // Log lines can come from any thread while a test adds secrets. The lock is not recursive, so
    // nothing may log while holding it: checkLine would try to lock it again.
    QMutex mutex;
    QList<QPair<QString, QString>> secrets;  // text, name
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

QtMessageHandler g_previous = nullptr;

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void checkLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QStringList names = TestSecrets::namesIn(message);
    const QString shown = names.isEmpty() ? message : TestSecrets::redacted(message);
    // Passed on before the verdict, so the line is in the output even when the run aborts.
    if (g_previous)
        g_previous(type, context, shown);
    if (names.isEmpty())
        return;

    const QByteArray report = "a log line holds a secret of the test run (" + names.join(QStringLiteral(", ")).toUtf8()
                              + "): " + shown.toUtf8();
    if (onMainThread() && QTest::currentTestFunction()) {
        // The context's file is null in builds that record no source positions.
        QTest::qFail(report.constData(), context.file ? context.file : __FILE__, context.file ? context.line : __LINE__);
        return;
    }
    std::fprintf(stderr, "FAIL: %s\n", report.constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace

void TestSecrets::add(const QString& text, const QString& name)
{
    // Every line contains the empty text, so registering it would flag them all.
    if (text.isEmpty())
        return;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    for (const auto& [known, knownName] : std::as_const(r.secrets)) {
        if (known == text)
            return;
    }
    r.secrets.append({text, name});
}

QStringList TestSecrets::namesIn(const QString& line)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names;
    for (const auto& [text, name] : std::as_const(r.secrets)) {
        if (line.contains(text) && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString TestSecrets::redacted(const QString& line)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QString result = line;
    // Longer secrets first, so one holding another is replaced whole.
    QList<QPair<QString, QString>> secrets = r.secrets;
    // Were abc replaced before abcdef, the line would still show def.
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [text, name] : std::as_const(secrets))
        result.replace(text, QLatin1Char('<') + name + QLatin1Char('>'));
    return result;
}

int TestSecrets::exec(QObject* testObject, int argc, char** argv)
{
    // As QTest::qExec, whose first step installs QTest's message handler.
    QTest::qInit(testObject, argc, argv);
    g_previous = qInstallMessageHandler(&checkLine);
    const int result = QTest::qRun();
    // Handlers come off in reverse order: QTest's own is back before qCleanup ends its run.
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    QTest::qCleanup();
    return result;
}
