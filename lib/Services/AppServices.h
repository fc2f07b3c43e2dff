#pragma once
// The composition root's registry: the values and services the whole
// application shares, built once at start-up and replaced by fakes in tests.

#include "Model/SessionValues.h"
#include "Services/Data/AppSettings.h"

#include <functional>
#include <memory>

class Clock;
class Preferences;
class QNetworkAccessManager;
class SecureStoreBackend;

class AppServices {
public:
    static AppServices& instance();

    const AppSettings& settings() const { return m_settings; }
    void setSettings(AppSettings settings);

    SessionValues& session() { return m_session; }

    Clock& clock();
    void setClock(std::shared_ptr<Clock> clock);

    Preferences& preferences();
    void setPreferences(std::shared_ptr<Preferences> preferences);

    SecureStoreBackend& secureStore();
    void setSecureStore(std::shared_ptr<SecureStoreBackend> store);

    // One network access manager for the run.
    QNetworkAccessManager& network();

    // Signing out is owned by the log-out code; the network layer calls it on
    // a 401 answer. done runs when signing out has finished.
    using SignOutHandler = std::function<void(std::function<void()> done)>;
    void setSignOutHandler(SignOutHandler handler);
    void signOut(std::function<void()> done);
    // The server said the session had ended (a 401 to a read or a write):
    // signed out, then marked so the pages say why. done runs after both.
    void endSession(std::function<void()> done = {});

    // Back to a fresh registry (tests).
    void reset();

private:
    AppSettings m_settings;
    SessionValues m_session;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Preferences> m_preferences;
    std::shared_ptr<SecureStoreBackend> m_secureStore;
    std::unique_ptr<QNetworkAccessManager> m_network;
    SignOutHandler m_signOut;
};

// Short forms for the values read everywhere.
inline AppServices& services() { return AppServices::instance(); }
inline SessionValues& session() { return AppServices::instance().session(); }
inline const AppSettings& appSettings() { return AppServices::instance().settings(); }
