/*
 * Sets up the events list's paging and builds each page's address from seasonCode(), the page and
 * limit(), without sign-in values.
 */
#include "Providers/Events_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Events_Provider::Events_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Events_Provider::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Events_show.php?code=") + seasonCode() + paging(page, limit()));
}
