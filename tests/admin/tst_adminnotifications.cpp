// The administration notification screen against the local school server:
// "حذف الكل" by account kind and its sheet, each tab page taking and closing
// its own provider, a tapped row shown again as a local notification, the
// title's total following the tab in view, and the custom push with every
// kind of answer.

#include "AdminTestSupport.h"

#include "../startup/StartupFakes.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdminSheet.h"
#include "Admin/Notifi_See.h"
#include "Admin/Notifications.h"
#include "Admin/SendCustomeNotifi.h"
#include "NotificationController.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Admin_Notifications_Provider_NotSee.h"
#include "Providers/Admin_Notifications_Provider_Other.h"
#include "Providers/Admin_Notifications_Provider_See.h"
#include "Services/Data/AppSettings.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "Widget/LottieWidget.h"
#include "Widget/TabPages.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

#include <memory>

namespace adminnotifications_test {

using admintest::plain;
using admintest::shownMessage;

// Both the rows of a tab and the totals are read from this one path; the query's type tells them
// apart (studentView, studentNot, all, or total). Counting requests to it alone therefore mixes
// list reads with the totals read.
const QString kListPath = QStringLiteral("API/Admin_kw/Notification/Notification.php");
const QString kDeleteAllPath = QStringLiteral("API/Admin_kw/Notification/Notification_Delete_all");
const QString kPushPath = QStringLiteral("API/Notification/Notification");
const QString kPicture = QStringLiteral("https://example.invalid/uploads/News/news-1.jpg");
// Besides being the text on screen, this is the success marker of pushAnswers: a data row expects
// sendFinished(true) exactly when its message equals this string.
const QString kSent = QStringLiteral("تم ألارسال بنجاح");
const QString kFailed = QStringLiteral("فشل");
// Upper limit for waits that depend on the local server. It must stay well above the 1500 passed
// to admintest::slow in showsProgressWhileSending, or that test would give up before the answer
// arrives.
constexpr int kTimeoutMs = 20000;

// A notification row; type "student" rows fall in the seen or not-seen tab
// by their view state, any other type in the third tab.
Json notice(const QString& id, const QString& user, const QString& withImg, const QString& viewState,
            const QString& type = QStringLiteral("student"))
{
    // Every value is a string, the id and user included, which lets tests use ids such as "x" or
    // users such as "abc". "data" holds the picture address even when with_img is "false", so a
    // test can tell whether the picture is chosen by the flag or by the mere presence of an
    // address.
    return {{"id", json::toStd(id)},
            {"title", "عنوان " + json::toStd(id)},
            {"body", "نص " + json::toStd(id)},
            {"data", json::toStd(kPicture)},
            {"payload", "news"},
            {"type", json::toStd(type)},
            {"user", json::toStd(user)},
            {"with_img", json::toStd(withImg)},
            {"view_state", json::toStd(viewState)},
            {"date", "2025-12-10 09:00:00"},
            {"name", "طالب"},
            {"username", "student" + json::toStd(user)},
            {"image1", "null"},
            {"noti", "0"}};
}

// Gives the tab index in which a row is expected. The type is tested first, so an "all" row goes
// to tab 2 whatever its view state. For student rows the comparison is case-sensitive: "True"
// gives 0, and anything else, "true" included, gives 1.
int tabOf(const Json& row)
{
    if (json::field(row, "type") != QLatin1String("student"))
        return 2;
    return json::field(row, "view_state") == QLatin1String("True") ? 0 : 1;
}

// Null when the page in view is not a notification list or there is none yet. waitForList relies
// on that null as "not ready"; the tests dereference the result directly, so they must have waited
// first.
admin::NotificationTabList* listOf(admin::Notifications* page)
{
    return qobject_cast<admin::NotificationTabList*>(page->currentPage());
}

QList<QWidget*> cards(admin::Notifications* page)
{
    return admintest::cards(page, QStringLiteral("notificationCard"));
}

// Null while no card with this id is on screen, so the result can be polled in a QTRY_VERIFY
// before it is pressed.
QWidget* tileOf(admin::Notifications* page, const QString& id)
{
    QWidget* card = admintest::cardOf(page, QStringLiteral("notificationCard"), "notificationId", id);
    return card ? card->findChild<QWidget*>(QStringLiteral("notificationTile")) : nullptr;
}

QString title(admin::Notifications* page)
{
    return plain(page->frame()->title());
}

// Builds the full expected title from a total given as text: "2" gives "الاشعارات : 2".
QString totalTitle(const QString& total)
{
    return QStringLiteral("الاشعارات : ") + total;
}

// The server's misbehaviour for one push (a type of its own: other tests of
// the folder declare Fault itself).
struct PushFault {
    Fault fault;
};

} // namespace adminnotifications_test

