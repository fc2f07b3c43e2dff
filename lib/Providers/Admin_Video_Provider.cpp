/*
 * Pages through the season's videos and puts a changed poster name into the rows already loaded,
 * without reading the list again.
 */
#include "Providers/Admin_Video_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Video_Provider::Admin_Video_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString Admin_Video_Provider::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Videos/Video_Show.php?code=") + seasonCode() + paging(page, limit()));
}

void Admin_Video_Provider::editVideo(const QString& posterName, const QString& videoId)
{
    // Goes on after a match, so an id that occurs in two loaded rows changes both.
    for (qsizetype index = 0; index < size(); ++index) {
        if (json::field(items().at(index), "id") == videoId)
            updateItem(index, [&posterName](Json& row) { json::setField(row, "poster", posterName); });
    }
    notifyListeners();
}
