// The administration hub against the local school server: the session check
// with every kind of answer (message, acceptance, role flags, the secure-store
// writes in order, the retry of failures on a manual scheduler), the sections
// each role sees, the app-bar actions, and the screens the buttons open, by
// name or as a stand-in page.

#include "AdminTestSupport.h"

#include "Admin/Admin_Page.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace adminhub_test {

using admintest::shownMessage;

// Used both to plant faults on the server and to read its request log, so it has to match the path
// the hub really posts to. With a different string the faults would hit nothing and the log
// lookups would come back empty.
const QString kCheckPath = QStringLiteral("API/Admin_kw/Season/Check_season");
// An upper bound for waits on real network answers, not a delay: the waits end as soon as their
// condition holds.
constexpr int kAnswerTimeoutMs = 20000;

using Writes = QList<QPair<QString, QString>>;

// The secure store of the test, keeping the order of the writes.
class RecordingStore final : public SecureStoreBackend {
public:
    void read(const QString& key, ReadCallback done) override { m_store.read(key, std::move(done)); }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        // Logged before the write is handed on, so a write that the inner store then fails still
        // counts. refusalThatCannotBeStoredRetries depends on this when it expects one entry after
        // a failed write.
        writes.append({key, value});
        m_store.write(key, value, std::move(done));
    }
    // Removals pass through without a trace in the log, so a refusal that removed keys instead of
    // overwriting them would not match kRefusalWrites.
    void remove(const QString& key, DoneCallback done) override { m_store.remove(key, std::move(done)); }
    void removeAll(DoneCallback done) override { m_store.removeAll(std::move(done)); }
    void setFailWrites(bool fail) { m_store.setFailWrites(fail); }
    // What is stored at the end, as opposed to writes, which tells the order and the attempts.
    const QHash<QString, QString>& values() const { return m_store.values(); }

    Writes writes;

private:
    MemorySecureStore m_store;
};

// Filled by position, so the order of the fields is part of every comparison: {false, false, true,
// false, false} is an owner. The defaulted == lets one QCOMPARE check all five together.
struct Flags {
    bool login, admin, owner, staff, employee;
    friend bool operator==(const Flags&, const Flags&) = default;
};

// A snapshot of the global session at the moment of the call; the values must stay in the field
// order of Flags.
Flags flags()
{
    const SessionValues& values = session();
    return {values.loginState, values.adminState, values.ownerState, values.staffState, values.employeeState};
}

// The headings ("title #number") and button labels of the shown sections,
// top to bottom.
QStringList sectionItems(Admin_Page* page)
{
    // One walk over the widget tree yields headings and buttons mixed, in tree order. Comparing
    // the list therefore checks which buttons follow which heading, and not only that they exist.
    QStringList items;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->objectName() == QLatin1String("adminSectionHeading")) {
            // The sum is formed before the stream operator applies, so title, sign and number make
            // a single item, such as "قسم الحسابات المالية #1". Both labels are dereferenced
            // directly: a heading has to contain them.
            items << widget->findChild<QLabel*>(QStringLiteral("adminSectionTitle"))->text() + QStringLiteral(" #")
                    + widget->findChild<QLabel*>(QStringLiteral("adminSectionNumber"))->text();
        } else if (widget->objectName() == QLatin1String("adminHubButton")) {
            items << admintest::plain(static_cast<QPushButton*>(widget)->text());
        }
    }
    return items;
}

// Finds a button by the screen it opens, held in its "screenName" property, so a changed label
// does not matter here. Gives null when the role does not show that button.
AppButton* hubButton(Admin_Page* page, const QString& screen)
{
    for (auto* button : page->findChildren<AppButton*>(QStringLiteral("adminHubButton"))) {
        if (button->property("screenName").toString() == screen)
            return button;
    }
    return nullptr;
}

// A tap on a hub button, scrolled into view first.
void tapButton(Admin_Page* page, const QString& screen)
{
    // QVERIFY leaves only this helper when it fails. The failure is recorded, but the calling test
    // goes on to its own checks of the navigator.
    AppButton* button = hubButton(page, screen);
    QVERIFY(button);
    page->findChild<QScrollArea*>(QStringLiteral("adminSections"))->ensureWidgetVisible(button);
    // The message bar at the foot of the window would take the tap.
    MessageHost::of(page)->hideCurrent();
    // Lets the scrolling and the hidden message bar take effect before the tap is aimed at the
    // button.
    QCoreApplication::processEvents();
    hometest::tap(button);
}

