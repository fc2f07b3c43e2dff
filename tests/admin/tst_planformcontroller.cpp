// The teachers' plan-form service: the values payload of one section by the
// general rule, plan answers loaded into a controller, the reads as the local
// school server receives them and their failures, save bodies compared byte
// for byte (the second save carrying the first answer's plan id), and the
// sample teachers filling a per-student plan and one shared activity grid.

#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Services/Network/Network.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace plan_form_test {

// The limit in milliseconds for each wait on an asynchronous answer. A wait ends as soon as the
// result is there, so the full time passes only when no callback comes.
constexpr int kTimeoutMs = 20000;

// These paths key both the server's request log and its faults, so they must match what the
// controller asks for character for character. Plans by id and shared plans both go to kPlan;
// their queries tell them apart.
const QString kAvailable = QStringLiteral("API/Ridedidi/get_available_templates");
const QString kTemplate = QStringLiteral("API/Ridedidi/get_template");
const QString kPlan = QStringLiteral("API/Ridedidi/get_plan");
const QString kSave = QStringLiteral("API/Ridedidi/save_plan");

// Reads a literal of the test itself. Broken text stops the whole program through qFatal instead
// of failing one row, because no check that follows would mean anything.
Json parsed(const QByteArray& text)
{
    std::optional<Json> value = json::parse(QByteArrayView(text));
    if (!value)
        qFatal("test data is not JSON: %s", text.constData());
    return *value;
}

// Three sections: the four-field example (9), one field of every other kind
// (10) and a plain text field (11).
PlanTemplate payloadTemplate(const QString& type)
{
    // The type is spliced in without escaping, so it must be plain text with no quotes or
    // backslashes. Field ids are unique across the three sections (90 to 93, 100 to 106, 110): the
    // controller's values are keyed by field id alone, and the payload rows depend on picking one
    // section's ids out of them.
    const QByteArray answer = R"({"template": {"id": 40, "template_type": ")" + type.toUtf8() + R"("},
      "sections": [
        {"id": 9, "name_en": "English", "fields": [
          {"id": 90, "field_key": "Notes", "label_en": "Notes", "field_type": "text"},
          {"id": 91, "field_key": "Day", "label_en": "Day", "field_type": "date"},
          {"id": 92, "field_key": "Done", "label_en": "Done", "field_type": "checkbox"},
          {"id": 93, "field_key": "Reading", "label_en": "Reading", "field_type": "rating",
           "options": ["Excellent", "Good", "Needs Support"]}]},
        {"id": 10, "name_en": "Other", "fields": [
          {"id": 100, "field_key": "Count", "label_en": "Count", "field_type": "number"},
          {"id": 101, "field_key": "Steps", "label_en": "Steps", "field_type": "table", "options": ["A"]},
          {"id": 102, "field_key": "Tools", "label_en": "Tools", "field_type": "multiselect", "options": ["x", "y"]},
          {"id": 103, "field_key": "Level", "label_en": "Level", "field_type": "rating"},
          {"id": 104, "field_key": "Plan", "label_en": "Plan", "field_type": "textarea"},
          {"id": 105, "field_key": "Kind", "label_en": "Kind", "field_type": "select", "options": ["a", "b"]},
          {"id": 106, "field_key": "Sheet", "label_en": "Sheet", "field_type": "file"}]},
        {"id": 11, "name_en": "Third", "fields": [
          {"id": 110, "field_key": "Extra", "label_en": "Extra", "field_type": "text"}]}]})";
    QString why;
    std::optional<PlanTemplate> result = PlanTemplate::fromJson(parsed(answer), &why);
    if (!result)
        qFatal("sample template does not read: %s", qPrintable(why));
    return *result;
}

// Sets each [id, value] pair of a JSON list, in order.
void setAll(PlanFormController& controller, const QByteArray& pairs)
{
    // The list returned by parsed lives until the loop ends, since the range-for holds it. An id
    // given twice keeps its last value, as setValue overwrites.
    for (const Json& pair : parsed(pairs))
        controller.setValue(pair.at(0).get<int>(), pair.at(1));
}

// The values map as a JSON object keyed by the ids' decimal texts.
QByteArray valuesText(const PlanFormController& controller)
{
    // It starts as an object because a default Json is null, and a controller without values must
    // give {} as the tables expect. The texts compared later put "90" before "100", which is
    // number order and not text order, so they depend on values() running by ascending id and on
    // the object keeping insertion order.
    Json object = Json::object();
    for (const auto& [id, value] : controller.values())
        object[std::to_string(id)] = value;
    return json::dump(object);
}

} // namespace plan_form_test

// QObject has to stay the first base, as moc requires. The tests share no data of their own: each
// builds its controllers, talks to a server started for it, and uses the private helpers to turn
// callback calls into plain return values.
class TestPlanFormController : public QObject, public providertest::SchoolFixture {
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row. readRequests counts one
    // request per path although several rows use the same path, and saveBodies expects a certain
    // new plan id, so neither the request log nor saved plans may carry over from an earlier run.
    void init() { startSchool(QStringLiteral("staff")); }
    // Runs after each row, also when a check failed, because a failed check merely returns from
    // the test function.
    void cleanup() { stopSchool(); }

