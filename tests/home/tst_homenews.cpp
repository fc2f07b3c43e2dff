// The home page's tabs and the news list and details against the local
// school server: the tab pages come and go with their tabs (and with them
// their providers' loads), the marker sits under the selected label, the
// list pages on when less than 300 pixels are left, its language switch
// turns every card, and a tap opens the details with the row's values.

#include "HomeTestSupport.h"

#include "Home/Explore.h"
#include "Home/Home.h"
#include "Home/HomeRecords.h"
#include "Home/News.h"
#include "Home/News_details.h"
#include "Providers/Explore_Provider.h"
#include "Providers/News_Provider.h"
#include "Providers/ProviderTimings.h"
#include "Services/Viewer/GalleryWidget.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/HeroFlight.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LoadingStrip.h"
#include "Widget/NoMoreData.h"
#include "Widget/ScrollBarAdaptor.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace homenews_test {

// Requests are counted and faults are set under this one path, so a fault put on it is met by the
// same calls that pageRequests() counts.
const QString kNewsPath = QStringLiteral("API/News_show.php");

// The requests for page `page` of the news (0 is the first page).
int pageRequests(SchoolServer& server, int page)
{
    const QList<RecordedRequest> requests = server.requestsTo(kNewsPath);
    // Pages are compared as text, so a request counts for page 1 when its "_page" value reads
    // exactly "1".
    return int(std::count_if(requests.cbegin(), requests.cend(), [page](const RecordedRequest& request) {
        return request.queryValue(QStringLiteral("_page")) == QString::number(page);
    }));
}

// The news entries that exist now, by row position.
QList<QWidget*> entriesOf(QWidget* news)
{
    // findChildren() returns entries in child order, which need not be their order on screen, so
    // they are sorted by y. Hidden entries are left out. isVisible() is also false when a parent
    // is hidden, so the result is empty while the news page itself is not shown. Callers that
    // index with at(1) need at least two visible entries.
    QList<QWidget*> entries;
    for (QWidget* entry : news->findChildren<QWidget*>(QStringLiteral("newsEntry"))) {
        if (entry->isVisible())
            entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return entries;
}

QWidget* cardText(QWidget* entry)
{
    return entry->findChild<QWidget*>(QStringLiteral("newsCardText"));
}

QPushButton* translateButton(QWidget* entry)
{
    return entry->findChild<QPushButton*>(QStringLiteral("newsTranslateButton"));
}

// The sample row with that id.
Json sampleRow(hometest::World& world, const QString& id)
{
    // Returns a null Json when no row has the id; callers that need a real row check is_object()
    // first.
    for (const Json& row : world.school().data().value("news")) {
        if (home::displayText(row, "id") == id)
            return row;
    }
    return Json();
}

QByteArray rowsBody(int count)
{
    // The ids count down from the top: with 1000 rows the first has id 1000 and the last id 1.
    // thousandRowsMakeFewEntries() turns an id back into its row position by this rule, so the two
    // must change together.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id", std::to_string(count - i)},
                        {"title", "Item " + std::to_string(count - i)},
                        {"description_ar", "نص الخبر"},
                        {"description_en", "The news text"},
                        {"creationdate", "2025-12-01 07:30:00"},
                        {"image1", "news-1.jpg"}});
    }
    return json::dump(rows);
}

// Waits for the first page of News_Provider to be on screen.
bool waitForRows(News* news, int rows)
{
    // The row count must match exactly, and the bar's maximum above 0 shows that the rows have
    // been laid out and overflow the view. A list too short to scroll therefore times out here,
    // which is why the test with a single row waits in its own way. A missing list area gives
    // false without waiting.
    News_Provider& provider = ProviderList::get<News_Provider>();
    QScrollArea* area = news->findChild<QScrollArea*>(QStringLiteral("newsListArea"));
    return area && QTest::qWaitFor([&] {
        return !provider.isFirstLoadRunning() && provider.size() == rows && area->isVisible()
            && area->verticalScrollBar()->maximum() > 0;
    });
}

QScrollBar* listBar(News* news)
{
    // The area is used without a null check; the tests call this after waitForRows(), which has
    // already found it.
    return news->findChild<QScrollArea*>(QStringLiteral("newsListArea"))->verticalScrollBar();
}

using hometest::tap;

using hometest::swipe;

QList<QAbstractButton*> homeTabs(Home* home)
{
    QWidget* bar = home->findChild<QWidget*>(QStringLiteral("homeTabBar"));
    // The tests use the position in this list as the tab number, so the tab bar has to create its
    // buttons in tab order, from the explore page at 0 to the calendar at 4.
    QList<QAbstractButton*> tabs = bar->findChildren<QAbstractButton*>(QStringLiteral("homeTab"));
    return tabs;
}

// The label area the marker is sized to: the icon (20) or the label,
// whichever is wider, centred in the tab.
QRectF expectedContent(QAbstractButton* tab)
{
    // Measured here independently of the tab bar, so size and weight must match what the bar draws
    // its labels with. Example: a 52 pixel label in a 256 pixel tab that starts at x = 0 gives a
    // content area from 102 to 154. A 12 pixel label is widened to 20, and a 300 pixel label is
    // cut to 256.
    QFont font = tab->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    const qreal label = QFontMetricsF(font).horizontalAdvance(tab->text());
    const qreal width = std::min<qreal>(tab->width(), std::max<qreal>(20, label));
    // As a QRectF the cell has an exact centre: 128 for a tab 256 wide at x = 0, where
    // QRect::center() would round down to 127 and shift the expected marker.
    const QRectF cell = tab->geometry();
    return {cell.center().x() - width / 2, cell.top(), width, cell.height()};
}

} // namespace homenews_test

