// No answer of the school server may end the application. Every provider, the
// cached reader and the sign-in meet answers they do not expect (wrong shapes,
// values of the wrong type, huge texts, deep nesting, text that is not JSON)
// after good ones: they keep what they held unless the answer brings usable
// rows, clear their loading flags, and the reader reports a bad response when
// nothing is cached. The change operations run on such rows, and rows added
// before the server names them take ids no server row has.

#include "AnswerKeys.h"
#include "ProviderTestSupport.h"
#include "TestMain.h"
#include "TestSchoolServer.h"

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
#include "Providers/LikeToggle.h"
#include "Providers/LikesShowUsers_Porvider.h"
#include "Providers/News_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/ScrollController.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "Providers/Video_Provider.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Providers/WholeListProvider.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "login/LoginService.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace providertest;

namespace hostileanswers {

// The reader's message for an answer that is not usable JSON.
const QString kBadResponse = QStringLiteral("خطأ في الاتصال: ");

// Wraps inner in depth pairs of square brackets: nested(2, "7") gives [[7]]. Without inner the
// innermost pair is an empty list, so nested(3) is [[[]]] and counts as three levels, not two.
QByteArray nested(int depth, const QByteArray& inner = {})
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

QByteArray longText(int size)
{
    return QByteArray(size, 'x');
}

// One row per type a text must not have: every read key holds it.
QByteArray wrongTypedRows()
{
    // Six values make six rows, and the data row named "rows of wrong types" expects exactly 6. A
    // value added or removed here has to be matched there.
    const QByteArray wrongValues[] = {"7", "-1.5e308", "[1,\"a\",[]]", "{\"a\":{\"b\":1}}", "null", "true"};
    QByteArray rows = "[";
    for (const QByteArray& wrong : wrongValues) {
        // The text starts as a lone bracket, so a size above 1 means a row is already there and a
        // comma is due. The same test on "{" separates the keys below.
        if (rows.size() > 1)
            rows += ',';
        QByteArray row = "{";
        for (const char* key : kAnswerKeys) {
            if (row.size() > 1)
                row += ',';
            // The value goes in as raw JSON without quotes, which is what keeps its type: 7 stays
            // a number and null stays null.
            row += '"' + QByteArray(key) + "\":" + wrong;
        }
        rows += row + '}';
    }
    return rows + ']';
}

// A map holding every key of the map answers (totals, counters, sign-in)
// with values of the wrong type.
QByteArray wrongTypedMap()
{
    // The literal leaves its brace open on purpose: the loop adds one entry per dashboard counter,
    // and the return closes the map. A counter gets a list with one record, but the total inside
    // it is a list instead of a number or text.
    QByteArray map = R"({"id":[],"total":7,"see":7,"not":[1],"other":{"total":[]},"error":"no")";
    for (const Admin_Dashboard_Provider::CounterSource& source : Admin_Dashboard_Provider::counterSources())
        map += ",\"" + QByteArray(source.key) + "\":[{\"total\":[]}]";
    return map + '}';
}

// Writes one line of JSON per row, in list order. Two lists give the same text only if their rows,
// the values in them and their order agree, which is why the subjects use it as the state to
// compare before and after a bad answer.
QString dumpRows(const QList<Json>& rows)
{
    QString text;
    for (const Json& row : rows)
        text += json::dumpText(row) + QLatin1Char('\n');
    return text;
}

// The answers the application's network access received on some paths,
// counted when each reply finishes (before anyone else is told of it, in the
// same turn of the event loop).
class Answers {
public:
    Answers()
    {
        // The lambda captures this and the connection has no context object, so nothing cuts it
        // automatically when an Answers goes out of scope. The destructor does it through the
        // stored connection; without that, a later reply would append to a destroyed list. Only
        // the path is kept, so query parameters play no part in the matching.
        m_connection = QObject::connect(&services().network(), &QNetworkAccessManager::finished,
                                        [this](QNetworkReply* reply) { m_paths.append(reply->url().path()); });
    }
    ~Answers() { QObject::disconnect(m_connection); }

    int to(const QStringList& paths) const
    {
        // Compares by ending, with a slash in front, so the server's address does not matter and a
        // path matches only from the start of a segment. There is no break after a match: a path
        // given twice in paths would count each answer twice.
        int count = 0;
        for (const QString& received : m_paths) {
            for (const QString& path : paths) {
                if (received.endsWith(QLatin1Char('/') + path))
                    ++count;
            }
        }
        return count;
    }

private:
    QMetaObject::Connection m_connection;
    QStringList m_paths;
};

// Which answers may change what a subject holds; any other answer must leave
// it as it was.
enum class Takes {
    Rows,    // a list with at least one row (or an empty list)
    Map,     // a map
    AnyJson, // any JSON value
};

// One provider as the table drives it.
class Subject {
public:
    // The table hands subjects out as std::unique_ptr<Subject>, so deleting through the base must
    // reach the provider held by the derived class.
    virtual ~Subject() = default;
    virtual void load() = 0;
    // Read only after the answers have arrived, when it must be false. A subject without a loading
    // flag may answer false throughout.
    virtual bool busy() const = 0;
    // What an answer it cannot use must leave as it was.
    virtual QString state() const = 0;
    // The rows it holds; -1 when it holds no rows.
    virtual int rows() const { return -1; }
    // Asks for a further page; false when it has none.
    virtual bool loadMore() { return false; }
    virtual bool moreBusy() const { return false; }
};

// A row of the table. make builds a fresh provider on each call, so nothing held in memory passes
// from one data row to the next. The name is what a failed check prints, as one test function runs
// through all the rows.
struct SubjectSpec {
    const char* name;
    QStringList paths;   // the paths a load reads; the first one's answers are replaced
    int answers = 1;     // answers on those paths per load
    Takes takes = Takes::Rows;
    std::function<std::unique_ptr<Subject>()> make;
    int rowLists = 1;    // lists of rows a load reads on the first path
};

// Drives a provider that reads page by page. The test calls load twice on the same object, first
// for good content and then for the hostile answer, and then moves the scroll position for a
// further page.
template <class P>
class PagedSubject : public Subject {
public:
    // setUp runs before the first load, because some of these providers need to be told what to
    // ask for, such as the post whose comments they show. Without one the provider is used as
    // constructed.
    explicit PagedSubject(std::function<void(P&)> setUp = {})
    {
        if (setUp)
            setUp(m_provider);
    }
    void load() override
    {
        m_provider.close();
        m_provider.firstLoad();
    }
    bool busy() const override { return m_provider.isFirstLoadRunning(); }
    QString state() const override { return dumpRows(m_provider.items()); }
    int rows() const override { return int(m_provider.size()); }
    bool loadMore() override
    {
        // No load method is called here: the move to 900 out of 1000 is what makes the provider
        // ask for the next page. The controller has to be attached before the move, or the
        // provider would not hear of it.
        m_provider.setController(&m_scroll);
        m_scroll.setPosition(900, 1000);
        return true;
    }
    bool moreBusy() const override { return m_provider.isLoadMoreRunning(); }

protected:
    P m_provider;
    ScrollController m_scroll;
};

// The short videos page on their own pager: the last page shown asks for
// more.
class ShortVideoSubject : public PagedSubject<Video_Tiktok_Provider> {
public:
    bool loadMore() override
    {
        // The listener is attached first, so that the move below is noticed. With a viewport of
        // 100, page n starts at 100 * n; six rows held put the last page at 500, which is also
        // given as the furthest position.
        m_provider.attachPageListener();
        auto* pager = static_cast<PageController*>(m_provider.controller());
        pager->setViewportDimension(100);
        pager->setPosition(100 * (m_provider.size() - 1), 100 * (m_provider.size() - 1));
        return true;
    }
};

// A provider of another shape, through functions.
template <class P>
class FunctionSubject : public Subject {
public:
    // A table row fills these functions in. doLoad and snapshot are called unchecked and must be
    // set; isBusy may stay at its default for a provider without a loading flag.
    std::function<void(P&)> doLoad;
    std::function<bool(const P&)> isBusy = [](const P&) { return false; };
    std::function<QString(const P&)> snapshot;
    // May stay empty. rows() then gives -1, which makes the test skip its row counts and compare
    // only the state.
    std::function<int(const P&)> count;

