// The videos page, the video player screen and the short-video feed against
// the local school server: the list alternates posters and texts, a poster
// opens the player with the row's four values, a tag opens the hashtag view,
// the floating button opens the feed with its close button, and the feed
// pages through the provider's page controller, asking for the next two
// videos only at the last loaded one.

#include "../home/HomeTestSupport.h"
#include "BlockWatch.h"

#include "Home/HomeRecords.h"
#include "Home/TikTok.h"
#include "Home/Videos.h"
#include "Home/VideosRunPlayer.h"
#include "Providers/ProviderTimings.h"
#include "Providers/Video_Provider.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Services/Network/Network.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/LikeButton.h"
#include "Services/Video/TikTokPlayer.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"
#include "Widget/NoMoreData.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace videos_test {

// Both the videos page and the short-video feed read this one endpoint, so a fault set on it
// reaches whichever of them a test shows, and requests() counts the calls of both.
const QString kPath = QStringLiteral("API/Videos_show.php");

// A list of n rows in the server's shape; row i has id n - i.
Json rows(int n)
{
    // The ids run downwards: rows(3) has the ids 3, 2, 1 and rows(2) starts with id 2, which
    // feedKeepsUnchangedPages relies on. The status and total fields are strings, and a missing
    // picture is the text "null", not a JSON null.
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(n - i);
        // Even rows take video-2 and poster-2, odd rows video-1 and poster-1. Tests that check
        // addresses depend on this: row 1 must show poster-1.jpg, and feed page 0 must play
        // video-2.webm. Both viewer statuses are "1", so a test can tell whether they were passed
        // on or suppressed.
        list.push_back({{"id", id},
                        {"video", i % 2 ? "video-1.webm" : "video-2.webm"},
                        {"poster", i % 2 ? "poster-1.jpg" : "poster-2.jpg"},
                        {"description", "Video " + id},
                        {"hashtag", "club"},
                        {"date", "2025-12-01 07:30:00"},
                        {"user", "0"},
                        {"fullname", "School"},
                        {"username", "school"},
                        {"image1", "null"},
                        {"total_likes", "3"},
                        {"total_dislikes", "1"},
                        {"total_comments", "0"},
                        {"user_like_status", "1"},
                        {"user_dislike_status", "1"}});
    }
    return list;
}

// Wraps a list as a successful answer. The server's fault mechanism serves it in place of its own
// rows, so the requested _limit has no effect on how many rows come back.
Fault answer(const Json& list)
{
    return Fault{.status = 200, .body = json::dump(list)};
}

// Writes the planned entries as "P0 T0 P1", a letter for the kind and then the row. shownEntries()
// uses the same notation for the widgets on screen, so the rule and its result can be compared
// with the same kind of string.
QString entryText(const QList<Videos::Entry>& entries)
{
    QStringList parts;
    for (const Videos::Entry& entry : entries)
        parts << (entry.kind == Videos::Entry::Kind::Poster ? QStringLiteral("P") : QStringLiteral("T"))
                + QString::number(entry.row);
    return parts.join(QLatin1Char(' '));
}

// The entries of the videos list that exist now, top to bottom.
QList<QWidget*> listEntries(QWidget* videos)
{
    QList<QWidget*> entries;
    // findChildren walks the object tree, whose order follows creation and not position, so the
    // matches are sorted by y below. The y values are relative to the parent, which makes them
    // comparable between entries that share one.
    for (QWidget* child : videos->findChildren<QWidget*>()) {
        const QString name = child->objectName();
        // Hidden entries are left out, so a test sees what the user could see. An entry also
        // counts as hidden while one of its ancestors is.
        if ((name == QLatin1String("videoPosterEntry") || name == QLatin1String("videoTextEntry")) && child->isVisible())
            entries.append(child);
    }
    std::sort(entries.begin(), entries.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return entries;
}

// Reads the kind from the object name and the row from the "row" property, so a page that renames
// either breaks the lookups here and in posterOf() and textOf().
QString shownEntries(QWidget* videos)
{
    QStringList parts;
    for (QWidget* entry : listEntries(videos))
        parts << (entry->objectName() == QLatin1String("videoPosterEntry") ? QStringLiteral("P") : QStringLiteral("T"))
                + entry->property("row").toString();
    return parts.join(QLatin1Char(' '));
}

// Returns null when the row has no visible poster, which is normal for rows far from the view.
// Tests use that as a result, so look the widget up again after scrolling instead of keeping an
// old pointer.
QWidget* posterOf(QWidget* videos, int row)
{
    for (QWidget* entry : listEntries(videos)) {
        if (entry->objectName() == QLatin1String("videoPosterEntry") && entry->property("row").toInt() == row)
            return entry;
    }
    return nullptr;
}

// Texts stand between posters, so the last row has none: with three rows, rows 0 and 1 give a
// widget and row 2 gives null.
QWidget* textOf(QWidget* videos, int row)
{
    for (QWidget* entry : listEntries(videos)) {
        if (entry->objectName() == QLatin1String("videoTextEntry") && entry->property("row").toInt() == row)
            return entry;
    }
    return nullptr;
}

// Scrolls the nearest scroll area above widget until it is in view.
void reveal(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        // The first scroll area found on the way up ends the walk. Outer areas are left alone, and
        // a widget outside any scroll area is left where it is.
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget, 10, 10);
            // The pending events run here so that the list can react to its new position before
            // the caller looks up an entry or taps it.
            QApplication::processEvents();
            return;
        }
    }
}

using hometest::tap;

