// The social feed and the post details page against the local school server:
// the feed's four states, its sliding bar, pull to refresh and paging, the
// requests of a student and of a guest, the lazy list of a long feed; the
// details page's like button, its picture grid and its doors.

#include "../home/HomeTestSupport.h"

#include "Providers/Notifications_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/ProviderTimings.h"
#include "Providers/ScrollController.h"
#include "Screen/Posts/LikeRequest.h"
#include "Screen/Posts/PostCard.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Posts/Posts_Show.h"
#include "Services/FormWidget/CustomSlidingAppBar.h"
#include "Screen/Posts/PostItem.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "Widget/EmptyPage.h"
#include "Widget/LoadingStrip.h"
#include "Widget/LottieWidget.h"
#include "Widget/NoMoreData.h"
#include "Widget/PullToRefresh.h"
#include "TestMain.h"
#include "localization/Languages.h"
#include "Widget/StudentFabMenu.h"
#include "UI/Design/FloatingRoom.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <numeric>

namespace postsfeed_test {

// The faults and the request counts both use this constant, so the request that a test delays or
// replaces is the same one it counts.
const QString kPostsPath = QStringLiteral("API/Post/Post_Show.php");
const QString kCountPath = QStringLiteral("API/Notification/Notification_Count.php");

// The requests for page `page` of the feed (0 is the first page).
int pageRequests(SchoolServer& server, int page)
{
    // Compares the _page value as text and counts what the server has recorded since the world was
    // made. The numbers therefore add up within a test: one first load and one refresh give 2 for
    // page 0.
    const QList<RecordedRequest> requests = server.requestsTo(kPostsPath);
    return int(std::count_if(requests.cbegin(), requests.cend(), [page](const RecordedRequest& request) {
        return request.queryValue(QStringLiteral("_page")) == QString::number(page);
    }));
}

// count posts, newest first, ids from count down; every third has pictures.
QByteArray rowsBody(int count)
{
    // With count 2000, row 0 has id 2000 and row 1999 has id 1; rows 0, 3, 6 and so on carry one
    // picture. Served through a fault, the whole list arrives as a single first page, so a test
    // gets a long feed without paging through it.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(count - i);
        rows.push_back({{"id", id},
                        {"post_id", id},
                        {"post_title", "منشور رقم " + id + " عن نشاطات المدرسة هذا الاسبوع"},
                        {"post_date", "2025-12-01 07:30:00"},
                        {"post_dateupdate", nullptr},
                        {"user", "0"},
                        {"fullname", "مدرسة فيلمورا"},
                        {"username", "school"},
                        {"image1", nullptr},
                        {"img", i % 3 == 0 ? "post-1.jpg" : ""},
                        {"hashtag", ""},
                        {"total_likes", "0"},
                        {"total_comments", "0"},
                        {"like", nullptr}});
    }
    return json::dump(rows);
}

// Offsets of this bar are in the coordinates of the list's content, the same ones the cards' y()
// uses, so the two can be compared directly.
QScrollBar* listBar(Posts_Show* feed)
{
    return feed->listArea()->verticalScrollBar();
}

// The first page is on screen as cards.
bool waitForRows(Posts_Show* feed, int rows)
{
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    // The row count must match exactly, so after a refresh this holds only when 40 rows have
    // become 20 again. A maximum above 0 shows that the list has been laid out and is taller than
    // the viewport, which the tests need as they scroll right after this. After 10 seconds it
    // returns false and does not fail the test itself, so callers wrap it in QVERIFY.
    return QTest::qWaitFor([&] {
        return !provider.isFirstLoadRunning() && provider.size() == rows && feed->listArea()->isVisible()
            && !feed->builtRows().isEmpty() && listBar(feed)->maximum() > 0;
    }, 10000);
}

// The cards that exist and are shown, top to bottom.
QList<PostCard*> cardsOf(Posts_Show* feed)
{
    QList<PostCard*> cards;
    for (PostCard* card : feed->findChildren<PostCard*>()) {
        // Hidden cards are left out, since a card that is not in use shows no row.
        if (card->isVisible())
            cards.append(card);
    }
    // findChildren does not return cards by position, and a reused card may have moved anywhere,
    // so the order on screen has to come from y().
    std::sort(cards.begin(), cards.end(), [](PostCard* a, PostCard* b) { return a->y() < b->y(); });
    return cards;
}

QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    // The answer is an empty string when there is no message host, when no bar is showing and when
    // the bar has no such label. Tests read an empty result as no message shown.
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// The like requests in the order they were sent: "add" or "remove".
QStringList likeRequests(SchoolServer& server)
{
    QStringList sent;
    // Requests to other paths are passed over, so a test can compare the whole sequence, such as
    // add, remove, add, without knowing what else the page asked for.
    for (const RecordedRequest& request : server.requests()) {
        if (request.path == LikeRequest::addPath())
            sent.append(QStringLiteral("add"));
        else if (request.path == LikeRequest::removePath())
            sent.append(QStringLiteral("remove"));
    }
    return sent;
}

// The default like is the text "null", which is also what argsFor() makes of a row without a like.
// The other values come back in the checks: post 299, author 1003, 7 likes and 3 comments.
Posts_Details::Args detailsArgs(const QStringList& images, const QString& like = QStringLiteral("null"))
{
    Posts_Details::Args args;
    args.images = images;
    args.postId = QStringLiteral("299");
    args.author = QStringLiteral("1003");
    args.totalLikes = QStringLiteral("7");
    args.totalComments = QStringLiteral("3");
    args.like = like;
    args.text = QStringLiteral("مسابقة القراءة الشهرية لطلاب المرحلة الابتدائية");
    args.date = QStringLiteral("2025-12-09 16:00:00");
    return args;
}

// count posts of every kind, ids from count down: short and long texts in
// Arabic and English, none, one or three pictures, hashtags on some, every
// other one liked by student 1001, every seventh written by that student.
QByteArray mixedRowsBody(int count)
{
    // Each feature repeats at its own interval (2, 3, 4, 5, 7 or 9 rows), so neighbours differ and
    // a part left over from a card's earlier row stands out. Row 0 has a short text, one picture,
    // hashtags, 5 likes and student 1001 as author; row 1 has a long English text, three pictures,
    // no hashtags, no likes and one comment.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(count - i);
        // The id is part of the text, so two rows never share a title and a card that still shows
        // an earlier post cannot pass by chance.
        const std::string text = i % 4 == 0 ? "قصير " + id
            : i % 4 == 1                    ? "School week " + id + ": trips, clubs and reading hours for everyone"
                                            : "منشور رقم " + id + " عن نشاطات المدرسة هذا الاسبوع وما بعده";
        rows.push_back({{"id", id},
                        {"post_id", id},
                        {"post_title", text},
                        {"post_date", "2025-12-01 07:30:00"},
                        {"post_dateupdate", nullptr},
                        {"user", i % 7 == 0 ? "1001" : "0"},
                        {"fullname", "مدرسة فيلمورا"},
                        {"username", "school"},
                        {"image1", nullptr},
                        {"img", i % 3 == 0 ? "post-1.jpg" : i % 3 == 1 ? "a-" + id + ".jpg,b.jpg,c.jpg" : ""},
                        {"hashtag", i % 5 == 0 ? "رياضة, مدرسة" : ""},
                        {"total_likes", i % 2 == 0 ? "5" : "0"},
                        {"total_comments", std::to_string(i % 9)},
                        {"like", i % 2 == 0 ? Json("1001") : Json()}});
    }
    return json::dump(rows);
}

