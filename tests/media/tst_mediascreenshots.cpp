// Pictures of the media pages against the local school server, saved as test
// artifacts: the home tabs with their marker, the photos grid at one and four
// columns, the school notification list, the top students, the books, the
// calendar month, the videos and the video player.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Home/Calender.h"
#include "Home/Home.h"
#include "Home/Library_Book.h"
#include "Home/Notifications.h"
#include "Home/Photos.h"
#include "Home/Top.h"
#include "Home/Videos.h"
#include "Home/VideosRunPlayer.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Video_Provider.h"
#include "UI/Theme/AppTheme.h"

#include <QDir>

namespace mediashots_test {

using hometest::artifactsDir;
using hometest::picturesSettled;
using hometest::save;

// The home page on a tab, after the tab's page came up.
Home* homeOnTab(hometest::World& world, int tab)
{
    // The page goes into the window first and the tab is chosen afterwards, so the switch acts on
    // a page that is already up.
    auto* home = world.show(new Home);
    home->setCurrentIndex(tab);
    return home;
}

} // namespace mediashots_test

using namespace mediashots_test;

// Each test builds a World, shows one page in it, waits until the data and pictures have come and
// saves the whole window. Most waits ask the provider behind the page, so the page and its
// provider have to belong to the same World.
class TestMediaScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Qt Test runs this after every data row, also after one that failed halfway, so no row
    // inherits the window or server of the row before.
    void cleanup() { m_world.reset(); }
    void homeTabs_data();
    void homeTabs();
    void photosColumns_data();
    void photosColumns();
    void notifications_data();
    void notifications();
    void topStudents_data();
    void topStudents();
    void books();
    void calendar_data();
    void calendar();
    void videos();
    void videoPlayer();

private:
    // A false result has to reach a QVERIFY in the test, since a helper cannot end the test
    // itself. The warning carries the World's own error text, which the QVERIFY would not print.
    bool start(const QString& role, const QString& language, QSize size = {1280, 720})
    {
        m_world = std::make_unique<hometest::World>(role, language, size);
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        return m_world->ready;
    }

    // Null between tests: start() fills it and cleanup() empties it, so the old World is gone
    // before the next one is built.
    std::unique_ptr<hometest::World> m_world;
};

void TestMediaScreenshots::homeTabs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("tab");
    QTest::newRow("arabic-gallery") << QStringLiteral("ar") << 2;
    QTest::newRow("english-gallery") << QStringLiteral("en") << 2;
    QTest::newRow("arabic-library") << QStringLiteral("ar") << 3;
    QTest::newRow("english-calendar") << QStringLiteral("en") << 4;
}

void TestMediaScreenshots::homeTabs()
{
    QFETCH(QString, language);
    QFETCH(int, tab);
    QVERIFY(start(QStringLiteral("guest"), language));
    Home* home = homeOnTab(*m_world, tab);
    QCOMPARE(home->currentIndex(), tab);
    // Tab 3 has no provider to ask here, so it relies on the fixed wait and the picture check
    // further down.
    if (tab == 2) {
        auto& photos = ProviderList::get<Photos_Provider>();
        QTRY_VERIFY_WITH_TIMEOUT(!photos.isFirstLoadRunning() && !photos.isGalleryLoading(), 10000);
    } else if (tab == 4) {
        QTRY_VERIFY_WITH_TIMEOUT(!ProviderList::get<Calender_Provider>().isLoading(), 10000);
    }
    // Lets the event loop run, so that layout and painting queued by the provider's answer are
    // done before the pictures are asked about.
    QTest::qWait(200);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(home), 10000);
    // The tab fills %1 and the language %2: tab 2 in Arabic is saved as media-home-tab2-ar.png.
    // Each row needs its own pair, or a later row would overwrite an earlier picture.
    save(m_world->window.get(), QStringLiteral("media-home-tab%1-%2.png").arg(tab).arg(language));
}

void TestMediaScreenshots::photosColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("columns");
    QTest::newRow("arabic-one") << QStringLiteral("ar") << 1;
    QTest::newRow("arabic-four") << QStringLiteral("ar") << 4;
    QTest::newRow("english-four") << QStringLiteral("en") << 4;
}

void TestMediaScreenshots::photosColumns()
{
    QFETCH(QString, language);
    QFETCH(int, columns);
    QVERIFY(start(QStringLiteral("guest"), language));
    auto* photos = m_world->show(new Photos);
    auto& provider = ProviderList::get<Photos_Provider>();
    // The end of the first load is not enough here: without items there would be no photoCell to
    // find below.
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && !provider.items().isEmpty(), 10000);
    // Set once the photos are there, then read back, so a count the page did not take over fails
    // here instead of giving a picture under the wrong name.
    photos->setColumnCount(columns);
    QCOMPARE(photos->columnCount(), columns);
    QTRY_VERIFY_WITH_TIMEOUT(!photos->findChildren<QWidget*>(QStringLiteral("photoCell")).isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(photos), 10000);
    save(m_world->window.get(), QStringLiteral("media-photos-%1-%2.png").arg(columns).arg(language));
}

