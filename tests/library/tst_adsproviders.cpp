// The announcement providers of the student area: their request addresses
// for every member and audience, their paging against the local school
// server with time stepped by hand (retries, the end of the list, the cached
// homework pages, answers after close), and the server's announcement list
// by audience.

#include "../providers/ProviderTestSupport.h"
#include "TestMain.h"
#include "TestSchoolServer.h"

#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library/AdsShowClass_Provider.h"
#include "Providers/Library/AdsShowHomework_Provider.h"
#include "Providers/Library/AdsShowSchedule_Provider.h"
#include "Providers/Library/AdsShowStudent_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Scheduler.h"
#include "Services/Video/ShortVideoRules.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>


namespace adsproviders_test {

// Drives the five announcement providers through real requests to a test server, while retry and
// banner delays run on a clock that moves only when a test advances it. Each test gets its own
// server, clock and scroll controller from init, hands the clock and usually the scroll controller
// to a provider, loads the first page, and then scrolls near the end to bring further pages.
// Results are checked on three sides: the provider's rows and flags, the queries the server
// recorded, and the number of tasks pending on the clock. The last tests leave the providers aside
// and check the server's sample data, sign-in, embed page and settings reader.
const QString kAdsPath = QStringLiteral("API/Ads/Ads_Show.php");

// Builds the provider for a member name used in the address table. A name that matches none of the
// four tests falls through to the homework provider, so a misspelt name still gives an object; the
// type() check in addresses() is what exposes it.
std::unique_ptr<AdsShowProvider> makeMember(const QString& type)
{
    if (type == QLatin1String("All"))
        return std::make_unique<AdsShowAll_Provider>();
    if (type == QLatin1String("Class"))
        return std::make_unique<AdsShowClass_Provider>();
    if (type == QLatin1String("Student"))
        return std::make_unique<AdsShowStudent_Provider>();
    if (type == QLatin1String("Schedule"))
        return std::make_unique<AdsShowSchedule_Provider>();
    return std::make_unique<AdsShowHomework_Provider>();
}

// Keeps the order of the rows, so comparing the result with sampleIds checks order and duplicates
// as well as membership.
QStringList idsOf(const QList<Json>& rows)
{
    QStringList ids;
    for (const Json& row : rows)
        ids.append(json::field(row, "id"));
    return ids;
}

// The queries to the announcement list that asked for page.
int asksForPage(const SchoolServer& server, int page)
{
    int count = 0;
    // The ampersands on both sides of the number keep page 1 from matching page 10, and they rely
    // on another parameter following _page, as _limit does in the addresses tested here.
    for (const QString& query : providertest::queriesTo(server, kAdsPath))
        count += query.contains(QStringLiteral("&_page=%1&").arg(page)) ? 1 : 0;
    return count;
}

} // namespace adsproviders_test

namespace adsprov = adsproviders_test;

// QTest runs init and cleanup around each test function and each data row, so no server, clock or
// scroll state passes from one row to the next. Providers are locals of the tests and are gone
// before cleanup runs.
class tst_AdsProviders : public QObject {
    Q_OBJECT

private:
    // Null while addresses() runs, because init returns early there; server(), sampleIds and
    // getJson must not be used in that test.
    std::unique_ptr<TestSchoolServer> m_school;
    // Shared with the providers through setScheduler. Its pendingCount tells the tests whether a
    // retry or the banner delay is waiting.
    std::shared_ptr<ManualScheduler> m_time;
    // Providers receive this as a raw pointer, so it has to outlive them; it is released in
    // cleanup, after the test's locals are destroyed.
    std::unique_ptr<ScrollController> m_scroll;

    SchoolServer& server() { return m_school->server(); }

    // The ids of the sample rows of a type for one class (any class when
    // empty), in the server's order.
    QStringList sampleIds(const char* type, const QString& cls = {})
    {
        QStringList ids;
        // Reads the server's data at the time of the call, so rows a test has added are included.
        // freshHomeworkPageTakesOnlyItsOwnRows depends on this to count 44 rows instead of 24.
        for (const Json& row : m_school->data().value("ads")) {
            if (json::field(row, "type") == QLatin1String(type) && (cls.isEmpty() || json::field(row, "class") == cls))
                ids.append(json::field(row, "id"));
        }
        return ids;
    }

    // The provider with the test's clock and scroll controller, its first
    // page read.
    void start(AdsShowProvider& provider, int rows, bool scrolled = true)
    {
        // The clock is set before the first load so that a retry scheduled by that load lands on
        // the manual clock and not on real time.
        provider.setScheduler(m_time);
        if (scrolled)
            provider.setController(m_scroll.get());
        // With the controller set beforehand, later calls to nearTheEnd can bring further pages.
        // Tests that pass scrolled as false keep their provider out of that.
        provider.firstLoad();
        // A failed check here returns from this helper only; the calling test goes on with its
        // next line. It also means start suits only loads that finish, so tests of failing or
        // silent first loads set the scheduler and call firstLoad themselves.
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        QCOMPARE(int(provider.size()), rows);
    }

    // Scrolls so that 100 pixels remain below the view: near enough the end.
    void nearTheEnd() { m_scroll->setPosition(1000, 1100); }

