// The values the announcement, staff-file, activity and calendar screens start
// with, each made as its opener makes it; the announcement form reached from
// the announcement list and from the student list; and a calendar row whose
// start or end cannot be read, which opens no edit form.

#include "AdminTestSupport.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/ActivitiesEdit.h"
#include "Admin/Activities_Images.h"
#include "Admin/Activities_Manage.h"
#include "Admin/AdsAdd.h"
#include "Admin/AdsStaffAdd.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Ads_Views.h"
#include "Admin/CalenderAdd.h"
#include "Admin/CalenderEdit.h"
#include "Admin/DashboardStaff.h"
#include "Admin/EditAds.h"
#include "Admin/ManageCalender.h"
#include "Admin/StudentDetails.h"
#include "Admin/Student_Manage.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace tst_formstarts {

// Upper bound in milliseconds for the waits on loading. The QTRY macros return as soon as their
// condition holds, so only a failing run lasts this long.
constexpr int kTimeoutMs = 20000;
// The moment the fixed clock reports. The expected dates of the calendar add form are taken from
// it, so they stay 14 April 2026 whatever day the tests run.
const QDateTime kNow(QDate(2026, 4, 14), QTime(10, 20, 30));
const QString kViewsPath = QStringLiteral("API/Admin_kw/Ads/Ads_Views.php");
const QString kTotalsPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Total.php");
const QString kCalendarPath = QStringLiteral("API/Calender.php");
// The message the calendar list must show when it refuses to open a row. It is compared word for
// word.
const QString kUnreadableDate = QStringLiteral("تعذر قراءة التاريخ");

// The names that cleanup takes out of the screen registry. A name registered in init but absent
// here would outlive its test. Screens not listed, such as ActivitiesAdd and the calendar forms,
// are built by constructor in make.
const QStringList kRegistered{QStringLiteral("AdsAdd"),          QStringLiteral("AdsStaffAdd"),
                              QStringLiteral("Ads_Manage"),      QStringLiteral("EditAds"),
                              QStringLiteral("EditAdsStaff"),    QStringLiteral("Ads_Views"),
                              QStringLiteral("AdsStaff_Manage"), QStringLiteral("DashboardStaff"),
                              QStringLiteral("Activities_Manage")};

// An empty optional becomes an invalid QVariant, not 0, so "no student" and "student number 0"
// stay different in a comparison.
QVariant optionalNumber(std::optional<qint64> value)
{
    return value ? QVariant(*value) : QVariant();
}