    void load() override { doLoad(m_provider); }
    bool busy() const override { return isBusy(m_provider); }
    QString state() const override { return snapshot(m_provider); }
    int rows() const override { return count ? count(m_provider) : -1; }

    P m_provider;
};

// Makes the table row of a paged provider: one path, one answer per load, one list of rows. setUp
// is copied into the factory, so it runs again on each provider made.
template <class P>
SubjectSpec paged(const char* name, const char* path, std::function<void(P&)> setUp = {})
{
    return {name, {QString::fromLatin1(path)}, 1, Takes::Rows,
            [setUp] { return std::unique_ptr<Subject>(new PagedSubject<P>(setUp)); }};
}

// For providers that read their list in one go through Get_Data. They have no further page, so
// loadMore keeps its default of false and the paging checks are left out.
template <class P>
SubjectSpec wholeList(const char* name, const char* path)
{
    return {name, {QString::fromLatin1(path)}, 1, Takes::Rows, [] {
        auto subject = std::make_unique<FunctionSubject<P>>();
        subject->doLoad = [](P& p) { p.Get_Data(); };
        subject->isBusy = [](const P& p) { return p.isLoading(); };
        subject->snapshot = [](const P& p) -> QString { return dumpRows(p.items()); };
        subject->count = [](const P& p) { return int(p.size()); };
        return std::unique_ptr<Subject>(std::move(subject));
    }};
}

// For providers that fit neither shape. describe is called on each new subject and sets its
// functions. P cannot be deduced from a lambda, so callers name it, as in
// other<Slider_Provider>(...); that also fixes the type behind the auto& parameter of their
// lambdas.
template <class P>
SubjectSpec other(const char* name, QStringList paths, int answers, Takes takes,
                  std::function<void(FunctionSubject<P>&)> describe)
{
    return {name, std::move(paths), answers, takes, [describe] {
        auto subject = std::make_unique<FunctionSubject<P>>();
        describe(*subject);
        return std::unique_ptr<Subject>(std::move(subject));
    }};
}

// The explore page reads four answers on three paths at once; faulted comes
// first.
QStringList explorePaths(const QString& faulted)
{
    // The fault is set on the first path only, while the answers on all three are waited for.
    // Taking the faulted path out and putting it in front keeps three distinct paths; one that is
    // not in this list would become a fourth.
    QStringList paths{QStringLiteral("API/Explore.php"), QStringLiteral("API/Explore/news_panel.php"),
                      QStringLiteral("API/Ads/Ads_Expore.php")};
    paths.removeOne(faulted);
    paths.prepend(faulted);
    return paths;
}

// The table that everyProviderOnHostileAnswers walks through for each hostile body. Several rows
// share a path, for example four on Notification.php, each looking at a different provider. That
// works because the test clears faults and cache before each row and has only one subject alive at
// a time.
QList<SubjectSpec> everyProvider()
{
    // News and events: two lists on one path.
    SubjectSpec exploreLists = other<Explore_Provider>(
        "explore news and events", explorePaths(QStringLiteral("API/Explore.php")), 4, Takes::Rows, [](auto& s) {
        // The same provider is loaded twice, and four more answers are awaited the second time, so
        // the flag is raised before each getData.
        s.doLoad = [](Explore_Provider& p) {
            p.setNeedsLoad(true);
            p.getData();
        };
        // All four flags are looked at here, although only one path is faulted: a bad answer on it
        // must not leave another part of the page loading. The two other explore rows look at
        // their own flag alone.
        s.isBusy = [](const Explore_Provider& p) {
            return p.isTickerLoading() || p.isAdsLoading() || p.isNewsLoading() || p.isEventsLoading();
        };
        s.snapshot = [](const Explore_Provider& p) -> QString {
            return dumpRows(p.exploreNews()) + dumpRows(p.exploreEvents());
        };
        s.count = [](const Explore_Provider& p) { return int(p.exploreNews().size() + p.exploreEvents().size()); };
    });
    // The faulted answer feeds both the news and the events, so a body with 6 rows has to give 12
    // rows in the count above.
    exploreLists.rowLists = 2;

    QList<SubjectSpec> specs{
        paged<Admin_AdsShow_Provider>("admin ads", "API/Admin_kw/Ads/Ads_Show.php"),
        paged<Admin_AdsStaffShow_Provider>("staff files", "API/Admin_kw/AdsStaff/Ads_Show.php"),
        paged<Admin_ContactUs_Provider>("contact messages", "API/Admin_kw/Contact/Contact_List.php"),
        paged<Admin_Degree_Manage_Provider>("degrees", "API/Admin_kw/Degree/Degree_Show.php"),
        paged<Admin_Notifications_Provider_NotSee>("notifications not seen", "API/Admin_kw/Notification/Notification.php"),
        paged<Admin_Notifications_Provider_See>("notifications seen", "API/Admin_kw/Notification/Notification.php"),
        paged<Admin_Notifications_Provider_Other>("other notifications", "API/Admin_kw/Notification/Notification.php"),
        paged<Admin_Report_Manage_Provider>("reports", "API/Admin_kw/Report/Report_Show.php"),
        paged<Admin_Season_Provider>("season logins", "API/Admin_kw/Season/Season_Show.php"),
        paged<Admin_Student_Provider>("student search", "API/Admin_kw/Student/Student_Search.php"),
        paged<Admin_Unit_Manage_Provider>("units", "API/Admin_kw/Unit/Unit_Show.php"),
        paged<Admin_Users_Show_Provider>("web users", "API/Admin_kw/Users/Users_List.php"),
        paged<Admin_Video_Provider>("admin videos", "API/Admin_kw/Videos/Video_Show.php"),
        paged<Events_Provider>("events", "API/Events_show.php"),
        paged<News_Provider>("news", "API/News_show.php"),
        paged<Library_Book_Provider>("books", "API/library_show.php"),
        paged<Photos_Provider>("photos", "API/Photos_show.php"),
        paged<Post_Provider>("feed", "API/Post/Post_Show.php"),
        paged<Video_Provider>("videos", "API/Videos_show.php"),
        paged<HashtagShow_Provider>("hashtag", "API/Post/Forms/HashtagShow.php", [](HashtagShow_Provider& p) {
            // The hashtag and its type belong to the request, so they are set before the first
            // load.
            p.setHashtag(QStringLiteral("مدرسة"));
            p.setType(QStringLiteral("Post"));
        }),
        paged<LikesShowUsers_Porvider>("likers", "API/Post/Forms/LikesShowUsers.php", [](LikesShowUsers_Porvider& p) {
            p.setPostId(QStringLiteral("300"));
            p.setType(QStringLiteral("post"));
            p.setLikeType(QStringLiteral("like"));
        }),
        paged<Profile_User_Post>("profile posts", "API/Post/Profile_User_Post.php",
                                 [](Profile_User_Post& p) { p.setUserId(QStringLiteral("0")); }),
        paged<Comment_Provider>("comments", "API/Post/Comments/Post_Comment_Show.php", [](Comment_Provider& p) {
            p.setType(QStringLiteral("Post"));
            p.setPostId(QStringLiteral("300"));
        }),
        paged<Comment_reply_Provider>("replies", "API/Post/Comments/Post_Comment_reply_Show.php",
                                      [](Comment_reply_Provider& p) { p.setCommentId(QStringLiteral("899")); }),
        {"short videos", {QStringLiteral("API/Videos_show.php")}, 1, Takes::Rows,
         [] { return std::unique_ptr<Subject>(new ShortVideoSubject); }},
        wholeList<Admin_Class_Provider>("classes", "API/Admin_kw/Class/Class_Show.php"),
        wholeList<Admin_Staff_Provider>("staff", "API/Admin_kw/Staff/Staff_show.php"),
        other<Notifications_Provider>("notification list", {QStringLiteral("API/Notification/Notifications_Show.php")}, 1,
                                      Takes::Rows, [](auto& s) {
            s.doLoad = [](Notifications_Provider& p) {
                // The flag is raised by hand, so that the busy check after the answers shows that
                // the load lowers it again.
                p.setLoading(true);
                p.Notifications_Show_Data();
            };
            s.isBusy = [](const Notifications_Provider& p) { return p.isLoading(); };
            s.snapshot = [](const Notifications_Provider& p) -> QString { return dumpRows(p.items()); };
            s.count = [](const Notifications_Provider& p) { return int(p.size()); };
        }),
        other<Notifications_Provider>("notification counts", {QStringLiteral("API/Notification/Notification_Count.php")}, 2,
                                      Takes::Map, [](auto& s) {
            s.doLoad = [](Notifications_Provider& p) {
                // Both totals are read from the same path, one request each, hence two answers per
                // load. There is no loading flag and no list here, so an unusable answer is judged
                // by the two numbers alone.
                p.GetTotalNotifi_School();
                p.GetTotalNotifi_Social();
            };
            s.snapshot = [](const Notifications_Provider& p) -> QString {
                return QStringLiteral("%1 %2").arg(p.totalNotifiSchool()).arg(p.totalNotifiSocial());
            };
        }),
        other<Slider_Provider>("slider", {QStringLiteral("API/Slider.php")}, 1, Takes::Rows, [](auto& s) {
            s.doLoad = [](Slider_Provider& p) { p.getData(); };
            s.isBusy = [](const Slider_Provider& p) { return p.isLoading(); };
            s.snapshot = [](const Slider_Provider& p) -> QString { return dumpRows(p.items()); };
            s.count = [](const Slider_Provider& p) { return int(p.items().size()); };
        }),
        other<Calender_Provider>("calendar", {QStringLiteral("API/Calender.php")}, 1, Takes::Rows, [](auto& s) {
            s.doLoad = [](Calender_Provider& p) { p.Calender_Show_Data(); };
            s.isBusy = [](const Calender_Provider& p) { return p.isLoading(); };
            s.snapshot = [](const Calender_Provider& p) -> QString {
                // The number of meetings follows the rows, so a change there shows up even when
                // the calendar rows stay the same.
                return dumpRows(p.calendarRows()) + QString::number(p.meetings().size());
            };
            s.count = [](const Calender_Provider& p) { return int(p.calendarRows().size()); };
        }),
        other<Top_Student_Provider>("top students", {QStringLiteral("API/Student_Top.php")}, 1, Takes::Rows, [](auto& s) {
            s.doLoad = [](Top_Student_Provider& p) { p.Show_Data(); };
            s.isBusy = [](const Top_Student_Provider& p) { return p.isLoading(); };
            s.snapshot = [](const Top_Student_Provider& p) -> QString { return dumpRows(p.topStudentList()); };
            s.count = [](const Top_Student_Provider& p) { return int(p.topStudentList().size()); };
        }),
        other<Photos_Provider>("galleries", {QStringLiteral("API/Photos_show.php")}, 1, Takes::Rows, [](auto& s) {
            // The same provider and path as the "photos" row, but a separate list with its own
            // loading flag, which the paged subject does not look at.
            s.doLoad = [](Photos_Provider& p) { p.getGallery(); };
            s.isBusy = [](const Photos_Provider& p) { return p.isGalleryLoading(); };
            s.snapshot = [](const Photos_Provider& p) -> QString { return dumpRows(p.galleries()); };
            s.count = [](const Photos_Provider& p) { return int(p.galleries().size()); };
        }),
        exploreLists,
        other<Explore_Provider>("explore ticker", explorePaths(QStringLiteral("API/Explore/news_panel.php")), 4, Takes::Rows,
                                [](auto& s) {
            s.doLoad = [](Explore_Provider& p) {
                p.setNeedsLoad(true);
                p.getData();
            };
            s.isBusy = [](const Explore_Provider& p) { return p.isTickerLoading(); };
            // The ticker holds one text instead of rows, so no count is set. A usable list is then
            // only required to arrive and to lower the flag; an unusable one must leave the text
            // as it was.
            s.snapshot = [](const Explore_Provider& p) -> QString { return p.tickerText(); };
        }),
        other<Explore_Provider>("explore ads", explorePaths(QStringLiteral("API/Ads/Ads_Expore.php")), 4, Takes::AnyJson,
                                [](auto& s) {
            s.doLoad = [](Explore_Provider& p) {
                p.setNeedsLoad(true);
                p.getData();
            };
            s.isBusy = [](const Explore_Provider& p) { return p.isAdsLoading(); };
            // The ads are compared as a whole JSON value. Any body that decodes may replace them,
            // even null or a number, so only text that does not decode must leave them unchanged.
            s.snapshot = [](const Explore_Provider& p) -> QString { return json::dumpText(p.ads()); };
        }),
        other<Admin_Dashboard_Provider>("dashboard", {QStringLiteral("API/Admin_kw/Total/Total.php")}, 1, Takes::Map,
                                        [](auto& s) {
            s.doLoad = [](Admin_Dashboard_Provider& p) { p.GetAllTotal(); };
            s.isBusy = [](const Admin_Dashboard_Provider& p) { return p.isLoading(); };
            s.snapshot = [](const Admin_Dashboard_Provider& p) -> QString {
                // Walks the Counter enumeration from 0 up to Count, so a counter added before
                // Count is compared without a change here.
                QStringList values;
                for (int counter = 0; counter < int(Admin_Dashboard_Provider::Counter::Count); ++counter)
                    values.append(p.value(Admin_Dashboard_Provider::Counter(counter)));
                return values.join(QLatin1Char(' '));
            };
        }),
        other<Admin_Notifications_Provider>("notification totals",
                                            {QStringLiteral("API/Admin_kw/Notification/Notification.php")}, 1, Takes::Map,
                                            [](auto& s) {
            s.doLoad = [](Admin_Notifications_Provider& p) { p.Notifications_Total(); };
            s.snapshot = [](const Admin_Notifications_Provider& p) -> QString {
                // The three totals are joined into one text, so a bad answer that alters just one
                // of them is noticed. A map of any content counts as usable here and is not
                // compared.
                return p.totalSee() + QLatin1Char(' ') + p.totalNot() + QLatin1Char(' ') + p.totalOther();
            };
        }),
    };
    return specs;
}

QByteArray commentRows()
{
    // Two server rows for the tests of locally added rows. The ids "3" and "-1" are the point:
    // they are values that a simple scheme for local ids could produce as well. Both rows start
    // without a like, so a like on "3" shows as a change from "0" to "1".
    return R"([{"id":"3","comment":"a","user":"1002","total_likes":"0","user_like_status":"0"},)"
           R"({"id":"-1","comment":"b","user":"1003","total_likes":"0","user_like_status":"0"}])";
}

// QtTest calls init and cleanup around each data row, so each body meets a newly started school
// server. Within a test the server answers normally until setFault replaces the answer on a path.
class tst_HostileAnswers : public QObject, private SchoolFixture {
    Q_OBJECT

private:
    // Waits until the answers on paths reach count; false when they do not.
    // The loop wakes on each answer instead of polling (a poll sleeps 10 ms
    // a turn, and each of the thousands of requests here takes several
    // turns); once the count is reached, what those answers posted runs
    // before the checks, as after a poll.
    bool waitForAnswers(const Answers& answers, const QStringList& paths, int count)
    {
        // Counts afresh on each call, so it serves for the early exit, inside the loop and for the
        // final result.
        const auto reached = [&] { return answers.to(paths) >= count; };
        // Answers that are already in emit no further signal, so entering the loop for them would
        // only wait for the time limit.
        if (!reached()) {
            QEventLoop loop;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            // The queued connection runs the check in a later turn of the loop, after the slots
            // called directly have handled the reply, including the one that counts it. With loop
            // as the context, the connection ends together with the local loop.
            QObject::connect(&services().network(), &QNetworkAccessManager::finished, &loop, [&] {
                if (reached())
                    loop.quit();
            }, Qt::QueuedConnection);
            // Ten seconds without enough answers end the loop as well. That is no success: the
            // count is checked again at the end and gives false.
            limit.start(10000);
            loop.exec();
        }
        // A large answer is still being parsed on a worker thread.
        if (!QTest::qWaitFor([] { return net::parsesInFlight() == 0; }, 10000))
            return false;
        // First what the finished parses posted is delivered, so that the providers hold the new
        // content. processEvents does not carry out deleteLater calls when no event loop is
        // running, so those are sent explicitly; otherwise finished objects would pile up over the
        // many requests of one test.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return reached();
    }

private slots:
    void init() { startSchool(QStringLiteral("student")); }
    void cleanup() { stopSchool(); }

