// The paging state machine shared by every list provider, driven through the
// news list (further pages status-checked) and the events list (any status)
// against the local school server.

#include "ProviderTestSupport.h"
#include "TestSchoolServer.h"

#include "Providers/Events_Provider.h"
#include "Providers/News_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Network/HavloCacheHelper.h"
#include "TestMain.h"
#include "localization/Languages.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace providertest;

namespace {

// These paths serve two purposes: they pick out the recorded requests a test checks, and they name
// the endpoint on which a fault is set.
const QString kNewsPath = QStringLiteral("API/News_show.php");
const QString kEventsPath = QStringLiteral("API/Events_show.php");

// Builds the exact query expected for a zero-based page, so pageQuery(1) ends in
// "_page=1&_limit=20" and stands for rows 21 to 40. Tests compare the whole string, so the order
// of the parameters counts as well as their values.
QString pageQuery(int page)
{
    return QStringLiteral("code=25-26&_page=%1&_limit=20").arg(page);
}

} // namespace

// Each test runs between init and cleanup, with a fresh school server, news provider and scroll
// controller. A typical test loads page 0, moves the controller near its end to trigger a further
// page, waits for the loading flags to drop, then checks rows, page number, notifications and the
// queries the server received. Flags set directly by a scroll are checked at once; what depends on
// an answer is waited for with QTRY macros.
class tst_PagedListProvider : public QObject, private SchoolFixture {
    Q_OBJECT

private:
    std::unique_ptr<News_Provider> m_news;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ScrollController> m_scroll;

    // Scrolls the controller so that `left` pixels remain below the view.
    void scrollTo(qreal left)
    {
        // The position stays at 1000 and only the end moves, so the distance between them is
        // exactly `left`. Repeating a call with the same value still counts as a scroll: the tests
        // call scrollTo(0) several times in a row to fetch page after page.
        m_scroll->setPosition(1000, 1000 + left);
    }

private slots:
    void init()
    {
        startSchool(QStringLiteral("student"));
        // A failed check inside startSchool returns only from that helper, so init has to look at
        // the result itself and stop before building providers on a server that did not start.
        if (QTest::currentTestFailed())
            return;
        m_news = std::make_unique<News_Provider>();
        // Watches the model during the whole test and turns any inconsistent row signal or index
        // into a test failure, so even tests that only look at paging also check the insert,
        // remove and reset notifications.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_news.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_scroll = std::make_unique<ScrollController>();
        // Replaces the controller the news provider creates for itself, so scrollTo drives its
        // paging.
        m_news->setController(m_scroll.get());
    }

    void cleanup()
    {
        // The order matters: the tester goes before the model it watches, and the provider before
        // the controller it was given as a raw pointer. The server stops last, when no provider is
        // left to talk to it.
        m_tester.reset();
        m_news.reset();
        m_scroll.reset();
        stopSchool();
    }

    void startsInTheFirstLoadState()
    {
        QCOMPARE(m_news->page(), 0);
        QCOMPARE(m_news->limit(), 20);
        QVERIFY(m_news->hasNextPage());
        // The first load counts as running before firstLoad is ever called, so a new list is in
        // its loading state rather than an empty one.
        QVERIFY(m_news->isFirstLoadRunning());
        QVERIFY(!m_news->isLoadMoreRunning());
        QVERIFY(m_news->showNoMoreData());
        QCOMPARE(m_news->size(), 0);
        // The news list starts with a controller of its own; the events list with none.
        QVERIFY(News_Provider().controller() != nullptr);
        // A provider without a controller cannot page by scrolling until setController is called,
        // which is why the tests that use the events list do so first.
        QVERIFY(Events_Provider().controller() == nullptr);
    }

    void cachedPageFirstThenFreshPage()
    {
        const QString url = m_news->address(0);
        // Stored under the key derived from the address of page 0, the place the first load reads
        // from. The single row has an id the server sample does not use, so the checks can tell
        // the cached page from the fresh one.
        CacheHelper().write(FetchStream::keyFor(url), Json::array({Json{{"id", "cached"}, {"title", "خبر محفوظ"}}}));
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);

