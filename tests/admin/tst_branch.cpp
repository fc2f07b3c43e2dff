// The owner's branch switch against the local school server: every kind of
// answer to the account's list and to a move (texts, shown state, what stays
// on this computer), the branch names by id text, ids that are no whole
// number, and silence once the page has gone. Then what the notification
// screen, its tabs and the two moderation lists ask of the server when they
// open, and what their leaving does to the shared providers.

#include "AdminTestSupport.h"

#include "Admin/AdminListOpenings.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/StaffBranchPage.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Comment_Provider.h"
#include "Providers/PagedListProvider.h"
#include "Providers/Post_Provider.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "Services/Messages/WriteNotice.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"

#include "Services/Network/WriteTransport.h"
#include "SignOuts.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

namespace branch_test {

using admintest::currentMessage;
using admintest::dropped;

// The server's misbehaviour of one table row (a type of this file, so the
// folder's other tests may declare Fault themselves).
struct ServerFault {
    // The default-made ServerFault{} fills the column in the row where the server answers for
    // itself; updateAnswers() does not set it there.
    Fault fault;
};

} // namespace branch_test

// Declared before the tables below use it.
Q_DECLARE_METATYPE(branch_test::ServerFault)

namespace branch_test {

// The paths serve twice: as the key under which a fault is set and as the filter for the recorded
// requests. They must match what the screens ask for, or a fault would miss its request.
const QString kBranchPath = QStringLiteral("API/Admin_kw/Branch/staff_branch");
const QString kNotificationPath = QStringLiteral("API/Admin_kw/Notification/Notification.php");
const QString kPostsPath = QStringLiteral("API/Post/Post_Show.php");
const QString kCommentsPath = QStringLiteral("API/Post/Comments/Post_Comment_Show.php");
// Upper limit for one answer; the waits end as soon as the signal or condition comes.
constexpr int kAnswerTimeoutMs = 20000;

// What the page's stack has in front. The data tables carry it as an int.
enum class Shown { Loading, Empty, Staff, Failure };

// Tells the state by the object name of the stack's current widget. Three names are known and
// anything else counts as Staff, so renaming one of the three in the page would make its state
// read as Staff here.
Shown shown(const StaffBranchPage* page)
{
    QWidget* current = page->findChild<QStackedWidget*>(QStringLiteral("branchStates"))->currentWidget();
    if (current->objectName() == QLatin1String("branchLoading"))
        return Shown::Loading;
    if (current->objectName() == QLatin1String("branchEmpty"))
        return Shown::Empty;
    if (current->objectName() == QLatin1String("branchFailure"))
        return Shown::Failure;
    return Shown::Staff;
}

// A missing label gives a text such as "<no branchStaffName>" instead of a null access, so the
// failed comparison names the label that was not found.
QString labelText(const QWidget* root, const QString& name)
{
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// The line as the card shows it, without the direction marks around the value.
QString plain(QString text)
{
    // U+2068 opens an isolate whose direction follows its first strong letter and U+2069 closes
    // it. U+2066, used around the status number in listAnswers_data(), is not taken out.
    text.remove(QChar(0x2068));
    text.remove(QChar(0x2069));
    return text;
}

// Found by name on each call, so the tests keep no pointer to the drop-down across a reload.
DropDown* choice(const StaffBranchPage* page)
{
    return page->findChild<DropDown*>(QStringLiteral("branchChoice"));
}

// The item texts in the order of the list. An empty drop-down gives an empty list, which the tests
// compare with QStringList().
QStringList choiceLabels(const StaffBranchPage* page)
{
    QStringList labels;
    for (int i = 0; i < choice(page)->count(); ++i)
        labels << choice(page)->itemText(i);
    return labels;
}

// The "action" of every branch request, in order. A post whose connection
// was dropped is sent once more by the network layer; the repeat is one
// request here.
QStringList actions(const SchoolServer& server)
{
    QStringList list;
    QByteArray previous;
    for (const RecordedRequest& request : server.requestsTo(kBranchPath)) {
        // A post is taken as a repeat when its body equals the one just before it. Lists are
        // exempt, since several loads in a row have the same body and each is a load of its own.
        // Two equal moves with a list between them both count, because the list has replaced the
        // previous body.
        if (request.body == previous && request.formValue(QStringLiteral("action")) != QLatin1String("list"))
            continue;
        previous = request.body;
        list << request.formValue(QStringLiteral("action"));
    }
    return list;
}

QByteArray body(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// Takes the answer as JSON and hands its text to the support function. The delay, in milliseconds,
// holds the answer back so that a test can look at the page in between.
Fault answer(const Json& value, int status = 200, int delayMs = 0)
{
    return admintest::answer(body(value), status, delayMs);
}

// The same answer wrapped for a data row's "fault" column.
ServerFault rowAnswer(const Json& value, int status = 200)
{
    return {answer(value, status)};
}

// A complete list answer. The account's branch is the text "2" while the ids are the numbers 1 and
// 2, so a page that shows the second branch as current has matched across the two types. A new
// value is returned each time, and a row may cut or change its own.
Json sampleList()
{
    return {{"status", "success"},
            {"message", "ok"},
            {"staff", {{"name", "سارة"}, {"type", "مديرة"}, {"branch", "2"}}},
            {"branches", Json::array({{{"id", 1}, {"name", "الأول"}}, {{"id", 2}, {"name", "الثاني"}}})}};
}

AdminListScaffold::Cards plainCards()
{
    return {[](const Json& row, int, QWidget* parent) -> QWidget* { return new QLabel(json::textOf(row), parent); },
            [](const Json&, int) { return 40; }};
}

class tst_Branch : public QObject {
    Q_OBJECT

private slots:
    // A new world for each data row, signed in as the owner. A failed start is not reported here
    // but left in ready and error, which each test checks first.
    void init() { m_world = std::make_unique<hometest::World>(QStringLiteral("owner")); }
    void cleanup()
    {
        // The name is taken out after each test, because registeredByName() expects it to be
        // absent when it begins, whatever ran before.
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("StaffBranchPage"));
    }

    void firstLoadShowsTheAccountAndTheBranches();
    void listAnswers_data();
    void listAnswers();
    void sessionEndSignsOut();
    void refusedRefreshKeepsWhatWasShown();
    void retryFromTheEmptyView();
    void updateAnswers_data();
    void updateAnswers();
    void updatingDisablesTheChoice();
    void choosingTheShownBranchSendsItAgain();
    void branchNames_data();
    void branchNames();
    void unmatchedBranchShowsNone();
    void manyBranchesPickTheRightOne();
    void nonWholeBranchIdSendsNothing_data();
    void nonWholeBranchIdSendsNothing();
    void silentAfterClosing_data();
    void silentAfterClosing();
    void registeredByName();

    void openingAsksTheServer_data();
    void openingAsksTheServer();
    void notificationsStartTheTotals();
    void manageCommentsTakesThePostWhateverTheFeedLeft();
    void openingKeepsThePage();

private:
    // The page on the navigator, its first list answered.
    StaffBranchPage* openPage()
    {
        // Null stands for a world that did not start as well as for a list that was not answered
        // in time; callers check the pointer before using it.
        if (!m_world->ready)
            return nullptr;
        auto* page = new StaffBranchPage(&m_scheduler);
        // Connected before the page is shown, since showing it may already start the load.
        QSignalSpy loaded(page, &StaffBranchPage::loadFinished);
        m_world->show(page);
        // wait() reports signals that come after it is called. One emitted earlier, while the page
        // was being shown, is still found by the second test.
        if (!loaded.wait(kAnswerTimeoutMs) && loaded.isEmpty())
            return nullptr;
        return page;
    }

    // Chooses the drop-down's item at index as the user does, and waits for
    // the move (and the reload it may start) to end.
    bool choose(StaffBranchPage* page, int index)
    {
        // The spy is in place before the signal is sent, and the return line looks at it before
        // waiting, so a move that ends at once is not missed. False means that no end came in
        // time.
        QSignalSpy updated(page, &StaffBranchPage::updateFinished);
        // Clears an older message, so what currentMessage() reads afterwards belongs to this move.
        MessageHost::of(page)->hideCurrent();
        // Emitting the signal does not itself change the current index. Where a test later finds
        // another item selected, the page has set it.
        emit choice(page)->activated(index);
        return !updated.isEmpty() || updated.wait(kAnswerTimeoutMs);
    }

    // A reference into the server's own data: writing through it changes what later answers
    // contain. The tests that write do so before openPage(), so the first list already shows it.
    Json& data(const char* name) { return m_world->server().data().value(name); }

    // A screen on the navigator to hold an administration list.
    QWidget* showScreen()
    {
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("listScreen"));
        // The layout installs itself on the screen; the tests reach it through layout() to add the
        // list. Deleting the screen then deletes the list with it.
        new QVBoxLayout(screen);
        m_world->show(screen);
        return screen;
    }

    // Pages are given its address, so it has to outlive them. Being declared before m_world, it is
    // destroyed after it.
    ManualScheduler m_scheduler;
    std::unique_ptr<hometest::World> m_world;
};

void tst_Branch::firstLoadShowsTheAccountAndTheBranches()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StaffBranchPage* page = openPage();
    QVERIFY(page);

