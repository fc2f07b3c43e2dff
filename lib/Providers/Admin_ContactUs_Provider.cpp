/*
 * Supplies the paged list base with contact message addresses, combining the season code current
 * at the call with the page asked for.
 */
#include "Providers/Admin_ContactUs_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_ContactUs_Provider::Admin_ContactUs_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Admin_ContactUs_Provider::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Contact/Contact_List.php?code=") + seasonCode() + paging(page, limit()));
}
