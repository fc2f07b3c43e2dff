// The router app: the pages of each location, the link-check and not-found
// pages, named routes with parameters, the notification route road, and the
// theme and texts of its pages.

#include "ShellTestSupport.h"

#include "MainMenu.h"
#include "Splash.h"
#include "UI/AppRouter.h"
#include "UI/AppScope.h"
#include "UI/Navigator.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Drives an AppRouter by location and by route name, then checks the location it reports and the
// stack of pages in its navigator. Qt Test calls init() and cleanup() around each test function
// and each data row, so every row gets its own fixture and router. Tests obtain the router through
// makeRouter(), whose hook stands plain named pages in for the routed screens and records which
// page was asked for and with which parameters. The splash, the root app, the link-check page and
// the not-found page do not come from that hook, so they are recognised by class.
class TestAppRouter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheSplash();
    void locations_data();
    void locations();
    void detailsPageShowsTheId();
    void newsTestPageShowsItsLines();
    void unknownLocationShowsNotFoundWhoseButtonGoesHome();
    void reportWhileTheSplashShowsReplacesIt();
    void leavingAChildPageShowsTheRootApp();
    void namedRouteWithParameter();
    void notificationTapRoad_data();
    void notificationTapRoad();
    void routerPagesShareTheRootAppsThemeAndTexts();

private:
    AppRouter* makeRouter(const QString& initial = QStringLiteral("/"));

    // Declared before m_router, so even without cleanup() the router would be destroyed before the
    // fixture it was built on.
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<AppRouter> m_router;
    // The routePage hook's calls in order, each with its parameters. A test that wants the newest
    // request reads last(), which needs at least one call to have happened.
    QList<QPair<RoutePage, RouteParams>> m_routePages;
};

void TestAppRouter::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_routePages.clear();
}

void TestAppRouter::cleanup()
{
    // The router goes first, because it was built from a context the fixture made.
    m_router.reset();
    m_fixture.reset();
}

// Builds the router at the initial location and keeps it in m_router; the returned pointer is
// borrowed and valid until cleanup(). Pages of the initial location are already in the navigator
// on return, so the hook must be set before the router is constructed.
AppRouter* TestAppRouter::makeRouter(const QString& initial)
{
    ShellHooks hooks;
    // Captures this, so the hook may only be called while the test object lives. The page's name,
    // not its class, is what the tests compare later.
    hooks.routePage = [this](RoutePage page, const RouteParams& params) -> QWidget* {
        m_routePages.append({page, params});
        return new EmptyPage(routePageName(page), true);
    };
    m_router = std::make_unique<AppRouter>(m_fixture->makeContext(std::move(hooks)), initial);
    m_router->resize(800, 600);
    return m_router.get();
}

void TestAppRouter::startsWithTheSplash()
{
    AppRouter* router = makeRouter();
    QCOMPARE(AppRouter::current(), router);
    QCOMPARE(router->navigator()->depth(), 1);
    QVERIFY(qobject_cast<SplashScreen*>(router->navigator()->topPage()));
    QCOMPARE(router->location(), QStringLiteral("/"));
}

void TestAppRouter::locations_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("pages");  // class or empty-page name, outermost first

    QTest::newRow("splash") << "/" << QStringList{QStringLiteral("SplashScreen")};
    QTest::newRow("home") << "/home" << QStringList{QStringLiteral("MyApp")};
    QTest::newRow("onboarding") << "/onboarding" << QStringList{QStringLiteral("OnboardingScreen")};
    QTest::newRow("news") << "/home/news" << QStringList{QStringLiteral("MyApp"), QStringLiteral("News")};
    QTest::newRow("event") << "/home/event" << QStringList{QStringLiteral("MyApp"), QStringLiteral("Event")};
    QTest::newRow("activities") << "/home/activities" << QStringList{QStringLiteral("MyApp"), QStringLiteral("Activities")};
    QTest::newRow("ads") << "/home/ads/All" << QStringList{QStringLiteral("MyApp"), QStringLiteral("AdsShow")};
    QTest::newRow("homework") << "/home/homework" << QStringList{QStringLiteral("MyApp"), QStringLiteral("AdsHomework")};
    QTest::newRow("degrees") << "/home/degrees" << QStringList{QStringLiteral("MyApp"), QStringLiteral("Degrees")};
    QTest::newRow("report") << "/home/report" << QStringList{QStringLiteral("MyApp"), QStringLiteral("Report")};
    QTest::newRow("unit") << "/home/unit" << QStringList{QStringLiteral("MyApp"), QStringLiteral("Unit")};
    QTest::newRow("Schedule") << "/home/Schedule" << QStringList{QStringLiteral("MyApp"), QStringLiteral("Schedule")};
    // Details has a page class of its own, so the class name is expected here and not a name given
    // by the hook.
    QTest::newRow("details") << "/home/details" << QStringList{QStringLiteral("MyApp"), QStringLiteral("LinkCheckPage")};
    // An unknown child of /home gets the not-found page alone, with no MyApp beneath it.
    QTest::newRow("missing") << "/home/missing" << QStringList{QStringLiteral("NotFoundPage")};
}