// A vertical drag over widget by dy pixels, through its window as the
// mouse sends it, slowly enough not to count as a flick.
void drag(QWidget* widget, int dy)
{
    // The events go to the native window, so Qt chooses the receiving widget itself, as with a
    // real mouse. windowHandle() is null until the window has been created, so the page must be
    // shown first.
    QWindow* window = widget->window()->windowHandle();
    const QPoint from = widget->mapTo(widget->window(), QPoint(widget->width() / 2, widget->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    // Ten moves with 20 ms before each spread the drag over about 200 ms. For dy = -300 the steps
    // are -30, -60 and so on to -300; multiplying before dividing makes the last step land exactly
    // on dy.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from + QPoint(0, dy * step / 10), 20);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, dy), 20);
}

// What a fake hashtag view was opened with.
struct OpenedTag {
    QString tag;
    QString type;
};

} // namespace videos_test

// Each test starts its own world with start(), sets a fault if it needs special data, and then
// shows a page. The fault has to be in place before the page is shown, because showing it sends
// the first request.
class TestVideos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each test function and, for functions with data,
    // around each row, so no provider state or recorded request is meant to carry over.
    void init();
    void cleanup();

    // Rules.
    void entriesFor_data();
    void entriesFor();
    void splitTags_data();
    void splitTags();

    // The videos page.
    void firstRequest_data();
    void firstRequest();
    void failedFirstLoadShowsFailure_data();
    void failedFirstLoadShowsFailure();
    void emptyListSaysSo_data();
    void emptyListSaysSo();
    void threeVideosAlternate();
    void longListStaysLight();
    void controllerHandedBackWhenShownAgain();
    void posterTapOpensPlayer();
    void furtherPagesEndWithBanner_data();
    void furtherPagesEndWithBanner();
    void floatingButtonOpensFeedWithCloseButton();

    // The player screen.
    void playerTags_data();
    void playerTags();
    void tagOpensHashtag();

    // The short-video feed.
    void feedPaging_data();
    void feedPaging();
    void feedOneVideoAsksNothing();
    void feedKeysAndWheelTurnPages();
    void feedGuestSeesNoLikes();
    void feedNullValues();
    void feedKeepsUnchangedPages();
    void feedShellPageHasNoCloseButton();

    void screens_data();
    void screens();

private:
    // The default height of 720 is part of the feed tests: one feed page fills the window, so page
    // n starts at offset n * 720.
    bool start(const QString& role = QStringLiteral("guest"), const QString& language = QStringLiteral("en"),
               QSize size = {1280, 720});
    Videos* showVideos();
    TikTok* showFeed(bool closeFlag = false);
    // A list by value, in the order the server recorded the requests. It is a snapshot: take it
    // after the awaited load has finished, or later requests are missing from it.
    QList<RecordedRequest> requests() const { return m_world->server().requestsTo(videos_test::kPath); }

    std::unique_ptr<hometest::World> m_world;
    // Shared with the fake hashtag screen, whose factory holds its own reference. The list
    // therefore stays valid for as long as that factory is registered.
    std::shared_ptr<QList<videos_test::OpenedTag>> m_tags;
    // The feed's pages play their videos: no call into a player may hold the
    // window's thread until CTest's limit (past the bound the test fails).
    std::unique_ptr<BlockWatch> m_watch;
};

bool TestVideos::start(const QString& role, const QString& language, QSize size)
{
    m_world = std::make_unique<hometest::World>(role, language, size);
    // QVERIFY(start()) would report no more than a false result, so the reason is printed here
    // first.
    if (!m_world->ready)
        qWarning("%s", qPrintable(m_world->error));
    m_tags = std::make_shared<QList<videos_test::OpenedTag>>();
    // Stands in for the real hashtag view: it records the arguments it was opened with and returns
    // a bare named page, so a test can check both the hand-over and the page on top.
    screens::registerScreen(QStringLiteral("Hashtag"), [tags = m_tags](const QVariantMap& arguments) -> QWidget* {
        tags->append({arguments.value(QStringLiteral("tag")).toString(), arguments.value(QStringLiteral("type")).toString()});
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("fakeHashtag"));
        return page;
    });
    return m_world->ready;
}

Videos* TestVideos::showVideos()
{
    return m_world->show(new Videos);
}

TikTok* TestVideos::showFeed(bool closeFlag)
{
    return m_world->show(new TikTok(closeFlag));
}

void TestVideos::init()
{
    // Made before start(), so building the world also falls under the 60 seconds, and renewed for
    // each data row because init() runs again.
    m_watch = std::make_unique<BlockWatch>(std::chrono::seconds(60), QTest::currentTestFunction());
}

void TestVideos::cleanup()
{
    m_watch->step("closing the pages and the server");
    // The registration is not part of the world, so resetting the world would leave it behind. It
    // is removed here even when a test fails early, since cleanup() runs then too.
    screens::unregisterScreen(QStringLiteral("Hashtag"));
    m_world.reset();
    // The watch goes last so that closing the pages with their players, which may block as well,
    // is still covered by it.
    m_watch.reset();
}

// ---- Rules ----------------------------------------------------------------

void TestVideos::entriesFor_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("entries");

    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one: a poster, no text") << 1 << "P0";
    // n rows give n posters and n - 1 texts, so three rows make five entries. Zero rows must give
    // an empty list and not follow that formula to -1.
    QTest::newRow("three: texts between the posters only") << 3 << "P0 T0 P1 T1 P2";
}

void TestVideos::entriesFor()
{
    QFETCH(int, rows);
    QFETCH(QString, entries);
    QCOMPARE(videos_test::entryText(Videos::entriesFor(rows)), entries);
}

void TestVideos::splitTags_data()
{
    QTest::addColumn<QString>("hashtag");
    QTest::addColumn<QStringList>("tags");

    // The server writes a missing value as the text "null", so that word has to yield no tag
    // instead of a tag called null.
    QTest::newRow("null") << "null" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one") << "a" << QStringList{"a"};
    // The blank after the comma must not end up in the second tag, because the tag is shown on a
    // button and handed to the hashtag view as it is.
    QTest::newRow("two") << "a, b" << QStringList{"a", "b"};
    QTest::newRow("Arabic") << "علوم, مختبر" << QStringList{"علوم", "مختبر"};
}

void TestVideos::splitTags()
{
    QFETCH(QString, hashtag);
    QFETCH(QStringList, tags);
    QCOMPARE(VideosRunPlayer::splitTags(hashtag), tags);
}

// ---- The videos page ----------------------------------------------------

