/*
 * Builds the paged request for registered users, writing out the paging keys itself because _page
 * is the first key after the question mark, with no season code before it.
 */
#include "Providers/Admin_Users_Show_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Users_Show_Provider::Admin_Users_Show_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Admin_Users_Show_Provider::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Users/Users_List.php?_page=") + QString::number(page)
                           + QStringLiteral("&_limit=") + QString::number(limit()));
}
