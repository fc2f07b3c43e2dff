// Lesson plans end to end against the local school server: the sample teacher
// opens a student evaluation from his template list, fills his section for a
// student and saves it twice (the second save updating the same plan), the
// list reloads on return, and reopening shows what was saved; on the shared
// activity grid he fills his section, another teacher fills hers, and both
// end up in the one plan.

#include "AdminTestSupport.h"
#include "PlanFormTestSupport.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/PlanFieldInputs.h"
#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Network/HavloCacheHelper.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace plan_flow_test {

// Limit in milliseconds for the waits on the server and the navigator. The waits return as soon as
// their condition holds, so a long limit costs time only in a test that fails.
constexpr int kTimeoutMs = 20000;

const QString kAvailable = QStringLiteral("API/Ridedidi/get_available_templates");
const QString kSave = QStringLiteral("API/Ridedidi/save_plan");

// Reads JSON the test itself relies on. A text that doesn't parse ends the whole test program
// through qFatal, so the dereference at the end is reached only with a value; the value is
// returned as a copy.
Json parsed(const QByteArray& text)
{
    std::optional<Json> value = json::parse(QByteArrayView(text));
    if (!value)
        qFatal("test data is not JSON: %s", text.constData());
    return *value;
}

// The stored plan of the server's sample lesson plans with this id.
const Json* storedPlan(SchoolServer& server, int id)
{
    // The pointer returned refers to an element of the server's live data, not to a copy, so use
    // it before another save can change the list of plans.
    for (const Json& plan : server.data().value("ridedidi")["plans"]) {
        // An entry without an id is compared as 0, so a search for a real id passes over it
        // instead of failing on a missing key.
        if (plan.is_object() && plan.value("id", Json(0)) == Json(id))
            return &plan;
    }
    return nullptr;
}

// How many plans the server holds for a template.
int plansOf(SchoolServer& server, int templateId)
{
    int count = 0;
    for (const Json& plan : server.data().value("ridedidi")["plans"]) {
        // Compares JSON numbers, with 0 standing in for a missing template_id, so such an entry
        // isn't counted for a real template.
        if (plan.is_object() && plan.value("template_id", Json(0)) == Json(templateId))
            ++count;
    }
    return count;
}

// The text a template card is expected to show for its number of plans. The number is isolated as
// left-to-right text inside the Arabic label, and since QCOMPARE compares character by character,
// the invisible direction marks have to match too.
QString badge(int plans)
{
    return QStringLiteral("عدد الخطط: ") + bidi::isolateLtr(QString::number(plans));
}

// field id → "teacher_id" of each value stored in a plan, as compact JSON.
QByteArray storedTeachers(const Json& plan)
{
    Json out = Json::object();
    // Keys keep the order in which the plan stores its values, so the expected text depends on it:
    // the shared grid lists field 12 before 10 and 11. A field stored twice would show up once,
    // with the teacher of its last value.
    for (const Json& value : plan.at("values"))
        out[std::to_string(value.at("field_id").get<int>())] = value.at("teacher_id");
    return json::dump(out);
}

// Runs two independent stories, each in a world of its own. Qt Test calls init before and cleanup
// after each of the test functions, even when one fails halfway, so the fixed clock, the cache and
// the screen registration don't reach the next test.
class TestPlanFlow : public QObject {
    Q_OBJECT

private:
    // Owns the local server and the navigator for one test. It is null until the test function
    // creates it and again after cleanup, so server(), topForm() and openForm() may be called only
    // in between.
    std::unique_ptr<hometest::World> m_world;

    SchoolServer& server() { return m_world->server(); }

    DynamicPlanFormScreen* topForm()
    {
        // Ends the page animation first, so that the page asked for next is the one really on top.
        // The cast gives null when another kind of page is there, which the callers check.
        m_world->navigator->finishTransition();
        return qobject_cast<DynamicPlanFormScreen*>(m_world->navigator->topPage());
    }

    DynamicPlanFormScreen* openForm(int templateId, std::optional<int> planId = std::nullopt)
    {
        auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(templateId, planId));
        // On a timeout the QTRY macro records the failure and leaves with a bare return, which
        // would not compile in a function that returns a pointer. Inside a lambda it leaves just
        // the lambda, so the screen is still returned after a failed wait.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    // Finds a card by its "templateId" property, so the order of the list doesn't matter; null
    // when no card has the id. The test asks again after the list has reloaded instead of keeping
    // the earlier card.
    static QWidget* cardOf(RidedidiHomeScreen* home, int templateId)
    {
        for (QWidget* card : home->cards()) {
            if (card->property("templateId").toInt() == templateId)
                return card;
        }
        return nullptr;
    }