// The starting values a screen holds, by the names the table below uses.
QVariantMap stateOf(QWidget* screen)
{
    // The first matching cast decides which keys are filled in. A screen of no listed type leaves
    // the map empty, and differences then reports each expected key as missing. A key added here
    // must also be added to the expected maps, since keys nobody expects are reported too.
    QVariantMap state;
    // Both upload forms match this base class. The values only AdsAdd has are added by the inner
    // cast, so the staff form can be compared with uploadFormStart alone.
    if (auto* form = qobject_cast<AdsForm*>(screen)) {
        state[QStringLiteral("saving")] = form->isSaving();
        state[QStringLiteral("progress")] = form->uploadPercent();
        state[QStringLiteral("files")] = form->chosenFiles();
        state[QStringLiteral("title")] = form->titleField()->text();
        state[QStringLiteral("description")] = form->descriptionEdit()->toPlainText();
        state[QStringLiteral("link")] = form->linkField()->text();
        state[QStringLiteral("kind")] = form->attachmentKind();
        // Both arms are QVariant so that "no class chosen" can stay unset. The key is written
        // either way, because its absence would count as a difference.
        state[QStringLiteral("class")] =
            form->chosenClass() ? QVariant(qint64(*form->chosenClass())) : QVariant();
        if (qobject_cast<AdsAdd*>(form)) {
            state[QStringLiteral("pushText")] = form->pushMessage();
            // isVisibleTo asks whether the label would show if the form did, so the answer depends
            // on the form's own layout and not on whether its window is on screen.
            state[QStringLiteral("pushShown")] = form->pushLabel()->isVisibleTo(form);
            state[QStringLiteral("audience")] = form->audience();
            state[QStringLiteral("category")] = form->category();
            state[QStringLiteral("student")] = optionalNumber(form->studentId());
        }
    } else if (auto* edit = qobject_cast<EditAds*>(screen)) {
        state[QStringLiteral("id")] = edit->id();
        state[QStringLiteral("title")] = edit->titleField()->text();
        state[QStringLiteral("description")] = edit->descriptionEdit()->toPlainText();
        state[QStringLiteral("saving")] = edit->isSaving();
    } else if (auto* views = qobject_cast<Ads_Views*>(screen)) {
        state[QStringLiteral("id")] = views->id();
        state[QStringLiteral("loading")] = views->isLoading();
        state[QStringLiteral("loadingShown")] = views->loadingView()->isVisibleTo(views);
        // The size is narrowed to int to hold the same type as the 0 in the table.
        state[QStringLiteral("rows")] = int(views->viewers().size());
    } else if (auto* totals = qobject_cast<DashboardStaff*>(screen)) {
        state[QStringLiteral("loading")] = totals->isLoading();
        state[QStringLiteral("loadingShown")] = totals->loadingView()->isVisibleTo(totals);
        state[QStringLiteral("rows")] = int(totals->rows().size());
    } else if (auto* add = qobject_cast<ActivitiesAdd*>(screen)) {
        state[QStringLiteral("title")] = add->titleText();
        state[QStringLiteral("saving")] = add->isSaving();
        state[QStringLiteral("imageChosen")] = add->imageChosen();
        state[QStringLiteral("image")] = add->chosenPath();
        state[QStringLiteral("pushText")] = add->pushMessage();
        state[QStringLiteral("pushShown")] = add->pushLabel()->isVisibleTo(add);
    } else if (auto* change = qobject_cast<ActivitiesEdit*>(screen)) {
        state[QStringLiteral("id")] = change->id();
        state[QStringLiteral("title")] = change->titleText();
        state[QStringLiteral("oldImage")] = change->oldImage();
        state[QStringLiteral("saving")] = change->isSaving();
        state[QStringLiteral("imageChosen")] = change->imageChosen();
        state[QStringLiteral("image")] = change->chosenPath();
    } else if (auto* photos = qobject_cast<Activities_Images*>(screen)) {
        state[QStringLiteral("id")] = photos->id();
        state[QStringLiteral("saving")] = photos->isUploading();
        state[QStringLiteral("progress")] = double(photos->progress());
        state[QStringLiteral("files")] = photos->images();
        state[QStringLiteral("deleteEarlier")] = photos->deletesEarlier();
        state[QStringLiteral("deleteBoxTicked")] = photos->deleteEarlierBox()->isChecked();
    } else if (auto* event = qobject_cast<CalenderForm*>(screen)) {
        // Only the edit form has an id. The key is left out for the add form, which is why
        // calendarStart does not supply it and the CalenderEdit row inserts it itself.
        if (auto* stored = qobject_cast<CalenderEdit*>(event))
            state[QStringLiteral("id")] = stored->eventId();
        state[QStringLiteral("saving")] = event->isSaving();
        state[QStringLiteral("title")] = event->titleField()->text();
        state[QStringLiteral("startDate")] = event->startDate();
        state[QStringLiteral("endDate")] = event->endDate();
        state[QStringLiteral("startTime")] = event->startTime();
        state[QStringLiteral("endTime")] = event->endTime();
    } else if (auto* ads = qobject_cast<Ads_Manage*>(screen)) {
        // Of the three list screens only the deleting flag is read, so their rows, loaded or not,
        // have no effect on the result.
        state[QStringLiteral("deleting")] = ads->isDeleting();
    } else if (auto* staff = qobject_cast<AdsStaff_Manage*>(screen)) {
        state[QStringLiteral("deleting")] = staff->isDeleting();
    } else if (auto* activities = qobject_cast<Activities_Manage*>(screen)) {
        state[QStringLiteral("deleting")] = activities->isDeleting();
    }
    return state;
}

