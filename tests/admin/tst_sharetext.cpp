// The shared login text: its exact lines for a student and a staff member,
// an empty password, the shown text against the one handed over, and the
// screen (card texts, caption, the clipboard hand-over with its flag, the
// application page opened outside, the photo viewer, the registry entry).

#include "AdminTestSupport.h"
#include "Admin/Share_Screen.h"
#include "Services/AppServices.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/GalleryWidget.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/ScreenRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace tst_sharetext {

using admintest::shownMessage;

// Settings of known values, over the test server's.
void useSchoolTexts()
{
    // Starts from a copy of the settings in force and replaces only three texts, so every other
    // value, such as those set up for the test server, stays as it was. It therefore has to run
    // after the World is built, as init() does.
    AppSettings settings = appSettings();
    settings.schoolShortName = QStringLiteral("فيلمورا");
    settings.shareClosingLine = QStringLiteral("التطبيق الرسمي لمدارس فيلمورا");
    settings.appPageUrl = QStringLiteral("https://school.example/app");
    services().setSettings(settings);
}

// A label that is not found gives "<missing>" and not an empty string, so a renamed or removed
// label fails the comparison with a readable value.
QString labelText(QWidget* screen, const char* name)
{
    auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// Without the direction isolates the card puts around values.
QString withoutIsolates(QString text)
{
    // U+2068 opens a first strong isolate and U+2069 closes it. Both are invisible but count as
    // characters, so a label that looks right would still differ from the expected text. The
    // parameter is taken by value, so only the copy is changed.
    return text.remove(QChar(0x2068)).remove(QChar(0x2069));
}

} // namespace tst_sharetext

// QtTest runs init() before and cleanup() after each test function, and again for each row of
// texts_data(), so every row starts with a new World and the same three school texts.
class TestShareText : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