void TestVideos::firstRequest_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("isLogin");
    QTest::addColumn<QString>("user");

    // Of the three roles, the student alone sends isLogin=true and a user id. Staff have a code
    // but still count as not logged in here, and a guest sends the text "null" as the code.
    QTest::newRow("student") << "student" << "25-26" << "true" << "1001";
    QTest::newRow("guest") << "guest" << "null" << "false" << QString();
    QTest::newRow("staff") << "staff" << "25-26" << "false" << QString();
}

void TestVideos::firstRequest()
{
    QFETCH(QString, role);
    QFETCH(QString, code);
    QFETCH(QString, isLogin);
    QFETCH(QString, user);
    QVERIFY(start(role));
    Videos* videos = showVideos();
    // Waiting for the List state means the first answer has arrived, so the request count below is
    // not read too early.
    QTRY_COMPARE(videos->state(), Videos::State::List);

    const QList<RecordedRequest> sent = requests();
    QCOMPARE(sent.size(), 1);
    const RecordedRequest& first = sent.first();
    QCOMPARE(first.queryValue(QStringLiteral("code")), code);
    QCOMPARE(first.queryValue(QStringLiteral("isLogin")), isLogin);
    // Presence is checked apart from the value, because a null and an empty QString compare equal:
    // the next line alone could not tell a missing parameter from one sent empty.
    QCOMPARE(first.hasQuery(QStringLiteral("user")), !user.isEmpty());
    QCOMPARE(first.queryValue(QStringLiteral("user")), user);
    QCOMPARE(first.queryValue(QStringLiteral("_page")), QStringLiteral("0"));
    QCOMPARE(first.queryValue(QStringLiteral("_limit")), QStringLiteral("20"));
    QCOMPARE(int(ProviderList::get<Video_Provider>().size()), 20);
}

void TestVideos::failedFirstLoadShowsFailure_data()
{
    QTest::addColumn<bool>("feed");
    QTest::addColumn<int>("status");

    // Status 0 is no HTTP status but this table's mark for a dropped connection, which the test
    // turns into a drop fault.
    QTest::newRow("videos page, 503") << false << 503;
    QTest::newRow("videos page, no answer") << false << 0;
    QTest::newRow("feed, 503") << true << 503;
}

void TestVideos::failedFirstLoadShowsFailure()
{
    QFETCH(bool, feed);
    QFETCH(int, status);
    QVERIFY(start());
    m_world->server().setFault(videos_test::kPath, status ? Fault{.status = status} : Fault{.drop = true});
    // The two providers are different types, and the conditional operator needs one common type,
    // so both branches are cast to the shared base. The page below is handled the same way.
    PagedListProvider* provider = feed ? static_cast<PagedListProvider*>(&ProviderList::get<Video_Tiktok_Provider>())
                                       : static_cast<PagedListProvider*>(&ProviderList::get<Video_Provider>());
    QWidget* page = feed ? static_cast<QWidget*>(showFeed()) : static_cast<QWidget*>(showVideos());
    // The provider gives up (no message) ...
    QTRY_VERIFY(!provider->isFirstLoadRunning());
    // The number of attempts is left open; what matters is that a failed first load does not move
    // on to page 1.
    for (const RecordedRequest& request : requests())
        QCOMPARE(request.queryValue(QStringLiteral("_page")), QStringLiteral("0"));
    // ... and the page says the load failed, never that there are no videos.
    if (feed)
        QTRY_COMPARE(static_cast<TikTok*>(page)->state(), TikTok::State::Failure);
    else
        QTRY_COMPARE(static_cast<Videos*>(page)->state(), Videos::State::Failure);
    // The label for an empty list exists in the failure state as well, so its visibility is what
    // tells the two cases apart.
    QVERIFY(!page->findChild<QLabel*>(feed ? QStringLiteral("tikTokEmpty") : QStringLiteral("videosEmpty"))->isVisible());
}

void TestVideos::emptyListSaysSo_data()
{
    QTest::addColumn<bool>("feed");
    QTest::addColumn<QString>("language");

    QTest::newRow("videos page, English") << false << "en";
    QTest::newRow("videos page, Arabic") << false << "ar";
    QTest::newRow("feed, English") << true << "en";
}

