#pragma once
// The router's table of locations: the splash at "/", the root app at
// "/home" and, as children of "/home", the pages a notification tap opens.
// Going to a location shows the pages of its parent routes, outermost first,
// then its own page. Widget-free: the router app builds the pages.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Every page the router and the notification routes can show.
enum class RoutePage {
    Onboarding,
    Splash,
    Home,          // the root app
    Details,       // link-check pages
    DetailsWithId,
    NewsTest,
    Ads,
    Homework,
    Degrees,
    Report,
    Unit,
    Schedule,
    News,
    Event,
    Activities,
};

QString routePageName(RoutePage page);

using RouteParams = QHash<QString, QString>;

struct RouteDefinition {
    QString path;        // relative to the parent for children ("ads/:type")
    QString parentPath;  // empty for a top-level route
    QString name;        // empty when the route has no name
    RoutePage page;
};

// One page of a matched location.
struct MatchedPage {
    RoutePage page;
    QString key;         // the matched location up to this route ("/home/news")
    RouteParams params;  // path parameters, decoded
    friend bool operator==(const MatchedPage&, const MatchedPage&) = default;
};

namespace router {

// The routes in table order.
const QList<RouteDefinition>& routes();

// The pages of a location, outermost first; none when no route matches
// (the router then shows its not-found page). A query or fragment is ignored.
std::optional<QList<MatchedPage>> match(const QString& location);

// The full location of a named route with its path parameters, each value
// percent-encoded in its place; none for an unknown name or a missing or
// empty parameter.
std::optional<QString> locationForName(const QString& name, const RouteParams& params = {});

} // namespace router

// A notification's screen name to the name of a router route (case-sensitive);
// none when the screen has no route.
const QHash<QString, QString>& notificationRouteMap();
std::optional<QString> notificationRouteFor(const QString& screen);
