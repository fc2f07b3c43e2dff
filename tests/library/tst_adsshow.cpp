// The announcements screen and the homework and schedule screens against the
// local school server: which tab opens first, the padlocks and the sign-in
// prompt in place of the guarded pages (whose providers ask nothing), the
// requests of each tab, tab pages that give their provider back when they
// go and load again when they come back, the title bar, the end-of-list
// banner (never for homework), and a screen of the same type pushed above
// another that hands the provider back when it closes.

#include "../home/HomeTestSupport.h"

#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library/AdsShowClass_Provider.h"
#include "Providers/Library/AdsShowHomework_Provider.h"
#include "Providers/Library/AdsShowSchedule_Provider.h"
#include "Providers/Library/AdsShowStudent_Provider.h"
#include "Providers/ProviderTimings.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/NoMoreData.h"
#include "library/AdsHomework.h"
#include "library/AdsListPage.h"
#include "library/AdsSchedule.h"
#include "library/AdsShow.h"
#include "library/buildIsAdsDataShow.h"
#include "localization/LanguageAr.h"
#include "localization/LanguageEn.h"
#include "TestMain.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace adsshow_test {

// Compared as a whole with the path the server records, and also the key for setFault and
// requestsTo, so it must keep exactly this form, without a leading slash.
const QString kAdsPath = QStringLiteral("API/Ads/Ads_Show.php");

// Numbers the rows page * 100 + i + 1, so page 0 starts at "Class 1" and page 1 at "Class 101".
// Titles stay distinct across pages as long as a page has at most 100 rows.
QByteArray rowsBody(const QString& type, int page, int count)
{
    // Made an array explicitly, so that a count of 0 still gives a list as the body, just an empty
    // one.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(page * 100 + i + 1);
        rows.push_back({{"ads_title", type.toStdString() + " " + n},
                        {"ads_desc", "نص التبليغ " + n},
                        {"ads_date", "2025-12-01 08:30:00"},
                        {"file_type", "text"},
                        {"title", "KG1"}});
    }
    return json::dump(rows);
}

// Answers the announcement list page by page: rows on the pages below
// `pages` (a short last page), an empty list after them. A query without a
// type is the public list, answered as "All".
void answerPages(SchoolServer& server, int pages, int rowsPerPage)
{
    // The handler runs for each recorded request and sets up the answer to that same request. It
    // runs long after this function has returned, so the two counts are captured by value. The
    // server is sender and context at once, so the connection ends with the object that the
    // captured reference points to.
    QObject::connect(&server, &SchoolServer::requestReceived, &server,
                     [&server, pages, rowsPerPage](const RecordedRequest& request) {
                         if (request.path != kAdsPath)
                             return;
                         // A missing or unreadable _page turns into 0 and is answered as the first
                         // page.
                         const int page = request.queryValue(QStringLiteral("_page")).toInt();
                         QString type = request.queryValue(QStringLiteral("type"));
                         if (type.isEmpty())
                             type = QStringLiteral("All");
                         // With pages = 1, page 0 gets its rows and page 1 gets none, which is how
                         // a list learns that it has ended. With pages = 0 even the first page is
                         // empty.
                         const int count = page < pages ? rowsPerPage : 0;
                         // Good for one answer only, since the body depends on the type and page
                         // of this request. The next request sets its own, so lists loading side
                         // by side do not get each other's rows.
                         server.setFault(kAdsPath,
                                         Fault{.status = 200, .body = rowsBody(type, page, count), .times = 1});
                     });
}

// The requests for the list, all of them or those of one type ("" for the
// requests without a type).
int requestsOfType(SchoolServer& server, const QString& type)
{
    const QList<RecordedRequest> requests = server.requestsTo(kAdsPath);
    return int(std::count_if(requests.cbegin(), requests.cend(), [&type](const RecordedRequest& request) {
        // queryValue is empty both for a missing type and for a bare "type=". The second condition
        // matters only when type is "", and then counts just the requests that carry no type at
        // all.
        return request.queryValue(QStringLiteral("type")) == type
            && (!type.isEmpty() || !request.hasQuery(QStringLiteral("type")));
    }));
}

// findChildren follows the order in which the children were made, not their places on screen, so
// the result is the same in both layout directions.
QList<QAbstractButton*> tabsOf(AdsShow* screen)
{
    QList<QAbstractButton*> tabs = screen->findChildren<QAbstractButton*>(QStringLiteral("adsTab"));
    return tabs;
}

// The tabs in their order (All, Class, Student) by their places on screen.
QList<QAbstractButton*> tabsInOrder(AdsShow* screen)
{
    QList<QAbstractButton*> tabs = tabsOf(screen);
    // In a right-to-left layout the first tab has the largest x. With tabs at 0, 140 and 280, All
    // is the one at 280 in Arabic and at 0 in English. The places are real only once the screen
    // has been laid out, so call this after showing it.
    std::sort(tabs.begin(), tabs.end(), [screen](QAbstractButton* a, QAbstractButton* b) {
        const bool rightToLeft = screen->layoutDirection() == Qt::RightToLeft;
        return rightToLeft ? a->x() > b->x() : a->x() < b->x();
    });
    return tabs;
}

