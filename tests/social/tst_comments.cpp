// The comments screen: own page or embedded by type, the row menu by
// sign-in and author, the like or dislike choice by status, short and long
// texts, and against the local school server adding, editing, removing,
// liking and reporting comments, and a guest who sends nothing.

#include "../home/HomeTestSupport.h"
#include "LeaveQuestion.h"

#include "Providers/Comment_Provider.h"
#include "Screen/Comments/Comments.h"
#include "Services/SnackBar_Message.h"
#include "Services/Video/LikeButton.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"
#include "UI/Design/TextField.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"
#include "TestMain.h"

#include "Services/Network/WriteTransport.h"

#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <atomic>

namespace comments_test {

// These paths pick out the recorded requests in requestsTo() and the request to fail in
// setFault(). Where a test expects an empty list, a path that no longer matches what the screen
// sends would let the check pass and prove nothing, so keep them in step with the requests.
const QString kShow = QStringLiteral("API/Post/Comments/Post_Comment_Show.php");
const QString kAdd = QStringLiteral("API/Post/Comments/Post_Comment_Add");
const QString kEdit = QStringLiteral("API/Post/Comments/Post_Comment_edit");
const QString kRemove = QStringLiteral("API/Post/Comments/Post_Comment_remove");
const QString kReport = QStringLiteral("API/Post/Report/Post_Report");
const QString kLikeAdd = QStringLiteral("API/Post/Post_Like/add_post_like");
const QString kLikeRemove = QStringLiteral("API/Post/Post_Like/remove_post_like");
const QString kPush = QStringLiteral("API/Notification/Notification");
const QString kPushRemove = QStringLiteral("API/Notification/remove_Notification");

// Counts the logged failures of report requests.
std::atomic<int> failedReports{0};
// The handler that was in place before countFailures(), kept to forward to and to put back. It is
// a global because a Qt message handler is a plain function and cannot capture anything.
QtMessageHandler previousHandler = nullptr;
// Installed by reportConfirmedOnlyAfter200() while it runs. Qt may call a message handler from
// whichever thread logs, which is why the counter is atomic.
void countFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Both words must be in the warning, so a failure of another request or a harmless line about
    // the report does not count.
    if (type == QtWarningMsg && message.contains(QLatin1String("Post_Report")) && message.contains(QLatin1String("failed")))
        ++failedReports;
    // Forwarding keeps the messages in the test's log. The pointer is still null between the
    // installing of this handler and the assignment of the call's result, so a message logged in
    // that moment is dropped instead of crashing.
    if (previousHandler)
        previousHandler(type, context, message);
}

// Builds a row with just the fields used for comments::menuEntries() and comments::tapAdds(),
// which are tested without a server. The statuses go in as text, so the "null" of
// likeChoice_data() is the four-letter word and not a JSON null.
Json rowOf(const QString& user, const QString& like = QStringLiteral("0"), const QString& dislike = QStringLiteral("0"))
{
    Json row = Json::object();
    row["id"] = "7";
    row["user"] = json::toStd(user);
    row["user_like_status"] = json::toStd(like);
    row["user_dislike_status"] = json::toStd(dislike);
    return row;
}

// Searches the provider's list from the top and gives the first row with that id. The index holds
// until the list changes: a comment added on top moves the others down by one, so look it up again
// after an add, a removal or a reload.
int rowIndexOf(const Comment_Provider& provider, const QString& id)
{
    for (qsizetype index = 0; index < provider.size(); ++index) {
        if (json::field(provider.items().at(index), "id") == id)
            return int(index);
    }
    // No such row. removeComment() waits for this value; callers that pass the result straight to
    // at() need the row to be loaded.
    return -1;
}

