#pragma once
// The named routes of the root app's navigator that a notification tap asks
// for ("/Ads", "/Homework", ...). The name "/" is the root app's home page
// and is not answered here. Widget-free: the root app builds the pages.

#include "UI/Router.h"

#include <QString>
#include <QVariantMap>

#include <optional>

struct NotificationRoute {
    RoutePage page;
    // The announcements tab ("/Ads" only): the payload's "type", or empty.
    QString type;
};

namespace route_noti {

// The route for a name; none for any other name (names are case-sensitive).
// payload is the tapped notification's payload when the tap carried one.
std::optional<NotificationRoute> onGenerateRoute(const QString& name, const std::optional<QVariantMap>& payload = {});

} // namespace route_noti