using hometest::tap;

using hometest::swipe;

// The WCAG contrast ratio of two colours.
qreal contrast(const QColor& a, const QColor& b)
{
    // Undoes the gamma curve of each channel (0 to 1) and then weighs the three by how bright the
    // eye finds them, green most and blue least.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](qreal value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const qreal x = luminance(a);
    const qreal y = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. Equal
    // colours give 1, and black on white gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

bool isCreated(const char* className)
{
    // Looks the provider up by its class name instead of through ProviderList::get, so that the
    // question can be put without naming the type or holding an instance.
    ProviderList& list = ProviderList::run();
    return list.isCreated(list.indexOf(QString::fromLatin1(className)));
}

// The page of a tab may be the list itself or may hold it as a child, and findChild does not look
// at the widget it is called on, hence the cast first. The result is null without a page, and also
// for a page with no list in it, such as the sign-in prompt.
AdsListPage* listPageOf(QWidget* page)
{
    if (auto* list = qobject_cast<AdsListPage*>(page))
        return list;
    return page ? page->findChild<AdsListPage*>() : nullptr;
}

} // namespace adsshow_test

// Qt Test runs the private slots in this order, and a slot ending in _data fills the rows for the
// slot of the same name. Tests that need a screen call start() first, which builds a World of
// their own for that row; cleanup() takes it down again, so no row relies on what an earlier one
// left behind.
class TestAdsShow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void initialIndex_data();
    void initialIndex();
    void lockedTabsShowPromptAndAskNothing_data();
    void lockedTabsShowPromptAndAskNothing();
    void openTabsAskWithTheirType_data();
    void openTabsAskWithTheirType();
    void serverAnswersFillTheTab_data();
    void serverAnswersFillTheTab();
    void leavingATabClosesAndComingBackLoads();
    void swipeChangesTheTab_data();
    void swipeChangesTheTab();
    void titleBarOnlyWhenNotEmbedded_data();
    void titleBarOnlyWhenNotEmbedded();
    void tabStripFollowsTheLanguage_data();
    void tabStripFollowsTheLanguage();
    void emptyListShowsNoDataYet();
    void sameTypeAboveGivesTheProviderBack();

    void homeworkAndScheduleForEachRole_data();
    void homeworkAndScheduleForEachRole();
    void guestHomeworkUnderTitleBar_data();
    void guestHomeworkUnderTitleBar();
    void endBannerForScheduleNeverForHomework();

private:
    // Returns false when the World is not ready, so call it inside QVERIFY, which then ends the
    // test. The default height of 760 is what the stacked homework and schedule pages (2 x 360 or
    // 2 x 380) are measured to fit into.
    bool start(const QString& role, const QString& language = QStringLiteral("en"), QSize size = {420, 760});

    // Null until start() has run and again after cleanup(). initialIndex() never sets it.
    std::unique_ptr<hometest::World> m_world;
};

bool TestAdsShow::start(const QString& role, const QString& language, QSize size)
{
    // The new World is built before the assignment lets go of an old one, so two would exist side
    // by side for a moment if cleanup() had not already emptied the pointer.
    m_world = std::make_unique<hometest::World>(role, language, size);
    // The reason is only printed here; failing the test is left to the caller's QVERIFY.
    if (!m_world->ready)
        qWarning("%s", qPrintable(m_world->error));
    return m_world->ready;
}

void TestAdsShow::cleanup()
{
    // Qt Test calls this after each test function and each data row, also when a check has ended
    // the row early. Resetting an empty pointer does nothing, so it also suits tests without a
    // World.
    m_world.reset();
}

void TestAdsShow::initialIndex_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("index");

    // Only the exact names choose a tab. Another case, a leading space or an empty string all fall
    // back to All, so the lower-case "class" does not open the Class tab.
    QTest::newRow("All") << "All" << int(AdsShow::All);
    QTest::newRow("Class") << "Class" << int(AdsShow::Class);
    QTest::newRow("Student") << "Student" << int(AdsShow::Student);
    QTest::newRow("all") << "all" << int(AdsShow::All);
    QTest::newRow("class (the hub)") << "class" << int(AdsShow::All);
    QTest::newRow("student") << "student" << int(AdsShow::All);
    QTest::newRow("empty") << "" << int(AdsShow::All);
    QTest::newRow("padded") << " Class" << int(AdsShow::All);
}

void TestAdsShow::initialIndex()
{
    QFETCH(QString, type);
    QFETCH(int, index);
    // Called on the class, so this test needs neither a server nor a screen.
    QCOMPARE(AdsShow::_initialIndex(type), index);
}

void TestAdsShow::lockedTabsShowPromptAndAskNothing_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("language");

    QTest::newRow("guest, English") << "guest" << "en";
    QTest::newRow("guest, Arabic") << "guest" << "ar";
    // Staff are signed in under a role of their own, yet meet the same two padlocks as a guest.
    QTest::newRow("staff") << "staff" << "en";
}