void TestMediaScreenshots::notifications_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("arabic") << QStringLiteral("ar");
    QTest::newRow("english") << QStringLiteral("en");
}

void TestMediaScreenshots::notifications()
{
    QFETCH(QString, language);
    QVERIFY(start(QStringLiteral("student"), language));
    // The role has to be student: for a guest the page sends no list request, and the wait for
    // items would run out.
    auto* page = m_world->show(new Notifications(QStringLiteral("school")));
    auto& provider = ProviderList::get<Notifications_Provider>();
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isLoading() && !provider.items().isEmpty(), 10000);
    // Looked up once, without a retry, so the cards have to exist by the time the provider reports
    // its rows.
    const QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("notificationCard"));
    QVERIFY(!cards.isEmpty());
    // The first answer still holds unseen rows (the seen mark goes after it).
    QVERIFY(!page->findChildren<QWidget*>(QStringLiteral("notificationUnseenDot")).isEmpty());
    QTest::qWait(300);
    save(m_world->window.get(), QStringLiteral("media-notifications-%1.png").arg(language));
}

void TestMediaScreenshots::topStudents_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("arabic") << QStringLiteral("ar");
    QTest::newRow("english") << QStringLiteral("en");
}

void TestMediaScreenshots::topStudents()
{
    QFETCH(QString, language);
    QVERIFY(start(QStringLiteral("guest"), language));
    // The burst is drawn only with interface animations on.
    animation::setDurationScale(1.0);
    auto* top = m_world->show(new Top);
    QTRY_VERIFY_WITH_TIMEOUT(top->view() == Top::View::List, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(top), 10000);
    // Animations run at full length in this test, so this wait is part of what the picture shows.
    QTest::qWait(150);
    save(m_world->window.get(), QStringLiteral("media-top-%1.png").arg(language));
    animation::setDurationScale(0.0);
}

void TestMediaScreenshots::books()
{
    QVERIFY(start(QStringLiteral("guest"), QStringLiteral("ar")));
    auto* books = m_world->show(new Library_Book);
    // The first child widget ends this wait; the 600 ms after it give the content its time to
    // arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!books->findChildren<QWidget*>().isEmpty(), 10000);
    QTest::qWait(600);
    save(m_world->window.get(), QStringLiteral("media-books-ar.png"));
}

void TestMediaScreenshots::calendar_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("arabic") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("english-dark") << QStringLiteral("en") << QStringLiteral("dark");
}

void TestMediaScreenshots::calendar()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QVERIFY(start(QStringLiteral("guest"), language));
    // The theme is set before the page is made, so the calendar is built in it rather than
    // switched to it.
    m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
    auto* calendar = m_world->show(new Calender(QStringLiteral("admin")));
    QVERIFY(calendar);
    QTRY_VERIFY_WITH_TIMEOUT(!ProviderList::get<Calender_Provider>().isLoading(), 10000);
    QTest::qWait(200);
    // One arg() call fills both places, as in media-calendar-en-dark.png.
    save(m_world->window.get(), QStringLiteral("media-calendar-%1-%2.png").arg(language, theme));
}

void TestMediaScreenshots::videos()
{
    QVERIFY(start(QStringLiteral("guest"), QStringLiteral("ar")));
    auto* videos = m_world->show(new Videos);
    auto& provider = ProviderList::get<Video_Provider>();
    // Items are not required here, unlike in photosColumns(): the picture is also taken of an
    // empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(videos), 10000);
    QTest::qWait(200);
    save(m_world->window.get(), QStringLiteral("media-videos-ar.png"));
}

void TestMediaScreenshots::videoPlayer()
{
    QVERIFY(start(QStringLiteral("guest"), QStringLiteral("ar")));
    // The clip comes from the test's own school server. The texts read "Sport, Sports Day", "The
    // football match on sports day" and "Two days ago".
    m_world->show(new VideosRunPlayer(m_world->school().url(QStringLiteral("Video/video-1.webm")),
                                      QStringLiteral("رياضة, Sports Day"), QStringLiteral("مباراة كرة القدم في يوم الرياضة"),
                                      QStringLiteral("منذ يومين")));
    // No playback state is asked for; the picture shows whatever the player has reached after 800
    // ms.
    QTest::qWait(800);
    save(m_world->window.get(), QStringLiteral("media-video-player-ar.png"));
}

// The class is declared in this .cpp, so its moc output is included below; without it the Q_OBJECT
// parts would not link.
VELMORA_TEST_MAIN(TestMediaScreenshots)

#include "tst_mediascreenshots.moc"
