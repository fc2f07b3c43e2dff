/*
 * Opens the list screens of the application against a test server and checks what they show when a
 * read brings rows, brings none or fails. Two static tables, one of list screens and one of
 * screens with a filter, hold the page factory, request path, canned answers and probes that the
 * data-driven tests look up by row name. A test builds a world for a role, sets the server's
 * answers, pushes the page and polls the probes until the expected state shows. The order matters:
 * the answer is set before the page opens or a retry is clicked, since that is when the page
 * reads. The world is shared through one member, rebuilt by each test and dropped after it.
 */
#include "../admin/AdminTestSupport.h"
#include "Admin/Activities_Manage.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Ads_Views.h"
#include "Admin/StaffBranchPage.h"
#include "Admin/Attendance/CourseReportTab.h"
#include "Admin/Attendance/ReportWidgets.h"
#include "Admin/Attendance/StudentReportTab.h"
#include "Admin/Attendance/TeacherReportTab.h"
#include "Admin/Class_Manage.h"
#include "Admin/Dashboard.h"
#include "Admin/Degree_Manage.h"
#include "Admin/ManageComments.h"
#include "Admin/ManagePost.h"
#include "Admin/ManageReplyComment.h"
#include "Admin/Notifications.h"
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
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Ridedidi/Print/SelectPlanToPrintScreen.h"
#include "Admin/Ridedidi/RidedidiDashboardScreen.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Admin/Website/Photos_Manage.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/ManageCalender.h"
#include "Admin/Staff_Manage.h"
#include "Admin/Top_Student.h"
#include "Model/SessionValues.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Comment_reply_Provider.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Comments/Comments_reply.h"
#include "Widget/PullToRefresh.h"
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
#include "Providers/Admin_Notifications_Provider_NotSee.h"
#include "Providers/Admin_Notifications_Provider_Other.h"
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
#include "Providers/Library/AdsShowClass_Provider.h"
#include "Providers/Library/AdsShowHomework_Provider.h"
#include "Providers/Library/AdsShowSchedule_Provider.h"
#include "Providers/Library/AdsShowStudent_Provider.h"
#include "library/AdsHomework.h"
#include "library/AdsSchedule.h"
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
#include "library/Unit.h"
#include "library/Unit_Admin.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Notifications_Provider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStackedWidget>

#include <QLabel>
#include <QRegularExpression>

namespace list_states_test {

// Upper limit of the polling waits. The QTRY macros go on as soon as their condition holds, so a
// generous limit costs time only when a check is about to fail.
constexpr int kListWaitMs = 15000;

// How a list's shown rows are read again, for the failed refresh.
enum class Refresh {
    // A page with this value but no PullToRefresh child is popped and opened again by
    // listStates(), and a reread function, where the screen has one, is used ahead of both.
    Pull,    // the list's pull to refresh (its F5); a page without one opened again
    // The new page has to find its rows in the cache, because the server is already stopped when
    // it opens.
    Reopen,  // the page opened again: rows read through the cache show at once
    // listStates() ends after the first retry has brought the rows, so for such a screen the
    // refresh line is never expected.
    None,    // no refresh keeps rows (see the screen's reason)
};

// One list screen: who opens it, how it is made, the request that reads its
// rows, the answers with rows and with none, and how to tell what it shows.
struct ListScreen {
    // The table fills these fields by position, so a new field belongs at the end with a default,
    // and a skipped one is written as {} in its place. A screen must give either list or
    // showsRows: with neither, the default row check would call an empty std::function, which
    // throws.
    QString role;
    std::function<QWidget*()> make;
    QString path;  // the list's request path
    // With no body here, answer() sets nothing for the path and the server replies from its sample
    // data. The same field serves the first retry and the retry of the refresh line.
    QByteArray rows = {};  // an answer with rows (empty: the sample data's)
    // Lists whose reply is an object need their own form of none, such as a "data" or "templates"
    // array without entries. A bare [] would not be the reply those screens expect.
    QByteArray empty = "[]";  // an answer with none
    // The provider shown, for lists of a shared list model.
    std::function<const JsonListModel&()> list = {};
    // What shows rows or the empty state (defaults: the list model's rows
    // with neither failure nor empty state shown; any empty state shown).
    std::function<bool(QWidget*)> showsRows = {};
    // Polled many times while the page loads, so a probe must only look at the page and change
    // nothing. It has to be false during loading and during a failure as well, because the test
    // also uses it to prove that a failure is not shown as an empty list.
    std::function<bool(QWidget*)> showsEmpty = {};
    // The failure's retry button when the failure shows (default: a
    // failure view's, or a list's own retry button).
    std::function<QAbstractButton*(QWidget*)> retry = {};
    // Read only after the rows have shown once, so it has no bearing on the checks of the first
    // read.
    Refresh refresh = Refresh::Pull;
    // Further requests of the same read, answered alike whenever the server
    // answers (path, body).
    QList<QPair<QString, QByteArray>> alsoAnswered = {};
    // The screen's own reload, for a list without a pull to refresh whose
    // rows are read again in place (after a form it opened).
    std::function<void(QWidget*)> reread = {};
    // What the user does once the page shows to have the list read (a
    // choice and a search, for a result list over a picker).
    std::function<void(QWidget*)> start = {};
};

// Two people in the shape the likers list reads. Their ids are strings, as in the other list rows
// here.
const QByteArray kPersonRows = R"([
    {"id":"1","user":"1001","fullname":"Sara","username":"sara","image1":"null"},
    {"id":"2","user":"1002","fullname":"Omar","username":"omar","image1":"null"}])";

QByteArray postRows()
{
    // The ids agree with the pages that use this row: the hashtag page opens on "club" and the row
    // carries "#club", and the profile page opens on user 1002, who is the row's author. Change a
    // page's argument and its row together.
    return R"([
        {"id":"5001","post_id":"5001","post_title":"منشور","post_date":"2025-12-11 09:00:00","user":"1002",
         "fullname":"Test Author","username":"author","image1":"null","post_image":"null","post_hashtag":"#club",
         "total_likes":"0","total_dislikes":"0","total_comments":"0","user_like_status":"0",
         "user_dislike_status":"0","type":"Post"}])";
}

// One announcement shared by the class, student, homework and schedule lists. These four read the
// same path and differ by page and provider, so one body serves each of them.
const QByteArray kAdRows = R"([
    {"id":"1","ads_title":"عطلة منتصف السنة","ads_desc":"تبدأ العطلة يوم الأحد.","ads_date":"2025-12-14 12:00:00",
     "file_type":"text","files":"","size":"0","title":""}])";
const QByteArray kNotificationRows = R"([
    {"id":"1","title":"واجب جديد","body":"الرياضيات","payload":"homework","type":"school","seen":"0","date":"2025-12-10 09:00:00"}])";
const QByteArray kCalendarRows = R"([
    {"id":"1","name":"اجتماع أولياء الأمور","start":"2025-12-10 09:00:00","end":"2025-12-10 11:00:00"}])";
const QByteArray kTopRows = R"([
    {"id":"1","year":"2025","fullname":"سارة","class":"الخامس","score":"99","image1":"null"}])";
const QByteArray kPhotoRows = R"([{"id":"1","image1":"a.jpg"}])";
const QByteArray kTickerRows = R"([{"panel_id":"1","panel_title":"خبر","date":"2025-12-10 09:00:00"}])";
const QByteArray kPdfRows = R"([{"id":"1","title":"الفصل الأول","pdf":"x.pdf","date":"2025-12-10","type":"All"}])";
// Serves both as the server's answer for the course lists and as the template from which
// ownCourse() takes its first entry. The "data" array must therefore keep at least one course.
const QByteArray kCourseRows = R"({"state":"done","data":[
    {"cour_id":"90","subject":"3","day":"الاثنين","date_start":"08:00:00","date_end":"08:45:00","teacher":"3","class":"77"}]})";
// No rows inside a successful envelope. The state stays "done", which is what sets an empty result
// apart from an answer that cannot be used as a list.
const QByteArray kNoneDone = R"({"state":"done","data":[]})";
const QByteArray kRosterRows = R"({"state":"done","data":[{"stud_id":"1001","stud_name":"سارة علي"}]})";
// The comment belongs to post 300, the post the comments page and the moderation page are opened
// for.
const QByteArray kCommentRows = R"([
    {"id":"701","user":"1002","post":"300","comment":"مبارك","fullname":"Omar","username":"omar","image1":"null",
     "date":"2025-12-10 09:00:00","type":"Post"}])";
const QByteArray kUnitRows = R"([
    {"id":"1","title":"الوحدة الأولى","pdf":"u.pdf","subjectID":"1","datacreate":"2025-12-10 09:00:00"}])";