void TestAdsShow::lockedTabsShowPromptAndAskNothing()
{
    QFETCH(QString, role);
    QFETCH(QString, language);
    QVERIFY(start(role, language));
    // Rows are on offer for each type, so an empty page behind a padlock could not be put down to
    // a server with nothing to give.
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* screen = m_world->show(new AdsShow(QStringLiteral("Class"), false));

    // Opened on Class: the prompt, and no list provider asked anything.
    QCOMPARE(screen->currentIndex(), int(AdsShow::Class));
    const QList<QAbstractButton*> tabs = adsshow_test::tabsInOrder(screen);
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(tabs[0]->property("iconName").toString(), QStringLiteral("campaign"));
    QCOMPARE(tabs[1]->property("iconName").toString(), QStringLiteral("lock"));
    QCOMPARE(tabs[2]->property("iconName").toString(), QStringLiteral("lock"));
    QVERIFY(!tabs[0]->property("locked").toBool());
    QVERIFY(tabs[1]->property("locked").toBool() && tabs[2]->property("locked").toBool());
    QVERIFY(tabs[1]->property("selected").toBool());

    // A failed check in here returns from the lambda only. The test is then marked as failed but
    // carries on after the call.
    const auto checkPrompt = [&] {
        QWidget* page = screen->currentPage();
        // findChild searches below a widget and not the widget itself, so the case where the page
        // is the prompt has to be tried separately.
        auto* prompt = page->objectName() == QLatin1String("adsSignInPrompt")
                           ? page
                           : page->findChild<QWidget*>(QStringLiteral("adsSignInPrompt"));
        QVERIFY(prompt);
        QVERIFY(prompt->isVisible());
        auto* text = prompt->findChild<QLabel*>(QStringLiteral("adsSignInText"));
        QVERIFY(text);
        // The expected text comes from the language in force on the screen, so one check serves
        // the English and the Arabic rows.
        QCOMPARE(text->text(), AppScope::textsOf(screen).loginFirst());
        auto* padlock = prompt->findChild<QLabel*>(QStringLiteral("adsSignInPadlock"));
        QVERIFY(padlock && padlock->isVisible());
        // The padlock above the text, both in the middle of the page.
        QVERIFY(padlock->geometry().bottom() < text->geometry().top());
        // One pixel is allowed because both the centre of the rectangle and the halved width are
        // rounded to whole numbers.
        QVERIFY(std::abs(padlock->geometry().center().x() - prompt->width() / 2) <= 1);
        // The prompt stands in place of the list: no list page may exist anywhere in the screen,
        // not even a hidden one.
        QVERIFY(!screen->findChild<AdsListPage*>());
    };
    checkPrompt();

    // A locked tab can still be selected.
    adsshow_test::tap(tabs[2]);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::Student));
    checkPrompt();
    // A request would reach the server only after a while, and a count of 0 is true from the
    // start. The wait gives a wrong request the time to show up before it is counted.
    QTest::qWait(50);
    QCOMPARE(m_world->server().requestsTo(adsshow_test::kAdsPath).size(), 0);
    // Stronger than the count of requests: neither provider has even been made.
    QVERIFY(!adsshow_test::isCreated("AdsShowClass_Provider"));
    QVERIFY(!adsshow_test::isCreated("AdsShowStudent_Provider"));

    // All lists the public announcements: login=false and no type.
    adsshow_test::tap(tabs[0]);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::All));
    // The count covers the whole path, so 1 means that this request of All is the only one since
    // the screen opened.
    QTRY_COMPARE(m_world->server().requestsTo(adsshow_test::kAdsPath).size(), 1);
    const RecordedRequest request = m_world->server().requestsTo(adsshow_test::kAdsPath).first();
    QCOMPARE(request.queryValue(QStringLiteral("login")), QStringLiteral("false"));
    QVERIFY(!request.hasQuery(QStringLiteral("type")));
    AdsListPage* all = adsshow_test::listPageOf(screen->currentPage());
    QVERIFY(qobject_cast<AdsAll*>(all));
    QTRY_COMPARE(all->state(), AdsListPage::State::Listed);
    QVERIFY(!adsshow_test::isCreated("AdsShowClass_Provider"));
}

void TestAdsShow::openTabsAskWithTheirType_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("expected");

    // The class goes along with both types for a student. The admin row expects no id or class,
    // only the admin flag and the type. These are parts that must be present; a query may hold
    // more.
    QTest::newRow("student, Class") << "student" << "Class"
                                    << QStringList{"login=true", "id=1001", "type=Class", "class=5"};
    QTest::newRow("student, Student") << "student" << "Student"
                                      << QStringList{"login=true", "id=1001", "type=Student", "class=5"};
    QTest::newRow("admin, Class") << "admin" << "Class" << QStringList{"admin=true", "type=Class"};
}