// The type name is printed with the value because two values of different types can read alike:
// the text 1003 gives "QString 1003" and the number gives "qlonglong 1003", which do not compare
// equal.
QString describe(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("<unset>");
    // Lists need their own branch, since QVariant turns a string list into text only when it has
    // exactly one entry. An empty list prints as [].
    if (value.typeId() == QMetaType::QStringList)
        return QLatin1Char('[') + value.toStringList().join(QLatin1Char(',')) + QLatin1Char(']');
    return QString::fromLatin1(value.typeName()) + QLatin1Char(' ') + value.toString();
}

// Every difference between two states, one line each; empty when equal.
QString differences(const QVariantMap& actual, const QVariantMap& expected)
{
    QStringList lines;
    // The keys of both maps are joined so that a difference on either side is found. A key present
    // in both would be reported twice without removing duplicates.
    QStringList keys = actual.keys() + expected.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        // Presence is tested before the values. value() gives an invalid QVariant for an absent
        // key, so a screen that never reported "student" would otherwise match an expected unset
        // student.
        const bool inActual = actual.contains(key);
        const bool inExpected = expected.contains(key);
        if (!inActual || !inExpected)
            lines << key + (inActual ? QStringLiteral(": not expected") : QStringLiteral(": missing"));
        else if (actual.value(key) != expected.value(key))
            lines << key + QStringLiteral(": ") + describe(actual.value(key)) + QStringLiteral(" instead of ")
                         + describe(expected.value(key));
    }
    return lines.join(QLatin1Char('\n'));
}

// The values both upload forms of announcements start with.
QVariantMap uploadFormStart()
{
    // "class" is present with an unset value: the form must report the key and have no class
    // chosen.
    return {{QStringLiteral("saving"), false},          {QStringLiteral("progress"), 0.0},
            {QStringLiteral("files"), QStringList()},   {QStringLiteral("title"), QString()},
            {QStringLiteral("description"), QString()}, {QStringLiteral("link"), QString()},
            {QStringLiteral("kind"), QStringLiteral("text")}, {QStringLiteral("class"), QVariant()}};
}

// The student is a QVariant so that a caller can pass either an unset value, for the whole school,
// or a qint64 such as 1003. The type matters because the text "1003" would not compare equal.
QVariantMap announcementStart(const QString& audience, const QVariant& student)
{
    // Starts from the values shared with the staff form and merges in those that only AdsAdd
    // reports.
    QVariantMap state = uploadFormStart();
    state.insert({{QStringLiteral("pushText"), QStringLiteral("0")},
                  {QStringLiteral("pushShown"), false},
                  {QStringLiteral("audience"), audience},
                  {QStringLiteral("category"), QStringLiteral("ads")},
                  {QStringLiteral("student"), student}});
    return state;
}

// Dates are compared as QDate and times as text with seconds, such as "08:30:00", so a form giving
// "08:30" would fail.
QVariantMap calendarStart(const QString& title, const QDate& start, const QDate& end, const QString& startTime,
                          const QString& endTime)
{
    return {{QStringLiteral("saving"), false},        {QStringLiteral("title"), title},
            {QStringLiteral("startDate"), start},     {QStringLiteral("endDate"), end},
            {QStringLiteral("startTime"), startTime}, {QStringLiteral("endTime"), endTime}};
}

// Builds one row of the calendar answer. start and end go in exactly as given, without parsing, so
// a test can send text that is no date at all. The name ends in the id, which makes the rows
// distinguishable. None of the pointers may be null.
Json calendarRow(const char* id, const char* start, const char* end)
{
    return {{"id_calender", id},
            {"name", std::string("حدث ") + id},
            {"start", start},
            {"end", end},
            {"datecreate", "2025-02-20 09:00:00"}};
}

} // namespace tst_formstarts

