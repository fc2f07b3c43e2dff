/*
 * Stands in for the platform services so that a test can preset answers in public fields and read
 * back what was asked. Apart from the installer launcher, which returns at once, the fakes answer
 * through zero timers, so a callback never runs inside the call and needs a running event loop.
 * Preset answers are copied when the call is made, so later changes affect only later calls. The
 * store can fail one chosen write, and the log recorder takes over Qt's message handler for its
 * lifetime.
 */
#pragma once
// Fakes of the platform services, a failing store and a log recorder for the start-up tests.

#include "FakeWindowManager.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/InstallerLauncher.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/SecureStoreBackend.h"

#include <QMutex>
#include <QStringList>
#include <QTimer>

#include <optional>

class FakeInstallerLauncher final : public InstallerLauncher {
public:
    QStringList launched;
    bool succeed = true;
    bool launch(const QString& path) override
    {
        // The path is recorded even when the launch is set to fail.
        launched << path;
        return succeed;
    }
};

// Answers with the next preset path (none: the user cancelled).
class FakeFilePicker final : public FilePicker {
public:
    std::optional<QString> next;
    int asked = 0;
    void pickFile(const QString&, const QStringList&, std::function<void(std::optional<QString>)> done) override
    {
        ++asked;
        // The preset is not used up: the same path answers every request until the test changes
        // it.
        QTimer::singleShot(0, [path = next, done = std::move(done)] { done(path); });
    }
    std::optional<QStringList> nextFiles;
    int askedFiles = 0;
    void pickFiles(const QString&, const QStringList&, std::function<void(std::optional<QStringList>)> done) override
    {
        ++askedFiles;
        QTimer::singleShot(0, [paths = nextFiles, done = std::move(done)] { done(paths); });
    }
};

// Notifications as a test wants them: allowed or not, recording what would
// have been shown.
class FakeNotificationService final : public NotificationService {
public:
    bool allowed = true;
    int initialized = 0;
    QList<NotificationContent> shown;
    Listeners listeners;
    std::optional<ReceivedAction> initialAction;

    void initialize(const QString&, const QList<NotificationChannel>&, const QList<NotificationChannelGroup>&,
                    std::function<void(bool)> done) override
    {
        ++initialized;
        // Reports success whatever allowed says; only isNotificationAllowed reflects that field.
        QTimer::singleShot(0, [done = std::move(done)] { done(true); });
    }
    void isNotificationAllowed(std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [a = allowed, done = std::move(done)] { done(a); });
    }
    void createNotification(const NotificationContent& content, std::function<void(bool)> done) override
    {
        // Recorded at once, before done runs, and also when allowed is false.
        shown.append(content);
        QTimer::singleShot(0, [done = std::move(done)] { done(true); });
    }
    void setListeners(Listeners l) override { listeners = std::move(l); }
    void getInitialNotificationAction(bool remove, std::function<void(std::optional<ReceivedAction>)> done) override
    {
        // Copied before the reset, so the caller still receives the action that is being removed;
        // the next call then answers with nothing.
        auto action = initialAction;
        if (remove)
            initialAction.reset();
        QTimer::singleShot(0, [action, done = std::move(done)] { done(action); });
    }
};

// A memory store whose n-th write fails (and only that one), to test that a
// failed change is undone.
class FlakyStore final : public SecureStoreBackend {
public:
    MemorySecureStore memory;
    int failOnWrite = 0;  // 1-based; 0: no write fails
    int writes = 0;

    void read(const QString& key, ReadCallback done) override { memory.read(key, std::move(done)); }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        // Failed writes count too. With failOnWrite = 2 the first write is stored, the second
        // fails and leaves memory untouched, and the third is stored again. Counting starts at 1,
        // so 0 never matches.
        if (++writes == failOnWrite) {
            QTimer::singleShot(0, [done = std::move(done)] { done(false, QStringLiteral("disk full")); });
            return;
        }
        memory.write(key, value, std::move(done));
    }
    // Removals go straight through and do not move the write count.
    void remove(const QString& key, DoneCallback done) override { memory.remove(key, std::move(done)); }
    void removeAll(DoneCallback done) override { memory.removeAll(std::move(done)); }
};

// Every log line of the process while it lives.
class LogCapture {
public:
    // Only one capture may live at a time, since s_current holds a single pointer and the
    // destructor sets it to null. It is set before the handler is installed, so the first message
    // already finds its recorder.
    LogCapture() { s_current = this; m_previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        // Qt may call the handler from any thread, so the list is copied under the lock.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString& text) const { return all().contains(text); }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_current) {
            // The lock ends with this block, before the message is passed on, so a previous
            // handler that logs something itself does not block on the mutex.
            QMutexLocker lock(&s_current->m_mutex);
            s_current->m_lines.append(message);
        }
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