    // Exactly one request: opening the page reads the list once.
    const QList<RecordedRequest> requests = m_world->server().requestsTo(kBranchPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QStringLiteral("POST"));
    // The whole list of keys is compared, so a field too many fails here as well as a missing one.
    QCOMPARE(hometest::formKeys(requests.first()), (QStringList{QStringLiteral("action"), QStringLiteral("code")}));
    QCOMPARE(requests.first().formValue(QStringLiteral("action")), QStringLiteral("list"));
    QCOMPARE(requests.first().formValue(QStringLiteral("code")), QStringLiteral("25-26"));

    QCOMPARE(shown(page), Shown::Staff);
    QVERIFY(!page->isLoading());
    QCOMPARE(labelText(page, QStringLiteral("branchStaffName")), QStringLiteral("مالك المدرسة"));
    QCOMPARE(plain(labelText(page, QStringLiteral("branchStaffType"))), QStringLiteral("النوع: مالك"));
    QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))), QStringLiteral("الفرع الحالي: الفرع الأول"));
    // The server lists ids as numbers, the account's branch as a text.
    QCOMPARE(choiceLabels(page),
             (QStringList{QStringLiteral("الفرع الأول"), QStringLiteral("الفرع الثاني"), QStringLiteral("فرع الكرادة")}));
    // Index and id differ: the first item, index 0, carries the id "1" as its data.
    QCOMPARE(choice(page)->currentIndex(), 0);
    QCOMPARE(choice(page)->currentData().toString(), QStringLiteral("1"));
    QVERIFY(choice(page)->isEnabled());
    QVERIFY(!page->findChild<QProgressBar*>(QStringLiteral("branchUpdatingBar"))->isVisible());
    // No message at all, which is not the same as a message with an empty text.
    QCOMPARE(currentMessage(page), std::nullopt);
}