// What each block shows, in order.
const QStringList kBranches = {QStringLiteral("تحكم بالفروع الاخرى #1"), QStringLiteral("الفروع الاخرى")};
const QStringList kPayments = {QStringLiteral("قسم الحسابات المالية #1"), QStringLiteral("أحصائية الدفع"),
                               QStringLiteral("أدارة الدفع")};
const QStringList kTeaching = {
    QStringLiteral("قسم الحضور والغياب #1"), QStringLiteral("الكورس الدراسي"), QStringLiteral("أدارة الحضور"),
    QStringLiteral("قسم ملفات الكادر #2"), QStringLiteral("أحصائية الرفع"), QStringLiteral("عرض ملفات المرفوعة"),
    QStringLiteral("منصة Ridedidi #3"), QStringLiteral("القوالب"), QStringLiteral("الاستمارة"),
    QStringLiteral("احصائية نشاط الكادر"), QStringLiteral("قسم أدارة الدرجات #4"), QStringLiteral("أدارة الدرجات"),
    QStringLiteral("أحصائية الدرجات")};
const QStringList kAppManager = {QStringLiteral("قسم مدير التطبيق #3"), QStringLiteral("أدارة ألاعلانات")};
// Has no heading of its own, so its buttons continue whatever block comes before: the app
// manager's for an owner or admin, the payments for an employee. That is why it is kept apart from
// kSchool.
const QStringList kRecords = {QStringLiteral("أدارة المراحل"), QStringLiteral("أدارة بيانات الطلاب")};
// Starts with buttons that continue the block above and only later brings its own heading, #4.
const QStringList kSchool = {
    QStringLiteral("تحويل الصفوف"), QStringLiteral("أدارة بيانات الكادر"), QStringLiteral("أدارة تقارير الطلاب"),
    QStringLiteral("أدارة درجات الطلاب"), QStringLiteral("أدارة الوحدات"), QStringLiteral("أدارة التقويم"),
    QStringLiteral("أدارة المنشورات"), QStringLiteral("أدارة طلاب المتميزين"), QStringLiteral("أدارة الفعاليات"),
    QStringLiteral("شريط الأخبار"), QStringLiteral("أدارة الجلسات"), QStringLiteral("قسم مدير الموقع #4"),
    QStringLiteral("تواصل معنا"), QStringLiteral("أدارة صور السلايدر"), QStringLiteral("أدارة الصور"),
    QStringLiteral("أدارة الفيديوات"), QStringLiteral("أدارة الاخبار"), QStringLiteral("أدارة الاحداث"),
    QStringLiteral("عرض المستخدمين")};

// Compared with the message bar as whole strings, so the wording, spaces and punctuation must be
// exactly those the hub shows.
const QString kRefused = QStringLiteral("غير مسموح لك بلتحكم بالتطبيق");
const QString kAccepted = QStringLiteral("تم التحقق منك بنجاح , مسموح لك بالتحكم");
// A failing status, told with its number isolated in the Arabic line.
const QString kStatus500 = QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066500\u2069)");

// Compared as a list, so both the order and the number of writes count: first the four identity
// keys, emptied, then the five flags as the text "false". The season code is not among them, and
// sessionCheck also checks that it stays out of the store.
const Writes kRefusalWrites = {
    {QStringLiteral("user_login_email"), QString()}, {QStringLiteral("user_login_fullname"), QString()},
    {QStringLiteral("user_login_image"), QString()}, {QStringLiteral("user_login_id"), QString()},
    {QStringLiteral("login_state"), QStringLiteral("false")}, {QStringLiteral("admin_state"), QStringLiteral("false")},
    {QStringLiteral("owner_state"), QStringLiteral("false")}, {QStringLiteral("staff_state"), QStringLiteral("false")},
    {QStringLiteral("employee_state"), QStringLiteral("false")}};

// Qt Test runs each private slot that returns void and takes no arguments as a test; a slot with
// the suffix _data supplies the rows for its namesake, and cleanup runs after each test or row.
class TestAdminHub : public QObject {
    Q_OBJECT

private:
    // The world in role, the test's store and a hub on a manual scheduler,
    // with its first check answered.
    Admin_Page* openHub(const QString& role)
    {
        // On failure the world is kept and null returned, so the caller can still print
        // m_world->error.
        m_world = std::make_unique<hometest::World>(role);
        if (!m_world->ready)
            return nullptr;
        m_store = std::make_shared<RecordingStore>();
        // Installed before the page exists, so that whatever its first check writes lands in this
        // store.
        services().setSecureStore(m_store);
        session().userLoginEmail = QStringLiteral("owner");
        session().userLoginFullname = QStringLiteral("مالك المدرسة");
        session().userLoginImage = QStringLiteral("staff-1.jpg");
        // Returns without waiting for the answer. sectionsByRole looks for the absence of sections
        // and appBarActionsOpenTheirScreens taps a disabled action in that interval; both call
        // waitForCheck afterwards.
        return m_world->show(new Admin_Page(&m_scheduler));
    }