        m_news->firstLoad();
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(m_news->size(), 1);
        QCOMPARE(json::field(m_news->items().first(), "id"), QStringLiteral("cached"));
        // The cached page alone ends the loading state; the server's answer then replaces the row
        // without raising the flag again.
        QVERIFY(!m_news->isFirstLoadRunning());

        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(m_news->size(), 20);
        QCOMPARE(json::field(m_news->items().first(), "id"), QStringLiteral("46"));
        QCOMPARE(queriesTo(m_school->server(), kNewsPath), QStringList{pageQuery(0)});
    }

    void freshPageEqualToTheCachedOneNotifiesOnce()
    {
        // Cut from the same sample data the server answers with, so the cached page and the fresh
        // page are equal and the second must not notify.
        const Json served = SampleData::page(m_school->data().value("news"), 0, 20);
        CacheHelper().write(FetchStream::keyFor(m_news->address(0)), served);
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);

        m_news->firstLoad();
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(m_news->size(), 20);
        QTRY_COMPARE(m_school->server().requestsTo(kNewsPath).size(), 1);
        // The request count only shows that the server was asked. The wait gives the answer time
        // to arrive, since a notification that must not come offers nothing to wait for.
        QTest::qWait(150);
        QCOMPARE(changed.count(), 1);
    }

    void guestSendsNullSeasonCode()
    {
        // The provider was built in init under the student sign-in, yet the query carries the
        // guest's value, so the season code is read when the load starts and not when the provider
        // is created. With no code the query holds the literal text "null".
        signIn(QStringLiteral("guest"));
        m_news->firstLoad();
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        QCOMPARE(queriesTo(m_school->server(), kNewsPath), QStringList{QStringLiteral("code=null&_page=0&_limit=20")});
    }

    void loadMoreMargin_data()
    {
        // The margin is strict: a page is requested with less than 300 pixels left and not at 300.
        // The 299.5 row guards the fraction, because rounding it up to 300 would lose the request.
        QTest::addColumn<qreal>("left");
        QTest::addColumn<bool>("requests");
        QTest::newRow("299 pixels left") << qreal(299) << true;
        QTest::newRow("299.5 pixels left") << qreal(299.5) << true;
        QTest::newRow("300 pixels left") << qreal(300) << false;
        QTest::newRow("800 pixels left") << qreal(800) << false;
        QTest::newRow("at the end") << qreal(0) << true;
    }

    void loadMoreMargin()
    {
        QFETCH(qreal, left);
        QFETCH(bool, requests);
        loadFirstPage(*m_news);

        scrollTo(left);
        // Checked without waiting, because the flag is raised within the scroll call itself.
        QCOMPARE(m_news->isLoadMoreRunning(), requests);
        if (requests) {
            QTRY_VERIFY(!m_news->isLoadMoreRunning());
            QCOMPARE(m_news->size(), 40);
            QCOMPARE(m_news->page(), 1);
        }
        // Leaves time for an unwanted request to show up: one at 300 pixels or more, or a second
        // one after the new page, as the controller still reports the same small distance.
        QTest::qWait(50);
        QCOMPARE(queriesTo(m_school->server(), kNewsPath).size(), requests ? 2 : 1);
    }

    void oneRequestWhileAPageIsOnItsWay()
    {
        loadFirstPage(*m_news);
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);
        // Ten scrolls leave 200, 190 and so on down to 110 pixels, all inside the 300 pixel
        // margin. Each could ask for a page, but only the first may while page 1 is loading.
        for (int step = 0; step < 10; ++step)
            scrollTo(200 - step * 10);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        QCOMPARE(queriesTo(m_school->server(), kNewsPath), (QStringList{pageQuery(0), pageQuery(1)}));
        // Appended, then the loading flag cleared: two notifications.
        QCOMPARE(changed.count(), 2);
        // The sample ids count down from 46, so the first row of the second page, at index 20, has
        // id 26. This shows the page was added after the first 20 rows and not in their place.
        QCOMPARE(json::field(m_news->items().at(20), "id"), QStringLiteral("26"));
    }

    void nothingIsFetchedBeforeTheFirstPage()
    {
        m_news->firstLoad();
        scrollTo(0);
        // The scroll is at the very end, yet the running first load blocks it. Otherwise page 1
        // could be requested before page 0 is there.
        QVERIFY(!m_news->isLoadMoreRunning());
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        QCOMPARE(queriesTo(m_school->server(), kNewsPath), QStringList{pageQuery(0)});
    }

    void emptyPageEndsTheListAndTheBannerShowsOnce()
    {
        loadFirstPage(*m_news);
        scrollTo(0);
        QTRY_COMPARE(m_news->size(), 40);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        scrollTo(0);
        // The sample has 46 rows, so pages 0, 1 and 2 bring 20, 20 and 6.
        QTRY_COMPARE(m_news->size(), 46);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        // A short page does not end the list.
        QVERIFY(m_news->hasNextPage());

        QSignalSpy changed(m_news.get(), &JsonListModel::changed);
        scrollTo(0);
        QTRY_VERIFY(!m_news->hasNextPage());
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        // The empty answer to page 3 still moves the page number on; it adds no rows and is what
        // clears hasNextPage.
        QCOMPARE(m_news->page(), 3);
        QCOMPARE(m_news->size(), 46);
        // The flag is still true when loading stops and turns false a while later by itself, so
        // the banner is visible only between these two checks.
        QVERIFY(m_news->showNoMoreData());
        QTRY_VERIFY(!m_news->showNoMoreData());
        QCOMPARE(changed.count(), 2);  // the loading flag, then the banner

        // An ended list asks for nothing more.
        scrollTo(0);
        QVERIFY(!m_news->isLoadMoreRunning());

        // Reloaded, it starts again at page 0; at its next end no banner.
        m_news->close();
        // close detaches the scroll handling, so without this call the scrolls below would fetch
        // nothing.
        m_news->attachLoadMore();
        loadFirstPage(*m_news);
        // The row counts after pages 1 and 2 of the second pass; the scroll after the loop fetches
        // the empty page 3.
        for (int expected : {40, 46}) {
            scrollTo(0);
            QTRY_COMPARE(m_news->size(), expected);
            QTRY_VERIFY(!m_news->isLoadMoreRunning());
        }
        scrollTo(0);
        QTRY_VERIFY(!m_news->hasNextPage());
        // close resets the paging but not this flag, so it is still false from the first end and
        // the banner stays hidden.
        QVERIFY(!m_news->showNoMoreData());
        QCOMPARE(queriesTo(m_school->server(), kNewsPath),
                 (QStringList{pageQuery(0), pageQuery(1), pageQuery(2), pageQuery(3), pageQuery(0), pageQuery(1),
                              pageQuery(2), pageQuery(3)}));
    }

    void closeResetsPagingAndDetachesLoadMore()
    {
        loadFirstPage(*m_news);
        scrollTo(0);
        QTRY_COMPARE(m_news->size(), 40);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);

        m_news->close();
        QCOMPARE(m_news->page(), 0);
        QVERIFY(m_news->isFirstLoadRunning());
        QVERIFY(m_news->hasNextPage());
        QCOMPARE(m_news->size(), 40);  // rows stay
        QVERIFY(!m_news->isLoadMoreAttached());
        // close changes its state silently: page, flags and scroll handling are reset without a
        // changed signal.
        QCOMPARE(changed.count(), 0);

        // Detached: scrolling asks for nothing, also once the first page is back.
        m_news->firstLoad();
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        // The first page replaces the 40 rows kept by close instead of being added to them.
        QCOMPARE(m_news->size(), 20);
        scrollTo(0);
        QVERIFY(!m_news->isLoadMoreRunning());

        // Pull to refresh: loadMore attached again, the next page comes.
        m_news->attachLoadMore();
        scrollTo(0);
        QVERIFY(m_news->isLoadMoreRunning());
        QTRY_COMPARE(m_news->size(), 40);
    }

    void failedFurtherPageIsAskedForAgain()
    {
        loadFirstPage(*m_news);
        Fault fault;
        fault.status = 503;
        // The fault covers one request, so the retry further down gets the normal page.
        fault.times = 1;
        m_school->server().setFault(kNewsPath, fault);
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);

        scrollTo(0);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        // Only the cleared loading flag is announced; a successful page would give two
        // notifications. The page number stays at 0, so the next scroll asks for page 1 again
        // instead of skipping to page 2.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_news->size(), 20);
        QCOMPARE(m_news->page(), 0);
        QVERIFY(m_news->hasNextPage());

        scrollTo(10);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        QCOMPARE(m_news->size(), 40);
        QCOMPARE(m_news->page(), 1);
        QCOMPARE(queriesTo(m_school->server(), kNewsPath), (QStringList{pageQuery(0), pageQuery(1), pageQuery(1)}));
    }

    void errorAnswerWithAListBody_data()
    {
        QTest::addColumn<bool>("events");
        QTest::addColumn<int>("rowsAfter");
        // The same 500 answer with a one-row list gives different results: news rejects it and
        // keeps 20 rows, events appends it and has 20 + 1 = 21.
        QTest::newRow("news checks the status") << false << 20;
        QTest::newRow("events takes any status") << true << 21;
    }

    void errorAnswerWithAListBody()
    {
        QFETCH(bool, events);
        QFETCH(int, rowsAfter);
        std::unique_ptr<PagedListProvider> provider;
        if (events)
            provider = std::make_unique<Events_Provider>();
        else
            provider = std::make_unique<News_Provider>();
        // The provider from init listens to this controller too, but it has had no first load and
        // so requests nothing. The single fault is therefore left for the provider under test.
        provider->setController(m_scroll.get());
        loadFirstPage(*provider);

        Fault fault;
        fault.status = 500;
        fault.body = R"([{"id":"from-error-page","title":"x"}])";
        fault.times = 1;
        m_school->server().setFault(events ? kEventsPath : kNewsPath, fault);
        scrollTo(0);
        QTRY_VERIFY(!provider->isLoadMoreRunning());
        QCOMPARE(provider->size(), rowsAfter);
        QCOMPARE(provider->page(), events ? 1 : 0);
    }

    void malformedFurtherPageKeepsTheRows()
    {
        loadFirstPage(*m_news);
        Fault fault;
        fault.malformed = true;
        fault.times = 1;
        m_school->server().setFault(kNewsPath, fault);
        scrollTo(0);
        QTRY_VERIFY(!m_news->isLoadMoreRunning());
        // An answer that cannot be parsed counts as a failed page: the rows stay and the page
        // number does not advance, so the same page can be requested again.
        QCOMPARE(m_news->size(), 20);
        QCOMPARE(m_news->page(), 0);
    }

    void answersAfterCloseAreIgnored()
    {
        loadFirstPage(*m_news);
        Fault slow;
        slow.delayMs = 250;
        m_school->server().setFault(kNewsPath, slow);
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);

        // A further page on its way when the screen goes.
        scrollTo(0);
        QVERIFY(m_news->isLoadMoreRunning());
        // Waits until the server holds the request, so that close really happens with an answer
        // still to come. The count is two: the first page and this further one.
        QTRY_COMPARE(m_school->server().requestsTo(kNewsPath).size(), 2);
        m_news->close();
        QVERIFY(!m_news->isLoadMoreRunning());

        // A first page on its way when the screen goes (nothing cached, so
        // only the server's answer could arrive).
        CacheHelper().clearStorage();
        m_news->firstLoad();
        QTRY_COMPARE(m_school->server().requestsTo(kNewsPath).size(), 3);
        m_news->close();

        // Longer than the 250 ms delay, so both late answers have had time to arrive before the
        // checks below show that neither had an effect.
        QTest::qWait(400);
        QCOMPARE(m_news->size(), 20);
        QCOMPARE(m_news->page(), 0);
        // close put the provider back into its first-load state, and a late answer must not end
        // that state.
        QVERIFY(m_news->isFirstLoadRunning());
        QCOMPARE(changed.count(), 0);
    }

    void firstLoadFailingWithNothingCachedEndsTheLoadingState()
    {
        Fault fault;
        fault.status = 503;
        m_school->server().setFault(kNewsPath, fault);
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);
        m_news->firstLoad();
        // The flag has to drop on failure as well, or a list with nothing cached would show its
        // loading state forever. The one notification tells the view about it.
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_news->size(), 0);
    }

    // A first load that brings no list is a failure, never an empty list;
    // with the rows of an earlier read held it says they were not refreshed;
    // the next first load that brings a list clears it.
    void failedLoadIsNotAnEmptyList_data()
    {
        QTest::addColumn<bool>("cachedBefore");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::newRow("nothing cached, refused") << false << 503 << false;
        QTest::newRow("nothing cached, no answer") << false << 0 << true;
        QTest::newRow("cached rows, refused") << true << 503 << false;
        QTest::newRow("cached rows, no answer") << true << 0 << true;
    }
    void failedLoadIsNotAnEmptyList()
    {
        QFETCH(bool, cachedBefore);
        QFETCH(int, status);
        QFETCH(bool, drop);
        if (cachedBefore) {
            // A successful read leaves 20 rows behind, and close keeps them, so the failing load
            // that follows has earlier rows to show.
            loadFirstPage(*m_news);
            m_news->close();
            m_news->attachLoadMore();
        }
        m_school->server().setFault(kNewsPath, Fault{.status = status, .drop = drop});
        m_news->firstLoad();
        QTRY_VERIFY(m_news->hasLoadFailed());
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        QVERIFY(!m_news->loadError().isEmpty());
        // Rows take precedence over the failure in listState; hasLoadFailed and loadError still
        // report it. Failed is the state only when there is nothing to show.
        QCOMPARE(m_news->listState(), cachedBefore ? ListState::Rows : ListState::Failed);
        QCOMPARE(m_news->size(), cachedBefore ? 20 : 0);

        // The retry that brings a list ends the failure.
        m_school->server().clearFaults();
        m_news->close();
        m_news->firstLoad();
        QTRY_COMPARE(m_news->size(), 20);
        // In the cached cases the size is 20 already, so this is the check that really waits for
        // the retry to succeed.
        QTRY_VERIFY(!m_news->hasLoadFailed());
        QTRY_COMPARE(m_news->listState(), ListState::Rows);
    }

    void firstPageThatIsNotAListKeepsTheRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        // Valid JSON sent with status 200, so only its shape, an object instead of a list, can
        // make the provider reject it.
        QTest::newRow("an object") << QByteArray(R"({"error":true,"message":"x"})") << false;
        QTest::newRow("not JSON") << QByteArray() << true;
    }

    void firstPageThatIsNotAListKeepsTheRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        loadFirstPage(*m_news);
        m_news->close();
        m_news->attachLoadMore();

        Fault fault;
        fault.status = malformed ? 0 : 200;
        fault.body = body;
        fault.malformed = malformed;
        m_school->server().setFault(kNewsPath, fault);
        m_news->firstLoad();
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        // The cached first page came first; the bad answer changes nothing.
        QCOMPARE(m_news->size(), 20);
    }

    void newFirstLoadDropsTheEarlierOne()
    {
        Fault slow;
        slow.delayMs = 200;
        // Just one request is delayed, so the two loads can be answered at different times.
        slow.times = 1;
        m_school->server().setFault(kNewsPath, slow);
        QSignalSpy reset(m_news.get(), &QAbstractItemModel::modelReset);
        m_news->firstLoad();
        m_news->firstLoad();
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        // Outlasts the 200 ms delay, so a late answer from the dropped load would have arrived
        // before the resets are counted.
        QTest::qWait(300);
        QCOMPARE(reset.count(), 1);
    }

    void removedRowLeavesAtOnceWithoutARead()
    {
        m_news->firstLoad();
        QTRY_VERIFY(!m_news->isFirstLoadRunning());
        QCOMPARE(m_news->size(), 20);
        const QString removedId = JsonListModel::rowId(m_news->items().at(3));
        // The id at index 4 must be found at index 3 after the removal, which shows that the right
        // row left and the others closed up.
        const QString nextId = JsonListModel::rowId(m_news->items().at(4));
        QSignalSpy changed(m_news.get(), &JsonListModel::changed);
        QSignalSpy removed(m_news.get(), &QAbstractItemModel::rowsRemoved);

        // The return value is the number of rows removed; the same id gives 0 further down because
        // no row has it any more.
        QCOMPARE(m_news->removeRowsWithId(removedId), 1);
        QCOMPARE(m_news->size(), 19);
        QCOMPARE(JsonListModel::rowId(m_news->items().at(3)), nextId);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(changed.count(), 1);
        // Paging goes on from where it was; nothing is read again.
        QCOMPARE(m_news->page(), 0);
        QVERIFY(m_news->hasNextPage());
        QVERIFY(!m_news->isFirstLoadRunning());
        QCOMPARE(m_school->server().requestsTo(kNewsPath).size(), 1);

        // An id no row has changes nothing and tells nobody.
        QCOMPARE(m_news->removeRowsWithId(removedId), 0);
        QCOMPARE(m_news->size(), 19);
        QCOMPARE(changed.count(), 1);
    }

    // The count a list shows: what is shown so far while the last page read
    // came full (the server may hold more), a total once a short page or the
    // end came. Deleting rows changes neither: 19 rows left of a full page
    // are not the whole list. The news sample holds 46 (20, 20 and 6).
    void countSaysShownSoFarWhileMorePagesMayCome_data()
    {
        QTest::addColumn<int>("furtherPages");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        QTest::newRow("a full first page") << 0 << 0 << QStringLiteral("20 (المعروض حتى الآن)")
                                           << QStringLiteral("20 (shown so far)");
        QTest::newRow("a row deleted from the full first page")
            << 0 << 1 << QStringLiteral("19 (المعروض حتى الآن)") << QStringLiteral("19 (shown so far)");
        // Even with no rows left the count keeps its "so far" note, because the page was full when
        // it was read and the server may hold more.
        QTest::newRow("the whole first page deleted") << 0 << 20 << QStringLiteral("0 (المعروض حتى الآن)")
                                                      << QStringLiteral("0 (shown so far)");
        // Two full pages give 40 rows, and 40 - 3 = 37. A test on whether the row count is a
        // multiple of 20 would take this for a finished list.
        QTest::newRow("two full pages, three deleted")
            << 1 << 3 << QStringLiteral("37 (المعروض حتى الآن)") << QStringLiteral("37 (shown so far)");
        QTest::newRow("the short third page") << 2 << 0 << QStringLiteral("46") << QStringLiteral("46");
        QTest::newRow("the short third page, a row deleted") << 2 << 1 << QStringLiteral("45") << QStringLiteral("45");
        // The third further page is empty and ends the list, so the total is 46 - 2 = 44 without
        // the note.
        QTest::newRow("the end of the list, two deleted") << 3 << 2 << QStringLiteral("44") << QStringLiteral("44");
    }
    void countSaysShownSoFarWhileMorePagesMayCome()
    {
        QFETCH(int, furtherPages);
        QFETCH(int, deleted);
        QFETCH(QString, arabic);
        QFETCH(QString, english);
        loadFirstPage(*m_news);
        for (int page = 1; page <= furtherPages; ++page) {
            scrollTo(0);
            // Waits on the page number rather than the size, because the empty page 3 advances the
            // page without adding rows.
            QTRY_COMPARE(m_news->page(), page);
            QTRY_VERIFY(!m_news->isLoadMoreRunning());
        }
        // Index 0 is right for every step, since the remaining rows move up after each removal.
        for (int i = 0; i < deleted; ++i)
            QCOMPARE(m_news->removeRowsWithId(JsonListModel::rowId(m_news->items().at(0))), 1);
        const QString counted = QString::number(m_news->size());
        QCOMPARE(m_news->countSoFar(counted, Languages::of(QStringLiteral("ar"))), arabic);
        QCOMPARE(m_news->countSoFar(counted, Languages::of(QStringLiteral("en"))), english);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output is included at the end, where the
// class is already defined.
VELMORA_TEST_GUILESS_MAIN(tst_PagedListProvider)
#include "tst_pagedlistprovider.moc"