    void valuesPayload_data();
    void valuesPayload();
    void valuesAccessors();
    void loadFromPlanData_data();
    void loadFromPlanData();
    void loadKeepsOtherFields();
    void readRequests_data();
    void readRequests();
    void availableForTeacher();
    void templateForTeacher();
    void samplePlans();
    void readFailures_data();
    void readFailures();
    void saveBodies();
    void saveFailures_data();
    void saveFailures();
    void refusedSaves();
    void studentAndSharedPlans();
    void contextGone();
    void sharedHeadersRequired();

private:
    // Starts the operation, runs the event loop until its callback delivers, and returns a copy of
    // the result. Callers must name Result themselves, since it cannot be deduced from a lambda
    // passed as a std::function. Result must be copyable and default-constructible.
    template <class Result>
    Result resultOf(const std::function<void(std::function<void(const Result&)>)>& operation)
    {
        // The optional separates "no answer yet" from an answer that happens to equal a default
        // Result.
        std::optional<Result> result;
        operation([&result](const Result& value) { result = value; });
        // On failure the QTRY macro executes a bare return, which does not compile in a function
        // that returns a value; the lambda around it takes that return. The failure is recorded
        // all the same, and the caller goes on with a default Result.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), plan_form_test::kTimeoutMs); }();
        return result.value_or(Result());
    }
    plans::Outcome<QList<AvailableTemplate>> available(std::optional<int> classId, const QString& status,
                                                       const QString& teacher)
    {
        // Capturing the arguments by reference is enough here, because resultOf calls this lambda
        // before it returns. The test object is the context, and it outlives the wait.
        return resultOf<plans::Outcome<QList<AvailableTemplate>>>([&](plans::AvailableDone done) {
            PlanFormController::fetchAvailableTemplates(classId, status, teacher, this, std::move(done));
        });
    }
    plans::Outcome<PlanTemplate> planTemplate(const QString& teacher, int templateId)
    {
        return resultOf<plans::Outcome<PlanTemplate>>([&](plans::TemplateDone done) {
            PlanFormController::fetchTemplate(teacher, templateId, this, std::move(done));
        });
    }
    plans::Outcome<Json> plan(int planId)
    {
        return resultOf<plans::Outcome<Json>>(
            [&](plans::AnswerDone done) { PlanFormController::fetchPlan(planId, this, std::move(done)); });
    }
    // Serves shared and per-student plans alike: with nullopt the query has no student_id, with a
    // value it does, as the readRequests rows show.
    plans::Outcome<Json> sharedPlan(std::optional<int> student, int templateId)
    {
        return resultOf<plans::Outcome<Json>>([&](plans::AnswerDone done) {
            PlanFormController::fetchSharedPlan(student, templateId, this, std::move(done));
        });
    }
    // Unlike the reads, this works on a given controller: the body is built from its values and
    // plan id, and a successful answer leaves its plan id in that controller. An outcome that is
    // ok can still hold an answer whose success is false, so callers look at that field too.
    plans::Outcome<Json> save(PlanFormController& controller, const std::optional<QString>& period, int section,
                              std::optional<int> student, const QString& teacher)
    {
        return resultOf<plans::Outcome<Json>>([&](plans::AnswerDone done) {
            controller.saveDraft(period, section, student, teacher, this, std::move(done));
        });
    }
    // The template as the server gives it to teacher; fails the test when it does not load.
    PlanTemplate loadedTemplate(const QString& teacher, int templateId)
    {
        const plans::Outcome<PlanTemplate> loaded = planTemplate(teacher, templateId);
        // The lambda takes the macro's bare return, as in resultOf. It does not end the calling
        // test, which goes on with the empty template returned below.
        [&] { QVERIFY2(loaded.ok(), qPrintable(loaded.error.toString())); }();
        return loaded.value.value_or(PlanTemplate());
    }
};

// The rows fix the general rule. Fields come in template order, and just those that were set.
// Table, multiselect and rating go under value_json; text, date, checkbox, number, textarea,
// select and file go under value_text, with booleans and numbers turned into text. An object in a
// text-like field goes under value_json instead.
void TestPlanFormController::valuesPayload_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("set");       // [[field id, value], ...] in order
    QTest::addColumn<int>("section");
    QTest::addColumn<QByteArray>("payload");

    // All four fields are set, so there are four entries. The checkbox's true becomes the text
    // "true", while the rating keeps its object under value_json.
    QTest::newRow("four-field example")
        << QStringLiteral("rating_report")
        << QByteArray(R"([[90, "قرأ الدرس"], [91, "2026-01-04"], [92, true], [93, {"Reading": "Good"}]])") << 9
        << QByteArray(R"([{"field_id":90,"value_text":"قرأ الدرس"},{"field_id":91,"value_text":"2026-01-04"},)"
                      R"({"field_id":92,"value_text":"true"},{"field_id":93,"value_json":{"Reading":"Good"}}])");
    // Field 92 is set before 90 but follows it in the payload. Its false is a value like others
    // and is sent as "false"; 91 and 93 were never set and leave no entry.
    QTest::newRow("template order, not setting order")
        << QStringLiteral("rating_report") << QByteArray(R"([[92, false], [90, "a"]])") << 9
        << QByteArray(R"([{"field_id":90,"value_text":"a"},{"field_id":92,"value_text":"false"}])");
    // The text passes through untouched. Converting it to a number and back would give 7.5 and
    // lose what was typed.
    QTest::newRow("number as typed")
        << QStringLiteral("rating_report") << QByteArray(R"([[100, "07.50"]])") << 10
        << QByteArray(R"([{"field_id":100,"value_text":"07.50"}])");
    QTest::newRow("a JSON number in decimal")
        << QStringLiteral("rating_report") << QByteArray(R"([[100, 12]])") << 10
        << QByteArray(R"([{"field_id":100,"value_text":"12"}])");
    // Field 104 is a textarea, yet its object of days goes under value_json. Empty days stay in it
    // as "", so all five keys are sent.
    QTest::newRow("buzz text field: the five days")
        << QStringLiteral("buzz_flat")
        << QByteArray(R"([[104, {"sunday": "a", "monday": "", "tuesday": "c", "wednesday": "", "thursday": "e"}]])") << 10
        << QByteArray(R"([{"field_id":104,"value_json":{"sunday":"a","monday":"","tuesday":"c","wednesday":"","thursday":"e"}}])");
    // The same happens outside the buzz types: an object loaded into a plain text field is sent
    // back unflattened, so saving a plan again does not change its shape.
    QTest::newRow("loaded object in a text field goes back as it is")
        << QStringLiteral("rating_report") << QByteArray(R"([[90, {"k": [1, 2]}]])") << 9
        << QByteArray(R"([{"field_id":90,"value_json":{"k":[1,2]}}])");
    // A null has no shape to go by, so the field kind alone picks the key: 101 to 103 give
    // value_json, the other four value_text. All seven appear, because a field set to null is not
    // the same as one never set.
    QTest::newRow("nulls")
        << QStringLiteral("rating_report")
        << QByteArray(R"([[100, null], [101, null], [102, null], [103, null], [104, null], [105, null], [106, null]])") << 10
        << QByteArray(R"([{"field_id":100,"value_text":null},{"field_id":101,"value_json":null},)"
                      R"({"field_id":102,"value_json":null},{"field_id":103,"value_json":null},)"
                      R"({"field_id":104,"value_text":null},{"field_id":105,"value_text":null},{"field_id":106,"value_text":null}])");
    QTest::newRow("table, multiselect and rating as they are")
        << QStringLiteral("rating_report")
        << QByteArray(R"([[101, {"columns": ["A"], "rows": [{"A": "1"}]}], [102, ["y", "x"]], [103, {"Level": "Good"}], [105, "b"]])")
        << 10
        << QByteArray(R"([{"field_id":101,"value_json":{"columns":["A"],"rows":[{"A":"1"}]}},)"
                      R"({"field_id":102,"value_json":["y","x"]},{"field_id":103,"value_json":{"Level":"Good"}},)"
                      R"({"field_id":105,"value_text":"b"}])");
    // The text looks like a JSON list but is not parsed. It goes out as a JSON string with its
    // inner quotes escaped.
    QTest::newRow("a text in a multiselect stays a text in value_json")
        << QStringLiteral("rating_report") << QByteArray(R"([[102, "[\"x\"]"]])") << 10
        << QByteArray(R"([{"field_id":102,"value_json":"[\"x\"]"}])");
    QTest::newRow("a file entry by the general rule")
        << QStringLiteral("rating_report") << QByteArray(R"([[106, "sheet.pdf"]])") << 10
        << QByteArray(R"([{"field_id":106,"value_text":"sheet.pdf"}])");
    QTest::newRow("never-set fields absent")
        << QStringLiteral("rating_report") << QByteArray(R"([[91, "2026-02-01"]])") << 9
        << QByteArray(R"([{"field_id":91,"value_text":"2026-02-01"}])");
    // The controller holds values of all three sections, and asking for section 11 gives field 110
    // alone. A save therefore carries one section's values, whatever else has been typed.
    QTest::newRow("other sections' values absent")
        << QStringLiteral("rating_report") << QByteArray(R"([[90, "x"], [100, "3"], [110, "only this"]])") << 11
        << QByteArray(R"([{"field_id":110,"value_text":"only this"}])");
    // With nothing to send the payload is an empty list, not null.
    QTest::newRow("nothing set") << QStringLiteral("buzz_grouped") << QByteArray("[]") << 9 << QByteArray("[]");
    // A section id that the template does not have gives the empty list as well, even though a
    // value is set elsewhere.
    QTest::newRow("unknown section") << QStringLiteral("rating_report") << QByteArray(R"([[90, "x"]])") << 77
                                     << QByteArray("[]");
}