// Each test function calls start() for a fresh world, shows one page in it and drives that page by
// taps, swipes or scroll bar moves. Qt Test calls cleanup() after each function and data row, also
// after a failed check, so no world outlives its test. The News_Provider reached through
// ProviderList is the same one the shown page loads with, so a test can read the paging state
// directly.
class TestHomeNews : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void furtherPageOnlyNearTheEnd_data();
    void furtherPageOnlyNearTheEnd();
    void loadingStripAndEndBanner();
    void originDecidesTheBar_data();
    void originDecidesTheBar();
    void languageSwitchTurnsEveryCard_data();
    void languageSwitchTurnsEveryCard();
    void reopeningStartsInEnglish();
    void controllerHandedBackWhenShownAgain();
    void thousandRowsMakeFewEntries();
    void homeAndEndFromAnyFocus_data();
    void homeAndEndFromAnyFocus();
    void rowWithoutPictureShowsDefault_data();
    void rowWithoutPictureShowsDefault();
    void tapOpensDetailsWithRowValues();
    void detailsOfRowWithNulls();
    void detailsComments_data();
    void detailsComments();

    void homeTabPagesComeAndGo_data();
    void homeTabPagesComeAndGo();
    void newsTabLoadsAndClosesNews();
    void newsBigTabsFollowEvents();
    void markerSpansMiddleHalfOfLabel_data();
    void markerSpansMiddleHalfOfLabel();
    void languageSwitchRelabelsTabs_data();
    void languageSwitchRelabelsTabs();
    void swipeStopsAtTheEnds_data();
    void swipeStopsAtTheEnds();
    void swipeOnListMovesInnerTabs();
    void swipeOnPagersKeepsTheTab_data();
    void swipeOnPagersKeepsTheTab();
    void slideKeepsOnlyTheShownPage();

private:
    bool start(const QString& language = QStringLiteral("en"), QSize size = {1280, 720});
    News* showNews(const QString& origin = QStringLiteral("tabbar"));

    // Empty between tests; start() fills it and cleanup() resets it.
    std::unique_ptr<hometest::World> m_world;
};

bool TestHomeNews::start(const QString& language, QSize size)
{
    // make_unique builds the new world before the assignment would drop an old one, so two worlds
    // would overlap if start() ran while one was still held. The reset in cleanup() prevents that
    // between tests.
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), language, size);
    // The callers' QVERIFY(start()) can report nothing but "false", so the reason is logged here.
    if (!m_world->ready)
        qWarning("%s", qPrintable(m_world->error));
    return m_world->ready;
}

News* TestHomeNews::showNews(const QString& origin)
{
    // Needs a successful start() first, because m_world is used unchecked.
    return m_world->show(new News(origin));
}

void TestHomeNews::cleanup()
{
    // The handler registered by detailsComments() holds a reference to a local variable of that
    // function. It is removed here, before the world is torn down, so nothing can call it once
    // that variable is gone. Unregistering happens after the other tests too, where no such
    // handler was added.
    screens::unregisterScreen(QStringLiteral("Comments"));
    m_world.reset();
}

void TestHomeNews::furtherPageOnlyNearTheEnd_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("asks");

    // The rows close in on the limit: 300 pixels left must not ask for a page, 299 must. "left" is
    // the distance from the bar's value to its maximum.
    QTest::newRow("600 left") << 600 << false;
    QTest::newRow("300 left") << 300 << false;
    QTest::newRow("299 left") << 299 << true;
    QTest::newRow("at the end") << 0 << true;
}

void TestHomeNews::furtherPageOnlyNearTheEnd()
{
    QFETCH(int, left);
    QFETCH(bool, asks);
    QVERIFY(start());
    News* news = showNews();
    QVERIFY(homenews_test::waitForRows(news, 20));
    News_Provider& provider = ProviderList::get<News_Provider>();
    QScrollBar* bar = homenews_test::listBar(news);

    // With a maximum of 9000 and 299 left the bar goes to 8701. The list has to be able to scroll
    // by at least 600 pixels, since setValue() stops at the minimum and the first row would then
    // leave less than it says.
    bar->setValue(bar->maximum() - left);
    // loadMore runs on the move itself.
    QCOMPARE(provider.isLoadMoreRunning(), asks);
    // When nothing was asked, the list still has to hold its first 20 rows and no request for page
    // 1 may have reached the server.
    if (!asks) {
        QCOMPARE(homenews_test::pageRequests(m_world->server(), 1), 0);
        QCOMPARE(int(provider.size()), 20);
        return;
    }
    // Further moves while the page is on its way ask nothing more.
    bar->setValue(bar->maximum() - left / 2);
    // For the row with 299 left, these two moves aim at 149 and then 0 pixels from the end, both
    // inside the limit. A list that asked again while loading would show up below as a second
    // request for page 1 or one for page 2.
    bar->setValue(bar->maximum());
    QTRY_COMPARE(int(provider.size()), 40);
    QCOMPARE(homenews_test::pageRequests(m_world->server(), 1), 1);
    QCOMPARE(homenews_test::pageRequests(m_world->server(), 2), 0);
    // The list grew under the same view.
    QTRY_VERIFY(bar->maximum() > bar->value() + 300);
}

void TestHomeNews::loadingStripAndEndBanner()
{
    // The test has two halves: one further page with a slowed answer, to see the loading strip
    // come and go, and then repeated scrolling to the end. The bar is set to its maximum again on
    // each poll because the maximum grows with every page that arrives.
    QVERIFY(start());
    // Ten minutes is far longer than the 10 seconds the scrolling below may take, so the banner's
    // time cannot run out before the last check looks for it.
    ProviderTimings::current().endOfListBannerMs = 600000;
    News* news = showNews();
    QVERIFY(homenews_test::waitForRows(news, 20));
    News_Provider& provider = ProviderList::get<News_Provider>();
    auto* strip = news->findChild<LoadingStrip*>();
    QVERIFY(strip);
    QVERIFY(!strip->isVisible());

    // Set after the first page is in, so the single delayed answer is the one for the next page.
    // Without the 400 ms the strip could come and go between two polls of QTRY_VERIFY.
    m_world->server().setFault(homenews_test::kNewsPath, Fault{.delayMs = 400, .times = 1});
    QScrollBar* bar = homenews_test::listBar(news);
    bar->setValue(bar->maximum());
    QTRY_VERIFY(strip->isVisible());
    QTRY_COMPARE(int(provider.size()), 40);
    QTRY_VERIFY(!strip->isVisible());
    // Forty rows are not the end of the sample, so no banner may exist yet.
    QVERIFY(!news->findChild<NoMoreData*>());

    // Scrolled to its end until an empty page ends the list: the banner shows
    // under it, and every row of the sample is there.
    QTRY_VERIFY_WITH_TIMEOUT((bar->setValue(bar->maximum()), !provider.hasNextPage()), 10000);
    // The list has to end with exactly as many rows as the sample holds; a page skipped or loaded
    // twice would change the count.
    QCOMPARE(int(provider.size()), int(m_world->school().data().value("news").size()));
    QTRY_VERIFY(news->findChild<NoMoreData*>() && news->findChild<NoMoreData*>()->isVisible());
}