    // A GET of path with the shared headers, its body as JSON.
    void getJson(const QString& pathAndQuery, Json& out)
    {
        // Stays empty until the callback runs, which lets QTRY_VERIFY spin the event loop and tell
        // "no answer yet" from an answer with an empty body.
        std::optional<net::Reply> answer;
        QObject context;
        net::get(m_school->url(pathAndQuery), &context, [&answer](const net::Reply& reply) { answer = reply; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->status, 200);
        std::optional<Json> value = json::parse(QByteArrayView(answer->body));
        QVERIFY(value.has_value());
        // Reached only when the checks above hold, so out keeps its old value after a failure. The
        // result goes through a parameter because the QTest check macros return without a value
        // and need a void function.
        out = std::move(*value);
    }

private slots:
    void init()
    {
        // Addresses are built without asking anything: no server for them.
        if (QByteArrayView(QTest::currentTestFunction()) == "addresses")
            return;
        // A new server for each row also starts with an empty request log and no faults, which the
        // exact query lists and counts in the tests depend on.
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_time = std::make_shared<ManualScheduler>();
        m_scroll = std::make_unique<ScrollController>();
        // The default audience is the KG2 student, id 1004. Tests for guests sign in again before
        // they build their provider.
        providertest::signIn(QStringLiteral("student-kg2"));
    }

    // Also runs after addresses(), where the three pointers were left null and resetting them does
    // nothing.
    void cleanup()
    {
        m_scroll.reset();
        m_time.reset();
        m_school.reset();
    }

    // -- Addresses ----------------------------------------------------------

    void addresses_data()
    {
        // The table is the full product of 5 members, 7 roles and 2 pages, 70 rows. Addresses are
        // compared as whole strings, so the order of the parameters counts as much as their
        // values.
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("query");  // empty: nothing is asked
        // All, Class and Student put type before class, while Schedule and Homework put class
        // before type. The server log is compared literally elsewhere, so a reordering would break
        // those tests too.
        QTest::newRow("All student-kg2 page 0") << QStringLiteral("All") << QStringLiteral("student-kg2") << 0 << QStringLiteral("code=25-26&login=true&id=1004&type=All&class=KG2&_page=0&_limit=20");
        QTest::newRow("All student-kg2 page 1") << QStringLiteral("All") << QStringLiteral("student-kg2") << 1 << QStringLiteral("code=25-26&login=true&id=1004&type=All&class=KG2&_page=1&_limit=20");
        // The class name goes out as percent-encoded UTF-8 with the space as %20, not as a plus
        // sign.
        QTest::newRow("All student-sixth page 0") << QStringLiteral("All") << QStringLiteral("student-sixth") << 0 << QStringLiteral("code=25-26&login=true&id=1005&type=All&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&_page=0&_limit=20");
        QTest::newRow("All student-sixth page 1") << QStringLiteral("All") << QStringLiteral("student-sixth") << 1 << QStringLiteral("code=25-26&login=true&id=1005&type=All&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&_page=1&_limit=20");
        // Admin and owner share one form: admin=true stands in place of login, id and class, so
        // the two roles must give identical addresses.
        QTest::newRow("All admin page 0") << QStringLiteral("All") << QStringLiteral("admin") << 0 << QStringLiteral("code=25-26&admin=true&type=All&_page=0&_limit=20");
        QTest::newRow("All admin page 1") << QStringLiteral("All") << QStringLiteral("admin") << 1 << QStringLiteral("code=25-26&admin=true&type=All&_page=1&_limit=20");
        QTest::newRow("All owner page 0") << QStringLiteral("All") << QStringLiteral("owner") << 0 << QStringLiteral("code=25-26&admin=true&type=All&_page=0&_limit=20");
        QTest::newRow("All owner page 1") << QStringLiteral("All") << QStringLiteral("owner") << 1 << QStringLiteral("code=25-26&admin=true&type=All&_page=1&_limit=20");
        // A guest has no school code, and the literal text null is sent in its place. The type is
        // left out as well, so All, Class and Student build the same guest address.
        QTest::newRow("All guest page 0") << QStringLiteral("All") << QStringLiteral("guest") << 0 << QStringLiteral("code=null&login=false&_page=0&_limit=20");
        QTest::newRow("All guest page 1") << QStringLiteral("All") << QStringLiteral("guest") << 1 << QStringLiteral("code=null&login=false&_page=1&_limit=20");
        // Staff and employees keep the code but count as not logged in: login=false, with no id,
        // type or class.
        QTest::newRow("All staff page 0") << QStringLiteral("All") << QStringLiteral("staff") << 0 << QStringLiteral("code=25-26&login=false&_page=0&_limit=20");
        QTest::newRow("All staff page 1") << QStringLiteral("All") << QStringLiteral("staff") << 1 << QStringLiteral("code=25-26&login=false&_page=1&_limit=20");
        QTest::newRow("All employee page 0") << QStringLiteral("All") << QStringLiteral("employee") << 0 << QStringLiteral("code=25-26&login=false&_page=0&_limit=20");
        QTest::newRow("All employee page 1") << QStringLiteral("All") << QStringLiteral("employee") << 1 << QStringLiteral("code=25-26&login=false&_page=1&_limit=20");
        QTest::newRow("Class student-kg2 page 0") << QStringLiteral("Class") << QStringLiteral("student-kg2") << 0 << QStringLiteral("code=25-26&login=true&id=1004&type=Class&class=KG2&_page=0&_limit=20");
        QTest::newRow("Class student-kg2 page 1") << QStringLiteral("Class") << QStringLiteral("student-kg2") << 1 << QStringLiteral("code=25-26&login=true&id=1004&type=Class&class=KG2&_page=1&_limit=20");
        QTest::newRow("Class student-sixth page 0") << QStringLiteral("Class") << QStringLiteral("student-sixth") << 0 << QStringLiteral("code=25-26&login=true&id=1005&type=Class&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&_page=0&_limit=20");
        QTest::newRow("Class student-sixth page 1") << QStringLiteral("Class") << QStringLiteral("student-sixth") << 1 << QStringLiteral("code=25-26&login=true&id=1005&type=Class&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&_page=1&_limit=20");
        QTest::newRow("Class admin page 0") << QStringLiteral("Class") << QStringLiteral("admin") << 0 << QStringLiteral("code=25-26&admin=true&type=Class&_page=0&_limit=20");
        QTest::newRow("Class admin page 1") << QStringLiteral("Class") << QStringLiteral("admin") << 1 << QStringLiteral("code=25-26&admin=true&type=Class&_page=1&_limit=20");
        QTest::newRow("Class owner page 0") << QStringLiteral("Class") << QStringLiteral("owner") << 0 << QStringLiteral("code=25-26&admin=true&type=Class&_page=0&_limit=20");
        QTest::newRow("Class owner page 1") << QStringLiteral("Class") << QStringLiteral("owner") << 1 << QStringLiteral("code=25-26&admin=true&type=Class&_page=1&_limit=20");
        QTest::newRow("Class guest page 0") << QStringLiteral("Class") << QStringLiteral("guest") << 0 << QStringLiteral("code=null&login=false&_page=0&_limit=20");
        QTest::newRow("Class guest page 1") << QStringLiteral("Class") << QStringLiteral("guest") << 1 << QStringLiteral("code=null&login=false&_page=1&_limit=20");
        QTest::newRow("Class staff page 0") << QStringLiteral("Class") << QStringLiteral("staff") << 0 << QStringLiteral("code=25-26&login=false&_page=0&_limit=20");
        QTest::newRow("Class staff page 1") << QStringLiteral("Class") << QStringLiteral("staff") << 1 << QStringLiteral("code=25-26&login=false&_page=1&_limit=20");
        QTest::newRow("Class employee page 0") << QStringLiteral("Class") << QStringLiteral("employee") << 0 << QStringLiteral("code=25-26&login=false&_page=0&_limit=20");
        QTest::newRow("Class employee page 1") << QStringLiteral("Class") << QStringLiteral("employee") << 1 << QStringLiteral("code=25-26&login=false&_page=1&_limit=20");
        QTest::newRow("Student student-kg2 page 0") << QStringLiteral("Student") << QStringLiteral("student-kg2") << 0 << QStringLiteral("code=25-26&login=true&id=1004&type=Student&class=KG2&_page=0&_limit=20");
        QTest::newRow("Student student-kg2 page 1") << QStringLiteral("Student") << QStringLiteral("student-kg2") << 1 << QStringLiteral("code=25-26&login=true&id=1004&type=Student&class=KG2&_page=1&_limit=20");
        QTest::newRow("Student student-sixth page 0") << QStringLiteral("Student") << QStringLiteral("student-sixth") << 0 << QStringLiteral("code=25-26&login=true&id=1005&type=Student&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&_page=0&_limit=20");
        QTest::newRow("Student student-sixth page 1") << QStringLiteral("Student") << QStringLiteral("student-sixth") << 1 << QStringLiteral("code=25-26&login=true&id=1005&type=Student&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&_page=1&_limit=20");
        QTest::newRow("Student admin page 0") << QStringLiteral("Student") << QStringLiteral("admin") << 0 << QStringLiteral("code=25-26&admin=true&type=Student&_page=0&_limit=20");
        QTest::newRow("Student admin page 1") << QStringLiteral("Student") << QStringLiteral("admin") << 1 << QStringLiteral("code=25-26&admin=true&type=Student&_page=1&_limit=20");
        QTest::newRow("Student owner page 0") << QStringLiteral("Student") << QStringLiteral("owner") << 0 << QStringLiteral("code=25-26&admin=true&type=Student&_page=0&_limit=20");
        QTest::newRow("Student owner page 1") << QStringLiteral("Student") << QStringLiteral("owner") << 1 << QStringLiteral("code=25-26&admin=true&type=Student&_page=1&_limit=20");
        QTest::newRow("Student guest page 0") << QStringLiteral("Student") << QStringLiteral("guest") << 0 << QStringLiteral("code=null&login=false&_page=0&_limit=20");
        QTest::newRow("Student guest page 1") << QStringLiteral("Student") << QStringLiteral("guest") << 1 << QStringLiteral("code=null&login=false&_page=1&_limit=20");
        QTest::newRow("Student staff page 0") << QStringLiteral("Student") << QStringLiteral("staff") << 0 << QStringLiteral("code=25-26&login=false&_page=0&_limit=20");
        QTest::newRow("Student staff page 1") << QStringLiteral("Student") << QStringLiteral("staff") << 1 << QStringLiteral("code=25-26&login=false&_page=1&_limit=20");
        QTest::newRow("Student employee page 0") << QStringLiteral("Student") << QStringLiteral("employee") << 0 << QStringLiteral("code=25-26&login=false&_page=0&_limit=20");
        QTest::newRow("Student employee page 1") << QStringLiteral("Student") << QStringLiteral("employee") << 1 << QStringLiteral("code=25-26&login=false&_page=1&_limit=20");
        // The schedule sends the class on page 0 only. Page 1 in the next row leaves it out, and
        // the server then goes by the student id, as the "schedule, no class" rows of
        // serverListByAudience show.
        QTest::newRow("Schedule student-kg2 page 0") << QStringLiteral("Schedule") << QStringLiteral("student-kg2") << 0 << QStringLiteral("code=25-26&login=true&id=1004&class=KG2&type=Schedule&_page=0&_limit=20");
        QTest::newRow("Schedule student-kg2 page 1") << QStringLiteral("Schedule") << QStringLiteral("student-kg2") << 1 << QStringLiteral("code=25-26&login=true&id=1004&type=Schedule&_page=1&_limit=20");
        QTest::newRow("Schedule student-sixth page 0") << QStringLiteral("Schedule") << QStringLiteral("student-sixth") << 0 << QStringLiteral("code=25-26&login=true&id=1005&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&type=Schedule&_page=0&_limit=20");
        QTest::newRow("Schedule student-sixth page 1") << QStringLiteral("Schedule") << QStringLiteral("student-sixth") << 1 << QStringLiteral("code=25-26&login=true&id=1005&type=Schedule&_page=1&_limit=20");
        QTest::newRow("Schedule admin page 0") << QStringLiteral("Schedule") << QStringLiteral("admin") << 0 << QStringLiteral("code=25-26&admin=true&type=Schedule&_page=0&_limit=20");
        QTest::newRow("Schedule admin page 1") << QStringLiteral("Schedule") << QStringLiteral("admin") << 1 << QStringLiteral("code=25-26&admin=true&type=Schedule&_page=1&_limit=20");
        QTest::newRow("Schedule owner page 0") << QStringLiteral("Schedule") << QStringLiteral("owner") << 0 << QStringLiteral("code=25-26&admin=true&type=Schedule&_page=0&_limit=20");
        QTest::newRow("Schedule owner page 1") << QStringLiteral("Schedule") << QStringLiteral("owner") << 1 << QStringLiteral("code=25-26&admin=true&type=Schedule&_page=1&_limit=20");
        // Without a student or admin sign-in the schedule has no address at all, on either page.
        // guestScheduleAsksNothing shows what that does to a load.
        QTest::newRow("Schedule guest page 0") << QStringLiteral("Schedule") << QStringLiteral("guest") << 0 << QStringLiteral("");
        QTest::newRow("Schedule guest page 1") << QStringLiteral("Schedule") << QStringLiteral("guest") << 1 << QStringLiteral("");
        QTest::newRow("Schedule staff page 0") << QStringLiteral("Schedule") << QStringLiteral("staff") << 0 << QStringLiteral("");
        QTest::newRow("Schedule staff page 1") << QStringLiteral("Schedule") << QStringLiteral("staff") << 1 << QStringLiteral("");
        QTest::newRow("Schedule employee page 0") << QStringLiteral("Schedule") << QStringLiteral("employee") << 0 << QStringLiteral("");
        QTest::newRow("Schedule employee page 1") << QStringLiteral("Schedule") << QStringLiteral("employee") << 1 << QStringLiteral("");
        // Unlike the schedule, homework keeps the class on further pages.
        QTest::newRow("Homework student-kg2 page 0") << QStringLiteral("Homework") << QStringLiteral("student-kg2") << 0 << QStringLiteral("code=25-26&login=true&id=1004&class=KG2&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework student-kg2 page 1") << QStringLiteral("Homework") << QStringLiteral("student-kg2") << 1 << QStringLiteral("code=25-26&login=true&id=1004&class=KG2&type=Homework&_page=1&_limit=20");
        QTest::newRow("Homework student-sixth page 0") << QStringLiteral("Homework") << QStringLiteral("student-sixth") << 0 << QStringLiteral("code=25-26&login=true&id=1005&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework student-sixth page 1") << QStringLiteral("Homework") << QStringLiteral("student-sixth") << 1 << QStringLiteral("code=25-26&login=true&id=1005&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A&type=Homework&_page=1&_limit=20");
        QTest::newRow("Homework admin page 0") << QStringLiteral("Homework") << QStringLiteral("admin") << 0 << QStringLiteral("code=25-26&admin=true&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework admin page 1") << QStringLiteral("Homework") << QStringLiteral("admin") << 1 << QStringLiteral("code=25-26&admin=true&type=Homework&_page=1&_limit=20");
        QTest::newRow("Homework owner page 0") << QStringLiteral("Homework") << QStringLiteral("owner") << 0 << QStringLiteral("code=25-26&admin=true&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework owner page 1") << QStringLiteral("Homework") << QStringLiteral("owner") << 1 << QStringLiteral("code=25-26&admin=true&type=Homework&_page=1&_limit=20");
        // Homework keeps its type even for guests, staff and employees, where All, Class and
        // Student drop theirs. That is how the server can tell a public homework request from one
        // for the general list.
        QTest::newRow("Homework guest page 0") << QStringLiteral("Homework") << QStringLiteral("guest") << 0 << QStringLiteral("code=null&login=false&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework guest page 1") << QStringLiteral("Homework") << QStringLiteral("guest") << 1 << QStringLiteral("code=null&login=false&type=Homework&_page=1&_limit=20");
        QTest::newRow("Homework staff page 0") << QStringLiteral("Homework") << QStringLiteral("staff") << 0 << QStringLiteral("code=25-26&login=false&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework staff page 1") << QStringLiteral("Homework") << QStringLiteral("staff") << 1 << QStringLiteral("code=25-26&login=false&type=Homework&_page=1&_limit=20");
        QTest::newRow("Homework employee page 0") << QStringLiteral("Homework") << QStringLiteral("employee") << 0 << QStringLiteral("code=25-26&login=false&type=Homework&_page=0&_limit=20");
        QTest::newRow("Homework employee page 1") << QStringLiteral("Homework") << QStringLiteral("employee") << 1 << QStringLiteral("code=25-26&login=false&type=Homework&_page=1&_limit=20");
    }

    void addresses()
    {
        QFETCH(QString, member);
        QFETCH(QString, role);
        QFETCH(int, page);
        QFETCH(QString, query);
        // Signs in before the provider is built, so the address is made for this role whether the
        // provider reads the account at construction or on demand.
        providertest::signIn(role);
        const std::unique_ptr<AdsShowProvider> provider = adsprov::makeMember(member);
        // Guards the table against makeMember's fallback: a wrong member name would give a
        // homework provider, whose type differs from the name.
        QCOMPARE(provider->type(), member);
        QCOMPARE(provider->limit(), 20);
        // The empty case is kept apart because passing it through apiAddress would expect a bare
        // list address instead of none.
        const QString expected = query.isEmpty() ? QString() : net::apiAddress(QStringLiteral("API/Ads/Ads_Show.php?") + query);
        QCOMPARE(provider->address(page), expected);
    }

    void requestsGoOutAsAddressed()
    {
        // The first page through the cached reader and a further page with
        // the shared headers, both exactly as built.
        AdsShowSchedule_Provider schedule;
        // Six rows is the whole KG2 schedule. Left without the scroll controller, this list is not
        // moved by nearTheEnd below, which is meant to bring a page of the class list only.
        start(schedule, 6, /*scrolled=*/false);
        AdsShowClass_Provider classes;
        start(classes, 20);
        nearTheEnd();
        // The KG2 class list has 25 rows: 20 on page 0 and the last 5 on page 1.
        QTRY_COMPARE(int(classes.size()), 25);
        // Compares the complete log in order, so an extra, missing or repeated request fails here
        // as well as a wrong query.
        QCOMPARE(providertest::queriesTo(server(), adsprov::kAdsPath),
                 (QStringList{QStringLiteral("code=25-26&login=true&id=1004&class=KG2&type=Schedule&_page=0&_limit=20"),
                              QStringLiteral("code=25-26&login=true&id=1004&type=Class&class=KG2&_page=0&_limit=20"),
                              QStringLiteral("code=25-26&login=true&id=1004&type=Class&class=KG2&_page=1&_limit=20")}));
        // The same three headers are required on the first pages and on the further page, although
        // the two go through different readers.
        for (const RecordedRequest& request : server().requestsTo(adsprov::kAdsPath)) {
            QVERIFY(request.header("authorization").startsWith("Basic "));
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
            QVERIFY(!request.header("X-API-KEY").isEmpty());
        }
        QCOMPARE(adsprov::idsOf(classes.items()), sampleIds("Class", QStringLiteral("KG2")));
    }

    void guestScheduleAsksNothing()
    {
        providertest::signIn(QStringLiteral("guest"));
        AdsShowSchedule_Provider schedule;
        // start() is not used here because it waits for the first load to end, and this one stays
        // in its loading state.
        schedule.setScheduler(m_time);
        QSignalSpy changed(&schedule, &JsonListModel::changed);
        schedule.firstLoad();
        // The public list read meanwhile marks the time a request would have taken.
        AdsShowAll_Provider all;
        // A full round trip to the server passes here, so a request by the schedule would have had
        // time to appear in the log checked next.
        start(all, 20);
        QCOMPARE(providertest::queriesTo(server(), adsprov::kAdsPath), QStringList{QStringLiteral("code=null&login=false&_page=0&_limit=20")});
        // With no address the load neither fails nor finishes: the loading flag stays up, no
        // change is signalled and no retry is left on the clock.
        QVERIFY(schedule.isFirstLoadRunning());
        QCOMPARE(schedule.size(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_time->pendingCount(), 0);
    }

    void guestsReadThePublicLists()
    {
        providertest::signIn(QStringLiteral("guest"));
        AdsShowStudent_Provider students;
        start(students, 20);
        // The guest address of the student list carries no type, so the server answers with its
        // general list; the first 20 of its rows are expected in order.
        QCOMPARE(adsprov::idsOf(students.items()), sampleIds("All").mid(0, 20));
        AdsShowHomework_Provider homework;
        // Ten is the number of homework rows marked public in the sample, the same count as in the
        // "public homework" row of serverListByAudience.
        start(homework, 10);
        // Checks membership only, because sampleIds does not look at the public mark and returns
        // the homework of all classes.
        for (const Json& row : homework.items())
            QVERIFY(sampleIds("Homework").contains(json::field(row, "id")));
    }

    // -- Paging ---------------------------------------------------------------

    void firstLoadFailureIsRetriedUntilClose()
    {
        // No times value is given, so the fault also meets the retry further down and lasts until
        // clearFaults.
        server().setFault(adsprov::kAdsPath, Fault{503});
        AdsShowClass_Provider provider;
        provider.setScheduler(m_time);
        QSignalSpy changed(&provider, &JsonListModel::changed);
        // Must come before the load that logs the line. QTest also fails the test if the line does
        // not appear, so this is a check as well as a filter. Each \W stands for one non-word
        // character next to the number.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ex=تعذر الاتصال بالخادم \\(رمز \\W503\\W\\)$")));
        provider.firstLoad();
        // A pending task is the sign that the failure has been handled and the retry scheduled;
        // waiting for the request alone would be too early.
        QTRY_COMPARE(m_time->pendingCount(), 1);
        QCOMPARE(server().requestsTo(adsprov::kAdsPath).size(), 1);
        // The loading state stays while it tries again, and the screens are
        // told the load failed: with nothing to show it is a failure.
        QVERIFY(provider.isFirstLoadRunning());
        QCOMPARE(changed.count(), 1);
        QVERIFY(provider.hasLoadFailed());
        QCOMPARE(provider.listState(), ListState::Failed);

        // The retry is due after exactly 3000 ms: at 2999 it is still pending, and the single
        // millisecond further down sets it off.
        m_time->advance(2999);
        QCOMPARE(m_time->pendingCount(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ex=تعذر الاتصال بالخادم \\(رمز \\W503\\W\\)$")));
        m_time->advance(1);
        // The manual clock starts the request, but the answer still arrives in real time, hence
        // the polling for the request and then for the next retry.
        QTRY_COMPARE(server().requestsTo(adsprov::kAdsPath).size(), 2);
        QTRY_COMPARE(m_time->pendingCount(), 1);
        QVERIFY(provider.isFirstLoadRunning());

        // A close ends the chain: the retry that falls due asks nothing.
        provider.close();
        // close leaves the scheduled task to fall due, so the clock has to pass the 3000 ms before
        // the pending count can drop to zero.
        m_time->advance(3000);
        // Real waiting, because a request sent by mistake would travel over the network and not
        // over the manual clock.
        QTest::qWait(200);
        QCOMPARE(server().requestsTo(adsprov::kAdsPath).size(), 2);
        QCOMPARE(m_time->pendingCount(), 0);

        // The next first load starts afresh.
        server().clearFaults();
        // The provider is reused after close with the same scheduler. Finishing with the first 20
        // of 25 rows shows that the earlier failures left nothing behind.
        provider.firstLoad();
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        QCOMPARE(adsprov::idsOf(provider.items()), sampleIds("Class", QStringLiteral("KG2")).mid(0, 20));
    }

    void firstPageThatIsNotAnArrayIsRetried()
    {
        // The answer is valid JSON with status 200 but an object, so neither the status check nor
        // the parser would stop it; the list has to insist on an array. With times at 1 the second
        // request gets the real list.
        server().setFault(adsprov::kAdsPath, Fault{.status = 200, .body = QByteArrayLiteral("{\"error\": true}"), .times = 1});
        AdsShowAll_Provider provider;
        provider.setScheduler(m_time);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ex=تعذرت قراءة رد الخادم$")));
        provider.firstLoad();
        // The bad answer is treated like a refused request: a retry is scheduled, the loading
        // state stays and no rows are taken.
        QTRY_COMPARE(m_time->pendingCount(), 1);
        QVERIFY(provider.isFirstLoadRunning());
        QCOMPARE(provider.size(), 0);
        // The refused answer was kept by the response cache: the next read
        // yields it first, fails again, and then takes the fresh list.
        m_time->advance(3000);
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        QCOMPARE(adsprov::idsOf(provider.items()), sampleIds("All").mid(0, 20));
        // One request for the refused answer and one for the retry; reading the cached answer in
        // between costs none.
        QCOMPARE(server().requestsTo(adsprov::kAdsPath).size(), 2);
        // The retry that the cached answer left behind asks nothing.
        m_time->advance(3000);
        QTest::qWait(200);
        QCOMPARE(server().requestsTo(adsprov::kAdsPath).size(), 2);
        QVERIFY(!provider.isFirstLoadRunning());
    }

    // Homework writes its warnings with "firstLoad error:" and "loadMore error:" in front, where
    // the class and general lists write "ex=". Both prefixes are checked, one for each stage of
    // loading.
    void homeworkLogsItsOwnFailures()
    {
        // Drops the connection instead of answering, which gives the "no internet" text and not
        // the one with a status code.
        server().setFault(adsprov::kAdsPath, Fault{.drop = true});
        AdsShowHomework_Provider provider;
        provider.setScheduler(m_time);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^firstLoad error: تعذر الاتصال بالإنترنت$")));
        provider.firstLoad();
        QTRY_COMPARE(m_time->pendingCount(), 1);
        provider.close();
        // Lets the retry of the closed load fall due and vanish, so the pending count of 1
        // expected later can only come from the failed further page.
        m_time->advance(3000);
        QCOMPARE(m_time->pendingCount(), 0);

        server().clearFaults();
        start(provider, 20);
        // Set only after the first page is in, so the fault meets page 1 and not the first load.
        server().setFault(adsprov::kAdsPath, Fault{503});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^loadMore error: تعذر الاتصال بالخادم \\(رمز \\W503\\W\\)$")));
        nearTheEnd();
        QTRY_COMPARE(m_time->pendingCount(), 1);
        // The page number moves only when a page has been read, so a failed page 1 leaves it at 0
        // and the retry asks for page 1 again.
        QCOMPARE(provider.page(), 0);
    }

    void furtherPageFailingTwiceIsAppendedOnce_data()
    {
        // Three ways a page can fail: a status, JSON that is not an array, and text that is not
        // JSON. The last two end in the same message. With times at 2 the first attempt and the
        // first retry fail and the second retry succeeds.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refused") << Fault{.status = 503, .times = 2} << QStringLiteral("^ex=تعذر الاتصال بالخادم \\(رمز \\W503\\W\\)$");
        QTest::newRow("not an array") << Fault{.status = 200, .body = QByteArrayLiteral("{\"error\": false}"), .times = 2}
                                      << QStringLiteral("^ex=تعذرت قراءة رد الخادم$");
        QTest::newRow("not JSON") << Fault{.malformed = true, .times = 2} << QStringLiteral("^ex=تعذرت قراءة رد الخادم$");
    }

    void furtherPageFailingTwiceIsAppendedOnce()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, logged);
        AdsShowClass_Provider provider;
        // Watches the model's signals and indexes during the whole test and reports a broken
        // insertion or reset as a test failure.
        QAbstractItemModelTester tester(&provider, QAbstractItemModelTester::FailureReportingMode::QtTest);
        start(provider, 20);
        // Placed after start so that both faults are spent on page 1.
        server().setFault(adsprov::kAdsPath, fault);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        nearTheEnd();
        // The failed attempt must leave the list able to try again: still on page 0, not marked as
        // loading, with a next page and its 20 rows untouched.
        QTRY_COMPARE(m_time->pendingCount(), 1);
        QCOMPARE(provider.page(), 0);
        QVERIFY(!provider.isLoadMoreRunning());
        QVERIFY(provider.hasNextPage());
        QCOMPARE(int(provider.size()), 20);

        // An expected message is used up by one match, so the second failure needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        m_time->advance(3000);
        // The first retry leaves the clock as it falls due, so a count of 1 means that it has
        // failed too and scheduled the second.
        QTRY_COMPARE(m_time->pendingCount(), 1);
        QCOMPARE(int(provider.size()), 20);

        m_time->advance(3000);
        QTRY_COMPARE(int(provider.size()), 25);
        QVERIFY(!provider.isLoadMoreRunning());
        QCOMPARE(provider.page(), 1);
        QCOMPARE(m_time->pendingCount(), 0);
        // One request from scrolling and two from retries. The id comparison below then shows that
        // the five rows were added once, in place and without duplicates.
        QCOMPARE(adsprov::asksForPage(server(), 1), 3);
        QCOMPARE(adsprov::idsOf(provider.items()), sampleIds("Class", QStringLiteral("KG2")));
    }

    void retryWaitsForTheEndOfTheList()
    {
        // The retry acts only while the list is still near its end.
        AdsShowAll_Provider provider;
        start(provider, 20);
        server().setFault(adsprov::kAdsPath, Fault{.status = 503, .times = 1});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ex=تعذر الاتصال بالخادم \\(رمز \\W503\\W\\)$")));
        nearTheEnd();
        QTRY_COMPARE(m_time->pendingCount(), 1);
        // At position 0 of 1100 the whole 1100 pixels remain below the view, so the list is no
        // longer near its end.
        m_scroll->setPosition(0, 1100);
        m_time->advance(3000);
        QTest::qWait(200);
        // Still only the failed request: the retry fell due and found the list away from its end.
        QCOMPARE(adsprov::asksForPage(server(), 1), 1);
        nearTheEnd();
        // Scrolling down again brings the page without any retry: 20 rows plus the remaining 12
        // make the 32 of the general list.
        QTRY_COMPARE(int(provider.size()), 32);
    }

    void emptyPageEndsTheListAndTheBannerGoesForGood()
    {
        AdsShowClass_Provider provider;
        start(provider, 20);
        // The flag is already true here, long before the end of the list, so it has to be read
        // together with hasNextPage.
        QVERIFY(provider.showNoMoreData());
        nearTheEnd();
        // Page 1 brings only 5 of 20 possible rows, yet a short page does not end the list. It
        // takes one more request, page 2, which comes back empty.
        QTRY_COMPARE(int(provider.size()), 25);
        nearTheEnd();
        QTRY_VERIFY(!provider.hasNextPage());
        QVERIFY(!provider.isLoadMoreRunning());
        // The empty page counts as read, so the number stands at 2, although the rows come from
        // pages 0 and 1.
        QCOMPARE(provider.page(), 2);
        QVERIFY(provider.showNoMoreData());
        QCOMPARE(adsprov::asksForPage(server(), 2), 1);

        QSignalSpy changed(&provider, &JsonListModel::changed);
        // The banner stays for 2000 ms from the moment the list ends: still shown at 1999, gone
        // one millisecond later, with a single change signal for the views.
        m_time->advance(1999);
        QVERIFY(provider.showNoMoreData());
        m_time->advance(1);
        QVERIFY(!provider.showNoMoreData());
        QCOMPARE(changed.count(), 1);

        // Nothing more is asked once the list ended.
        nearTheEnd();
        QTest::qWait(100);
        QCOMPARE(adsprov::asksForPage(server(), 3), 0);

        // Read again to its end: the banner stays gone.
        provider.close();
        // close puts the paging back to its start, with a next page and page 0, but does not bring
        // the banner back.
        QVERIFY(provider.hasNextPage());
        QCOMPARE(provider.page(), 0);
        // Attached again after close, since the rest of the test relies on scrolling to bring
        // pages 1 and 2.
        provider.attachLoadMore();
        provider.firstLoad();
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        nearTheEnd();
        QTRY_COMPARE(int(provider.size()), 25);
        nearTheEnd();
        QTRY_VERIFY(!provider.hasNextPage());
        QVERIFY(!provider.showNoMoreData());
        // Passes the 2000 ms once more, to show that a second end of the list does not switch the
        // flag back on either.
        m_time->advance(2000);
        QVERIFY(!provider.showNoMoreData());
    }

    void homeworkBannerStartsHidden()
    {
        // Only constructs the providers, so these are their starting values before any load or
        // scheduler.
        QVERIFY(!AdsShowHomework_Provider().showNoMoreData());
        QVERIFY(AdsShowAll_Provider().showNoMoreData());
        QVERIFY(AdsShowSchedule_Provider().showNoMoreData());
    }

    void cachedHomeworkPageIsReplacedByItsFreshForm()
    {
        AdsShowHomework_Provider provider;
        QAbstractItemModelTester tester(&provider, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // _buildUrl follows the current page: the address of page 0 here, and that of page 1 once
        // it has been read further down.
        QCOMPARE(provider._buildUrl(), provider.address(0));
        const QString pageOne = provider.address(1);
        // Plants an old page 1 in the cache under the key of the exact address the provider will
        // ask for. The ids differ from those of the server, so leftovers would show in the final
        // comparison.
        CacheHelper().write(FetchStream::keyFor(pageOne), Json::array({Json{{"id", "old-1"}, {"ads_title", "واجب قديم"}},
                                                  Json{{"id", "old-2"}, {"ads_title", "Old homework"}},
                                                  Json{{"id", "old-3"}, {"ads_title", "Old worksheet"}}}));
        start(provider, 20);

        QSignalSpy changed(&provider, &JsonListModel::changed);
        nearTheEnd();
        // The cached rows first, then the fresh ones in their place.
        QTRY_VERIFY(changed.count() >= 1);
        // The 3 cached rows give way to the 4 fresh ones, ending at 20 + 4 = 24. Appending instead
        // of replacing would leave 27 rows.
        QTRY_COMPARE(adsprov::idsOf(provider.items()), sampleIds("Homework", QStringLiteral("KG2")));
        QCOMPARE(provider.page(), 1);
        QCOMPARE(provider._buildUrl(), pageOne);
        // The rows changed in two steps, but only one request was made; the first step came from
        // the cache.
        QCOMPARE(adsprov::asksForPage(server(), 1), 1);
        QCOMPARE(server().requestsTo(adsprov::kAdsPath).last().header("Accept"), QByteArray("application/json"));

        // The next page starts after the fresh rows.
        nearTheEnd();
        // Page 2 is empty and ends the list. The size stays at 24, so the replacement did not
        // upset the position of the following page.
        QTRY_VERIFY(!provider.hasNextPage());
        QCOMPARE(int(provider.size()), 24);
    }

    void freshHomeworkPageTakesOnlyItsOwnRows()
    {
        // A stale page 1 of five rows, then page 2 read while page 1's fresh
        // answer is on its way: the fresh rows replace the five, page 2's stay.
        AdsShowHomework_Provider provider;
        // A reference into the server's own data, so the rows added below are served by it from
        // then on.
        Json& rows = m_school->data().value("ads");
        for (int i = 0; i < 20; ++i)
            rows.push_back({{"id", "extra-" + std::to_string(i)}, {"type", "Homework"}, {"class", "KG2"},
                            {"ads_title", "Extra"}, {"ads_date", "2025-10-01 08:00:00"}});
        const QStringList all = sampleIds("Homework", QStringLiteral("KG2"));
        // The 24 sample rows plus 20 extra ones fill page 0 and page 1 with 20 each and leave 4
        // for page 2.
        QCOMPARE(all.size(), 44);
        CacheHelper().write(FetchStream::keyFor(provider.address(1)), Json::array({Json{{"id", "old-1"}}, Json{{"id", "old-2"}},
                                                              Json{{"id", "old-3"}}, Json{{"id", "old-4"}},
                                                              Json{{"id", "old-5"}}}));
        start(provider, 20);
        // Delays one answer only, the fresh page 1. Page 2 is asked for while it is under way and
        // is not held back.
        server().setFault(adsprov::kAdsPath, Fault{.delayMs = 400, .times = 1});
        nearTheEnd();
        // 20 rows of page 0 and the 5 cached ones; the fresh page 1 is still on its way.
        QTRY_COMPARE(int(provider.size()), 25);
        nearTheEnd();
        // The 20 fresh rows must replace exactly the 5 stale ones: 20 + 20 + 4 = 44. Cutting
        // everything from row 20 onwards would lose the 4 rows of page 2 if those came first.
        QTRY_COMPARE(adsprov::idsOf(provider.items()), all);
        // Page 2 was short but not empty, so the list does not count as ended yet.
        QVERIFY(provider.hasNextPage());
    }

    void lateAnswerAfterCloseIsDropped()
    {
        AdsShowClass_Provider provider;
        start(provider, 20);
        server().setFault(adsprov::kAdsPath, Fault{.delayMs = 300});
        nearTheEnd();
        // Waits until the server has the request, so that close falls between the request and its
        // answer.
        QTRY_COMPARE(adsprov::asksForPage(server(), 1), 1);
        QVERIFY(provider.isLoadMoreRunning());
        provider.close();
        QCOMPARE(provider.page(), 0);
        // close goes back to the state before a first load, in which the loading flag is up
        // although nothing is being asked.
        QVERIFY(provider.isFirstLoadRunning());
        QVERIFY(!provider.isLoadMoreRunning());
        // Twice the server's delay, so the answer has had time to arrive before the checks.
        QTest::qWait(600);
        // close keeps the rows already shown, and the late page adds none; 25 would mean that it
        // had been taken. No retry is left behind either.
        QCOMPARE(int(provider.size()), 20);
        QCOMPARE(m_time->pendingCount(), 0);
    }

    // -- The server's list ------------------------------------------------------

    void serverListByAudience_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("type");      // the rows expected: of this type,
        QTest::addColumn<QString>("cls");       // of this class (any when empty),
        QTest::addColumn<QString>("student");   // for this student (any when empty),
        QTest::addColumn<bool>("publicOnly");   // public ones only
        QTest::addColumn<int>("count");
        // The same encoded class name as in the address table; the expected class in the rows
        // below is its plain form.
        const QString sixth = QStringLiteral("%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A");
        const QString kg2Student = QStringLiteral("code=25-26&login=true&id=1004");
        const QString sixthStudent = QStringLiteral("code=25-26&login=true&id=1005");
        // General announcements go to everyone, so the class in the request does not narrow them
        // and the expected class is left empty.
        QTest::newRow("KG2 all") << kg2Student + QStringLiteral("&type=All&class=KG2") << "All" << "" << "" << false << 32;
        QTest::newRow("KG2 class") << kg2Student + QStringLiteral("&type=Class&class=KG2") << "Class" << "KG2" << "" << false << 25;
        // Student rows are picked by the student's id and not by the class sent along, so the
        // student column is filled here and the class column is empty.
        QTest::newRow("KG2 student") << kg2Student + QStringLiteral("&type=Student&class=KG2") << "Student" << "" << "1004" << false << 22;
        QTest::newRow("KG2 schedule") << kg2Student + QStringLiteral("&class=KG2&type=Schedule") << "Schedule" << "KG2" << "" << false << 6;
        // The request names no class, but the expected rows are still those of KG2: the server
        // takes the class from the student's account. Further schedule pages depend on this.
        QTest::newRow("KG2 schedule, no class") << kg2Student + QStringLiteral("&type=Schedule") << "Schedule" << "KG2" << "" << false << 6;
        QTest::newRow("KG2 homework") << kg2Student + QStringLiteral("&class=KG2&type=Homework") << "Homework" << "KG2" << "" << false << 24;
        QTest::newRow("sixth class") << sixthStudent + QStringLiteral("&type=Class&class=") + sixth << "Class" << "السادس الابتدائي" << "" << false << 8;
        QTest::newRow("sixth student") << sixthStudent + QStringLiteral("&type=Student&class=") + sixth << "Student" << "" << "1005" << false << 5;
        QTest::newRow("sixth schedule, no class") << sixthStudent + QStringLiteral("&type=Schedule") << "Schedule" << "السادس الابتدائي" << "" << false << 4;
        QTest::newRow("sixth homework") << sixthStudent + QStringLiteral("&class=") + sixth + QStringLiteral("&type=Homework") << "Homework" << "السادس الابتدائي" << "" << false << 10;
        // An admin sees all classes at once: 38 class rows, against 25 for KG2 and 8 for the
        // sixth.
        QTest::newRow("admin class") << QStringLiteral("code=25-26&admin=true&type=Class") << "Class" << "" << "" << false << 38;
        QTest::newRow("admin homework") << QStringLiteral("code=25-26&admin=true&type=Homework") << "Homework" << "" << "" << false << 40;
        // A request without a type and without a sign-in gets the general list, the same 32 rows
        // as a student's.
        QTest::newRow("public list") << QStringLiteral("code=null&login=false") << "All" << "" << "" << false << 32;
        QTest::newRow("public homework") << QStringLiteral("code=null&login=false&type=Homework") << "Homework" << "" << "" << true << 10;
        // The "-" is a class that no class row has, which makes the expected list empty: class
        // announcements are not given out without a sign-in.
        QTest::newRow("no public classes") << QStringLiteral("code=null&login=false&type=Class") << "Class" << "-" << "" << false << 0;
        QTest::newRow("class of another class") << kg2Student + QStringLiteral("&type=Class&class=KG1") << "Class" << "KG1" << "" << false << 0;
    }

    void serverListByAudience()
    {
        QFETCH(QString, query);
        QFETCH(QString, type);
        QFETCH(QString, cls);
        QFETCH(QString, student);
        QFETCH(bool, publicOnly);
        QFETCH(int, count);

        // Works out the expected rows from the sample with a filter of its own, in sample order,
        // so the server's choice is compared with an independent one.
        QStringList expected;
        for (const Json& row : m_school->data().value("ads")) {
            if (json::field(row, "type") == type && (cls.isEmpty() || json::field(row, "class") == cls)
                && (student.isEmpty() || json::field(row, "student") == student)
                && (!publicOnly || json::field(row, "public") == QLatin1String("1")))
                expected.append(json::field(row, "id"));
        }
        // The fixed count guards the sample itself. A filter that matches nothing by mistake would
        // otherwise agree with an empty answer.
        QCOMPARE(expected.size(), count);

        Json whole;
        // A limit of 100 is above the largest count in the table, 40, so the whole list comes in
        // one page.
        getJson(QStringLiteral("API/Ads/Ads_Show.php?") + query + QStringLiteral("&_page=0&_limit=100"), whole);
        // A failed check inside getJson ends only that helper, so the test has to stop here itself
        // before it reads the missing value.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(whole.is_array());
        QList<Json> rows(whole.begin(), whole.end());
        QCOMPARE(adsprov::idsOf(rows), expected);
        for (const Json& row : rows) {
            // Who a row is for stays on the server; the dates are recent.
            for (const char* key : {"type", "class", "student", "public"})
                QVERIFY2(!row.contains(key), key);
            const QDateTime date = QDateTime::fromString(json::field(row, "ads_date"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY(date.isValid());
            QVERIFY(date <= QDateTime::currentDateTime());
            QVERIFY(date > QDateTime::currentDateTime().addDays(-60));
        }

        // Pages of 20, [] past the end.
        Json first;
        getJson(QStringLiteral("API/Ads/Ads_Show.php?") + query + QStringLiteral("&_page=0&_limit=20"), first);
        Json second;
        getJson(QStringLiteral("API/Ads/Ads_Show.php?") + query + QStringLiteral("&_page=1&_limit=20"), second);
        Json past;
        getJson(QStringLiteral("API/Ads/Ads_Show.php?") + query + QStringLiteral("&_page=9&_limit=20"), past);
        // For a count of 32 the pages hold 20 and 12 rows, for 40 they hold 20 and 20. For 6 the
        // first holds 6 and the clamp turns 6 - 20 = -14 into 0 for the second.
        QCOMPARE(int(first.size()), std::min(count, 20));
        QCOMPARE(int(second.size()), std::clamp(count - 20, 0, 20));
        // Page 9 begins at row 180, beyond any count in the table. The answer must still be an
        // array, because the providers treat anything else as a failure and an empty array as the
        // end.
        QVERIFY(past.is_array() && past.empty());
    }

    void newStudentsSignIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cls");
        // The ids and classes are the ones the address and list tests use for these two students,
        // so this ties those fixed values to the accounts on the server.
        QTest::newRow("KG2") << "student4" << "Student4pass" << "1004" << "KG2";
        QTest::newRow("sixth") << "student5" << "Student5pass" << "1005" << "السادس الابتدائي";
    }

    void newStudentsSignIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, id);
        QFETCH(QString, cls);
        std::optional<net::Reply> answer;
        QObject context;
        // The password goes out encrypted by the test server's helper, not as plain text, and the
        // user type is sent as its Arabic word.
        const FormBody form{{QStringLiteral("usernamexmoro"), user}, {QStringLiteral("typexmoro"), QStringLiteral("طالب")},
                            {QStringLiteral("passxmoro"), m_school->encryptPassword(password)}};
        net::postForm(m_school->url(QStringLiteral("API/login")), form, &context,
                      [&answer](const net::Reply& reply) { answer = reply; });
        QTRY_VERIFY(answer.has_value());
        const std::optional<Json> account = json::parse(QByteArrayView(answer->body));
        QVERIFY(account.has_value());
        QCOMPARE(json::field(*account, "id"), id);
        QCOMPARE(json::field(*account, "class"), cls);
        // The same school code that the student addresses carry.
        QCOMPARE(json::field(*account, "code"), QStringLiteral("25-26"));
    }

    void sampleCoversEveryAttachment()
    {
        QSet<QString> kinds;
        // Each flag records that at least one row has the feature. They are gathered over the
        // whole sample and checked after the loop, so that removing the last such row fails the
        // test.
        bool withoutKind = false, severalPictures = false, sizeAsNumber = false, sizeMissing = false, sizeZero = false;
        for (const Json& row : m_school->data().value("ads")) {
            withoutKind = withoutKind || !row.contains("file_type");
            kinds.insert(json::field(row, "file_type"));
            const QString files = json::field(row, "files");
            // Several pictures are held in one text field, with commas between the file names.
            severalPictures = severalPictures || (json::field(row, "file_type") == QLatin1String("img") && files.contains(QLatin1Char(',')));
            // Looks at the raw JSON value, because json::field gives text and would hide whether
            // the size was stored as a number or as a string.
            sizeAsNumber = sizeAsNumber || (row.contains("size") && row["size"].is_number());
            sizeMissing = sizeMissing || !row.contains("size");
            sizeZero = sizeZero || json::field(row, "size") == QLatin1String("0");
            // For this kind the files field holds a video reference and not a file name, so it
            // must yield a video id instead of an existing file.
            if (json::field(row, "file_type") == QLatin1String("youtube"))
                QVERIFY2(!shortvideo::hostedVideoId(files).isEmpty(), qPrintable(files));
            if (json::field(row, "file_type") == QLatin1String("img") || json::field(row, "file_type") == QLatin1String("pdf")
                || json::field(row, "file_type") == QLatin1String("file")) {
                // Skipping empty parts keeps a stray comma from counting as a name: "a.png,,b.png"
                // gives two names. An empty name would test the folder itself, which exists.
                for (const QString& name : files.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    QVERIFY2(QFile::exists(QStringLiteral(VELMORA_SOURCE_DIR "/server/files/uploads/ads/") + name), qPrintable(name));
            }
        }
        for (const char* kind : {"text", "pdf", "img", "file", "youtube"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        QVERIFY(withoutKind);
        QVERIFY(severalPictures);
        QVERIFY(sizeAsNumber);
        QVERIFY(sizeMissing);
        QVERIFY(sizeZero);
    }

    void hostedVideosPlayTheServersStandIn()
    {
        // The settings the server writes point the player at its own page.
        QCOMPARE(appSettings().videoEmbedBase, m_school->url(QStringLiteral("embed/")));
        // The video id is appended directly to the base, which is why embedBaseSetting requires a
        // slash at its end.
        const QString address = shortvideo::hostedEmbedUrl(QStringLiteral("aqz-KE-bpKQ"));
        QCOMPARE(address, m_school->url(QStringLiteral("embed/aqz-KE-bpKQ")));

        std::optional<net::Reply> answer;
        QObject context;
        // Fetched without the shared headers, as an embedded player would ask for the page, so it
        // must be served without them.
        net::get(address, &context, [&answer](const net::Reply& reply) { answer = reply; }, /*sharedHeaders=*/false);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->status, 200);
        QVERIFY(answer->body.startsWith("<!DOCTYPE html>"));
        QVERIFY(answer->body.contains("aqz-KE-bpKQ"));
        QVERIFY(answer->body.contains("aspect-ratio:16/9"));
    }

    void embedBaseSetting_data()
    {
        QTest::addColumn<QByteArray>("value");  // empty: the key is left out
        QTest::addColumn<QString>("base");      // empty: refused
        // Leaving the key out is allowed and gives the public embed address; a value that is
        // present but unsuitable is refused, not replaced by that default.
        QTest::newRow("absent") << QByteArray() << QStringLiteral("https://www.youtube.com/embed/");
        QTest::newRow("local") << QByteArray("https://127.0.0.1:4433/embed/") << QStringLiteral("https://127.0.0.1:4433/embed/");
        // Without the final slash the video id would run into the last path segment, as in
        // "embedabc" instead of "embed/abc".
        QTest::newRow("no slash") << QByteArray("https://127.0.0.1:4433/embed") << QString();
        QTest::newRow("not web") << QByteArray("ftp://files.example/embed/") << QString();
    }

    void embedBaseSetting()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, base);
        // Puts the settings together as text so that the one key can be left out entirely. The
        // other keys are filled in, with a cipher key of 32 bytes and a nonce of 8 in Base64, so
        // that a refusal comes from videoEmbedBase.
        QByteArray text = QByteArrayLiteral("{\"apiBaseUrl\": \"https://127.0.0.1:4433/\", \"apiCredential\": \"u:p\", "
                                            "\"apiKey\": \"k\", \"cipherKey\": \"") + QByteArray(32, 'k').toBase64()
            + QByteArrayLiteral("\", \"cipherNonce\": \"") + QByteArray(8, 'n').toBase64()
            + QByteArrayLiteral("\", \"appVersion\": \"1.0\", \"localVersion\": \"1.0\"");
        if (!value.isEmpty())
            text += QByteArrayLiteral(", \"videoEmbedBase\": \"") + value + '"';
        text += '}';
        const AppSettings::LoadResult loaded = AppSettings::fromJson(text, QDir::tempPath());
        // Loading must succeed exactly when the row expects a base, and a refusal must name the
        // key so that the reader of the message can find it.
        QCOMPARE(bool(loaded), !base.isEmpty());
        if (loaded)
            QCOMPARE(loaded.settings->videoEmbedBase, base);
        else
            QVERIFY(loaded.error.contains(QStringLiteral("videoEmbedBase")));
    }
};

// The test class has Q_OBJECT and is defined in a .cpp, so its generated .moc has to be included
// below it; without that include the meta-object code is missing and QTest has no slots to run.
VELMORA_TEST_MAIN(tst_AdsProviders)

#include "tst_adsproviders.moc"
