// The router's locations and names, the notification route map and the
// notification route generator.

#include "UI/Router.h"
#include "UI/route_noti.h"
#include "TestMain.h"

#include <QTest>

// Checks how locations, route names and notification data turn into pages, calling free functions
// and reading back what they return, with no window involved. A test slot with a partner ending in
// _data runs once per row of the table that the partner fills, and fetches the columns by name.
// The metatype declarations let the route types travel through those tables. The slots share no
// fields, so each can run alone; the later ones feed the output of one function into the next,
// from screen to name to location to matched pages.
Q_DECLARE_METATYPE(RoutePage)
Q_DECLARE_METATYPE(QList<RoutePage>)
Q_DECLARE_METATYPE(RouteParams)

class TestShellRouter : public QObject {
    Q_OBJECT

private slots:
    void match_data();
    void match();
    void pageKeysNameTheMatchedLocation();
    void locationForName_data();
    void locationForName();
    void nameAndMatchRoundTrip();
    void notificationRouteMap_data();
    void notificationRouteMap();
    void everyNotificationRouteIsANamedRoute();
    void generator_data();
    void generator();
};

// A successful match is a stack of pages from bottom to top: "/home/news" gives Home, then News.
// Rows that expect no match leave the pages and parameters empty, because match() returns before
// it compares them.
void TestShellRouter::match_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QList<RoutePage>>("pages");
    QTest::addColumn<RouteParams>("params");  // of the last page

    using P = RoutePage;
    QTest::newRow("splash") << "/" << true << QList<P>{P::Splash} << RouteParams{};
    QTest::newRow("onboarding") << "/onboarding" << true << QList<P>{P::Onboarding} << RouteParams{};
    QTest::newRow("home") << "/home" << true << QList<P>{P::Home} << RouteParams{};
    // One trailing slash does not change the result: "/home/" gives the same single Home page as
    // "/home".
    QTest::newRow("home trailing slash") << "/home/" << true << QList<P>{P::Home} << RouteParams{};
    QTest::newRow("news above the root app") << "/home/news" << true << QList<P>{P::Home, P::News} << RouteParams{};
    QTest::newRow("event") << "/home/event" << true << QList<P>{P::Home, P::Event} << RouteParams{};
    QTest::newRow("activities") << "/home/activities" << true << QList<P>{P::Home, P::Activities} << RouteParams{};
    QTest::newRow("homework") << "/home/homework" << true << QList<P>{P::Home, P::Homework} << RouteParams{};
    QTest::newRow("degrees") << "/home/degrees" << true << QList<P>{P::Home, P::Degrees} << RouteParams{};
    QTest::newRow("report") << "/home/report" << true << QList<P>{P::Home, P::Report} << RouteParams{};
    QTest::newRow("unit") << "/home/unit" << true << QList<P>{P::Home, P::Unit} << RouteParams{};
    QTest::newRow("Schedule") << "/home/Schedule" << true << QList<P>{P::Home, P::Schedule} << RouteParams{};
    // Segments are compared with their case, so only the capital spelling in the row above
    // matches.
    QTest::newRow("schedule is case-sensitive") << "/home/schedule" << false << QList<P>{} << RouteParams{};
    QTest::newRow("details") << "/home/details" << true << QList<P>{P::Home, P::Details} << RouteParams{};
    QTest::newRow("details with id") << "/home/details/7" << true << QList<P>{P::Home, P::DetailsWithId}
                                     << RouteParams{{QStringLiteral("id"), QStringLiteral("7")}};
    QTest::newRow("ads with type") << "/home/ads/12" << true << QList<P>{P::Home, P::Ads}
                                   << RouteParams{{QStringLiteral("type"), QStringLiteral("12")}};
    // Parameters come back percent-decoded: the segment "a%20b" is reported as "a b".
    QTest::newRow("ads type decoded") << "/home/ads/a%20b" << true << QList<P>{P::Home, P::Ads}
                                      << RouteParams{{QStringLiteral("type"), QStringLiteral("a b")}};
    // A location that stops before a required parameter matches nothing at all; it does not fall
    // back to Home alone.
    QTest::newRow("ads needs its type") << "/home/ads" << false << QList<P>{} << RouteParams{};
    QTest::newRow("newstest") << "/home/newstest/5/video" << true << QList<P>{P::Home, P::NewsTest}
                              << RouteParams{{QStringLiteral("id"), QStringLiteral("5")},
                                             {QStringLiteral("type"), QStringLiteral("video")}};
    QTest::newRow("query ignored") << "/home/report?x=1" << true << QList<P>{P::Home, P::Report} << RouteParams{};
    QTest::newRow("missing child") << "/home/missing" << false << QList<P>{} << RouteParams{};
    QTest::newRow("child outside home") << "/news" << false << QList<P>{} << RouteParams{};
    // Leftover segments make the whole match fail: "/home/details/7" is a page, but the extra "8"
    // has nothing to match it.
    QTest::newRow("too deep") << "/home/details/7/8" << false << QList<P>{} << RouteParams{};
    QTest::newRow("relative") << "home" << false << QList<P>{} << RouteParams{};
}

