// The moderation of the social feed: the post cards of the moderation list
// with their picture grids and texts, post deletion against the local
// school server, and the comment and reply lists with their spoilers, swipes,
// deletions (a reply's followed by its withdrawal), the end band and the
// provider closed when the screen goes.

#include "AdminTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/ManageComments.h"
#include "Admin/ManagePost.h"
#include "Admin/ManageReplyComment.h"
#include "Admin/ModerationComments.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Comment_reply_Provider.h"
#include "Providers/Post_Provider.h"
#include "Screen/Posts/Post_Add.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "TestMain.h"
#include "UI/Design/PageFrame.h"
#include "UI/ProviderList.h"
#include "UI/Theme/BidiText.h"
#include "Widget/ListFooter.h"
#include "Widget/OverlayDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace tst_moderation {

// Upper limit for waits that depend on the school server's answers. A wait ends as soon as its
// condition holds, so the size of this number costs time only when a test fails.
constexpr int kTimeoutMs = 60000;
// Each path serves both to arm a fault on the server and to look up the requests it recorded, so
// the two sides of a check name the same endpoint.
const QString kPostsPath = QStringLiteral("API/Post/Post_Show.php");
const QString kDeletePath = QStringLiteral("API/Post/Post_Delete");
const QString kCommentsPath = QStringLiteral("API/Post/Comments/Post_Comment_Show.php");
const QString kCommentRemovePath = QStringLiteral("API/Post/Comments/Post_Comment_remove");
const QString kReplyRemovePath = QStringLiteral("API/Post/Comments/Post_Comment_reply_remove");
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");
// Expected message when the server answers a deletion with status 500, for posts, comments and
// replies alike.
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
const QString kNotDeleted = QStringLiteral("لم يتم حذف بنجاح");

// Builds the picture list as one comma-joined string with no spaces, counting names from 1:
// pictures(3) gives "post-1.jpg,post-2.jpg,post-3.jpg" and pictures(0) an empty string. The post
// rows carry it and postDeletion expects the same text back in the request, so the format must
// stay equal on both sides.
QString pictures(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("post-%1.jpg").arg(i);
    return names.join(QLatin1Char(','));
}

// One feed row as the server sends it, with counts as strings and the same id under both keys. The
// total_comments of 3 is what postCardGrid reads on the comments button. The default title has 25
// characters, so it falls on the folding side of the limit tested in postText.
Json postRow(const QString& id, int pictureCount, const QString& title = QStringLiteral("منشور للمراجعة من الادارة"),
             const QString& user = QStringLiteral("0"))
{
    return {{"id", json::toStd(id)},
            {"post_id", json::toStd(id)},
            {"post_title", json::toStd(title)},
            {"post_date", "2025-12-10 09:00:00"},
            {"post_dateupdate", nullptr},
            {"user", json::toStd(user)},
            {"fullname", "مدرسة فيلمورا"},
            {"username", "school"},
            {"image1", nullptr},
            {"img", json::toStd(pictures(pictureCount))},
            {"hashtag", "رياضة, مدرسة"},
            {"total_likes", "4"},
            {"total_comments", "3"}};
}

// One comment row. An isfire of "1" marks a spoiler. The likes and dislikes are 5 and 1 on
// purpose: spoilerReveal expects the card to show "0" for both, which would prove nothing if the
// row held zeros.
Json commentRow(int id, const QString& text, bool spoiler = false)
{
    return {{"id", std::to_string(id)},
            {"post", "300"},
            {"type", "Post"},
            {"comment", json::toStd(text)},
            {"date", "2025-12-10 09:00:00.000000"},
            {"image1", "null"},
            {"total_replies", "2"},
            {"user", "1001"},
            {"fullname", "أحمد علي حسن"},
            {"username", "student1"},
            {"isfire", spoiler ? "1" : "0"},
            {"total_likes", "5"},
            {"total_dislikes", "1"}};
}

// Twenty comments on post 300, a spoiler first: one whole page.
Json comments()
{
    Json rows = Json::array();
    rows.push_back(commentRow(900, QStringLiteral("نهاية المسلسل"), true));
    // Ids run downwards from the spoiler's 900, so these 19 rows are 899 to 881. With the spoiler
    // that makes 20, the _limit of one request, and a full page is what leaves the provider
    // expecting a next one.
    for (int i = 1; i < 20; ++i) {
        // Row 897 alone gets a text that is long enough to wrap over several lines, so the list
        // also lays out a tall card.
        rows.push_back(commentRow(900 - i, i == 3 ? QStringLiteral("تعليق طويل يتجاوز عشرين حرفاً ويصف ما حدث في الرحلة بالتفصيل الممل حتى يلتف على عدة اسطر")
                                                  : QStringLiteral("تعليق %1").arg(i)));
    }
    return rows;
}

