// The account page against the local school server: what each role sees,
// the further sign-in, the student switch and its undo on a store failure,
// the profile picture's upload with its retries, the server's check of the
// former picture's name, the log-out of every student and the student
// switcher's slots.

#include "../home/HomeTestSupport.h"
#include "../startup/StartupFakes.h"

#include "Account.h"
#include "Forms/AccountActions.h"
#include "Providers/Notifications_Provider.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Network/Network.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/OverlayDialog.h"
#include "Widget/StudentFabMenu.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "login/new_login.h"
#include "TestMain.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>


namespace account_test {

const QString kUploadPath = QStringLiteral("API/Student/StudentImg");
const QString kCountPath = QStringLiteral("API/Notification/Notification_Count.php");

using Store = QHash<QString, QString>;

// The message bar shown over context's window, or a null text.
QString shownMessage(QWidget* context)
{
    // Each step may find nothing, and the result is then a null text. Tests compare with QString()
    // to state that no message is shown.
    MessageHost* host = MessageHost::of(context);
    QWidget* bar = host ? host->currentBar() : nullptr;
    auto* label = bar ? bar->findChild<QLabel*>(QStringLiteral("messageText")) : nullptr;
    return label ? label->text() : QString();
}

// A named child of the page's current content (rebuilt content replaces it).
template <class T = QWidget>
T* part(QWidget* page, const QString& name)
{
    // Searches all levels below the page and gives nullptr when the name is missing or belongs to
    // a widget that is not a T. Tests use that null to show that a part is absent, or that an
    // avatar is not a network image.
    return page->findChild<T*>(name);
}

// The pages that the quick links open, as the composition root registers them.
class StandInPage : public QWidget {
public:
    // The object name is the screen's name, which is how a test tells which of the pages was
    // opened.
    explicit StandInPage(const QString& name) { setObjectName(name); }
};

// A whole answer announced, then the connection closes mid-body (times:
// how many requests it applies to, -1 for all).
Fault brokenAnswer(int times)
{
    // The status and the full text look like a success; only the cut makes it a failure. Twelve
    // bytes leave {"error": fa, which is not readable JSON either.
    Fault cut;
    cut.status = 200;
    cut.body = R"({"error": false, "image1": "student-1001-broken.jpg"})";
    cut.truncateBodyTo = 12;
    cut.times = times;
    return cut;
}

// Two stored students: 1001 active, 1002 in slot 2.
Store twoStudents()
{
    // Slot 1 uses the plain key names and slot 2 the same names ending in 2. Slot 2 deliberately
    // differs in one point the switch test relies on: it has no counterpart of "Age", so switching
    // must cope with an absent key and later make it absent again.
    return {{QStringLiteral("user_login_id"), QStringLiteral("1001")},
            {QStringLiteral("user_login_email"), QStringLiteral("student1")},
            {QStringLiteral("user_SeasonCode"), QStringLiteral("25-26")},
            {QStringLiteral("user_login_fullname"), QStringLiteral("أحمد علي حسن")},
            {QStringLiteral("user_login_image"), QStringLiteral("student-1.jpg")},
            {QStringLiteral("Level"), QStringLiteral("5")},
            {QStringLiteral("Age"), QStringLiteral("2014")},
            {QStringLiteral("user_login_id2"), QStringLiteral("1002")},
            {QStringLiteral("user_login_email2"), QStringLiteral("student2")},
            {QStringLiteral("user_SeasonCode2"), QStringLiteral("25-26")},
            {QStringLiteral("user_login_fullname2"), QStringLiteral("Sara Kareem")},
            {QStringLiteral("user_login_image2"), QStringLiteral("student-2.jpg")},
            {QStringLiteral("Level2"), QStringLiteral("3")},
            {QStringLiteral("student2"), QStringLiteral("true")}};
}

} // namespace account_test


