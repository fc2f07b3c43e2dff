/*
 * Puts the four calls of the store into one queue and works it off in order against a single JSON
 * entry. A call enqueues an Op; pump runs on the next turn of the event loop, loads the entry if
 * it has not been read, answers reads from memory and gathers neighbouring writes and removals.
 * While a load, a write of the entry or a full removal is under way, busy holds the queue back,
 * and its completion calls pump again. Timers and callbacks share ownership of State, so it
 * outlives the store object while work is pending.
 */
#include "Services/Platform/BundledSecureStore.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <QTimer>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcBundle, "velmora.securestore")

} // namespace

// Reading occurs only while busy is set, so pump never meets it. Each path that clears busy also
// leaves mode at a value pump can act on.
struct BundledSecureStore::State {
    enum class Mode {
        Unread,   // the entry has not been read (or its read failed)
        Reading,  // the entry, or the former entries, are being read
        Bundled,  // values holds what the entry holds
        Former,   // a migration failed: every call goes to the former entries
    };

    struct Op {
        enum Kind { Read, Write, Remove, RemoveAll } kind = Read;
        QString key;
        QString value;
        SecureStoreBackend::ReadCallback readDone;
        SecureStoreBackend::DoneCallback done;
    };

    std::shared_ptr<SecureStoreBackend> entries;
    QStringList formerKeys;
    Mode mode = Mode::Unread;
    // Changes only once the backend has confirmed a write, so after a failed one it still matches
    // the last known entry.
    QHash<QString, QString> values;
    QList<Op> queue;
    bool busy = false;       // a load, a write of the entry or a removal runs
    bool scheduled = false;  // a turn of the event loop is asked for

    // Callers are never answered from inside their own call. One timer serves the whole turn:
    // three writes in a row set scheduled once and reach pump together.
    static void enqueue(const std::shared_ptr<State>& state, Op op)
    {
        state->queue.append(std::move(op));
        // The queue runs on the next turn, so the writes of this one are
        // gathered into one.
        if (state->scheduled)
            return;
        state->scheduled = true;
        QTimer::singleShot(0, [state] {
            state->scheduled = false;
            pump(state);
        });
    }

    // Works from the head of the queue until it is empty or a step has to wait for the backend.
    // Such a step sets busy and calls pump again when done, so returning here loses nothing.
    static void pump(const std::shared_ptr<State>& state)
    {
        while (!state->busy && !state->queue.isEmpty()) {
            const Op::Kind kind = state->queue.first().kind;
            // Tested before the mode, because a full removal needs no knowledge of what is stored
            // and must also work when the entry cannot be read.
            if (kind == Op::RemoveAll) {
                removeEverything(state, state->queue.takeFirst());
                return;
            }
            if (state->mode == Mode::Former) {
                // Former entries are independent of each other, so the loop goes on without
                // waiting for the answer; busy stays unset.
                passThrough(*state->entries, state->queue.takeFirst());
                continue;
            }
            if (state->mode == Mode::Unread) {
                load(state);
                return;
            }
            if (kind == Op::Read) {
                // Taken off the queue before its callback runs. A write queued earlier has
                // finished by now, so the read sees its value, or the old one if that write
                // failed.
                const Op op = state->queue.takeFirst();
                std::optional<QString> value;
                if (const auto it = state->values.constFind(op.key); it != state->values.cend())
                    value = *it;
                if (op.readDone)
                    op.readDone(value, {});
                continue;
            }
            flushChanges(state);
            return;
        }
    }

    static void passThrough(SecureStoreBackend& store, Op op)
    {
        switch (op.kind) {
        case Op::Read:
            store.read(op.key, std::move(op.readDone));
            break;
        case Op::Write:
            store.write(op.key, op.value, std::move(op.done));
            break;
        case Op::Remove:
            store.remove(op.key, std::move(op.done));
            break;
        case Op::RemoveAll:
            break;
        }
    }

    // The writes and removals at the head of the queue, as one write.
    static void flushChanges(const std::shared_ptr<State>& state)
    {
        // Works on a copy and stops at the first read or full removal, which keeps the order of
        // calls. With a=1 stored, the queue write a=2, write b=3, remove a, read b becomes one
        // write of {b:3}; the read waits for it.
        QHash<QString, QString> next = state->values;
        QList<SecureStoreBackend::DoneCallback> callbacks;
        while (!state->queue.isEmpty()
               && (state->queue.first().kind == Op::Write || state->queue.first().kind == Op::Remove)) {
            Op op = state->queue.takeFirst();
            if (op.kind == Op::Write)
                next.insert(op.key, op.value);
            else
                next.remove(op.key);
            callbacks.append(std::move(op.done));
        }
        // Every gathered call gets the same result, as they stand or fall with the one write.
        // values is set before the callbacks run and before pump answers the reads behind them.
        auto finish = [state, next, callbacks](bool ok, const QString& error) {
            if (ok)
                state->values = next;
            state->busy = false;
            for (const auto& callback : callbacks) {
                if (callback)
                    callback(ok, error);
            }
            pump(state);
        };
        // Set before the backend is called: one that answers at once runs finish inside that call,
        // and setting busy afterwards would block the queue for good.
        state->busy = true;
        // Nothing changed, such as writing a value already held or removing an unknown key: the
        // backend round trip is saved and success is reported on a later turn.
        if (next == state->values) {
            QTimer::singleShot(0, [finish] { finish(true, {}); });
            return;
        }
        storeBundle(*state->entries, next, std::move(finish));
    }