// What a card shows that does not belong to its row; empty when it shows its
// row and nothing else (the pieces it let go are deleted first).
QString mismatchOf(PostCard* card, const Post_Provider& provider)
{
    // Objects given to deleteLater stay children of the card until their deletion event is
    // delivered. Without this flush findChildren would still return them and they would count as
    // shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const Json row = provider.itemAt(card->row());
    const QString where = QStringLiteral("row %1: ").arg(card->row());
    const QString title = json::field(row, "post_title", QString());
    auto* shortText = card->findChild<QLabel*>(QStringLiteral("postShortText"));
    auto* longText = card->findChild<ExpandableText*>();
    // isVisibleTo asks whether the piece would show if the card did, so the answer does not depend
    // on the window or on the card's own state. A card may keep the label of the other kind hidden
    // for later use, so existing is not the same as being shown.
    const bool shortShown = shortText && shortText->isVisibleTo(card);
    const bool longShown = longText && longText->isVisibleTo(card);
    // Exactly one of the two text widgets may show. The short label only has to contain the title,
    // as its text may hold more than that; the long one must equal it.
    if (post::isShortText(title)) {
        if (!shortShown || longShown || !shortText->text().contains(title))
            return where + QStringLiteral("short text");
    } else {
        if (!longShown || shortShown || longText->text() != title)
            return where + QStringLiteral("long text");
        // Whether a text is open belongs to the row and is kept in the provider. A card that takes
        // over a row has to follow that flag and not the state it had before.
        if (longText->isExpanded() != provider.isSelected(card->row()))
            return where + QStringLiteral("expanded state");
    }
    const bool liked = post::isLiked(row);
    // The counter never shows less than the viewer's own like: a liked row whose total is 0 must
    // show 1, a liked row with 5 shows 5, and a row without likes or a like of one's own shows 0.
    if (card->likeButton()->isLiked() != liked
        || card->likeButton()->count() != std::max(liked ? 1 : 0, post::likeCount(row)))
        return where + QStringLiteral("like");
    const QStringList images = post::images(row);
    QList<CachedNetworkImage*> tiles;
    for (QWidget* tile : card->findChildren<QWidget*>(QStringLiteral("postTile"))) {
        // Only tiles in use are collected, as a card may keep hidden ones from a row with more
        // pictures. Their number is checked against the grid and not against the pictures: a post
        // with seven has six tiles.
        if (tile->isVisibleTo(card))
            tiles.append(tile->findChild<CachedNetworkImage*>());
    }
    if (tiles.size() != post::gridFor(int(images.size())).tiles)
        return where + QStringLiteral("%1 pictures").arg(tiles.size());
    for (CachedNetworkImage* tile : std::as_const(tiles)) {
        // The property says which picture a tile stands for, so the order in which the tiles were
        // found does not matter. An index past the end gives an empty name through value(), which
        // makes the addresses differ and is reported as a mismatch.
        const int index = tile->parentWidget()->property("tileIndex").toInt();
        if (tile->url() != post::imageUrl(row, images.value(index)))
            return where + QStringLiteral("picture %1").arg(index);
    }
    int chips = 0;
    for (QWidget* chip : card->findChildren<QWidget*>(QStringLiteral("postHashtag")))
        chips += chip->isVisibleTo(card) ? 1 : 0;
    if (chips != post::hashtags(row).size())
        return where + QStringLiteral("hashtags");
    const QList<QAction*> menu = card->findChildren<QAction*>(QStringLiteral("postMenuAction"));
    // One action and no more: a second would be left from an earlier row. Its data must be
    // "delete" on the viewer's own post and "report" on another's, so a reused card must not keep
    // the earlier choice.
    if (menu.size() != 1 || menu.first()->data().toString() != (post::isOwnPost(row) ? "delete" : "report"))
        return where + QStringLiteral("menu");
    if (card->findChild<QToolButton*>(QStringLiteral("postComments"))->text()
        != bidi::isolateLtr(json::field(row, "total_comments", QString())))
        return where + QStringLiteral("comments");
    return {};
}

// Every shown card shows its row.
bool cardsShowTheirRows(Posts_Show* feed, QString* mismatch)
{
    const Post_Provider& provider = ProviderList::get<Post_Provider>();
    // Stops at the first card that is wrong and leaves its description in mismatch. After a full
    // pass over the cards mismatch is empty; with no card shown the result is true and mismatch
    // keeps what it held.
    for (PostCard* card : cardsOf(feed)) {
        *mismatch = mismatchOf(card, provider);
        if (!mismatch->isEmpty())
            return false;
    }
    return true;
}

// Keeps count of the cards ever made under a feed.
struct CardCount {
    // The cards seen and not yet destroyed, known by address. A destroyed card has to leave the
    // set, because a new one may be given the same address and would then not be counted.
    QSet<QObject*> alive;
    // Only ever grows; a card that is reused for another row does not add to it.
    int made = 0;
    // The connections go with the count.
    QObject context;
    // Counts what exists at the moment of the call, so a card made and destroyed between two calls
    // is missed. The tests call it after every scroll step for this reason.
    void look(Posts_Show* feed)
    {
        for (PostCard* card : feed->findChildren<PostCard*>()) {
            if (alive.contains(card))
                continue;
            alive.insert(card);
            ++made;
            // The handler holds a pointer to this object, so it must not outlive it. The context
            // member is declared last and so is destroyed first, which cuts the connections before
            // the set goes.
            QObject::connect(card, &QObject::destroyed, &context, [this, card] { alive.remove(card); });
        }
    }
};

// The rows a feed's cards show from where it is down to its end, a
// screenful at a time, each once and in order; mismatch names a card that
// shows another row's post, or rows shown out of order.
QList<int> rowsDownToEnd(Posts_Show* feed, QString* mismatch)
{
    QList<int> seen;
    QScrollBar* bar = listBar(feed);
    // One viewport height per step, so no part of the list is jumped over between two looks.
    const int page = feed->listArea()->viewport()->height();
    // The limit ends the walk if the bar never reaches its maximum. The rows found so far are
    // returned then, and the caller's comparison with the full list fails.
    for (int step = 0; step < 400; ++step) {
        if (!cardsShowTheirRows(feed, mismatch))
            return seen;
        const QList<PostCard*> cards = cardsOf(feed);
        for (qsizetype i = 1; i < cards.size(); ++i) {
            // Within one screen the rows must follow each other without a gap or a repeat. Both
            // rows are named in the message, as in "row 9 after row 7".
            if (cards.at(i)->row() != cards.at(i - 1)->row() + 1) {
                *mismatch = QStringLiteral("row %1 after row %2").arg(cards.at(i)->row()).arg(cards.at(i - 1)->row());
                return seen;
            }
        }
        for (PostCard* card : cards) {
            // Cards that were also on the previous screen are skipped: after 7, a screen with rows
            // 6, 7, 8 and 9 adds 8 and 9. A row missing between two screens is not reported here
            // but shows up as a gap in the returned list.
            if (seen.isEmpty() || card->row() > seen.last())
                seen.append(card->row());
        }
        // Tested after the rows of this position have been taken, so the last screen is part of
        // the result. A step past the end is cut to the maximum by the scroll bar itself.
        if (bar->value() == bar->maximum())
            break;
        bar->setValue(bar->value() + page);
    }
    return seen;
}

// The tests share a pattern: start() makes the world, faults and data come next, and the page is
// shown last because that sends its first request. The provider lives outside the feed widgets, so
// a test can delete a feed or lay a second one over it and look at what the provider keeps.
class TestPostsFeed : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void placeholdersWhileFirstLoad();
    void emptyFeedCanBeRefreshed();
    void rowsThenStripThenEndBanner();
    void lastCardScrollsClearOfTheRoundButton();
    void barFollowsNearTop_data();
    void barFollowsNearTop();
    void refreshThenScrollAsksSecondPageAgain();
    void leavingAndComingBackStartsAtFirstPage();
    void controllerHandedBackWhenShownAgain();
    void viewerDecidesRequestAndHearts_data();
    void viewerDecidesRequestAndHearts();
    void longFeedBuildsOnlyCardsNearViewport();
    void expandedTextMovesTheCardsBelow();
    void scrollingFarReusesAFewCards();
    void reboundCardsShowOnlyTheirNewRow();
    void removedRowsCardShowsTheRowThatTookItsPlace();
    void secondFeedOverChangedRowsShowsTheNewRows();

    void detailsArgsFromRow_data();
    void detailsArgsFromRow();
    void detailsLikeUnlikeLike();
    void detailsGuestTapChangesNothing();
    void detailsFailedLikeTurnsBack();
    void detailsGrid_data();
    void detailsGrid();
    void detailsDoors();
    void detailsByName();

