#pragma once
// The secure store over the desktop keychain (Secret Service on Linux,
// Credential Manager on Windows, Keychain on macOS) through QtKeychain.
//
// A keychain cannot list its entries, so removeAll deletes every key the
// application can store (sessionkeys::allKeys()) together with any other key
// this instance wrote. Values never fall back to a file in the clear: when no
// keychain answers, start-up keeps the session in memory (installSecureStore).

#include "Services/Platform/SecureStoreBackend.h"

#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>

class KeychainSecureStore final : public SecureStoreBackend {
public:
    static QString defaultService();  // "velmora"

    // knownKeys: what removeAll deletes besides the keys written through this
    // instance; by default every key the application can store.
    explicit KeychainSecureStore(QString service = defaultService());
    KeychainSecureStore(QString service, QStringList knownKeys);
    ~KeychainSecureStore() override;

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;
    void removeAll(DoneCallback done) override;

    QString service() const { return m_service; }

    // Whether a keychain answers: writes, reads back and deletes a dummy
    // entry. available is false on any failure, or when nothing answers
    // within timeout. done runs once, on the UI thread; never blocks.
    using ProbeCallback = std::function<void(bool available, QString error)>;
    static void probe(ProbeCallback done, std::chrono::milliseconds timeout = std::chrono::seconds(5),
                      QString service = defaultService());

private:
    QString m_service;
    QStringList m_knownKeys;
    QSet<QString> m_writtenKeys;
};

// Start-up: probes the keychain and installs KeychainSecureStore as
// services().secureStore(), or, when none answers, keeps the session in
// memory (MemorySecureStore) with a warning. done(true) when the keychain is
// used. probe replaces KeychainSecureStore::probe (tests).
using SecureStoreProbe =
    std::function<void(KeychainSecureStore::ProbeCallback done, std::chrono::milliseconds timeout)>;
void installSecureStore(std::function<void(bool keychain)> done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5), SecureStoreProbe probe = {});