void TestVideos::emptyListSaysSo()
{
    QFETCH(bool, feed);
    QFETCH(QString, language);
    QVERIFY(start(QStringLiteral("guest"), language));
    // An empty array with status 200 is a successful load without videos, which must lead to the
    // message and not to the Failure state.
    m_world->server().setFault(videos_test::kPath, videos_test::answer(Json::array()));
    QWidget* page = feed ? static_cast<QWidget*>(showFeed()) : static_cast<QWidget*>(showVideos());
    auto* empty = page->findChild<QLabel*>(feed ? QStringLiteral("tikTokEmpty") : QStringLiteral("videosEmpty"));
    QVERIFY(empty);
    QTRY_VERIFY(empty->isVisible());
    // The message is Arabic whatever the language: the English rows expect the same text as the
    // Arabic one.
    QCOMPARE(empty->text(), QStringLiteral("لا توجد بيانات فيديو"));
    QCOMPARE(empty->font().pixelSize(), 16);
    if (feed)
        QCOMPARE(empty->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The short videos stay one tap away.
    if (!feed)
        QVERIFY(static_cast<Videos*>(page)->shortVideosButton()->isVisible());
}

void TestVideos::threeVideosAlternate()
{
    // The list builds entries near the view only, so the window is made high enough for the whole
    // list. A 16:9 poster across the full 1280 would be 720 high, three of them 2160.
    QVERIFY(start(QStringLiteral("guest"), QStringLiteral("en"), {1280, 2400}));
    Json list = videos_test::rows(3);
    // Missing values come in two forms, the text "null" and a real JSON null. The poster covers
    // the first, the description and date of row 1 the second.
    list[0]["poster"] = "null";
    list[0]["description"] = "تجربة في مختبر العلوم";
    list[1]["description"] = nullptr;
    list[1]["date"] = nullptr;
    m_world->server().setFault(videos_test::kPath, videos_test::answer(list));
    Videos* videos = showVideos();
    QTRY_COMPARE(videos->state(), Videos::State::List);
    // The state can change before the entries are laid out, so they are awaited separately.
    QTRY_COMPARE(videos_test::shownEntries(videos), QStringLiteral("P0 T0 P1 T1 P2"));

    // Posters: the logo for "null", else the still through the cache, 16:9.
    QWidget* logo = videos_test::posterOf(videos, 0);
    // Without a poster there must be no address and no network image at all, or the page would
    // request a file named null.
    QVERIFY(logo->property("posterUrl").toString().isEmpty());
    QVERIFY(!logo->findChild<CachedNetworkImage*>());
    QWidget* poster = videos_test::posterOf(videos, 1);
    auto* still = poster->findChild<CachedNetworkImage*>();
    QVERIFY(still);
    QCOMPARE(still->url(), net::apiAddress(QStringLiteral("uploads/VideoPoster/poster-1.jpg")));
    // The sizes are whole pixels while the ratio rarely is: a width of 1000 would want a height of
    // 562.5. Two pixels of tolerance absorb the rounding.
    QVERIFY(std::abs(still->width() * 9.0 / 16.0 - still->height()) <= 2.0);

    // Texts: the description with "..." in its own direction, its age under it;
    // a row without description or date shows neither.
    QWidget* arabic = videos_test::textOf(videos, 0);
    auto* arabicText = arabic->findChild<QWidget*>(QStringLiteral("videoDescription"));
    // The dots are added even to a description this short, so they do not mean that text was cut
    // off.
    QCOMPARE(arabicText->property("text").toString(), QStringLiteral("تجربة في مختبر العلوم..."));
    QVERIFY(arabicText->property("rightToLeft").toBool());
    QCOMPARE(arabic->findChild<QLabel*>(QStringLiteral("videoTime"))->text(), home::relativeTime(list[0], "date"));
    // Guards the comparison above, which would also pass if both sides were empty.
    QVERIFY(!home::relativeTime(list[0], "date").isEmpty());
    QWidget* blank = videos_test::textOf(videos, 1);
    // The dots must not appear on their own: a null description gives an empty text, not "...".
    QCOMPARE(blank->findChild<QWidget*>(QStringLiteral("videoDescription"))->property("text").toString(), QString());
    QCOMPARE(blank->findChild<QLabel*>(QStringLiteral("videoTime"))->text(), QString());

    // Each text stands between its poster and the next one.
    QVERIFY(videos_test::posterOf(videos, 0)->geometry().bottom() <= arabic->y());
    QVERIFY(arabic->geometry().bottom() <= poster->y());
}

void TestVideos::longListStaysLight()
{
    QVERIFY(start());
    // One answer with 1000 rows makes 1999 entries in theory. The provider must hold the rows
    // while the page keeps fewer than 20 widgets.
    m_world->server().setFault(videos_test::kPath, videos_test::answer(videos_test::rows(1000)));
    Videos* videos = showVideos();
    QTRY_COMPARE(int(ProviderList::get<Video_Provider>().size()), 1000);
    QTRY_VERIFY(!videos_test::listEntries(videos).isEmpty());
    QVERIFY(videos_test::listEntries(videos).size() < 20);

    // Far down the list the entries there exist, the first ones are gone.
    QScrollBar* bar = videos->findChild<QScrollArea*>(QStringLiteral("videosListArea"))->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    // The disappearance of row 0 shows that the list has caught up with the scroll bar; reading
    // the entries before that could return the old ones.
    QTRY_VERIFY(!videos_test::posterOf(videos, 0));
    const QList<QWidget*> entries = videos_test::listEntries(videos);
    QVERIFY(!entries.isEmpty());
    QVERIFY(entries.size() < 20);
    // Half the range should land near row 500. The limit of 400 leaves room for entries of unequal
    // height.
    QVERIFY(entries.first()->property("row").toInt() > 400);
}

void TestVideos::furtherPagesEndWithBanner_data()
{
    QTest::addColumn<bool>("feed");

    QTest::newRow("videos page") << false;
    QTest::newRow("feed") << true;
}

void TestVideos::furtherPagesEndWithBanner()
{
    QFETCH(bool, feed);
    QVERIFY(start());
    // Ten minutes, so that the banner cannot time out and vanish while its place is being checked.
    ProviderTimings::current().endOfListBannerMs = 600000;
    // This answer is used once. The videos page gets 3 rows for a limit of 20, and still has to
    // ask for page 1: a short page does not end the list, an empty one does.
    m_world->server().setFault(videos_test::kPath, Fault{.status = 200, .body = json::dump(videos_test::rows(feed ? 2 : 3)),
                                                         .times = 1});
    QWidget* page = feed ? static_cast<QWidget*>(showFeed()) : static_cast<QWidget*>(showVideos());
    PagedListProvider* provider = feed ? static_cast<PagedListProvider*>(&ProviderList::get<Video_Tiktok_Provider>())
                                       : static_cast<PagedListProvider*>(&ProviderList::get<Video_Provider>());
    // The first load must be over before the fault is replaced, or the empty answer meant for page
    // 1 could be given to page 0.
    QTRY_VERIFY(!provider->isFirstLoadRunning());
    QTRY_VERIFY(feed ? static_cast<TikTok*>(page)->state() == TikTok::State::Pages
                     : static_cast<Videos*>(page)->state() == Videos::State::List);
    QVERIFY(!page->findChild<NoMoreData*>());

    // The next page comes back empty: the list ends under its view.
    m_world->server().setFault(videos_test::kPath, videos_test::answer(Json::array()));
    if (feed) {
        // 720 is one page height, so this moves from page 0 to page 1, the last of the two loaded
        // videos, which is where the feed asks for more.
        static_cast<TikTok*>(page)->pager()->scrollTo(720);
    } else {
        QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("videosListArea"))->verticalScrollBar();
        // Until the layout is done the scroll range is 0, and setting the bar to its maximum would
        // move nothing and request nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    }
    QTRY_VERIFY(!provider->hasNextPage());
    const QList<RecordedRequest> sent = requests();
    // Exactly one further request: reaching the end must not ask repeatedly, and the empty answer
    // must not be followed by page 2.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).queryValue(QStringLiteral("_page")), QStringLiteral("1"));
    QCOMPARE(sent.at(1).queryValue(QStringLiteral("_limit")), feed ? QStringLiteral("2") : QStringLiteral("20"));
    QTRY_VERIFY(page->findChild<NoMoreData*>() && page->findChild<NoMoreData*>()->isVisible());
    QCOMPARE(int(provider->size()), feed ? 2 : 3);
    // The banner sits under the list, not over it.
    NoMoreData* banner = page->findChild<NoMoreData*>();
    QWidget* list = feed ? static_cast<QWidget*>(static_cast<TikTok*>(page)->pager())
                         : page->findChild<QScrollArea*>(QStringLiteral("videosListArea"));
    // Both positions are converted to page coordinates, since the two widgets need not share a
    // parent. The point (0, height) lies just below the list. The wait allows for the layout
    // making room.
    QTRY_VERIFY(banner->mapTo(page, QPoint(0, 0)).y() >= list->mapTo(page, QPoint(0, list->height())).y());
}

void TestVideos::controllerHandedBackWhenShownAgain()
{
    QVERIFY(start());
    Videos* below = showVideos();
    QTRY_COMPARE(below->state(), Videos::State::List);
    Video_Provider& provider = ProviderList::get<Video_Provider>();
    // Remembered to prove later that the page below gets this very controller back, not merely
    // some controller.
    ScrollController* own = provider.controller();
    QVERIFY(own);

    // A second videos page above takes the provider over and lets it go.
    auto* above = new Videos;
    m_world->navigator->push(SlideRightRoute(above));
    m_world->navigator->finishTransition();
    // The provider follows one controller at a time, so the upper page's controller replaces the
    // lower one's while it is on top.
    QVERIFY(provider.controller() != own);
    QTRY_COMPARE(above->state(), Videos::State::List);
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();

    // The page below pages on from its own scroll bar again.
    QCOMPARE(provider.controller(), own);
    QVERIFY(provider.isLoadMoreAttached());
    // The first page must be loaded again before scrolling, as the bar would otherwise have no
    // full list to reach the end of.
    QTRY_COMPARE(int(provider.size()), 20);
    QScrollBar* bar = below->findChild<QScrollArea*>(QStringLiteral("videosListArea"))->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The local server has 25 videos: 20 on page 0 and the remaining 5 on page 1.
    QTRY_COMPARE(int(provider.size()), 25);
    const QList<RecordedRequest> sent = requests();
    // Both pages sent requests for page 0, so the count is limited to page 1. A controller left
    // attached twice would show up here as two requests.
    QCOMPARE(std::count_if(sent.cbegin(), sent.cend(), [](const RecordedRequest& request) {
                 return request.queryValue(QStringLiteral("_page")) == QLatin1String("1");
             }), 1);
}

void TestVideos::posterTapOpensPlayer()
{
    QVERIFY(start(QStringLiteral("student")));
    Videos* videos = showVideos();
    QTRY_COMPARE(videos->state(), Videos::State::List);
    QTRY_VERIFY(videos_test::posterOf(videos, 2));
    // A copy of the row, so the expected values do not depend on what the provider holds once the
    // player is open.
    const Json row = ProviderList::get<Video_Provider>().itemAt(2);

    videos_test::reveal(videos_test::posterOf(videos, 2));
    // Revealing the row may rebuild the entries around it, so the poster is looked up again
    // instead of reusing the earlier pointer.
    QTRY_VERIFY(videos_test::posterOf(videos, 2));
    videos_test::tap(videos_test::posterOf(videos, 2));
    m_world->navigator->finishTransition();
    auto* player = qobject_cast<VideosRunPlayer*>(m_world->navigator->topPage());
    QVERIFY(player);
    QCOMPARE(player->videoUrl(), net::apiAddress(QStringLiteral("Video/") + home::textForm(row, "video")));
    QCOMPARE(player->hashtag(), home::textForm(row, "hashtag"));
    QCOMPARE(player->description(), home::displayText(row, "description"));
    QCOMPARE(player->date(), home::relativeTime(row, "date"));

    // The screen: its title, the player 500 high, the school and the age, the text.
    auto* frame = player->findChild<PageFrame*>();
    QCOMPARE(frame->title(), QStringLiteral("Videos Player"));
    QCOMPARE(player->player()->height(), 500);
    QCOMPARE(player->findChild<QLabel*>(QStringLiteral("videosPlayerDate"))->text(), player->date());
    QCOMPARE(player->findChild<QLabel*>(QStringLiteral("videosPlayerSchool"))->text(), appSettings().displayTitle);
    auto* text = player->findChild<QLabel*>(QStringLiteral("videosPlayerDescription"));
    QCOMPARE(text->text(), player->description());
    QVERIFY(text->alignment() & Qt::AlignHCenter);

    // Its back button returns to the list.
    QPointer<VideosRunPlayer> gone(player);
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QCOMPARE(m_world->navigator->topPage(), videos);
    QTRY_VERIFY(gone.isNull());
}

void TestVideos::floatingButtonOpensFeedWithCloseButton()
{
    QVERIFY(start());
    Videos* videos = showVideos();
    QTRY_COMPARE(videos->state(), Videos::State::List);
    QAbstractButton* fab = videos->shortVideosButton();
    QVERIFY(fab->isVisible());

    videos_test::tap(fab);
    m_world->navigator->finishTransition();
    auto* feed = qobject_cast<TikTok*>(m_world->navigator->topPage());
    QVERIFY(feed);
    QVERIFY(feed->closeFlag());
    QVERIFY(feed->closeButton());
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    QVERIFY(feed->closeButton()->isVisible());
    // Compared with the check after closing: the feed attaches the provider while it is open and
    // must detach it when it leaves.
    QVERIFY(ProviderList::get<Video_Tiktok_Provider>().isLoadMoreAttached());

    QPointer<TikTok> gone(feed);
    videos_test::tap(feed->closeButton());
    m_world->navigator->finishTransition();
    QCOMPARE(m_world->navigator->topPage(), videos);
    QTRY_VERIFY(gone.isNull());
    // Leaving let the feed's provider go.
    QVERIFY(!ProviderList::get<Video_Tiktok_Provider>().isLoadMoreAttached());
    // The flag reads true again after closing, so the provider is back in its starting state and
    // the next feed opens as loading instead of showing old pages.
    QVERIFY(ProviderList::get<Video_Tiktok_Provider>().isFirstLoadRunning());
}

// ---- The player screen -----------------------------------------------------

void TestVideos::playerTags_data()
{
    QTest::addColumn<QString>("hashtag");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("null: no row") << "null" << QStringList();
    QTest::newRow("empty: no row") << "" << QStringList();
    QTest::newRow("one tag") << "assembly" << QStringList{"#assembly"};
    QTest::newRow("two tags") << "robotics, club" << QStringList{"#robotics", "#club"};
}

void TestVideos::playerTags()
{
    QFETCH(QString, hashtag);
    QFETCH(QStringList, buttons);
    QVERIFY(start());
    auto* player = m_world->show(new VideosRunPlayer(net::apiAddress(QStringLiteral("Video/video-1.webm")), hashtag,
                                                     QStringLiteral("Robotics club demo"), QStringLiteral("3 Day ago")));
    QWidget* row = player->findChild<QWidget*>(QStringLiteral("videosPlayerTags"));
    // Without tags the row widget is not created at all, so no empty strip remains in the layout.
    QCOMPARE(row != nullptr, !buttons.isEmpty());
    QStringList shown;
    for (QPushButton* button : player->findChildren<QPushButton*>(QStringLiteral("videoTagButton")))
        shown << button->text();
    // The order counts too: the buttons must follow the order of the tags in the text.
    QCOMPARE(shown, buttons);
}

void TestVideos::tagOpensHashtag()
{
    QVERIFY(start(QStringLiteral("guest"), QStringLiteral("ar")));
    auto* player = m_world->show(new VideosRunPlayer(net::apiAddress(QStringLiteral("Video/video-2.webm")),
                                                     QStringLiteral("علوم, مختبر"), QStringLiteral("تجربة"),
                                                     QStringLiteral("منذُ 3 يوم")));
    QCOMPARE(player->findChild<PageFrame*>()->title(), QStringLiteral("مشغل الفيديوات"));
    // The window has to be on screen before focus and key events can be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    const QList<QPushButton*> buttons = player->findChildren<QPushButton*>(QStringLiteral("videoTagButton"));
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("#مختبر"));

    // From the keyboard, as a user tabbing through the page does.
    videos_test::reveal(buttons.at(1));
    buttons.at(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons.at(1), Qt::Key_Space);
    m_world->navigator->finishTransition();
    QCOMPARE(m_tags->size(), 1);
    // The button reads "#" plus the tag, but the hashtag view receives the bare tag; passing on
    // the button's text would search for the wrong word.
    QCOMPARE(m_tags->first().tag, QStringLiteral("مختبر"));
    QCOMPARE(m_tags->first().type, QStringLiteral("Video"));
    QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("fakeHashtag"));
    // The player and the hashtag page make two. A key press handled twice would have pushed a
    // third.
    QCOMPARE(m_world->navigator->depth(), 2);
}