void TestAdsShow::openTabsAskWithTheirType()
{
    QFETCH(QString, role);
    QFETCH(QString, type);
    QFETCH(QStringList, expected);
    QVERIFY(start(role));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* screen = m_world->show(new AdsShow(type, false));

    QCOMPARE(screen->currentIndex(), AdsShow::_initialIndex(type));
    for (QAbstractButton* tab : adsshow_test::tabsOf(screen))
        QVERIFY(!tab->property("locked").toBool());
    const QList<QAbstractButton*> tabs = adsshow_test::tabsInOrder(screen);
    QCOMPARE(tabs[1]->property("iconName").toString(), QStringLiteral("class"));
    QCOMPARE(tabs[2]->property("iconName").toString(), QStringLiteral("person"));

    QTRY_COMPARE(m_world->server().requestsTo(adsshow_test::kAdsPath).size(), 1);
    const RecordedRequest request = m_world->server().requestsTo(adsshow_test::kAdsPath).first();
    // The raw query is cut into its parts so that contains() compares whole ones: "class=5" is not
    // satisfied by "class=50", as it would be in a search through the string.
    const QStringList query = QString::fromUtf8(request.rawQuery).split(QLatin1Char('&'));
    for (const QString& part : expected)
        QVERIFY2(query.contains(part), request.rawQuery.constData());
    QVERIFY(query.contains(QStringLiteral("_page=0")));

    AdsListPage* page = adsshow_test::listPageOf(screen->currentPage());
    QVERIFY(page);
    QCOMPARE(page->listType(), type);
    QTRY_COMPARE(page->state(), AdsListPage::State::Listed);
    QVERIFY(page->cardList());
    QCOMPARE(page->cardList()->listType(), type);
    // Page and provider have to share one scroll controller, because it is the scrolling of the
    // page that makes the provider ask for more.
    QCOMPARE(page->provider()->controller(), page->controller());
    QVERIFY(page->provider()->isLoadMoreAttached());
}

void TestAdsShow::serverAnswersFillTheTab_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("type");

    QTest::newRow("guest, All") << "guest" << "All";
    QTest::newRow("student, All") << "student" << "All";
    QTest::newRow("student, Class") << "student" << "Class";
    QTest::newRow("student, Student") << "student" << "Student";
    QTest::newRow("admin, Class") << "admin" << "Class";
}

// Leaves out answerPages, so the rows come from the school's own sample data and the expected
// number is worked out from that same data.
void TestAdsShow::serverAnswersFillTheTab()
{
    QFETCH(QString, role);
    QFETCH(QString, type);
    QVERIFY(start(role, QStringLiteral("ar")));
    // The rows of the sample meant for this audience, first page only.
    int meant = 0;
    for (const Json& row : m_world->school().data().value("ads")) {
        if (json::field(row, "type") != type)
            continue;
        // The comparison adds 1 for a match and 0 otherwise. A student's Class rows count only for
        // the class equal to userLevel, and Student rows only for the student's own login id. For
        // other roles and types each row of the type counts, so an admin sees the Class rows of
        // all classes.
        if (role == QLatin1String("student") && type == QLatin1String("Class"))
            meant += json::field(row, "class") == session().userLevel;
        else if (role == QLatin1String("student") && type == QLatin1String("Student"))
            meant += json::field(row, "student") == session().userLoginId;
        else
            ++meant;
    }
    // One page holds at most 20 rows: 25 matching rows would make 20, and 7 stay 7.
    meant = std::min(meant, 20);

    auto* screen = m_world->show(new AdsShow(type, false));
    AdsListPage* page = adsshow_test::listPageOf(screen->currentPage());
    QVERIFY(page);
    QTRY_VERIFY(page->state() != AdsListPage::State::Loading);
    QCOMPARE(int(page->provider()->size()), meant);
    // Written to hold for any sample: if nothing is meant for this audience, the page must be
    // Empty and must not have made a card list.
    QCOMPARE(page->state(), meant > 0 ? AdsListPage::State::Listed : AdsListPage::State::Empty);
    QCOMPARE(page->cardList() != nullptr, meant > 0);
    if (meant > 0)
        QVERIFY(page->cardList()->isVisible());
}

void TestAdsShow::leavingATabClosesAndComingBackLoads()
{
    QVERIFY(start(QStringLiteral("student")));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* screen = m_world->show(new AdsShow(QStringLiteral("All"), false));
    // The provider outlives the page that uses it, so this reference can still be asked after the
    // page has gone.
    AdsShowAll_Provider& all = ProviderList::get<AdsShowAll_Provider>();
    QTRY_VERIFY(!all.isFirstLoadRunning());
    QCOMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("All")), 1);
    QVERIFY(all.isLoadMoreAttached());

    const QList<QAbstractButton*> tabs = adsshow_test::tabsInOrder(screen);
    adsshow_test::tap(tabs[1]);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::Class));
    // The page of All went and gave its provider back.
    QVERIFY(!screen->findChild<AdsAll*>());
    // True here does not mean that a request is under way. It is the state of a provider that has
    // been reset and waits for its first page, which is why it comes with page 0 and no scroll
    // listener.
    QVERIFY(all.isFirstLoadRunning());
    QVERIFY(!all.isLoadMoreAttached());
    QCOMPARE(all.page(), 0);
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Class")), 1);
    AdsShowClass_Provider& classes = ProviderList::get<AdsShowClass_Provider>();
    // The first load of Class has to be over before the tab is left. Otherwise the flag checked
    // after the tap would be true anyway and would say nothing about the reset.
    QTRY_VERIFY(!classes.isFirstLoadRunning());

    adsshow_test::tap(tabs[0]);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::All));
    QVERIFY(classes.isFirstLoadRunning());
    QVERIFY(!classes.isLoadMoreAttached());
    // Back on All: its first page is asked for again.
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("All")), 2);
    QTRY_VERIFY(!all.isFirstLoadRunning());
    // This is a new AdsAll, as the first one was destroyed on leaving. The provider must therefore
    // hold the controller of this page.
    auto* page = screen->findChild<AdsAll*>();
    QVERIFY(page);
    QCOMPARE(all.controller(), page->controller());
    // Leaving Class must not make it ask again, so its count stays at the one request from its
    // visit.
    QCOMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Class")), 1);
}

