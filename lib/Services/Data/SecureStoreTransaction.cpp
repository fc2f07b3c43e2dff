#include "Services/Data/SecureStoreTransaction.h"

#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Platform/SecureStoreBackend.h"

#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcTransaction, "velmora.securestore")

struct Run {
    QList<StoreChange> changes;
    QHash<QString, std::optional<QString>> previous;
    qsizetype next = 0;
    std::function<void(StoreTransactionResult)> done;
};

void apply(const StoreChange& change, std::function<void(bool ok, QString error)> done)
{
    SecureStoreBackend& store = services().secureStore();
    if (change.value)
        store.write(change.key, *change.value, std::move(done));
    else
        store.remove(change.key, std::move(done));
}

// Asks for every change in one turn (a store that stores them together makes
// them one write); done once all have answered, with the first failure.
void applyAll(const QList<StoreChange>& changes, std::function<void(QString error)> done)
{
    struct Progress {
        qsizetype pending = 0;
        QString error;
        std::function<void(QString)> done;
    };
    auto progress = std::make_shared<Progress>();
    progress->pending = changes.size();
    progress->done = std::move(done);
    if (changes.isEmpty()) {
        progress->done({});
        return;
    }
    for (const StoreChange& change : changes) {
        apply(change, [progress](bool ok, const QString& error) {
            if (!ok && progress->error.isEmpty())
                progress->error = error.isEmpty() ? QStringLiteral("write refused") : error;
            if (--progress->pending == 0)
                progress->done(progress->error);
        });
    }
}

void finishUndo(const std::shared_ptr<Run>& run, bool allRestored, const QString& error)
{
    if (!allRestored)
        qCWarning(lcTransaction) << "A failed change could not be fully undone";
    if (run->done)
        run->done(StoreTransactionResult{false, error, allRestored});
}

// Puts back the former values of the first count changes: together where the
// store stores them together, otherwise one by one, last first.
void undo(std::shared_ptr<Run> run, qsizetype count, bool allRestored, QString error)
{
    if (count == 0) {
        finishUndo(run, allRestored, error);
        return;
    }
    if (services().secureStore().storesTogether()) {
        QList<StoreChange> former;
        QStringList keys;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& key = run->changes.at(i).key;
            if (keys.contains(key))
                continue;
            keys.append(key);
            former.append(StoreChange{key, run->previous.value(key)});
        }
        applyAll(former, [run, allRestored, error](const QString& undoError) {
            finishUndo(run, allRestored && undoError.isEmpty(), error);
        });
        return;
    }
    const QString key = run->changes.at(count - 1).key;
    apply(StoreChange{key, run->previous.value(key)},
          [run, count, allRestored, error](bool ok, const QString&) {
              undo(run, count - 1, allRestored && ok, error);
          });
}

void step(std::shared_ptr<Run> run)
{
    if (run->next == run->changes.size()) {
        if (run->done)
            run->done(StoreTransactionResult{true, {}, true});
        return;
    }
    if (services().secureStore().storesTogether()) {
        // One write of the store for all that is left; on a failure any of
        // them may have happened, so every change is undone.
        const QList<StoreChange> rest = run->changes.mid(run->next);
        applyAll(rest, [run](const QString& error) {
            if (error.isEmpty()) {
                run->next = run->changes.size();
                step(run);
                return;
            }
            qCWarning(lcTransaction).noquote() << "Could not store the session's changes:" << error;
            undo(run, run->changes.size(), true, error);
        });
        return;
    }
    // One at a time, stopping at the first failure. The first write may open
    // a store that stores the rest together.
    const StoreChange change = run->changes.at(run->next);
    apply(change, [run](bool ok, const QString& error) {
        if (!ok) {
            qCWarning(lcTransaction).noquote() << "Could not store" << run->changes.at(run->next).key << ":" << error;
            // The failed change itself may have half happened: undo it too.
            undo(run, run->next + 1, true, error.isEmpty() ? QStringLiteral("write refused") : error);
            return;
        }
        ++run->next;
        step(run);
    });
}

} // namespace

void writeStoreChanges(QList<StoreChange> changes, std::function<void(StoreTransactionResult)> done)
{
    auto run = std::make_shared<Run>();
    run->changes = std::move(changes);
    run->done = std::move(done);
    QStringList keys;
    for (const StoreChange& change : std::as_const(run->changes))
        keys.append(change.key);
    SecureStorage().getValues(keys, [run](QHash<QString, std::optional<QString>> values, const QString& error) {
        if (!error.isEmpty()) {
            // Without the former values a failure could not be undone.
            if (run->done)
                run->done(StoreTransactionResult{false, error, true});
            return;
        }
        run->previous = std::move(values);
        step(run);
    });
}
