// The root app: stored interface preferences into Home_Provider, the light
// and dark themes, the font family mapping, the language, the right-to-left
// frame with its window title bar, the navigator key and failed pages.

#include "FixtureStarted.h"
#include "ShellTestSupport.h"

#include "HomeScreen.h"
#include "MainMenu.h"
#include "UI/AppScope.h"
#include "UI/CustomError.h"
#include "UI/MyCustomScrollBehavior.h"
#include "UI/Navigator.h"
#include "UI/Theme/FontFamilies.h"
#include "UI/Theme/color_scheme.h"
#include "Widget/CustomWindowTitleBar.h"
#include "Widget/ElidedLabel.h"
#include "localization/Languages.h"
#include "myApp.h"
#include "TestMain.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

// Builds the whole root app on a fixture and checks how stored preferences, the session language
// and later provider changes reach its theme, fonts, layout and title bar. Input goes in before
// construction, through services().preferences(), session() or the settings, and results are read
// from the provider, from the app's scope or from child widgets found by type. Some tests then
// change the provider while the app runs and expect the widgets to follow. Window operations end
// up in a fake window manager that records the calls by name.
class TestMyApp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noStoredPreferencesGiveTheDefaults();
    void storedPreferencesReachTheProvider();
    void themeMode_data();
    void themeMode();
    void fontPreferenceKeptVerbatimAndDrawnWithAnInstalledFace();
    void sessionLanguage_data();
    void sessionLanguage();
    void frameIsRightToLeftWhateverTheLanguage();
    void homePageIsTheFrameInsideTheHomeHook();
    void navigatorKeyFollowsTheLastRootApp();
    void failedPageInsideTheRootAppShowsTheErrorScreen();
    void titleBarButtons();
    void titleBarDrag();
    void longSchoolNameIsCutAndButtonsStay();
    void titleBarFollowsThePrimaryColour();
    void raisedButtonsFollowTheTheme();
    void listsInsideCanBeDraggedWithTheMouse();

private:
    MyApp* makeApp(ShellHooks hooks = {});

    std::unique_ptr<ShellFixture> m_fixture;
    // Kept as a field because the app is built from a reference to it, and because
    // navigatorKeyFollowsTheLastRootApp builds a second app from the same context.
    std::unique_ptr<ShellContext> m_context;
    std::unique_ptr<MyApp> m_app;
};

void TestMyApp::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

// Releases in reverse order of construction: the app was built from the context, and the context
// was made by the fixture.
void TestMyApp::cleanup()
{
    m_app.reset();
    m_context.reset();
    m_fixture.reset();
}

// Preferences, session and settings have to be set before this call. It replaces m_context before
// m_app, so a test that calls it twice must reset m_app in between, as the two-language loop does.
MyApp* TestMyApp::makeApp(ShellHooks hooks)
{
    m_context = m_fixture->makeContext(std::move(hooks));
    m_app = std::make_unique<MyApp>(*m_context);
    m_app->resize(1000, 700);
    m_app->show();
    return m_app.get();
}

void TestMyApp::noStoredPreferencesGiveTheDefaults()
{
    QSignalSpy changed(&m_fixture->provider, &Home_Provider::changed);
    // Starts from the opposite of the expected default, so that the true found below must have
    // been written while the app loaded its preferences.
    session().uiModern = false;
    makeApp();
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(m_fixture->provider.fontFamily(), QStringLiteral("Droid Arabic Kufi"));
    QCOMPARE(m_fixture->provider.themeName(), QStringLiteral("light"));
    QVERIFY(m_fixture->provider.flexThemeUiModern());
    QVERIFY(session().uiModern);
    // The extra parentheses keep the preprocessor from splitting the macro arguments at the comma
    // inside the braces.
    QCOMPARE(m_fixture->provider.locale(), (AppLocale{QStringLiteral("ar"), QString()}));
    QVERIFY(!m_app->scope()->theme().isDark());
}

