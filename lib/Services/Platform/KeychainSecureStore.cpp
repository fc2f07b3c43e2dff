/*
 * Keeps the application's session values in the desktop keychain through asynchronous jobs, or in
 * memory when the keychain fails a trial entry. The run helpers turn the end of a job into a
 * callback with an error text, empty when nothing failed; KeychainSecureStore and its probe are
 * built on them. openSecureStore turns the probe's answer into a store, and installSecureStore
 * hands that to the application's services. DeferredSecureStore queues operations while its opener
 * works, then passes them to the store it delivers.
 */
#include "Services/Platform/KeychainSecureStore.h"

#include "Services/AppServices.h"
#include "Services/Platform/BundledSecureStore.h"
#include "Services/Data/SessionKeys.h"

#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcStore, "velmora.securestore")

// The dummy entry of the probe; no application value uses this key.
const QString ProbeKey = QStringLiteral("velmora_probe");
const QString ProbeValue = QStringLiteral("probe");

// Returns a job that has not been started: the caller connects to finished first and then calls
// start, after which the job deletes itself and must not be deleted by hand.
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

// Gives done one of three outcomes: a value with an empty error, no value with an empty error when
// the entry does not exist, or no value with an error text.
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

// describe always yields some text, so an empty error is enough to mean success here and in
// runRemove.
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
    // Noted before the write is sent, whatever its result, because removeAll has no other way to
    // learn of this key. If the write fails, the later deletion finds no entry, which counts as
    // success.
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
    // Without keys no deletion would finish and call done, so the answer is given here, from the
    // event loop, after removeAll has returned.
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
    // The full count is set before any deletion starts, so done cannot run early: with three keys
    // pending goes 3, 2, 1, 0, and done runs at 0 with the error of the first deletion that
    // reported a failure, if there was one.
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

// The timer races the chain of write, read and remove, and the shared State lets only the first
// answer through. With a timeout of 5000 ms and a keychain that completes the chain after 6000 ms,
// done gets false at 5000 and the later result is dropped.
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
            // An absent entry comes back with no error and no value; that differs from the probe
            // value too, so it counts as a failure.
            QString failure = error;
            if (failure.isEmpty() && value != ProbeValue)
                failure = QStringLiteral("the keychain did not give back what was written");
            // The deletion runs even after a failed read, whose failure then outranks the
            // deletion's result. After a good read the deletion decides, so a keychain that cannot
            // delete is reported as unavailable.
            runRemove(service, ProbeKey, [state, failure](bool ok, const QString& error) {
                if (!failure.isEmpty())
                    state->report(false, failure);
                else
                    state->report(ok, error);
            });
        });
    });
}

void openSecureStore(std::function<void(std::shared_ptr<SecureStoreBackend> store, bool keychain)> done,
                     std::chrono::milliseconds timeout, SecureStoreProbe probe)
{
    // The wrapper leaves the service name at its default, since SecureStoreProbe has no parameter
    // for it.
    if (!probe) {
        probe = [](KeychainSecureStore::ProbeCallback answer, std::chrono::milliseconds limit) {
            KeychainSecureStore::probe(std::move(answer), limit);
        };
    }
    probe(
        [done = std::move(done)](bool available, const QString& error) {
            std::shared_ptr<SecureStoreBackend> store;
            if (available) {
                // One entry for the whole session: each entry is a round trip.
                store = std::make_shared<BundledSecureStore>(std::make_shared<KeychainSecureStore>(),
                                                             sessionkeys::allKeys());
            } else {
                qCWarning(lcStore).noquote()
                    << "No keychain is available (" + error
                           + "): the sign-in is kept in memory for this run only and will not be remembered.";
                store = std::make_shared<MemorySecureStore>();
            }
            if (done)
                done(std::move(store), available);
        },
        timeout);
}

void installSecureStore(std::function<void(bool keychain)> done, std::chrono::milliseconds timeout,
                        SecureStoreProbe probe)
{
    openSecureStore(
        [done = std::move(done)](std::shared_ptr<SecureStoreBackend> store, bool keychain) {
            // Installed before done runs, so the callback can already use the store through
            // services().
            services().setSecureStore(std::move(store));
            if (done)
                done(keychain);
        },
        timeout, std::move(probe));
}

// ---------------------------------------------------------------------------
// DeferredSecureStore

struct DeferredSecureStore::State {
    Opener opener;
    std::function<void(bool)> noteStored;
    bool markedStored = false;
    // Counts the writes asked for, not those finished; removeAll compares two readings of it.
    quint64 writes = 0;
    bool opening = false;
    std::shared_ptr<SecureStoreBackend> store;
    QList<std::function<void(SecureStoreBackend&)>> waiting;
    QList<std::function<void()>> openDone;

