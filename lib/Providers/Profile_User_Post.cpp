/*
 * Pages through one user's posts and removes deleted ones by the feed's own id rule, postIdOf, so
 * the same id matches a post in either list.
 */
#include "Providers/Profile_User_Post.h"

#include "Providers/Post_Provider.h"
#include "Providers/ProviderQuery.h"

using namespace providers;

Profile_User_Post::Profile_User_Post(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
}

QString Profile_User_Post::address(int page) const
{
    return net::apiAddress(QStringLiteral("API/Post/Profile_User_Post.php?user=")
                           + q(m_userId.value_or(QStringLiteral("null"))) + paging(page, limit()));
}

void Profile_User_Post::removePost(const QString& postId)
{
    removeItemsIf([&postId](const Json& row) { return postIdOf(row) == postId; });
    // Listeners are told even when no row matched.
    notifyListeners();
}