// Builds the app by hand and never shows it, because the point is the state right after
// construction. The checks therefore use plain QCOMPARE, with no event loop in between.
void TestMyApp::storedPreferencesReachTheProvider()
{
    Preferences& preferences = services().preferences();
    preferences.setValue(QStringLiteral("fontFamily"), QStringLiteral("Tajawal"));
    preferences.setValue(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    preferences.setValue(QStringLiteral("uiModern"), false);
    QSignalSpy changed(&m_fixture->provider, &Home_Provider::changed);
    m_context = m_fixture->makeContext();
    m_app = std::make_unique<MyApp>(*m_context);
    // The stored theme is there before the first frame: no light page that
    // turns dark a moment later.
    QVERIFY(m_app->scope()->theme().isDark());
    QCOMPARE(m_app->palette().color(QPalette::Window), QColor(0x11, 0x13, 0x18));
    // Three stored values arrive with a single changed signal, so listeners do not see a
    // half-loaded mix of them.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_fixture->provider.fontFamily(), QStringLiteral("Tajawal"));
    QCOMPARE(m_fixture->provider.themeName(), QStringLiteral("dark"));
    QVERIFY(!m_fixture->provider.flexThemeUiModern());
    QVERIFY(!session().uiModern);
    QVERIFY(m_app->scope()->theme().isDark());
    QVERIFY(!m_app->scope()->theme().modern);
    QCOMPARE(m_app->scope()->theme().fontFamily, QStringLiteral("Tajawal"));
}

// Of these modes only "dark" gives the dark theme. "system" and an unknown word such as "blue"
// both end up light.
void TestMyApp::themeMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << "dark" << true;
    QTest::newRow("light") << "light" << false;
    QTest::newRow("system") << "system" << false;
    QTest::newRow("nonsense") << "blue" << false;
}

void TestMyApp::themeMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, dark);
    services().preferences().setValue(QStringLiteral("theme_mode"), mode);
    makeApp();
    // The provider keeps the stored word as it is, even "blue"; only the theme built from it falls
    // back to light.
    QTRY_COMPARE(m_fixture->provider.themeName(), mode);
    QCOMPARE(m_app->scope()->theme().isDark(), dark);
    QCOMPARE(m_app->scope()->theme().pageBackground,
             dark ? QColor(0x11, 0x13, 0x18) : QColor(0xF9, 0xF9, 0xFF));
    // The window palette has to agree with the scope's theme, or areas that no page paints would
    // show another colour.
    QCOMPARE(m_app->palette().color(QPalette::Window), m_app->scope()->theme().pageBackground);
}

// Two names are in play: the preferred family, which stays as stored in the provider and the
// preferences, and the installed face it resolves to, which the widgets draw with.
void TestMyApp::fontPreferenceKeptVerbatimAndDrawnWithAnInstalledFace()
{
    const QStringList installed = QFontDatabase::families();
    // The expected face is named outright below, so the test means something only where that font
    // is installed.
    REQUIRE_INSTALLED(installed.contains(QStringLiteral("Noto Kufi Arabic")), "Noto Kufi Arabic (fonts-noto-core)");
    services().preferences().setValue(QStringLiteral("fontFamily"), QStringLiteral("Droid Arabic Kufi"));
    makeApp();
    QTRY_COMPARE(m_fixture->provider.fontFamily(), QStringLiteral("Droid Arabic Kufi"));
    QCOMPARE(services().preferences().text(QStringLiteral("fontFamily")), QStringLiteral("Droid Arabic Kufi"));
    QCOMPARE(m_app->scope()->resolvedFontFamily(), QStringLiteral("Noto Kufi Arabic"));
    // value(0) gives an empty string for an empty list, so a missing family fails the comparison
    // and does not trip an assertion in the list.
    QCOMPARE(m_app->font().families().value(0), QStringLiteral("Noto Kufi Arabic"));
    // Pages inside get the face too.
    HomeScreen* home = m_app->findChild<HomeScreen*>();
    // QFontInfo tells which family is really used for drawing, while font() would only repeat what
    // was asked for.
    QCOMPARE(QFontInfo(home->font()).family(), QStringLiteral("Noto Kufi Arabic"));

    m_fixture->provider.updateFontFamily(QStringLiteral("SF Pro"));
    QCOMPARE(m_fixture->provider.fontFamily(), QStringLiteral("SF Pro"));
    // Which face this name resolves to depends on the machine, so the expectation comes from the
    // same resolve function; the next check makes sure that it is not empty.
    QCOMPARE(m_app->scope()->resolvedFontFamily(), fontfamilies::resolve(QStringLiteral("SF Pro"), installed));
    QVERIFY(!m_app->scope()->resolvedFontFamily().isEmpty());
}

// "hi" stands for a language code that falls back: both the texts and the direction must then be
// the English ones.
void TestMyApp::sessionLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("en") << "en" << "Ok" << Qt::LeftToRight;
    QTest::newRow("ar") << "ar" << "موافق" << Qt::RightToLeft;
    QTest::newRow("hi resolves to English") << "hi" << "Ok" << Qt::LeftToRight;
}

void TestMyApp::sessionLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, ok);
    QFETCH(Qt::LayoutDirection, direction);
    session().lang = lang;
    makeApp();
    QCOMPARE(m_app->scope()->texts().ok(), ok);
    QCOMPARE(m_app->layoutDirection(), direction);
}

