// The activities against the local school server: the list's address for
// each audience, the hearts of the list (sign-in first for everybody but a
// student, the toggle's form, the counts and their labels, taps during the
// animation, a refused toggle turning back, the server's own like state),
// the likers' retries every 3 s and their end when the screen goes, the
// likers' failures in the reader's words with a retry, the details' photo
// grid and its empty text, and pictures of the screens.

#include "../home/HomeTestSupport.h"

#include "Providers/Library/Activities_Provider.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/WriteTransport.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "library/Activities.h"
#include "library/ActivityLike.h"
#include "library/Activities_details.h"
#include "library/Activities_likes.h"
#include "UI/ScreenRegistry.h"
#include "LazyScroll.h"
#include "TestMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace activities_test {

// These paths are relative to the API's root. The same constant goes to net::apiAddress() to build
// an expected address and to the test server to count requests or set a fault, so a changed path
// has to be changed once only. Queries are not part of them: the server is asked for requests by
// path, and address() adds the query itself.
const QString kListPath = QStringLiteral("API/activities_student.php");
const QString kLikePath = QStringLiteral("API/Student/activities_student_like");
const QString kPhotosPath = QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php");
const QString kLikersPath = QStringLiteral("API/Admin_kw/Activities/Activities_likes.php");

// Joins the text of the labels in the window's current message bar with line ends, and gives an
// empty string when no bar is up. The tests compare the result with one whole message, so a bar
// with a second label would fail that comparison too.
QString shownMessage(QWidget* window)
{
    QWidget* bar = MessageHost::of(window)->currentBar();
    if (!bar)
        return {};
    QStringList texts;
    for (QLabel* label : bar->findChildren<QLabel*>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

// The card of the activity id among the cards made so far.
QWidget* cardOf(QWidget* root, const QString& id)
{
    // The list makes its cards as it scrolls, so nullptr means only that no card for this id
    // exists at the moment. The id is compared as text with the card's dynamic property; a card
    // without that property reads as an empty id.
    for (QWidget* card : root->findChildren<QWidget*>(QStringLiteral("activityCard"))) {
        if (card->property("activityId").toString() == id)
            return card;
    }
    return nullptr;
}

// Gives nullptr both when the card is not built and when it has no heart.
// likeSettlesAfterCardIsGone() relies on this: it asks again and again until the card has been
// made anew. The pointer dies with its card, so look it up again after scrolling.
LikeButton* heartOf(QWidget* root, const QString& id)
{
    QWidget* card = cardOf(root, id);
    return card ? card->findChild<LikeButton*>(QStringLiteral("activityLikeButton")) : nullptr;
}

} // namespace activities_test

// Each test body first builds its own server, window and navigator with makeWorld(), then shows a
// screen in it and compares three sides: what the widgets show, what the provider holds and which
// requests the server recorded. cleanup() takes the world away again, so no rows, likes or faults
// pass from one data row to the next.
class TestActivities : public QObject {
    Q_OBJECT

private:
    // Returns whether the world came up, for use inside QVERIFY. The reason is printed here
    // because QVERIFY would name only the failed expression. Call it once per test: a second call
    // would build the new world before the assignment destroys the old one, and pointers into the
    // old one would dangle.
    bool makeWorld(const QString& role, const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(role, language, QSize(900, 720));
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        return m_world->ready;
    }

    // The list shown with its first page in.
    Activities* showList(const QString& origin = QStringLiteral("no"))
    {
        // The origin decides the frame: "no" shows the bare list, "explore" adds a title bar, as
        // titleBarOnlyForExplore() checks.
        auto* page = m_world->show(new Activities(origin));
        const Activities_Provider& provider = ProviderList::get<Activities_Provider>();
        // QTRY_VERIFY leaves its function with a plain return, which cannot compile in a function
        // that returns a pointer, hence the lambda. A timeout therefore marks the test failed but
        // showList() still goes on and returns the page. An answer without rows never meets the
        // condition, so this helper suits only lists that have some.
        [&] { QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.items().isEmpty()); }();
        // Rows in the provider are not yet cards on the screen: the pending events are handled
        // here so that callers can look for cards straight away.
        QApplication::processEvents();
        return page;
    }

    std::unique_ptr<hometest::World> m_world;

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // a test that returns early needs no tidying of its own for what is reset here.
    void cleanup()
    {
        m_world.reset();
        // The scale belongs to the whole process and tapDuringAnimationIgnored() raises it to 1.0.
        // Left there, later tests such as like(), which taps twice in a row, would lose the second
        // tap to the running animation.
        animation::setDurationScale(0.0);
        // A manual clock left behind would hold back the retries of later tests, since nobody
        // would advance it any more.
        Activities_likes::setRetryScheduler(nullptr);
    }

    // Three audiences give three shapes of query. A student sends the year code, login=true and
    // the own id; a guest sends code=null and login=false; an administrator sends the real code
    // but login=false, and neither of the last two sends an id. Pages count from 0, so _page=2 is
    // the third page of 20.
    void address_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("query");
        QTest::newRow("student, first page") << "student" << 0 << "code=25-26&login=true&id=1001&_page=0&_limit=20";
        QTest::newRow("student, page 2") << "student" << 2 << "code=25-26&login=true&id=1001&_page=2&_limit=20";
        QTest::newRow("guest, first page") << "guest" << 0 << "code=null&login=false&_page=0&_limit=20";
        QTest::newRow("guest, page 2") << "guest" << 2 << "code=null&login=false&_page=2&_limit=20";
        QTest::newRow("administrator, first page") << "admin" << 0 << "code=25-26&login=false&_page=0&_limit=20";
        QTest::newRow("administrator, page 2") << "admin" << 2 << "code=25-26&login=false&_page=2&_limit=20";
    }

    void address()
    {
        QFETCH(QString, role);
        QFETCH(int, page);
        QFETCH(QString, query);
        QVERIFY(makeWorld(role));
        const Activities_Provider& provider = ProviderList::get<Activities_Provider>();
        // The address is built by the provider alone, without a request, which is how page 2 can
        // be checked although opening the screen asks for page 0 only.
        QCOMPARE(provider.address(page), net::apiAddress(activities_test::kListPath + QLatin1Char('?') + query));
        if (page != 0)
            return;
        // The screen asks for exactly that first page.
        showList();
        // The whole list of queries is compared, so a second request at opening, such as a reload
        // or an early page 1, fails here as well as a wrong query.
        QCOMPARE(hometest::queriesTo(m_world->server(), activities_test::kListPath), QStringList{query});
    }

    void titleBarOnlyForExplore_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("bar");
        QTest::newRow("main shell page") << "no" << false;
        QTest::newRow("own page") << "explore" << true;
    }

    void titleBarOnlyForExplore()
    {
        QFETCH(QString, origin);
        QFETCH(bool, bar);
        QVERIFY(makeWorld(QStringLiteral("guest")));
        Activities* page = showList(origin);
        // The frame is the title bar's carrier, so its absence is what proves that the page inside
        // the main shell has no bar of its own. The title is looked at only when a frame exists.
        auto* frame = page->findChild<PageFrame*>();
        QCOMPARE(frame != nullptr, bar);
        if (frame)
            QCOMPARE(frame->title(), QStringLiteral("النشاطات"));
        // The cards show the rows' pictures and comment counts.
        QWidget* card = activities_test::cardOf(page, QStringLiteral("1"));
        QVERIFY(card);
        QCOMPARE(card->findChild<CachedNetworkImage*>(QStringLiteral("activityPicture"))->url(),
                 net::apiAddress(QStringLiteral("uploads/activities_student/activity-1.jpg")));
        // The expected number goes through the same bidi::isolateLtr() as a number in
        // right-to-left text, so a bare "4" is not what the button holds.
        QCOMPARE(card->findChild<QAbstractButton*>(QStringLiteral("activityCommentsButton"))->text(), bidi::isolateLtr(QStringLiteral("4")));
    }

    void pagesAndPullToRefresh()
    {
        // 25 rows: a full first page, 5 on page 1, then the end. A failed
        // further page is asked for again; a pull reloads page 0 and the
        // list keeps paging after it.
        QVERIFY(makeWorld(QStringLiteral("guest")));
        Activities* page = showList();
        Activities_Provider& provider = ProviderList::get<Activities_Provider>();
        QCOMPARE(provider.items().size(), 20);
        QScrollBar* bar = page->area()->verticalScrollBar();
        // The fault holds for one request: page 1 fails the first time it is asked for and is
        // answered the second time.
        Fault fault;
        fault.status = 500;
        fault.times = 1;
        m_world->server().setFault(activities_test::kListPath, fault);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(m_world->server().requestsTo(activities_test::kListPath).size(), 2);
        // The server counts a request before the application has dealt with the answer. Only when
        // the flag has fallen does the number of rows tell anything about the failed page.
        QTRY_VERIFY(!provider.isLoadMoreRunning());
        QCOMPARE(provider.items().size(), 20);
        // A scroll bar set to the value it already has emits no change, so the bar steps off its
        // end and back to make the list ask again. The queries compared below show that the two
        // moves lead to one request, not two.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(provider.items().size(), 25);
        const QString base = QStringLiteral("code=null&login=false&_page=%1&_limit=20");
        // Page 1 stands here twice: the failed page is not skipped. Had the page number moved on
        // at the failure, the third query would read _page=2 and rows 21 to 25 would be missing.
        QCOMPARE(hometest::queriesTo(m_world->server(), activities_test::kListPath),
                 (QStringList{base.arg(0), base.arg(1), base.arg(1)}));

        // Back at the top for the pull. It also makes the later jump to the bottom a real change
        // of value, which is what starts the next page.
        bar->setValue(0);
        page->pullToRefresh()->trigger();
        // The fourth request is the reload, after page 0, the failed page 1 and its repeat.
        QTRY_COMPARE(m_world->server().requestsTo(activities_test::kListPath).size(), 4);
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        // The rows fall from 25 to 20, so the reload replaces the list. Rows added to the old ones
        // would give 45.
        QTRY_COMPARE(provider.items().size(), 20);
        QApplication::processEvents();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(m_world->server().requestsTo(activities_test::kListPath).size(), 5);
        // Leaves out the three queries checked above. What remains is page 0 and then page 1: the
        // reload also starts the page count afresh.
        QCOMPARE(hometest::queriesTo(m_world->server(), activities_test::kListPath).mid(3),
                 (QStringList{base.arg(0), base.arg(1)}));
    }

    void cardOpens()
    {
        // The bubble opens the comments of the activity, a long press on the
        // heart its likers, the card its details.
        QVERIFY(makeWorld(QStringLiteral("guest")));
        QVariantMap commentArguments;
        // A stub takes the place of the comments screen and records what it is opened with, so the
        // test checks what the card hands over without needing the real screen or its requests.
        screens::registerScreen(QStringLiteral("Comments"), [&commentArguments](const QVariantMap& arguments) {
            commentArguments = arguments;
            return new QWidget;
        });
        Activities* page = showList();
        QWidget* card = activities_test::cardOf(page, QStringLiteral("1"));
        QVERIFY(card);
        hometest::tap(card->findChild<QAbstractButton*>(QStringLiteral("activityCommentsButton")));
        screens::unregisterScreen(QStringLiteral("Comments"));
        QCOMPARE(commentArguments, (QVariantMap{{QStringLiteral("id"), QStringLiteral("1")},
                                                {QStringLiteral("type"), QStringLiteral("activities")},
                                                {QStringLiteral("author"), QStringLiteral("0")}}));
        // The signal is emitted directly instead of holding a mouse button down, so no time passes
        // and the test covers the way from the heart to the likers, not the length of a press.
        emit activities_test::heartOf(page, QStringLiteral("1"))->longPressed();
        auto* likers = m_world->window->findChild<Activities_likes*>();
        QVERIFY(likers);
        QCOMPARE(likers->id(), QStringLiteral("1"));
        QTRY_VERIFY(!likers->isLoading());
        QCOMPARE(likers->likers().size(), 3);

        // A liker opens that student's profile.
        QVariantMap profileArguments;
        screens::registerScreen(QStringLiteral("ProfileUser"), [&profileArguments](const QVariantMap& arguments) {
            profileArguments = arguments;
            return new QWidget;
        });
        // The likers page is still sliding in after the long press. The tap below goes to a place
        // in the window, so the page has to be at rest first.
        m_world->navigator->finishTransition();
        QWidget* row = nullptr;
        // The row is picked by its student id and not by its place, so the test does not depend on
        // the order in which the likers are listed.
        for (QWidget* candidate : likers->findChildren<QWidget*>(QStringLiteral("activityLikerRow"))) {
            if (candidate->property("studentId").toString() == QLatin1String("1005"))
                row = candidate;
        }
        QVERIFY(row);
        hometest::tap(row);
        screens::unregisterScreen(QStringLiteral("ProfileUser"));
        QCOMPARE(profileArguments, (QVariantMap{{QStringLiteral("user"), QStringLiteral("1005")},
                                                {QStringLiteral("fullName"), QStringLiteral("Lina Hassan")},
                                                {QStringLiteral("image"), QStringLiteral("student-2.jpg")},
                                                {QStringLiteral("userName"), QStringLiteral("lina.h")},
                                                {QStringLiteral("mode"), QStringLiteral("other")}}));
    }

    // The texts before and after one tap. A known count rises by one for a student (12 to 13). A
    // count of zero shows the word "Like" and becomes "1". An activity without a count shows
    // nothing and stays so, though its heart still fills. For everybody but a student the text
    // must not move.
    void like_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("guest") << "guest" << "1" << "12" << "12";
        QTest::newRow("administrator") << "admin" << "1" << "12" << "12";
        QTest::newRow("teacher") << "staff" << "3" << "Like" << "Like";
        QTest::newRow("student, a count") << "student" << "1" << "12" << "13";
        QTest::newRow("student, no likes yet") << "student" << "3" << "Like" << "1";
        QTest::newRow("student, no count") << "student" << "4" << "" << "";
    }

    void like()
    {
        QFETCH(QString, role);
        QFETCH(QString, id);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QVERIFY(makeWorld(role));
        Activities* page = showList();
        // Scrolled into view: the tap goes through the window.
        QWidget* card = activities_test::cardOf(page, id);
        QVERIFY(card);
        page->area()->verticalScrollBar()->setValue(card->y());
        QApplication::processEvents();
        LikeButton* heart = activities_test::heartOf(page, id);
        QVERIFY(heart);
        QVERIFY(heart->isVisible());
        QVERIFY(!heart->isLiked());
        QCOMPARE(activity_like::countText(heart), before);

        hometest::tap(heart);
        // Compared at once, without waiting for the server: the heart and its count change with
        // the tap and are corrected later if the server says otherwise.
        QCOMPARE(activity_like::countText(heart), after);
        if (role != QLatin1String("student")) {
            QCOMPARE(activities_test::shownMessage(m_world->window.get()), QStringLiteral("سجل الدخول اولاً !"));
            QVERIFY(!heart->isLiked());
            // A request sent by mistake would need the event loop to reach the server. The short
            // wait gives it that chance; without it the empty list below would prove nothing.
            QTest::qWait(50);
            QVERIFY(m_world->server().requestsTo(activities_test::kLikePath).isEmpty());
            return;
        }
        QVERIFY(heart->isLiked());
        QTRY_COMPARE(m_world->server().requestsTo(activities_test::kLikePath).size(), 1);
        const RecordedRequest request = m_world->server().requestsTo(activities_test::kLikePath).first();
        // The keys are compared as a whole list, so an extra key or another order fails.
        // "activitie" is the field's name in the request and has to stay spelled like that.
        QCOMPARE(hometest::formKeys(request),
                 (QStringList{QStringLiteral("activitie"), QStringLiteral("student"), QStringLiteral("code")}));
        QCOMPARE(request.formValue(QStringLiteral("activitie")), id);
        QCOMPARE(request.formValue(QStringLiteral("student")), QStringLiteral("1001"));
        QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));

        // The same request takes the like back.
        hometest::tap(heart);
        // The request is a toggle without a direction: the form does not say whether to like or to
        // unlike. That is why a lost or repeated one matters so much in the tests further down.
        QVERIFY(!heart->isLiked());
        QCOMPARE(activity_like::countText(heart), before);
        QTRY_COMPARE(m_world->server().requestsTo(activities_test::kLikePath).size(), 2);
        QCOMPARE(m_world->server().requestsTo(activities_test::kLikePath).at(1).formValue(QStringLiteral("activitie")), id);
    }

    void tapDuringAnimationIgnored()
    {
        QVERIFY(makeWorld(QStringLiteral("student")));
        Activities* page = showList();
        // The scale is raised after the list has been shown, so that the tap below starts an
        // animation long enough to be tapped into.
        animation::setDurationScale(1.0);
        LikeButton* heart = activities_test::heartOf(page, QStringLiteral("1"));
        QVERIFY(heart);
        heart->tap();
        QVERIFY(heart->isAnimating());
        // Were this tap counted, the heart would be empty again with 12 likes. It still shows 13,
        // so the tap changed nothing on the screen.
        heart->tap();
        QVERIFY(heart->isLiked());
        QCOMPARE(heart->count(), 13);
        QTRY_VERIFY(!heart->isAnimating());
        // Looked at after the animation has ended, which also rules out that the ignored tap was
        // kept and sent later.
        QCOMPARE(m_world->server().requestsTo(activities_test::kLikePath).size(), 1);
        // Once it has settled a tap counts again.
        heart->tap();
        QVERIFY(!heart->isLiked());
        QCOMPARE(heart->count(), 12);
    }

    void refusedToggleTurnsBack()
    {
        QVERIFY(makeWorld(QStringLiteral("student")));
        Activities* page = showList();
        m_world->server().setFault(activities_test::kLikePath, Fault{500});
        LikeButton* heart = activities_test::heartOf(page, QStringLiteral("1"));
        QVERIFY(heart);
        heart->tap();
        // The heart has to be seen filled first; otherwise the wait for an empty heart below would
        // also pass if the tap had done nothing.
        QVERIFY(heart->isLiked());
        QTRY_VERIFY(!heart->isLiked());
        QCOMPARE(heart->count(), 12);
        // One request in all: a refused toggle is turned back and not sent again, unlike a failed
        // read of the likers, which is retried.
        QCOMPARE(m_world->server().requestsTo(activities_test::kLikePath).size(), 1);
    }

    // The card is deleted when scrolled away while its like is on its way:
    // the like still ends, and the card built again shows the server's state,
    // not the tap's. An answerless like whose likers cannot be read goes back
    // and says the like may have been saved.
    void likeSettlesAfterCardIsGone_data()
    {
        QTest::addColumn<bool>("close");         // stored, then no answer (else refused with 500)
        QTest::addColumn<bool>("likersRead");    // the likers list can be read afterwards
        QTest::addColumn<bool>("liked");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("told");          // the unknown outcome is told
        // A status of 500 is a clear refusal, so the tap's change is taken back from 13 to 12 and
        // nobody is told of an unknown outcome.
        QTest::newRow("refused") << false << true << false << 12 << false;
        QTest::newRow("no answer, likers unreadable") << true << false << false << 12 << true;
        // The server stored the like before it closed the connection. The likers list can be read
        // and names the student, so the card settles on 13 and there is nothing left to tell.
        QTest::newRow("no answer, stored") << true << true << true << 13 << false;
    }

    void likeSettlesAfterCardIsGone()
    {
        QFETCH(bool, close);
        QFETCH(bool, likersRead);
        QFETCH(bool, liked);
        QFETCH(int, count);
        QFETCH(bool, told);
        QVERIFY(makeWorld(QStringLiteral("student")));
        Activities* page = showList();
        Activities_Provider& provider = ProviderList::get<Activities_Provider>();
        // The card is gone by the time the outcome is known, so its message has to come from the
        // provider. The spy is set up before the tap in order not to miss it.
        QSignalSpy messages(&provider, &JsonListModel::messageRequested);
        Fault fault;
        // The delay keeps the answer back long enough for the card to be scrolled away and deleted
        // first; with a quick answer the test would cover the ordinary case again.
        fault.delayMs = 600;
        fault.times = 1;
        if (close)
            fault.closeAfterRequest = true;
        else
            fault.status = 500;
        m_world->server().setFault(activities_test::kLikePath, fault);
        if (!likersRead)
            m_world->server().setFault(activities_test::kLikersPath, Fault{.status = 500});

        // A QPointer turns null when its widget is deleted, which is what the wait after scrolling
        // looks for. The plain pointer to the heart must not be used beyond that scroll.
        QPointer<QWidget> card = activities_test::cardOf(page, QStringLiteral("1"));
        QVERIFY(card);
        LikeButton* heart = activities_test::heartOf(page, QStringLiteral("1"));
        heart->tap();
        QVERIFY(heart->isLiked());
        QCOMPARE(heart->count(), 13);
        // Scrolled far down: the card goes before the answer comes.
        auto* area = page->findChild<QScrollArea*>(QStringLiteral("activitiesListArea"));
        QVERIFY(area);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QTRY_VERIFY(!card);
        QTRY_COMPARE(m_world->server().requestsTo(activities_test::kLikePath).size(), 1);
        // The request being recorded does not mean that it is over. This waits for the
        // application's own end of the write, whether by refusal or by a closed connection.
        QTRY_COMPARE(net::writesInFlight(), 0);
        // Without an answer the application cannot know whether the toggle was stored, so it reads
        // the likers to find out. That read is awaited before the card is built again.
        if (close)
            QTRY_COMPARE(m_world->server().requestsTo(activities_test::kLikersPath).size(), 1);
        if (told)
            QTRY_COMPARE(messages.count(), 1);

        // Back up: the card is made again from the provider's row.
        area->verticalScrollBar()->setValue(0);
        // Each look goes through heartOf() again, because the heart is a new widget now and may
        // not exist yet on the first tries.
        QTRY_VERIFY(activities_test::heartOf(page, QStringLiteral("1")));
        QTRY_COMPARE(activities_test::heartOf(page, QStringLiteral("1"))->isLiked(), liked);
        QCOMPARE(activities_test::heartOf(page, QStringLiteral("1"))->count(), count);
        const Json row = provider.items().constFirst();
        QCOMPARE(json::field(row, "id"), QStringLiteral("1"));
        // A row may lack user_like_status, which counts as not liked, hence the default "0".
        QCOMPARE(json::field(row, "user_like_status", QStringLiteral("0")), liked ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(json::field(row, "total_likes"), QString::number(count));
        // One message for the unknown outcome and none in the other rows: a settled like has to
        // stay silent.
        QCOMPARE(messages.count(), told ? 1 : 0);
        if (told)
            QCOMPARE(messages.first().first().toString(), net::unknownText(net::apiAddress(activities_test::kLikePath)));
        // The like is not sent a second time even when no answer came. As the request is a toggle,
        // a repeat would take back a like that had been stored.
        QCOMPARE(m_world->server().requestsTo(activities_test::kLikePath).size(), 1);
    }

    // Against a server whose rows do not say whether the student liked them,
    // the heart ends as the server's likers list says after each tap: the
    // sample student liked activity 2 before, so the first tap takes the
    // like back (5 to 4) whatever the heart showed.
    void heartFollowsServerWithoutLikeState()
    {
        QVERIFY(makeWorld(QStringLiteral("student")));
        const Json rows = m_world->server().data().value("activities").value("list", Json::array());
        // Guards the premise: if the sample rows came to carry the like state, the heart would
        // simply start right and this test would pass without testing anything.
        QVERIFY(!QString::fromStdString(rows.dump()).contains(QStringLiteral("user_like_status")));
        // The rows are sent as a fixed answer, so the server adds no like state of its own. It has
        // to be set before the list is shown, as the heart takes its start from that first answer.
        m_world->server().setFault(QStringLiteral("API/activities_student.php"),
                                   Fault{.status = 200, .body = QByteArray::fromStdString(rows.dump())});
        Activities* page = showList();
        LikeButton* heart = activities_test::heartOf(page, QStringLiteral("2"));
        QVERIFY(heart);
        // The heart starts empty although the student did like this activity: the application
        // cannot know it yet.
        QVERIFY(!heart->isLiked());
        QCOMPARE(heart->count(), 5);

        heart->tap();
        QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php")).size(), 1);
        // The tap first fills the heart, as if it were a new like. The server has in fact removed
        // the old one, so the student is missing from the likers and the heart ends empty with 4.
        QTRY_VERIFY(!heart->isLiked());
        QTRY_COMPARE(heart->count(), 4);

        // A tap during the animation is ignored, so the heart has to settle before the second tap.
        // That one adds the student again and brings 4 back to 5.
        QTRY_VERIFY(!heart->isAnimating());
        heart->tap();
        QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php")).size(), 2);
        QTRY_VERIFY(heart->isLiked());
        QCOMPARE(heart->count(), 5);
    }

    // The likers list cannot be read after the toggle: the heart claims no
    // state, the count stays as it was, and the list's message bar says why
    // in the reader's words.
    void heartClaimsNothingWhenLikersUnreadable()
    {
        QVERIFY(makeWorld(QStringLiteral("student")));
        m_world->server().setFault(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php"), Fault{.status = 500});
        // The providers' messages shown on the window, as the application does.
        QWidget* window = m_world->window.get();
        // Without a sink the provider's message would reach no window, and shownMessage() would
        // find no bar.
        ProviderList::run().setMessageSink([window](const QString& text) { showMessage(text, window); });
        Activities* page = showList();
        LikeButton* heart = activities_test::heartOf(page, QStringLiteral("1"));
        QVERIFY(heart);
        heart->tap();
        QVERIFY(heart->isLiked());
        QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php")).size(), 1);
        QTRY_VERIFY(!heart->isLiked());
        QCOMPARE(heart->count(), 12);
        // The two code points are Unicode's left-to-right isolate and its end mark. They keep the
        // status number in order inside the Arabic sentence and are part of the expected text.
        QTRY_COMPARE(activities_test::shownMessage(m_world->window.get()),
                     QStringLiteral("تعذر الاتصال بالخادم (رمز ") + QChar(0x2066) + QStringLiteral("500") + QChar(0x2069)
                         + QStringLiteral(")"));
    }

    void serverLikeStateStartsLiked()
    {
        // The sample student liked activity 2 (5 likes): its heart starts
        // filled, a tap takes the like back, and the details open as shown.
        QVERIFY(makeWorld(QStringLiteral("student")));
        Activities* page = showList();
        LikeButton* heart = activities_test::heartOf(page, QStringLiteral("2"));
        QVERIFY(heart);
        QVERIFY(heart->isLiked());
        QCOMPARE(heart->count(), 5);
        QVERIFY(!activities_test::heartOf(page, QStringLiteral("1"))->isLiked());
        heart->tap();
        QVERIFY(!heart->isLiked());
        QCOMPARE(heart->count(), 4);
        // The second tap brings the like back to 5, so the details opened next must show the state
        // after both taps, filled and 5.
        heart->tap();
        // The point lies near the card's corner, so that the tap is the card's own and is not
        // taken by the heart or the comments button.
        hometest::tap(activities_test::cardOf(page, QStringLiteral("2")), QPoint(40, 40));
        auto* details = m_world->window->findChild<Activities_details*>();
        QVERIFY(details);
        QCOMPARE(details->id(), QStringLiteral("2"));
        QVERIFY(details->likeButton()->isLiked());
        QCOMPARE(details->likeButton()->count(), 5);
    }

    void likersRetried()
    {
        QVERIFY(makeWorld(QStringLiteral("guest")));
        // Time stands still in this scheduler until advance() is called, so the 3 s between
        // retries can be checked to the millisecond and without waiting for them.
        auto scheduler = std::make_shared<ManualScheduler>();
        Activities_likes::setRetryScheduler(scheduler);
        Fault fault;
        fault.status = 500;
        // Two failures, then an answer: the first read and the first retry fail and the second
        // retry succeeds, which gives three requests.
        fault.times = 2;
        m_world->server().setFault(activities_test::kLikersPath, fault);
        auto* page = m_world->show(new Activities_likes(QStringLiteral("1")));
        const auto requests = [this] { return m_world->server().requestsTo(activities_test::kLikersPath).size(); };
        // A waiting retry means that the failed read has come back. Advancing the clock before
        // that would move past nothing, and the retry would be planned from the later time.
        QTRY_COMPARE(scheduler->pendingCount(), 1);
        QCOMPARE(requests(), 1);
        QVERIFY(page->isLoading());
        // At 2999 ms nothing is asked for; the one millisecond added next reaches 3000 and sends
        // the retry.
        scheduler->advance(2999);
        QCOMPARE(requests(), 1);
        scheduler->advance(1);
        QTRY_COMPARE(requests(), 2);
        QTRY_COMPARE(scheduler->pendingCount(), 1);
        QVERIFY(page->isLoading());
        scheduler->advance(3000);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(requests(), 3);
        QCOMPARE(hometest::queriesTo(m_world->server(), activities_test::kLikersPath),
                 QStringList(3, QStringLiteral("x=1")));
        QCOMPARE(page->likers().size(), 3);
        const QList<QWidget*> rows = page->findChildren<QWidget*>(QStringLiteral("activityLikerRow"));
        QCOMPARE(rows.size(), 3);
        const QList<CachedNetworkImage*> avatars = page->findChildren<CachedNetworkImage*>(QStringLiteral("activityLikerAvatar"));
        QCOMPARE(avatars.size(), 3);
        QStringList urls;
        for (const CachedNetworkImage* avatar : avatars)
            urls.append(avatar->url());
        // Membership is tested and not position, so the order of the avatars does not matter here.
        QVERIFY(urls.contains(net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"))));
        QVERIFY(urls.contains(net::apiAddress(QStringLiteral("uploads/Student/student-1.jpg"))));
        // The answered read leaves no retry waiting; otherwise the page would go on asking after
        // it has its rows.
        QCOMPARE(scheduler->pendingCount(), 0);
    }

    void likersRetriesStopWhenClosed()
    {
        QVERIFY(makeWorld(QStringLiteral("guest")));
        auto scheduler = std::make_shared<ManualScheduler>();
        Activities_likes::setRetryScheduler(scheduler);
        m_world->server().setFault(activities_test::kLikersPath, Fault{500});
        auto* page = m_world->show(new Activities_likes(QStringLiteral("1")));
        // The page is deleted only once a retry is really waiting; closed earlier, it would leave
        // nothing to cancel.
        QTRY_COMPARE(scheduler->pendingCount(), 1);
        delete page;
        // Deleting the page removes the retry at once. A callback left in the scheduler would run
        // on a page that no longer exists; the 30 s below would be enough for ten of them.
        QCOMPARE(scheduler->pendingCount(), 0);
        scheduler->advance(30000);
        QApplication::processEvents();
        QCOMPARE(m_world->server().requestsTo(activities_test::kLikersPath).size(), 1);
    }

    // A likers read that fails shows why in the reader's words with a retry
    // button: at once after an ended session or an answer that is not a
    // list, after two retries 3 s apart for a server error, and never reads
    // again by itself. The retry, once the server answers, shows the rows.
    void likersFailureShown_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("words");
        // The number of reads before the page gives up: 1 means no retry at all, 3 means the first
        // read and two retries.
        QTest::addColumn<int>("reads");
        QTest::newRow("session ended")
            << Fault{.status = 401, .body = R"({"error":"token expired"})"}
            << QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً") << 1;
        QTest::newRow("server error")
            << Fault{.status = 500}
            << QStringLiteral("تعذر الاتصال بالخادم (رمز ") + QChar(0x2066) + QStringLiteral("500") + QChar(0x2069)
                   + QStringLiteral(")")
            << 3;
        QTest::newRow("not a list") << Fault{.status = 200, .body = R"({"stud_id":"1001"})"}
                                    << QStringLiteral("تعذرت قراءة رد الخادم") << 1;
        // The outer value is an array as expected, but its entries are texts and not objects. It
        // must count as unreadable rather than as a list of two nameless likers.
        QTest::newRow("a list of texts") << Fault{.status = 200, .body = R"(["1001","1002"])"}
                                         << QStringLiteral("تعذرت قراءة رد الخادم") << 1;
    }

    void likersFailureShown()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, words);
        QFETCH(int, reads);
        QVERIFY(makeWorld(QStringLiteral("student")));
        auto scheduler = std::make_shared<ManualScheduler>();
        Activities_likes::setRetryScheduler(scheduler);
        m_world->server().setFault(activities_test::kLikersPath, fault);
        auto* page = m_world->show(new Activities_likes(QStringLiteral("1")));
        const auto requests = [this] { return m_world->server().requestsTo(activities_test::kLikersPath).size(); };
        QTRY_COMPARE(requests(), 1);
        // The retries' clock moved on each time a retry waits for it, once the
        // read before it has come back, until the page stops loading.
        const auto answered = [page, &scheduler] { return !page->isLoading() || scheduler->pendingCount() > 0; };
        // Either the page has given up or a retry is waiting. Both mean that the last read is
        // over, so the clock can be moved without overtaking an answer still on its way.
        QTRY_VERIFY(answered());
        // For the server error the loop runs twice: read 1 fails, 3 s, read 2 fails, 3 s, read 3
        // fails and loading ends. For the other rows the page has already given up and the loop
        // does not run. The limit of 10 turns endless retrying into a failure instead of a hanging
        // test.
        for (int retry = 0; page->isLoading(); ++retry) {
            QVERIFY2(retry < 10, "the read is retried without end");
            scheduler->advance(Activities_likes::kRetryMs);
            QTRY_VERIFY(answered());
        }
        // A minute more: no read of its own.
        scheduler->advance(60000);
        QCOMPARE(scheduler->pendingCount(), 0);
        QCOMPARE(requests(), reads);

        auto* failure = page->findChild<StateView*>(QStringLiteral("activityLikersFailure"));
        QVERIFY(failure);
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->state(), StateView::Failure);
        QCOMPARE(failure->messageLabel()->text(), words);
        QVERIFY(failure->retryButton()->isVisible());
        QVERIFY(!page->isLoading());
        QVERIFY(page->findChildren<QWidget*>(QStringLiteral("activityLikerRow")).isEmpty());

        // From here on the server answers properly, so the rows after the click come from the new
        // read.
        m_world->server().clearFaults();
        const bool ended = fault.status == 401;
        // After an ended session the button offers the sign-in: a retry
        // would only say it again.
        QCOMPARE(failure->retryButton()->text(),
                 ended ? QStringLiteral("تسجيل الدخول") : QStringLiteral("إعادة المحاولة"));
        // Taken before the click, so that the sign-in page shows as exactly one page more.
        const int depth = m_world->navigator->depth();
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        if (ended) {
            m_world->navigator->finishTransition();
            QCOMPARE(m_world->navigator->depth(), depth + 1);
            // With an ended session the button must not read the likers itself: the number of
            // requests stays as it was until the sign-in page is closed.
            QCOMPARE(requests(), reads);
            // Signed in again, the sign-in page closes and the likers are read anew.
            providertest::signIn(QStringLiteral("student"));
            // Closing the sign-in page is what sets off the new read. The sign-in comes before it,
            // so that the read already goes out with a valid session.
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        }
        QTRY_COMPARE(page->likers().size(), 3);
        // Both ways, retry or sign-in, lead to exactly one further read.
        QCOMPARE(requests(), reads + 1);
        QVERIFY(!failure->isVisible());
        QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("activityLikerRow")).size(), 3);
    }

    void likersEmpty()
    {
        QVERIFY(makeWorld(QStringLiteral("student")));
        auto* page = m_world->show(new Activities_likes(QStringLiteral("9")));
        // No liker is an answer and not a failure: loading ends without a retry, and the empty
        // text appears instead of the failure view.
        QTRY_VERIFY(!page->isLoading());
        auto* empty = page->findChild<QLabel*>(QStringLiteral("activityLikersEmpty"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("ليس هناك أعجاب"));
    }

    void detailsPhotos_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("photos");
        QTest::newRow("six photos") << "1" << 6;
        QTest::newRow("two photos") << "3" << 2;
        QTest::newRow("none yet") << "9" << 0;
    }

    void detailsPhotos()
    {
        QFETCH(QString, id);
        QFETCH(int, photos);
        QVERIFY(makeWorld(QStringLiteral("guest")));
        // The page gets id, title, date, like state and number of likes from its caller and reads
        // only the photos itself. The likes come as text, so a missing count arrives as the word
        // "null".
        auto* page = m_world->show(new Activities_details(id, QStringLiteral("رحلة علمية"),
                                                          QStringLiteral("2025-12-14 12:00:00"), false,
                                                          QStringLiteral("null")));
        auto* frame = page->findChild<PageFrame*>();
        QTRY_VERIFY(!page->isWaiting());
        QCOMPARE(frame->title(), QStringLiteral("تفاصيل النشاط"));
        QCOMPARE(hometest::queriesTo(m_world->server(), activities_test::kPhotosPath), QStringList{QStringLiteral("id=") + id});
        // "null" likes: a heart without a count.
        QCOMPARE(activity_like::countText(page->likeButton()), QString());
        QCOMPARE(page->shownTitle(), QStringLiteral("رحلة علمية"));
        const QList<CachedNetworkImage*> cells = page->findChildren<CachedNetworkImage*>(QStringLiteral("activityPhoto"));
        QCOMPARE(cells.size(), photos);
        auto* empty = page->findChild<QLabel*>(QStringLiteral("activityPhotosEmpty"));
        // The empty text exists in every case and is merely hidden when there are photos, so its
        // visibility is checked and not its presence.
        QCOMPARE(empty->isVisible(), photos == 0);
        QCOMPARE(empty->text(), QStringLiteral("لم يتم رفع الصور بعد "));
        if (photos == 0)
            return;
        const QString base = net::apiAddress(QStringLiteral("uploads/activities_student/") + id + QLatin1Char('/'));
        QStringList urls;
        for (const CachedNetworkImage* cell : cells)
            urls.append(cell->url());
        QVERIFY(urls.contains(base + QStringLiteral("photo-2.jpg")));
        // A photo opens the gallery at it.
        QList<QWidget*> photoCells = page->findChildren<QWidget*>(QStringLiteral("activityPhotoCell"));
        // findChildren() promises no useful order here, so the cells are sorted by address. With
        // numbers of one digit this is also the order of the photos, and cell 1 holds photo-2.jpg,
        // the gallery's index 1.
        std::sort(photoCells.begin(), photoCells.end(), [](QWidget* a, QWidget* b) {
            return a->findChild<CachedNetworkImage*>()->url() < b->findChild<CachedNetworkImage*>()->url();
        });
        hometest::tap(photoCells.at(1));
        auto* gallery = m_world->window->findChild<GalleryPhotosWidget*>();
        QVERIFY(gallery);
        QCOMPARE(gallery->currentIndex(), 1);
        QCOMPARE(gallery->currentUrl(), base + QStringLiteral("photo-2.jpg"));
    }

    // An activity of many photos opens with the first rows of its grid and
    // makes the rest as it scrolls: scrolled to its end, the grid shows every
    // photo once, three to a row in reading order, the short last row's
    // photo as wide as those above it, and the last photo opens the gallery
    // at it.
    void detailsGridOfManyPhotos()
    {
        // 200 is not a multiple of three: 66 full rows take 198 photos and the last row holds only
        // 198 and 199. That gives the short row whose widths are checked below.
        constexpr int kPhotos = 200;
        QVERIFY(makeWorld(QStringLiteral("guest")));
        QStringList rows;
        for (int i = 0; i < kPhotos; ++i)
            rows.append(QStringLiteral(R"({"image1":"p%1.jpg"})").arg(i));
        m_world->server().setFault(activities_test::kPhotosPath,
                                   Fault{.status = 200, .body = (u'[' + rows.join(u',') + u']').toUtf8()});
        auto* page = m_world->show(new Activities_details(QStringLiteral("1"), QStringLiteral("رحلة علمية"),
                                                          QStringLiteral("2025-12-14 12:00:00"), false,
                                                          QStringLiteral("null")));
        QTRY_VERIFY(!page->isWaiting());
        QCOMPARE(page->photos().size(), kPhotos);
        const auto cells = [page] { return page->findChildren<QWidget*>(QStringLiteral("activityPhotoCell")); };
        // The grid must not build all its cells at opening. If it did, the scrolling below would
        // prove nothing about cells made later.
        QVERIFY2(cells().size() < kPhotos, qPrintable(QString::number(cells().size())));
        auto* area = page->findChild<QScrollArea*>(QStringLiteral("activityPhotosArea"));
        QVERIFY(area);
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(lazyscroll::scrollUntil(area, [&] { return cells().size() >= kPhotos; }));
        QList<QWidget*> made = cells();
        // The scrolling stops at 200 or more, so this comparison is what catches a row made twice.
        QCOMPARE(made.size(), qsizetype(kPhotos));
        // In reading order: row by row, each from the reading start.
        const bool rightToLeft = area->widget()->isRightToLeft();
        // Places are taken inside the scrolled content and not in the window, so they stay
        // comparable wherever the bar stands.
        const auto placeOf = [area](QWidget* cell) { return cell->mapTo(area->widget(), QPoint(0, 0)); };
        std::sort(made.begin(), made.end(), [&](QWidget* a, QWidget* b) {
            const QPoint at = placeOf(a);
            const QPoint bt = placeOf(b);
            if (at.y() != bt.y())
                return at.y() < bt.y();
            // In a right-to-left page a row starts at the right, so the larger x comes first.
            return rightToLeft ? at.x() > bt.x() : at.x() < bt.x();
        });
        const QString base = net::apiAddress(QStringLiteral("uploads/activities_student/1/"));
        for (int i = 0; i < kPhotos; ++i) {
            QCOMPARE(made.at(i)->findChild<CachedNetworkImage*>()->url(), base + QStringLiteral("p%1.jpg").arg(i));
            // i - i % 3 is the first photo of the row: for 199 that is 198. All of a row must
            // share its height; the check after the loop adds that photo 3 really starts a new
            // row.
            QCOMPARE(placeOf(made.at(i)).y(), placeOf(made.at(i - i % 3)).y());
        }
        QVERIFY(placeOf(made.at(3)).y() > placeOf(made.at(0)).y());
        // The last photo where the one above it is, as wide.
        QCOMPARE(made.last()->width(), made.at(kPhotos - 1 - 3)->width());
        // 196 stands three places before 199 and so in the same column of the row above, since
        // both leave 1 when divided by three. A last row stretched over the full width would move
        // its photos away from that column.
        QCOMPARE(placeOf(made.last()).x(), placeOf(made.at(kPhotos - 1 - 3)).x());
        bar->setValue(bar->maximum());
        // Lets the scrolled content come to rest, because the tap is aimed at where the cell is in
        // the window.
        QTest::qWait(20);
        hometest::tap(made.last());
        auto* gallery = m_world->window->findChild<GalleryPhotosWidget*>();
        QVERIFY(gallery);
        QCOMPARE(gallery->currentIndex(), kPhotos - 1);
        QCOMPARE(gallery->currentUrl(), base + QStringLiteral("p%1.jpg").arg(kPhotos - 1));
    }

    // An activity id stays one value in every address it goes into: the
    // photo list's query, the photos' folder and the likers' query. It adds
    // no query key, leaves no folder and ends no path; an id that is a path
    // names no folder, and no photo is asked for under it.
    void hostileIdsStayOneValue_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("encoded"); // as the address carries it
        QTest::addColumn<bool>("folder");        // the id names a folder
        // An unescaped & or = would start a second key x. Encoded as %26 and %3D they stay part of
        // the one value.
        QTest::newRow("a second key") << "1&x=2" << QByteArray("1%26x%3D2") << true;
        QTest::newRow("the folder above") << "../a" << QByteArray("..%2Fa") << false;
        QTest::newRow("a blank") << "1 2" << QByteArray("1%202") << true;
        // Each of the two digits is two bytes in UTF-8, D9 A1 and D9 A2, and every byte is escaped
        // on its own.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢") << QByteArray("%D9%A1%D9%A2") << true;
        QTest::newRow("a hash") << "1#2" << QByteArray("1%232") << true;
        // Dots need no escaping in an address, so encoding cannot make this id harmless as a
        // folder: it has to be refused as one. The empty value skips the comparisons of the raw
        // text.
        QTest::newRow("dots alone") << ".." << QByteArray() << false;
    }
    void hostileIdsStayOneValue()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, encoded);
        QFETCH(bool, folder);
        QVERIFY(makeWorld(QStringLiteral("guest")));
        SchoolServer& server = m_world->server();
        // The photo's name carries a blank, so its own encoding is covered too, and "p%201.jpg"
        // marks its request among all the others.
        server.setFault(activities_test::kPhotosPath, Fault{.status = 200, .body = R"([{"image1":"p 1.jpg"}])"});
        auto* page = m_world->show(new Activities_details(id, QStringLiteral("رحلة علمية"),
                                                          QStringLiteral("2025-12-14 12:00:00"), false,
                                                          QStringLiteral("null")));
        QTRY_VERIFY(!page->isWaiting());
        const QList<RecordedRequest> reads = server.requestsTo(activities_test::kPhotosPath);
        QCOMPARE(reads.size(), 1);
        // The decoded query must be one key with the id unchanged. The raw text is compared as
        // well, because decoding alone would not show how the id was escaped.
        QCOMPARE(reads.first().query, (QList<QPair<QString, QString>>{{QStringLiteral("id"), id}}));
        if (!encoded.isEmpty())
            QCOMPARE(reads.first().rawQuery, QByteArray("id=") + encoded);

        // The photo is asked for in one folder under the activities' folder.
        const auto askedForPhoto = [&server] {
            const QList<RecordedRequest> requests = server.requests();
            return std::any_of(requests.cbegin(), requests.cend(), [](const RecordedRequest& request) {
                return request.rawPath.contains(QLatin1String("p%201.jpg"));
            });
        };
        if (folder) {
            QTRY_VERIFY(askedForPhoto());
        } else {
            QVERIFY(Activities_details::photoFolder(id).isEmpty());
            // Gives a photo request sent by mistake the chance to go out before its absence is
            // checked.
            QCoreApplication::processEvents();
            QVERIFY(!askedForPhoto());
        }
        for (const RecordedRequest& request : server.requests()) {
            if (!request.rawPath.contains(QLatin1String("p%201.jpg")))
                continue;
            const QString folder = QUrl(m_world->school().url(QStringLiteral("uploads/activities_student/"))).path();
            QVERIFY2(request.rawPath.startsWith(folder), qPrintable(request.rawPath));
            // What follows the activities' folder: for the id "1&x=2" it is "1%26x%3D2/p%201.jpg".
            // A slash within the id would appear as a second "/", so the count of one shows that
            // the id is a single folder.
            const QString rest = request.rawPath.mid(folder.size());
            // The id's folder, then the photo: nothing climbs, nothing more.
            QCOMPARE(rest.count(u'/'), 1);
            QVERIFY2(!rest.startsWith(QLatin1String("../")) && !rest.startsWith(QLatin1String("./")), qPrintable(rest));
            if (!encoded.isEmpty())
                QCOMPARE(rest, QString::fromLatin1(encoded) + QStringLiteral("/p%201.jpg"));
        }

        // The likers of that activity.
        server.clearRequests();
        auto* likers = m_world->show(new Activities_likes(id));
        // The requests were cleared before this page was shown, so the first one found is the
        // likers' read for this id.
        QTRY_VERIFY(!server.requestsTo(activities_test::kLikersPath).isEmpty());
        const RecordedRequest likersRead = server.requestsTo(activities_test::kLikersPath).constFirst();
        QCOMPARE(likersRead.query, (QList<QPair<QString, QString>>{{QStringLiteral("x"), id}}));
        if (!encoded.isEmpty())
            QCOMPARE(likersRead.rawQuery, QByteArray("x=") + encoded);
        QVERIFY(likers);
    }

    void detailsLikeAsksToSignIn()
    {
        QVERIFY(makeWorld(QStringLiteral("guest")));
        auto* page = m_world->show(new Activities_details(QStringLiteral("1"), QStringLiteral("Science fair"),
                                                          QStringLiteral("2025-12-14 12:00:00"), false, QStringLiteral("0")));
        QTRY_VERIFY(!page->isWaiting());
        // A count of zero reads "love" in the details, while the list's card shows "Like" for it;
        // the two labels differ on purpose of the expected texts here.
        QCOMPARE(activity_like::countText(page->likeButton()), QStringLiteral("love"));
        QVERIFY(!page->shownTitle().isEmpty());
        page->likeButton()->tap();
        QCOMPARE(activities_test::shownMessage(m_world->window.get()), QStringLiteral("سجل الدخول اولاً !"));
        QVERIFY(!page->likeButton()->isLiked());
        // The guest's tap leaves the heart as it was: it asks for the sign-in before anything is
        // counted or sent.
        QCOMPARE(page->likeButton()->count(), 0);
        QVERIFY(m_world->server().requestsTo(activities_test::kLikePath).isEmpty());
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::newRow("Arabic") << "ar" << "light";
        QTest::newRow("English") << "en" << "light";
        QTest::newRow("Arabic, dark") << "ar" << "dark";
    }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QVERIFY(makeWorld(QStringLiteral("student"), language));
        // The theme is set before the first page is made, so the pages are built with it from the
        // start.
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        const QString name = language + QLatin1Char('-') + theme;
        Activities* list = showList(QStringLiteral("explore"));
        // The pictures arrive from the server after the rows, so the window is saved only when
        // they have settled; otherwise the saved image could show empty places.
        QTRY_VERIFY_WITH_TIMEOUT(hometest::picturesSettled(list), 10000);
        hometest::save(m_world->window.get(), QStringLiteral("activities-list-%1.png").arg(name));

        auto* details = new Activities_details(QStringLiteral("1"), language == QLatin1String("ar")
                                                   ? QStringLiteral("رحلة علمية إلى متحف التاريخ الطبيعي")
                                                   : QStringLiteral("Science fair: young inventors"),
                                               QStringLiteral("2025-12-14 12:00:00"), true, QStringLiteral("12"));
        // The details are pushed over the list, and the likers over the details, as a reader would
        // reach them. Each transition is finished first, so that no image is taken in the middle
        // of a slide.
        m_world->navigator->push(SlideRightRoute(details));
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!details->isWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(hometest::picturesSettled(details), 10000);
        hometest::save(m_world->window.get(), QStringLiteral("activities-details-%1.png").arg(name));

        auto* likers = new Activities_likes(QStringLiteral("1"));
        m_world->navigator->push(SlideRightRoute(likers));
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!likers->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(hometest::picturesSettled(likers), 10000);
        hometest::save(m_world->window.get(), QStringLiteral("activities-likers-%1.png").arg(name));
    }
};

VELMORA_TEST_MAIN(TestActivities)
#include "tst_activities.moc"
