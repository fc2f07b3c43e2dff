/*
 * Lists teaching units with up to two optional filters, which address adds to the query only when
 * they hold a value. Changing the filters goes through applyFilters, which stores them and starts
 * the list over.
 */
#include "Providers/Admin_Unit_Manage_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Unit_Manage_Provider::Admin_Unit_Manage_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Admin_Unit_Manage_Provider::address(int page) const
{
    // The filters follow the paging keys, subject before class.
    QString address = QStringLiteral("API/Admin_kw/Unit/Unit_Show.php?code=") + seasonCode() + paging(page, limit());
    // Tests for presence, not for the number: a subject id of 0 is still sent.
    if (m_subjectFilter)
        address += QStringLiteral("&subjectID=") + QString::number(*m_subjectFilter);
    if (m_classFilter)
        address += QStringLiteral("&class=") + q(*m_classFilter);
    return net::apiAddress(address);
}

void Admin_Unit_Manage_Provider::applyFilters(const std::optional<QString>& classId, const std::optional<int>& subjectId)
{
    // Both filters are stored before firstLoad, as the address it needs is built from them.
    m_classFilter = classId;
    m_subjectFilter = subjectId;
    resetPaging();
    clearItems();
    setShowNoMoreData(true);
    notifyListeners();
    firstLoad();
}

void Admin_Unit_Manage_Provider::clearFilters()
{
    // Clearing therefore reloads too, even when no filter was set.
    applyFilters(std::nullopt, std::nullopt);
}

qsizetype Admin_Unit_Manage_Provider::removeUnit(const QString& id)
{
    const qsizetype removed = removeItemsIf([&id](const Json& row) { return json::field(row, "id") == id; });
    if (removed > 0)
        notifyListeners();
    return removed;
}