void tst_Branch::listAnswers_data()
{
    QTest::addColumn<ServerFault>("fault");
    QTest::addColumn<int>("shownState");
    // Without a value no message may be showing. With one, a message must be showing and have that
    // text, even if it is empty.
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("branches");

    const QStringList sample = {QStringLiteral("الأول"), QStringLiteral("الثاني")};
    const std::optional<QString> none;
    // What the user reads for an answer that could not be read, and for none.
    const std::optional<QString> connection = QStringLiteral("تعذرت قراءة رد الخادم");
    const std::optional<QString> noInternet = QStringLiteral("تعذر الاتصال بالإنترنت");
    const int empty = int(Shown::Empty);
    // A read that failed is never "no account".
    const int failed = int(Shown::Failure);
    const int staff = int(Shown::Staff);

    // The answer carries the message "ok", yet none is expected: a list that was read is not
    // announced.
    QTest::newRow("success") << rowAnswer(sampleList()) << staff << none << QStringLiteral("سارة") << sample;
    // The body is read whatever the status.
    QTest::newRow("success with status 500") << rowAnswer(sampleList(), 500) << staff << none << QStringLiteral("سارة")
                                             << sample;
    // A missing list and a null one, in the next row, are both read as no branches. The account is
    // still shown and nothing is told to the user.
    Json noBranches = sampleList();
    noBranches.erase("branches");
    QTest::newRow("no branches") << rowAnswer(noBranches) << staff << none << QStringLiteral("سارة") << QStringList();
    Json nullBranches = sampleList();
    nullBranches["branches"] = nullptr;
    QTest::newRow("branches null") << rowAnswer(nullBranches) << staff << none << QStringLiteral("سارة") << QStringList();
    // Without an account the empty view comes up, but the branches of the same answer still fill
    // the drop-down, hence the sample names in the last column.
    Json noStaff = sampleList();
    noStaff.erase("staff");
    QTest::newRow("no staff") << rowAnswer(noStaff) << empty << none << QString() << sample;
    QTest::newRow("refused with message")
        << rowAnswer({{"status", "error"}, {"message", "انتهت الجلسة"}}) << failed
        << std::optional<QString>(QStringLiteral("انتهت الجلسة")) << QString() << QStringList();
    QTest::newRow("refused with message, status 403")
        << rowAnswer({{"status", "fail"}, {"message", "ممنوع"}}, 403) << failed
        << std::optional<QString>(QStringLiteral("ممنوع")) << QString() << QStringList();
    // With no text from the server the page uses its own. The next row expects the same for an
    // empty object, so a missing status is treated as a refusal and not as an unreadable answer.
    QTest::newRow("refused without message")
        << rowAnswer({{"status", "error"}}) << failed << std::optional<QString>(StaffBranchPage::unknownErrorText())
        << QString() << QStringList();
    QTest::newRow("no status") << rowAnswer(Json::object()) << failed
                               << std::optional<QString>(StaffBranchPage::unknownErrorText()) << QString()
                               << QStringList();
    // The status says success, but a field of the wrong type makes the whole answer unreadable;
    // the page does not take over the parts that would fit.
    QTest::newRow("message not a text") << rowAnswer({{"status", "success"}, {"message", 5}}) << failed << connection
                                        << QString() << QStringList();
    // An empty array is not the same as a missing account: the row above without "staff" gives the
    // empty view, this one a failure.
    Json staffList = sampleList();
    staffList["staff"] = Json::array();
    QTest::newRow("staff not a map") << rowAnswer(staffList) << failed << connection << QString() << QStringList();
    Json branchText = sampleList();
    branchText["branches"] = "1,2";
    QTest::newRow("branches not a list") << rowAnswer(branchText) << failed << connection << QString() << QStringList();
    // Here the list itself has the right type and its entries do not: plain numbers where objects
    // with id and name are expected.
    Json branchScalar = sampleList();
    branchScalar["branches"] = Json::array({1, 2});
    QTest::newRow("branch not a map") << rowAnswer(branchScalar) << failed << connection << QString() << QStringList();
    // The entry inside would be a good answer by itself; wrapped in an array it is refused, as the
    // outermost value must be an object.
    QTest::newRow("list answer") << rowAnswer(Json::array({sampleList()})) << failed << connection << QString()
                                 << QStringList();

    Fault malformed;
    malformed.malformed = true;
    malformed.times = 1;
    QTest::newRow("not JSON") << ServerFault{malformed} << failed << connection << QString() << QStringList();
    // The body is as unreadable as in the row before, but the status is an error too, and then the
    // text names the status instead of speaking of an unreadable answer.
    Fault html;
    html.status = 502;
    html.body = QByteArrayLiteral("<html>Bad gateway</html>");
    html.times = 1;
    // The server failed: its status is told.
    QTest::newRow("not JSON, status 502") << ServerFault{html} << failed
                                          << std::optional<QString>(QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066502\u2069)"))
                                          << QString() << QStringList();
    // No answer came at all, so the text speaks of the connection and not of the server's reply.
    QTest::newRow("no connection") << ServerFault{dropped()} << failed << noInternet << QString() << QStringList();
}

void tst_Branch::listAnswers()
{
    QFETCH(ServerFault, fault);
    QFETCH(int, shownState);
    QFETCH(std::optional<QString>, message);
    QFETCH(QString, name);
    QFETCH(QStringList, branches);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Set before the page is opened, because the first list is sent on opening.
    m_world->server().setFault(kBranchPath, fault.fault);
    // A copy of the values, so the comparison at the end is with the state before the read.
    const SessionValues before = session();

    StaffBranchPage* page = openPage();
    QVERIFY(page);
    QCOMPARE(int(shown(page)), shownState);
    QVERIFY(!page->isLoading());
    QCOMPARE(currentMessage(page), message);
    // The account is held exactly when its view is in front; in the rows for the empty and the
    // failure view it must be absent.
    QCOMPARE(page->staff().has_value(), shownState == int(Shown::Staff));
    if (page->staff())
        QCOMPARE(labelText(page, QStringLiteral("branchStaffName")), name);
    // Checked in each state, not just with the account shown: the row without staff expects both
    // names, the failures none.
    QCOMPARE(choiceLabels(page), branches);
    if (shownState == int(Shown::Staff)) {
        // The sample account is on branch "2". With the branches listed that is the second item,
        // index 1 and its name; without them the name becomes a dash and nothing is selected,
        // index -1.
        const bool listed = !branches.isEmpty();
        QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))),
                 StaffBranchPage::currentBranchPrefix() + (listed ? QStringLiteral("الثاني") : QStringLiteral("—")));
        QCOMPARE(choice(page)->currentIndex(), listed ? 1 : -1);
    }
    // Reading the account changes nothing kept here.
    QCOMPARE(session().branchId, before.branchId);
    QCOMPARE(session().seasonCode, before.seasonCode);
}

// The list is read whatever the status, but a 401 ends the session: the
// user is signed out as by every other read, and the list it carries is not
// shown.
void tst_Branch::sessionEndSignsOut()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Made before the page opens, so the sign-out that the first answer causes falls within its
    // count.
    const SignOutCount signOuts;
    // The body is the complete sample, which listAnswers() shows under 200 and 500 alike. The
    // status alone makes the difference here.
    m_world->server().setFault(kBranchPath, answer(sampleList(), 401));

    StaffBranchPage* page = openPage();
    QVERIFY(page);
    QCOMPARE(signOuts.count(), 1);
    // The owner's mark in the session is gone too, not just the page's data.
    QVERIFY(!session().ownerState);
    QCOMPARE(int(shown(page)), int(Shown::Failure));
    QVERIFY(!page->staff());
    QCOMPARE(choiceLabels(page), QStringList());
}