void TestHomeNews::originDecidesTheBar_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("language");
    // An empty title stands for "no bar expected". The last row shows that an unknown origin is
    // treated like "tabbar", whatever the interface language.
    QTest::addColumn<QString>("title");

    QTest::newRow("explore, English") << "explore" << "en" << "News List";
    QTest::newRow("explore, Arabic") << "explore" << "ar" << "قائمة الاخبار";
    QTest::newRow("tabbar") << "tabbar" << "en" << QString();
    QTest::newRow("any other origin") << "notification" << "ar" << QString();
}

void TestHomeNews::originDecidesTheBar()
{
    QFETCH(QString, origin);
    QFETCH(QString, language);
    QFETCH(QString, title);
    QVERIFY(start(language));
    News* news = showNews(origin);
    QVERIFY(homenews_test::waitForRows(news, 20));

    auto* frame = news->findChild<PageFrame*>();
    // Checks both directions at once: a frame exists exactly when the row names a title.
    QCOMPARE(frame != nullptr, !title.isEmpty());
    QCOMPARE(news->origin(), title.isEmpty() ? QStringLiteral("tabbar") : QStringLiteral("explore"));
    if (!frame)
        return;
    QCOMPARE(frame->title(), title);
    QWidget* bar = frame->appBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->mapTo(news, QPoint(0, 0)), QPoint(0, 0));
    QCOMPARE(bar->width(), news->width());
    // The list extends behind the bar; its first card starts below it.
    auto* area = news->findChild<QScrollArea*>(QStringLiteral("newsListArea"));
    QCOMPARE(area->mapTo(news, QPoint(0, 0)).y(), 0);
    const QList<QWidget*> entries = homenews_test::entriesOf(news);
    QVERIFY(!entries.isEmpty());
    // Mapped to the news page, because an entry's own y counts from its parent. With a bar 60
    // pixels high the first card has to start between 60 and 69: lower than the bar, but without a
    // visible gap.
    const int firstTop = entries.first()->mapTo(news, QPoint(0, 0)).y();
    QVERIFY(firstTop >= bar->height());
    QVERIFY(firstTop < bar->height() + 10);
}

void TestHomeNews::languageSwitchTurnsEveryCard_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("toArabic");
    QTest::addColumn<QString>("toEnglish");

    QTest::newRow("English interface") << "en" << "Translation to Arabic" << "Translation to English";
    QTest::newRow("Arabic interface") << "ar" << "ترجمة الى العربي" << "ترجمة الى الانكليزي";
}

void TestHomeNews::languageSwitchTurnsEveryCard()
{
    QFETCH(QString, language);
    QFETCH(QString, toArabic);
    QFETCH(QString, toEnglish);
    QVERIFY(start(language));
    News* news = showNews();
    QVERIFY(homenews_test::waitForRows(news, 20));

    // Compares the cards that exist now with their sample rows. The QVERIFY and QCOMPARE macros
    // return from the lambda and not from the test, so a failed check is recorded while the steps
    // after the call still run. The lambda must stay void for those returns to compile.
    const auto check = [&](bool arabic) {
        const QList<QWidget*> entries = homenews_test::entriesOf(news);
        // An empty list would pass the loop below without testing anything, and the taps further
        // down need a second entry.
        QVERIFY(entries.size() >= 3);
        QSet<QString> ids;
        for (QWidget* entry : entries)
            ids.insert(entry->property("newsId").toString());
        // Equal sizes mean that no id appears twice, so no row is shown by two entries at once.
        QCOMPARE(ids.size(), entries.size());
        for (QWidget* entry : entries) {
            const Json row = homenews_test::sampleRow(*m_world, entry->property("newsId").toString());
            QWidget* text = homenews_test::cardText(entry);
            QCOMPARE(text->property("title").toString(), home::displayText(row, "title"));
            QCOMPARE(text->property("description").toString(),
                     home::displayText(row, arabic ? "description_ar" : "description_en"));
            QCOMPARE(text->property("descriptionRightToLeft").toBool(), arabic);
            // The button names the language it leads to, so Arabic cards carry the "to English"
            // label. The label's own wording follows the interface language, while the description
            // follows the list's language.
            QCOMPARE(homenews_test::translateButton(entry)->text(), arabic ? toEnglish : toArabic);
        }
    };
    // The list starts in English under both interfaces, including the Arabic one.
    check(false);
    QCOMPARE(news->language(), QStringLiteral("en"));

    // The button under the second card turns every card.
    auto* area = news->findChild<QScrollArea*>(QStringLiteral("newsListArea"));
    // The button has to be on screen before it can be tapped, hence ensureWidgetVisible() on the
    // next line but one.
    QPushButton* second = homenews_test::translateButton(homenews_test::entriesOf(news).at(1));
    area->ensureWidgetVisible(second);
    homenews_test::tap(second);
    QCOMPARE(news->language(), QStringLiteral("ar"));
    check(true);
    // Cards made later follow the list's language.
    // The focused button scrolls away with its card; the view stays put.
    QScrollBar* bar = homenews_test::listBar(news);
    bar->setValue(bar->maximum() / 2);
    QCOMPARE(bar->value(), bar->maximum() / 2);
    check(true);

    // The entries are looked up again because those from before the scroll may be gone, and
    // "second" with them.
    QPushButton* later = homenews_test::translateButton(homenews_test::entriesOf(news).at(1));
    area->ensureWidgetVisible(later);
    homenews_test::tap(later);
    QCOMPARE(news->language(), QStringLiteral("en"));
    check(false);
}

