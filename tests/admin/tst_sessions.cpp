// The login sessions screen against the local school server: the kind switch
// and the staff-only buttons, the cards' statuses and pictures, ending and
// deleting a session with every kind of answer, the confirmation sheet's busy
// state, the details dialog, and the list's contract with the shared session
// provider (opening, reloading, paging after a reload, leaving).

#include "AdminTestSupport.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdminSheet.h"
#include "Admin/Season_Manage.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Season_Provider.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/ListFooter.h"
#include "Widget/NoMoreData.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace sessions_test {

using admintest::plain;
using admintest::shownMessage;

// The same three strings select recorded requests, place faults and build the expected
// net::unknownText() messages. The change paths carry no .php ending while the list path does, so
// each must stay exactly as the screen asks for it, or the lookups find nothing.
const QString kShowPath = QStringLiteral("API/Admin_kw/Season/Season_Show.php");
const QString kKillPath = QStringLiteral("API/Admin_kw/Season/Season_Kill");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Season/Season_Delete");
// An upper limit, not a delay: the waits return as soon as their condition holds, so a large value
// costs time only when a test is about to fail.
constexpr int kTimeoutMs = 20000;

// These two words do double duty: they are the keys of the sample data on the server and the value
// of the x parameter the screen sends. Changing one here without the other side leaves a kind with
// no rows.
const QString kStudents = QStringLiteral("طالب");
const QString kStaff = QStringLiteral("استاذ");
const QString kAllowed = QStringLiteral("الحالة : مسموح له");
const QString kNotAllowed = QStringLiteral("الحالة : غير مسموح");
const QString kEnded = QStringLiteral("تم ألانهاء بنجاح");
const QString kDeleted = QStringLiteral("تم الحذف بنجاح");
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
const QString kNotDeleted = QStringLiteral("لم يتم حذف بنجاح");

Json staffSession(int id, const QString& state, const QString& image = QStringLiteral("null"))
{
    const std::string name = "teacher" + std::to_string(id);
    return {{"id", std::to_string(id)},         {"student", "Teacher " + std::to_string(id)},
            {"username", name},                 {"stud_name", ""},
            {"class", ""},                      {"state", json::toStd(state)},
            {"date", "2025-12-10 09:00:00"},    {"lastActive", "2025-12-10 10:00:00"},
            {"os", "Windows"},                  {"code", "code-" + std::to_string(id)},
            {"ip", "10.0.0." + std::to_string(id % 250)},
            {"version", "1.0.37"},              {"image1", json::toStd(image)}};
}

// The last activity is text that cannot be read as a date, so these cards exercise the case where
// no age is shown. The state is not a parameter, because the tests read a status from staff cards
// only.
Json studentSession(int id, const QString& image = QStringLiteral("null"))
{
    return {{"id", std::to_string(id)},         {"student", "student" + std::to_string(id)},
            {"username", "student" + std::to_string(id)},
            {"stud_name", "طالب رقم " + std::to_string(id)},
            {"class", "KG1"},                   {"state", "True"},
            {"date", "2025-12-10 09:00:00"},    {"lastActive", "not a date"},
            {"os", "Android"},                  {"code", "code-" + std::to_string(id)},
            {"ip", "10.1.0." + std::to_string(id % 250)},
            {"version", "1.0.36"},              {"image1", json::toStd(image)}};
}

// 26 students' sessions (a full page and 6 more) and 3 staff sessions.
Json sampleSessions()
{
    // Ids 2000 to 2025 make 26 rows. With the screen's _limit of 20, page 0 brings 20, page 1
    // brings 6 and page 2 is empty; the paging test depends on exactly that split.
    Json students = Json::array();
    for (int id = 2000; id < 2026; ++id)
        students.push_back(studentSession(id, id == 2001 ? QStringLiteral("kid.jpg") : QStringLiteral("null")));
    // The three rows cover the cases the staff tests need: 3000 is allowed and has a picture, 3001
    // is refused and has an empty picture name, 3002 is allowed and has the text "null". They fit
    // on one page, so a staff visit asks for page 0 alone.
    Json staff = Json::array();
    staff.push_back(staffSession(3000, QStringLiteral("True"), QStringLiteral("t.jpg")));
    staff.push_back(staffSession(3001, QStringLiteral("False"), QString()));
    staff.push_back(staffSession(3002, QStringLiteral("True")));
    return {{json::toStd(kStudents), students}, {json::toStd(kStaff), staff}};
}

// The pages asked of the session list, in order, for the given kind.
QList<int> pagesAsked(const SchoolServer& server, const QString& kind)
{
    // Requests for the other kind are skipped, so each kind has its own sequence. Repeats are
    // kept, since a reload shows up as another 0: {0, 1, 0} is an opening, one further page and a
    // reload. Text that is no number would also count as 0, because toInt() returns 0 for it.
    QList<int> pages;
    for (const RecordedRequest& request : server.requestsTo(kShowPath)) {
        if (request.queryValue(QStringLiteral("x")) == kind)
            pages.append(request.queryValue(QStringLiteral("_page")).toInt());
    }
    return pages;
}