private slots:
    void init()
    {
        // The World comes first because useSchoolTexts() builds on the settings it finds. If the
        // World is not ready, QVERIFY2 leaves init() with its error text and QtTest skips the test
        // body.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        tst_sharetext::useSchoolTexts();
    }
    void cleanup()
    {
        // The clipboard belongs to the application and not to the World, so resetting the World
        // alone would leave the copied login text for the next test.
        QGuiApplication::clipboard()->clear();
        m_world.reset();
    }

    // Each row holds the whole expected text, so spaces and line breaks count as well. The first
    // line ends with a space before its line break, and the last line has no line break after it.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("student");
        QTest::addColumn<QString>("shown");
        QTest::newRow("student") << "سارة كريم" << "الصف الرابع" << "User_a1B2" << "84512"
                                 << true
                                 << "بيانات تسجيل الدخول فيلمورا \nأسم الطالب: سارة كريم\nالمرحلة الدراسية: الصف الرابع\n"
                                    "----------------\nUsername: User_a1B2\nPassword: 84512\n----------------\n"
                                    "التطبيق الرسمي لمدارس فيلمورا";
        // Against the student row only the label before the name changes with the flag. The level
        // keeps the same label, although here it holds a staff member's subject.
        QTest::newRow("staff") << "علي حسن" << "مدرس الرياضيات" << "user_x9k2m1" << "123456"
                               << false
                               << "بيانات تسجيل الدخول فيلمورا \nأسم الاستاذ: علي حسن\nالمرحلة الدراسية: مدرس الرياضيات\n"
                                  "----------------\nUsername: user_x9k2m1\nPassword: 123456\n----------------\n"
                                  "التطبيق الرسمي لمدارس فيلمورا";
        // Empty values must not drop their lines: "Username: " and "Password: " stay, each with
        // its trailing space, between the two rules.
        QTest::newRow("empty password and user name")
            << "سارة" << "KG1" << "" << "" << true
            << "بيانات تسجيل الدخول فيلمورا \nأسم الطالب: سارة\nالمرحلة الدراسية: KG1\n"
               "----------------\nUsername: \nPassword: \n----------------\nالتطبيق الرسمي لمدارس فيلمورا";
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, level);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, student);
        QFETCH(QString, shown);
        // The order is name, level, username, password, student. The constructor of Share_Screen
        // below takes one more argument, the photo address, between the password and the flag.
        const sharetext::LoginDetails details{name, level, username, password, student};
        QCOMPARE(sharetext::shownText(details), shown);
        // The handed-over text adds a line break and the application page.
        QCOMPARE(sharetext::sharedText(details), shown + QStringLiteral("\nhttps://school.example/app"));

        // The screen is never shown here, so the labels must already be filled once the
        // constructor returns. The empty QString is the photo address.
        Share_Screen screen(name, level, username, password, QString(), student);
        QCOMPARE(tst_sharetext::labelText(&screen, "loginText"), shown);
        // The address belongs to the text that is handed over and not to the one on the card. The
        // screen shows it on a button of its own, which is checked at the end of this test.
        QVERIFY(!tst_sharetext::labelText(&screen, "loginText").contains(QStringLiteral("school.example")));
        QCOMPARE(tst_sharetext::labelText(&screen, "shareName"), name);
        // The caption says "Student" for staff too.
        QCOMPARE(tst_sharetext::labelText(&screen, "shareCaption"), QStringLiteral("فيلمورا Student"));
        QCOMPARE(tst_sharetext::withoutIsolates(tst_sharetext::labelText(&screen, "shareUsername")),
                 QStringLiteral("Username: ") + username);
        QCOMPARE(tst_sharetext::withoutIsolates(tst_sharetext::labelText(&screen, "sharePassword")),
                 QStringLiteral("Password: ") + password);
        QCOMPARE(tst_sharetext::labelText(&screen, "shareLevel"), QStringLiteral("المرحلة: ") + level);
        QCOMPARE(screen.findChild<AppButton*>(QStringLiteral("appPageLink"))->text(),
                 QStringLiteral("https://school.example/app"));
    }

    // "مشاركة الان": the flag while the text is handed over, the shared text
    // on the clipboard, and a message saying so.
    void shareCopiesTheSharedText()
    {
        auto* screen = m_world->show(new Share_Screen(QStringLiteral("سارة"), QStringLiteral("KG2"), QStringLiteral("s1"),
                                                      QStringLiteral("pw+1"), QString(), true));
        // The spy is made before the tap, so it records both changes of the flag. They are checked
        // below in their order: first true, then false.
        QSignalSpy flag(screen, &Share_Screen::sharingChanged);
        auto* switcher = screen->findChild<QStackedWidget*>(QStringLiteral("shareSwitch"));
        QCOMPARE(switcher->currentWidget()->objectName(), QStringLiteral("shareNowButton"));
        // What shows while the flag is set.
        QString shownWhileSharing;
        // The page has to be read during the signal itself, because the button is back by the time
        // the wait below ends. This also needs the screen to switch to the animation before it
        // emits true; the other order would record the button.
        connect(screen, &Share_Screen::sharingChanged, this, [&](bool sharing) {
            if (sharing)
                shownWhileSharing = switcher->currentWidget()->objectName();
        });
        auto* button = screen->findChild<AppButton*>(QStringLiteral("shareNowButton"));
        // The button lies inside a scroll area and may be outside the visible part, so it is
        // scrolled into view before the tap.
        screen->findChild<QScrollArea*>(QStringLiteral("shareScroll"))->ensureWidgetVisible(button);
        hometest::tap(button);
        QTRY_COMPARE_WITH_TIMEOUT(flag.size(), 2, 10000);
        QVERIFY(!screen->isSharing());
        QCOMPARE(shownWhileSharing, QStringLiteral("sharingAnimation"));
        QCOMPARE(switcher->currentWidget()->objectName(), QStringLiteral("shareNowButton"));
        QCOMPARE(flag.size(), 2);
        QCOMPARE(flag.at(0).at(0).toBool(), true);
        QCOMPARE(flag.at(1).at(0).toBool(), false);
        QCOMPARE(QGuiApplication::clipboard()->text(), sharetext::sharedText(screen->details()));
        // The comparison above builds its expected value with sharedText() itself. This check
        // against a literal ending makes sure that the application page really is part of the
        // copied text.
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\nhttps://school.example/app")));
        QTRY_COMPARE_WITH_TIMEOUT(tst_sharetext::shownMessage(screen), Share_Screen::copiedText(),
                                  10000);
        // Nothing went to the server.
        QVERIFY(m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Student/Student_Search.php")).isEmpty());
    }

    void linkOpensOutside()
    {
        auto* screen = m_world->show(new Share_Screen(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                      QStringLiteral("d"), QString(), false));
        auto* link = screen->findChild<AppButton*>(QStringLiteral("appPageLink"));
        screen->findChild<QScrollArea*>(QStringLiteral("shareScroll"))->ensureWidgetVisible(link);
        hometest::tap(link);
        // Comparing the whole list proves that one tap opens exactly one address, and that it is
        // the one set by useSchoolTexts().
        QCOMPARE(m_world->opener->urls, QList<QUrl>{QUrl(QStringLiteral("https://school.example/app"))});
    }

    // The photo opens the viewer on its address; without one, the default avatar.
    void photo()
    {
        auto* screen = m_world->show(new Share_Screen(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                      QStringLiteral("d"), QString(), true));
        // Only the end of the address is compared, so the check does not depend on where the
        // server of this run is reached.
        QVERIFY(screen->photoUrl().endsWith(QStringLiteral("userprofile/img_avatar1.png")));
        QWidget* photo = screen->findChild<QWidget*>(QStringLiteral("sharePhoto"));
        QVERIFY(photo);
        QTest::mouseClick(photo, Qt::LeftButton);
        // Ends the page change at once, so that the depth and the top page can be read without
        // waiting. The depth of 2 is the share screen with the viewer above it.
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), 2);
        QVERIFY(qobject_cast<GalleryWidget*>(m_world->navigator->topPage()));
    }

    void registered()
    {
        registerShareScreen();
        QWidget* made = screens::make(QStringLiteral("Share_Screen"),
                                      {{QStringLiteral("name"), QStringLiteral("علي")},
                                       {QStringLiteral("username"), QStringLiteral("t1")},
                                       {QStringLiteral("password"), QStringLiteral("p1")},
                                       {QStringLiteral("level"), QStringLiteral("مدرس")},
                                       {QStringLiteral("image"), QStringLiteral("https://school.example/uploads/staff/t1.jpg")},
                                       {QStringLiteral("student"), false}});
        // make() hands back a bare pointer. The owner deletes the widget when the function is
        // left, also when one of the checks below returns early.
        std::unique_ptr<QWidget> owner(made);
        auto* screen = qobject_cast<Share_Screen*>(made);
        QVERIFY(screen);
        // The flag has to come through the argument map as false. If it were lost and taken as
        // true, the text would carry the student label in place of the one checked next.
        QVERIFY(!screen->details().student);
        QVERIFY(tst_sharetext::labelText(screen, "loginText").contains(QStringLiteral("أسم الاستاذ: علي")));
        QCOMPARE(screen->details().level, QStringLiteral("مدرس"));
        QCOMPARE(screen->photoUrl(), QStringLiteral("https://school.example/uploads/staff/t1.jpg"));
        screens::unregisterScreen(QStringLiteral("Share_Screen"));
    }
};

VELMORA_TEST_MAIN(TestShareText)
#include "tst_sharetext.moc"