void TestShellRouter::match()
{
    QFETCH(QString, location);
    QFETCH(bool, found);
    QFETCH(QList<RoutePage>, pages);
    QFETCH(RouteParams, params);

    const std::optional<QList<MatchedPage>> matched = router::match(location);
    // This comparison must come before the dereference below. A failed QCOMPARE leaves the
    // function, so an empty optional is never read when a row expected pages.
    QCOMPARE(matched.has_value(), found);
    if (!found)
        return;
    QList<RoutePage> shown;
    for (const MatchedPage& page : *matched)
        shown << page.page;
    // Comparing the whole list checks both the order and the number of pages. It also guards
    // last() on the next line, since each row that expects a match lists at least one page.
    QCOMPARE(shown, pages);
    QCOMPARE(matched->last().params, params);
}

// A page key is the location up to and including that page, with the parameter value filled in.
// For "/home/ads/All" the keys are "/home" and "/home/ads/All", so two ads pages with different
// types stay distinct.
void TestShellRouter::pageKeysNameTheMatchedLocation()
{
    const auto matched = router::match(QStringLiteral("/home/ads/All"));
    QVERIFY(matched);
    // The size is checked first because at(0) and at(1) below need both entries.
    QCOMPARE(matched->size(), 2);
    QCOMPARE(matched->at(0).key, QStringLiteral("/home"));
    QCOMPARE(matched->at(1).key, QStringLiteral("/home/ads/All"));
    // Another parameter value is another page.
    QVERIFY(router::match(QStringLiteral("/home/ads/Class"))->at(1).key != matched->at(1).key);
}

void TestShellRouter::locationForName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<RouteParams>("params");
    QTest::addColumn<QString>("location");  // empty: none

    QTest::newRow("ads 12") << "ads" << RouteParams{{QStringLiteral("type"), QStringLiteral("12")}} << "/home/ads/12";
    // The slash inside the value has to become %2F. Left as it is, "a b/c" would add a path
    // segment, and the location would no longer fit the ads route.
    QTest::newRow("ads encoded") << "ads" << RouteParams{{QStringLiteral("type"), QStringLiteral("a b/c")}}
                                 << "/home/ads/a%20b%2Fc";
    // Non-ASCII text is encoded as its UTF-8 bytes: the first letter gives D8 B5 and the second D9
    // 81.
    QTest::newRow("ads arabic") << "ads" << RouteParams{{QStringLiteral("type"), QStringLiteral("صف")}}
                                << "/home/ads/%D8%B5%D9%81";
    QTest::newRow("ads without type") << "ads" << RouteParams{} << "";
    // An empty value counts as a missing one, so no location ending in a bare slash is built.
    QTest::newRow("ads empty type") << "ads" << RouteParams{{QStringLiteral("type"), QString()}} << "";
    QTest::newRow("report") << "report" << RouteParams{} << "/home/report";
    QTest::newRow("degrees") << "degrees" << RouteParams{} << "/home/degrees";
    QTest::newRow("Schedule") << "Schedule" << RouteParams{} << "/home/Schedule";
    QTest::newRow("splash") << "splash" << RouteParams{} << "/";
    QTest::newRow("home") << "home" << RouteParams{} << "/home";
    QTest::newRow("onboarding") << "onboarding" << RouteParams{} << "/onboarding";
    QTest::newRow("newstest") << "newstest"
                              << RouteParams{{QStringLiteral("id"), QStringLiteral("3")}, {QStringLiteral("type"), QStringLiteral("x")}}
                              << "/home/newstest/3/x";
    QTest::newRow("unknown") << "templates" << RouteParams{} << "";
    // "/home/details" can be matched as a location, yet the route cannot be reached by name.
    QTest::newRow("unnamed details") << "details" << RouteParams{} << "";
    QTest::newRow("empty name") << "" << RouteParams{} << "";
}