private:
    // Returns false and does not check by itself, because a failed QVERIFY in a helper would leave
    // only the helper. Each test has to write QVERIFY(start(...)) to stop when the world is not
    // ready.
    bool start(const QString& role, const QString& language = QStringLiteral("ar"));
    // The feed as a page of its own in the window, so that it can go.
    Posts_Show* showFeed();

    // Owns the server, the window and the navigator of the running test. Feeds from showFeed() are
    // children of that window and go with it unless a test deletes them sooner.
    std::unique_ptr<hometest::World> m_world;
};

bool TestPostsFeed::start(const QString& role, const QString& language)
{
    m_world = std::make_unique<hometest::World>(role, language, QSize(900, 720));
    if (!m_world->ready)
        qWarning("%s", qPrintable(m_world->error));
    return m_world->ready;
}

Posts_Show* TestPostsFeed::showFeed()
{
    // The feed goes straight into the window and not through the navigator, which would have a say
    // in its lifetime. raise() puts it above a feed that is already there, as the test with two
    // feeds needs.
    auto* feed = new Posts_Show(m_world->window.get());
    feed->setGeometry(m_world->window->rect());
    m_world->window->show();
    feed->show();
    feed->raise();
    return feed;
}

void TestPostsFeed::cleanup()
{
    // detailsDoors() registers makers that write into its own local variables. They must not stay
    // registered when that function has ended, and doing this here covers a test that stopped half
    // way. The other tests pass through here as well, without having registered either name.
    screens::unregisterScreen(QStringLiteral("Comments"));
    screens::unregisterScreen(QStringLiteral("LikesShowUsers"));
    m_world.reset();
}

void TestPostsFeed::placeholdersWhileFirstLoad()
{
    QVERIFY(start(QStringLiteral("guest")));
    m_world->server().setFault(kPostsPath, Fault{.delayMs = 1500, .times = 1});
    Posts_Show* feed = showFeed();
    auto* states = feed->findChild<QStackedWidget*>();
    QVERIFY(states);
    auto* placeholders = feed->findChild<QScrollArea*>(QStringLiteral("postsPlaceholders"));
    QVERIFY(placeholders);
    QCOMPARE(states->currentWidget(), placeholders);

    // Six stand-ins at 60 %, each with the icon, the dashes, the dots and the
    // 300-high card; nothing to pull there.
    const QList<QWidget*> cards = placeholders->findChildren<QWidget*>(QStringLiteral("postPlaceholder"));
    QCOMPARE(cards.size(), Posts_Show::kPlaceholderCount);
    for (QWidget* card : cards) {
        auto* avatar = card->findChild<QLabel*>(QStringLiteral("postPlaceholderAvatar"));
        QVERIFY(avatar && !avatar->pixmap().isNull());
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("postPlaceholderName"))->text(), QStringLiteral("-----------"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("postPlaceholderTime"))->text(), QStringLiteral("..."));
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("postPlaceholderPicture"))->height(), 300);
    }
    // The fading effect sits on the viewport, so it covers what is inside the viewport. The bar is
    // a child of the scroll area itself, next to the viewport, and so keeps its full strength; the
    // checks below hold it to that place.
    auto* faded = qobject_cast<QGraphicsOpacityEffect*>(placeholders->viewport()->graphicsEffect());
    QVERIFY(faded);
    QCOMPARE(faded->opacity(), Posts_Show::kPlaceholderOpacity);
    // The bar above them is not faded.
    QVERIFY(feed->appBar()->isVisible() && !feed->appBar()->graphicsEffect());
    QVERIFY(!placeholders->viewport()->isAncestorOf(feed->appBar()));
    QCOMPARE(feed->appBar()->parentWidget(), placeholders);
    QVERIFY(!placeholders->findChild<PullToRefresh*>());
    QCOMPARE(feed->pullToRefresh()->parent(), feed->listArea());
    QVERIFY(feed->findChildren<PostCard*>().isEmpty());

    // The answer comes: the list takes their place.
    QVERIFY(waitForRows(feed, 20));
    // The list area is not a page of the stack itself; its parent is, so that is what must be
    // current now.
    QCOMPARE(states->currentWidget(), feed->listArea()->parentWidget());
}

void TestPostsFeed::emptyFeedCanBeRefreshed()
{
    QVERIFY(start(QStringLiteral("guest")));
    // Emptied before the feed is shown, so its first answer already has no rows.
    m_world->school().data().value("posts") = Json::array();
    Posts_Show* feed = showFeed();
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning());

    auto* empty = feed->findChild<QWidget*>(QStringLiteral("postsEmpty"));
    QVERIFY(empty);
    QTRY_VERIFY(empty->isVisible());
    auto* text = empty->findChild<QLabel*>(QStringLiteral("postsEmptyText"));
    QCOMPARE(text->text(), QStringLiteral("لم يتم نشر شي جديد"));
    auto* animation = empty->findChild<LottieWidget*>(QStringLiteral("postsEmptyAnimation"));
    // More than one frame, so a file that loads as a single still picture does not pass as an
    // animation.
    QVERIFY(animation && animation->isValid() && animation->frameCount() > 1);
    QVERIFY(animation->isVisible());
    // The text stands above the animation, both in the middle.
    QVERIFY(text->mapTo(feed, QPoint(0, text->height())).y() <= animation->mapTo(feed, QPoint(0, 0)).y());
    // The animation's centre is mapped into the feed and may be up to 20 pixels off the middle,
    // which in a window 900 wide means between 430 and 470.
    QVERIFY(std::abs(animation->mapTo(feed, animation->rect().center()).x() - feed->width() / 2) < 20);
    QVERIFY(feed->findChildren<PostCard*>().isEmpty());

    // Pulled: the first page is asked again, and the ring goes at once.
    QCOMPARE(pageRequests(m_world->server(), 0), 1);
    // The spy has to exist before the pull, because refreshFinished is sent while trigger() is
    // still running. The count is read straight after, without returning to the event loop.
    QSignalSpy finished(feed->pullToRefresh(), &PullToRefresh::refreshFinished);
    feed->pullToRefresh()->trigger();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!feed->pullToRefresh()->isRefreshing());
    // The ring is gone before the new request has been answered, so the request is awaited on its
    // own. One more request makes two, the first being the initial load.
    QTRY_COMPARE(pageRequests(m_world->server(), 0), 2);
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_VERIFY(empty->isVisible());
}

// Before: at 500 pixels the round button docked on the bottom bar covered
// the last post's tags, with no room to scroll them clear.
void TestPostsFeed::lastCardScrollsClearOfTheRoundButton()
{
    QVERIFY(start(QStringLiteral("guest")));
    // Three posts: every card is built, the last one among them.
    Json& posts = m_world->server().data().value("posts");
    Json three = Json::array();
    // Takes at most three posts and stops earlier if the sample has fewer, so no index runs past
    // its end.
    for (std::size_t i = 0; i < 3 && i < posts.size(); ++i)
        three.push_back(posts[i]);
    posts = three;
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 3));
    QTRY_COMPARE(cardsOf(feed).size(), 3);
    auto* area = feed->findChild<QScrollArea*>(QStringLiteral("postsListArea"));
    QVERIFY(area && area->widget());
    // The round button as a narrow shell docks it: half of it over the
    // foot of the feed.
    auto* button = new RoundFab(feed);
    // The top edge is half a button above the feed's lower edge, so the upper half covers the feed
    // and the lower half reaches past it.
    button->move((feed->width() - RoundFab::kSize) / 2, feed->height() - RoundFab::kSize / 2);
    button->show();
    // Asks for the room to be worked out again now that the button is in place. The value is
    // polled next, since the scroll area may take it over later.
    floating_room::update(feed->window());
    QTRY_VERIFY(floating_room::roomOf(area) >= RoundFab::kSize / 2);
    const QList<PostCard*> cards = cardsOf(feed);
    QVERIFY(!cards.isEmpty());
    int lastBottom = 0;
    // Bottoms are mapped into the scrolled content and the largest one kept, so the result depends
    // neither on the order of the cards nor on the scroll position.
    for (PostCard* card : cards)
        lastBottom = std::max(lastBottom, card->mapTo(area->widget(), QPoint(0, card->height())).y());
    // Scrolled fully down, the content's lower edge meets the viewport's, so what lies between the
    // last card and that edge is the space that can be brought under the button. It has to be at
    // least the half of the button that covers the feed.
    QVERIFY2(area->widget()->height() - lastBottom >= RoundFab::kSize / 2,
             qPrintable(QStringLiteral("%1 below the last card").arg(area->widget()->height() - lastBottom)));
}

