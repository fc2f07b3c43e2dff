// The social lists against the local school server: the feed's per-post
// flags and scroll listener, post removal, comment and reply changes with the
// requests they send (keys, key order, encoding) and the rows after the
// answer, the pushes sent and withdrawn, the short-video feed and its likes.

#include "ProviderTestSupport.h"
#include "TestSchoolServer.h"

#include "Providers/Comment_Provider.h"
#include "Providers/Comment_reply_Provider.h"
#include "Providers/HashtagShow_Provider.h"
#include "Providers/LikeToggle.h"
#include "Providers/LikesShowUsers_Porvider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/ScrollController.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Services/Network/Network.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace providertest;

namespace {

// Paths are written as the recorder files them, without a leading slash. kPush and kWithdraw are
// counterparts: undoing a like or a reply must be followed by a withdrawal that names the same
// push.
const QString kPush = QStringLiteral("API/Notification/Notification");
const QString kWithdraw = QStringLiteral("API/Notification/remove_Notification");
const QString kAddLike = QStringLiteral("API/Post/Post_Like/add_post_like");
const QString kRemoveLike = QStringLiteral("API/Post/Post_Like/remove_post_like");
const QString kCommentShow = QStringLiteral("API/Post/Comments/Post_Comment_Show.php");
const QString kMyName = QStringLiteral("أحمد علي حسن");

// Keeps the values in the order they stood in the request body, so comparing the result with a
// list checks the order as well as the content. formKeys does the same for the keys, and the tests
// use the two side by side.
QStringList values(const RecordedRequest& request)
{
    QStringList list;
    for (const auto& [key, value] : request.form())
        list.append(value);
    return list;
}

// The order matters twice: it is compared with the keys as sent, and a withdrawal is expected to
// carry the first seven of them, everything but the final "code". A new key put in the middle
// would shift the mid(0, 7) checks below.
const QStringList kSocialPushKeys{QStringLiteral("type"), QStringLiteral("body"), QStringLiteral("title"),
                                  QStringLiteral("user"), QStringLiteral("data"), QStringLiteral("fromUser"),
                                  QStringLiteral("with_img"), QStringLiteral("code")};

// Returns a copy, so a row fetched before a change does not follow the model; the tests call it
// again after each answer. An id that is not in the list gives a null Json, which the removal test
// uses as its proof that the row is gone.
Json rowWithId(const JsonListModel& model, const QString& id)
{
    for (const Json& row : model.items()) {
        if (json::field(row, "id") == id)
            return row;
    }
    return Json();
}

} // namespace

