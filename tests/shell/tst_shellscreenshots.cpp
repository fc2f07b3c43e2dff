// Screenshots of the main window (1280x720 and 500x800), saved as test
// artifacts; the checks are on mirrored geometry, not on pixels.

#include "ShellTestSupport.h"
#include "TestMain.h"

#include "HomeScreen.h"
#include "MainMenu.h"
#include "UI/Navigator.h"
#include "Widget/CustomWindowTitleBar.h"
#include "Widget/NavigationButton.h"
#include "Widget/StudentFabMenu.h"
#include "Widget/appBarWidget.h"
#include "Widget/bottomNavigationBar.h"
#include "Widget/bottomNavigationRail.h"
#include "myApp.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

QString artifactsDir()
{
    const QString dir = QStringLiteral(VELMORA_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    return dir;
}

QRect in(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

class TestShellScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void init();
    void cleanup();
    void wideWindow();
    void narrowWindow();
    void darkNarrowWindow();

private:
    MyApp* show(const QSize& size);
    void save(const QString& name);

    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<ShellContext> m_context;
    std::unique_ptr<MyApp> m_app;
};

void TestShellScreenshots::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    session().loginState = true;
    session().userLoginFullname = QStringLiteral("سارة أحمد");
    m_fixture->counts = {3, 0, 0};
}

void TestShellScreenshots::cleanup()
{
    m_app.reset();
    m_context.reset();
    m_fixture.reset();
}

MyApp* TestShellScreenshots::show(const QSize& size)
{
    m_context = m_fixture->makeContext();
    m_app = std::make_unique<MyApp>(*m_context);
    m_app->setFixedSize(size);
    m_app->show();
    if (!QTest::qWaitForWindowExposed(m_app.get()))
        return nullptr;
    return QTest::qWaitFor([&] { return m_app->size() == size; }) ? m_app.get() : nullptr;
}

void TestShellScreenshots::save(const QString& name)
{
    QCoreApplication::processEvents();
    const QImage shot = m_app->grab().toImage();
    QVERIFY(!shot.isNull());
    // Not blank: more than one colour.
    QVERIFY(shot.pixelColor(2, 2) != shot.pixelColor(shot.width() / 2, shot.height() / 2));
    const QString path = artifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(shot.save(path), qPrintable(path));
    qInfo("saved %s (platform %s)", qPrintable(path), qPrintable(QGuiApplication::platformName()));
}

void TestShellScreenshots::wideWindow()
{
    QVERIFY(show(QSize(1280, 720)));
    auto* frame = m_app->findChild<myApp*>();
    HomeScreen* home = frame->homeScreen();
    QVERIFY(home->isWide());
    bottomNavigationRail* rail = home->navigationRail();
    QWidget* page = home->currentPage();
    QVERIFY(rail->isVisible());
    QVERIFY(!home->navigationBar()->isVisible());
    // Right to left: the rail on the right, the page to its left.
    const QRect railRect = in(rail, m_app.get());
    const QRect pageRect = in(page, m_app.get());
    QCOMPARE(railRect.right(), 1279);
    QVERIFY(pageRect.right() < railRect.left());
    QCOMPARE(pageRect.left(), 0);
    // The title bar: icon at the right end, close button at the left end.
    CustomWindowTitleBar* bar = frame->titleBar();
    QVERIFY(in(bar->iconLabel(), m_app.get()).right() > 1200);
    QVERIFY(in(bar->closeButton(), m_app.get()).left() < 60);
    // The app bar: title group at the start (right), account button at the end (left).
    appBarWidget* appBar = home->appBar();
    QVERIFY(in(appBar->logoCard(), m_app.get()).right() > 1200);
    QVERIFY(in(appBar->accountButton(), m_app.get()).left() < 100);
    QVERIFY(appBar->bellButton()->isVisible());
    // Destinations from top to bottom in index order.
    QVERIFY(in(rail->destination(0), m_app.get()).top() < in(rail->destination(6), m_app.get()).top());
    save(QStringLiteral("shell-1280x720"));

    // Mirrored in a left-to-right frame: the rail moves to the left.
    frame->setLayoutDirection(Qt::LeftToRight);
    QTRY_COMPARE(in(rail, m_app.get()).left(), 0);
    QVERIFY(in(home->currentPage(), m_app.get()).left() > in(rail, m_app.get()).right());
    save(QStringLiteral("shell-1280x720-ltr"));
}

void TestShellScreenshots::narrowWindow()
{
    QVERIFY(show(QSize(500, 800)));
    auto* frame = m_app->findChild<myApp*>();
    HomeScreen* home = frame->homeScreen();
    QVERIFY(!home->isWide());
    QVERIFY(!home->navigationRail()->isVisible());
    bottomNavigationBar* bar = home->navigationBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(in(bar, m_app.get()).bottom(), 799);
    QCOMPARE(in(bar, m_app.get()).width(), 500);
    // Right to left: the first item at the right end.
    QVERIFY(in(bar->item(0), m_app.get()).left() > in(bar->item(6), m_app.get()).left());
    QVERIFY(in(bar->item(0), m_app.get()).right() >= 480);
    QVERIFY(home->contactButton()->isVisible());
    save(QStringLiteral("shell-500x800"));

    // The library page of a signed-in student: the student menu, opened.
    m_fixture->provider.onItemTapped(1);
    QVERIFY(home->studentMenu()->button()->isVisible());
    home->studentMenu()->setOpen(true);
    // Slot 1 sits on the right of the ring in right-to-left.
    QVERIFY(home->studentMenu()->item(1)->x() > home->studentMenu()->item(3)->x());
    save(QStringLiteral("shell-500x800-student-menu"));
}

void TestShellScreenshots::darkNarrowWindow()
{
    QVERIFY(show(QSize(500, 800)));
    m_fixture->provider.setInterfacePreferences(QStringLiteral("Droid Arabic Kufi"), QStringLiteral("dark"), true);
    m_fixture->provider.setLocale({QStringLiteral("en"), QStringLiteral("US")});
    QTRY_VERIFY(m_app->findChild<myApp*>()->homeScreen()->navigationBar()->item(0)->text() == QStringLiteral("Home"));
    save(QStringLiteral("shell-500x800-dark-en"));
}

VELMORA_TEST_MAIN(TestShellScreenshots)

#include "tst_shellscreenshots.moc"
