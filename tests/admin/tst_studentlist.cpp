// The administration's student list against the local school server: the
// rules of one row (photo, payment badge and chip), the modes the panels
// drive (the search pause, clearing, a class, clearing the class) as the
// server sees them, the quick actions and the card's buttons with the
// arguments of the screens they open, the deletion with every kind of answer,
// and the reload from the first page after the add form.

#include "AdminTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/StudentDetails.h"
#include "Admin/StudentItem.h"
#include "Admin/Student_Manage.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Student_Provider.h"
#include "Providers/ProviderTimings.h"
#include "RenderedContrast.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/AppScope.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/ElidedLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace studentlist_test {

using admintest::plain;
using admintest::shownMessage;

// The key under which the tests ask the local server for its recorded list requests. Counts on
// this path include the first page that loads when the screen opens, so 1 is the baseline and a
// count of 2 means one further request.
const QString kSearchPath = QStringLiteral("API/Admin_kw/Student/Student_Search.php");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Student/Student_Delete");
// Upper bound for waits that depend on an answer of the server. QTRY waits end as soon as their
// condition holds, so the large value costs time only when a test fails.
constexpr int kTimeoutMs = 20000;

// Message texts are compared whole with what the page shows, so a change of wording in the
// application has to be repeated here.
const QString kDeleted = QStringLiteral("تم الحذف بنجاح");
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
const QString kNotDeleted = QStringLiteral("لم يتم حذف بنجاح");
const QString kPaid = QStringLiteral("حالة الدفع: مكتملة");
const QString kNotPaid = QStringLiteral("حالة الدفع: غير مكتملة");

// Looked up at every call instead of being kept, so no reference is carried from one test into the
// next. The tests use it both to read the list's state and to prepare it.
Admin_Student_Provider& provider()
{
    return ProviderList::get<Admin_Student_Provider>();
}

QList<QWidget*> cards(Student_Manage* page)
{
    return admintest::cards(page, QStringLiteral("studentCard"));
}

// Yields nullptr when no card carries the id. The deletion test relies on that to see a card
// disappear, and the other tests check the result before they use it.
QWidget* cardOf(Student_Manage* page, const QString& id)
{
    return admintest::cardOf(page, QStringLiteral("studentCard"), "studentId", id);
}

// Looks in the provider's rows and not at the widgets, so a test can check the data and the cards
// separately. An id that is not among the loaded rows counts as absent.
bool holdsStudent(const QString& id)
{
    for (const Json& row : provider().items()) {
        if (json::field(row, "stud_id") == id)
            return true;
    }
    return false;
}

// The screens the list opens by name, as stand-ins that keep what they were
// given.
struct OpenedScreens {
    // Both lists grow together, one entry per opening, so the same index in each belongs to the
    // same screen.
    QStringList names;
    QList<QVariantMap> arguments;

    // The factory keeps a pointer to this object, so the object must stay at its address and
    // outlive the registration. The name is captured by copy because the parameter is a reference
    // that may be gone when the factory runs.
    void standIn(const QString& name)
    {
        screens::registerScreen(name, [this, name](const QVariantMap& given) -> QWidget* {
            names.append(name);
            arguments.append(given);
            auto* page = new PageFrame(name);
            page->setObjectName(QStringLiteral("standIn"));
            return page;
        });
    }
};

// One list serves both registration and cleanup. A screen added here is therefore also
// unregistered after each test.
const QStringList kStandIns{QStringLiteral("PayManage"),      QStringLiteral("ReportAdd"),
                            QStringLiteral("DegreeAdd"),      QStringLiteral("Add_TopStudent"),
                            QStringLiteral("AdsAdd"),         QStringLiteral("Share_Screen"),
                            QStringLiteral("StudentEdit"),    QStringLiteral("StudentAdd")};

// Builds a student row without the server. A discarded Json as state stands for a missing key,
// which keeps that case apart from a state that is present with some value.
Json row(const Json& image, const Json& state)
{
    Json value = {{"stud_id", "77"},   {"stud_name", "ليلى سامر"}, {"birthday", "2016"},
                  {"gender", "أنثى"},  {"class", "KG2"},           {"class_id", "7"},
                  {"stud_username", "layla"}, {"stud_password", "x"}, {"image1", image},
                  {"date", "2025-12-01 08:00:00"}};
    if (!state.is_discarded())
        value["state"] = state;
    return value;
}

