// The short-video page's like and dislike against the local school server:
// a guest is asked to sign in and nothing is sent; a student's tap removes a
// like (or dislike) whose row status is "1" and adds it otherwise, through
// the feed's provider; taps while a request is in flight are ignored; a
// refused request leaves the row's state on screen. Also the page's derived
// values and links.

#include "ViewerTestSupport.h"

#include "BlockWatch.h"

#include "Providers/Video_Tiktok_Provider.h"
#include "Services/AppServices.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Video/LikeButton.h"
#include "Services/Video/TikTokPlayer.h"
#include "TestSchoolServer.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QPushButton>
#include <QToolButton>

using namespace viewertest;

namespace {

// Runs a real player page and provider on a row served by the local server, then compares three
// places: the button on screen, the provider's row and the requests the server recorded. A test
// edits the server's videos or faults first, then calls signInAs(), then openFirstVideo(), because
// the row is fetched and the page built from it in that last step. A student's tap changes the
// button at once and sends one request; when the answer is in, the button shows what the row
// holds. These two paths tell an add from a removal in the server's records and choose which
// request a fault applies to.
const QString kAdd = QStringLiteral("API/Post/Post_Like/add_post_like");
const QString kRemove = QStringLiteral("API/Post/Post_Like/remove_post_like");

void signInAs(bool student)
{
    SessionValues& values = session();
    // Everything is cleared first, so no sign-in is left over from an earlier row. The season is
    // set for guests and students alike.
    values.resetToSignedOut();
    values.seasonCode = QStringLiteral("25-26");
    if (student) {
        values.loginState = true;
        // The same id must come back as the user field of the like requests.
        values.userLoginId = QStringLiteral("1001");
        values.userLevel = QStringLiteral("5");
    }
}

// Writes each field as "key=value" in the order form() gives them, so a single comparison covers
// names, values, order and any extra field.
QStringList form(const RecordedRequest& request)
{
    QStringList pairs;
    for (const auto& [key, value] : request.form())
        pairs << key + QLatin1Char('=') + value;
    return pairs;
}

} // namespace

class TestShortVideo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void likeTable_data();
    void likeTable();
    void tapsInFlightAreIgnored();
    void refusedRequestShowsTheRowsState();
    void rowValuesAndLinks();
    void descriptionAndHashtags_data();
    void descriptionAndHashtags();

private:
    void openFirstVideo();

    std::unique_ptr<PrivateHome> m_home;
    std::unique_ptr<TestSchoolServer> m_school;
    // The page gets this as a raw pointer, so it must outlive m_player.
    std::unique_ptr<Video_Tiktok_Provider> m_provider;
    std::unique_ptr<TikTokPlayer> m_player;
    std::shared_ptr<FakeUrlOpener> m_opener;
    // The pages play their video: no call into the player may hold the
    // window's thread until CTest's limit (past the bound the test fails).
    std::unique_ptr<BlockWatch> m_watch;
};

void TestShortVideo::init()
{
    // Started before everything else and ended last in cleanup(), so opening and closing are under
    // the 45 second bound as well. The test function's name labels the first step.
    m_watch = std::make_unique<BlockWatch>(std::chrono::seconds(45), QTest::currentTestFunction());
    m_home = std::make_unique<PrivateHome>();
    m_school = std::make_unique<TestSchoolServer>();
    // When a check fails in init(), Qt Test skips the test function, so no test runs without a
    // server.
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    m_opener = std::make_shared<FakeUrlOpener>();
    setUrlOpener(m_opener);
}

void TestShortVideo::cleanup()
{
    m_watch->step("closing the short-video page and the server");
    // The page goes before the provider it points to, and both go before the server they talk to.
    m_player.reset();
    m_provider.reset();
    setUrlOpener(nullptr);
    m_school.reset();
    m_home.reset();
    m_watch.reset();
}

