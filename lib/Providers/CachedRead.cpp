#include "Providers/CachedRead.h"

#include "Providers/ProviderTimings.h"
#include "Services/AppServices.h"
#include "Services/Network/Reader.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>

namespace providers {

void dropRead(QPointer<FetchStream>& slot)
{
    net::dropRead(slot);
}

void cachedRead(QObject* owner, QPointer<FetchStream>& slot, const QString& url,
                std::function<void(const Json&)> onData, std::function<void()> onFailure,
                std::function<void()> onStale)
{
    dropRead(slot);
    FetchStream* stream = HavloHelper().fetchData(url, owner);
    slot = stream;
    if (onStale)
        QObject::connect(stream, &FetchStream::refreshFailed, owner,
                         [onStale = std::move(onStale)](const ApiException&) { onStale(); });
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

bool StartRetry::ready(QObject* owner, int delayMs, const char* what, std::function<void()> again)
{
    if (canStartRequests()) {
        m_count = 0;
        return true;
    }
    if (m_pending || m_count >= ProviderTimings::current().maxStartRetries)
        return false;
    m_pending = true;
    ++m_count;
    qWarning().noquote() << what << "cannot start; retrying";
    QTimer::singleShot(delayMs, owner, [this, again = std::move(again)] {
        m_pending = false;
        again();
    });
    return false;
}

} // namespace providers