void TestShellRouter::locationForName()
{
    QFETCH(QString, name);
    QFETCH(RouteParams, params);
    QFETCH(QString, location);
    const std::optional<QString> built = router::locationForName(name, params);
    // An empty expected location stands for an empty optional. A returned optional that holds an
    // empty string would fail here.
    if (location.isEmpty()) {
        QVERIFY(!built);
        return;
    }
    QVERIFY(built);
    QCOMPARE(*built, location);
}

void TestShellRouter::nameAndMatchRoundTrip()
{
    // The value mixes a space, an ampersand and a slash. It survives only if the location is split
    // into segments before decoding; decoded first, "co/2" would break into two segments.
    const QString type = QStringLiteral("Student & co/2");
    const auto location = router::locationForName(QStringLiteral("ads"), {{QStringLiteral("type"), type}});
    QVERIFY(location);
    const auto matched = router::match(*location);
    QVERIFY(matched);
    QCOMPARE(matched->last().page, RoutePage::Ads);
    QCOMPARE(matched->last().params.value(QStringLiteral("type")), type);
}

void TestShellRouter::notificationRouteMap_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("route");  // empty: no route

    QTest::newRow("ads") << "ads" << "ads";
    QTest::newRow("homework") << "homework" << "homework";
    // Two screen values, "degree" and "degrees", lead to the same route. The other mapped screens
    // share their route's spelling.
    QTest::newRow("degree") << "degree" << "degrees";
    QTest::newRow("degrees") << "degrees" << "degrees";
    QTest::newRow("report") << "report" << "report";
    QTest::newRow("unit") << "unit" << "unit";
    QTest::newRow("Schedule") << "Schedule" << "Schedule";
    QTest::newRow("news") << "news" << "news";
    QTest::newRow("event") << "event" << "event";
    QTest::newRow("activities") << "activities" << "activities";
    QTest::newRow("templates") << "templates" << "";
    QTest::newRow("case-sensitive") << "Ads" << "";
    QTest::newRow("schedule lower case") << "schedule" << "";
    QTest::newRow("empty") << "" << "";
}

void TestShellRouter::notificationRouteMap()
{
    QFETCH(QString, screen);
    QFETCH(QString, route);
    const std::optional<QString> found = notificationRouteFor(screen);
    // An empty optional is turned into an empty string to compare with the rows that expect no
    // route.
    QCOMPARE(found.value_or(QString()), route);
    // Ten is the number of rows above with a route, so an entry added to the map fails here until
    // this count is updated. The leading :: is needed because this method hides the free function
    // of the same name.
    QCOMPARE(::notificationRouteMap().size(), 10);
}

