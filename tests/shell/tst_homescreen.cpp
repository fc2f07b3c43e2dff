// The main shell: rail or bottom bar by width, the page of each index, the
// app bar by page and by account, its buttons and badge, the floating
// buttons, the student menu and the student switch, and the exit guard.

#include "ShellTestSupport.h"
#include "TestSchoolServer.h"

#include "HomeScreen.h"
#include "MainMenu.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Navigator.h"
#include "Widget/CountBadge.h"
#include "Widget/NavigationButton.h"
#include "Widget/OverlayDialog.h"
#include "Widget/StudentFabMenu.h"
#include "Widget/appBarWidget.h"
#include "Widget/bottomNavigationBar.h"
#include "Widget/bottomNavigationRail.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Drives a MyApp window over a ShellFixture and checks what the shell shows and which hooks it
// calls. Qt Test runs init before each test or data row and cleanup after it, so state in the
// fixture never carries over. A test sets the account flags in session(), builds the window
// through makeApp (or by hand when it needs another hook), then changes pages through the
// fixture's provider or by clicks. Results are read from the widgets and from the records kept on
// the way: main pages made, count loads, quits and the names in m_pushed.
class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void railFromSixHundredBottomBarBelow();
    void selectingEachIndexShowsThatPage_data();
    void selectingEachIndexShowsThatPage();
    void onlyOneMainPageExists();
    void languageSwitchRebuildsTheMainPage();
    void appBarOnNarrowPages_data();
    void appBarOnNarrowPages();
    void appBarButtonsByAccount_data();
    void appBarButtonsByAccount();
    void bellBadgeShowsTheCount();
    void bellOpensTheListAndReloadsCountsAfterIt();
    void accountAndAdminButtonsPushTheirPages();
    void closingTheAccountPageShowsTheNewAccount();
    void contactButtonShowsTheContactPage();
    void contactTooltipFollowsTheLanguage();
    void studentMenuOnTheLibraryPage();
    void studentMenuButtonsForOneStoredStudent();
    void openingTheMenuDimsThePage();
    void switchingToSlotTwoReadsItsValues();
    void signedInStudentLoadsCounts();
    void signedInStudentMarksSchoolNotificationsSeen();
    void exitGuardAsksBeforeLeaving();
    void leavingAMainPageWithAChangedFormAsks();

private:
    // The window stays owned by m_app, so the returned pointer is good only until m_app is reset
    // or replaced. With mainPage left empty the fixture's context supplies the pages, which the
    // tests know as "main0" to "main6" and find logged in mainPagesMade.
    MyApp* makeApp(int width, int height = 700, std::function<QWidget*(int index, QWidget* parent)> mainPage = {});
    HomeScreen* shell() const;

    // The window is built on the context and the context by the fixture. Members are destroyed in
    // reverse order of declaration, so this order takes the window down first, as cleanup does.
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<ShellContext> m_context;
    std::unique_ptr<MyApp> m_app;
    // Names appended by the page hooks in the order they are called; the notifications entry
    // carries its type, as in "Notifications:school".
    QStringList m_pushed;
};

void TestHomeScreen::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    // The test object lives through all the tests, so names left by an earlier one would break the
    // comparisons with the whole list.
    m_pushed.clear();
}

void TestHomeScreen::cleanup()
{
    // The window goes first because it was given a reference to the context. Qt Test calls this
    // after a failed test too, so m_app or m_context may still be null here, which reset()
    // accepts.
    m_app.reset();
    m_context.reset();
    m_fixture.reset();
}

MyApp* TestHomeScreen::makeApp(int width, int height, std::function<QWidget*(int index, QWidget* parent)> mainPage)
{
    ShellHooks hooks;
    hooks.mainPage = std::move(mainPage);
    // Each page hook logs its call and returns a stub page named after itself, so a test can tell
    // which hook a button reached without building the real page.
    hooks.accountPage = [this] {
        m_pushed << QStringLiteral("Account");
        return new EmptyPage(QStringLiteral("Account"), true);
    };
    hooks.adminPage = [this] {
        m_pushed << QStringLiteral("Admin_Page");
        return new EmptyPage(QStringLiteral("Admin_Page"), true);
    };
    hooks.notificationsPage = [this](const QString& type) {
        m_pushed << QStringLiteral("Notifications:") + type;
        return new EmptyPage(QStringLiteral("Notifications"), true);
    };
    // Assigning here destroys the former context. A test that builds a second window must
    // therefore reset m_app first, or the old window would outlive the context it refers to.
    m_context = m_fixture->makeContext(std::move(hooks));
    m_app = std::make_unique<MyApp>(*m_context);
    m_app->resize(width, height);
    // QWidget::isVisible() is true only when the ancestors are shown too, so without this the
    // visibility checks in the tests would fail.
    m_app->show();
    return m_app.get();
}

