#pragma once
// A small stateless wrapper over the application's secure store
// (services().secureStore()); create one where it is needed. Callbacks run
// on the UI thread, after the call has returned. Values are never logged.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SecureStorage {
public:
    using DoneCallback = std::function<void(bool ok)>;
    using ValueCallback = std::function<void(std::optional<QString> value)>;
    // error is empty when every read succeeded; a failed read gives none.
    using ValuesCallback = std::function<void(QHash<QString, std::optional<QString>> values, QString error)>;

    // Writes the pair; done(false) when the store refused it.
    void saveValue(const QString& key, const QString& value, DoneCallback done = {}) const;
    // The stored text, or none when the key is absent. A failing store is
    // logged and reads as none; use getValues to tell the two apart.
    void getValue(const QString& key, ValueCallback callback) const;
    // Reads the keys together and answers once, when all have answered;
    // values holds every key asked for.
    void getValues(const QStringList& keys, ValuesCallback callback) const;
    // Deletes every key of the application's store.
    void removeAll(DoneCallback done = {}) const;
};