    // ---- decoding

    void parseRefusesDeepNestingOnly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        // These two rows fix the limit from both sides: kMaxDepth lists inside one another are
        // read, one more is refused. The empty innermost list counts as a level.
        QTest::newRow("lists at the limit") << nested(json::kMaxDepth) << true;
        QTest::newRow("lists past the limit") << nested(json::kMaxDepth + 1) << false;
        // Maps have to count like lists. Here kMaxDepth + 1 maps surround a single number.
        QTest::newRow("maps past the limit")
            << QByteArray(QByteArray("{\"a\":").repeated(json::kMaxDepth + 1) + "1"
                          + QByteArray("}").repeated(json::kMaxDepth + 1))
            << false;
        // Brackets inside quotes are text and must not count as nesting, however many there are.
        QTest::newRow("brackets inside a text") << QByteArray("[\"" + QByteArray(1000, '[') + "\"]") << true;
        // The text begins with an escaped quote. A depth check that took it for the end of the
        // text would count the thousand braces after it as open maps.
        QTest::newRow("escaped quote inside a text")
            << QByteArray("[\"\\\"" + QByteArray(1000, '{') + "\"]") << true;
        // The closing brackets in the text must not lower the depth. The outer list and the
        // kMaxDepth lists after it make one level too many; if the three brackets in the text were
        // subtracted, this would wrongly pass.
        QTest::newRow("deep after a text") << QByteArray("[\"]]]\"," + nested(json::kMaxDepth) + "]") << false;
        QTest::newRow("20000 levels") << nested(20000) << false;
        QTest::newRow("20000 levels, unclosed") << QByteArray(20000, '[') << false;
    }