// With "en" the app itself runs left to right, as sessionLanguage checks, yet the frame and the
// home screen inside it must still be right to left.
void TestMyApp::frameIsRightToLeftWhateverTheLanguage()
{
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        session().lang = lang;
        makeApp();
        auto* frame = m_app->findChild<myApp*>();
        QVERIFY(frame);
        QCOMPARE(frame->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(frame->homeScreen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(frame->titleBar()->height(), CustomWindowTitleBar::kHeight);
        QCOMPARE(frame->titleBar()->y(), 0);
        QCOMPARE(frame->homeScreen()->geometry().top(), CustomWindowTitleBar::kHeight);
        // bottom() is the last row inside, so height() - 1 means that the home screen fills
        // everything below the title bar without a gap.
        QCOMPARE(frame->homeScreen()->geometry().bottom(), frame->height() - 1);
        // The next round's makeApp replaces the context this app was built from, so the app has to
        // go first.
        m_app.reset();
    }
}

void TestMyApp::homePageIsTheFrameInsideTheHomeHook()
{
    ShellHooks hooks;
    hooks.homePage = [](QWidget* frame) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("windowsMainPage"));
        // The hook is handed the finished frame and wraps it. Reparenting gives the frame to the
        // new page, which then becomes the navigator's root page in its place.
        frame->setParent(page);
        return page;
    };
    makeApp(std::move(hooks));
    QCOMPARE(m_app->navigator()->depth(), 1);
    QWidget* home = m_app->navigator()->topPage();
    QCOMPARE(home->objectName(), QStringLiteral("windowsMainPage"));
    QVERIFY(home->findChild<myApp*>());
}

// The key is static and shared by all root apps. The newest app takes it over, and when that one
// goes the key becomes empty; it does not return to the first app, which is still alive.
void TestMyApp::navigatorKeyFollowsTheLastRootApp()
{
    makeApp();
    QCOMPARE(MyApp::navigatorKey.currentState(), m_app->navigator());
    auto second = std::make_unique<MyApp>(*m_context);
    QCOMPARE(MyApp::navigatorKey.currentState(), second->navigator());
    second.reset();
    QVERIFY(!MyApp::navigatorKey.currentState());
}

void TestMyApp::failedPageInsideTheRootAppShowsTheErrorScreen()
{
    makeApp();
    Navigator* navigator = m_app->navigator();
    // An ordinary page goes between the home page and the failed one, so the restart has to clear
    // more than the page its button sits on: from three pages down to one.
    navigator->push(SlideRightRoute(new QWidget));
    navigator->push(SlideRightRoute([]() -> QWidget* { throw std::runtime_error("no data"); }, QStringLiteral("Event")));
    QVERIFY(qobject_cast<CustomError*>(navigator->topPage()));
    navigator->topPage()->findChild<QPushButton*>(QStringLiteral("restartButton"))->click();
    QCOMPARE(navigator->depth(), 1);
    QVERIFY(navigator->topPage()->findChild<HomeScreen*>());

    // The notification routes answer their names only.
    QVERIFY(navigator->pushNamed(QStringLiteral("/Degrees")));
    QCOMPARE(emptyPageName(navigator->topPage()), QStringLiteral("Degrees"));
    QVERIFY(!navigator->pushNamed(QStringLiteral("/ads")));
}

// The maximize button toggles: three clicks record maximize, unmaximize, maximize, which leaves
// the fake window maximized.
void TestMyApp::titleBarButtons()
{
    makeApp();
    CustomWindowTitleBar* bar = m_app->findChild<CustomWindowTitleBar*>();
    FakeWindowManager& window = *m_fixture->windowManager;
    bar->minimizeButton()->click();
    bar->maximizeButton()->click();
    bar->maximizeButton()->click();
    bar->maximizeButton()->click();
    bar->closeButton()->click();
    QCOMPARE(window.calls, (QStringList{QStringLiteral("minimize"), QStringLiteral("maximize"), QStringLiteral("unmaximize"),
                                        QStringLiteral("maximize"), QStringLiteral("close")}));
    QVERIFY(window.maximized);
    QCOMPARE(bar->nameLabel()->text(), QStringLiteral("مدارس فيلمورا الأهلية"));
}

void TestMyApp::titleBarDrag()
{
    makeApp();
    CustomWindowTitleBar* bar = m_app->findChild<CustomWindowTitleBar*>();
    // The press alone has to start the drag; no move or release is sent.
    QTest::mousePress(bar->nameLabel(), Qt::LeftButton);
    QCOMPARE(m_fixture->windowManager->calls, QStringList{QStringLiteral("drag")});
    m_fixture->windowManager->calls.clear();
    // A press on a button must not count as a drag as well, so after the clear the list may hold
    // nothing but "minimize".
    QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
    QCOMPARE(m_fixture->windowManager->calls, QStringList{QStringLiteral("minimize")});
}

