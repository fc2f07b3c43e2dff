#include "Providers/CachedRead.h"

#include "Services/AppServices.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QUrl>

namespace providers {

void dropRead(QPointer<FetchStream>& slot)
{
    if (slot) {
        slot->cancel();
        slot->deleteLater();
        slot = nullptr;
    }
}

void cachedRead(QObject* owner, QPointer<FetchStream>& slot, const QString& url,
                std::function<void(const Json&)> onData, std::function<void()> onFailure)
{
    dropRead(slot);
    FetchStream* stream = HavloHelper().fetchData(url, owner);
    slot = stream;
    std::function<void(const ApiException&)> onError;
    if (onFailure)
        onError = [onFailure = std::move(onFailure)](const ApiException&) { onFailure(); };
    stream->listen(owner, std::move(onData), std::move(onError), [stream] { stream->deleteLater(); });
}

bool canStartRequests()
{
    const QString base = appSettings().apiBaseUrl;
    return !base.isEmpty() && QUrl(base, QUrl::StrictMode).isValid();
}

} // namespace providers