// The open in-window dialog of that name (dialogs live on the window).
OverlayDialog* dialogNamed(const QWidget* screen, const QString& name)
{
    // Asks for the dialogs open on the screen's window rather than searching the screen's
    // children, which would not find them. Null means that no dialog of that name is open, so
    // callers verify the result before using it.
    for (OverlayDialog* dialog : OverlayDialog::openDialogs(screen)) {
        if (dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

} // namespace comments_test


// Drives a real Comments screen against a local server, by its own methods or by child widgets
// found by object name, and checks both ends: the requests the server recorded and the rows in the
// shared Comment_Provider. Answers arrive through the event loop, so a result is awaited with a
// QTRY_ macro before the values that depend on it are read. Usually open() prepares the screen;
// tests that need a fault or other arguments in place first build the World themselves.
class TestComments : public QObject {
    Q_OBJECT

private:
    // Held by the test object so that the server, window and navigator outlive open() and last
    // until cleanup(). Screen and row pointers taken during a test must not be used after that.
    std::unique_ptr<hometest::World> m_world;

    // Signs in, shows the screen and waits for its first rows. It returns null if the World did
    // not start or the rows did not come in time, so callers verify the pointer first. The default
    // author 1001 is also the id the student signs in with, as addComment() shows.
    Comments* open(const QString& role, const QString& id = QStringLiteral("300"), const QString& type = QStringLiteral("Post"))
    {
        m_world = std::make_unique<hometest::World>(role);
        if (!m_world->ready)
            return nullptr;
        auto* screen = m_world->show(new Comments(id, type, QStringLiteral("1001")));
        Comment_Provider& provider = ProviderList::get<Comment_Provider>();
        // Both conditions are needed: the load can be over before the row widgets exist. A list
        // without comments never meets the second one, so open() suits only items that have some.
        // The wait gives up after Qt's default of five seconds.
        if (!QTest::qWaitFor([&] { return !provider.isFirstLoadRunning() && !screen->rowWidgets().isEmpty(); }))
            return nullptr;
        return screen;
    }

    // One provider serves all comment screens, so it describes the screen that loaded last;
    // coveredScreenKeepsItsOwnQuery() depends on this.
    static Comment_Provider& provider() { return ProviderList::get<Comment_Provider>(); }

    // The rows are made as the list scrolls to them: scrolled to its end,
    // every comment has its row.
    static bool everyRowMade(Comments* screen)
    {
        QScrollBar* bar = screen->listArea()->verticalScrollBar();
        // Meant to be polled by QTRY_VERIFY. New rows can lengthen the scroll range, so one jump
        // may stop short of the last comment; the next poll jumps to the new maximum.
        bar->setValue(bar->maximum());
        // Scrolled to its end, the list may ask for a further page, not always
        // at once: every row once the last page read came short (or ended the
        // list) and no page is on its way.
        return !screen->rowWidgets().isEmpty() && !provider().isFirstLoadRunning() && !provider().isLoadMoreRunning()
               && !provider().mayHaveMore() && screen->rowWidgets().size() == provider().size();
    }

    // Finds the row's widget by its position in the provider's list, which relies on widgets and
    // items having the same order. Null means that the id is not loaded or that its row has not
    // been made yet.
    static QWidget* rowWidget(Comments* screen, const QString& id)
    {
        const int index = comments_test::rowIndexOf(provider(), id);
        return index < 0 || index >= screen->rowWidgets().size() ? nullptr : screen->rowWidgets().at(index);
    }

private slots:
    // Runs before each test and data row. pageOrEmbedded() makes its screen by name and needs the
    // registration.
    void init() { registerCommentScreens(); }
    // Qt Test calls this after a failed check too, so one test's server and window do not reach
    // into the next.
    void cleanup() { m_world.reset(); }

    // Expects the page frame for posts in either spelling, activities and videos, and none for
    // news and events. The two embedded types still differ: News lets its background through,
    // Event does not.
    void pageOrEmbedded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("ownPage");
        QTest::addColumn<bool>("transparent");
        QTest::newRow("Post") << QStringLiteral("Post") << true << false;
        QTest::newRow("post") << QStringLiteral("post") << true << false;
        QTest::newRow("activities") << QStringLiteral("activities") << true << false;
        QTest::newRow("Video") << QStringLiteral("Video") << true << false;
        QTest::newRow("News") << QStringLiteral("News") << false << true;
        QTest::newRow("Event") << QStringLiteral("Event") << false << false;
    }
    void pageOrEmbedded()
    {
        QFETCH(QString, type);
        QFETCH(bool, ownPage);
        QFETCH(bool, transparent);
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Made by name through the registry instead of with the constructor, so the argument names
        // "id", "type" and "author" are tested as well.
        QWidget* made = screens::make(QStringLiteral("Comments"), {{QStringLiteral("id"), QStringLiteral("45")},
                                                                   {QStringLiteral("type"), type},
                                                                   {QStringLiteral("author"), QStringLiteral("0")}});
        auto* screen = qobject_cast<Comments*>(made);
        QVERIFY(screen);
        m_world->show(screen);
        // A null frame is the sign of the embedded form, so the title may be read only when
        // ownPage is true.
        QCOMPARE(screen->frame() != nullptr, ownPage);
        if (ownPage)
            QCOMPARE(screen->frame()->title(), QStringLiteral("التعليقات"));
        QCOMPARE(screen->testAttribute(Qt::WA_TranslucentBackground), transparent);
        // The type goes unchanged into the list request.
        QTRY_VERIFY(!m_world->server().requestsTo(comments_test::kShow).isEmpty());
        QCOMPARE(m_world->server().requestsTo(comments_test::kShow).constFirst().queryValue(QStringLiteral("type")), type);
    }

    // The lists are compared in order: delete before edit for one's own comment, and report alone
    // for another's.
    void menuByRoleAndAuthor_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QStringList>("entries");
        const QStringList own{QStringLiteral("حذف"), QStringLiteral("تعديل")};
        const QStringList other{QStringLiteral("أبلاغ")};
        QTest::newRow("student, own") << QStringLiteral("student") << QStringLiteral("1001") << own;
        QTest::newRow("student, other") << QStringLiteral("student") << QStringLiteral("1002") << other;
        // A teacher's id equal to the author's does not make the row theirs.
        QTest::newRow("teacher with the author's id") << QStringLiteral("staff") << QStringLiteral("3") << other;
        // Even an empty author does not make the row the guest's own.
        QTest::newRow("guest") << QStringLiteral("guest") << QStringLiteral("") << other;
    }
    void menuByRoleAndAuthor()
    {
        QFETCH(QString, role);
        QFETCH(QString, author);
        QFETCH(QStringList, entries);
        // The menu depends on who is signed in, so the sign-in must come before menuEntries(). No
        // World is needed because nothing is requested.
        providertest::signIn(role);
        QCOMPARE(comments::menuEntries(comments_test::rowOf(author)), entries);
    }

    // True means that the tap adds the choice, false that it withdraws it. What decides is the
    // status of the tapped kind, not that of the opposite one.
    void likeChoice_data()
    {
        QTest::addColumn<QString>("likeType");
        QTest::addColumn<QString>("likeStatus");
        QTest::addColumn<QString>("dislikeStatus");
        QTest::addColumn<bool>("adds");
        // The row is already disliked here, and the like is added all the same: the opposite
        // status does not turn the tap into a withdrawal.
        QTest::newRow("like, not liked") << QStringLiteral("like") << QStringLiteral("0") << QStringLiteral("1") << true;
        QTest::newRow("like, liked") << QStringLiteral("like") << QStringLiteral("1") << QStringLiteral("0") << false;
        QTest::newRow("like, missing") << QStringLiteral("like") << QStringLiteral("null") << QStringLiteral("0") << true;
        QTest::newRow("dislike, not disliked") << QStringLiteral("dislike") << QStringLiteral("1") << QStringLiteral("0") << true;
        QTest::newRow("dislike, disliked") << QStringLiteral("dislike") << QStringLiteral("0") << QStringLiteral("1") << false;
        // A missing status is treated differently by the two kinds. With "null", a like is added
        // as if it were "0", while a dislike is withdrawn as if it were "1". Code that handles
        // both kinds alike would fail one of the two rows.
        QTest::newRow("dislike, missing") << QStringLiteral("dislike") << QStringLiteral("0") << QStringLiteral("null") << false;
    }
    void likeChoice()
    {
        QFETCH(QString, likeType);
        QFETCH(QString, likeStatus);
        QFETCH(QString, dislikeStatus);
        QFETCH(bool, adds);
        QCOMPARE(comments::tapAdds(comments_test::rowOf(QStringLiteral("1"), likeStatus, dislikeStatus), likeType), adds);
    }

    void shortAndLongTexts()
    {
        // The limit lies between 19 and 20 units. The Arabic letter used takes one UTF-16 unit but
        // two UTF-8 bytes, so a count of bytes would see 38 here and fail.
        QVERIFY(comments::isShortText(QString(19, QChar(0x0639))));
        QVERIFY(!comments::isShortText(QString(20, QChar(0x0639))));
        // Units, not letters: one letter outside the basic plane counts twice.
        QVERIFY(!comments::isShortText(QString(18, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80")));

        Comments* screen = open(QStringLiteral("guest"));
        QVERIFY(screen);
        // Comment 896 has 19 units, 894 has 21; 897 is a spoiler.
        QWidget* shortRow = rowWidget(screen, QStringLiteral("896"));
        QWidget* longRow = rowWidget(screen, QStringLiteral("894"));
        QWidget* spoilerRow = rowWidget(screen, QStringLiteral("897"));
        QVERIFY(shortRow && longRow && spoilerRow);
        QVERIFY(shortRow->findChild<QLabel*>(QStringLiteral("commentText")));
        QVERIFY(!shortRow->findChild<QWidget*>(QStringLiteral("commentExpandable")));
        QVERIFY(longRow->findChild<QWidget*>(QStringLiteral("commentExpandable")));
        // findChild() also finds hidden widgets, so the spoiler's text must not be in the row at
        // all before the click; hiding the label would not be enough.
        QVERIFY(!spoilerRow->findChild<QLabel*>(QStringLiteral("commentText")));
        auto* spoiler = spoilerRow->findChild<QToolButton*>(QStringLiteral("commentSpoiler"));
        QVERIFY(spoiler);
        QCOMPARE(spoiler->text(), QStringLiteral("التعليق يحتوي على حرق"));
        spoiler->click();
        // The row is looked up afresh in each half of the condition, because revealing the text
        // may replace its widget and leave spoilerRow pointing at a deleted one.
        QTRY_VERIFY(rowWidget(screen, QStringLiteral("897"))
                    && rowWidget(screen, QStringLiteral("897"))->findChild<QLabel*>(QStringLiteral("commentText")));
    }

    void addComment()
    {
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        screen->openAddSheet();
        auto* sheet = comments_test::dialogNamed(screen, QStringLiteral("commentsAddSheet"));
        QVERIFY(sheet);
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("commentsAddField"))->setPlainText(QStringLiteral("تعليق جديد"));
        sheet->findChild<QToolButton*>(QStringLiteral("commentsAddSend"))->click();
        QTRY_COMPARE(m_world->server().requestsTo(comments_test::kAdd).size(), 1);
        const RecordedRequest request = m_world->server().requestsTo(comments_test::kAdd).constFirst();
        // The keys are compared in the order they were sent. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments; the other key lists need them
        // for the same reason.
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("post"), QStringLiteral("user"), QStringLiteral("comment"),
                                                           QStringLiteral("type"), QStringLiteral("isfire")}));
        QCOMPARE(request.formValue(QStringLiteral("post")), QStringLiteral("300"));
        QCOMPARE(request.formValue(QStringLiteral("user")), QStringLiteral("1001"));
        QCOMPARE(request.formValue(QStringLiteral("comment")), QStringLiteral("تعليق جديد"));
        QCOMPARE(request.formValue(QStringLiteral("type")), QStringLiteral("Post"));
        QCOMPARE(request.formValue(QStringLiteral("isfire")), QStringLiteral("0"));
        // On top with the id the server gave it, its actions open.
        QTRY_COMPARE(json::field(provider().items().constFirst(), "comment"), QStringLiteral("تعليق جديد"));
        // Compared without a wait: once the new text is seen at the top, the row is expected to
        // carry the server's id already.
        QCOMPARE(json::field(provider().items().constFirst(), "id"), QStringLiteral("900"));
        QVERIFY(provider().commentText().isEmpty());
        // The widgets follow the list with a delay, so the top row is taken only when the widgets
        // match the provider's rows in number.
        QTRY_VERIFY(everyRowMade(screen));
        QWidget* top = screen->rowWidgets().constFirst();
        QVERIFY(top->findChild<LikeButton*>(QStringLiteral("commentLike"))->isEnabled());
        QVERIFY(top->findChild<QToolButton*>(QStringLiteral("commentMenu"))->isEnabled());
        QVERIFY(top->findChild<QToolButton*>(QStringLiteral("commentReplies"))->isEnabled());
    }

    // An edit typed into the sheet asks before a press beside it (Escape)
    // throws it away; staying keeps it.
    void editSheetAsksBeforeLosingTyping()
    {
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        // Comment 899 belongs to the signed-in student. The sheet is opened directly with its row,
        // without going through the menu.
        screen->openEditSheet(provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("899"))));
        auto* sheet = comments_test::dialogNamed(screen, QStringLiteral("commentsEditSheet"));
        QVERIFY(sheet);
        auto* field = sheet->findChild<TextField*>(QStringLiteral("commentsEditField"));
        QVERIFY(field);
        // The helper returns an empty text when all went as expected and otherwise says what went
        // wrong, which becomes the failure message.
        const QString fault = leavequestion::escapeAsksAndStayKeeps(sheet, field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Neither the question nor staying in the sheet may send the edit.
        QVERIFY(m_world->server().requestsTo(comments_test::kEdit).isEmpty());
    }

    void editReloadsFirstPage()
    {
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        // Opening the screen has already read the list, so the reload is counted from here and not
        // from zero.
        const int before = int(m_world->server().requestsTo(comments_test::kShow).size());
        screen->openEditSheet(provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("899"))));
        auto* sheet = comments_test::dialogNamed(screen, QStringLiteral("commentsEditSheet"));
        QVERIFY(sheet);
        auto* field = sheet->findChild<TextField*>(QStringLiteral("commentsEditField"));
        QVERIFY(field);
        field->setText(QStringLiteral("نص معدل"));
        field->trailingButton()->click();
        QTRY_COMPARE(m_world->server().requestsTo(comments_test::kEdit).size(), 1);
        const RecordedRequest edit = m_world->server().requestsTo(comments_test::kEdit).constFirst();
        // The same five keys as for adding, with the comment's id in front.
        QCOMPARE(hometest::formKeys(edit), (QStringList{QStringLiteral("id"), QStringLiteral("post"), QStringLiteral("user"),
                                                        QStringLiteral("comment"), QStringLiteral("type"), QStringLiteral("isfire")}));
        QCOMPARE(edit.formValue(QStringLiteral("id")), QStringLiteral("899"));
        QCOMPARE(edit.formValue(QStringLiteral("comment")), QStringLiteral("نص معدل"));
        // Exactly one more read is expected, and the next check wants it to be for page 0,
        // whichever page had been reached before.
        QTRY_COMPARE(int(m_world->server().requestsTo(comments_test::kShow).size()), before + 1);
        QCOMPARE(m_world->server().requestsTo(comments_test::kShow).constLast().queryValue(QStringLiteral("_page")), QStringLiteral("0"));
        // The server records the request before its answer is back in the list, so the new text
        // has to be awaited separately.
        QTRY_COMPARE(json::field(provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("899"))), "comment"),
                     QStringLiteral("نص معدل"));
    }

    void removeComment()
    {
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        screen->openDeleteDialog(provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("899"))));
        auto* dialog = comments_test::dialogNamed(screen, QStringLiteral("commentsDeleteDialog"));
        QVERIFY(dialog);
        dialog->findChild<AppButton*>(QStringLiteral("commentsDeleteOk"))->click();
        // The row's leaving is awaited first and the request then read without a wait, so the
        // server must have received the removal by the time the row goes.
        QTRY_COMPARE(comments_test::rowIndexOf(provider(), QStringLiteral("899")), -1);
        const RecordedRequest request = m_world->server().requestsTo(comments_test::kRemove).constFirst();
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("id"), QStringLiteral("post"), QStringLiteral("user"),
                                                           QStringLiteral("type")}));
        // "post" is the item the screen was opened for, not the id of the comment.
        QCOMPARE(request.formValue(QStringLiteral("post")), QStringLiteral("300"));
        // After the removal, widgets and comments must agree in number again; a leftover row would
        // fail here.
        QTRY_VERIFY(everyRowMade(screen));
    }

    void likeOwnAndOthers()
    {
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        SchoolServer& server = m_world->server();
        // One's own comment: sent and counted, no push.
        const int own = comments_test::rowIndexOf(provider(), QStringLiteral("899"));
        // The count is read before the tap, so the check below does not rest on a fixed number:
        // whatever it was, it must be one higher.
        const int likesBefore = json::field(provider().items().at(own), "total_likes").toInt();
        rowWidget(screen, QStringLiteral("899"))->findChild<LikeButton*>(QStringLiteral("commentLike"))->tap();
        QTRY_COMPARE(json::field(provider().items().at(own), "user_like_status"), QStringLiteral("1"));
        QCOMPARE(json::field(provider().items().at(own), "total_likes").toInt(), likesBefore + 1);
        QCOMPARE(server.requestsTo(comments_test::kLikeAdd).size(), 1);
        // The liked thing is a "Comment", even though the screen itself was opened with the type
        // "Post".
        QCOMPARE(server.requestsTo(comments_test::kLikeAdd).constFirst().formValue(QStringLiteral("type")), QStringLiteral("Comment"));

        // Another's: the dislike and its push, then the withdrawal.
        const int other = comments_test::rowIndexOf(provider(), QStringLiteral("898"));
        rowWidget(screen, QStringLiteral("898"))->findChild<LikeButton*>(QStringLiteral("commentDislike"))->tap();
        QTRY_COMPARE(server.requestsTo(comments_test::kPush).size(), 1);
        // The push goes to the comment's author, 1002, and not to the signed-in student, 1001.
        QCOMPARE(server.requestsTo(comments_test::kPush).constFirst().formValue(QStringLiteral("user")), QStringLiteral("1002"));
        QTRY_COMPARE(json::field(provider().items().at(other), "user_dislike_status"), QStringLiteral("1"));
        // The first entry in this list is the like of the student's own comment, so the dislike is
        // the last one. It is read without a wait because it is expected to have arrived by the
        // time its push did.
        QCOMPARE(server.requestsTo(comments_test::kLikeAdd).constLast().formValue(QStringLiteral("like_type")), QStringLiteral("dislike"));
        // The button must show the dislike before it is tapped again. A tap made too early could
        // still count as adding it, and no withdrawal would follow.
        QTRY_VERIFY(rowWidget(screen, QStringLiteral("898"))->findChild<LikeButton*>(QStringLiteral("commentDislike"))->isLiked());
        rowWidget(screen, QStringLiteral("898"))->findChild<LikeButton*>(QStringLiteral("commentDislike"))->tap();
        QTRY_COMPARE(server.requestsTo(comments_test::kPushRemove).size(), 1);
        QCOMPARE(server.requestsTo(comments_test::kLikeRemove).size(), 1);
        // The push is withdrawn with the fields it was sent with, in the same order, except
        // "code". The expected list is therefore built from the recorded push and not written out
        // again.
        const QStringList pushKeys = hometest::formKeys(server.requestsTo(comments_test::kPush).constFirst());
        QVERIFY(pushKeys.contains(QStringLiteral("code")));
        QStringList withoutCode = pushKeys;
        withoutCode.removeAll(QStringLiteral("code"));
        QCOMPARE(hometest::formKeys(server.requestsTo(comments_test::kPushRemove).constFirst()), withoutCode);
        QTRY_COMPARE(json::field(provider().items().at(other), "user_dislike_status"), QStringLiteral("0"));
        // One push in all: the like of one's own comment sent none, and the withdrawal did not
        // send a second.
        QCOMPARE(server.requestsTo(comments_test::kPush).size(), 1);
    }

    void reportConfirmedOnlyAfter200_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("messages");
        // Status 0 stands for no fault, so the server answers normally. The 500 row sets a fault
        // and expects no message.
        QTest::newRow("200") << 0 << 1;
        QTest::newRow("500") << 500 << 0;
    }
    void reportConfirmedOnlyAfter200()
    {
        QFETCH(int, status);
        QFETCH(int, messages);
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        if (status != 0)
            m_world->server().setFault(comments_test::kReport, Fault{.status = status});
        // Created before the dialog is used, so that a message sent early is not missed.
        QSignalSpy spy(&provider(), &JsonListModel::messageRequested);
        // The counter is shared by both data rows and must start from zero for the wait below to
        // mean anything.
        comments_test::failedReports = 0;
        comments_test::previousHandler = qInstallMessageHandler(comments_test::countFailures);
        // A failed QVERIFY returns from the function at once; the guard puts the old handler back
        // on that way out too.
        auto restore = qScopeGuard([] { qInstallMessageHandler(comments_test::previousHandler); });

        screen->openReportDialog(provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("898"))));
        auto* dialog = comments_test::dialogNamed(screen, QStringLiteral("commentsReportDialog"));
        QVERIFY(dialog);
        // Nothing ticked: nothing sent, the dialog stays.
        dialog->findChild<AppButton*>(QStringLiteral("commentsReportOk"))->click();
        QVERIFY(dialog->isOpen());
        dialog->findChild<QCheckBox*>(QStringLiteral("commentsReportReason1"))->setChecked(true);
        dialog->findChild<QCheckBox*>(QStringLiteral("commentsReportReason2"))->setChecked(true);
        // Ticking the second reason has unticked the first. Reasons are numbered from 1, so the
        // choice is now 2, and that number is later sent as "report_type".
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("commentsReportReason1"))->isChecked());
        QCOMPARE(screen->reportChoice(), 2);
        dialog->findChild<AppButton*>(QStringLiteral("commentsReportOk"))->click();
        // The choice falls back to 0, meaning none, as soon as OK is pressed, without waiting for
        // the answer.
        QCOMPARE(screen->reportChoice(), 0);
        // One request after two presses of OK also proves that the first press, with nothing
        // ticked, sent nothing.
        QTRY_COMPARE(m_world->server().requestsTo(comments_test::kReport).size(), 1);
        const RecordedRequest request = m_world->server().requestsTo(comments_test::kReport).constFirst();
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("report_type"), QStringLiteral("user"),
                                                           QStringLiteral("data_id"), QStringLiteral("type")}));
        QCOMPARE(request.formValue(QStringLiteral("report_type")), QStringLiteral("2"));
        QCOMPARE(request.formValue(QStringLiteral("data_id")), QStringLiteral("898"));
        QCOMPARE(request.formValue(QStringLiteral("type")), QStringLiteral("comment"));
        // Waiting for a message count of 0 would succeed at once, before the answer is in. The
        // failure case therefore waits for the logged warning as its sign that the request is
        // over.
        if (messages > 0)
            QTRY_COMPARE(spy.count(), messages);
        else
            QTRY_COMPARE(comments_test::failedReports.load(), 1);
        // Checked after either wait: exactly one message for success, and none once the failure
        // has been logged.
        QCOMPARE(spy.count(), messages);
        if (messages > 0)
            QCOMPARE(spy.constFirst().constFirst().toString(), QStringLiteral("تم الابلاغ عن التعليق بنجاح ✔"));
    }

    void guestSendsNothing()
    {
        Comments* screen = open(QStringLiteral("guest"));
        QVERIFY(screen);
        SchoolServer& server = m_world->server();
        // Read like everybody, without "user".
        QCOMPARE(server.requestsTo(comments_test::kShow).constFirst().queryValue(QStringLiteral("isLogin")), QStringLiteral("false"));
        // Searched for in the raw query, so that a "user" key with an empty value fails as well.
        QVERIFY(!QString::fromUtf8(server.requestsTo(comments_test::kShow).constFirst().rawQuery).contains(QLatin1String("user=")));

        // A guest's taps on like and dislike do nothing, not even a message.
        {
            const Json tapped = provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("898")));
            screen->tapLike(tapped, QStringLiteral("like"));
            screen->tapLike(tapped, QStringLiteral("dislike"));
            // Gives a message posted to the event loop the chance to appear before its absence is
            // checked.
            QCoreApplication::processEvents();
            QVERIFY(!MessageHost::of(m_world->window.get())->currentBar());
        }

        screen->openAddSheet();
        auto* sheet = comments_test::dialogNamed(screen, QStringLiteral("commentsAddSheet"));
        QVERIFY(sheet);
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("commentsAddField"))->setPlainText(QStringLiteral("نص"));
        sheet->findChild<QToolButton*>(QStringLiteral("commentsAddSend"))->click();
        // The sheet closes for a guest as it would after sending. That nothing went out can be
        // checked only further down, once the later list read is in.
        QVERIFY(!sheet->isOpen());
        const Json row = provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("898")));
        screen->tapLike(row, QStringLiteral("like"));
        screen->tapLike(row, QStringLiteral("dislike"));
        screen->openReportDialog(row);
        auto* dialog = comments_test::dialogNamed(screen, QStringLiteral("commentsReportDialog"));
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>(QStringLiteral("commentsReportReason3"))->setChecked(true);
        dialog->findChild<AppButton*>(QStringLiteral("commentsReportOk"))->click();
        // The menu of every row offers only the report.
        auto* menu = rowWidget(screen, QStringLiteral("899"))->findChild<QMenu*>(QStringLiteral("commentMenuList"));
        QVERIFY(menu);
        // Comment 899 is the student's own, yet a guest gets neither edit nor delete for it.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("أبلاغ"));
        // A later list read is the barrier for the reads; writes go out on
        // connections of their own and are waited for apart.
        screen->pullToRefresh()->trigger();
        // The comment typed and not sent goes with the reload: asked first.
        ConfirmationDialog* question = leavequestion::shown(screen->window());
        QVERIFY(question);
        // Confirming gives up the typed text and lets the reload go on. Without it the second list
        // read would not come and the next wait would time out.
        question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        // One read from opening the screen and one from the pull; the blocked actions before it
        // must not have caused another.
        QTRY_COMPARE(server.requestsTo(comments_test::kShow).size(), 2);
        // The empty lists checked next mean something only once no write is still on its way.
        QTRY_COMPARE(net::writesInFlight(), 0);
        for (const QString& path : {comments_test::kAdd, comments_test::kEdit, comments_test::kReport, comments_test::kLikeAdd, comments_test::kLikeRemove, comments_test::kPush})
            QVERIFY2(server.requestsTo(path).isEmpty(), qPrintable(path));
        // The tapped row is unchanged on the screen's side too: the like was not shown first and
        // then left unsent.
        QCOMPARE(json::field(provider().items().at(comments_test::rowIndexOf(provider(), QStringLiteral("898"))), "user_like_status"),
                 QStringLiteral("0"));
    }

    void coveredScreenKeepsItsOwnQuery()
    {
        Comments* lower = open(QStringLiteral("student"));
        QVERIFY(lower);
        // Its comments, each with its row once the list was scrolled through.
        QTRY_VERIFY(everyRowMade(lower));
        const int lowerComments = int(provider().size());
        const int lowerRows = int(lower->rowWidgets().size());
        auto* upper = new Comments(QStringLiteral("45"), QStringLiteral("News"), QStringLiteral("0"));
        m_world->navigator->push(SlideRightRoute(upper));
        // Ends the slide at once, so the upper screen is in place before its rows are awaited.
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!upper->rowWidgets().isEmpty());
        QCOMPARE(provider().postId(), QStringLiteral("45"));
        // The covered screen ignores the other item's rows and sends nothing
        // for them.
        QCOMPARE(int(lower->rowWidgets().size()), lowerRows);
        // The two items must differ in their number of comments. Were they equal, the unchanged
        // row count checked above would not show that the lower screen ignored the new list.
        QVERIFY(lowerComments != int(provider().size()));
        const int likes = int(m_world->server().requestsTo(comments_test::kLikeAdd).size());
        // This row belongs to item 45, while the lower screen was opened for 300, so it has to
        // turn the tap down.
        lower->tapLike(provider().items().constFirst(), QStringLiteral("like"));
        QCOMPARE(int(m_world->server().requestsTo(comments_test::kLikeAdd).size()), likes);

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Uncovered again, the lower screen loads its own item back into the shared provider.
        QTRY_COMPARE(provider().postId(), QStringLiteral("300"));
        // The post id alone may change before the rows arrive, so the end of the load and the old
        // number of comments are awaited too.
        QTRY_VERIFY(!provider().isFirstLoadRunning() && int(provider().size()) == lowerComments);
        QCOMPARE(m_world->server().requestsTo(comments_test::kShow).constLast().queryValue(QStringLiteral("id")), QStringLiteral("300"));
        QTRY_VERIFY(everyRowMade(lower));
        QCOMPARE(int(lower->rowWidgets().size()), lowerRows);
        QCOMPARE(json::field(provider().items().constFirst(), "post"), QStringLiteral("300"));
    }

    // A negative dx moves left, towards the end in a right-to-left row. At -120 that opens the
    // delete dialog for one's own comment and the report dialog for another's; at +120 it opens
    // the replies for the comment; at -40 it opens nothing.
    void swipes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QString>("opens");
        // Right to left: the start edge is the right one.
        QTest::newRow("own, towards the end") << QStringLiteral("899") << -120 << QStringLiteral("commentsDeleteDialog");
        QTest::newRow("other's, towards the end") << QStringLiteral("898") << -120 << QStringLiteral("commentsReportDialog");
        QTest::newRow("towards the start") << QStringLiteral("898") << 120 << QStringLiteral("Comments_reply");
        QTest::newRow("too short") << QStringLiteral("898") << -40 << QString();
    }
    void swipes()
    {
        QFETCH(QString, id);
        QFETCH(int, dx);
        QFETCH(QString, opens);
        // Filled by the registered maker through a reference. It is declared before the guard, so
        // the maker is unregistered before this map is destroyed.
        QVariantMap replyArguments;
        // Registered under the name the swipe opens, with an empty widget as the page: the test
        // needs the arguments passed on, not the replies themselves.
        screens::registerScreen(QStringLiteral("Comments_reply"), [&replyArguments](const QVariantMap& arguments) -> QWidget* {
            replyArguments = arguments;
            return new QWidget;
        });
        auto unregister = qScopeGuard([] { screens::unregisterScreen(QStringLiteral("Comments_reply")); });
        Comments* screen = open(QStringLiteral("student"));
        QVERIFY(screen);
        QWidget* row = rowWidget(screen, id);
        QVERIFY(row);
        QCOMPARE(row->layoutDirection(), Qt::RightToLeft);
        // Laid out: the card can move past the threshold.
        QTRY_VERIFY(row->width() > 3 * Comments::kSwipeThreshold);
        // Starting in the middle leaves room to drag either way.
        const QPointF start(row->width() / 2.0, row->height() / 2.0);
        const QPointF end = start + QPointF(dx, 0);
        // Sends the event straight to the row and returns after it has been handled. A move passes
        // NoButton as the button that changed, while the left one stays among those held down, as
        // Qt reports a drag.
        const auto send = [row](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, row->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(row, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // A first move to half the distance, -60 of -120 for example, so that the row sees a drag
        // in steps and not one jump.
        send(QEvent::MouseMove, start + QPointF(dx / 2.0, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        // Depth 1 is the comments screen alone, 2 is a page opened on top of it. It can be read at
        // once because the release has already been handled.
        const int depth = m_world->navigator->depth();
        if (opens == QLatin1String("Comments_reply")) {
            QCOMPARE(depth, 2);
            const std::optional<Json> comment = screens::row(replyArguments, QStringLiteral("comment"));
            QVERIFY(comment);
            QCOMPARE(json::field(*comment, "id"), id);
            QCOMPARE(replyArguments.value(QStringLiteral("type")).toString(), QStringLiteral("Post"));
        } else {
            QCOMPARE(depth, 1);
            QVERIFY(replyArguments.isEmpty());
        }
        const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        // The comparison minds case: the dialog names begin with a small "comments", so
        // "Comments_reply" goes to the other branch, where no dialog may be open.
        if (opens.startsWith(QLatin1String("comments"))) {
            QCOMPARE(dialogs.size(), 1);
            QCOMPARE(dialogs.constFirst()->objectName(), opens);
        } else {
            QVERIFY(dialogs.isEmpty());
        }
    }

    void failedFirstLoadOffersRetry()
    {
        // open() cannot be used here: it waits for rows, and the fault must be set before the
        // screen sends its first request.
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The fault applies once, so the retry gets a normal answer from the same server.
        m_world->server().setFault(comments_test::kShow, Fault{.status = 500, .body = QByteArrayLiteral("{}"), .times = 1});
        auto* screen = m_world->show(new Comments(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("1001")));
        QTRY_COMPARE(screen->stateView()->state(), StateView::Failure);
        QVERIFY(screen->stateView()->isVisible());
        // Emits the signal directly instead of clicking the retry button; what is tested is that
        // the screen loads again on it.
        screen->stateView()->retryRequested();
        QTRY_VERIFY(!screen->rowWidgets().isEmpty());
        QVERIFY(screen->listArea()->isVisible());
    }
};

VELMORA_TEST_MAIN(TestComments)
#include "tst_comments.moc"