void TestHomeNews::reopeningStartsInEnglish()
{
    QVERIFY(start(QStringLiteral("ar")));
    // A plain page underneath gives the navigator something to return to when the news page is
    // popped.
    m_world->show(new QWidget);
    auto* first = new News(QStringLiteral("explore"));
    m_world->navigator->push(SlideRightRoute(first));
    m_world->navigator->finishTransition();
    QVERIFY(homenews_test::waitForRows(first, 20));
    homenews_test::tap(homenews_test::translateButton(homenews_test::entriesOf(first).at(0)));
    QCOMPARE(first->language(), QStringLiteral("ar"));

    // The QPointer turns null when the page is deleted. The check below polls for it, as the
    // deletion may come some event loop turns after the pop.
    QPointer<News> gone(first);
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(gone.isNull());
    // Closing detached the list from the provider.
    QVERIFY(!ProviderList::get<News_Provider>().isLoadMoreAttached());

    auto* second = new News(QStringLiteral("explore"));
    m_world->navigator->push(SlideRightRoute(second));
    m_world->navigator->finishTransition();
    QVERIFY(homenews_test::waitForRows(second, 20));
    // The first list was switched to Arabic, so a language kept anywhere outside the page would
    // show up here.
    QCOMPARE(second->language(), QStringLiteral("en"));
    for (QWidget* entry : homenews_test::entriesOf(second)) {
        const Json row = homenews_test::sampleRow(*m_world, entry->property("newsId").toString());
        QCOMPARE(homenews_test::cardText(entry)->property("description").toString(),
                 home::displayText(row, "description_en"));
        // The interface is still Arabic, so the button reads in Arabic although it sits under an
        // English description.
        QCOMPARE(homenews_test::translateButton(entry)->text(), QStringLiteral("ترجمة الى العربي"));
    }
}

void TestHomeNews::controllerHandedBackWhenShownAgain()
{
    QVERIFY(start());
    News* below = showNews(QStringLiteral("explore"));
    QVERIFY(homenews_test::waitForRows(below, 20));
    News_Provider& provider = ProviderList::get<News_Provider>();
    auto* belowAdaptor = below->findChild<ScrollBarAdaptor*>();
    QVERIFY(belowAdaptor);
    // The provider holds one controller at a time, and it decides which list's scrolling loads
    // further pages. This test follows it from the lower page to the upper one and back.
    QCOMPARE(provider.controller(), belowAdaptor->controller());

    auto* above = new News(QStringLiteral("explore"));
    m_world->navigator->push(SlideRightRoute(above));
    m_world->navigator->finishTransition();
    // Pushing a second news page moves the controller to that page at once, while the lower page
    // still exists.
    QCOMPARE(provider.controller(), above->findChild<ScrollBarAdaptor*>()->controller());

    QVERIFY(homenews_test::waitForRows(above, 20));
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(below->isVisible());
    // It must be the lower page's own controller again. If the provider kept the popped page's
    // controller, scrolling the visible list would load nothing more.
    QCOMPARE(provider.controller(), belowAdaptor->controller());
    QVERIFY(provider.isLoadMoreAttached());
    // The list below stays on screen while its first page comes again, and
    // then pages on when scrolled to its end.
    QCOMPARE(homenews_test::entriesOf(below).isEmpty(), false);
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QScrollBar* bar = homenews_test::listBar(below);
    // As in the paging test, the load starts during setValue(), so it can be checked without
    // waiting. 40 rows are the reloaded first page plus one more.
    bar->setValue(bar->maximum());
    QVERIFY(provider.isLoadMoreRunning());
    QTRY_COMPARE(int(provider.size()), 40);
}

void TestHomeNews::thousandRowsMakeFewEntries()
{
    QVERIFY(start());
    // One answer carries all 1000 rows, so the list is long without paging. The fault is set
    // before the page is shown because the first load has to meet it.
    m_world->server().setFault(homenews_test::kNewsPath,
                               Fault{.status = 200, .body = homenews_test::rowsBody(1000), .times = 1});
    News* news = showNews();
    QVERIFY(homenews_test::waitForRows(news, 1000));

    // Counts hidden entries too, unlike entriesOf(), so entries that were merely hidden instead of
    // removed would break the limit of 8.
    const auto existing = [news] { return int(news->findChildren<QWidget*>(QStringLiteral("newsEntry")).size()); };
    QVERIFY(existing() > 0);
    QVERIFY2(existing() <= 8, qPrintable(QString::number(existing())));

    // Half way down: the entries there, and still only a handful.
    QScrollBar* bar = homenews_test::listBar(news);
    bar->setValue(bar->maximum() / 2);
    // Polled, as entries that scrolled out may be removed a little after the move.
    QTRY_VERIFY(existing() <= 8);
    const QList<QWidget*> entries = homenews_test::entriesOf(news);
    QVERIFY(!entries.isEmpty());
    QScrollArea* area = news->findChild<QScrollArea*>(QStringLiteral("newsListArea"));
    // The part of the content now in view, in the content's coordinates: its top is the bar's
    // value. Entry geometry uses the same coordinates, so the two can be intersected directly.
    // This catches a list that keeps a few entries but leaves them at the wrong height.
    const QRect viewport(QPoint(0, bar->value()), area->viewport()->size());
    QVERIFY(std::any_of(entries.cbegin(), entries.cend(),
                        [&](QWidget* entry) { return entry->geometry().intersects(viewport); }));
    for (QWidget* entry : entries) {
        // Row i of 1000 holds id 1000 - i.
        const int row = 1000 - entry->property("newsId").toInt();
        // The rows have the same text and so about the same height. The entry with id 500 is row
        // 500; at a height of 400 it should stand near y = 200000. Being off by less than one
        // height is accepted, which leaves room for padding above the first card.
        QVERIFY(std::abs(entry->y() - row * (entries.first()->height())) < entries.first()->height());
    }
}

void TestHomeNews::homeAndEndFromAnyFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the list") << QStringLiteral("list");
    QTest::newRow("an entry") << QStringLiteral("entry");
}