void TestAppRouter::locations()
{
    QFETCH(QString, location);
    QFETCH(QStringList, pages);
    AppRouter* router = makeRouter(location);
    QStringList shown;
    // Walks from the bottom of the stack up, the order the rows are written in: "/home/news" gives
    // MyApp at 0 and News at 1.
    for (int i = 0; i < router->navigator()->depth(); ++i) {
        QWidget* page = router->navigator()->pageAt(i);
        const QString name = emptyPageName(page);
        // A page without an empty-page name is a real one, so its class name stands for it.
        shown << (name.isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : name);
    }
    QCOMPARE(shown, pages);
}

void TestAppRouter::detailsPageShowsTheId()
{
    AppRouter* router = makeRouter(QStringLiteral("/home/details/7"));
    QWidget* page = router->navigator()->topPage();
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Details Screen with id"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lineLabel"))->text(), QStringLiteral("userId=7"));
    router->go(QStringLiteral("/home/details"));
    // The top page is asked for again, since page belongs to the location just left.
    QCOMPARE(router->navigator()->topPage()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
             QStringLiteral("Details Screen"));
    QVERIFY(!router->navigator()->topPage()->findChild<QLabel*>(QStringLiteral("lineLabel")));
}

void TestAppRouter::newsTestPageShowsItsLines()
{
    AppRouter* router = makeRouter(QStringLiteral("/home/newstest/5/video"));
    QWidget* page = router->navigator()->topPage();
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("News Screen with id and type"));
    QStringList lines;
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("lineLabel")))
        lines << label->text();
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments. The two path segments arrive as userId and type, while newstest has no value and
    // reads "null".
    QCOMPARE(lines, (QStringList{QStringLiteral("newstest=null"), QStringLiteral("userId=5"), QStringLiteral("type=video")}));
}

void TestAppRouter::unknownLocationShowsNotFoundWhoseButtonGoesHome()
{
    AppRouter* router = makeRouter(QStringLiteral("/home/missing"));
    QWidget* page = router->navigator()->topPage();
    QVERIFY(qobject_cast<NotFoundPage*>(page));
    auto* home = page->findChild<QPushButton*>(QStringLiteral("homeButton"));
    QVERIFY(home);
    home->click();
    // Home for this button is "/", the splash, and not "/home".
    QCOMPARE(router->location(), QStringLiteral("/"));
    QCOMPARE(router->navigator()->depth(), 1);
    QVERIFY(qobject_cast<SplashScreen*>(router->navigator()->topPage()));
}

void TestAppRouter::reportWhileTheSplashShowsReplacesIt()
{
    AppRouter* router = makeRouter();
    // A QPointer turns null when the page is deleted, which lets the test see the splash really go
    // and not merely be covered.
    QPointer<QWidget> splash = router->navigator()->topPage();
    QVERIFY(router->goNamed(QStringLiteral("report")));
    QCOMPARE(router->location(), QStringLiteral("/home/report"));
    QCOMPARE(router->navigator()->depth(), 2);
    QVERIFY(qobject_cast<MyApp*>(router->navigator()->pageAt(0)));
    QCOMPARE(emptyPageName(router->navigator()->topPage()), QStringLiteral("Report"));
    // Retries while events are processed, so a deletion that is deferred to the event loop also
    // counts.
    QTRY_VERIFY(splash.isNull());
    // The splash's hand-over never runs once it is gone.
    m_fixture->scheduler->advance(5000);
    QCOMPARE(router->navigator()->depth(), 2);
}

