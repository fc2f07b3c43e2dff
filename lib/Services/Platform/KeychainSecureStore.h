#pragma once
// The secure store over the desktop keychain (Secret Service on Linux,
// Credential Manager on Windows, Keychain on macOS) through QtKeychain.
//
// A keychain cannot list its entries, so removeAll deletes every key the
// application can store (sessionkeys::allKeys()) together with any other key
// this instance wrote. Values never fall back to a file in the clear: when no
// keychain answers, start-up keeps the session in memory (installSecureStore).

#include "Services/Platform/SecureStoreBackend.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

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

// Start-up: probes the keychain and installs KeychainSecureStore, under a
// BundledSecureStore that keeps the session in one entry, as
// services().secureStore(), or, when none answers, keeps the session in
// memory (MemorySecureStore) with a warning. done(true) when the keychain is
// used. probe replaces KeychainSecureStore::probe (tests).
using SecureStoreProbe =
    std::function<void(KeychainSecureStore::ProbeCallback done, std::chrono::milliseconds timeout)>;
void installSecureStore(std::function<void(bool keychain)> done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5), SecureStoreProbe probe = {});

// The start-up store over the keychain, opened only when needed: until the
// first write it holds nothing of this application (no session was stored),
// so reads find nothing and removals succeed without touching the keychain
// and the libraries behind it. The first write, or open(), opens the store
// (opener: the keychain, or memory when none answers); operations asked for
// meanwhile run on it in order. noteStored(true) runs before a write while
// the mark is not set, noteStored(false) after every key was removed.
class DeferredSecureStore final : public SecureStoreBackend {
public:
    using Opener = std::function<void(std::function<void(std::shared_ptr<SecureStoreBackend>)> opened)>;
    DeferredSecureStore(Opener opener, std::function<void(bool stored)> noteStored, bool markedStored);
    ~DeferredSecureStore() override;

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;
    void removeAll(DoneCallback done) override;
    // As the opened store; false before it is opened.
    bool storesTogether() const override;

    // Opens the store now; done runs once it is open.
    void open(std::function<void()> done = {});
    // The opened store; null before.
    SecureStoreBackend* opened() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The opener of start-up: probes the keychain as installSecureStore does and
// hands over KeychainSecureStore (under BundledSecureStore), or
// MemorySecureStore with the same warning.
void openSecureStore(std::function<void(std::shared_ptr<SecureStoreBackend> store, bool keychain)> done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5), SecureStoreProbe probe = {});