    // Runs operation on the opened store, opening it first when needed.
    static void whenOpen(const std::shared_ptr<State>& state, std::function<void(SecureStoreBackend&)> operation)
    {
        if (state->store) {
            operation(*state->store);
            return;
        }
        // Queued before start, because an opener may answer within the call and would then find
        // the list without this operation.
        state->waiting.append(std::move(operation));
        start(state);
    }

    // Does nothing while an answer is awaited or once a store is there, so calls that come close
    // together share one opening.
    static void start(const std::shared_ptr<State>& state)
    {
        if (state->opening || state->store)
            return;
        state->opening = true;
        // The opener may outlast this object, so its callback holds only a weak reference and
        // ignores an answer that comes after destruction. The lock below keeps State alive while
        // the callbacks run, even if one of them destroys the DeferredSecureStore.
        std::weak_ptr<State> weak = state;
        state->opener([weak](std::shared_ptr<SecureStoreBackend> store) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            state->store = std::move(store);
            state->opening = false;
            const auto waiting = std::exchange(state->waiting, {});
            for (const auto& operation : waiting)
                operation(*state->store);
            // These come after the waiting operations, which by now have been handed to the store
            // but may not have finished.
            const auto done = std::exchange(state->openDone, {});
            for (const auto& callback : done)
                callback();
        });
    }

    // Nothing stored and not opening: the answer is known without the store.
    bool knownEmpty() const { return !store && !opening; }
};

DeferredSecureStore::DeferredSecureStore(Opener opener, std::function<void(bool stored)> noteStored,
                                         bool markedStored)
    : m_state(std::make_shared<State>())
{
    m_state->opener = std::move(opener);
    m_state->noteStored = std::move(noteStored);
    m_state->markedStored = markedStored;
}

DeferredSecureStore::~DeferredSecureStore() = default;

void DeferredSecureStore::read(const QString& key, ReadCallback done)
{
    // A read never starts an opening by itself: past this check the store is open or on its way,
    // so whenOpen runs the read at once or queues it. The same holds for remove and removeAll.
    if (m_state->knownEmpty()) {
        QTimer::singleShot(0, [done = std::move(done)] {
            if (done)
                done(std::nullopt, {});
        });
        return;
    }
    State::whenOpen(m_state, [key, done = std::move(done)](SecureStoreBackend& store) mutable {
        store.read(key, std::move(done));
    });
}

void DeferredSecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    // Marked first: a start after this one must open the store to find it.
    ++m_state->writes;
    if (!m_state->markedStored) {
        m_state->markedStored = true;
        if (m_state->noteStored)
            m_state->noteStored(true);
    }
    State::whenOpen(m_state, [key, value, done = std::move(done)](SecureStoreBackend& store) mutable {
        store.write(key, value, std::move(done));
    });
}

void DeferredSecureStore::remove(const QString& key, DoneCallback done)
{
    if (m_state->knownEmpty()) {
        QTimer::singleShot(0, [done = std::move(done)] {
            if (done)
                done(true, {});
        });
        return;
    }
    State::whenOpen(m_state, [key, done = std::move(done)](SecureStoreBackend& store) mutable {
        store.remove(key, std::move(done));
    });
}

void DeferredSecureStore::removeAll(DoneCallback done)
{
    if (m_state->knownEmpty()) {
        QTimer::singleShot(0, [done = std::move(done)] {
            if (done)
                done(true, {});
        });
        return;
    }
    // The store may finish the removal after this object is gone; the mark is then left as it was,
    // while done still runs.
    std::weak_ptr<State> weak = m_state;
    // Taken when removeAll is called, not when the removal runs. With 3 writes before it and one
    // more before it ends, the count is 4 against 3, so the mark stays; with no further write it
    // is 3 against 3 and noteStored(false) runs after a successful removal.
    const quint64 writesBefore = m_state->writes;
    State::whenOpen(m_state, [weak, writesBefore, done = std::move(done)](SecureStoreBackend& store) mutable {
        store.removeAll([weak, writesBefore, done = std::move(done)](bool ok, const QString& error) {
            const std::shared_ptr<State> state = weak.lock();
            // A write asked for after the removal keeps the mark.
            if (ok && state && state->markedStored && state->writes == writesBefore) {
                state->markedStored = false;
                if (state->noteStored)
                    state->noteStored(false);
            }
            if (done)
                done(ok, error);
        });
    });
}

// Runs done before returning when the store is open already. Otherwise done is listed before
// start, since the opener may answer within that call.
void DeferredSecureStore::open(std::function<void()> done)
{
    if (m_state->store) {
        if (done)
            done();
        return;
    }
    if (done)
        m_state->openDone.append(std::move(done));
    State::start(m_state);
}

bool DeferredSecureStore::storesTogether() const
{
    return m_state->store && m_state->store->storesTogether();
}

// The pointer stays owned by the shared state, so the caller must not delete it or keep it past
// this object.
SecureStoreBackend* DeferredSecureStore::opened() const
{
    return m_state->store.get();
}