void TestAdsShow::swipeChangesTheTab_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("leftwards");

    // Towards the start of the line: the next tab.
    QTest::newRow("English, leftwards") << "en" << true;
    QTest::newRow("Arabic, rightwards") << "ar" << false;
}

void TestAdsShow::swipeChangesTheTab()
{
    QFETCH(QString, language);
    QFETCH(bool, leftwards);
    // As a guest the swipe lands on a locked tab, which shows that the padlock does not stop the
    // gesture either.
    QVERIFY(start(QStringLiteral("guest"), language));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* screen = m_world->show(new AdsShow(QStringLiteral("All"), true));
    QWidget* pages = screen->findChild<QWidget*>(QStringLiteral("adsTabPages"));
    QVERIFY(pages);

    adsshow_test::swipe(pages, leftwards);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::Class));
    QTRY_VERIFY(adsshow_test::tabsInOrder(screen)[1]->property("selected").toBool());
    // The other way back.
    adsshow_test::swipe(pages, !leftwards);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::All));
    // No tab before the first.
    adsshow_test::swipe(pages, !leftwards);
    // The index is All already, so a retrying comparison would pass at once. The short wait lets a
    // wrong change happen before the check.
    QTest::qWait(20);
    QCOMPARE(screen->currentIndex(), int(AdsShow::All));
}

void TestAdsShow::titleBarOnlyWhenNotEmbedded_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("language");

    QTest::newRow("pushed, English") << false << "en";
    QTest::newRow("pushed, Arabic") << false << "ar";
    QTest::newRow("embedded, English") << true << "en";
    QTest::newRow("embedded, Arabic") << true << "ar";
}

void TestAdsShow::titleBarOnlyWhenNotEmbedded()
{
    QFETCH(bool, embedded);
    QFETCH(QString, language);
    QVERIFY(start(QStringLiteral("student"), language));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* screen = m_world->show(new AdsShow(QStringLiteral("All"), embedded));

    auto* frame = screen->findChild<PageFrame*>();
    auto* strip = screen->findChild<QWidget*>(QStringLiteral("adsTabStrip"));
    QVERIFY(strip);
    // The strip is 2 pixels higher than its tabs, which are 52.
    QCOMPARE(strip->height(), 54);
    for (QAbstractButton* tab : adsshow_test::tabsOf(screen)) {
        QCOMPARE(tab->height(), 52);
        // Three tabs across the whole strip.
        QVERIFY(std::abs(tab->width() - strip->width() / 3) <= 1);
    }
    if (embedded) {
        QVERIFY(!frame);
        // Without a title bar the strip begins in the very corner of the screen.
        QCOMPARE(strip->mapTo(screen, QPoint(0, 0)), QPoint(0, 0));
        return;
    }
    QVERIFY(frame);
    // In the page's language (before, Arabic on an English page), in the
    // middle of a white bar 56 high.
    QCOMPARE(frame->title(), Languages::of(language).flashMessages());
    QWidget* bar = frame->appBar();
    QCOMPARE(bar->height(), 56);
    // The strip follows the bar with no gap, so its top equals the height of the bar.
    QCOMPARE(strip->mapTo(screen, QPoint(0, 0)).y(), 56);
    QTRY_COMPARE(bar->palette().color(QPalette::Window), QColor(Qt::white));
    QLabel* title = frame->titleLabel();
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0x1A, 0x2A, 0x3A));
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pixelSize(), 17);
    QTRY_VERIFY(title->alignment() & Qt::AlignHCenter);
    // Mapped into the bar before comparing, so that the title has to be centred in the bar as a
    // whole and not just in the space left beside the back button. With a bar of 420 the middle is
    // 210.
    const int titleCentre = title->mapTo(bar, title->rect().center()).x();
    QVERIFY2(std::abs(titleCentre - bar->width() / 2) <= 2, qPrintable(QString::number(titleCentre)));
    QVERIFY(frame->backButton()->isVisible());
}

void TestAdsShow::tabStripFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");

    QTest::newRow("English") << "en" << "light";
    QTest::newRow("Arabic") << "ar" << "light";
    QTest::newRow("Arabic, dark") << "ar" << "dark";
}