void TestPlanFormController::valuesPayload()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, set);
    QFETCH(int, section);
    QFETCH(QByteArray, payload);
    PlanFormController controller(plan_form_test::payloadTemplate(type));
    plan_form_test::setAll(controller, set);
    // Comparing dumped bytes instead of Json values also pins the order of the keys, the spacing
    // and the unescaped Arabic text.
    QCOMPARE(json::dump(controller.buildValuesPayload(section)), payload);
}

// Covers the difference between a field never set and one set to null. getValue gives null for
// both, so hasValue is what tells them apart.
void TestPlanFormController::valuesAccessors()
{
    PlanFormController controller(plan_form_test::payloadTemplate(QStringLiteral("rating_report")));
    QVERIFY(controller.getValue(90).is_null());
    QVERIFY(!controller.hasValue(90));
    controller.setValue(90, nullptr);
    QVERIFY(controller.hasValue(90));
    controller.setValue(90, "a");
    controller.setValue(90, "b");
    QCOMPARE(json::dump(controller.getValue(90)), QByteArray(R"("b")"));
    // An answer without a values key is accepted and just sets the plan id. Field 90 still holds
    // "b" here, which gives reset something to clear.
    controller.loadFromPlanData(plan_form_test::parsed(R"({"plan_id": 5})"));
    QCOMPARE(controller.planId(), std::optional<int>(5));
    controller.reset();
    QVERIFY(!controller.planId());
    QVERIFY(controller.values().empty());
    QVERIFY(!controller.hasValue(90));
}

// An entry with a bad field id is dropped and the rest loads; a values member of the wrong shape
// rejects the whole answer. Rows of the second sort must have "fails" in their name, because
// loadFromPlanData reads the expected verdict from it.
void TestPlanFormController::loadFromPlanData_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("planId");   // -1: none
    QTest::addColumn<QByteArray>("values");

    QTest::newRow("integers") << QByteArray(R"({"plan_id": 12, "values": [{"field_id": 90, "value_text": "a"}]})") << 12
                              << QByteArray(R"({"90":"a"})");
    QTest::newRow("digit texts") << QByteArray(R"({"plan_id": "34", "values": [{"field_id": "91", "value_text": "b"}]})")
                                 << 34 << QByteArray(R"({"91":"b"})");
    // The id must be digits throughout: "x12" gives no plan id, not 12. The answer still counts as
    // readable.
    QTest::newRow("plan id not a number") << QByteArray(R"({"plan_id": "x12", "values": []})") << -1 << QByteArray("{}");
    QTest::newRow("plan id null, no values") << QByteArray(R"({"plan_id": null})") << -1 << QByteArray("{}");
    QTest::newRow("no plan id, values null") << QByteArray(R"({"values": null})") << -1 << QByteArray("{}");
    // Four of the five entries have no usable id: null, "9x", missing and empty. They are skipped
    // without an error, so plan id 1 and field 93 load.
    QTest::newRow("bad field ids skipped")
        << QByteArray(R"({"plan_id": 1, "values": [{"field_id": null, "value_text": "n"}, {"field_id": "9x", "value_text": "t"},)"
                      R"({"value_text": "missing"}, {"field_id": "", "value_text": "e"}, {"field_id": 93, "value_text": "kept"}]})")
        << 1 << QByteArray(R"({"93":"kept"})");
    QTest::newRow("value_json wins")
        << QByteArray(R"({"plan_id": 2, "values": [{"field_id": 93, "value_json": {"Reading": "Good"}, "value_text": "old"}]})")
        << 2 << QByteArray(R"({"93":{"Reading":"Good"}})");
    // A null value_json counts as absent, so the typed text is used. Were it taken as the value,
    // the field would come back empty.
    QTest::newRow("null value_json gives value_text")
        << QByteArray(R"({"plan_id": 2, "values": [{"field_id": 90, "value_json": null, "value_text": "typed"}]})") << 2
        << QByteArray(R"({"90":"typed"})");
    // Both fields end up set to null and not unset, so the next payload for their section would
    // include them with null values.
    QTest::newRow("neither: an entry holding null")
        << QByteArray(R"({"plan_id": 2, "values": [{"field_id": 90}, {"field_id": 91, "value_text": null}]})") << 2
        << QByteArray(R"({"90":null,"91":null})");
    // The number 90 and the text "90" name the same field, so these are duplicates, and the later
    // entry in the list overwrites the earlier.
    QTest::newRow("later duplicate wins")
        << QByteArray(R"({"plan_id": 3, "values": [{"field_id": 90, "value_text": "first"}, {"field_id": "90", "value_text": "second"}]})")
        << 3 << QByteArray(R"({"90":"second"})");
    // A list of anything but objects is a plan that could not be read:
    // nothing of it loads, not even its id.
    QTest::newRow("a non-object element fails the answer")
        << QByteArray(R"({"plan_id": 4, "values": [7, {"field_id": 92, "value_text": "true"}]})") << -1
        << QByteArray("{}");
    QTest::newRow("a list of values fails the answer") << QByteArray(R"({"plan_id": 4, "values": [false]})") << -1
                                                       << QByteArray("{}");
    // A text where the list belongs is rejected, whereas the null or missing list in the rows
    // above counts as a plan with no values.
    QTest::newRow("values a text fails the answer") << QByteArray(R"({"plan_id": 4, "values": "a"})") << -1
                                                    << QByteArray("{}");
}

