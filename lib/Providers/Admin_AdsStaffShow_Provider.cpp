/*
 * Supplies the paged list base with staff file addresses; both filters are read each time an
 * address is built, so a change affects only later requests.
 */
#include "Providers/Admin_AdsStaffShow_Provider.h"

#include "Providers/ProviderQuery.h"

#include <QDebug>

using namespace providers;

Admin_AdsStaffShow_Provider::Admin_AdsStaffShow_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    createOwnController();
}

QString Admin_AdsStaffShow_Provider::address(int page) const
{
    // Ends in "?", so each filter brings its own trailing "&": staff "7" without a class gives
    // "?staffID=7&_page=1" for page 1.
    QString address = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Show.php?");
    // A filter holding empty text is left out like a missing one.
    if (m_staffFilter && !m_staffFilter->isEmpty())
        address += QStringLiteral("staffID=") + q(*m_staffFilter) + QLatin1Char('&');
    if (m_classFilter && !m_classFilter->isEmpty())
        address += QStringLiteral("class=") + q(*m_classFilter) + QLatin1Char('&');
    // Needs no leading "&", as the text so far ends in "?" or "&" whichever filters are set.
    address += QStringLiteral("_page=") + QString::number(page) + QStringLiteral("&_limit=") + QString::number(limit());
    return net::apiAddress(address);
}

void Admin_AdsStaffShow_Provider::changeClass(const std::optional<QString>& classId)
{
    m_classFilter = classId;
    notifyListeners();
}

void Admin_AdsStaffShow_Provider::changeStaff(const std::optional<QString>& staffId)
{
    m_staffFilter = staffId;
    notifyListeners();
}