void TestAdsShow::tabStripFollowsTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QVERIFY(start(QStringLiteral("guest"), language));
    m_world->scope->setTheme(apptheme::themeFor(theme, m_world->scope->theme().fontFamily, true));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* screen = m_world->show(new AdsShow(QStringLiteral("All"), false));
    QTRY_COMPARE(adsshow_test::listPageOf(screen->currentPage())->state(), AdsListPage::State::Listed);

    // The expected words come from language objects made here and not from the screen, so a screen
    // that holds the wrong language cannot confirm itself.
    std::unique_ptr<Languages> texts;
    if (language == QLatin1String("en"))
        texts = std::make_unique<LanguageEn>();
    else
        texts = std::make_unique<LanguageAr>();
    QList<QAbstractButton*> tabs = adsshow_test::tabsOf(screen);
    // Sorted from left to right in both languages, unlike tabsInOrder, since the mirroring is the
    // very thing under test here.
    std::sort(tabs.begin(), tabs.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    // All at the start of the line: the left in English, the right in Arabic.
    const QStringList labels{texts->all(), texts->classLabel(), texts->student()};
    for (int i = 0; i < 3; ++i) {
        // In Arabic the labels run backwards from the left: i = 0 gives 2, Student, and i = 2
        // gives 0, All. The middle tab is Class either way.
        const int shown = language == QLatin1String("ar") ? 2 - i : i;
        QCOMPARE(tabs[i]->text(), labels[shown]);
    }
    // The pill under the selected tab, 12 in from each side, on its bottom edge.
    QAbstractButton* selected = language == QLatin1String("ar") ? tabs[2] : tabs[0];
    QVERIFY(selected->property("selected").toBool());
    auto* strip = screen->findChild<QWidget*>(QStringLiteral("adsTabStrip"));
    // If the strip offers no such property, the rectangle is null and the measurements are passed
    // over.
    const QRectF pill = strip->property("pillRect").toRectF();
    if (!pill.isNull()) {
        QCOMPARE(pill.left(), selected->x() + 12.0);
        // QRect::right() is the last pixel inside, x + width - 1, so 1 is added to get the true
        // edge. A tab at 0 with a width of 140 has its pill from 12 to 128.
        QCOMPARE(pill.right(), selected->geometry().right() + 1 - 12.0);
    }
    hometest::save(m_world->window.get(), QStringLiteral("adsshow-%1-%2.png").arg(language, theme));

    // The guarded page as it looks.
    adsshow_test::tap(tabs[1]);
    QTRY_COMPARE(screen->currentIndex(), int(AdsShow::Class));
    hometest::save(m_world->window.get(), QStringLiteral("adsshow-prompt-%1-%2.png").arg(language, theme));

    // A switch of the interface language relabels the tabs, the prompt and
    // the title.
    const bool toEnglish = language != QLatin1String("en");
    // The screen stays open during the switch, so the widgets already made have to change their
    // texts. The direction flips too, which is why the tabs are fetched by creation order below.
    m_world->setLanguage(toEnglish ? QStringLiteral("en") : QStringLiteral("ar"));
    std::unique_ptr<Languages> other;
    if (toEnglish)
        other = std::make_unique<LanguageEn>();
    else
        other = std::make_unique<LanguageAr>();
    // In the order they were made: All, Class, Student.
    const QList<QAbstractButton*> relabelled = adsshow_test::tabsOf(screen);
    QTRY_COMPARE(relabelled[0]->text(), other->all());
    QCOMPARE(relabelled[1]->text(), other->classLabel());
    QCOMPARE(relabelled[2]->text(), other->student());
    QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("adsSignInText"))->text(), other->loginFirst());
    QCOMPARE(screen->frame()->title(), other->flashMessages());
}

void TestAdsShow::emptyListShowsNoDataYet()
{
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("ar")));
    // In the dark theme the page follows the theme and its text still reads.
    m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), m_world->scope->theme().fontFamily, true));
    // No page has rows, so the first answer is already the empty list.
    adsshow_test::answerPages(m_world->server(), 0, 0);
    auto* screen = m_world->show(new AdsShow(QStringLiteral("Student"), true));
    AdsListPage* page = adsshow_test::listPageOf(screen->currentPage());
    QVERIFY(page);
    // Loading until the first page is in.
    QCOMPARE(page->state(), AdsListPage::State::Loading);
    auto* dots = page->findChild<QWidget*>(QStringLiteral("adsLoading"));
    QVERIFY(dots && dots->isVisible());
    const QPoint dotsCentre = dots->mapTo(page, dots->rect().center());
    QVERIFY(std::abs(dotsCentre.x() - page->width() / 2) <= 1);
    QVERIFY(std::abs(dotsCentre.y() - page->height() / 2) <= 1);
    QTRY_COMPARE(page->state(), AdsListPage::State::Empty);
    QVERIFY(!dots->isVisible());
    auto* text = page->findChild<QLabel*>(QStringLiteral("adsEmptyText"));
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("لا توجد بيانات حتى الأن"));
    QVERIFY(!page->cardList());
    const QImage shot = page->grab().toImage();
    // A point near the corner, clear of the centred text and dots, so it shows the plain
    // background.
    const QColor background = shot.pixelColor(4, 4);
    QCOMPARE(background, m_world->scope->theme().pageBackground);
    QVERIFY(background.lightness() < 128);
    // The ink is read from the palette because the pixels of smoothed letters are blends of ink
    // and background.
    QVERIFY(adsshow_test::contrast(text->palette().color(QPalette::WindowText), background) >= 4.5);
    hometest::save(m_world->window.get(), QStringLiteral("adsshow-empty-ar-dark.png"));
}