    void parseRefusesDeepNestingOnly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const std::optional<Json> value = json::parse(QByteArrayView(text));
        QCOMPARE(value.has_value(), accepted);
        // The accepted texts must come back byte for byte, so they are written as dump writes
        // them, without spaces between the values.
        if (accepted)
            QCOMPARE(json::dump(*value), text);
    }

    // ---- every provider, the reader and the sign-in

    void everyProviderOnHostileAnswers_data()
    {
        // These rows serve three tests: the providers, the cached reader and the sign-in. The
        // latter two do not read the rows column, but a new body has to suit them too: no map with
        // a usable id, and no body equal to the good answer cachedReaderOnHostileAnswers stores.
        QTest::addColumn<QByteArray>("body");
        // The rows a list of rows brings; -1 when the answer is no usable list.
        QTest::addColumn<int>("rows");
        // Whether the text decodes at all.
        QTest::addColumn<bool>("decodes");

        QTest::newRow("null") << QByteArray("null") << -1 << true;
        QTest::newRow("a number") << QByteArray("7") << -1 << true;
        QTest::newRow("a text") << QByteArray("\"x\"") << -1 << true;
        QTest::newRow("a list of numbers") << QByteArray("[1,2,3]") << -1 << true;
        QTest::newRow("a list of texts and lists") << QByteArray(R"(["x",[],[{}]])") << -1 << true;
        QTest::newRow("a map where a list is expected") << QByteArray(R"({"title":"x","name":"y"})") << -1 << true;
        QTest::newRow("a map of wrong types") << wrongTypedMap() << -1 << true;
        // The values are wrong but each row is a record, so the list is usable and its rows
        // replace the ones held.
        QTest::newRow("rows of wrong types") << wrongTypedRows() << 6 << true;
        // A list holding anything but records is no list of records.
        QTest::newRow("rows without an id among non-rows")
            << QByteArray(R"([7,{"comment":"x"},"x",{},null,[{"id":"1"}]])") << -1 << true;
        // A record needs neither an id nor any key at all: the empty map counts as the second row.
        QTest::newRow("rows without an id") << QByteArray(R"([{"comment":"x"},{}])") << 2 << true;
        // A value of 1,048,576 characters and a key of 65,536, both valid JSON, so the two rows
        // have to be taken.
        QTest::newRow("very long texts")
            << QByteArray("[{\"id\":\"1\",\"title\":\"" + longText(1 << 20) + "\"},{\"" + longText(1 << 16) + "\":\"x\"}]")
            << 2 << true;
        QTest::newRow("deep nesting") << nested(20000) << -1 << false;
        // The depth sits in a value of an otherwise good row. The whole answer is refused, not
        // just that row.
        QTest::newRow("deep nesting in a row")
            << QByteArray("[{\"id\":\"1\",\"title\":" + nested(20000, "\"x\"") + "}]") << -1 << false;
        QTest::newRow("not JSON") << QByteArray(R"([{"id": "1",)") << -1 << false;
        // The bytes FF and FE occur nowhere in valid UTF-8, so the text is refused although its
        // JSON structure is complete.
        QTest::newRow("ill-formed UTF-8") << QByteArray("[{\"id\":\"\xff\xfe\"}]") << -1 << false;
        QTest::newRow("a blank body") << QByteArray("  ") << -1 << false;
    }

    void everyProviderOnHostileAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(bool, decodes);
        // Checks the table against the parser first, so a wrong decodes entry fails here and not
        // later as the fault of a provider.
        const std::optional<Json> decoded = json::parse(QByteArrayView(body));
        QCOMPARE(decoded.has_value(), decodes);
        const bool isMap = decoded && decoded->is_object();

        for (const SubjectSpec& spec : everyProvider()) {
            const char* name = spec.name;
            // Rows of the table share paths, so the fault set for the previous provider would
            // otherwise spoil the good load of this one, and a cached answer could stand in for
            // it.
            server().clearFaults();
            CacheHelper().clearStorage();
            // New for each provider, so its counts start at zero and include both loads that
            // follow.
            Answers answers;
            std::unique_ptr<Subject> subject = spec.make();

            // Good content first.
            subject->load();
            QVERIFY2(waitForAnswers(answers, spec.paths, spec.answers), name);
            QVERIFY2(!subject->busy(), name);
            // Good content has to bring rows. On an empty list, the later check that a bad answer
            // changes nothing would prove very little.
            if (subject->rows() >= 0)
                QVERIFY2(subject->rows() > 0, name);
            const QString before = subject->state();

            // Then the hostile answer, with the good one cached.
            server().setFault(spec.paths.first(), Fault{200, body});
            subject->load();
            // The count runs on from the first load, so twice the answers are due: 2 for a paged
            // list, 8 for the explore page.
            QVERIFY2(waitForAnswers(answers, spec.paths, 2 * spec.answers), name);
            QVERIFY2(!subject->busy(), name);
            bool usable = false;
            // The same body can be usable for one provider and not for another: a map changes the
            // dashboard but no list, and the number 7 changes only the explore ads.
            switch (spec.takes) {
            case Takes::Rows:
                usable = rows >= 0;
                break;
            case Takes::Map:
                usable = isMap;
                break;
            case Takes::AnyJson:
                usable = decodes;
                break;
            }
            // An unusable answer must leave the state exactly as it was. A usable one must bring
            // its rows, times the lists it feeds: 6 rows give 6, or 12 for news and events. Where
            // a usable map or single value is taken, its content is not checked, only that the
            // load ended.
            if (!usable)
                QVERIFY2(subject->state() == before, name);
            else if (spec.takes == Takes::Rows && subject->rows() >= 0)
                QVERIFY2(subject->rows() == rows * spec.rowLists,
                         qPrintable(QStringLiteral("%1: %2 rows").arg(QLatin1String(name)).arg(subject->rows())));

            // A further page of the same answer.
            const int held = subject->rows();
            // Only the paged subjects go on here. The fault is still set, so the further page gets
            // the hostile body too.
            if (subject->loadMore()) {
                QVERIFY2(waitForAnswers(answers, spec.paths, 2 * spec.answers + 1), name);
                QVERIFY2(!subject->moreBusy(), name);
                // A usable page is appended in full, even when its rows repeat what is held: 6
                // rows become 12. An unusable body has rows at -1, which max turns into 0, so the
                // list must keep its length.
                QVERIFY2(subject->rows() == held + std::max(rows, 0), name);
            }
        }
    }

    void cachedReaderOnHostileAnswers_data() { everyProviderOnHostileAnswers_data(); }

    void cachedReaderOnHostileAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        const QString path = QStringLiteral("API/News_show.php");
        const QString url = m_school->url(path + QStringLiteral("?code=25-26"));
        server().setFault(path, Fault{200, body});
        // The same text stored by an earlier run is no cached answer unless
        // it decodes.
        CacheHelper::writeRaw(FetchStream::keyFor(url), body);

        // The callbacks write to these locals. context is declared after them and so is destroyed
        // before them when a failed check leaves the test early.
        QList<Json> values;
        QList<ApiException> errors;
        bool done = false;
        QObject context;
        HavloHelper().fetchData(url, &context)->listen(
            &context, [&values](const Json& value) { values.append(value); },
            [&errors](const ApiException& error) { errors.append(error); }, [&done] { done = true; });
        // Waits for the end of the read, which has to be reported after an error as well;
        // otherwise the bodies that do not decode would run into the time limit here.
        QTRY_VERIFY(done);
        if (decodes) {
            // Cached, and the fresh answer is the same.
            QCOMPARE(values.size(), 1);
            // Both sides go through parse and dump, so spacing in the body does not matter for the
            // comparison.
            QCOMPARE(json::dump(values.first()), json::dump(*json::parse(QByteArrayView(body))));
            QVERIFY(errors.isEmpty());
        } else {
            // Neither the stored text nor the fresh answer may be delivered, and the two failures
            // together give one error. Its code is 200, the status of the answer, since only the
            // body was bad. The useless text must also be gone from the cache afterwards.
            QVERIFY(values.isEmpty());
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.first().code, std::optional<int>(200));
            QVERIFY2(errors.first().message.startsWith(kBadResponse), qPrintable(errors.first().message));
            QVERIFY(!CacheHelper::rawText(FetchStream::keyFor(url)));
        }

        // A good answer cached: the bad one ends the read quietly.
        CacheHelper::writeRaw(FetchStream::keyFor(url), R"([{"id":"1"}])");
        // The second read reports into the same locals, so what the first one left is cleared,
        // above all done, which would end the wait at once.
        values.clear();
        errors.clear();
        done = false;
        HavloHelper().fetchData(url, &context)->listen(
            &context, [&values](const Json& value) { values.append(value); },
            [&errors](const ApiException& error) { errors.append(error); }, [&done] { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(errors.isEmpty());
        // The cached answer comes first. A body that decodes differs from it and follows as a
        // second value, null included; one that does not decode adds nothing and reports no error,
        // so one value remains.
        QCOMPARE(values.size(), decodes ? 2 : 1);
        QCOMPARE(json::dump(values.first()), QByteArray(R"([{"id":"1"}])"));
    }

    void signInOnHostileAnswers_data() { everyProviderOnHostileAnswers_data(); }

    void signInOnHostileAnswers()
    {
        QFETCH(QByteArray, body);
        server().setFault(QStringLiteral("API/login"), Fault{200, body});
        // The fixture has already signed a student in. A failed sign-in must leave that session
        // alone, so its id is compared afterwards.
        const QString before = session().userLoginId;

        signin::LoginService service;
        std::optional<signin::LoginOutcome> outcome;
        service.Check_login(signin::LoginRequest{QStringLiteral("student1"), QStringLiteral("Student1pass"),
                                                 signin::AccountType::Student, QStringLiteral("device")},
                            [&outcome](const signin::LoginOutcome& result) { outcome = result; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!outcome->signedIn);
        QCOMPARE(session().userLoginId, before);

        // A map whose id is no text or number is a refusal; anything else
        // is not a sign-in answer at all.
        net::Reply reply;
        // The same body is also given straight to the function that reads sign-in answers, because
        // the outcome above carries only a message and not the kind of failure.
        reply.status = 200;
        reply.body = body;
        const signin::LoginAnswer answer = signin::readLoginAnswer(signin::AccountType::Student, reply, QStringLiteral("d"));
        const std::optional<Json> decoded = json::parse(QByteArrayView(body));
        const bool isMap = decoded && decoded->is_object();
        QCOMPARE(answer.kind, isMap ? signin::LoginAnswer::Kind::Refused : signin::LoginAnswer::Kind::Malformed);
        // A refusal tells the user that the credentials are wrong; an answer that is no map gives
        // the general failure message.
        QCOMPARE(outcome->message, isMap ? signin::wrongCredentialsMessage() : signin::failureMessage());
    }

    // ---- changes of hostile rows

    void likeOnHostileRows_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("likeType");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("count");

        // The row has no id, and json::field gives the text "null" for a missing key. That is why
        // the data rows below address it by the id "null".
        const QByteArray numberAndRow = R"([{"comment":"x"}])";
        const QByteArray textAndEmpty = R"([{}])";
        // Values that are no numbers count as zero and not liked, so a like gives status "1" and
        // count "1".
        const QByteArray wrongLikes = R"([{"id":"5","user_like_status":[1],"total_likes":{"a":1},"total_dislikes":[]}])";
        // The row is already liked, so a second like takes it back and would lower the count. One
        // less than -2147483648 does not fit into a 32-bit int; the expected result is "0".
        const QByteArray edgeCount = R"([{"id":"5","user_like_status":"1","total_likes":"-2147483648"}])";
        for (const QString& list : {QStringLiteral("comments"), QStringLiteral("replies"), QStringLiteral("short videos")}) {
            const QByteArray name = list.toUtf8();
            QTest::addRow("%s: a row without id", name.constData())
                << list << numberAndRow << "null" << "like" << 1 << "1" << "1";
            QTest::addRow("%s: an empty row", name.constData())
                << list << textAndEmpty << "null" << "dislike" << 1 << "1" << "1";
            // This like type is neither a like nor a dislike. The row must stay as it is, and both
            // fields, which it never had, read as "null".
            QTest::addRow("%s: like type null", name.constData())
                << list << numberAndRow << "null" << "null" << 1 << "null" << "null";
            QTest::addRow("%s: likes of the wrong type", name.constData())
                << list << wrongLikes << "5" << "like" << 1 << "1" << "1";
            QTest::addRow("%s: a count at the edge", name.constData())
                << list << edgeCount << "5" << "like" << 1 << "0" << "0";
        }
    }

    void likeOnHostileRows()
    {
        QFETCH(QString, list);
        QFETCH(QByteArray, body);
        QFETCH(QString, id);
        QFETCH(QString, likeType);
        QFETCH(int, rows);
        QFETCH(QString, status);
        QFETCH(QString, count);

        Comment_Provider comments;
        comments.setType(QStringLiteral("Post"));
        comments.setPostId(QStringLiteral("300"));
        Comment_reply_Provider replies;
        replies.setCommentId(QStringLiteral("899"));
        Video_Tiktok_Provider videos;
        // The three providers have different types, so each branch is cast to the shared base to
        // give the expression one type.
        PagedListProvider* provider = list == QLatin1String("comments") ? static_cast<PagedListProvider*>(&comments)
            : list == QLatin1String("replies")                          ? static_cast<PagedListProvider*>(&replies)
                                                                        : static_cast<PagedListProvider*>(&videos);
        // All three lists get the same body, so the test need not choose a path; only the chosen
        // provider is loaded.
        server().setFault(QStringLiteral("API/Post/Comments/Post_Comment_Show.php"), Fault{200, body});
        server().setFault(QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php"), Fault{200, body});
        server().setFault(QStringLiteral("API/Videos_show.php"), Fault{200, body});
        // The local server knows none of these ids; the like itself is accepted.
        server().setFault(QStringLiteral("API/Post/Post_Like/add_post_like"), Fault{200, "{}"});
        loadFirstPage(*provider, rows);

        // Created after the first page is in, so the signals of that load are not counted.
        QSignalSpy changed(provider, &JsonListModel::changed);
        // The short videos take no user id and report through a callback. The comment lists return
        // whether they accepted the like, and then signal the change exactly once, even for the
        // like type "null" that alters nothing in the row.
        if (provider == &videos) {
            bool done = false;
            videos.add_comment_like(id, likeType, [&done] { done = true; });
            QTRY_VERIFY(done);
        } else {
            CommentListProvider* entries = provider == &comments ? static_cast<CommentListProvider*>(&comments) : &replies;
            QVERIFY(entries->add_comment_like(id, QStringLiteral("1002"), likeType));
            QTRY_COMPARE(changed.count(), 1);
        }
        QCOMPARE(int(provider->size()), rows);
        const Json& row = provider->items().first();
        // Likes and dislikes are kept in separate fields, so the like type decides which pair is
        // compared.
        const bool dislike = likeType == QLatin1String("dislike");
        QCOMPARE(json::field(row, dislike ? "user_dislike_status" : "user_like_status"), status);
        QCOMPARE(json::field(row, dislike ? "total_dislikes" : "total_likes"), count);
    }

    void adminVideoEditOnHostileRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        // A list with anything but records in it is refused as a whole, so this row and the next
        // leave the provider empty, although the next one does contain a record.
        QTest::newRow("only a number") << QByteArray("[1]") << 0;
        QTest::newRow("a number and a row without id") << QByteArray(R"([1,{"title":5,"poster":[]}])") << 0;
        QTest::newRow("a row without id") << QByteArray(R"([{"title":5,"poster":[]}])") << 1;
        // A null id reads as the text "null", just like a missing one, so the edit below finds
        // this row too.
        QTest::newRow("a row of wrong types") << QByteArray(R"([{"id":null,"poster":{"a":1}}])") << 1;
    }

    void adminVideoEditOnHostileRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        Admin_Video_Provider videos;
        server().setFault(QStringLiteral("API/Admin_kw/Videos/Video_Show.php"), Fault{200, body});
        videos.firstLoad();
        QTRY_VERIFY(!videos.isFirstLoadRunning());
        QCOMPARE(int(videos.size()), rows);

        QSignalSpy changed(&videos, &JsonListModel::changed);
        // The new poster comes first, the id second. Both are plain texts, so swapping them would
        // compile and look for a row with the poster's name as its id.
        videos.editVideo(QStringLiteral("poster-9.jpg"), QStringLiteral("null"));
        // The change is signalled once even when the list is empty. The loop below then has
        // nothing to check.
        QCOMPARE(changed.count(), 1);
        for (const Json& row : videos.items())
            QCOMPARE(json::field(row, "poster"), QStringLiteral("poster-9.jpg"));
    }

    void changesLeaveNonRowsAlone_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("a number") << QByteArray("7");
        QTest::newRow("a text") << QByteArray("\"x\"");
        // The list holds a record that could take a like. The toggle must not reach into it.
        QTest::newRow("a list") << QByteArray(R"([{"user_like_status":"0"}])");
        QTest::newRow("true") << QByteArray("true");
    }

    void changesLeaveNonRowsAlone()
    {
        QFETCH(QByteArray, value);
        Json item = *json::parse(QByteArrayView(value));
        // False means that nothing was changed. setField must not turn the value into a map
        // either, which the comparison with the original text confirms.
        QVERIFY(!toggleLikeRow(item, QStringLiteral("like")));
        QVERIFY(!json::setField(item, "poster", QStringLiteral("x")));
        QCOMPARE(json::dump(item), value);
    }

    // ---- ids of rows added before the server names them

    void addedRowsTakeIdsNoServerRowHas_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("comments") << QStringLiteral("comments");
        QTest::newRow("replies") << QStringLiteral("replies");
    }

    void addedRowsTakeIdsNoServerRowHas()
    {
        QFETCH(QString, list);
        const bool isComments = list == QLatin1String("comments");
        const QString showPath = isComments ? QStringLiteral("API/Post/Comments/Post_Comment_Show.php")
                                            : QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php");
        const QString addPath = isComments ? QStringLiteral("API/Post/Comments/Post_Comment_Add")
                                           : QStringLiteral("API/Post/Comments/Post_Comment_reply_Add");
        // Two rows: the row count plus one ("3") and minus one are both
        // server ids here.
        server().setFault(showPath, Fault{200, commentRows()});
        // The addition succeeds, but its id is a list and so names nothing. The new row has to
        // keep the id it was given locally.
        server().setFault(addPath, Fault{200, R"({"error":false,"id":[7]})"});
        server().setFault(QStringLiteral("API/Post/Post_Like/add_post_like"), Fault{200, "{}"});
        Comment_Provider comments;
        comments.setType(QStringLiteral("Post"));
        comments.setPostId(QStringLiteral("300"));
        Comment_reply_Provider replies;
        replies.setCommentId(QStringLiteral("899"));
        CommentListProvider* entries = isComments ? static_cast<CommentListProvider*>(&comments) : &replies;
        loadFirstPage(*entries, 2);

        // The reload after the addition fails, so the local rows stay.
        Fault drop;
        drop.drop = true;
        QSignalSpy changed(entries, &JsonListModel::changed);
        entries->setCommentText(QStringLiteral("new"));
        // Counted before the addition, so that the reload can be recognised as a further request.
        // Waiting for the loading flag alone could end too early, while it is still down because
        // the reload has not begun.
        const int showRequests = int(server().requestsTo(showPath).size());
        server().setFault(showPath, drop);
        if (isComments)
            QVERIFY(comments.add_comments_post());
        else
            QVERIFY(replies.add_comments_post(QStringLiteral("1002")));
        QTRY_VERIFY(server().requestsTo(showPath).size() > showRequests);
        QTRY_VERIFY(!entries->isFirstLoadRunning());

        const auto ids = [entries] {
            QStringList list;
            for (const Json& row : entries->items())
                list.append(json::field(row, "id"));
            return list;
        };
        // The new row stands in front, and the two server rows follow in their old order. Only the
        // first one counts as pending.
        QCOMPARE(entries->size(), 3);
        const QString first = ids().first();
        QCOMPARE(ids().mid(1), (QStringList{QStringLiteral("3"), QStringLiteral("-1")}));
        QVERIFY(!ids().mid(1).contains(first));
        QVERIFY(entries->isPendingId(first));
        QVERIFY(!entries->isPendingId(QStringLiteral("3")));
        QVERIFY(!entries->isPendingId(QStringLiteral("-1")));

        // A second one takes yet another id.
        entries->setCommentText(QStringLiteral("newer"));
        // The show path still drops its answers, so this row stays local as well and joins the
        // first one in the list.
        if (isComments)
            QVERIFY(comments.add_comments_post());
        else
            QVERIFY(replies.add_comments_post(QStringLiteral("1002")));
        QTRY_COMPARE(entries->size(), 4);
        QTRY_VERIFY(!entries->isFirstLoadRunning());
        const QString second = ids().first();
        const QStringList held = ids();
        // Four different ids for four rows: the second local id differs from the first and from
        // both server ids.
        QCOMPARE(QSet<QString>(held.cbegin(), held.cend()).size(), 4);
        QVERIFY(entries->isPendingId(second));
        QVERIFY(entries->isPendingId(first));

        // The server's rows stay changeable, and a like changes its own row.
        changed.clear();
        QVERIFY(entries->add_comment_like(QStringLiteral("3"), QStringLiteral("1002"), QStringLiteral("like")));
        // A pending row has no id the server would know, so the like is turned down at once. It
        // signals nothing, which is why a single change is expected in all.
        QVERIFY(!entries->add_comment_like(first, QStringLiteral("1002"), QStringLiteral("like")));
        QTRY_COMPARE(changed.count(), 1);
        // The order is now second, first, "3", "-1", so the liked server row is at index 2. The
        // two local rows in front keep the "0" they were created with.
        QCOMPARE(json::field(entries->items().at(2), "user_like_status"), QStringLiteral("1"));
        QCOMPARE(json::field(entries->items().at(0), "user_like_status"), QStringLiteral("0"));
        QCOMPARE(json::field(entries->items().at(1), "user_like_status"), QStringLiteral("0"));

        // Read again, the list holds server ids only.
        server().setFault(showPath, Fault{200, commentRows()});
        // The list is read anew with the good answer back in place. It shrinks from four rows to
        // two, and the local ids are forgotten with their rows.
        entries->close();
        entries->firstLoad();
        QTRY_COMPARE(entries->size(), 2);
        QVERIFY(!entries->isPendingId(first));
        QVERIFY(!entries->isPendingId(second));
    }
};

} // namespace hostileanswers

using hostileanswers::tst_HostileAnswers;
// The using declaration above lets the macro name the class without its namespace. The class has
// Q_OBJECT in a .cpp file, so the code moc generates for it is included below, where the class is
// already complete.
VELMORA_TEST_GUILESS_MAIN(tst_HostileAnswers)
#include "tst_hostile_answers.moc"
