// The replies screen against the local school server: adding, editing and
// removing a reply with their pushes, likes, reports confirmed by the server
// only, what other roles may not send, and its own list when shown again.

#include "../home/HomeTestSupport.h"
#include "LeaveQuestion.h"

#include "Providers/Comment_reply_Provider.h"
#include "Screen/Comments/Comments_reply.h"
#include "Services/SnackBar_Message.h"
#include "Services/Video/LikeButton.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"

#include "Services/Network/WriteTransport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "TestMain.h"


// Drives the replies screen through its own widgets against a local server, and checks both what
// the screen shows and which requests the server recorded. A test starts a fresh World for one
// role, opens the screen on a comment, acts on buttons, menus and sheets, then waits with the QTRY
// macros because answers arrive through the event loop. The screen's list lives in a provider
// fetched from ProviderList, so tests read that provider for ids and fields, and the screen for
// rows. QtTest runs a slot ending in _data first and repeats its partner for each row of the
// table. World has to be started before a screen is opened.
class TestReplies : public QObject {
    Q_OBJECT

private:
    // These paths serve two purposes: they look up the requests the server recorded, and they name
    // the endpoint a fault is set on.
    static inline const QString kShow = QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php");
    static inline const QString kAdd = QStringLiteral("API/Post/Comments/Post_Comment_reply_Add");
    static inline const QString kEdit = QStringLiteral("API/Post/Comments/Post_Comment_reply_Edit");
    static inline const QString kRemove = QStringLiteral("API/Post/Comments/Post_Comment_reply_remove");
    static inline const QString kReport = QStringLiteral("API/Post/Report/Post_Report");
    static inline const QString kLikeAdd = QStringLiteral("API/Post/Post_Like/add_post_like");
    static inline const QString kPush = QStringLiteral("API/Notification/Notification");
    static inline const QString kPushRemove = QStringLiteral("API/Notification/remove_Notification");
    // Compared with the text of the message bar, which shownMessage() reads, not with m_messages.
    static inline const QString kLoginFirst = QStringLiteral("يرجى تسجيل الدخول اولاً");

    // Builds the comment the screen is opened on. Only the id and the author differ between tests;
    // the author matters because pushes about a new reply go to that user. All values are strings,
    // even image1, which holds the text "null" and not a JSON null.
    static Json commentRow(const QString& id, const QString& user)
    {
        return Json{{"id", json::toStd(id)}, {"user", json::toStd(user)}, {"post", "300"}, {"comment", "مبارك للجميع"},
                    {"fullname", "أحمد علي حسن"}, {"image1", "null"}, {"date", "2025-12-10 09:00:00"}};
    }

    // Held by pointer so that each test can replace it and cleanup() can destroy it between tests.
    std::unique_ptr<hometest::World> m_world;
    // Collects what arrives through the message sink of ProviderList, in order. The report test
    // counts these entries, so startWorld() empties the list for each run.
    QStringList m_messages;

    void startWorld(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_messages.clear();
        // The sink writes into a member of the test object, which outlives each World, so a
        // message arriving late still has a valid list to land in.
        ProviderList::run().setMessageSink([this](const QString& text) { m_messages.append(text); });
    }

    // Shows the screen and waits until its first load has ended with exactly the expected number
    // of rows. Both conditions are needed: with rows = 0 the count alone would already match
    // before any answer came. Gives nullptr when the wait times out, so callers check the result
    // before using it.
    Comments_reply* open(const QString& commentId, const QString& author, int rows)
    {
        auto* screen = new Comments_reply(commentRow(commentId, author), QStringLiteral("Post"));
        m_world->show(screen);
        Comment_reply_Provider& provider = ProviderList::get<Comment_reply_Provider>();
        // The list holds every reply; their rows are made as it scrolls.
        if (!QTest::qWaitFor([&] { return !provider.isFirstLoadRunning() && screen->rowCount() == rows; }))
            return nullptr;
        return screen;
    }

    static Comment_reply_Provider& provider() { return ProviderList::get<Comment_reply_Provider>(); }