    // The attempt in flight has ended (a refusal once its writes are done).
    static bool waitForCheck(Admin_Page* page)
    {
        // Runs the event loop until no check is in flight. It returns true at once if none has
        // started, so after a retry is triggered the check must already be running when this is
        // called. False means the time ran out.
        return QTest::qWaitFor([page] { return !page->isChecking(); }, kAnswerTimeoutMs);
    }

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<RecordingStore> m_store;
    // One clock for all tests in the class, moved only by advance(). Pages are given its address,
    // so they must be gone before it is; cleanup sees to that by dropping the world after each
    // test. A timer left pending would show up in the next test's pendingCount.
    ManualScheduler m_scheduler;
    QStringList m_registered;

    void registerScreen(const QString& name, screens::Factory factory)
    {
        // The registry is shared by the whole process, so the name is noted for cleanup to take
        // out again, even when the test stops at a failed check.
        screens::registerScreen(name, std::move(factory));
        m_registered << name;
    }

private slots:
    void cleanup()
    {
        // Screens are unregistered first, then the world goes, and last this class's hold on the
        // store.
        for (const QString& name : std::as_const(m_registered))
            screens::unregisterScreen(name);
        m_registered.clear();
        m_world.reset();
        m_store.reset();
    }

    void sessionCheck_data()
    {
        // The misbehaviour of the server: a status with a body, or an answer
        // that is not JSON, or a dropped connection.
        QTest::addColumn<int>("status");
        // The row streams must supply values in the order of these columns: status, body,
        // malformed, drop, message, accepted, refused, retried.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("retried");

        // Supplies the first four columns for a well-formed answer with status 200 and names the
        // row after its body. The returned row takes the other four: answer("7") << kAccepted <<
        // true << false << false completes 200, "7", false, false.
        auto answer = [](const char* body) -> QTestData& {
            return QTest::newRow(body) << 200 << QByteArray(body) << false << false;
        };
        answer("\"False\"") << kRefused << false << true << false;
        answer("\"null\"") << kRefused << false << true << false;
        answer("null") << kRefused << false << true << false;
        // Acceptance does not follow the truth of the value: a bare JSON false is accepted, while
        // the string "False" is refused. Likewise an empty object passes and one with "error":
        // true does not.
        answer("false") << kAccepted << true << false << false;
        answer("{}") << kAccepted << true << false << false;
        answer("{\"error\": true}") << kRefused << false << true << false;
        answer("\"True\"") << kAccepted << true << false << false;
        answer("7") << kAccepted << true << false << false;
        // A retried failure is silent, hence the empty message, and neither accepts nor refuses
        // the session.
        QTest::newRow("not JSON") << 0 << QByteArray() << true << false << QString() << false << false << true;
        // A failing status stands apart from the other two failures: it is told to the user and
        // not tried again, yet it leaves the session untouched, so accepted, refused and retried
        // are all false.
        QTest::newRow("status 500") << 500 << QByteArrayLiteral("{}") << false << false << kStatus500 << false << false
                                    << false;
        QTest::newRow("no connection") << 0 << QByteArray() << false << true << QString() << false << false << true;
    }

    void sessionCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        QFETCH(bool, refused);
        QFETCH(bool, retried);

