#include "../admin/AdminTestSupport.h"
#include "Admin/Activities_Manage.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Class_Manage.h"
#include "Admin/Degree_Manage.h"
#include "Admin/ManagePost.h"
#include "Admin/Notifi_See.h"
#include "Admin/Report_Manage.h"
#include "Admin/Season_Manage.h"
#include "Admin/Student_Manage.h"
#include "Admin/Unit_Manage.h"
#include "Admin/Website/Contact_List.h"
#include "Admin/Website/Event_Manage.h"
#include "Admin/Website/News_Manage.h"
#include "Admin/Website/Users_Show.h"
#include "Admin/Website/Video_Manage.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Home/Calender.h"
#include "Home/Event.h"
#include "Home/Explore.h"
#include "Home/Notifications.h"
#include "Home/Top.h"
#include "Home/Library_Book.h"
#include "Home/News.h"
#include "Home/Photos.h"
#include "Home/TikTok.h"
#include "Home/Videos.h"
#include "Providers/Admin_AdsShow_Provider.h"
#include "Providers/Admin_AdsStaffShow_Provider.h"
#include "Providers/Admin_Class_Provider.h"
#include "Providers/Admin_ContactUs_Provider.h"
#include "Providers/Admin_Degree_Manage_Provider.h"
#include "Providers/Admin_Notifications_Provider_See.h"
#include "Providers/Admin_Report_Manage_Provider.h"
#include "Providers/Admin_Season_Provider.h"
#include "Providers/Admin_Student_Provider.h"
#include "Providers/Admin_Unit_Manage_Provider.h"
#include "Providers/Admin_Users_Show_Provider.h"
#include "Providers/Admin_Video_Provider.h"
#include "Providers/Events_Provider.h"
#include "Providers/HashtagShow_Provider.h"
#include "Providers/Library/Activities_Provider.h"
#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library_Book_Provider.h"
#include "Providers/LikesShowUsers_Porvider.h"
#include "Providers/News_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/Video_Provider.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Screen/Posts/Posts_Show.h"
#include "Screen/Profile/ProfileUser.h"
#include "Screen/Social/Hashtag.h"
#include "Screen/Social/LikesShowUsers.h"
#include "Screen/Social/SocialScreens.h"
#include "Services/Network/HavloCacheHelper.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "library/Activities.h"
#include "library/Activities_details.h"
#include "library/AdsShow.h"
#include "library/Degrees.h"
#include "library/Report.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Notifications_Provider.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include <QLabel>

namespace list_states_test {

constexpr int kListWaitMs = 15000;

// One list screen: who opens it, how it is made, the provider it shows and,
// for lists the sample data leaves empty, the answer that fills it.
struct ListScreen {
    QString role;
    std::function<QWidget*()> make;
    std::function<const JsonListModel&()> list;
    QString path = {};  // the list's request path, for an answer of its own
    QByteArray rows = {};  // that answer (empty: the sample data's)
};

const QByteArray kPersonRows = R"([
    {"id":"1","user":"1001","fullname":"Sara","username":"sara","image1":"null"},
    {"id":"2","user":"1002","fullname":"Omar","username":"omar","image1":"null"}])";

QByteArray postRows()
{
    return R"([
        {"id":"5001","post_id":"5001","post_title":"منشور","post_date":"2025-12-11 09:00:00","user":"1002",
         "fullname":"Test Author","username":"author","image1":"null","post_image":"null","post_hashtag":"#club",
         "total_likes":"0","total_dislikes":"0","total_comments":"0","user_like_status":"0",
         "user_dislike_status":"0","type":"Post"}])";
}

template <class Provider>
std::function<const JsonListModel&()> providerOf()
{
    return [] () -> const JsonListModel& { return ProviderList::get<Provider>(); };
}

