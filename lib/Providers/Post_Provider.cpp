/*
 * Serves the post feed page by page and keeps one expanded flag per row, which has to stay in step
 * with the rows. onRowsChanged folds every post when the rows change, except while removePost,
 * which has already worked out the surviving flags, holds m_keepSelection. Scroll moves reach
 * handleScroll through a connection of its own, separate from the paging.
 */
#include "Providers/Post_Provider.h"

#include "Providers/ProviderQuery.h"
#include "Providers/ScrollController.h"

using namespace providers;

QString postIdOf(const Json& row)
{
    // The key's presence decides: a row whose "post_id" is null is still not looked up by "id".
    if (row.is_object() && row.contains("post_id"))
        return json::field(row, "post_id");
    return json::field(row, "id");
}

Post_Provider::Post_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::CachedReader, parent)
{
    // A further page notifies once, when its loading flag is cleared.
    setNotifyAfterAppend(false);
}

QString Post_Provider::address(int page) const
{
    // Asked anew at each request: the session may have changed.
    const SessionValues& values = session();
    // Signed out, no id is sent: page 2 ends in "login=false&_page=2&_limit=20".
    if (values.loginState)
        return net::apiAddress(QStringLiteral("API/Post/Post_Show.php?login=true&id=") + q(values.userLoginId)
                               + paging(page, limit()));
    return net::apiAddress(QStringLiteral("API/Post/Post_Show.php?login=false") + paging(page, limit()));
}

void Post_Provider::onRowsChanged()
{
    if (m_keepSelection)
        return;
    m_selected = QList<bool>(size(), false);
}

void Post_Provider::setSelected(qsizetype row, bool expanded)
{
    if (row < 0 || row >= m_selected.size())
        return;
    m_selected[row] = expanded;
    notifyListeners();
}

void Post_Provider::handleScroll()
{
    const ScrollController* scroll = controller();
    if (!scroll)
        return;
    m_scrollOffset = scroll->offset();
    m_isNearTop = m_scrollOffset < kNearTopOffset;
    notifyListeners();
}

void Post_Provider::attachHandleScroll()
{
    if (!controller())
        return;
    // Dropping the earlier connection first keeps a repeated call from running handleScroll twice
    // per move.
    QObject::disconnect(m_handleScrollConnection);
    m_handleScrollConnection = connect(controller(), &ScrollController::positionChanged, this, &Post_Provider::handleScroll);
}

void Post_Provider::setLike(qsizetype row, const Json& value)
{
    updateItem(row, [&value](Json& item) {
        if (item.is_object())
            item["like"] = value;
    });
}

void Post_Provider::removePost(const QString& postId)
{
    QList<bool> kept;
    for (qsizetype row = 0; row < size(); ++row) {
        // Removing 7 from rows 7, 8, 9 flagged true, false, true leaves false, true.
        if (postIdOf(items().at(row)) != postId)
            kept.append(isSelected(row));
    }
    // The flags move first: the list's views read them as the rows go.
    m_selected = kept;
    // Without this, onRowsChanged would overwrite the kept flags with all false during the
    // removal.
    m_keepSelection = true;
    removeItemsIf([&postId](const Json& row) { return postIdOf(row) == postId; });
    m_keepSelection = false;
    notifyListeners();
}
