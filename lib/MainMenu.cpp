#include "MainMenu.h"

#include "Providers/Home_Provider.h"
#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/CustomError.h"
#include "UI/ShellContext.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/ThemeCrossfade.h"
#include "UI/route_noti.h"
#include "Widget/CustomWindowTitleBar.h"
#include "localization/AppLocalizationsDelegate.h"
#include "localization/QtTranslations.h"
#include "myApp.h"

#include <QPointer>
#include <QVBoxLayout>

NavigatorKey MyApp::navigatorKey;

namespace {

const QString kFontFamilyDefault = QStringLiteral("Droid Arabic Kufi");
const QString kThemeModeDefault = QStringLiteral("light");

} // namespace

MyApp::MyApp(ShellContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("myAppRoot"));
    m_scope = new AppScope(this);
    m_messages = new MessageHost(this, &context.scheduler());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    // Pushed pages open under the window's title bar, which stays usable.
    m_navigator->setTopInset(CustomWindowTitleBar::kHeight);
    column->addWidget(m_navigator);

    // The generator of the notification routes; "/" is the home page.
    ShellContext* shared = &context;
    m_navigator->setHomeBuilder([this] { return buildHomePage(); });
    m_navigator->setRouteGenerator([shared](const QString& name, const QVariant& arguments) -> std::optional<SlideRightRoute> {
        std::optional<QVariantMap> payload;
        if (arguments.canConvert<QVariantMap>())
            payload = arguments.toMap();
        const std::optional<NotificationRoute> route = route_noti::onGenerateRoute(name, payload);
        if (!route)
            return std::nullopt;
        RouteParams params;
        if (route->page == RoutePage::Ads)
            params.insert(QStringLiteral("type"), route->type);
        const RoutePage page = route->page;
        return SlideRightRoute([shared, page, params] { return shared->makeRoutePage(page, params); }, name);
    });

    // From the first build on, a page that fails shows the error screen.
    CustomError::install();
    navigatorKey.attach(m_navigator);

    Home_Provider& provider = context.homeProvider();
    provider.getLocal();
    // The store answers at once: the first frame already has the stored theme
    // (the splash's fade shows no light page that turns dark afterwards).
    _loadPreferences();
    connect(&provider, &Home_Provider::changed, this, &MyApp::rebuild);
    rebuild();
    m_navigator->pushNamedAndRemoveAll(QStringLiteral("/"), false);
}

MyApp::~MyApp() = default;

ThemeData MyApp::_buildLightTheme(const QString& fontFamily, bool modern)
{
    return apptheme::buildLightTheme(fontFamily, modern);
}

ThemeData MyApp::_buildDarkTheme(const QString& fontFamily, bool modern)
{
    return apptheme::buildDarkTheme(fontFamily, modern);
}

void MyApp::_loadPreferences()
{
    const Preferences& preferences = services().preferences();
    const QString fontFamily = preferences.text(QStringLiteral("fontFamily"), kFontFamilyDefault);
    const QString themeMode = preferences.text(QStringLiteral("theme_mode"), kThemeModeDefault);
    const bool uiModern = preferences.flag(QStringLiteral("uiModern"), true);
    session().uiModern = uiModern;
    m_context.homeProvider().setInterfacePreferences(fontFamily, themeMode, uiModern);
}

void MyApp::rebuild()
{
    const Home_Provider& provider = m_context.homeProvider();
    const ThemeData theme = apptheme::isDarkThemeName(provider.themeName())
                                ? _buildDarkTheme(provider.fontFamily(), provider.flexThemeUiModern())
                                : _buildLightTheme(provider.fontFamily(), provider.flexThemeUiModern());
    // A new light or dark theme, or a new component style, blends in.
    if (apptheme::changesLook(m_scope->theme(), theme))
        ThemeCrossfade::start(this);
    m_scope->setTheme(theme);
    const QString language =
        AppLocalizationsDelegate::resolveLanguage(provider.locale().languageCode, provider.locale().countryCode);
    m_scope->setLanguageCode(language);
    // Qt's own dialogs and buttons speak the interface's language too.
    qttranslations::use(language);
    setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(m_context.branding().displayTitle);
}

QWidget* MyApp::buildHomePage()
{
    return m_context.makeHomePage(new myApp(m_context));
}
