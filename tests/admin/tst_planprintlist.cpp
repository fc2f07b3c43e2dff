// The plan list for printing: the reading rules of a plan and its section
// progress, who may edit a plan, the deadline banner and its colour switch,
// the print routing by template type, and the screen against the local
// school server (cards, pill, bar, chips, the empty list, refusals, broken
// answers, the edit and print actions and the reload after the plan form).

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Print/PlanListItem.h"
#include "Admin/Ridedidi/Print/SelectPlanToPrintScreen.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace plan_print_list_test {

// Upper limit in milliseconds for the QTRY waits. They poll and go on as soon as their condition
// holds, so a large value costs time only when a test is about to fail.
constexpr int kTimeoutMs = 20000;

// Serves both as the key under which a replaced answer is set and as the filter for recorded
// requests, so the two cannot drift apart.
const QString kPlans = QStringLiteral("API/Ridedidi/get_plans.php");
// The screen tests run on this fixed moment and the banner rows count from it. Texts exact to the
// minute, such as 23 hours and 59 minutes, therefore do not depend on when or how slowly the test
// runs.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0), Qt::LocalTime);

// Gives nullopt in two cases that differ in error: text that is not JSON leaves error untouched,
// while a plan refused by fromJson is expected to fill it. badValuesFailThePlan relies on this
// difference.
std::optional<PlanListItem> readPlan(const QByteArray& text, QString* error = nullptr)
{
    const std::optional<Json> value = json::parse(QByteArrayView(text));
    if (!value)
        return std::nullopt;
    return PlanListItem::fromJson(*value, error);
}

