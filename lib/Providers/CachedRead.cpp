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

void cachedRead(QObject* owner, QPointer<FetchStream>& slot, const QString& url, net::Shape shape,
                std::function<void(Json&)> onData, ReadFailed onFailure, ReadFailed onStale)
{
    net::ReadRequest request;
    request.url = url;
    request.shape = shape;
    net::read(owner, slot, std::move(request),
              [onData = std::move(onData), onFailure = std::move(onFailure),
               onStale = std::move(onStale)](net::ReadAnswer& answer) {
        if (answer.failed()) {
            const ReadFailed& failed = answer.stale ? onStale : onFailure;
            if (failed)
                failed(answer.failure);
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        if (onData) {
            // Taken, not copied: an answer may run to megabytes.
            Json value = answer.empty() ? Json::array() : std::move(answer.value);
            onData(value);
        }
    });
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