void TestAdsShow::sameTypeAboveGivesTheProviderBack()
{
    QVERIFY(start(QStringLiteral("student")));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    // The lower-case "class" opens the tab All, and so does the empty type of the screen above.
    // Both screens therefore want the one AdsShowAll_Provider.
    auto* below = m_world->show(new AdsShow(QStringLiteral("class"), true));
    AdsShowAll_Provider& provider = ProviderList::get<AdsShowAll_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    auto* belowPage = below->findChild<AdsAll*>();
    QVERIFY(belowPage);
    QCOMPARE(provider.controller(), belowPage->controller());

    // A notification opens the announcements of the same type above.
    QPointer<AdsShow> above = new AdsShow(QStringLiteral(""), false);
    m_world->navigator->push(SlideRightRoute(above));
    m_world->navigator->finishTransition();
    auto* abovePage = above->findChild<AdsAll*>();
    QVERIFY(abovePage);
    // The provider serves one page at a time: the page opened last takes it over while the one
    // below still exists.
    QCOMPARE(provider.controller(), abovePage->controller());
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("All")), 2);
    // This load must have ended before the pop, so that the third request can only come from the
    // page below.
    QTRY_VERIFY(!provider.isFirstLoadRunning());

    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(below->isVisible());
    // The screen may still exist for a moment after the transition. The provider is looked at only
    // once it has gone.
    QTRY_VERIFY(!above);
    // The page below holds the provider again and reads its first page anew.
    QCOMPARE(provider.controller(), belowPage->controller());
    QVERIFY(provider.isLoadMoreAttached());
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("All")), 3);
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_COMPARE(belowPage->state(), AdsListPage::State::Listed);
    // 3 and not 6: the list was started afresh, with nothing added to the rows read earlier.
    QCOMPARE(int(provider.size()), 3);
}

void TestAdsShow::homeworkAndScheduleForEachRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("lists");
    QTest::addColumn<bool>("homeworkAsks");
    QTest::addColumn<bool>("scheduleAsks");

    // For guests and staff the two pages differ: homework sends its request although nothing will
    // be listed, while the schedule sends none.
    QTest::newRow("guest") << "guest" << false << true << false;
    QTest::newRow("staff") << "staff" << false << true << false;
    QTest::newRow("student") << "student" << true << true << true;
    QTest::newRow("admin") << "admin" << true << true << true;
}

void TestAdsShow::homeworkAndScheduleForEachRole()
{
    QFETCH(QString, role);
    QFETCH(bool, lists);
    QFETCH(bool, homeworkAsks);
    QFETCH(bool, scheduleAsks);
    QVERIFY(start(role));
    adsshow_test::answerPages(m_world->server(), 1, 3);

    // The hub's pages, on a screen pushed over another so that it can go.
    m_world->show(new QWidget);
    // Owns both pages as their parent, so its destruction takes them along. The pointer turns null
    // at that moment.
    QPointer<QWidget> host = new QWidget;
    auto* homework = new AdsHomework(true, host);
    auto* schedule = new AdsSchedule(true, host);
    homework->setGeometry(0, 0, 420, 360);
    schedule->setGeometry(0, 360, 420, 360);
    m_world->navigator->push(SlideRightRoute(host));
    m_world->navigator->finishTransition();
    QVERIFY(!homework->frame());

    // The flags turn into the expected number of requests, 0 or 1.
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Homework")), int(homeworkAsks));
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Schedule")), int(scheduleAsks));
    const QStringList homeworkQueries = hometest::queriesTo(m_world->server(), adsshow_test::kAdsPath);
    // The schedule sends nothing for these roles, so the first query on the path has to be the one
    // for homework.
    if (!lists && homeworkAsks)
        QVERIFY(homeworkQueries.first().contains(QStringLiteral("login=false&type=Homework")));

    // AdsHomework holds its list page, while AdsSchedule is one itself. The cast gives the braces
    // a single element type.
    for (AdsListPage* page : {homework->list(), static_cast<AdsListPage*>(schedule)}) {
        QCOMPARE(page->provider()->controller(), page->controller());
        if (!lists) {
            QCOMPARE(page->state(), AdsListPage::State::SignIn);
            auto* text = page->findChild<QLabel*>(QStringLiteral("adsSignInText"));
            QVERIFY(text && text->isVisible());
            QCOMPARE(text->text(), QStringLiteral("Login First !"));
            // No padlock on these pages.
            QVERIFY(!page->findChild<QLabel*>(QStringLiteral("adsSignInPadlock")));
            continue;
        }
        QTRY_COMPARE(page->state(), AdsListPage::State::Listed);
        QVERIFY(page->cardList() && page->cardList()->isVisible());
    }
    // The page keeps the type in lower case although its request carries "Homework". The schedule
    // uses the same spelling for both.
    QCOMPARE(homework->list()->listType(), QStringLiteral("homework"));
    QCOMPARE(schedule->listType(), QStringLiteral("Schedule"));

    // Both give their providers back when they go.
    AdsShowHomework_Provider& homeworkProvider = ProviderList::get<AdsShowHomework_Provider>();
    AdsShowSchedule_Provider& scheduleProvider = ProviderList::get<AdsShowSchedule_Provider>();
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(!host);
    QVERIFY(!homeworkProvider.isLoadMoreAttached());
    QVERIFY(!scheduleProvider.isLoadMoreAttached());
    QVERIFY(homeworkProvider.isFirstLoadRunning());
}