// Every list screen, by name.
const QList<QPair<QString, ListScreen>>& screens()
{
    static const QList<QPair<QString, ListScreen>> all{
        {QStringLiteral("feed"), {QStringLiteral("student"), [] { return new Posts_Show; }, providerOf<Post_Provider>()}},
        {QStringLiteral("hashtag"),
         {QStringLiteral("guest"), [] { return new Hashtag(QStringLiteral("club"), QStringLiteral("Post")); },
          providerOf<HashtagShow_Provider>(), QStringLiteral("API/Post/Forms/HashtagShow.php"), postRows()}},
        {QStringLiteral("likers"),
         {QStringLiteral("guest"),
          [] { return new LikesShowUsers(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("like")); },
          providerOf<LikesShowUsers_Porvider>(), QStringLiteral("API/Post/Forms/LikesShowUsers.php"), kPersonRows}},
        {QStringLiteral("profile posts"),
         {QStringLiteral("student"),
          [] {
              return new ProfileUser(QStringLiteral("1002"), QStringLiteral("Omar"), QStringLiteral("null"),
                                     QStringLiteral("omar"), QStringLiteral("other"));
          },
          providerOf<Profile_User_Post>(), QStringLiteral("API/Post/Profile_User_Post.php"), postRows()}},
        {QStringLiteral("news"), {QStringLiteral("guest"), [] { return new News(QStringLiteral("home")); }, providerOf<News_Provider>()}},
        {QStringLiteral("events"), {QStringLiteral("guest"), [] { return new Event(QStringLiteral("home")); }, providerOf<Events_Provider>()}},
        {QStringLiteral("photos"), {QStringLiteral("guest"), [] { return new Photos; }, providerOf<Photos_Provider>()}},
        {QStringLiteral("videos"), {QStringLiteral("guest"), [] { return new Videos; }, providerOf<Video_Provider>()}},
        {QStringLiteral("short videos"), {QStringLiteral("guest"), [] { return new TikTok(true); }, providerOf<Video_Tiktok_Provider>()}},
        {QStringLiteral("books"), {QStringLiteral("guest"), [] { return new Library_Book; }, providerOf<Library_Book_Provider>()}},
        {QStringLiteral("activities"),
         {QStringLiteral("student"), [] { return new Activities(QStringLiteral("library")); }, providerOf<Activities_Provider>()}},
        {QStringLiteral("announcements"), {QStringLiteral("student"), [] { return new AdsAll; }, providerOf<AdsShowAll_Provider>()}},
        {QStringLiteral("admin posts"), {QStringLiteral("admin"), [] { return new ManagePost; }, providerOf<Post_Provider>()}},
        {QStringLiteral("admin announcements"), {QStringLiteral("admin"), [] { return new Ads_Manage; }, providerOf<Admin_AdsShow_Provider>()}},
        {QStringLiteral("admin staff announcements"),
         {QStringLiteral("admin"), [] { return new AdsStaff_Manage; }, providerOf<Admin_AdsStaffShow_Provider>()}},
        {QStringLiteral("admin students"), {QStringLiteral("admin"), [] { return new Student_Manage; }, providerOf<Admin_Student_Provider>()}},
        {QStringLiteral("admin units"), {QStringLiteral("admin"), [] { return new Unit_Manage; }, providerOf<Admin_Unit_Manage_Provider>()}},
        {QStringLiteral("admin seasons"), {QStringLiteral("admin"), [] { return new Season_Manage; }, providerOf<Admin_Season_Provider>()}},
        {QStringLiteral("admin reports"), {QStringLiteral("admin"), [] { return new Report_Manage; }, providerOf<Admin_Report_Manage_Provider>()}},
        {QStringLiteral("admin grade files"), {QStringLiteral("admin"), [] { return new Degree_Manage; }, providerOf<Admin_Degree_Manage_Provider>()}},
        {QStringLiteral("admin classes"), {QStringLiteral("admin"), [] { return new Class_Manage; }, providerOf<Admin_Class_Provider>()}},
        {QStringLiteral("admin activities"), {QStringLiteral("admin"), [] { return new Activities_Manage; }, providerOf<Activities_Provider>()}},
        {QStringLiteral("admin messages"), {QStringLiteral("admin"), [] { return new Contact_List; }, providerOf<Admin_ContactUs_Provider>()}},
        {QStringLiteral("admin users"), {QStringLiteral("admin"), [] { return new Users_Show; }, providerOf<Admin_Users_Show_Provider>()}},
        {QStringLiteral("admin videos"), {QStringLiteral("admin"), [] { return new Video_Manage; }, providerOf<Admin_Video_Provider>()}},
        {QStringLiteral("admin events"), {QStringLiteral("admin"), [] { return new Event_Manage; }, providerOf<Events_Provider>()}},
        {QStringLiteral("admin news"), {QStringLiteral("admin"), [] { return new News_Manage; }, providerOf<News_Provider>()}},
        {QStringLiteral("admin seen notifications"),
         {QStringLiteral("admin"), [] { return new admin::Notifi_See; }, providerOf<Admin_Notifications_Provider_See>()}},
    };
    return all;
}