QList<QWidget*> cards(Season_Manage* page)
{
    return admintest::cards(page, QStringLiteral("sessionCard"));
}

QWidget* cardOf(Season_Manage* page, const QString& id)
{
    return admintest::cardOf(page, QStringLiteral("sessionCard"), "sessionId", id);
}

QString labelText(QWidget* card, const QString& name)
{
    // A card without such a label gives the same empty string as a label with no text, so an empty
    // result alone does not prove that the label exists. The card itself must not be null.
    auto* label = card->findChild<QLabel*>(name);
    return label ? plain(label->text()) : QString();
}

void scrollToEnd(Season_Manage* page)
{
    // Moving the bar to its maximum is what makes the list ask for its next page. QScrollBar
    // reports a change only when the value really moves, so the rows must be laid out before this
    // is called.
    QScrollBar* bar = page->list()->area()->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Qt Test runs the private slots one by one, and those ending in _data feed rows to the slot of
// the same name. A test builds a world with its own server, pushes the screen, drives it through
// real widgets or its public methods, then compares what the server recorded with what the screen
// shows. The helpers return null on failure instead of using QVERIFY, which expands to a plain
// return and does not fit a function with a result; callers therefore check the pointer first.
class TestSessions : public QObject {
    Q_OBJECT

private:
    // Empty between tests. A new world for each test matters because many checks compare the full
    // sequence of recorded requests, which leftovers from an earlier test would lengthen.
    std::unique_ptr<hometest::World> m_world;

    // The screen pushed over the world's first page, so that it can be left.
    Season_Manage* push(Season_Manage* page) { return admintest::pushOver(*m_world, page); }

    // The screen shown in role, its first page in.
    Season_Manage* openScreen(const QString& role = QStringLiteral("admin"))
    {
        // The sessions are placed on the server before the screen is pushed, because the screen
        // asks for its first page on opening. The wait needs both an ended load and at least one
        // card, so a test of an empty or failing list cannot use this helper and builds its world
        // itself.
        m_world = std::make_unique<hometest::World>(role);
        if (!m_world->ready)
            return nullptr;
        m_world->server().data().value("login_sessions") = sampleSessions();
        auto* page = push(new Season_Manage);
        if (!QTest::qWaitFor([page] { return !page->list()->isShowingLoading() && !cards(page).isEmpty(); },
                             kTimeoutMs))
            return nullptr;
        return page;
    }

    // The screen on the staff sessions, their first page in.
    Season_Manage* openStaff(const QString& role = QStringLiteral("admin"))
    {
        // The screen opens on the students and is then switched by a direct call. The wait looks
        // for card 3000, an id found only among the staff, so student cards still on screen cannot
        // end it early.
        Season_Manage* page = openScreen(role);
        if (!page)
            return nullptr;
        page->switchKind();
        if (!QTest::qWaitFor([page] { return cardOf(page, QStringLiteral("3000")) != nullptr; }, kTimeoutMs))
            return nullptr;
        return page;
    }

    AdminSheet* openSheetOf(Season_Manage* page, const QString& id, const char* button)
    {
        // The card for the id must already be on screen, since its button, found by object name,
        // is what opens the sheet. No request is sent until the sheet is confirmed.
        return admintest::sheetFrom(page, cardOf(page, id), QString::fromLatin1(button));
    }

private slots:
    void cleanup()
    {
        // Qt Test calls this after each test function and each data row, also after a failed
        // check, so a test that returns early does not leave its world to the next one.
        m_world.reset();
    }

    void registersUnderItsName()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Registering fills the registry shared by the process, so the name is taken out again at
        // the end. The made screen belongs to the caller; the unique_ptr destroys it when the slot
        // returns, before cleanup() drops the world.
        registerSeasonManage();
        QVERIFY(screens::has(QStringLiteral("Season_Manage")));
        std::unique_ptr<QWidget> screen(screens::make(QStringLiteral("Season_Manage")));
        QVERIFY(qobject_cast<Season_Manage*>(screen.get()));
        screens::unregisterScreen(QStringLiteral("Season_Manage"));
    }

    void kindSwitchShowsStaffButtonsOnly_data()
    {
        // Both roles run through the same checks: what decides whether a card has buttons is the
        // kind of session on show, not which of these two roles is looking.
        QTest::addColumn<QString>("role");
        QTest::newRow("admin") << QStringLiteral("admin");
        QTest::newRow("owner") << QStringLiteral("owner");
    }

    void kindSwitchShowsStaffButtonsOnly()
    {
        QFETCH(QString, role);
        Season_Manage* page = openScreen(role);
        QVERIFY(page);
        QVERIFY(!page->showsStaff());
        // Opening asks for the students' page 0 and nothing else. The staff list is not fetched
        // ahead; its first request comes with the switch further down.
        QCOMPARE(pagesAsked(m_world->server(), kStudents), QList<int>{0});
        QVERIFY(pagesAsked(m_world->server(), kStaff).isEmpty());
        const RecordedRequest first = m_world->server().requestsTo(kShowPath).first();
        // A session without a season code is expected to send the text "null" instead of leaving
        // the parameter empty.
        QCOMPARE(first.queryValue(QStringLiteral("code")), session().seasonCode.value_or(QStringLiteral("null")));
        QCOMPARE(first.queryValue(QStringLiteral("_limit")), QStringLiteral("20"));
        // The number in the title counts the rows loaded so far, not those on the server: 20 here
        // although the sample has 26 students.
        QCOMPARE(plain(page->frame()->title()), QStringLiteral("أدارة جلسات الدخول : الطلاب (20)"));

        // findChild() also finds hidden widgets, so these checks require that student cards have
        // no such buttons at all; hiding them would not be enough.
        for (QWidget* card : cards(page)) {
            QVERIFY(!card->findChild<QToolButton*>(QStringLiteral("sessionDeleteButton")));
            QVERIFY(!card->findChild<QToolButton*>(QStringLiteral("sessionEndButton")));
        }
        QWidget* student = cardOf(page, QStringLiteral("2000"));
        QVERIFY(student);
        QCOMPARE(labelText(student, QStringLiteral("sessionTitle")), QStringLiteral("student2000 / KG1"));
        QCOMPARE(labelText(student, QStringLiteral("sessionSubtitle")), QStringLiteral("طالب رقم 2000"));
        QCOMPARE(labelText(student, QStringLiteral("sessionOs")), QStringLiteral("Android"));
        // A last activity that is no date shows no age.
        QCOMPARE(labelText(student, QStringLiteral("sessionLastActive")), QString());
        QVERIFY(!labelText(student, QStringLiteral("sessionDate")).isEmpty());

        // This goes through the real button, unlike openStaff(). The kind changes at once, before
        // the answer arrives, while the cards need a wait. The first student page has 20 cards, so
        // a count of 3 can only be the staff rows.
        hometest::tap(page->kindButton());
        QVERIFY(page->showsStaff());
        QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 3, kTimeoutMs);
        QCOMPARE(pagesAsked(m_world->server(), kStaff), QList<int>{0});
        QCOMPARE(plain(page->frame()->title()), QStringLiteral("أدارة جلسات الدخول : ألمدير (3)"));
        for (QWidget* card : cards(page)) {
            auto* remove = card->findChild<QToolButton*>(QStringLiteral("sessionDeleteButton"));
            auto* end = card->findChild<QToolButton*>(QStringLiteral("sessionEndButton"));
            QVERIFY(remove && remove->isVisible());
            QVERIFY(end && end->isVisible());
            // The texts are compared raw, without plain(), so the leading and trailing spaces are
            // part of what is expected.
            QCOMPARE(remove->text(), QStringLiteral("حذف نهائي "));
            QCOMPARE(end->text(), QStringLiteral("  أنهاء الجلسة "));
        }

        // Back to the students, from their first page again.
        hometest::tap(page->kindButton());
        QVERIFY(!page->showsStaff());
        // A second 0 shows that going back fetches the students again instead of reusing the
        // earlier rows. The parentheses around the list are needed: braces do not protect a comma
        // from the preprocessor, which would split the macro's arguments there.
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStudents), (QList<int>{0, 0}), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(page, QStringLiteral("2000")), kTimeoutMs);
        QVERIFY(!cardOf(page, QStringLiteral("2000"))->findChild<QToolButton*>(QStringLiteral("sessionEndButton")));
    }

    void staffStatusReadsAndColours()
    {
        Season_Manage* page = openStaff();
        QVERIFY(page);
        QWidget* allowed = cardOf(page, QStringLiteral("3000"));
        QWidget* refused = cardOf(page, QStringLiteral("3001"));
        QCOMPARE(labelText(allowed, QStringLiteral("sessionTitle")), QStringLiteral("teacher3000"));
        QCOMPARE(labelText(allowed, QStringLiteral("sessionSubtitle")), kAllowed);
        QCOMPARE(labelText(refused, QStringLiteral("sessionSubtitle")), kNotAllowed);
        // Only the balance of red and blue is compared, so the exact shades can change without
        // touching the test as long as allowed stays bluish and refused reddish.
        const QColor blue =
            allowed->findChild<QLabel*>(QStringLiteral("sessionSubtitle"))->palette().color(QPalette::WindowText);
        const QColor red =
            refused->findChild<QLabel*>(QStringLiteral("sessionSubtitle"))->palette().color(QPalette::WindowText);
        QVERIFY(blue.blue() > blue.red());
        QVERIFY(red.red() > red.blue());
    }

    void avatarRule_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        // An empty name and the text "null" both lead to the default picture, and the folder then
        // plays no part. Any other name is appended to the folder as it stands: "uploads/Student/"
        // and "kid.jpg" give "uploads/Student/kid.jpg". The folders differ in case, and the
        // comparison is case-sensitive.
        QTest::newRow("null staff") << "null" << "uploads/staff/" << "userprofile/img_avatar1.png";
        QTest::newRow("empty staff") << "" << "uploads/staff/" << "userprofile/img_avatar1.png";
        QTest::newRow("null student") << "null" << "uploads/Student/" << "userprofile/img_avatar1.png";
        QTest::newRow("name staff") << "t.jpg" << "uploads/staff/" << "uploads/staff/t.jpg";
        QTest::newRow("name student") << "kid.jpg" << "uploads/Student/" << "uploads/Student/kid.jpg";
    }

    void avatarRule()
    {
        QFETCH(QString, image);
        QFETCH(QString, folder);
        QFETCH(QString, path);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        QCOMPARE(AdminAvatar::urlFor(image, folder), net::apiAddress(path));
        // The last argument is a radius, so the widget's side is twice that: 20 gives 40 by 40.
        AdminAvatar avatar(image, folder, 20);
        QCOMPARE(avatar.url(), net::apiAddress(path));
        QCOMPARE(avatar.size(), QSize(40, 40));
    }

    void cardsAndDetailsShowTheRowsPicture()
    {
        Season_Manage* page = openStaff();
        QVERIFY(page);
        auto avatarUrl = [](QWidget* card) { return card->findChild<AdminAvatar*>()->url(); };
        QCOMPARE(avatarUrl(cardOf(page, QStringLiteral("3000"))), net::apiAddress(QStringLiteral("uploads/staff/t.jpg")));
        QCOMPARE(avatarUrl(cardOf(page, QStringLiteral("3001"))),
                 net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));

        // The details of a staff session with no picture.
        hometest::tap(cardOf(page, QStringLiteral("3001"))->findChild<QWidget*>(QStringLiteral("sessionTile")));
        QTRY_COMPARE_WITH_TIMEOUT(OverlayDialog::openDialogs(page).size(), 1, kTimeoutMs);
        OverlayDialog* details = OverlayDialog::openDialogs(page).first();
        QCOMPARE(details->objectName(), QStringLiteral("sessionDetails"));
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("teacher3001"));
        auto* avatar = details->findChild<AdminAvatar*>();
        QVERIFY(avatar);
        QCOMPARE(avatar->radius(), 90);
        QCOMPARE(avatar->url(), net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));
        QStringList values;
        for (QLabel* label : details->findChildren<QLabel*>(QStringLiteral("sessionDetailsValue")))
            values << label->text();
        // Staff details have six values: username, system, last activity, code, address and
        // version. The eight of a student add the pupil's name and the class. The last activity is
        // checked only for having some text, while the others are compared exactly.
        QCOMPARE(values.size(), 6);
        QCOMPARE(values[0], QStringLiteral("teacher3001"));
        QCOMPARE(values[1], QStringLiteral("Windows"));
        QVERIFY(!values[2].isEmpty());
        QCOMPARE(values.mid(3), (QStringList{QStringLiteral("code-3001"), QStringLiteral("10.0.0.1"),
                                             QStringLiteral("1.0.37")}));
        QCOMPARE(details->findChild<QScrollArea*>(QStringLiteral("sessionDetailsArea"))->height(), 450);
        // No buttons: a tap outside closes it.
        QVERIFY(details->findChildren<QPushButton*>().isEmpty());
        // The dialog widget reaches beyond its visible box, so a click at its corner (2, 2) counts
        // as a tap outside. There is no button to use instead.
        QTest::mouseClick(details, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(page).isEmpty(), kTimeoutMs);
    }

    void studentDetails()
    {
        Season_Manage* page = openScreen();
        QVERIFY(page);
        // The row is passed in directly, so the values do not depend on the sample data. The
        // screen is still on the students, which gives the student layout and the uploads/Student/
        // folder. The dialog is there when the call returns, so the next check needs no wait.
        page->showDetails(json::parse(QStringLiteral(R"({"id":"9","stud_name":"سارة","username":"sara","class":"KG2",
            "os":"iOS","lastActive":"","code":"c9","ip":"1.2.3.4","version":"2.0","image1":"sara.jpg"})")).value());
        QCOMPARE(OverlayDialog::openDialogs(page).size(), 1);
        OverlayDialog* details = OverlayDialog::openDialogs(page).first();
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("سارة"));
        QCOMPARE(details->findChild<AdminAvatar*>()->url(), net::apiAddress(QStringLiteral("uploads/Student/sara.jpg")));
        QStringList values;
        for (QLabel* label : details->findChildren<QLabel*>(QStringLiteral("sessionDetailsValue")))
            values << label->text();
        // The empty last activity keeps its place as an empty value, so the count stays at eight
        // and the later values do not move up.
        QCOMPARE(values, (QStringList{QStringLiteral("سارة"), QStringLiteral("sara"), QStringLiteral("KG2"),
                                      QStringLiteral("iOS"), QString(), QStringLiteral("c9"),
                                      QStringLiteral("1.2.3.4"), QStringLiteral("2.0")}));
        QCOMPARE(details->findChild<QScrollArea*>(QStringLiteral("sessionDetailsArea"))->height(), 490);
        details->reject();
    }

    void endAndDeleteAtTheServer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        // Tells whether the session is still in the list after the change: ending keeps the row
        // and turns its status to not allowed, deleting removes it.
        QTest::addColumn<bool>("listed");
        QTest::newRow("end") << "sessionEndButton" << kKillPath
                             << QStringLiteral("هل انت متاكد من أنهاء جلسة ومنع المستخدم من الدخول") << kEnded << true;
        QTest::newRow("delete") << "sessionDeleteButton" << kDeletePath
                                << QStringLiteral("هل انت متاكد من حذف جلسة نهائياً من المستخدم") << kDeleted << false;
    }

    void endAndDeleteAtTheServer()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QString, question);
        QFETCH(QString, message);
        QFETCH(bool, listed);
        Season_Manage* page = openStaff();
        QVERIFY(page);
        // Taken after the first staff load, so that one more request than this proves exactly one
        // reload after the change.
        const int loads = pagesAsked(m_world->server(), kStaff).size();

        AdminSheet* sheet = openSheetOf(page, QStringLiteral("3000"), qPrintable(button));
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), question);
        // The name comes from the row's student field, not from the username in the card's title.
        // The confirm button below reads the same for ending and deleting; only the question tells
        // the two apart.
        QCOMPARE(plain(sheet->textLabel()->text()), QStringLiteral("أسم المستخدم : Teacher 3000"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));
        QVERIFY(m_world->server().requestsTo(path).isEmpty());

        // The sheet is destroyed after a success, and the QPointer turning null is how the test
        // notices; the raw pointer must not be used after that. The spy has to exist before the
        // click, or a signal sent early would be lost.
        QPointer<AdminSheet> held(sheet);
        QSignalSpy finished(page, &Season_Manage::changeFinished);
        sheet->confirmButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const QList<RecordedRequest> sent = m_world->server().requestsTo(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        // Comparing the whole key list checks that the id is the only field sent, not merely that
        // it is among them.
        QCOMPARE(hometest::formKeys(sent.first()), QStringList{QStringLiteral("id")});
        QCOMPARE(sent.first().formValue(QStringLiteral("id")), QStringLiteral("3000"));
        QCOMPARE(shownMessage(page), message);
        QTRY_VERIFY_WITH_TIMEOUT(!held, kTimeoutMs);
        QVERIFY(!page->isBusy());

        // The list starts again from the first page and shows the change.
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStaff).size(), loads + 1, kTimeoutMs);
        QCOMPARE(pagesAsked(m_world->server(), kStaff).last(), 0);
        if (listed) {
            // No fault is set here, so the server changes its own data and the new status arrives
            // with the reload. In the delete case 3 rows become 2, in both the cards and the
            // title.
            QTRY_COMPARE_WITH_TIMEOUT(labelText(cardOf(page, QStringLiteral("3000")), QStringLiteral("sessionSubtitle")),
                                      kNotAllowed, kTimeoutMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 2, kTimeoutMs);
            QVERIFY(!cardOf(page, QStringLiteral("3000")));
            QCOMPARE(plain(page->frame()->title()), QStringLiteral("أدارة جلسات الدخول : ألمدير (2)"));
        }
    }

    void refusalAndFailure_data()
    {
        // The answer of the change: a status with a body, or a dropped
        // connection, or a body that is not JSON; status 0 keeps the server's own.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<QString>("message");
        // An empty expected message means that shownMessage() returns nothing. That is what a
        // clear refusal, error set to true, leads to; the two groups below it have texts of their
        // own.
        QTest::newRow("end refused") << kKillPath << "3000" << 200 << QByteArray(R"({"error":true})") << false << false
                                     << QString();
        QTest::newRow("unknown session") << kKillPath << "3999" << 0 << QByteArray() << false << false << QString();
        QTest::newRow("delete refused") << kDeletePath << "3000" << 200 << QByteArray(R"({"error":true})") << false
                                        << false << QString();
        // The body says there was no error, yet the status 500 decides: anything in the body is
        // overruled, and the user is told to check the connection.
        QTest::newRow("end status") << kKillPath << "3000" << 500 << QByteArray(R"({"error":false})") << false << false
                                    << kConnection;
        QTest::newRow("delete status") << kDeletePath << "3000" << 404 << QByteArray("gone") << false << false
                                       << kConnection;
        // Taken with an answer nobody can read: the session may be ended.
        QTest::newRow("end not json") << kKillPath << "3000" << 0 << QByteArray() << false << true
                                      << net::unknownText(kKillPath, true);
        // No answer arrived at all, so net::unknownText() is called without its second argument.
        // The rows where an answer came but could not be understood pass true.
        QTest::newRow("end dropped") << kKillPath << "3000" << 0 << QByteArray() << true << false << net::unknownText(kKillPath);
        // Answered without saying whether it was done: it may be.
        QTest::newRow("error as text") << kDeletePath << "3000" << 200 << QByteArray(R"({"error":"false"})") << false
                                       << false << net::unknownText(kDeletePath, true);
        // Valid JSON, but an array has no error field to read, so the outcome counts as unknown
        // and not as a success.
        QTest::newRow("not an object") << kKillPath << "3000" << 200 << QByteArray("[false]") << false << false
                                       << net::unknownText(kKillPath, true);
    }

    void refusalAndFailure()
    {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, malformed);
        QFETCH(QString, message);
        Season_Manage* page = openStaff();
        QVERIFY(page);
        // The unknown-session row has none of the three set, so no fault is placed and the
        // server's own refusal of id 3999 is what gets tested.
        if (status || drop || malformed) {
            Fault fault;
            fault.status = status;
            fault.body = body;
            fault.drop = drop;
            fault.malformed = malformed;
            m_world->server().setFault(path, fault);
        }
        const int loads = pagesAsked(m_world->server(), kStaff).size();
        // Clears any message left from opening the list. Without this, the rows that expect no
        // message could read an old one.
        MessageHost::of(page)->hideCurrent();

        AdminSheet* sheet = path == kKillPath ? openSheetOf(page, QStringLiteral("3000"), "sessionEndButton")
                                              : openSheetOf(page, QStringLiteral("3000"), "sessionDeleteButton");
        QVERIFY(sheet);
        QSignalSpy finished(page, &Season_Manage::changeFinished);
        // The change is sent for the id the sheet was opened with.
        if (id != QLatin1String("3000")) {
            // No card has the id 3999, so its sheet is opened by calling SeasonKill() directly.
            // The first sheet must be gone by then, since exactly one open sheet is expected next,
            // and the pointer is moved to the new one.
            sheet->dismiss();
            QTRY_VERIFY_WITH_TIMEOUT(AdminSheet::openSheets(page).isEmpty(), kTimeoutMs);
            page->SeasonKill(QStringLiteral("nobody"), id);
            QCOMPARE(AdminSheet::openSheets(page).size(), 1);
            sheet = AdminSheet::openSheets(page).first();
        }
        sheet->confirmButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        // The network layer may send a post again when the connection drops
        // before an answer.
        if (drop)
            QVERIFY(!m_world->server().requestsTo(path).isEmpty());
        else
            QCOMPARE(m_world->server().requestsTo(path).size(), 1);
        QCOMPARE(m_world->server().requestsTo(path).first().formValue(QStringLiteral("id")), id);
        QCOMPARE(shownMessage(page), message);

        // The sheet stays, its button back for another try; the list is not reloaded.
        QCOMPARE(AdminSheet::openSheets(page), QList<AdminSheet*>{sheet});
        QVERIFY(!sheet->isBusy());
        QVERIFY(sheet->confirmButton()->isVisible());
        QVERIFY(!sheet->busyView()->isVisible());
        QVERIFY(!page->isBusy());
        QCOMPARE(pagesAsked(m_world->server(), kStaff).size(), loads);
        QCOMPARE(labelText(cardOf(page, QStringLiteral("3000")), QStringLiteral("sessionSubtitle")), kAllowed);

        // Once the server answers normally the same sheet goes through.
        m_world->server().clearFaults();
        // The 3999 row stops here, since the server would refuse that id again. For 3000 the
        // second try brings the second changeFinished and, unlike the failed one, closes the sheet
        // and reloads the list once.
        if (id == QLatin1String("3000")) {
            sheet->confirmButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(AdminSheet::openSheets(page).isEmpty(), kTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStaff).size(), loads + 1, kTimeoutMs);
        }
    }

    // A first page that cannot be read, with nothing cached, says so and
    // offers a retry instead of the empty line; the retry loads the list.
    void firstLoadFailureOffersARetry()
    {
        // openScreen() waits for cards, which never come here, so the world is built by hand. The
        // fault is set before the screen is pushed, because the push starts the load.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->server().data().value("login_sessions") = sampleSessions();
        m_world->server().setFault(kShowPath, Fault{500});
        auto* page = push(new Season_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(page->list()->isShowingFailure(), kTimeoutMs);
        QVERIFY(!page->list()->emptyLabel()->isVisible());
        QVERIFY(cards(page).isEmpty());

        m_world->server().clearFaults();
        QVERIFY(page->list()->failureView()->retryButton());
        page->list()->failureView()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!cards(page).isEmpty(), kTimeoutMs);
        QVERIFY(!page->list()->isShowingFailure());
    }

    void sheetIsBusyWhileTheRequestRuns()
    {
        Season_Manage* page = openStaff();
        QVERIFY(page);
        // A slow failure: the busy state lasts until the answer.
        m_world->server().setFault(kKillPath, Fault{500, "{}", 1500});
        AdminSheet* sheet = openSheetOf(page, QStringLiteral("3002"), "sessionEndButton");
        QVERIFY(sheet);
        QVERIFY(sheet->confirmButton()->isVisible());
        QVERIFY(!sheet->busyView()->isVisible());

        QSignalSpy started(sheet, &AdminSheet::requestStarted);
        QSignalSpy finished(sheet, &AdminSheet::requestFinished);
        sheet->confirmButton()->click();
        // Checked without waiting: the request starts and the busy state appears within the click
        // itself. The busy view takes the confirm button's place, so exactly one of the two is
        // visible at a time.
        QCOMPARE(started.size(), 1);
        QVERIFY(sheet->isBusy());
        QVERIFY(page->isBusy());
        QVERIFY(sheet->busyView()->isVisible());
        QVERIFY(!sheet->confirmButton()->isVisible());
        QCOMPARE(plain(sheet->busyView()->findChild<QLabel*>(QStringLiteral("adminSheetBusyText"))->text()),
                 QStringLiteral("جاري ألانهاء...."));
        QVERIFY(sheet->busyView()->findChild<QWidget*>(QStringLiteral("adminSheetDots")));

        // Neither the same button again, nor another sheet, nor a dismissal
        // while it runs.
        sheet->confirmButton()->click();
        page->SeasonDelete(QStringLiteral("Teacher 3000"), QStringLiteral("3000"));
        sheet->dismiss();
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(AdminSheet::openSheets(page), QList<AdminSheet*>{sheet});
        QCOMPARE(started.size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        // requestFinished carries whether the change succeeded: false for this answer, true for
        // the one below.
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(m_world->server().requestsTo(kKillPath).size(), 1);
        QVERIFY(m_world->server().requestsTo(kDeletePath).isEmpty());
        QCOMPARE(shownMessage(page), kConnection);
        QVERIFY(!sheet->isBusy());
        QVERIFY(!page->isBusy());
        QVERIFY(sheet->confirmButton()->isVisible());

        // A slow success: busy, then the sheet closes by itself.
        m_world->server().setFault(kKillPath, Fault{200, R"({"error":false})", 1500});
        QPointer<AdminSheet> held(sheet);
        sheet->confirmButton()->click();
        QVERIFY(sheet->busyView()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!held, kTimeoutMs);
        // The sheet is already destroyed, but the spy keeps what it recorded: two answers, one for
        // each confirmed try.
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().first().toBool(), true);
        QCOMPARE(shownMessage(page), kEnded);
        QVERIFY(!page->isBusy());
    }

    void sheetClosesWithoutSending()
    {
        Season_Manage* page = openStaff();
        QVERIFY(page);
        AdminSheet* sheet = openSheetOf(page, QStringLiteral("3000"), "sessionDeleteButton");
        QVERIFY(sheet);
        QSignalSpy closed(sheet, &AdminSheet::closed);
        // A tap on the dimmed page above the sheet.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 4));
        QCOMPARE(closed.size(), 1);
        QVERIFY(AdminSheet::openSheets(page).isEmpty());

        sheet = openSheetOf(page, QStringLiteral("3000"), "sessionEndButton");
        QVERIFY(sheet);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(AdminSheet::openSheets(page).isEmpty());
        // Lets events that are already pending run, so that a request queued by the closing would
        // have its chance to start before the checks.
        QTest::qWait(0);
        QVERIFY(m_world->server().requestsTo(kKillPath).isEmpty());
        QVERIFY(m_world->server().requestsTo(kDeletePath).isEmpty());
    }

    void openingContract()
    {
        Season_Manage* page = openScreen();
        QVERIFY(page);
        // The provider is shared and outlives the screen, which is why it can still be read at the
        // end, after the page is gone. Each step below adds to one sequence of requested pages,
        // ending as 0, 1, 0, 1, 2, 0.
        Admin_Season_Provider& provider = ProviderList::get<Admin_Season_Provider>();
        AdminListScaffold* list = page->list();
        // Opening: the first load and a controller of the list's own with loadMore.
        QCOMPARE(pagesAsked(m_world->server(), kStudents), QList<int>{0});
        QVERIFY(list->controller());
        QCOMPARE(provider.controller(), list->controller());
        QVERIFY(provider.isLoadMoreAttached());

        scrollToEnd(page);
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStudents), (QList<int>{0, 1}), kTimeoutMs);
        // The cast is there because QCOMPARE wants both sides to have the same type. The 20 rows
        // of page 0 and the 6 of page 1 make 26.
        QTRY_COMPARE_WITH_TIMEOUT(int(provider.size()), 26, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isLoadMoreRunning(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(plain(page->frame()->title()), QStringLiteral("أدارة جلسات الدخول : الطلاب (26)"),
                                  kTimeoutMs);
        QCOMPARE(provider.page(), 1);

        // Reload by pulling: close, the first page again, a new controller.
        QPointer<ScrollController> before = list->controller();
        list->pullToRefresh()->trigger();
        // The page number and the controller change at once, before the new answer is in. The old
        // controller is held by a QPointer, so the comparison stays valid even if it has been
        // deleted.
        QCOMPARE(provider.page(), 0);
        QVERIFY(list->controller() != before);
        QCOMPARE(provider.controller(), list->controller());
        QVERIFY(provider.isLoadMoreAttached());
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStudents), (QList<int>{0, 1, 0}), kTimeoutMs);
        // Back to 20 and not 46: the reloaded first page replaces the old rows instead of being
        // added to them.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && provider.size() == 20, kTimeoutMs);

        // Scrolling after the reload goes on from page 1, then 2 (the end).
        QTRY_VERIFY_WITH_TIMEOUT(!list->isShowingLoading(), kTimeoutMs);
        scrollToEnd(page);
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStudents), (QList<int>{0, 1, 0, 1}), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isLoadMoreRunning() && provider.size() == 26, kTimeoutMs);
        // The empty page 2 ends the list, and the end-of-list banner shows.
        auto sawBanner = std::make_shared<bool>(false);
        // The banner may be gone again before a wait looks at it, so the flag records that it was
        // seen at any list change. The connection is made before the scroll that causes it, and is
        // removed afterwards so that the F5 step is not watched.
        connect(list, &AdminListScaffold::listChanged, this,
                [list, sawBanner] { *sawBanner = *sawBanner || list->footer()->banner(); });
        scrollToEnd(page);
        // Page 1 came back short, with 6 of 20 rows, and yet page 2 is asked for: it takes an
        // empty page to end the list.
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStudents), (QList<int>{0, 1, 0, 1, 2}), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!provider.hasNextPage(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(*sawBanner, kTimeoutMs);
        disconnect(list, &AdminListScaffold::listChanged, this, nullptr);

        // F5 reloads as the pull does.
        QCOMPARE(list->refreshAction()->shortcut(), QKeySequence(QKeySequence::Refresh));
        before = list->controller();
        list->area()->setFocus();
        QTest::keyClick(list->area(), Qt::Key_F5);
        QVERIFY(list->controller() != before);
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStudents), (QList<int>{0, 1, 0, 1, 2, 0}),
                                  kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning(), kTimeoutMs);

        // Leaving closes the provider it took, which keeps its rows and kind.
        scrollToEnd(page);
        QTRY_COMPARE_WITH_TIMEOUT(provider.page(), 1, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isLoadMoreRunning(), kTimeoutMs);
        QPointer<Season_Manage> held(page);
        hometest::tap(page->frame()->backButton());
        QTRY_VERIFY_WITH_TIMEOUT(!held, kTimeoutMs);
        // Closing puts the page number and the flags back to where an opening expects them, with
        // the first load marked as running and no loadMore attached, but leaves the 26 rows in
        // place.
        QCOMPARE(provider.page(), 0);
        QVERIFY(provider.isFirstLoadRunning());
        QVERIFY(provider.hasNextPage());
        QVERIFY(!provider.isLoadMoreAttached());
        QCOMPARE(int(provider.size()), 26);
    }

    void kindIsKeptForTheNextVisit()
    {
        Season_Manage* page = openStaff();
        QVERIFY(page);
        QPointer<Season_Manage> held(page);
        hometest::tap(page->frame()->backButton());
        QTRY_VERIFY_WITH_TIMEOUT(!held, kTimeoutMs);

        // Counted after the first visit has ended, within the same world, so one more request
        // belongs to the new screen. That screen shows the staff without any switch, since the
        // kind is kept by the shared provider and not by the page.
        const int staffLoads = pagesAsked(m_world->server(), kStaff).size();
        auto* again = push(new Season_Manage);
        QVERIFY(again->showsStaff());
        QTRY_COMPARE_WITH_TIMEOUT(pagesAsked(m_world->server(), kStaff).size(), staffLoads + 1, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!again->list()->isShowingLoading(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(again, QStringLiteral("3000")), kTimeoutMs);
        QVERIFY(cardOf(again, QStringLiteral("3000"))->findChild<QToolButton*>(QStringLiteral("sessionEndButton")));
    }

    void emptyListSaysSo()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Only the students' key exists, with an empty array, which is enough because the screen
        // opens on that kind. An answered but empty list shows the line below and a count of 0,
        // unlike the failure view of a list that could not be read.
        m_world->server().data().value("login_sessions") = Json{{json::toStd(kStudents), Json::array()}};
        auto* page = push(new Season_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(page->list()->emptyLabel()->isVisible(), kTimeoutMs);
        QCOMPARE(page->list()->emptyLabel()->text(), QStringLiteral("لاتوجد جلسات حتى الان !"));
        QVERIFY(cards(page).isEmpty());
        QCOMPARE(plain(page->frame()->title()), QStringLiteral("أدارة جلسات الدخول : الطلاب (0)"));
    }
};

} // namespace sessions_test

using TestSessions = sessions_test::TestSessions;

// The alias above lets the macro take the class by its plain name. The .moc include below is
// needed because a Q_OBJECT class declared in a .cpp file has its generated code compiled through
// it.
VELMORA_TEST_MAIN(TestSessions)

#include "tst_sessions.moc"