HomeScreen* TestHomeScreen::shell() const
{
    // Searches the whole widget tree on each call and returns null when there is no HomeScreen, so
    // m_app must be set before this is called.
    return m_app->findChild<HomeScreen*>();
}

void TestHomeScreen::railFromSixHundredBottomBarBelow()
{
    makeApp(599);
    HomeScreen* home = shell();
    QVERIFY(home);
    // Page 2 hides the app bar in a narrow window, so the step to 600 has to bring back the app
    // bar as well as swap the bar for the rail.
    m_fixture->provider.onItemTapped(2);
    // Makes sure the window really got the width asked for; otherwise the checks below would not
    // be testing the last pixel before the switch.
    QCOMPARE(home->width(), 599);
    QVERIFY(!home->isWide());
    QVERIFY(home->navigationBar()->isVisible());
    QVERIFY(!home->navigationRail()->isVisible());
    QVERIFY(home->contactButton()->isVisible());
    QVERIFY(!home->appBar()->isVisible());  // page 2 when narrow

    m_app->resize(600, 700);
    QVERIFY(home->isWide());
    QVERIFY(!home->navigationBar()->isVisible());
    QVERIFY(home->navigationRail()->isVisible());
    QVERIFY(!home->contactButton()->isVisible());
    QVERIFY(home->appBar()->isVisible());
    // The rail must take over the page chosen while the bottom bar was in use.
    QCOMPARE(home->navigationRail()->selectedIndex(), 2);
}

void TestHomeScreen::selectingEachIndexShowsThatPage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("index");
    // Seven indexes at two widths make 14 rows; 500 and 900 lie on either side of the switch at
    // 600.
    for (int i = 0; i < 7; ++i) {
        QTest::addRow("bar %d", i) << 500 << i;
        QTest::addRow("rail %d", i) << 900 << i;
    }
}

void TestHomeScreen::selectingEachIndexShowsThatPage()
{
    QFETCH(int, width);
    QFETCH(int, index);
    makeApp(width);
    HomeScreen* home = shell();
    // The bar and the rail name their accessors differently but both hand out a NavigationButton,
    // so the steps after this serve both widths.
    NavigationButton* item = width < 600 ? home->navigationBar()->item(index) : home->navigationRail()->destination(index);
    QVERIFY(item && item->isVisible());
    QTest::mouseClick(item, Qt::LeftButton);
    QCOMPARE(m_fixture->provider.selectedIndex(), index);
    QCOMPARE(home->currentIndex(), index);
    QCOMPARE(emptyPageName(home->currentPage()), QStringLiteral("main%1").arg(index));
    QVERIFY(home->currentPage()->isVisible());
    // Only the last entry is compared because the shell already makes page 0 at the start; for
    // index 0 that first page satisfies the check.
    QCOMPARE(m_fixture->mainPagesMade.last(), index);
    if (width < 600)
        QCOMPARE(home->navigationBar()->selectedIndex(), index);
    else
        QCOMPARE(home->navigationRail()->selectedIndex(), index);
}

void TestHomeScreen::onlyOneMainPageExists()
{
    makeApp(900);
    HomeScreen* home = shell();
    QPointer<QWidget> first = home->currentPage();
    m_fixture->provider.onItemTapped(5);
    // The QPointer turns null when the old page is destroyed. QTRY keeps the event loop running,
    // so a deletion deferred to the loop counts as well.
    QTRY_VERIFY(first.isNull());
    // A rebuild for another reason keeps the page.
    QPointer<QWidget> activities = home->currentPage();
    m_fixture->provider.updateTheme(QStringLiteral("dark"));
    QCOMPARE(home->currentPage(), activities.data());
    // Page 0 from the start and page 5 from the tap: a third entry would mean the theme change had
    // built a page again.
    QCOMPARE(m_fixture->mainPagesMade, (QList<int>{0, 5}));
}