void TestPlanFormController::loadFromPlanData()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, planId);
    QFETCH(QByteArray, values);
    PlanFormController controller(plan_form_test::payloadTemplate(QStringLiteral("rating_report")));
    const Json parsed = plan_form_test::parsed(answer);
    // The expected verdict comes from the row's name: any tag containing "fails" must be rejected,
    // all others accepted. Renaming a row can therefore change what it checks.
    const bool readable = !QByteArray(QTest::currentDataTag()).contains("fails");
    // valuesReadable and loadFromPlanData must agree, so that a caller can test an answer first
    // without loading it.
    QCOMPARE(PlanFormController::valuesReadable(parsed), readable);
    QCOMPARE(controller.loadFromPlanData(parsed), readable);
    QCOMPARE(controller.planId(), planId < 0 ? std::nullopt : std::optional<int>(planId));
    QCOMPARE(plan_form_test::valuesText(controller), values);
}

// Loading merges into what the controller already holds: field 90 is in the answer and is
// replaced, field 100 is not and keeps its typed value.
void TestPlanFormController::loadKeepsOtherFields()
{
    PlanFormController controller(plan_form_test::payloadTemplate(QStringLiteral("rating_report")));
    controller.setValue(100, "5");
    controller.setValue(90, "typed");
    controller.loadFromPlanData(plan_form_test::parsed(R"({"plan_id": 8, "values": [{"field_id": 90, "value_text": "loaded"}]})"));
    QCOMPARE(plan_form_test::valuesText(controller), QByteArray(R"({"90":"loaded","100":"5"})"));
    // A later answer without a plan id clears it.
    controller.loadFromPlanData(plan_form_test::parsed(R"({"values": []})"));
    QVERIFY(!controller.planId());
}

// Each query is compared as raw text, so the order of the parameters counts too, and an optional
// one must be missing altogether when it has no value, not sent empty.
void TestPlanFormController::readRequests_data()
{
    using namespace plan_form_test;
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("templates without a class") << QStringLiteral("availableAll") << kAvailable
                                               << QByteArray("teacher_id=3&completion_status=all");
    QTest::newRow("templates of a class") << QStringLiteral("availableClass") << kAvailable
                                          << QByteArray("teacher_id=3&class_id=5&completion_status=incomplete");
    QTest::newRow("template") << QStringLiteral("template") << kTemplate << QByteArray("template_id=1&teacher_id=3");
    QTest::newRow("plan by id") << QStringLiteral("plan") << kPlan << QByteArray("plan_id=1");
    QTest::newRow("shared plan") << QStringLiteral("shared") << kPlan << QByteArray("template_id=2");
    QTest::newRow("student plan") << QStringLiteral("student") << kPlan << QByteArray("template_id=1&student_id=1013");
}

void TestPlanFormController::readRequests()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    bool ok = false;
    QString why;
    if (op == QLatin1String("availableAll") || op == QLatin1String("availableClass")) {
        const auto result = op == QLatin1String("availableAll") ? available(std::nullopt, QStringLiteral("all"), QStringLiteral("3"))
                                                                : available(5, QStringLiteral("incomplete"), QStringLiteral("3"));
        ok = result.ok();
        why = result.error.toString();
    } else if (op == QLatin1String("template")) {
        const auto result = planTemplate(QStringLiteral("3"), 1);
        ok = result.ok();
        why = result.error.toString();
    } else {
        // The three plan reads differ by the ids they send: a plan id, a template id alone, or a
        // template id with a student id.
        const auto result = op == QLatin1String("plan")     ? plan(1)
                            : op == QLatin1String("shared") ? sharedPlan(std::nullopt, 2)
                                                            : sharedPlan(1013, 1);
        ok = result.ok();
        why = result.error.toString();
    }
    QVERIFY2(ok, qPrintable(why));
    // Exactly one request must have reached the path, so a read that is sent twice or repeated in
    // silence fails here.
    const QList<RecordedRequest> requests = server().requestsTo(path);
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.rawQuery, query);
    QVERIFY(request.body.isEmpty());
    // Both kinds of header are needed on a read: the user's own authorization and the shared key.
    // The check looks at the scheme and the presence of the key, not at their contents.
    QVERIFY(request.header("authorization").startsWith("Basic "));
    QVERIFY(request.hasHeader("x-api-key"));
}

