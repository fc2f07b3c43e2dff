// Pictures of the home pages against the local school server, saved as test
// artifacts: the explore page in Arabic and English, the news list and the
// event details. The checks are on placement and order, not on pixels.

#include "HomeTestSupport.h"
#include "TestMain.h"

#include "Home/Event.h"
#include "Home/Event_details.h"
#include "Home/News_details.h"
#include "Home/Explore.h"
#include "Home/Home.h"
#include "Home/HomeRecords.h"
#include "Home/News.h"
#include "Home/buildNews.h"
#include "Home/buildNewsPanal.h"
#include "Providers/Explore_Provider.h"
#include "Widget/CachedNetworkImage.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

namespace homeshots_test {

using hometest::artifactsDir;
using hometest::picturesSettled;
using hometest::save;

// mapTo() walks up the parent chain, so ancestor must be a parent of widget at some level. Two
// rectangles taken against the same ancestor can be compared directly, wherever the window happens
// to stand on the screen.
QRect in(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace homeshots_test

using namespace homeshots_test;

class TestHomeScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Runs after each data row, also when a check has returned early. Assigning a new World to
    // m_world builds it before the old one is destroyed, so without this reset two worlds would
    // exist side by side for a moment.
    void cleanup() { m_world.reset(); }
    void explore_data();
    void explore();
    void newsList();
    void eventDetails();
    void newsDetails();
    void eventsGrid();

private:
    std::unique_ptr<hometest::World> m_world;
};

void TestHomeScreenshots::explore_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("arabic") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("english") << QStringLiteral("en") << QStringLiteral("light");
    QTest::newRow("arabic-dark") << QStringLiteral("ar") << QStringLiteral("dark");
}

void TestHomeScreenshots::explore()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), language);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Set before Home is constructed, so the page is built under the theme of this row rather than
    // switched to it later.
    m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
    auto* home = m_world->show(new Home);
    Explore* explore = nullptr;
    // The assignment sits inside the retried expression: each attempt searches again, and explore
    // keeps the result of the last one.
    QTRY_VERIFY((explore = home->findChild<Explore*>()) != nullptr);

    auto& provider = ProviderList::get<Explore_Provider>();
    // The ticker, the advertisements, the news and the events load separately, each with its own
    // flag. The comparison of cards with provider rows below needs them settled, and ten seconds
    // replace the macro's default of five.
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isTickerLoading() && !provider.isAdsLoading() && !provider.isNewsLoading()
                                 && !provider.isEventsLoading(),
                             10000);
    QTRY_VERIFY(hometest::homeBuilt());
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(home), 10000);

    // The ticker: badge at the reading start, live dot at the end.
    NewsPanel* panel = explore->newsPanel();
    QVERIFY(panel->isVisible());
    const QRect badge = in(panel->badge(), panel);
    const QRect dot = in(panel->liveDot(), panel);
    // Only the order of the two left edges is compared, so other fonts or paddings do not break
    // the check. The same two widgets must swap sides between the languages.
    if (language == QLatin1String("ar"))
        QVERIFY2(badge.left() > dot.left(), "the badge opens the ticker on the right in Arabic");
    else
        QVERIFY2(badge.left() < dot.left(), "the badge opens the ticker on the left in English");

    // The carousel: the server's first news row is the front card, drawn
    // last and furthest right; the rows behind it recede to the left.
    const QList<QWidget*> cards = explore->newsCarousel()->cards();
    const QList<Json>& news = provider.exploreNews();
    QCOMPARE(cards.size(), news.size());
    // The checks below read the last card and the one before it. With a single card, size() - 2
    // would be -1, outside the list.
    QVERIFY(cards.size() >= 2);
    QCOMPARE(cards.last()->objectName(), QStringLiteral("news_card_") + json::field(news.first(), "id"));
    QVERIFY(cards.last()->x() > cards.at(cards.size() - 2)->x());

    save(m_world->window.get(), QStringLiteral("home-explore-%1-%2.png").arg(language, theme));
    // Further down: the news carousel and the events grid.
    QScrollBar* bar = explore->scrollArea()->verticalScrollBar();
    // The header's y within the scrolled content is also the bar value that brings it to the top
    // edge. Taking off 8 leaves a narrow gap above it: a header at y 600 gives 592. The bar clamps
    // the value if the content ends earlier.
    bar->setValue(explore->newsHeader()->mapTo(explore->scrollArea()->widget(), QPoint(0, 0)).y() - 8);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(home), 10000);
    save(m_world->window.get(), QStringLiteral("home-explore-%1-%2-lower.png").arg(language, theme));
}

void TestHomeScreenshots::newsList()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    auto* news = m_world->show(new News(QStringLiteral("explore")));
    // Rows come first, then their pictures: before an entry exists there is no entry picture to
    // wait for.
    QTRY_VERIFY_WITH_TIMEOUT(!news->findChildren<QWidget*>(QStringLiteral("newsEntry")).isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(news), 10000);
    save(m_world->window.get(), QStringLiteral("home-news-list.png"));
}

void TestHomeScreenshots::eventDetails()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("en"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const Json& events = m_world->school().data().value("events");
    QVERIFY(events.is_array() && !events.empty());
    // An event with an album and a real poster.
    Json row;
    // There is no break, so the last row with this id would win. If none matches, row stays a
    // default Json, which is not an object, and the check after the loop stops the test before the
    // page is built.
    for (const Json& event : events) {
        if (json::field(event, "id") == QLatin1String("30"))
            row = event;
    }
    QVERIFY(row.is_object());
    auto* details = m_world->show(new Event_details(Event_details::argsFor(row, home::eventPosterUrl(row))));
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(details), 10000);
    save(m_world->window.get(), QStringLiteral("home-event-details.png"));
}

void TestHomeScreenshots::newsDetails()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const Json& news = m_world->school().data().value("news");
    // More than one row is needed because at(1) takes the second.
    QVERIFY(news.is_array() && news.size() > 1);
    const Json& row = news.at(1);
    // The arguments go by position. The title and both descriptions come from the same function
    // and so have one type: swapping the English and the Arabic text would still compile and show
    // only in the picture.
    auto* details = m_world->show(new News_details(json::field(row, "id"), home::displayText(row, "title"),
                                                   home::displayText(row, "description_en"),
                                                   home::displayText(row, "description_ar"),
                                                   home::relativeTime(row, "creationdate"), home::newsImageUrl(row)));
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(details), 10000);
    save(m_world->window.get(), QStringLiteral("home-news-details.png"));
}

void TestHomeScreenshots::eventsGrid()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
    auto* events = m_world->show(new Event(QStringLiteral("explore")));
    // The layout is switched once rows are shown, so the saved grid has events in it. isGrid() is
    // checked afterwards because a switch without effect would otherwise save the list under the
    // grid's name.
    QTRY_VERIFY_WITH_TIMEOUT(events->shownRows() > 0, 10000);
    events->switchLayout();
    QVERIFY(events->isGrid());
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(events), 10000);
    save(m_world->window.get(), QStringLiteral("home-events-grid-dark.png"));
}

VELMORA_TEST_MAIN(TestHomeScreenshots)
#include "tst_homescreenshots.moc"
