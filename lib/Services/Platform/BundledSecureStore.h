#pragma once
// The session's keys kept together as one entry of a secure store.
//
// Each entry of the desktop keychain costs a round trip to the keychain
// service, and the keychain library runs them one after another: keeping
// every key in one entry makes start-up's restore one read. Keys live in
// memory once the entry was read; writes and removals asked for in the same
// turn of the event loop become one write of the entry.
//
// The earlier layout kept one entry per key (formerKeys). When the bundle is
// absent those are read once, written as the bundle, then removed. If any of
// that fails the former entries stay and this run works on them directly, so
// a session is never lost; the next run tries again. removeAll deletes the
// bundle and every former key.

#include "Services/Platform/SecureStoreBackend.h"

#include <QStringList>

#include <memory>

class BundledSecureStore final : public SecureStoreBackend {
public:
    // The key of the one entry.
    static QString bundleKey();  // "session"

    BundledSecureStore(std::shared_ptr<SecureStoreBackend> entries, QStringList formerKeys);
    ~BundledSecureStore() override;

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;
    void removeAll(DoneCallback done) override;
    // True unless this run works on the former per-key entries.
    bool storesTogether() const override;

    // The store the entry is kept in.
    SecureStoreBackend& entries() const;
    // Whether this run works on the former per-key entries (a migration failed).
    bool usesFormerEntries() const;

    // The entry's text for values, and back; none when text is not a bundle.
    static QString encode(const QHash<QString, QString>& values);
    static std::optional<QHash<QString, QString>> decode(const QString& text);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