// The macro specialises a Qt template, so it has to stand at global scope, which is why the
// namespace is closed and opened again around it. It must also come before the test class, whose
// addColumn and QFETCH calls carry PushFault inside a QVariant.
Q_DECLARE_METATYPE(adminnotifications_test::PushFault)

namespace adminnotifications_test {

class TestAdminNotifications : public QObject {
    Q_OBJECT

private:
    // The server, window and navigator of one test. Null until makeWorld runs and again after
    // cleanup, so each test has to call makeWorld before any other helper.
    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(), so the screen under test records into the same object whose "shown"
    // list the tests read.
    std::shared_ptr<FakeNotificationService> m_notifications;

    // Sets up one test from nothing. The cache is cleared because a list shows its cached page
    // before the server answers; rows kept from an earlier test would otherwise appear first.
    // Callers check m_world->ready themselves, since a QVERIFY in here would only leave this
    // helper and not the test.
    void makeWorld(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        CacheHelper().clearStorage();
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
    }

    // A reference into the server's live data, not a copy. Assigning to it before openScreen
    // decides what the first read returns, and reading it after a request shows what the server
    // did to its rows. It needs a world to exist.
    Json& rows() { return m_world->server().data().value("admin_notifications"); }

    // The screen over a first page, its first tab's list in.
    admin::Notifications* openScreen()
    {
        // The wait sits in a void helper of its own because the QTRY macros contain a bare return,
        // which would not compile in a function that returns a page.
        auto* page = admintest::pushOver(*m_world, new admin::Notifications);
        waitForList(page);
        return page;
    }

    void waitForList(admin::Notifications* page)
    {
        // Waits until a list exists and has stopped loading. It says nothing about how many cards
        // there are, so tests wait for their cards separately. On a timeout the macro marks the
        // test as failed but returns only from this helper; the caller carries on.
        QTRY_VERIFY_WITH_TIMEOUT(listOf(page) && !listOf(page)->list()->isShowingLoading(), kTimeoutMs);
    }

    void tapTab(admin::Notifications* page, int index)
    {
        // Taps the middle of the tab's own rectangle, as a user would, instead of setting the
        // index. The index must be waited for before the list: until the page has changed, listOf
        // still returns the old tab's finished list and waitForList would pass at once.
        QTabBar* bar = page->tabBar();
        hometest::tap(bar, bar->tabRect(index).center());
        QTRY_COMPARE(page->currentIndex(), index);
        waitForList(page);
    }

    SendCustomeNotifi* openSendCustom()
    {
        return admintest::pushOver(*m_world, new SendCustomeNotifi);
    }

    // Fills the field and presses the button, then returns without waiting for an answer. Tests
    // that need the outcome create their QSignalSpy or set the server's fault before calling this.
    void send(SendCustomeNotifi* page, const QString& content)
    {
        page->contentField()->setText(content);
        page->sendButton()->click();
    }

private slots:
    // Qt Test runs this after every test function and every data row, also when one has failed.
    // The world goes first, so that the screens are torn down while the notification service is
    // still installed; only then is the service taken out of the platform and released.
    void cleanup()
    {
        m_world.reset();
        platform().setNotifications(nullptr);
        m_notifications.reset();
    }

    // ---- the screen

    void deleteAllByAccountKind_data()
    {
        // "role" is handed to the world as the account kind, and its value can differ from the
        // row's name: "teacher" runs as "staff" and "administrator" as "admin". Only owner and
        // admin get an enabled button.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("owner") << QStringLiteral("owner") << true;
        QTest::newRow("administrator") << QStringLiteral("admin") << true;
        QTest::newRow("teacher") << QStringLiteral("staff") << false;
        QTest::newRow("employee") << QStringLiteral("employee") << false;
    }

