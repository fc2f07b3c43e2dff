// The user profile against the local school server: which view each
// account gets and which counts it asks for, counts that cannot be read,
// follow, unfollow and the bell with their pushes, refused and repeated
// presses, and deleting one's own post from the profile's list.

#include "../home/HomeTestSupport.h"

#include "Providers/Profile_User_Post.h"
#include "Providers/ProviderTimings.h"
#include "Screen/Profile/ProfileUser.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/ScreenRegistry.h"
#include "Widget/NoMoreData.h"
#include "Widget/OverlayDialog.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace profile_test {

// The tests plant faults on these paths and also count the requests recorded for them. If one
// stopped matching what the page asks for, the checks that no request was sent would still pass
// while proving nothing.
const QString kTotalPath = QStringLiteral("API/Post/Profile_Total.php");
const QString kPostsPath = QStringLiteral("API/Post/Profile_User_Post.php");
const QString kFollowPath = QStringLiteral("API/User/follow/follow");
const QString kBellPath = QStringLiteral("API/User/follow/follow_noti");
const QString kPushPath = QStringLiteral("API/Notification/Notification");
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");
const QString kDeletePath = QStringLiteral("API/Post/Post_Delete");
// Posts of the sample users 1001 and 1002.
constexpr int kSamplePosts = 8;

