/*
 * Matches a location against a fixed route table and builds locations back from route names. Both
 * directions join a child route with its parent and work on path segments, so slashes and
 * percent-encoding are handled one segment at a time. notificationRouteFor() supplies route names
 * that locationForName() can turn into a location for match(). The table and the map are read-only
 * statics built on first use.
 */
#include "UI/Router.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// A child joins with one slash: /home and ads/:type give /home/ads/:type. Only one parent is
// added, so parentPath must itself be a full path.
QString fullPath(const RouteDefinition& route)
{
    if (route.parentPath.isEmpty())
        return route.path;
    return route.parentPath + QLatin1Char('/') + route.path;
}

QStringList segments(const QString& path)
{
    // Skipping empty parts makes / an empty list and lets /home/ and //home match /home.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Matches the pattern's segments against the location's; ":name" takes one
// non-empty segment.
bool matchSegments(const QStringList& pattern, const QStringList& location, RouteParams* params)
{
    if (pattern.size() != location.size())
        return false;
    // Collected apart and copied at the end, so params is untouched when a later segment fails.
    RouteParams found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& part = pattern[i];
        if (part.startsWith(QLatin1Char(':'))) {
            // Decoded after the split, so an encoded slash stays inside its value: /home/ads/a%2Fb
            // gives type a/b.
            const QString value = QUrl::fromPercentEncoding(location[i].toUtf8());
            if (value.isEmpty())
                return false;
            found.insert(part.mid(1), value);
        } else if (part != location[i]) {
            // Fixed segments are compared as written, with case: /home/schedule does not match
            // Schedule.
            return false;
        }
    }
    *params = found;
    return true;
}

const RouteDefinition* findByFullPath(const QString& path)
{
    for (const RouteDefinition& route : router::routes()) {
        if (fullPath(route) == path)
            return &route;
    }
    return nullptr;
}

} // namespace