// ---- The short-video feed ------------------------------------------------

void TestVideos::feedPaging_data()
{
    QTest::addColumn<qreal>("page");
    QTest::addColumn<bool>("asks");

    // The current page is the nearest whole one, so 0.4 counts as page 0 and 0.6 as page 1. With
    // two videos loaded, page 1 is the last, and moving nearest to it triggers the request.
    QTest::newRow("0.4: still on the first") << 0.4 << false;
    QTest::newRow("0.6: moving onto the last loaded") << 0.6 << true;
    QTest::newRow("1.0: on the last loaded") << 1.0 << true;
}

void TestVideos::feedPaging()
{
    QFETCH(qreal, page);
    QFETCH(bool, asks);
    // A student, so that the follow-up request can be checked for carrying the login and user id
    // like the first one.
    QVERIFY(start(QStringLiteral("student")));
    ProviderTimings::current().endOfListBannerMs = 600000;
    TikTok* feed = showFeed();
    Video_Tiktok_Provider& provider = ProviderList::get<Video_Tiktok_Provider>();
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    QCOMPARE(int(provider.size()), 2);
    tiktok_page::VerticalPager* pager = feed->pager();
    QCOMPARE(pager->height(), 720);
    // The controller divides by this height to turn pixels into pages, so it must match the pager:
    // 432 / 720 = 0.6.
    QCOMPARE(provider.pageController()->viewportDimension(), 720.0);

    // The feed reports the move to the provider's page controller.
    QList<qreal> reported;
    // The feed is the context object, so the connection ends with it and the lambda cannot run
    // after the page is gone.
    connect(provider.pageController(), &ScrollController::positionChanged, feed,
            [&reported, &provider] { reported << provider.pageController()->page(); });
    // The offsets for the three rows are 288, 432 and 720 pixels.
    pager->scrollTo(page * 720);
    QVERIFY(!reported.isEmpty());
    // The first report is compared because later ones may follow. There is no wait before it: the
    // controller must be told during scrollTo() itself.
    QCOMPARE(reported.first(), page);
    QCOMPARE(provider.currentPage(), page < 0.5 ? 0 : 1);
    // Read before the event loop runs again, so the answer cannot have arrived yet and the flag
    // still shows whether a request was started.
    QCOMPARE(provider.isLoadMoreRunning(), asks);
    if (!asks) {
        QCOMPARE(requests().size(), 1);
        return;
    }
    // The band shows while the next two load; further moves ask nothing more.
    QWidget* band = feed->findChild<QWidget*>(QStringLiteral("tikTokLoadingBand"));
    QTRY_VERIFY(band->isVisible());
    QCOMPARE(band->height(), 65);
    // From offset 432 this goes to 332, nearest to page 0, and back onto page 1, passing the
    // trigger a second time. The load already running has to keep that from sending another
    // request.
    pager->scrollTo(pager->offset() - 100);
    pager->scrollTo(pager->offset() + 100);
    QTRY_COMPARE(int(provider.size()), 4);
    QTRY_VERIFY(!band->isVisible());
    const QList<RecordedRequest> sent = requests();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).queryValue(QStringLiteral("_page")), QStringLiteral("1"));
    QCOMPARE(sent.at(1).queryValue(QStringLiteral("_limit")), QStringLiteral("2"));
    QCOMPARE(sent.at(1).queryValue(QStringLiteral("isLogin")), QStringLiteral("true"));
    QCOMPARE(sent.at(1).queryValue(QStringLiteral("user")), QStringLiteral("1001"));
    // The view stayed on its page and can go on to the new videos.
    QCOMPARE(pager->currentPage(), 1);
    QCOMPARE(pager->count(), 4);
}

