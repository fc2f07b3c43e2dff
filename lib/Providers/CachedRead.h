#pragma once
// One read through the shared reader (net::read) for the providers and
// screens that hold a single answer: the read lives in a slot of its owner, a
// new read in the same slot drops the earlier one, and the handlers never
// outlive the owner. The reader checks the shape and words the failure.

#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"
#include "Services/Network/Reader.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;

namespace providers {

// What a failed read tells its caller: the failure in the user's words.
using ReadFailed = std::function<void(const QString& words)>;

// onData for every answer of shape read (the cached one, then the server's
// when it differs; a list of objects, [] for an empty one, or an object);
// onFailure when the read fails with nothing handed over; onStale when the
// cached answer was handed over and the server's could not be read (what
// shows is not refreshed). onData may move what it keeps out of the value
// (never copy an answer of megabytes); what it leaves is freed off the
// window's thread.
void cachedRead(QObject* owner, QPointer<FetchStream>& slot, const QString& url, net::Shape shape,
                std::function<void(Json& value)> onData, ReadFailed onFailure = {}, ReadFailed onStale = {});

// The same for a list whose rows the caller keeps: onRows gets them as a
// list of their own, made beside the parse (off the window's thread for a
// large answer), where copying them out of the answer there would hold the
// window as long as parsing it.
void cachedRows(QObject* owner, QPointer<FetchStream>& slot, const QString& url,
                std::function<void(QList<Json>&& rows)> onRows, ReadFailed onFailure = {}, ReadFailed onStale = {});

// Drops the read held in slot: nothing more arrives from it.
void dropRead(QPointer<FetchStream>& slot);

// Whether requests can be built at all (a base address is configured).
bool canStartRequests();

// The retries of reads that cannot start yet (no server address): one retry
// pending at a time, at most ProviderTimings::maxStartRetries in a row.
class StartRetry {
public:
    // True when requests can start (the count starts over). Otherwise logs
    // that what cannot start, schedules again on owner after delayMs unless a
    // retry is pending or the retries are used up, and returns false.
    bool ready(QObject* owner, int delayMs, const char* what, std::function<void()> again);

private:
    bool m_pending = false;
    int m_count = 0;
};

} // namespace providers