void tst_Branch::refusedRefreshKeepsWhatWasShown()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    m_world->server().setFault(kBranchPath, answer({{"status", "error"}, {"message", "تعذر القراءة"}}));

    QSignalSpy loaded(page, &StaffBranchPage::loadFinished);
    // The two checks that follow run without returning to the event loop, so loadStaff() must have
    // switched to the loading view before any answer can arrive.
    page->loadStaff();
    QVERIFY(page->isLoading());
    QCOMPARE(shown(page), Shown::Loading);
    QVERIFY(loaded.wait(kAnswerTimeoutMs));
    QCOMPARE(currentMessage(page), std::optional<QString>(QStringLiteral("تعذر القراءة")));
    // The refusal brings the earlier account back in front. With nothing loaded before, the same
    // answer would end in the failure view, as retryFromTheEmptyView() checks.
    QCOMPARE(shown(page), Shown::Staff);
    QCOMPARE(labelText(page, QStringLiteral("branchStaffName")), QStringLiteral("مالك المدرسة"));
    QCOMPARE(choice(page)->count(), 3);
    // Marked as not refreshed.
    auto* notice = page->findChild<RefreshNotice*>();
    // The pointer is kept and used again after the later loads, so the page has to show and hide
    // this one notice and not make a new one each time.
    QVERIFY(notice && notice->isVisible());

    // A failure keeps them as well.
    m_world->server().setFault(kBranchPath, dropped());
    page->loadStaff();
    // The same spy serves all three loads, since wait() waits for a signal that comes after the
    // call and ignores those already collected.
    QVERIFY(loaded.wait(kAnswerTimeoutMs));
    QCOMPARE(currentMessage(page), std::optional<QString>(QStringLiteral("تعذر الاتصال بالإنترنت")));
    QCOMPARE(shown(page), Shown::Staff);
    QCOMPARE(choice(page)->count(), 3);
    QVERIFY(notice->isVisible());

    // Its retry reads the account again and the mark goes.
    m_world->server().clearFaults();
    // The fault was cleared first, so this retry meets the server's normal answer; the notice must
    // go on success.
    hometest::tap(notice->retryButton());
    QVERIFY(loaded.wait(kAnswerTimeoutMs));
    QCOMPARE(shown(page), Shown::Staff);
    QVERIFY(!notice->isVisible());
}

void tst_Branch::retryFromTheEmptyView()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // A refusal with nothing shown is a failure, with its retry.
    m_world->server().setFault(kBranchPath, answer({{"status", "error"}, {"message", "حاول لاحقا"}}));
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    QCOMPARE(shown(page), Shown::Failure);
    QVERIFY(page->hasFailed());
    // Looked up by name, and its state is checked as well, so the right widget in the wrong state
    // would not pass.
    auto* failure = page->findChild<StateView*>(QStringLiteral("branchFailure"));
    QVERIFY(failure && failure->isVisible());
    QCOMPARE(failure->state(), StateView::Failure);
    QVERIFY(failure->retryButton()->isVisible());

    QSignalSpy loaded(page, &StaffBranchPage::loadFinished);
    MessageHost::of(page)->hideCurrent();
    Json noStaff = sampleList();
    noStaff.erase("staff");
    // Replaces the refusal before the retry is tapped. The answer now succeeds but has no account,
    // which leads from the failure view to the empty one.
    m_world->server().setFault(kBranchPath, answer(noStaff));
    hometest::tap(failure->retryButton());
    QVERIFY(loaded.wait(kAnswerTimeoutMs));
    // An answer without an account is the empty view, whose retry reads again.
    QCOMPARE(shown(page), Shown::Empty);
    QVERIFY(!page->hasFailed());
    QCOMPARE(labelText(page, QStringLiteral("branchEmptyText")), QStringLiteral("لم يتم العثور على بيانات الموظف"));
    // The empty view has a button of its own, separate from the one in the failure view that was
    // tapped before.
    auto* retry = page->findChild<AppButton*>(QStringLiteral("branchRetryButton"));
    QVERIFY(retry && retry->isVisible());
    QCOMPARE(retry->text(), QStringLiteral("إعادة المحاولة"));

    m_world->server().clearFaults();
    hometest::tap(retry);
    QVERIFY(loaded.wait(kAnswerTimeoutMs));
    // Three loads: the opening and one for each of the two retries. Their bodies are alike, and
    // they count separately because actions() does not fold lists.
    QCOMPARE(actions(m_world->server()), (QStringList{QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("list")}));
    QCOMPARE(shown(page), Shown::Staff);
    QCOMPARE(labelText(page, QStringLiteral("branchStaffName")), QStringLiteral("مالك المدرسة"));
}

void tst_Branch::updateAnswers_data()
{
    // True lets the server carry out the move on its own data; false sets the row's fault, which
    // answers in its place.
    QTest::addColumn<bool>("useServer");
    QTest::addColumn<ServerFault>("fault");
    QTest::addColumn<std::optional<QString>>("message");
    // Whether the page reads the list again after the move's answer. updateAnswers() also takes it
    // as the sign that the session must have moved.
    QTest::addColumn<bool>("reloads");
    QTest::addColumn<QString>("branchShown");

    const QString first = QStringLiteral("الفرع الأول");
    const QString second = QStringLiteral("الفرع الثاني");
    const std::optional<QString> failed = StaffBranchPage::updateFailedText();

    // The server really moves the account, so the list read afterwards names the second branch.
    QTest::newRow("success") << true << ServerFault{} << std::optional<QString>(QStringLiteral("تم تحديث الفرع بنجاح"))
                             << true << second;
    // The made-up success does not touch the server's data, so the reload still names the first
    // branch. The missing text shows as an empty message, not as none.
    QTest::newRow("success without message")
        << false << rowAnswer({{"status", "success"}}) << std::optional<QString>(QString()) << true << first;
    QTest::newRow("refused with message")
        << false << rowAnswer({{"status", "error"}, {"message", "غير مسموح"}})
        << std::optional<QString>(QStringLiteral("غير مسموح")) << false << first;
    // Unlike a refused list, a refused move without a text is not given the page's own wording:
    // the message is empty.
    QTest::newRow("refused without message")
        << false << rowAnswer({{"status", "error"}}) << std::optional<QString>(QString()) << false << first;
    // As with the list, the body is read under an error status too, and its message reaches the
    // user.
    QTest::newRow("refused, status 500")
        << false << rowAnswer({{"status", "error"}, {"message", "خطأ في الخادم"}}, 500)
        << std::optional<QString>(QStringLiteral("خطأ في الخادم")) << false << first;
    // Success is written in the answer, but the text cannot be read, so the page reports a failed
    // update and does not reload.
    QTest::newRow("message not a text") << false << rowAnswer({{"status", "success"}, {"message", true}}) << failed
                                        << false << first;
    Fault malformed;
    malformed.malformed = true;
    malformed.times = 1;
    // Taken with an answer nobody can read: the branch may be switched.
    QTest::newRow("not JSON") << false << ServerFault{malformed} << std::optional<QString>(net::unknownText(kBranchPath, true))
                              << false << first;
    // The page cannot tell whether the move arrived, so the text comes from unknownText() again,
    // this time without the flag passed for an answer that came but could not be read.
    QTest::newRow("no connection") << false << ServerFault{dropped()}
                                   << std::optional<QString>(net::unknownText(kBranchPath)) << false << first;
}

