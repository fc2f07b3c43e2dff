// The feed's post card and its header against the local school server: the
// header's one menu entry, deleting one's own post and reporting another's,
// the like from the card (sent, refused and turned back), the picture grid
// and the pages the card opens.

#include "../home/HomeTestSupport.h"

#include "Providers/Post_Provider.h"
#include "Screen/Posts/PostCard.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "UI/Theme/BidiText.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "TestMain.h"
#include "UI/Theme/BidiText.h"
#include "Widget/OverlayDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace postcard_test {

// Shown to guests and staff alike when they report or like; the tests expect no request in either
// case.
const QString kLoginFirst = QStringLiteral("سجل الدخول اولاً !");
const QString kDeletePath = QStringLiteral("API/Post/Post_Delete");
const QString kReportPath = QStringLiteral("API/Post/Report/Post_Report");
const QString kAddLikePath = QStringLiteral("API/Post/Post_Like/add_post_like");
const QString kRemoveLikePath = QStringLiteral("API/Post/Post_Like/remove_post_like");

QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// Gives the row of the post in the loaded feed, or -1 when it is not there; the deletion tests use
// that to see that a post has gone.
int rowOf(const Post_Provider& feed, const QString& postId)
{
    for (int row = 0; row < feed.size(); ++row) {
        if (postIdOf(feed.itemAt(row)) == postId)
            return row;
    }
    return -1;
}

// A post of the test's own at the head of the server's feed.
Json samplePost(const QString& id, const QString& user, const QString& images)
{
    // The counters are texts, not numbers, and a post that was never edited has null as its update
    // date. There is no "like" entry. "user" decides whose post it is and "img" takes the picture
    // names separated by commas.
    return {{"id", json::toStd(id)},          {"post_id", json::toStd(id)},
            {"post_title", "منشور للاختبار مع صور كثيرة جدا"},
            {"post_date", "2025-12-11 09:00:00"}, {"post_dateupdate", nullptr},
            {"user", json::toStd(user)},      {"fullname", "Test Author"},
            {"username", "tester"},           {"image1", nullptr},
            {"img", json::toStd(images)},     {"hashtag", ""},
            {"total_likes", "0"},             {"total_comments", "2"}};
}

// The names count from 1 and have no blank after the comma: pictures(2) gives "p1.jpg,p2.jpg". The
// same text is expected back when such a post is deleted.
QString pictures(int count)
{
    QStringList names;
    for (int index = 1; index <= count; ++index)
        names.append(QStringLiteral("p%1.jpg").arg(index));
    return names.join(QLatin1Char(','));
}

// What the fake screens of other areas were asked for.
struct Opened {
    // Both lists grow together, so the arguments at an index belong to the name at the same index.
    QStringList names;
    QList<QVariantMap> arguments;
};

} // namespace postcard_test


