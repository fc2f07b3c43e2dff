/*
 * Wraps the shared reader for callers that want one value or a list of rows. Both entry points
 * build a request and pass through readOnce, which sorts each answer into data, failure, stale
 * failure or nothing to do. StartRetry stands apart: it repeats a caller's start while no valid
 * base address is configured.
 */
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
    // Qualified, because the bare name would call this function itself.
    net::dropRead(slot);
}

namespace {

// Reads request for owner: a failure goes to onFailure, or to onStale after
// a cached answer; an answer goes to onAnswer unless it is the server's same
// one again.
void readOnce(QObject* owner, QPointer<FetchStream>& slot, net::ReadRequest request,
              std::function<void(net::ReadAnswer&)> onAnswer, ReadFailed onFailure, ReadFailed onStale)
{
    net::read(owner, slot, std::move(request),
              [onAnswer = std::move(onAnswer), onFailure = std::move(onFailure),
               onStale = std::move(onStale)](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // Either handler may be empty, and calling an empty std::function throws, hence the
            // test below.
            const ReadFailed& failed = answer.stale ? onStale : onFailure;
            if (failed)
                failed(answer.failure);
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        onAnswer(answer);
    });
}

} // namespace

void cachedRead(QObject* owner, QPointer<FetchStream>& slot, const QString& url, net::Shape shape,
                std::function<void(Json& value)> onData, ReadFailed onFailure, ReadFailed onStale)
{
    net::ReadRequest request;
    request.url = url;
    request.shape = shape;
    readOnce(owner, slot, std::move(request), [onData = std::move(onData)](net::ReadAnswer& answer) {
        if (!onData)
            return;
        // An empty answer becomes [] whatever shape was asked for, so a caller expecting an object
        // must cope with an array.
        if (answer.empty()) {
            Json none = Json::array();
            onData(none);
            return;
        }
        // Handed over in place: the reader frees what onData leaves of a
        // large answer off the window's thread.
        onData(answer.value);
    }, std::move(onFailure), std::move(onStale));
}

void cachedRows(QObject* owner, QPointer<FetchStream>& slot, const QString& url,
                std::function<void(QList<Json>&&)> onRows, ReadFailed onFailure, ReadFailed onStale)
{
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::List;
    // Runs beside the parse and captures nothing, so it touches no state of the owner.
    request.prepare = [](const Json& list) -> std::any {
        QList<Json> rows;
        rows.reserve(qsizetype(list.size()));
        for (const Json& row : list)
            rows.append(row);
        return rows;
    };
    readOnce(owner, slot, std::move(request), [onRows = std::move(onRows)](net::ReadAnswer& answer) {
        if (!onRows)
            return;
        QList<Json>* prepared = answer.preparedAs<QList<Json>>();
        // Without a prepared list the rows are taken from the answer itself.
        onRows(prepared ? std::move(*prepared) : answer.takeRows());
    }, std::move(onFailure), std::move(onStale));
}

bool canStartRequests()
{
    const QString base = appSettings().apiBaseUrl;
    return !base.isEmpty() && QUrl(base, QUrl::StrictMode).isValid();
}

bool StartRetry::ready(QObject* owner, int delayMs, const char* what, std::function<void()> again)
{
    if (canStartRequests()) {
        // Only a successful start resets the count. With a maximum of 3, the third retry that
        // still finds no address schedules no fourth.
        m_count = 0;
        return true;
    }
    if (m_pending || m_count >= ProviderTimings::current().maxStartRetries)
        return false;
    m_pending = true;
    ++m_count;
    qWarning().noquote() << what << "cannot start; retrying";
    // With owner as context the retry is dropped when owner is destroyed. The lambda also uses
    // this object, which must live as long as owner does.
    QTimer::singleShot(delayMs, owner, [this, again = std::move(again)] {
        // Cleared before again() runs, since that may call ready() and need to schedule the next
        // retry.
        m_pending = false;
        again();
    });
    return false;
}

} // namespace providers
