/*
 * Requests one kind of login session at a time: m_showStaff is read anew for each address and
 * decides the word sent as x.
 */
#include "Providers/Admin_Season_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Season_Provider::Admin_Season_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Admin_Season_Provider::address(int page) const
{
    // These words are request values, not interface text.
    const QString kind = m_showStaff ? QStringLiteral("استاذ") : QStringLiteral("طالب");
    return net::apiAddress(QStringLiteral("API/Admin_kw/Season/Season_Show.php?code=") + seasonCode()
                           + QStringLiteral("&x=") + q(kind) + paging(page, limit()));
}