// Before: Home and End did nothing in the list, whatever had the focus.
void TestHomeNews::homeAndEndFromAnyFocus()
{
    QFETCH(QString, focus);
    QVERIFY(start());
    m_world->server().setFault(homenews_test::kNewsPath,
                               Fault{.status = 200, .body = homenews_test::rowsBody(1000), .times = 1});
    News* news = showNews();
    QVERIFY(homenews_test::waitForRows(news, 1000));
    auto* area = news->findChild<QScrollArea*>(QStringLiteral("newsListArea"));
    // value(0) gives a null pointer for an empty list where at(0) would abort, so the check below
    // can report it.
    QWidget* place = focus == QLatin1String("list") ? static_cast<QWidget*>(area)
                                                     : homenews_test::entriesOf(news).value(0);
    QVERIFY(place);
    // The result is a description of what went wrong; an empty text means both keys worked.
    const QString fault = hometest::endsByKeys(place, homenews_test::listBar(news));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestHomeNews::rowWithoutPictureShowsDefault_data()
{
    QTest::addColumn<QByteArray>("row");

    // Three ways for a row to have no picture: the key is missing, its text is empty, or its value
    // is null. The default picture has to appear for all three, on the card and in the details.
    QTest::newRow("no image1") << QByteArray(R"({"id":"13","title":"t","description_ar":"ع","description_en":"e",)"
                                             R"("creationdate":"2025-12-01 07:30:00"})");
    QTest::newRow("empty image1") << QByteArray(R"({"id":"13","title":"t","description_ar":"ع","description_en":"e",)"
                                                R"("creationdate":"2025-12-01 07:30:00","image1":""})");
    QTest::newRow("null image1") << QByteArray(R"({"id":"13","title":"t","description_ar":"ع","description_en":"e",)"
                                               R"("creationdate":"2025-12-01 07:30:00","image1":null})");
}

void TestHomeNews::rowWithoutPictureShowsDefault()
{
    QFETCH(QByteArray, row);
    QVERIFY(start());
    // The server answers with a list of rows, so the single object is wrapped in brackets.
    m_world->server().setFault(homenews_test::kNewsPath,
                               Fault{.status = 200, .body = QByteArray("[" + row + "]"), .times = 1});
    News* news = showNews();
    News_Provider& provider = ProviderList::get<News_Provider>();
    // waitForRows() does not fit here, since one card may leave the list with nothing to scroll.
    QTRY_VERIFY(!provider.isFirstLoadRunning() && provider.size() == 1);
    QTRY_COMPARE(homenews_test::entriesOf(news).size(), 1);
    QWidget* entry = homenews_test::entriesOf(news).first();
    // The default picture lies under uploads/Events, also for news, whereas a row's own picture is
    // taken from uploads/News.
    const QString fallback = m_world->school().url(QStringLiteral("uploads/Events/0.jpg"));
    auto* picture = entry->findChild<CachedNetworkImage*>(QStringLiteral("newsPicture"));
    QCOMPARE(picture->url(), fallback);
    // Reaching Ready shows that the default address really delivers a picture, beyond merely being
    // set.
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);

    homenews_test::tap(entry, QPoint(200, 200));
    QTRY_COMPARE(m_world->navigator->depth(), 2);
    auto* details = qobject_cast<News_details*>(m_world->navigator->topPage());
    QVERIFY(details);
    QCOMPARE(details->imageUrl(), fallback);
}

void TestHomeNews::tapOpensDetailsWithRowValues()
{
    QVERIFY(start());
    News* news = showNews();
    QVERIFY(homenews_test::waitForRows(news, 20));
    QWidget* entry = homenews_test::entriesOf(news).at(1);
    const Json row = homenews_test::sampleRow(*m_world, entry->property("newsId").toString());
    // sampleRow() returns null for an unknown id, and the comparisons below would then match empty
    // texts with empty texts.
    QVERIFY(row.is_object());

    // The button switches the language and opens nothing.
    homenews_test::tap(homenews_test::translateButton(entry));
    // This tap turned the list to Arabic. The details opened next still have to carry both
    // descriptions, independent of the list's language.
    QCOMPARE(m_world->navigator->depth(), 1);

    homenews_test::tap(entry, QPoint(120, 150));
    QTRY_COMPARE(m_world->navigator->depth(), 2);
    m_world->navigator->finishTransition();
    auto* details = qobject_cast<News_details*>(m_world->navigator->topPage());
    QVERIFY(details);
    QCOMPARE(details->newsId(), home::displayText(row, "id"));
    QCOMPARE(details->title(), home::displayText(row, "title"));
    QCOMPARE(details->descriptionEn(), home::displayText(row, "description_en"));
    QCOMPARE(details->descriptionAr(), home::displayText(row, "description_ar"));
    QCOMPARE(details->timeAgo(), home::relativeTime(row, "creationdate"));
    // Guards the comparison above, which would also hold if both sides were empty.
    QVERIFY(!details->timeAgo().isEmpty());
    QCOMPARE(details->imageUrl(),
             m_world->school().url(QStringLiteral("uploads/News/") + home::displayText(row, "image1")));
    // Both pictures carry the same tag, so the card's picture flies in.
    QCOMPARE(hero::tagOf(details->picture()), QStringLiteral("news_") + details->newsId());
    QCOMPARE(hero::tagOf(entry->findChild<CachedNetworkImage*>(QStringLiteral("newsPicture"))),
             hero::tagOf(details->picture()));
    auto* headline = details->findChild<QWidget*>(QStringLiteral("newsDetailsHeadline"));
    auto* english = details->findChild<QWidget*>(QStringLiteral("newsDetailsEnglish"));
    auto* arabic = details->findChild<QWidget*>(QStringLiteral("newsDetailsArabic"));
    QCOMPARE(headline->property("text").toString(), details->title());
    QCOMPARE(english->property("text").toString(), details->descriptionEn());
    // Each text block has a fixed direction: the interface is English here, yet the Arabic block
    // must still run from the right.
    QCOMPARE(english->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(arabic->property("text").toString(), details->descriptionAr());
    QCOMPARE(arabic->layoutDirection(), Qt::RightToLeft);

    // The full-screen mark opens the viewer on the same address.
    auto* mark = details->findChild<QAbstractButton*>(QStringLiteral("newsDetailsFullScreen"));
    QVERIFY(mark);
    mark->click();
    QTRY_COMPARE(m_world->navigator->depth(), 3);
    auto* viewer = qobject_cast<GalleryWidget*>(m_world->navigator->topPage());
    QVERIFY(viewer);
    // The viewer has to get the full address the details page shows, not the bare file name from
    // the row.
    QCOMPARE(viewer->url(), details->imageUrl());
}

void TestHomeNews::detailsOfRowWithNulls()
{
    QVERIFY(start());
    auto* base = m_world->show(new QWidget);
    // Every field is null, so each must become an empty text rather than the word "null" or an
    // error. QCOMPARE treats a null QString and an empty one as equal.
    const Json row = Json::parse(R"({"id":null,"title":null,"description_en":null,"description_ar":null,)"
                                 R"("creationdate":null,"image1":null})");
    News_details::open(base, row);
    m_world->navigator->finishTransition();
    auto* details = qobject_cast<News_details*>(m_world->navigator->topPage());
    QVERIFY(details);
    QCOMPARE(details->newsId(), QString());
    QCOMPARE(details->title(), QString());
    QCOMPARE(details->descriptionEn(), QString());
    QCOMPARE(details->descriptionAr(), QString());
    QCOMPARE(details->timeAgo(), QString());
    QCOMPARE(details->imageUrl(), m_world->school().url(QStringLiteral("uploads/Events/0.jpg")));
}

void TestHomeNews::detailsComments_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("standIn");

    QTest::newRow("comments screen") << true << "en" << QString();
    QTest::newRow("stand-in, English") << false << "en" << Languages::of(QStringLiteral("en")).notAvailableNow();
    QTest::newRow("stand-in, Arabic") << false << "ar" << Languages::of(QStringLiteral("ar")).notAvailableNow();
}