void tst_Branch::updateAnswers()
{
    QFETCH(bool, useServer);
    QFETCH(ServerFault, fault);
    QFETCH(std::optional<QString>, message);
    QFETCH(bool, reloads);
    QFETCH(QString, branchShown);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    // Taken after the first list, so a difference found later comes from the move.
    const SessionValues before = session();
    // Set after the first list has been answered; set earlier, the fault would meet that list and
    // not the move.
    if (!useServer)
        m_world->server().setFault(kBranchPath, fault.fault);

    // Index 1 is the branch with the id "2", which the request is checked for below.
    QVERIFY(choose(page, 1));
    const QList<RecordedRequest> requests = m_world->server().requestsTo(kBranchPath);
    // The number varies: list and move, then a reload after a success, or the network layer's
    // repeat after a dropped connection. In each case the move is at index 1.
    QVERIFY(requests.size() >= 2);
    const RecordedRequest& update = requests.at(1);
    QCOMPARE(hometest::formKeys(update),
             (QStringList{QStringLiteral("action"), QStringLiteral("branch_id"), QStringLiteral("code")}));
    QCOMPARE(update.formValue(QStringLiteral("action")), QStringLiteral("update_branch"));
    QCOMPARE(update.formValue(QStringLiteral("branch_id")), QStringLiteral("2"));
    QCOMPARE(update.formValue(QStringLiteral("code")), QStringLiteral("25-26"));

    // Built for the folded list from actions(), so the repeated post of the "no connection" row
    // does not appear as a second move.
    QStringList expected = {QStringLiteral("list"), QStringLiteral("update_branch")};
    if (reloads)
        expected << QStringLiteral("list");
    QCOMPARE(actions(m_world->server()), expected);
    QCOMPARE(currentMessage(page), message);
    QVERIFY(!page->isUpdating());
    QVERIFY(!page->isLoading());
    QVERIFY(choice(page)->isEnabled());
    QCOMPARE(shown(page), Shown::Staff);
    QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))),
             StaffBranchPage::currentBranchPrefix() + branchShown);
    // The drop-down must agree with the line above it. After a refusal that means the first
    // branch, although the second was chosen.
    QCOMPARE(choice(page)->currentText(), branchShown);
    // A move the server made takes the session with it (the providers are
    // told); any other answer leaves the session as it was.
    QCOMPARE(session().branchId, reloads ? QStringLiteral("2") : before.branchId);
    QCOMPARE(session().userLoginId, before.userLoginId);
}

void tst_Branch::updatingDisablesTheChoice()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    // Held back for 300 ms, long enough to look at the page while the move is under way.
    m_world->server().setFault(kBranchPath, answer({{"status", "error"}, {"message", "لاحقا"}}, 200, 300));

    QSignalSpy updated(page, &StaffBranchPage::updateFinished);
    // Sent by hand and not through choose(), which would return when the move has ended and the
    // state in between is over.
    emit choice(page)->activated(2);
    QVERIFY(page->isUpdating());
    QVERIFY(!choice(page)->isEnabled());
    QVERIFY(page->findChild<QProgressBar*>(QStringLiteral("branchUpdatingBar"))->isVisible());
    // A move leaves the account in view and shows the bar; a reload, by contrast, brings up the
    // loading view.
    QCOMPARE(shown(page), Shown::Staff);
    QVERIFY(updated.wait(kAnswerTimeoutMs));
    QVERIFY(choice(page)->isEnabled());
    QVERIFY(!page->findChild<QProgressBar*>(QStringLiteral("branchUpdatingBar"))->isVisible());
    // The last request is the move itself, as a refusal starts no reload. Index 2 is the branch
    // with the id "3".
    QCOMPARE(m_world->server().requestsTo(kBranchPath).last().formValue(QStringLiteral("branch_id")),
             QStringLiteral("3"));
}

// Choosing the branch already in use is not skipped: each choice sends a move, and each move that
// succeeds reads the list again.
void tst_Branch::choosingTheShownBranchSendsItAgain()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    QCOMPARE(choice(page)->currentIndex(), 0);
    QVERIFY(choose(page, 0));
    QVERIFY(choose(page, 0));
    QCOMPARE(actions(m_world->server()),
             (QStringList{QStringLiteral("list"), QStringLiteral("update_branch"), QStringLiteral("list"),
                          QStringLiteral("update_branch"), QStringLiteral("list")}));
    // The order is list, move, list, move, list, which puts the two moves at indexes 1 and 3.
    const QList<RecordedRequest> requests = m_world->server().requestsTo(kBranchPath);
    QCOMPARE(requests.at(1).formValue(QStringLiteral("branch_id")), QStringLiteral("1"));
    QCOMPARE(requests.at(3).formValue(QStringLiteral("branch_id")), QStringLiteral("1"));
}

void tst_Branch::branchNames_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("name");
    QTest::newRow("number id") << QStringLiteral("1") << QStringLiteral("الأول");
    QTest::newRow("text id") << QStringLiteral("2") << QStringLiteral("الثاني");
    // The id 7 occurs twice, as a number and as a text. Both have the same id text, and the
    // earlier entry gives the name.
    QTest::newRow("first of two alike") << QStringLiteral("7") << QStringLiteral("السابع");
    QTest::newRow("id not a number") << QStringLiteral("north") << QStringLiteral("الشمالي");
    // A fractional id can be looked up by its text, though nonWholeBranchIdSendsNothing() shows
    // that it cannot be sent.
    QTest::newRow("fraction as written") << QStringLiteral("2.5") << QStringLiteral("النصف");
    QTest::newRow("unknown") << QStringLiteral("9") << QStringLiteral("—");
    // Ids are compared as text and not by value: "01" and the id 1 are the same number but not the
    // same text.
    QTest::newRow("number with zero") << QStringLiteral("01") << QStringLiteral("—");
    QTest::newRow("empty") << QString() << QStringLiteral("—");
}

void tst_Branch::branchNames()
{
    QFETCH(QString, branch);
    QFETCH(QString, name);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Number, text, duplicate, word and fraction in one list, so each row looks its id up among
    // all of the forms.
    data("branches") = Json::array({{{"id", 1}, {"name", "الأول"}},
                                    {{"id", "2"}, {"name", "الثاني"}},
                                    {{"id", 7}, {"name", "السابع"}},
                                    {{"id", "7"}, {"name", "السابع مكرر"}},
                                    {{"id", "north"}, {"name", "الشمالي"}},
                                    {{"id", 2.5}, {"name", "النصف"}}});
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    // Six entries for six rows: the second 7 is kept in the list although the lookup does not
    // reach it.
    QCOMPARE(page->branches().size(), 6);
    QCOMPARE(page->branchName(branch), name);
}