void TestAdsShow::guestHomeworkUnderTitleBar_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");

    QTest::newRow("English") << "en" << "light";
    QTest::newRow("Arabic") << "ar" << "light";
    QTest::newRow("Arabic, dark") << "ar" << "dark";
}

void TestAdsShow::guestHomeworkUnderTitleBar()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QVERIFY(start(QStringLiteral("guest"), language));
    m_world->scope->setTheme(apptheme::themeFor(theme, m_world->scope->theme().fontFamily, true));
    adsshow_test::answerPages(m_world->server(), 1, 3);
    auto* homework = m_world->show(new AdsHomework(false));

    PageFrame* frame = homework->frame();
    QVERIFY(frame);
    // The title holds both languages in one string and is the same whichever is in use.
    QCOMPARE(frame->title(), QStringLiteral("Homework - الواجب البيتي"));
    QVERIFY(frame->appBar()->isVisible());
    AdsListPage* list = homework->list();
    QCOMPARE(list->state(), AdsListPage::State::SignIn);
    auto* text = list->findChild<QLabel*>(QStringLiteral("adsSignInText"));
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), AppScope::textsOf(homework).loginFirst());
    // Under the bar, in the middle of the page below it.
    const QRect shown(text->mapTo(homework, QPoint(0, 0)), text->size());
    QVERIFY(shown.top() >= frame->appBar()->height());
    QVERIFY(std::abs(shown.center().x() - homework->width() / 2) <= 1);
    // The guest's homework is asked for all the same, and stays unlisted.
    QTRY_COMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Homework")), 1);
    // The rows must have arrived before the state is looked at again: three rows came in and the
    // page still shows only the prompt.
    QTRY_VERIFY(!list->provider()->isFirstLoadRunning());
    QCOMPARE(list->state(), AdsListPage::State::SignIn);
    QVERIFY(!list->cardList());
    // On its own the page follows the theme, and its text stays readable.
    const QImage shot = homework->grab().toImage();
    // Taken in the middle, 4 pixels above the lower edge, away from the title bar and the text.
    const QColor background = shot.pixelColor(shot.width() / 2, shot.height() - 4);
    const QColor ink = text->palette().color(QPalette::WindowText);
    QVERIFY2(adsshow_test::contrast(ink, background) >= 4.5,
             qPrintable(ink.name() + QLatin1Char(' ') + background.name()));
    QCOMPARE(background.lightness() < 128, theme == QLatin1String("dark"));
    hometest::save(m_world->window.get(), QStringLiteral("adshomework-guest-%1-%2.png").arg(language, theme));
}

void TestAdsShow::endBannerForScheduleNeverForHomework()
{
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("ar")));
    // Set to ten minutes so that the banner cannot vanish again before the checks and the picture
    // are done. It has to be set before the lists reach their end.
    ProviderTimings::current().endOfListBannerMs = 600000;
    // One short page, then the end of the list.
    adsshow_test::answerPages(m_world->server(), 1, 2);

    auto* host = new QWidget;
    auto* homework = new AdsHomework(true, host);
    auto* schedule = new AdsSchedule(true, host);
    // The two pages fill the window of 760 exactly, so both lists are in view and both can load.
    homework->setGeometry(0, 0, 420, 380);
    schedule->setGeometry(0, 380, 420, 380);
    m_world->show(host);

    for (AdsListPage* page : {homework->list(), static_cast<AdsListPage*>(schedule)}) {
        QTRY_COMPARE(page->state(), AdsListPage::State::Listed);
        // A list shorter than its view asks for the next page at once; nudge
        // it as a scroll would.
        page->controller()->setPosition(0, 0);
        QTRY_VERIFY(!page->provider()->hasNextPage());
        QCOMPARE(int(page->provider()->size()), 2);
    }
    // Two each: page 0 with its two rows and page 1, whose empty answer ends the list.
    QCOMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Homework")), 2);
    QCOMPARE(adsshow_test::requestsOfType(m_world->server(), QStringLiteral("Schedule")), 2);

    const auto bannerShown = [](QWidget* page) {
        auto* banner = page->findChild<NoMoreData*>();
        return banner && banner->isVisible();
    };
    // Waits for the schedule's banner first. Both lists have reached their end by then, so the
    // absence of a banner on the homework page is not just a matter of being early.
    QTRY_VERIFY(bannerShown(schedule));
    QVERIFY(!bannerShown(homework));
    hometest::save(m_world->window.get(), QStringLiteral("adshomework-schedule-end-ar.png"));
}

// The class with Q_OBJECT is declared in this source file, so the output of moc has to be included
// below it.
VELMORA_TEST_MAIN(TestAdsShow)
#include "tst_adsshow.moc"