void TestHomeNews::detailsComments()
{
    QFETCH(bool, registered);
    QFETCH(QString, language);
    QFETCH(QString, standIn);
    QVERIFY(start(language, QSize(800, 700)));
    QVariantMap given;
    if (registered) {
        // Registered before the details page is built, so that the page finds it for its comments
        // box. The handler keeps the arguments it was given for the checks below, and returns a
        // label with a known name that can be found inside the box.
        screens::registerScreen(QStringLiteral("Comments"), [&given](const QVariantMap& arguments) {
            given = arguments;
            auto* screen = new QLabel(QStringLiteral("comments"));
            screen->setObjectName(QStringLiteral("fakeComments"));
            return screen;
        });
    }
    // A long text grows the card; the box keeps its height.
    const QString longText = QStringLiteral("A paragraph of the news. ").repeated(120);
    // The text repeats 25 characters 120 times, 3000 in all, enough to make the page taller than
    // the 700 pixel window.
    auto* details = m_world->show(new News_details(QStringLiteral("42"), QStringLiteral("Title"), longText,
                                                   QStringLiteral("نص"), QStringLiteral("2 days ago"),
                                                   m_world->school().url(QStringLiteral("uploads/News/news-1.jpg"))));
    QWidget* box = details->commentsBox();
    QVERIFY(box);
    QTRY_COMPARE(box->height(), News_details::kCommentsHeight);
    auto* area = details->findChild<QScrollArea*>(QStringLiteral("newsDetailsArea"));
    // The page scrolls as a whole, which shows that the long text was not squeezed to fit.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);

    if (registered) {
        // The comments screen learns which item it belongs to from these arguments: the news id
        // given above, the type and the author.
        QCOMPARE(given.value(QStringLiteral("id")).toString(), QStringLiteral("42"));
        QCOMPARE(given.value(QStringLiteral("type")).toString(), QStringLiteral("News"));
        QCOMPARE(given.value(QStringLiteral("author")).toString(), QStringLiteral("0"));
        auto* fake = box->findChild<QLabel*>(QStringLiteral("fakeComments"));
        QVERIFY(fake);
        QVERIFY(fake->isVisible());
        return;
    }
    auto* state = box->findChild<StateView*>();
    QVERIFY(state);
    QCOMPARE(state->state(), StateView::Empty);
    QCOMPARE(state->messageLabel()->text(), standIn);
}

void TestHomeNews::homeTabPagesComeAndGo_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");

    // Tab 0 has no row because the home page opens on it; the test returns to it at the end.
    QTest::newRow("news") << 1 << "News_Big";
    QTest::newRow("gallery") << 2 << "Gallery";
    QTest::newRow("library") << 3 << "Library_Book";
    QTest::newRow("calendar") << 4 << "Calender";
}

void TestHomeNews::homeTabPagesComeAndGo()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    QVERIFY(start());
    auto* home = m_world->show(new Home);
    QCOMPARE(home->currentIndex(), 0);
    // Held by QPointer so that its deletion can be seen after the switch.
    QPointer<QWidget> explore = home->currentPage();
    QVERIFY(explore);
    // Pages are told apart by their class name, which saves including the header of each page.
    QCOMPARE(explore->metaObject()->className(), "Explore");

    QSignalSpy changed(home, &Home::currentChanged);
    homenews_test::tap(homenews_test::homeTabs(home).at(tab));
    // Counted without waiting: the change of tab is complete when the tap returns, and it is
    // announced once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), tab);
    QCOMPARE(home->currentIndex(), tab);
    QCOMPARE(QString::fromLatin1(home->currentPage()->metaObject()->className()), page);
    // The explore page went with its tab; only the shown page exists.
    QVERIFY(explore.isNull());
    // Looks for a second explore page under the home page, which the QPointer to the first one
    // would not reveal.
    QVERIFY(home->findChildren<Explore*>().isEmpty());
    QPointer<QWidget> shown = home->currentPage();

    homenews_test::tap(homenews_test::homeTabs(home).at(0));
    QCOMPARE(home->currentIndex(), 0);
    QVERIFY(shown.isNull());
    // Going back builds a new explore page, as the first one was deleted above.
    QCOMPARE(home->findChildren<Explore*>().size(), 1);
}

void TestHomeNews::newsTabLoadsAndClosesNews()
{
    QVERIFY(start());
    auto* home = m_world->show(new Home);
    News_Provider& provider = ProviderList::get<News_Provider>();
    // Showing the home page must not load the news list; its first request belongs to the news
    // tab.
    QCOMPARE(homenews_test::pageRequests(m_world->server(), 0), 0);

    homenews_test::tap(homenews_test::homeTabs(home).at(1));
    auto* big = qobject_cast<News_Big*>(home->currentPage());
    QVERIFY(big);
    auto* news = qobject_cast<News*>(big->currentPage());
    QVERIFY(news);
    QCOMPARE(news->origin(), QStringLiteral("tabbar"));
    QVERIFY(!news->findChild<PageFrame*>());
    QVERIFY(homenews_test::waitForRows(news, 20));
    QCOMPARE(homenews_test::pageRequests(m_world->server(), 0), 1);
    QVERIFY(provider.isLoadMoreAttached());

    QPointer<News> gone(news);
    homenews_test::tap(homenews_test::homeTabs(home).at(2));
    // Checked without polling, so the page has to be deleted during the switch itself and not by a
    // later event loop turn.
    QVERIFY(gone.isNull());
    // Closed once: the paging is reset and the list detached; nothing more
    // was asked.
    QVERIFY(!provider.isLoadMoreAttached());
    // After closing, the provider is back in its starting state, which reads as "first load
    // running" with page 0 although nothing is being fetched. The unchanged request count below
    // confirms that no load was started.
    QVERIFY(provider.isFirstLoadRunning());
    QCOMPARE(provider.page(), 0);
    QCOMPARE(homenews_test::pageRequests(m_world->server(), 0), 1);
}

