// Pictures of the administration screens against the local school server,
// saved as test artifacts: the hub as the owner and as a teacher once the
// server accepted the session, the dashboard narrow and wide, the login
// sessions and the branch switch; Arabic and English, light and dark.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Admin/Admin_Page.h"
#include "Admin/Dashboard.h"
#include "Admin/Season_Manage.h"
#include "Admin/StaffBranchPage.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "Services/Scheduler.h"
#include "UI/Theme/AppTheme.h"

namespace adminshots_test {

using hometest::picturesSettled;
using hometest::save;

QString shotName(const QString& page, const QString& language, const QString& theme, int width)
{
    return QStringLiteral("admin-%1-%2-%3-%4.png").arg(page, language, theme).arg(width);
}

} // namespace adminshots_test

using namespace adminshots_test;

class TestAdminScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup()
    {
        m_world.reset();
        services().setSecureStore(nullptr);
    }
    void hub_data();
    void hub();
    void dashboard_data();
    void dashboard();
    void sessionsAndBranch_data();
    void sessionsAndBranch();

private:
    bool start(const QString& role, const QString& language, const QString& theme, QSize size)
    {
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_world = std::make_unique<hometest::World>(role, language, size);
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        return m_world->ready;
    }

    void settle(QWidget* page)
    {
        QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(page), 15000);
        QTest::qWait(100);
    }

    std::unique_ptr<hometest::World> m_world;
};

void TestAdminScreenshots::hub_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("owner-ar") << QStringLiteral("owner") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("owner-en-dark") << QStringLiteral("owner") << QStringLiteral("en") << QStringLiteral("dark");
    QTest::newRow("staff-ar") << QStringLiteral("staff") << QStringLiteral("ar") << QStringLiteral("light");
}

void TestAdminScreenshots::hub()
{
    QFETCH(QString, role);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    if (!start(role, language, theme, QSize(1280, 800)))
        QSKIP("the local school server did not start");
    ManualScheduler scheduler;
    auto* hub = m_world->show(new Admin_Page(&scheduler));
    QTRY_VERIFY_WITH_TIMEOUT(hub->sessionAccepted(), 15000);
    settle(hub);
    save(m_world->window.get(), shotName(QStringLiteral("hub-") + role, language, theme, 1280));
}

void TestAdminScreenshots::dashboard_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("width");
    QTest::newRow("ar-650") << QStringLiteral("ar") << QStringLiteral("light") << 650;
    QTest::newRow("ar-950") << QStringLiteral("ar") << QStringLiteral("light") << 950;
    QTest::newRow("en-950") << QStringLiteral("en") << QStringLiteral("light") << 950;
    QTest::newRow("ar-950-dark") << QStringLiteral("ar") << QStringLiteral("dark") << 950;
}

void TestAdminScreenshots::dashboard()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QFETCH(int, width);
    if (!start(QStringLiteral("admin"), language, theme, QSize(width, 900)))
        QSKIP("the local school server did not start");
    auto* page = m_world->show(new Dashboard);
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QWidget*>(QStringLiteral("statGrid"))
                                 && page->findChild<QWidget*>(QStringLiteral("statGrid"))->isVisible(),
                             15000);
    settle(page);
    save(m_world->window.get(), shotName(QStringLiteral("dashboard"), language, theme, width));
}

void TestAdminScreenshots::sessionsAndBranch_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("sessions-ar") << QStringLiteral("sessions") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("sessions-ar-dark") << QStringLiteral("sessions") << QStringLiteral("ar") << QStringLiteral("dark");
    QTest::newRow("branch-ar") << QStringLiteral("branch") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("branch-en") << QStringLiteral("branch") << QStringLiteral("en") << QStringLiteral("light");
}

void TestAdminScreenshots::sessionsAndBranch()
{
    QFETCH(QString, page);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    if (!start(QStringLiteral("owner"), language, theme, QSize(1024, 760)))
        QSKIP("the local school server did not start");
    QWidget* shown = page == QLatin1String("sessions") ? static_cast<QWidget*>(m_world->show(new Season_Manage))
                                                       : m_world->show(new StaffBranchPage);
    QTest::qWait(1500);
    settle(shown);
    save(m_world->window.get(), shotName(page, language, theme, 1024));
}

VELMORA_TEST_MAIN(TestAdminScreenshots)
#include "tst_adminscreenshots.moc"