// Writes a moment relative to kNow in the form with a blank and no zone, which the reader takes as
// local time. 1439 minutes give 2026-03-05 09:59:00, and a negative count gives a deadline already
// passed.
QString deadlineIn(std::chrono::minutes left)
{
    return kNow.addSecs(qint64(left.count()) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A plan with nothing set but its deadline, for the banner tests. They call the banner function
// directly and need neither JSON nor a server.
PlanListItem withDeadline(const std::optional<QDateTime>& deadline)
{
    PlanListItem plan;
    plan.deadline = deadline;
    return plan;
}

// The rows are pasted in as they are, without a check, so a test can also pass a row such as 3
// that is no object. No rows give an empty plans array, the successful answer for a template
// without plans.
QByteArray plansAnswer(const QList<QByteArray>& rows)
{
    // The comma goes in front of a row and only once something is already joined, so there is none
    // before the first row or after the last.
    QByteArray joined;
    for (const QByteArray& one : rows)
        joined += (joined.isEmpty() ? QByteArray() : QByteArray(",")) + one;
    return "{\"success\":true,\"plans\":[" + joined + "]}";
}

// Sections of a plan: English for teacher 3 (filled), Math for teacher 5,
// Arabic open to any teacher without a name.
const QByteArray kThreeSections =
    R"([{"section_name":"English","assigned_teacher_id":3,"assigned_teacher_name":"Sara Ali","filled":true},)"
    R"({"section_name":"Math","assigned_teacher_id":"5","assigned_teacher_name":"Omar","filled":false},)"
    R"({"section_name":"اللغة العربية","assigned_teacher_id":0,"assigned_teacher_name":null,"filled":false}])";

// The tests up to titles() call the reading and static functions directly and need no server. The
// later ones build a world with its local server, push the screen and look at its widgets by
// object name, at their dynamic properties and at the requests the server recorded. A slot ending
// in _data supplies the rows for the slot of the same name, which runs once per row; cleanup()
// then undoes the shared state.
class TestPlanPrintList : public QObject {
    Q_OBJECT

private:
    // Empty until open() or registeredByName() builds it, and emptied again by cleanup(). It is
    // kept when open() gives up, because the callers then print its error text.
    std::unique_ptr<hometest::World> m_world;

    // Dereferences m_world without a check, so it may be called only after a world has been built.
    // The same holds for planRequests().
    SchoolServer& server() { return m_world->server(); }
    QList<RecordedRequest> planRequests() { return server().requestsTo(kPlans); }

    // The screen of template 4 on a teacher's account (id 3), over a first
    // page so that it can be left; answer replaces the server's when given.
    SelectPlanToPrintScreen* open(const QByteArray& answer, const QString& role = QStringLiteral("staff"),
                                  int templateId = 4)
    {
        // The clock has to be in place before the screen exists, because the deadline banner is
        // worked out against it during the first load.
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(role);
        // The null result is the signal for the callers: their QVERIFY2 on the screen stops the
        // test and prints the error kept in m_world.
        if (!m_world->ready)
            return nullptr;
        // Must come before the push, since the screen starts its first load by itself. An empty
        // answer leaves the server's own data in use, which is what localServerPlans() needs.
        if (!answer.isEmpty())
            server().setFault(kPlans, admintest::answer(answer));
        auto* screen =
            admintest::pushOver(*m_world, new SelectPlanToPrintScreen(templateId, QStringLiteral("Weekly plan")));
        // On failure the QTRY macro executes a bare return, which does not compile in a function
        // that returns a pointer. The lambda gives it a void function to leave; after a timeout
        // the failure is recorded and open() still returns the screen.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    // Finds a card by the plan id it carries as a dynamic property and not by position, so the
    // tests don't depend on the layout order. Without a match the result is null, which
    // labelText() and button() accept as a parent.
    static QWidget* cardOf(SelectPlanToPrintScreen* screen, int id)
    {
        for (QWidget* card : screen->cards()) {
            if (card->property("planId").toInt() == id)
                return card;
        }
        return nullptr;
    }

    // A missing parent or label gives the marker text instead of a crash, and the failed
    // comparison then shows that the label was absent and not merely empty.
    static QString labelText(QWidget* parent, const QString& name)
    {
        auto* label = parent ? parent->findChild<QLabel*>(name) : nullptr;
        return label ? admintest::plain(label->text()) : QStringLiteral("<none>");
    }

    // Null means either no card or no such button. Callers that use the result at once expect the
    // button to exist, also when it is disabled.
    static QAbstractButton* button(QWidget* card, const QString& name)
    {
        return card ? card->findChild<QAbstractButton*>(name) : nullptr;
    }

    // Puts recorder pages in place of the screens that print and edit actions open. Such a page is
    // named after the screen plus StandIn and keeps its arguments, so actions() can check both the
    // target and what was passed without running the real screens.
    static void registerStandIns()
    {
        for (const QString& name : {SelectPlanToPrintScreen::kPlanFormScreen, SelectPlanToPrintScreen::kReportScreen,
                                    SelectPlanToPrintScreen::kBuzzScreen}) {
            // The factory runs later, when the loop variable is gone, so the lambda captures the
            // name by value.
            screens::registerScreen(name, [name](const QVariantMap& arguments) {
                return admintest::recorder(name + QStringLiteral("StandIn"), arguments);
            });
        }
    }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    // Clock and screen registry are shared by the whole process, so what is left in them would
    // reach the next test.
    void cleanup()
    {
        // The world goes first, so that what it holds is gone before the clock and the screen
        // names it was working with are taken away.
        m_world.reset();
        services().setClock(nullptr);
        for (const QString& name : {SelectPlanToPrintScreen::kPlanFormScreen, SelectPlanToPrintScreen::kReportScreen,
                                    SelectPlanToPrintScreen::kBuzzScreen, QStringLiteral("SelectPlanToPrintScreen")})
            screens::unregisterScreen(name);
    }

    // ---- reading rules ----

    void readsAPlan()
    {
        QString error;
        // The object mixes the forms a number may arrive in: id and sections_filled as text,
        // sections_total as a number. The unknown key extra must be ignored and not fail the plan.
        const std::optional<PlanListItem> plan = readPlan(
            R"({"id":"12","stud_name":"Ali Hasan","period_label":"الأسبوع الأول","template_type":"rating_report",)"
            R"("teacher_name":"Sara Ali","deadline":"2026-03-05 14:30:00","sections_progress":)"
            + kThreeSections + R"(,"sections_total":3,"sections_filled":"1","is_complete":false,"extra":[1]})",
            &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->id, 12);
        QCOMPARE(plan->studName, std::optional<QString>(QStringLiteral("Ali Hasan")));
        QCOMPARE(plan->periodLabel, std::optional<QString>(QStringLiteral("الأسبوع الأول")));
        QCOMPARE(plan->templateType, std::optional<QString>(QStringLiteral("rating_report")));
        QCOMPARE(plan->teacherName, std::optional<QString>(QStringLiteral("Sara Ali")));
        // A blank between date and time: that local time of that day.
        QCOMPARE(plan->deadline, std::optional<QDateTime>(QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::LocalTime)));
        QCOMPARE(plan->sectionsProgress.size(), 3);
        QCOMPARE(plan->sectionsProgress.at(0).sectionName, QStringLiteral("English"));
        QCOMPARE(plan->sectionsProgress.at(0).assignedTeacherId, 3);
        QVERIFY(plan->sectionsProgress.at(0).filled);
        // The sample sends this id as the text "5" and the one before it as the number 3. Both
        // have to end up as plain integers, or the comparison with the teacher's own id would miss
        // one form.
        QCOMPARE(plan->sectionsProgress.at(1).assignedTeacherId, 5);
        QVERIFY(!plan->sectionsProgress.at(1).filled);
        // A JSON null stays distinct from an empty name: the optional holds nothing, and
        // chipText() then falls back to the section's name.
        QCOMPARE(plan->sectionsProgress.at(2).assignedTeacherName, std::nullopt);
        QCOMPARE(plan->sectionsTotal, 3);
        QCOMPARE(plan->sectionsFilled, 1);
        QVERIFY(!plan->isComplete);
    }

    void numbersAndFlags_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("filled");
        QTest::addColumn<bool>("complete");
        // One section has a real true, one has no flag and one has the text "true". The rows built
        // on it still expect 0 filled, because the filled count is read from sections_filled and
        // is not worked out from the sections.
        const QByteArray three = R"("sections_progress":[{"filled":true},{},{"filled":"true"}])";
        QTest::newRow("nothing") << QByteArray("{}") << 0 << 0 << 0 << false;
        QTest::newRow("id as text") << QByteArray(R"({"id":"7"})") << 7 << 0 << 0 << false;
        QTest::newRow("id not a number") << QByteArray(R"({"id":"seven"})") << 0 << 0 << 0 << false;
        // A fraction is not cut down to 7; it counts as unreadable and gives 0, like the word in
        // the row before.
        QTest::newRow("id fraction") << QByteArray(R"({"id":7.5})") << 0 << 0 << 0 << false;
        // Without a usable total the number of sections takes its place, here 3. The next two rows
        // show the same fallback for a word and for null.
        QTest::newRow("no total: the section count") << "{" + three + "}" << 0 << 3 << 0 << false;
        QTest::newRow("total not a number") << "{" + three + R"(,"sections_total":"many"})" << 0 << 3 << 0 << false;
        QTest::newRow("total null") << "{" + three + R"(,"sections_total":null})" << 0 << 3 << 0 << false;
        QTest::newRow("total as text") << "{" + three + R"(,"sections_total":"4"})" << 0 << 4 << 0 << false;
        // A total of 0 that was really sent is kept and does not fall back to the 3 sections. The
        // cards depend on this: a total of 0 hides pill, bar and chips.
        QTest::newRow("total zero") << "{" + three + R"(,"sections_total":0})" << 0 << 0 << 0 << false;
        QTest::newRow("filled as text") << QByteArray(R"({"sections_filled":"2"})") << 0 << 0 << 2 << false;
        QTest::newRow("filled not a number") << QByteArray(R"({"sections_filled":true})") << 0 << 0 << 0 << false;
        QTest::newRow("complete true") << QByteArray(R"({"is_complete":true})") << 0 << 0 << 0 << true;
        // Only a JSON true marks a plan as complete. The text "true" here and the number 1 in the
        // next row both read as false.
        QTest::newRow("complete as text") << QByteArray(R"({"is_complete":"true"})") << 0 << 0 << 0 << false;
        QTest::newRow("complete as 1") << QByteArray(R"({"is_complete":1})") << 0 << 0 << 0 << false;
    }

    void numbersAndFlags()
    {
        QFETCH(QByteArray, object);
        QFETCH(int, id);
        QFETCH(int, total);
        QFETCH(int, filled);
        QFETCH(bool, complete);
        QString error;
        const std::optional<PlanListItem> plan = readPlan(object, &error);
        // A wrong number or flag must still give a plan with a default value. That is the
        // difference from the names in badValuesFailThePlan, where a wrong type refuses the whole
        // plan.
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->id, id);
        QCOMPARE(plan->sectionsTotal, total);
        QCOMPARE(plan->sectionsFilled, filled);
        QCOMPARE(plan->isComplete, complete);
    }

    // Missing and unusable section values turn into defaults: no name or a null name gives an
    // empty string, and no id or the text "x" gives 0. The text "true" does not count as filled,
    // while the id "9" sent as text is read as 9.
    void sectionValues()
    {
        const std::optional<PlanListItem> plan = readPlan(
            R"({"sections_progress":[{"filled":true},{"section_name":null,"assigned_teacher_id":"x","filled":"true"},)"
            R"({"section_name":"Science","assigned_teacher_id":"9"}]})");
        QVERIFY(plan);
        QCOMPARE(plan->sectionsProgress.size(), 3);
        const SectionProgress& bare = plan->sectionsProgress.at(0);
        QCOMPARE(bare.sectionName, QString());
        QCOMPARE(bare.assignedTeacherId, 0);
        QVERIFY(bare.filled);
        QCOMPARE(plan->sectionsProgress.at(1).sectionName, QString());
        QCOMPARE(plan->sectionsProgress.at(1).assignedTeacherId, 0);
        QVERIFY(!plan->sectionsProgress.at(1).filled);
        QCOMPARE(plan->sectionsProgress.at(2).sectionName, QStringLiteral("Science"));
        QCOMPARE(plan->sectionsProgress.at(2).assignedTeacherId, 9);
    }

    void deadlines_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDateTime>("expected");  // invalid: none
        // An empty value makes deadlines() leave the key out altogether. The row named empty is a
        // different case: there the key is present and holds an empty JSON string.
        QTest::newRow("missing") << QByteArray() << QDateTime();
        QTest::newRow("null") << QByteArray("null") << QDateTime();
        QTest::newRow("empty") << QByteArray(R"("")") << QDateTime();
        QTest::newRow("not a date") << QByteArray(R"("soon")") << QDateTime();
        QTest::newRow("blank between") << QByteArray(R"("2026-03-05 08:15:00")")
                                       << QDateTime(QDate(2026, 3, 5), QTime(8, 15), Qt::LocalTime);
        QTest::newRow("T between") << QByteArray(R"("2026-03-05T08:15")")
                                   << QDateTime(QDate(2026, 3, 5), QTime(8, 15), Qt::LocalTime);
        // A date without a time means midnight at the start of that day, so such a deadline has
        // passed for nearly the whole of the day it names.
        QTest::newRow("date only") << QByteArray(R"("2026-03-05")")
                                   << QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::LocalTime);
        // A zone in the text wins over the local reading: the same clock time as in the first
        // dated row is here expected in UTC.
        QTest::newRow("with a zone") << QByteArray(R"("2026-03-05 08:15:00Z")")
                                     << QDateTime(QDate(2026, 3, 5), QTime(8, 15), Qt::UTC);
    }

    void deadlines()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        const std::optional<PlanListItem> plan =
            readPlan(value.isEmpty() ? QByteArray("{}") : R"({"deadline":)" + value + "}");
        QVERIFY(plan);
        // An invalid expected value stands for no deadline. Where there is one, the moments are
        // compared as milliseconds since the epoch, so the row with a zone holds whatever the
        // local zone of the machine is.
        QCOMPARE(plan->deadline.has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(plan->deadline->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    // Name fields accept text or null and refuse the plan for another type. The progress has to be
    // a list of objects, with null allowed in its place. A wrong value deep inside, such as a
    // section's teacher name, refuses the whole plan too.
    void badValuesFailThePlan_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("reads");
        QTest::newRow("names as text or null") << QByteArray(
            R"({"stud_name":null,"period_label":"x","template_type":null,"teacher_name":"t"})") << true;
        QTest::newRow("stud_name number") << QByteArray(R"({"stud_name":5})") << false;
        QTest::newRow("period_label boolean") << QByteArray(R"({"period_label":true})") << false;
        QTest::newRow("template_type number") << QByteArray(R"({"template_type":1})") << false;
        QTest::newRow("teacher_name list") << QByteArray(R"({"teacher_name":["a"]})") << false;
        QTest::newRow("assigned_teacher_name number")
            << QByteArray(R"({"sections_progress":[{"assigned_teacher_name":3}]})") << false;
        QTest::newRow("section not an object") << QByteArray(R"({"sections_progress":[1]})") << false;
        QTest::newRow("progress not a list") << QByteArray(R"({"sections_progress":{"a":1}})") << false;
        QTest::newRow("progress null") << QByteArray(R"({"sections_progress":null})") << true;
        QTest::newRow("plan not an object") << QByteArray(R"("plan")") << false;
    }

    void badValuesFailThePlan()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, reads);
        QString error;
        const std::optional<PlanListItem> plan = readPlan(object, &error);
        QCOMPARE(plan.has_value(), reads);
        // An error text must be there exactly when the plan is refused. As readPlan() leaves it
        // empty for broken JSON, this also shows that a refused row was valid JSON and failed on
        // the reading rules.
        QCOMPARE(error.isEmpty(), reads);
    }

    // A list is read whole or not at all: the good plan 1 is not returned when plan 2 has a number
    // for a name. The error has to name the field so that the bad value can be found.
    void oneBadPlanFailsTheList()
    {
        const std::optional<Json> answer =
            json::parse(QByteArrayView(plansAnswer({R"({"id":1})", R"({"id":2,"teacher_name":7})"})));
        QVERIFY(answer);
        QString error;
        QVERIFY(!PlanListItem::listFromAnswer(*answer, &error));
        QVERIFY(error.contains(QStringLiteral("teacher_name")));
        // An answer without the plans key reads as an empty list and not as an error.
        const std::optional<Json> empty = json::parse(QStringLiteral(R"({"success":true})"));
        QVERIFY(empty);
        const std::optional<QList<PlanListItem>> none = PlanListItem::listFromAnswer(*empty);
        QVERIFY(none && none->isEmpty());
    }

    // A teacher may edit when at least one section carries their id or is open, meaning id 0. A
    // section without an id counts as open too.
    void canEditFor_data()
    {
        QTest::addColumn<QByteArray>("sections");
        QTest::addColumn<int>("teacher");  // -1: none
        QTest::addColumn<bool>("editable");
        // Cuts the sample after its first object: the index of the "}," plus one keeps the brace
        // and drops the comma, and the bracket closes the list again. With the full sample the
        // open Arabic section alone would allow editing, and the row would prove nothing about the
        // own section.
        QTest::newRow("own section") << kThreeSections.left(kThreeSections.indexOf("},") + 1) + "]" << 3 << true;
        QTest::newRow("someone else's") << QByteArray(R"([{"assigned_teacher_id":5}])") << 3 << false;
        QTest::newRow("open section") << QByteArray(R"([{"assigned_teacher_id":5},{"assigned_teacher_id":0}])") << 3
                                      << true;
        QTest::newRow("missing teacher id: open") << QByteArray(R"([{"section_name":"Art"}])") << 8 << true;
        QTest::newRow("teacher id as text") << QByteArray(R"([{"assigned_teacher_id":"3"}])") << 3 << true;
        // Without sections there is nothing to edit, so the answer is no even for a valid teacher.
        // The next row is the opposite case: an open section does not help when there is no
        // teacher id.
        QTest::newRow("no sections") << QByteArray("[]") << 3 << false;
        QTest::newRow("no teacher") << QByteArray(R"([{"assigned_teacher_id":0}])") << -1 << false;
    }

    void canEditFor()
    {
        QFETCH(QByteArray, sections);
        QFETCH(int, teacher);
        QFETCH(bool, editable);
        const std::optional<PlanListItem> plan = readPlan(R"({"sections_progress":)" + sections + "}");
        QVERIFY(plan);
        QCOMPARE(plan->canEditFor(teacher < 0 ? std::nullopt : std::optional<int>(teacher)), editable);
    }

    // The login id is text and counts as a teacher id only if all of it is a number. The signed
    // out state is the word null, and "7a" must not be read as 7.
    void myTeacherId_data()
    {
        QTest::addColumn<QString>("userLoginId");
        QTest::addColumn<int>("id");  // -1: none
        QTest::newRow("digits") << QStringLiteral("7") << 7;
        QTest::newRow("signed out") << QStringLiteral("null") << -1;
        QTest::newRow("letters after") << QStringLiteral("7a") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void myTeacherId()
    {
        QFETCH(QString, userLoginId);
        QFETCH(int, id);
        QCOMPARE(SelectPlanToPrintScreen::myTeacherId(userLoginId), id < 0 ? std::nullopt : std::optional<int>(id));
    }

    void banner_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QString left = QStringLiteral("الوقت المتبقي لإغلاق الاستمارة: ");
        // The switch lies at exactly 24 hours: 1440 minutes are shown as 1 day and 0 hours in blue
        // grey, while 1439 minutes give 23 hours and 59 minutes in orange. From a day upwards the
        // text counts days and hours and leaves out minutes.
        QTest::newRow("exactly 24 h") << 24 * 60 << left + QStringLiteral("1 يوم و 0 ساعة") << plan_list_parts::kBlueGrey;
        QTest::newRow("23 h 59 min") << 23 * 60 + 59 << left + QStringLiteral("23 ساعة و 59 دقيقة")
                                     << plan_list_parts::kOrange;
        QTest::newRow("2 days 5 h") << (2 * 24 + 5) * 60 << left + QStringLiteral("2 يوم و 5 ساعة")
                                    << plan_list_parts::kBlueGrey;
        QTest::newRow("40 min") << 40 << left + QStringLiteral("40 دقيقة") << plan_list_parts::kOrange;
        // A deadline equal to the present moment has not passed yet; it shows 0 minutes in orange.
        // One minute later the text changes to the closed message in red.
        QTest::newRow("now") << 0 << left + QStringLiteral("0 دقيقة") << plan_list_parts::kOrange;
        QTest::newRow("a minute ago") << -1 << QStringLiteral("انتهى الموعد النهائي لتعبئة هذه الاستمارة")
                                      << plan_list_parts::kRed;
    }

    void banner()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        const QDateTime deadline = kNow.addSecs(qint64(minutes) * 60);
        // Only the first plan's deadline counts.
        const std::optional<SelectPlanToPrintScreen::Banner> strip = SelectPlanToPrintScreen::banner(
            {withDeadline(deadline), withDeadline(kNow.addDays(-30)), withDeadline(std::nullopt)}, kNow);
        QVERIFY(strip);
        QCOMPARE(strip->text, text);
        QCOMPARE(strip->colour, colour);
        // The state is checked apart from text and colour. It is Passed only for negative minutes,
        // so the row with 0 has to give another state.
        QCOMPARE(strip->state == SelectPlanToPrintScreen::Banner::State::Passed, minutes < 0);
    }

    void noBanner()
    {
        QVERIFY(!SelectPlanToPrintScreen::banner({}, kNow));
        // The second plan has a deadline, but the first has none, and the search must not go on to
        // the second.
        QVERIFY(!SelectPlanToPrintScreen::banner({withDeadline(std::nullopt), withDeadline(kNow.addDays(1))}, kNow));
    }

    // The types are written as JSON values with their own quotes, so that a row can also pass
    // null. The two buzz types go to the buzz screen whatever their case; a missing or unknown
    // type falls back to the report screen.
    void printRouting_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("screen");
        QTest::newRow("rating_report") << QByteArray(R"("rating_report")") << SelectPlanToPrintScreen::kReportScreen;
        QTest::newRow("no type") << QByteArray("null") << SelectPlanToPrintScreen::kReportScreen;
        QTest::newRow("other") << QByteArray(R"("weekly")") << SelectPlanToPrintScreen::kReportScreen;
        QTest::newRow("buzz_grouped") << QByteArray(R"("buzz_grouped")") << SelectPlanToPrintScreen::kBuzzScreen;
        QTest::newRow("buzz_flat") << QByteArray(R"("buzz_flat")") << SelectPlanToPrintScreen::kBuzzScreen;
        QTest::newRow("capitals") << QByteArray(R"("BUZZ_FLAT")") << SelectPlanToPrintScreen::kBuzzScreen;
    }

    void printRouting()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, screen);
        const std::optional<PlanListItem> plan = readPlan(R"({"template_type":)" + type + "}");
        QVERIFY(plan);
        QCOMPARE(SelectPlanToPrintScreen::printScreenFor(*plan), screen);
    }

    void titles()
    {
        PlanListItem plan;
        plan.id = 5;
        QCOMPARE(SelectPlanToPrintScreen::planTitle(plan), QStringLiteral("خطة رقم 5"));
        // The optional now holds a value, but an empty one. It must give the same title as no name
        // at all, or the card would have a blank heading.
        plan.studName = QString();
        QCOMPARE(SelectPlanToPrintScreen::planTitle(plan), QStringLiteral("خطة رقم 5"));
        plan.studName = QStringLiteral("Ali");
        QCOMPARE(SelectPlanToPrintScreen::planTitle(plan), QStringLiteral("Ali"));
        SectionProgress section;
        section.sectionName = QStringLiteral("Math");
        QCOMPARE(SelectPlanToPrintScreen::chipText(section), QStringLiteral("Math"));
        // The chip prefers the teacher's name and uses the section's name when the teacher's is
        // absent or empty, as the two checks around this line show.
        section.assignedTeacherName = QString();
        QCOMPARE(SelectPlanToPrintScreen::chipText(section), QStringLiteral("Math"));
        section.assignedTeacherName = QStringLiteral("Omar");
        QCOMPARE(SelectPlanToPrintScreen::chipText(section), QStringLiteral("Omar"));
    }

    // ---- the screen ----

    void cards()
    {
        registerStandIns();
        // The four plans cover the states of a card for teacher 3: partly filled with an own
        // section, no section to edit, a total of 0, and complete. The deadline sits on the first
        // plan because the banner reads it there.
        SelectPlanToPrintScreen* screen = open(plansAnswer({
            R"({"id":21,"stud_name":"Ali Hasan","period_label":"الأسبوع الأول","template_type":"rating_report",)"
            R"("teacher_name":"Sara Ali","deadline":")"
                + deadlineIn(std::chrono::minutes(23 * 60 + 59)).toUtf8() + R"(","sections_progress":)"
                + kThreeSections + R"(,"sections_total":3,"sections_filled":1,"is_complete":false})",
            R"({"id":22,"stud_name":null,"sections_progress":[{"section_name":"Math","assigned_teacher_id":5},)"
            R"({"section_name":"Art","assigned_teacher_id":6},{"section_name":"Music","assigned_teacher_id":7}]})",
            R"({"id":23,"stud_name":"","sections_total":0,"sections_progress":[{"assigned_teacher_id":3}]})",
            R"({"id":24,"stud_name":"Lina","sections_total":2,"sections_filled":2,"is_complete":true,)"
            R"("sections_progress":[{"section_name":"A","assigned_teacher_id":3,"filled":true},)"
            R"({"section_name":"B","assigned_teacher_id":3,"filled":true}]})",
        }));
        QVERIFY2(screen, qPrintable(m_world->error));
        // The template name is wrapped in bidi isolation because Latin text stands inside an
        // Arabic title. The expected text needs the same wrapping, or the strings differ in
        // invisible characters.
        QCOMPARE(screen->title(), QStringLiteral("طباعة: ") + bidi::isolate(QStringLiteral("Weekly plan")));
        QCOMPARE(screen->cards().size(), 4);
        QCOMPARE(screen->plans().size(), 4);

        QWidget* banner = screen->deadlineBanner();
        QVERIFY(banner->isVisible());
        QCOMPARE(labelText(banner, QStringLiteral("deadlineBannerText")),
                 QStringLiteral("الوقت المتبقي لإغلاق الاستمارة: 23 ساعة و 59 دقيقة"));
        QCOMPARE(banner->property("colour").toString(), plan_list_parts::kOrange.name());

        QWidget* first = cardOf(screen, 21);
        QCOMPARE(labelText(first, QStringLiteral("planTitle")), QStringLiteral("Ali Hasan"));
        QCOMPARE(labelText(first, QStringLiteral("planPeriod")), QStringLiteral("الأسبوع الأول"));
        QCOMPARE(labelText(first, QStringLiteral("planTeacher")), QStringLiteral("Sara Ali"));
        QCOMPARE(labelText(first, QStringLiteral("planStatusText")), QStringLiteral("1/3"));
        QCOMPARE(first->findChild<QWidget*>(QStringLiteral("planStatusPill"))->property("colour").toString(),
                 plan_list_parts::kOrange.name());
        QWidget* bar = first->findChild<QWidget*>(QStringLiteral("planProgressBar"));
        QVERIFY(bar);
        // One of three sections is filled, so the bar must stand at a third. It uses the same two
        // numbers as the 1/3 in the pill.
        QCOMPARE(bar->property("fraction").toDouble(), 1.0 / 3.0);
        const QList<QWidget*> chips = first->findChildren<QWidget*>(QStringLiteral("sectionChip"));
        QCOMPARE(chips.size(), 3);
        QStringList chipTexts;
        for (QWidget* chip : chips)
            chipTexts.append(labelText(chip, QStringLiteral("sectionChipText")));
        // The chips follow the order of sections_progress. The first two show teacher names; the
        // third section has a null teacher name and so shows its own name.
        QCOMPARE(chipTexts, (QStringList{QStringLiteral("Sara Ali"), QStringLiteral("Omar"),
                                         QStringLiteral("اللغة العربية")}));
        QCOMPARE(chips.at(0)->property("colour").toString(), plan_list_parts::kGreen.name());
        QCOMPARE(chips.at(1)->property("colour").toString(), plan_list_parts::kGrey.name());
        QAbstractButton* edit = button(first, QStringLiteral("editMySectionButton"));
        QVERIFY(edit && edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("تعديل قسمي"));
        QVERIFY(button(first, QStringLiteral("printPlanButton"))->isEnabled());

        // No name: its number; no section of teacher 3 and none open: no edit.
        QWidget* second = cardOf(screen, 22);
        QCOMPARE(labelText(second, QStringLiteral("planTitle")), QStringLiteral("خطة رقم 22"));
        // For a missing period or teacher the card creates no label at all, so no empty row is
        // left in the layout.
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("planPeriod")), nullptr);
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("planTeacher")), nullptr);
        // This plan sends neither total nor filled count: the 3 is the number of its sections and
        // the 0 is the default.
        QCOMPARE(labelText(second, QStringLiteral("planStatusText")), QStringLiteral("0/3"));
        QCOMPARE(second->findChild<QWidget*>(QStringLiteral("planProgressBar"))->property("fraction").toDouble(), 0.0);
        QAbstractButton* none = button(second, QStringLiteral("editMySectionButton"));
        // The button stays on the card but is disabled, and its text gives the reason. Printing
        // does not depend on having a section and remains possible.
        QVERIFY(!none->isEnabled());
        QCOMPARE(none->text(), QStringLiteral("لا يوجد قسم لك هنا"));
        QVERIFY(button(second, QStringLiteral("printPlanButton"))->isEnabled());

        // A total of 0: no pill, no bar, no chips.
        QWidget* third = cardOf(screen, 23);
        QCOMPARE(labelText(third, QStringLiteral("planTitle")), QStringLiteral("خطة رقم 23"));
        QCOMPARE(third->findChild<QWidget*>(QStringLiteral("planStatusPill")), nullptr);
        QCOMPARE(third->findChild<QWidget*>(QStringLiteral("planProgressBar")), nullptr);
        QVERIFY(third->findChildren<QWidget*>(QStringLiteral("sectionChip")).isEmpty());
        // The plan has a section of teacher 3 although its total is 0. The right to edit comes
        // from the sections themselves, so it holds even though no chip is drawn.
        QVERIFY(button(third, QStringLiteral("editMySectionButton"))->isEnabled());

        QWidget* fourth = cardOf(screen, 24);
        QCOMPARE(labelText(fourth, QStringLiteral("planStatusText")), QStringLiteral("2/2"));
        QCOMPARE(fourth->findChild<QWidget*>(QStringLiteral("planStatusPill"))->property("colour").toString(),
                 plan_list_parts::kGreen.name());
        QCOMPARE(fourth->findChild<QWidget*>(QStringLiteral("planProgressBar"))->property("fraction").toDouble(), 1.0);

        const RecordedRequest request = planRequests().last();
        QCOMPARE(request.method, QStringLiteral("GET"));
        // Compares the whole query string, so an additional parameter would fail the test as well
        // as a wrong template id.
        QCOMPARE(request.rawQuery, QByteArray("template_id=4"));
        QVERIFY(request.hasHeader("X-API-KEY"));
    }

    void passedDeadlineKeepsTheActions()
    {
        // Minus 90 minutes puts the deadline at 08:30 on the day whose fixed time is 10:00. The
        // banner turns red, but neither action is blocked by it.
        SelectPlanToPrintScreen* screen = open(plansAnswer({R"({"id":1,"deadline":")"
                                                            + deadlineIn(std::chrono::minutes(-90)).toUtf8()
                                                            + R"(","sections_progress":[{"assigned_teacher_id":3}]})"}));
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(labelText(screen->deadlineBanner(), QStringLiteral("deadlineBannerText")),
                 QStringLiteral("انتهى الموعد النهائي لتعبئة هذه الاستمارة"));
        QCOMPARE(screen->deadlineBanner()->property("colour").toString(), plan_list_parts::kRed.name());
        QVERIFY(button(cardOf(screen, 1), QStringLiteral("editMySectionButton"))->isEnabled());
        QVERIFY(button(cardOf(screen, 1), QStringLiteral("printPlanButton"))->isEnabled());
    }

    void userWithoutNumericIdNeverEdits()
    {
        SelectPlanToPrintScreen* screen =
            open(plansAnswer({R"({"id":1,"sections_progress":[{"assigned_teacher_id":0}]})"}));
        QVERIFY2(screen, qPrintable(m_world->error));
        // First shows that the open section is editable under the numeric login id. Without this
        // the disabled button at the end could have another cause.
        QVERIFY(button(cardOf(screen, 1), QStringLiteral("editMySectionButton"))->isEnabled());
        // Changed while the screen is already open, so the test also requires that a reload looks
        // at the session again and does not keep the id from the first load.
        session().userLoginId = QStringLiteral("teacher-3");
        server().setFault(kPlans,
                          admintest::answer(plansAnswer({R"({"id":1,"sections_progress":[{"assigned_teacher_id":0}]})"})));
        screen->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QVERIFY(!button(cardOf(screen, 1), QStringLiteral("editMySectionButton"))->isEnabled());
    }

    void failures_data()
    {
        QTest::addColumn<int>("fault");  // 0 an answer, 1 not JSON, 2 no connection
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        // The only row that is not a failure: the load succeeded and there is simply nothing to
        // show, so the message comes without an error or a retry.
        QTest::newRow("empty list") << 0 << plansAnswer({}) << QStringLiteral("لا توجد خطط لهذا القالب بعد") << false;
        QTest::newRow("refused with message") << 0 << QByteArray(R"({"success":false,"message":"القالب مغلق"})")
                                              << QStringLiteral("القالب مغلق") << true;
        // The text "true" is not accepted as success, so this counts as a refusal. As the answer
        // brings no message, the screen's own general text is expected.
        QTest::newRow("refused without message") << 0 << QByteArray(R"({"success":"true"})")
                                                 << QStringLiteral("تعذر جلب الخطط") << true;
        QTest::newRow("name as number") << 0 << plansAnswer({R"({"id":1,"stud_name":12})"})
                                        << QStringLiteral("تعذرت قراءة رد الخادم") << true;
        QTest::newRow("plan not an object") << 0 << plansAnswer({"3"}) << QStringLiteral("تعذرت قراءة رد الخادم") << true;
        QTest::newRow("not JSON") << 1 << QByteArray() << QStringLiteral("تعذرت قراءة رد الخادم") << true;
        QTest::newRow("no connection") << 2 << QByteArray()
                                       << QStringLiteral("تعذر الاتصال بالإنترنت") << true;
    }

    void failures()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        // Starts with a successful load of one plan, so that there are former cards and plans to
        // lose or keep. The deadline in 2030 is far from the fixed time and only makes the banner
        // visible.
        SelectPlanToPrintScreen* screen =
            open(plansAnswer({R"({"id":8,"deadline":"2030-01-01 00:00:00","sections_progress":[]})"}));
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(screen->cards().size(), 1);
        QVERIFY(screen->deadlineBanner()->isVisible());
        admintest::setAnswerFault(server(), kPlans, fault, body, 200);
        // Created after the first load has ended, so its count starts at 0 and the single signal
        // awaited below belongs to the pulled reload.
        QSignalSpy finished(screen, &SelectPlanToPrintScreen::loadFinished);
        screen->pullToRefresh()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        server().clearFaults();
        QVERIFY(screen->messageLabel()->isVisible());
        // The cards disappear in all rows, also where the former plans are kept in memory. The
        // message takes their place.
        QVERIFY(screen->cards().isEmpty());
        // A failure in the user's words, with a retry; an empty list without.
        QCOMPARE(screen->messageLabel()->text(), message);
        QCOMPARE(screen->loadError().has_value(), failed);
        auto* retry = screen->findChild<QWidget*>(QStringLiteral("planListRetry"));
        // The retry widget exists in both cases; only its visibility tells a failure from an empty
        // list.
        QVERIFY(retry);
        QCOMPARE(retry->isVisible(), failed);
        // A failed load keeps the former plans underneath, and with them the
        // first plan's deadline; an empty list has neither.
        QCOMPARE(screen->plans().size(), failed ? 1 : 0);
        QCOMPARE(screen->deadlineBanner()->isVisible(), failed);
    }

    void actions()
    {
        registerStandIns();
        SelectPlanToPrintScreen* screen = open(plansAnswer({
            R"({"id":31,"template_type":"rating_report","sections_progress":[{"assigned_teacher_id":3}]})",
            R"({"id":32,"template_type":"buzz_grouped","sections_progress":[{"assigned_teacher_id":3}]})",
            R"({"id":33,"sections_progress":[]})",
        }));
        QVERIFY2(screen, qPrintable(m_world->error));
        Navigator* navigator = m_world->navigator;
        // The depth with the screen on top is the reference: an opened page must add exactly one
        // to it, and leaving that page must bring it back.
        const int depth = navigator->depth();
        // Pushing the screen loaded the list once and no more. The request counts further down
        // build on this 1.
        QCOMPARE(planRequests().size(), 1);

        // One print to try: the plan, the screen it must open and the way it is started. Together
        // the entries cover the button and the card tap, and plan 33 adds the case of a missing
        // template type.
        struct Expected {
            int id;
            QString screen;
            QString via;  // "button" or "card"
        };
        const QList<Expected> prints{
            {31, SelectPlanToPrintScreen::kReportScreen, QStringLiteral("button")},
            {32, SelectPlanToPrintScreen::kBuzzScreen, QStringLiteral("card")},
            {33, SelectPlanToPrintScreen::kReportScreen, QStringLiteral("card")},
        };
        for (const Expected& one : prints) {
            QWidget* card = cardOf(screen, one.id);
            if (one.via == QLatin1String("button")) {
                admintest::press(button(card, QStringLiteral("printPlanButton")));
            } else {
                // A tap on the card outside its buttons: on its title.
                admintest::press(card->findChild<QLabel*>(QStringLiteral("planTitle")));
            }
            QTRY_COMPARE_WITH_TIMEOUT(navigator->depth(), depth + 1, kTimeoutMs);
            QWidget* top = navigator->topPage();
            QCOMPARE(top->objectName(), one.screen + QStringLiteral("StandIn"));
            const QVariantMap arguments = top->property("arguments").toMap();
            QCOMPARE(arguments.value(QStringLiteral("planId")).toInt(), one.id);
            // The buzz screen also gets the template type, here buzz_grouped, in addition to the
            // plan id.
            if (one.screen == SelectPlanToPrintScreen::kBuzzScreen)
                QCOMPARE(arguments.value(QStringLiteral("templateType")).toString(), QStringLiteral("buzz_grouped"));
            navigator->pop();
            // Ends the page animation at once, so the next press reaches the list and not a page
            // that is still sliding away.
            navigator->finishTransition();
            QTRY_COMPARE_WITH_TIMEOUT(navigator->depth(), depth, kTimeoutMs);
        }
        // Returning from a printout does not reload.
        QCoreApplication::processEvents();
        // Still the one request from opening, after three printouts. The event loop was run just
        // before so that a reload queued by the return would have had a chance to show up here.
        QCOMPARE(planRequests().size(), 1);

        // The edit action opens the plan form on the plan; its return reloads.
        QSignalSpy finished(screen, &SelectPlanToPrintScreen::loadFinished);
        QVERIFY(!button(cardOf(screen, 33), QStringLiteral("editMySectionButton"))->isEnabled());
        admintest::press(button(cardOf(screen, 32), QStringLiteral("editMySectionButton")));
        QTRY_COMPARE_WITH_TIMEOUT(navigator->depth(), depth + 1, kTimeoutMs);
        QWidget* form = navigator->topPage();
        QCOMPARE(form->objectName(), SelectPlanToPrintScreen::kPlanFormScreen + QStringLiteral("StandIn"));
        const QVariantMap arguments = form->property("arguments").toMap();
        QCOMPARE(arguments.value(QStringLiteral("templateId")).toInt(), 4);
        QCOMPARE(arguments.value(QStringLiteral("planId")).toInt(), 32);
        // The new answer must be set before the pop, because returning from the plan form starts
        // the reload. It holds one completed plan, so the changed card proves that the list was
        // really read again.
        server().setFault(kPlans, admintest::answer(plansAnswer({R"({"id":32,"sections_total":1,"sections_filled":1,)"
                                                                 R"("is_complete":true,"sections_progress":[]})"})));
        navigator->pop();
        navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        // One request from opening and one from the return of the form.
        QCOMPARE(planRequests().size(), 2);
        QCOMPARE(screen->cards().size(), 1);
        QCOMPARE(labelText(cardOf(screen, 32), QStringLiteral("planStatusText")), QStringLiteral("1/1"));

        // Driven without the button, a plan without the teacher's section opens nothing.
        screen->openEdit(0);
        // After the reload, index 0 is plan 32 with an empty section list, so teacher 3 may not
        // edit it. Running the event loop gives a page that was opened after all the chance to
        // change the depth.
        QCoreApplication::processEvents();
        QCOMPARE(navigator->depth(), depth);
    }

    void registeredByName()
    {
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        registerSelectPlanToPrintScreen();
        // Builds the page from a name and a map of arguments, as a caller without the class would.
        // The cast below shows that the factory gives the right type, and templateId() that the
        // argument arrived.
        QWidget* page = screens::make(QStringLiteral("SelectPlanToPrintScreen"),
                                      {{QStringLiteral("templateId"), 1},
                                       {QStringLiteral("templateName"), QStringLiteral("Weekly Evaluation")}});
        auto* screen = qobject_cast<SelectPlanToPrintScreen*>(page);
        QVERIFY(screen);
        admintest::pushOver(*m_world, screen);
        QCOMPARE(screen->templateId(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QVERIFY2(!screen->loadError(), qPrintable(screen->loadError().value_or(QString())));
        // No answer is replaced in this test, so the request goes to the local server's own data
        // and must carry the template id taken from the arguments.
        QCOMPARE(planRequests().last().queryValue(QStringLiteral("template_id")), QStringLiteral("1"));
        QVERIFY(!screen->plans().isEmpty());
    }

    // The local server's plans of template 1: section progress from the
    // stored values, the student's name, the template's type and deadline.
    void localServerPlans()
    {
        // The empty answer lets the local server reply from its own stored data, so this test
        // checks the reading rules against what the server really sends.
        SelectPlanToPrintScreen* screen = open(QByteArray(), QStringLiteral("staff"), 1);
        QVERIFY2(screen, qPrintable(m_world->error));
        QVERIFY2(!screen->loadError(), qPrintable(screen->loadError().value_or(QString())));
        QVERIFY(screen->plans().size() >= 2);
        // A copy: the reload below replaces the list.
        const PlanListItem first = screen->plans().first();
        QCOMPARE(first.id, 1);
        QVERIFY(first.studName && !first.studName->isEmpty());
        QCOMPARE(first.templateType, std::optional<QString>(QStringLiteral("rating_report")));
        QCOMPARE(first.sectionsTotal, 3);
        QCOMPARE(first.sectionsProgress.size(), 3);
        QCOMPARE(first.sectionsProgress.at(0).sectionName, QStringLiteral("English"));
        QVERIFY(first.sectionsProgress.at(0).filled);
        QVERIFY(!first.sectionsProgress.at(2).filled);
        // Two of three sections are filled, the third being the open one, so the plan must not be
        // marked complete.
        QCOMPARE(first.sectionsFilled, 2);
        QVERIFY(!first.isComplete);
        QVERIFY(first.deadline);
        // The sample template's deadline passed 30 hours before the server's now.
        services().setClock(nullptr);
        QSignalSpy reloaded(screen, &SelectPlanToPrintScreen::loadFinished);
        screen->reload();
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, kTimeoutMs);
        QCOMPARE(screen->deadlineBanner()->property("state").toString(), QStringLiteral("passed"));
        QCOMPARE(labelText(screen->deadlineBanner(), QStringLiteral("deadlineBannerText")),
                 QStringLiteral("انتهى الموعد النهائي لتعبئة هذه الاستمارة"));
        QVERIFY(first.canEditFor(3));

        // An unknown template is refused with the server's message.
        QSignalSpy finished(screen, &SelectPlanToPrintScreen::loadFinished);
        // Pushed over the first screen in the same world, so no second server is needed. Template
        // 999 is one the server does not have.
        auto* other = admintest::pushOver(*m_world, new SelectPlanToPrintScreen(999, QStringLiteral("None")));
        QTRY_VERIFY_WITH_TIMEOUT(!other->isLoading(), kTimeoutMs);
        QCOMPARE(other->messageLabel()->text(), QStringLiteral("القالب غير موجود"));
    }
};

} // namespace plan_print_list_test

using plan_print_list_test::TestPlanPrintList;
// The macro gets the class by its plain name, which the using-declaration above makes available.
// The moc file is included after it because a class with Q_OBJECT that is declared in a source
// file needs its generated code in the same file.
VELMORA_TEST_MAIN(TestPlanPrintList)
#include "tst_planprintlist.moc"