void TestHomeScreen::appBarOnNarrowPages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("shown");
    QTest::newRow("home") << 0 << true;
    QTest::newRow("library") << 1 << true;
    QTest::newRow("posts") << 2 << false;
    QTest::newRow("social media") << 3 << false;
    QTest::newRow("short videos") << 4 << false;
    QTest::newRow("activities") << 5 << true;
    QTest::newRow("top") << 6 << false;
}

void TestHomeScreen::appBarOnNarrowPages()
{
    QFETCH(int, index);
    QFETCH(bool, shown);
    makeApp(500);
    m_fixture->provider.onItemTapped(index);
    QCOMPARE(shell()->appBar()->isVisible(), shown);
    // At 700 the shell is wide, and there the app bar shows on each of the seven pages, even those
    // that hide it when narrow.
    m_app->resize(700, 700);
    QVERIFY(shell()->appBar()->isVisible());
}

void TestHomeScreen::appBarButtonsByAccount_data()
{
    QTest::addColumn<bool>("student");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<bool>("adminButton");
    QTest::addColumn<bool>("bell");
    QTest::newRow("guest") << false << false << false << false << false;
    QTest::newRow("student") << true << false << false << false << true;
    QTest::newRow("admin") << false << true << false << true << false;
    QTest::newRow("teacher") << false << false << true << true << false;
    // Staff flags win over the student flag: the admin button shows and the bell does not,
    // although loginState is true.
    QTest::newRow("staff with a student flag") << true << true << false << true << false;
}

void TestHomeScreen::appBarButtonsByAccount()
{
    QFETCH(bool, student);
    QFETCH(bool, admin);
    QFETCH(bool, teacher);
    QFETCH(bool, adminButton);
    QFETCH(bool, bell);
    // The flags are set before the window is built, so the first build of the app bar already sees
    // the account of this row.
    session().loginState = student;
    session().adminState = admin;
    session().staffState = teacher;
    makeApp(900);
    appBarWidget* bar = shell()->appBar();
    QCOMPARE(bar->adminButton()->isVisible(), adminButton);
    QCOMPARE(bar->bellButton()->isVisible(), bell);
    QVERIFY(bar->accountButton()->isVisible());
}

void TestHomeScreen::bellBadgeShowsTheCount()
{
    session().loginState = true;
    // The bell shows the first of the three counts. With zero the badge is hidden instead of
    // showing "0".
    m_fixture->counts = {0, 0, 0};
    makeApp(900);
    appBarWidget* bar = shell()->appBar();
    QVERIFY(!bar->badge()->isVisible());
    m_fixture->counts = {12, 0, 0};
    // Changing the fixture's counts alone tells the bar nothing; this signal makes it read them
    // again.
    emit m_context->schoolCountsChanged();
    QVERIFY(bar->badge()->isVisible());
    QCOMPARE(bar->badge()->text(), QStringLiteral("12"));
    m_fixture->counts = {0, 0, 0};
    emit m_context->schoolCountsChanged();
    QVERIFY(!bar->badge()->isVisible());
}

void TestHomeScreen::bellOpensTheListAndReloadsCountsAfterIt()
{
    session().loginState = true;
    m_fixture->counts = {3, 0, 0};
    makeApp(900);
    Navigator* navigator = m_app->navigator();
    // A signed-in student's counts are already loaded when the window starts, so later loads are
    // measured from this number.
    const int loadsAtStart = m_fixture->countLoads;
    shell()->appBar()->bellButton()->click();
    QCOMPARE(m_pushed, QStringList{QStringLiteral("Notifications:school")});
    QCOMPARE(navigator->depth(), 2);
    // Opening the list loads nothing. The reload comes when the list is closed, one line further
    // down, and adds exactly one.
    QCOMPARE(m_fixture->countLoads, loadsAtStart);
    QVERIFY(navigator->maybePop());
    QCOMPARE(m_fixture->countLoads, loadsAtStart + 1);

    // With no unread notifications the list is pushed and nothing reloads.
    m_fixture->counts = {0, 0, 0};
    emit m_context->schoolCountsChanged();
    shell()->appBar()->bellButton()->click();
    QVERIFY(navigator->maybePop());
    QCOMPARE(m_fixture->countLoads, loadsAtStart + 1);
}