// Each test builds its own world, acts through the page's widgets or methods, and compares up to
// three views of the result: the requests the server recorded, the provider's rows and mode, and
// the widgets on screen. The data functions run without a world and hold nothing but plain values.
class TestStudentList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<hometest::World> m_world;
    std::unique_ptr<OpenedScreens> m_opened;

    // The screen over a first page of the navigator, its first page in.
    Student_Manage* openScreen()
    {
        // Narrower than the offscreen screen, so that every tap lands.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(760, 720));
        // QVERIFY cannot be used here because it returns without a value, so failure is reported
        // as nullptr and every caller checks the page before going on.
        if (!m_world->ready)
            return nullptr;
        m_opened = std::make_unique<OpenedScreens>();
        for (const QString& name : kStandIns)
            m_opened->standIn(name);
        auto* page = admintest::pushOver(*m_world, new Student_Manage);
        // Waits for both the end of loading and at least one card. After that the first request
        // has been answered, and a test can count later requests from 1.
        if (!QTest::qWaitFor([page] { return !page->list()->isShowingLoading() && !cards(page).isEmpty(); },
                             kTimeoutMs))
            return nullptr;
        return page;
    }

    // Gives nullptr when no sheet is open and also when several are, so a check of the result
    // proves that exactly one is open.
    StudentSheet* onlySheet(QWidget* context)
    {
        const QList<StudentSheet*> sheets = StudentSheet::openSheets(context);
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // left the test early. It is therefore the place for teardown that must not be skipped.
    void cleanup()
    {
        // Unregistering comes first because the factories point into m_opened. Once they are gone,
        // the world and its pages are released, and the record of openings goes last.
        for (const QString& name : kStandIns)
            screens::unregisterScreen(name);
        m_world.reset();
        m_opened.reset();
    }

    void registersUnderItsName()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        registerStudentManage();
        // No navigator takes this screen, so the pointer owns it and deletes it when the test
        // function ends, before cleanup releases the world.
        std::unique_ptr<QWidget> screen(screens::make(QStringLiteral("Student_Manage")));
        QVERIFY(qobject_cast<Student_Manage*>(screen.get()));
        screens::unregisterScreen(QStringLiteral("Student_Manage"));
    }

    void rowRules_data()
    {
        // Values are written as JSON text so that a data row can tell null, the string "1" and the
        // number 1 apart. A plain string column could not.
        QTest::addColumn<QString>("image");  // JSON text of "image1"
        QTest::addColumn<QString>("state");  // JSON text of "state", empty: missing
        QTest::addColumn<QString>("photoPath");
        QTest::addColumn<QString>("photoText");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("chip");
        // A null image leads to the default avatar's address, while the photo text becomes the
        // four letters null, not an empty string. The deletion later sends that same text as
        // "old".
        QTest::newRow("no photo, paid") << "null" << "\"1\"" << "userprofile/img_avatar1.png" << "null" << true << kPaid;
        // The blank in the file name is encoded in the address, "kid 1.jpg" becoming
        // "kid%201.jpg", but stays as it is in the photo text.
        QTest::newRow("photo, not paid") << "\"kid 1.jpg\"" << "\"0\"" << "uploads/Student/kid%201.jpg" << "kid 1.jpg"
                                         << false << kNotPaid;
        // Paid is decided by the value 1 alone, as a string or as a number. A 2 or a missing state
        // counts as not paid, just like 0.
        QTest::newRow("other state") << "\"a.png\"" << "\"2\"" << "uploads/Student/a.png" << "a.png" << false << kNotPaid;
        QTest::newRow("state the number 1") << "null" << "1" << "userprofile/img_avatar1.png" << "null" << true << kPaid;
        QTest::newRow("state missing") << "null" << "" << "userprofile/img_avatar1.png" << "null" << false << kNotPaid;
    }

    void rowRules()
    {
        QFETCH(QString, image);
        QFETCH(QString, state);
        QFETCH(QString, photoPath);
        QFETCH(QString, photoText);
        QFETCH(bool, verified);
        QFETCH(QString, chip);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The parsed values are dereferenced without a check, so the image column must hold valid
        // JSON in every row. The state column may also be empty, which leaves the key out of the
        // student.
        const Json student = row(*json::parse(image), state.isEmpty() ? Json(Json::value_t::discarded)
                                                                       : *json::parse(state));
        QCOMPARE(studentitem::photoUrl(student), m_world->school().url(photoPath));
        QCOMPARE(studentitem::photoText(student), photoText);
        // Compares a yes or no with the expected one, so a badge other than Verified satisfies the
        // rows that expect false.
        QCOMPARE(studentitem::badge(student) == studentitem::Badge::Verified, verified);
        QCOMPARE(studentitem::paymentChipText(student), chip);
    }

    void titleCountsLoadedRows()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        // Comparing the whole list checks two things at once: exactly one request was sent, and
        // its parameters stand in this order. Pages count from 0, with 20 rows each.
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath),
                 QStringList{QStringLiteral("code=25-26&s=&type=search&_page=0&_limit=20")});
        QCOMPARE(plain(page->frame()->title()), QStringLiteral("أدارة بيانات الطلاب"));
        // 20 of the sample's 82 are loaded: the count does not pass for the total.
        QCOMPARE(plain(page->countLabel()->text()), QStringLiteral("20 طالب (المعروض حتى الآن)"));
        QVERIFY(!page->searchPanel()->isVisible());
        QVERIFY(!page->sortPanel()->isVisible());
        // The print menu sits last in the app bar, after the two toggles.
        QTRY_VERIFY(page->printButton());
        // The index in the result of findChildren stands for the order of the buttons. It follows
        // the order of the child objects, not their coordinates on screen.
        const QList<QToolButton*> actions = page->frame()->appBar()->findChildren<QToolButton*>();
        QVERIFY(actions.indexOf(page->sortToggle()) < actions.indexOf(page->searchToggle()));
        QCOMPARE(page->sortToggle()->toolTip(), QStringLiteral("فرز"));
        QCOMPARE(page->searchToggle()->toolTip(), QStringLiteral("بحث"));

        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        // Jumping to the end of the list makes it ask for its next page. The label then counts 20
        // + 20 = 40 rows.
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(plain(page->countLabel()->text()), QStringLiteral("40 طالب (المعروض حتى الآن)"), kTimeoutMs);
    }

    void searchWaitsForAPauseAndClearShowsAll()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        // The pause has to outlast the six key clicks and the two checks after them. With a much
        // shorter one the request could leave before the test has seen that nothing was sent.
        ProviderTimings::current().searchDebounceMs = 400;
        hometest::tap(page->searchToggle());
        QVERIFY(page->searchPanel()->isVisible());
        QVERIFY(provider().showSearch());
        QLineEdit* edit = page->searchField()->lineEdit();

        QTest::keyClicks(edit, QStringLiteral("Sara K"));
        // Typing sends nothing until it pauses, and then one request.
        QVERIFY(provider().isSearchPending());
        // The 1 is the first page from opening the screen. After the pause the count goes to 2,
        // not to 7, which shows that the six letters led to one request.
        QCOMPARE(m_world->server().requestsTo(kSearchPath).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kSearchPath).size(), 2, kTimeoutMs);
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath).last(),
                 QStringLiteral("code=25-26&s=Sara%20K&type=search&_page=0&_limit=20"));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(page, QStringLiteral("1002")), kTimeoutMs);
        QCOMPARE(cards(page).size(), 1);
        // The mode is "search" here and "show" after clearing, although both send type=search. The
        // provider's mode and the parameter on the wire are two different things.
        QCOMPARE(provider().searchType(), QStringLiteral("search"));

        // Blanks: nothing is asked and the rows stay.
        edit->selectAll();
        // The blanks replace the selected text, so the field holds nothing but three spaces.
        QTest::keyClicks(edit, QStringLiteral("   "));
        // The end of the pause has to be awaited first. Before it, an unchanged request count
        // would prove nothing, since a search might still be waiting to be sent.
        QTRY_VERIFY_WITH_TIMEOUT(!provider().isSearchPending(), kTimeoutMs);
        QCOMPARE(m_world->server().requestsTo(kSearchPath).size(), 2);
        QCOMPARE(provider().size(), 1);

        hometest::tap(page->searchClearButton());
        // Mode and field change within the tap itself, so they are checked at once. The request
        // and the rows come later and are awaited.
        QCOMPARE(provider().searchType(), QStringLiteral("show"));
        QCOMPARE(edit->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kSearchPath).size(), 3, kTimeoutMs);
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath).last(),
                 QStringLiteral("code=25-26&s=&type=search&_page=0&_limit=20"));
        QTRY_COMPARE_WITH_TIMEOUT(plain(page->countLabel()->text()), QStringLiteral("20 طالب (المعروض حتى الآن)"), kTimeoutMs);
    }

    void classThenClearingTheClass()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        // Puts a search text in place so that its removal by the choice of a class can be seen.
        // This sends no request: the count is 2 after the class is chosen, one for opening and one
        // for the class.
        provider().setTextSearch(QStringLiteral("a"));
        hometest::tap(page->sortToggle());
        QVERIFY(page->sortPanel()->isVisible());
        QVERIFY(!page->searchPanel()->isVisible());
        DropDown* picker = page->classPicker();
        QCOMPARE(picker->currentIndex(), -1);
        // Looks the class up by its id and not by its position, so the order of the entries in the
        // picker does not matter.
        const int third = picker->findData(QStringLiteral("3"));
        QVERIFY(third >= 0);

        // As with Qt's combo boxes, setting the index from code does not count as a choice by the
        // user. The test therefore emits activated itself, after the index, so that a handler
        // reading the picker finds the new class.
        picker->setCurrentIndex(third);
        emit picker->activated(third);
        QCOMPARE(provider().searchType(), QStringLiteral("sort"));
        QCOMPARE(provider().textSearch(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kSearchPath).size(), 2, kTimeoutMs);
        // The class id travels in the same parameter "s" as a search text. Only type=sort tells
        // the server to read it as a class.
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath).last(),
                 QStringLiteral("code=25-26&s=3&type=sort&_page=0&_limit=20"));
        // The cards are awaited because the request is recorded before its answer has been shown.
        // Without this the loop below could run over the rows of the previous list.
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading() && cards(page).size() == 3, kTimeoutMs);
        for (const Json& shown : provider().items())
            QCOMPARE(json::field(shown, "class_id"), QStringLiteral("3"));
        QCOMPARE(provider().size(), 3);

        // Taken before the tap, so the check below proves that clearing sends exactly one more
        // request.
        const int asked = int(m_world->server().requestsTo(kSearchPath).size());
        hometest::tap(page->sortClearButton());
        // Clearing the class leads to the mode "search" with an empty text, whereas clearing the
        // search leads to "show". Both end in the same request for the first 20 students.
        QCOMPARE(provider().searchType(), QStringLiteral("search"));
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kSearchPath).size(), asked + 1, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(plain(page->countLabel()->text()), QStringLiteral("20 طالب (المعروض حتى الآن)"), kTimeoutMs);
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath).last(),
                 QStringLiteral("code=25-26&s=&type=search&_page=0&_limit=20"));
        // The picker keeps its class.
        QCOMPARE(picker->currentIndex(), third);
        QCOMPARE(provider().dropdownvalue_class(), std::optional<QString>(QStringLiteral("3")));
    }

    // Shows that mode and text live in the provider and not in the page: the second page is a new
    // object and still opens with the search of the first.
    void modeSurvivesLeavingAndComingBack()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        hometest::tap(page->searchToggle());
        QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("Lina"));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(page, QStringLiteral("1004")), kTimeoutMs);
        m_world->navigator->pop();
        // Ends the slide at once, so the old page does not have to be waited for through an
        // animation. Depth 1 means that only the navigator's first page is left.
        m_world->navigator->finishTransition();
        QTRY_VERIFY(m_world->navigator->depth() == 1);

        // Pushed into the same world on purpose. The helper that opens the screen would build a
        // new world and lose what this test is about.
        auto* again = admintest::pushOver(*m_world, new Student_Manage);
        // Panel and text are checked without waiting, because they must be there as soon as the
        // page is pushed. The rows are awaited, since the new page asks the server again from page
        // 0.
        QVERIFY(again->searchPanel()->isVisible());
        QCOMPARE(again->searchField()->text(), QStringLiteral("Lina"));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(again, QStringLiteral("1004")) && cards(again).size() == 1, kTimeoutMs);
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath).last(),
                 QStringLiteral("code=25-26&s=Lina&type=search&_page=0&_limit=20"));
    }

    void quickActionsOpenTheirScreens_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("screen");
        // A QVariantMap sorts its keys, so the order in which the arguments are handed over cannot
        // be read from the map. It gets a column of its own.
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QVariantMap>("arguments");
        const QString id = QStringLiteral("1003");
        const QString name = QStringLiteral("زينب محمد");
        // Payment passes the student's class as well and a boolean instead of an openMode. The
        // other four pass an openMode, which is "Student" for report and grades and "custom" for
        // top student and announcement.
        QTest::newRow("payment") << 0 << "PayManage"
                                 << QStringList{"singleStudent", "targetClassId", "targetStudentId", "targetStudentName"}
                                 << QVariantMap{{"singleStudent", true}, {"targetClassId", "10"},
                                                {"targetStudentId", id}, {"targetStudentName", name}};
        QTest::newRow("report") << 1 << "ReportAdd" << QStringList{"openMode", "targetStudentName", "targetStudentId"}
                                << QVariantMap{{"openMode", "Student"}, {"targetStudentName", name}, {"targetStudentId", id}};
        QTest::newRow("grades") << 2 << "DegreeAdd" << QStringList{"openMode", "targetStudentName", "targetStudentId"}
                                << QVariantMap{{"openMode", "Student"}, {"targetStudentName", name}, {"targetStudentId", id}};
        QTest::newRow("top student") << 3 << "Add_TopStudent"
                                     << QStringList{"openMode", "targetStudentId", "targetStudentName"}
                                     << QVariantMap{{"openMode", "custom"}, {"targetStudentId", id}, {"targetStudentName", name}};
        QTest::newRow("announcement") << 4 << "AdsAdd" << QStringList{"openMode", "targetStudentId", "targetStudentName"}
                                      << QVariantMap{{"openMode", "custom"}, {"targetStudentId", id}, {"targetStudentName", name}};
    }

    void quickActionsOpenTheirScreens()
    {
        QFETCH(int, tile);
        QFETCH(QString, screen);
        QFETCH(QStringList, order);
        QFETCH(QVariantMap, arguments);
        Student_Manage* page = openScreen();
        QVERIFY(page);
        QWidget* card = cardOf(page, QStringLiteral("1003"));
        QVERIFY(card);
        // A tap on the card outside its buttons.
        hometest::tap(card, QPoint(card->width() / 2, 8));
        StudentSheet* sheet = onlySheet(page);
        QVERIFY(sheet);
        QCOMPARE(sheet->objectName(), QStringLiteral("studentQuickActions"));
        QCOMPARE(plain(sheet->findChild<QLabel*>(QStringLiteral("quickActionsLine"))->text()),
                 QStringLiteral("الرقم: 1003  •  الصف: السادس الابتدائي"));
        QVERIFY(sheet->findChild<QLabel*>(QStringLiteral("paymentChipComplete")));

        const QList<QWidget*> tiles = sheet->findChildren<QWidget*>(QStringLiteral("quickActionTile"));
        QCOMPARE(tiles.size(), 5);
        // The index is 0-based, so 2 is the third loaded row, which has to be the student 1003
        // whose card was tapped. A different order of the sample rows would break this line.
        const QList<studentitem::QuickAction> actions = studentitem::quickActions(provider().itemAt(2));
        // The expected screen is compared in three places: the action's data, the tile's property
        // and, after the tap, the screen that really opened. A mismatch shows where the chain
        // breaks.
        QCOMPARE(actions[tile].screen, screen);
        QCOMPARE(actions[tile].argumentOrder(), order);
        QCOMPARE(tiles[tile]->property("screen").toString(), screen);

        hometest::tap(tiles[tile]);
        // The sheet has to be gone when the screen opens, otherwise it would still lie over the
        // list when the user comes back.
        QTRY_VERIFY(StudentSheet::openSheets(page).isEmpty());
        QCOMPARE(m_opened->names, QStringList{screen});
        QCOMPARE(m_opened->arguments.first(), arguments);
        QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("standIn"));
    }

    void unpaidStudentsShowTheRedChip()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        // student2 has "0", student4 "2".
        for (const QString& id : {QStringLiteral("1002"), QStringLiteral("1004")}) {
            QWidget* card = cardOf(page, id);
            QVERIFY(card);
            QVERIFY(card->findChild<QLabel*>(QStringLiteral("studentBadgeNotPaid")));
            // Opens the sheet by a direct call with the card's row instead of a tap, since the
            // chip matters here and not the way to it.
            StudentSheet* sheet = page->_showQuickActions(admintest::rowOfCard(card));
            QLabel* chip = sheet->findChild<QLabel*>(QStringLiteral("paymentChipIncomplete"));
            QVERIFY(chip);
            QCOMPARE(chip->text(), kNotPaid);
            // Closed before the next round, so the second student's sheet does not open over the
            // first.
            sheet->dismiss();
        }
        // The counterpart from the same list: a paid student carries the other badge, so the red
        // one is not simply shown on every card.
        QVERIFY(cardOf(page, QStringLiteral("1001"))->findChild<QLabel*>(QStringLiteral("studentBadgeVerified")));
    }

    // The paid and not-paid signs sit at the photo's corner on a disc of
    // the card's colour, which sets them off the photo: each sign reads 3:1
    // against that disc, in either theme, as built and after a switch.
    // Before: the photo was drawn over the disc, so each sign lay on the
    // photo's fill instead.
    void paymentSignsStandOnTheirDisc_data()
    {
        // The first theme is the one the page is built in, and a second one is switched to while
        // the page is open. Colours taken once at construction would show up in the rows with two
        // themes.
        QTest::addColumn<QStringList>("themes");
        QTest::newRow("light") << QStringList{QStringLiteral("light")};
        QTest::newRow("dark") << QStringList{QStringLiteral("dark")};
        QTest::newRow("light, then dark") << QStringList{QStringLiteral("light"), QStringLiteral("dark")};
        QTest::newRow("dark, then light") << QStringList{QStringLiteral("dark"), QStringLiteral("light")};
    }
    void paymentSignsStandOnTheirDisc()
    {
        QFETCH(QStringList, themes);
        // Builds the world by hand because the theme has to be set before the page exists. The
        // helper would have built the page in the default theme.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(760, 720));
        QVERIFY(m_world->ready);
        m_world->scope->setTheme(apptheme::themeFor(themes.first(), QString(), true));
        auto* page = admintest::pushOver(*m_world, new Student_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading() && !cards(page).isEmpty(), kTimeoutMs);
        for (const QString& theme : themes) {
            m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
            // Lets the event loop run so that restyling and repainting are done before the pixels
            // are read.
            QTest::qWait(50);
            const ThemeData& shown = AppScope::themeOf(page);
            // The card's colour is laid over the page background, which gives the colour that is
            // really seen if the card's own is translucent. The signs' background is compared with
            // this result.
            const QColor card = design::over(shown.cardColor, shown.pageBackground);
            QStringList low;
            int read = 0;
            for (const renderedcontrast::Reading& reading : renderedcontrast::readIconLabels(page)) {
                // The prefix matches the paid and the not-paid badge alike and leaves out the
                // other icons on the page.
                if (!reading.widget->objectName().startsWith(QLatin1String("studentBadge")))
                    continue;
                ++read;
                // Contrast alone is not enough: a sign lying on the photo's fill could still reach
                // it by chance. So the background must also be exactly the card's colour.
                if (!reading.passes() || reading.background.rgb() != card.rgb())
                    low << reading.describe() + QStringLiteral(" (the card is %1)").arg(card.name());
            }
            // Without a minimum the test would pass when no badge was found at all. Failed
            // readings are collected and not checked one by one, so the message names every sign
            // that is too weak.
            QVERIFY2(read >= 2, qPrintable(theme + QStringLiteral(": no sign was read")));
            QVERIFY2(low.isEmpty(), qPrintable(theme + QStringLiteral(":\n") + low.join(QLatin1Char('\n'))));
        }
    }

    void shareAndEditTakeTheRow()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        QWidget* card = cardOf(page, QStringLiteral("1002"));
        QVERIFY(card);
        QToolButton* shareButton = card->findChild<QToolButton*>(QStringLiteral("studentShareButton"));
        hometest::tap(shareButton);
        QCOMPARE(m_opened->names, QStringList{QStringLiteral("Share_Screen")});
        const QVariantMap share = m_opened->arguments.first();
        QCOMPARE(share.value(QStringLiteral("name")).toString(), QStringLiteral("Sara Kareem"));
        QCOMPARE(share.value(QStringLiteral("username")).toString(), QStringLiteral("student2"));
        // The server holds the sample password encrypted under this run's key.
        QCOMPARE(share.value(QStringLiteral("password")).toString(), QStringLiteral("كلمة-سر-2"));
        QCOMPARE(share.value(QStringLiteral("level")).toString(), QStringLiteral("رابع ابتدائي"));
        QCOMPARE(share.value(QStringLiteral("student")).toBool(), true);
        // The row itself keeps the encrypted password. The readable one appears only among the
        // arguments of the share screen, so opening it must not write back into the list.
        QVERIFY(json::field(admintest::rowOfCard(card), "stud_password") != QStringLiteral("كلمة-سر-2"));

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        hometest::tap(card->findChild<QToolButton*>(QStringLiteral("studentEditButton")));
        QCOMPARE(m_opened->names.last(), QStringLiteral("StudentEdit"));
        // The row travels as data, not as a text parsed again.
        QVERIFY(m_opened->arguments.last().value(QStringLiteral("rowJson")).userType() != QMetaType::QString);
        const std::optional<Json> passed = screens::row(m_opened->arguments.last(), QStringLiteral("rowJson"));
        QVERIFY(passed);
        // Compares the whole row, so a field that is lost or changes its type on the way to the
        // form is noticed.
        QCOMPARE(*passed, admintest::rowOfCard(card));
        // Nothing reloads when the form closes.
        const int asked = int(m_world->server().requestsTo(kSearchPath).size());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // That nothing happens cannot be awaited, so the test gives a reload some time to show
        // itself. The add form behaves differently and does reload the list.
        QTest::qWait(100);
        QCOMPARE(m_world->server().requestsTo(kSearchPath).size(), asked);
    }

    void detailsSheet()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        QWidget* card = cardOf(page, QStringLiteral("1003"));
        QVERIFY(card);
        hometest::tap(card->findChild<QToolButton*>(QStringLiteral("studentDetailsButton")));
        StudentSheet* sheet = onlySheet(page);
        QVERIFY(sheet);
        QCOMPARE(sheet->objectName(), QStringLiteral("studentDetails"));
        QStringList lines;
        // The labels are compared as one ordered list, so a missing, additional or moved line
        // fails too.
        for (QLabel* line : sheet->findChildren<QLabel*>(QStringLiteral("studentDetailsLine")))
            lines << plain(line->text());
        // The date is read from the row instead of being written here, so the test does not depend
        // on when the sample data was made.
        const Json shown = admintest::rowOfCard(card);
        QCOMPARE(lines, (QStringList{QStringLiteral("أسم الطالب : زينب محمد"), QStringLiteral("الصف : السادس الابتدائي"),
                                     QStringLiteral("المواليد : 2014"), QStringLiteral("الجنس : أنثى"),
                                     QStringLiteral("أسم المستخدم : student3"),
                                     QStringLiteral("تاريخ الاضافة : ") + json::field(shown, "date")}));
        auto* photo = sheet->findChild<CachedNetworkImage*>(QStringLiteral("studentDetailsPhoto"));
        QVERIFY(photo);
        QCOMPARE(photo->url(), m_world->school().url(QStringLiteral("userprofile/img_avatar1.png")));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(StudentSheet::openSheets(page).isEmpty());
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("status");  // 0: the server's own answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("gone");
        // A student without a photo sends the text "null" as "old", not an empty value.
        QTest::newRow("no photo") << "1003" << "null" << 0 << QByteArray() << false << kDeleted << true;
        QTest::newRow("photo") << "1001" << "student-1.jpg" << 0 << QByteArray() << false << kDeleted << true;
        QTest::newRow("refused") << "1001" << "student-1.jpg" << 200 << QByteArray("{\"error\":true}") << false
                                 << QString() << false;
        // The body says error false, yet the student stays and the connection message appears. The
        // HTTP status therefore counts before the content of the answer.
        QTest::newRow("status 500") << "1001" << "student-1.jpg" << 500 << QByteArray("{\"error\":false}") << false
                                    << kConnection << false;
        // Taken with an answer nobody can read: the student may be deleted.
        QTest::newRow("not JSON") << "1001" << "student-1.jpg" << 200 << QByteArray("<html>") << false
                                  << net::unknownText(kDeletePath, true) << false;
        // The text "no" is not taken for false. A value of the wrong type leaves the outcome
        // unknown, just like an answer that is not JSON.
        QTest::newRow("error not a boolean") << "1001" << "student-1.jpg" << 200 << QByteArray("{\"error\":\"no\"}")
                                             << false << net::unknownText(kDeletePath, true) << false;
        QTest::newRow("no connection") << "1001" << "student-1.jpg" << 0 << QByteArray() << true << net::unknownText(QStringLiteral("API/Admin_kw/Student/Student_Delete")) << false;
    }

    void deletion()
    {
        QFETCH(QString, id);
        QFETCH(QString, old);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        QFETCH(bool, gone);
        Student_Manage* page = openScreen();
        QVERIFY(page);
        // Set after the list has loaded. With status 0 and no drop no fault is set, and the
        // server's own delete script gives the answer.
        if (status != 0 || drop)
            m_world->server().setFault(kDeletePath, Fault{.status = status, .body = body, .drop = drop});
        QWidget* card = cardOf(page, id);
        QVERIFY(card);
        hometest::tap(card->findChild<QToolButton*>(QStringLiteral("studentDeleteButton")));
        StudentSheet* sheet = onlySheet(page);
        QVERIFY(sheet);
        QCOMPARE(sheet, page->deleteSheet());
        QVERIFY(plain(sheet->findChild<QLabel*>(QStringLiteral("studentDeleteSentence"))->text()).contains(
            json::field(admintest::rowOfCard(card), "stud_name")));

        // Created before the tap, so the signal is counted even if it comes very early.
        QSignalSpy finished(page, &Student_Manage::deleteFinished);
        hometest::tap(sheet->findChild<AppButton*>(QStringLiteral("studentDeleteConfirm")));
        QVERIFY(page->isDeleting());
        // Index 1 is what the sheet shows while the deletion runs. Index 0 holds the buttons, and
        // it must be back after a failure so that the user can try again or cancel.
        QCOMPARE(sheet->findChild<QStackedWidget*>(QStringLiteral("studentDeleteActions"))->currentIndex(), 1);
        // No second sheet and no closing while it runs.
        QVERIFY(!page->ClassDelete(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("null")));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(sheet->isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QVERIFY(!page->isDeleting());

        const QList<RecordedRequest> sent = m_world->server().requestsTo(kDeletePath);
        // With a dropped connection the number of recorded requests is left open. In the other
        // cases exactly one is expected, with "id" before "old".
        if (!drop) {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(hometest::formKeys(sent.first()), (QStringList{QStringLiteral("id"), QStringLiteral("old")}));
            QCOMPARE(sent.first().formValue(QStringLiteral("id")), id);
            QCOMPARE(sent.first().formValue(QStringLiteral("old")), old);
        }
        QCOMPARE(shownMessage(page), message);
        QCOMPARE(holdsStudent(id), !gone);
        // The provider's row is checked at once, but the card may be removed a little later by the
        // event loop, so its disappearance is awaited. On a failure the card must still be there.
        QTRY_COMPARE(cardOf(page, id) == nullptr, gone);
        QCOMPARE(StudentSheet::openSheets(page).isEmpty(), gone);
        if (!gone)
            QCOMPARE(sheet->findChild<QStackedWidget*>(QStringLiteral("studentDeleteActions"))->currentIndex(), 0);
        // The list was not reloaded.
        QCOMPARE(m_world->server().requestsTo(kSearchPath).size(), 1);
    }

    void cancelClosesTheDeleteSheet()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        QWidget* card = cardOf(page, QStringLiteral("1001"));
        hometest::tap(card->findChild<QToolButton*>(QStringLiteral("studentDeleteButton")));
        StudentSheet* sheet = onlySheet(page);
        QVERIFY(sheet);
        hometest::tap(sheet->findChild<AppButton*>(QStringLiteral("studentDeleteCancel")));
        QVERIFY(StudentSheet::openSheets(page).isEmpty());
        // Another student's sheet opens right away.
        QVERIFY(page->ClassDelete(QStringLiteral("Sara Kareem"), QStringLiteral("1002"), QStringLiteral("student-2.jpg")));
        QVERIFY(m_world->server().requestsTo(kDeletePath).isEmpty());
        QVERIFY(holdsStudent(QStringLiteral("1001")));
    }

    void reloadsFromTheFirstPageAfterTheAddForm()
    {
        Student_Manage* page = openScreen();
        QVERIFY(page);
        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(provider().size(), 40, kTimeoutMs);
        // The rows can be in before the load is marked as finished. Waiting for that mark keeps
        // the page number and the request count below steady.
        QTRY_VERIFY(!provider().isLoadMoreRunning());
        // Pages are 0-based, so 1 is the second page and fits the 40 rows. Starting from here
        // makes the return to page 0 visible.
        QCOMPARE(provider().page(), 1);
        const int asked = int(m_world->server().requestsTo(kSearchPath).size());

        hometest::tap(page->addButton());
        QCOMPARE(m_opened->names, QStringList{QStringLiteral("StudentAdd")});
        QCOMPARE(m_opened->arguments.first(), QVariantMap());
        // Opening the form must not reload anything yet. The short wait gives a request sent too
        // early the chance to show up in the count.
        QTest::qWait(50);
        QCOMPARE(m_world->server().requestsTo(kSearchPath).size(), asked);

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kSearchPath).size(), asked + 1, kTimeoutMs);
        QCOMPARE(hometest::queriesTo(m_world->server(), kSearchPath).last(),
                 QStringLiteral("code=25-26&s=&type=search&_page=0&_limit=20"));
        // The rows fall from 40 to 20, so the new first page replaces the old rows and is not
        // appended to them.
        QTRY_COMPARE_WITH_TIMEOUT(provider().size(), 20, kTimeoutMs);
        QCOMPARE(provider().page(), 0);
        // Paging goes on from there.
        QVERIFY(provider().isLoadMoreAttached());
    }
};

} // namespace studentlist_test

using studentlist_test::TestStudentList;
// The using declaration above lets the macro take the class by its plain name. The .moc include
// has to follow because a class with Q_OBJECT is defined in this source file and not in a header.
VELMORA_TEST_MAIN(TestStudentList)
#include "tst_studentlist.moc"