namespace starts = tst_formstarts;

// Qt Test calls init before and cleanup after each data row, so no screen or setting carries over
// from one row to the next. The world is not built in init: each test calls makeWorld itself,
// because window sizes differ and faults have to be set between building the world and opening a
// screen.
class TestFormStarts : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<FixedClock> m_clock;

    // Usable only after makeWorld, since it dereferences m_world.
    SchoolServer& server() { return m_world->server(); }

    // Replaces any earlier world with a new one and tells whether it came up. Nothing that touches
    // the navigator or server may run before it.
    bool makeWorld(QSize size = {1280, 720})
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), size);
        return m_world->ready;
    }

    // The page change is completed before the page is read, so the answer is the page the
    // navigation ends on. Tests call this after each click that may open a screen.
    QWidget* topPage()
    {
        m_world->navigator->finishTransition();
        return m_world->navigator->topPage();
    }

    // The screen called name, made as the screen that opens it makes it:
    // through the registry for the screens opened by name, with the same
    // constructor arguments for the others, and the photo set through the
    // activity edit form's button.
    QWidget* make(const QString& name, const QVariantMap& arguments)
    {
        // A key missing from the arguments gives an empty string, not an error.
        const auto text = [&arguments](const char* key) { return arguments.value(QString::fromLatin1(key)).toString(); };
        // The registry is asked first, so init must have registered the names by now. A registered
        // screen that cannot be made gives null, which the caller's QVERIFY reports.
        if (screens::has(name)) {
            QWidget* screen = screens::make(name, arguments);
            return screen ? admintest::pushOver(*m_world, screen) : nullptr;
        }
        if (name == QLatin1String("ActivitiesAdd"))
            return admintest::pushOver(*m_world, new ActivitiesAdd);
        if (name == QLatin1String("ActivitiesEdit"))
            return admintest::pushOver(*m_world, new ActivitiesEdit(text("id"), text("title"), text("image")));
        if (name == QLatin1String("Activities_Images")) {
            // The title and image are fixed because only the id is checked on the photo screen.
            // The table's id "31" goes to the edit form and must arrive on the photo screen
            // through the button.
            auto* edit = admintest::pushOver(*m_world, new ActivitiesEdit(text("id"), QStringLiteral("رحلة"),
                                                                           QStringLiteral("activity-1.jpg")));
            edit->imagesButton()->click();
            QWidget* top = topPage();
            // If the click opened nothing, the edit form is still on top. Returning null makes the
            // test fail here instead of inspecting the wrong screen.
            return top != edit ? top : nullptr;
        }
        if (name == QLatin1String("CalenderAdd"))
            return admintest::pushOver(*m_world, new CalenderAdd);
        // The two dates travel in the map as QDate values and not as text, unlike the other four
        // arguments.
        if (name == QLatin1String("CalenderEdit"))
            return admintest::pushOver(*m_world, new CalenderEdit(text("id"), text("name"),
                                                                   arguments.value(QStringLiteral("startDate")).toDate(),
                                                                   arguments.value(QStringLiteral("endDate")).toDate(),
                                                                   text("startTime"), text("endTime")));
        // A name that is neither registered nor handled above ends up here and fails the test that
        // asked for it.
        return nullptr;
    }