// Each test begins with start(), changes the server's posts or faults where it needs to, then
// calls loadFeed() and cardFor(). Posts must be added before the feed is loaded, because the cards
// show what the provider fetched. Cards of one test share the page, the feed and the report
// choices.
class TestPostCard : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<hometest::World> m_world;
    // One object for all cards of a test, which is how a reason ticked on one post can show up in
    // the sheet of another.
    std::shared_ptr<ReportChoices> m_choices;
    std::shared_ptr<postcard_test::Opened> m_opened;
    // A plain pointer to the page handed to the world in start(); the cards are added to its
    // layout. It is cleared once the world is gone.
    QWidget* m_page = nullptr;

    // Must be called first in a test: it makes the world for the role and the page that the other
    // helpers use. A failing check leaves only this helper, though the test is marked as failed.
    void start(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_choices = std::make_shared<ReportChoices>();
        m_opened = std::make_shared<postcard_test::Opened>();
        for (const QString& name : {QStringLiteral("Comments"), QStringLiteral("LikesShowUsers"), QStringLiteral("Hashtag")}) {
            // The fakes keep a shared hold on the record, so it stays valid as long as a factory
            // is registered. Each call notes what was asked for and returns an empty page, which
            // is enough for the navigator to show.
            screens::registerScreen(name, [opened = m_opened, name](const QVariantMap& arguments) {
                opened->names.append(name);
                opened->arguments.append(arguments);
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("fake") + name);
                return page;
            });
        }
        m_page = new QWidget;
        // The page needs a layout before any card is made, because cardFor() adds to it.
        new QVBoxLayout(m_page);
        m_world->show(m_page);
    }

    Post_Provider& loadFeed()
    {
        Post_Provider& feed = ProviderList::get<Post_Provider>();
        feed.firstLoad();
        // On a timeout the macro returns without a value, which this function cannot do as it
        // returns a reference. The lambda takes that return instead. After a timeout the feed is
        // still handed back and the test counts as failed.
        [&] { QTRY_VERIFY(!feed.isFirstLoadRunning() && feed.size() > 0); }();
        return feed;
    }

    // Returns null when the post is not in the loaded feed, so the tests check the card before
    // using it. Calling it twice for one post makes two cards for the same row.
    PostCard* cardFor(Post_Provider& feed, const QString& postId)
    {
        const int row = postcard_test::rowOf(feed, postId);
        if (row < 0)
            return nullptr;
        auto* card = new PostCard(&feed, row, m_choices, m_page);
        m_page->layout()->addWidget(card);
        card->show();
        // Lets the pending layout and show events run, so that sizes and positions are settled
        // before a test measures or clicks.
        QCoreApplication::processEvents();
        return card;
    }

    // An empty text means that the header has no such action.
    static QString menuEntry(QWidget* card)
    {
        auto* action = card->findChild<QAction*>(QStringLiteral("postMenuAction"));
        return action ? action->text() : QString();
    }

    // Null means that no dialog of that name is open. The tests use it both to fetch a dialog just
    // opened and, in a wait, to notice that one has closed.
    static OverlayDialog* openDialog(QWidget* context, const QString& name)
    {
        for (OverlayDialog* dialog : OverlayDialog::openDialogs(context)) {
            if (dialog->objectName() == name)
                return dialog;
        }
        return nullptr;
    }

    // The sheet opens within the trigger, so no wait is needed. For a post whose entry is "حذف"
    // the same trigger opens the confirmation instead, and the result here is null.
    OverlayDialog* openReportSheet(PostCard* card)
    {
        card->findChild<PostHeader*>()->triggerMenuAction();
        return openDialog(card, QStringLiteral("reportSheet"));
    }