const QByteArray kViewerRows = R"([
    {"stud_id":"1003","stud_name":"زينب محمد","stud_username":"student3","image1":"null","title":"KG2",
     "view_state":"True","noti":"False"}])";
// The figures agree with one another: 3 lessons present and 1 absent make 3 of 4, a rate of 75.
const QByteArray kCourseReportRows = R"({"state":"done","data":[
    {"stud_id":"1001","stud_name":"سارة علي","present_count":"3","absent_count":"1","attendance_rate":"75"}]})";
// The summary matches its single record: a total of 1 with 1 present, 0 absent and 0 excused gives
// a rate of 100. The test looks for the summary card, so the summary matters here as much as the
// row.
const QByteArray kTeacherReportRows = R"({"state":"done","summary":{"total":1,"present":1,"absent":0,"excused":0,
    "attendance_rate":"100"},"data":[{"cour_id":"90","subject":"3","stud_id":"1001","stud_name":"سارة علي",
    "a_type":"present","date":"2025-12-10"}]})";
// The teacher report reads a summary beside its rows, so its empty answer carries both keys, each
// without content.
const QByteArray kNoneSummary = R"({"state":"done","summary":{},"data":[]})";
// Carries the account as well as the branches, and the picker's row check asks for both. The
// matching empty answer in the table has no "staff" and an empty branch array.
const QByteArray kBranchRows = R"({"status":"success","message":"ok","staff":{"name":"سارة","type":"مديرة","branch":"2"},
    "branches":[{"id":1,"name":"الأول"},{"id":2,"name":"الثاني"}]})";
// The reply belongs to comment 700, the one both reply pages are opened for.
const QByteArray kReplyRows = R"([
    {"id":"801","user":"1002","comment":"700","reply":"شكراً","fullname":"Omar","username":"omar","image1":"null",
     "date":"2025-12-10 09:00:00"}])";

template <class Provider>
std::function<const JsonListModel&()> providerOf()
{
    // The provider is looked up at each call and no reference is kept in the table. The table is
    // static and listStates_data() builds it before any row has a world, so a reference taken at
    // that point could not follow the worlds that come and go afterwards.
    return [] () -> const JsonListModel& { return ProviderList::get<Provider>(); };
}

bool visible(QWidget* page, const char* name)
{
    // A name that is not found counts as not visible, so a mistyped name makes a positive check
    // time out but lets a negative one pass. Visibility is asked relative to the window, which
    // means a hidden parent, such as a page of a stack that is not current, hides the widget,
    // while the window itself need not be on screen.
    auto* widget = page->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(page->window());
}

template <class Page>
Page* as(QWidget* page)
{
    // The cast is unchecked. Page must be the very type that the same table entry's make function
    // creates, or a base of it; a wrong type compiles and then fails at run time in unpredictable
    // ways.
    return static_cast<Page*>(page);
}

// The failure view page shows, or null.
StateView* shownFailure(QWidget* page)
{
    // A page can hold several state views, some of them hidden or showing another state, so
    // visibility and state are both asked. The first match in child order wins.
    for (StateView* view : page->findChildren<StateView*>()) {
        if (view->isVisibleTo(page->window()) && view->state() == StateView::Failure)
            return view;
    }
    return nullptr;
}

// The refresh line page shows over kept rows, or null (a line saying
// another read of the page failed, named for what it tells, is not it).
RefreshNotice* shownNotice(QWidget* page)
{
    // The search goes by type and object name together, so a RefreshNotice given another name is
    // passed over. A notice that exists but is hidden does not count, which lets a page create its
    // line once and show it when needed.
    for (RefreshNotice* notice : page->findChildren<RefreshNotice*>(QStringLiteral("refreshNotice"))) {
        if (notice->isVisibleTo(page->window()))
            return notice;
    }
    return nullptr;
}

// The retry button of a failure page shows: a failure view's, or a list's
// own (never the refresh line's).
QAbstractButton* failureRetry(QWidget* page)
{
    if (StateView* view = shownFailure(page))
        return view->retryButton();
    // Buttons are recognised by a name ending in "Retry", with the case mattering. A button named
    // "retryButton" ends in "Button" and is not found here, which is why the plan dashboard brings
    // its own probe. The refresh line's button has the right ending too and must be left out, or
    // rows kept after a failed refresh would be taken for a failure.
    for (AppButton* button : page->findChildren<AppButton*>()) {
        if (button->objectName().endsWith(QLatin1String("Retry")) && button->objectName() != QLatin1String("refreshNoticeRetry")
            && button->isVisibleTo(page->window()))
            return button;
    }
    return nullptr;
}

// Whether page shows an empty state: an empty state view, a widget named
// as one, or one of the empty texts the list screens use.
bool showsEmptyState(QWidget* page)
{
    static const QStringList empties{QStringLiteral("لم يتم نشر شي جديد"), QStringLiteral("ليس هناك منشورات متضمنة"),
                                     QStringLiteral("ليس هناك تسجيلات أعجاب"), QStringLiteral("لا توجد بيانات فيديو")};
    // The name must end in Empty or empty, optionally followed by View, Text, State or Card, with
    // a lowercase letter just before it. So "commentsEmpty" and "topEmptyView" match, while
    // "emptyView" does not, having no letter in front. A new screen whose empty widget follows
    // this pattern needs no probe of its own.
    static const QRegularExpression emptyName(QStringLiteral("[a-z][Ee]mpty(View|Text|State|Card)?$"));
    for (StateView* view : page->findChildren<StateView*>()) {
        if (view->isVisibleTo(page->window()) && view->state() == StateView::Empty)
            return true;
    }
    // Walks all descendants because the empty state may be a plain widget or label and not a
    // StateView. Hidden ones are skipped first, since a page may keep its empty widget around
    // while it shows rows.
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page->window()))
            continue;
        if (emptyName.match(widget->objectName()).hasMatch())
            return true;
        // The text has to equal one of the listed ones exactly. If a screen rewords its empty
        // message, the list above must follow, or the wait for its empty state runs out.
        if (auto* label = qobject_cast<QLabel*>(widget); label && empties.contains(label->text()))
            return true;
    }
    return false;
}

QAbstractButton* retryOf(const ListScreen& screen, QWidget* page)
{
    // A screen's own probe replaces the default entirely and the two are not combined. Null means
    // that no failure shows at this moment, which is why callers poll this and click only after it
    // has returned a button.
    return screen.retry ? screen.retry(page) : failureRetry(page);
}

bool showsEmpty(const ListScreen& screen, QWidget* page)
{
    // Only the screen's own probe decides where there is one. That matters for pages that show an
    // empty message for a lesser part while the list itself has rows.
    return screen.showsEmpty ? screen.showsEmpty(page) : showsEmptyState(page);
}

bool showsRows(const ListScreen& screen, QWidget* page)
{
    if (screen.showsRows)
        return screen.showsRows(page);
    // The model's items alone do not prove that the page shows them, because a provider can hold
    // rows while the page shows a failure or an empty state on top. All three conditions are
    // needed.
    return !screen.list().items().isEmpty() && !shownFailure(page) && !showsEmptyState(page);
}

// The server answers nothing: every connection closes unanswered.
void stopServer(SchoolServer& server)
{
    // Earlier answers are cleared first, so a canned reply left by answer() for the list's own
    // path does not stand beside the drop.
    server.clearFaults();
    server.setFault(QStringLiteral("API/"), Fault{.drop = true});
}

// The server answers the list with body (its sample's rows when empty).
void answer(SchoolServer& server, const ListScreen& screen, const QByteArray& body)
{
    // Starts from a server without faults, so calling this after stopServer() also brings the
    // server back. An empty body then leaves the list's path to the sample data, while a given
    // body is sent with status 200: even the unusable answer of the first phase is a success as
    // far as HTTP goes.
    server.clearFaults();
    if (!body.isEmpty())
        server.setFault(screen.path, Fault{.status = 200, .body = body});
    // Set in each phase in which the server answers, whatever the list's own body is. A second
    // read of the same page therefore succeeds each time and cannot be the cause of a failure the
    // test sees.
    for (const auto& [path, also] : screen.alsoAnswered)
        server.setFault(path, Fault{.status = 200, .body = also});
}

// A course of the signed-in teacher.
Course ownCourse()
{
    // Takes the sample course and overwrites its teacher, "3", with the id of the signed-in user.
    // It reads the session, so it must be called after the world has signed somebody in; the table
    // does so by calling it inside the make functions and not while the table is built.
    Json row = Json::parse(kCourseRows.toStdString())["data"][0];
    row["teacher"] = json::toStd(session().userLoginId);
    return Course::fromJson(row);
}