void TestAppRouter::leavingAChildPageShowsTheRootApp()
{
    AppRouter* router = makeRouter(QStringLiteral("/home/news"));
    QWidget* root = router->navigator()->pageAt(0);
    QVERIFY(router->navigator()->maybePop());
    QCOMPARE(router->navigator()->depth(), 1);
    // The same MyApp object as before the pop: the root is uncovered, not built anew.
    QCOMPARE(router->navigator()->topPage(), root);
    QVERIFY(qobject_cast<MyApp*>(root));
}

void TestAppRouter::namedRouteWithParameter()
{
    AppRouter* router = makeRouter();
    QVERIFY(router->goNamed(QStringLiteral("ads"), {{QStringLiteral("type"), QStringLiteral("12")}}));
    QCOMPARE(router->location(), QStringLiteral("/home/ads/12"));
    QCOMPARE(m_routePages.last().first, RoutePage::Ads);
    QCOMPARE(m_routePages.last().second.value(QStringLiteral("type")), QStringLiteral("12"));
    // Without its type parameter the ads route is refused, as is the name "templates"; a refused
    // call returns false and leaves the location as it was.
    QVERIFY(!router->goNamed(QStringLiteral("ads")));
    QVERIFY(!router->goNamed(QStringLiteral("templates")));
    QCOMPARE(router->location(), QStringLiteral("/home/ads/12"));
}

void TestAppRouter::notificationTapRoad_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("location");  // empty: no route
    QTest::newRow("ads Class") << "ads" << "Class" << "/home/ads/Class";
    QTest::newRow("degree") << "degree" << "" << "/home/degrees";
    // The data "x" must leave no trace in the location, since only ads carries its data along.
    QTest::newRow("news") << "news" << "x" << "/home/news";
    QTest::newRow("templates") << "templates" << "" << "";
}

void TestAppRouter::notificationTapRoad()
{
    QFETCH(QString, screen);
    QFETCH(QString, data);
    QFETCH(QString, location);
    AppRouter* router = makeRouter();
    const std::optional<QString> route = notificationRouteFor(screen);
    // An empty expected location means the screen has no route, so the "templates" row ends at the
    // return below.
    QCOMPARE(route.has_value(), !location.isEmpty());
    if (!route)
        return;
    // For "ads" with "Class" this gives type=Class and so /home/ads/Class; other routes get no
    // parameters.
    const RouteParams params = *route == QLatin1String("ads") ? RouteParams{{QStringLiteral("type"), data}} : RouteParams{};
    QVERIFY(router->goNamed(*route, params));
    QCOMPARE(router->location(), location);
    QCOMPARE(router->navigator()->depth(), 2);
}

void TestAppRouter::routerPagesShareTheRootAppsThemeAndTexts()
{
    AppRouter* router = makeRouter(QStringLiteral("/home/report"));
    QWidget* report = router->navigator()->topPage();
    auto* root = qobject_cast<MyApp*>(router->navigator()->pageAt(0));
    QVERIFY(root);
    QVERIFY(!AppScope::themeOf(report).isDark());

    m_fixture->provider.updateTheme(QStringLiteral("dark"));
    m_fixture->provider.setLocale({QStringLiteral("en"), QStringLiteral("US")});
    // Checked on pages that were already open and with no wait, so a change in the provider has to
    // reach both the router's page and the page inside MyApp's own navigator at once.
    QVERIFY(AppScope::themeOf(report).isDark());
    QVERIFY(AppScope::themeOf(root->navigator()->topPage()).isDark());
    QCOMPARE(AppScope::textsOf(report).ok(), QStringLiteral("Ok"));
    QCOMPARE(AppScope::textsOf(root->navigator()->topPage()).ok(), QStringLiteral("Ok"));
    QCOMPARE(report->layoutDirection(), Qt::LeftToRight);

    m_fixture->provider.setLocale({QStringLiteral("ar"), QString()});
    QCOMPARE(AppScope::textsOf(report).ok(), QStringLiteral("موافق"));
    QCOMPARE(report->layoutDirection(), Qt::RightToLeft);
}

VELMORA_TEST_MAIN(TestAppRouter)
#include "tst_approuter.moc"