void TestVideos::feedOneVideoAsksNothing()
{
    QVERIFY(start());
    m_world->server().setFault(videos_test::kPath, videos_test::answer(videos_test::rows(1)));
    TikTok* feed = showFeed();
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    tiktok_page::VerticalPager* pager = feed->pager();
    QCOMPARE(pager->count(), 1);

    // The only page cannot move: nothing is reported, nothing asked.
    pager->scrollTo(360);
    QTest::keyClick(pager, Qt::Key_Down);
    QCOMPARE(pager->offset(), 0.0);
    QCOMPARE(pager->livePages().size(), 1);
    QCOMPARE(requests().size(), 1);
    QVERIFY(!ProviderList::get<Video_Tiktok_Provider>().isLoadMoreRunning());
    // No further page was requested, so the end of the list has not been found and the banner must
    // not appear.
    QVERIFY(!feed->findChild<NoMoreData*>());
}

void TestVideos::feedKeysAndWheelTurnPages()
{
    QVERIFY(start());
    // Six videos in one answer, so the pages can be turned back and forth without waiting for
    // further loads in between.
    m_world->server().setFault(videos_test::kPath, videos_test::answer(videos_test::rows(6)));
    TikTok* feed = showFeed();
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    tiktok_page::VerticalPager* pager = feed->pager();
    QCOMPARE(pager->count(), 6);
    // The first page and its neighbour hold players.
    QCOMPARE(pager->livePages().size(), 2);

    QTest::keyClick(pager, Qt::Key_Down);
    QTRY_COMPARE(pager->currentPage(), 1);
    QCOMPARE(pager->offset(), 720.0);
    QTest::keyClick(pager, Qt::Key_Down);
    QTRY_COMPARE(pager->currentPage(), 2);

    // An angle of -120 is one notch of an ordinary wheel, turned downwards. The pixel delta is
    // empty, as with a plain mouse, so the pager has to work from the angle and turn one page.
    QWheelEvent down(QPointF(100, 100), pager->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pager, &down);
    QTRY_COMPARE(pager->currentPage(), 3);

    // Only the current page and its neighbours exist, each filling the view.
    QList<int> live;
    for (QWidget* page : pager->livePages()) {
        live << page->property("page").toInt();
        QCOMPARE(page->size(), pager->size());
    }
    // The order in which the pager lists its live pages is not part of the check, so they are
    // sorted first.
    std::sort(live.begin(), live.end());
    QCOMPARE(live, (QList<int>{2, 3, 4}));
    // The current page has to sit at the pager's own origin: the pages move while the pager stays
    // in place.
    QCOMPARE(pager->pageWidget(3)->geometry().topLeft(), QPoint(0, 0));

    QTest::keyClick(pager, Qt::Key_Up);
    QTRY_COMPARE(pager->currentPage(), 2);

    // A drag upwards past a fifth of the page turns to the next one; a short
    // one springs back.
    videos_test::drag(pager, -60);
    QTRY_COMPARE(pager->offset(), 2 * 720.0);
    videos_test::drag(pager, -300);
    QTRY_COMPARE(pager->currentPage(), 3);
    QTRY_COMPARE(pager->offset(), 3 * 720.0);
    videos_test::drag(pager, 300);
    QTRY_COMPARE(pager->currentPage(), 2);
    // The provider's own animation request is followed too.
    ProviderList::get<Video_Tiktok_Provider>().pageController()->animateToPage(5, 300);
    QTRY_COMPARE(pager->currentPage(), 5);
    QCOMPARE(pager->offset(), 5.0 * pager->height());
}

