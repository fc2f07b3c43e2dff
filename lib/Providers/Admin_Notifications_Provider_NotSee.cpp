/*
 * Builds page addresses on the same endpoint that serves the tab totals, where type=studentNot
 * asks for the unseen entries instead of the counts; the season code is read anew for each
 * address.
 */
#include "Providers/Admin_Notifications_Provider_NotSee.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Notifications_Provider_NotSee::Admin_Notifications_Provider_NotSee(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    createOwnController();
}

QString Admin_Notifications_Provider_NotSee::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Notification/Notification.php?code=") + seasonCode()
                           + QStringLiteral("&type=studentNot") + paging(page, limit()));
}