void TestPlanFormController::availableForTeacher()
{
    const auto all = available(std::nullopt, QStringLiteral("all"), QStringLiteral("3"));
    // This check leaves the test when there is no answer, so the value can be dereferenced below
    // it.
    QVERIFY2(all.ok(), qPrintable(all.error.toString()));
    QList<int> ids;
    for (const AvailableTemplate& row : *all.value)
        ids.append(row.templateId);
    // Teacher 3 also has sections in the grouped activity-grid sample.
    QCOMPARE(ids, (QList<int>{9200, 3, 2, 1}));
    // The rows follow the id order just checked: last() is template 1, at(2) is template 2 and
    // at(1) is template 3. Template 2 is listed although its total is still 0.
    QCOMPARE(all.value->last().stats.total, 2);
    QCOMPARE(all.value->at(2).stats.total, 0);
    QCOMPARE(all.value->at(1).templateType, TemplateType::buzzGrouped);

    // The same teacher and classes with another status: two of the four templates remain.
    const auto incomplete = available(std::nullopt, QStringLiteral("incomplete"), QStringLiteral("3"));
    QVERIFY(incomplete.ok());
    QCOMPARE(incomplete.value->size(), 2);
    const auto ofClass = available(4, QStringLiteral("all"), QStringLiteral("3"));
    QVERIFY(ofClass.ok());
    QCOMPARE(ofClass.value->size(), 1);
    QCOMPARE(ofClass.value->first().templateId, 2);
    QCOMPARE(ofClass.value->first().nameEn, QStringLiteral("Weekly Activities — Grade 4"));
    // Teacher 5 has no section in template 3; templates 1 and 2 have sections for any teacher.
    const auto other = available(std::nullopt, QStringLiteral("all"), QStringLiteral("5"));
    QVERIFY(other.ok());
    QCOMPARE(other.value->size(), 2);
    QCOMPARE(other.value->first().templateId, 2);

    // The teacher id here is the text "null", not an empty one. It must end in an error outcome,
    // whose toString puts "Exception: " before the message.
    const auto signedOut = available(std::nullopt, QStringLiteral("all"), QStringLiteral("null"));
    QVERIFY(!signedOut.ok());
    QCOMPARE(signedOut.error.toString(), QStringLiteral("Exception: المعلم مطلوب"));
}

// canFill depends on who asks as well as on the template, which is why the helper takes a teacher.
// Teacher 3 may fill the first and third sections of template 1; teacher 7 may fill just the
// second of template 3.
void TestPlanFormController::templateForTeacher()
{
    const PlanTemplate rating = loadedTemplate(QStringLiteral("3"), 1);
    QCOMPARE(rating.id, 1);
    QVERIFY(rating.requiresStudent());
    QCOMPARE(rating.sections.size(), 3);
    QCOMPARE(rating.sections[0].canFill, true);    // his own
    QCOMPARE(rating.sections[1].canFill, false);   // teacher 5's
    QCOMPARE(rating.sections[2].canFill, true);    // any teacher
    QCOMPARE(rating.sections[0].fields.size(), 3);
    QCOMPARE(rating.sections[0].fields[0].fieldType, QStringLiteral("rating"));

    const PlanTemplate grid = loadedTemplate(QStringLiteral("7"), 3);
    QVERIFY(grid.isWeeklyBuzz());
    QCOMPARE(grid.sections.size(), 2);
    QCOMPARE(grid.sections[0].canFill, false);
    QCOMPARE(grid.sections[1].canFill, true);
}

// Follows the path used to open a plan: fetch the template for a teacher, fetch the plan answer,
// load the answer into a controller, then read fields by id.
void TestPlanFormController::samplePlans()
{
    const auto byId = plan(1);
    QVERIFY2(byId.ok(), qPrintable(byId.error.toString()));
    PlanFormController controller(loadedTemplate(QStringLiteral("3"), 1));
    controller.loadFromPlanData(*byId.value);
    QCOMPARE(controller.planId(), std::optional<int>(1));
    QCOMPARE(json::field(*byId.value, "stud_name"), QStringLiteral("أحمد علي حسن"));
    QCOMPARE(json::dump(controller.getValue(1)), QByteArray(R"({"Reading":"Good"})"));
    QCOMPARE(json::dump(controller.getValue(3)), QByteArray(R"("يقرأ بطلاقة ويحتاج إلى تدريب على الإملاء")"));
    QCOMPARE(json::dump(controller.getValue(4)), QByteArray(R"({"Numbers":"Needs Support"})"));

    // No plan of template 2 yet: success with a null plan id.
    const auto none = sharedPlan(std::nullopt, 2);
    QVERIFY(none.ok());
    // The key must be present and hold null. The member is dereferenced unchecked, so an answer
    // without the key is not what this line is prepared for.
    QVERIFY(json::member(*none.value, "plan_id")->is_null());
    QVERIFY(json::member(*none.value, "values")->empty());
    // This asks for student 1002, who has no plan of template 1 yet. The answer still names the
    // student, so a new form knows whom it is for.
    const auto newStudent = sharedPlan(1001 + 1, 1);
    QVERIFY(newStudent.ok());
    QVERIFY(json::member(*newStudent.value, "plan_id")->is_null());
    QCOMPARE(json::field(*newStudent.value, "student_id"), QStringLiteral("1002"));

    // The shared grid: filled by two teachers.
    const auto shared = sharedPlan(std::nullopt, 3);
    QVERIFY(shared.ok());
    QCOMPARE(json::field(*shared.value, "plan_id"), QStringLiteral("3"));
    PlanFormController grid(loadedTemplate(QStringLiteral("3"), 3));
    grid.loadFromPlanData(*shared.value);
    // Field 12 belongs to one teacher's section and field 10 to the other's, so finding both shows
    // that one shared plan holds the work of both.
    QVERIFY(grid.getValue(12).is_object());
    QCOMPARE(QString::fromStdString(grid.getValue(10).at("sunday").get<std::string>()), QStringLiteral("Unit 3 reading"));
}