QString routePageName(RoutePage page)
{
    switch (page) {
    case RoutePage::Onboarding: return QStringLiteral("OnboardingScreen");
    case RoutePage::Splash: return QStringLiteral("SplashScreen");
    case RoutePage::Home: return QStringLiteral("MyApp");
    case RoutePage::Details: return QStringLiteral("Details");
    case RoutePage::DetailsWithId: return QStringLiteral("DetailsWithId");
    case RoutePage::NewsTest: return QStringLiteral("NewsTest");
    case RoutePage::Ads: return QStringLiteral("AdsShow");
    case RoutePage::Homework: return QStringLiteral("AdsHomework");
    case RoutePage::Degrees: return QStringLiteral("Degrees");
    case RoutePage::Report: return QStringLiteral("Report");
    case RoutePage::Unit: return QStringLiteral("Unit");
    case RoutePage::Schedule: return QStringLiteral("Schedule");
    case RoutePage::News: return QStringLiteral("News");
    case RoutePage::Event: return QStringLiteral("Event");
    case RoutePage::Activities: return QStringLiteral("Activities");
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // when a new page lacks a name.
    return {};
}

namespace router {

const QList<RouteDefinition>& routes()
{
    static const QString home = QStringLiteral("/home");
    // Order matters if two patterns fit one location, as match() takes the first. The two details
    // routes differ in segment count, so they do not compete.
    static const QList<RouteDefinition> table{
        {QStringLiteral("/onboarding"), {}, QStringLiteral("onboarding"), RoutePage::Onboarding},
        {QStringLiteral("/"), {}, QStringLiteral("splash"), RoutePage::Splash},
        {home, {}, QStringLiteral("home"), RoutePage::Home},
        {QStringLiteral("details"), home, {}, RoutePage::Details},
        {QStringLiteral("details/:id"), home, {}, RoutePage::DetailsWithId},
        {QStringLiteral("newstest/:id/:type"), home, QStringLiteral("newstest"), RoutePage::NewsTest},
        {QStringLiteral("ads/:type"), home, QStringLiteral("ads"), RoutePage::Ads},
        {QStringLiteral("homework"), home, QStringLiteral("homework"), RoutePage::Homework},
        {QStringLiteral("degrees"), home, QStringLiteral("degrees"), RoutePage::Degrees},
        {QStringLiteral("report"), home, QStringLiteral("report"), RoutePage::Report},
        {QStringLiteral("unit"), home, QStringLiteral("unit"), RoutePage::Unit},
        {QStringLiteral("Schedule"), home, QStringLiteral("Schedule"), RoutePage::Schedule},
        {QStringLiteral("news"), home, QStringLiteral("news"), RoutePage::News},
        {QStringLiteral("event"), home, QStringLiteral("event"), RoutePage::Event},
        {QStringLiteral("activities"), home, QStringLiteral("activities"), RoutePage::Activities},
    };
    return table;
}

std::optional<QList<MatchedPage>> match(const QString& location)
{
    QString path = location;
    // Cut at whichever of ? and # comes first: /home/news?id=4#top becomes /home/news.
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList wanted = segments(path);

    for (const RouteDefinition& route : routes()) {
        RouteParams params;
        if (!matchSegments(segments(fullPath(route)), wanted, &params))
            continue;
        QList<MatchedPage> pages;
        // Parents first: only one level of nesting exists.
        if (!route.parentPath.isEmpty()) {
            const RouteDefinition* parent = findByFullPath(route.parentPath);
            if (!parent)
                return std::nullopt;
            // The parent gets its own path as key and no params, which fits because the table's
            // only parent, /home, has no parameters.
            pages.append(MatchedPage{parent->page, parent->path, {}});
        }
        // Rebuilt from the segments, so /home/news/ and /home/news?x=1 share the key /home/news.
        // Values stay percent-encoded here, while params holds them decoded.
        QString key = QLatin1Char('/') + wanted.join(QLatin1Char('/'));
        pages.append(MatchedPage{route.page, key, params});
        return pages;
    }
    return std::nullopt;
}

std::optional<QString> locationForName(const QString& name, const RouteParams& params)
{
    // The details routes have empty names, so without this test an empty name would give
    // /home/details.
    if (name.isEmpty())
        return std::nullopt;
    for (const RouteDefinition& route : routes()) {
        if (route.name != name)
            continue;
        QStringList parts;
        for (const QString& part : segments(fullPath(route))) {
            if (!part.startsWith(QLatin1Char(':'))) {
                parts << part;
                continue;
            }
            // value() gives an empty string for an absent key, so one test covers both cases.
            const QString value = params.value(part.mid(1));
            if (value.isEmpty())
                return std::nullopt;
            // Encoding keeps a slash in a value from adding a segment: type a/b becomes
            // /home/ads/a%2Fb, which match() decodes again.
            parts << QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        return QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }
    return std::nullopt;
}

} // namespace router

// Values are route names, so they must follow the names in routes(). Both degree and degrees lead
// to degrees.
const QHash<QString, QString>& notificationRouteMap()
{
    static const QHash<QString, QString> map{
        {QStringLiteral("ads"), QStringLiteral("ads")},
        {QStringLiteral("homework"), QStringLiteral("homework")},
        {QStringLiteral("degree"), QStringLiteral("degrees")},
        {QStringLiteral("degrees"), QStringLiteral("degrees")},
        {QStringLiteral("report"), QStringLiteral("report")},
        {QStringLiteral("unit"), QStringLiteral("unit")},
        {QStringLiteral("Schedule"), QStringLiteral("Schedule")},
        {QStringLiteral("news"), QStringLiteral("news")},
        {QStringLiteral("event"), QStringLiteral("event")},
        {QStringLiteral("activities"), QStringLiteral("activities")},
    };
    return map;
}

// Gives a name, not a location: ads still needs its type parameter in locationForName().
std::optional<QString> notificationRouteFor(const QString& screen)
{
    const auto it = notificationRouteMap().constFind(screen);
    if (it == notificationRouteMap().constEnd())
        return std::nullopt;
    return *it;
}