class tst_SocialProviders : public QObject, private SchoolFixture {
    Q_OBJECT

private:
    // Type and post id have to be set before the load because both go into its query, as in
    // "id=300&type=Post". The expected comment rows and counts in the tests below are those of
    // post 300.
    void loadComments(Comment_Provider& comments)
    {
        comments.setType(QStringLiteral("Post"));
        comments.setPostId(QStringLiteral("300"));
        loadFirstPage(comments, 20);
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so every case begins
    // with its own school start. The exact request counts and ids such as "900" depend on that.
    void init()
    {
        startSchool(QStringLiteral("student"));
    }

    void cleanup()
    {
        stopSchool();
    }

    // ---- feed, profile, hashtag, likers

    void feedFoldsEveryPostOnANewPage()
    {
        Post_Provider feed;
        // Attached before the first load so that it watches the inserts too. It checks that the
        // model's signals and row counts agree on every change and turns a violation into a test
        // failure.
        QAbstractItemModelTester tester(&feed, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ScrollController scroll;
        feed.setController(&scroll);
        loadFirstPage(feed, 20);
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Post/Post_Show.php")),
                 QStringList{QStringLiteral("login=true&id=1001&_page=0&_limit=20")});
        // One flag per loaded post, kept beside the rows rather than in them, so its length has to
        // follow the number of rows.
        QCOMPARE(feed.selected(), QList<bool>(20, false));
        // The student's own like shows on the rows.
        QCOMPARE(json::field(feed.items().first(), "like"), QStringLiteral("1"));
        // A post the student has not liked yields the text "null" here, not "0" and not an empty
        // string.
        QCOMPARE(json::field(feed.items().at(1), "like"), QStringLiteral("null"));

        // One flag is raised first so that the reset is visible. Without it the later comparison
        // with forty false values would also pass if the old flags were simply kept.
        feed.setSelected(3, true);
        QVERIFY(feed.isSelected(3));
        QSignalSpy changed(&feed, &JsonListModel::changed);
        // Position 900 of 1000 leaves 100 pixels to the end, which is near enough to start
        // loadMore through the controller given above.
        scroll.setPosition(900, 1000);
        QTRY_VERIFY(!feed.isLoadMoreRunning());
        QCOMPARE(feed.size(), 40);
        QCOMPARE(feed.selected(), QList<bool>(40, false));
        // The whole page is announced once, not once per row: 20 rows arrive and the count is 1.
        QCOMPARE(changed.count(), 1);
    }

    // The top counts as near while the offset is below 40: 39.9 is near, 40 is not. This listener
    // is attached separately from loadMore, and the extent of 5000 keeps the end far away so that
    // the signals counted here come from the top listener.
    void feedScrollListenerTracksTheTop()
    {
        Post_Provider feed;
        ScrollController scroll;
        feed.setController(&scroll);
        feed.attachHandleScroll();
        QSignalSpy changed(&feed, &JsonListModel::changed);

        scroll.setPosition(39.9, 5000);
        QVERIFY(feed.isNearTop());
        QCOMPARE(feed.scrollOffset(), 39.9);
        scroll.setPosition(40, 5000);
        QVERIFY(!feed.isNearTop());
        // The same position again still notifies; the listener does not filter out repeats, so
        // three calls give three signals.
        scroll.setPosition(40, 5000);
        QCOMPARE(changed.count(), 3);

        // close detaches loadMore only.
        feed.close();
        scroll.setPosition(10, 5000);
        QVERIFY(feed.isNearTop());
        QCOMPARE(changed.count(), 4);
    }

    // A row is known by its "post_id" when it has one, and by its "id" otherwise. The test edits
    // the server's own data before the load, so the rows come in through the normal path.
    void removePostMatchesPostIdThenId()
    {
        // Rows as the screens see them: the first has "post_id" and a
        // different "id"; the second has "id" only.
        Json& posts = m_school->data().value("posts");
        // The first post now has post_id 300 and id "row-1", while the second keeps only its id
        // 299. One row then tests the preferred key and the other the fallback.
        posts[0]["id"] = "row-1";
        posts[1].erase("post_id");
        Post_Provider feed;
        loadFirstPage(feed, 20);
        // Row 2 is post 298. It is marked so that the test can follow its flag while the two rows
        // above it are taken out.
        feed.setSelected(2, true);
        QSignalSpy changed(&feed, &JsonListModel::changed);

        feed.removePost(QStringLiteral("row-1"));  // not the key of a row with post_id
        QCOMPARE(feed.size(), 20);
        feed.removePost(QStringLiteral("300"));
        QCOMPARE(feed.size(), 19);
        feed.removePost(QStringLiteral("299"));
        QCOMPARE(feed.size(), 18);
        // Posts 300 and 299 are gone, so 298 has moved from index 2 to index 0.
        QCOMPARE(postIdOf(feed.items().first()), QStringLiteral("298"));
        QCOMPARE(changed.count(), 3);  // a miss notifies as well
        // The third post (now first) kept its expanded flag.
        QCOMPARE(feed.selected().size(), 18);
        // Flags are held by position, so removing a row has to remove the flag at the same index.
        // If only the rows shrank, the raised flag would still sit at index 2 and belong to
        // another post.
        QVERIFY(feed.isSelected(0));

        Profile_User_Post profile;
        profile.setUserId(QStringLiteral("0"));
        profile.firstLoad();
        QTRY_VERIFY(profile.size() > 0);
        // The id is read from the loaded row and the size is taken before the removal, so this
        // part does not depend on how many posts the profile has.
        const QString first = postIdOf(profile.items().first());
        const qsizetype before = profile.size();
        profile.removePost(first);
        QCOMPARE(profile.size(), before - 1);
    }

    void hashtagAndLikersLists()
    {
        HashtagShow_Provider hashtag;
        hashtag.setHashtag(QStringLiteral("علوم"));
        hashtag.setType(QStringLiteral("Video"));
        hashtag.firstLoad();
        QTRY_VERIFY(!hashtag.isFirstLoadRunning());
        // Guards the loop below, which would pass without checking anything if the list were
        // empty.
        QVERIFY(hashtag.size() > 0);
        // The field can hold several tags joined by ", ". Splitting it first demands a whole tag;
        // a plain substring search would also accept a longer tag that contains this one.
        for (const Json& row : hashtag.items())
            QVERIFY(json::field(row, "hashtag").split(QStringLiteral(", ")).contains(QStringLiteral("علوم")));
        // The tag travels as percent-encoded UTF-8: its four Arabic letters are two bytes each,
        // which gives the eight escapes here. The comparison also fixes the order of the
        // parameters and that one request was sent.
        QCOMPARE(queriesTo(server(), QStringLiteral("API/Post/Forms/HashtagShow.php")),
                 QStringList{QStringLiteral("user=1001&login=true&hashtag=%D8%B9%D9%84%D9%88%D9%85&type=Video&_page=0&_limit=20")});

        LikesShowUsers_Porvider likers;
        likers.setPostId(QStringLiteral("300"));
        likers.setType(QStringLiteral("Post"));
        likers.setLikeType(QStringLiteral("like"));
        loadFirstPage(likers, 5);
        QCOMPARE(json::field(likers.items().first(), "fullname"), kMyName);
    }

    // Uses net:: directly instead of a provider, so it tests that the test server itself remembers
    // writes. Other tests rely on this when they read a list again after a change.
    void serverKeepsDeletionsAndFollows()
    {
        // What the feed's and the profile's screens send; a later read shows it.
        bool answered = false;
        net::postForm(m_school->url(QStringLiteral("API/Post/Post_Delete")),
                      FormBody{{QStringLiteral("post_id"), QStringLiteral("299")}, {QStringLiteral("user"), QStringLiteral("1001")},
                               {QStringLiteral("img"), QStringLiteral("Null")}},
                      this, [&answered](const net::Reply& reply) { answered = reply.status == 200 && reply.body.contains("false"); });
        // The flag rises only for status 200 with "false" in the body, so a refusal that still
        // comes with status 200 would not count as done.
        QTRY_VERIFY(answered);
        Post_Provider feed;
        loadFirstPage(feed, 20);
        // Post 299 is the second newest and would stand on this first page, so looking through one
        // page is enough to show that it was deleted.
        for (const Json& row : feed.items())
            QVERIFY(postIdOf(row) != QLatin1String("299"));

        // The flag is reused and is still true from the deletion; without this reset the next wait
        // would end at once, before the follow was answered.
        answered = false;
        net::postForm(m_school->url(QStringLiteral("API/User/follow/follow")),
                      FormBody{{QStringLiteral("toUser"), QStringLiteral("1002")}, {QStringLiteral("fromUser"), QStringLiteral("1001")},
                               {QStringLiteral("code"), QStringLiteral("25-26")}, {QStringLiteral("type_op"), QStringLiteral("add")}},
                      this, [&answered](const net::Reply& reply) { answered = reply.status == 200; });
        QTRY_VERIFY(answered);
        QByteArray totals;
        // The roles change names between the two calls: the followed account 1002 is "toUser" in
        // the form above but "user" in this query, and the follower 1001 is "fromUser" there and
        // "toUser" here.
        net::get(m_school->url(QStringLiteral("API/Post/Profile_Total.php?user=1002&toUser=1001&type=user")), this,
                 [&totals](const net::Reply& reply) { totals = reply.body; });
        QTRY_VERIFY(!totals.isEmpty());
        const Json answer = *json::parse(QByteArrayView(totals));
        QCOMPARE(json::field(answer, "followers"), QStringLiteral("1"));
        QCOMPARE(json::field(answer, "notification"), QStringLiteral("1"));
    }

    // ---- comments

    void addCommentWithTheServersId()
    {
        Comment_Provider comments;
        QAbstractItemModelTester tester(&comments, QAbstractItemModelTester::FailureReportingMode::QtTest);
        loadComments(comments);
        // Each special character would damage a badly encoded form: a bare "&" would end the
        // field, a bare "%" would begin an escape, and a bare "+" would be read back as a space.
        const QString text = QStringLiteral("تعليق جديد & 100% + رائع");
        comments.setCommentText(text);
        QSignalSpy changed(&comments, &JsonListModel::changed);

        // The return value only says that the request went out. The row appears when the answer
        // arrives, which is why the next line waits for the signal.
        QVERIFY(comments.add_comments_post());
        QTRY_COMPARE(changed.count(), 1);

        const QList<RecordedRequest> sent = server().requestsTo(QStringLiteral("API/Post/Comments/Post_Comment_Add"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(formKeys(sent.first()), (QStringList{QStringLiteral("post"), QStringLiteral("user"), QStringLiteral("comment"),
                                                      QStringLiteral("type"), QStringLiteral("isfire")}));
        QCOMPARE(values(sent.first()), (QStringList{QStringLiteral("300"), QStringLiteral("1001"), text, QStringLiteral("Post"),
                                                    QStringLiteral("0")}));
        // Checked on the raw body because decoding hides the difference: a space must be sent as
        // %20, not as "+", and the real plus sign as %2B.
        QVERIFY(sent.first().body.contains("comment=%D8%AA%D8%B9%D9%84%D9%8A%D9%82%20%D8%AC%D8%AF%D9%8A%D8%AF%20%26%20100%25%20%2B%20"));
        QVERIFY(sent.first().hasHeader("authorization"));

        QCOMPARE(comments.size(), 21);
        const Json& added = comments.items().first();
        // The id comes from the server's answer, so the row can be liked, edited or removed at
        // once; isPendingId is true only for rows that still wait for such an id.
        QCOMPARE(json::field(added, "id"), QStringLiteral("900"));
        QVERIFY(!comments.isPendingId(QStringLiteral("900")));
        QCOMPARE(json::field(added, "comment"), text);
        QCOMPARE(json::field(added, "user"), QStringLiteral("1001"));
        QCOMPARE(json::field(added, "fullname"), kMyName);
        QCOMPARE(json::field(added, "image1"), QStringLiteral("student-1.jpg"));
        // Counters and flags start as the text "0", like those in the server's rows, so a first
        // like on the new row can count from a known value.
        for (const char* key : {"total_replies", "isfire", "total_likes", "total_dislikes", "user_like_status", "user_dislike_status"})
            QCOMPARE(json::field(added, key), QStringLiteral("0"));
        QVERIFY(QDateTime::fromString(json::field(added, "date"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid());
        QVERIFY(comments.commentText().isEmpty());
        // No reload was needed.
        QCOMPARE(server().requestsTo(kCommentShow).size(), 1);

        // The server keeps it: a later read lists it first.
        Comment_Provider later;
        loadComments(later);
        QCOMPARE(json::field(later.items().first(), "comment"), text);
    }

    // If the answer to an added comment has no id, the row gets a placeholder, the actions refuse
    // that placeholder, and the list is read again to obtain the real id. The test holds that
    // second read back so that the state in between can be examined.
    void addedCommentWithoutAnIdIsNeverChangedBeforeTheReload()
    {
        Comment_Provider comments;
        loadComments(comments);
        Fault noId;
        noId.status = 200;
        // Reports success but leaves out the id, which is the case that forces a placeholder. The
        // fault applies once.
        noId.body = R"({"error":false})";
        noId.times = 1;
        noId.delayMs = 0;
        server().setFault(QStringLiteral("API/Post/Comments/Post_Comment_Add"), noId);
        Fault slowList;
        // The delay of 300 ms keeps the reload running while the placeholder checks below are
        // made; with a fast answer the placeholder could be gone before they ran.
        slowList.delayMs = 300;
        slowList.times = 1;
        comments.setCommentText(QStringLiteral("hello"));
        QSignalSpy changed(&comments, &JsonListModel::changed);
        comments.add_comments_post();
        // Set after loadComments has finished, so the fault's single use is left for the reload
        // and is not spent on the first read.
        server().setFault(kCommentShow, slowList);
        QTRY_COMPARE(changed.count(), 1);

        // The placeholder is an id of no server row, and nothing is sent for it.
        const QString placeholder = json::field(comments.items().first(), "id");
        for (qsizetype row = 1; row < comments.size(); ++row)
            QVERIFY(json::field(comments.items().at(row), "id") != placeholder);
        QVERIFY(comments.isPendingId(placeholder));
        QVERIFY(comments.isFirstLoadRunning());
        // All four calls must return false for a placeholder. The request counts at the end
        // confirm for the like and the removal that nothing reached the server.
        QVERIFY(!comments.add_comment_like(placeholder, QStringLiteral("1001"), QStringLiteral("like")));
        QVERIFY(!comments.remove_comments_post(placeholder, QStringLiteral("300")));
        QVERIFY(!comments.edit_comments_post(placeholder, QStringLiteral("300")));
        QVERIFY(!comments.Report_Comment(QStringLiteral("1"), placeholder));

        // The list is read again at once; its rows carry server ids only.
        QTRY_VERIFY(!comments.isFirstLoadRunning());
        QVERIFY(!comments.isPendingId(placeholder));
        // Two reads in all: the first load and the automatic reload.
        QCOMPARE(server().requestsTo(kCommentShow).size(), 2);
        QCOMPARE(server().requestsTo(kAddLike).size(), 0);
        QCOMPARE(server().requestsTo(QStringLiteral("API/Post/Comments/Post_Comment_remove")).size(), 0);
    }

    // The first two rows use comments by other people and expect a push. The third has the
    // student's own id, 1001, as author, and its empty pushBody tells the test to expect none.
    void likeAndDislikeToggleAndTellTheAuthor_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("likeType");
        QTest::addColumn<QString>("statusKey");
        QTest::addColumn<QString>("countKey");
        QTest::addColumn<QString>("statusBefore");
        QTest::addColumn<int>("countBefore");
        QTest::addColumn<QString>("pushBody");
        QTest::newRow("like someone's comment") << "897" << "1003" << "like" << "user_like_status" << "total_likes" << "0" << 2
                                                << "حاز تعليقك على أعجاب";
        QTest::newRow("dislike someone's comment") << "898" << "1002" << "dislike" << "user_dislike_status" << "total_dislikes"
                                                   << "0" << 1 << "حاز تعليقك على أستياء";
        QTest::newRow("like my own comment") << "899" << "1001" << "like" << "user_like_status" << "total_likes" << "0" << 0
                                             << QString();
    }

    // Likes and unlikes one comment and expects the row to return exactly to where it began. For
    // comment 897 total_likes goes 2, 3, 2 and the status "0", "1", "0". Both steps change the row
    // only after an answer, so each waits for its own signal.
    void likeAndDislikeToggleAndTellTheAuthor()
    {
        QFETCH(QString, id);
        QFETCH(QString, author);
        QFETCH(QString, likeType);
        QFETCH(QString, statusKey);
        QFETCH(QString, countKey);
        QFETCH(QString, statusBefore);
        QFETCH(int, countBefore);
        QFETCH(QString, pushBody);
        Comment_Provider comments;
        loadComments(comments);
        // Kept in named strings because c_str() is handed on below; the pointer is good only as
        // long as its string lives.
        const std::string status = json::toStd(statusKey);
        const std::string count = json::toStd(countKey);
        QCOMPARE(json::field(rowWithId(comments, id), status.c_str()), statusBefore);
        QSignalSpy changed(&comments, &JsonListModel::changed);

        QVERIFY(comments.add_comment_like(id, author, likeType));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(json::field(rowWithId(comments, id), status.c_str()), QStringLiteral("1"));
        QCOMPARE(json::field(rowWithId(comments, id), count.c_str()), QString::number(countBefore + 1));
        const QList<RecordedRequest> likes = server().requestsTo(kAddLike);
        QCOMPARE(likes.size(), 1);
        QCOMPARE(formKeys(likes.first()), (QStringList{QStringLiteral("post"), QStringLiteral("user"), QStringLiteral("type"),
                                                       QStringLiteral("like_type")}));
        // The key "post" carries the id of the comment here, not of post 300; the "type" value
        // "Comment" tells the server which kind of id it is.
        QCOMPARE(values(likes.first()), (QStringList{id, QStringLiteral("1001"), QStringLiteral("Comment"), likeType}));

        QVERIFY(comments.remove_comment_like(id, author, likeType));
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(json::field(rowWithId(comments, id), status.c_str()), statusBefore);
        QCOMPARE(json::field(rowWithId(comments, id), count.c_str()), QString::number(countBefore));
        QCOMPARE(values(server().requestsTo(kRemoveLike).first()), values(likes.first()));

        if (pushBody.isEmpty()) {
            // That something was not sent cannot be waited for, so a stray request gets 100 ms to
            // arrive before the counts are checked.
            QTest::qWait(100);
            QCOMPARE(server().requestsTo(kPush).size(), 0);
            QCOMPARE(server().requestsTo(kWithdraw).size(), 0);
            return;
        }
        QTRY_COMPARE(server().requestsTo(kPush).size(), 1);
        QTRY_COMPARE(server().requestsTo(kWithdraw).size(), 1);
        const RecordedRequest push = server().requestsTo(kPush).first();
        QCOMPARE(formKeys(push), kSocialPushKeys);
        // The push is addressed to the comment's author and its "data" names the post, 300, not
        // the comment. "fromUser" and the title are the student who liked it.
        QCOMPARE(values(push), (QStringList{QStringLiteral("user"), pushBody, kMyName, author, QStringLiteral("300"),
                                            QStringLiteral("1001"), QStringLiteral("false"), QStringLiteral("25-26")}));
        const RecordedRequest withdrawal = server().requestsTo(kWithdraw).first();
        QCOMPARE(formKeys(withdrawal), kSocialPushKeys.mid(0, 7));
        QCOMPARE(values(withdrawal), values(push).mid(0, 7));
        // The server took the push back.
        QCOMPARE(m_school->data().value("pushes").size(), std::size_t(0));
    }

    // The row is toggled only after the server agreed, so an answer of 500 leaves nothing to roll
    // back: no signal, no new count and no push to the author.
    void refusedLikeChangesNothing()
    {
        Comment_Provider comments;
        loadComments(comments);
        Fault refused;
        refused.status = 500;
        refused.times = 1;
        server().setFault(kAddLike, refused);
        QSignalSpy changed(&comments, &JsonListModel::changed);
        comments.add_comment_like(QStringLiteral("897"), QStringLiteral("1003"), QStringLiteral("like"));
        QTRY_COMPARE(server().requestsTo(kAddLike).size(), 1);
        QTest::qWait(100);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(json::field(rowWithId(comments, QStringLiteral("897")), "total_likes"), QStringLiteral("2"));
        QCOMPARE(server().requestsTo(kPush).size(), 0);

        Json row = rowWithId(comments, QStringLiteral("897"));
        const Json before = row;
        // Calls the row helper directly with a type that is neither like nor dislike. It must
        // return false and leave the row as it was, which the copy taken before the call proves.
        QVERIFY(!toggleLikeRow(row, QStringLiteral("love")));
        QVERIFY(row == before);
    }

    // An edit throws away the pages loaded so far and starts again at page 0, so the list shrinks
    // from 25 rows to 20 even though no comment was removed.
    void editReloadsFromTheFirstPage()
    {
        Comment_Provider comments;
        loadComments(comments);
        ScrollController scroll;
        comments.setController(&scroll);
        // A position of 0 with an extent of 0 is a list that does not fill its view; it counts as
        // being at the end, so the remaining 5 comments are loaded.
        scroll.setPosition(0, 0);
        QTRY_COMPARE(comments.size(), 25);
        QTRY_VERIFY(!comments.isLoadMoreRunning());

        // Both texts are filled so that the test can tell them apart: the request must carry the
        // edit text, not the draft, and both must be empty afterwards.
        comments.setCommentText(QStringLiteral("draft"));
        comments.setEditText(QStringLiteral("نص معدل"));
        QVERIFY(comments.edit_comments_post(QStringLiteral("898"), QStringLiteral("300")));
        // Three reads: the first page, the second page and the reload after the edit.
        QTRY_COMPARE(server().requestsTo(kCommentShow).size(), 3);
        QTRY_VERIFY(!comments.isFirstLoadRunning());
        const RecordedRequest edit = server().requestsTo(QStringLiteral("API/Post/Comments/Post_Comment_edit")).first();
        QCOMPARE(formKeys(edit), (QStringList{QStringLiteral("id"), QStringLiteral("post"), QStringLiteral("user"),
                                              QStringLiteral("comment"), QStringLiteral("type"), QStringLiteral("isfire")}));
        QCOMPARE(values(edit), (QStringList{QStringLiteral("898"), QStringLiteral("300"), QStringLiteral("1001"),
                                            QStringLiteral("نص معدل"), QStringLiteral("Post"), QStringLiteral("0")}));
        QCOMPARE(server().requestsTo(kCommentShow).last().queryValue(QStringLiteral("_page")), QStringLiteral("0"));
        QCOMPARE(comments.size(), 20);
        QCOMPARE(json::field(rowWithId(comments, QStringLiteral("898")), "comment"), QStringLiteral("نص معدل"));
        QVERIFY(comments.commentText().isEmpty());
        QVERIFY(comments.editText().isEmpty());
        // The reload keeps loadMore on the controller.
        QVERIFY(comments.isLoadMoreAttached());
        scroll.setPosition(0, 0);
        QTRY_COMPARE(comments.size(), 25);
    }

    void removeAfterTheServerAgreed()
    {
        Comment_Provider comments;
        loadComments(comments);
        comments.setCommentText(QStringLiteral("draft"));
        QSignalSpy changed(&comments, &JsonListModel::changed);

        // Unknown to the server: answered 404, nothing changes.
        comments.remove_comments_post(QStringLiteral("1"), QStringLiteral("300"));
        // Both removals are under way together, but only this one is accepted, so exactly one
        // signal and one missing row are expected. The draft is cleared along with it.
        QVERIFY(comments.remove_comments_post(QStringLiteral("897"), QStringLiteral("300")));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(comments.size(), 19);
        QVERIFY(rowWithId(comments, QStringLiteral("897")).is_null());
        QVERIFY(comments.commentText().isEmpty());
        // Each write goes out on its own connection, so the two may arrive in
        // either order.
        const QList<RecordedRequest> removes = server().requestsTo(QStringLiteral("API/Post/Comments/Post_Comment_remove"));
        QCOMPARE(removes.size(), 2);
        const RecordedRequest remove =
            removes.first().formValue(QStringLiteral("id")) == QLatin1String("897") ? removes.first() : removes.last();
        QCOMPARE(formKeys(remove), (QStringList{QStringLiteral("id"), QStringLiteral("post"), QStringLiteral("user"),
                                                QStringLiteral("type")}));
        QCOMPARE(values(remove), (QStringList{QStringLiteral("897"), QStringLiteral("300"), QStringLiteral("1001"),
                                              QStringLiteral("Post")}));
        // Removing a comment withdraws no push, unlike removing a reply, which does so in the
        // reply test below.
        QCOMPARE(server().requestsTo(kWithdraw).size(), 0);
    }

    void reportShowsItsMessageAfterTheServerAgreed()
    {
        Comment_Provider comments;
        loadComments(comments);
        QSignalSpy messages(&comments, &JsonListModel::messageRequested);
        QVERIFY(comments.Report_Comment(QStringLiteral("2"), QStringLiteral("898")));
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("تم الابلاغ عن التعليق بنجاح ✔"));
        const RecordedRequest report = server().requestsTo(QStringLiteral("API/Post/Report/Post_Report")).first();
        QCOMPARE(formKeys(report), (QStringList{QStringLiteral("report_type"), QStringLiteral("user"), QStringLiteral("data_id"),
                                                QStringLiteral("type")}));
        // The type is "comment" in lower case here, whereas a like sends "Comment"; the two are
        // not interchangeable in these checks.
        QCOMPARE(values(report), (QStringList{QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("898"),
                                              QStringLiteral("comment")}));

        Fault refused;
        refused.status = 500;
        server().setFault(QStringLiteral("API/Post/Report/Post_Report"), refused);
        comments.Report_Comment(QStringLiteral("1"), QStringLiteral("898"));
        // The count of 2 includes the accepted report above. The message count then has to stay at
        // 1, since a refused report shows nothing.
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Post/Report/Post_Report")).size(), 2);
        QTest::qWait(100);
        QCOMPARE(messages.count(), 1);
    }

    void revealingAHiddenCommentIsLocal()
    {
        Comment_Provider comments;
        loadComments(comments);
        QCOMPARE(json::field(comments.items().at(2), "isfire"), QStringLiteral("1"));
        QSignalSpy changed(&comments, &JsonListModel::changed);
        QSignalSpy dataChanged(&comments, &QAbstractItemModel::dataChanged);
        const int before = server().requests().size();
        // Takes a row index, not a comment id. It changes "isfire" from "1" to "0" in the model
        // only, and the total of requests to any path must stay the same.
        comments.changeIsFire(2);
        QCOMPARE(json::field(comments.items().at(2), "isfire"), QStringLiteral("0"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(dataChanged.count(), 1);
        QCOMPARE(server().requests().size(), before);
    }

    void guestCommentsAreReadWithoutUser()
    {
        // Replaces the student that init signed in; this has to come before the load because the
        // query is built from the current user.
        signIn(QStringLiteral("guest"));
        Comment_Provider comments;
        loadComments(comments);
        // The raw query shows that the "user" key is left out altogether, not sent empty, and that
        // isLogin is false.
        QCOMPARE(server().requestsTo(kCommentShow).first().rawQuery,
                 QByteArray("id=300&type=Post&isLogin=false&_page=0&_limit=20"));
        QCOMPARE(json::field(rowWithId(comments, QStringLiteral("898")), "user_like_status"), QStringLiteral("0"));
    }

    // ---- replies

    void replyAddedAndRemovedWithItsPush()
    {
        Comment_reply_Provider replies;
        QAbstractItemModelTester tester(&replies, QAbstractItemModelTester::FailureReportingMode::QtTest);
        replies.setCommentId(QStringLiteral("899"));
        loadFirstPage(replies, 20);
        replies.setCommentText(QStringLiteral("ردّي + شكراً"));
        QSignalSpy changed(&replies, &JsonListModel::changed);
        // Measured before the reply so that the test checks the growth by one and the return to
        // the old size, whatever notifications the school already holds.
        const std::size_t socialBefore = m_school->data().value("notifications")["social"].size();

        QVERIFY(replies.add_comments_post(QStringLiteral("1002")));
        QTRY_COMPARE(changed.count(), 1);
        const RecordedRequest add = server().requestsTo(QStringLiteral("API/Post/Comments/Post_Comment_reply_Add")).first();
        // The key names are easy to mix up: "reply" holds the text and "comment" holds the id of
        // the comment being answered.
        QCOMPARE(formKeys(add), (QStringList{QStringLiteral("reply"), QStringLiteral("user"), QStringLiteral("comment")}));
        QCOMPARE(values(add), (QStringList{QStringLiteral("ردّي + شكراً"), QStringLiteral("1001"), QStringLiteral("899")}));
        QCOMPARE(replies.size(), 21);
        const QString id = json::field(replies.items().first(), "id");
        QCOMPARE(id, QStringLiteral("5000"));
        QCOMPARE(json::field(replies.items().first(), "reply"), QStringLiteral("ردّي + شكراً"));
        QVERIFY(replies.commentText().isEmpty());

        QTRY_COMPARE(server().requestsTo(kPush).size(), 1);
        const RecordedRequest push = server().requestsTo(kPush).first();
        QCOMPARE(formKeys(push), kSocialPushKeys);
        // For a reply the push's "data" is the comment id, 899, where a like on a comment sends
        // the post id. The addressee is the user passed to add_comments_post.
        QCOMPARE(values(push), (QStringList{QStringLiteral("user"), QStringLiteral("رد على تعليقك"), kMyName,
                                            QStringLiteral("1002"), QStringLiteral("899"), QStringLiteral("1001"),
                                            QStringLiteral("false"), QStringLiteral("25-26")}));
        // The push reached the addressee's social notifications.
        const Json& social = m_school->data().value("notifications")["social"];
        QCOMPARE(social.size(), socialBefore + 1);
        QCOMPARE(json::field(social[0], "data"), QStringLiteral("899"));
        QCOMPARE(json::field(social[0], "fromUser"), QStringLiteral("1001"));

        // The request itself sends only the reply's id. The second argument names the person whose
        // push is to be withdrawn, so it must be the same user as when the reply was added.
        QVERIFY(replies.remove_comments_post(id, QStringLiteral("1002")));
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(replies.size(), 20);
        QCOMPARE(formKeys(server().requestsTo(QStringLiteral("API/Post/Comments/Post_Comment_reply_remove")).first()),
                 QStringList{QStringLiteral("id")});
        QTRY_COMPARE(server().requestsTo(kWithdraw).size(), 1);
        const RecordedRequest withdrawal = server().requestsTo(kWithdraw).first();
        QCOMPARE(formKeys(withdrawal), kSocialPushKeys.mid(0, 7));
        QCOMPARE(values(withdrawal), values(push).mid(0, 7));
        // ... and left them again.
        QCOMPARE(m_school->data().value("notifications")["social"].size(), socialBefore);
        QCOMPARE(m_school->data().value("pushes").size(), std::size_t(0));
    }

    // A reply sends its push even when the comment belongs to the student, while a like on one's
    // own comment sends none. The two cases must not be merged into one rule.
    void replyToMyOwnCommentStillTellsMe()
    {
        Comment_reply_Provider replies;
        replies.setCommentId(QStringLiteral("899"));
        loadFirstPage(replies, 20);
        replies.setCommentText(QStringLiteral("note"));
        replies.add_comments_post(QStringLiteral("1001"));
        QTRY_COMPARE(server().requestsTo(kPush).size(), 1);
        QCOMPARE(server().requestsTo(kPush).first().formValue(QStringLiteral("user")), QStringLiteral("1001"));
    }

    void replyLikeNamesTheCommentInItsPush()
    {
        Comment_reply_Provider replies;
        replies.setCommentId(QStringLiteral("899"));
        loadFirstPage(replies, 20);
        QSignalSpy changed(&replies, &JsonListModel::changed);
        replies.add_comment_like(QStringLiteral("4999"), QStringLiteral("1002"), QStringLiteral("like"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(json::field(rowWithId(replies, QStringLiteral("4999")), "user_like_status"), QStringLiteral("1"));
        QCOMPARE(json::field(rowWithId(replies, QStringLiteral("4999")), "total_likes"), QStringLiteral("1"));
        QCOMPARE(server().requestsTo(kAddLike).first().formValue(QStringLiteral("type")), QStringLiteral("reply"));
        QTRY_COMPARE(server().requestsTo(kPush).size(), 1);
        // The liked reply is 4999, but the push names its comment, 899.
        QCOMPARE(server().requestsTo(kPush).first().formValue(QStringLiteral("data")), QStringLiteral("899"));
    }

    // ---- short videos

    void shortVideosGrowAtTheLastVideo()
    {
        Video_Tiktok_Provider videos;
        QAbstractItemModelTester tester(&videos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        PageController* pager = videos.pageController();
        // The current page follows from position and viewport height, so the height must be set
        // first: at 800, position 420 is page 0.525 and rounds to 1.
        pager->setViewportDimension(800);
        loadFirstPage(videos, 2);
        videos.attachPageListener();
        const QString path = QStringLiteral("API/Videos_show.php");

        pager->setPosition(0, 800);  // first video shown
        QVERIFY(!videos.isLoadMoreRunning());
        // Showing the last loaded video is not enough to load more; the end must also be near.
        // With 380 pixels left nothing starts, with 280 left it does.
        pager->setPosition(420, 800);  // moving onto the last loaded one, 380 pixels away
        QCOMPARE(videos.currentPage(), 1);
        QVERIFY(!videos.isLoadMoreRunning());
        pager->setPosition(520, 800);  // 280 pixels away
        QVERIFY(videos.isLoadMoreRunning());
        // Moves back to the first video and on to the end while the page is still loading. This
        // must not start another load, which the list of exactly two queries below confirms.
        pager->setPosition(390, 800);
        pager->setPosition(800, 800);
        QTRY_VERIFY(!videos.isLoadMoreRunning());
        QCOMPARE(videos.size(), 4);
        QCOMPARE(queriesTo(server(), path),
                 (QStringList{QStringLiteral("code=25-26&isLogin=true&user=1001&_page=0&_limit=2"),
                              QStringLiteral("code=25-26&isLogin=true&user=1001&_page=1&_limit=2")}));

        videos.close();
        // Four videos of 800 give an extent of 2400, so this is the very end and would load again
        // if close had not detached the listener.
        pager->setPosition(2400, 2400);
        QVERIFY(!videos.isLoadMoreRunning());
    }

    // These calls take no author, so there is nobody to address and no push is expected. Only the
    // row changes: the likes of video 24 fall to 3 and the dislikes of video 25 rise to 2.
    void shortVideoLikesToggleWithoutPush()
    {
        Video_Tiktok_Provider videos;
        loadFirstPage(videos, 2);
        QSignalSpy changed(&videos, &JsonListModel::changed);
        // Video 24 is liked by the student.
        videos.remove_comment_like(QStringLiteral("24"), QStringLiteral("like"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(json::field(rowWithId(videos, QStringLiteral("24")), "user_like_status"), QStringLiteral("0"));
        QCOMPARE(json::field(rowWithId(videos, QStringLiteral("24")), "total_likes"), QStringLiteral("3"));
        const RecordedRequest like = server().requestsTo(kRemoveLike).first();
        QCOMPARE(values(like), (QStringList{QStringLiteral("24"), QStringLiteral("1001"), QStringLiteral("Video"),
                                            QStringLiteral("like")}));
        videos.add_comment_like(QStringLiteral("25"), QStringLiteral("dislike"));
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(json::field(rowWithId(videos, QStringLiteral("25")), "total_dislikes"), QStringLiteral("2"));
        QTest::qWait(50);
        QCOMPARE(server().requestsTo(kPush).size(), 0);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so its generated moc code is included after
// it, where the full class definition is already known.
VELMORA_TEST_GUILESS_MAIN(tst_SocialProviders)
#include "tst_social_providers.moc"