// Refused means the server gave a readable answer without success, Unreadable means the answer had
// the wrong shape, and Transport means no answer came. The kinds travel as int columns, which need
// no metatype of their own.
void TestPlanFormController::readFailures_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");   // "<drop>": no answer, "<junk>": not JSON
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");   // empty: any
    const int refused = int(plans::PlanError::Kind::Refused);
    const int unreadable = int(plans::PlanError::Kind::Unreadable);
    const int transport = int(plans::PlanError::Kind::Transport);
    const QByteArray noMessage(R"({"success": false})");
    QTest::newRow("templates: fixed text") << QStringLiteral("available") << 200 << noMessage << refused
                                           << QStringLiteral("فشل تحميل القوالب المتاحة");
    QTest::newRow("template: fixed text") << QStringLiteral("template") << 200 << noMessage << refused
                                          << QStringLiteral("فشل تحميل القالب");
    QTest::newRow("plan: fixed text") << QStringLiteral("plan") << 200 << noMessage << refused
                                      << QStringLiteral("فشل تحميل بيانات الخطة");
    // This goes to the same path as the row above but expects another text: the fallback message
    // belongs to the operation, not to the address.
    QTest::newRow("shared plan: fixed text") << QStringLiteral("shared") << 200 << noMessage << refused
                                             << QStringLiteral("فشل تحميل الخطة المشتركة");
    // The text "true" is not the JSON value true, so this is a refusal. The server's own message
    // then takes the place of the fixed one.
    QTest::newRow("success as text, with message")
        << QStringLiteral("plan") << 200 << QByteArray(R"({"success": "true", "message": "الخطة مقفلة"})") << refused
        << QStringLiteral("الخطة مقفلة");
    // Despite status 500 this is Refused, since the body is a readable answer. A null message
    // counts as missing and brings the fixed text back.
    QTest::newRow("null message") << QStringLiteral("shared") << 500 << QByteArray(R"({"success": false, "message": null})")
                                  << refused << QStringLiteral("فشل تحميل الخطة المشتركة");
    // One bad element fails the whole list, and the next row does not take a missing list for an
    // empty one. Otherwise a teacher could see fewer templates with no sign of an error.
    QTest::newRow("templates: a non-object element")
        << QStringLiteral("available") << 200 << QByteArray(R"({"success": true, "templates": [3]})") << unreadable << QString();
    QTest::newRow("templates: missing list")
        << QStringLiteral("available") << 200 << QByteArray(R"({"success": true})") << unreadable << QString();
    QTest::newRow("template: a section without id")
        << QStringLiteral("template") << 200 << QByteArray(R"({"success": true, "sections": [{"name_en": "x"}]})")
        << unreadable << QString();
    QTest::newRow("not JSON") << QStringLiteral("plan") << 0 << QByteArray("<junk>") << unreadable << QString();
    QTest::newRow("a list") << QStringLiteral("shared") << 200 << QByteArray("[]") << unreadable << QString();
    // Nothing was changed by a read, so a dropped connection is plainly a Transport error.
    // saveFailures expects Unknown for the same event.
    QTest::newRow("dropped") << QStringLiteral("template") << 0 << QByteArray("<drop>") << transport << QString();
}

void TestPlanFormController::readFailures()
{
    using namespace plan_form_test;
    QFETCH(QString, op);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    Fault fault;
    fault.status = status;
    if (body == "<drop>")
        fault.drop = true;
    else if (body == "<junk>")
        fault.malformed = true;
    else
        fault.body = body;
    const QString path = op == QLatin1String("available") ? kAvailable : op == QLatin1String("template") ? kTemplate : kPlan;
    // The fault has to be in place before the request goes out; plan and shared reads both get it
    // through kPlan.
    server().setFault(path, fault);
    plans::PlanError error;
    bool ok = true;
    if (op == QLatin1String("available")) {
        const auto result = available(std::nullopt, QStringLiteral("all"), QStringLiteral("3"));
        ok = result.ok();
        error = result.error;
    } else if (op == QLatin1String("template")) {
        const auto result = planTemplate(QStringLiteral("3"), 1);
        ok = result.ok();
        error = result.error;
    } else {
        const auto result = op == QLatin1String("plan") ? plan(1) : sharedPlan(std::nullopt, 3);
        ok = result.ok();
        error = result.error;
    }
    QVERIFY(!ok);
    QCOMPARE(int(error.kind), kind);
    // Each failure must have some message to show. The exact wording is compared just for rows
    // that give one.
    QVERIFY(!error.message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(error.toString(), QStringLiteral("Exception: ") + message);
}

// Goes through the life of one plan: no plan yet, first save creating it, second save updating it,
// then reading it back. The steps depend on each other, because the plan id from the first answer
// is what the second body must carry.
void TestPlanFormController::saveBodies()
{
    using namespace plan_form_test;
    // The weekly grid of template 2 (one section for any teacher), no plan yet.
    PlanFormController controller(loadedTemplate(QStringLiteral("3"), 2));
    const auto none = sharedPlan(std::nullopt, 2);
    QVERIFY(none.ok());
    // Loading the empty answer leaves the controller without a plan id, which the first body then
    // sends as null.
    controller.loadFromPlanData(*none.value);
    QVERIFY(!controller.planId());
    controller.setValue(8, parsed(R"({"sunday": "رسم", "monday": "", "tuesday": "Lab", "wednesday": "", "thursday": "Quiz"})"));
    controller.setValue(9, "Tablet");

    const auto first = save(controller, std::nullopt, 4, std::nullopt, QStringLiteral("3"));
    QVERIFY2(first.ok(), qPrintable(first.error.toString()));
    QList<RecordedRequest> requests = server().requestsTo(kSave);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QStringLiteral("POST"));
    QCOMPARE(requests[0].header("content-type"), QByteArray("application/json"));
    QVERIFY(requests[0].hasHeader("x-api-key"));
    // The whole body is compared, so key order is part of the check. teacher_id is a text while
    // the other ids are numbers, and the missing plan, student and period are sent as null and not
    // left out.
    QCOMPARE(requests[0].body,
             QByteArray(R"({"plan_id":null,"template_id":2,"section_id":4,"teacher_id":"3","student_id":null,"period_label":null,)"
                        R"("values":[{"field_id":8,"value_json":{"sunday":"رسم","monday":"","tuesday":"Lab","wednesday":"",)"
                        R"("thursday":"Quiz"}},{"field_id":9,"value_text":"Tablet"}]})"));
    QCOMPARE(json::field(*first.value, "success"), QStringLiteral("true"));
    // The one section is filled: the plan is complete.
    QCOMPARE(json::field(*first.value, "complete"), QStringLiteral("true"));
    const QString newId = json::field(*first.value, "plan_id");
    // The number is fixed by the server's sample data, so adding saved plans there, or an earlier
    // save in this test, would shift it.
    QCOMPARE(newId, QStringLiteral("9202"));
    // saveDraft itself stores the id from the answer in the controller; the test does not load it.
    // Without that, the second save would send null again.
    QCOMPARE(controller.planId(), std::optional<int>(9202));

    // The second save updates the same plan.
    controller.setValue(9, "Lab kit");
    const auto second = save(controller, QStringLiteral("الأسبوع الثاني"), 4, std::nullopt, QStringLiteral("3"));
    QVERIFY(second.ok());
    requests = server().requestsTo(kSave);
    QCOMPARE(requests.size(), 2);
    // The start and the end of the body are checked separately. Field 8 was not touched since the
    // first save and is still sent, as a save carries all set values of the section and not just
    // the changes.
    QVERIFY2(requests[1].body.startsWith(R"({"plan_id":9202,"template_id":2,"section_id":4,"teacher_id":"3","student_id":null,)"
                                         R"("period_label":"الأسبوع الثاني","values":[{"field_id":8,)"),
             requests[1].body.constData());
    QVERIFY(requests[1].body.endsWith(R"({"field_id":9,"value_text":"Lab kit"}]})"));
    QCOMPARE(json::field(*second.value, "plan_id"), QStringLiteral("9202"));

    // Reopening shows the saved values and the period.
    const auto reopened = sharedPlan(std::nullopt, 2);
    QVERIFY(reopened.ok());
    // A second controller with the same template starts with no values, so what it shows below can
    // have come from the server alone.
    PlanFormController again(controller.planTemplate());
    again.loadFromPlanData(*reopened.value);
    QCOMPARE(again.planId(), std::optional<int>(9202));
    QCOMPARE(json::dump(again.getValue(9)), QByteArray(R"("Lab kit")"));
    QCOMPARE(json::dump(again.getValue(8)), json::dump(controller.getValue(8)));
    QCOMPARE(json::field(*reopened.value, "period_label"), QStringLiteral("الأسبوع الثاني"));
}

