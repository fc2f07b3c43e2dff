/*
 * Builds page addresses for the tab of other notifications, which the endpoint knows as type=all;
 * season code and page limit are taken at each call, not stored at construction.
 */
#include "Providers/Admin_Notifications_Provider_Other.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Notifications_Provider_Other::Admin_Notifications_Provider_Other(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    createOwnController();
}

QString Admin_Notifications_Provider_Other::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Notification/Notification.php?code=") + seasonCode()
                           + QStringLiteral("&type=all") + paging(page, limit()));
}
