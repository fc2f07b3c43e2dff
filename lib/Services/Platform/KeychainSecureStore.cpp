#include "Services/Platform/KeychainSecureStore.h"

#include "Services/AppServices.h"
#include "Services/Data/SessionKeys.h"

#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcStore, "velmora.securestore")

// The dummy entry of the probe; no application value uses this key.
const QString ProbeKey = QStringLiteral("velmora_probe");
const QString ProbeValue = QStringLiteral("probe");

template <class JobT>
JobT* makeJob(const QString& service, const QString& key)
{
    auto* job = new JobT(service);
    job->setAutoDelete(true);  // deleted after finished
    job->setKey(key);
    // Never setInsecureFallback: it would write values in the clear.
    return job;
}

QString describe(const QKeychain::Job* job)
{
    return QStringLiteral("keychain error %1 on \"%2\": %3")
        .arg(int(job->error()))
        .arg(job->key(), job->errorString());
}

void runRead(const QString& service, const QString& key, SecureStoreBackend::ReadCallback done)
{
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service, key);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        const auto* job = static_cast<QKeychain::ReadPasswordJob*>(finished);
        std::optional<QString> value;
        QString error;
        switch (job->error()) {
        case QKeychain::NoError:
            value = job->textData();
            break;
        case QKeychain::EntryNotFound:
            break;
        default:
            error = describe(job);
            break;
        }
        if (done)
            done(value, error);
    });
    job->start();
}

void runWrite(const QString& service, const QString& key, const QString& value,
              SecureStoreBackend::DoneCallback done)
{
    auto* job = makeJob<QKeychain::WritePasswordJob>(service, key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* job) {
        QString error;
        if (job->error() != QKeychain::NoError) {
            error = describe(job);
        }
        if (done)
            done(error.isEmpty(), error);
    });
    job->start();
}

void runRemove(const QString& service, const QString& key, SecureStoreBackend::DoneCallback done)
{
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service, key);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* job) {
        QString error;
        // Deleting an absent entry leaves the store as asked.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            error = describe(job);
        }
        if (done)
            done(error.isEmpty(), error);
    });
    job->start();
}

} // namespace

QString KeychainSecureStore::defaultService()
{
    return QStringLiteral("velmora");
}

KeychainSecureStore::KeychainSecureStore(QString service)
    : KeychainSecureStore(std::move(service), sessionkeys::allKeys())
{
}

KeychainSecureStore::KeychainSecureStore(QString service, QStringList knownKeys)
    : m_service(std::move(service)), m_knownKeys(std::move(knownKeys))
{
}

KeychainSecureStore::~KeychainSecureStore() = default;

void KeychainSecureStore::read(const QString& key, ReadCallback done)
{
    runRead(m_service, key, std::move(done));
}

void KeychainSecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    if (!m_knownKeys.contains(key))
        m_writtenKeys.insert(key);
    runWrite(m_service, key, value, std::move(done));
}

void KeychainSecureStore::remove(const QString& key, DoneCallback done)
{
    runRemove(m_service, key, std::move(done));
}

void KeychainSecureStore::removeAll(DoneCallback done)
{
    QStringList keys = m_knownKeys;
    for (const QString& key : std::as_const(m_writtenKeys)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    if (keys.isEmpty()) {
        QTimer::singleShot(0, [done = std::move(done)] {
            if (done)
                done(true, {});
        });
        return;
    }

    // Every deletion is tried; the first failure is the one reported.
    struct Progress {
        qsizetype pending = 0;
        QString firstError;
        DoneCallback done;
    };
    auto progress = std::make_shared<Progress>();
    progress->pending = keys.size();
    progress->done = std::move(done);
    for (const QString& key : std::as_const(keys)) {
        runRemove(m_service, key, [progress](bool ok, const QString& error) {
            if (!ok && progress->firstError.isEmpty())
                progress->firstError = error;
            if (--progress->pending == 0 && progress->done)
                progress->done(progress->firstError.isEmpty(), progress->firstError);
        });
    }
}

void KeychainSecureStore::probe(ProbeCallback done, std::chrono::milliseconds timeout, QString service)
{
    struct State {
        bool reported = false;
        ProbeCallback done;
        void report(bool available, const QString& error)
        {
            if (reported)
                return;
            reported = true;
            if (done)
                done(available, error);
        }
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);

    QTimer::singleShot(timeout, [state, timeout] {
        state->report(false, QStringLiteral("no keychain answered within %1 ms").arg(timeout.count()));
    });

    // The chain runs to its end even after a time-out, so a late keychain
    // still loses the dummy entry.
    runWrite(service, ProbeKey, ProbeValue, [state, service](bool ok, const QString& error) {
        if (!ok) {
            state->report(false, error);
            return;
        }
        runRead(service, ProbeKey, [state, service](std::optional<QString> value, const QString& error) {
            QString failure = error;
            if (failure.isEmpty() && value != ProbeValue)
                failure = QStringLiteral("the keychain did not give back what was written");
            runRemove(service, ProbeKey, [state, failure](bool ok, const QString& error) {
                if (!failure.isEmpty())
                    state->report(false, failure);
                else
                    state->report(ok, error);
            });
        });
    });
}

void installSecureStore(std::function<void(bool keychain)> done, std::chrono::milliseconds timeout,
                        SecureStoreProbe probe)
{
    if (!probe) {
        probe = [](KeychainSecureStore::ProbeCallback answer, std::chrono::milliseconds limit) {
            KeychainSecureStore::probe(std::move(answer), limit);
        };
    }
    probe(
        [done = std::move(done)](bool available, const QString& error) {
            if (available) {
                services().setSecureStore(std::make_shared<KeychainSecureStore>());
            } else {
                qCWarning(lcStore).noquote()
                    << "No keychain is available (" + error
                           + "): the sign-in is kept in memory for this run only and will not be remembered.";
                services().setSecureStore(std::make_shared<MemorySecureStore>());
            }
            if (done)
                done(available);
        },
        timeout);
}