void TestPlanFormController::saveFailures_data()
{
    QTest::addColumn<QByteArray>("body");   // "<drop>", "<junk>" or an answer with status 500
    QTest::addColumn<int>("kind");
    // A save that gets no answer may still have been carried out, so the outcome is Unknown and
    // not a plain Transport failure as for reads.
    QTest::newRow("dropped") << QByteArray("<drop>") << int(plans::PlanError::Kind::Unknown);
    // A 2xx the app cannot read: the plan may be saved.
    QTest::newRow("not JSON") << QByteArray("<junk>") << int(plans::PlanError::Kind::Unknown);
    QTest::newRow("a list") << QByteArray("[1]") << int(plans::PlanError::Kind::Unknown);
    // The message says the plan was saved, but without a success member that is not taken as a
    // yes.
    QTest::newRow("saved without a verdict") << QByteArray(R"({"message": "تم الحفظ"})")
                                             << int(plans::PlanError::Kind::Unknown);
}

// After a save with an unknown outcome the controller must be just as before, with its plan id 6
// and the typed value, so that the teacher can try again without losing input or starting a second
// plan.
void TestPlanFormController::saveFailures()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    PlanFormController controller(plan_form_test::payloadTemplate(QStringLiteral("rating_report")));
    controller.loadFromPlanData(plan_form_test::parsed(R"({"plan_id": 6})"));
    controller.setValue(90, "kept");
    // A body other than the two markers is sent with status 200, so it is its content alone that
    // makes the answer unusable.
    Fault fault;
    if (body == "<drop>")
        fault.drop = true;
    else if (body == "<junk>")
        fault.malformed = true;
    else
        fault = Fault{.status = 200, .body = body};
    server().setFault(plan_form_test::kSave, fault);
    const auto result = save(controller, std::nullopt, 9, 1001, QStringLiteral("3"));
    QVERIFY(!result.ok());
    QCOMPARE(int(result.error.kind), kind);
    QCOMPARE(controller.planId(), std::optional<int>(6));
    QCOMPARE(json::dump(controller.getValue(90)), QByteArray(R"("kept")"));
}

// A refused save is an ok outcome whose answer has success false, unlike the reads, where the same
// field gives an error of kind Refused. Callers of saveDraft therefore have to check the field as
// well as ok().
void TestPlanFormController::refusedSaves()
{
    PlanFormController grid(loadedTemplate(QStringLiteral("3"), 3));
    // The temporary outcome lives until the end of this statement, so its value may be passed on
    // directly; a reference kept beyond it would dangle.
    grid.loadFromPlanData(*sharedPlan(std::nullopt, 3).value);
    // Another teacher's section: an ordinary answer, nothing stored.
    grid.setValue(12, plan_form_test::parsed(R"({"columns": ["Step"], "rows": []})"));
    // Section 6 belongs to teacher 7. The value in it was set locally without complaint, so the
    // refusal comes with the answer to the save.
    const auto refused = save(grid, std::nullopt, 6, std::nullopt, QStringLiteral("3"));
    QVERIFY(refused.ok());
    QCOMPARE(json::field(*refused.value, "success"), QStringLiteral("false"));
    QCOMPARE(json::field(*refused.value, "message"), QStringLiteral("لا يمكنك تعبئة هذا القسم"));
    QCOMPARE(grid.planId(), std::optional<int>(3));
    const auto after = plan(3);
    QVERIFY(after.ok());
    // The refused body had an empty rows list. Finding the earlier text on a new read by id shows
    // that the stored table was not replaced.
    QVERIFY(json::dump(*after.value).contains("Salt dissolves"));

    // An evaluation report needs its student.
    PlanFormController rating(loadedTemplate(QStringLiteral("3"), 1));
    rating.setValue(3, "x");
    const auto noStudent = save(rating, std::nullopt, 1, std::nullopt, QStringLiteral("3"));
    QVERIFY(noStudent.ok());
    QCOMPARE(json::field(*noStudent.value, "success"), QStringLiteral("false"));
    // An answer without success must not give the controller a plan id.
    QVERIFY(!rating.planId());
}