void TestPostsFeed::rowsThenStripThenEndBanner()
{
    QVERIFY(start(QStringLiteral("guest")));
    // Ten minutes for the end banner, so that it cannot time out before the last check looks for
    // it.
    ProviderTimings::current().endOfListBannerMs = 600000;
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    Post_Provider& provider = ProviderList::get<Post_Provider>();

    // The first card starts below the bar, and the rows come in order.
    const QList<PostCard*> cards = cardsOf(feed);
    QVERIFY(!cards.isEmpty());
    QCOMPARE(cards.first()->row(), 0);
    QVERIFY(cards.first()->mapTo(feed, QPoint(0, 0)).y() >= Posts_Show::kBarHeight);
    for (qsizetype i = 1; i < cards.size(); ++i) {
        QCOMPARE(cards.at(i)->row(), cards.at(i - 1)->row() + 1);
        // bottom() is the last pixel line inside a card, so >= lets cards touch but not lie over
        // each other by more than that line.
        QVERIFY(cards.at(i)->y() >= cards.at(i - 1)->geometry().bottom());
    }
    auto* strip = feed->findChild<LoadingStrip*>();
    // The strip exists from the start and is hidden, while the end banner is not made until it is
    // needed. That is why the two are checked in different ways.
    QVERIFY(strip && !strip->isVisible());
    QVERIFY(!feed->findChild<NoMoreData*>());

    // A further page on its way: the strip under the list.
    m_world->server().setFault(kPostsPath, Fault{.delayMs = 400, .times = 1});
    QScrollBar* bar = listBar(feed);
    // Jumping to the end is what asks for the next page. The fault was set after the first page
    // had arrived, so its 400 ms fall on the second one and give the strip time to be seen.
    bar->setValue(bar->maximum());
    QTRY_VERIFY(strip->isVisible());
    // The strip must begin at or below the lower edge of the list area: it takes its place under
    // the list and does not cover the last card.
    QVERIFY(strip->mapTo(feed, QPoint(0, 0)).y() >= feed->listArea()->mapTo(feed, QPoint(0, feed->listArea()->height())).y());
    // A second full page is added to the first, 20 + 20, and does not replace it.
    QTRY_COMPARE(int(provider.size()), 40);
    QTRY_VERIFY(!strip->isVisible());
    QVERIFY(!feed->findChild<NoMoreData*>());

    // Down to the end: the banner once an empty page came back.
    QTRY_VERIFY_WITH_TIMEOUT((bar->setValue(bar->maximum()), !provider.hasNextPage()), 10000);
    // hasNextPage() turned false, so the provider has been to the end: it must now hold as many
    // rows as the school has posts, none lost or doubled on the way.
    QCOMPARE(int(provider.size()), int(m_world->school().data().value("posts").size()));
    QTRY_VERIFY(feed->findChild<NoMoreData*>() && feed->findChild<NoMoreData*>()->isVisible());
}

void TestPostsFeed::barFollowsNearTop_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("shown");

    // The two sides of the limit: at 39 pixels the bar is still there and at 40 it is gone. The
    // third row shows that it stays away further down.
    QTest::newRow("39: near the top") << 39 << true;
    QTest::newRow("40: scrolled away") << 40 << false;
    QTest::newRow("400") << 400 << false;
}

void TestPostsFeed::barFollowsNearTop()
{
    QFETCH(int, offset);
    QFETCH(bool, shown);
    QVERIFY(start(QStringLiteral("guest")));
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    CustomSlidingAppBar* bar = feed->appBar();
    auto* title = bar->findChild<QLabel*>(QStringLiteral("postsTitle"));
    QCOMPARE(title->text(), QStringLiteral("المنشورات"));
    QCOMPARE(bar->height(), Posts_Show::kBarHeight);
    QVERIFY(bar->isBarVisible());
    QCOMPARE(bar->bar()->mapTo(feed, QPoint(0, 0)).y(), 0);

    listBar(feed)->setValue(offset);
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    // Nothing is polled here: the scroll bar reports its new value while setValue() runs, and the
    // provider's flag and the bar follow in the same call.
    QCOMPARE(provider.isNearTop(), shown);
    QCOMPARE(bar->isBarVisible(), shown);
    // Away, it sits 1.2 of its height above its place; the list keeps the
    // whole page either way.
    QCOMPARE(bar->progress(), shown ? 0.0 : 1.0);
    QCOMPARE(bar->bar()->y(), shown ? 0 : -qRound(1.2 * Posts_Show::kBarHeight));
    // While away, the bar must let the mouse through, or it could take clicks meant for the cards
    // at the top of the page. When it is back it takes them again.
    QCOMPARE(bar->testAttribute(Qt::WA_TransparentForMouseEvents), !shown);
    QCOMPARE(feed->listArea()->mapTo(feed, QPoint(0, 0)).y(), 0);
    // The list has the full height of the page whether the bar shows or not, so sliding the bar
    // never moves or resizes the cards under it.
    QCOMPARE(feed->listArea()->height(), feed->height());

    // Back at the top it returns.
    listBar(feed)->setValue(0);
    QVERIFY(bar->isBarVisible());
    QCOMPARE(bar->bar()->y(), 0);
}

void TestPostsFeed::refreshThenScrollAsksSecondPageAgain()
{
    QVERIFY(start(QStringLiteral("guest")));
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    SchoolServer& server = m_world->server();

    // Reaching the end loads page 1, the second page, as pages are counted from 0.
    listBar(feed)->setValue(listBar(feed)->maximum());
    QTRY_COMPARE(int(provider.size()), 40);
    QCOMPARE(pageRequests(server, 1), 1);

    // Pulled at the top: the first page again, and nothing further yet.
    listBar(feed)->setValue(0);
    feed->pullToRefresh()->trigger();
    QVERIFY(!feed->pullToRefresh()->isRefreshing());
    QTRY_COMPARE(pageRequests(server, 0), 2);
    // Waits for the count to fall from 40 to 20, which proves that the refresh replaced the rows
    // and did not add to them.
    QVERIFY(waitForRows(feed, 20));
    // The refresh has to leave the provider listening to the scroll again, or the list would end
    // at 20 rows. The next check shows that this alone does not yet ask for the second page.
    QVERIFY(provider.isLoadMoreAttached());
    QCOMPARE(pageRequests(server, 1), 1);

    listBar(feed)->setValue(listBar(feed)->maximum());
    QTRY_COMPARE(int(provider.size()), 40);
    // The second request for page 1 and none for page 2: paging began anew after the refresh and
    // did not go on from where it had been.
    QCOMPARE(pageRequests(server, 1), 2);
    QCOMPARE(pageRequests(server, 2), 0);
}

void TestPostsFeed::leavingAndComingBackStartsAtFirstPage()
{
    QVERIFY(start(QStringLiteral("guest")));
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    SchoolServer& server = m_world->server();
    listBar(feed)->setValue(listBar(feed)->maximum());
    QTRY_COMPARE(int(provider.size()), 40);
    // One further page has been loaded, so there is a state that the next feed must not take over.
    QCOMPARE(provider.page(), 1);

    // The provider outlives the feed, so the feed has to reset the page and detach the loading
    // while it is being destroyed. Both are checked directly after the delete, without running the
    // event loop.
    delete feed;
    QCOMPARE(provider.page(), 0);
    QVERIFY(!provider.isLoadMoreAttached());

    feed = showFeed();
    QTRY_COMPARE(pageRequests(server, 0), 2);
    QVERIFY(waitForRows(feed, 20));
    QVERIFY(feed->appBar()->isBarVisible());
    // The provider must hold the controller of the new feed; the earlier one went with its feed,
    // and scrolling would reach nothing.
    QCOMPARE(provider.controller(), feed->controller());
    listBar(feed)->setValue(listBar(feed)->maximum());
    QTRY_COMPARE(int(provider.size()), 40);
    QCOMPARE(pageRequests(server, 1), 2);
}

