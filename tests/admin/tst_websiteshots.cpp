// Pictures of the website administration screens against the local school
// server, saved as test artifacts: each screen opened by the name the hub
// uses, once its first page is in and its pictures have loaded. All read
// right to left whatever the language.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Website/News_Manage.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Admin/Website/Photos_Manage.h"
#include "Admin/Website/VideoForms.h"
#include "Admin/Website/Video_Manage.h"
#include "Admin/Website/WebsiteForm.h"
#include "Admin/Website/WebsiteUploads.h"
#include "Providers/PagedListProvider.h"
#include "UI/ScreenRegistry.h"

namespace websiteshots_test {

using hometest::save;
using hometest::settle;

constexpr int kTimeoutMs = 20000;

// Each data row runs the same path: start the server and window, make the screen by its registered
// name, wait until its content is in, then save the window. The fixture is shared between the
// rows, so cleanup finishes it after each one.
class TestWebsiteShots : public QObject {
    Q_OBJECT

public:
    // Qt Test calls this hook before the application object exists, while the display platform can
    // still be chosen.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void initTestCase()
    {
        // The screens are made by name later, so the names in the data rows have to be registered
        // before the first row runs.
        registerWebsiteLists();
        registerWebsiteUploads();
        registerWebsiteForms();
        registerPhotoAdmin();
        registerWebsiteUsersAndVideos();
        registerVideoForms();
        registerNewsPanelScreens();
    }
    void cleanup() { m_shots.finish(); }
    void screens_data();
    void screens();

private:
    hometest::ScreenshotFixture m_shots;
};

void TestWebsiteShots::screens_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QSize>("size");
    const QSize tall(1024, 900);
    QTest::newRow("news") << "News_Manage" << "ar" << "light" << tall;
    QTest::newRow("events") << "Event_Manage" << "ar" << "light" << tall;
    // An English row, still expected to read right to left.
    QTest::newRow("events-en-dark") << "Event_Manage" << "en" << "dark" << tall;
    QTest::newRow("ticker") << "NewsPanel_Manage" << "ar" << "light" << tall;
    QTest::newRow("ticker-dark") << "NewsPanel_Manage" << "ar" << "dark" << tall;
    QTest::newRow("photos") << "Photos_Manage" << "ar" << "light" << tall;
    QTest::newRow("slider-dark") << "Slider_Manage" << "ar" << "dark" << tall;
    QTest::newRow("users") << "Users_Show" << "ar" << "light" << tall;
    QTest::newRow("contact-dark") << "Contact_List" << "ar" << "dark" << tall;
    QTest::newRow("videos") << "Video_Manage" << "en" << "light" << tall;
    QTest::newRow("news-add") << "News_add" << "ar" << "light" << tall;
    QTest::newRow("video-add-dark") << "VideoAdd" << "ar" << "dark" << tall;
}

void TestWebsiteShots::screens()
{
    QFETCH(QString, screen);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QFETCH(QSize, size);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, size), "the local school server");
    QWidget* page = screens::make(screen);
    QVERIFY2(page, qPrintable(screen));
    m_shots->show(page);
    // A list is ready once its first page has cards.
    if (auto* list = page->findChild<AdminListScaffold*>()) {
        // The row count is needed too: an empty list also stops loading, and its picture would
        // show no cards.
        QTRY_VERIFY_WITH_TIMEOUT(!list->isShowingLoading() && list->provider()->size() > 0, kTimeoutMs);
        QVERIFY(!list->isShowingFailure());
    }
    // The ticker and the photos report their readiness in their own ways. A screen that matches
    // none of these checks, such as a form, goes straight to settling.
    if (auto* ticker = qobject_cast<NewsPanel_Manage*>(page))
        QTRY_VERIFY_WITH_TIMEOUT(!ticker->isLoading(), kTimeoutMs);
    if (auto* photos = qobject_cast<Photos_Manage*>(page))
        QTRY_VERIFY_WITH_TIMEOUT(!photos->cells().isEmpty(), kTimeoutMs);
    // Having rows does not mean the picture is final, so the page gets time to settle before it is
    // saved.
    settle(page, 600);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    // Event_Manage in English and dark becomes website-event_manage-en-dark.png. The row's own
    // name is not part of it, so two rows with the same screen, language and theme would write the
    // same file.
    const QString name = QStringLiteral("website-%1-%2-%3.png").arg(screen.toLower(), language, theme);
    save(m_shots->window.get(), name);
}

} // namespace websiteshots_test

using websiteshots_test::TestWebsiteShots;

VELMORA_TEST_MAIN(TestWebsiteShots)
#include "tst_websiteshots.moc"