    static void storeBundle(SecureStoreBackend& store, const QHash<QString, QString>& values,
                            SecureStoreBackend::DoneCallback done)
    {
        // No keys means no entry, rather than an entry holding an empty object.
        if (values.isEmpty())
            store.remove(bundleKey(), std::move(done));
        else
            store.write(bundleKey(), encode(values), std::move(done));
    }

    // Three outcomes: an error fails the waiting calls, an absent entry starts the migration, and
    // a text is decoded into values. The queue stays untouched until one of them is settled.
    static void load(const std::shared_ptr<State>& state)
    {
        state->busy = true;
        state->mode = Mode::Reading;
        state->entries->read(bundleKey(), [state](std::optional<QString> text, const QString& error) {
            if (!error.isEmpty()) {
                failLoad(state, error);
                return;
            }
            // No text and no error means that the entry does not exist, which differs from an
            // entry that cannot be read.
            if (!text) {
                migrate(state);
                return;
            }
            if (auto values = decode(*text)) {
                state->values = std::move(*values);
            } else {
                // Nothing in it can be recovered; the next write replaces it.
                qCWarning(lcBundle) << "The stored session is not readable and is treated as empty";
                state->values.clear();
            }
            loaded(state, Mode::Bundled);
        });
    }

    static void loaded(const std::shared_ptr<State>& state, Mode mode)
    {
        state->mode = mode;
        state->busy = false;
        pump(state);
    }

    // The entry could not be read: what waits for it fails as a read of its
    // key would have; a later call reads again.
    static void failLoad(const std::shared_ptr<State>& state, const QString& error)
    {
        state->mode = Mode::Unread;
        state->busy = false;
        // Collected first, called afterwards: a callback that asks again appends to the queue, and
        // that new call must wait for a new load instead of failing in this loop. From read a,
        // write b, removeAll, read c the first two fail; removeAll then runs, and c after it.
        QList<Op> failed;
        while (!state->queue.isEmpty() && state->queue.first().kind != Op::RemoveAll)
            failed.append(state->queue.takeFirst());
        for (const Op& op : std::as_const(failed)) {
            if (op.kind == Op::Read) {
                if (op.readDone)
                    op.readDone(std::nullopt, error);
            } else if (op.done) {
                op.done(false, error);
            }
        }
        pump(state);
    }

    // No entry yet: the per-key entries of the earlier layout become it.
    static void migrate(const std::shared_ptr<State>& state)
    {
        if (state->formerKeys.isEmpty()) {
            state->values.clear();
            loaded(state, Mode::Bundled);
            return;
        }
        struct Found {
            qsizetype pending = 0;
            QHash<QString, QString> values;
            QString firstError;
        };
        auto found = std::make_shared<Found>();
        // The full count is set before the first read, so a backend that answers at once cannot
        // bring it to zero while keys are still to be asked for.
        found->pending = state->formerKeys.size();
        for (const QString& key : std::as_const(state->formerKeys)) {
            state->entries->read(key, [state, found, key](std::optional<QString> value, const QString& error) {
                if (!error.isEmpty() && found->firstError.isEmpty())
                    found->firstError = error;
                if (value)
                    found->values.insert(key, *value);
                // Reads may finish in any order; the last one moves on with what was found. With
                // three keys the count goes 3, 2, 1, 0.
                if (--found->pending == 0)
                    formerRead(state, found->values, found->firstError);
            });
        }
    }