ListScreen screenNamed(const QString& name)
{
    for (const auto& [key, screen] : screens()) {
        if (key == name)
            return screen;
    }
    return {};
}

// The failure view page shows, or null.
StateView* shownFailure(QWidget* page)
{
    for (StateView* view : page->findChildren<StateView*>()) {
        if (view->isVisibleTo(page->window()) && view->state() == StateView::Failure)
            return view;
    }
    return nullptr;
}

// The refresh line page shows over kept rows, or null.
RefreshNotice* shownNotice(QWidget* page)
{
    for (RefreshNotice* notice : page->findChildren<RefreshNotice*>()) {
        if (notice->isVisibleTo(page->window()))
            return notice;
    }
    return nullptr;
}

// Whether a visible label on page says the list is empty (one of the empty
// texts the list screens use).
bool showsEmptyText(QWidget* page)
{
    static const QStringList empties{QStringLiteral("لم يتم نشر شي جديد"), QStringLiteral("ليس هناك منشورات متضمنة"),
                                     QStringLiteral("ليس هناك تسجيلات أعجاب"), QStringLiteral("لا توجد بيانات فيديو")};
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page->window()) && empties.contains(label->text()))
            return true;
    }
    return false;
}

// The server answers nothing: every connection closes unanswered.
void stopServer(SchoolServer& server)
{
    server.clearFaults();
    server.setFault(QStringLiteral("API/"), Fault{.drop = true});
}

void startServer(SchoolServer& server, const ListScreen& screen)
{
    server.clearFaults();
    if (!screen.path.isEmpty() && !screen.rows.isEmpty())
        server.setFault(screen.path, Fault{.status = 200, .body = screen.rows});
}

// A list screen that holds its rows itself (or whose provider is no list
// model): how to tell what it shows.
struct OwnListScreen {
    QString role;
    std::function<QWidget*()> make;
    QString path;  // the list's request path
    QByteArray rows;  // an answer with rows
    QByteArray empty;  // an answer with none
    std::function<bool(QWidget*)> showsRows;
    std::function<bool(QWidget*)> showsEmpty;
    bool cached = false;  // read through the cache: a reopened page keeps the rows
};

bool visible(QWidget* page, const char* name)
{
    auto* widget = page->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(page->window());
}

template <class Page>
Page* as(QWidget* page)
{
    return static_cast<Page*>(page);
}

const QByteArray kNotificationRows = R"([
    {"id":"1","title":"واجب جديد","body":"الرياضيات","payload":"homework","type":"school","seen":"0","date":"2025-12-10 09:00:00"}])";
const QByteArray kCalendarRows = R"([
    {"id":"1","name":"اجتماع أولياء الأمور","start":"2025-12-10 09:00:00","end":"2025-12-10 11:00:00"}])";
const QByteArray kTopRows = R"([
    {"id":"1","year":"2025","fullname":"سارة","class":"الخامس","score":"99","image1":"null"}])";
const QByteArray kPhotoRows = R"([{"id":"1","image1":"a.jpg"}])";
const QByteArray kTickerRows = R"([{"panel_id":"1","panel_title":"خبر","date":"2025-12-10 09:00:00"}])";
const QByteArray kPdfRows = R"([{"id":"1","title":"الفصل الأول","pdf":"x.pdf","date":"2025-12-10","type":"All"}])";

