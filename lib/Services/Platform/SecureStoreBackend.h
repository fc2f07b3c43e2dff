#pragma once
// The platform's secure key-value store, asynchronous like the keychains
// behind it. Callbacks run on the UI thread.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class SecureStoreBackend {
public:
    using ReadCallback = std::function<void(std::optional<QString> value, QString error)>;
    using DoneCallback = std::function<void(bool ok, QString error)>;

    virtual ~SecureStoreBackend() = default;

    // value is none when the key is absent; error is empty on success.
    virtual void read(const QString& key, ReadCallback done) = 0;
    virtual void write(const QString& key, const QString& value, DoneCallback done) = 0;
    virtual void remove(const QString& key, DoneCallback done) = 0;
    // Deletes every key this application stored.
    virtual void removeAll(DoneCallback done) = 0;

    // Whether writes and removals asked for in one turn of the event loop
    // are stored as one, all or none; then a caller may ask for several at
    // once instead of one after the other.
    virtual bool storesTogether() const { return false; }
};

// Keeps the values for this run only: the test fake, and the store used when
// no keychain is reachable (nothing is ever written in the clear).
class MemorySecureStore final : public SecureStoreBackend {
public:
    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;
    void removeAll(DoneCallback done) override;

    const QHash<QString, QString>& values() const { return m_values; }
    // Makes the next writes fail, for tests of the failure paths.
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    QHash<QString, QString> m_values;
    bool m_failWrites = false;
};