    void deleteAllByAccountKind()
    {
        QFETCH(QString, role);
        QFETCH(bool, enabled);
        makeWorld(role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        admin::Notifications* page = openScreen();
        AppButton* button = page->deleteAllButton();
        QCOMPARE(button->text(), QStringLiteral("حذف الكل"));
        QCOMPARE(button->isEnabled(), enabled);
        // The tap is made for the disabled button as well; the branch below then shows that it
        // opened no sheet and sent no request.
        hometest::tap(button);

        if (!enabled) {
            // Lets queued events run first, so that a sheet opened with a delay would be there to
            // be found by the check.
            QCoreApplication::processEvents();
            QVERIFY(AdminSheet::openSheets(page).isEmpty());
            QVERIFY(m_world->server().requestsTo(kDeleteAllPath).isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(AdminSheet::openSheets(page).size(), 1, kTimeoutMs);
        AdminSheet* sheet = AdminSheet::openSheets(page).first();
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(sheet->textLabel()->text(), QStringLiteral("سيتم حذف الكل !!"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));
        // Opening the sheet must not delete anything yet; the request may leave only after the
        // confirm button is pressed.
        QVERIFY(m_world->server().requestsTo(kDeleteAllPath).isEmpty());
        // The number of list reads before confirming. It is compared again after the deletion to
        // show that the screen did not reload.
        const int listReads = int(m_world->server().requestsTo(kListPath).size());

        sheet->confirmButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kDeleteAllPath).size(), qsizetype(1), kTimeoutMs);
        const RecordedRequest request = m_world->server().requestsTo(kDeleteAllPath).first();
        // The lists are compared in order, so the form must carry exactly these two keys with
        // delete_all ahead of code.
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("delete_all"), QStringLiteral("code")}));
        QCOMPARE(request.formValue(QStringLiteral("delete_all")), QStringLiteral("true"));
        QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // The sheet goes at once; nothing is read again.
        QTRY_VERIFY_WITH_TIMEOUT(AdminSheet::openSheets(page).isEmpty(), kTimeoutMs);
        // The server's rows are gone, yet the cards already loaded stay on screen because no new
        // read follows. Reloading after a deletion would break both checks below.
        QTRY_VERIFY_WITH_TIMEOUT(rows().empty(), kTimeoutMs);
        QCOMPARE(int(m_world->server().requestsTo(kListPath).size()), listReads);
        QVERIFY(!cards(page).isEmpty());
    }

    void eachTabStartsAndClosesItsOwnProvider()
    {
        makeWorld(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The providers come from ProviderList and not from the page, so these references stay
        // valid while tabs are made and destroyed, and can still be read after the screen has been
        // popped.
        auto& see = ProviderList::get<Admin_Notifications_Provider_See>();
        auto& notSee = ProviderList::get<Admin_Notifications_Provider_NotSee>();
        auto& other = ProviderList::get<Admin_Notifications_Provider_Other>();
        admin::Notifications* page = openScreen();

        QCOMPARE(page->tabTitles(), (QStringList{QStringLiteral("أشعارات  تم رؤيتها"),
                                                 QStringLiteral("أشعارات  لم يتم رؤيتها"),
                                                 QStringLiteral("أشعارات  أخرى")}));
        QCOMPARE(page->tabBar()->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page->tabBar()->tabText(i), page->tabTitles().at(i));

        // Only the first page is made, on its own provider.
        QVERIFY(qobject_cast<admin::Notifi_See*>(page->currentPage()));
        // Exactly one list exists at a time: a tab's page is created when the tab is shown. The
        // same count after the first tap shows that the page left behind was destroyed, not
        // hidden.
        QCOMPARE(page->findChildren<admin::NotificationTabList*>().size(), 1);
        // The cast to the base class gives both sides the same pointer type, so the comparison is
        // about identity: the list must use this very provider, not an equal one.
        QCOMPARE(listOf(page)->provider(), static_cast<PagedListProvider*>(&see));
        QVERIFY(see.isLoadMoreAttached());
        QCOMPARE(see.controller(), listOf(page)->list()->controller());
        QVERIFY(!notSee.isLoadMoreAttached());
        QVERIFY(!other.isLoadMoreAttached());
        // The rows and the totals are separate requests whose order of arrival is not fixed.
        // Sorting makes the comparison stable, with "studentView" ahead of "total".
        QStringList asked = hometest::queriesTo(m_world->server(), kListPath);
        asked.sort();
        QCOMPARE(asked, (QStringList{QStringLiteral("code=25-26&type=studentView&_page=0&_limit=20"),
                                     QStringLiteral("code=25-26&type=total")}));

        tapTab(page, 1);
        QVERIFY(qobject_cast<admin::Notifi_NotSee*>(page->currentPage()));
        QCOMPARE(page->findChildren<admin::NotificationTabList*>().size(), 1);
        // The seen list went and closed its provider.
        QVERIFY(!see.isLoadMoreAttached());
        // Closing does more than detach the scroll handling: the page number returns to 0 and the
        // first-load flag is set again, so the next visit starts like a first one.
        QCOMPARE(see.page(), 0);
        QVERIFY(see.isFirstLoadRunning());
        QVERIFY(notSee.isLoadMoreAttached());
        // The last query can be read without a further wait because tapTab has waited for the load
        // to end, and the cleared cache holds no page for a tab visited for the first time.
        QCOMPARE(hometest::queriesTo(m_world->server(), kListPath).last(),
                 QStringLiteral("code=25-26&type=studentNot&_page=0&_limit=20"));

        tapTab(page, 2);
        QVERIFY(qobject_cast<admin::Notifi_Other*>(page->currentPage()));
        QVERIFY(!notSee.isLoadMoreAttached());
        QVERIFY(other.isLoadMoreAttached());
        QCOMPARE(hometest::queriesTo(m_world->server(), kListPath).last(),
                 QStringLiteral("code=25-26&type=all&_page=0&_limit=20"));

        // Coming back starts the seen list again from page 0.
        const int seenReads = int(hometest::queriesTo(m_world->server(), kListPath)
                                      .count(QStringLiteral("code=25-26&type=studentView&_page=0&_limit=20")));
        // The count of seen-list reads has to be taken before this tap. On a return visit the
        // cached page can end the loading state before the new request reaches the server, so the
        // increase by one is waited for below instead of being compared at once.
        tapTab(page, 0);
        QVERIFY(!other.isLoadMoreAttached());
        QVERIFY(see.isLoadMoreAttached());
        // The cached page shows first; the page is asked for again all the same.
        QTRY_COMPARE_WITH_TIMEOUT(int(hometest::queriesTo(m_world->server(), kListPath)
                                          .count(QStringLiteral("code=25-26&type=studentView&_page=0&_limit=20"))),
                                  seenReads + 1, kTimeoutMs);

        // Leaving the screen closes the page in view.
        QVERIFY(m_world->navigator->pop());
        // pop() leaves a transition running, and the page is closed only once that is over. After
        // this the page pointer must not be used, so the remaining checks look at the provider
        // alone.
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!see.isLoadMoreAttached());
        QCOMPARE(see.page(), 0);
    }

    void emptyTabsShowTheirText_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("text");
        QTest::newRow("seen") << 0 << QStringLiteral("لا توجد اشعارات - تم رؤيتها");
        QTest::newRow("not seen") << 1 << QStringLiteral("لا توجد اشعارات - لم يتم رؤيتها");
        QTest::newRow("other") << 2 << QStringLiteral("لا توجد اشعارات أخرى");
    }

    void emptyTabsShowTheirText()
    {
        QFETCH(int, tab);
        QFETCH(QString, text);
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Emptied before the screen opens, so that the first read already finds no rows. An empty
        // array is used so that the data stays a list.
        rows() = Json::array();
        admin::Notifications* page = openScreen();
        // openScreen has already loaded tab 0, so only the other two need a tap.
        if (tab != 0)
            tapTab(page, tab);
        AdminListScaffold* list = listOf(page)->list();
        // The label may not exist yet when loading ends, so its pointer is tested before its
        // visibility on each try.
        QTRY_VERIFY_WITH_TIMEOUT(list->emptyLabel() && list->emptyLabel()->isVisible(), kTimeoutMs);
        QCOMPARE(list->emptyLabel()->text(), text);
        QVERIFY(cards(page).isEmpty());
    }

    void cardsShowEveryValueAsText()
    {
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        Json row = notice(QStringLiteral("700"), QStringLiteral("15"), QStringLiteral("false"), QStringLiteral("True"));
        // Two keys are removed altogether, which differs from an empty or "null" value in the row.
        // The state and the name must then still be shown, as the word "null".
        row.erase("noti");
        row.erase("name");
        rows() = Json::array({row});
        admin::Notifications* page = openScreen();
        QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 1, kTimeoutMs);
        QWidget* card = cards(page).first();
        auto textOf = [card](const char* name) {
            auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
            return label ? plain(label->text()) : QStringLiteral("<none>");
        };
        QCOMPARE(textOf("notificationTitle"), QStringLiteral("عنوان 700"));
        QCOMPARE(textOf("notificationBody"), QStringLiteral("نص 700"));
        QVERIFY(!textOf("notificationAge").isEmpty());
        QCOMPARE(textOf("notificationViewState"), QStringLiteral("True : حاله الرؤيه "));
        // Absent values read "null".
        QCOMPARE(textOf("notificationState"), QStringLiteral("null : حاله الاشعار "));
        QCOMPARE(textOf("notificationUsername"), QStringLiteral("student15"));
        QCOMPARE(textOf("notificationName"), QStringLiteral("null"));
        QCOMPARE(textOf("notificationKinds"), QStringLiteral("نوع الاشعار : student/النافذه المطلوبه : news"));
        QVERIFY(card->findChild<QLabel*>(QStringLiteral("notificationVerified")));
    }

    // The expected values follow three rules. The channel is social when with_img is "true",
    // otherwise student. The group is the channel, with the row's raw user text added only for
    // seen rows: "social15" for a seen picture row, plain "social" for an unseen one. The user id
    // is the number in that text, or 0 if it is none, so a seen row of user "abc" has group
    // "studentabc" but id 0.
    void tappedRowIsShownAgain_data()
    {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("picture");

        const QString yes = QStringLiteral("true");
        const QString no = QStringLiteral("false");
        const QString seen = QStringLiteral("True");
        const QString notSeen = QStringLiteral("False");
        const QString social = QStringLiteral("social");
        const QString student = QStringLiteral("student");
        QTest::newRow("seen, user 15, picture")
            << notice(QStringLiteral("501"), QStringLiteral("15"), yes, seen) << QStringLiteral("social15") << 15
            << social << kPicture;
        QTest::newRow("seen, user 15, no picture despite an address")
            << notice(QStringLiteral("502"), QStringLiteral("15"), no, seen) << QStringLiteral("student15") << 15
            << student << QString();
        QTest::newRow("not seen, user 15") << notice(QStringLiteral("503"), QStringLiteral("15"), no, notSeen)
                                           << student << 15 << student << QString();
        QTest::newRow("not seen, picture") << notice(QStringLiteral("504"), QStringLiteral("15"), yes, notSeen)
                                           << social << 15 << social << kPicture;
        QTest::newRow("seen, user abc") << notice(QStringLiteral("505"), QStringLiteral("abc"), no, seen)
                                        << QStringLiteral("studentabc") << 0 << student << QString();
        QTest::newRow("other, user abc")
            << notice(QStringLiteral("506"), QStringLiteral("abc"), no, notSeen, QStringLiteral("all")) << student
            << 0 << student << QString();
    }

    void tappedRowIsShownAgain()
    {
        QFETCH(Json, row);
        QFETCH(QString, group);
        QFETCH(int, userId);
        QFETCH(QString, channel);
        QFETCH(QString, picture);
        makeWorld(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        rows() = Json::array({row});
        admin::Notifications* page = openScreen();
        // The row itself decides which tab must be opened, so a data row needs no tab column.
        if (tabOf(row) != 0)
            tapTab(page, tabOf(row));
        const QString id = json::field(row, "id");
        QTRY_VERIFY_WITH_TIMEOUT(tileOf(page, id), kTimeoutMs);
        admintest::press(tileOf(page, id));

        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), qsizetype(1), kTimeoutMs);
        // A reference into the fake's list, taken only after the wait has found exactly one entry.
        const NotificationContent& shown = m_notifications->shown.first();
        QCOMPARE(shown.id, id.toInt());
        QCOMPARE(shown.title, json::field(row, "title"));
        QCOMPARE(shown.body, json::field(row, "body"));
        QCOMPARE(shown.groupKey, group);
        QCOMPARE(shown.channelKey, channel);
        QCOMPARE(shown.bigPicture, picture);
        QCOMPARE(shown.bigPictureLayout, !picture.isEmpty());
        // The colour is worked out from the parsed id, not from the raw user text, so both "abc"
        // rows must get the colour of user 0.
        QCOMPARE(shown.color, NotificationController::_getStudentColor(userId));
        // "screen" is the row's payload field and "data" its address. The address is passed on
        // even when no big picture is shown, as for row 502. The user id travels as text after
        // parsing, so "abc" arrives as "0".
        QCOMPARE(shown.payload,
                 (NotificationPayload{{QStringLiteral("screen"), QStringLiteral("news")},
                                      {QStringLiteral("type"), json::field(row, "type")},
                                      {QStringLiteral("data"), kPicture},
                                      {QStringLiteral("userId"), QString::number(userId)}}));
    }

    // "x" cannot be turned into the whole number a local notification needs as its id. Pressing a
    // valid row afterwards gives the test something to wait for: once 507 is in, a notification
    // for the first press would have been recorded ahead of it.
    void rowWithoutANumberIdShowsNothing()
    {
        makeWorld(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const QString seen = QStringLiteral("True");
        rows() = Json::array({notice(QStringLiteral("x"), QStringLiteral("15"), QStringLiteral("true"), seen),
                              notice(QStringLiteral("507"), QStringLiteral("15"), QStringLiteral("true"), seen)});
        admin::Notifications* page = openScreen();
        QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 2, kTimeoutMs);
        admintest::press(tileOf(page, QStringLiteral("x")));
        // A tap on the next row is shown; the first one never is.
        admintest::press(tileOf(page, QStringLiteral("507")));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), qsizetype(1), kTimeoutMs);
        QCOMPARE(m_notifications->shown.first().id, 507);
        // One more round of events before counting again, so that a late second notification would
        // still be noticed.
        QCoreApplication::processEvents();
        QCOMPARE(m_notifications->shown.size(), qsizetype(1));
    }

    void titleFollowsTheTabShown()
    {
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Two seen, three not seen and one other, so that every tab has its own total.
        const QString seen = QStringLiteral("True");
        const QString notSeen = QStringLiteral("False");
        const QString no = QStringLiteral("false");
        rows() = Json::array({notice(QStringLiteral("601"), QStringLiteral("15"), no, seen),
                              notice(QStringLiteral("602"), QStringLiteral("15"), no, seen),
                              notice(QStringLiteral("603"), QStringLiteral("15"), no, notSeen),
                              notice(QStringLiteral("604"), QStringLiteral("15"), no, notSeen),
                              notice(QStringLiteral("605"), QStringLiteral("15"), no, notSeen),
                              notice(QStringLiteral("606"), QStringLiteral("0"), no, notSeen, QStringLiteral("all"))});
        // Indexed by tab: rows 601 and 602 are seen, 603 to 605 are not seen, and 606 is of type
        // "all". All three differ, so a title left over from another tab cannot match by chance.
        const int totals[3] = {2, 3, 1};
        auto& provider = ProviderList::get<Admin_Notifications_Provider>();

        admin::Notifications* page = openScreen();
        // The first tab's total once the totals are in.
        QTRY_COMPARE_WITH_TIMEOUT(title(page), totalTitle(QString::number(totals[0])), kTimeoutMs);
        // The provider's current total must agree with the title, since it is the total of the tab
        // in view and not the sum of 6.
        QCOMPARE(provider.currentTotal(), QString::number(totals[0]));

        // A tap.
        tapTab(page, 1);
        // No waiting here or after the swipes: all totals came with the first load, so the title
        // has to be right as soon as the index has changed.
        QCOMPARE(title(page), totalTitle(QString::number(totals[1])));

        // A swipe towards the next tab (rightwards on an Arabic page), then back.
        hometest::swipe(page->pages(), false);
        QTRY_COMPARE_WITH_TIMEOUT(page->currentIndex(), 2, kTimeoutMs);
        QCOMPARE(page->tabBar()->currentIndex(), 2);
        QCOMPARE(title(page), totalTitle(QString::number(totals[2])));
        // Lets the third tab finish loading before the swipe back takes its page away.
        waitForList(page);
        hometest::swipe(page->pages(), true);
        QTRY_COMPARE_WITH_TIMEOUT(page->currentIndex(), 1, kTimeoutMs);
        QCOMPARE(page->tabBar()->currentIndex(), 1);
        QCOMPARE(title(page), totalTitle(QString::number(totals[1])));
    }

    void plusButtonOpensTheCustomPush()
    {
        makeWorld(QStringLiteral("employee"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        admin::Notifications* page = openScreen();
        const int depth = m_world->navigator->depth();
        hometest::tap(page->addButton());
        QTRY_COMPARE(m_world->navigator->depth(), depth + 1);
        // The transition is completed before the new page is looked up. It is searched for from
        // the window because the screen created it and the test holds no pointer to it.
        m_world->navigator->finishTransition();
        auto* push = m_world->window->findChild<SendCustomeNotifi*>();
        QVERIFY(push);
        QCOMPARE(push->frame()->title(), QStringLiteral("أرسال أشعار مخصص لكل الطلاب"));
    }

    void seenListColoursTellTheState()
    {
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The server keeps unseen rows out of the seen list; an answer that
        // mixes them shows both colours.
        const Json list = Json::array({notice(QStringLiteral("801"), QStringLiteral("15"), QStringLiteral("false"),
                                              QStringLiteral("True")),
                                       notice(QStringLiteral("802"), QStringLiteral("15"), QStringLiteral("false"),
                                              QStringLiteral("False"))});
        // A fault is used here to supply a fixed but well-formed answer with status 200. It is set
        // for the path and not for one query type, and the totals are read from the same path, so
        // this test does not look at the title.
        Fault rowsAnswer;
        rowsAnswer.status = 200;
        rowsAnswer.body = json::dump(list);
        m_world->server().setFault(kListPath, rowsAnswer);
        admin::Notifications* page = openScreen();
        QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 2, kTimeoutMs);
        auto fillOf = [page](const QString& id) {
            QWidget* card = admintest::cardOf(page, QStringLiteral("notificationCard"), "notificationId", id);
            // A blank spot near the foot of the card.
            return card->grab().toImage().pixelColor(card->width() / 2, card->height() - 8);
        };
        QCOMPARE(fillOf(QStringLiteral("801")), QColor(Qt::white));
        // Mixing gives red 0.7 × 255 + 0.3 × 68 = 198.9, green 0.7 × 255 + 0.3 × 138 = 219.9 and
        // blue 255. The tolerance of 2 absorbs rounding in red and green; blue is full in both
        // colours and must match exactly.
        const QColor tinted = fillOf(QStringLiteral("802"));
        // The accent blue (0x448AFF) at 30 % over white.
        QVERIFY2(qAbs(tinted.red() - 198) <= 2 && qAbs(tinted.green() - 220) <= 2 && tinted.blue() == 255,
                 qPrintable(tinted.name()));
    }

    // ---- the custom push

    void customPushScreen()
    {
        makeWorld(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SendCustomeNotifi* page = openSendCustom();
        QCOMPARE(page->explanationLabel()->text(),
                 QStringLiteral(" يتم الارسال الاشعار حسب رمز ألجهاز المخزن اثناء عملية تسجيل الدخول"));
        QCOMPARE(page->contentField()->lineEdit()->placeholderText(), QStringLiteral("محتوى الاشعار"));
        QCOMPARE(page->sendButton()->text(), QStringLiteral("أرسال ألأن"));
        QVERIFY(page->sendButton()->isVisible());
        QVERIFY(!page->sendingView()->isVisible());
    }

    void emptyContentSendsNothing()
    {
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SendCustomeNotifi* page = openSendCustom();
        // Created before the press, so that even a brief switch to sending and back would be
        // counted.
        QSignalSpy sending(page, &SendCustomeNotifi::sendingChanged);
        send(page, QString());
        QVERIFY(!page->isSending());
        QCOMPARE(sending.count(), 0);
        QVERIFY(!admintest::currentMessage(page).has_value());
        // The next press with a text is the first request the server sees.
        send(page, QStringLiteral("a"));
        // Had the empty press sent anything, that request would come first in this list and its
        // body would not be "a".
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kPushPath).size(), qsizetype(1), kTimeoutMs);
        QCOMPARE(m_world->server().requestsTo(kPushPath).first().formValue(QStringLiteral("body")),
                 QStringLiteral("a"));
    }

    void blanksAreSentWithTheEightKeys()
    {
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SendCustomeNotifi* page = openSendCustom();
        QSignalSpy finished(page, &SendCustomeNotifi::sendFinished);
        // Only an empty text is held back. A single space counts as content and must arrive
        // untrimmed, as the body check below shows.
        send(page, QStringLiteral(" "));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(shownMessage(page), kSent);

        const QList<RecordedRequest> requests = m_world->server().requestsTo(kPushPath);
        QCOMPARE(requests.size(), qsizetype(1));
        const RecordedRequest& request = requests.first();
        QCOMPARE(hometest::formKeys(request),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"),
                              QStringLiteral("user"), QStringLiteral("title"), QStringLiteral("with_img"),
                              QStringLiteral("fromUser"), QStringLiteral("code")}));
        QCOMPARE(request.formValue(QStringLiteral("data")), QStringLiteral("0"));
        QCOMPARE(request.formValue(QStringLiteral("type")), QStringLiteral("all"));
        QCOMPARE(request.formValue(QStringLiteral("body")), QStringLiteral(" "));
        QCOMPARE(request.formValue(QStringLiteral("user")), QStringLiteral("0"));
        // Compared with the setting instead of a literal, because the push takes the school's
        // display name as its title.
        QCOMPARE(request.formValue(QStringLiteral("title")), appSettings().schoolDisplayName);
        QCOMPARE(request.formValue(QStringLiteral("with_img")), QStringLiteral("false"));
        QCOMPARE(request.formValue(QStringLiteral("fromUser")), QStringLiteral("2"));
        QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // The text stays; a second press sends it again.
        QCOMPARE(page->contentField()->text(), QStringLiteral(" "));
        QVERIFY(!page->isSending());
        // The button is pressed directly instead of through send(), which would fill the field
        // again and hide a lost text.
        page->sendButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kPushPath).size(), qsizetype(2), kTimeoutMs);
        // No local notification for a push without a picture.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QVERIFY(m_notifications->shown.isEmpty());
    }

    void showsProgressWhileSending()
    {
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SendCustomeNotifi* page = openSendCustom();
        // The delayed answer keeps the request open long enough to inspect the sending state.
        m_world->server().setFault(kPushPath, admintest::slow(1500));
        send(page, QStringLiteral("اجتماع"));
        // The state must have changed by the time the click returns, so it is checked at once; the
        // visibility of the view is polled.
        QVERIFY(page->isSending());
        QTRY_VERIFY(page->sendingView()->isVisible());
        QVERIFY(!page->sendButton()->isVisible());
        auto* dots = page->sendingView()->findChild<LottieWidget*>(QStringLiteral("sendingDots"));
        QVERIFY(dots);
        QCOMPARE(dots->height(), 70);
        auto* text = page->sendingView()->findChild<QLabel*>(QStringLiteral("sendingText"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("جاري الارسال الى الكل...."));
        // A press in between sends nothing more.
        page->SendNotification();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSending(), kTimeoutMs);
        QTRY_VERIFY(page->sendButton()->isVisible());
        QCOMPARE(m_world->server().requestsTo(kPushPath).size(), qsizetype(1));
    }

    void pushAnswers_data()
    {
        QTest::addColumn<PushFault>("fault");
        QTest::addColumn<QString>("message");
        // Status 200 alone is not success; the body's status must be "ok" too, as the next row
        // shows.
        QTest::newRow("200, status ok") << PushFault{admintest::answer(R"({"status":"ok","message":"تم"})")} << kSent;
        QTest::newRow("200, an error body")
            << PushFault{admintest::answer(R"({"status":"error","message":"no"})")} << kFailed;
        // Taken with an answer nobody can read: it may have gone out.
        QTest::newRow("200, not JSON") << PushFault{admintest::notJson()} << net::unknownText(kPushPath, true);
        // The opposite case: the body claims success, but the HTTP status of 500 decides.
        QTest::newRow("500") << PushFault{admintest::answer(R"({"status":"ok"})", 500)} << kFailed;
        // Sent whole without an answer: it may have gone out.
        QTest::newRow("no connection") << PushFault{admintest::dropped()} << net::unknownText(net::apiAddress(kPushPath));
    }

    void pushAnswers()
    {
        QFETCH(PushFault, fault);
        QFETCH(QString, message);
        makeWorld(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        SendCustomeNotifi* page = openSendCustom();
        // The fault has to be in place before the press, as the request leaves with it.
        m_world->server().setFault(kPushPath, fault.fault);
        QSignalSpy finished(page, &SendCustomeNotifi::sendFinished);
        send(page, QStringLiteral("عطلة رسمية"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        // Only the confirmed answer reports true. The two uncertain outcomes report false like a
        // failure and differ from it only in their message.
        QCOMPARE(finished.first().first().toBool(), message == kSent);
        QCOMPARE(shownMessage(page), message);
        // Back to idle with the text kept.
        QVERIFY(!page->isSending());
        QTRY_VERIFY(page->sendButton()->isVisible());
        QCOMPARE(page->contentField()->text(), QStringLiteral("عطلة رسمية"));
        m_world->server().clearFaults();
    }
};

} // namespace adminnotifications_test

using adminnotifications_test::TestAdminNotifications;
// The macro takes the bare class name, which the using line above provides. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and must be complete
// at that point.
VELMORA_TEST_MAIN(TestAdminNotifications)

#include "tst_adminnotifications.moc"
