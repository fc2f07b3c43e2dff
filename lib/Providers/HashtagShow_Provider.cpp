/*
 * Builds the page addresses of the list for one hashtag and type, for signed-in users and visitors
 * alike.
 */
#include "Providers/HashtagShow_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

HashtagShow_Provider::HashtagShow_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString HashtagShow_Provider::address(int page) const
{
    const SessionValues& values = session();
    // Starts with an ampersand, so both addresses below must already hold a question mark and a
    // first parameter.
    const QString rest = QStringLiteral("&hashtag=") + q(m_hashtag) + QStringLiteral("&type=") + q(m_type)
        + paging(page, limit());
    if (values.loginState)
        return net::apiAddress(QStringLiteral("API/Post/Forms/HashtagShow.php?user=") + q(values.userLoginId)
                               + QStringLiteral("&login=true") + rest);
    return net::apiAddress(QStringLiteral("API/Post/Forms/HashtagShow.php?login=false") + rest);
}