// The search button of a report tab whose error box shows a failure.
template <class Tab>
QAbstractButton* reportRetry(QWidget* page)
{
    // The search button is there whether or not something failed, so its presence says nothing and
    // the error box has to be visible as well. It must also be enabled, because click() on a
    // disabled button does nothing and the retry step would then wait in vain.
    auto* tab = static_cast<Tab*>(page);
    return tab->errorBox()->isVisibleTo(page->window()) && tab->searchButton()->isEnabled() ? tab->searchButton()
                                                                                            : nullptr;
}

// Every list screen of the application, by name.
const QList<QPair<QString, ListScreen>>& screens()
{
    // The roles name the account the world signs in before the page is made. They are copied into
    // the table, which is built on the first call and kept for the whole run.
    const QString guest = QStringLiteral("guest");
    const QString student = QStringLiteral("student");
    const QString admin = QStringLiteral("admin");
    const QString staff = QStringLiteral("staff");
    // The names are both the test's row names and the lookup keys, so they must be unique: with a
    // name used twice, screenNamed() would return the first entry for both rows. Entries are
    // positional, in the field order of ListScreen. Lists backed by a shared model mostly stop at
    // providerOf, while the others pass {} there and give probes that know the page.
    static const QList<QPair<QString, ListScreen>> all{
        {QStringLiteral("feed"),
         {student, [] { return new Posts_Show; }, QStringLiteral("API/Post/Post_Show.php"), {}, "[]",
          providerOf<Post_Provider>()}},
        {QStringLiteral("hashtag"),
         {guest, [] { return new Hashtag(QStringLiteral("club"), QStringLiteral("Post")); },
          QStringLiteral("API/Post/Forms/HashtagShow.php"), postRows(), "[]", providerOf<HashtagShow_Provider>()}},
        {QStringLiteral("likers"),
         {guest, [] { return new LikesShowUsers(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("like")); },
          QStringLiteral("API/Post/Forms/LikesShowUsers.php"), kPersonRows, "[]", providerOf<LikesShowUsers_Porvider>()}},
        {QStringLiteral("profile posts"),
         {student,
          [] {
              // The profile opened is that of user 1002, the author of the row postRows() returns.
              return new ProfileUser(QStringLiteral("1002"), QStringLiteral("Omar"), QStringLiteral("null"),
                                     QStringLiteral("omar"), QStringLiteral("other"));
          },
          QStringLiteral("API/Post/Profile_User_Post.php"), postRows(), "[]", providerOf<Profile_User_Post>()}},
        {QStringLiteral("comments"),
         {student, [] { return new Comments(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("1001")); },
          QStringLiteral("API/Post/Comments/Post_Comment_Show.php"), kCommentRows, "[]", providerOf<Comment_Provider>(),
          [](QWidget* page) { return !as<Comments>(page)->rowWidgets().isEmpty() && visible(page, "commentsList"); },
          [](QWidget* page) { return visible(page, "commentsEmpty"); }}},
        {QStringLiteral("replies"),
         {student,
          [] {
              // The page is built from the whole comment it shows replies to, not just from an id.
              // Its id, 700, is the one named by the reply row.
              return new Comments_reply(Json{{"id", "700"}, {"user", "1002"}, {"post", "300"}, {"comment", "مبارك للجميع"},
                                             {"fullname", "Omar"}, {"image1", "null"}, {"date", "2025-12-10 09:00:00"}},
                                        QStringLiteral("Post"));
          },
          QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php"), kReplyRows, "[]",
          providerOf<Comment_reply_Provider>(),
          [](QWidget* page) { return !as<Comments_reply>(page)->rows().isEmpty() && visible(page, "replyList"); },
          [](QWidget* page) { return visible(page, "replyEmpty"); }}},
        {QStringLiteral("news"),
         {guest, [] { return new News(QStringLiteral("home")); }, QStringLiteral("API/News_show.php"), {}, "[]",
          providerOf<News_Provider>()}},
        {QStringLiteral("events"),
         {guest, [] { return new Event(QStringLiteral("home")); }, QStringLiteral("API/Events_show.php"), {}, "[]",
          providerOf<Events_Provider>()}},
        {QStringLiteral("photos"),
         {guest, [] { return new Photos; }, QStringLiteral("API/Photos_show.php"), {}, "[]", providerOf<Photos_Provider>()}},
        {QStringLiteral("videos"),
         {guest, [] { return new Videos; }, QStringLiteral("API/Videos_show.php"), {}, "[]", providerOf<Video_Provider>()}},
        {QStringLiteral("short videos"),
         {guest, [] { return new TikTok(true); }, QStringLiteral("API/Videos_show.php"), {}, "[]",
          providerOf<Video_Tiktok_Provider>()}},
        {QStringLiteral("books"),
         {guest, [] { return new Library_Book; }, QStringLiteral("API/library_show.php"), {}, "[]",
          providerOf<Library_Book_Provider>()}},
        {QStringLiteral("activities"),
         {student, [] { return new Activities(QStringLiteral("library")); }, QStringLiteral("API/activities_student.php"), {},
          "[]", providerOf<Activities_Provider>()}},
        {QStringLiteral("announcements"),
         {student, [] { return new AdsAll; }, QStringLiteral("API/Ads/Ads_Show.php"), {}, "[]",
          providerOf<AdsShowAll_Provider>()}},
        {QStringLiteral("class announcements"),
         {student, [] { return new AdsClass; }, QStringLiteral("API/Ads/Ads_Show.php"), kAdRows, "[]",
          providerOf<AdsShowClass_Provider>()}},
        {QStringLiteral("student announcements"),
         {student, [] { return new AdsStudent; }, QStringLiteral("API/Ads/Ads_Show.php"), kAdRows, "[]",
          providerOf<AdsShowStudent_Provider>()}},
        {QStringLiteral("homework"),
         {student, [] { return new AdsHomework(false); }, QStringLiteral("API/Ads/Ads_Show.php"), kAdRows, "[]",
          providerOf<AdsShowHomework_Provider>()}},
        {QStringLiteral("schedules"),
         {student, [] { return new AdsSchedule(false); }, QStringLiteral("API/Ads/Ads_Show.php"), kAdRows, "[]",
          providerOf<AdsShowSchedule_Provider>()}},
        {QStringLiteral("notifications"),
         {student, [] { return new Notifications(QStringLiteral("school")); },
          QStringLiteral("API/Notification/Notifications_Show.php"), kNotificationRows, "[]", {},
          [](QWidget* page) { return visible(page, "notificationsList"); },
          [](QWidget* page) { return visible(page, "notificationsEmpty"); }, {}, Refresh::Reopen}},
        {QStringLiteral("calendar"),
         {student, [] { return new Calender(QStringLiteral("admin")); }, QStringLiteral("API/Calender.php"), kCalendarRows,
          "[]", {},
          [](QWidget* page) {
              // The calendar view is visible both with and without meetings, so visibility only
              // proves that the read did not end in a failure. Whether there are meetings in the
              // provider tells the two states apart.
              return as<Calender>(page)->view()->isVisibleTo(page->window())
                  && !ProviderList::get<Calender_Provider>().meetings().isEmpty();
          },
          [](QWidget* page) {
              return as<Calender>(page)->view()->isVisibleTo(page->window())
                  && ProviderList::get<Calender_Provider>().meetings().isEmpty();
          },
          {}, Refresh::Reopen}},
        {QStringLiteral("top students"),
         {guest, [] { return new Top; }, QStringLiteral("API/Student_Top.php"), kTopRows, "[]", {},
          [](QWidget* page) { return as<Top>(page)->view() == Top::View::List; },
          [](QWidget* page) { return as<Top>(page)->view() == Top::View::Empty; }, {}, Refresh::Reopen}},
        {QStringLiteral("admin calendar"),
         {admin, [] { return new ManageCalender; }, QStringLiteral("API/Calender.php"), kCalendarRows, "[]", {},
          [](QWidget* page) { return !as<ManageCalender>(page)->events().isEmpty() && visible(page, "calenderListArea"); },
          [](QWidget* page) { return visible(page, "calenderEmptyText"); }}},
        {QStringLiteral("admin top students"),
         {admin, [] { return new Top_Student; }, QStringLiteral("API/Student_Top.php"), {}, "[]", {},
          [](QWidget* page) { return !as<Top_Student>(page)->groups().isEmpty() && visible(page, "topListArea"); },
          [](QWidget* page) { return visible(page, "topEmptyView"); }}},
        {QStringLiteral("activity photos"),
         {student,
          [] {
              return new Activities_details(QStringLiteral("7"), QStringLiteral("رحلة"), QStringLiteral("2025-12-10 09:00:00"),
                                            false, QStringLiteral("0"));
          },
          QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php"), kPhotoRows, "[]", {},
          [](QWidget* page) { return !as<Activities_details>(page)->photos().isEmpty() && visible(page, "activityPhotosArea"); },
          [](QWidget* page) { return visible(page, "activityPhotosEmpty"); }, {}, Refresh::Reopen}},
        {QStringLiteral("grade files"),
         {student, [] { return new Degrees(true); }, QStringLiteral("API/Degree_show_pdf.php"), kPdfRows, "[]", {},
          [](QWidget* page) { return as<Degrees>(page)->state() == StudentPdfListPage::State::Listed; },
          [](QWidget* page) { return as<Degrees>(page)->state() == StudentPdfListPage::State::Empty; }, {}, Refresh::Reopen}},
        {QStringLiteral("weekly reports"),
         {student, [] { return new Report(true); }, QStringLiteral("API/student_report.php"), kPdfRows, "[]", {},
          [](QWidget* page) { return as<Report>(page)->state() == StudentPdfListPage::State::Listed; },
          [](QWidget* page) { return as<Report>(page)->state() == StudentPdfListPage::State::Empty; }, {}, Refresh::Reopen}},
        {QStringLiteral("lesson plans"),
         {staff, [] { return new RidedidiHomeScreen; }, QStringLiteral("API/Ridedidi/get_available_templates"), {},
          R"({"success":true,"templates":[]})", {},
          [](QWidget* page) { return !as<RidedidiHomeScreen>(page)->cards().isEmpty(); },
          [](QWidget* page) {
              // The message label alone does not prove an empty list: it counts only when the
              // screen reports no load error. Without that condition a failure told through the
              // label would pass for "nothing here".
              auto* screen = as<RidedidiHomeScreen>(page);
              return !screen->loadError() && screen->messageLabel()->isVisibleTo(page->window());
          }}},
        {QStringLiteral("plan templates"),
         {admin, [] { return new ManageTemplatesScreen; }, QStringLiteral("API/Ridedidi/list_templates"), {},
          R"({"success":true,"templates":[]})", {},
          [](QWidget* page) { return !as<ManageTemplatesScreen>(page)->cards().isEmpty(); },
          [](QWidget* page) {
              auto* screen = as<ManageTemplatesScreen>(page);
              return !screen->loadError() && screen->messageLabel()->isVisibleTo(page->window());
          }}},
        {QStringLiteral("admin posts"),
         {admin, [] { return new ManagePost; }, QStringLiteral("API/Post/Post_Show.php"), {}, "[]", providerOf<Post_Provider>()}},
        {QStringLiteral("admin announcements"),
         {admin, [] { return new Ads_Manage; }, QStringLiteral("API/Admin_kw/Ads/Ads_Show.php"), {}, "[]",
          providerOf<Admin_AdsShow_Provider>()}},
        {QStringLiteral("admin staff announcements"),
         {admin, [] { return new AdsStaff_Manage; }, QStringLiteral("API/Admin_kw/AdsStaff/Ads_Show.php"), {}, "[]",
          providerOf<Admin_AdsStaffShow_Provider>()}},
        {QStringLiteral("admin students"),
         {admin, [] { return new Student_Manage; }, QStringLiteral("API/Admin_kw/Student/Student_Search.php"), {}, "[]",
          providerOf<Admin_Student_Provider>()}},
        {QStringLiteral("admin staff"),
         {admin, [] { return new Staff_Manage; }, QStringLiteral("API/Admin_kw/Staff/Staff_show.php"), {}, "[]", {},
          [](QWidget* page) { return !as<Staff_Manage>(page)->rows().isEmpty() && visible(page, "staffCards"); },
          [](QWidget* page) { return visible(page, "staffEmptyView"); }}},
        {QStringLiteral("admin units"),
         {admin, [] { return new Unit_Manage; }, QStringLiteral("API/Admin_kw/Unit/Unit_Show.php"), {}, "[]",
          providerOf<Admin_Unit_Manage_Provider>()}},
        {QStringLiteral("admin seasons"),
         {admin, [] { return new Season_Manage; }, QStringLiteral("API/Admin_kw/Season/Season_Show.php"), {}, "[]",
          providerOf<Admin_Season_Provider>()}},
        {QStringLiteral("admin reports"),
         {admin, [] { return new Report_Manage; }, QStringLiteral("API/Admin_kw/Report/Report_Show.php"), {}, "[]",
          providerOf<Admin_Report_Manage_Provider>()}},
        {QStringLiteral("admin grade files"),
         {admin, [] { return new Degree_Manage; }, QStringLiteral("API/Admin_kw/Degree/Degree_Show.php"), {}, "[]",
          providerOf<Admin_Degree_Manage_Provider>()}},
        {QStringLiteral("admin classes"),
         {admin, [] { return new Class_Manage; }, QStringLiteral("API/Admin_kw/Class/Class_Show.php"), {}, "[]",
          providerOf<Admin_Class_Provider>()}},
        {QStringLiteral("admin activities"),
         {admin, [] { return new Activities_Manage; }, QStringLiteral("API/activities_student.php"), {}, "[]",
          providerOf<Activities_Provider>()}},
        {QStringLiteral("admin messages"),
         {admin, [] { return new Contact_List; }, QStringLiteral("API/Admin_kw/Contact/Contact_List.php"), {}, "[]",
          providerOf<Admin_ContactUs_Provider>()}},
        {QStringLiteral("admin users"),
         {admin, [] { return new Users_Show; }, QStringLiteral("API/Admin_kw/Users/Users_List.php"), {}, "[]",
          providerOf<Admin_Users_Show_Provider>()}},
        {QStringLiteral("admin videos"),
         {admin, [] { return new Video_Manage; }, QStringLiteral("API/Admin_kw/Videos/Video_Show.php"), {}, "[]",
          providerOf<Admin_Video_Provider>()}},
        {QStringLiteral("admin events"),
         {admin, [] { return new Event_Manage; }, QStringLiteral("API/Events_show.php"), {}, "[]", providerOf<Events_Provider>()}},
        {QStringLiteral("admin news"),
         {admin, [] { return new News_Manage; }, QStringLiteral("API/News_show.php"), {}, "[]", providerOf<News_Provider>()}},
        {QStringLiteral("admin seen notifications"),
         {admin, [] { return new admin::Notifi_See; }, QStringLiteral("API/Admin_kw/Notification/Notification.php"), {}, "[]",
          providerOf<Admin_Notifications_Provider_See>()}},
        {QStringLiteral("news ticker administration"),
         {admin, [] { return new NewsPanel_Manage; }, QStringLiteral("API/Explore/news_panel.php"), kTickerRows, "[]", {},
          [](QWidget* page) {
              // Asks for both the data and the visible area, since a panel list that is filled
              // while its area is hidden would not be rows on screen.
              return !as<NewsPanel_Manage>(page)->panelList().isEmpty() && visible(page, "newsPanelListArea");
          },
          [](QWidget* page) { return visible(page, "newsPanelEmptyText"); }, {}, Refresh::Pull, {},
          [](QWidget* page) { as<NewsPanel_Manage>(page)->Get_Data(); }}},
        {QStringLiteral("payments"),
         {admin,
          [] { return new PayManage(true, QStringLiteral("5"), QStringLiteral("1001"), QStringLiteral("أحمد علي حسن")); },
          QStringLiteral("API/Admin_kw/Pay/payShow.php"), {}, "[]", {},
          [](QWidget* page) { return !as<PayManage>(page)->payments().isEmpty() && !as<PayManage>(page)->isLoading(); },
          [](QWidget* page) { return as<PayManage>(page)->emptyLabel()->isVisibleTo(page->window()); }}},
        {QStringLiteral("exams"),
         {admin, [] { return new ExamsScreen; }, QStringLiteral("API/Admin_kw/Exam/get_exams.php"), {},
          R"({"status":"success","data":[]})", {},
          [](QWidget* page) { return as<ExamsScreen>(page)->shownBody() == ExamsScreen::Body::Cards; },
          [](QWidget* page) { return as<ExamsScreen>(page)->shownBody() == ExamsScreen::Body::NoExams; },
          [](QWidget* page) -> QAbstractButton* {
              // The failure of this screen is an exam_ui::EmptyState, found by its own name. Null
              // is returned while it is missing or hidden, so that the test keeps polling.
              auto* failure = page->findChild<exam_ui::EmptyState*>(QStringLiteral("examsFailureState"));
              return failure && failure->isVisibleTo(page->window()) ? failure->button() : nullptr;
          }}},
        {QStringLiteral("courses"),
         {admin, [] { return new CourseManage; }, QStringLiteral("API/Admin_kw/Attendance/courses.php"), kCourseRows, kNoneDone,
          {},
          [](QWidget* page) { return !as<CourseManage>(page)->courses().isEmpty() && visible(page, "courseManageList"); },
          [](QWidget* page) {
              // One ListState widget serves several modes, so seeing it is not enough; its mode
              // must be Empty. The same widget and name are used by the day's lessons.
              auto* state = page->findChild<course_parts::ListState*>(QStringLiteral("courseListState"));
              return state && state->isVisibleTo(page->window()) && state->mode() == course_parts::ListState::Mode::Empty;
          }}},
        {QStringLiteral("day's lessons"),
         {staff, [] { return new CoursesScreen; }, QStringLiteral("API/Admin_kw/Attendance/courses.php"), kCourseRows,
          kNoneDone, {},
          [](QWidget* page) { return !as<CoursesScreen>(page)->courses().isEmpty() && visible(page, "coursesList"); },
          [](QWidget* page) {
              auto* state = page->findChild<course_parts::ListState*>(QStringLiteral("courseListState"));
              return state && state->isVisibleTo(page->window()) && state->mode() == course_parts::ListState::Mode::Empty;
          }}},
        // A sheet of marks to save, read again as a whole: a failed read
        // keeps no marks, so none unread is ever saved.
        {QStringLiteral("attendance sheet"),
         {staff, [] { return new AttendanceScreen(ownCourse()); }, QStringLiteral("API/Admin_kw/Attendance/report.php"),
          kRosterRows, kNoneDone, {},
          [](QWidget* page) { return as<AttendanceScreen>(page)->shownBody() == AttendanceScreen::Body::Rows; },
          [](QWidget* page) { return as<AttendanceScreen>(page)->shownBody() == AttendanceScreen::Body::NoStudents; }, {},
          Refresh::None, {{QStringLiteral("API/Admin_kw/Attendance/attendance.php"), kNoneDone}}}},
        {QStringLiteral("comment moderation"),
         {admin, [] { return new ManageComments(QStringLiteral("300"), QStringLiteral("Post")); },
          QStringLiteral("API/Post/Comments/Post_Comment_Show.php"), kCommentRows, "[]", providerOf<Comment_Provider>()}},
        {QStringLiteral("reply moderation"),
         {admin, [] { return new ManageReplyComment(QStringLiteral("700")); },
          QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php"), kReplyRows, "[]",
          providerOf<Comment_reply_Provider>()}},
        // The tabbed screen opens on the seen notifications.
        {QStringLiteral("admin notifications"),
         {admin, [] { return new admin::Notifications; }, QStringLiteral("API/Admin_kw/Notification/Notification.php"), {},
          "[]", providerOf<Admin_Notifications_Provider_See>()}},
        {QStringLiteral("admin unseen notifications"),
         {admin, [] { return new admin::Notifi_NotSee; }, QStringLiteral("API/Admin_kw/Notification/Notification.php"), {},
          "[]", providerOf<Admin_Notifications_Provider_NotSee>()}},
        {QStringLiteral("admin other notifications"),
         {admin, [] { return new admin::Notifi_Other; }, QStringLiteral("API/Admin_kw/Notification/Notification.php"), {},
          "[]", providerOf<Admin_Notifications_Provider_Other>()}},
        {QStringLiteral("units"),
         {student, [] { return new Unit(QStringLiteral("Schedule"), true); }, QStringLiteral("API/activities.php"), kUnitRows,
          "[]", {}, [](QWidget* page) { return as<Unit>(page)->pane()->state() == UnitsPane::State::Listed; },
          [](QWidget* page) { return as<Unit>(page)->pane()->state() == UnitsPane::State::Empty; }}},
        {QStringLiteral("admin units documents"),
         {admin, [] { return new Unit_Admin(true); }, QStringLiteral("API/activities.php"), kUnitRows, "[]", {},
          [](QWidget* page) { return as<Unit_Admin>(page)->pane()->state() == UnitsPane::State::Listed; },
          [](QWidget* page) { return as<Unit_Admin>(page)->pane()->state() == UnitsPane::State::Empty; }}},
        // A failed reload shows the failure and its retry in place of the
        // plans, which it keeps underneath for the retry.
        {QStringLiteral("plans to print"),
         {staff, [] { return new SelectPlanToPrintScreen(4, QStringLiteral("Weekly plan")); },
          QStringLiteral("API/Ridedidi/get_plans.php"), R"({"success":true,"plans":[{"id":"12","stud_name":"Ali Hasan"}]})",
          R"({"success":true,"plans":[]})", {},
          [](QWidget* page) {
              // The cards count only once loading has ended, so a card that is already there
              // during a read does not end the wait early.
              auto* screen = as<SelectPlanToPrintScreen>(page);
              return !screen->isLoading() && !screen->cards().isEmpty();
          },
          [](QWidget* page) {
              auto* screen = as<SelectPlanToPrintScreen>(page);
              return !screen->loadError() && screen->messageLabel()->isVisibleTo(page->window());
          },
          {}, Refresh::None}},
        // The figures of no template are the dashboard's empty state.
        {QStringLiteral("plan dashboard"),
         {admin, [] { return new RidedidiDashboardScreen; }, QStringLiteral("API/Ridedidi/get_ridedidi_dashboard"), {},
          R"({"success":true})", {},
          [](QWidget* page) {
              // Data is present even for an answer without figures, so the templates decide
              // between rows and empty. For {"success":true} the screen has data with no templates
              // and shows its content column, which is the empty state of the next probe. Data
              // that is missing is neither of the two.
              auto* screen = as<RidedidiDashboardScreen>(page);
              return screen->data() && !screen->data()->templates.isEmpty()
                  && screen->contentColumn()->isVisibleTo(page->window());
          },
          [](QWidget* page) {
              auto* screen = as<RidedidiDashboardScreen>(page);
              return !screen->isLoading() && screen->data() && screen->data()->templates.isEmpty()
                  && screen->contentColumn()->isVisibleTo(page->window());
          },
          [](QWidget* page) -> QAbstractButton* {
              // The button is called "retryButton", a name the default search by the ending
              // "Retry" does not find, so it is looked up here directly.
              auto* retry = page->findChild<AppButton*>(QStringLiteral("retryButton"));
              return retry && retry->isVisibleTo(page->window()) ? retry : nullptr;
          }}},
        {QStringLiteral("photo administration"),
         {admin, [] { return new Photos_Manage; }, QStringLiteral("API/Photos_show.php"), {}, "[]",
          providerOf<Photos_Provider>()}},
        // Viewers read once stay through a failed read, marked; a failed
        // read is also tried again by itself while the page is open.
        {QStringLiteral("announcement viewers"),
         {admin, [] { return new Ads_Views(QStringLiteral("12"), QStringLiteral("1")); },
          QStringLiteral("API/Admin_kw/Ads/Ads_Views.php"), kViewerRows, "[]", {},
          [](QWidget* page) { return !as<Ads_Views>(page)->rows().isEmpty() && visible(page, "adsViewsArea"); },
          [](QWidget* page) { return visible(page, "adsViewsEmpty"); }, {}, Refresh::Pull, {},
          [](QWidget* page) { as<Ads_Views>(page)->Get_Data(); }}},
        // The owner's branch picker: the account and the school's branches.
        {QStringLiteral("branch picker"),
         {QStringLiteral("owner"), [] { return new StaffBranchPage; }, QStringLiteral("API/Admin_kw/Branch/staff_branch"),
          kBranchRows, R"({"status":"success","message":"ok","branches":[]})", {},
          [](QWidget* page) { return as<StaffBranchPage>(page)->staff().has_value() && visible(page, "branchList"); },
          [](QWidget* page) { return visible(page, "branchEmpty"); }}},
        // The attendance report tabs' results, read by a search over a
        // choice: each search reads anew, so no rows are kept; the search
        // button is the retry of a failure the error box tells.
        {QStringLiteral("course attendance report"),
         {admin, [] { return new CourseReportTab({ownCourse()}); }, QStringLiteral("API/Admin_kw/Attendance/report.php"),
          kCourseReportRows, kNoneDone, {},
          [](QWidget* page) {
              // The result may be unset, before a search has brought one, or set and empty. Only a
              // set result with entries, in a visible row list, counts as rows.
              auto* tab = as<CourseReportTab>(page);
              return tab->rows() && !tab->rows()->isEmpty() && visible(page, "courseReportRows");
          },
          [](QWidget* page) { return visible(page, "courseReportEmpty"); }, reportRetry<CourseReportTab>, Refresh::None,
          {}, {},
          [](QWidget* page) {
              // The tab is made with a single course, so index 0 is the only one to choose. The
              // choice comes before the search because the search reads for the course chosen at
              // that moment.
              as<CourseReportTab>(page)->selectCourse(0);
              as<CourseReportTab>(page)->search();
          }}},
        {QStringLiteral("teacher attendance report"),
         {admin, [] { return new TeacherReportTab({ownCourse()}); }, QStringLiteral("API/Admin_kw/Attendance/report.php"),
          kTeacherReportRows, kNoneSummary, {},
          [](QWidget* page) { return visible(page, "teacherSummaryCard"); },
          [](QWidget* page) { return visible(page, "teacherReportEmpty"); }, reportRetry<TeacherReportTab>,
          Refresh::None, {}, {},
          [](QWidget* page) {
              // The one course the tab was given yields the teacher at index 0, who is the
              // signed-in user by way of ownCourse(). Choose first, then search.
              as<TeacherReportTab>(page)->selectTeacher(0);
              as<TeacherReportTab>(page)->search();
          }}},
        // The student report's roster of the chosen course: the student
        // field tells its failure and reads it again.
        {QStringLiteral("student attendance roster"),
         {admin, [] { return new StudentReportTab({ownCourse()}); }, QStringLiteral("API/Admin_kw/Attendance/report.php"),
          kRosterRows, kNoneDone, {},
          [](QWidget* page) {
              // A roster still loading is not counted, so the check waits for the read that the
              // chosen course started to end.
              auto* tab = as<StudentReportTab>(page);
              return !tab->isRosterLoading() && !tab->roster().isEmpty();
          },
          [](QWidget* page) {
              // There is no empty view for the roster; the student field's own text tells it.
              // Loading and failure are ruled out first, so that only a finished, successful read
              // without students counts as empty.
              auto* tab = as<StudentReportTab>(page);
              return !tab->isRosterLoading() && !tab->rosterError()
                  && tab->studentFieldText() == StudentReportTab::noStudentsText();
          },
          [](QWidget* page) -> QAbstractButton* {
              // The student field doubles as the retry: it is returned as the button to click when
              // the roster failed, and clicking it reads the roster again. The error box must be
              // visible too, so that the failure is told on screen and not merely stored.
              auto* tab = as<StudentReportTab>(page);
              return tab->rosterError() && tab->errorBox()->isVisibleTo(page->window()) ? tab->studentField() : nullptr;
          },
          Refresh::None, {}, {}, [](QWidget* page) { as<StudentReportTab>(page)->selectCourse(0); }}},
        {QStringLiteral("payment dashboard"),
         {admin, [] { return new PayDashboard; }, QStringLiteral("API/Admin_kw/Pay/payDashboard.php"), {}, "[]", {},
          [](QWidget* page) {
              // This entry gives no empty probe, so the default search for an empty view, name or
              // text applies to it.
              auto* screen = as<PayDashboard>(page);
              return !screen->cards().isEmpty() && screen->area()->isVisibleTo(page->window());
          }}},
    };
    return all;
}

