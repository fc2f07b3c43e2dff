// Pictures of the administration screens against the local school server,
// saved as test artifacts: the hub as the owner and as a teacher once the
// server accepted the session, the dashboard narrow and wide, the login
// sessions and the branch switch, the student and staff lists, a staff
// member's details and a page of printed login cards, the teaching units
// with their filter bar, the weekly reports and the top students; Arabic and
// English, light and dark.

#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Admin_Page.h"
#include "Admin/Dashboard.h"
#include "Admin/Season_Manage.h"
#include "Admin/LoginCards.h"
#include "Admin/Report_Manage.h"
#include "Admin/StaffBranchPage.h"
#include "Admin/StaffDetails_Show.h"
#include "Admin/Staff_Manage.h"
#include "Admin/Student_Manage.h"
#include "Admin/Top_Student.h"
#include "Admin/Unit_Manage.h"
#include "Services/Scheduler.h"

#include <QBuffer>
#include <QPdfDocument>

namespace adminshots_test {

using hometest::save;
using hometest::settle;

// The three texts fill %1 to %3 in one call and the number fills %4 afterwards, so "dashboard",
// "ar", "light" and 650 give admin-dashboard-ar-light-650.png. Two pictures whose four values are
// all equal would share one file name, so a new data row has to differ in at least one of them.
QString shotName(const QString& page, const QString& language, const QString& theme, int width)
{
    return QStringLiteral("admin-%1-%2-%3-%4.png").arg(page, language, theme).arg(width);
}

// The page tests share one course: start the fixture for the row, show a page, wait for its
// content, settle, save the window. loginCardsPage shows no page and renders a PDF instead.
class TestAdminScreenshots : public QObject {
    Q_OBJECT

public:
    // Static because, by Qt Test's convention, initMain runs before the application object exists,
    // while the display can still be chosen.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Qt Test runs this after each data row, also when a check has left the test function early,
    // so a started fixture is finished before the next row starts it again.
    void cleanup()
    {
        m_shots.finish();
    }
    void hub_data();
    void hub();
    void dashboard_data();
    void dashboard();
    void sessionsAndBranch_data();
    void sessionsAndBranch();
    void recordLists_data();
    void recordLists();
    void staffDetails_data();
    void staffDetails();
    void loginCardsPage();
    void contentLists_data();
    void contentLists();

private:
    // Shared by all tests but started anew by each row. The window and server reached through it
    // belong to that start, so nothing taken from them may be kept past cleanup().
    hometest::ScreenshotFixture m_shots;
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
    // Has to come before anything that uses m_shots->, since the page is shown in what start()
    // sets up. The width given here is repeated in the file name below.
    REQUIRE_STARTED(m_shots.start(role, language, theme, QSize(1280, 800)), "the local school server");
    ManualScheduler scheduler;
    auto* hub = m_shots->show(new Admin_Page(&scheduler));
    // The hub is pictured only after the server has accepted the session. The condition is tried
    // again while events run, for at most 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(hub->sessionAccepted(), 15000);
    settle(hub, 100);
    // shotName() has no place for the role, so it joins the page part. Without it the owner and
    // staff rows, both Arabic and light at 1280, would write the same file.
    save(m_shots->window.get(), shotName(QStringLiteral("hub-") + role, language, theme, 1280));
}

void TestAdminScreenshots::dashboard_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    // The window's width in pixels and the last part of the file name, which alone keeps the
    // pictures of ar-650 and ar-950 apart.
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
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(width, 900)), "the local school server");
    auto* page = m_shots->show(new Dashboard);
    // findChild() gives null until the grid has been built. The first half guards the second, so
    // isVisible() is not called on null, and both are looked up afresh at each try.
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QWidget*>(QStringLiteral("statGrid"))
                                 && page->findChild<QWidget*>(QStringLiteral("statGrid"))->isVisible(),
                             15000);
    settle(page, 100);
    save(m_shots->window.get(), shotName(QStringLiteral("dashboard"), language, theme, width));
}

void TestAdminScreenshots::sessionsAndBranch_data()
{
    // Chooses the page to build and also serves as the page part of the file name.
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
    REQUIRE_STARTED(m_shots.start(QStringLiteral("owner"), language, theme, QSize(1024, 760)), "the local school server");
    // The two calls give pointers to different page classes, which ?: cannot bring together by
    // itself. Casting one of them to QWidget* lets the other convert.
    QWidget* shown = page == QLatin1String("sessions") ? static_cast<QWidget*>(m_shots->show(new Season_Manage))
                                                       : m_shots->show(new StaffBranchPage);
    // Runs the event loop for a fixed time, so the server's answers can arrive and be drawn before
    // the picture is taken.
    QTest::qWait(1500);
    settle(shown, 100);
    save(m_shots->window.get(), shotName(page, language, theme, 1024));
}