// Gives an empty string when there is no host, no bar on show or no text label in it, so comparing
// with an empty string checks that no message is up.
QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// Finds an open dialog by its object name and gives null when none is open. Tests also poll it to
// wait until a dialog has closed.
OverlayDialog* openDialog(QWidget* context, const QString& name)
{
    for (OverlayDialog* dialog : OverlayDialog::openDialogs(context)) {
        if (dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

// The posts' cards, the page scrolled to its end first: the cards are made as
// the page scrolls to them.
QList<QWidget*> madeCards(ProfileUser* page)
{
    // A page further at each look, as a reader scrolls: the cards are made
    // where the view is.
    QScrollBar* bar = page->listArea()->verticalScrollBar();
    // One call moves the view by one page step at most, so callers repeat it through QTRY_COMPARE
    // until the expected number is reached. With a maximum of 1000 and a step of 400, successive
    // calls stop at 400, 800 and then 1000, where the view stays.
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
    return page->postCards();
}

// Looking for a card scrolls the page too, because it goes through madeCards. Null can mean that
// the post is gone or that its card is not made yet, so wait for the full number of cards before
// reading anything into it.
QWidget* cardOf(ProfileUser* page, const QString& postId)
{
    for (QWidget* card : madeCards(page)) {
        if (card->property("postId").toString() == postId)
            return card;
    }
    return nullptr;
}

// The last argument is "other" for every user, even the signed-in one. The rows of viewTable that
// expect Own or SignIn therefore show that the view does not rest on that argument alone. The
// missing picture is passed as the text "null", not as an empty string.
ProfileUser* openProfile(hometest::World& world, const QString& user)
{
    return world.show(new ProfileUser(user, QStringLiteral("سارة محمود"), QStringLiteral("null"), QStringLiteral("sara"),
                                      QStringLiteral("other")));
}

// A page of posts by user, numbered from first.
QByteArray postRows(const QString& user, int first, int count)
{
    // Ids start at 5000 so that pages made by separate calls do not overlap: first 0 with count 20
    // gives 5000 to 5019, and first 20 with count 3 gives 5020 to 5022. A count of 0 gives an
    // empty JSON list.
    Json rows = Json::array();
    for (int number = first; number < first + count; ++number) {
        const std::string id = std::to_string(5000 + number);
        rows.push_back({{"id", id}, {"post_id", id}, {"post_title", "منشور"}, {"post_date", "2025-12-11 09:00:00"},
                        {"post_dateupdate", nullptr}, {"user", json::toStd(user)}, {"fullname", "Test Author"},
                        {"username", "tester"}, {"image1", nullptr}, {"img", ""}});
    }
    return QByteArray::fromStdString(rows.dump());
}

// The ids are sorted as text, so two results can be compared whatever order the cards were made
// in. Like madeCards, it moves the view one step on.
QStringList shownPostIds(ProfileUser* page)
{
    QStringList ids;
    for (QWidget* card : madeCards(page))
        ids << card->property("postId").toString();
    ids.sort();
    return ids;
}

} // namespace profile_test

using namespace profile_test;

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test builds its own World and opens its pages in it, but the screen
// registry, the provider timings and the posts provider are reached through global calls, so a
// test that changes the registry or the timings puts them back.
class TestProfile : public QObject {
    Q_OBJECT

private slots:
    // The view travels as an int, which Qt Test can store and print without the enum being
    // registered. An empty totalQuery marks a row where the page must ask the server for nothing.
    void viewTable_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("totalQuery");
        // Only a visiting student sends both ids: user is the profile looked at, toUser is the
        // signed-in account 1001. The other rows that ask send just the profile's id with type=me,
        // even when the profile is someone else's.
        QTest::newRow("student visits") << "student" << "1002" << int(ProfileUser::View::Visitor)
                                        << "user=1002&toUser=1001&type=user";
        QTest::newRow("student's own") << "student" << "1001" << int(ProfileUser::View::Own) << "user=1001&type=me";
        QTest::newRow("guest visits") << "guest" << "1002" << int(ProfileUser::View::GuestVisitor) << "user=1002&type=me";
        QTest::newRow("teacher visits") << "staff" << "1002" << int(ProfileUser::View::GuestVisitor) << "user=1002&type=me";
        // A teacher whose own id is the profile's gets the SignIn view rather than Own, and no
        // counts or posts are read for it.
        QTest::newRow("teacher's own id") << "staff" << "3" << int(ProfileUser::View::SignIn) << QString();
    }

    void viewTable()
    {
        QFETCH(QString, role);
        QFETCH(QString, user);
        QFETCH(int, view);
        QFETCH(QString, totalQuery);
        hometest::World world(role);
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* page = openProfile(world, user);
        QCOMPARE(int(page->view()), view);

        const bool own = page->view() == ProfileUser::View::Own;
        const bool visitor = page->view() == ProfileUser::View::Visitor || page->view() == ProfileUser::View::GuestVisitor;
        // The edit button belongs to both Own and SignIn, hence the test against visitor rather
        // than own. The button for writing a post is for Own alone.
        QCOMPARE(page->findChild<QToolButton*>(QStringLiteral("profileEdit")) != nullptr, !visitor);
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("profileWritePost")) != nullptr, own);
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("profileFollow")) != nullptr, visitor);
        // The bell is checked only where the view has one. A guest or teacher visiting still sees
        // it, but disabled.
        if (auto* bell = page->findChild<QToolButton*>(QStringLiteral("profileBell")))
            QCOMPARE(bell->isEnabled(), role == QLatin1String("student"));

        if (totalQuery.isEmpty()) {
            QStringList placeholders;
            for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("profilePlaceholder")))
                placeholders << label->text();
            QCOMPARE(placeholders, (QStringList{"Full Name", "@username", "velmora"}));
            QCOMPARE(page->findChild<QLabel*>(QStringLiteral("profileLoginFirst"))->text(),
                     QStringLiteral("سجل الدخول اولاً !"));
            // Lets events already queued run first, so a request that was merely put off would be
            // recorded before the lists are checked for being empty.
            QCoreApplication::processEvents();
            QVERIFY(world.server().requestsTo(kTotalPath).isEmpty());
            QVERIFY(world.server().requestsTo(kPostsPath).isEmpty());
            return;
        }
        QTRY_COMPARE(page->postCount(), kSamplePosts);
        // The wait for the post count comes first, so the counts request has been recorded by now.
        // value(0) gives an empty string if there was none, which fails the comparison instead of
        // reading past the end of the list.
        QCOMPARE(hometest::queriesTo(world.server(), kTotalPath).value(0), totalQuery);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("profilePostCount"))->text(), QString::number(kSamplePosts));
        QTRY_COMPARE(int(madeCards(page).size()), kSamplePosts);
        // Only the first posts request is looked at, since madeCards has scrolled the page and may
        // have caused further ones.
        QVERIFY(hometest::queriesTo(world.server(), kPostsPath).value(0).startsWith(QStringLiteral("user=") + user + "&_page=0"));
    }

    void openedByName()
    {
        hometest::World world(QStringLiteral("guest"));
        QVERIFY2(world.ready, qPrintable(world.error));
        registerProfileScreens();
        // The screen is made straight from the registry and never handed to the navigator, so the
        // test owns it. Being declared after world, it is destroyed before it.
        std::unique_ptr<QWidget> made(screens::make(QStringLiteral("ProfileUser"),
                                                    {{QStringLiteral("user"), QStringLiteral("1002")},
                                                     {QStringLiteral("fullName"), QStringLiteral("سارة محمود")},
                                                     {QStringLiteral("image"), QStringLiteral("null")},
                                                     {QStringLiteral("userName"), QStringLiteral("sara")},
                                                     {QStringLiteral("mode"), QStringLiteral("other")}}));
        // The cast gives null both when nothing was made and when the screen is of another type,
        // so the one check below covers both.
        auto* page = qobject_cast<ProfileUser*>(made.get());
        QVERIFY(page);
        QCOMPARE(page->user(), QStringLiteral("1002"));
        QCOMPARE(page->title(), QStringLiteral("سارة محمود"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("profileUserName"))->text().contains(QStringLiteral("@sara")), true);
        // The registry outlives this test, so the name is taken out again.
        screens::unregisterScreen(QStringLiteral("ProfileUser"));
    }

    void pageScrollBringsFurtherPosts()
    {
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        // Twenty rows fill a page, as the _limit=20 checked further down shows, so the provider
        // has reason to expect another. With times at 1, the answer serves a single read and
        // cannot be given for the second page as well.
        world.server().setFault(kPostsPath, Fault{.status = 200, .body = postRows(QStringLiteral("1002"), 0, 20), .times = 1});
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        // The first page held before the next one is set: scrolling to the end
        // (as madeCards does) asks for the next page.
        QTRY_COMPARE(int(ProviderList::get<Profile_User_Post>().size()), 20);
        world.server().setFault(kPostsPath, Fault{.status = 200, .body = postRows(QStringLiteral("1002"), 20, 3), .times = 1});
        // The end-of-list banner hides itself after a while; a busy machine
        // may look only after that.
        const int bannerMs = std::exchange(ProviderTimings::current().endOfListBannerMs, 600000);
        // A failed QCOMPARE or QVERIFY returns from the function at once, so the old value is put
        // back by a guard and not by a last statement. Without it the ten-minute banner would stay
        // in force for later tests.
        const auto restoreBanner = qScopeGuard([bannerMs] { ProviderTimings::current().endOfListBannerMs = bannerMs; });
        auto* area = page->findChild<QScrollArea*>(QStringLiteral("profileScroll"));
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // The cards are made as the page scrolls: scrolled to its end until the
        // first page's cards are made and the further posts have come and have
        // their cards (the next page is asked for as soon as the view nears
        // the end, so the first page alone may never be seen).
        const auto scrolledToTheEnd = [area] {
            QScrollBar* bar = area->verticalScrollBar();
            // A scroll bar reports a change only when its value differs. Stepping back one page
            // before going to the maximum makes each attempt a real movement, even if the view was
            // already at the end.
            bar->setValue(bar->maximum() - bar->pageStep());
            bar->setValue(bar->maximum());
        };
        // The comma expression scrolls and then counts, and QTRY_COMPARE evaluates it anew at each
        // attempt. The expected 23 is the first 20 posts plus the 3 of the second page.
        QTRY_COMPARE((scrolledToTheEnd(), int(madeCards(page).size())), 23);
        // Index 1 is the second posts request. Pages count from 0, so this one carries _page=1.
        QCOMPARE(hometest::queriesTo(world.server(), kPostsPath).value(1), QStringLiteral("user=1002&_page=1&_limit=20"));
        // The sample server has no third page: the end-of-list banner follows.
        QTRY_VERIFY((area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum()),
                     !ProviderList::get<Profile_User_Post>().hasNextPage()));
        QTRY_VERIFY(page->findChild<NoMoreData*>()->isVisible());
        // Reaching the end must neither add cards nor drop any of those already made.
        QCOMPARE(int(madeCards(page).size()), 23);
    }

    void profileOverProfile()
    {
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* lower = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(int(madeCards(lower).size()), kSamplePosts);
        const QStringList lowerPosts = shownPostIds(lower);
        ProfileUser* upper = openProfile(world, QStringLiteral("1003"));
        // User 1003 has seven posts in the sample data, one fewer than 1002, so the number alone
        // already tells the two profiles apart.
        QTRY_COMPARE(int(madeCards(upper).size()), 7);
        // Both profiles share one posts provider, which holds the posts of a single user at a
        // time. Opening the upper page has turned it over to 1003, which is why the lower page
        // must claim it back later.
        QCOMPARE(ProviderList::get<Profile_User_Post>().userId().value_or(QString()), QStringLiteral("1003"));
        // Makes sure the two lists differ, as otherwise the later check that the lower posts are
        // back would prove nothing.
        QVERIFY(shownPostIds(upper) != lowerPosts);

        QVERIFY(world.navigator->pop());
        world.navigator->finishTransition();
        // After the pop the lower page has to point the shared provider at its own user again.
        // This is polled because it may happen only once events have run.
        QTRY_COMPARE(ProviderList::get<Profile_User_Post>().userId().value_or(QString()), QStringLiteral("1002"));
        QTRY_COMPARE(shownPostIds(lower), lowerPosts);
        QVERIFY(!ProviderList::get<Profile_User_Post>().isFirstLoadRunning());
        // The first page of 1002 is read twice: once when the lower profile opened and once when
        // it came back on top.
        QTRY_COMPARE(hometest::queriesTo(world.server(), kPostsPath).filter(QStringLiteral("user=1002&_page=0")).size(), 2);
        // Paging still follows the page below.
        QVERIFY(ProviderList::get<Profile_User_Post>().isLoadMoreAttached());
    }

    // The same user's profile opened over itself: closing the upper one
    // leaves the lower one showing its posts and paging, never loading for
    // ever.
    void profileOverSameProfile()
    {
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        // A full first page, three posts on the next, then the end: every
        // read of a page gets that page, whenever it comes.
        world.server().route(kPostsPath, [](const RecordedRequest& request) {
            // A missing or unreadable page number becomes 0 here and so gets the first page.
            const int page = request.queryValue(QStringLiteral("_page")).toInt();
            return Response::json(page == 0 ? postRows(QStringLiteral("1002"), 0, 20)
                                  : page == 1 ? postRows(QStringLiteral("1002"), 20, 3)
                                              : QByteArray("[]"));
        });
        const auto& provider = ProviderList::get<Profile_User_Post>();
        // The ampersand after the number keeps page 1 from also matching page 10 or 12.
        const auto pageReads = [&world](int page) {
            return hometest::queriesTo(world.server(), kPostsPath).filter(QStringLiteral("_page=%1&").arg(page)).size();
        };
        // Each profile shows the first page, the view left at its top.
        ProfileUser* lower = openProfile(world, QStringLiteral("1002"));
        // This uses postCards and not madeCards, because madeCards scrolls and could ask for the
        // second page before the test wants it.
        QTRY_VERIFY(!provider.isFirstLoadRunning() && provider.items().size() == 20 && !lower->postCards().isEmpty());
        ProfileUser* upper = openProfile(world, QStringLiteral("1002"));
        // The shared provider may still hold the lower profile's 20 posts, so the next condition
        // could be met before the upper profile has read anything. Waiting for the second read
        // first rules that out.
        QTRY_COMPARE(pageReads(0), 2);
        QTRY_VERIFY(!provider.isFirstLoadRunning() && provider.items().size() == 20 && !upper->postCards().isEmpty());

        QVERIFY(world.navigator->pop());
        world.navigator->finishTransition();
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        QVERIFY(provider.isLoadMoreAttached());
        QTRY_VERIFY(!lower->postCards().isEmpty());
        // isVisibleTo asks whether the loading widget would show if the profile itself were shown,
        // so the result does not depend on whether the profile is on screen at this moment.
        QVERIFY(!lower->findChild<QWidget*>(QStringLiteral("profilePostsLoading"))->isVisibleTo(lower));
        // The lower profile may read its first page again when it shows once
        // more (whether it was hidden under the upper one depends on the
        // transition's timing); once no such read runs, scrolling down still
        // brings the next page.
        QTest::qWait(300);
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        // At most three reads of the first page: one for each profile as it opened, and one more
        // if the lower profile loads again after the pop.
        QVERIFY(pageReads(0) <= 3);
        // Taken before scrolling, so that the last check can tell a new read of the second page
        // from any made earlier.
        const qsizetype nextReads = pageReads(1);
        // Every post of both pages gets its card as the view comes to it.
        QTRY_COMPARE(madeCards(lower).size(), qsizetype(23));
        QVERIFY(pageReads(1) > nextReads);
    }

    void cardActions()
    {
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        QVariantMap asked;
        screens::registerScreen(QStringLiteral("Comments"), [&asked](const QVariantMap& arguments) -> QWidget* {
            asked = arguments;
            return new QWidget;
        });
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(int(madeCards(page).size()), kSamplePosts);
        QWidget* card = madeCards(page).value(0);
        const QString postId = card->property("postId").toString();

        // The checks follow without waiting, so the card must open the comments screen within the
        // click itself.
        card->findChild<QToolButton*>(QStringLiteral("profilePostComment"))->click();
        QCOMPARE(asked.value(QStringLiteral("id")).toString(), postId);
        QCOMPARE(asked.value(QStringLiteral("type")).toString(), QStringLiteral("post"));
        QCOMPARE(asked.value(QStringLiteral("author")).toString(), QStringLiteral("1002"));
        // The move to the comments screen is completed before going back, and the move back before
        // the card is used again, so neither step meets a transition still under way.
        world.navigator->finishTransition();
        QVERIFY(world.navigator->pop());
        world.navigator->finishTransition();

        // Someone else's post is reported through the feed's report sheet.
        auto* action = card->findChild<QAction*>(QStringLiteral("profilePostAction"));
        QCOMPARE(action->text(), QStringLiteral("أبلاغ"));
        action->trigger();
        QVERIFY(openDialog(page, QStringLiteral("reportSheet")));
        // The same action on one's own post asks to confirm a deletion, as deleteOutcomes shows.
        // On another's post that dialog must not appear.
        QVERIFY(!openDialog(page, QStringLiteral("confirmationDialog")));
        screens::unregisterScreen(QStringLiteral("Comments"));
    }

    void followAndUnfollow()
    {
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(page->postCount(), kSamplePosts);
        // Read only after the counts have arrived, as this is the base for the checks of one more
        // and one fewer below.
        const int followers = page->followerCount();
        auto* follow = page->findChild<QPushButton*>(QStringLiteral("profileFollow"));
        auto* bell = page->findChild<QToolButton*>(QStringLiteral("profileBell"));
        QCOMPARE(follow->text(), QStringLiteral("متابعة"));

        // The bell works without following.
        bell->click();
        QTRY_VERIFY(page->isBellOn());
        QCOMPARE(world.server().requestsTo(kBellPath).last().formValue(QStringLiteral("notifi")), QStringLiteral("true"));
        QVERIFY(!page->isFollowing());

        follow->click();
        QTRY_VERIFY(page->isFollowing());
        QCOMPARE(page->followerCount(), followers + 1);
        // The bell was on just before. A successful follow turns it off on the page, so it has to
        // be pressed again if it is wanted.
        QVERIFY(!page->isBellOn());
        QCOMPARE(follow->text(), QStringLiteral("متابع"));
        const RecordedRequest added = world.server().requestsTo(kFollowPath).last();
        QCOMPARE(added.formValue(QStringLiteral("type_op")), QStringLiteral("add"));
        QCOMPARE(added.formValue(QStringLiteral("toUser")), QStringLiteral("1002"));
        QCOMPARE(added.formValue(QStringLiteral("fromUser")), QStringLiteral("1001"));
        QCOMPARE(added.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // The push goes out separately from the follow request, hence the wait. A count of exactly
        // 1 also shows that the earlier press of the bell sent none to this path.
        QTRY_COMPARE(int(world.server().requestsTo(kPushPath).size()), 1);
        const RecordedRequest push = world.server().requestsTo(kPushPath).last();
        // The keys are compared as an ordered list, so moving, adding or dropping a field fails
        // here.
        QCOMPARE(hometest::formKeys(push),
                 (QStringList{"type", "body", "title", "user", "data", "fromUser", "with_img", "code"}));
        QCOMPARE(push.formValue(QStringLiteral("body")), QStringLiteral("متابعة جديدة"));
        // The user field names who is told, the followed account 1002, while data carries the
        // follower, 1001.
        QCOMPARE(push.formValue(QStringLiteral("user")), QStringLiteral("1002"));
        QCOMPARE(push.formValue(QStringLiteral("data")), QStringLiteral("1001"));

        // Unfollowing leaves the bell as it is.
        bell->click();
        QTRY_VERIFY(page->isBellOn());
        follow->click();
        QTRY_VERIFY(!page->isFollowing());
        QCOMPARE(page->followerCount(), followers);
        QVERIFY(page->isBellOn());
        QCOMPARE(world.server().requestsTo(kFollowPath).last().formValue(QStringLiteral("type_op")), QStringLiteral("remove"));
        // Unfollowing takes the earlier notification back through its own path. Its form has the
        // same fields in the same order as the push, but without code.
        QTRY_COMPARE(int(world.server().requestsTo(kWithdrawPath).size()), 1);
        const RecordedRequest withdrawal = world.server().requestsTo(kWithdrawPath).last();
        QCOMPARE(hometest::formKeys(withdrawal), (QStringList{"type", "body", "title", "user", "data", "fromUser", "with_img"}));
        QCOMPARE(withdrawal.formValue(QStringLiteral("user")), QStringLiteral("1002"));
        // Still the one push from the follow: neither the second press of the bell nor the
        // unfollow has added another.
        QCOMPARE(int(world.server().requestsTo(kPushPath).size()), 1);
    }

    void refusedAnswerChangesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("follow") << kFollowPath;
        QTest::newRow("bell") << kBellPath;
    }

    // The page must not show a follow or a bell as done before the server has agreed, and after a
    // refusal it must look as it did before the press.
    void refusedAnswerChangesNothing()
    {
        QFETCH(QString, path);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(page->postCount(), kSamplePosts);
        const int followers = page->followerCount();
        world.server().setFault(path, Fault{.status = 500, .body = R"({"error":true})", .times = 1});
        const QString button = path == kFollowPath ? QStringLiteral("profileFollow") : QStringLiteral("profileBell");
        // The follow control is a QPushButton and the bell a QToolButton, so the lookup uses their
        // common base class.
        page->findChild<QAbstractButton*>(button)->click();
        // The running flag has to be set within the click. The wait below would otherwise succeed
        // at once, before the request had even begun.
        QVERIFY(path == kFollowPath ? page->isFollowRunning() : page->isBellRunning());
        QTRY_VERIFY(!page->isFollowRunning() && !page->isBellRunning());
        // The fault covers one request only, so an automatic second try could have succeeded.
        // Exactly one request shows that none was made.
        QCOMPARE(int(world.server().requestsTo(path).size()), 1);
        QVERIFY(!page->isFollowing());
        QVERIFY(!page->isBellOn());
        QCOMPARE(page->followerCount(), followers);
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("profileFollow"))->text(), QStringLiteral("متابعة"));
        // The push to the other user depends on the follow being accepted, so a refused one must
        // not notify anybody.
        QVERIFY(world.server().requestsTo(kPushPath).isEmpty());
    }

    void pressesIgnoredWhileRunning_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("button");
        QTest::newRow("follow") << kFollowPath << "profileFollow";
        QTest::newRow("bell") << kBellPath << "profileBell";
    }

    void pressesIgnoredWhileRunning()
    {
        QFETCH(QString, path);
        QFETCH(QString, button);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(page->postCount(), kSamplePosts);
        const int followers = page->followerCount();
        // Only a delay is set, so the usual answer comes, 300 ms late. That keeps the first
        // request open while the next two presses arrive.
        world.server().setFault(path, Fault{.delayMs = 300, .times = 1});
        auto* pressed = page->findChild<QAbstractButton*>(button);
        pressed->click();
        pressed->click();
        pressed->click();
        QTRY_VERIFY(path == kFollowPath ? page->isFollowing() : page->isBellOn());
        QCOMPARE(int(world.server().requestsTo(path).size()), 1);
        // Three presses on follow raise the count by one, not three, and presses on the bell leave
        // it alone.
        QCOMPARE(page->followerCount(), followers + (path == kFollowPath ? 1 : 0));
    }

    // Counts that cannot be read show as dashes, never as 0, with a line
    // saying why in the reader's words and a retry; nothing reads them again
    // by itself, and the retry, once the server answers, shows them.
    void countsFailure_data()
    {
        // These faults set no number of times, as the failure has to last until the test clears it
        // before pressing retry.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("words");
        QTest::newRow("session ended") << Fault{.status = 401, .body = R"({"error":"token expired"})"}
                                       << QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
        // The two characters around 500 are the Unicode left-to-right isolate and its closing
        // mark, which keep the digits in place within the right-to-left sentence. They are part of
        // the text compared.
        QTest::newRow("server error")
            << Fault{.status = 500}
            << QStringLiteral("تعذر الاتصال بالخادم (رمز ") + QChar(0x2066) + QStringLiteral("500") + QChar(0x2069)
                   + QStringLiteral(")");
        // The counts inside are fine, but they come wrapped in a list where a single object is
        // expected, so the whole answer is treated as unreadable.
        QTest::newRow("a list") << Fault{.status = 200, .body = R"([{"post":"3","followers":"7","following":"2"}])"}
                                << QStringLiteral("تعذرت قراءة رد الخادم");
        // One bad count spoils the whole answer: followers could be read as 7, yet all three
        // labels are expected to show dashes.
        QTest::newRow("counts not numbers") << Fault{.status = 200, .body = R"({"post":"three","followers":"7"})"}
                                            << QStringLiteral("تعذرت قراءة رد الخادم");
    }

    void countsFailure()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, words);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        world.server().setFault(kTotalPath, fault);
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        const QStringList countNames{QStringLiteral("profilePostCount"), QStringLiteral("profileFollowerCount"),
                                     QStringLiteral("profileFollowingCount")};
        // Looks the labels up at each call, so the same helper serves before and after the retry.
        const auto shownCounts = [page, &countNames] {
            QStringList texts;
            for (const QString& name : countNames)
                texts << page->findChild<QLabel*>(name)->text();
            return texts;
        };
        auto* notice = page->findChild<RefreshNotice*>(QStringLiteral("profileCountsFailure"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->messageLabel()->text(), words);
        QVERIFY(notice->retryButton()->isVisible());
        QCOMPARE(shownCounts(), QStringList(3, QStringLiteral("—")));
        // Two seconds are allowed for an automatic second read, which must not come.
        QTest::qWait(2000);
        QCOMPARE(world.server().requestsTo(kTotalPath).size(), 1);

        // The fault has to go before the press, or the retry would meet the same failure.
        world.server().clearFaults();
        QTest::mouseClick(notice->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->postCount(), kSamplePosts);
        QCOMPARE(world.server().requestsTo(kTotalPath).size(), 2);
        QVERIFY(!notice->isVisible());
        QCOMPARE(shownCounts().value(0), QString::number(kSamplePosts));
        // The retry must replace the dashes in all three labels, not only in the post count.
        QVERIFY(!shownCounts().contains(QStringLiteral("—")));
    }

    // The value is put into the JSON as it stands, so the inner quotes matter: the first row is a
    // real JSON null, the second the text "null". Both mean not following.
    void notificationValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("following");
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("text null") << QByteArray("\"null\"") << false;
        QTest::newRow("one") << QByteArray("\"1\"") << true;
    }

    void notificationValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, following);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        // For the last row the body ends in "notification":"1"}. The counts are sent as text too,
        // and the page must turn them into numbers.
        world.server().setFault(kTotalPath, Fault{.status = 200,
                                                  .body = R"({"post":"3","followers":"7","following":"2","notification":)"
                                                          + value + "}"});
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(page->followerCount(), 7);
        QCOMPARE(page->postCount(), 3);
        QCOMPARE(page->followingCount(), 2);
        QCOMPARE(page->isFollowing(), following);
        // The one notification field sets both states on loading: with "1" the page shows the user
        // as followed and the bell as on, otherwise neither.
        QCOMPARE(page->isBellOn(), following);
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("profileFollow"))->text(),
                 following ? QStringLiteral("متابع") : QStringLiteral("متابعة"));
        QCOMPARE(page->findChild<QToolButton*>(QStringLiteral("profileBell"))->property("active").toBool(), following);
    }

    void othersSendNothing_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("guest") << "guest";
        QTest::newRow("teacher") << "staff";
    }

    // Guests and teachers see the follow button, but pressing it only tells them to sign in and
    // sends no request.
    void othersSendNothing()
    {
        QFETCH(QString, role);
        hometest::World world(role);
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* page = openProfile(world, QStringLiteral("1002"));
        QTRY_COMPARE(page->postCount(), kSamplePosts);
        page->findChild<QPushButton*>(QStringLiteral("profileFollow"))->click();
        QCOMPARE(shownMessage(page), QStringLiteral("سجل الدخول اولاً !"));
        // Called directly because the bell is disabled for these accounts and a click would not
        // reach it. The method itself has to refuse as well.
        page->do_Follow_Noti();
        QVERIFY(!page->findChild<QToolButton*>(QStringLiteral("profileBell"))->isEnabled());
        QCoreApplication::processEvents();
        QVERIFY(world.server().requestsTo(kFollowPath).isEmpty());
        QVERIFY(world.server().requestsTo(kBellPath).isEmpty());
        QVERIFY(!page->isFollowing());
    }

    void deleteOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        // Status 0 with an empty body leaves the server's usual answer in place, and the fault
        // then only adds its delay.
        QTest::newRow("deleted") << 0 << QByteArray() << true << "تم الحذف المنشور بنجاح";
        // An error reported with status 200 keeps the post and shows no message at all, hence the
        // empty expected text.
        QTest::newRow("error true") << 200 << QByteArray(R"({"error":true})") << false << QString();
        QTest::newRow("status 500") << 500 << QByteArray("{}") << false << "تاكد من الاتصال بالانترنيت";
        // Taken with an answer nobody can read: the post may be deleted.
        QTest::newRow("not json") << 200 << QByteArray("<html>") << false
                                  << net::unknownText(net::apiAddress(QStringLiteral("API/Post/Post_Delete")), true);
    }

    // Only a confirmed deletion may take the card off the page. In the other outcomes all eight
    // cards stay, though the dialog closes and the menus come back in every case.
    void deleteOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, removed);
        QFETCH(QString, message);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        ProfileUser* page = openProfile(world, QStringLiteral("1001"));
        QTRY_COMPARE(int(madeCards(page).size()), kSamplePosts);
        // Post 299 has no pictures.
        QWidget* card = cardOf(page, QStringLiteral("299"));
        QVERIFY(card);
        auto* action = card->findChild<QAction*>(QStringLiteral("profilePostAction"));
        QCOMPARE(action->text(), QStringLiteral("حذف"));
        action->trigger();
        OverlayDialog* dialog = openDialog(page, QStringLiteral("confirmationDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel*>() != nullptr);
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        QCOMPARE(confirm->text(), QStringLiteral("حذف"));

        // The delay holds the request open long enough for the checks of the busy state right
        // after the click.
        Fault fault{.status = status, .body = body, .delayMs = 300, .times = 1};
        world.server().setFault(kDeletePath, fault);
        QTest::mouseClick(confirm, Qt::LeftButton);
        // While it runs, every card shows the loading dots instead of its menu.
        QVERIFY(page->isBusy());
        const QList<QWidget*> cards = madeCards(page);
        QCOMPARE(int(cards.size()), kSamplePosts);
        for (QWidget* each : cards) {
            // The busy state covers the whole page, so cards of posts that are not being deleted
            // lose their menus too and no second deletion can be started from them.
            QVERIFY(each->findChild<QWidget*>(QStringLiteral("profilePostBusy")));
            QVERIFY(!each->findChild<QToolButton*>(QStringLiteral("profilePostMenu")));
        }

        QTRY_VERIFY(!page->isBusy());
        // The confirmation closes after a failure as well as after a success, so its closing says
        // nothing about the outcome.
        QTRY_VERIFY(!openDialog(page, QStringLiteral("confirmationDialog")));
        const RecordedRequest sent = world.server().requestsTo(kDeletePath).last();
        QCOMPARE(sent.formValue(QStringLiteral("post_id")), QStringLiteral("299"));
        QCOMPARE(sent.formValue(QStringLiteral("user")), QStringLiteral("1001"));
        // A post without pictures sends the text "Null" with a capital N, unlike the small "null"
        // used for the missing profile picture.
        QCOMPARE(sent.formValue(QStringLiteral("img")), QStringLiteral("Null"));
        QCOMPARE(shownMessage(page), message);
        // The card must be missing exactly when the row expects a removal. For the deleted row
        // both sides are true and seven cards are left; for the others both are false and eight
        // remain.
        QCOMPARE(cardOf(page, QStringLiteral("299")) == nullptr, removed);
        QCOMPARE(int(madeCards(page).size()),
                 kSamplePosts - (removed ? 1 : 0));
        for (QWidget* each : madeCards(page))
            QVERIFY(each->findChild<QToolButton*>(QStringLiteral("profilePostMenu")));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included here after it, or the program would not link.
VELMORA_TEST_MAIN(TestProfile)
#include "tst_profile.moc"