ListScreen screenNamed(const QString& name)
{
    // Returns a copy, which the test keeps for its whole run. A name that is not in the table
    // yields a screen with empty functions, and calling its make would throw; the names come from
    // the same table through listStates_data(), so that does not arise there.
    for (const auto& [key, screen] : screens()) {
        if (key == name)
            return screen;
    }
    return {};
}


// A screen whose rows depend on a choice (student, fee type, year, period,
// class, status): rows are read for key A, then B is chosen and its read
// fails.
struct FilteredScreen {
    // Filled by position like ListScreen. The keys A and B share one request path, so the answer
    // has to be chosen per request by isB and cannot be set for the path as a whole.
    QString role;
    std::function<QWidget*()> make;
    QString path;       // the rows' request path
    // Sent for each request that isB does not claim, including any the page makes while it opens.
    // It must hold something showsRows recognises, or the test never gets past key A.
    QByteArray rowsA;   // the answer for key A
    // Whether a request is for key B.
    std::function<bool(const RecordedRequest&)> isB;
    // Makes the page read key A (after it opened), and chooses key B.
    std::function<void(QWidget*)> chooseA;
    // Must start a read for B by the time its event handling is done, since the test then waits
    // for a new request on the path. Where a choice needs a further call to read, that call
    // belongs in here.
    std::function<void(QWidget*)> chooseB;
    // Whether the page shows rows; any row shown after B's failure is A's.
    std::function<bool(QWidget*)> showsRows;
    // Further requests answered with (path, body), e.g. a picker's list.
    QList<QPair<QString, QByteArray>> alsoAnswered = {};
    // Whether the page shows the failure (default: a failure view or a
    // list's own retry button).
    std::function<bool(QWidget*)> showsFailure = {};
};