// Every test builds its own world through open or makeWorld, acts on the page by tapping named
// parts or calling its methods, and then checks three places: the widgets, the session and the
// secure store. The fakes are members so that a test can steer them and read them back after the
// page has used them.
class TestAccount : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with the services, so a test can look at the stored keys directly and make chosen
    // writes fail.
    std::shared_ptr<FlakyStore> m_store;
    // Its next value is the file the picker will return; asked counts how often it was opened.
    std::shared_ptr<FakeFilePicker> m_picker;
    std::shared_ptr<FakeNotificationService> m_notifications;
    // Holds the picture file for the uploads and is deleted together with the test object.
    QTemporaryDir m_dir;

    // A world for role with this test's store (the school server installs
    // its own) holding stored.
    bool makeWorld(const QString& role, const account_test::Store& stored = {})
    {
        // Built first, because starting the school server replaces the secure store. Setting this
        // test's store any earlier would lose it.
        m_world = std::make_unique<hometest::World>(role);
        if (!m_world->ready)
            return false;
        services().setSecureStore(m_store);
        // Filled through SecureStorage, the interface to the installed store, rather than by
        // writing to the fake's memory.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            SecureStorage().saveValue(it.key(), it.value());
        // The saves need not be finished when saveValue returns, so this waits up to five seconds
        // for the store to hold exactly the given keys. Without it a late save could mix with the
        // writes a test counts or compares. With nothing to store the condition holds at once.
        return QTest::qWaitFor([&] { return m_store->memory.values() == stored; }, 5000);
    }

    // The page for role, shown as the navigator's first page.
    Account* open(const QString& role, const std::function<void()>& prepare = {}, const account_test::Store& stored = {})
    {
        // A null page means the world did not come up or the store was not filled in time; callers
        // check for it before anything else and print the world's error.
        if (!makeWorld(role, stored))
            return nullptr;
        // Runs after the world has set up the role's session and before the page exists, so the
        // page is built from the changed values.
        if (prepare)
            prepare();
        return m_world->show(new Account);
    }

    // The session of account_test::twoStudents().
    static void signInTwoStudents()
    {
        // Sets the active student's e-mail and the slot 2 values; the active id and name are those
        // the world's student role provides. The values have to agree with twoStudents(), since a
        // switch is checked in both the session and the store.
        SessionValues& s = session();
        s.userLoginEmail = QStringLiteral("student1");
        s.student2 = true;
        s.userLoginId2 = QStringLiteral("1002");
        s.userLoginFullname2 = QStringLiteral("Sara Kareem");
        s.userLevel2 = QStringLiteral("3");
    }

    // Writes a small one-colour PNG and returns its path, or an empty text when saving fails. The
    // name is fixed, so a further call overwrites the same file.
    QString picture()
    {
        const QString path = m_dir.filePath(QStringLiteral("me.png"));
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(QColor(0x00, 0x79, 0x6B));
        return image.save(path) ? path : QString();
    }

    // Belongs to the current world, so it may be used only after makeWorld has succeeded and
    // before cleanup.
    Navigator* navigator() const { return m_world->navigator; }