void tst_Branch::unmatchedBranchShowsNone()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The account is on branch "1", as the first test shows, and the list now holds just the id 5,
    // so nothing matches.
    data("branches") = Json::array({{{"id", 5}, {"name", "الخامس"}}});
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))), QStringLiteral("الفرع الحالي: —"));
    QCOMPARE(choiceLabels(page), QStringList{QStringLiteral("الخامس")});
    // The page does not fall back on the first item; selecting it would suggest that the account
    // belongs to that branch.
    QCOMPARE(choice(page)->currentIndex(), -1);

    // An account without a branch and without a type.
    m_world->server().setFault(
        kBranchPath, answer({{"status", "success"}, {"staff", {{"name", nullptr}}}, {"branches", data("branches")}}));
    QSignalSpy loaded(page, &StaffBranchPage::loadFinished);
    page->loadStaff();
    QVERIFY(loaded.wait(kAnswerTimeoutMs));
    QCOMPARE(shown(page), Shown::Staff);
    // A null name becomes an empty text, while a missing type and a missing branch are shown as a
    // dash.
    QCOMPARE(labelText(page, QStringLiteral("branchStaffName")), QString());
    QCOMPARE(plain(labelText(page, QStringLiteral("branchStaffType"))), QStringLiteral("النوع: —"));
    QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))), QStringLiteral("الفرع الحالي: —"));
    QCOMPARE(choice(page)->currentIndex(), -1);
}

// A list of thousands of branches in no order of their ids: the drop-down
// lists each once, in the answer's order, shows the account's branch (the
// first of two alike), and a branch chosen deep in the list is the one sent
// and then shown, the list still whole.
void tst_Branch::manyBranchesPickTheRightOne()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    constexpr int kBranches = 3000;
    constexpr int kAccountAt = 2500;
    Json branches = Json::array();
    QStringList names;
    // 1601 and 3000 have no common factor, so the products modulo 3000 repeat no value. Index 0
    // gives 2, index 1 gives 1603 and index 2 gives 204, as 3202 leaves 202. Indexes 2500 and 2999
    // are given the id 1 instead, which the formula cannot produce because it starts at 2.
    for (int i = 0; i < kBranches; ++i) {
        // Ids 2..3001 shuffled; the account's branch ("1") deep in the list,
        // and once more after it.
        const int id = i == kAccountAt || i == kBranches - 1 ? 1 : 2 + (i * 1601) % kBranches;
        // The index makes each name different, so comparing the labels with this list proves both
        // the order and that no branch is missing or doubled.
        const QString name = QStringLiteral("فرع %1 Branch").arg(i);
        names << name;
        branches.push_back({{"id", id}, {"name", json::toStd(name)}});
    }
    data("branches") = branches;
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    QCOMPARE(choiceLabels(page), names);
    // Index 2500 and not 2999, the other entry with the id 1: the first match is selected.
    QCOMPARE(choice(page)->currentIndex(), kAccountAt);
    QCOMPARE(choice(page)->currentData().toString(), QStringLiteral("1"));

    // An index the formula covers, neither 2500 nor 2999. 1777 * 1601 is 2844977, which leaves 977
    // modulo 3000, so the id is 979.
    const int chosen = 1777;
    const QString chosenId = QString::number(2 + (chosen * 1601) % kBranches);
    QVERIFY(choose(page, chosen));
    QCOMPARE(m_world->server().requestsTo(kBranchPath).at(1).formValue(QStringLiteral("branch_id")), chosenId);
    QCOMPARE(actions(m_world->server()),
             (QStringList{QStringLiteral("list"), QStringLiteral("update_branch"), QStringLiteral("list")}));
    QCOMPARE(choiceLabels(page), names);
    // The server made the move and the list was read again; the selection has gone from 2500 to
    // the chosen item, with the labels unchanged.
    QCOMPARE(choice(page)->currentIndex(), chosen);
    QCOMPARE(choice(page)->currentData().toString(), chosenId);
    QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))),
             StaffBranchPage::currentBranchPrefix() + names.at(chosen));
}

void tst_Branch::nonWholeBranchIdSendsNothing_data()
{
    // Position in the list that the test gives the server. Index 0 has the one id that is a whole
    // number and is used at the end.
    QTest::addColumn<int>("index");
    QTest::newRow("letters") << 1;
    QTest::newRow("fraction") << 2;
    QTest::newRow("empty") << 3;
    QTest::newRow("null") << 4;
}

void tst_Branch::nonWholeBranchIdSendsNothing()
{
    QFETCH(int, index);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    data("branches") = Json::array({{{"id", 1}, {"name", "الأول"}},
                                    {{"id", "north"}, {"name", "الشمالي"}},
                                    {{"id", 2.5}, {"name", "النصف"}},
                                    {{"id", ""}, {"name", "بلا رقم"}},
                                    {{"id", nullptr}, {"name", "فارغ"}}});
    StaffBranchPage* page = openPage();
    QVERIFY(page);
    // The unusable ids are still listed; it is on choosing one that the page declines.
    QCOMPARE(choice(page)->count(), 5);
    MessageHost::of(page)->hideCurrent();

    QSignalSpy updated(page, &StaffBranchPage::updateFinished);
    // The checks below follow without running the event loop, so the page has to decline within
    // the signal itself, before anything is sent.
    emit choice(page)->activated(index);
    QCOMPARE(currentMessage(page), std::optional<QString>(QStringLiteral("فشل تحديث الفرع")));
    QVERIFY(!page->isUpdating());
    QVERIFY(choice(page)->isEnabled());
    // No end is signalled, as no move began. choose() would wait its full time here, which is why
    // the signal is emitted directly.
    QVERIFY(updated.isEmpty());
    QCOMPARE(actions(m_world->server()), QStringList{QStringLiteral("list")});
    // The account stays on its branch, and the line goes on naming it.
    QCOMPARE(plain(labelText(page, QStringLiteral("branchCurrentBranch"))), QStringLiteral("الفرع الحالي: الأول"));

    // A whole one is sent.
    QVERIFY(choose(page, 0));
    QCOMPARE(actions(m_world->server()),
             (QStringList{QStringLiteral("list"), QStringLiteral("update_branch"), QStringLiteral("list")}));
}

void tst_Branch::silentAfterClosing_data()
{
    QTest::addColumn<bool>("whileUpdating");
    QTest::newRow("list answer") << false;
    QTest::newRow("update answer") << true;
}