    static void formerRead(const std::shared_ptr<State>& state, const QHash<QString, QString>& values,
                           const QString& error)
    {
        // One unreadable key stops the migration even if others were found: once a bundle exists
        // the former entries are no longer consulted, so a bundle without that key would hide it.
        if (!error.isEmpty()) {
            qCWarning(lcBundle).noquote() << "The stored session keeps its former layout for this run:" << error;
            loaded(state, Mode::Former);
            return;
        }
        if (values.isEmpty()) {
            state->values.clear();
            loaded(state, Mode::Bundled);
            return;
        }
        // The bundle is written before a former entry is removed. If the write fails, the former
        // entries are still complete and this run uses them.
        state->entries->write(bundleKey(), encode(values), [state, values](bool ok, const QString& error) {
            if (!ok) {
                qCWarning(lcBundle).noquote() << "The stored session keeps its former layout for this run:" << error;
                loaded(state, Mode::Former);
                return;
            }
            state->values = values;
            // The entry holds everything now; a former entry left by a
            // failed removal is never read again and goes at sign-out.
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                // Not waited for: the queue goes on at once, and a failed removal is just logged.
                state->entries->remove(it.key(), [key = it.key()](bool ok, const QString& error) {
                    if (!ok)
                        qCWarning(lcBundle).noquote() << "Could not remove the former entry" << key << ":" << error;
                });
            }
            loaded(state, Mode::Bundled);
        });
    }

    static void removeEverything(const std::shared_ptr<State>& state, Op op)
    {
        state->busy = true;
        struct Progress {
            // One for the bundle, one for removeAll on the underlying store; answer runs once for
            // each, and the second call finishes the operation.
            int pending = 2;
            QString firstError;
        };
        auto progress = std::make_shared<Progress>();
        auto answer = [state, progress, done = std::move(op.done)](bool ok, const QString& error) {
            // An empty firstError stands for success below, so a refusal that gives no text needs
            // one of its own.
            if (!ok && progress->firstError.isEmpty())
                progress->firstError = error.isEmpty() ? QStringLiteral("removal refused") : error;
            if (--progress->pending > 0)
                return;
            const bool removed = progress->firstError.isEmpty();
            // Cleared even on failure, so that removed keys are not served from memory. Unread
            // then makes the next read, write or removal load what is really left.
            state->values.clear();
            // Removed: nothing is stored. Otherwise what is left is unknown.
            state->mode = removed ? Mode::Bundled : Mode::Unread;
            state->busy = false;
            if (done)
                done(removed, progress->firstError);
            pump(state);
        };
        state->entries->remove(bundleKey(), answer);
        state->entries->removeAll(answer);
    }
};

QString BundledSecureStore::bundleKey()
{
    return QStringLiteral("session");
}

// entries must not be null, as it is used without a test. The bundle's own key is taken out of
// formerKeys: otherwise the migration would take the bundle for a former entry and remove it right
// after writing it.
BundledSecureStore::BundledSecureStore(std::shared_ptr<SecureStoreBackend> entries, QStringList formerKeys)
    : m_state(std::make_shared<State>())
{
    m_state->entries = std::move(entries);
    m_state->formerKeys = std::move(formerKeys);
    m_state->formerKeys.removeAll(bundleKey());
}

// Cancels nothing: queued calls keep State alive and are still answered while the event loop runs,
// so their callbacks must not rely on this object.
BundledSecureStore::~BundledSecureStore() = default;

void BundledSecureStore::read(const QString& key, ReadCallback done)
{
    State::Op op;
    op.kind = State::Op::Read;
    op.key = key;
    op.readDone = std::move(done);
    State::enqueue(m_state, std::move(op));
}

void BundledSecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    State::Op op;
    op.kind = State::Op::Write;
    op.key = key;
    op.value = value;
    op.done = std::move(done);
    State::enqueue(m_state, std::move(op));
}

void BundledSecureStore::remove(const QString& key, DoneCallback done)
{
    State::Op op;
    op.kind = State::Op::Remove;
    op.key = key;
    op.done = std::move(done);
    State::enqueue(m_state, std::move(op));
}

void BundledSecureStore::removeAll(DoneCallback done)
{
    State::Op op;
    op.kind = State::Op::RemoveAll;
    op.done = std::move(done);
    State::enqueue(m_state, std::move(op));
}

SecureStoreBackend& BundledSecureStore::entries() const
{
    return *m_state->entries;
}

// Reflects the mode at this moment: true before the first load, false after a failed migration,
// and true again once removeAll has succeeded.
bool BundledSecureStore::storesTogether() const
{
    return m_state->mode != State::Mode::Former;
}

bool BundledSecureStore::usesFormerEntries() const
{
    return m_state->mode == State::Mode::Former;
}

// One flat object of strings, such as {"a":"1","b":"2"}.
QString BundledSecureStore::encode(const QHash<QString, QString>& values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QHash<QString, QString>> BundledSecureStore::decode(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QHash<QString, QString> values;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One value that is not a string rejects the whole text: {"a":"1","b":2} gives none, not
        // just a. An empty object is valid and gives an empty hash.
        if (!it.value().isString())
            return std::nullopt;
        values.insert(it.key(), it.value().toString());
    }
    return values;
}
