// Every provider's request addresses for each role and filter state,
// compared with the literal text the server must receive.

#include "Providers/Admin_AdsShow_Provider.h"
#include "Providers/Admin_AdsStaffShow_Provider.h"
#include "Providers/Admin_Class_Provider.h"
#include "Providers/Admin_ContactUs_Provider.h"
#include "Providers/Admin_Dashboard_Provider.h"
#include "Providers/Admin_Degree_Manage_Provider.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Admin_Notifications_Provider_NotSee.h"
#include "Providers/Admin_Notifications_Provider_Other.h"
#include "Providers/Admin_Notifications_Provider_See.h"
#include "Providers/Admin_Report_Manage_Provider.h"
#include "Providers/Admin_Season_Provider.h"
#include "Providers/Admin_Staff_Provider.h"
#include "Providers/Admin_Student_Provider.h"
#include "Providers/Admin_Unit_Manage_Provider.h"
#include "Providers/Admin_Users_Show_Provider.h"
#include "Providers/Admin_Video_Provider.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Comment_reply_Provider.h"
#include "Providers/Events_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/HashtagShow_Provider.h"
#include "Providers/Library_Book_Provider.h"
#include "Providers/LikesShowUsers_Porvider.h"
#include "Providers/News_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "Providers/Video_Provider.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "ProviderTestSupport.h"
#include "Services/AppServices.h"
#include "TestMain.h"

#include <QHash>
#include <QTest>

#include <functional>

using providertest::signIn;