void TestHomeNews::newsBigTabsFollowEvents()
{
    QVERIFY(start(QStringLiteral("ar")));
    auto* big = m_world->show(new News_Big);
    QVERIFY(qobject_cast<News*>(big->currentPage()));
    auto* tabs = big->findChild<QWidget*>(QStringLiteral("newsBigTabBar"));
    const QList<QAbstractButton*> buttons = tabs->findChildren<QAbstractButton*>(QStringLiteral("textTab"));
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("ألأخبار"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("ألاحداث"));
    // The events are not asked for until their tab is opened; the same count has to be 1 after the
    // tap.
    QCOMPARE(m_world->server().requestsTo(QStringLiteral("API/Events_show.php")).size(), 0);

    QPointer<QWidget> news = big->currentPage();
    homenews_test::tap(buttons.at(1));
    QCOMPARE(big->currentIndex(), 1);
    QCOMPARE(big->currentPage()->metaObject()->className(), "Event");
    QVERIFY(news.isNull());
    QVERIFY(!ProviderList::get<News_Provider>().isLoadMoreAttached());
    QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Events_show.php")).size(), 1);

    m_world->setLanguage(QStringLiteral("en"));
    // The same button objects take the new texts, so the pointers from before the language change
    // stay valid. The selected tab must not move either.
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("News"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("Events"));
    QCOMPARE(big->currentIndex(), 1);
}

void TestHomeNews::markerSpansMiddleHalfOfLabel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("tab");

    // Makes one row for each language and tab, with names such as "ar, tab 3".
    for (const char* language : {"en", "ar"}) {
        for (int tab = 0; tab < Home::kTabCount; ++tab)
            QTest::addRow("%s, tab %d", language, tab) << QString::fromLatin1(language) << tab;
    }
}

void TestHomeNews::markerSpansMiddleHalfOfLabel()
{
    QFETCH(QString, language);
    QFETCH(int, tab);
    QVERIFY(start(language));
    auto* home = m_world->show(new Home);
    auto* bar = home->findChild<QWidget*>(QStringLiteral("homeTabBar"));
    QCOMPARE(bar->height(), Home::kTabBarHeight);
    home->setCurrentIndex(tab);
    QAbstractButton* selected = homenews_test::homeTabs(home).at(tab);
    QCOMPARE(selected->height(), 56);
    // Whole-number division: a 1280 pixel bar gives five tabs of 256.
    QCOMPARE(selected->width(), bar->width() / Home::kTabCount);
    // Arabic tabs run from the right.
    const bool onTheRight = selected->geometry().center().x() > bar->width() / 2 + 1;
    // Tab 2 is the middle one and counts as neither side. In a 1280 pixel bar, English tab 3
    // covers 768 to 1023, so its centre 895 lies right of 641; tab 2 has its centre at 639 and
    // does not. The extra pixel above absorbs rounding.
    QCOMPARE(onTheRight, language == QLatin1String("ar") ? tab < 2 : tab > 2);

    const QRectF content = homenews_test::expectedContent(selected);
    // If the content filled the tab, a marker sized to the tab would pass as well, and the test
    // could not tell the two apart.
    QVERIFY(content.width() < selected->width());
    const QLineF line = bar->property("markerLine").toLineF();
    // The line runs from one quarter to three quarters of the content. For content from 102 to
    // 154, 52 wide, that is 115 to 141. Its height is one pixel above the content's bottom edge,
    // so 55 for a tab 56 high at y = 0.
    QVERIFY(qAbs(line.x1() - (content.left() + content.width() / 4)) < 0.01);
    QVERIFY(qAbs(line.x2() - (content.left() + content.width() * 3 / 4)) < 0.01);
    QVERIFY(qAbs(line.y1() - (content.bottom() - 1)) < 0.01);
    QCOMPARE(line.y1(), line.y2());
    const QRectF area = bar->property("markerArea").toRectF();
    QCOMPARE(area, content);
}

void TestHomeNews::languageSwitchRelabelsTabs_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("to Arabic") << "en" << "ar"
                               << QStringList{QStringLiteral("الرئيسية"), QStringLiteral("ألأخبار"),
                                              QStringLiteral("الوسائط"), QStringLiteral("المكتبة"),
                                              QStringLiteral("التقويم")};
    QTest::newRow("to English") << "ar" << "en"
                                << QStringList{QStringLiteral("Home"), QStringLiteral("News"),
                                               QStringLiteral("Gallery"), QStringLiteral("Library"),
                                               QStringLiteral("Calendar")};
}

void TestHomeNews::languageSwitchRelabelsTabs()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, labels);
    QVERIFY(start(from));
    auto* home = m_world->show(new Home);
    home->setCurrentIndex(3);
    // If the language switch rebuilt the page, this pointer would turn null and the comparison at
    // the end would fail.
    QPointer<QWidget> page = home->currentPage();
    const QList<QAbstractButton*> tabs = homenews_test::homeTabs(home);
    // Makes sure the labels really differ before the switch, otherwise the test could pass without
    // any change.
    QVERIFY(tabs.at(0)->text() != labels.at(0));

    m_world->setLanguage(to);
    QStringList shown;
    for (QAbstractButton* tab : tabs)
        shown.append(tab->text());
    QCOMPARE(shown, labels);
    QCOMPARE(home->currentIndex(), 3);
    QVERIFY(tabs.at(3)->property("selected").toBool());
    QVERIFY(!tabs.at(0)->property("selected").toBool());
    // The page stays; the marker follows the new label.
    QCOMPARE(home->currentPage(), page.data());
    auto* bar = home->findChild<QWidget*>(QStringLiteral("homeTabBar"));
    // The area is computed from the button's new text, so a marker still sized to the old label
    // would not match.
    QCOMPARE(bar->property("markerArea").toRectF(), homenews_test::expectedContent(tabs.at(3)));
}