const QList<QPair<QString, OwnListScreen>>& ownScreens()
{
    static const QList<QPair<QString, OwnListScreen>> all{
        {QStringLiteral("notifications"),
         {QStringLiteral("student"), [] { return new Notifications(QStringLiteral("school")); },
          QStringLiteral("API/Notification/Notifications_Show.php"), kNotificationRows, "[]",
          [](QWidget* page) { return visible(page, "notificationsList"); },
          [](QWidget* page) { return visible(page, "notificationsEmpty"); }, true}},
        {QStringLiteral("calendar"),
         {QStringLiteral("student"), [] { return new Calender(QStringLiteral("admin")); }, QStringLiteral("API/Calender.php"),
          kCalendarRows, "[]",
          [](QWidget* page) {
              return as<Calender>(page)->view()->isVisibleTo(page->window())
                  && !ProviderList::get<Calender_Provider>().meetings().isEmpty();
          },
          [](QWidget* page) {
              return as<Calender>(page)->view()->isVisibleTo(page->window())
                  && ProviderList::get<Calender_Provider>().meetings().isEmpty();
          }}},
        {QStringLiteral("top students"),
         {QStringLiteral("guest"), [] { return new Top; }, QStringLiteral("API/Student_Top.php"), kTopRows, "[]",
          [](QWidget* page) { return as<Top>(page)->view() == Top::View::List; },
          [](QWidget* page) { return as<Top>(page)->view() == Top::View::Empty; }}},
        {QStringLiteral("activity photos"),
         {QStringLiteral("student"),
          [] {
              return new Activities_details(QStringLiteral("7"), QStringLiteral("رحلة"), QStringLiteral("2025-12-10 09:00:00"),
                                            false, QStringLiteral("0"));
          },
          QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php"), kPhotoRows, "[]",
          [](QWidget* page) { return !as<Activities_details>(page)->photos().isEmpty() && visible(page, "activityPhotosArea"); },
          [](QWidget* page) { return visible(page, "activityPhotosEmpty"); }, true}},
        {QStringLiteral("news ticker administration"),
         {QStringLiteral("admin"), [] { return new NewsPanel_Manage; }, QStringLiteral("API/Explore/news_panel.php"),
          kTickerRows, "[]",
          [](QWidget* page) {
              return !as<NewsPanel_Manage>(page)->panelList().isEmpty() && visible(page, "newsPanelListArea");
          },
          [](QWidget* page) { return visible(page, "newsPanelEmptyText"); }}},
        {QStringLiteral("lesson plans"),
         {QStringLiteral("staff"), [] { return new RidedidiHomeScreen; },
          QStringLiteral("API/Ridedidi/get_available_templates"), {}, R"({"success":true,"templates":[]})",
          [](QWidget* page) { return !as<RidedidiHomeScreen>(page)->cards().isEmpty(); },
          [](QWidget* page) {
              auto* screen = as<RidedidiHomeScreen>(page);
              return !screen->loadError() && screen->messageLabel()->isVisibleTo(page->window());
          }}},
        {QStringLiteral("plan templates"),
         {QStringLiteral("admin"), [] { return new ManageTemplatesScreen; }, QStringLiteral("API/Ridedidi/list_templates"),
          {}, R"({"success":true,"templates":[]})",
          [](QWidget* page) { return !as<ManageTemplatesScreen>(page)->cards().isEmpty(); },
          [](QWidget* page) {
              auto* screen = as<ManageTemplatesScreen>(page);
              return !screen->loadError() && screen->messageLabel()->isVisibleTo(page->window());
          }}},
        {QStringLiteral("grade files"),
         {QStringLiteral("student"), [] { return new Degrees(true); }, QStringLiteral("API/Degree_show_pdf.php"), kPdfRows,
          "[]", [](QWidget* page) { return as<Degrees>(page)->state() == StudentPdfListPage::State::Listed; },
          [](QWidget* page) { return as<Degrees>(page)->state() == StudentPdfListPage::State::Empty; }, true}},
        {QStringLiteral("payments"),
         {QStringLiteral("admin"),
          [] { return new PayManage(true, QStringLiteral("5"), QStringLiteral("1001"), QStringLiteral("أحمد علي حسن")); },
          QStringLiteral("API/Admin_kw/Pay/payShow.php"), {}, "[]",
          [](QWidget* page) { return !as<PayManage>(page)->payments().isEmpty() && !as<PayManage>(page)->isLoading(); },
          [](QWidget* page) { return as<PayManage>(page)->emptyLabel()->isVisibleTo(page->window()); }}},
        {QStringLiteral("weekly reports"),
         {QStringLiteral("student"), [] { return new Report(true); }, QStringLiteral("API/student_report.php"), kPdfRows,
          "[]", [](QWidget* page) { return as<Report>(page)->state() == StudentPdfListPage::State::Listed; },
          [](QWidget* page) { return as<Report>(page)->state() == StudentPdfListPage::State::Empty; }, true}},
    };
    return all;
}