void TestAdminScreenshots::recordLists_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("students-ar") << QStringLiteral("students") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("students-en-dark") << QStringLiteral("students") << QStringLiteral("en") << QStringLiteral("dark");
    QTest::newRow("staff-ar") << QStringLiteral("staff") << QStringLiteral("ar") << QStringLiteral("light");
}

void TestAdminScreenshots::recordLists()
{
    QFETCH(QString, page);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(1024, 760)), "the local school server");
    if (page == QLatin1String("students")) {
        auto* list = m_shots->show(new Student_Manage);
        // The student page exposes its list's loading state, so the wait ends with the loading
        // itself. The staff branch below waits a fixed time.
        QTRY_VERIFY_WITH_TIMEOUT(!list->list()->isShowingLoading(), 15000);
        QTest::qWait(300);
        settle(list, 100);
    } else {
        auto* list = m_shots->show(new Staff_Manage);
        QTest::qWait(1500);
        settle(list, 100);
    }
    save(m_shots->window.get(), shotName(page, language, theme, 1024));
}

void TestAdminScreenshots::staffDetails_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("en-dark") << QStringLiteral("en") << QStringLiteral("dark");
}

void TestAdminScreenshots::staffDetails()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(1024, 760)), "the local school server");
    // Read straight from the server's sample data rather than over the network. It is a reference
    // into that data, so it holds only as long as the fixture runs.
    const Json& staff = m_shots->server().data().value("admin_staff");
    QVERIFY(staff.is_array() && !staff.empty());
    // The page is built from a raw row, so the staff list need not be opened first.
    auto* page = m_shots->show(StaffDetails_Show::fromRow(staff.at(1)));
    settle(page, 100);
    save(m_shots->window.get(), shotName(QStringLiteral("staff-details"), language, theme, 1024));
}

// The first page of the cards of four sample students, drawn as printed.
void TestAdminScreenshots::loginCardsPage()
{
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), QStringLiteral("light"), QSize(800, 600)), "the local school server");
    const Json& students = m_shots->server().data().value("admin_students");
    // The loop below reads indexes 0 to 3, so fewer than four students must stop the test here.
    QVERIFY(students.is_array() && students.size() >= 4);
    QList<Json> rows;
    for (int i = 0; i < 4; ++i)
        rows.append(students.at(i));
    const std::optional<QByteArray> pdf = logincards::buildCardsPdf(rows, logincards::CardKind::Student);
    QVERIFY(pdf && !pdf->isEmpty());
    QBuffer buffer;
    // The data has to be set before the buffer is opened, because QBuffer ignores setData() while
    // open.
    buffer.setData(*pdf);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // Declared after the buffer it reads from, so it is destroyed first and does not outlive its
    // source.
    QPdfDocument document;
    document.load(&buffer);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    const QSizeF points = document.pagePointSize(0);
    // The page size is in points, and 1.4 pixels are drawn for each. A page of 595 by 842 points
    // would give an image of 833 by 1179 pixels.
    const QImage image = document.render(0, (points * 1.4).toSize());
    QVERIFY(!image.isNull());
    // There is an image here and no widget, so it is stored directly. The name is fixed because
    // this test has no data rows.
    QVERIFY(image.save(QDir(hometest::artifactsDir()).filePath(QStringLiteral("admin-login-cards-page.png"))));
}

void TestAdminScreenshots::contentLists_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    // Each page gets an Arabic light row and an English dark one, six in all, such as "units-ar"
    // and "units-en-dark".
    for (const char* page : {"units", "reports", "top"}) {
        QTest::addRow("%s-ar", page) << QString::fromLatin1(page) << QStringLiteral("ar") << QStringLiteral("light");
        QTest::addRow("%s-en-dark", page) << QString::fromLatin1(page) << QStringLiteral("en") << QStringLiteral("dark");
    }
}

void TestAdminScreenshots::contentLists()
{
    QFETCH(QString, page);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(1024, 760)), "the local school server");
    // The last branch takes whatever is neither "units" nor "reports", so a new page name in the
    // data needs its own branch or it is pictured as the top students.
    QWidget* shown = nullptr;
    if (page == QLatin1String("units"))
        shown = m_shots->show(new Unit_Manage);
    else if (page == QLatin1String("reports"))
        shown = m_shots->show(new Report_Manage);
    else
        shown = m_shots->show(new Top_Student);
    QTest::qWait(1500);
    settle(shown, 100);
    save(m_shots->window.get(), shotName(page, language, theme, 1024));
}

} // namespace adminshots_test

using adminshots_test::TestAdminScreenshots;
// The using line above lets the macro take the plain class name. The .moc include follows the
// class because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
VELMORA_TEST_MAIN(TestAdminScreenshots)
#include "tst_adminscreenshots.moc"
