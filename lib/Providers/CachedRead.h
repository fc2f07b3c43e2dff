#pragma once
// One read through the cached reader for the providers that hold a single
// answer: the stream lives in a slot of its owner, a new read in the same
// slot drops the earlier one, and the handlers never outlive the owner.

#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QPointer>
#include <QString>

#include <functional>

class QObject;

namespace providers {

// onData for every value yielded (cached, then fresh when different);
// onFailure when the read fails with nothing cached; onStale when the cached
// value was yielded and the fresh read failed (what shows is not refreshed).
void cachedRead(QObject* owner, QPointer<FetchStream>& slot, const QString& url,
                std::function<void(const Json&)> onData, std::function<void()> onFailure = {},
                std::function<void()> onStale = {});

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