void TestHomeScreen::closingTheAccountPageShowsTheNewAccount()
{
    // A guest signs in on the account page: when it closes, the app bar
    // shows the student's bell and the counts are loaded.
    makeApp(900);
    appBarWidget* bar = shell()->appBar();
    QVERIFY(!bar->bellButton()->isVisible());
    const int loadsBefore = m_fixture->countLoads;
    bar->accountButton()->click();
    // The flag changes while the account page is on top and nothing announces it. Closing the page
    // is what has to make the shell look at the account again.
    session().loginState = true;
    QVERIFY(m_app->navigator()->maybePop());
    // The bar is looked up again instead of using the earlier pointer, so the check does not
    // depend on the same widget still being there.
    QTRY_VERIFY(shell()->appBar()->bellButton()->isVisible());
    QVERIFY(m_fixture->countLoads > loadsBefore);

    // Signing out there hides it again.
    shell()->appBar()->accountButton()->click();
    session().resetToSignedOut();
    QVERIFY(m_app->navigator()->maybePop());
    QTRY_VERIFY(!shell()->appBar()->bellButton()->isVisible());
}

void TestHomeScreen::accountAndAdminButtonsPushTheirPages()
{
    session().ownerState = true;
    makeApp(900);
    // click() works on any enabled button, even a hidden one, so this checks the page that is
    // pushed and not whether an owner sees the button.
    shell()->appBar()->adminButton()->click();
    QCOMPARE(m_app->navigator()->depth(), 2);
    QCOMPARE(emptyPageName(m_app->navigator()->topPage()), QStringLiteral("Admin_Page"));
    m_app->navigator()->pop();
    shell()->appBar()->accountButton()->click();
    QCOMPARE(emptyPageName(m_app->navigator()->topPage()), QStringLiteral("Account"));
    QCOMPARE(m_pushed, (QStringList{QStringLiteral("Admin_Page"), QStringLiteral("Account")}));
}

void TestHomeScreen::contactButtonShowsTheContactPage()
{
    makeApp(500);
    HomeScreen* home = shell();
    QVERIFY(home->contactButton()->isVisible());
    QTest::mouseClick(home->contactButton(), Qt::LeftButton);
    QCOMPARE(m_fixture->provider.selectedIndex(), 3);
    QCOMPARE(emptyPageName(home->currentPage()), QStringLiteral("main3"));
    // The bar's invisible fourth item is active too.
    m_fixture->provider.onItemTapped(0);
    // QTest sends the click to the item itself, so the contact button docked at the same place
    // does not take it.
    QTest::mouseClick(home->navigationBar()->item(3), Qt::LeftButton);
    QCOMPARE(home->currentIndex(), 3);
    // Docked in the bar's centre.
    const QRect fab = home->contactButton()->geometry();
    // Both geometries are in parent coordinates, so the comparison needs the button and the bar to
    // share a parent. In a 500 wide home screen the button's centre is at x 250; its middle lies
    // on the bar's top edge, half over the page and half over the bar.
    QCOMPARE(fab.x() + fab.width() / 2, home->width() / 2);
    QCOMPARE(fab.y() + fab.height() / 2, home->navigationBar()->geometry().top());
}

// The main page's cards hold texts made in the language they were built in:
// a language switch builds the shown page again (one of the newcomer faults).
void TestHomeScreen::languageSwitchRebuildsTheMainPage()
{
    makeApp(900);
    HomeScreen* home = shell();
    QPointer<QWidget> arabic = home->currentPage();
    QVERIFY(arabic);
    // The session's language and the provider's locale are separate values, and the test changes
    // both, the session first, so that it is in place when setLocale triggers the rebuild.
    session().lang = QStringLiteral("en");
    m_fixture->provider.setLocale({QStringLiteral("en"), QString()});
    QTRY_VERIFY(arabic.isNull());
    QPointer<QWidget> english = home->currentPage();
    QVERIFY(english);
    // The same index twice: page 0 was built once for each language.
    QCOMPARE(m_fixture->mainPagesMade, (QList<int>{0, 0}));
    // The same language again, or another kind of rebuild, keeps it.
    m_fixture->provider.setLocale({QStringLiteral("en"), QString()});
    m_fixture->provider.updateTheme(QStringLiteral("dark"));
    QCOMPARE(home->currentPage(), english.data());
    QCOMPARE(m_fixture->mainPagesMade, (QList<int>{0, 0}));
}