        m_world = std::make_unique<hometest::World>(QStringLiteral("owner"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        Fault fault;
        fault.status = status;
        fault.body = body;
        fault.malformed = malformed;
        fault.drop = drop;
        // Must be in place before the page is shown, because the check is already in flight when
        // show() returns.
        m_world->server().setFault(kCheckPath, fault);
        m_store = std::make_shared<RecordingStore>();
        services().setSecureStore(m_store);
        session().userLoginEmail = QStringLiteral("owner");
        session().userLoginFullname = QStringLiteral("مالك المدرسة");
        session().userLoginImage = QStringLiteral("staff-1.jpg");

        auto* page = m_world->show(new Admin_Page(&m_scheduler));
        auto* notifications = page->findChild<QToolButton*>(QStringLiteral("adminNotificationsAction"));
        auto* dashboard = page->findChild<QToolButton*>(QStringLiteral("adminDashboardAction"));
        // The check starts without any user action, and both app-bar actions stay disabled until a
        // session is accepted.
        QVERIFY(page->isChecking());
        QVERIFY(!notifications->isEnabled());
        QVERIFY(!dashboard->isEnabled());
        QVERIFY(waitForCheck(page));

        // The network layer itself may send a request again once when the
        // connection drops before an answer.
        const QList<RecordedRequest> requests = m_world->server().requestsTo(kCheckPath);
        QVERIFY(!requests.isEmpty());
        // A dropped connection may be logged twice for one attempt, so the exact count is only
        // asked of rows that got an answer, and of those with a status.
        if (!retried)
            QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QStringLiteral("POST"));
        // The season code is the only form field; the API key travels in a header.
        QCOMPARE(hometest::formKeys(requests.first()), QStringList{QStringLiteral("code")});
        QCOMPARE(requests.first().formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        QVERIFY(!requests.first().header("X-API-KEY").isEmpty());

        QCOMPARE(shownMessage(page), message);
        QCOMPARE(page->sessionAccepted(), accepted);
        QCOMPARE(notifications->isEnabled(), accepted);
        QCOMPARE(dashboard->isEnabled(), accepted);
        auto* shown = page->findChild<QStackedWidget*>(QStringLiteral("adminBody"));
        // The sections appear on acceptance alone. A refusal, a failing status and a lost
        // connection all leave the waiting page up, with its text unchanged.
        QCOMPARE(shown->currentWidget()->objectName(),
                 accepted ? QStringLiteral("adminSections") : QStringLiteral("adminWaiting"));
        if (!accepted) {
            QCOMPARE(page->findChild<QLabel*>(QStringLiteral("adminWaitingText"))->text(),
                     QStringLiteral("جاري التحقق من هويتك قبل التحكم بالتطبيق"));
        }

        const SessionValues& values = session();
        if (refused) {
            // Holds already when waitForCheck returns, since a refused attempt counts as running
            // until its writes are done.
            QCOMPARE(m_store->writes, kRefusalWrites);
            QCOMPARE(flags(), (Flags{false, false, false, false, false}));
            // Id and email are emptied in memory as well as in the store.
            QCOMPARE(values.userLoginId, QString());
            QCOMPARE(values.userLoginEmail, QString());
            // Kept in memory until the next start.
            QCOMPARE(values.userLoginFullname, QStringLiteral("مالك المدرسة"));
            QCOMPARE(values.userLoginImage, QStringLiteral("staff-1.jpg"));
            QCOMPARE(values.seasonCode, std::optional<QString>(QStringLiteral("25-26")));
            QVERIFY(!m_store->values().contains(QStringLiteral("user_SeasonCode")));
        } else {
            // Covers acceptance and the failures alike: without a refusal nothing is written, and
            // the owner's flag, id and email stay as they were.
            QCOMPARE(m_store->writes, Writes());
            QCOMPARE(flags(), (Flags{false, false, true, false, false}));
            QCOMPARE(values.userLoginId, QStringLiteral("1"));
            QCOMPARE(values.userLoginEmail, QStringLiteral("owner"));
        }

        // One timer waits after a lost or unreadable answer; after the other outcomes none does.
        QCOMPARE(m_scheduler.pendingCount(), retried ? 1 : 0);
        // Cleared before the clock moves, so that a retry meets the server's own answer and not
        // the planted fault again.
        m_world->server().clearFaults();
        // Pins the delay to the millisecond: nothing runs at kRetryMs - 1, and the one millisecond
        // after it starts the retry. For rows without a retry the same two steps show that nothing
        // starts at all.
        m_scheduler.advance(Admin_Page::kRetryMs - 1);
        QVERIFY(!page->isChecking());
        m_scheduler.advance(1);
        QCOMPARE(page->isChecking(), retried);
        if (retried) {
            // The server's own answer accepts the owner's session.
            QVERIFY(waitForCheck(page));
            // Asks for growth rather than one more request, as the first attempt may have been
            // logged more than once.
            QVERIFY(m_world->server().requestsTo(kCheckPath).size() > requests.size());
            QCOMPARE(shownMessage(page), kAccepted);
            QVERIFY(page->sessionAccepted());
            QVERIFY(dashboard->isEnabled());
        }
        // Acceptance ends the cycle: no further check is scheduled.
        QCOMPARE(m_scheduler.pendingCount(), 0);
    }

    // The hub pushed over a page, its season check's connection dropped.
    bool openHubWithItsCheckFailing(QPointer<Admin_Page>* page)
    {
        // Although it stands among the slots, Qt Test does not run this as a test, because it
        // returns a value and takes an argument. The bool lets the caller stop with QVERIFY.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready) {
            qWarning().noquote() << m_world->error;
            return false;
        }
        // A plain page at the bottom, so the hub is the second one and can be popped or left by
        // its back button.
        m_world->show(new QWidget);
        // Set without a limit on its uses, since the tests need the retries to fail as well as the
        // first check.
        m_world->server().setFault(kCheckPath, Fault{.drop = true});
        *page = new Admin_Page(&m_scheduler);
        m_world->navigator->push(SlideRightRoute(page->data()));
        m_world->navigator->finishTransition();
        return true;
    }