// The row fits key A in each of the payment entries: fee type 1, year 2025 and student 1001. The B
// keys are type 2, year 1999 and student 1002, so this row seen after the choice can only be a
// leftover.
const QByteArray kPaymentRows = R"([
    {"id":"71","pay_id":"71","stud_id":"1001","stud_name":"أحمد علي حسن","money":"150000","currency":"د.ع",
     "type":"1","pay_type":"قسط","year":"2025","date":"2025-12-10","title":"الخامس","state":"1"}])";
// Figures of no template: data all the same.
const QByteArray kPlanDashboard = R"({"success":true})";

const QList<QPair<QString, FilteredScreen>>& filteredScreens()
{
    const QString admin = QStringLiteral("admin");
    // Deliberately asks the page's payments and nothing about failures: after B has failed, any
    // payment still held is one of A's.
    const auto payRows = [](QWidget* page) { return !as<PayManage>(page)->payments().isEmpty(); };
    // A page for one given student reads on opening, so the entries using it leave chooseA empty:
    // what it reads by itself is key A.
    const auto single = [] {
        return new PayManage(true, QStringLiteral("5"), QStringLiteral("1001"), QStringLiteral("أحمد علي حسن"));
    };
    static const QList<QPair<QString, FilteredScreen>> all{
        {QStringLiteral("payments by fee type"),
         {admin, single, QStringLiteral("API/Admin_kw/Pay/payShow.php"), kPaymentRows,
          [](const RecordedRequest& request) { return request.queryValue(QStringLiteral("type")) == QLatin1String("2"); },
          [](QWidget*) {}, [](QWidget* page) { as<PayManage>(page)->chooseFeeType(QStringLiteral("2")); }, payRows}},
        {QStringLiteral("payments by year"),
         {admin, single, QStringLiteral("API/Admin_kw/Pay/payShow.php"), kPaymentRows,
          [](const RecordedRequest& request) { return request.queryValue(QStringLiteral("year")) == QLatin1String("1999"); },
          [](QWidget*) {},
          [](QWidget* page) {
              // The year is set before the read is started, so that the request carries year=1999.
              // In the opposite order the read would go out for the old key and the test's check
              // of the last request would fail.
              as<PayManage>(page)->chooseYear(QStringLiteral("1999"));
              as<PayManage>(page)->getData(false);
          },
          payRows}},
        {QStringLiteral("payments by student"),
         {admin, [] { return new PayManage(false); }, QStringLiteral("API/Admin_kw/Pay/payShow.php"), kPaymentRows,
          [](const RecordedRequest& request) { return request.queryValue(QStringLiteral("student")) == QLatin1String("1002"); },
          [](QWidget* page) {
              // Choosing a class reads its students, answered with the two listed below. Waiting
              // for both keeps student 1001 from being chosen before the picker knows them. The
              // QTRY macro leaves the enclosing function with a plain return when it fails, so
              // this lambda has to return nothing.
              as<PayManage>(page)->chooseClass(QStringLiteral("5"));
              QTRY_VERIFY_WITH_TIMEOUT(as<PayManage>(page)->studentRows().size() == 2, kListWaitMs);
              as<PayManage>(page)->chooseStudent(QStringLiteral("1001"));
          },
          [](QWidget* page) { as<PayManage>(page)->chooseStudent(QStringLiteral("1002")); }, payRows,
          {{QStringLiteral("API/Admin_kw/Student/GetData.php"),
            R"([{"stud_id":"1001","stud_name":"أحمد","title":"الخامس","state":"1"},
                {"stud_id":"1002","stud_name":"زينب","title":"الخامس","state":"1"}])"}}}},
        {QStringLiteral("plan dashboard by period"),
         {admin, [] { return new RidedidiDashboardScreen; }, QStringLiteral("API/Ridedidi/get_ridedidi_dashboard"),
          kPlanDashboard,
          [](const RecordedRequest& request) { return request.queryValue(QStringLiteral("date_from")).isEmpty(); },
          [](QWidget*) {},
          [](QWidget* page) {
              // The whole period: the one read without a start date.
              as<RidedidiDashboardScreen>(page)->choosePeriod(RidedidiDashboardScreen::periodLabels().constLast());
          },
          [](QWidget* page) { return as<RidedidiDashboardScreen>(page)->data().has_value(); },
          {},
          [](QWidget* page) {
              // The error text and the visible button are both required, and the button is found
              // by its own name because the default search for names ending in "Retry" would miss
              // it.
              auto* retry = page->findChild<AppButton*>(QStringLiteral("retryButton"));
              return as<RidedidiDashboardScreen>(page)->errorText().has_value() && retry
                  && retry->isVisibleTo(page->window());
          }}},
    };
    return all;
}

FilteredScreen filteredNamed(const QString& name)
{
    // Works like screenNamed(): a copy of the first entry with that name, or a screen with empty
    // functions when there is none.
    for (const auto& [key, screen] : filteredScreens()) {
        if (key == name)
            return screen;
    }
    return {};
}

} // namespace list_states_test

// Each test builds its own world first and checks that it is ready before touching the server,
// since a world that failed to start carries its reason in error. The slots are independent of one
// another and can be run singly by name.
class TestListStates : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, because pages may navigate to registered screens as soon as
    // they are open.
    void initTestCase() { registerSocialScreens(); }
    // Runs after each data row, also when a check has left the test early. Dropping the world here
    // means the next one is built with none alive: assigning over a living world would construct
    // the new one before destroying the old.
    void cleanup() { m_world.reset(); }

    // Every list screen, in four states: a first read that fails (an answer
    // that is not a list, or no answer with nothing cached) shows the failure
    // with a retry, never "nothing here" and never endless loading; an
    // empty answer shows the empty state; the retry brings the rows; and
    // rows read once stay when a refresh fails, marked "not refreshed",
    // until its retry reads them again.
    void listStates_data()
    {
        // Only the name travels through the data table; the test looks the screen up again by it.
        // The name is also the row's tag, so a single screen can be run from the command line.
        QTest::addColumn<QString>("name");
        for (const auto& entry : list_states_test::screens())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
    void listStates()
    {
        QFETCH(QString, name);
        using namespace list_states_test;
        // A local copy that the lambdas below capture by reference, which is fine as long as they
        // are not kept beyond this function.
        const ListScreen screen = screenNamed(name);
        m_world = std::make_unique<hometest::World>(screen.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SchoolServer& server = m_world->server();
        // Pops the page and completes the transition at once, so that the next phase does not
        // begin with the old page still moving out. After this the old page pointer must not be
        // used; each phase assigns a new one.
        auto leave = [this] {
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        };

        // An answer that is not a list is a failure, never an empty list.
        answer(server, screen, R"({"error":false})");
        // Used for all openings so that a screen that needs a choice and a search gets them each
        // time. The start step runs after the push, when the page is already part of the window.
        auto open = [this, &screen] {
            QWidget* shown = admintest::pushOver(*m_world, screen.make());
            if (screen.start)
                screen.start(shown);
            return shown;
        };
        QWidget* page = open();
        // Waiting for the retry button also rules out endless loading: a page that never ends its
        // read runs into the limit. The empty state is checked right after, while the failure
        // shows.
        QTRY_VERIFY_WITH_TIMEOUT(retryOf(screen, page), kListWaitMs);
        QVERIFY(!showsEmpty(screen, page));
        leave();

        // An empty answer is empty, not a failure.
        answer(server, screen, screen.empty);
        // Opened as a new page and not retried on the old one, so that the empty answer is tested
        // as a first read.
        page = open();
        QTRY_VERIFY_WITH_TIMEOUT(showsEmpty(screen, page), kListWaitMs);
        QVERIFY(!retryOf(screen, page));
        QVERIFY(!showsRows(screen, page));
        QVERIFY(!shownNotice(page));
        leave();

        // No answer and nothing cached: the failure with its retry.
        CacheHelper().clearStorage();
        // The cache was emptied just before, as it may hold the empty answer of the phase above.
        // With that still stored, the page could show "nothing here" instead of the failure this
        // phase wants.
        stopServer(server);
        page = open();
        // With nothing cached there are no rows to mark, so the failure itself must show and not
        // the refresh line, which is meant for rows that were kept.
        QTRY_VERIFY_WITH_TIMEOUT(retryOf(screen, page), kListWaitMs);
        QVERIFY(!showsEmpty(screen, page));
        QVERIFY(!shownNotice(page));
        if (screen.list) {
            // A page of more than one read may show its retry for another
            // read's failure before the list's own has ended.
            QTRY_VERIFY_WITH_TIMEOUT(screen.list().hasLoadFailed(), kListWaitMs);
            // The model is asked directly because the default showsRows() is false whenever a
            // failure shows, and so could not reveal rows still held beneath it.
            QVERIFY(screen.list().items().isEmpty());
        } else {
            QVERIFY(!showsRows(screen, page));
        }

        // The retry brings the rows.
        answer(server, screen, screen.rows);
        // The server was given its rows before this click, since the click starts the read. The
        // button is looked up again instead of being kept from the wait above, as a page may
        // rebuild its failure view in between.
        retryOf(screen, page)->click();
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(screen, page), kListWaitMs);
        // Polled and not checked once, because on a page with more than one read another failure
        // may clear a little later than the list's rows appear.
        QTRY_VERIFY_WITH_TIMEOUT(!retryOf(screen, page), kListWaitMs);
        QVERIFY(!shownNotice(page));
        if (screen.list)
            QVERIFY(!screen.list().hasLoadFailed());
        // Ends the row with the page still open; cleanup() takes the world down with it.
        if (screen.refresh == Refresh::None)
            return;

        // A refresh that fails keeps the rows and says they were not
        // refreshed.
        QTest::qWait(200);
        // The pause above keeps the event loop running, so that work still going on after the
        // retry can finish while the server answers. Only then is it stopped, and this time the
        // cache is left alone: a page opened again needs the stored rows.
        stopServer(server);
        auto* pull = page->findChild<PullToRefresh*>();
        // The first way that applies is taken: the screen's own reload, then the pull, then
        // opening the page again. The news ticker and the announcement viewers are marked Pull but
        // have a reload function, so the function is used. A screen marked Pull without such a
        // child falls through to the last branch.
        if (screen.reread) {
            screen.reread(page);
        } else if (screen.refresh == Refresh::Pull && pull) {
            pull->trigger();
        } else {
            leave();
            // The page just left is gone, so the pointer is replaced; the checks below then look
            // at the new page, whose rows can only come from the cache.
            page = open();
        }
        // The line is the sign that the failed read has ended. Checking the rows before it shows
        // would prove little, as the old rows are there during the read as well.
        QTRY_VERIFY_WITH_TIMEOUT(shownNotice(page), kListWaitMs);
        QVERIFY(showsRows(screen, page));
        QVERIFY(!retryOf(screen, page));
        QVERIFY(!showsEmpty(screen, page));
        answer(server, screen, screen.rows);
        // This is the refresh line's own button, not the one retryOf() finds, which must be null
        // here. The rows are restored on the server first, because the click reads at once.
        shownNotice(page)->retryButton()->click();
        // Both conditions are polled together, so a moment without the line but also without rows
        // does not pass.
        QTRY_VERIFY_WITH_TIMEOUT(!shownNotice(page) && showsRows(screen, page), kListWaitMs);
    }

    // Screens that read through the cached reader say its failures in the
    // user's words: never the reader's quoting of what the connection said
    // (an error name, a status line).
    void failureInUsersWords_data()
    {
        // Three screens with two kinds of failure make six rows. The name picks the page in the
        // test, where anything but the first two names means the admin dashboard.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("unreadable");  // an answer that is not JSON, else status 503
        for (const char* screen : {"payment dashboard", "payments", "admin dashboard"}) {
            QTest::addRow("%s, status 503", screen) << QString::fromLatin1(screen) << false;
            QTest::addRow("%s, not JSON", screen) << QString::fromLatin1(screen) << true;
        }
    }
    void failureInUsersWords()
    {
        QFETCH(QString, screen);
        QFETCH(bool, unreadable);
        using namespace list_states_test;
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        QString path;
        std::function<QWidget*()> make;
        if (screen == QLatin1String("payment dashboard")) {
            path = QStringLiteral("API/Admin_kw/Pay/payDashboard.php");
            make = [] { return new PayDashboard; };
        } else if (screen == QLatin1String("payments")) {
            path = QStringLiteral("API/Admin_kw/Pay/payShow.php");
            make = [] { return new PayManage(true, QStringLiteral("5"), QStringLiteral("1001"), QStringLiteral("أحمد علي حسن")); };
        } else {
            // Reached for "admin dashboard", which is not among the list screens and is therefore
            // described only here.
            path = QStringLiteral("API/Admin_kw/Total/Total.php");
            make = [] { return new Dashboard; };
        }
        // The default is a well-formed answer with a failing status. For the unreadable case the
        // whole fault is replaced, so the 503 does not carry over and the malformed answer is the
        // only cause of failure.
        Fault fault{.status = 503, .body = "{}"};
        if (unreadable)
            fault = Fault{.malformed = true};
        m_world->server().setFault(path, fault);
        QWidget* page = admintest::pushOver(*m_world, make());
        // Waits for a StateView in particular, not just any retry button, because the text of its
        // message label is what gets checked.
        QTRY_VERIFY_WITH_TIMEOUT(shownFailure(page), kListWaitMs);
        const QString shown = shownFailure(page)->messageLabel()->text();
        QVERIFY2(!shown.isEmpty(), qPrintable(screen));
        // The texts the user sees here are Arabic, so a single Latin letter gives away technical
        // wording: "HTTP 503" would be caught by its first letter.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!shown.contains(latin), qPrintable(shown));
        // These two openings are Arabic themselves, so the check for Latin letters lets them
        // through. They introduce the reader's quoted message and have to be ruled out by their
        // text.
        QVERIFY2(!shown.startsWith(QStringLiteral("خطأ في الاتصال")), qPrintable(shown));
        QVERIFY2(!shown.startsWith(QStringLiteral("حدث خطأ غير متوقع")), qPrintable(shown));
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
        // Only the list's read is dropped and the rest of the server goes on working. A request to
        // mark the notifications seen would thus reach the server and be recorded, which makes its
        // absence meaningful.
        server.setFault(QStringLiteral("API/Notification/Notifications_Show.php"), Fault{.drop = true});
        QWidget* page = admintest::pushOver(*m_world, new Notifications(QStringLiteral("school")));
        QTRY_VERIFY_WITH_TIMEOUT(failureRetry(page), kListWaitMs);
        // Absence cannot be polled for, so a short fixed time is given in which a late request
        // could still arrive after the failure has shown.
        QTest::qWait(300);
        QVERIFY(server.requestsTo(seen).isEmpty());

        server.clearFaults();
        failureRetry(page)->click();
        // The count goes from 0 to 1 only after the retry has read the list, so the one request is
        // tied to the successful read.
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
        // The two blocks are probed differently because the announcements' failure view exists
        // only while it is needed, and the last wait below expects it to be gone altogether. The
        // strip's failure widget is asked for its visibility instead.
        QTRY_VERIFY_WITH_TIMEOUT(explore->findChild<QWidget*>(QStringLiteral("adsFailureView")), kListWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(visible(explore, "notificationsStripFailure"), kListWaitMs);
        QVERIFY(!visible(explore, "adsNone"));
        QVERIFY(!visible(explore, "notificationEmptyState"));

        // Without faults the server answers from its sample data, so both retries can succeed.
        m_world->server().clearFaults();
        // The widget is known to exist, since visible() has just found it. Its button is searched
        // for inside it, which keeps the announcements' retry from being clicked by mistake.
        auto* retry = explore->findChild<QWidget*>(QStringLiteral("notificationsStripFailure"))->findChild<QAbstractButton*>();
        QVERIFY(retry);
        retry->click();
        QTRY_VERIFY_WITH_TIMEOUT(!visible(explore, "notificationsStripFailure"), kListWaitMs);
        // The strip's retry reads only its own block: the announcements' failure must still be
        // there at this point for its button to be found, and it goes away only after its own
        // click.
        auto* adsRetry = explore->findChild<QWidget*>(QStringLiteral("adsFailureView"))->findChild<QAbstractButton*>();
        QVERIFY(adsRetry);
        adsRetry->click();
        QTRY_VERIFY_WITH_TIMEOUT(!explore->findChild<QWidget*>(QStringLiteral("adsFailureView")), kListWaitMs);
    }


    // A screen with a filter keeps rows only for the key it shows: rows for
    // key A, then key B chosen and its read failing, shows B's failure and
    // none of A's rows, under a picker that names B.
    void filteredKeepsOnlyItsKey_data()
    {
        // As in the other table test, only the name is passed on and the test looks up the screen
        // by it.
        QTest::addColumn<QString>("name");
        for (const auto& entry : list_states_test::filteredScreens())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
    void filteredKeepsOnlyItsKey()
    {
        QFETCH(QString, name);
        using namespace list_states_test;
        const FilteredScreen screen = filteredNamed(name);
        m_world = std::make_unique<hometest::World>(screen.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SchoolServer& server = m_world->server();
        server.clearFaults();
        for (const auto& [path, body] : screen.alsoAnswered)
            server.setFault(path, Fault{.status = 200, .body = body});
        // Rows and predicate are copied so that the route can hold them by value. The server
        // outlives this function's locals, as the world is dropped later in cleanup(), and a
        // request arriving in between must not reach into a destroyed screen.
        const QByteArray rows = screen.rowsA;
        const auto isB = screen.isB;
        // One handler decides for each request by its key: B gets a 503, anything else gets A's
        // rows. The failure thus depends on the choice and not on the time at which the request
        // arrives.
        server.route(screen.path, [rows, isB](const RecordedRequest& request) {
            if (isB(request))
                return Response::error(503, QStringLiteral("down"));
            return Response::json(rows);
        });
        QWidget* page = admintest::pushOver(*m_world, screen.make());
        // Does nothing for screens whose opening read is already key A.
        screen.chooseA(page);
        QTRY_VERIFY_WITH_TIMEOUT(screen.showsRows(page), kListWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo(screen.path).isEmpty(), kListWaitMs);

        // Forgets A's requests, so that the next request on this path is known to come from the
        // choice of B. This has to happen before the choice, or B's own request could be thrown
        // away.
        server.clearRequests();
        screen.chooseB(page);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo(screen.path).isEmpty(), kListWaitMs);
        // Guards the test itself: if the page had sent the old key again, the checks below would
        // say nothing about B. The last request counts, as a page may send more than one.
        QVERIFY2(isB(server.requestsTo(screen.path).constLast()), "the read after the choice is for key B");
        const auto failed = [&screen, page] {
            // By default either a failure view or a list's own retry button counts, so a failure
            // view is enough even if its button could not be returned.
            return screen.showsFailure ? screen.showsFailure(page) : shownFailure(page) || failureRetry(page);
        };
        QTRY_VERIFY_WITH_TIMEOUT(failed(), kListWaitMs);
        // Checked after the failure shows, when the read for B has ended. Rows seen at this point
        // would stand under a picker that names B although they were read for A.
        QVERIFY2(!screen.showsRows(page), "key A's rows show under key B");
        // The refresh line would claim that the rows shown are an older state of this key, but for
        // B nothing was ever read. The empty state would be wrong as well, since a failed read
        // does not tell that B has no rows.
        QVERIFY(!shownNotice(page));
        QVERIFY(!showsEmptyState(page));
    }

    // The payments page's student picker says when the class's students
    // could not be read (an answer that is not a list too), never an empty
    // picker without a word.
    void studentPickerTellsFailure()
    {
        using namespace list_states_test;
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SchoolServer& server = m_world->server();
        server.clearFaults();
        // Status 200 with an object where a list is expected: the connection works and only the
        // content shows that the students were not read.
        server.setFault(QStringLiteral("API/Admin_kw/Student/GetData.php"), Fault{.status = 200, .body = R"({"error":false})"});
        auto* page = static_cast<PayManage*>(admintest::pushOver(*m_world, new PayManage(false)));
        page->chooseClass(QStringLiteral("5"));
        // Waits for the read to end in either way, then asks for the outcome. Having no students
        // is not enough by itself; the page must also hold a text that says why.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoadingStudents(), kListWaitMs);
        QVERIFY(page->studentRows().isEmpty());
        QVERIFY(!page->studentsFailure().isEmpty());
        auto* picker = page->findChild<QComboBox*>(QStringLiteral("payStudentPicker"));
        QVERIFY(picker);
        // A combo box shows its placeholder while no entry is current, so with no students to
        // choose the failure is what the user reads in the picker itself.
        QCOMPARE(picker->placeholderText(), page->studentsFailure());
    }

private:
    std::unique_ptr<hometest::World> m_world;
};

// The test class with its Q_OBJECT is defined in this source file and not in a header, so the
// generated moc file is included below it; without that include the class's meta-object would be
// missing at link time.
VELMORA_TEST_MAIN(TestListStates)
#include "tst_liststates.moc"