void TestPostsFeed::controllerHandedBackWhenShownAgain()
{
    QVERIFY(start(QStringLiteral("guest")));
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    SchoolServer& server = m_world->server();

    // A list of the same kind above the feed takes the provider over and
    // resets its paging when it goes.
    feed->hide();
    // Stands in for the controller of the other list. It lives until the test function ends, and
    // by then the provider has been given back the feed's own controller.
    ScrollController other;
    provider.setController(&other);
    provider.close();
    // Showing the same widget again, not making a new one, is what must take the provider back:
    // controller and loading at once, then a fresh first page.
    feed->show();
    QCOMPARE(provider.controller(), feed->controller());
    QVERIFY(provider.isLoadMoreAttached());
    QTRY_COMPARE(pageRequests(server, 0), 2);
    QVERIFY(waitForRows(feed, 20));
    // Scrolling the feed moves the provider's near-top flag and pages on.
    listBar(feed)->setValue(Posts_Show::kBarHeight);
    // Reads the provider and not the feed, so it passes only if scrolling reaches the provider
    // through the controller that was handed back.
    QVERIFY(!provider.isNearTop());
    listBar(feed)->setValue(listBar(feed)->maximum());
    QTRY_COMPARE(int(provider.size()), 40);
}

void TestPostsFeed::viewerDecidesRequestAndHearts_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("socialCounts");

    // Only the student sends an id and login=true, and only the student asks for the count of
    // social notifications. Staff are signed in too, yet the feed treats them as it treats a
    // guest.
    QTest::newRow("student") << "student" << "login=true&id=1001&_page=0&_limit=20" << 1;
    QTest::newRow("guest") << "guest" << "login=false&_page=0&_limit=20" << 0;
    QTest::newRow("staff") << "staff" << "login=false&_page=0&_limit=20" << 0;
}

void TestPostsFeed::viewerDecidesRequestAndHearts()
{
    QFETCH(QString, role);
    QFETCH(QString, query);
    QFETCH(int, socialCounts);
    QVERIFY(start(role));
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    SchoolServer& server = m_world->server();

    // The whole query is compared, with the order of its parts. value(0) gives an empty string if
    // there was no request, so the check fails then and does not read past the end.
    QCOMPARE(hometest::queriesTo(server, kPostsPath).value(0), query);
    // Polled because the count goes out as a request of its own and may arrive later than the
    // posts.
    QTRY_COMPARE(int(server.requestsTo(kCountPath).size()), socialCounts);
    for (const RecordedRequest& request : server.requestsTo(kCountPath)) {
        QCOMPARE(request.queryValue(QStringLiteral("type")), QStringLiteral("social"));
        QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("1001"));
    }

    // Post 300 (row 0) is one the student liked: only the student sees it so.
    const QList<PostCard*> cards = cardsOf(feed);
    QVERIFY(!cards.isEmpty());
    QCOMPARE(cards.first()->row(), 0);
    int hearts = 0;
    for (PostCard* card : cards) {
        auto* like = card->findChild<LikeButton*>();
        QVERIFY(like);
        ++hearts;
        const bool likedByStudent = QStringList{QStringLiteral("300"), QStringLiteral("298"), QStringLiteral("296")}
                                        .contains(postIdOf(ProviderList::get<Post_Provider>().itemAt(card->row())));
        // The server's data is the same for all three roles. Posts 300, 298 and 296 must show a
        // filled heart for the student, and no post may show one for a guest or for staff.
        QCOMPARE(like->isLiked(), role == QLatin1String("student") && likedByStudent);
    }
    QVERIFY(hearts > 0);
}

void TestPostsFeed::longFeedBuildsOnlyCardsNearViewport()
{
    QVERIFY(start(QStringLiteral("guest")));
    // Replaces the first answer with 2000 rows at once. The number of rows the provider holds and
    // the number of widgets built can then be told apart clearly.
    m_world->server().setFault(kPostsPath, Fault{.status = 200, .body = rowsBody(2000), .times = 1});
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 2000));

    const auto existing = [feed] {
        // Cards given up by the feed stay its children until their deletion is delivered, so they
        // are flushed out before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(feed->findChildren<PostCard*>().size());
    };
    QVERIFY(existing() > 0);
    QVERIFY2(existing() <= 20, qPrintable(QString::number(existing())));

    // Half way down, and at the end: the cards there, still only a handful.
    QScrollBar* bar = listBar(feed);
    for (const int value : {bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        QTRY_VERIFY(existing() <= 20);
        const QList<PostCard*> cards = cardsOf(feed);
        QVERIFY(!cards.isEmpty());
        // The visible part in the coordinates of the content: it begins at the bar's value and is
        // as large as the viewport. The cards' geometry uses the same coordinates, so the two can
        // be intersected.
        const QRect viewport(QPoint(0, bar->value()), feed->listArea()->viewport()->size());
        QVERIFY(std::any_of(cards.cbegin(), cards.cend(),
                            [&](PostCard* card) { return card->geometry().intersects(viewport); }));
        // The cards here must belong to this part of the list. Rows from the top that were still
        // around would come first and fail this.
        QVERIFY(cards.first()->row() > 100);
        for (qsizetype i = 1; i < cards.size(); ++i)
            QCOMPARE(cards.at(i)->row(), cards.at(i - 1)->row() + 1);
    }
    // Rows count from 0, so 1999 is the last of 2000 and the list really reaches its end.
    QVERIFY(cardsOf(feed).last()->row() == 1999);
}

void TestPostsFeed::expandedTextMovesTheCardsBelow()
{
    QVERIFY(start(QStringLiteral("guest")));
    QString longText;
    // Forty repeats make a text long enough for the card to fold it and offer the button that the
    // test presses.
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("نشاط مدرسي طويل الوصف ");
    json::setField(m_world->school().data().value("posts").at(0), "post_title", longText);
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 20));
    PostCard* first = cardsOf(feed).value(0);
    PostCard* second = cardsOf(feed).value(1);
    QVERIFY(first && second && first->row() == 0 && second->row() == 1);
    const int folded = first->height();
    // The distance between the two cards is kept as it is now, whatever its size, and must be the
    // same after opening and after folding.
    const int gap = second->y() - first->geometry().bottom();
    auto* more = first->findChild<QPushButton*>(QStringLiteral("readMoreButton"));
    QVERIFY(more);

    more->click();
    // The open state is written to the provider at once, by row. This is what lets another card
    // show the row correctly after scrolling.
    QVERIFY(ProviderList::get<Post_Provider>().isSelected(0));
    // The card grows to its whole text and the next one moves down with it.
    QTRY_VERIFY(first->height() > folded + 40);
    QTRY_COMPARE(second->y() - first->geometry().bottom(), gap);
    // The card must have exactly the height it asks for at its width; less would cut the text and
    // more would leave a hole.
    QCOMPARE(first->height(), first->heightForWidth(first->width()));

    more->click();
    QTRY_COMPARE(first->height(), folded);
    QTRY_COMPARE(second->y() - first->geometry().bottom(), gap);
}