    // The row showing the reply with that id.
    static QWidget* rowOf(Comments_reply* screen, const QString& id)
    {
        // Items and rows are matched by position, the reply at index 3 being shown by the row at
        // index 3. Rows may be fewer than items, so the loop stops at the shorter list. The result
        // is nullptr both for an unknown id and for a reply whose row is not made yet.
        const QList<Json>& items = provider().items();
        for (qsizetype index = 0; index < items.size() && index < screen->rows().size(); ++index) {
            if (json::field(items.at(index), "id") == id)
                return screen->rows().at(index);
        }
        return nullptr;
    }

    // The entries the row's ⋮ menu shows.
    static QStringList menuEntries(QWidget* row)
    {
        QStringList entries;
        auto* menu = row->findChild<QMenu*>();
        // A row without a menu gives an empty list here, so a comparison fails with a readable
        // difference instead of a crash.
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            entries.append(action->text());
        // Sorting makes the comparison independent of menu order, so expected lists must be
        // written in sorted order too. The edit entry starts with U+062A and the delete entry with
        // U+062D, hence edit comes first in the tests.
        entries.sort();
        return entries;
    }

    // Reads the message bar as the user sees it: empty when no bar is up, otherwise the texts of
    // all its labels joined by line breaks. A comparison with a single line therefore also proves
    // that no second label is in the bar.
    QString shownMessage() const
    {
        QWidget* bar = MessageHost::of(m_world->window.get())->currentBar();
        if (!bar)
            return {};
        QStringList texts;
        for (QLabel* label : bar->findChildren<QLabel*>())
            texts.append(label->text());
        return texts.join(QLatin1Char('\n'));
    }

private slots:
    // QtTest calls this after each test function and each data row, also after a failed one, so no
    // server or window is carried into the next run.
    void cleanup() { m_world.reset(); }