void TestHomeScreen::contactTooltipFollowsTheLanguage()
{
    makeApp(500);
    m_fixture->provider.setLocale({QStringLiteral("en"), QStringLiteral("US")});
    QCOMPARE(shell()->contactButton()->toolTip(), QStringLiteral("Social Media"));
    m_fixture->provider.setLocale({QStringLiteral("ar"), QString()});
    QCOMPARE(shell()->contactButton()->toolTip(), QStringLiteral("تواصل أجتماعي"));
}

void TestHomeScreen::studentMenuOnTheLibraryPage()
{
    session().loginState = true;
    makeApp(500);
    HomeScreen* home = shell();
    m_fixture->provider.onItemTapped(1);
    QVERIFY(home->studentMenu()->button()->isVisible());
    QVERIFY(!home->contactButton()->isVisible());
    m_fixture->provider.onItemTapped(0);
    QVERIFY(!home->studentMenu()->button()->isVisible());
    QVERIFY(home->contactButton()->isVisible());

    // A guest, or staff, gets the contact button on page 1.
    session().loginState = false;
    // These flags are not announced either. The shell is on page 0 here, so the tap on page 1 is a
    // real change and makes it judge the account afresh.
    session().staffState = true;
    m_fixture->provider.onItemTapped(1);
    QVERIFY(!home->studentMenu()->button()->isVisible());
    QVERIFY(home->contactButton()->isVisible());
}

void TestHomeScreen::studentMenuButtonsForOneStoredStudent()
{
    session().loginState = true;
    session().userLoginFullname = QStringLiteral("سارة");
    m_fixture->counts = {12, 0, 0};
    makeApp(500);
    m_fixture->provider.onItemTapped(1);
    StudentFabMenu* menu = shell()->studentMenu();
    QTest::mouseClick(menu->button(), Qt::LeftButton);
    QVERIFY(menu->isOpen());
    QVERIFY(menu->ring()->isVisible());
    StudentFabItemButton* one = menu->item(1);
    StudentFabItemButton* two = menu->item(2);
    StudentFabItemButton* three = menu->item(3);
    QCOMPARE(one->item().label, QStringLiteral("سارة"));
    QCOMPARE(one->badge()->text(), QStringLiteral("12"));
    QVERIFY(one->badge()->isVisible());
    QCOMPARE(one->foreground(), QColor(0xFF, 0xEB, 0x3B));
    // Slots without a stored student show a numbered placeholder as their label, and the checks
    // below want them disabled and without a badge.
    QCOMPARE(two->item().label, QStringLiteral("الطالب رقم 2"));
    QCOMPARE(three->item().label, QStringLiteral("الطالب رقم 3"));
    QVERIFY(!two->isEnabled());
    QVERIFY(!three->isEnabled());
    QVERIFY(!two->badge()->isVisible());
    // QColor keeps alpha as an integer, so the value read back is compared with a small tolerance.
    QVERIFY(qAbs(two->foreground().alphaF() - 0.4) < 0.001);
    QSignalSpy switches(menu, &StudentFabMenu::switchRequested);
    QTest::mouseClick(two, Qt::LeftButton);
    QTest::mouseClick(one, Qt::LeftButton);
    // Neither the disabled second slot nor the first slot, which holds the only stored student,
    // may ask for a switch.
    QCOMPARE(switches.size(), 0);
}

void TestHomeScreen::openingTheMenuDimsThePage()
{
    session().loginState = true;
    makeApp(500);
    m_fixture->provider.onItemTapped(1);
    HomeScreen* home = shell();
    QCOMPARE(home->bodyOpacity(), 1.0);
    home->studentMenu()->setOpen(true);
    // Read straight after setOpen with no waiting, so the opacity has to be set at once; an
    // animated change would fail here.
    QCOMPARE(home->bodyOpacity(), 0.25);
    home->studentMenu()->setOpen(false);
    QCOMPARE(home->bodyOpacity(), 1.0);
}