void TestPostsFeed::scrollingFarReusesAFewCards()
{
    QVERIFY(start(QStringLiteral("guest")));
    m_world->server().setFault(kPostsPath, Fault{.status = 200, .body = rowsBody(2000), .times = 1});
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 2000));
    QScrollBar* bar = listBar(feed);
    const int page = feed->listArea()->viewport()->height();
    CardCount cards;
    cards.look(feed);
    // Down through some 150 rows a screenful at a time, then a step at a time.
    for (int step = 0; step < 70; ++step) {
        // Large steps replace nearly everything on screen and small ones only a card or so, so
        // both ways of reusing cards are covered.
        bar->setValue(bar->value() + (step < 60 ? page : 120));
        // Cards given up in this step are really deleted before the count looks, so they leave its
        // set and cannot hide a new card at the same address.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cards.look(feed);
    }
    // Makes sure that the test has gone far enough: with fewer than a hundred rows passed, a small
    // number of cards would say little.
    QVERIFY(cardsOf(feed).first()->row() > 100);
    // The cards that left took the rows that came: a few cards made in all.
    QVERIFY2(cards.made <= 20, qPrintable(QString::number(cards.made)));
    QVERIFY(int(feed->findChildren<PostCard*>().size()) <= 20);
}

void TestPostsFeed::reboundCardsShowOnlyTheirNewRow()
{
    QVERIFY(start(QStringLiteral("student")));
    m_world->server().setFault(kPostsPath, Fault{.status = 200, .body = mixedRowsBody(2000), .times = 1});
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 2000));
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    QString mismatch;
    QVERIFY2(cardsShowTheirRows(feed, &mismatch), qPrintable(mismatch));

    // Every long text on screen opened.
    QHash<PostCard*, int> first;
    for (PostCard* card : cardsOf(feed)) {
        // Remembers which row each card showed at the start. The pointers serve only as keys later
        // and are not followed, so it does not matter if a card has gone by then.
        first.insert(card, card->row());
        // A card may keep a hidden long text while its row has a short one, so only those in use
        // are opened.
        if (auto* text = card->findChild<ExpandableText*>(); text && text->isVisibleTo(card))
            text->button()->click();
    }
    // Row 1 has a long text, so it must be among those just opened. If it is not, the clicks did
    // nothing and the rest would not test open texts being carried over.
    QVERIFY(provider.isSelected(1));

    // Far down and back up a screenful at a time: the cards made for the
    // first rows show others.
    QScrollBar* bar = listBar(feed);
    const int page = feed->listArea()->viewport()->height();
    bool reused = false;
    for (int step = 0; step < 24; ++step) {
        // Sixteen screens down and eight back up, so cards take rows from both directions. Each
        // stop compares the cards in full with the provider's rows.
        bar->setValue(bar->value() + (step < 16 ? page : -page));
        QVERIFY2(cardsShowTheirRows(feed, &mismatch), qPrintable(mismatch));
        for (PostCard* card : cardsOf(feed))
            reused = reused || (first.contains(card) && first.value(card) != card->row());
    }
    // Without this the test would also pass if each row got a card of its own, and the comparison
    // above would then prove nothing about reuse.
    QVERIFY(reused);
    bar->setValue(0);
    // Back at the top, the rows that were opened at the start have to show open again, on
    // whichever cards hold them now.
    QVERIFY2(cardsShowTheirRows(feed, &mismatch), qPrintable(mismatch));
}

void TestPostsFeed::removedRowsCardShowsTheRowThatTookItsPlace()
{
    QVERIFY(start(QStringLiteral("student")));
    m_world->server().setFault(kPostsPath, Fault{.status = 200, .body = mixedRowsBody(2000), .times = 1});
    Posts_Show* feed = showFeed();
    QVERIFY(waitForRows(feed, 2000));
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    QScrollBar* bar = listBar(feed);
    const int page = feed->listArea()->viewport()->height();
    // Goes some way down first, so the cards have been reused and the removed row is not at the
    // very top.
    for (int step = 0; step < 12; ++step)
        bar->setValue(bar->value() + page);
    // A shown row followed by a long text, whose expanded flag moves up with it.
    int row = -1;
    for (PostCard* card : cardsOf(feed)) {
        // The text after the shown row has to be a long one, since a short text has no open state
        // to watch. In the mixed rows one in four is short, so the search soon finds a match.
        if (!post::isShortText(json::field(provider.itemAt(card->row() + 1), "post_title", QString()))) {
            row = card->row();
            break;
        }
    }
    QVERIFY(row >= 0);
    const QString next = postIdOf(provider.itemAt(row + 1));
    // Only the row after the removed one is marked open. If row were 40, the flag would sit at 41
    // and would have to be found at 40 after the removal.
    provider.setSelected(row + 1, true);
    CardCount cards;
    cards.look(feed);
    const int made = cards.made;

    provider.removePost(postIdOf(provider.itemAt(row)));
    // Checked directly after the removal: the following post has moved up by one, and its open
    // flag has moved with it and not stayed at the old number.
    QCOMPARE(postIdOf(provider.itemAt(row)), next);
    QVERIFY(provider.isSelected(row));
    // The cards there are bound to the rows now there, none made anew.
    cards.look(feed);
    QCOMPARE(cards.made, made);
    const QList<PostCard*> now = cardsOf(feed);
    const auto at = std::find_if(now.cbegin(), now.cend(), [row](PostCard* c) { return c->row() == row; });
    QVERIFY(at != now.cend());
    QString mismatch;
    QVERIFY2(cardsShowTheirRows(feed, &mismatch), qPrintable(mismatch));
    // The card at this place showed the removed post before. It must now show the following post's
    // long text, and show it open.
    QVERIFY((*at)->findChild<ExpandableText*>()->isExpanded());
}

void TestPostsFeed::secondFeedOverChangedRowsShowsTheNewRows()
{
    QVERIFY(start(QStringLiteral("student")));
    SchoolServer& server = m_world->server();
    // The two feeds get answers of different length and kind, 300 plain rows here and 250 mixed
    // ones later, so rows of the earlier list are easy to tell from the new ones.
    server.setFault(kPostsPath, Fault{.status = 200, .body = rowsBody(300), .times = 1});
    Posts_Show* first = showFeed();
    QVERIFY(waitForRows(first, 300));
    QScrollBar* firstBar = listBar(first);
    // The first feed is left in the middle of its list, so it holds a scroll position and cards
    // from rows that will soon stand for other posts.
    firstBar->setValue(firstBar->maximum() / 2);
    QVERIFY(cardsOf(first).first()->row() > 50);

    // The feed opened again over the first one while the server's posts
    // changed: the rows read before show first, then the server's.
    server.setFault(kPostsPath, Fault{.status = 200, .body = mixedRowsBody(250), .times = 1});
    Posts_Show* second = showFeed();
    // Both feeds read from the same provider. The wait ends when its 300 rows have become 250 and
    // the second feed shows cards.
    QVERIFY(waitForRows(second, 250));
    const Post_Provider& provider = ProviderList::get<Post_Provider>();
    // Row 0 of the mixed rows has id 250 and the short text, so this title can come only from the
    // second answer.
    QCOMPARE(json::field(provider.itemAt(0), "post_title", QString()), QStringLiteral("قصير 250"));
    // No further page: the list ends with these rows.
    server.setFault(kPostsPath, Fault{.status = 200, .body = "[]"});

    QList<int> every(250);
    // The expected result, 0 to 249: each row once and in order. Comparing the whole list finds
    // rows that are missing as well as rows shown twice.
    std::iota(every.begin(), every.end(), 0);
    QString mismatch;
    // rowsDownToEnd() starts from the present position, so the second feed has to be at the top or
    // the first rows would be missing from the result.
    QCOMPARE(listBar(second)->value(), 0);
    QCOMPARE(rowsDownToEnd(second, &mismatch), every);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Walking to the end asked for a further page and got an empty one, so the number of rows must
    // not have changed.
    QCOMPARE(int(provider.size()), 250);

    // The first feed, shown again, holds the new rows too, every one of
    // them reachable from the top.
    delete second;
    firstBar->setValue(0);
    // The first feed was built over 300 rows and must have followed the provider down to 250 while
    // it was covered. The same walk from its top has to give the same list.
    QCOMPARE(rowsDownToEnd(first, &mismatch), every);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPostsFeed::detailsArgsFromRow_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("like");
    QTest::addColumn<bool>("liked");

    // The same liked row is used for a student and for a guest below, so that a difference in the
    // result comes from the viewer and not from the data.
    const QByteArray liked = R"({"post_id":"300","user":"0","total_likes":"5","total_comments":"25",)"
                             R"("like":"1","post_title":"نص","post_date":"2025-12-10 09:00:00","img":"a.jpg,b.jpg"})";
    // Null in a row is turned into plain values: a null like becomes the text "null" and a null
    // img an empty list, not a list with one empty name.
    const QByteArray nulls = R"({"post_id":"12","user":"1002","total_likes":"0","total_comments":"0",)"
                             R"("like":null,"post_title":"نص","post_date":"2025-12-10 09:00:00","img":null})";
    const QStringList two{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    QTest::newRow("student, liked") << "student" << liked << two << "1" << true;
    QTest::newRow("guest, liked row") << "guest" << liked << two << "null" << false;
    QTest::newRow("student, nulls") << "student" << nulls << QStringList{} << "null" << false;
    // A JSON array where an object is expected must give empty fields and no pictures, and the
    // page must still open with them.
    QTest::newRow("not a row") << "student" << QByteArray("[]") << QStringList{} << "null" << false;
}

void TestPostsFeed::detailsArgsFromRow()
{
    QFETCH(QString, role);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, images);
    QFETCH(QString, like);
    QFETCH(bool, liked);
    QVERIFY(start(role));
    // Text that cannot be parsed would become a null value here and not stop the test at this
    // point.
    const Json value = json::parse(QByteArrayView(row)).value_or(Json());
    int built = 0;
    Posts_Details::Args args = Posts_Details::argsFor(value, [&built](QWidget* parent) -> QWidget* {
        ++built;
        auto* header = new QLabel(QStringLiteral("header"), parent);
        header->setObjectName(QStringLiteral("callerHeader"));
        return header;
    });
    // The fields are compared before the page is made, because args is moved into it and must not
    // be read afterwards.
    QCOMPARE(args.images, images);
    QCOMPARE(args.like, like);
    QCOMPARE(args.postId, json::field(value, "post_id", QString()));
    QCOMPARE(args.author, json::field(value, "user", QString()));
    QCOMPARE(args.totalLikes, json::field(value, "total_likes", QString()));

    auto* details = m_world->show(new Posts_Details(std::move(args)));
    // The caller's header is made once for the page. More calls would leave extra headers behind,
    // and none would mean that the function was lost on the way through the arguments.
    QCOMPARE(built, 1);
    QVERIFY(details->findChild<QLabel*>(QStringLiteral("callerHeader")));
    QCOMPARE(details->isLiked(), liked);
    QCOMPARE(details->likeButton()->isLiked(), liked);
    // One language (before: "Post Details - تفاصيل المنشور").
    QCOMPARE(details->frame()->title(), Languages::of().choose(QStringLiteral("Post Details"), QStringLiteral("تفاصيل المنشور")));
}