void TestMyApp::longSchoolNameIsCutAndButtonsStay()
{
    AppSettings settings = appSettings();
    // Twelve repeats make the name far too long for the 500 pixel bar set below. The settings are
    // changed before makeApp so that the title bar is built with them.
    settings.schoolFullNameAr = QString(QStringLiteral("مدارس فيلمورا الأهلية ")).repeated(12);
    services().setSettings(settings);
    makeApp();
    m_app->resize(500, 700);
    CustomWindowTitleBar* bar = m_app->findChild<CustomWindowTitleBar*>();
    QTRY_COMPARE(bar->width(), 500);
    QVERIFY(bar->nameLabel()->isElided());
    // U+2026 is the ellipsis, so the shown text must end with the mark of the cut.
    QVERIFY(bar->nameLabel()->shownText().endsWith(QChar(0x2026)));
    for (QToolButton* button : {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()}) {
        // The whole rectangle has to lie inside the bar: a long name may take room from the label
        // but must not push a button out or run underneath it.
        QVERIFY(bar->rect().contains(button->geometry()));
        QVERIFY(!button->geometry().intersects(bar->nameLabel()->geometry()));
    }
    // Right to left: the icon at the right end, the close button outermost at the left.
    QVERIFY(bar->iconLabel()->geometry().right() > bar->nameLabel()->geometry().right());
    QVERIFY(bar->closeButton()->x() < bar->maximizeButton()->x());
    QVERIFY(bar->maximizeButton()->x() < bar->minimizeButton()->x());
    QVERIFY(bar->minimizeButton()->x() < bar->nameLabel()->x());
}

void TestMyApp::titleBarFollowsThePrimaryColour()
{
    makeApp();
    CustomWindowTitleBar* bar = m_app->findChild<CustomWindowTitleBar*>();
    QTRY_VERIFY(bar->isVisible());
    // Grabs anew on each call, so QTRY_COMPARE sees every repaint. The point is mid-width and
    // close to the top edge.
    const auto colourAt = [bar] { return bar->grab().toImage().pixelColor(bar->width() / 2, 3); };
    QTRY_COMPARE(colourAt(), QColor(0x3A, 0x5F, 0x8A));
    m_fixture->provider.updateTheme(QStringLiteral("dark"));
    QTRY_COMPARE(colourAt(), QColor(0xA4, 0xC9, 0xFF));
}

void TestMyApp::raisedButtonsFollowTheTheme()
{
    makeApp();
    QTRY_COMPARE(m_fixture->provider.themeName(), QStringLiteral("light"));
    auto* button = new QPushButton(QStringLiteral("حفظ"), m_app->findChild<HomeScreen*>());
    // Set before adjustSize and show, so that the first size and the first painting already go by
    // the role.
    button->setProperty("buttonRole", QStringLiteral("raised"));
    button->adjustSize();
    button->show();
    // The theme's padding: 20 at the sides, 12 above and below.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // Twice the side padding, 2 × 20 = 40, and 2 × 12 = 24 for the height. The comparison is >=
    // because the style may add a frame of its own.
    QVERIFY(button->sizeHint().width() >= text.width() + 40);
    QVERIFY(button->sizeHint().height() >= text.height() + 24);
    const auto backgroundAt = [button] { return button->grab().toImage().pixelColor(6, button->height() / 2); };
    // In the light theme the button takes the surface colour, but in the dark one it takes the
    // colour the title bar test also expects there. A change of theme thus swaps more than shades.
    QCOMPARE(backgroundAt(), lightColorScheme().surface);
    m_fixture->provider.updateTheme(QStringLiteral("dark"));
    QCOMPARE(backgroundAt(), QColor(0xA4, 0xC9, 0xFF));
    button->setEnabled(false);
    QVERIFY(backgroundAt() != QColor(0xA4, 0xC9, 0xFF));
}

// The widgets are added after the app is built, so the scroll behaviour has to be given to late
// arrivals too. A list outside the app must stay untouched.
void TestMyApp::listsInsideCanBeDraggedWithTheMouse()
{
    makeApp();
    auto* list = new QListWidget(m_app->findChild<HomeScreen*>());
    auto* text = new QPlainTextEdit(m_app->findChild<HomeScreen*>());
    list->show();
    text->show();
    QVERIFY(MyCustomScrollBehavior::isApplied(list));
    QVERIFY(!MyCustomScrollBehavior::isApplied(text));  // keeps the mouse for selecting
    QListWidget outside;
    outside.show();
    QVERIFY(!MyCustomScrollBehavior::isApplied(&outside));
}

VELMORA_TEST_MAIN(TestMyApp)
#include "tst_myapp.moc"