private slots:
    void init()
    {
        // The clock is fixed before any screen exists, so a form that takes its starting dates
        // while being built already sees kNow.
        m_clock = std::make_shared<FixedClock>(starts::kNow);
        services().setClock(m_clock);
        // These calls must come before the first make, which looks names up in the registry.
        registerAdsForms();
        registerAdsManage();
        registerStaffFileScreens();
        registerActivitiesAdmin();
    }

    void cleanup()
    {
        // The world goes first, so its screens are destroyed while the fixed clock and the
        // registry entries are still in place.
        m_world.reset();
        services().setClock(nullptr);
        // init registers again before the next data row, so the names have to be free by then.
        for (const QString& name : starts::kRegistered)
            screens::unregisterScreen(name);
    }

    void startingValues_data()
    {
        // The values streamed into each row must follow the order of these columns. "screen" is
        // the name asked for and "type" the class that must come back, so a name registered to the
        // wrong class is caught.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QString>("latePath");  // a read held back so that the screen is seen loading
        QTest::addColumn<QString>("type");      // the class made
        QTest::addColumn<QVariantMap>("expected");

        const QString id = QStringLiteral("1003");
        const QString name = QStringLiteral("زينب محمد");
        // Mode "all" with empty student texts must give audience "all" and an unset student, not
        // student 0.
        QTest::newRow("AdsAdd from the announcement list")
            << "AdsAdd"
            << QVariantMap{{"openMode", "all"}, {"targetStudentId", QString()}, {"targetStudentName", QString()}}
            << QString() << "AdsAdd" << starts::announcementStart(QStringLiteral("all"), QVariant());
        // Mode "custom" becomes audience "student", and the id text "1003" must come out as the
        // number 1003. The name has no key in the compared state.
        QTest::newRow("AdsAdd for one student")
            << "AdsAdd" << QVariantMap{{"openMode", "custom"}, {"targetStudentId", id}, {"targetStudentName", name}}
            << QString() << "AdsAdd" << starts::announcementStart(QStringLiteral("student"), QVariant(qint64(1003)));
        QTest::newRow("AdsStaffAdd") << "AdsStaffAdd" << QVariantMap() << QString() << "AdsStaffAdd" << starts::uploadFormStart();
        // String literals in these maps become QString values, so they compare equal to the text
        // read from the fields. The line break in the description must survive the trip through
        // the editor.
        QTest::newRow("EditAds")
            << "EditAds" << QVariantMap{{"id", "899"}, {"title", "رحلة مدرسية"}, {"description", "يوم الخميس\nصباحاً"}}
            << QString() << "EditAds"
            << QVariantMap{{"id", "899"}, {"title", "رحلة مدرسية"}, {"description", "يوم الخميس\nصباحاً"},
                           {"saving", false}};
        // The spaces around the description are deliberate test data: a form that trimmed its text
        // on opening would fail. stateOf reads this screen through EditAds, so only the class name
        // check tells the two forms apart.
        QTest::newRow("EditAdsStaff")
            << "EditAdsStaff" << QVariantMap{{"id", "55"}, {"title", "خطة الفصل"}, {"description", " قديم "}}
            << QString() << "EditAdsStaff"
            << QVariantMap{{"id", "55"}, {"title", "خطة الفصل"}, {"description", " قديم "}, {"saving", false}};
        // The announcement is opened with a view count of 3, yet 0 rows are expected: the list of
        // viewers is held back, and the screen must show its loading view until it arrives.
        QTest::newRow("Ads_Views") << "Ads_Views" << QVariantMap{{"id", "12"}, {"viewCount", "3"}} << starts::kViewsPath
                                   << "Ads_Views"
                                   << QVariantMap{{"id", "12"}, {"loading", true}, {"loadingShown", true}, {"rows", 0}};
        // The same loading check for the staff totals, which need no arguments to open.
        QTest::newRow("DashboardStaff") << "DashboardStaff" << QVariantMap() << starts::kTotalsPath << "DashboardStaff"
                                        << QVariantMap{{"loading", true}, {"loadingShown", true}, {"rows", 0}};
        QTest::newRow("Ads_Manage") << "Ads_Manage" << QVariantMap() << QString() << "Ads_Manage"
                                    << QVariantMap{{"deleting", false}};
        QTest::newRow("AdsStaff_Manage") << "AdsStaff_Manage" << QVariantMap() << QString() << "AdsStaff_Manage"
                                         << QVariantMap{{"deleting", false}};
        QTest::newRow("Activities_Manage") << "Activities_Manage" << QVariantMap() << QString() << "Activities_Manage"
                                           << QVariantMap{{"deleting", false}};
        QTest::newRow("ActivitiesAdd") << "ActivitiesAdd" << QVariantMap() << QString() << "ActivitiesAdd"
                                       << QVariantMap{{"title", QString()}, {"saving", false}, {"imageChosen", false},
                                                      {"image", QString()}, {"pushText", "0"}, {"pushShown", false}};
        // The stored image name appears as "oldImage" only. "image" stays empty and "imageChosen"
        // false until a new picture is picked, so opening the form must not count as a choice.
        QTest::newRow("ActivitiesEdit")
            << "ActivitiesEdit" << QVariantMap{{"id", "31"}, {"title", "رحلة إلى المتحف"}, {"image", "activity-1.jpg"}}
            << QString() << "ActivitiesEdit"
            << QVariantMap{{"id", "31"}, {"title", "رحلة إلى المتحف"}, {"oldImage", "activity-1.jpg"}, {"saving", false},
                           {"imageChosen", false}, {"image", QString()}};
        QTest::newRow("Activities_Images")
            << "Activities_Images" << QVariantMap{{"id", "31"}} << QString() << "Activities_Images"
            << QVariantMap{{"id", "31"}, {"saving", false}, {"progress", 0.0}, {"files", QStringList()},
                           {"deleteEarlier", false}, {"deleteBoxTicked", false}};
        // A new event starts as the whole of the current day: 14 April 2026 for both dates, from
        // 00:00:00 to 23:59:00.
        QTest::newRow("CalenderAdd") << "CalenderAdd" << QVariantMap() << QString() << "CalenderAdd"
                                     << starts::calendarStart(QString(), starts::kNow.date(), starts::kNow.date(), QStringLiteral("00:00:00"),
                                                      QStringLiteral("23:59:00"));
        // The expected values equal the arguments, so the form must show the event unchanged even
        // though the clock stands at another date.
        QVariantMap edited = starts::calendarStart(QStringLiteral("Sports day"), QDate(2025, 3, 1), QDate(2025, 3, 2),
                                           QStringLiteral("08:30:00"), QStringLiteral("10:00:00"));
        edited.insert(QStringLiteral("id"), QStringLiteral("7"));
        QTest::newRow("CalenderEdit")
            << "CalenderEdit"
            << QVariantMap{{"id", "7"}, {"name", "Sports day"}, {"startDate", QDate(2025, 3, 1)},
                           {"endDate", QDate(2025, 3, 2)}, {"startTime", "08:30:00"}, {"endTime", "10:00:00"}}
            << QString() << "CalenderEdit" << edited;
    }

    void startingValues()
    {
        QFETCH(QString, screen);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, latePath);
        QFETCH(QString, type);
        QFETCH(QVariantMap, expected);
        QVERIFY2(makeWorld(), qPrintable(m_world->error));
        // The delay is set before the screen is made, as a read started on opening would otherwise
        // go out undelayed. It has to outlast the checks below, which run at once and without
        // waiting.
        if (!latePath.isEmpty())
            server().setFault(latePath, admintest::slow(4000));
        QWidget* made = make(screen, arguments);
        QVERIFY(made);
        // The exact class name is compared because a cast would also accept a derived class.
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), type);
        // Confirms that the screen about to be inspected is the page the user would see.
        QCOMPARE(topPage(), made);
        const QString wrong = starts::differences(starts::stateOf(made), expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void announcementFormFromItsOpeners_data()
    {
        QTest::addColumn<bool>("fromStudentList");
        QTest::newRow("announcement list's add button") << false;
        QTest::newRow("student list's quick action") << true;
    }

    void announcementFormFromItsOpeners()
    {
        // Both routes must end on the same form with the same values as the two AdsAdd rows of
        // startingValues. There the arguments are written by hand; here the real openers supply
        // them.
        QFETCH(bool, fromStudentList);
        // Narrower than the offscreen screen, so that every tap lands.
        QVERIFY(makeWorld(QSize(760, 720)));
        // Kept for the name comparison at the end. It stays null on the other route, which never
        // reads it.
        Json student;
        if (fromStudentList) {
            auto* list = admintest::pushOver(*m_world, new Student_Manage);
            QWidget* card = nullptr;
            // The list fills after its data arrives, so the search is repeated until the card of
            // student 1003 appears. The assignment inside the condition keeps the card that was
            // found.
            QTRY_VERIFY_WITH_TIMEOUT((card = admintest::cardOf(list, QStringLiteral("studentCard"), "studentId",
                                                                QStringLiteral("1003"), admintest::Seen::InPage)),
                                     starts::kTimeoutMs);
            student = admintest::rowOfCard(card);
            // The sheet is opened by calling the list's method with the card's own row, so the
            // tile works on the same student the card shows.
            StudentSheet* sheet = list->_showQuickActions(student);
            QVERIFY(sheet);
            QWidget* tile = nullptr;
            // Tiles share one object name and are told apart by their "screen" property. If none
            // leads to AdsAdd, tile stays null and the check below stops the test before the tap.
            for (QWidget* candidate : sheet->findChildren<QWidget*>(QStringLiteral("quickActionTile"))) {
                if (candidate->property("screen").toString() == QLatin1String("AdsAdd"))
                    tile = candidate;
            }
            QVERIFY(tile);
            // The tile is held as a plain QWidget, which has no click(), so a tap is simulated on
            // it.
            hometest::tap(tile);
        } else {
            auto* list = admintest::pushOver(*m_world, new Ads_Manage);
            list->addButton()->click();
        }
        // Any other page on top makes the cast null, so this also proves that the tap or click led
        // to the announcement form.
        auto* form = qobject_cast<AdsAdd*>(topPage());
        QVERIFY(form);
        QCOMPARE(form->isCustomMode(), fromStudentList);
        const QVariantMap expected = fromStudentList
                                         ? starts::announcementStart(QStringLiteral("student"), QVariant(qint64(1003)))
                                         : starts::announcementStart(QStringLiteral("all"), QVariant());
        const QString wrong = starts::differences(starts::stateOf(form), expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (fromStudentList) {
            // The fixed student is shown in place of the audience choices.
            QVERIFY(form->studentCard() && form->studentCard()->isVisibleTo(form));
            // The picker must be absent and not merely hidden, since the audience cannot be
            // changed for a fixed student.
            QVERIFY(!form->audiencePicker());
            auto* name = form->findChild<QLabel*>(QStringLiteral("adsStudentName"));
            QVERIFY(name);
            // The name is checked against the server row, which shows that it travelled along with
            // the id.
            QCOMPARE(admintest::plain(name->text()), json::field(student, "stud_name"));
        } else {
            // The reverse of the other branch: with no fixed student there is no student card, and
            // the audience can be chosen.
            QVERIFY(!form->studentCard());
            QVERIFY(form->audiencePicker());
            // The drop-downs show words; the codes are what is sent.
            QCOMPARE(form->audiencePicker()->currentData().toString(), QStringLiteral("all"));
            QCOMPARE(form->categoryPicker()->currentData().toString(), QStringLiteral("ads"));
            QCOMPARE(form->audiencePicker()->currentText(), QStringLiteral("لكل طلاب المدرسة"));
            QCOMPARE(form->categoryPicker()->currentText(), QStringLiteral("إعلان"));
        }
    }

    void unreadableCalendarDateOpensNoForm_data()
    {
        // Every data row receives the same seven-event answer; the id only selects whose edit
        // button is pressed. "opens" says whether that press must lead to a form.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("opens");
        QTest::newRow("readable") << "7" << true;
        // The start of event 8 is "2025-03-05" with no time. That still counts as readable.
        QTest::newRow("a bare day") << "8" << true;
        QTest::newRow("start not a date") << "9" << false;
        QTest::newRow("end not a date") << "10" << false;
        // "2025-02-30" has the right shape but names no real day, so checking the format alone
        // would let it through.
        QTest::newRow("start an impossible day") << "11" << false;
        QTest::newRow("end empty") << "12" << false;
        QTest::newRow("start missing") << "13" << false;
    }

    void unreadableCalendarDateOpensNoForm()
    {
        QFETCH(QString, id);
        QFETCH(bool, opens);
        QVERIFY(makeWorld());
        Json rows = Json::array({starts::calendarRow("7", "2025-03-01 08:30:00", "2025-03-02 10:00:00"),
                                 starts::calendarRow("8", "2025-03-05", "2025-03-06 12:15:00"),
                                 starts::calendarRow("9", "soon", "2025-03-02 10:00:00"),
                                 starts::calendarRow("10", "2025-03-01 08:30:00", "later"),
                                 starts::calendarRow("11", "2025-02-30 08:30:00", "2025-03-02 10:00:00"),
                                 starts::calendarRow("12", "2025-03-01 08:30:00", "")});
        // The start key is removed altogether, so event 13 covers an absent field while event 12
        // covers one that is present but empty.
        Json missing = starts::calendarRow("13", "", "2025-03-02 10:00:00");
        missing.erase("start");
        rows.push_back(missing);
        // The prepared answer must be in place before the page is opened, because it replaces what
        // the server would return for the calendar read.
        server().setFault(starts::kCalendarPath, admintest::answer(QByteArray::fromStdString(rows.dump())));
        auto* page = admintest::pushOver(*m_world, new ManageCalender);
        // Cards exist only once loading has ended, so nothing is counted before that.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), starts::kTimeoutMs);
        // The list itself shows every row.
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
        // Six rows from the array plus the one without a start make 7. qsizetype is spelled out
        // because QCOMPARE wants both sides to have the same type. The events and their cards are
        // counted separately, so a row dropped at either stage is noticed.
        QCOMPARE(page->events().size(), qsizetype(7));
        QCOMPARE(admintest::cards(page, QStringLiteral("calenderEventCard"), admintest::Seen::InPage).size(), 7);
        QWidget* card =
            admintest::cardOf(page, QStringLiteral("calenderEventCard"), "eventId", id, admintest::Seen::InPage);
        QVERIFY(card);
        auto* edit = card->findChild<QToolButton*>(QStringLiteral("calenderEditButton"));
        QVERIFY(edit);
        // Taken before the click, so that opening a form shows as exactly one more page and a
        // refusal as none.
        const int depth = m_world->navigator->depth();
        edit->click();
        QWidget* top = topPage();
        if (opens) {
            auto* form = qobject_cast<CalenderEdit*>(top);
            QVERIFY(form);
            QCOMPARE(form->eventId(), id);
            QCOMPARE(m_world->navigator->depth(), depth + 1);
            // A form that opens must not leave an error message on the list behind it.
            QVERIFY(!admintest::currentMessage(page));
            return;
        }
        // Both checks are needed: the same page on top and the same depth together show that
        // nothing was pushed.
        QCOMPARE(top, static_cast<QWidget*>(page));
        QCOMPARE(m_world->navigator->depth(), depth);
        // The message is waited for, as it need not be visible at the moment the click returns.
        QTRY_COMPARE(admintest::shownMessage(page), starts::kUnreadableDate);
        // The other rows still open their forms.
        QWidget* readable =
            admintest::cardOf(page, QStringLiteral("calenderEventCard"), "eventId", QStringLiteral("7"),
                              admintest::Seen::InPage);
        // Event 7 has readable dates, so its form must open even after a refusal on the same page.
        readable->findChild<QToolButton*>(QStringLiteral("calenderEditButton"))->click();
        auto* form = qobject_cast<CalenderEdit*>(topPage());
        QVERIFY(form);
        // The form must carry the id of the row just pressed, not that of the refused one.
        QCOMPARE(form->eventId(), QStringLiteral("7"));
    }
};

// Supplies the program's entry point for this class. The .moc include after it is needed because a
// Q_OBJECT class is defined in a source file and not in a header.
VELMORA_TEST_MAIN(TestFormStarts)
#include "tst_formstarts.moc"