    // Chooses a student of the evaluation form through the search and waits
    // for his plan.
    static bool chooseStudent(DynamicPlanFormScreen* screen, const QString& search, const QString& name)
    {
        // The search filters the loaded roster, so typing before the students are there could find
        // nobody.
        if (!QTest::qWaitFor([&] { return !screen->isLoadingStudents() && !screen->students().isEmpty(); },
                             kTimeoutMs))
            return false;
        // The spy has to exist before the tap: a plan that arrives while the tap is still being
        // handled would otherwise go uncounted and the wait at the end would time out.
        QSignalSpy loaded(screen, &DynamicPlanFormScreen::planLoaded);
        screen->studentSearchField()->lineEdit()->setText(search);
        // The search must leave exactly one row. This shows that the filter works and that the
        // name tapped is the one searched for.
        if (screen->studentList()->count() != 1 || !planformtest::tapStudent(screen, name, kTimeoutMs))
            return false;
        return QTest::qWaitFor([&] { return loaded.count() == 1; }, kTimeoutMs);
    }

    // Field 3 is the evaluation's comment, and its box is named after that id. Look it up anew at
    // each use, because the inputs are rebuilt when a student's plan is loaded and an older
    // pointer would no longer be the shown input.
    static QPlainTextEdit* commentInput(DynamicPlanFormScreen* screen)
    {
        auto* box = screen->fieldsHost()->findChild<QWidget*>(QStringLiteral("textarea_3"));
        return box ? box->findChild<QPlainTextEdit*>() : nullptr;
    }

private slots:
    void init()
    {
        // A roster cached by an earlier test could be shown before the server's answer, so each
        // test starts with empty storage.
        CacheHelper().clearStorage();
    }

    void cleanup()
    {
        // The world goes first, so its screens are gone before the clock and the cache they work
        // with are reset.
        m_world.reset();
        services().setClock(nullptr);
        CacheHelper().clearStorage();
        screens::unregisterScreen(RidedidiHomeScreen::kPlanFormScreen);
    }