private slots:
    void cleanup()
    {
        // The fakes are taken out after each test and each row, so none stays registered with a
        // record from a test that is over. start() registers them anew.
        for (const QString& name : {QStringLiteral("Comments"), QStringLiteral("LikesShowUsers"), QStringLiteral("Hashtag")})
            screens::unregisterScreen(name);
        m_world.reset();
        m_page = nullptr;
    }

    // "حذف" only on a signed-in student's own post; a staff account whose id
    // equals a student's reads as a guest.
    void headerMenuEntry_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("postId");
        QTest::addColumn<QString>("entry");
        // An empty user id leaves the account as the role made it. The student's id is 1001, the
        // author of post 299.
        QTest::newRow("student, own post") << "student" << "" << "299" << "حذف";
        QTest::newRow("student, another's post") << "student" << "" << "298" << "أبلاغ";
        QTest::newRow("student, school post") << "student" << "" << "300" << "أبلاغ";
        QTest::newRow("guest") << "guest" << "" << "299" << "أبلاغ";
        // The id is the same as the author's and still does not allow deleting: the kind of
        // account counts as well.
        QTest::newRow("staff with the student's id") << "staff" << "1001" << "299" << "أبلاغ";
    }

    void headerMenuEntry()
    {
        QFETCH(QString, role);
        QFETCH(QString, userId);
        QFETCH(QString, postId);
        QFETCH(QString, entry);
        start(role);
        // Set before the feed is loaded and the card is made, so that the card is built for this
        // id.
        if (!userId.isEmpty())
            session().userLoginId = userId;
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, postId);
        QVERIFY(card);
        QCOMPARE(menuEntry(card), entry);
    }

    // The school account's name line carries the verified mark; the edit
    // stamp shows only for an edited post.
    void headerLines()
    {
        start(QStringLiteral("guest"));
        Post_Provider& feed = loadFeed();
        PostCard* school = cardFor(feed, QStringLiteral("300"));
        PostCard* student = cardFor(feed, QStringLiteral("299"));
        QVERIFY(school && student);
        QVERIFY(school->findChild<QLabel*>(QStringLiteral("postVerified")));
        QVERIFY(!student->findChild<QLabel*>(QStringLiteral("postVerified")));
        // The name and the handle run in different directions. Each is wrapped in its own isolate,
        // so that the Arabic name does not pull the "@" or the slash to the wrong side.
        QCOMPARE(school->findChild<QLabel*>(QStringLiteral("postName"))->text(),
                 bidi::isolate(QStringLiteral("مدرسة فيلمورا")) + QStringLiteral("/ ") + bidi::isolateLtr(QStringLiteral("@school")));
        // The date is isolated as left-to-right text in front of the Arabic words, which keeps its
        // digits in order.
        QCOMPARE(school->findChild<QLabel*>(QStringLiteral("postEdited"))->text(),
                 bidi::isolateLtr(QStringLiteral("2025-12-10 09:00:00")) + QStringLiteral(" : اخر تعديل "));
        QVERIFY(!student->findChild<QLabel*>(QStringLiteral("postEdited")));
    }

    void deleteOwnPost_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("removed");
        // Status 0 with neither flag set means that no fault is installed and the local server
        // answers by itself.
        QTest::newRow("deleted") << 0 << QByteArray() << false << false << "تم الحذف المنشور بنجاح" << true;
        // A clear refusal leaves the post in the feed, and no text is shown for it.
        QTest::newRow("error true") << 200 << QByteArray(R"({"error":true})") << false << false << "" << false;
        // Answered without saying, or with what nobody can read: the post may be gone.
        const QString unknown = net::unknownText(net::apiAddress(postcard_test::kDeletePath), true);
        // The text "false" and a missing "error" say neither yes nor no. Both lead to the message
        // for an unknown outcome, and the post stays in the feed.
        QTest::newRow("error as text") << 200 << QByteArray(R"({"error":"false"})") << false << false << unknown << false;
        QTest::newRow("error missing") << 200 << QByteArray(R"({"ok":1})") << false << false << unknown << false;
        QTest::newRow("not JSON") << 0 << QByteArray() << true << false << unknown << false;
        // The body would say that all went well, but the status 500 decides: the post stays and
        // the connection message is shown.
        QTest::newRow("status 500") << 500 << QByteArray(R"({"error":false})") << false << false
                                    << "تاكد من الاتصال بالانترنيت" << false;
        // Sent whole without an answer: the post may be gone, and the message says so.
        QTest::newRow("dropped") << 0 << QByteArray() << false << true
                                 << net::unknownText(net::apiAddress(postcard_test::kDeletePath)) << false;
    }

    void deleteOwnPost()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        QFETCH(bool, removed);
        start(QStringLiteral("student"));
        Post_Provider& feed = loadFeed();
        const int before = int(feed.size());
        PostCard* card = cardFor(feed, QStringLiteral("299"));
        QVERIFY(card);
        // The fault is filled by designated initializers, which have to follow the order of the
        // struct's members; that is why drop stands before malformed.
        if (status != 0 || malformed || drop)
            m_world->server().setFault(postcard_test::kDeletePath, Fault{.status = status, .body = body, .drop = drop, .malformed = malformed});

        card->findChild<PostHeader*>()->triggerMenuAction();
        // The confirmation is open as soon as the trigger returns. No request may leave before its
        // button is pressed, which the test below on cancelling checks.
        OverlayDialog* dialog = openDialog(card, QStringLiteral("confirmationDialog"));
        QVERIFY(dialog);
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), QStringLiteral("Delete"));
        QTest::mouseClick(confirm, Qt::LeftButton);

        // The dialog closes in every case, after the answer.
        QTRY_VERIFY(!openDialog(m_page, QStringLiteral("confirmationDialog")));
        const QList<RecordedRequest> requests = m_world->server().requestsTo(postcard_test::kDeletePath);
        QCOMPARE(requests.size(), 1);
        // The keys are compared as a list, so an additional field or a changed order fails too.
        QCOMPARE(hometest::formKeys(requests.first()), (QStringList{"post_id", "user", "img"}));
        QCOMPARE(requests.first().formValue(QStringLiteral("post_id")), QStringLiteral("299"));
        QCOMPARE(requests.first().formValue(QStringLiteral("user")), QStringLiteral("1001"));
        // A post without postcard_test::pictures.
        QCOMPARE(requests.first().formValue(QStringLiteral("img")), QStringLiteral("Null"));
        // Read without a wait: the message has to be in place by the time the dialog is gone.
        QCOMPARE(postcard_test::shownMessage(m_page), message);
        QCOMPARE(postcard_test::rowOf(feed, QStringLiteral("299")) < 0, removed);
        // Together with the check before it, this shows that exactly the one post went: the size
        // drops by one on success and stays the same otherwise.
        QCOMPARE(int(feed.size()), removed ? before - 1 : before);
    }

    // A post with postcard_test::pictures sends its "img" as listed; cancelling sends nothing.
    void deleteSendsPicturesAndCancelSendsNothing()
    {
        start(QStringLiteral("student"));
        // A reference into the server's own data, so the post inserted below is served like the
        // others. It has to be there before loadFeed().
        Json& posts = m_world->server().data().value("posts");
        posts.insert(posts.begin(), postcard_test::samplePost(QStringLiteral("900"), QStringLiteral("1001"), postcard_test::pictures(2)));
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("900"));
        QVERIFY(card);
        // The added post belongs to user 1001, the signed-in student, which is why the entry is
        // the one for deleting.
        QCOMPARE(menuEntry(card), QStringLiteral("حذف"));

        card->findChild<PostHeader*>()->triggerMenuAction();
        OverlayDialog* dialog = openDialog(card, QStringLiteral("confirmationDialog"));
        QVERIFY(dialog);
        // Cancelling closes the dialog without a request. The post must stay, as the same card is
        // used for the second attempt.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!openDialog(m_page, QStringLiteral("confirmationDialog")));
        QVERIFY(m_world->server().requestsTo(postcard_test::kDeletePath).isEmpty());

        card->findChild<PostHeader*>()->triggerMenuAction();
        // The first dialog has closed, so its pointer is not used again; the new one is looked up.
        dialog = openDialog(card, QStringLiteral("confirmationDialog"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QTRY_COMPARE(m_world->server().requestsTo(postcard_test::kDeletePath).size(), 1);
        QCOMPARE(m_world->server().requestsTo(postcard_test::kDeletePath).first().formValue(QStringLiteral("img")), QStringLiteral("p1.jpg,p2.jpg"));
        QTRY_VERIFY(postcard_test::rowOf(feed, QStringLiteral("900")) < 0);
    }

    void report_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("reportType");
        QTest::addColumn<QString>("message");
        // An empty report type marks a row where the report is refused: the sheet opens, but
        // nothing is sent.
        QTest::newRow("guest") << "guest" << "reportAbuse" << "" << postcard_test::kLoginFirst;
        QTest::newRow("staff") << "staff" << "reportAnnoying" << "" << postcard_test::kLoginFirst;
        // The three boxes are sent as numbers: reportAnnoying as "1", reportAbuse as "2" and
        // reportOther as "3".
        QTest::newRow("student, annoying") << "student" << "reportAnnoying" << "1" << "تم الابلاغ عن المنشور بنجاح ✔";
        QTest::newRow("student, abuse") << "student" << "reportAbuse" << "2" << "تم الابلاغ عن المنشور بنجاح ✔";
        QTest::newRow("student, other") << "student" << "reportOther" << "3" << "تم الابلاغ عن المنشور بنجاح ✔";
    }

    void report()
    {
        QFETCH(QString, role);
        QFETCH(QString, reason);
        QFETCH(QString, reportType);
        QFETCH(QString, message);
        start(role);
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("298"));
        QVERIFY(card);
        OverlayDialog* sheet = openReportSheet(card);
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("reportTitle"))->text(), QStringLiteral("أختر توع الابلاغ"));
        auto* ok = sheet->findChild<QPushButton*>(QStringLiteral("reportOk"));
        QVERIFY(ok);

        // Nothing without a tick.
        QTest::mouseClick(ok, Qt::LeftButton);
        // Pressing OK without a tick must leave the sheet open, and the same sheet is used for the
        // next step.
        QVERIFY(sheet->isOpen());

        sheet->findChild<QCheckBox*>(reason)->setChecked(true);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!openDialog(m_page, QStringLiteral("reportSheet")));
        // Pressing OK with a tick clears the choice, also when the report was refused, so the next
        // sheet starts without one. Cancelling behaves differently, as reasonKeptAfterCancel()
        // shows.
        QCOMPARE(m_choices->reportType(), QString());
        if (reportType.isEmpty()) {
            QCOMPARE(postcard_test::shownMessage(m_page), message);
            // One turn of the event loop, so that a request sent a moment later would have a
            // chance to show up before its absence is checked.
            QTest::qWait(0);
            QVERIFY(m_world->server().requestsTo(postcard_test::kReportPath).isEmpty());
            return;
        }
        // Here the message depends on the server's answer and is waited for; for a refused report
        // it is read at once.
        QTRY_COMPARE(postcard_test::shownMessage(m_page), message);
        const QList<RecordedRequest> requests = m_world->server().requestsTo(postcard_test::kReportPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(hometest::formKeys(requests.first()), (QStringList{"report_type", "user", "data_id", "type"}));
        QCOMPARE(requests.first().formValue(QStringLiteral("report_type")), reportType);
        QCOMPARE(requests.first().formValue(QStringLiteral("user")), QStringLiteral("1001"));
        QCOMPARE(requests.first().formValue(QStringLiteral("data_id")), QStringLiteral("298"));
        QCOMPARE(requests.first().formValue(QStringLiteral("type")), QStringLiteral("Post"));
    }

    // The reasons are exclusive and survive a cancelled sheet, on another post too.
    void reasonKeptAfterCancel()
    {
        start(QStringLiteral("student"));
        Post_Provider& feed = loadFeed();
        PostCard* first = cardFor(feed, QStringLiteral("298"));
        PostCard* second = cardFor(feed, QStringLiteral("297"));
        QVERIFY(first && second);

        // Both cards were given the same choices, and the sheet is opened from the first one only.
        OverlayDialog* sheet = openReportSheet(first);
        QVERIFY(sheet);
        sheet->findChild<QCheckBox*>(QStringLiteral("reportAnnoying"))->setChecked(true);
        sheet->findChild<QCheckBox*>(QStringLiteral("reportAbuse"))->setChecked(true);
        // Ticking the second box must take the tick from the first, so that at most one reason is
        // chosen.
        QVERIFY(!sheet->findChild<QCheckBox*>(QStringLiteral("reportAnnoying"))->isChecked());
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("reportCancel")), Qt::LeftButton);
        QTRY_VERIFY(!openDialog(m_page, QStringLiteral("reportSheet")));
        // "2" belongs to reportAbuse, the box ticked last; cancelling the sheet does not clear it.
        QCOMPARE(m_choices->reportType(), QStringLiteral("2"));

        sheet = openReportSheet(second);
        QVERIFY(sheet);
        // The sheet of the other post opens with the kept reason already ticked and the other two
        // boxes empty.
        QVERIFY(sheet->findChild<QCheckBox*>(QStringLiteral("reportAbuse"))->isChecked());
        QVERIFY(!sheet->findChild<QCheckBox*>(QStringLiteral("reportAnnoying"))->isChecked());
        QVERIFY(!sheet->findChild<QCheckBox*>(QStringLiteral("reportOther"))->isChecked());
        // Unticking the ticked box leaves none.
        sheet->findChild<QCheckBox*>(QStringLiteral("reportAbuse"))->setChecked(false);
        QCOMPARE(m_choices->reportType(), QString());
        QVERIFY(m_world->server().requestsTo(postcard_test::kReportPath).isEmpty());
    }

    // Like, then withdraw: each tap flips heart and counter at once and
    // writes the row's "like"; taps wait for the request on its way.
    void likeAndWithdraw()
    {
        start(QStringLiteral("student"));
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("287"));  // total_likes "0", not liked
        QVERIFY(card);
        // The row number is kept so that the provider's data can be checked beside the button. No
        // post is added or removed in this test, so it stays valid.
        const int row = card->row();
        LikeButton* like = card->likeButton();
        QVERIFY(!like->isLiked());
        QCOMPARE(like->count(), 0);

        QTest::mouseClick(like, Qt::LeftButton);
        // Checked without a wait: heart and counter change before the server has answered.
        QVERIFY(like->isLiked());
        QCOMPARE(like->count(), 1);
        // A liked row holds the id of the user in "like", here 1001, and not just a yes.
        QCOMPARE(json::field(feed.itemAt(row), "like"), QStringLiteral("1001"));
        QVERIFY(card->isLikePending());
        like->tap();  // ignored while the request runs
        QVERIFY(like->isLiked());
        QTRY_VERIFY(!card->isLikePending());
        // Still one request although the button was tapped twice: the second tap came while the
        // first was under way. Sending it would have withdrawn the like at once.
        QCOMPARE(m_world->server().requestsTo(postcard_test::kAddLikePath).size(), 1);
        const RecordedRequest add = m_world->server().requestsTo(postcard_test::kAddLikePath).first();
        QCOMPARE(hometest::formKeys(add), (QStringList{"post", "user", "type", "like_type"}));
        QCOMPARE(add.formValue(QStringLiteral("post")), QStringLiteral("287"));
        QCOMPARE(add.formValue(QStringLiteral("type")), QStringLiteral("post"));
        QVERIFY(like->isLiked());

        QTest::mouseClick(like, Qt::LeftButton);
        QVERIFY(!like->isLiked());
        QCOMPARE(like->count(), 0);
        // Withdrawing puts null back into the row, so the entry is there but holds no user.
        QVERIFY(feed.itemAt(row).at("like").is_null());
        QTRY_VERIFY(!card->isLikePending());
        QCOMPARE(m_world->server().requestsTo(postcard_test::kRemoveLikePath).size(), 1);
        QCOMPARE(m_world->server().requestsTo(postcard_test::kRemoveLikePath).first().formValue(QStringLiteral("post")), QStringLiteral("287"));
        // The number of add requests has not changed, so the second tap went to the other address
        // only.
        QCOMPARE(m_world->server().requestsTo(postcard_test::kAddLikePath).size(), 1);
        QVERIFY(!like->isLiked());
    }

    void likeRefusedOrTurnedBack_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        // Guests and staff are stopped before any request, so no fault is needed and the count of
        // requests is 0.
        QTest::newRow("guest") << "guest" << 0 << postcard_test::kLoginFirst << 0;
        QTest::newRow("staff") << "staff" << 0 << postcard_test::kLoginFirst << 0;
        // The request goes out once and fails. No message is expected; only the heart and the
        // counter show it.
        QTest::newRow("student, 500") << "student" << 500 << "" << 1;
    }

    // A refused tap changes nothing; a failed request turns heart, counter
    // and row back.
    void likeRefusedOrTurnedBack()
    {
        QFETCH(QString, role);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, requests);
        start(role);
        if (status != 0)
            m_world->server().setFault(postcard_test::kAddLikePath, Fault{.status = status});
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("297"));  // total_likes "8", not liked
        QVERIFY(card);
        const int row = card->row();
        LikeButton* like = card->likeButton();
        QVERIFY(!like->isLiked());
        QCOMPARE(like->count(), 8);

        QTest::mouseClick(like, Qt::LeftButton);
        // For a refused tap nothing is pending and this holds at once; for the failing request it
        // waits until the answer has come.
        QTRY_VERIFY(!card->isLikePending());
        QTRY_COMPARE(m_world->server().requestsTo(postcard_test::kAddLikePath).size(), requests);
        QVERIFY(!like->isLiked());
        // For the student the counter goes from 8 to 9 at the tap and back to 8 after the error.
        // For the others it stays at 8 throughout.
        QCOMPARE(like->count(), 8);
        QVERIFY(feed.itemAt(row).at("like").is_null());
        QCOMPARE(postcard_test::shownMessage(m_page), message);
        // Turning back is done on the client alone. The server never took the like, so there is
        // nothing to withdraw there.
        QVERIFY(m_world->server().requestsTo(postcard_test::kRemoveLikePath).isEmpty());
    }

    void pictureGrid_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("more");
        // A single picture gets a grid 140 high, lower than its tile of 150.
        QTest::newRow("one") << 1 << 1 << 140 << "";
        QTest::newRow("four") << 4 << 4 << 300 << "";
        QTest::newRow("six") << 6 << 6 << 300 << "";
        // At most six tiles are made. With seven pictures the last tile carries "+1", the number
        // of pictures beyond the sixth. The height of 300 is that of two tiles, the same as for
        // four and six.
        QTest::newRow("seven") << 7 << 6 << 300 << "+1";
    }

    void pictureGrid()
    {
        QFETCH(int, count);
        QFETCH(int, tiles);
        QFETCH(int, height);
        QFETCH(QString, more);
        start(QStringLiteral("guest"));
        Json& posts = m_world->server().data().value("posts");
        // The post's author 1002 and the names p1.jpg, p2.jpg and so on come back in the address
        // of the gallery's picture.
        posts.insert(posts.begin(), postcard_test::samplePost(QStringLiteral("901"), QStringLiteral("1002"), postcard_test::pictures(count)));
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("901"));
        QVERIFY(card);
        QWidget* grid = card->findChild<QWidget*>(QStringLiteral("postGrid"));
        QVERIFY(grid);
        QCOMPARE(grid->height(), height);
        const QList<QWidget*> shown = grid->findChildren<QWidget*>(QStringLiteral("postTile"));
        QCOMPARE(shown.size(), tiles);
        for (QWidget* tile : shown)
            QCOMPARE(tile->height(), 150);
        auto* label = grid->findChild<QLabel*>(QStringLiteral("postMoreLabel"));
        // A missing label reads as empty text, so the rows without surplus pictures pass whether
        // it is absent or empty.
        QCOMPARE(label ? label->text() : QString(), more);

        // A tile opens the gallery at its picture; the "+N" tile the details.
        QWidget* second = nullptr;
        QWidget* last = nullptr;
        for (QWidget* tile : shown) {
            // Tiles are found by their index property and not by their order among the children.
            // With one picture the wanted index is 0 and both pointers end on the same tile;
            // otherwise the second tile has index 1.
            if (tile->property("tileIndex").toInt() == std::min(1, tiles - 1))
                second = tile;
            if (tile->property("tileIndex").toInt() == tiles - 1)
                last = tile;
        }
        QVERIFY(second && last);
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
        m_world->navigator->finishTransition();
        auto* gallery = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
        QVERIFY(gallery);
        // The gallery gets all the pictures, seven and not six when the grid shows a "+1".
        QCOMPARE(gallery->count(), count);
        QCOMPARE(gallery->currentIndex(), std::min(1, tiles - 1));
        // The index counts from 0 and the file names from 1, so index 1 is p2.jpg. With a single
        // picture it is p1.jpg.
        QVERIFY(gallery->currentUrl().endsWith(QStringLiteral("/uploads/post/1002/p%1.jpg").arg(std::min(2, tiles))));
        if (!more.isEmpty()) {
            // The gallery has to be closed first, so that the card is on top again before the last
            // tile is clicked.
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
            QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(10, 10));
            m_world->navigator->finishTransition();
            auto* details = qobject_cast<Posts_Details*>(m_world->navigator->topPage());
            QVERIFY(details);
            QCOMPARE(details->args().postId, QStringLiteral("901"));
            // The details page also receives the complete list, including the pictures the grid
            // left out.
            QCOMPARE(details->args().images.size(), count);
        }
    }

    // A post without postcard_test::pictures or tags shows no grid and no chips; tags are
    // chips "#" + tag that open the hashtag page.
    void hashtagsAndNoPictures()
    {
        start(QStringLiteral("guest"));
        Post_Provider& feed = loadFeed();
        PostCard* tagged = cardFor(feed, QStringLiteral("300"));
        PostCard* plain = cardFor(feed, QStringLiteral("298"));
        QVERIFY(tagged && plain);
        // The widgets are not made at all for such a post, which is stricter than being hidden.
        QVERIFY(!plain->findChild<QWidget*>(QStringLiteral("postGrid")));
        QVERIFY(!plain->findChild<QWidget*>(QStringLiteral("postHashtags")));
        const QList<QAbstractButton*> chips = tagged->findChildren<QAbstractButton*>(QStringLiteral("postHashtag"));
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips.first()->text(), QStringLiteral("#رياضة"));
        QCOMPARE(chips.first()->layoutDirection(), Qt::RightToLeft);
        QTest::mouseClick(chips.at(1), Qt::LeftButton);
        QCOMPARE(m_opened->names, QStringList{QStringLiteral("Hashtag")});
        // The page gets the bare tag without the "#" of the chip, and the type "Post". The maps
        // are compared whole, so an additional argument would fail.
        QCOMPARE(m_opened->arguments.first(),
                 (QVariantMap{{QStringLiteral("tag"), QStringLiteral("مدرسة")}, {QStringLiteral("type"), QStringLiteral("Post")}}));
    }

    // Comments and likers open with the post's values; a tap elsewhere,
    // header and the disabled share icon included, opens the details.
    void cardDoors()
    {
        start(QStringLiteral("student"));
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("298"));
        QVERIFY(card);
        QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("postComments")), Qt::LeftButton);
        QCOMPARE(m_opened->names, QStringList{QStringLiteral("Comments")});
        // The author is the post's user, 1002, not the student who is signed in.
        QCOMPARE(m_opened->arguments.first(), (QVariantMap{{QStringLiteral("id"), QStringLiteral("298")},
                                                           {QStringLiteral("type"), QStringLiteral("Post")},
                                                           {QStringLiteral("author"), QStringLiteral("1002")}}));
        // The transition is finished, the page closed and that transition finished too, so the
        // next step starts with the card on top again.
        m_world->navigator->finishTransition();
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // The signal is sent by hand, which spares the test from holding the button for the length
        // of a long press.
        emit card->likeButton()->longPressed();
        QCOMPARE(m_opened->names.last(), QStringLiteral("LikesShowUsers"));
        QCOMPARE(m_opened->arguments.last(), (QVariantMap{{QStringLiteral("id"), QStringLiteral("298")},
                                                          {QStringLiteral("type"), QStringLiteral("Post")},
                                                          {QStringLiteral("likeType"), QStringLiteral("like")}}));
        m_world->navigator->finishTransition();
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        for (const QString& part : {QStringLiteral("postName"), QStringLiteral("postShare")}) {
            auto* target = card->findChild<QWidget*>(part);
            QVERIFY2(target, qPrintable(part));
            // The share icon is disabled and the name is not, so the two parts cover both cases of
            // a click that no button takes.
            QCOMPARE(target->isEnabled(), part != QLatin1String("postShare"));
            // Through the window, as a real click is routed.
            QWidget* window = m_world->window.get();
            // The click is sent to the native window, whose handle exists only once the window has
            // been created.
            QVERIFY(window->windowHandle());
            // The point lies 4 pixels inside the target and is translated into the window's
            // coordinates. Qt then finds the widget under it, so a disabled one is treated as it
            // would be for a user.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, QPoint(4, 4)));
            m_world->navigator->finishTransition();
            auto* details = qobject_cast<Posts_Details*>(m_world->navigator->topPage());
            QVERIFY2(details, qPrintable(part));
            QCOMPARE(details->args().postId, QStringLiteral("298"));
            QCOMPARE(details->args().author, QStringLiteral("1002"));
            // The student liked this post: the row's "like" as text.
            QCOMPARE(details->args().like, QStringLiteral("1"));
            QVERIFY(details->args().header);
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        }
    }

    // Short texts are shown whole as a label; long ones fold by the row's
    // expanded flag, which their switch flips in the provider.
    void textKinds()
    {
        start(QStringLiteral("guest"));
        Post_Provider& feed = loadFeed();
        PostCard* shortCard = cardFor(feed, QStringLiteral("295"));  // "أمسية شعرية (295)"
        PostCard* longCard = cardFor(feed, QStringLiteral("296"));
        QVERIFY(shortCard && longCard);
        QVERIFY(shortCard->findChild<QLabel*>(QStringLiteral("postShortText")));
        QVERIFY(!shortCard->findChild<ExpandableText*>());
        auto* folded = longCard->findChild<ExpandableText*>();
        QVERIFY(folded);
        QVERIFY(!folded->isExpanded());
        const int row = longCard->row();
        // The provider's selected flag for the row is what the card uses as "expanded"; it starts
        // off, like the folded text.
        QVERIFY(!feed.isSelected(row));
        QTest::mouseClick(folded->button(), Qt::LeftButton);
        // The switch writes to the provider and not only to the widget. That is why a card made
        // later for the same row can start expanded.
        QVERIFY(feed.isSelected(row));
        // A card built again for the row starts expanded.
        PostCard* again = cardFor(feed, QStringLiteral("296"));
        QVERIFY(again->findChild<ExpandableText*>()->isExpanded());

        // A tap on a short text that is no link opens the details.
        QWidget* window = m_world->window.get();
        auto* label = shortCard->findChild<QLabel*>(QStringLiteral("postShortText"));
        // The centre of the label lies on plain text. The click is sent through the window, so it
        // has to find its way from the label to the card.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, label->mapTo(window, label->rect().center()));
        m_world->navigator->finishTransition();
        auto* details = qobject_cast<Posts_Details*>(m_world->navigator->topPage());
        QVERIFY(details);
        QCOMPARE(details->args().postId, QStringLiteral("295"));
    }

    // A short text's links open outside the application; its markup is text.
    void shortTextLinks()
    {
        start(QStringLiteral("guest"));
        Json& posts = m_world->server().data().value("posts");
        Json row = postcard_test::samplePost(QStringLiteral("902"), QStringLiteral("1002"), QString());
        // The title is replaced before the row is inserted. It has both a tag that must not take
        // effect and an address that must become a link.
        row["post_title"] = "<i> https://a.io";
        posts.insert(posts.begin(), row);
        Post_Provider& feed = loadFeed();
        PostCard* card = cardFor(feed, QStringLiteral("902"));
        QVERIFY(card);
        auto* label = card->findChild<QLabel*>(QStringLiteral("postShortText"));
        QVERIFY(label);
        // With this switched off QLabel does not open links itself but emits linkActivated, so the
        // card decides what happens.
        QVERIFY(!label->openExternalLinks());
        // The angle brackets are escaped in the label's rich text, so "<i>" is seen as typed and
        // does not turn the rest italic.
        QVERIFY(label->text().contains(QStringLiteral("&lt;i&gt;")));
        // The target is read out of the label's own markup, so the test follows the link the card
        // really built and not one it assumes.
        const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(label->text());
        QVERIFY(href.hasMatch());
        emit label->linkActivated(href.captured(1));
        // The world's opener records the address instead of starting a browser. The list must hold
        // this one address, so a link opened twice would fail.
        QCOMPARE(m_world->opener->urls, QList<QUrl>{QUrl(QStringLiteral("https://a.io"))});
    }
};

// As the class is declared in this source file, its moc output is included right after the main
// function.
VELMORA_TEST_MAIN(TestPostCard)
#include "tst_postcard.moc"
