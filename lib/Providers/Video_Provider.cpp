/*
 * Builds the address of the paged videos list from the season, the sign-in state and the paging.
 */
#include "Providers/Video_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Video_Provider::Video_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString Video_Provider::address(int page) const
{
    return videosAddress(page, limit());
}

QString Video_Provider::videosAddress(int page, int limit)
{
    const SessionValues& values = session();
    QString address = QStringLiteral("API/Videos_show.php?code=") + seasonCode() + QStringLiteral("&isLogin=")
        + flagText(values.loginState);
    // A guest's address carries isLogin without a user parameter; the id is added for a signed-in
    // user alone.
    if (values.loginState)
        address += QStringLiteral("&user=") + q(values.userLoginId);
    return net::apiAddress(address + paging(page, limit));
}