    void evaluationForAStudent()
    {
        // Two days ago the sample evaluation (template 1) was still open.
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime().addDays(-2)));
        // Built after the clock is set, so that the list and the form judge template 1's deadline
        // by the fixed time from their first load on.
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        registerDynamicPlanFormScreen();
        auto* home = m_world->show(new RidedidiHomeScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading(), kTimeoutMs);
        QWidget* card = cardOf(home, 1);
        QVERIFY(card);
        // Taken from the server instead of written as a number, so the test holds when the sample
        // plans change. The check for more than zero shows that the count really finds plans, as a
        // wrong key would give 0 before and after.
        const int plansBefore = plansOf(server(), 1);
        QVERIFY(plansBefore > 0);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("planCountText"))->text(), badge(plansBefore));
        auto* open = card->findChild<QAbstractButton*>(QStringLiteral("openPlanFormButton"));
        QVERIFY(open && open->isEnabled());
        QVERIFY(open->toolTip().isEmpty());

        // Created after the first load has ended, so a count of 1 later means the reload on
        // return, and a count of 2 the one after the second visit.
        QSignalSpy reloaded(home, &RidedidiHomeScreen::loadFinished);
        // Cards come into view on the next turn of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(open->isVisible(), kTimeoutMs);
        admintest::press(open);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 2, kTimeoutMs);
        DynamicPlanFormScreen* form = topForm();
        QVERIFY(form);
        QCOMPARE(form->templateId(), 1);
        QCOMPARE(form->planId(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoading(), kTimeoutMs);
        QCOMPARE(form->errorText(), std::nullopt);

        DropDown* picker = form->sectionPicker();
        // Finds the section by its id, stored as the item's data, and not by its position; -1
        // means the teacher isn't offered it.
        const int english = picker->findData(1);
        QVERIFY(english >= 0);
        picker->setCurrentIndex(english);
        // A combo box sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends it itself to have the form react as to a real choice.
        emit picker->activated(english);
        QVERIFY(chooseStudent(form, QStringLiteral("rana"), QStringLiteral("Rana Majeed")));
        QCOMPARE(form->selectedStudentId(), std::optional<int>(1025));

        auto* reading = form->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_1"));
        auto* writing = form->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_2"));
        QVERIFY(reading && writing);
        reading->choose(QStringLiteral("Reading"), QStringLiteral("Excellent"));
        writing->choose(QStringLiteral("Writing"), QStringLiteral("Good"));
        QVERIFY(commentInput(form));
        commentInput(form)->setPlainText(QStringLiteral("Reads well"));
        form->periodField()->setText(QStringLiteral("الأسبوع 2"));

        // Math is still empty: saved, but not complete.
        QSignalSpy saved(form, &DynamicPlanFormScreen::submitFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kTimeoutMs);
        // The signal's argument tells whether the whole plan is complete, not whether the save
        // succeeded. Here the save succeeds and the argument is still false.
        QCOMPARE(saved.last().first().toBool(), false);
        // Compares the body byte for byte, including the order of keys. The plan id is null
        // because no plan exists for this student yet, the teacher goes as text and the student as
        // a number, and only the fields of the chosen section are sent.
        QCOMPARE(server().requestsTo(kSave).last().body,
                 QByteArray(R"({"plan_id":null,"template_id":1,"section_id":1,"teacher_id":"3","student_id":1025,)"
                            R"("period_label":"الأسبوع 2","values":[{"field_id":1,"value_json":{"Reading":"Excellent"}},)"
                            R"({"field_id":2,"value_json":{"Writing":"Good"}},{"field_id":3,"value_text":"Reads well"}]})"));
        QCOMPARE(attendance_ui::snackText(form), QStringLiteral("تم حفظ القسم، وبقيت أقسام لم تعبأ بعد"));
        QVERIFY(!attendance_ui::snackIsSuccess(form));
        // The id comes from the answer to the save. The form holds it from here on, which is what
        // turns the next save into an update.
        const std::optional<int> planId = form->controller()->planId();
        QVERIFY(planId.has_value());
        QCOMPARE(m_world->navigator->depth(), 2);

        // The second save updates the same plan.
        commentInput(form)->setPlainText(QStringLiteral("Reads very well"));
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, kTimeoutMs);
        const Json second = parsed(server().requestsTo(kSave).last().body);
        QCOMPARE(json::dump(second.at("plan_id")), QByteArray::number(*planId));
        const Json* stored = storedPlan(server(), *planId);
        QVERIFY(stored);
        QCOMPARE(json::dump(stored->at("student_id")), QByteArray("1025"));
        QCOMPARE(storedTeachers(*stored), QByteArray(R"({"1":"3","2":"3","3":"3"})"));

        // Back on the list, which loads again and counts the new plan.
        const int listLoads = int(server().requestsTo(kAvailable).size());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, kTimeoutMs);
        QCOMPARE(server().requestsTo(kAvailable).size(), listLoads + 1);
        // Two saves, one new plan: had the second save lost the plan id, the server would hold two
        // more.
        QCOMPARE(plansOf(server(), 1), plansBefore + 1);
        QCOMPARE(cardOf(home, 1)->findChild<QLabel*>(QStringLiteral("planCountText"))->text(), badge(plansBefore + 1));

        // Reopened and the same student chosen: his saved values.
        open = cardOf(home, 1)->findChild<QAbstractButton*>(QStringLiteral("openPlanFormButton"));
        QTRY_VERIFY_WITH_TIMEOUT(open->isVisible(), kTimeoutMs);
        admintest::press(open);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 2, kTimeoutMs);
        form = topForm();
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoading(), kTimeoutMs);
        form->selectSection(1);
        QVERIFY(chooseStudent(form, QStringLiteral("MAJEED"), QStringLiteral("Rana Majeed")));
        // The form was opened without a plan id, so this one can only have come from reading the
        // plan of the chosen student.
        QCOMPARE(form->controller()->planId(), planId);
        QCOMPARE(form->periodField()->text(), QStringLiteral("الأسبوع 2"));
        reading = form->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_1"));
        QVERIFY(reading);
        QCOMPARE(reading->levelOf(QStringLiteral("Reading")), std::optional<QString>(QStringLiteral("Excellent")));
        QCOMPARE(commentInput(form)->toPlainText(), QStringLiteral("Reads very well"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Waits for this reload as well, so the list has no load still running when the next form
        // is pushed.
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 2, kTimeoutMs);

        // And by the plan's id, as the plans for printing open it.
        form = openForm(1, *planId);
        QCOMPARE(form->errorText(), std::nullopt);
        // No student was tapped this time: the id and the name come with the plan itself.
        QCOMPARE(form->selectedStudentId(), std::optional<int>(1025));
        QCOMPARE(form->selectedStudentName(), std::optional<QString>(QStringLiteral("Rana Majeed")));
        form->selectSection(1);
        writing = form->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_2"));
        QVERIFY(writing);
        QCOMPARE(writing->levelOf(QStringLiteral("Writing")), std::optional<QString>(QStringLiteral("Good")));
    }

    void sharedGridOfTwoTeachers()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));

        // Teacher 3: his English section of the shared grid (template 3).
        DynamicPlanFormScreen* form = openForm(3);
        QCOMPARE(form->sections().size(), 1);
        // The plan shared by the teachers is read after the template, and the inputs are rebuilt
        // once it is there. Inputs looked up before version 1 would be replaced, along with the
        // text typed into them.
        QTRY_COMPARE_WITH_TIMEOUT(form->formVersion(), 1, kTimeoutMs);
        auto* vocabulary = form->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_11"));
        QVERIFY(vocabulary);
        // Monday is filled before Sunday on purpose: the body below still has to list the days in
        // school week order.
        vocabulary->dayInput(QStringLiteral("monday"))->setPlainText(QStringLiteral("Spelling"));
        vocabulary->dayInput(QStringLiteral("sunday"))->setPlainText(QStringLiteral("Words"));
        QSignalSpy saved(form, &DynamicPlanFormScreen::submitFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kTimeoutMs);
        QCOMPARE(saved.last().first().toBool(), true);
        // The plan id 3 comes from the shared plan already read. Field 10 wasn't touched and goes
        // back with the days it was loaded with, empty days are sent as empty text, and the
        // Science field of the other teacher isn't sent.
        QCOMPARE(server().requestsTo(kSave).last().body,
                 QByteArray(R"({"plan_id":3,"template_id":3,"section_id":5,"teacher_id":"3","student_id":null,)"
                            R"("period_label":null,"values":[{"field_id":10,"value_json":{"sunday":"Unit 3 reading",)"
                            R"("monday":"Phonics review","tuesday":"","wednesday":"Story time","thursday":"Quiz"}},)"
                            R"({"field_id":11,"value_json":{"sunday":"Words","monday":"Spelling","tuesday":"",)"
                            R"("wednesday":"","thursday":""}}]})"));
        // Complete: the form closes.
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kTimeoutMs);
        // The form is gone by now, so its message has to appear on the page below it.
        QVERIFY(attendance_ui::snackIsSuccess(m_world->navigator->topPage()));
        QCOMPARE(attendance_ui::snackText(m_world->navigator->topPage()),
                 QStringLiteral("تم حفظ الخطة وإرسالها للمراجعة"));

        // Reopened: what he saved.
        form = openForm(3);
        QTRY_COMPARE_WITH_TIMEOUT(form->formVersion(), 1, kTimeoutMs);
        vocabulary = form->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_11"));
        QVERIFY(vocabulary);
        QCOMPARE(vocabulary->dayInput(QStringLiteral("monday"))->toPlainText(), QStringLiteral("Spelling"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // Teacher 7: her Science section of the same plan.
        session().userLoginId = QStringLiteral("7");
        form = openForm(3);
        QCOMPARE(form->sections().size(), 1);
        QCOMPARE(form->sections().first().id, 6);
        QTRY_COMPARE_WITH_TIMEOUT(form->formVersion(), 1, kTimeoutMs);
        auto* experiment = form->fieldsHost()->findChild<DynamicTableWidget*>(QStringLiteral("table_12"));
        QVERIFY(experiment);
        QCOMPARE(json::dump(experiment->rows()), QByteArray(R"([{"Step":"Mix water and salt","Result":"Salt dissolves"}])"));
        experiment->addRow();
        // The sample table has one row, index 0, so the added row is index 1; column 0 is "Step"
        // and column 1 is "Result".
        experiment->setCell(1, 0, QStringLiteral("Heat it"));
        experiment->setCell(1, 1, QStringLiteral("Water evaporates"));
        form->periodField()->setText(QStringLiteral("الأسبوع 5"));
        QSignalSpy savedAgain(form, &DynamicPlanFormScreen::submitFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(savedAgain.count(), 1, kTimeoutMs);
        QCOMPARE(savedAgain.last().first().toBool(), true);
        const Json body = parsed(server().requestsTo(kSave).last().body);
        QCOMPARE(json::dump(body.at("plan_id")), QByteArray("3"));
        QCOMPARE(json::dump(body.at("teacher_id")), QByteArray("\"7\""));
        QCOMPARE(json::dump(body.at("values")),
                 QByteArray(R"([{"field_id":12,"value_json":{"columns":["Step","Result"],"rows":[)"
                            R"({"Step":"Mix water and salt","Result":"Salt dissolves"},)"
                            R"({"Step":"Heat it","Result":"Water evaporates"}]}}])"));

        // One plan holds both teachers' sections.
        const Json* stored = storedPlan(server(), 3);
        QVERIFY(stored);
        // The second save sent field 12 alone, so fields 10 and 11 must still belong to teacher 3.
        // A save that replaced the plan's whole list of values would lose them.
        QCOMPARE(storedTeachers(*stored), QByteArray(R"({"12":"7","10":"3","11":"3"})"));
        // The period belongs to the plan and not to a section: teacher 3 sent null, and the text
        // sent by teacher 7 is now the plan's.
        QCOMPARE(json::dump(stored->at("period_label")), QByteArray("\"الأسبوع 5\""));
    }
};

} // namespace plan_flow_test

using plan_flow_test::TestPlanFlow;
// The test class with its Q_OBJECT macro is defined in this source file, so the generated moc code
// has to be included below the class.
VELMORA_TEST_MAIN(TestPlanFlow)
#include "tst_planflow.moc"
