/*
 * Builds the paged report request: the season code comes first in the query, and the page number
 * and row limit are appended behind it.
 */
#include "Providers/Admin_Report_Manage_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Report_Manage_Provider::Admin_Report_Manage_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Admin_Report_Manage_Provider::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Report/Report_Show.php?code=") + seasonCode() + paging(page, limit()));
}
