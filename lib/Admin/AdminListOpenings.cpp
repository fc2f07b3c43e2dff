/*
 * Each list opening here picks a provider from ProviderList, sets on it what the list needs, and
 * hands it to openOn, which builds the scaffold and starts loading. The providers are shared, so a
 * setting made for one screen is seen by any other using the same provider.
 */
#include "Admin/AdminListOpenings.h"

#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Admin_Notifications_Provider_NotSee.h"
#include "Providers/Admin_Notifications_Provider_Other.h"
#include "Providers/Admin_Notifications_Provider_See.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Post_Provider.h"
#include "UI/ProviderList.h"

namespace admin_list_openings {

AdminListScaffold* openOn(PagedListProvider& provider, AdminListScaffold::Cards cards, QWidget* screen)
{
    auto* list = new AdminListScaffold(provider, std::move(cards), screen);
    // Starts the first load at once, so the provider must be fully set up by now. Cards are not
    // built yet: their callbacks may use the pointer returned here.
    list->open();
    return list;
}

} // namespace admin_list_openings

namespace admin_lists {

using admin_list_openings::openOn;

Admin_Notifications_Provider& openNotifications()
{
    Admin_Notifications_Provider& provider = ProviderList::get<Admin_Notifications_Provider>();
    provider.Notifications_Total();
    return provider;
}

PagedListProvider& notificationTabProvider(NotificationTab tab)
{
    switch (tab) {
    case NotificationTab::NotSeen:
        return ProviderList::get<Admin_Notifications_Provider_NotSee>();
    case NotificationTab::Other:
        return ProviderList::get<Admin_Notifications_Provider_Other>();
    case NotificationTab::Seen:
        break;
    }
    // Seen lands here through its break, as would a value outside the enum, so every path returns
    // a provider.
    return ProviderList::get<Admin_Notifications_Provider_See>();
}

Post_Provider& managePostProvider()
{
    return ProviderList::get<Post_Provider>();
}

Comment_Provider& manageCommentsProvider(const QString& postId)
{
    Comment_Provider& comments = ProviderList::get<Comment_Provider>();
    comments.setType(QStringLiteral("Post"));
    comments.setPostId(postId);
    return comments;
}

AdminListScaffold* openNotificationTab(NotificationTab tab, AdminListScaffold::Cards cards, QWidget* screen)
{
    return openOn(notificationTabProvider(tab), std::move(cards), screen);
}

AdminListScaffold* openManagePost(AdminListScaffold::Cards cards, QWidget* screen)
{
    return openOn(managePostProvider(), std::move(cards), screen);
}

AdminListScaffold* openManageComments(const QString& postId, AdminListScaffold::Cards cards, QWidget* screen)
{
    // The argument is evaluated before openOn runs, so type and post id are set before the first
    // load.
    return openOn(manageCommentsProvider(postId), std::move(cards), screen);
}

} // namespace admin_lists