void TestHomeScreen::switchingToSlotTwoReadsItsValues()
{
    session().loginState = true;
    session().student2 = true;
    session().userLoginFullname2 = QStringLiteral("Omar");
    QStringList asked;
    // The stored name "Omar K." differs from the session's "Omar", so the session can show the
    // longer one only after it has been read from storage.
    SecureStorage().saveValue(QStringLiteral("user_login_id2"), QStringLiteral("77"));
    SecureStorage().saveValue(QStringLiteral("user_login_fullname2"), QStringLiteral("Omar K."));
    // Waits until both values have reached the store, so the read after the switch cannot come
    // before the writes.
    QTRY_COMPARE(m_fixture->store->values().size(), 2);

    ShellHooks hooks;
    // Stands in for the dialog and confirms at once by calling done(). The context keeps this hook
    // until cleanup while asked is a local held by reference, so the hook may run only during this
    // test. A failing QVERIFY in it leaves just the lambda, without calling done().
    hooks.showSwapUserDialog = [&asked](QWidget* context, const QString& slot, std::function<void()> done) {
        QVERIFY(context);
        asked << slot;
        done();
    };
    m_context = m_fixture->makeContext(std::move(hooks));
    m_app = std::make_unique<MyApp>(*m_context);
    m_app->resize(500, 700);
    m_app->show();
    m_fixture->provider.onItemTapped(1);
    StudentFabMenu* menu = shell()->studentMenu();
    menu->setOpen(true);
    QVERIFY(menu->item(2)->isEnabled());
    QTest::mouseClick(menu->item(2), Qt::LeftButton);
    QCOMPARE(asked, QStringList{QStringLiteral("2")});
    QTRY_COMPARE(session().userLoginFullname2, QStringLiteral("Omar K."));
    // Checked without waiting once the name has arrived, so the id must be stored in the session
    // no later than the name.
    QCOMPARE(session().userLoginId2, QStringLiteral("77"));
    QTRY_COMPARE(menu->item(2)->item().label, QStringLiteral("Omar K."));
}

void TestHomeScreen::signedInStudentLoadsCounts()
{
    makeApp(900);
    QCOMPARE(m_fixture->countLoads, 0);  // a guest loads nothing
    // The old window must go before makeApp replaces its context. The fixture stays, so countLoads
    // runs on across both windows and the 1 below belongs to the student alone.
    m_app.reset();
    session().loginState = true;
    makeApp(900);
    QCOMPARE(m_fixture->countLoads, 1);
}

void TestHomeScreen::signedInStudentMarksSchoolNotificationsSeen()
{
    TestSchoolServer school;
    QVERIFY2(school.isReady(), qPrintable(school.errorString()));
    const QString path = QStringLiteral("API/Notification/Notification_CheckView");

    makeApp(900);  // a guest: nothing is sent
    m_app.reset();
    session().loginState = true;
    session().userLoginId = QStringLiteral("1042");
    makeApp(900);
    // The server was up before the guest's window was made, so a request sent from there would be
    // counted here as well.
    QTRY_COMPARE(school.server().requestsTo(path).size(), 1);
    const RecordedRequest request = school.server().requestsTo(path).first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    // The lists are compared in order: id must come before type in the form.
    QCOMPARE(request.form(), (QList<QPair<QString, QString>>{{QStringLiteral("id"), QStringLiteral("1042")},
                                                             {QStringLiteral("type"), QStringLiteral("school")}}));
    QVERIFY(request.hasHeader("X-API-KEY"));
    QVERIFY(request.hasHeader("authorization"));
    // Marking seen twice changes nothing: it leaves the write transport unloaded.
    QVERIFY(!testmain::writeLibraryLoaded());
}

