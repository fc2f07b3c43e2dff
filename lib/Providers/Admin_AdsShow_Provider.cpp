/*
 * Supplies the paged list base with announcement addresses for the season, each built from the
 * class filter held at that moment, so a changed filter reaches only pages requested afterwards.
 */
#include "Providers/Admin_AdsShow_Provider.h"

#include "Providers/ProviderQuery.h"

#include <QDebug>

using namespace providers;

Admin_AdsShow_Provider::Admin_AdsShow_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    createOwnController();
}

QString Admin_AdsShow_Provider::address(int page) const
{
    // With no filter the class key is absent altogether; a filter of "5" adds "&class=5".
    QString address = QStringLiteral("API/Admin_kw/Ads/Ads_Show.php?code=") + seasonCode();
    // Any class that is set, an empty one included.
    if (m_classFilter)
        address += QStringLiteral("&class=") + q(*m_classFilter);
    return net::apiAddress(address + paging(page, limit()));
}

void Admin_AdsShow_Provider::changeClass(const std::optional<QString>& classId)
{
    m_classFilter = classId;
    notifyListeners();
}