private slots:
    // Runs once, ahead of the tests. If it fails, Qt Test runs none of them, so picture() can
    // count on the folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Runs before each test and each data row, so counters and stored keys never carry over from
    // one row to the next. The store is only created here; makeWorld installs it.
    void init()
    {
        m_store = std::make_shared<FlakyStore>();
        m_picker = std::make_shared<FakeFilePicker>();
        platform().setFilePicker(m_picker);
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
        for (const char* name : {"Help", "Policies", "About_App"}) {
            const QString screen = QString::fromLatin1(name);
            // The name is captured by value, because the factory is called long after this loop
            // has ended.
            screens::registerScreen(screen, [screen](const QVariantMap&) { return new account_test::StandInPage(screen); });
        }
    }

    void cleanup()
    {
        // The world goes first, so the page is gone before the screens, the platform fakes and the
        // store it uses are taken away.
        m_world.reset();
        for (const char* name : {"Help", "Policies", "About_App"})
            screens::unregisterScreen(QString::fromLatin1(name));
        // Drops the fake picker and notification service, which are otherwise set for the whole
        // process.
        platform().reset();
        services().setSecureStore(nullptr);
    }

    void partsFollowTheRole_data()
    {
        QTest::addColumn<QString>("role");
        // Covers an account with both roles: the student world is used and the staff role is added
        // to its session.
        QTest::addColumn<bool>("alsoStaff");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("managerTitle");
        const QString student = QStringLiteral("studentHeader");
        const QString staff = QStringLiteral("staffHeader");
        const QString guest = QStringLiteral("guestHeader");
        const QStringList all{QStringLiteral("logOutButton"), QStringLiteral("shuffleButton"),
                              QStringLiteral("newLoginButton")};
        const QStringList logOutOnly{QStringLiteral("logOutButton")};
        // An empty button list does not mean no buttons: the test then expects the login button.
        QTest::newRow("guest") << "guest" << false << QStringList{guest} << QStringList{} << false;
        QTest::newRow("student") << "student" << false << QStringList{student} << all << false;
        QTest::newRow("teacher") << "staff" << false << QStringList{staff} << logOutOnly << false;
        QTest::newRow("employee") << "employee" << false << QStringList{staff} << logOutOnly << false;
        QTest::newRow("admin") << "admin" << false << QStringList{staff} << logOutOnly << true;
        QTest::newRow("owner") << "owner" << false << QStringList{staff} << logOutOnly << true;
        // Both headers are expected, while the buttons are those of a student.
        QTest::newRow("student and teacher") << "student" << true << QStringList{student, staff} << all << false;
    }
    void partsFollowTheRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, alsoStaff);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, buttons);
        QFETCH(bool, managerTitle);
        Account* page = open(role, [alsoStaff] {
            if (alsoStaff)
                session().staffState = true;
        });
        QVERIFY2(page, qPrintable(m_world->error));
        const Languages& texts = AppScope::textsOf(page);

        // Goes through all three headers, not just the expected ones, so a header that should not
        // be there fails the test as well.
        for (const QString& header : {QStringLiteral("studentHeader"), QStringLiteral("staffHeader"),
                                      QStringLiteral("guestHeader")})
            QCOMPARE(bool(account_test::part(page, header)), headers.contains(header));
        for (const QString& button : {QStringLiteral("logOutButton"), QStringLiteral("shuffleButton"),
                                      QStringLiteral("newLoginButton"), QStringLiteral("loginButton")}) {
            // The login button is expected exactly when none of the other three is, so a page
            // never offers both signing in and logging out.
            const bool expected = buttons.contains(button) || (button == QLatin1String("loginButton") && buttons.isEmpty());
            QCOMPARE(bool(account_test::part(page, button)), expected);
        }
        QCOMPARE(page->title(), managerTitle ? texts.applicationManager() : texts.setting());
        QVERIFY(page->findChild<QToolButton*>(QStringLiteral("accountMenuButton")));
        // Every role gets the quick links and the contact section.
        for (const QString& link : {QStringLiteral("helpLink"), QStringLiteral("policiesLink"), QStringLiteral("aboutLink"),
                                    QStringLiteral("facebookContact"), QStringLiteral("addressBar")})
            QVERIFY2(account_test::part(page, link), qPrintable(link));

        if (headers.contains(QStringLiteral("studentHeader"))) {
            auto* avatar = account_test::part<CachedNetworkImage>(page, QStringLiteral("studentAvatar"));
            QVERIFY(avatar);
            // The picture name comes from the session the world sets up for a student.
            QCOMPARE(avatar->url(), net::apiAddress(QStringLiteral("uploads/Student/student-1.jpg")));
            QCOMPARE(account_test::part<account::InfoChip>(page, QStringLiteral("studentLevelChip"))->value(), QStringLiteral("5"));
            QVERIFY(account_test::part<account::InfoChip>(page, QStringLiteral("studentLevelChip"))->isHighlighted());
            QCOMPARE(account_test::part<account::InfoChip>(page, QStringLiteral("studentAgeChip"))->value(),
                     account::ageText(session()));
        }
        // Compares the whole list, so the account with both roles is left out and this runs for
        // pure staff rows only.
        if (headers == QStringList{QStringLiteral("staffHeader")}) {
            // No picture of the account: the asset avatar, no request.
            QVERIFY(!account_test::part<CachedNetworkImage>(page, QStringLiteral("staffAvatar")));
            // The part of the same name is a plain label that already has a picture.
            QVERIFY(!account_test::part<QLabel>(page, QStringLiteral("staffAvatar"))->pixmap().isNull());
        }
    }

    void pictureAddressesAndChipValues()
    {
        // The text "null" means no picture. For a student it leads to the address of a default
        // image, for staff to no address at all.
        QCOMPARE(account::studentAvatarUrl(QStringLiteral("null")), net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));
        QCOMPARE(account::studentAvatarUrl(QStringLiteral("a.jpg")), net::apiAddress(QStringLiteral("uploads/Student/a.jpg")));
        QCOMPARE(account::staffAvatarUrl(QStringLiteral("t.jpg")), net::apiAddress(QStringLiteral("uploads/staff/t.jpg")));
        QVERIFY(!account::staffAvatarUrl(QStringLiteral("null")));
        SessionValues values;
        // Without a known age the chip stays empty rather than showing a number.
        values.userAgeYears.reset();
        QCOMPARE(account::ageText(values), QString());
        // Level "0" stands for no level and gives an empty text too.
        QCOMPARE(account::levelText(QStringLiteral("0")), QString());
    }

    // Slot 3 is the last one, so a taken slot 3 is what should stop a further sign-in.
    void signInButtons_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("slot3Taken");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("pushesLogin");
        QTest::newRow("guest") << "guest" << false << "loginButton" << true;
        QTest::newRow("new login, slot 3 free") << "student" << false << "newLoginButton" << true;
        QTest::newRow("new login, slot 3 taken") << "student" << true << "newLoginButton" << false;
    }
    void signInButtons()
    {
        QFETCH(QString, role);
        QFETCH(bool, slot3Taken);
        QFETCH(QString, button);
        QFETCH(bool, pushesLogin);
        account_test::Store stored;
        // The taken slot is set up in the store alone; the session says nothing about it. The page
        // therefore has to consult the stored keys to refuse.
        if (slot3Taken)
            stored.insert(QStringLiteral("user_login_id3"), QStringLiteral("1003"));
        Account* page = open(role, {}, stored);
        QVERIFY2(page, qPrintable(m_world->error));
        // Created before the tap so that no signal can be missed; its total at the end covers the
        // whole visit to the sign-in screen.
        QSignalSpy changed(page, &Account::accountChanged);
        hometest::tap(account_test::part(page, button));
        if (!pushesLogin) {
            QTRY_COMPARE(account_test::shownMessage(page), AppScope::textsOf(page).maxThreeStudents());
            // Still on the account page: the message replaces the sign-in screen instead of
            // appearing on top of it.
            QCOMPARE(navigator()->depth(), 1);
            return;
        }
        QTRY_COMPARE(navigator()->depth(), 2);
        QVERIFY(qobject_cast<Login*>(navigator()->topPage()));
        // The sign-in screen closes: the page is rebuilt from the session.
        session().loginState = true;
        // These assignments take the place of a real sign-in: the test changes the session by hand
        // and closes the screen, since only the account page's reaction matters here.
        session().userLoginFullname = QStringLiteral("Lina");
        navigator()->pop();
        // Ends the closing animation at once instead of waiting for it.
        navigator()->finishTransition();
        QTRY_COMPARE(changed.size(), 1);
        // For the guest row this is the real change: the header was the guest's before the visit.
        QVERIFY(account_test::part(page, QStringLiteral("studentHeader")));
    }

    void quickLinksOpenTheirPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");
        QTest::newRow("help") << "helpLink" << "Help";
        QTest::newRow("policy") << "policiesLink" << "Policies";
        QTest::newRow("about") << "aboutLink" << "About_App";
    }
    void quickLinksOpenTheirPages()
    {
        QFETCH(QString, link);
        QFETCH(QString, page);
        Account* account = open(QStringLiteral("guest"));
        QVERIFY2(account, qPrintable(m_world->error));
        hometest::tap(account_test::part(account, link));
        QTRY_COMPARE(navigator()->depth(), 2);
        // Depth alone would accept any page; the name shows that the link opened its own.
        QCOMPARE(navigator()->topPage()->objectName(), page);
    }

    void switchingTwiceBringsTheFirstStudentBack()
    {
        // Serves as both the starting content and the expected end: switching there and back has
        // to be a round trip.
        const account_test::Store before = account_test::twoStudents();
        Account* page = open(QStringLiteral("student"), &TestAccount::signInTwoStudents, before);
        QVERIFY2(page, qPrintable(m_world->error));
        m_notifications->allowed = false;  // the rationale shows nothing here

        hometest::tap(account_test::part(page, QStringLiteral("shuffleButton")));
        // Searched from the window, because the switcher lies over the page and is not part of its
        // content.
        auto* switcher = m_world->window->findChild<account::StudentSwitcher*>();
        QVERIFY(switcher);
        hometest::tap(switcher->menu()->item(2));
        // Waits for the session first and for the end of the switch second, as the work goes on
        // after the tap returns.
        QTRY_COMPARE(session().userLoginId, QStringLiteral("1002"));
        QTRY_VERIFY(!page->isSwitching());
        QCOMPARE(session().userLoginFullname, QStringLiteral("Sara Kareem"));
        // A switch is an exchange, not a copy: the former active student must now be in slot 2, in
        // the session and in the store. Otherwise the way back below would have nobody to return
        // to.
        QCOMPARE(session().userLoginFullname2, QStringLiteral("أحمد علي حسن"));
        QCOMPARE(session().userLoginId2, QStringLiteral("1001"));
        QCOMPARE(m_store->memory.values().value(QStringLiteral("user_login_id")), QStringLiteral("1002"));
        QCOMPARE(m_store->memory.values().value(QStringLiteral("user_login_id2")), QStringLiteral("1001"));
        QCOMPARE(account_test::shownMessage(page), account::switchedMessage(AppScope::textsOf(page), QStringLiteral("Sara Kareem")));
        QVERIFY(account_test::part<QLabel>(page, QStringLiteral("studentName"))->text().contains(QStringLiteral("Sara Kareem")));
        // The badges follow the new active student.
        QTRY_VERIFY(!hometest::queriesTo(m_world->server(), account_test::kCountPath).filter(QStringLiteral("id=1002")).isEmpty());
        // Slot 2 has no birth year stored: 2010 stands in.
        QCOMPARE(session().userBirthYear, QStringLiteral("2010"));

        // Slot 2 now holds student 1001, so the same action switches back. It is called directly,
        // as the menu was already tried above.
        page->onStudent2Pressed();
        QTRY_COMPARE(session().userLoginId, QStringLiteral("1001"));
        QTRY_VERIFY(!page->isSwitching());
        QCOMPARE(session().userLoginFullname, QStringLiteral("أحمد علي حسن"));
        QCOMPARE(session().userLoginFullname2, QStringLiteral("Sara Kareem"));
        // Every key is back where it was; the absent birth year of slot 2
        // is absent again.
        QCOMPARE(m_store->memory.values(), before);
    }

    void failedSwitchChangesNothing_data()
    {
        // Both ways of failing are needed. When all writes are refused there is nothing to undo;
        // when the third fails, two have already gone through and must be taken back.
        QTest::addColumn<int>("failingWrite");  // 0: every write refused
        QTest::newRow("store refuses writes") << 0;
        QTest::newRow("third write fails") << 3;
    }
    void failedSwitchChangesNothing()
    {
        QFETCH(int, failingWrite);
        const account_test::Store before = account_test::twoStudents();
        Account* page = open(QStringLiteral("student"), &TestAccount::signInTwoStudents, before);
        QVERIFY2(page, qPrintable(m_world->error));
        // A copy of the values, since session() itself is what a faulty switch would alter.
        const SessionValues sessionBefore = session();
        // Filling the store counted as writes too, so the count restarts here. Otherwise "third"
        // would not mean the third write of the switch.
        m_store->writes = 0;
        if (failingWrite == 0)
            m_store->memory.setFailWrites(true);
        else
            m_store->failOnWrite = failingWrite;

        page->onStudent2Pressed();
        // Checked without waiting: the switch has to show as running as soon as the call returns,
        // with the ring in place of the button so that no second switch can be started.
        QVERIFY(page->isSwitching());
        QVERIFY(account_test::part(page, QStringLiteral("switchingRing")));
        QVERIFY(!account_test::part(page, QStringLiteral("shuffleButton")));
        QTRY_VERIFY(!page->isSwitching());
        QCOMPARE(account_test::shownMessage(page), account::switchFailedMessage(AppScope::textsOf(page)));
        // The complete store again, so a half-finished exchange is noticed whichever key it
        // concerns.
        QCOMPARE(m_store->memory.values(), before);
        QCOMPARE(session().userLoginId, sessionBefore.userLoginId);
        QCOMPARE(session().userLoginFullname, sessionBefore.userLoginFullname);
        QCOMPARE(session().userLoginId2, sessionBefore.userLoginId2);
        // The button is back, so the switch can be tried again.
        QVERIFY(account_test::part(page, QStringLiteral("shuffleButton")));
    }

    void uploadSendsTheFile_data()
    {
        // The former name is sent along with the new picture; with no picture yet the text "null"
        // is sent in its place.
        QTest::addColumn<QString>("oldImage");
        QTest::addColumn<bool>("firstAnswerBroken");
        QTest::newRow("former picture") << "student-1.jpg" << false;
        QTest::newRow("no picture yet") << "null" << false;
        // An answer that broke off is not retried any more: failedUploadKeepsThePicture.
    }
    void uploadSendsTheFile()
    {
        QFETCH(QString, oldImage);
        QFETCH(bool, firstAnswerBroken);
        Account* page = open(QStringLiteral("student"), [oldImage] { session().userLoginImage = oldImage; });
        QVERIFY2(page, qPrintable(m_world->error));
        if (firstAnswerBroken)
            m_world->server().setFault(account_test::kUploadPath, account_test::brokenAnswer(1));
        const QString file = picture();
        QVERIFY(!file.isEmpty());
        // The picker returns this file as soon as the page asks for one.
        m_picker->next = file;
        hometest::tap(account_test::part(page, QStringLiteral("changePictureButton")));
        // Picking alone sends nothing; it makes the update button appear, and a second tap starts
        // the upload.
        QTRY_VERIFY(account_test::part(page, QStringLiteral("updatePictureButton")));
        QCOMPARE(page->pickedImage(), std::optional<QString>(file));

        QSignalSpy changed(page, &Account::accountChanged);
        hometest::tap(account_test::part(page, QStringLiteral("updatePictureButton")));
        // Looked at right after the tap, before the event loop can deliver an answer.
        QVERIFY(page->isUploading());
        QVERIFY(account_test::part(page, QStringLiteral("avatarUploading")));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isUploading(), 20000);

        // An answer that broke off is no answer: the upload is sent again.
        const QList<RecordedRequest> requests = m_world->server().requestsTo(account_test::kUploadPath);
        QCOMPARE(requests.size(), firstAnswerBroken ? 2 : 1);
        const RecordedRequest& request = requests.last();
        QCOMPARE(request.method, QStringLiteral("POST"));
        // The order of the fields is compared as well, not just which ones are there.
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("image"), QStringLiteral("student"), QStringLiteral("old")}));
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        // Decoding gives back the file byte for byte, so the page must send the picture as it was
        // chosen, without scaling or saving it anew.
        QCOMPARE(QByteArray::fromBase64(request.formValue(QStringLiteral("image")).toLatin1()), bytes.readAll());
        QCOMPARE(request.formValue(QStringLiteral("student")), QStringLiteral("1001"));
        QCOMPARE(request.formValue(QStringLiteral("old")), oldImage);

        // Stored first, then shown.
        const QString stored = m_store->memory.values().value(QStringLiteral("user_login_image"));
        // The server chooses the new name and the page has to take it from the answer. Just the
        // part with the student's id is checked, as the rest is not fixed.
        QVERIFY(stored.startsWith(QStringLiteral("student-1001-")));
        QCOMPARE(session().userLoginImage, stored);
        QCOMPARE(account_test::part<CachedNetworkImage>(page, QStringLiteral("studentAvatar"))->url(),
                 net::apiAddress(QStringLiteral("uploads/Student/") + stored));
        QVERIFY(!account_test::part(page, QStringLiteral("updatePictureButton")));
        // The preview has done its work: the avatar now shows the uploaded picture and there is
        // nothing left to send.
        QVERIFY(!page->pickedImage());
        QCOMPARE(changed.size(), 1);
        // Success shows in the avatar, without a message.
        QCOMPARE(account_test::shownMessage(page), QString());
    }

    void failedUploadKeepsThePicture_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("exactly");
        // The enum travels through the table as an int and is turned back in the test.
        QTest::addColumn<int>("outcome");
        Fault dropped;
        dropped.drop = true;
        // The two readable answers differ: a status of 500 is a refusal, while a 200 that lacks
        // the new name is a bad answer, since the page would not know what to store.
        QTest::newRow("refused (500)") << Fault{500, R"({"error": true})"} << 1 << true
                                       << int(account::UploadOutcome::Refused);
        QTest::newRow("200 without image1") << Fault{200, R"({"error": false})"} << 1 << true
                                            << int(account::UploadOutcome::BadAnswer);
        // Sent whole, no readable answer: never sent again, the outcome is unknown.
        QTest::newRow("answer broke off") << account_test::brokenAnswer(-1) << 1 << true
                                          << int(account::UploadOutcome::Unknown);
        QTest::newRow("connection dropped") << dropped << 1 << true << int(account::UploadOutcome::Unknown);
    }
    void failedUploadKeepsThePicture()
    {
        QFETCH(Fault, fault);
        QFETCH(int, requests);
        QFETCH(bool, exactly);
        QFETCH(int, outcome);
        // Opened with an empty store, so any picture key found at the end must have been written
        // by the failed upload.
        Account* page = open(QStringLiteral("student"));
        QVERIFY2(page, qPrintable(m_world->error));
        // Set after the page is open and for the upload path alone, so the page's other requests
        // are answered as usual.
        m_world->server().setFault(account_test::kUploadPath, fault);
        m_picker->next = picture();
        hometest::tap(account_test::part(page, QStringLiteral("changePictureButton")));
        QTRY_VERIFY(account_test::part(page, QStringLiteral("updatePictureButton")));
        hometest::tap(account_test::part(page, QStringLiteral("updatePictureButton")));
        // A longer limit than for a successful upload, as the page has to recognise the failure
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isUploading(), 30000);

        const int sent = int(m_world->server().requestsTo(account_test::kUploadPath).size());
        if (exactly)
            QCOMPARE(sent, requests);
        else
            QVERIFY2(sent >= requests, qPrintable(QString::number(sent)));
        account::UploadResult result;
        result.outcome = account::UploadOutcome(outcome);
        // The expected text is built by the same function from the row's outcome, so the test
        // checks which outcome was reached without fixing the wording.
        QCOMPARE(account_test::shownMessage(page), *account::uploadMessage(result, AppScope::textsOf(page)));
        // Nothing changed, and the picture can be sent again.
        QVERIFY(!m_store->memory.values().contains(QStringLiteral("user_login_image")));
        QCOMPARE(session().userLoginImage, QStringLiteral("student-1.jpg"));
        // The chosen file is kept, so another tap can send it without picking again.
        QVERIFY(page->pickedImage());
        auto* update = account_test::part<QAbstractButton>(page, QStringLiteral("updatePictureButton"));
        QVERIFY(update && update->isEnabled());
    }

    void cancellingThePickerLeavesNoPicture()
    {
        Account* page = open(QStringLiteral("student"));
        QVERIFY2(page, qPrintable(m_world->error));
        // No value stands for a picker that was closed without a choice.
        m_picker->next.reset();
        hometest::tap(account_test::part(page, QStringLiteral("changePictureButton")));
        // Waiting for the request to the picker comes first. Otherwise the checks for absence
        // below could pass before anything had happened.
        QTRY_COMPARE(m_picker->asked, 1);
        QTRY_VERIFY(account_test::part(page, QStringLiteral("studentHeader")));
        QVERIFY(!page->pickedImage());
        QVERIFY(!account_test::part(page, QStringLiteral("updatePictureButton")));
    }

    void serverRefusesAPathAsFormerPicture_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("status");
        QTest::newRow("file name") << "student-1.jpg" << 200;
        QTest::newRow("null") << "null" << 200;
        // The former name refers to a file on the server, so anything that could lead to another
        // folder has to be refused: both kinds of slash and the bare "..".
        QTest::newRow("slash") << "../Student/x.jpg" << 422;
        QTest::newRow("folder") << "staff/t.jpg" << 422;
        // The doubled character is C++ escaping; the text sent is a\b.jpg.
        QTest::newRow("backslash") << "a\\b.jpg" << 422;
        QTest::newRow("dots") << ".." << 422;
    }
    void serverRefusesAPathAsFormerPicture()
    {
        QFETCH(QString, old);
        QFETCH(int, status);
        // No page is opened. The form is posted directly, so the server's own check is tested with
        // names the page would not send.
        QVERIFY(makeWorld(QStringLiteral("student")));
        QFile file(picture());
        QVERIFY(file.open(QIODevice::ReadOnly));
        FormBody form;
        form.add(QStringLiteral("image"), QString::fromLatin1(file.readAll().toBase64()));
        form.add(QStringLiteral("student"), QStringLiteral("1001"));
        form.add(QStringLiteral("old"), old);
        // Empty until the callback runs, which keeps "no answer yet" apart from any status.
        std::optional<int> answered;
        QObject context;
        net::postForm(net::apiAddress(account_test::kUploadPath), form, &context,
                      [&answered](const net::Reply& reply) { answered = reply.status; });
        QTRY_VERIFY_WITH_TIMEOUT(answered.has_value(), 20000);
        QCOMPARE(*answered, status);
    }

    void logOutDialogListsTheStoredStudents()
    {
        Account* page = open(QStringLiteral("student"), [] {
            signInTwoStudents();
            // The text "null" is how a missing name looks in the session; it must not add a third
            // row.
            session().userLoginFullname3 = QStringLiteral("null");
        }, account_test::twoStudents());
        QVERIFY2(page, qPrintable(m_world->error));
        OverlayDialog* dialog = page->showLogoutDialog();
        QList<QWidget*> rows = dialog->findChildren<QWidget*>(QStringLiteral("logoutStudentRow"));
        QCOMPARE(rows.size(), 2);
        QStringList names;
        for (QWidget* row : rows)
            names << row->findChild<QLabel*>(QStringLiteral("logoutStudentName"))->text();
        // The number before the name is the slot; checking rows by position also fixes their
        // order.
        QVERIFY(names.at(0).contains(QStringLiteral("#1 ")) && names.at(0).contains(QStringLiteral("أحمد علي حسن")));
        QVERIFY(names.at(1).contains(QStringLiteral("#2 ")) && names.at(1).contains(QStringLiteral("Sara Kareem")));
        QVERIFY(rows.at(1)->findChild<QLabel*>(QStringLiteral("logoutStudentLevel"))->text().contains(QStringLiteral("3")));

        // No: nothing changes.
        QSignalSpy closed(dialog, &OverlayDialog::finished);
        hometest::tap(dialog->findChild<QWidget*>(QStringLiteral("logoutNoButton")));
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(session().loginState);
        // Answering No has to leave the store complete, not just the session signed in.
        QCOMPARE(m_store->memory.values(), account_test::twoStudents());
        QVERIFY(account_test::part(page, QStringLiteral("studentHeader")));
    }

    // Before: an administrator signing out was told "سيتم تسجيل الخروج من كل
    // البيانات الطالب", the students' wording, with no student signed in.
    void logOutQuestionNamesWhoGoes_data()
    {
        QTest::addColumn<QString>("role");
        // Each row states both lines, so the test also fails when the wording for the other group
        // appears in addition.
        QTest::addColumn<bool>("staffLine");
        QTest::addColumn<bool>("studentLine");
        QTest::newRow("administrator") << QStringLiteral("admin") << true << false;
        QTest::newRow("teacher") << QStringLiteral("staff") << true << false;
        QTest::newRow("student") << QStringLiteral("student") << false << true;
    }
    void logOutQuestionNamesWhoGoes()
    {
        QFETCH(QString, role);
        QFETCH(bool, staffLine);
        QFETCH(bool, studentLine);
        Account* page = open(role);
        QVERIFY2(page, qPrintable(m_world->error));
        OverlayDialog* dialog = page->showLogoutDialog();
        auto* who = dialog->findChild<QLabel*>(QStringLiteral("logoutWhoText"));
        QVERIFY(who);
        const Languages& texts = AppScope::textsOf(page);
        QCOMPARE(who->text().contains(texts.allStudentsLoggedOut()), studentLine);
        // Either language is accepted for the staff wording, because it is written out here rather
        // than taken from the page's texts.
        QCOMPARE(who->text().contains(QStringLiteral("حساب الإدارة")) || who->text().contains(QStringLiteral("staff account")),
                 staffLine);
        // Closes the dialog again without logging anybody out.
        hometest::tap(dialog->findChild<QWidget*>(QStringLiteral("logoutNoButton")));
    }

    void logOutSignsEverybodyOut()
    {
        Account* page = open(QStringLiteral("student"), &TestAccount::signInTwoStudents, account_test::twoStudents());
        QVERIFY2(page, qPrintable(m_world->error));
        Notifications_Provider& notifications = ProviderList::get<Notifications_Provider>();
        // The list is loaded first so that finding it empty at the end proves it was cleared; it
        // would be empty anyway if nothing had been fetched.
        notifications.Notifications_Show_Data(QStringLiteral("school"));
        QTRY_VERIFY_WITH_TIMEOUT(notifications.size() > 0, 20000);

        OverlayDialog* dialog = page->showLogoutDialog();
        QSignalSpy closed(dialog, &OverlayDialog::finished);
        QSignalSpy changed(page, &Account::accountChanged);
        hometest::tap(dialog->findChild<QWidget*>(QStringLiteral("logoutYesButton")));
        QTRY_COMPARE(closed.size(), 1);
        // Not waited for: by the time the dialog has finished, the page must have announced the
        // change, and exactly once.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!session().anyRole());
        // Nothing may remain, neither the keys of the active student nor those of slot 2.
        QVERIFY(m_store->memory.values().isEmpty());
        QCOMPARE(notifications.size(), 0);
        // The page stays, now a guest's.
        QCOMPARE(navigator()->topPage(), page);
        QVERIFY(account_test::part(page, QStringLiteral("guestHeader")));
        QVERIFY(!account_test::part(page, QStringLiteral("studentHeader")));
        QVERIFY(!account_test::part(page, QStringLiteral("logOutButton")));
        QCOMPARE(account_test::shownMessage(page), QString());
    }

    void switcherSlots_data()
    {
        QTest::addColumn<bool>("student2");
        QTest::addColumn<bool>("student3");
        QTest::newRow("one student") << false << false;
        QTest::newRow("slot 2 stored") << true << false;
        QTest::newRow("slots 2 and 3 stored") << true << true;
    }
    void switcherSlots()
    {
        QFETCH(bool, student2);
        QFETCH(bool, student3);
        // Both names are set whatever the flags say, so an empty slot proves that the flag decides
        // and not a leftover name.
        Account* page = open(QStringLiteral("student"), [student2, student3] {
            session().student2 = student2;
            session().userLoginFullname2 = QStringLiteral("Sara Kareem");
            session().student3 = student3;
            session().userLoginFullname3 = QStringLiteral("Omar");
        });
        QVERIFY2(page, qPrintable(m_world->error));
        account::StudentSwitcher* switcher = page->showStudentSwitcher();
        StudentFabMenu* menu = switcher->menu();
        QVERIFY(menu->isOpen());
        QCOMPARE(menu->style().ringDiameter, 540);
        const QColor yellow(0xFF, 0xEB, 0x3B);
        // Counts the requests to switch; together with isSwitching it shows that a click was
        // ignored and not merely slow.
        QSignalSpy switches(menu, &StudentFabMenu::switchRequested);

        // Slot 1: the active student, shown active, without action.
        StudentFabItemButton* one = menu->item(1);
        QCOMPARE(one->item().label, QStringLiteral("أحمد علي حسن"));
        QCOMPARE(one->foreground(), yellow);
        // A real mouse click rather than a call, since the question is whether the button reacts
        // at all.
        QTest::mouseClick(one, Qt::LeftButton);
        QCOMPARE(switches.size(), 0);
        QVERIFY(!page->isSwitching());

        // Both arrays start at slot 2, hence the index slot - 2: slot 3 reads the second entry.
        const bool stored[] = {student2, student3};
        const QString names[] = {QStringLiteral("Sara Kareem"), QStringLiteral("Omar")};
        for (int slot = 2; slot <= 3; ++slot) {
            StudentFabItemButton* item = menu->item(slot);
            const bool isStored = stored[slot - 2];
            QCOMPARE(item->isEnabled(), isStored);
            // A free slot shows a placeholder with its number, such as "الطالب رقم 3", in place of
            // a name.
            QCOMPARE(item->item().label, isStored ? names[slot - 2] : QStringLiteral("الطالب رقم %1").arg(slot));
            if (isStored)
                QCOMPARE(item->foreground(), yellow);
            else
                QVERIFY(qAbs(item->foreground().alphaF() - 0.4) < 0.001);
        }
        // An empty slot cannot be pressed.
        if (!student3) {
            // A disabled button gets no click, so neither the signal nor a switch may follow.
            QTest::mouseClick(menu->item(3), Qt::LeftButton);
            QCOMPARE(switches.size(), 0);
            QVERIFY(!page->isSwitching());
        }
        // Escape closes the switcher without switching.
        QPointer<account::StudentSwitcher> held(switcher);
        QTest::keyClick(switcher, Qt::Key_Escape);
        QTRY_VERIFY(!held);
        QVERIFY(!page->isSwitching());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the generated moc code has to be included
// after it, in this same file.
VELMORA_TEST_MAIN(TestAccount)
#include "tst_account.moc"
