/*
 * Builds the paged request for the users behind one item's likes or dislikes.
 */
#include "Providers/LikesShowUsers_Porvider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

LikesShowUsers_Porvider::LikesShowUsers_Porvider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString LikesShowUsers_Porvider::address(int page) const
{
    // All three values are read again for each page, so changing them without a close would append
    // another item's users.
    return net::apiAddress(QStringLiteral("API/Post/Forms/LikesShowUsers.php?post=") + q(m_postId)
                           + QStringLiteral("&type=") + q(m_type) + QStringLiteral("&like_type=") + q(m_likeType)
                           + paging(page, limit()));
}