void TestHomeNews::swipeStopsAtTheEnds_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("forwardIsLeftwards");

    // Tabs run from the right in Arabic, so the drag that leads to the next tab is mirrored.
    QTest::newRow("English") << "en" << true;
    QTest::newRow("Arabic") << "ar" << false;
}

void TestHomeNews::swipeStopsAtTheEnds()
{
    QFETCH(QString, language);
    QFETCH(bool, forwardIsLeftwards);
    QVERIFY(start(language));
    auto* home = m_world->show(new Home);
    home->setCurrentIndex(Home::kTabCount - 1);
    QSignalSpy changed(home, &Home::currentChanged);

    // Past the calendar there is nothing.
    homenews_test::swipe(home->currentPage(), forwardIsLeftwards);
    // Nothing is supposed to happen, so there is no change to poll for: a QTRY check would pass at
    // once. Two rounds of events give a queued tab change the time to arrive before the index is
    // compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(home->currentIndex(), Home::kTabCount - 1);
    QCOMPARE(changed.count(), 0);

    // Back one tab, then from the first tab backwards: nothing again.
    homenews_test::swipe(home->currentPage(), !forwardIsLeftwards);
    QTRY_COMPARE(home->currentIndex(), Home::kTabCount - 2);
    QCOMPARE(changed.count(), 1);
    home->setCurrentIndex(0);
    // Setting the index from code sends the signal as well, which brings the count from 1 to 2.
    QCOMPARE(changed.count(), 2);
    homenews_test::swipe(home->currentPage(), !forwardIsLeftwards);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(home->currentIndex(), 0);
    // The same drag the other way does change the tab, which shows that the drag before it was
    // ignored because of the end and not because the swipe missed.
    homenews_test::swipe(home->currentPage(), forwardIsLeftwards);
    QTRY_COMPARE(home->currentIndex(), 1);
}

void TestHomeNews::swipeOnListMovesInnerTabs()
{
    QVERIFY(start());
    auto* home = m_world->show(new Home);
    home->setCurrentIndex(1);
    auto* big = qobject_cast<News_Big*>(home->currentPage());
    QVERIFY(big);
    auto* news = qobject_cast<News*>(big->currentPage());
    QVERIFY(homenews_test::waitForRows(news, 20));
    QSignalSpy homeChanged(home, &Home::currentChanged);

    // The drag starts on a card of the list, which scrolls by dragging too.
    homenews_test::swipe(news, true);
    QTRY_COMPARE(big->currentIndex(), 1);
    QCOMPARE(home->currentIndex(), 1);
    QCOMPARE(homeChanged.count(), 0);
    // No card was opened by the drag.
    QCOMPARE(m_world->navigator->depth(), 1);
}

void TestHomeNews::swipeOnPagersKeepsTheTab_data()
{
    QTest::addColumn<QString>("pager");
    QTest::newRow("news carousel") << QStringLiteral("newsPager");
    QTest::newRow("slider") << QStringLiteral("sliderPager");
}

// The explore page's carousel and slider turn their own pages on a sideways
// drag; the home tabs stay where they are.
void TestHomeNews::swipeOnPagersKeepsTheTab()
{
    QFETCH(QString, pager);
    QVERIFY(start());
    auto* home = m_world->show(new Home);
    QSignalSpy homeChanged(home, &Home::currentChanged);
    // Assigned inside the polled condition below, so each round looks the pager up anew until it
    // is visible and wide enough to drag across.
    QWidget* target = nullptr;
    // The explore answers in (a later one would build the carousel anew) and shown.
    QTRY_VERIFY_WITH_TIMEOUT(!ProviderList::get<Explore_Provider>().isReading() && hometest::homeBuilt()
                                 && (target = home->findChild<QWidget*>(pager)) != nullptr && target->isVisible()
                                 && target->width() > 100,
                             10000);
    auto* area = home->currentPage()->findChild<QScrollArea*>();
    QVERIFY(area);
    // The pager may lie below the visible part of the page, and the drag needs it on screen.
    area->ensureWidgetVisible(target, 0, 0);
    QApplication::processEvents();
    QPointer<QWidget> dragged(target);
    // The home page is on tab 0, so in English the leftward drag is the one that could move it to
    // tab 1. The rightward drag has no tab to go to, but must not disturb the pager either.
    for (const bool leftwards : {true, false}) {
        homenews_test::swipe(dragged, leftwards);
        QApplication::processEvents();
        QCOMPARE(home->currentIndex(), 0);
        QCOMPARE(homeChanged.count(), 0);
        // The pager must survive the drag; if it was rebuilt meanwhile, the second drag would have
        // no target.
        QVERIFY(dragged);
    }
}

void TestHomeNews::slideKeepsOnlyTheShownPage()
{
    QVERIFY(start());
    auto* home = m_world->show(new Home);
    // The slide can be watched only while animations take time, so they are turned on here, after
    // the home page is shown.
    animation::setDurationScale(1.0);
    auto* pages = home->findChild<QWidget*>(QStringLiteral("tabPages"));
    QPointer<QWidget> explore = home->currentPage();

    homenews_test::tap(homenews_test::homeTabs(home).at(2));
    // The explore page went at once; the new page slides in from the end of
    // the line while a picture of the old one slides out.
    QVERIFY(explore.isNull());
    QWidget* shown = home->currentPage();
    QVERIFY(shown);
    // Right after the tap the page still stands to the right of its place, which is the end side
    // in English.
    QVERIFY(shown->x() > 0);
    QTRY_COMPARE(shown->geometry(), pages->rect());
    // One direct child left means that the picture of the old page is removed once the slide is
    // over.
    QCOMPARE(pages->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    // Back to no duration, since other tests check the result of a tab change directly after the
    // tap.
    animation::setDurationScale(0.0);
}

// The test class is declared in this source file, so the generated moc code has to be included
// after it; without that include the program does not link.
VELMORA_TEST_MAIN(TestHomeNews)
#include "tst_homenews.moc"
