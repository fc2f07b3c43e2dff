// The writes the providers send and own, against a server that stores the
// change and then closes the connection without an answer: each is sent
// once, told as possibly saved (never as done, never as plainly failed),
// keeps what the user typed and the rows as they were, and sends no push;
// and the activity like, which the provider settles in the server's state
// whatever became of the heart that was tapped.

#include "ProviderTestSupport.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Library/Activities_Provider.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/Network/WriteTransport.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace providertest;

namespace providerwrites_test {

// These two paths are only ever checked for having received no request: a push or its withdrawal
// must not follow a write whose outcome is unknown.
const QString kPush = QStringLiteral("API/Notification/Notification");
const QString kWithdraw = QStringLiteral("API/Notification/remove_Notification");
const QString kLikersPath = QStringLiteral("API/Admin_kw/Activities/Activities_likes.php");
const QString kActivityLike = QStringLiteral("API/Student/activities_student_like");

// Selects which provider is driven and by which call. The three comment kinds share one setup,
// while the other two have a branch of their own.
enum class Kind { CommentLike, CommentReport, CommentAdd, VideoLike, NotificationsDeleteAll };

// Returns a copy of the first row whose id matches as text, so a row taken before a write stays as
// it was while the model moves on. Without a match the result is a default Json.
Json rowWithId(const JsonListModel& model, const QString& id)
{
    for (const Json& row : model.items()) {
        if (json::field(row, "id") == id)
            return row;
    }
    return Json();
}

// From the client's side this looks the same as a write that never arrived, which is why the
// providers may report neither success nor failure.
Fault closedAfterStoring()
{
    Fault fault;
    fault.closeAfterRequest = true;
    return fault;
}

} // namespace providerwrites_test

// QTest::addColumn and QFETCH carry the enum as a Qt metatype. The macro specialises a Qt
// template, so it stands outside the namespace and uses the full name.
Q_DECLARE_METATYPE(providerwrites_test::Kind)

class tst_ProviderWrites : public QObject, private SchoolFixture {
    Q_OBJECT

private slots:
    // Runs after each data row, not once per test function, so the next row can start the school
    // again in its own role.
    void cleanup() { stopSchool(); }

    // The path in each row does three jobs: it is where the fault is set, the address the expected
    // message is built from, and the address whose requests are counted. The short video row takes
    // a like back, hence its remove path.
    void unknownOutcomeIsTold_data()
    {
        QTest::addColumn<providerwrites_test::Kind>("kind");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::newRow("comment like") << providerwrites_test::Kind::CommentLike << "student" << "API/Post/Post_Like/add_post_like";
        QTest::newRow("comment report") << providerwrites_test::Kind::CommentReport << "student" << "API/Post/Report/Post_Report";
        QTest::newRow("new comment") << providerwrites_test::Kind::CommentAdd << "student" << "API/Post/Comments/Post_Comment_Add";
        QTest::newRow("short video like") << providerwrites_test::Kind::VideoLike << "student" << "API/Post/Post_Like/remove_post_like";
        QTest::newRow("all notifications deleted")
            << providerwrites_test::Kind::NotificationsDeleteAll << "admin" << "API/Admin_kw/Notification/Notification_Delete_all";
    }

