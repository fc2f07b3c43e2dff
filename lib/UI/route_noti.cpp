/*
 * Turns the route name of a tapped notification into a page value through a fixed table, and
 * carries the payload's announcement type along for the one page that uses it.
 */
#include "UI/route_noti.h"

#include <QHash>

namespace route_noti {

std::optional<NotificationRoute> onGenerateRoute(const QString& name, const std::optional<QVariantMap>& payload)
{
    static const QHash<QString, RoutePage> pages{
        {QStringLiteral("/Ads"), RoutePage::Ads},
        {QStringLiteral("/Homework"), RoutePage::Homework},
        {QStringLiteral("/Degrees"), RoutePage::Degrees},
        {QStringLiteral("/Report"), RoutePage::Report},
        {QStringLiteral("/Unit"), RoutePage::Unit},
        {QStringLiteral("/Schedule"), RoutePage::Schedule},
        {QStringLiteral("/News"), RoutePage::News},
        {QStringLiteral("/Event"), RoutePage::Event},
        {QStringLiteral("/Activities"), RoutePage::Activities},
    };
    const auto it = pages.constFind(name);
    if (it == pages.constEnd())
        return std::nullopt;
    NotificationRoute route{*it, {}};
    // A payload without "type" yields an invalid QVariant whose toString() is empty, so the route
    // is still returned, with no type.
    if (route.page == RoutePage::Ads && payload && !payload->isEmpty())
        route.type = payload->value(QStringLiteral("type")).toString();
    return route;
}

} // namespace route_noti