void TestShortVideo::openFirstVideo()
{
    m_provider = std::make_unique<Video_Tiktok_Provider>();
    m_provider->firstLoad();
    // The first load must have ended and brought both rows. On a timeout the macro returns from
    // this helper only, not from the test, and m_player stays null; that is why callers check the
    // player before using it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_provider->isFirstLoadRunning() && m_provider->size() == 2, 10000);
    m_player = std::make_unique<TikTokPlayer>(ShortVideoItem::fromRow(m_provider->itemAt(0), 0), m_provider.get());
    m_player->resize(360, 640);
    m_player->show();
}

void TestShortVideo::likeTable_data()
{
    QTest::addColumn<bool>("student");
    QTest::addColumn<QString>("likeType");
    QTest::addColumn<QString>("status");    // the row's status before the tap
    QTest::addColumn<QString>("request");   // "", "add" or "remove"
    QTest::addColumn<bool>("shownAfter");   // liked (or disliked) on screen afterwards

    // The row on the server says "1", yet a guest must not see it as liked, neither before nor
    // after the tap.
    QTest::newRow("guest, like") << false << "like" << "1" << "" << false;
    QTest::newRow("guest, dislike") << false << "dislike" << "0" << "" << false;
    QTest::newRow("student, like 1 removes") << true << "like" << "1" << "remove" << false;
    QTest::newRow("student, like 0 adds") << true << "like" << "0" << "add" << true;
    // The text "null" counts as not liked, just as "0" does, so the tap adds.
    QTest::newRow("student, like null adds") << true << "like" << "null" << "add" << true;
    QTest::newRow("student, dislike 1 removes") << true << "dislike" << "1" << "remove" << false;
    QTest::newRow("student, dislike 0 adds") << true << "dislike" << "0" << "add" << true;
    QTest::newRow("student, dislike null adds") << true << "dislike" << "null" << "add" << true;
}

void TestShortVideo::likeTable()
{
    QFETCH(bool, student);
    QFETCH(QString, likeType);
    QFETCH(QString, status);
    QFETCH(QString, request);
    QFETCH(bool, shownAfter);

    const bool like = likeType == QLatin1String("like");
    const char* statusKey = like ? "user_like_status" : "user_dislike_status";
    const char* countKey = like ? "total_likes" : "total_dislikes";
    // A reference into the server's own data: the change below is what the provider will load, so
    // it has to come before openFirstVideo().
    Json& first = m_school->data().value("videos")[0];
    first[statusKey] = json::toStd(status);
    const int countBefore = json::field(first, countKey).toInt();
    signInAs(student);

    openFirstVideo();
    TikTokPlayer* player = m_player.get();
    QVERIFY(player);
    LikeButton* button = like ? player->likeButton() : player->dislikeButton();
    // The status counts only for a signed-in student; a guest starts with an empty heart even on
    // "1".
    const bool shownBefore = student && status == QLatin1String("1");
    QCOMPARE(button->isLiked(), shownBefore);
    QCOMPARE(button->count(), countBefore);

    button->tap();
    if (request.isEmpty()) {
        // A guest is asked to sign in; nothing changes, nothing is sent.
        QCOMPARE(shownMessage(player), AppScope::textsOf(player).loginFirst());
        QCOMPARE(button->isLiked(), shownBefore);
        QCOMPARE(button->count(), countBefore);
        // A request sent by mistake would reach the server a little later, so the empty lists mean
        // something only after a short wait.
        QTest::qWait(100);
        QVERIFY(m_school->server().requestsTo(kAdd).isEmpty());
        QVERIFY(m_school->server().requestsTo(kRemove).isEmpty());
        return;
    }

    const QString path = request == QLatin1String("add") ? kAdd : kRemove;
    const QString other = request == QLatin1String("add") ? kRemove : kAdd;
    QTRY_COMPARE_WITH_TIMEOUT(m_school->server().requestsTo(path).size(), 1, 10000);
    QVERIFY(m_school->server().requestsTo(other).isEmpty());
    // 25 is the id of the first row and 1001 the user set by signInAs(). Like and dislike share
    // both paths and differ only in like_type.
    QCOMPARE(form(m_school->server().requestsTo(path).first()),
             (QStringList{QStringLiteral("post=25"), QStringLiteral("user=1001"), QStringLiteral("type=Video"),
                          QStringLiteral("like_type=") + likeType}));
    // Once the provider has taken the answer, the page shows the row.
    QTRY_VERIFY_WITH_TIMEOUT(!(like ? player->likeInFlight() : player->dislikeInFlight()), 10000);
    QCOMPARE(button->isLiked(), shownAfter);
    // The row follows the answer too: a status of "null" becomes "1" after an add, and "1" becomes
    // "0" after a removal.
    QCOMPARE(json::field(m_provider->itemAt(0), statusKey), shownAfter ? QStringLiteral("1") : QStringLiteral("0"));
    // Compared with the row as it stands now rather than with countBefore plus or minus one, so
    // the page is held to whatever count the provider took.
    QCOMPARE(button->count(), json::field(m_provider->itemAt(0), countKey).toInt());
}