    void unknownOutcomeIsTold()
    {
        QFETCH(providerwrites_test::Kind, kind);
        QFETCH(QString, role);
        QFETCH(QString, path);
        startSchool(role);
        // Only the path of the write is faulted, so the page loads that come before it are
        // answered normally.
        server().setFault(path, providerwrites_test::closedAfterStoring());

        Comment_Provider comments;
        Video_Tiktok_Provider videos;
        Admin_Notifications_Provider notifications;
        // Sender and signal depend on the kind, so the spy is made inside the branches. Where a
        // page is loaded first, the spy comes after it and counts only what the write itself
        // causes.
        std::unique_ptr<QSignalSpy> messages;
        Json rowBefore;
        qsizetype rowsBefore = 0;
        if (kind == providerwrites_test::Kind::VideoLike) {
            loadFirstPage(videos, 2);
            rowBefore = providerwrites_test::rowWithId(videos, QStringLiteral("24"));
            messages = std::make_unique<QSignalSpy>(&videos, &JsonListModel::messageRequested);
            videos.remove_comment_like(QStringLiteral("24"), QStringLiteral("like"));
        } else if (kind == providerwrites_test::Kind::NotificationsDeleteAll) {
            messages = std::make_unique<QSignalSpy>(&notifications, &ChangeNotifier::messageRequested);
            notifications.AdsDelete_CodeALL();
        } else {
            // Type and post id are set before the page is loaded, and comment 898 is then expected
            // among the rows of post 300.
            comments.setType(QStringLiteral("Post"));
            comments.setPostId(QStringLiteral("300"));
            loadFirstPage(comments, 20);
            rowBefore = providerwrites_test::rowWithId(comments, QStringLiteral("898"));
            rowsBefore = comments.size();
            messages = std::make_unique<QSignalSpy>(&comments, &JsonListModel::messageRequested);
            if (kind == providerwrites_test::Kind::CommentLike) {
                // The true returned here means that the write was taken on, not that it succeeded:
                // its outcome is still open and arrives later as a message.
                QVERIFY(comments.add_comment_like(QStringLiteral("898"), QStringLiteral("1002"), QStringLiteral("like")));
            } else if (kind == providerwrites_test::Kind::CommentReport) {
                QVERIFY(comments.Report_Comment(QStringLiteral("2"), QStringLiteral("898")));
            } else {
                comments.setCommentText(QStringLiteral("تعليق قد يكون حُفظ"));
                QVERIFY(comments.add_comments_post());
            }
        }

        // The connection has to be closed and the write given up before anything can be judged, so
        // this waits for the transport first and for the message second.
        QTRY_COMPARE(net::writesInFlight(), 0);
        QTRY_COMPARE(messages->count(), 1);
        // The expected wording is taken from net::unknownText itself, so a change of phrase does
        // not break the test but showing another message does.
        QCOMPARE(messages->first().first().toString(), net::unknownText(net::apiAddress(path)));
        // Sent once, and nothing followed it.
        QCOMPARE(server().requestsTo(path).size(), 1);
        QVERIFY(server().requestsTo(providerwrites_test::kPush).isEmpty());
        QVERIFY(server().requestsTo(providerwrites_test::kWithdraw).isEmpty());
        // The rows claim nothing the server did not say; the text typed stays.
        if (kind == providerwrites_test::Kind::VideoLike)
            QCOMPARE(providerwrites_test::rowWithId(videos, QStringLiteral("24")).dump(), rowBefore.dump());
        if (kind == providerwrites_test::Kind::CommentLike || kind == providerwrites_test::Kind::CommentReport
            || kind == providerwrites_test::Kind::CommentAdd) {
            // Comparing the whole row as text catches a change in any field, such as a like
            // counted too early, and the row count catches a new comment added before the server
            // confirmed it.
            QCOMPARE(providerwrites_test::rowWithId(comments, QStringLiteral("898")).dump(), rowBefore.dump());
            QCOMPARE(comments.size(), rowsBefore);
        }
        if (kind == providerwrites_test::Kind::CommentAdd)
            QCOMPARE(comments.commentText(), QStringLiteral("تعليق قد يكون حُفظ"));
    }

    // Activity 1 (12 likes) is not liked by the student; the provider's row
    // ends as the server has it, the likers list deciding where the like may
    // or may not have been stored. A likers list that cannot be read after an
    // accepted toggle is told in the reader's words, and read only once.
    void activityLikeSettles_data()
    {
        // For example, -1 with a likers status of 500 means that the like was stored, its answer
        // was lost, and the list that could have confirmed it failed too.
        QTest::addColumn<int>("likeFault");     // 0: none, -1: stored then no answer, else a status
        QTest::addColumn<Fault>("likersFault"); // status 0: read as the server has it
        QTest::addColumn<QString>("liked");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("told");      // the message shown; empty: none
        // QChar 0x2066 and 0x2069 are the Unicode marks that isolate left-to-right text, keeping
        // the number in place inside the Arabic sentence. They are invisible but part of the
        // comparison.
        const QString serverError = QStringLiteral("تعذر الاتصال بالخادم (رمز ") + QChar(0x2066) + QStringLiteral("500")
                                    + QChar(0x2069) + QStringLiteral(")");
        // Built from the address of the like, not of the likers list: when both fail, the user is
        // told about the write that may have been saved.
        const QString mayBeSaved = net::unknownText(net::apiAddress(providerwrites_test::kActivityLike));
        QTest::newRow("accepted") << 0 << Fault{} << "1" << "13" << QString();
        QTest::newRow("refused") << 500 << Fault{} << "0" << "12" << QString();
        // The likers list contains the student, so the lost answer is resolved to liked with 12 +
        // 1 = 13 and there is nothing to tell.
        QTest::newRow("no answer, stored") << -1 << Fault{} << "1" << "13" << QString();
        QTest::newRow("no answer, likers unreadable") << -1 << Fault{500} << "0" << "12" << mayBeSaved;
        // Although the like was accepted, the row returns to 0 and 12, because the list that
        // should confirm it could not be read.
        QTest::newRow("accepted, likers server error") << 0 << Fault{500} << "0" << "12" << serverError;
        QTest::newRow("accepted, likers session ended")
            << 0 << Fault{.status = 401, .body = R"({"error":"token expired"})"} << "0" << "12"
            << QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
        // The body is valid JSON with status 200 but an object rather than an array, so it must be
        // turned down for its shape and not be taken as a list without likers.
        QTest::newRow("accepted, likers not a list") << 0 << Fault{.status = 200, .body = R"({"stud_id":"1001"})"}
                                                     << "0" << "12" << QStringLiteral("تعذرت قراءة رد الخادم");
    }

