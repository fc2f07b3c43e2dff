/*
 * Holds the one process-wide set of shared values and services. The clock, preferences, secure
 * store and network manager are created on first request, and a setter called earlier puts its own
 * object in place of the default. Getters return references into the owning pointers, so a
 * reference must not be kept across a setter call or reset().
 */
#include "Services/AppServices.h"

#include "Services/Clock.h"
#include "Services/Data/Preferences.h"
#include "Services/Platform/SecureStoreBackend.h"

#include <QNetworkAccessManager>

AppServices& AppServices::instance()
{
    static AppServices services;
    return services;
}

void AppServices::setSettings(AppSettings settings)
{
    m_settings = std::move(settings);
}

Clock& AppServices::clock()
{
    if (!m_clock)
        m_clock = std::make_shared<SystemClock>();
    return *m_clock;
}

void AppServices::setClock(std::shared_ptr<Clock> clock)
{
    m_clock = std::move(clock);
}

Preferences& AppServices::preferences()
{
    if (!m_preferences)
        m_preferences = std::make_shared<Preferences>();
    return *m_preferences;
}

void AppServices::setPreferences(std::shared_ptr<Preferences> preferences)
{
    m_preferences = std::move(preferences);
}

SecureStoreBackend& AppServices::secureStore()
{
    if (!m_secureStore)
        m_secureStore = std::make_shared<MemorySecureStore>();
    return *m_secureStore;
}

void AppServices::setSecureStore(std::shared_ptr<SecureStoreBackend> store)
{
    m_secureStore = std::move(store);
}

QNetworkAccessManager& AppServices::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

void AppServices::setSignOutHandler(SignOutHandler handler)
{
    m_signOut = std::move(handler);
}

void AppServices::signOut(std::function<void()> done)
{
    // An installed handler takes over completely: the session reset below is skipped, and running
    // done is the handler's duty.
    if (m_signOut) {
        m_signOut(std::move(done));
        return;
    }
    m_session.resetToSignedOut();
    if (done)
        done();
}

void AppServices::endSession(std::function<void()> done)
{
    // The mark is set inside the callback so that it follows the session reset. With a handler
    // installed, it waits until the handler runs done.
    signOut([this, done = std::move(done)] {
        m_session.sessionEnded = true;
        if (done)
            done();
    });
}

void AppServices::reset()
{
    m_settings = AppSettings{};
    m_session = SessionValues{};
    m_clock.reset();
    m_preferences.reset();
    m_secureStore.reset();
    m_network.reset();
    m_signOut = nullptr;
}