// Three replies to comment 899, with ids 5001 to 5003. Each has its own author, so the withdrawal
// checked in replyDeletion can only name 1003 if it was taken from reply 5002 itself.
Json replies()
{
    Json rows = Json::array();
    const char* authors[] = {"1002", "1003", "1004"};
    for (int i = 0; i < 3; ++i) {
        rows.push_back({{"id", std::to_string(5001 + i)},
                        {"comment", "899"},
                        {"reply", i == 0 ? std::string("A reply long enough to be folded after two lines of text in the card")
                                         : "رد رقم " + std::to_string(i + 1)},
                        {"date", "2025-12-10 09:00:00.000000"},
                        {"image1", "null"},
                        {"user", authors[i]},
                        {"fullname", "Sara Kareem"},
                        {"username", "student2"},
                        {"total_likes", "3"},
                        {"total_dislikes", "0"}});
    }
    return rows;
}

// Finds the card by its postId property. Tests look it up again after each change instead of
// keeping the pointer, because the list may delete a card and make a new one for the same post.
QWidget* postCard(const QWidget* page, const QString& id)
{
    return admintest::cardOf(page, QStringLiteral("managePostCard"), "postId", id);
}

// Searches comment cards and reply cards together, which works because the ids in the test data
// don't overlap: 881 to 900 for comments, 5001 to 5003 for replies. Returns null when no card has
// the id, and the tests use that to see that an entry is gone.
moderation::EntryCard* entryCard(const QWidget* page, const QString& id)
{
    for (QWidget* card : admintest::cards(page, QStringLiteral("moderationComment"))
             + admintest::cards(page, QStringLiteral("moderationReply"))) {
        // The cast is unchecked, so the two object names searched above must be given to EntryCard
        // widgets only.
        if (card->property("entryId").toString() == id)
            return static_cast<moderation::EntryCard*>(card);
    }
    return nullptr;
}