OwnListScreen ownScreenNamed(const QString& name)
{
    for (const auto& [key, screen] : ownScreens()) {
        if (key == name)
            return screen;
    }
    return {};
}

// The retry button of a failure page shows: a failure view's, or the one
// under a card list's message (never the refresh line's).
QAbstractButton* failureRetry(QWidget* page)
{
    if (StateView* view = shownFailure(page))
        return view->retryButton();
    for (AppButton* button : page->findChildren<AppButton*>()) {
        if (button->objectName().endsWith(QLatin1String("Retry")) && button->objectName() != QLatin1String("refreshNoticeRetry")
            && button->isVisibleTo(page->window()))
            return button;
    }
    return nullptr;
}

void answer(SchoolServer& server, const QString& path, const QByteArray& body)
{
    server.clearFaults();
    if (!body.isEmpty())
        server.setFault(path, Fault{.status = 200, .body = body});
}

} // namespace list_states_test

class TestListStates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSocialScreens(); }
    void cleanup() { m_world.reset(); }

    // With the server answering nothing and nothing cached, every list says
    // it failed (never that it is empty) and offers a retry; once the
    // server answers, the retry brings the rows.
    void failureThenRetry_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& entry : list_states_test::screens())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
    void failureThenRetry()
    {
        QFETCH(QString, name);
        const list_states_test::ListScreen screen = list_states_test::screenNamed(name);
        m_world = std::make_unique<hometest::World>(screen.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        list_states_test::stopServer(m_world->server());

        QWidget* page = admintest::pushOver(*m_world, screen.make());
        QTRY_VERIFY_WITH_TIMEOUT(list_states_test::shownFailure(page), list_states_test::kListWaitMs);
        QVERIFY(screen.list().hasLoadFailed());
        QVERIFY(screen.list().items().isEmpty());
        QVERIFY(!list_states_test::showsEmptyText(page));
        QVERIFY(!list_states_test::shownNotice(page));
        StateView* failure = list_states_test::shownFailure(page);
        QVERIFY(failure->retryButton()->isVisibleTo(page->window()));

        list_states_test::startServer(m_world->server(), screen);
        failure->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.list().items().isEmpty(), list_states_test::kListWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!list_states_test::shownFailure(page), list_states_test::kListWaitMs);
        QVERIFY(!screen.list().hasLoadFailed());
        QVERIFY(!list_states_test::shownNotice(page));
    }

    // Rows read once stay when a later read fails, and the screen says they
    // could not be refreshed; its retry reads them again.
    void keptRowsSayNotRefreshed_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"feed", "hashtag", "news", "admin announcements", "activities"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void keptRowsSayNotRefreshed()
    {
        QFETCH(QString, name);
        const list_states_test::ListScreen screen = list_states_test::screenNamed(name);
        m_world = std::make_unique<hometest::World>(screen.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        list_states_test::startServer(m_world->server(), screen);
        QWidget* first = admintest::pushOver(*m_world, screen.make());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.list().items().isEmpty(), list_states_test::kListWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->server().requests().isEmpty(), list_states_test::kListWaitMs);
        QTest::qWait(200);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        Q_UNUSED(first);

        // Opened again: the cached rows show, the server's cannot be read.
        list_states_test::stopServer(m_world->server());
        QWidget* page = admintest::pushOver(*m_world, screen.make());
        QTRY_VERIFY_WITH_TIMEOUT(screen.list().hasLoadFailed(), list_states_test::kListWaitMs);
        QVERIFY(!screen.list().items().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(list_states_test::shownNotice(page), list_states_test::kListWaitMs);
        QVERIFY(!list_states_test::shownFailure(page));

        list_states_test::startServer(m_world->server(), screen);
        list_states_test::shownNotice(page)->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.list().hasLoadFailed() && !list_states_test::shownNotice(page), list_states_test::kListWaitMs);
        QVERIFY(!screen.list().items().isEmpty());
    }

    // The screens that hold their rows themselves: a failed first read is a
    // failure with a retry (never empty, never endless loading), an empty
    // answer is empty, the retry brings the rows, and rows read through the
    // cache stay on a failed refresh with the refresh line.
    void ownScreens_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& entry : list_states_test::ownScreens())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
    void ownScreens()
    {
        QFETCH(QString, name);
        using namespace list_states_test;
        const OwnListScreen screen = ownScreenNamed(name);
        m_world = std::make_unique<hometest::World>(screen.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SchoolServer& server = m_world->server();

        // An answer that is not a list is a failure, never an empty list.
        answer(server, screen.path, R"({"error":false})");
        QWidget* page = admintest::pushOver(*m_world, screen.make());
        QTRY_VERIFY_WITH_TIMEOUT(failureRetry(page), kListWaitMs);
        QVERIFY(!screen.showsEmpty(page));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // An empty answer is empty, not a failure.
        answer(server, screen.path, screen.empty);
        page = admintest::pushOver(*m_world, screen.make());
        QTRY_VERIFY_WITH_TIMEOUT(screen.showsEmpty(page), kListWaitMs);
        QVERIFY(!failureRetry(page));
        QVERIFY(!screen.showsRows(page));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // First read fails (nothing cached).
        CacheHelper().clearStorage();
        stopServer(server);
        page = admintest::pushOver(*m_world, screen.make());
        QTRY_VERIFY_WITH_TIMEOUT(failureRetry(page), kListWaitMs);
        QVERIFY(!screen.showsEmpty(page));
        QVERIFY(!screen.showsRows(page));
        QVERIFY(!shownNotice(page));

        // The retry brings the rows.
        answer(server, screen.path, screen.rows);
        failureRetry(page)->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.showsRows(page), kListWaitMs);
        QVERIFY(!failureRetry(page));
        QVERIFY(!shownNotice(page));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // A cached list opened again while the server cannot be read keeps
        // its rows and says they were not refreshed.
        if (screen.cached) {
            stopServer(server);
            server.clearRequests();
            page = admintest::pushOver(*m_world, screen.make());
            QTRY_VERIFY_WITH_TIMEOUT(shownNotice(page), kListWaitMs);
            QVERIFY(screen.showsRows(page));
            QVERIFY(!failureRetry(page));
            answer(server, screen.path, screen.rows);
            shownNotice(page)->retryButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!shownNotice(page) && screen.showsRows(page), kListWaitMs);
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        }
    }

    // Opening the notification list marks them seen only once the server's
    // list has come: a failed read marks nothing.
    void failedNotificationReadMarksNothingSeen()
    {
        using namespace list_states_test;
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SchoolServer& server = m_world->server();
        const QString seen = QStringLiteral("API/Notification/Notification_CheckView");
        server.clearFaults();
        server.setFault(QStringLiteral("API/Notification/Notifications_Show.php"), Fault{.drop = true});
        QWidget* page = admintest::pushOver(*m_world, new Notifications(QStringLiteral("school")));
        QTRY_VERIFY_WITH_TIMEOUT(failureRetry(page), kListWaitMs);
        QTest::qWait(300);
        QVERIFY(server.requestsTo(seen).isEmpty());

        server.clearFaults();
        failureRetry(page)->click();
        QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo(seen).size(), 1, kListWaitMs);
    }

    // The explore page's announcements and latest notifications say when
    // they could not be read, with a retry.
    void exploreBlocksTellFailure()
    {
        using namespace list_states_test;
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        stopServer(m_world->server());
        auto* explore = new Explore;
        m_world->show(explore);
        QTRY_VERIFY_WITH_TIMEOUT(explore->findChild<QWidget*>(QStringLiteral("adsFailureView")), kListWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(visible(explore, "notificationsStripFailure"), kListWaitMs);
        QVERIFY(!visible(explore, "adsNone"));
        QVERIFY(!visible(explore, "notificationEmptyState"));

        m_world->server().clearFaults();
        auto* retry = explore->findChild<QWidget*>(QStringLiteral("notificationsStripFailure"))->findChild<QAbstractButton*>();
        QVERIFY(retry);
        retry->click();
        QTRY_VERIFY_WITH_TIMEOUT(!visible(explore, "notificationsStripFailure"), kListWaitMs);
        auto* adsRetry = explore->findChild<QWidget*>(QStringLiteral("adsFailureView"))->findChild<QAbstractButton*>();
        QVERIFY(adsRetry);
        adsRetry->click();
        QTRY_VERIFY_WITH_TIMEOUT(!explore->findChild<QWidget*>(QStringLiteral("adsFailureView")), kListWaitMs);
    }

private:
    std::unique_ptr<hometest::World> m_world;
};

VELMORA_TEST_MAIN(TestListStates)
#include "tst_liststates.moc"