void TestVideos::feedGuestSeesNoLikes()
{
    QVERIFY(start());
    // Whatever the server says the viewer liked.
    m_world->server().setFault(videos_test::kPath, videos_test::answer(videos_test::rows(2)));
    TikTok* feed = showFeed();
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    // The neighbouring page may be built after the state has changed, so it is awaited before both
    // pages are read.
    QTRY_VERIFY(feed->pager()->pageWidget(1));
    for (int index = 0; index < 2; ++index) {
        auto* player = qobject_cast<TikTokPlayer*>(feed->pager()->pageWidget(index));
        QVERIFY(player);
        // The override happens in the item handed to the player, not just in how the buttons are
        // drawn, so anything else reading the item sees "false" too.
        QCOMPARE(player->item().likeStatus, QStringLiteral("false"));
        QCOMPARE(player->item().dislikeStatus, QStringLiteral("false"));
        QVERIFY(!player->likeButton()->isLiked());
        QVERIFY(!player->dislikeButton()->isLiked());
        QCOMPARE(player->item().index, index);
        QCOMPARE(player->item().videoUrl,
                 net::apiAddress(QStringLiteral("Video/") + (index ? QStringLiteral("video-1.webm") : QStringLiteral("video-2.webm"))));
    }
}

void TestVideos::feedNullValues()
{
    // A guest would see no likes in any case, so a logged-in student is needed to show that a null
    // dislike counts as off while the like of "1" in the same row stays on.
    QVERIFY(start(QStringLiteral("student")));
    Json list = videos_test::rows(2);
    list[0]["user_dislike_status"] = nullptr;
    list[0]["fullname"] = nullptr;
    list[0]["username"] = nullptr;
    list[0]["description"] = nullptr;
    m_world->server().setFault(videos_test::kPath, videos_test::answer(list));
    TikTok* feed = showFeed();
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    auto* player = qobject_cast<TikTokPlayer*>(feed->pager()->pageWidget(0));
    QVERIFY(player);
    QVERIFY(!player->dislikeButton()->isLiked());
    QVERIFY(player->likeButton()->isLiked());
    // A null name must become empty text, not the word "null", which the viewer would see on the
    // video.
    QCOMPARE(player->item().fullName, QString());
    QCOMPARE(player->item().userName, QString());
}