// Closes the page while an answer is still held back, then waits until that answer must have come,
// and looks at what the page underneath shows.
void tst_Branch::silentAfterClosing()
{
    QFETCH(bool, whileUpdating);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // A page to return to: it lies under the tested one, and its message host can still be read
    // once the other is gone.
    auto* base = new QWidget;
    m_world->show(base);
    // Turns null when the page is deleted, which is how the test sees below that the page has
    // really gone and is not just hidden.
    QPointer<StaffBranchPage> page = new StaffBranchPage(&m_scheduler);
    QSignalSpy loaded(page.data(), &StaffBranchPage::loadFinished);
    // Answers that would show a message, held back by the server.
    Fault late = answer({{"status", "error"}, {"message", "رسالة متأخرة"}}, 200, 400);
    // Keeps the fault in force for more than one request, since the probe sent after the closing
    // has to be held back as well.
    late.times = -1;
    // The fault is set at different moments. For the move, the first list must be answered
    // normally, so it comes after that; for the list, it has to be there before the page is
    // pushed.
    if (whileUpdating) {
        m_world->navigator->push(SlideRightRoute(page.data()));
        m_world->navigator->finishTransition();
        QVERIFY(loaded.wait(kAnswerTimeoutMs));
        m_world->server().setFault(kBranchPath, late);
        emit choice(page)->activated(1);
        QVERIFY(page->isUpdating());
        // Waits until the server has the request. Closing earlier could mean that the request
        // never left, and the late answer would not be tested.
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kBranchPath).size(), 2, kAnswerTimeoutMs);
    } else {
        m_world->server().setFault(kBranchPath, late);
        m_world->navigator->push(SlideRightRoute(page.data()));
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kBranchPath).size(), 1, kAnswerTimeoutMs);
    }
    // Nothing from before the closing may remain, or the comparison at the end could find an older
    // message.
    MessageHost::of(base)->hideCurrent();
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    // The deletion may come a little after the pop, so the event loop is run until the pointer is
    // null.
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), kAnswerTimeoutMs);

    // A request sent now is held back as long and answered after the
    // page's would have been.
    bool probed = false;
    // Passed with the callback below, which writes to the local variable above. Declared after
    // that variable, it is destroyed before it.
    QObject context;
    net::postForm(net::apiAddress(kBranchPath), FormBody{{QStringLiteral("action"), QStringLiteral("list")}}, &context,
                  [&probed](const net::Reply&) { probed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(probed, kAnswerTimeoutMs);
    // Each post goes out on a connection of its own, so the probe's answer
    // may come first: the page's own is waited for as well.
    QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kAnswerTimeoutMs);
    // One more round, so that events queued by the last answer are delivered before the message is
    // read.
    QCoreApplication::processEvents();
    // Nothing of the page's own shows once it is gone; a change it sent is
    // told by the application's notice, here as not saved.
    const std::optional<QString> expected =
        whileUpdating ? std::optional<QString>(write_notice::text(write_notice::Outcome::Failed, QString()))
                      : std::nullopt;
    // The held-back answer was a refusal with its own text. That text must not appear in either
    // row; the move is told through the notice for a failed write, the list not at all.
    QCOMPARE(currentMessage(base), expected);
    QCOMPARE(m_world->navigator->topPage(), base);
}

void tst_Branch::registeredByName()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    QVERIFY(!screens::has(QStringLiteral("StaffBranchPage")));
    registerStaffBranchPage();
    // Made without a parent, so the pointer owns the screen and deletes it when the test ends.
    std::unique_ptr<QWidget> screen(screens::make(QStringLiteral("StaffBranchPage")));
    QVERIFY(qobject_cast<StaffBranchPage*>(screen.get()));
    // The screen is not put on the navigator here, and its list is asked for all the same.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kBranchPath).size(), 1, kAnswerTimeoutMs);
}

void tst_Branch::openingAsksTheServer_data()
{
    // Names the opening that the test calls; a name it does not compare for falls through to the
    // comments.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");

    // The three tabs share one address and differ in the type they ask for. Each starts at page 0
    // with 20 rows.
    QTest::newRow("seen tab") << QStringLiteral("seen") << kNotificationPath
                              << QStringLiteral("code=25-26&type=studentView&_page=0&_limit=20");
    QTest::newRow("not-seen tab") << QStringLiteral("notSeen") << kNotificationPath
                                  << QStringLiteral("code=25-26&type=studentNot&_page=0&_limit=20");
    QTest::newRow("other tab") << QStringLiteral("other") << kNotificationPath
                               << QStringLiteral("code=25-26&type=all&_page=0&_limit=20");
    // The administration's lists ask in the guest form.
    QTest::newRow("post moderation") << QStringLiteral("posts") << kPostsPath
                                     << QStringLiteral("login=false&_page=0&_limit=20");
    // The id in the query is the one the test hands to openManageComments().
    QTest::newRow("comment moderation") << QStringLiteral("comments") << kCommentsPath
                                        << QStringLiteral("id=300&type=Post&isLogin=false&_page=0&_limit=20");
}

// Opens one list on a bare screen, compares its first request in full, then deletes the screen and
// checks the state in which the shared provider is left.
void tst_Branch::openingAsksTheServer()
{
    QFETCH(QString, list);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    QPointer<QWidget> screen = showScreen();

    AdminListScaffold* opened = nullptr;
    if (list == QLatin1String("seen"))
        opened = admin_lists::openNotificationTab(admin_lists::NotificationTab::Seen, plainCards(), screen);
    else if (list == QLatin1String("notSeen"))
        opened = admin_lists::openNotificationTab(admin_lists::NotificationTab::NotSeen, plainCards(), screen);
    else if (list == QLatin1String("other"))
        opened = admin_lists::openNotificationTab(admin_lists::NotificationTab::Other, plainCards(), screen);
    else if (list == QLatin1String("posts"))
        opened = admin_lists::openManagePost(plainCards(), screen);
    else
        opened = admin_lists::openManageComments(QStringLiteral("300"), plainCards(), screen);
    screen->layout()->addWidget(opened);

    // The provider belongs to none of these screens: it is still there after the screen has been
    // deleted, and the checks at the end read from it.
    QPointer<PagedListProvider> provider = opened->provider();
    QVERIFY(provider);
    // List and provider share one scroll controller, and through it scrolling to the end reaches
    // the provider's loadMore.
    QCOMPARE(provider->controller(), opened->controller());
    QVERIFY(provider->isLoadMoreAttached());
    QTRY_VERIFY_WITH_TIMEOUT(!provider->isFirstLoadRunning(), kAnswerTimeoutMs);
    QCOMPARE(hometest::queriesTo(m_world->server(), path), QStringList{query});
    QVERIFY(provider->size() > 0);
    // Only the list's own request went out.
    for (const RecordedRequest& request : m_world->server().requests())
        QCOMPARE(request.path, path);

    // Leaving closes the provider: loadMore detached, paging reset.
    delete screen;
    QVERIFY(!provider->isLoadMoreAttached());
    // This is the starting state put back by the closing, so that the next opening begins as
    // loading. The rows already read are kept, as the last check shows.
    QVERIFY(provider->isFirstLoadRunning());
    QCOMPARE(provider->page(), 0);
    QVERIFY(provider->size() > 0);
}