// Ties the map to the router: a mapped route must have a name that builds a location, and that
// location must match as one page on top of Home.
void TestShellRouter::everyNotificationRouteIsANamedRoute()
{
    for (auto it = ::notificationRouteMap().cbegin(); it != ::notificationRouteMap().cend(); ++it) {
        // The ads route gives no location without a type, so it gets a sample value; the other
        // routes are built without parameters.
        const RouteParams params = it.value() == QLatin1String("ads")
                                       ? RouteParams{{QStringLiteral("type"), QStringLiteral("All")}}
                                       : RouteParams{};
        const auto location = router::locationForName(it.value(), params);
        // The message is the screen key, which tells which map entry failed, as this loop has no
        // data rows to name it.
        QVERIFY2(location, qPrintable(it.key()));
        const auto matched = router::match(*location);
        QVERIFY2(matched && matched->size() == 2 && matched->first().page == RoutePage::Home, qPrintable(*location));
    }
}

// hasPayload separates a call without arguments from one with an empty map. In rows that expect no
// route, P::Ads only fills the column and is never compared.
void TestShellRouter::generator_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasPayload");
    QTest::addColumn<QVariantMap>("payload");
    QTest::addColumn<bool>("found");
    QTest::addColumn<RoutePage>("page");
    QTest::addColumn<QString>("type");

    const QVariantMap classPayload{{QStringLiteral("type"), QStringLiteral("Class")}, {QStringLiteral("screen"), QStringLiteral("ads")}};
    using P = RoutePage;
    QTest::newRow("Ads with payload") << "/Ads" << true << classPayload << true << P::Ads << "Class";
    QTest::newRow("Ads with empty payload") << "/Ads" << true << QVariantMap{} << true << P::Ads << "";
    QTest::newRow("Ads without arguments") << "/Ads" << false << QVariantMap{} << true << P::Ads << "";
    // A payload without a type still produces the ads page, with an empty type.
    QTest::newRow("Ads payload without type") << "/Ads" << true << QVariantMap{{QStringLiteral("data"), 1}} << true << P::Ads << "";
    QTest::newRow("Homework") << "/Homework" << false << QVariantMap{} << true << P::Homework << "";
    QTest::newRow("Degrees") << "/Degrees" << false << QVariantMap{} << true << P::Degrees << "";
    QTest::newRow("Report") << "/Report" << false << QVariantMap{} << true << P::Report << "";
    QTest::newRow("Unit") << "/Unit" << false << QVariantMap{} << true << P::Unit << "";
    QTest::newRow("Schedule") << "/Schedule" << false << QVariantMap{} << true << P::Schedule << "";
    QTest::newRow("News") << "/News" << false << QVariantMap{} << true << P::News << "";
    QTest::newRow("Event") << "/Event" << false << QVariantMap{} << true << P::Event << "";
    QTest::newRow("Activities") << "/Activities" << false << QVariantMap{} << true << P::Activities << "";
    // The same payload that gives Ads the type "Class" leaves News with an empty type.
    QTest::newRow("type only for Ads") << "/News" << true << classPayload << true << P::News << "";
    // Generator names start with a slash and a capital, unlike the router's "ads", and the case
    // must match.
    QTest::newRow("lower case ads") << "/ads" << false << QVariantMap{} << false << P::Ads << "";
    QTest::newRow("home is not generated") << "/" << false << QVariantMap{} << false << P::Ads << "";
    QTest::newRow("unknown") << "/Templates" << false << QVariantMap{} << false << P::Ads << "";
}

void TestShellRouter::generator()
{
    QFETCH(QString, name);
    QFETCH(bool, hasPayload);
    QFETCH(QVariantMap, payload);
    QFETCH(bool, found);
    QFETCH(RoutePage, page);
    QFETCH(QString, type);
    // The payload is wrapped explicitly because the two branches of the conditional need a common
    // type, which a bare map and std::nullopt do not have.
    const auto route = route_noti::onGenerateRoute(name, hasPayload ? std::optional<QVariantMap>(payload) : std::nullopt);
    QCOMPARE(route.has_value(), found);
    if (!found)
        return;
    QCOMPARE(route->page, page);
    QCOMPARE(route->type, type);
}

// The moc include below has to follow the class, since a Q_OBJECT class defined in a .cpp file
// needs its generated code compiled in the same unit.
VELMORA_TEST_GUILESS_MAIN(TestShellRouter)
#include "tst_shellrouter.moc"
