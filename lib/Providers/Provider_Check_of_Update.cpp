/*
 * Asks the store service whether an update exists and starts it, as an immediate update where
 * allowed, otherwise as a flexible one. The work runs through nested callbacks: the query's answer
 * picks the update kind, and that update's result decides whether listeners are told. A failed
 * query or a missing update is reported through messageRequested, except for the caller "splash",
 * which hears nothing.
 */
#include "Providers/Provider_Check_of_Update.h"

#include "Services/Platform/StoreUpdateService.h"
#include "localization/Languages.h"

#include <QDebug>
#include <QPointer>

Provider_Check_of_Update::Provider_Check_of_Update(QObject* parent)
    : ChangeNotifier(parent), m_service(std::make_shared<NoStoreUpdateService>())
{
}

Provider_Check_of_Update::~Provider_Check_of_Update() = default;

void Provider_Check_of_Update::setStoreService(std::shared_ptr<StoreUpdateService> service)
{
    m_service = service ? std::move(service) : std::make_shared<NoStoreUpdateService>();
}

QString Provider_Check_of_Update::updateCheckFailedText()
{
    return Languages::of().choose(QStringLiteral("Could not check for updates. Try again later."),
                                  QStringLiteral("تعذر التحقق من وجود تحديث، حاول مرة أخرى لاحقاً"));
}

void Provider_Check_of_Update::checkForUpdate(const QString& caller)
{
    m_isChecking = true;
    // The callback holds this copy, so one check stays with one service even if setStoreService
    // replaces m_service before the answer comes.
    std::shared_ptr<StoreUpdateService> service = m_service;
    service->checkForUpdate(this, [this, caller, service](std::optional<AppUpdateInfo> info) {
        if (!info) {
            qDebug().noquote() << "Store update query failed";
            // Asked by the user: silence would read as "no update".
            if (caller != QLatin1String("splash"))
                emit messageRequested(updateCheckFailedText());
            return;
        }
        if (info->availability != AppUpdateInfo::Availability::UpdateAvailable) {
            if (caller != QLatin1String("splash"))
                emit messageRequested(Languages::of().noUpdates());
            return;
        }
        // Tested first, so immediate wins when both kinds are allowed.
        if (info->immediateUpdateAllowed) {
            service->performImmediateUpdate(this, [this](AppUpdateResult result) {
                if (result != AppUpdateResult::Success)
                    return;
                notifyListeners();
                m_isChecking = false;
            });
        } else if (info->flexibleUpdateAllowed) {
            service->startFlexibleUpdate(this, [this, service](AppUpdateResult result) {
                if (result != AppUpdateResult::Success)
                    return;
                m_isChecking = false;
                notifyListeners();
                // Reached only after the flexible update reported success, and after listeners
                // were told.
                service->completeFlexibleUpdate();
            });
        }
    });
    // The query's answer comes later; the busy state ends now.
    m_isChecking = false;
}
