#pragma once
// The application store's in-app update service. This platform registers
// none: NoStoreUpdateService's query always fails. Tests install a fake.

#include <QObject>

#include <functional>
#include <optional>

struct AppUpdateInfo {
    enum class Availability { Unknown, UpdateNotAvailable, UpdateAvailable, DeveloperTriggeredUpdateInProgress };
    Availability availability = Availability::Unknown;
    bool immediateUpdateAllowed = false;
    bool flexibleUpdateAllowed = false;
};

enum class AppUpdateResult { Success, UserDeniedUpdate, InAppUpdateFailed };

class StoreUpdateService {
public:
    virtual ~StoreUpdateService() = default;
    // done gets the answer, or nullopt when the query failed; it runs later,
    // on the UI thread, unless context is gone by then.
    virtual void checkForUpdate(QObject* context, std::function<void(std::optional<AppUpdateInfo>)> done) = 0;
    virtual void performImmediateUpdate(QObject* context, std::function<void(AppUpdateResult)> done) = 0;
    virtual void startFlexibleUpdate(QObject* context, std::function<void(AppUpdateResult)> done) = 0;
    virtual void completeFlexibleUpdate() = 0;
};

class NoStoreUpdateService final : public StoreUpdateService {
public:
    void checkForUpdate(QObject* context, std::function<void(std::optional<AppUpdateInfo>)> done) override;
    void performImmediateUpdate(QObject* context, std::function<void(AppUpdateResult)> done) override;
    void startFlexibleUpdate(QObject* context, std::function<void(AppUpdateResult)> done) override;
    void completeFlexibleUpdate() override {}
};