void TestHomeScreen::exitGuardAsksBeforeLeaving()
{
    makeApp(900);
    m_fixture->provider.setLocale({QStringLiteral("en"), QStringLiteral("US")});
    Navigator* navigator = m_app->navigator();
    QVERIFY(navigator->maybePop());  // handled: the guard asks
    // The back request was handled, yet the only page is still there: the guard opened a dialog
    // instead of popping.
    QCOMPARE(navigator->depth(), 1);
    QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(shell());
    QCOMPARE(dialogs.size(), 1);
    OverlayDialog* dialog = dialogs.first();
    QCOMPARE(dialog->objectName(), QStringLiteral("exitDialog"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Exit App"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(), QStringLiteral("Do you want to exit an App?"));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("noButton"))->text(), QStringLiteral("No"));
    // A second back request does not stack a second dialog.
    navigator->maybePop();
    QCOMPARE(OverlayDialog::openDialogs(shell()).size(), 1);

    dialog->findChild<QPushButton*>(QStringLiteral("noButton"))->click();
    QVERIFY(OverlayDialog::openDialogs(shell()).isEmpty());
    QCOMPARE(m_fixture->quits, 0);

    navigator->maybePop();
    // The first dialog was closed by its "No" button, so the pointer is fetched anew and the old
    // one is not used again.
    dialog = OverlayDialog::openDialogs(shell()).first();
    auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yesButton"));
    QCOMPARE(yes->text(), QStringLiteral("Yes"));
    yes->click();
    // The fixture counts the quit request instead of ending the process, so the test can go on and
    // check it.
    QCOMPARE(m_fixture->quits, 1);
}

// A main page holding a form with typed, unsaved input asks before a tab
// takes its place (one of the newcomer faults: the page was dropped).
void TestHomeScreen::leavingAMainPageWithAChangedFormAsks()
{
    // Each visit to page 3 builds a new form, so the hook points this at the latest field. It
    // turns null when that field is destroyed with its form.
    QPointer<QLineEdit> field;
    makeApp(900, 700, [this, &field](int index, QWidget*) -> QWidget* {
        // This hook takes the place of the fixture's own page maker, so it has to keep the log of
        // made pages itself.
        m_fixture->mainPagesMade << index;
        if (index != 3)
            return new EmptyPage(QStringLiteral("main%1").arg(index), false);
        auto* form = new QWidget;
        form->setObjectName(QStringLiteral("formPage"));
        field = new QLineEdit(form);
        new UnsavedChangesGuard(form);
        return form;
    });
    HomeScreen* home = shell();
    m_fixture->provider.onItemTapped(3);
    QPointer<QWidget> form = home->currentPage();
    QVERIFY(form && field);
    QCOMPARE(form->objectName(), QStringLiteral("formPage"));
    const auto question = [this]() -> ConfirmationDialog* {
        for (ConfirmationDialog* dialog : m_app->findChildren<ConfirmationDialog*>()) {
            // A dialog that was answered may still be a child of the window for a while, so only a
            // visible one counts as an open question.
            if (dialog->objectName() == QLatin1String("unsavedChangesDialog") && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    };

    // Untouched, the tab changes at once.
    m_fixture->provider.onItemTapped(1);
    QVERIFY(!question());
    QCOMPARE(m_fixture->provider.selectedIndex(), 1);
    // The first form was dropped with the move to page 1, so this builds a second one, and both
    // pointers are read again before typing.
    m_fixture->provider.onItemTapped(3);
    form = home->currentPage();
    QVERIFY(form && field);
    QTest::keyClicks(field, QStringLiteral("typed"));

    // Typed: asked; staying keeps the page and the text.
    m_fixture->provider.onItemTapped(0);
    QTRY_VERIFY(question());
    // The tap is held back while the question is open: the provider must still say 3, not 0.
    QCOMPARE(m_fixture->provider.selectedIndex(), 3);
    question()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    QTRY_VERIFY(!question());
    QCOMPARE(home->currentPage(), form.data());
    QCOMPARE(field->text(), QStringLiteral("typed"));

    // Leaving: the tab changes and the form goes.
    m_fixture->provider.onItemTapped(0);
    QTRY_VERIFY(question());
    question()->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    // The index has to change within the click, while the form may be deleted later from the event
    // loop, so only the next check waits.
    QCOMPARE(m_fixture->provider.selectedIndex(), 0);
    QTRY_VERIFY(form.isNull());
}

VELMORA_TEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
