/*
 * Passes reads, writes and removals to the application's secure store and reduces its answers to
 * what the callbacks take. The object holds no state: the lambdas capture only keys, callbacks
 * and, for a group of reads, a shared counter. A SecureStorage may therefore be destroyed while
 * its calls are still pending.
 */
#include "Services/Data/SecureStorage.h"

#include "Services/AppServices.h"
#include "Services/Platform/SecureStoreBackend.h"

#include <QLoggingCategory>
#include <QTimer>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcSecureStorage, "velmora.securestore")
}

void SecureStorage::saveValue(const QString& key, const QString& value, DoneCallback done) const
{
    services().secureStore().write(key, value, [key, done = std::move(done)](bool ok, const QString& error) {
        if (!ok)
            qCWarning(lcSecureStorage).noquote() << "Could not store" << key << ":" << error;
        if (done)
            done(ok);
    });
}

void SecureStorage::getValue(const QString& key, ValueCallback callback) const
{
    services().secureStore().read(key, [key, callback = std::move(callback)](std::optional<QString> value,
                                                                            const QString& error) {
        if (!error.isEmpty())
            qCWarning(lcSecureStorage).noquote() << "Could not read" << key << ":" << error;
        if (callback)
            callback(error.isEmpty() ? std::move(value) : std::nullopt);
    });
}

void SecureStorage::getValues(const QStringList& keys, ValuesCallback callback) const
{
    // Each key is read once, so pending counts distinct keys: {a, b, a} waits for two answers.
    QStringList unique = keys;
    unique.removeDuplicates();
    if (unique.isEmpty()) {
        // With no keys, no read would ever bring pending to 0. The empty answer goes through the
        // event loop so that the callback still runs after this call has returned.
        QTimer::singleShot(0, [callback = std::move(callback)] {
            if (callback)
                callback({}, {});
        });
        return;
    }

    struct Progress {
        qsizetype pending = 0;
        QHash<QString, std::optional<QString>> values;
        QString firstError;
        ValuesCallback callback;
    };
    auto progress = std::make_shared<Progress>();
    progress->pending = unique.size();
    progress->callback = std::move(callback);
    for (const QString& key : std::as_const(unique)) {
        services().secureStore().read(key, [key, progress](std::optional<QString> value, const QString& error) {
            if (!error.isEmpty()) {
                qCWarning(lcSecureStorage).noquote() << "Could not read" << key << ":" << error;
                if (progress->firstError.isEmpty())
                    progress->firstError = error;
                // A failed key still gets an entry, holding none; only firstError tells it from an
                // absent key.
                value.reset();
            }
            progress->values.insert(key, std::move(value));
            // The values may be moved out here because the last answer is the only one to reach 0.
            if (--progress->pending == 0 && progress->callback)
                progress->callback(std::move(progress->values), progress->firstError);
        });
    }
}

void SecureStorage::removeAll(DoneCallback done) const
{
    services().secureStore().removeAll([done = std::move(done)](bool ok, const QString& error) {
        if (!ok)
            qCWarning(lcSecureStorage).noquote() << "Could not empty the secure store:" << error;
        if (done)
            done(ok);
    });
}