    void retriesEndWithThePage()
    {
        QPointer<Admin_Page> page;
        QVERIFY(openHubWithItsCheckFailing(&page));

        QVERIFY(waitForCheck(page));
        // The log size and not a fixed number, because one attempt on a dropped connection can
        // leave more than one entry.
        const qsizetype firstAttempt = m_world->server().requestsTo(kCheckPath).size();
        // Created after the first attempt has ended, so its count of 1 belongs to the retry.
        QSignalSpy finished(page.data(), &Admin_Page::checkFinished);
        m_scheduler.advance(Admin_Page::kRetryMs);
        QVERIFY(page->isChecking());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kAnswerTimeoutMs);
        QVERIFY(!page->isChecking());
        const qsizetype sent = m_world->server().requestsTo(kCheckPath).size();
        QVERIFY(sent > firstAttempt);
        // A failed retry schedules the next one, and still only one timer is pending at a time.
        QCOMPARE(m_scheduler.pendingCount(), 1);
        QCOMPARE(shownMessage(page), QString());

        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        // The page may be deleted a little after the pop, so the test waits until the QPointer
        // turns null before it looks at the timers.
        QTRY_VERIFY(page.isNull());
        QCOMPARE(m_scheduler.pendingCount(), 0);
        // Goes far past the delay of the pending retry: had the timer outlived the page, it would
        // fire here and the log would grow.
        m_scheduler.advance(10 * Admin_Page::kRetryMs);
        QCoreApplication::processEvents();
        QCOMPARE(m_world->server().requestsTo(kCheckPath).size(), sent);
    }

    // The hub opened as the app bar opens it, timed by real time, its
    // season check's connection failing, then closed by its back button
    // between two attempts: once gone it sends nothing more, however long
    // the run goes on. The server's log is read until it has not grown for
    // two of the hub's retry periods.
    // A guard: the hub of the app bar goes with its page.
    void closedHubSendsNoMoreChecks()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->show(new QWidget);
        m_world->server().setFault(kCheckPath, Fault{.drop = true});
        // The route builds the page from a function and under a name, and the page gets no
        // scheduler from the test. m_scheduler has no say here, so this test takes real seconds.
        m_world->navigator->push(SlideRightRoute([] { return new Admin_Page; }, QStringLiteral("Admin_Page")));
        m_world->navigator->finishTransition();
        QPointer<Admin_Page> page = qobject_cast<Admin_Page*>(m_world->navigator->topPage());
        QVERIFY(page);
        // The first attempt and one its own retry sent.
        QSignalSpy finished(page.data(), &Admin_Page::checkFinished);
        // Also waits for the running attempt to end, so that the back button is pressed while a
        // retry is pending and not while a request is under way.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 2 && !page->isChecking(), 4 * Admin_Page::kRetryMs + kAnswerTimeoutMs);
        QVERIFY(m_world->server().requestsTo(kCheckPath).size() >= 2);

        auto* back = page->findChild<PageFrame*>()->backButton();
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        m_world->navigator->finishTransition();
        QTRY_VERIFY(page.isNull());
        // Read only once the page is gone, so entries that arrive during the closing are not
        // counted against it.
        const qsizetype atClose = m_world->server().requestsTo(kCheckPath).size();

        qsizetype seen = atClose;
        QElapsedTimer still;
        still.start();
        // Each new request restarts the clock. If one came 1.5 periods after the close, the wait
        // would end no earlier than 3.5 periods after it. Twenty periods is the limit for a hub
        // that never falls silent.
        const bool settled = QTest::qWaitFor([&] {
            const qsizetype now = m_world->server().requestsTo(kCheckPath).size();
            if (now != seen) {
                seen = now;
                still.restart();
            }
            return still.elapsed() >= 2 * Admin_Page::kRetryMs;
        }, 20 * Admin_Page::kRetryMs);
        QVERIFY2(settled, qPrintable(QStringLiteral("still sending: %1 checks after the close").arg(seen - atClose)));
        // Silence alone does not pass: a single late request followed by two quiet periods would
        // also settle, and only this comparison shows it.
        QCOMPARE(m_world->server().requestsTo(kCheckPath).size(), atClose);
    }

    // A hub that is not on screen (closed, or covered by a screen it
    // opened) sends no check while its connection keeps failing; shown
    // again, it checks again at once.
    // Before: the failed check was sent again every 3 s whatever became of
    // the hub's screen.
    void retriesWaitWhileTheHubIsOffScreen()
    {
        QPointer<Admin_Page> page;
        QVERIFY(openHubWithItsCheckFailing(&page));
        QVERIFY(waitForCheck(page));
        QTRY_VERIFY(!m_world->server().requestsTo(kCheckPath).isEmpty());

        // A screen over the hub.
        m_world->navigator->push(SlideRightRoute(new QWidget));
        m_world->navigator->finishTransition();
        // The hub still exists under the new screen; it is merely hidden, and that is the state
        // the retries have to respect.
        QTRY_VERIFY(!page->isVisible());
        const qsizetype covered = m_world->server().requestsTo(kCheckPath).size();
        // One spy serves both halves: it must stay empty while the hub is covered and reach 1
        // after the return.
        QSignalSpy finished(page.data(), &Admin_Page::checkFinished);
        // Steps one period at a time and lets any check that started come to its end, so that a
        // wrongly sent one would be in the log and in the spy before the comparisons below.
        for (int i = 0; i < 4; ++i) {
            m_scheduler.advance(Admin_Page::kRetryMs);
            QTRY_VERIFY_WITH_TIMEOUT(!page->isChecking(), kAnswerTimeoutMs);
        }
        QCOMPARE(m_world->server().requestsTo(kCheckPath).size(), covered);
        QVERIFY(finished.isEmpty());

        // Back on the hub: it checks again.
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QTRY_VERIFY(page->isVisible());
        // The clock is not advanced after the pop, so this check comes from the hub being shown
        // again and not from a retry timer.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kAnswerTimeoutMs);
        QVERIFY(m_world->server().requestsTo(kCheckPath).size() > covered);
    }

    void sessionsTheServerDoesNotKnow_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("seasonCode");
        QTest::addColumn<QString>("sent");
        // An unset season code still sends the field, with the text "null" as its value.
        QTest::newRow("never set") << false << QString() << "null";
        QTest::newRow("unknown code") << true << "24-25" << "24-25";
    }

    void sessionsTheServerDoesNotKnow()
    {
        QFETCH(bool, set);
        QFETCH(QString, seasonCode);
        QFETCH(QString, sent);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_store = std::make_shared<RecordingStore>();
        services().setSecureStore(m_store);
        // Sets no code at all for the first row, which is different from an empty string.
        session().seasonCode = set ? std::optional<QString>(seasonCode) : std::nullopt;

        auto* page = m_world->show(new Admin_Page(&m_scheduler));
        QVERIFY(waitForCheck(page));
        const QList<RecordedRequest> requests = m_world->server().requestsTo(kCheckPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().formValue(QStringLiteral("code")), sent);
        // The server answers "False" for a session it does not know.
        QCOMPARE(shownMessage(page), kRefused);
        QVERIFY(!page->sessionAccepted());
        // The server's own refusal must lead to the same nine writes as the planted ones in
        // sessionCheck.
        QCOMPARE(m_store->writes, kRefusalWrites);
        QCOMPARE(flags(), (Flags{false, false, false, false, false}));
    }

    void refusalThatCannotBeStoredRetries()
    {
        Admin_Page* page = nullptr;
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_store = std::make_shared<RecordingStore>();
        m_store->setFailWrites(true);
        services().setSecureStore(m_store);
        // Good for one request only, so the retry gets the server's own answer, which accepts this
        // staff session.
        m_world->server().setFault(kCheckPath, Fault{.status = 200, .body = QByteArrayLiteral("\"False\""), .times = 1});

        page = m_world->show(new Admin_Page(&m_scheduler));
        QVERIFY(waitForCheck(page));
        // The refusal is told to the user even though it could not be stored.
        QCOMPARE(shownMessage(page), kRefused);
        // The first refused write ends the attempt; the check runs again.
        QCOMPARE(m_store->writes.size(), 1);
        // The session keeps its staff flag when the writes break off, so memory does not run ahead
        // of the store.
        QCOMPARE(flags(), (Flags{false, false, false, true, false}));
        // Here a retry follows a clear answer from the server: the reason is the failed write, not
        // the connection.
        QCOMPARE(m_scheduler.pendingCount(), 1);

        m_store->setFailWrites(false);
        m_scheduler.advance(Admin_Page::kRetryMs);
        QVERIFY(waitForCheck(page));
        QVERIFY(page->sessionAccepted());
        QCOMPARE(shownMessage(page), kAccepted);
    }

    void sectionsByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("items");
        // The owner's list is the admin's with the branches block in front.
        QTest::newRow("owner") << "owner" << kBranches + kPayments + kTeaching + kAppManager + kRecords + kSchool;
        QTest::newRow("admin") << "admin" << kPayments + kTeaching + kAppManager + kRecords + kSchool;
        QTest::newRow("teacher") << "staff" << kTeaching;
        // With no app manager block for this role, the records buttons come straight after those
        // of the payments.
        QTest::newRow("employee") << "employee" << kPayments + kRecords;
        // A student session is accepted by the server but has no staff role.
        QTest::newRow("none") << "student" << QStringList();
    }

    void sectionsByRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, items);
        Admin_Page* page = openHub(role);
        QVERIFY2(page, qPrintable(m_world->error));
        // The sections must not merely be hidden while the check runs: their widgets do not exist
        // yet.
        QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("adminSectionHeading")).size(), 0);
        QCOMPARE(page->findChildren<AppButton*>(QStringLiteral("adminHubButton")).size(), 0);
        QVERIFY(waitForCheck(page));
        QVERIFY(page->sessionAccepted());
        QCOMPARE(sectionItems(page), items);
        QVERIFY(page->findChild<QToolButton*>(QStringLiteral("adminNotificationsAction"))->isEnabled());
        QVERIFY(page->findChild<QToolButton*>(QStringLiteral("adminDashboardAction"))->isEnabled());
        for (auto* button : page->findChildren<AppButton*>(QStringLiteral("adminHubButton")))
            QVERIFY2(button->isEnabled(), qPrintable(button->text()));
    }

    void rowsShareTheWidth()
    {
        // Only an owner sees the branches button, which is the example of a row of one below.
        Admin_Page* page = openHub(QStringLiteral("owner"));
        QVERIFY2(page, qPrintable(m_world->error));
        QVERIFY(waitForCheck(page));
        QVERIFY(page->sessionAccepted());
        auto* column = page->findChild<QWidget*>(QStringLiteral("adminSectionsColumn"));
        QVERIFY(column);
        QWidget* branches = hubButton(page, QStringLiteral("StaffBranchPage"));
        // A row of one: the whole width.
        QTRY_COMPARE(branches->width(), column->width());

        // A row of two: equal halves.
        QWidget* pay = hubButton(page, QStringLiteral("PayDashboard"));
        QWidget* manage = hubButton(page, QStringLiteral("PayManage"));
        QCOMPARE(pay->parentWidget(), manage->parentWidget());
        QCOMPARE(pay->parentWidget()->objectName(), QStringLiteral("adminHubRow"));
        // An odd width cannot be halved evenly, so the two may differ by one pixel.
        QVERIFY(qAbs(pay->width() - manage->width()) <= 1);
        // Leaves room for the gap between the two: in a column 400 wide they must fill more than
        // 360 together.
        QVERIFY(pay->width() + manage->width() > column->width() * 9 / 10);
        // The y values can be compared because both buttons have the same parent, as checked
        // above.
        QCOMPARE(pay->y(), manage->y());
        // Alone: its natural width, centred.
        auto* ads = hubButton(page, QStringLiteral("Ads_Manage"));
        QCOMPARE(ads->parentWidget()->objectName(), QStringLiteral("adminHubAlone"));
        QCOMPARE(ads->width(), ads->sizeHint().width());
        // Two pixels allow for rounding: a button 200 wide at x = 100 in a column of 400 has its
        // QRect centre at 199, against 200 for the column.
        QVERIFY(qAbs(ads->geometry().center().x() - column->width() / 2) <= 2);
        // Each heading carries the number sign.
        for (QWidget* heading : page->findChildren<QWidget*>(QStringLiteral("adminSectionHeading"))) {
            auto* sign = heading->findChild<QLabel*>(QStringLiteral("adminSectionIcon"));
            QVERIFY(sign && !sign->pixmap().isNull());
            QVERIFY(heading->findChild<QWidget*>(QStringLiteral("adminSectionDivider")));
        }
    }

    void buttonsOpenTheirScreens()
    {
        Admin_Page* page = openHub(QStringLiteral("owner"));
        QVERIFY2(page, qPrintable(m_world->error));
        // Filled by the factory through a reference when the screen is opened, so it shows what
        // the hub passed along.
        QVariantMap payArguments;
        registerScreen(QStringLiteral("PayManage"), [&payArguments](const QVariantMap& arguments) {
            payArguments = arguments;
            auto* screen = new QWidget;
            screen->setObjectName(QStringLiteral("payManageScreen"));
            return screen;
        });
        registerScreen(QStringLiteral("Student_Manage"), [](const QVariantMap&) {
            auto* screen = new QWidget;
            screen->setObjectName(QStringLiteral("studentManageScreen"));
            return screen;
        });
        screens::unregisterScreen(QStringLiteral("Users_Show"));
        QVERIFY(waitForCheck(page));
        QVERIFY(page->sessionAccepted());
        Navigator* navigator = m_world->navigator;

        tapButton(page, QStringLiteral("PayManage"));
        navigator->finishTransition();
        // The hub and the opened screen. Each screen is popped again before the next tap, because
        // the buttons are on the hub.
        QCOMPARE(navigator->depth(), 2);
        QCOMPARE(navigator->topPage()->objectName(), QStringLiteral("payManageScreen"));
        QCOMPARE(payArguments, (QVariantMap{{QStringLiteral("singleStudent"), false}}));
        QVERIFY(navigator->pop());
        navigator->finishTransition();

        tapButton(page, QStringLiteral("Student_Manage"));
        navigator->finishTransition();
        QCOMPARE(navigator->topPage()->objectName(), QStringLiteral("studentManageScreen"));
        QVERIFY(navigator->pop());
        navigator->finishTransition();

        tapButton(page, QStringLiteral("Users_Show"));
        navigator->finishTransition();
        QWidget* placeholder = navigator->topPage();
        QCOMPARE(placeholder->objectName(), QStringLiteral("adminPlaceholderPage"));
        QCOMPARE(placeholder->property("screenName").toString(), QStringLiteral("Users_Show"));
        QCOMPARE(static_cast<PageFrame*>(placeholder)->title(), QStringLiteral("عرض المستخدمين"));
        auto* state = placeholder->findChild<StateView*>(QStringLiteral("adminPlaceholderState"));
        QVERIFY(state && state->isVisible());
        QCOMPARE(state->state(), StateView::Empty);
        QVERIFY(navigator->pop());
        navigator->finishTransition();
        // The very same hub instance is on top again, not a new one.
        QCOMPARE(navigator->topPage(), page);
    }

    void appBarActionsOpenTheirScreens()
    {
        Admin_Page* page = openHub(QStringLiteral("staff"));
        QVERIFY2(page, qPrintable(m_world->error));
        registerScreen(QStringLiteral("Admin_Notifications"), [](const QVariantMap&) {
            auto* screen = new QWidget;
            screen->setObjectName(QStringLiteral("adminNotificationsScreen"));
            return screen;
        });
        // Leaves one action with a registered screen and the other without, so the test covers
        // both ways of opening.
        screens::unregisterScreen(QStringLiteral("Dashboard"));
        auto* notifications = page->findChild<QToolButton*>(QStringLiteral("adminNotificationsAction"));
        auto* dashboard = page->findChild<QToolButton*>(QStringLiteral("adminDashboardAction"));
        Navigator* navigator = m_world->navigator;

        // Disabled while waiting: a tap opens nothing.
        hometest::tap(dashboard);
        // Only the hub itself is on the navigator.
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(waitForCheck(page));
        QVERIFY(page->sessionAccepted());

        hometest::tap(notifications);
        navigator->finishTransition();
        QCOMPARE(navigator->topPage()->objectName(), QStringLiteral("adminNotificationsScreen"));
        QVERIFY(navigator->pop());
        navigator->finishTransition();

        hometest::tap(dashboard);
        navigator->finishTransition();
        QCOMPARE(navigator->topPage()->objectName(), QStringLiteral("adminPlaceholderPage"));
        QCOMPARE(navigator->topPage()->property("screenName").toString(), QStringLiteral("Dashboard"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("مدير التطبيق"));
    }
};

} // namespace adminhub_test

// The folder's files share unity batches: the class stays in its namespace.
using adminhub_test::TestAdminHub;
VELMORA_TEST_MAIN(TestAdminHub)

#include "tst_adminhub.moc"