namespace {

// Checks, without a server, the exact request address that providers build for four roles and
// several filter and page settings. Expected texts sit in one table, and a second table maps the
// same variant names to small functions that build a provider, apply its filters and return its
// address. The test class installs fixed settings first, then confirms that both tables hold the
// same names and each name has all four roles. After that it runs one data row per table entry:
// sign in, build, compare. The session is shared state, so the sign-in has to come before the
// provider is built.
struct AddressCase {
    // Key into variants(). It must match a name there character for character, since the lookup is
    // an exact string match; a changed name has to be changed in both tables.
    const char* variant;
    // One of guest, student, staff or admin. The text is handed to signIn() as it stands and is
    // also checked against that fixed set of four.
    const char* role;
    // The whole address, from scheme to last parameter. It is compared as plain text, so parameter
    // order, letter case and percent-encoding all count, not just the meaning of the query.
    const char* expected;
};

// Four rows per variant. Most addresses carry code=null for a guest and code=25-26 for the other
// roles, while the Users_List and AdsStaff addresses carry no code at all. Only the student is
// treated as logged in by the post, comment, hashtag and video addresses: Post_Provider page 0
// gives login=true&id=1001 for a student but login=false for staff and admin. Page numbers start
// at 0 and the limit is 20, except for Video_Tiktok_Provider, which asks for 2. A new variant
// needs four rows here and one entry in variants().
const AddressCase kCases[] = {
        {"News_Provider page 0", "guest", "https://127.0.0.1:9/API/News_show.php?code=null&_page=0&_limit=20"},
        {"News_Provider page 0", "student", "https://127.0.0.1:9/API/News_show.php?code=25-26&_page=0&_limit=20"},
        {"News_Provider page 0", "staff", "https://127.0.0.1:9/API/News_show.php?code=25-26&_page=0&_limit=20"},
        {"News_Provider page 0", "admin", "https://127.0.0.1:9/API/News_show.php?code=25-26&_page=0&_limit=20"},
        {"News_Provider page 3", "guest", "https://127.0.0.1:9/API/News_show.php?code=null&_page=3&_limit=20"},
        {"News_Provider page 3", "student", "https://127.0.0.1:9/API/News_show.php?code=25-26&_page=3&_limit=20"},
        {"News_Provider page 3", "staff", "https://127.0.0.1:9/API/News_show.php?code=25-26&_page=3&_limit=20"},
        {"News_Provider page 3", "admin", "https://127.0.0.1:9/API/News_show.php?code=25-26&_page=3&_limit=20"},
        {"Events_Provider page 1", "guest", "https://127.0.0.1:9/API/Events_show.php?code=null&_page=1&_limit=20"},
        {"Events_Provider page 1", "student", "https://127.0.0.1:9/API/Events_show.php?code=25-26&_page=1&_limit=20"},
        {"Events_Provider page 1", "staff", "https://127.0.0.1:9/API/Events_show.php?code=25-26&_page=1&_limit=20"},
        {"Events_Provider page 1", "admin", "https://127.0.0.1:9/API/Events_show.php?code=25-26&_page=1&_limit=20"},
        {"Post_Provider page 0", "guest", "https://127.0.0.1:9/API/Post/Post_Show.php?login=false&_page=0&_limit=20"},
        {"Post_Provider page 0", "student", "https://127.0.0.1:9/API/Post/Post_Show.php?login=true&id=1001&_page=0&_limit=20"},
        {"Post_Provider page 0", "staff", "https://127.0.0.1:9/API/Post/Post_Show.php?login=false&_page=0&_limit=20"},
        {"Post_Provider page 0", "admin", "https://127.0.0.1:9/API/Post/Post_Show.php?login=false&_page=0&_limit=20"},
        {"Post_Provider page 2", "guest", "https://127.0.0.1:9/API/Post/Post_Show.php?login=false&_page=2&_limit=20"},
        {"Post_Provider page 2", "student", "https://127.0.0.1:9/API/Post/Post_Show.php?login=true&id=1001&_page=2&_limit=20"},
        {"Post_Provider page 2", "staff", "https://127.0.0.1:9/API/Post/Post_Show.php?login=false&_page=2&_limit=20"},
        {"Post_Provider page 2", "admin", "https://127.0.0.1:9/API/Post/Post_Show.php?login=false&_page=2&_limit=20"},
        {"Profile_User_Post user 1002", "guest", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=1002&_page=1&_limit=20"},
        {"Profile_User_Post user 1002", "student", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=1002&_page=1&_limit=20"},
        {"Profile_User_Post user 1002", "staff", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=1002&_page=1&_limit=20"},
        {"Profile_User_Post user 1002", "admin", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=1002&_page=1&_limit=20"},
        {"Profile_User_Post no user", "guest", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=null&_page=0&_limit=20"},
        {"Profile_User_Post no user", "student", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=null&_page=0&_limit=20"},
        {"Profile_User_Post no user", "staff", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=null&_page=0&_limit=20"},
        {"Profile_User_Post no user", "admin", "https://127.0.0.1:9/API/Post/Profile_User_Post.php?user=null&_page=0&_limit=20"},
        {"HashtagShow_Provider Post", "guest", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?login=false&hashtag=%D8%B9%D9%84%D9%88%D9%85%20%26%20%D9%81%D9%86&type=Post&_page=0&_limit=20"},
        {"HashtagShow_Provider Post", "student", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?user=1001&login=true&hashtag=%D8%B9%D9%84%D9%88%D9%85%20%26%20%D9%81%D9%86&type=Post&_page=0&_limit=20"},
        {"HashtagShow_Provider Post", "staff", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?login=false&hashtag=%D8%B9%D9%84%D9%88%D9%85%20%26%20%D9%81%D9%86&type=Post&_page=0&_limit=20"},
        {"HashtagShow_Provider Post", "admin", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?login=false&hashtag=%D8%B9%D9%84%D9%88%D9%85%20%26%20%D9%81%D9%86&type=Post&_page=0&_limit=20"},
        {"HashtagShow_Provider Video", "guest", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?login=false&hashtag=robotics&type=Video&_page=1&_limit=20"},
        {"HashtagShow_Provider Video", "student", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?user=1001&login=true&hashtag=robotics&type=Video&_page=1&_limit=20"},
        {"HashtagShow_Provider Video", "staff", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?login=false&hashtag=robotics&type=Video&_page=1&_limit=20"},
        {"HashtagShow_Provider Video", "admin", "https://127.0.0.1:9/API/Post/Forms/HashtagShow.php?login=false&hashtag=robotics&type=Video&_page=1&_limit=20"},
        {"LikesShowUsers_Porvider reply dislike", "guest", "https://127.0.0.1:9/API/Post/Forms/LikesShowUsers.php?post=45&type=reply&like_type=dislike&_page=0&_limit=20"},
        {"LikesShowUsers_Porvider reply dislike", "student", "https://127.0.0.1:9/API/Post/Forms/LikesShowUsers.php?post=45&type=reply&like_type=dislike&_page=0&_limit=20"},
        {"LikesShowUsers_Porvider reply dislike", "staff", "https://127.0.0.1:9/API/Post/Forms/LikesShowUsers.php?post=45&type=reply&like_type=dislike&_page=0&_limit=20"},
        {"LikesShowUsers_Porvider reply dislike", "admin", "https://127.0.0.1:9/API/Post/Forms/LikesShowUsers.php?post=45&type=reply&like_type=dislike&_page=0&_limit=20"},
        {"Comment_Provider Post 300", "guest", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=300&type=Post&isLogin=false&_page=0&_limit=20"},
        {"Comment_Provider Post 300", "student", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=300&type=Post&user=1001&isLogin=true&_page=0&_limit=20"},
        {"Comment_Provider Post 300", "staff", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=300&type=Post&isLogin=false&_page=0&_limit=20"},
        {"Comment_Provider Post 300", "admin", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=300&type=Post&isLogin=false&_page=0&_limit=20"},
        {"Comment_Provider activities 12 page 1", "guest", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=12&type=activities&isLogin=false&_page=1&_limit=20"},
        {"Comment_Provider activities 12 page 1", "student", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=12&type=activities&user=1001&isLogin=true&_page=1&_limit=20"},
        {"Comment_Provider activities 12 page 1", "staff", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=12&type=activities&isLogin=false&_page=1&_limit=20"},
        {"Comment_Provider activities 12 page 1", "admin", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_Show.php?id=12&type=activities&isLogin=false&_page=1&_limit=20"},
        {"Comment_reply_Provider 899", "guest", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_reply_Show.php?id=899&isLogin=false&_page=0&_limit=20"},
        {"Comment_reply_Provider 899", "student", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_reply_Show.php?id=899&user=1001&isLogin=true&_page=0&_limit=20"},
        {"Comment_reply_Provider 899", "staff", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_reply_Show.php?id=899&isLogin=false&_page=0&_limit=20"},
        {"Comment_reply_Provider 899", "admin", "https://127.0.0.1:9/API/Post/Comments/Post_Comment_reply_Show.php?id=899&isLogin=false&_page=0&_limit=20"},
        {"Video_Provider page 0", "guest", "https://127.0.0.1:9/API/Videos_show.php?code=null&isLogin=false&_page=0&_limit=20"},
        {"Video_Provider page 0", "student", "https://127.0.0.1:9/API/Videos_show.php?code=25-26&isLogin=true&user=1001&_page=0&_limit=20"},
        {"Video_Provider page 0", "staff", "https://127.0.0.1:9/API/Videos_show.php?code=25-26&isLogin=false&_page=0&_limit=20"},
        {"Video_Provider page 0", "admin", "https://127.0.0.1:9/API/Videos_show.php?code=25-26&isLogin=false&_page=0&_limit=20"},
        {"Video_Tiktok_Provider page 4", "guest", "https://127.0.0.1:9/API/Videos_show.php?code=null&isLogin=false&_page=4&_limit=2"},
        {"Video_Tiktok_Provider page 4", "student", "https://127.0.0.1:9/API/Videos_show.php?code=25-26&isLogin=true&user=1001&_page=4&_limit=2"},
        {"Video_Tiktok_Provider page 4", "staff", "https://127.0.0.1:9/API/Videos_show.php?code=25-26&isLogin=false&_page=4&_limit=2"},
        {"Video_Tiktok_Provider page 4", "admin", "https://127.0.0.1:9/API/Videos_show.php?code=25-26&isLogin=false&_page=4&_limit=2"},
        {"Photos_Provider all galleries", "guest", "https://127.0.0.1:9/API/Photos_show.php?code=null&_page=0&_limit=20"},
        {"Photos_Provider all galleries", "student", "https://127.0.0.1:9/API/Photos_show.php?code=25-26&_page=0&_limit=20"},
        {"Photos_Provider all galleries", "staff", "https://127.0.0.1:9/API/Photos_show.php?code=25-26&_page=0&_limit=20"},
        {"Photos_Provider all galleries", "admin", "https://127.0.0.1:9/API/Photos_show.php?code=25-26&_page=0&_limit=20"},
        {"Photos_Provider gallery names", "guest", "https://127.0.0.1:9/API/Photos_show.php?code=null&GET_gallery=true"},
        {"Photos_Provider gallery names", "student", "https://127.0.0.1:9/API/Photos_show.php?code=25-26&GET_gallery=true"},
        {"Photos_Provider gallery names", "staff", "https://127.0.0.1:9/API/Photos_show.php?code=25-26&GET_gallery=true"},
        {"Photos_Provider gallery names", "admin", "https://127.0.0.1:9/API/Photos_show.php?code=25-26&GET_gallery=true"},
        {"Library_Book_Provider search", "guest", "https://127.0.0.1:9/API/library_show.php?code=null&s=Harry%20%26%20Potter%2B1&_page=0&_limit=20"},
        {"Library_Book_Provider search", "student", "https://127.0.0.1:9/API/library_show.php?code=25-26&s=Harry%20%26%20Potter%2B1&_page=0&_limit=20"},
        {"Library_Book_Provider search", "staff", "https://127.0.0.1:9/API/library_show.php?code=25-26&s=Harry%20%26%20Potter%2B1&_page=0&_limit=20"},
        {"Library_Book_Provider search", "admin", "https://127.0.0.1:9/API/library_show.php?code=25-26&s=Harry%20%26%20Potter%2B1&_page=0&_limit=20"},
        {"Library_Book_Provider no search", "guest", "https://127.0.0.1:9/API/library_show.php?code=null&s=&_page=2&_limit=20"},
        {"Library_Book_Provider no search", "student", "https://127.0.0.1:9/API/library_show.php?code=25-26&s=&_page=2&_limit=20"},
        {"Library_Book_Provider no search", "staff", "https://127.0.0.1:9/API/library_show.php?code=25-26&s=&_page=2&_limit=20"},
        {"Library_Book_Provider no search", "admin", "https://127.0.0.1:9/API/library_show.php?code=25-26&s=&_page=2&_limit=20"},
        {"Explore_Provider ticker", "guest", "https://127.0.0.1:9/API/Explore/news_panel.php?code=null"},
        {"Explore_Provider ticker", "student", "https://127.0.0.1:9/API/Explore/news_panel.php?code=25-26"},
        {"Explore_Provider ticker", "staff", "https://127.0.0.1:9/API/Explore/news_panel.php?code=25-26"},
        {"Explore_Provider ticker", "admin", "https://127.0.0.1:9/API/Explore/news_panel.php?code=25-26"},
        {"Explore_Provider announcements", "guest", "https://127.0.0.1:9/API/Ads/Ads_Expore.php?code=null&login=false"},
        {"Explore_Provider announcements", "student", "https://127.0.0.1:9/API/Ads/Ads_Expore.php?code=25-26&login=true&id=1001&class=5"},
        {"Explore_Provider announcements", "staff", "https://127.0.0.1:9/API/Ads/Ads_Expore.php?code=25-26&login=false"},
        {"Explore_Provider announcements", "admin", "https://127.0.0.1:9/API/Ads/Ads_Expore.php?code=25-26&admin=true"},
        {"Explore_Provider news", "guest", "https://127.0.0.1:9/API/Explore.php?code=null&x=news"},
        {"Explore_Provider news", "student", "https://127.0.0.1:9/API/Explore.php?code=25-26&x=news"},
        {"Explore_Provider news", "staff", "https://127.0.0.1:9/API/Explore.php?code=25-26&x=news"},
        {"Explore_Provider news", "admin", "https://127.0.0.1:9/API/Explore.php?code=25-26&x=news"},
        {"Explore_Provider events", "guest", "https://127.0.0.1:9/API/Explore.php?code=null&x=event"},
        {"Explore_Provider events", "student", "https://127.0.0.1:9/API/Explore.php?code=25-26&x=event"},
        {"Explore_Provider events", "staff", "https://127.0.0.1:9/API/Explore.php?code=25-26&x=event"},
        {"Explore_Provider events", "admin", "https://127.0.0.1:9/API/Explore.php?code=25-26&x=event"},
        {"Slider_Provider", "guest", "https://127.0.0.1:9/API/Slider.php?code=null"},
        {"Slider_Provider", "student", "https://127.0.0.1:9/API/Slider.php?code=25-26"},
        {"Slider_Provider", "staff", "https://127.0.0.1:9/API/Slider.php?code=25-26"},
        {"Slider_Provider", "admin", "https://127.0.0.1:9/API/Slider.php?code=25-26"},
        {"Notifications_Provider school count", "guest", "https://127.0.0.1:9/API/Notification/Notification_Count.php?id=null&type=school"},
        {"Notifications_Provider school count", "student", "https://127.0.0.1:9/API/Notification/Notification_Count.php?id=1001&type=school"},
        {"Notifications_Provider school count", "staff", "https://127.0.0.1:9/API/Notification/Notification_Count.php?id=3&type=school"},
        {"Notifications_Provider school count", "admin", "https://127.0.0.1:9/API/Notification/Notification_Count.php?id=2&type=school"},
        {"Notifications_Provider social list", "guest", "https://127.0.0.1:9/API/Notification/Notifications_Show.php?id=null&type=social"},
        {"Notifications_Provider social list", "student", "https://127.0.0.1:9/API/Notification/Notifications_Show.php?id=1001&type=social"},
        {"Notifications_Provider social list", "staff", "https://127.0.0.1:9/API/Notification/Notifications_Show.php?id=3&type=social"},
        {"Notifications_Provider social list", "admin", "https://127.0.0.1:9/API/Notification/Notifications_Show.php?id=2&type=social"},
        {"Calender_Provider", "guest", "https://127.0.0.1:9/API/Calender.php?code=null"},
        {"Calender_Provider", "student", "https://127.0.0.1:9/API/Calender.php?code=25-26"},
        {"Calender_Provider", "staff", "https://127.0.0.1:9/API/Calender.php?code=25-26"},
        {"Calender_Provider", "admin", "https://127.0.0.1:9/API/Calender.php?code=25-26"},
        {"Top_Student_Provider", "guest", "https://127.0.0.1:9/API/Student_Top.php?code=null"},
        {"Top_Student_Provider", "student", "https://127.0.0.1:9/API/Student_Top.php?code=25-26"},
        {"Top_Student_Provider", "staff", "https://127.0.0.1:9/API/Student_Top.php?code=25-26"},
        {"Top_Student_Provider", "admin", "https://127.0.0.1:9/API/Student_Top.php?code=25-26"},
        {"Admin_AdsShow_Provider no class", "guest", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=null&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider no class", "student", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider no class", "staff", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider no class", "admin", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider class 3", "guest", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=null&class=3&_page=1&_limit=20"},
        {"Admin_AdsShow_Provider class 3", "student", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&class=3&_page=1&_limit=20"},
        {"Admin_AdsShow_Provider class 3", "staff", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&class=3&_page=1&_limit=20"},
        {"Admin_AdsShow_Provider class 3", "admin", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&class=3&_page=1&_limit=20"},
        {"Admin_AdsShow_Provider empty class", "guest", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=null&class=&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider empty class", "student", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&class=&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider empty class", "staff", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&class=&_page=0&_limit=20"},
        {"Admin_AdsShow_Provider empty class", "admin", "https://127.0.0.1:9/API/Admin_kw/Ads/Ads_Show.php?code=25-26&class=&_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider no filters", "guest", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider no filters", "student", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider no filters", "staff", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider no filters", "admin", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider staff and class", "guest", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?staffID=4&class=2&_page=1&_limit=20"},
        {"Admin_AdsStaffShow_Provider staff and class", "student", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?staffID=4&class=2&_page=1&_limit=20"},
        {"Admin_AdsStaffShow_Provider staff and class", "staff", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?staffID=4&class=2&_page=1&_limit=20"},
        {"Admin_AdsStaffShow_Provider staff and class", "admin", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?staffID=4&class=2&_page=1&_limit=20"},
        {"Admin_AdsStaffShow_Provider empty filters", "guest", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider empty filters", "student", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider empty filters", "staff", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider empty filters", "admin", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider class only", "guest", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?class=7&_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider class only", "student", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?class=7&_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider class only", "staff", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?class=7&_page=0&_limit=20"},
        {"Admin_AdsStaffShow_Provider class only", "admin", "https://127.0.0.1:9/API/Admin_kw/AdsStaff/Ads_Show.php?class=7&_page=0&_limit=20"},
        {"Admin_Degree_Manage_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Degree/Degree_Show.php?code=null&_page=0&_limit=20"},
        {"Admin_Degree_Manage_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Degree/Degree_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Degree_Manage_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Degree/Degree_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Degree_Manage_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Degree/Degree_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Report_Manage_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Report/Report_Show.php?code=null&_page=1&_limit=20"},
        {"Admin_Report_Manage_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Report/Report_Show.php?code=25-26&_page=1&_limit=20"},
        {"Admin_Report_Manage_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Report/Report_Show.php?code=25-26&_page=1&_limit=20"},
        {"Admin_Report_Manage_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Report/Report_Show.php?code=25-26&_page=1&_limit=20"},
        {"Admin_Season_Provider students", "guest", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=null&x=%D8%B7%D8%A7%D9%84%D8%A8&_page=0&_limit=20"},
        {"Admin_Season_Provider students", "student", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=25-26&x=%D8%B7%D8%A7%D9%84%D8%A8&_page=0&_limit=20"},
        {"Admin_Season_Provider students", "staff", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=25-26&x=%D8%B7%D8%A7%D9%84%D8%A8&_page=0&_limit=20"},
        {"Admin_Season_Provider students", "admin", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=25-26&x=%D8%B7%D8%A7%D9%84%D8%A8&_page=0&_limit=20"},
        {"Admin_Season_Provider staff", "guest", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=null&x=%D8%A7%D8%B3%D8%AA%D8%A7%D8%B0&_page=0&_limit=20"},
        {"Admin_Season_Provider staff", "student", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=25-26&x=%D8%A7%D8%B3%D8%AA%D8%A7%D8%B0&_page=0&_limit=20"},
        {"Admin_Season_Provider staff", "staff", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=25-26&x=%D8%A7%D8%B3%D8%AA%D8%A7%D8%B0&_page=0&_limit=20"},
        {"Admin_Season_Provider staff", "admin", "https://127.0.0.1:9/API/Admin_kw/Season/Season_Show.php?code=25-26&x=%D8%A7%D8%B3%D8%AA%D8%A7%D8%B0&_page=0&_limit=20"},
        {"Admin_Student_Provider show", "guest", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=null&s=&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider show", "student", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider show", "staff", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider show", "admin", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider search", "guest", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=null&s=%D8%B9%D9%84%D9%8A%20%D8%AD%D8%B3%D9%86&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider search", "student", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=%D8%B9%D9%84%D9%8A%20%D8%AD%D8%B3%D9%86&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider search", "staff", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=%D8%B9%D9%84%D9%8A%20%D8%AD%D8%B3%D9%86&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider search", "admin", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=%D8%B9%D9%84%D9%8A%20%D8%AD%D8%B3%D9%86&type=search&_page=0&_limit=20"},
        {"Admin_Student_Provider sort", "guest", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=null&s=4&type=sort&_page=1&_limit=20"},
        {"Admin_Student_Provider sort", "student", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=4&type=sort&_page=1&_limit=20"},
        {"Admin_Student_Provider sort", "staff", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=4&type=sort&_page=1&_limit=20"},
        {"Admin_Student_Provider sort", "admin", "https://127.0.0.1:9/API/Admin_kw/Student/Student_Search.php?code=25-26&s=4&type=sort&_page=1&_limit=20"},
        {"Admin_Unit_Manage_Provider no filters", "guest", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=null&_page=0&_limit=20"},
        {"Admin_Unit_Manage_Provider no filters", "student", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Unit_Manage_Provider no filters", "staff", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Unit_Manage_Provider no filters", "admin", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Unit_Manage_Provider subject and class", "guest", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=null&_page=0&_limit=20&subjectID=3&class=2"},
        {"Admin_Unit_Manage_Provider subject and class", "student", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=25-26&_page=0&_limit=20&subjectID=3&class=2"},
        {"Admin_Unit_Manage_Provider subject and class", "staff", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=25-26&_page=0&_limit=20&subjectID=3&class=2"},
        {"Admin_Unit_Manage_Provider subject and class", "admin", "https://127.0.0.1:9/API/Admin_kw/Unit/Unit_Show.php?code=25-26&_page=0&_limit=20&subjectID=3&class=2"},
        {"Admin_ContactUs_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Contact/Contact_List.php?code=null&_page=0&_limit=20"},
        {"Admin_ContactUs_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Contact/Contact_List.php?code=25-26&_page=0&_limit=20"},
        {"Admin_ContactUs_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Contact/Contact_List.php?code=25-26&_page=0&_limit=20"},
        {"Admin_ContactUs_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Contact/Contact_List.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Users_Show_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Users/Users_List.php?_page=1&_limit=20"},
        {"Admin_Users_Show_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Users/Users_List.php?_page=1&_limit=20"},
        {"Admin_Users_Show_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Users/Users_List.php?_page=1&_limit=20"},
        {"Admin_Users_Show_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Users/Users_List.php?_page=1&_limit=20"},
        {"Admin_Video_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Videos/Video_Show.php?code=null&_page=0&_limit=20"},
        {"Admin_Video_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Videos/Video_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Video_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Videos/Video_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Video_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Videos/Video_Show.php?code=25-26&_page=0&_limit=20"},
        {"Admin_Class_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Class/Class_Show.php?code=null"},
        {"Admin_Class_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Class/Class_Show.php?code=25-26"},
        {"Admin_Class_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Class/Class_Show.php?code=25-26"},
        {"Admin_Class_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Class/Class_Show.php?code=25-26"},
        {"Admin_Staff_Provider", "guest", "https://127.0.0.1:9/API/Admin_kw/Staff/Staff_show.php?code=null"},
        {"Admin_Staff_Provider", "student", "https://127.0.0.1:9/API/Admin_kw/Staff/Staff_show.php?code=25-26"},
        {"Admin_Staff_Provider", "staff", "https://127.0.0.1:9/API/Admin_kw/Staff/Staff_show.php?code=25-26"},
        {"Admin_Staff_Provider", "admin", "https://127.0.0.1:9/API/Admin_kw/Staff/Staff_show.php?code=25-26"},
        {"Admin_Notifications_Provider totals", "guest", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=null&type=total"},
        {"Admin_Notifications_Provider totals", "student", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=total"},
        {"Admin_Notifications_Provider totals", "staff", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=total"},
        {"Admin_Notifications_Provider totals", "admin", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=total"},
        {"Admin_Notifications_Provider_See", "guest", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=null&type=studentView&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_See", "student", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=studentView&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_See", "staff", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=studentView&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_See", "admin", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=studentView&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_NotSee", "guest", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=null&type=studentNot&_page=1&_limit=20"},
        {"Admin_Notifications_Provider_NotSee", "student", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=studentNot&_page=1&_limit=20"},
        {"Admin_Notifications_Provider_NotSee", "staff", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=studentNot&_page=1&_limit=20"},
        {"Admin_Notifications_Provider_NotSee", "admin", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=studentNot&_page=1&_limit=20"},
        {"Admin_Notifications_Provider_Other", "guest", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=null&type=all&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_Other", "student", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=all&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_Other", "staff", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=all&_page=0&_limit=20"},
        {"Admin_Notifications_Provider_Other", "admin", "https://127.0.0.1:9/API/Admin_kw/Notification/Notification.php?code=25-26&type=all&_page=0&_limit=20"},
        {"Admin_Dashboard_Provider today", "guest", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=null&type=today&version=1.0.37"},
        {"Admin_Dashboard_Provider today", "student", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=25-26&type=today&version=1.0.37"},
        {"Admin_Dashboard_Provider today", "staff", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=25-26&type=today&version=1.0.37"},
        {"Admin_Dashboard_Provider today", "admin", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=25-26&type=today&version=1.0.37"},
        {"Admin_Dashboard_Provider all", "guest", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=null&type=all&version=1.0.37"},
        {"Admin_Dashboard_Provider all", "student", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=25-26&type=all&version=1.0.37"},
        {"Admin_Dashboard_Provider all", "staff", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=25-26&type=all&version=1.0.37"},
        {"Admin_Dashboard_Provider all", "admin", "https://127.0.0.1:9/API/Admin_kw/Total/Total.php?code=25-26&type=all&version=1.0.37"},
};

// Builds one provider of type T, optionally configures it, and returns its address for the given
// page. T cannot be deduced from the page number, so callers name it; naming it also lets a lambda
// written with auto& convert to the std::function parameter, with p becoming a T&.
template <class T>
QString pageAddress(int page, const std::function<void(T&)>& setUp = {})
{
    // A new object for each call keeps filters from leaking between variants: the class 3 set for
    // one Admin_AdsShow_Provider cannot show up in the "no class" address. It is built after the
    // sign-in, so anything its constructor reads from the session already belongs to the right
    // role.
    T provider;
    // The default argument is an empty std::function, which stands for a provider left in its
    // initial state. The test is needed because calling an empty std::function throws
    // std::bad_function_call.
    if (setUp)
        setUp(provider);
    // The page is passed at the very end, after the filters, so a setter that touches paging
    // inside the provider cannot change which page is asked for. The result is returned as a
    // QString of its own, since the provider is destroyed on return.
    return provider.address(page);
}

using Variant = std::function<QString()>;

// Maps each variant name to a function that builds the address on demand. Storing functions
// instead of finished strings is what makes one entry serve four roles: the address is worked out
// at call time, under whichever role is signed in then.
const QHash<QString, Variant>& variants()
{
    // Built once, on the first call, and shared by the tests afterwards. Filling it constructs no
    // provider, because each lambda body runs only when it is called; the settings from
    // initTestCase() are therefore in place before the first provider exists.
    static const QHash<QString, Variant> table{
        {QStringLiteral("News_Provider page 0"), [] { return pageAddress<News_Provider>(0); }},
        {QStringLiteral("News_Provider page 3"), [] { return pageAddress<News_Provider>(3); }},
        {QStringLiteral("Events_Provider page 1"), [] { return pageAddress<Events_Provider>(1); }},
        {QStringLiteral("Post_Provider page 0"), [] { return pageAddress<Post_Provider>(0); }},
        {QStringLiteral("Post_Provider page 2"), [] { return pageAddress<Post_Provider>(2); }},
        {QStringLiteral("Profile_User_Post user 1002"), [] {
             // User 1002 differs from the signed-in student, 1001, so the expected user=1002 shows
             // that the address follows the profile being viewed and not the session. All four
             // roles expect the same text. Without this setter the next variant expects user=null.
             return pageAddress<Profile_User_Post>(1, [](auto& p) { p.setUserId(QStringLiteral("1002")); });
         }},
        {QStringLiteral("Profile_User_Post no user"), [] { return pageAddress<Profile_User_Post>(0); }},
        {QStringLiteral("HashtagShow_Provider Post"), [] {
             // Both setters run before address() is asked for, so the tag and the type land in the
             // same query. For a student the address also starts with user=1001&login=true; the
             // other roles get login=false and no user.
             return pageAddress<HashtagShow_Provider>(0, [](auto& p) {
                 // The tag mixes Arabic letters, spaces and an ampersand to exercise the encoding.
                 // Letters become percent-encoded UTF-8 and " & " becomes %20%26%20; a bare &
                 // would end the hashtag parameter early. The literal relies on the compiler
                 // reading this source as UTF-8.
                 p.setHashtag(QStringLiteral("علوم & فن"));
                 // Sent unchanged as type=Post, capital letter included.
                 p.setType(QStringLiteral("Post"));
             });
         }},
        {QStringLiteral("HashtagShow_Provider Video"), [] {
             // The plain counterpart of the previous case, on page 1: a tag of ASCII letters only,
             // with the other type.
             return pageAddress<HashtagShow_Provider>(1, [](auto& p) {
                 // Nothing here needs escaping, so the text must arrive as hashtag=robotics, which
                 // shows that encoding leaves ordinary letters alone.
                 p.setHashtag(QStringLiteral("robotics"));
                 // Changes only the type parameter; the same HashtagShow.php address serves posts
                 // and videos.
                 p.setType(QStringLiteral("Video"));
             });
         }},
        {QStringLiteral("LikesShowUsers_Porvider reply dislike"), [] {
             // Three separate setters feed one query, post=45&type=reply&like_type=dislike. The
             // role plays no part here: the four expected rows are identical, with neither a code
             // nor a login parameter.
             return pageAddress<LikesShowUsers_Porvider>(0, [](auto& p) {
                 // The id is kept as text and appears as post=45, although in this case the type
                 // says that it belongs to a reply.
                 p.setPostId(QStringLiteral("45"));
                 // Selects what kind of item the id refers to and is sent as type=reply. It is
                 // independent of the like type set next.
                 p.setType(QStringLiteral("reply"));
                 // Sent as like_type, a parameter separate from type; mixing up the two setters
                 // would give type=dislike&like_type=reply and fail the comparison.
                 p.setLikeType(QStringLiteral("dislike"));
             });
         }},
        {QStringLiteral("Comment_Provider Post 300"), [] {
             // The first page of comments. A student row expects user=1001&isLogin=true between
             // the type and the page, while the other roles expect just isLogin=false there.
             return pageAddress<Comment_Provider>(0, [](auto& p) {
                 // Despite the setter's name, the value is sent as id and not as post: id=300.
                 p.setPostId(QStringLiteral("300"));
                 // Capitalised, unlike the "activities" type in the next case. The comparison is
                 // case-sensitive, so neither spelling may be normalised on the way.
                 p.setType(QStringLiteral("Post"));
             });
         }},
        {QStringLiteral("Comment_Provider activities 12 page 1"), [] {
             // Same provider with another kind of item and the second page, so that both the type
             // and the page are seen to change: id=12&type=activities and _page=1.
             return pageAddress<Comment_Provider>(1, [](auto& p) {
                 // Goes through the same setter as a post id, which makes id=12 here the id of an
                 // activity; only the type tells the two apart.
                 p.setPostId(QStringLiteral("12"));
                 // Lower case in the address as well, type=activities.
                 p.setType(QStringLiteral("activities"));
             });
         }},
        {QStringLiteral("Comment_reply_Provider 899"), [] {
             // Replies hang on a comment, so the address needs just that comment's id, id=899, and
             // no type parameter. The student row adds user=1001&isLogin=true after it, in the
             // same order as for comments.
             return pageAddress<Comment_reply_Provider>(0, [](auto& p) { p.setCommentId(QStringLiteral("899")); });
         }},
        {QStringLiteral("Video_Provider page 0"), [] { return pageAddress<Video_Provider>(0); }},
        {QStringLiteral("Video_Tiktok_Provider page 4"), [] { return pageAddress<Video_Tiktok_Provider>(4); }},
        {QStringLiteral("Photos_Provider all galleries"), [] { return pageAddress<Photos_Provider>(0); }},
        {QStringLiteral("Photos_Provider gallery names"), [] { return Photos_Provider().galleriesAddress(); }},
        {QStringLiteral("Library_Book_Provider search"), [] {
             // The space, ampersand and plus must all be escaped, giving
             // s=Harry%20%26%20Potter%2B1. The plus matters because a query decoder that follows
             // form rules, as PHP does, reads a bare + as a space. With no search text the next
             // variant still expects the parameter, as an empty s=.
             return pageAddress<Library_Book_Provider>(0, [](auto& p) { p.setSearchText(QStringLiteral("Harry & Potter+1")); });
         }},
        {QStringLiteral("Library_Book_Provider no search"), [] { return pageAddress<Library_Book_Provider>(2); }},
        {QStringLiteral("Explore_Provider ticker"), [] { return Explore_Provider().tickerAddress(); }},
        {QStringLiteral("Explore_Provider announcements"), [] { return Explore_Provider().adsAddress(); }},
        {QStringLiteral("Explore_Provider news"), [] { return Explore_Provider().newsAddress(); }},
        {QStringLiteral("Explore_Provider events"), [] { return Explore_Provider().eventsAddress(); }},
        {QStringLiteral("Slider_Provider"), [] { return Slider_Provider().address(); }},
        {QStringLiteral("Notifications_Provider school count"), [] {
             // The id is an argument here, so it is read from the session inside the lambda, when
             // the row runs. Read any earlier, it would be the same for all roles; the rows expect
             // null for a guest, 1001 for a student, 3 for staff and 2 for an admin.
             return Notifications_Provider::countAddress(session().userLoginId, QStringLiteral("school"));
         }},
        {QStringLiteral("Notifications_Provider social list"), [] {
             // Takes only the type, yet the expected address carries the same per-role ids as the
             // count address. The id therefore has to come from the signed-in session rather than
             // from the caller, and this variant checks that it does.
             return Notifications_Provider::listAddress(QStringLiteral("social"));
         }},
        {QStringLiteral("Calender_Provider"), [] { return Calender_Provider().address(); }},
        {QStringLiteral("Top_Student_Provider"), [] { return Top_Student_Provider().address(); }},
        {QStringLiteral("Admin_AdsShow_Provider no class"), [] { return pageAddress<Admin_AdsShow_Provider>(0); }},
        {QStringLiteral("Admin_AdsShow_Provider class 3"), [] {
             // Setting a class inserts class=3 between the code and the page. The second page is
             // requested at the same time, so the row also shows that changing the class does not
             // override the page passed to address().
             return pageAddress<Admin_AdsShow_Provider>(1, [](auto& p) { p.changeClass(QStringLiteral("3")); });
         }},
        {QStringLiteral("Admin_AdsShow_Provider empty class"), [] {
             // An empty class is not the same as no class for this provider. Once changeClass()
             // has been called the parameter stays, as class= with nothing after it, whereas the
             // untouched provider in "no class" leaves it out completely.
             return pageAddress<Admin_AdsShow_Provider>(0, [](auto& p) { p.changeClass(QString()); });
         }},
        {QStringLiteral("Admin_AdsStaffShow_Provider no filters"), [] { return pageAddress<Admin_AdsStaffShow_Provider>(0); }},
        {QStringLiteral("Admin_AdsStaffShow_Provider staff and class"), [] {
             // Both filters together, on page 1. This endpoint carries no code parameter, so the
             // filters come first in the query and the four role rows are the same.
             return pageAddress<Admin_AdsStaffShow_Provider>(1, [](auto& p) {
                 // Called before changeStaff() although the address lists the class second. The
                 // expected order, staffID=4&class=2, is fixed by the provider and not by the
                 // order of the calls.
                 p.changeClass(QStringLiteral("2"));
                 // Sent as staffID, with a capital ID, and placed ahead of the class.
                 p.changeStaff(QStringLiteral("4"));
             });
         }},
        {QStringLiteral("Admin_AdsStaffShow_Provider empty filters"), [] {
             // The opposite rule to Admin_AdsShow_Provider: here filters set to an empty string
             // are dropped, so the address has to equal the one in "no filters". Bringing the two
             // providers into line would break one set of rows.
             return pageAddress<Admin_AdsStaffShow_Provider>(0, [](auto& p) {
                 // An empty value clears the filter; no class= may remain in the address.
                 p.changeClass(QString());
                 // The same holds for the staff filter. Leaving both empty puts _page directly
                 // after the question mark, which checks that no stray & is left behind.
                 p.changeStaff(QString());
             });
         }},
        {QStringLiteral("Admin_AdsStaffShow_Provider class only"), [] {
             // One filter without the other: the query must start with class=7 and contain no
             // empty staffID. Together with the cases above it shows that each filter is added on
             // its own.
             return pageAddress<Admin_AdsStaffShow_Provider>(0, [](auto& p) { p.changeClass(QStringLiteral("7")); });
         }},
        {QStringLiteral("Admin_Degree_Manage_Provider"), [] { return pageAddress<Admin_Degree_Manage_Provider>(0); }},
        {QStringLiteral("Admin_Report_Manage_Provider"), [] { return pageAddress<Admin_Report_Manage_Provider>(1); }},
        {QStringLiteral("Admin_Season_Provider students"), [] { return pageAddress<Admin_Season_Provider>(0); }},
        {QStringLiteral("Admin_Season_Provider staff"), [] {
             // The flag swaps the word sent as x. Without the call the provider uses its default
             // word, which the "students" rows expect; with it the "staff" rows expect a different
             // word, percent-encoded like the first. The rest of the address is the same.
             return pageAddress<Admin_Season_Provider>(0, [](auto& p) { p.setShowStaff(true); });
         }},
        {QStringLiteral("Admin_Student_Provider show"), [] { return pageAddress<Admin_Student_Provider>(0); }},
        {QStringLiteral("Admin_Student_Provider search"), [] {
             // Search mode with a text. The "show" variant, which sets nothing, already expects
             // type=search with an empty s=, so the text is the visible difference between the two
             // addresses.
             return pageAddress<Admin_Student_Provider>(0, [](auto& p) {
                 // Chooses which field supplies the s parameter: in this mode it is the search
                 // text, and in "sort" mode it is the selected class.
                 p.setSearchType(QStringLiteral("search"));
                 // Non-ASCII text with a space in it; it must appear in s as percent-encoded
                 // UTF-8, with %20 for the space and not a plus sign.
                 p.setTextSearch(QStringLiteral("علي حسن"));
             });
         }},
        {QStringLiteral("Admin_Student_Provider sort"), [] {
             // Sort mode reuses the s parameter for the class, so the expected query is
             // s=4&type=sort, here on page 1.
             return pageAddress<Admin_Student_Provider>(1, [](auto& p) {
                 // Set first in this lambda, but what counts is the state once all three setters
                 // have run, because the address is built after the lambda returns.
                 p.setSearchType(QStringLiteral("sort"));
                 // Becomes s=4. There is no separate class parameter in this address.
                 p.setDropdownvalue_class(QStringLiteral("4"));
                 // A decoy: the search text is filled in on purpose so that the row fails if it
                 // ever reaches the address while the type is "sort".
                 p.setTextSearch(QStringLiteral("ignored"));
             });
         }},
        {QStringLiteral("Admin_Unit_Manage_Provider no filters"), [] { return pageAddress<Admin_Unit_Manage_Provider>(0); }},
        {QStringLiteral("Admin_Unit_Manage_Provider subject and class"), [] {
             // The first argument is the class, as text, and the second is the subject id, as a
             // number. They come out in the opposite order, subjectID=3&class=2, and after _page
             // and _limit instead of before them as in the ads addresses.
             return pageAddress<Admin_Unit_Manage_Provider>(0, [](auto& p) { p.applyFilters(QStringLiteral("2"), 3); });
         }},
        {QStringLiteral("Admin_ContactUs_Provider"), [] { return pageAddress<Admin_ContactUs_Provider>(0); }},
        {QStringLiteral("Admin_Users_Show_Provider"), [] { return pageAddress<Admin_Users_Show_Provider>(1); }},
        {QStringLiteral("Admin_Video_Provider"), [] { return pageAddress<Admin_Video_Provider>(0); }},
        {QStringLiteral("Admin_Class_Provider"), [] { return Admin_Class_Provider().address(); }},
        {QStringLiteral("Admin_Staff_Provider"), [] { return Admin_Staff_Provider().address(); }},
        {QStringLiteral("Admin_Notifications_Provider totals"), [] { return Admin_Notifications_Provider().totalsAddress(); }},
        {QStringLiteral("Admin_Notifications_Provider_See"), [] { return pageAddress<Admin_Notifications_Provider_See>(0); }},
        {QStringLiteral("Admin_Notifications_Provider_NotSee"), [] {
             // Differs from the _See variant in the type, studentNot instead of studentView, and
             // is asked for on page 1 so that the page parameter is seen to vary as well.
             return pageAddress<Admin_Notifications_Provider_NotSee>(1);
         }},
        {QStringLiteral("Admin_Notifications_Provider_Other"), [] { return pageAddress<Admin_Notifications_Provider_Other>(0); }},
        {QStringLiteral("Admin_Dashboard_Provider today"), [] { return Admin_Dashboard_Provider().address(); }},
        {QStringLiteral("Admin_Dashboard_Provider all"), [] {
             // Needs a named object, because the type has to be changed before the address is
             // read; the "today" variant can ask a temporary directly.
             Admin_Dashboard_Provider provider;
             // Takes no argument. One call on a new provider moves it from its initial type=today
             // to type=all, as the two sets of rows show.
             provider.changeType();
             // This address takes no page. It ends with the application version, so version=1.0.37
             // in the rows depends on the value set in initTestCase().
             return provider.address();
         }},
    };
    return table;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration, with initTestCase() before and cleanupTestCase() after them. address_data() is not
// a test of its own: Qt calls it to collect the rows for address().
class tst_ProviderAddresses : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and gives the providers a fixed base address and version. The
    // expected texts contain both values literally, so changing either one here means changing the
    // table as well.
    void initTestCase()
    {
        // Only the two fields that show up in the addresses are set below; the others keep the
        // defaults of AppSettings. The base address ends in a slash and the rows continue with
        // API/, so exactly one slash is expected between them.
        AppSettings settings;
        // A closed port: the providers that read as soon as they exist fail
        // at once and quietly.
        settings.apiBaseUrl = QStringLiteral("https://127.0.0.1:9/");
        // Appears in the Admin_Dashboard_Provider rows as version=1.0.37. A fixed value keeps
        // those rows independent of the version the application is built with.
        settings.appVersion = QStringLiteral("1.0.37");
        // Comes last, once both fields are filled, and before any provider is created, since the
        // providers build their addresses on these settings.
        services().setSettings(settings);
    }

    // Qt Test calls this once after the last test function, also when rows have failed, so the
    // shared services are reset at the end of the run and not between rows. The settings therefore
    // stay in force for every row.
    void cleanupTestCase() { services().reset(); }

    // Guards the two hand-written tables against drifting apart. Without it a variant that has no
    // rows would simply go untested, and a missing role would pass unnoticed; here both are
    // reported as failures.
    void everyVariantHasRowsForEveryRole()
    {
        // Collects, for each variant name, the roles found in its rows. A list is used and not a
        // set, so that a role entered twice remains visible.
        QHash<QString, QStringList> roles;
        // The index operator creates an empty list the first time a name appears, so the four rows
        // of a variant need not stand next to each other.
        for (const AddressCase& row : kCases)
            roles[QString::fromUtf8(row.variant)].append(QString::fromUtf8(row.role));
        // Equal counts are half of the proof. Combined with the check in the loop that each row
        // name exists in variants(), they mean that the two sets of names are identical, so a
        // variant without rows is caught here.
        QCOMPARE(roles.size(), variants().size());
        // QHash has no fixed order, so when several variants are wrong, which one is reported
        // first can differ; the test function stops at the first failed check.
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            // Catches a misspelled name in the table. The key is passed as the message because the
            // bare condition would not tell which variant is missing.
            QVERIFY2(variants().contains(it.key()), qPrintable(it.key()));
            // A copy, because the iterator gives read-only access to the stored list and sort()
            // works in place.
            QStringList sorted = it.value();
            // Makes the comparison independent of row order: guest, student, staff, admin becomes
            // admin, guest, staff, student.
            sorted.sort();
            // Whole lists are compared, so a missing role, a repeated one (five entries) and a
            // misspelled one all fail. The expected names must stay in alphabetical order to match
            // the sorted list. The extra parentheses keep the macro from splitting the braced list
            // at its commas.
            QCOMPARE(sorted, (QStringList{QStringLiteral("admin"), QStringLiteral("guest"), QStringLiteral("staff"),
                                          QStringLiteral("student")}));
        }
    }

    // Supplies the rows for address(); Qt Test ties the two together by the _data suffix, so
    // renaming one slot means renaming the other.
    void address_data()
    {
        // The column names are the link to QFETCH in address(), which looks them up by text and by
        // type at run time; the compiler does not check that they agree.
        QTest::addColumn<QString>("variant");
        // Columns are filled by position, so their order here must match the order of the values
        // streamed into each row. All three are QString, and swapping two of them would compile.
        QTest::addColumn<QString>("role");
        // Holds the literal address from the table, unparsed and unnormalised.
        QTest::addColumn<QString>("expected");
        // One data row per table entry, so a wrong address fails under its own name and the
        // remaining rows still run.
        for (const AddressCase& row : kCases) {
            // Variant and role together make the row name unique, for example "Slider_Provider /
            // guest". It is what a failure report shows and what can be given on the command line
            // to run a single row.
            const QByteArray name = QByteArray(row.variant) + " / " + row.role;
            // The local byte array stays alive throughout this call, which keeps the pointer from
            // constData() valid. The three values follow the column order declared above.
            QTest::newRow(name.constData()) << QString::fromUtf8(row.variant) << QString::fromUtf8(row.role)
                                            << QString::fromUtf8(row.expected);
        }
    }

    // Called once per row. It signs in, builds the address through the variant's function and
    // compares it; no reply from a server is needed, as the address is taken straight from the
    // provider.
    void address()
    {
        // QFETCH declares a local variable of this name and fills it from the current row. The
        // name and the type must both match a column from address_data().
        QFETCH(QString, variant);
        // Goes to signIn() and is not used for the comparison itself; the role's effect on the
        // address is already contained in the expected text.
        QFETCH(QString, role);
        // Fetched before signing in, so the expected text cannot depend on the session.
        QFETCH(QString, expected);
        // Must come before the variant is called, because the provider is built inside that call
        // and takes the user's id and code from the session. Each row signs in for itself, guests
        // included, so it does not rely on the role left by the row before it and can be run
        // alone.
        signIn(role);
        // value() returns the stored function and the second pair of parentheses runs it. For an
        // unknown name value() would return an empty function, and calling that throws, which is
        // why the names are checked in a test declared earlier. The built address is the first
        // argument, so the report labels it as the actual value and the table text as the expected
        // one.
        QCOMPARE(variants().value(variant)(), expected);
    }
};

// Has to follow the class definition, as does the .moc include after it. That include is needed
// because a class with Q_OBJECT is defined in a .cpp file: without the generated meta-object code
// the program would not link. The .moc name must follow the name of this source file.
VELMORA_TEST_GUILESS_MAIN(tst_ProviderAddresses)
#include "tst_provider_addresses.moc"
