#include "Services/Platform/SecureStoreBackend.h"

#include <QTimer>

// Answers are delivered on the next turn of the event loop, as a keychain's
// would be, so callers cannot depend on synchronous completion.

void MemorySecureStore::read(const QString& key, ReadCallback done)
{
    std::optional<QString> value;
    if (const auto it = m_values.constFind(key); it != m_values.cend())
        value = *it;
    QTimer::singleShot(0, [done = std::move(done), value] { done(value, {}); });
}

void MemorySecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    if (m_failWrites) {
        QTimer::singleShot(0, [done = std::move(done)] { done(false, QStringLiteral("write refused")); });
        return;
    }
    m_values.insert(key, value);
    QTimer::singleShot(0, [done = std::move(done)] { done(true, {}); });
}

void MemorySecureStore::remove(const QString& key, DoneCallback done)
{
    m_values.remove(key);
    QTimer::singleShot(0, [done = std::move(done)] { done(true, {}); });
}

void MemorySecureStore::removeAll(DoneCallback done)
{
    m_values.clear();
    QTimer::singleShot(0, [done = std::move(done)] { done(true, {}); });
}