void TestVideos::feedKeepsUnchangedPages()
{
    QVERIFY(start(QStringLiteral("student")));
    TikTok* feed = showFeed();
    Video_Tiktok_Provider& provider = ProviderList::get<Video_Tiktok_Provider>();
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    QTRY_VERIFY(feed->pager()->pageWidget(1));
    // QPointers show both outcomes: an unchanged address means the page was kept, and null means
    // it was destroyed. A plain pointer could not tell a deleted page from a living one.
    QPointer<QWidget> first(feed->pager()->pageWidget(0));
    QPointer<QWidget> second(feed->pager()->pageWidget(1));
    const QString id = home::displayText(provider.itemAt(0), "id");
    const QString before = home::textForm(provider.itemAt(0), "user_like_status");

    // A like changes the row in place: the pages stay, the count follows.
    provider.add_comment_like(id, QStringLiteral("like"));
    QTRY_VERIFY(home::textForm(provider.itemAt(0), "user_like_status") != before);
    QCOMPARE(feed->pager()->pageWidget(0), first.data());
    QCOMPARE(feed->pager()->pageWidget(1), second.data());
    QTRY_COMPARE(qobject_cast<TikTokPlayer*>(first.data())->likeButton()->count(),
                 home::textForm(provider.itemAt(0), "total_likes").toInt());

    // A new list with another first video makes its page anew.
    Json list = videos_test::rows(2);
    // Row 1 is copied from the provider as it stands, so it equals the row already shown and its
    // page must survive, while row 0 now describes another video and needs a new page.
    list[1] = provider.itemAt(1);
    m_world->server().setFault(videos_test::kPath, videos_test::answer(list));
    // Called directly on the provider, because the feed is already open and has to react to the
    // reloaded list by itself.
    provider.firstLoad();
    QTRY_VERIFY(first.isNull());
    // The id "2" comes from rows(2), which counts down from 2, so page 0 now shows the new video.
    QCOMPARE(qobject_cast<TikTokPlayer*>(feed->pager()->pageWidget(0))->item().id, QStringLiteral("2"));
    QCOMPARE(feed->pager()->pageWidget(1), second.data());
}

void TestVideos::feedShellPageHasNoCloseButton()
{
    QVERIFY(start());
    TikTok* feed = showFeed(false);
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    QVERIFY(!feed->closeFlag());
    QVERIFY(!feed->closeButton());
    // Without the flag the button is not created at all, so there is nothing hidden that could
    // take focus.
    QVERIFY(!feed->findChild<QAbstractButton*>(QStringLiteral("tikTokCloseButton")));
    QVERIFY(!feed->findChild<PageFrame*>());
    QCOMPARE(feed->palette().color(QPalette::Window), QColor(Qt::black));
}

// ---- Pictures ---------------------------------------------------------------

void TestVideos::screens_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");

    // Two rows cover both reading directions and both themes without running all four
    // combinations.
    QTest::newRow("English") << "en" << "light";
    QTest::newRow("Arabic, dark") << "ar" << "dark";
}

void TestVideos::screens()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QVERIFY(start(QStringLiteral("student"), language, {900, 720}));
    // Set before the page is created, so the page is built in this theme from the start.
    m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
    Videos* videos = showVideos();
    QTRY_COMPARE(videos->state(), Videos::State::List);
    // The posters arrive over the network, so the picture is taken after they have settled.
    QTRY_VERIFY(hometest::picturesSettled(videos));
    // The floating button stands at the end side of the reading direction.
    QAbstractButton* fab = videos->shortVideosButton();
    // The layout is mirrored in Arabic: the end side is the left half there and the right half in
    // English.
    if (language == QLatin1String("ar"))
        QVERIFY(fab->x() < videos->width() / 2);
    else
        QVERIFY(fab->x() > videos->width() / 2);
    hometest::save(m_world->window.get(), QStringLiteral("videos-%1-%2.png").arg(language, theme));

    videos_test::tap(videos_test::posterOf(videos, 0));
    m_world->navigator->finishTransition();
    QVERIFY(qobject_cast<VideosRunPlayer*>(m_world->navigator->topPage()));
    hometest::save(m_world->window.get(), QStringLiteral("videos-player-%1-%2.png").arg(language, theme));
    QScrollBar* playerBar = m_world->navigator->topPage()->findChild<QScrollArea*>(QStringLiteral("videosPlayerArea"))->verticalScrollBar();
    // The window shows one part of the player page at a time, so a second picture is taken at the
    // lower end of the scroll range.
    playerBar->setValue(playerBar->maximum());
    hometest::save(m_world->window.get(), QStringLiteral("videos-player-end-%1-%2.png").arg(language, theme));
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();

    // The videos page stayed on the navigator's stack below the player, so the button found
    // earlier can still be tapped.
    videos_test::tap(fab);
    m_world->navigator->finishTransition();
    auto* feed = qobject_cast<TikTok*>(m_world->navigator->topPage());
    QVERIFY(feed);
    QTRY_COMPARE(feed->state(), TikTok::State::Pages);
    hometest::save(m_world->window.get(), QStringLiteral("videos-feed-%1-%2.png").arg(language, theme));
}

// The class declares Q_OBJECT inside a .cpp file, so the moc output has to be included at the end
// of this file, after the class definition it refers to.
VELMORA_TEST_MAIN(TestVideos)
#include "tst_videos.moc"