    // The rows column is the number of replies expected on opening. Comment 899 fills a page of 20
    // and 898 has none, which covers adding above existing rows as well as adding the first one.
    // In the first case the author, 1001, is also the signed-in student.
    void addReply_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("rows");
        QTest::newRow("own comment, pushed to oneself") << QStringLiteral("899") << QStringLiteral("1001") << 20;
        QTest::newRow("another's comment, no replies yet") << QStringLiteral("898") << QStringLiteral("1002") << 0;
    }

    void addReply()
    {
        QFETCH(QString, comment);
        QFETCH(QString, author);
        QFETCH(int, rows);
        startWorld(QStringLiteral("student"));
        Comments_reply* screen = open(comment, author, rows);
        QVERIFY(screen);
        // The query is compared as a whole string, so the order of its parameters counts as well.
        // The page number starts at 0, and the limit of 20 is why comment 899 opens with 20 rows.
        QCOMPARE(hometest::queriesTo(m_world->server(), kShow).constLast(),
                 QStringLiteral("id=%1&user=1001&isLogin=true&_page=0&_limit=20").arg(comment));
        // The empty notice must show for comment 898 with its 0 rows and stay hidden for 899 with
        // its 20.
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("replyEmpty"))->isVisible(), rows == 0);

        const QString text = QStringLiteral("رد جديد من الاختبار");
        OverlayDialog* sheet = screen->openAddSheet();
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("replyField"))->setPlainText(text);
        sheet->findChild<QToolButton*>(QStringLiteral("replySend"))->click();
        // Waits for the new row: 20 becomes 21, or 0 becomes 1.
        QTRY_COMPARE(screen->rowCount(), rows + 1);

        const QList<RecordedRequest> adds = m_world->server().requestsTo(kAdd);
        QCOMPARE(adds.size(), 1);
        // List equality includes order, so this fixes which fields are sent, that there are no
        // others, and their sequence.
        QCOMPARE(hometest::formKeys(adds.first()),
                 (QStringList{QStringLiteral("reply"), QStringLiteral("user"), QStringLiteral("comment")}));
        QCOMPARE(adds.first().formValue(QStringLiteral("reply")), text);
        QCOMPARE(adds.first().formValue(QStringLiteral("comment")), comment);
        // On top, with the id the server gave it, its actions open.
        const Json top = provider().items().constFirst();
        QCOMPARE(json::field(top, "reply"), text);
        // A new reply can carry a pending id until the server's own is known. These checks do not
        // wait, so the real id has to be in place by the time the row count has risen.
        QVERIFY(!provider().isPendingId(json::field(top, "id")));
        QVERIFY(json::field(top, "id").toInt() > 0);
        QVERIFY(screen->rows().constFirst()->findChild<QToolButton*>(QStringLiteral("replyMenuButton"))->isEnabled());
        QCOMPARE(menuEntries(screen->rows().constFirst()), (QStringList{QStringLiteral("تعديل"), QStringLiteral("حذف")}));
        // The draft kept in the provider must be gone after a successful send, or it would still
        // count as typed text.
        QVERIFY(provider().commentText().isEmpty());

        // The push is a request of its own and may arrive after the row is shown, so it needs its
        // own wait. Its user field is the receiver, the comment's author, and fromUser is the
        // sender; in the first data row both are 1001.
        QTRY_COMPARE(m_world->server().requestsTo(kPush).size(), 1);
        const RecordedRequest push = m_world->server().requestsTo(kPush).constFirst();
        QCOMPARE(push.formValue(QStringLiteral("user")), author);
        QCOMPARE(push.formValue(QStringLiteral("data")), comment);
        QCOMPARE(push.formValue(QStringLiteral("body")), QStringLiteral("رد على تعليقك"));
        QCOMPARE(push.formValue(QStringLiteral("fromUser")), QStringLiteral("1001"));
    }

    // An edit typed into the sheet asks before a press beside it (Escape)
    // throws it away; staying keeps it.
    void editSheetAsksBeforeLosingTyping()
    {
        startWorld(QStringLiteral("student"));
        Comments_reply* screen = open(QStringLiteral("898"), QStringLiteral("1002"), 0);
        QVERIFY(screen);
        // The sheet is opened directly with an id and a text, so the test needs no reply in the
        // list and runs on the empty comment 898.
        OverlayDialog* sheet = screen->openEditSheet(QStringLiteral("1"), QStringLiteral("ردي"));
        QVERIFY(sheet);
        auto* field = sheet->findChild<TextField*>(QStringLiteral("replyEditField"));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("ردي"));
        // The helper presses Escape and answers the question itself. It returns a description of
        // what went wrong, and an empty text means all its steps held.
        const QString fault = leavequestion::escapeAsksAndStayKeeps(sheet, field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Walks one reply through its whole life: edit, reload, delete, and withdrawal of the push.
    // The comment's author is 1002 here, not the signed-in 1001, so the withdrawal at the end can
    // be seen to name the author and not the sender.
    void editAndRemove()
    {
        startWorld(QStringLiteral("student"));
        Comments_reply* screen = open(QStringLiteral("899"), QStringLiteral("1002"), 20);
        QVERIFY(screen);
        QWidget* own = rowOf(screen, QStringLiteral("4995"));
        QVERIFY(own);
        // The menu tells whose reply it is: 4995 belongs to the signed-in student and offers edit
        // and delete, while 4999 is someone else's and offers only the report.
        QCOMPARE(menuEntries(own), (QStringList{QStringLiteral("تعديل"), QStringLiteral("حذف")}));
        QCOMPARE(menuEntries(rowOf(screen, QStringLiteral("4999"))), QStringList{QStringLiteral("أبلاغ")});

        // The action is triggered directly, without popping up the menu, since an open menu would
        // wait for input.
        own->findChild<QAction*>(QStringLiteral("replyMenuEdit"))->trigger();
        // The last open dialog is taken as the one the action has just opened.
        auto* sheet = OverlayDialog::openDialogs(screen).constLast();
        auto* field = sheet->findChild<TextField*>(QStringLiteral("replyEditField"));
        // The field must start with the reply's present text, so that a user changes it instead of
        // typing it anew.
        QCOMPARE(field->text(), QStringLiteral("شكراً لك 5"));
        field->lineEdit()->setText(QStringLiteral("نص معدل"));
        sheet->findChild<QToolButton*>(QStringLiteral("replySend"))->click();
        QTRY_COMPARE(m_world->server().requestsTo(kEdit).size(), 1);
        const RecordedRequest edit = m_world->server().requestsTo(kEdit).constFirst();
        QCOMPARE(hometest::formKeys(edit), (QStringList{QStringLiteral("id"), QStringLiteral("reply"),
                                                        QStringLiteral("user"), QStringLiteral("comment")}));
        QCOMPARE(edit.formValue(QStringLiteral("id")), QStringLiteral("4995"));
        QCOMPARE(edit.formValue(QStringLiteral("comment")), QStringLiteral("899"));
        // Read again from the first page.
        QTRY_VERIFY(rowOf(screen, QStringLiteral("4995"))
                    && rowOf(screen, QStringLiteral("4995"))->findChild<QLabel*>(QStringLiteral("replyText"))
                    && rowOf(screen, QStringLiteral("4995"))->findChild<QLabel*>(QStringLiteral("replyText"))->text()
                           == QStringLiteral("نص معدل"));

        // The row is looked up again because the list was read anew after the edit, and the
        // earlier pointer may no longer belong to a live row.
        rowOf(screen, QStringLiteral("4995"))->findChild<QAction*>(QStringLiteral("replyMenuDelete"))->trigger();
        OverlayDialog* dialog = OverlayDialog::openDialogs(screen).constLast();
        dialog->findChild<AppButton*>(QStringLiteral("deleteOk"))->click();
        QTRY_VERIFY(!rowOf(screen, QStringLiteral("4995")));
        // Read without a wait of its own: the test relies on the row leaving the list only after
        // the server has received the request. constFirst() needs a list that is not empty.
        const RecordedRequest remove = m_world->server().requestsTo(kRemove).constFirst();
        QCOMPARE(hometest::formKeys(remove), QStringList{QStringLiteral("id")});
        QCOMPARE(remove.formValue(QStringLiteral("id")), QStringLiteral("4995"));
        // The reply push to the comment's author is withdrawn.
        QTRY_COMPARE(m_world->server().requestsTo(kPushRemove).size(), 1);
        const RecordedRequest withdrawal = m_world->server().requestsTo(kPushRemove).constFirst();
        // User, data and body carry the same kind of values as the push checked in addReply(): the
        // comment's author, the comment's id and the fixed text.
        QCOMPARE(withdrawal.formValue(QStringLiteral("user")), QStringLiteral("1002"));
        QCOMPARE(withdrawal.formValue(QStringLiteral("data")), QStringLiteral("899"));
        QCOMPARE(withdrawal.formValue(QStringLiteral("body")), QStringLiteral("رد على تعليقك"));
    }

    // Each row ties together the object name of a button, the like_type value it must send, and
    // the field of the reply that must change in the provider.
    void likeChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("likeType");
        QTest::addColumn<QByteArray>("statusKey");
        QTest::newRow("like") << QStringLiteral("replyLike") << QStringLiteral("like") << QByteArray("user_like_status");
        QTest::newRow("dislike") << QStringLiteral("replyDislike") << QStringLiteral("dislike")
                                 << QByteArray("user_dislike_status");
    }

    void likeChoice()
    {
        QFETCH(QString, button);
        QFETCH(QString, likeType);
        QFETCH(QByteArray, statusKey);
        startWorld(QStringLiteral("student"));
        Comments_reply* screen = open(QStringLiteral("899"), QStringLiteral("1001"), 20);
        QVERIFY(screen);
        QWidget* row = rowOf(screen, QStringLiteral("4998"));
        QVERIFY(row);
        row->findChild<LikeButton*>(button)->tap();
        QTRY_COMPARE(m_world->server().requestsTo(kLikeAdd).size(), 1);
        const RecordedRequest like = m_world->server().requestsTo(kLikeAdd).constFirst();
        // The form field is called post, yet it carries the reply's id; type=reply is what marks
        // it as such.
        QCOMPARE(like.formValue(QStringLiteral("post")), QStringLiteral("4998"));
        QCOMPARE(like.formValue(QStringLiteral("type")), QStringLiteral("reply"));
        QCOMPARE(like.formValue(QStringLiteral("like_type")), likeType);
        // Shown once the server accepted; the other kind untouched.
        QTRY_VERIFY(rowOf(screen, QStringLiteral("4998"))
                    && rowOf(screen, QStringLiteral("4998"))->findChild<LikeButton*>(button)->isLiked());
        // Picks the opposite button, so the "like" row checks that the dislike stays off and the
        // other way round.
        const QString other = button == QLatin1String("replyLike") ? QStringLiteral("replyDislike") : QStringLiteral("replyLike");
        QVERIFY(!rowOf(screen, QStringLiteral("4998"))->findChild<LikeButton*>(other)->isLiked());
        // Besides the button, the stored reply must change too, since rows are made from the
        // provider's items. If no item has the id, patched stays null and the comparison below
        // fails.
        Json patched;
        for (const Json& item : provider().items()) {
            if (json::field(item, "id") == QLatin1String("4998"))
                patched = item;
        }
        QCOMPARE(json::field(patched, std::string_view(statusKey.constData())), QStringLiteral("1"));
        QTRY_COMPARE(m_world->server().requestsTo(kPush).size(), 1);
        // The push goes to the author of the reply, 1003, and not to 1001, the author of the
        // comment above it.
        QCOMPARE(m_world->server().requestsTo(kPush).constFirst().formValue(QStringLiteral("user")), QStringLiteral("1003"));
    }

    // The number is the HTTP status the first report is answered with; 0 stands for no fault at
    // all, so the server answers normally.
    void reportConfirmedByServer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 500;
    }

    // Sends two reports for the same reply. When the first is refused only the second may be
    // confirmed, which shows that the confirmation depends on the server's answer and not on the
    // press.
    void reportConfirmedByServer()
    {
        QFETCH(int, status);
        startWorld(QStringLiteral("student"));
        Comments_reply* screen = open(QStringLiteral("899"), QStringLiteral("1001"), 20);
        QVERIFY(screen);
        if (status != 0)
            m_world->server().setFault(kReport, Fault{.status = status, .times = 1});
        // Finds the row and the dialog afresh on each call, so it can be run twice without keeping
        // pointers to a closed dialog.
        const auto report = [&] {
            rowOf(screen, QStringLiteral("4999"))->findChild<QAction*>(QStringLiteral("replyMenuReport"))->trigger();
            OverlayDialog* dialog = OverlayDialog::openDialogs(screen).constLast();
            dialog->findChild<QCheckBox*>(QStringLiteral("reportAbuse"))->setChecked(true);
            dialog->findChild<AppButton*>(QStringLiteral("reportOk"))->click();
        };
        report();
        QTRY_COMPARE(m_world->server().requestsTo(kReport).size(), 1);
        const RecordedRequest sent = m_world->server().requestsTo(kReport).constFirst();
        QCOMPARE(hometest::formKeys(sent), (QStringList{QStringLiteral("report_type"), QStringLiteral("user"),
                                                        QStringLiteral("data_id"), QStringLiteral("type")}));
        // Ticking the reportAbuse box is what must produce the value 2 here.
        QCOMPARE(sent.formValue(QStringLiteral("report_type")), QStringLiteral("2"));
        QCOMPARE(sent.formValue(QStringLiteral("data_id")), QStringLiteral("4999"));
        QCOMPARE(sent.formValue(QStringLiteral("type")), QStringLiteral("reply"));
        // The screen says nothing itself.
        QVERIFY(shownMessage().isEmpty());
        // A second, accepted report: its confirmation is the only one when
        // the first was refused.
        report();
        QTRY_COMPARE(m_world->server().requestsTo(kReport).size(), 2);
        // Accepted twice gives 2 confirmations; a 500 followed by an accepted report gives 1,
        // because the fault was set for one request only.
        const int expected = status == 0 ? 2 : 1;
        QTRY_COMPARE(m_messages.size(), expected);
        // QStringList(n, text) builds a list of n equal entries, so this checks that each message
        // collected is the confirmation and that no error text is among them.
        QCOMPARE(m_messages, QStringList(expected, QStringLiteral("تم الابلاغ عن التعليق بنجاح ✔")));
    }

    void othersSendNothing_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("guest") << QStringLiteral("guest");
        QTest::newRow("teacher with a student's id") << QStringLiteral("staff");
    }

    // Tries liking, disliking, replying and reporting as a user who may do none of them, and
    // proves at the end that no such request reached the server. Proving an absence needs a later
    // event to wait for, hence the reload at the end.
    void othersSendNothing()
    {
        QFETCH(QString, role);
        startWorld(role);
        // Gives the staff account the id of the student who owns reply 4995, so a check by id
        // alone would take it for the owner. It is set before the screen opens because the first
        // read already depends on it.
        if (role == QLatin1String("staff"))
            session().userLoginId = QStringLiteral("1001");
        Comments_reply* screen = open(QStringLiteral("899"), QStringLiteral("1001"), 20);
        QVERIFY(screen);
        QVERIFY(hometest::queriesTo(m_world->server(), kShow).constLast().contains(QStringLiteral("isLogin=false")));
        QVERIFY(!hometest::queriesTo(m_world->server(), kShow).constLast().contains(QStringLiteral("user=")));
        QWidget* row = rowOf(screen, QStringLiteral("4995"));
        // For the student 1001 this same row offers edit and delete; here the matching id must not
        // be enough, and only the report remains.
        QCOMPARE(menuEntries(row), QStringList{QStringLiteral("أبلاغ")});

        row->findChild<LikeButton*>(QStringLiteral("replyLike"))->tap();
        row->findChild<LikeButton*>(QStringLiteral("replyDislike"))->tap();

        OverlayDialog* sheet = screen->openAddSheet();
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("replyField"))->setPlainText(QStringLiteral("رد"));
        sheet->findChild<QToolButton*>(QStringLiteral("replySend"))->click();
        QTRY_COMPARE(shownMessage(), kLoginFirst);
        // Takes the first message down so that the next wait can be met only by the report's own
        // message, which has the same text.
        MessageHost::of(m_world->window.get())->hideCurrent();

        row->findChild<QAction*>(QStringLiteral("replyMenuReport"))->trigger();
        OverlayDialog* dialog = OverlayDialog::openDialogs(screen).constLast();
        dialog->findChild<QCheckBox*>(QStringLiteral("reportOther"))->setChecked(true);
        dialog->findChild<AppButton*>(QStringLiteral("reportOk"))->click();
        QTRY_COMPARE(shownMessage(), kLoginFirst);

        // A later list read shows that no read went before it; writes go out
        // on connections of their own and are waited for apart.
        screen->pullToRefresh()->trigger();
        // The reply typed and not sent goes with the reload: asked first.
        ConfirmationDialog* question = leavequestion::shown(screen->window());
        // The text typed above was refused and is still kept as a draft, so the reload has to be
        // confirmed before it starts.
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        // Two reads in total: the one on opening and the one from this reload.
        QTRY_COMPARE(hometest::queriesTo(m_world->server(), kShow).size(), 2);
        // Only with no write still under way do the empty lists checked below mean that nothing
        // was sent, and not merely that nothing has arrived yet.
        QTRY_COMPARE(net::writesInFlight(), 0);
        for (const QString& path : {kAdd, kReport, kLikeAdd, kPush})
            QVERIFY2(m_world->server().requestsTo(path).isEmpty(), qPrintable(path));
    }

    // The first column also chooses how the text is reached: addSheet and editSheet pick a branch
    // in texts() and are not looked up as widgets. Texts are compared exactly, including the two
    // spaces after the first word of the add sheet's heading.
    void texts_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << QStringLiteral("title") << QStringLiteral("ردود التعليق");
        QTest::newRow("add button") << QStringLiteral("replyAdd") << QStringLiteral("أضافة رد على التعليق");
        QTest::newRow("empty") << QStringLiteral("replyEmpty") << QStringLiteral("كن اول من يرد على التعليق");
        QTest::newRow("add sheet") << QStringLiteral("addSheet") << QStringLiteral("اضافة  رد جديد الى التعليق");
        QTest::newRow("edit sheet") << QStringLiteral("editSheet") << QStringLiteral("تعديل رد التعليق");
    }

    void texts()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, expected);
        startWorld(QStringLiteral("student"));
        // Comment 898 is used because it has no replies, the state the empty notice belongs to.
        Comments_reply* screen = open(QStringLiteral("898"), QStringLiteral("1002"), 0);
        QVERIFY(screen);
        QString shown;
        if (objectName == QLatin1String("title")) {
            shown = screen->frame()->title();
        } else if (objectName == QLatin1String("replyAdd")) {
            shown = screen->addButton()->text();
        } else if (objectName == QLatin1String("replyEmpty")) {
            shown = screen->findChild<QLabel*>(objectName)->text();
        } else {
            OverlayDialog* sheet = objectName == QLatin1String("addSheet")
                ? screen->openAddSheet()
                : screen->openEditSheet(QStringLiteral("1"), QStringLiteral("x"));
            // Both sheets use the same object names for heading and send button, so one lookup
            // serves the two of them.
            shown = sheet->findChild<QLabel*>(QStringLiteral("replySheetHeading"))->text();
            QCOMPARE(sheet->findChild<QToolButton*>(QStringLiteral("replySend"))->toolTip(), QStringLiteral("ارسال التعليق"));
        }
        QCOMPARE(shown, expected);
    }

    // Two replies screens share one provider. The upper one replaces its contents with the replies
    // of 898, so after going back the lower one must load 899 again instead of showing the other
    // comment's list.
    void ownListWhenShownAgain()
    {
        startWorld(QStringLiteral("student"));
        Comments_reply* lower = open(QStringLiteral("899"), QStringLiteral("1001"), 20);
        QVERIFY(lower);
        // Opened by name, as the comments screen opens it.
        QWidget* upper = screens::make(QStringLiteral("Comments_reply"),
                                       {{QStringLiteral("comment"), json::dumpText(commentRow(QStringLiteral("898"), QStringLiteral("1002")))},
                                        {QStringLiteral("type"), QStringLiteral("Post")}});
        QVERIFY(qobject_cast<Comments_reply*>(upper));
        QCOMPARE(qobject_cast<Comments_reply*>(upper)->commentAuthor(), QStringLiteral("1002"));
        m_world->navigator->push(SlideRightRoute(upper));
        m_world->navigator->finishTransition();
        // The provider held 20 replies of 899 until now, so a size of 0 with no load running shows
        // that the upper screen's list has taken over.
        QTRY_VERIFY(!provider().isFirstLoadRunning() && provider().size() == 0);
        QCOMPARE(provider().commentId(), QStringLiteral("898"));

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Waits for the comment id first, since the provider still belongs to 898 until the lower
        // screen claims it back; only then does the row count say something about 899.
        QTRY_COMPARE(provider().commentId(), QStringLiteral("899"));
        QTRY_VERIFY(!provider().isFirstLoadRunning() && lower->rowCount() == 20);
        // The trailing & closes the value, so a longer id such as 8990 would not match.
        QVERIFY(hometest::queriesTo(m_world->server(), kShow).constLast().startsWith(QStringLiteral("id=899&")));
        QVERIFY(rowOf(lower, QStringLiteral("4999")));
    }

    void rowWithoutServerIdStaysClosed()
    {
        startWorld(QStringLiteral("student"));
        Comments_reply* screen = open(QStringLiteral("899"), QStringLiteral("1001"), 20);
        QVERIFY(screen);
        // Accepted without an id, and the read that would bring it fails.
        m_world->server().setFault(kAdd, Fault{.status = 200, .body = QByteArrayLiteral("{\"error\":false}"), .times = 1});
        // Set after open() so that it hits the read following the add and not the first load.
        m_world->server().setFault(kShow, Fault{.status = 500, .times = 1});
        OverlayDialog* sheet = screen->openAddSheet();
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("replyField"))->setPlainText(QStringLiteral("بلا رقم"));
        sheet->findChild<QToolButton*>(QStringLiteral("replySend"))->click();
        // The second read is the one sent after the add; waiting for it ensures that the failure
        // has been provoked before the row is examined.
        QTRY_COMPARE(hometest::queriesTo(m_world->server(), kShow).size(), 2);
        // 20 loaded replies plus the new one: a failed read must neither drop the added row nor
        // empty the list.
        QTRY_VERIFY(!provider().isFirstLoadRunning() && screen->rowCount() == 21);
        QWidget* added = screen->rows().constFirst();
        // Without a server id there is nothing that a like, edit, delete or report could name, so
        // the row's controls are all expected to be disabled.
        QVERIFY(provider().isPendingId(json::field(provider().items().constFirst(), "id")));
        QVERIFY(!added->findChild<QToolButton*>(QStringLiteral("replyMenuButton"))->isEnabled());
        QVERIFY(!added->findChild<LikeButton*>(QStringLiteral("replyLike"))->isEnabled());
        QVERIFY(!added->findChild<LikeButton*>(QStringLiteral("replyDislike"))->isEnabled());
        for (QAction* action : added->findChildren<QAction*>())
            QVERIFY(!action->isEnabled());
    }

    void avatarAndLikersOpenTheirScreens()
    {
        startWorld(QStringLiteral("student"));
        QList<QVariantMap> opened;
        for (const QString& name : {QStringLiteral("ProfileUser"), QStringLiteral("LikesShowUsers")}) {
            // The list is captured by reference because it is read after the calls, the name by
            // value because the loop variable is gone by the time a screen is made.
            screens::registerScreen(name, [&opened, name](const QVariantMap& arguments) -> QWidget* {
                QVariantMap seen = arguments;
                seen.insert(QStringLiteral("screen"), name);
                opened.append(seen);
                return new QWidget;
            });
        }
        Comments_reply* screen = open(QStringLiteral("899"), QStringLiteral("1001"), 20);
        QVERIFY(screen);
        QWidget* row = rowOf(screen, QStringLiteral("4998"));
        QWidget* avatar = row->findChild<QWidget*>(QStringLiteral("replyAvatar"));
        QTest::mouseClick(avatar, Qt::LeftButton);
        // The signal is emitted directly, which avoids holding the button down for the length of a
        // real long press.
        emit row->findChild<LikeButton*>(QStringLiteral("replyDislike"))->longPressed();
        // Unregistered before the first comparison: a failing QCOMPARE leaves the function at
        // once, and the registered lambdas refer to the local list.
        screens::unregisterScreen(QStringLiteral("ProfileUser"));
        screens::unregisterScreen(QStringLiteral("LikesShowUsers"));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0).value(QStringLiteral("screen")).toString(), QStringLiteral("ProfileUser"));
        QCOMPARE(opened.at(0).value(QStringLiteral("user")).toString(), QStringLiteral("1003"));
        QCOMPARE(opened.at(0).value(QStringLiteral("fullName")).toString(), QStringLiteral("زينب محمد"));
        QCOMPARE(opened.at(0).value(QStringLiteral("image")).toString(), QStringLiteral("null"));
        QCOMPARE(opened.at(0).value(QStringLiteral("userName")).toString(), QStringLiteral("student3"));
        QCOMPARE(opened.at(0).value(QStringLiteral("mode")).toString(), QStringLiteral("other"));
        QCOMPARE(opened.at(1).value(QStringLiteral("id")).toString(), QStringLiteral("4998"));
        QCOMPARE(opened.at(1).value(QStringLiteral("type")).toString(), QStringLiteral("reply"));
        QCOMPARE(opened.at(1).value(QStringLiteral("likeType")).toString(), QStringLiteral("dislike"));
        // The replies screen at the bottom and the two opened above it make 3.
        QCOMPARE(m_world->navigator->depth(), 3);
    }

    void failedFirstLoadOffersRetry()
    {
        startWorld(QStringLiteral("student"));
        // The fault is set before the screen exists, so it meets the very first read, and it lasts
        // for one request, which lets the retry succeed.
        m_world->server().setFault(kShow, Fault{.status = 500, .times = 1});
        auto* screen = new Comments_reply(commentRow(QStringLiteral("899"), QStringLiteral("1001")), QStringLiteral("Post"));
        m_world->show(screen);
        // The failure view is what ends the wait here, so the screen is built directly instead of
        // through open(), which waits for a row count.
        QTRY_VERIFY(screen->failureView()->isVisible());
        QCOMPARE(screen->rowCount(), 0);
        screen->failureView()->retryButton()->click();
        QTRY_COMPARE(screen->rowCount(), 20);
        QVERIFY(!screen->failureView()->isVisible());
    }
};

// Supplies the program's entry point for this test class. The moc output is included after it
// because a Q_OBJECT class defined in a source file needs its generated code in the same
// translation unit.
VELMORA_TEST_MAIN(TestReplies)
#include "tst_replies.moc"