void tst_Branch::notificationsStartTheTotals()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Admin_Notifications_Provider& totals = admin_lists::openNotifications();
    // Connected after the opening, which is early enough because the answer is delivered by the
    // event loop that wait() runs.
    QSignalSpy changed(&totals, &Admin_Notifications_Provider::changed);
    QVERIFY(changed.wait(kAnswerTimeoutMs));
    QCOMPARE(hometest::queriesTo(m_world->server(), kNotificationPath), QStringList{QStringLiteral("code=25-26&type=total")});
    // The three tabs share out every notification of the sample.
    const int all = int(data("admin_notifications").size());
    QVERIFY(all > 0);
    // The totals are texts and are converted for the sum. A text that is no number would count as
    // 0 and make the sum too small.
    QCOMPARE(totals.totalSee().toInt() + totals.totalNot().toInt() + totals.totalOther().toInt(), all);
    // The total shown follows tab taps only.
    QCOMPARE(totals.currentTotal(), QStringLiteral("0"));
    // Nothing else is asked: the tabs start their own lists.
    QCOMPARE(m_world->server().requests().size(), 1);
}

void tst_Branch::manageCommentsTakesThePostWhateverTheFeedLeft()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The feed's comment screen of a news item was the last to use it.
    Comment_Provider& comments = ProviderList::get<Comment_Provider>();
    // Leaves the shared provider as another screen would: set to a news item, loaded once and
    // closed. A moderation list that did not set type and id itself would ask for news item 45.
    comments.setType(QStringLiteral("News"));
    comments.setPostId(QStringLiteral("45"));
    comments.firstLoad();
    QTRY_VERIFY_WITH_TIMEOUT(!comments.isFirstLoadRunning(), kAnswerTimeoutMs);
    QCOMPARE(comments.size(), 4);
    comments.close();
    // Written after close(), because closing empties the text, as the end of this test shows.
    comments.setCommentText(QStringLiteral("مسودة"));

    QPointer<QWidget> screen = showScreen();
    AdminListScaffold* opened = admin_lists::openManageComments(QStringLiteral("299"), plainCards(), screen);
    screen->layout()->addWidget(opened);
    // Type and id are checked before any waiting, so the opening must set them at once and not
    // with the answer.
    QCOMPARE(comments.type(), QStringLiteral("Post"));
    QCOMPARE(comments.postId(), QStringLiteral("299"));
    QTRY_VERIFY_WITH_TIMEOUT(!comments.isFirstLoadRunning(), kAnswerTimeoutMs);
    QCOMPARE(hometest::queriesTo(m_world->server(), kCommentsPath),
             (QStringList{QStringLiteral("id=45&type=News&isLogin=false&_page=0&_limit=20"),
                          QStringLiteral("id=299&type=Post&isLogin=false&_page=0&_limit=20")}));
    // The news item had four comments. Three now means that the rows were replaced and not added
    // to the old ones.
    QCOMPARE(comments.size(), 3);

    // A reload asks for the same post again.
    opened->reload();
    // Waits for the third request first, so that the next wait concerns the reload and not the
    // load already finished.
    QTRY_COMPARE_WITH_TIMEOUT(hometest::queriesTo(m_world->server(), kCommentsPath).size(), 3, kAnswerTimeoutMs);
    QCOMPARE(hometest::queriesTo(m_world->server(), kCommentsPath).last(),
             QStringLiteral("id=299&type=Post&isLogin=false&_page=0&_limit=20"));
    QTRY_VERIFY_WITH_TIMEOUT(!comments.isFirstLoadRunning(), kAnswerTimeoutMs);

    // Leaving closes the provider it took, its texts included.
    comments.setCommentText(QStringLiteral("مسودة"));
    delete screen;
    // The draft is gone when the screen is, so it cannot turn up under the next post.
    QCOMPARE(comments.commentText(), QString());
    QVERIFY(comments.isFirstLoadRunning());
    QVERIFY(!comments.isLoadMoreAttached());
}

void tst_Branch::openingKeepsThePage()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // An opening does not reset the provider: it asks for the page it holds.
    Post_Provider& posts = admin_lists::managePostProvider();
    QPointer<QWidget> first = showScreen();
    AdminListScaffold* opened = admin_lists::openManagePost(plainCards(), first);
    first->layout()->addWidget(opened);
    QTRY_VERIFY_WITH_TIMEOUT(!posts.isFirstLoadRunning(), kAnswerTimeoutMs);
    // Scrolled to the end: the next page comes.
    opened->controller()->setPosition(1000, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(posts.page(), 1, kAnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!posts.isLoadMoreRunning(), kAnswerTimeoutMs);
    delete first;
    // The page goes from 1 back to 0 on leaving. As the next opening takes the page it finds, it
    // would otherwise start in the middle of the list.
    QCOMPARE(posts.page(), 0);

    QPointer<QWidget> second = showScreen();
    second->layout()->addWidget(admin_lists::openManagePost(plainCards(), second));
    // The cached first page shows at once; the fresh read follows.
    QTRY_COMPARE_WITH_TIMEOUT(hometest::queriesTo(m_world->server(), kPostsPath).size(), 3, kAnswerTimeoutMs);
    // Page 0 and the scrolled page 1 come from the first screen, the second page 0 from the new
    // one.
    QCOMPARE(hometest::queriesTo(m_world->server(), kPostsPath),
             (QStringList{QStringLiteral("login=false&_page=0&_limit=20"), QStringLiteral("login=false&_page=1&_limit=20"),
                          QStringLiteral("login=false&_page=0&_limit=20")}));
    // Closes the shared provider in the same way as the first screen did, before cleanup() takes
    // the world down.
    delete second;
}

} // namespace branch_test

using branch_test::tst_Branch;
VELMORA_TEST_MAIN(tst_Branch)
#include "tst_branch.moc"