OverlayDialog* openDialog(const QWidget* page, const QString& name)
{
    for (OverlayDialog* dialog : OverlayDialog::openDialogs(page)) {
        // A dialog that is still listed but already hidden counts as closed. The tests use this
        // function both to wait for a dialog to appear and to wait for it to go.
        if (dialog->objectName() == name && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Builds the expected form of a request. The result is a list and not a map, so comparing it with
// a recorded form checks the order and number of the fields as well as their values.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

} // namespace tst_moderation

// Each test gets its own World, holding the server, the window and the navigator. The open helpers
// fill the server's data, push the page and wait for its rows; the test then acts on the cards and
// checks three places: the page, the provider behind it and the requests the server recorded.
class TestModeration : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // The server belongs to the current World, so the reference must not be kept past cleanup().
    SchoolServer& server() { return m_world->server(); }

    // Opens the post moderation list on the given rows and returns it once they are loaded, or
    // null on timeout, so callers must check the result before using it.
    ManagePost* openPosts(const Json& posts)
    {
        // The rows go in before the page exists, so that its first request already finds them.
        server().data().value("posts") = posts;
        auto* page = admintest::pushOver(*m_world, new ManagePost);
        m_world->window->show();
        const size_t count = posts.size();
        // Both conditions are needed. For an empty feed the expected size is 0, which an unloaded
        // provider can match too, so the placeholders must also be gone before the page counts as
        // loaded.
        if (!QTest::qWaitFor([page, count] {
                return !page->isShowingPlaceholders()
                    && ProviderList::get<Post_Provider>().size() == qsizetype(count);
            }, tst_moderation::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Opens the comments of post 300 under the kind "Post"; commentDeletion expects both values
    // again in its request. It waits for card 900, the first row, and returns null on timeout.
    ManageComments* openComments()
    {
        server().data().value("comments") = tst_moderation::comments();
        auto* page = admintest::pushOver(*m_world, new ManageComments(QStringLiteral("300"), QStringLiteral("Post")));
        m_world->window->show();
        if (!QTest::qWaitFor([page] { return tst_moderation::entryCard(page, QStringLiteral("900")); },
                             tst_moderation::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Opens the replies of comment 899, the same id the rows carry in their "comment" field. It
    // waits for 5003, the last of the three, so the cards before it can be expected too.
    ManageReplyComment* openReplies()
    {
        server().data().value("replies") = tst_moderation::replies();
        auto* page = admintest::pushOver(*m_world, new ManageReplyComment(QStringLiteral("899")));
        m_world->window->show();
        if (!QTest::qWaitFor([page] { return tst_moderation::entryCard(page, QStringLiteral("5003")); },
                             tst_moderation::kTimeoutMs))
            return nullptr;
        return page;
    }

    // "حذف" in the card's menu, then "موافق".
    void confirmEntryDeletion(QWidget* page, moderation::EntryCard* card)
    {
        // The action is triggered directly, so the menu itself never has to be opened on screen.
        auto* remove = card->findChild<QAction*>(QStringLiteral("entryDeleteAction"));
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("حذف"));
        remove->trigger();
        OverlayDialog* dialog = nullptr;
        // The assignment sits inside the retried condition: the lookup is repeated until it gives
        // a dialog, and the pointer then stays set for the lines below. The extra parentheses mark
        // the assignment as intended.
        QTRY_VERIFY((dialog = tst_moderation::openDialog(page, QStringLiteral("deleteCommentDialog"))));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("deleteCommentTitle"))->text(),
                 QStringLiteral("تاكيد عملية الحذف"));
        dialog->findChild<QAbstractButton*>(QStringLiteral("deleteCommentOk"))->click();
        // Waits until the dialog is out of sight, so that callers check the list and the messages
        // without it on top.
        QTRY_VERIFY(!tst_moderation::openDialog(page, QStringLiteral("deleteCommentDialog")));
    }

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // the faults, rows or recorded requests of the one before. A failed check here keeps the test
    // body from running.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(900, 1000));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    // Runs after a failed test as well, so the window and server are gone before init() makes the
    // next ones.
    void cleanup() { m_world.reset(); }

    // The grid has three columns and at most two rows. Three pictures fill one row, 140 high; a
    // fourth starts the second row and the area becomes 300. Eight pictures still give six tiles,
    // and the two left over appear as "+2".
    void postCardGrid_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("areaHeight");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<QString>("more");
        QTest::newRow("none") << 0 << 0 << 0 << 0 << QString();
        QTest::newRow("three") << 3 << 3 << 140 << 3 << QString();
        QTest::newRow("four") << 4 << 3 << 300 << 4 << QString();
        QTest::newRow("six") << 6 << 3 << 300 << 6 << QString();
        QTest::newRow("eight") << 8 << 3 << 300 << 6 << QStringLiteral("+2");
    }

    void postCardGrid()
    {
        QFETCH(int, pictures);
        QFETCH(int, columns);
        QFETCH(int, areaHeight);
        QFETCH(int, tiles);
        QFETCH(QString, more);
        Json posts = Json::array();
        posts.push_back(tst_moderation::postRow(QStringLiteral("700"), pictures));
        ManagePost* page = openPosts(posts);
        QVERIFY(page);
        QWidget* card = nullptr;
        QTRY_VERIFY((card = tst_moderation::postCard(page, QStringLiteral("700"))));

        // The moderation card: no like, no hashtags, no verified mark, "حذف" for the school's post too.
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("postLike")));
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("postHashtags")));
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("postVerified")));
        QCOMPARE(card->findChild<QAction*>(QStringLiteral("postMenuAction"))->text(), QStringLiteral("حذف"));
        QVERIFY(!card->findChild<QToolButton*>(QStringLiteral("managePostShare"))->isEnabled());
        // The card wraps the number in left-to-right isolation so that it reads correctly in the
        // Arabic layout. Comparing with a bare "3" would fail.
        QCOMPARE(card->findChild<QToolButton*>(QStringLiteral("managePostComments"))->text(), bidi::isolateLtr(QStringLiteral("3")));

        auto* grid = card->findChild<QWidget*>(QStringLiteral("managePostGrid"));
        // Without pictures the grid isn't created at all, not merely given a height of 0. The test
        // ends here because everything below measures the grid or its tiles.
        if (pictures == 0) {
            QVERIFY(!grid);
            return;
        }
        QVERIFY(grid);
        QCOMPARE(grid->property("columns").toInt(), columns);
        QCOMPARE(grid->height(), areaHeight);
        const QList<QWidget*> shown = grid->findChildren<QWidget*>(QStringLiteral("managePostTile"));
        // Counts the tiles really made: eight pictures must give six, not eight with two of them
        // hidden.
        QCOMPARE(int(shown.size()), tiles);
        for (QWidget* tile : shown)
            QCOMPARE(tile->height(), manage_post::kTileHeight);
        const QList<QLabel*> overlays = grid->findChildren<QLabel*>(QStringLiteral("managePostMore"));
        if (more.isEmpty()) {
            QVERIFY(overlays.isEmpty());
        } else {
            QCOMPARE(overlays.size(), 1);
            QCOMPARE(overlays.first()->text(), more);
            // Tile indexes start at 0, so 5 is the sixth and last tile, the one that carries the
            // "+2".
            QCOMPARE(overlays.first()->parentWidget()->property("tileIndex").toInt(), 5);
        }
        // The whole card is in its slot: nothing below the grid is cut off.
        auto* actions = card->findChild<QWidget*>(QStringLiteral("managePostActions"));
        // Positions are in the card's own coordinates, so the card's height is the limit for the
        // bottom of the actions row.
        QVERIFY(actions->geometry().bottom() <= card->height());
        QVERIFY(actions->geometry().top() >= grid->geometry().bottom());

        // A tile opens the gallery of the post's pictures at it, the "+N" one too.
        QWidget* last = nullptr;
        // The last tile is found by its index property, not by its place in the list, so the test
        // doesn't depend on the order in which the tiles were created. With eight pictures this is
        // tile 5, the one under the overlay.
        for (QWidget* tile : shown) {
            if (tile->property("tileIndex").toInt() == tiles - 1)
                last = tile;
        }
        admintest::press(last);
        QTRY_VERIFY(qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage()));
    }

    // The limit lies between 19 and 20 characters: 19 stay a plain label, 20 become expandable.
    // The Arabic row shows that characters are counted and not bytes, since its 19 characters take
    // 35 bytes in UTF-8.
    void postText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("19 characters") << QStringLiteral("abcdefghijklmnopqrs") << true;
        QTest::newRow("20 characters") << QStringLiteral("abcdefghijklmnopqrst") << false;
        QTest::newRow("arabic, 19") << QStringLiteral("مرحبا بكم في المدرس") << true;
    }

    void postText()
    {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        Json posts = Json::array();
        posts.push_back(tst_moderation::postRow(QStringLiteral("701"), 0, text));
        ManagePost* page = openPosts(posts);
        QVERIFY(page);
        QWidget* card = nullptr;
        QTRY_VERIFY((card = tst_moderation::postCard(page, QStringLiteral("701"))));
        auto* label = card->findChild<QLabel*>(QStringLiteral("managePostShortText"));
        auto* expandable = card->findChild<ExpandableText*>(QStringLiteral("managePostExpandable"));
        // Together these two checks require exactly one of the widgets: a card with both, or with
        // neither, fails.
        QCOMPARE(bool(label), plain);
        QCOMPARE(bool(expandable), !plain);
        if (plain) {
            QCOMPARE(label->text(), text);
            // Plain: no link is made of a short text.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // The direction follows the post's own first letter, not the Arabic interface, so the
            // Latin text must lie left to right even here.
            QCOMPARE(label->layoutDirection(), text.front().script() == QChar::Script_Arabic ? Qt::RightToLeft : Qt::LeftToRight);
            return;
        }
        // Unfolding keeps the post's flag in the provider; the card made again shows it unfolded.
        Post_Provider& provider = ProviderList::get<Post_Provider>();
        // Index 0 is the only post in the feed. The flag is read before and after the toggle to
        // show that the toggle is what sets it.
        QVERIFY(!provider.isSelected(0));
        QVERIFY(!expandable->isExpanded());
        expandable->toggle();
        QVERIFY(provider.isSelected(0));
        page->list()->rebuildCards();
        // The rebuild replaces the cards, so the old card and expandable pointers must not be used
        // again. The chain fetches both anew and stops at the first null, which keeps it from
        // reading a missing card while the list is still being filled.
        QTRY_VERIFY((card = tst_moderation::postCard(page, QStringLiteral("701")))
                    && (expandable = card->findChild<ExpandableText*>(QStringLiteral("managePostExpandable")))
                    && expandable->isExpanded());
    }

    // The fault column names the answer that postDeletion arms on the server, and an empty one
    // leaves the normal answer. An empty message means that none may be shown, which holds for the
    // refusal too: the post stays, without a message.
    void postDeletion_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("200, error false") << 3 << QString() << true << QStringLiteral("تم الحذف المنشور بنجاح");
        QTest::newRow("200, error false, no pictures") << 0 << QString() << true << QStringLiteral("تم الحذف المنشور بنجاح");
        QTest::newRow("200, error true") << 3 << QStringLiteral("refused") << false << QString();
        QTest::newRow("500") << 3 << QStringLiteral("500") << false << tst_moderation::kConnection;
        // Answered without saying whether it was deleted: it may be gone.
        QTest::newRow("error not a boolean") << 3 << QStringLiteral("text") << false
                                             << net::unknownText(tst_moderation::kDeletePath, true);
        // Sent whole without an answer: the post may be gone, and the message says so.
        QTest::newRow("no connection") << 3 << QStringLiteral("dropped") << false
                                       << net::unknownText(net::apiAddress(tst_moderation::kDeletePath));
    }

    void postDeletion()
    {
        QFETCH(int, pictures);
        QFETCH(QString, fault);
        QFETCH(bool, removed);
        QFETCH(QString, message);
        Json posts = Json::array();
        // The post to delete belongs to user 1003, and a second post stays beside it. The provider
        // must therefore end with one row after a deletion and with two after a failure, so an
        // emptied list can't pass for a deletion.
        posts.push_back(tst_moderation::postRow(QStringLiteral("702"), pictures, QStringLiteral("منشور"), QStringLiteral("1003")));
        posts.push_back(tst_moderation::postRow(QStringLiteral("703"), 0));
        ManagePost* page = openPosts(posts);
        QVERIFY(page);
        QWidget* card = nullptr;
        QTRY_VERIFY((card = tst_moderation::postCard(page, QStringLiteral("702"))));
        // The faults are armed before the dialog is confirmed, as the request leaves on that
        // click. The 500 answer carries "error": false in its body, so the status must outweigh
        // the body; the "text" answer holds the string "false", which must not be taken for the
        // boolean.
        if (fault == QLatin1String("refused"))
            server().setFault(tst_moderation::kDeletePath, admintest::answer(R"({"error":true})"));
        else if (fault == QLatin1String("500"))
            server().setFault(tst_moderation::kDeletePath, admintest::answer(R"({"error":false})", 500));
        else if (fault == QLatin1String("text"))
            server().setFault(tst_moderation::kDeletePath, admintest::answer(R"({"error":"false"})"));
        else if (fault == QLatin1String("dropped"))
            server().setFault(tst_moderation::kDeletePath, admintest::dropped());

        card->findChild<PostHeader*>()->triggerMenuAction();
        QList<ConfirmationDialog*> dialogs;
        // The dialog is searched from the window by its type, since it need not be a child of the
        // page.
        QTRY_VERIFY(!(dialogs = m_world->window->findChildren<ConfirmationDialog*>()).isEmpty());
        ConfirmationDialog* dialog = dialogs.first();
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("تأكيد الحذف"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(), QStringLiteral("هل انت متأكد حقًا من الحذف ؟"));
        auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("confirmButton"));
        QCOMPARE(confirm->text(), QStringLiteral("Delete"));
        // The spy is connected before the click, so a dialog that closes during the click itself
        // is counted too.
        QSignalSpy closed(dialog, &OverlayDialog::finished);
        confirm->click();
        // The dialog closes whatever the answer.
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, tst_moderation::kTimeoutMs);

        const QList<RecordedRequest> deletes = server().requestsTo(tst_moderation::kDeletePath);
        QCOMPARE(deletes.size(), 1);
        // The user field is 2 and not 1003, the post's author. A post without pictures sends the
        // word "Null" for img instead of an empty value.
        QCOMPARE(deletes.first().form(),
                 tst_moderation::pairs({{"post_id", QStringLiteral("702")},
                                        {"user", QStringLiteral("2")},
                                        {"img", pictures == 0 ? QStringLiteral("Null") : tst_moderation::pictures(pictures)}}));
        if (removed) {
            // The card may leave the list a little after the dialog closes, so its absence is
            // waited for.
            QTRY_VERIFY(!tst_moderation::postCard(page, QStringLiteral("702")));
            QCOMPARE(ProviderList::get<Post_Provider>().size(), 1);
        } else {
            QCOMPARE(ProviderList::get<Post_Provider>().size(), 2);
            QVERIFY(tst_moderation::postCard(page, QStringLiteral("702")));
        }
        if (message.isEmpty())
            QVERIFY(!admintest::currentMessage(page));
        else
            QTRY_COMPARE(admintest::shownMessage(page), message);
        // No withdrawal follows a post's deletion.
        QVERIFY(server().requestsTo(tst_moderation::kWithdrawPath).isEmpty());
    }

    void postScreenOpensItsScreens()
    {
        // Comes before the taps below, which expect Posts_Details and Post_Add to open on top of
        // this page.
        registerPostScreens();
        Json posts = Json::array();
        posts.push_back(tst_moderation::postRow(QStringLiteral("704"), 0, QStringLiteral("قصير")));
        ManagePost* page = openPosts(posts);
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("أدارة منشورات الطلاب"));
        // Comparing the whole list also proves that opening the page sent one request only, for
        // page 0.
        QCOMPARE(hometest::queriesTo(server(), tst_moderation::kPostsPath),
                 QStringList{QStringLiteral("login=false&_page=0&_limit=20")});
        QWidget* card = nullptr;
        QTRY_VERIFY((card = tst_moderation::postCard(page, QStringLiteral("704"))));

        // The comments button: their moderation for this post, kind "Post".
        admintest::press(card->findChild<QToolButton*>(QStringLiteral("managePostComments")));
        ManageComments* comments = nullptr;
        QTRY_VERIFY((comments = qobject_cast<ManageComments*>(m_world->navigator->topPage())));
        QCOMPARE(comments->postId(), QStringLiteral("704"));
        QCOMPARE(comments->frame()->title(), QStringLiteral("Post"));
        m_world->navigator->pop();
        // Ends the page transition at once, so the next tap reaches a settled page and not one
        // still moving.
        m_world->navigator->finishTransition();
        QTRY_COMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(page));

        // A tap elsewhere on the card: the post's details, without a like.
        QTRY_VERIFY((card = tst_moderation::postCard(page, QStringLiteral("704"))));
        // The point is in the middle, four pixels above the bottom edge. It must not lie on one of
        // the card's buttons, which would take the tap for itself.
        hometest::tap(card, QPoint(card->width() / 2, card->height() - 4));
        Posts_Details* details = nullptr;
        QTRY_VERIFY((details = qobject_cast<Posts_Details*>(m_world->navigator->topPage())));
        QCOMPARE(details->args().postId, QStringLiteral("704"));
        // The details get the text "null" as their like value, not an empty string.
        QCOMPARE(details->args().like, QStringLiteral("null"));
        QVERIFY(details->args().images.isEmpty());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // The app bar's add: the post form as the school account.
        QTRY_COMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(page));
        page->addButton()->click();
        Post_Add* form = nullptr;
        QTRY_VERIFY((form = qobject_cast<Post_Add*>(m_world->navigator->topPage())));
    }

    void emptyFeed()
    {
        ManagePost* page = openPosts(Json::array());
        QVERIFY(page);
        // openPosts() has already waited for the placeholders to go, so this label is the answer
        // to an empty feed and not a loading state.
        QTRY_VERIFY(page->list()->emptyLabel()->isVisible());
        QCOMPARE(page->list()->emptyLabel()->text(), QStringLiteral("لم يتم نشر شي جديد"));
        QVERIFY(page->emptyAnimation()->isVisible());
        QVERIFY(page->emptyAnimation()->y() > page->list()->emptyLabel()->y());
    }

    void placeholdersWhileLoading()
    {
        // The answer is slowed before the page is created. Otherwise it could arrive early and the
        // placeholders might be gone before they are checked.
        server().setFault(tst_moderation::kPostsPath, admintest::slow(1500));
        auto* page = admintest::pushOver(*m_world, new ManagePost);
        m_world->window->show();
        QVERIFY(page->isShowingPlaceholders());
        QCOMPARE(page->placeholders()->findChildren<QWidget*>(QStringLiteral("managePostPlaceholder")).size(),
                 ManagePost::kPlaceholderCount);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isShowingPlaceholders(), tst_moderation::kTimeoutMs);
    }

    void spoilerReveal()
    {
        ManageComments* page = openComments();
        QVERIFY(page);
        moderation::EntryCard* card = tst_moderation::entryCard(page, QStringLiteral("900"));
        // The spoiler button takes the place of the text: the card has no entryText label at all
        // until it is pressed, so the hidden words can't be found in it.
        auto* spoiler = card->findChild<QToolButton*>(QStringLiteral("entrySpoiler"));
        QVERIFY(spoiler);
        QCOMPARE(spoiler->text(), QStringLiteral("التعليق يحتوي على حرق"));
        QVERIFY(!card->findChild<QLabel*>(QStringLiteral("entryText")));
        // Likes show "0" whatever the row says.
        QCOMPARE(card->findChild<QToolButton*>(QStringLiteral("entryLike"))->text(), QStringLiteral("0"));
        QCOMPARE(card->findChild<QToolButton*>(QStringLiteral("entryDislike"))->text(), QStringLiteral("0"));
        // Unlike the likes, the reply count does come from the row, where total_replies is "2".
        QCOMPARE(card->findChild<QToolButton*>(QStringLiteral("entryReplies"))->text(), bidi::isolateLtr(QStringLiteral("2")));

        admintest::press(spoiler);
        QLabel* text = nullptr;
        // The reveal may replace the card, so the card is looked up again before its text label is
        // searched.
        QTRY_VERIFY((card = tst_moderation::entryCard(page, QStringLiteral("900")))
                    && (text = card->findChild<QLabel*>(QStringLiteral("entryText"))));
        QCOMPARE(text->text(), QStringLiteral("نهاية المسلسل"));
        QVERIFY(!card->findChild<QToolButton*>(QStringLiteral("entrySpoiler")));
        // The reveal is written into the provider's row, where isfire goes from "1" to "0". A card
        // made again from that row therefore shows the text and not the spoiler.
        QCOMPARE(json::field(ProviderList::get<Comment_Provider>().itemAt(0), "isfire"), QStringLiteral("0"));
    }

    void swipesLeaveTheCard()
    {
        ManageComments* page = openComments();
        QVERIFY(page);
        moderation::EntryCard* card = tst_moderation::entryCard(page, QStringLiteral("899"));
        QVERIFY(card);
        // Right to left: a drag to the left goes towards the reading end and asks for the deletion.
        hometest::swipe(card, true);
        OverlayDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = tst_moderation::openDialog(page, QStringLiteral("deleteCommentDialog"))));
        QVERIFY(tst_moderation::entryCard(page, QStringLiteral("899")));
        // The card is back in its place while the question is still open: the swipe only asks, and
        // nothing leaves the list before the answer.
        QCOMPARE(tst_moderation::entryCard(page, QStringLiteral("899"))->swipeOffset(), 0);
        dialog->findChild<QAbstractButton*>(QStringLiteral("deleteCommentCancel"))->click();
        QTRY_VERIFY(!tst_moderation::openDialog(page, QStringLiteral("deleteCommentDialog")));
        // Cancelling sends no request at all.
        QVERIFY(server().requestsTo(tst_moderation::kCommentRemovePath).isEmpty());

        // The other way: the comment's replies.
        hometest::swipe(tst_moderation::entryCard(page, QStringLiteral("899")), false);
        ManageReplyComment* replies = nullptr;
        QTRY_VERIFY((replies = qobject_cast<ManageReplyComment*>(m_world->navigator->topPage())));
        // The replies screen must get the id of the comment that was swiped, not its place in the
        // list.
        QCOMPARE(replies->commentId(), QStringLiteral("899"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(tst_moderation::entryCard(page, QStringLiteral("899")));
        // Neither swipe removed a row: all 20 comments are still in the provider.
        QCOMPARE(ProviderList::get<Comment_Provider>().size(), 20);
    }

    // A deleted comment gives no message, unlike a deleted post. Both failures keep the card and
    // show one.
    void commentDeletion_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << QString() << true << QString();
        QTest::newRow("500") << QStringLiteral("500") << false << tst_moderation::kConnection;
        // Sent whole without an answer: the comment may be gone.
        QTest::newRow("no connection") << QStringLiteral("dropped") << false
                                       << net::unknownText(net::apiAddress(tst_moderation::kCommentRemovePath));
    }

    void commentDeletion()
    {
        QFETCH(QString, fault);
        QFETCH(bool, removed);
        QFETCH(QString, message);
        ManageComments* page = openComments();
        QVERIFY(page);
        // As with posts, the body says "error": false under status 500, so the test fails if only
        // the body is read.
        if (fault == QLatin1String("500"))
            server().setFault(tst_moderation::kCommentRemovePath, admintest::answer(R"({"error":false})", 500));
        else if (fault == QLatin1String("dropped"))
            server().setFault(tst_moderation::kCommentRemovePath, admintest::dropped());
        confirmEntryDeletion(page, tst_moderation::entryCard(page, QStringLiteral("898")));
        QTRY_VERIFY_WITH_TIMEOUT(!server().requestsTo(tst_moderation::kCommentRemovePath).isEmpty(), tst_moderation::kTimeoutMs);
        // The request names the comment, the post and the kind given to openComments(), and the
        // user 2, not the comment's author 1001.
        QCOMPARE(server().requestsTo(tst_moderation::kCommentRemovePath).first().form(),
                 tst_moderation::pairs({{"id", QStringLiteral("898")},
                                        {"post", QStringLiteral("300")},
                                        {"user", QStringLiteral("2")},
                                        {"type", QStringLiteral("Post")}}));
        if (removed) {
            QTRY_VERIFY(!tst_moderation::entryCard(page, QStringLiteral("898")));
            QVERIFY(!admintest::currentMessage(page));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(page), message, tst_moderation::kTimeoutMs);
            QVERIFY(tst_moderation::entryCard(page, QStringLiteral("898")));
        }
        // Deleting a comment withdraws nothing.
        QVERIFY(server().requestsTo(tst_moderation::kWithdrawPath).isEmpty());
    }

    // There is no column for removal here: an empty message stands for success, and any other text
    // for a failure that keeps the reply.
    void replyDeletion_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << QString() << QString();
        QTest::newRow("500") << QStringLiteral("500") << tst_moderation::kConnection;
        QTest::newRow("no connection") << QStringLiteral("dropped")
                                       << net::unknownText(net::apiAddress(tst_moderation::kReplyRemovePath));
    }

    void replyDeletion()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        ManageReplyComment* page = openReplies();
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("Post Comments Reply"));
        if (fault == QLatin1String("500"))
            server().setFault(tst_moderation::kReplyRemovePath, admintest::answer(R"({"error":false})", 500));
        else if (fault == QLatin1String("dropped"))
            server().setFault(tst_moderation::kReplyRemovePath, admintest::dropped());
        // A reply has no swipe.
        hometest::swipe(tst_moderation::entryCard(page, QStringLiteral("5002")), true);
        QVERIFY(!tst_moderation::openDialog(page, QStringLiteral("deleteCommentDialog")));

        confirmEntryDeletion(page, tst_moderation::entryCard(page, QStringLiteral("5002")));
        QTRY_VERIFY_WITH_TIMEOUT(!server().requestsTo(tst_moderation::kReplyRemovePath).isEmpty(), tst_moderation::kTimeoutMs);
        // A reply is deleted by its id alone, where a comment also sends its post, user and type.
        QCOMPARE(server().requestsTo(tst_moderation::kReplyRemovePath).first().form(),
                 tst_moderation::pairs({{"id", QStringLiteral("5002")}}));
        if (message.isEmpty()) {
            QTRY_VERIFY(!tst_moderation::entryCard(page, QStringLiteral("5002")));
            // The withdrawal is a second request that follows the deletion, so it gets a wait of
            // its own. Exactly one is expected.
            QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(tst_moderation::kWithdrawPath).size(), 1, tst_moderation::kTimeoutMs);
            const RecordedRequest withdrawal = server().requestsTo(tst_moderation::kWithdrawPath).first();
            // The fields must match the notification once sent for the reply: user 1003 is the
            // author of 5002, data 899 is the comment it answers, and fromUser 2 is the account
            // that deletes.
            QCOMPARE(withdrawal.form(), tst_moderation::pairs({{"type", QStringLiteral("user")},
                                                               {"body", QStringLiteral("رد على تعليقك")},
                                                               {"title", session().userLoginFullname},
                                                               {"user", QStringLiteral("1003")},
                                                               {"data", QStringLiteral("899")},
                                                               {"fromUser", QStringLiteral("2")},
                                                               {"with_img", QStringLiteral("false")}}));
            QVERIFY(!admintest::currentMessage(page));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(page), message, tst_moderation::kTimeoutMs);
            QVERIFY(tst_moderation::entryCard(page, QStringLiteral("5002")));
            // No withdrawal may follow when the deletion wasn't confirmed, as the reply may still
            // be there.
            QVERIFY(server().requestsTo(tst_moderation::kWithdrawPath).isEmpty());
        }
    }

    void bandStaysHiddenAfterARefresh()
    {
        ManageComments* page = openComments();
        QVERIFY(page);
        Comment_Provider& provider = ProviderList::get<Comment_Provider>();
        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        QVERIFY(!page->endBand()->isVisible());
        // The end of the page asks for page 1, which is empty: the band shows and stays.
        QTRY_VERIFY(bar->maximum() > 0);
        // Moving the bar only counts as scrolling when its maximum is above 0, which is why the
        // layout is waited for first. Set on a bar with no range, the value would stay 0 and ask
        // for nothing.
        bar->setValue(bar->maximum());
        // Twenty rows fill page 0, so only the empty answer to page 1 tells the provider that the
        // list has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.hasNextPage(), tst_moderation::kTimeoutMs);
        QTRY_VERIFY(page->endBand()->isVisible());
        QCOMPARE(page->endBand()->label()->text(), QStringLiteral("ليس هناك المزيد من البيانات"));
        // The end is told by the band alone; the list's own footer must not show a second banner.
        QVERIFY(!page->list()->footer()->banner());
        hometest::tap(page->endBand());
        QTRY_VERIFY(!page->endBand()->isVisible());

        // A refresh starts again from page 0 and scrolling reads page 1 again;
        // the band stays hidden.
        page->_refreshProducts();
        // The size was already 20 before the refresh and so proves little by itself. The wait also
        // requires that no first load is running, and the query count below confirms that the
        // pages were really read again.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && provider.size() == 20, tst_moderation::kTimeoutMs);
        QVERIFY(provider.hasNextPage());
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(!provider.hasNextPage(), tst_moderation::kTimeoutMs);
        const QStringList queries = hometest::queriesTo(server(), tst_moderation::kCommentsPath);
        // Pages 0 and 1 were read before the refresh and again after it, which makes four. Entries
        // 2 and 3 are therefore the two that the refresh caused.
        QCOMPARE(queries.size(), 4);
        QVERIFY(queries.at(2).endsWith(QStringLiteral("&_page=0&_limit=20")));
        QVERIFY(queries.at(3).endsWith(QStringLiteral("&_page=1&_limit=20")));
        // The dismissal must survive the refresh, although the provider has reached the end of the
        // list a second time.
        QVERIFY(page->isBandDismissed());
        QVERIFY(!page->endBand()->isVisible());
    }

    void closesOnceOnLeaving_data()
    {
        QTest::addColumn<bool>("replies");
        QTest::newRow("comments") << false;
        QTest::newRow("replies") << true;
    }

    void closesOnceOnLeaving()
    {
        QFETCH(bool, replies);
        // The QPointer turns null when the page is deleted, which is how the test sees that it is
        // gone. A plain pointer would be left dangling. Both branches are cast to QWidget so that
        // they have a common type.
        QPointer<QWidget> page = replies ? static_cast<QWidget*>(openReplies()) : static_cast<QWidget*>(openComments());
        QVERIFY(page);
        // The two providers share a base class, so one set of checks covers both screens. The
        // provider is read after the page is deleted, so it must outlive the page.
        CommentListProvider& provider = replies ? static_cast<CommentListProvider&>(ProviderList::get<Comment_reply_Provider>())
                                                : static_cast<CommentListProvider&>(ProviderList::get<Comment_Provider>());
        QVERIFY(provider.isLoadMoreAttached());
        // close empties the edit text, which nothing else here does.
        QSignalSpy closes(&provider, &CommentListProvider::editTextChanged);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!page);
        // One signal means one close: none would leave the provider attached, and two would mean
        // that the screen closed it twice on its way out.
        QCOMPARE(closes.count(), 1);
        QVERIFY(!provider.isLoadMoreAttached());
        // Closing puts the provider back to its starting state, with the first load pending and
        // page 0, so the next screen begins from the first page.
        QVERIFY(provider.isFirstLoadRunning());
        QCOMPARE(provider.page(), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it. Without that include the class would have no meta-object code and the program
// wouldn't link.
VELMORA_TEST_MAIN(TestModeration)
#include "tst_moderation.moc"
