/*
 * Pages through the news, 20 rows at a time, by way of PagedListProvider.
 */
#include "Providers/News_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

News_Provider::News_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    // Without a controller attachLoadMore does nothing and loadMore stops at an extent of -1.
    createOwnController();
}

QString News_Provider::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/News_show.php?code=") + seasonCode() + paging(page, limit()));
}