    void activityLikeSettles()
    {
        QFETCH(int, likeFault);
        QFETCH(Fault, likersFault);
        QFETCH(QString, liked);
        QFETCH(QString, count);
        QFETCH(QString, told);
        startSchool(QStringLiteral("student"));
        if (likeFault == -1)
            server().setFault(providerwrites_test::kActivityLike, providerwrites_test::closedAfterStoring());
        else if (likeFault != 0)
            server().setFault(providerwrites_test::kActivityLike, Fault{likeFault});
        // Status 0 is what a default Fault carries and stands for no fault, so nothing is set and
        // the server answers from its own data.
        if (likersFault.status != 0)
            server().setFault(providerwrites_test::kLikersPath, likersFault);
        Activities_Provider activities;
        loadFirstPage(activities, Activities_Provider::kPageSize);
        // Fixes the starting point: the expected counts of 12 and 13 only make sense if the loaded
        // row begins at 12.
        QCOMPARE(json::field(providerwrites_test::rowWithId(activities, QStringLiteral("1")), "total_likes"), QStringLiteral("12"));
        QSignalSpy settled(&activities, &Activities_Provider::likeSettled);
        QSignalSpy messages(&activities, &JsonListModel::messageRequested);

        // The arguments are the activity, the state wanted and the count before the tap; the
        // provider adds the 1 itself.
        activities.toggleLike(QStringLiteral("1"), true, 12);
        // The tap shows at once.
        QCOMPARE(json::field(providerwrites_test::rowWithId(activities, QStringLiteral("1")), "user_like_status"), QStringLiteral("1"));
        // Read before the event loop has run again, so 13 is the provider's own early value and
        // not an answer. In the rows that end at 12 it has to be taken back later.
        QCOMPARE(json::field(providerwrites_test::rowWithId(activities, QStringLiteral("1")), "total_likes"), QStringLiteral("13"));
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(settled.first().at(0).toString(), QStringLiteral("1"));
        QCOMPARE(settled.first().at(1).toBool(), liked == QLatin1String("1"));
        // The signal carries id, final state and final count, and the row is checked against the
        // same values, so a listener and the model cannot end up apart.
        QCOMPARE(settled.first().at(2).toInt(), count.toInt());
        QCOMPARE(json::field(providerwrites_test::rowWithId(activities, QStringLiteral("1")), "user_like_status"), liked);
        QCOMPARE(json::field(providerwrites_test::rowWithId(activities, QStringLiteral("1")), "total_likes"), count);
        // There is no wait here, so a message has to be out by the time likeSettled is seen.
        QCOMPARE(messages.count(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QCOMPARE(messages.first().first().toString(), told);
        // Settled once and for all: nothing is read again.
        QTest::qWait(1500);
        // The wait before this keeps the event loop running, so a delayed retry or second settling
        // would show up in these counts.
        QCOMPARE(settled.count(), 1);
        QCOMPARE(server().requestsTo(providerwrites_test::kActivityLike).size(), 1);
        // A like refused with 500 is known not to be stored, so the likers list is not asked for.
        // In the other rows it is read exactly once, even when that read fails.
        QCOMPARE(server().requestsTo(providerwrites_test::kLikersPath).size(), likeFault == 500 ? 0 : 1);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// so its generated code has to be compiled in here.
VELMORA_TEST_GUILESS_MAIN(tst_ProviderWrites)
#include "tst_providerwrites.moc"