void TestShortVideo::tapsInFlightAreIgnored()
{
    Fault slow;
    // The first add is held back for 300 ms, which leaves time for two more taps before its
    // answer. With times at 1, later requests are not slowed.
    slow.delayMs = 300;
    slow.times = 1;
    m_school->server().setFault(kAdd, slow);
    m_school->data().value("videos")[0]["user_like_status"] = "0";
    signInAs(true);
    openFirstVideo();
    TikTokPlayer* player = m_player.get();
    QVERIFY(player);

    player->likeButton()->tap();
    // No wait here: the flag must be up as soon as tap() returns, or a quick second tap could send
    // another request.
    QVERIFY(player->likeInFlight());
    QVERIFY(player->likeButton()->isLiked());  // shown at once
    player->likeButton()->tap();
    player->likeButton()->tap();
    QVERIFY(player->likeButton()->isLiked());
    QTRY_VERIFY_WITH_TIMEOUT(!player->likeInFlight(), 10000);
    // Had the two extra taps counted, there would be a second add or a removal in the records.
    QCOMPARE(m_school->server().requestsTo(kAdd).size(), 1);
    QVERIFY(m_school->server().requestsTo(kRemove).isEmpty());

    // Once it is back, the next tap goes out: now a removal.
    player->likeButton()->tap();
    // The accepted add has set the row to "1", so the same button now takes the like back.
    QTRY_COMPARE_WITH_TIMEOUT(m_school->server().requestsTo(kRemove).size(), 1, 10000);
}

void TestShortVideo::refusedRequestShowsTheRowsState()
{
    Fault refused;
    // The server answers the add with an error, so the row keeps its "0".
    refused.status = 500;
    m_school->server().setFault(kAdd, refused);
    m_school->data().value("videos")[0]["user_like_status"] = "0";
    signInAs(true);
    openFirstVideo();
    TikTokPlayer* player = m_player.get();
    QVERIFY(player);
    // Kept from before the tap: the count must return to it along with the heart.
    const int count = player->likeButton()->count();

    player->likeButton()->tap();
    QVERIFY(player->likeButton()->isLiked());
    QTRY_VERIFY_WITH_TIMEOUT(!player->likeInFlight(), 10000);
    // The server said no: the heart shows what the row says.
    QVERIFY(!player->likeButton()->isLiked());
    QCOMPARE(player->likeButton()->count(), count);
    QCOMPARE(json::field(m_provider->itemAt(0), "user_like_status"), QStringLiteral("0"));
}