void TestPostsFeed::detailsLikeUnlikeLike()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* details = m_world->show(new Posts_Details(detailsArgs({})));
    LikeButton* like = details->likeButton();
    QVERIFY(!like->isLiked());
    QCOMPARE(like->count(), 7);

    // From 7 likes the three taps lead to 8, 7 and 8. The third tap shows that the page can like
    // again after taking a like back, with no drift in the counter.
    const QList<QPair<bool, int>> expected{{true, 8}, {false, 7}, {true, 8}};
    for (const auto& [liked, count] : expected) {
        QTest::mouseClick(like, Qt::LeftButton);
        // Flipped at once, before the answer.
        QCOMPARE(like->isLiked(), liked);
        QCOMPARE(details->isLiked(), liked);
        QCOMPARE(like->count(), count);
        // A tap while the request runs changes nothing.
        if (details->isLikeRunning()) {
            // The inner tap must be dropped and not queued, or the list of requests at the end
            // would be longer than add, remove, add.
            QTest::mouseClick(like, Qt::LeftButton);
            QCOMPARE(like->isLiked(), liked);
        }
        // A tap is ignored while a request is running, so the next round may start only when this
        // one has been answered; otherwise its click would be lost.
        QTRY_VERIFY(!details->isLikeRunning());
    }
    QCOMPARE(likeRequests(m_world->server()),
             (QStringList{QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("add")}));
    const QList<RecordedRequest> adds = m_world->server().requestsTo(LikeRequest::addPath());
    for (const RecordedRequest& request : adds) {
        // Exactly these two fields and nothing else. The post comes from detailsArgs() and the
        // user from the signed-in student.
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("post"), QStringLiteral("user")}));
        QCOMPARE(request.formValue(QStringLiteral("post")), QStringLiteral("299"));
        QCOMPARE(request.formValue(QStringLiteral("user")), QStringLiteral("1001"));
    }
    QCOMPARE(hometest::formKeys(m_world->server().requestsTo(LikeRequest::removePath()).value(0)),
             (QStringList{QStringLiteral("post"), QStringLiteral("user")}));
}

void TestPostsFeed::detailsGuestTapChangesNothing()
{
    QVERIFY(start(QStringLiteral("guest")));
    // A liked row reads as not liked for a guest.
    auto* details = m_world->show(new Posts_Details(detailsArgs({}, QStringLiteral("1"))));
    LikeButton* like = details->likeButton();
    QVERIFY(!like->isLiked());
    QTest::mouseClick(like, Qt::LeftButton);
    QVERIFY(!like->isLiked());
    QVERIFY(!details->isLiked());
    QCOMPARE(like->count(), 7);
    // The guest is told to sign in first, and the tap has no other effect: neither the heart nor
    // the counter moves.
    QCOMPARE(shownMessage(details), QStringLiteral("سجل الدخول اولاً !"));
    // A request needs a moment to reach the server. Without the wait the list would be empty here
    // even if one had been sent.
    QTest::qWait(100);
    QVERIFY(likeRequests(m_world->server()).isEmpty());
}

void TestPostsFeed::detailsFailedLikeTurnsBack()
{
    QVERIFY(start(QStringLiteral("student")));
    // One failure only, so that the second tap further down gets a normal answer.
    m_world->server().setFault(LikeRequest::addPath(), Fault{.status = 500, .times = 1});
    auto* details = m_world->show(new Posts_Details(detailsArgs({})));
    LikeButton* like = details->likeButton();
    QTest::mouseClick(like, Qt::LeftButton);
    QTRY_VERIFY(!details->isLikeRunning());
    // Shows that the request was really sent and refused, and that the page did not repeat it on
    // its own.
    QCOMPARE(m_world->server().requestsTo(LikeRequest::addPath()).size(), 1);
    // Not reported, no push, and heart and counter back as they were.
    QVERIFY(!like->isLiked());
    QCOMPARE(like->count(), 7);
    QVERIFY(shownMessage(details).isEmpty());
    QVERIFY(m_world->server().requestsTo(QStringLiteral("API/Notification/Notification")).isEmpty());
    // The next tap likes again, and this time it holds.
    QTest::mouseClick(like, Qt::LeftButton);
    QTRY_VERIFY(!details->isLikeRunning());
    // The second request is again an add. Had the page kept the failed like, this tap would have
    // sent a remove.
    QCOMPARE(likeRequests(m_world->server()), (QStringList{QStringLiteral("add"), QStringLiteral("add")}));
    QVERIFY(like->isLiked());
    QCOMPARE(like->count(), 8);
}

void TestPostsFeed::detailsGrid_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("language");

    QTest::newRow("none") << 0 << "ar";
    QTest::newRow("one") << 1 << "ar";
    // Four pictures in both languages: one full row and one tile left over, with the reading
    // direction as the only difference.
    QTest::newRow("four, Arabic") << 4 << "ar";
    QTest::newRow("four, English") << 4 << "en";
    QTest::newRow("seven") << 7 << "ar";
}

