/*
 * Turns a location into a stack of pages and keeps the window's look in step with the home
 * provider. createRouterApp gathers the context and builds the AppRouter; go() matches a location
 * and hands the navigator a keyed builder per matched page, or a single not-found page. Builders
 * of matched pages end in buildRoutePage. Changes of the provider run applyInterfaceState, which
 * sets theme, language and layout direction. The context has to outlive the pages, which decides
 * the order of destruction.
 */
#include "UI/AppRouter.h"

#include "MainMenu.h"
#include "Providers/Home_Provider.h"
#include "Services/AppServices.h"
#include "Services/Platform/WindowManager.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "Splash.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/Theme/ThemeCrossfade.h"
#include "Widget/PlainLabel.h"
#include "localization/AppLocalizationsDelegate.h"

#include <corvel/app_entry.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A guarded pointer, so current() gives null once the router is destroyed; a newer router takes
// the place of an older one.
QPointer<AppRouter>& currentRouter()
{
    static QPointer<AppRouter> router;
    return router;
}

QLabel* barTitle(const QString& text, QWidget* parent)
{
    auto* title = plainLabel(text, parent);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setContentsMargins(16, 0, 16, 0);
    title->setFixedHeight(56);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    return title;
}

} // namespace

LinkCheckPage::LinkCheckPage(const QString& title, const QStringList& lines, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("linkCheckPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(barTitle(title, this));
    column->addStretch(1);
    for (const QString& line : lines) {
        auto* label = plainLabel(line, this);
        label->setObjectName(QStringLiteral("lineLabel"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
}

NotFoundPage::NotFoundPage(const QString& location, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notFoundPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(barTitle(QStringLiteral("Page Not Found"), this));
    column->addStretch(1);
    auto* text = new QLabel(QStringLiteral("No page at ") + location, this);
    text->setObjectName(QStringLiteral("notFoundText"));
    text->setAlignment(Qt::AlignCenter);
    // The location is shown as it stands; without this the label could take markup in it for rich
    // text.
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    auto* home = new QPushButton(QStringLiteral("Home"), this);
    home->setObjectName(QStringLiteral("homeButton"));
    home->setProperty("buttonRole", QStringLiteral("raised"));
    // Looks the router up at the click, so the page needs no pointer to it; with no router the
    // click does nothing.
    connect(home, &QPushButton::clicked, this, [] {
        if (AppRouter* router = AppRouter::current())
            router->go(QStringLiteral("/"));
    });
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

AppRouter::AppRouter(std::unique_ptr<ShellContext> context, const QString& initialLocation, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("appRouter"));
    // Set before the first go(), so that pages can reach the router through current().
    currentRouter() = this;
    m_scope = new AppScope(this);
    m_messages = new MessageHost(this, &m_context->scheduler());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    m_navigator->setHomeReset([this] { go(QStringLiteral("/")); });
    column->addWidget(m_navigator);

    // Connected for later changes, then run once by hand, so the scope has its theme and language
    // before go() sets the first pages.
    connect(&m_context->homeProvider(), &Home_Provider::changed, this, &AppRouter::applyInterfaceState);
    applyInterfaceState();
    go(initialLocation);
}

// The navigator is deleted by hand because m_context, a member, is destroyed before the QWidget
// base deletes its children; left to that, the pages would outlive the context.
AppRouter::~AppRouter()
{
    // The pages go before the context they use.
    delete m_navigator;
    m_navigator = nullptr;
}

AppRouter* AppRouter::current()
{
    return currentRouter().data();
}

void AppRouter::applyInterfaceState()
{
    const Home_Provider& provider = m_context->homeProvider();
    const ThemeData theme = apptheme::themeFor(provider.themeName(), provider.fontFamily(), provider.flexThemeUiModern());
    // The whole window blends into a new light or dark theme or component
    // style; the root app inside finds this fade above it and adds none.
    if (apptheme::changesLook(m_scope->theme(), theme))
        ThemeCrossfade::start(this);
    // Comes after the comparison above, which needs the old theme still in the scope.
    m_scope->setTheme(theme);
    const QString language =
        AppLocalizationsDelegate::resolveLanguage(provider.locale().languageCode, provider.locale().countryCode);
    m_scope->setLanguageCode(language);
    setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
}

void AppRouter::go(const QString& location)
{
    m_location = location;
    const std::optional<QList<MatchedPage>> pages = router::match(location);
    QList<RouterPage> stack;
    if (!pages) {
        // The location is part of the key, so two unknown locations give the navigator two
        // different keys.
        stack.append(customTransitionPage(QStringLiteral("!notFound:") + location,
                                          [location] { return new NotFoundPage(location); }));
    } else {
        // Each builder takes its own copy of the page, since the matched list is gone when go()
        // returns.
        for (const MatchedPage& page : *pages)
            stack.append(customTransitionPage(page.key, [this, page] { return buildPage(page); }));
    }
    m_navigator->setPages(stack);
}

// Returns false and leaves the present pages alone when the name and parameters give no location.
bool AppRouter::goNamed(const QString& name, const RouteParams& params)
{
    const std::optional<QString> location = router::locationForName(name, params);
    if (!location)
        return false;
    go(*location);
    return true;
}

QWidget* AppRouter::buildPage(const MatchedPage& page)
{
    return buildRoutePage(*m_context, page);
}

// The pages constructed here get no parent, so the caller has to take them over.
QWidget* buildRoutePage(ShellContext& context, const MatchedPage& page)
{
    switch (page.page) {
    case RoutePage::Splash:
        return new SplashScreen(context);
    case RoutePage::Home:
        return new MyApp(context);
    case RoutePage::Details:
        return new LinkCheckPage(QStringLiteral("Details Screen"), {});
    case RoutePage::DetailsWithId:
        return new LinkCheckPage(QStringLiteral("Details Screen with id"),
                                 {QStringLiteral("userId=") + page.params.value(QStringLiteral("id"))});
    case RoutePage::NewsTest:
        // The route declares no "newstest" parameter, so its line shows none.
        return new LinkCheckPage(QStringLiteral("News Screen with id and type"),
                                 {QStringLiteral("newstest=null"),
                                  QStringLiteral("userId=") + page.params.value(QStringLiteral("id")),
                                  QStringLiteral("type=") + page.params.value(QStringLiteral("type"))});
    // These pages come from the context, which gets the route and its parameters unchanged.
    case RoutePage::Onboarding:
    case RoutePage::Ads:
    case RoutePage::Homework:
    case RoutePage::Degrees:
    case RoutePage::Report:
    case RoutePage::Unit:
    case RoutePage::Schedule:
    case RoutePage::News:
    case RoutePage::Event:
    case RoutePage::Activities:
        return context.makeRoutePage(page.page, page.params);
    }
    // Reached only with a value outside the cases; as there is no default, a compiler can warn
    // when a new route is left out.
    return nullptr;
}

QWidget* createRouterApp(corvel::EngineContext& engine, ShellOptions options)
{
    assets::setRoot(engine.assetsPath());
    std::unique_ptr<Home_Provider> ownProvider;
    Home_Provider* provider = options.homeProvider;
    if (!provider) {
        // Used when the options bring no provider; the unique_ptr holds it until the router can
        // own it.
        ownProvider = std::make_unique<Home_Provider>();
        provider = ownProvider.get();
    }
    std::shared_ptr<WindowManager> windowManager = options.windowManager;
    if (!windowManager)
        windowManager = std::make_shared<QtWindowManager>(engine.window());
    auto context = std::make_unique<ShellContext>(*provider, std::move(options.hooks), std::move(options.scheduler),
                                                  std::move(windowManager), ShellBranding::fromSettings(appSettings()));
    auto* router = new AppRouter(std::move(context));
    // As a child of the router the provider is deleted by the QWidget base, after the context that
    // was built on it; one from the options is not taken over.
    if (ownProvider)
        ownProvider.release()->setParent(router);
    return router;
}