void TestShortVideo::rowValuesAndLinks()
{
    signInAs(false);
    openFirstVideo();
    TikTokPlayer* player = m_player.get();
    QVERIFY(player);
    const ShortVideoItem& item = player->item();
    QCOMPARE(item.id, QStringLiteral("25"));
    QCOMPARE(item.videoUrl, m_school->url(QStringLiteral("Video/video-2.webm")));
    // A guest's row says nothing of likes.
    QCOMPARE(item.likeStatus, QStringLiteral("false"));
    QCOMPARE(item.dislikeStatus, QStringLiteral("false"));
    QCOMPARE(player->avatarUrl(), m_school->url(QStringLiteral("userprofile/img_avatar1.png")));

    player->openSite();
    // The link carries id 2 while the post's own id is 25, so the two must not be swapped.
    QCOMPARE(m_opener->urls, QList<QUrl>{QUrl(m_school->url(QStringLiteral("Gallery.php?id=2")))});

    // Screens of other areas open through the hooks.
    QStringList opened;
    ShortVideoScreens screens;
    // The hook only notes its arguments and returns no screen, so this checks what the page passes
    // on.
    screens.comments = [&opened](const QString& id, const QString& type, const QString& user) {
        opened << QStringLiteral("comments %1 %2 %3").arg(id, type, user);
        return nullptr;
    };
    setShortVideoScreens(screens);
    player->findChild<QPushButton*>(QStringLiteral("commentsButton"))->click();
    // With nobody signed in, the user is passed as "0".
    QCOMPARE(opened, QStringList{QStringLiteral("comments 25 Video 0")});
    // The hook refers to the local opened and must be gone before it is.
    setShortVideoScreens({});
}

void TestShortVideo::descriptionAndHashtags_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("hashtag");
    QTest::addColumn<bool>("readMore");
    QTest::addColumn<QStringList>("tags");
    // 49 and 50 characters stand on either side of the limit: the switch appears from 50 on. A
    // hashtag field with the text "null" gives no button.
    QTest::newRow("49 characters, no tags") << QString(49, QLatin1Char('a')) << "null" << false << QStringList{};
    // The list is split at the commas, the space is dropped and "#" is put in front: "a, b" gives
    // "#a" and "#b".
    QTest::newRow("50 characters, two tags") << QString(50, QLatin1Char('a')) << "a, b" << true << QStringList{"#a", "#b"};
    QTest::newRow("empty tags") << "قصير" << "" << false << QStringList{};
    // A server that lets any length through: the page makes a button for
    // the first ten tags, in order, not one for each of thousands.
    QStringList thousand;
    for (int i = 0; i < 5000; ++i)
        thousand << QStringLiteral("tag%1").arg(i);
    QStringList firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen << QStringLiteral("#tag%1").arg(i);
    QTest::newRow("five thousand tags") << "قصير" << thousand.join(QStringLiteral(", ")) << false << firstTen;
}

void TestShortVideo::descriptionAndHashtags()
{
    QFETCH(QString, description);
    QFETCH(QString, hashtag);
    QFETCH(bool, readMore);
    QFETCH(QStringList, tags);
    ShortVideoItem item;
    item.id = QStringLiteral("7");
    item.videoUrl = m_school->url(QStringLiteral("Video/short-1.webm"));
    item.description = description;
    item.hashtag = hashtag;
    item.image = QStringLiteral("student-1.jpg");
    // Built from a hand-made item with no provider, which is enough here because nothing is
    // tapped.
    TikTokPlayer player(item, nullptr);
    // A short description gets another kind of widget, for which the cast is null.
    QCOMPARE(qobject_cast<ExpandableText*>(player.descriptionWidget()) != nullptr, readMore);
    QStringList shown;
    for (auto* button : player.findChildren<QPushButton*>(QStringLiteral("hashtagButton")))
        shown << button->text();
    // Compared as a list, so the number of buttons and their order are both checked.
    QCOMPARE(shown, tags);
    // The item holds a bare file name, and the page places it under uploads/Student/ on the
    // server.
    QCOMPARE(player.avatarUrl(), m_school->url(QStringLiteral("uploads/Student/student-1.jpg")));
}

VELMORA_TEST_MAIN(TestShortVideo)
#include "tst_short_video.moc"
