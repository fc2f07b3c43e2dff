/*
 * Supplies the address of each page of the book search; PagedListProvider does the loading.
 */
#include "Providers/Library_Book_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Library_Book_Provider::Library_Book_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString Library_Book_Provider::address(int page) const
{
    // The text is read anew for each page, so changing it between pages would mix two searches.
    return net::apiAddress(QStringLiteral("API/library_show.php?code=") + seasonCode() + QStringLiteral("&s=")
                           + q(m_searchText) + paging(page, limit()));
}