void TestPostsFeed::detailsGrid()
{
    QFETCH(int, pictures);
    QFETCH(QString, language);
    QVERIFY(start(QStringLiteral("guest"), language));
    QStringList images;
    for (int i = 1; i <= pictures; ++i)
        images.append(QStringLiteral("post-%1.jpg").arg(i));
    Posts_Details::Args args = detailsArgs(images);
    // Author "0" because the address of a picture contains the author's folder, and the last check
    // expects it to end in uploads/post/0/.
    args.author = QStringLiteral("0");
    auto* details = m_world->show(new Posts_Details(std::move(args)));
    auto* none = details->findChild<QLabel*>(QStringLiteral("postDetailsNoImages"));
    // The label must be there when there are no pictures and must not exist otherwise; a hidden
    // one would fail as well.
    QCOMPARE(none != nullptr, pictures == 0);
    QCOMPARE(int(details->tiles().size()), pictures);
    if (pictures == 0) {
        QCOMPARE(none->text(), QStringLiteral("لم يتم رفع الصور بعد"));
        QVERIFY(none->isVisible());
        return;
    }

    // Three to a row, 170 high, edge to edge across the page.
    QWidget* grid = details->findChild<QWidget*>(QStringLiteral("postDetailsGrid"));
    const QList<QWidget*> tiles = details->tiles();
    // Rounds up to full rows: 1 picture gives (1 + 2) / 3 = 1 row, 4 give 2 and 7 give 3.
    const int rows = (pictures + 2) / 3;
    QCOMPARE(grid->height(), rows * Posts_Details::kTileHeight);
    for (int row = 0; row < rows; ++row) {
        QList<QRect> cells;
        // The upper limit stops at the last picture. With four pictures the second row runs from 3
        // to 3 and has a single cell.
        for (int i = row * 3; i < std::min(pictures, row * 3 + 3); ++i) {
            QCOMPARE(tiles.at(i)->height(), Posts_Details::kTileHeight);
            QCOMPARE(tiles.at(i)->y(), row * Posts_Details::kTileHeight);
            cells.append(tiles.at(i)->geometry());
        }
        // The reading order follows the language.
        if (cells.size() > 1)
            QCOMPARE(cells.at(0).x() > cells.at(1).x(), language == QLatin1String("ar"));
        // From here on the cells are taken from left to right, so the checks for gaps work the
        // same in both languages.
        std::sort(cells.begin(), cells.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        // right() is the last pixel inside a cell, so cells that touch have left equal to right +
        // 1. A cell covering 0 to 299 is followed by one that starts at 300.
        for (qsizetype i = 1; i < cells.size(); ++i)
            QCOMPARE(cells.at(i).left(), cells.at(i - 1).right() + 1);
        // A full row must reach both edges of the grid, give or take a pixel for widths that do
        // not divide by three. In a shorter row each tile keeps a third of the width and is not
        // stretched to fill the row.
        if (cells.size() == 3)
            QVERIFY(std::abs(cells.first().left()) <= 1 && std::abs(cells.last().right() - (grid->width() - 1)) <= 1);
        else
            QVERIFY(std::abs(cells.first().width() - grid->width() / 3) <= 1);
    }

    // A tap opens the gallery at that picture, from the author's folder.
    const int tapped = pictures - 1;
    // The last picture is tapped, so with several pictures a gallery that always opened at the
    // first one would fail. With seven pictures the index is 6.
    QTest::mouseClick(tiles.at(tapped), Qt::LeftButton);
    // Ends the page change at once, so the gallery is the top page when it is read.
    m_world->navigator->finishTransition();
    auto* gallery = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
    QVERIFY(gallery);
    QCOMPARE(gallery->count(), pictures);
    QCOMPARE(gallery->currentIndex(), tapped);
    QCOMPARE(gallery->currentUrl(), details->imageBase() + images.at(tapped));
    QVERIFY(details->imageBase().endsWith(QStringLiteral("uploads/post/0/")));
}

void TestPostsFeed::detailsDoors()
{
    QVERIFY(start(QStringLiteral("student")));
    // The makers registered below fill these maps through references, which shows what the details
    // page passes on. cleanup() unregisters both makers after the test.
    QVariantMap comments;
    QVariantMap likers;
    screens::registerScreen(QStringLiteral("Comments"), [&comments](const QVariantMap& arguments) -> QWidget* {
        comments = arguments;
        return new QLabel(QStringLiteral("comments"));
    });
    screens::registerScreen(QStringLiteral("LikesShowUsers"), [&likers](const QVariantMap& arguments) -> QWidget* {
        likers = arguments;
        return new QLabel(QStringLiteral("likers"));
    });
    auto* details = m_world->show(new Posts_Details(detailsArgs({})));
    QCOMPARE(details->commentsButton()->text(), bidi::isolateLtr(QStringLiteral("3")));
    QVERIFY(!details->shareButton()->isEnabled());

    QTest::mouseClick(details->commentsButton(), Qt::LeftButton);
    m_world->navigator->finishTransition();
    QCOMPARE(comments.value(QStringLiteral("id")).toString(), QStringLiteral("299"));
    QCOMPARE(comments.value(QStringLiteral("type")).toString(), QStringLiteral("Post"));
    QCOMPARE(comments.value(QStringLiteral("author")).toString(), QStringLiteral("1003"));
    // Two pages are open, the details and the comments over them. The second door must start from
    // the details again, hence the pop that follows.
    QCOMPARE(m_world->navigator->depth(), 2);
    m_world->navigator->pop();
    m_world->navigator->finishTransition();

    // A long press lists the likers and leaves the like as it was.
    const QPoint centre = details->likeButton()->rect().center();
    // Qt turns a long press into a context menu event, so sending that event stands for the
    // gesture. It lives on the stack, which is fine because sendEvent() delivers it before
    // returning.
    QContextMenuEvent press(QContextMenuEvent::Mouse, centre, details->likeButton()->mapToGlobal(centre));
    QApplication::sendEvent(details->likeButton(), &press);
    m_world->navigator->finishTransition();
    QCOMPARE(likers.value(QStringLiteral("id")).toString(), QStringLiteral("299"));
    QCOMPARE(likers.value(QStringLiteral("type")).toString(), QStringLiteral("Post"));
    QCOMPARE(likers.value(QStringLiteral("likeType")).toString(), QStringLiteral("like"));
    QCOMPARE(m_world->navigator->depth(), 2);
    // The long press must not count as a tap as well: the heart is unchanged and no like request
    // went out.
    QVERIFY(!details->isLiked());
    QVERIFY(likeRequests(m_world->server()).isEmpty());
}

void TestPostsFeed::detailsByName()
{
    QVERIFY(start(QStringLiteral("student")));
    // The keys are the names that callers of the registered page have to use, and they are not all
    // named like the fields they fill: "id" ends up in postId.
    const QVariantMap arguments{{QStringLiteral("images"), QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}},
                                {QStringLiteral("id"), QStringLiteral("42")},
                                {QStringLiteral("author"), QStringLiteral("0")},
                                {QStringLiteral("totalLikes"), QStringLiteral("3")},
                                {QStringLiteral("totalComments"), QStringLiteral("1")},
                                {QStringLiteral("like"), QStringLiteral("1001")},
                                {QStringLiteral("text"), QStringLiteral("نص")},
                                {QStringLiteral("date"), QStringLiteral("2025-12-10 09:00:00")}};
    // Made by name and never handed to the navigator, so the page has no other owner and the
    // unique_ptr deletes it.
    std::unique_ptr<QWidget> page(screens::make(QStringLiteral("Posts_Details"), arguments));
    auto* details = qobject_cast<Posts_Details*>(page.get());
    QVERIFY(details);
    QCOMPARE(details->args().postId, QStringLiteral("42"));
    QCOMPARE(details->args().author, QStringLiteral("0"));
    QCOMPARE(details->tiles().size(), 2);
    // Here the like holds the signed-in student's own number, 1001, where a row may also hold "1".
    // Both read as liked, and the total of 3 is shown without adding one.
    QVERIFY(details->isLiked());
    QCOMPARE(details->likeButton()->count(), 3);
    QCOMPARE(details->commentsButton()->text(), bidi::isolateLtr(QStringLiteral("1")));
}

} // namespace postsfeed_test

using postsfeed_test::TestPostsFeed;
VELMORA_TEST_MAIN(TestPostsFeed)
#include "tst_postsfeed.moc"
