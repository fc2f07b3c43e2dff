/*
 * Builds page addresses for notifications already seen, told apart from the sibling lists by
 * type=studentView alone; a change of season code therefore shows in the next address built.
 */
#include "Providers/Admin_Notifications_Provider_See.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Notifications_Provider_See::Admin_Notifications_Provider_See(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    createOwnController();
}

QString Admin_Notifications_Provider_See::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Notification/Notification.php?code=") + seasonCode()
                           + QStringLiteral("&type=studentView") + paging(page, limit()));
}
