/*
 * Answers update queries with nullopt and update requests with InAppUpdateFailed, without asking a
 * store. Zero-delay timers carry the answers, so the rest of the caller's code runs before done,
 * as with a slow answer.
 */
#include "Services/Platform/StoreUpdateService.h"

#include <QTimer>

void NoStoreUpdateService::checkForUpdate(QObject* context, std::function<void(std::optional<AppUpdateInfo>)> done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
}

void NoStoreUpdateService::performImmediateUpdate(QObject* context, std::function<void(AppUpdateResult)> done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(AppUpdateResult::InAppUpdateFailed); });
}

void NoStoreUpdateService::startFlexibleUpdate(QObject* context, std::function<void(AppUpdateResult)> done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(AppUpdateResult::InAppUpdateFailed); });
}
