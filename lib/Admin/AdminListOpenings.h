#pragma once
// What the administration notification screen, its three tab lists and the
// two moderation lists do with their shared providers when they open: which
// provider each one takes and what it sets on it before the first load. The
// list itself (first load, scroll controller, reload, close when it goes) is
// AdminListScaffold's; the open* functions make one on the prepared provider
// and open it.
//
//   auto* list = admin_lists::openManageComments(postId, cards, this);
//   layout->addWidget(list);   // leaving the screen closes the provider

#include "Admin/AdminListScaffold.h"

#include <QString>

class Admin_Notifications_Provider;
class Comment_Provider;
class PagedListProvider;
class Post_Provider;
class QWidget;

namespace admin_lists {

// The tabs of the administration notification screen, in their order.
enum class NotificationTab { Seen, NotSeen, Other };

// The notification screen: starts the totals of its three tabs. It keeps
// nothing and closes nothing.
Admin_Notifications_Provider& openNotifications();

// The providers, prepared for a first load. None is reset: after a close
// its page is 0, and its filters stay from the last visit.
PagedListProvider& notificationTabProvider(NotificationTab tab);
Post_Provider& managePostProvider();
// The comments provider set to the type "Post" and that post's id, whatever
// the feed's comment screen left there.
Comment_Provider& manageCommentsProvider(const QString& postId);

// Each makes the screen's list on its prepared provider and opens it.
AdminListScaffold* openNotificationTab(NotificationTab tab, AdminListScaffold::Cards cards, QWidget* screen);
AdminListScaffold* openManagePost(AdminListScaffold::Cards cards, QWidget* screen);
AdminListScaffold* openManageComments(const QString& postId, AdminListScaffold::Cards cards, QWidget* screen);

} // namespace admin_lists