void TestPlanFormController::studentAndSharedPlans()
{
    // The sample teacher fills his section of a new student's evaluation report.
    PlanFormController rating(loadedTemplate(QStringLiteral("3"), 1));
    const auto fresh = sharedPlan(1002, 1);
    QVERIFY(fresh.ok());
    rating.loadFromPlanData(*fresh.value);
    rating.setValue(1, plan_form_test::parsed(R"({"Reading": "Excellent"})"));
    rating.setValue(2, plan_form_test::parsed(R"({"Writing": "Good"})"));
    rating.setValue(3, "متميزة");
    const auto saved = save(rating, QStringLiteral("الأسبوع الأول"), 1, 1002, QStringLiteral("3"));
    QVERIFY2(saved.ok(), qPrintable(saved.error.toString()));
    QCOMPARE(json::field(*saved.value, "complete"), QStringLiteral("false"));   // Math and Arabic are empty
    QVERIFY(!json::field(*saved.value, "message").isEmpty());
    // The id is kept and checked first, because the read by id below dereferences it.
    const std::optional<int> ratingPlan = rating.planId();
    QVERIFY(ratingPlan);
    // The ratings go out as objects under value_json and the remark as text. The student id is a
    // number, while the teacher id is quoted.
    QCOMPARE(server().requestsTo(plan_form_test::kSave).first().body,
             QByteArray(R"({"plan_id":null,"template_id":1,"section_id":1,"teacher_id":"3","student_id":1002,)"
                        R"("period_label":"الأسبوع الأول","values":[{"field_id":1,"value_json":{"Reading":"Excellent"}},)"
                        R"({"field_id":2,"value_json":{"Writing":"Good"}},{"field_id":3,"value_text":"متميزة"}]})"));
    const auto reopened = plan(*ratingPlan);
    QVERIFY(reopened.ok());
    QCOMPARE(json::field(*reopened.value, "stud_name"), QStringLiteral("Sara Kareem"));
    PlanFormController shown(rating.planTemplate());
    shown.loadFromPlanData(*reopened.value);
    // Comparing all values at once shows both that the three filled fields came back unchanged and
    // that no others appeared.
    QCOMPARE(plan_form_test::valuesText(shown), plan_form_test::valuesText(rating));

    // Teacher 3 fills his section of the shared grid that teacher 7 started.
    PlanFormController mine(loadedTemplate(QStringLiteral("3"), 3));
    // Loading first gives this controller plan id 3, so the save goes to the existing plan.
    mine.loadFromPlanData(*sharedPlan(std::nullopt, 3).value);
    QCOMPARE(mine.planId(), std::optional<int>(3));
    mine.setValue(11, plan_form_test::parsed(R"({"sunday": "Colours", "monday": "", "tuesday": "", "wednesday": "", "thursday": "Animals"})"));
    const auto mineSaved = save(mine, std::nullopt, 5, std::nullopt, QStringLiteral("3"));
    QVERIFY(mineSaved.ok());
    QCOMPARE(json::field(*mineSaved.value, "plan_id"), QStringLiteral("3"));
    QCOMPARE(json::field(*mineSaved.value, "complete"), QStringLiteral("true"));

    // Teacher 7, starting from a controller that knows no plan yet, joins the same plan.
    PlanFormController theirs(loadedTemplate(QStringLiteral("7"), 3));
    theirs.setValue(12, plan_form_test::parsed(R"({"columns": ["Step", "Result"], "rows": [{"Step": "Heat", "Result": "Boils"}]})"));
    // This controller loaded nothing, so its body names no plan; the plan is found from the
    // template. The answer's id then becomes the controller's own, as the check below shows.
    const auto theirsSaved = save(theirs, std::nullopt, 6, std::nullopt, QStringLiteral("7"));
    QVERIFY(theirsSaved.ok());
    QCOMPARE(theirs.planId(), std::optional<int>(3));

    const auto both = sharedPlan(std::nullopt, 3);
    QVERIFY(both.ok());
    PlanFormController reread(mine.planTemplate());
    reread.loadFromPlanData(*both.value);
    // Each teacher's section must survive the other's save: field 11 came from teacher 3 and field
    // 12 from teacher 7, and both are compared with what was typed.
    QCOMPARE(json::dump(reread.getValue(11)), json::dump(mine.getValue(11)));
    QCOMPARE(json::dump(reread.getValue(12)), json::dump(theirs.getValue(12)));
    QVERIFY(reread.hasValue(10));   // teacher 3's earlier week stays
}

void TestPlanFormController::contextGone()
{
    // Requests whose context goes first never call back.
    bool doomedCalled = false;
    // Held by a unique_ptr so that the test picks the moment the context dies.
    auto doomed = std::make_unique<QObject>();
    // The template is loaded before the doomed requests start, because that wait runs the event
    // loop. Run after them, it could deliver their answers while the context was still alive.
    PlanFormController controller(loadedTemplate(QStringLiteral("3"), 2));
    controller.setValue(9, "Tablet");
    PlanFormController::fetchPlan(1, doomed.get(), [&doomedCalled](const auto&) { doomedCalled = true; });
    PlanFormController::fetchAvailableTemplates(std::nullopt, QStringLiteral("all"), QStringLiteral("3"), doomed.get(),
                                                [&doomedCalled](const auto&) { doomedCalled = true; });
    controller.saveDraft(std::nullopt, 4, std::nullopt, QStringLiteral("3"), doomed.get(),
                         [&doomedCalled](const auto&) { doomedCalled = true; });
    // No event loop has run since the three requests were started, so none of their answers can
    // have been delivered before this point.
    doomed.reset();
    // These two full round trips run the event loop and give the doomed answers time to arrive.
    // Without them the final check would pass simply because nothing had been processed.
    const auto later = plan(1);
    QVERIFY(later.ok());
    const auto templates = available(std::nullopt, QStringLiteral("all"), QStringLiteral("3"));
    QVERIFY(templates.ok());
    QVERIFY(!doomedCalled);
}

void TestPlanFormController::sharedHeadersRequired()
{
    // The local server refuses the teachers' requests without the shared headers.
    for (const QString& path : {plan_form_test::kAvailable, plan_form_test::kTemplate, plan_form_test::kPlan,
                                plan_form_test::kSave}) {
        // A new optional for each path, so an earlier answer cannot satisfy the wait for the next
        // one.
        std::optional<net::Reply> reply;
        const auto handler = [&reply](const net::Reply& value) { reply = value; };
        // The save is a POST with a body and the other three are GETs sharing one query, which has
        // more parameters than any of them needs. The final false sends the request without the
        // shared headers.
        if (path == plan_form_test::kSave)
            net::postJson(net::apiAddress(path), R"({"plan_id":3,"template_id":3,"section_id":5,"teacher_id":"3",)"
                                                 R"("student_id":null,"period_label":null,"values":[]})",
                          this, handler, false);
        else
            net::get(net::apiAddress(path) + QStringLiteral("?teacher_id=3&template_id=3&completion_status=all"), this,
                     handler, false);
        // Used here without the lambda of resultOf, since a test slot returns void and the macro's
        // bare return is fine.
        QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), plan_form_test::kTimeoutMs);
        // The refusal arrives as an ordinary reply with its status, so the handler is called for
        // it too.
        QCOMPARE(reply->status, 401);
    }
}

// The test class is declared in a .cpp, so the moc output has to be included after it, as the next
// line does. Without that the code behind Q_OBJECT is missing and the program does not link.
VELMORA_TEST_MAIN(TestPlanFormController)
#include "tst_planformcontroller.moc"
