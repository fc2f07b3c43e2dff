// The lesson-plan template service against the local school server: each
// request as the server received it (query, JSON body byte for byte, the
// JSON content type, the shared headers), the readings of the three reads,
// their failures with the server's message or the fixed texts, writes that
// hand back any answer object, callbacks that never outlive their context,
// and a whole create / edit / complete / reopen / delete round trip.

#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Admin/Ridedidi/Template/TemplateSummary.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Network/Network.h"
#include "SignOuts.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace template_service_test {

// Sends requests through AdminTemplateController to the school server that the fixture starts
// around each test, then checks both ends: requestsTo gives what arrived, the Outcome what came
// back. The calls answer by callback, so resultOf waits for the answer and returns it as a value;
// list and answer wrap it for the two result types in use. The request rows name an operation as
// text, which run turns into a call. Faults set on a path make the server give a chosen answer
// instead of its own. The expected ids and counts rest on the sample data being fresh for every
// test.
constexpr int kTimeoutMs = 20000;

// The same strings pick out recorded requests, set faults and build addresses, so a route that
// changes has to change here for all three.
const QString kList = QStringLiteral("API/Ridedidi/list_templates");
const QString kStats = QStringLiteral("API/Ridedidi/template_teacher_stats");
const QString kForEdit = QStringLiteral("API/Ridedidi/get_template_for_edit");
const QString kCreate = QStringLiteral("API/Ridedidi/create_template");
const QString kUpdate = QStringLiteral("API/Ridedidi/update_template");
const QString kStatus = QStringLiteral("API/Ridedidi/update_template_status");
const QString kDelete = QStringLiteral("API/Ridedidi/delete_template");
const QString kAvailable = QStringLiteral("API/Ridedidi/get_available_templates.php");

// The key doubles as the label. A missing id marks a new field, whose JSON has no "id" member at
// all, while missing options are written as null.
FieldDraft fieldDraft(std::optional<int> id, const QString& key, const QString& type, std::optional<QStringList> options = {},
                      bool required = false)
{
    FieldDraft field;
    field.id = id;
    field.fieldKey = key;
    field.labelEn = key;
    field.fieldType = type;
    field.options = std::move(options);
    field.isRequired = required;
    return field;
}

// As with fields, a missing id marks a section that the server has yet to create. Teacher 0 is
// sent as the number 0, not left out.
SectionDraft sectionDraft(std::optional<int> id, const QString& name, int teacher, QList<FieldDraft> fields)
{
    SectionDraft section;
    section.id = id;
    section.nameEn = name;
    section.assignedTeacherId = teacher;
    section.fields = std::move(fields);
    return section;
}

// Two new sections, the first with two fields.
QList<SectionDraft> newSections()
{
    // The blank after "English" has to reach the server untouched, so the expected JSON has it
    // too; roundTrip trims it only when it builds its edit.
    return {sectionDraft(std::nullopt, QStringLiteral("English "), 7,
                         {fieldDraft(std::nullopt, QStringLiteral("Reading"), QStringLiteral("select"),
                                     QStringList{QStringLiteral("A"), QStringLiteral("B")}, true),
                          fieldDraft(std::nullopt, QStringLiteral("Notes"), QStringLiteral("text"))}),
            sectionDraft(std::nullopt, QStringLiteral("الرياضيات"), 0, {})};
}

// Must match newSections() byte for byte, the order of the members included. The drafts hold no
// order: order_index comes from the position in each list, counted from 1, and starts again for
// the fields of every section. A section without fields sends an empty list, not null.
const QByteArray kNewSectionsJson(
    R"([{"name_en":"English ","order_index":1,"assigned_teacher_id":7,"fields":[)"
    R"({"field_key":"Reading","label_en":"Reading","field_type":"select","options":["A","B"],"order_index":1,"is_required":true},)"
    R"({"field_key":"Notes","label_en":"Notes","field_type":"text","options":null,"order_index":2,"is_required":false}]},)"
    R"({"name_en":"الرياضيات","order_index":2,"assigned_teacher_id":0,"fields":[]}])");

// Sample template 1's sections reordered: Math (2) with its fields swapped,
// then English (1) with one field kept, then a new section.
QList<SectionDraft> reorderedSections()
{
    // The ids travel with their drafts while the positions change, which lets the server tell a
    // moved entry from a new one.
    return {sectionDraft(2, QStringLiteral("Math"), 5,
                         {fieldDraft(5, QStringLiteral("Problem solving"), QStringLiteral("rating")),
                          fieldDraft(4, QStringLiteral("Numbers"), QStringLiteral("rating"), std::nullopt, true)}),
            sectionDraft(1, QStringLiteral("English"), 3, {fieldDraft(3, QStringLiteral("Comment"), QStringLiteral("textarea"))}),
            sectionDraft(std::nullopt, QStringLiteral("Science"), 9, {})};
}

// Field 5 now stands before field 4 and gets order_index 1, but keeps its id. The fields removed
// from English are simply missing, with no mark of their deletion, and the new Science section has
// no id.
const QByteArray kReorderedJson(
    R"([{"id":2,"name_en":"Math","order_index":1,"assigned_teacher_id":5,"fields":[)"
    R"({"id":5,"field_key":"Problem solving","label_en":"Problem solving","field_type":"rating","options":null,"order_index":1,"is_required":false},)"
    R"({"id":4,"field_key":"Numbers","label_en":"Numbers","field_type":"rating","options":null,"order_index":2,"is_required":true}]},)"
    R"({"id":1,"name_en":"English","order_index":2,"assigned_teacher_id":3,"fields":[)"
    R"({"id":3,"field_key":"Comment","label_en":"Comment","field_type":"textarea","options":null,"order_index":1,"is_required":false}]},)"
    R"({"name_en":"Science","order_index":3,"assigned_teacher_id":9,"fields":[]}])");

// The 42 seconds are there to be cut: the bodies expect 09:05:00. The one-digit month, day, hour
// and minute show the padding with zeros.
QDateTime nineOFive()
{
    return QDateTime(QDate(2026, 1, 1), QTime(9, 5, 42), Qt::LocalTime);
}

} // namespace template_service_test

// QObject has to be the first base class for moc. The test object itself is passed as the context
// of most requests, so it outlives their callbacks.
class TestTemplateService : public QObject, public providertest::SchoolFixture {
    Q_OBJECT

private slots:
    // Runs before every data row, not just every function. The "delete" row of requests removes
    // template 3, and sampleList, which runs later, still expects to find it.
    void init() { startSchool(QStringLiteral("admin")); }
    // QTest calls this after a failure as well, so a broken test does not leave its server running
    // for the next one.
    void cleanup() { stopSchool(); }

    void requests_data();
    void requests();
    void dateForms();
    void sampleList_data();
    void sampleList();
    void sampleStatistics();
    void sampleForEdit();
    void emptyList();
    void readFailures_data();
    void readFailures();
    void writeAnswers_data();
    void writeAnswers();
    void refusedWrites();
    void contextGone();
    void sharedHeadersRequired();
    void availableTemplates();
    void roundTrip();

private:
    // Turns a call with a callback into one that returns its result: it starts the operation, runs
    // the event loop until the callback has stored a value, and hands that value back.
    template <class Result>
    Result resultOf(const std::function<void(std::function<void(const Result&)>)>& operation)
    {
        // Empty until the callback runs, so an answer that is itself a failure is still told apart
        // from no answer yet.
        std::optional<Result> result;
        operation([&result](const Result& value) { result = value; });
        // The macro leaves its function with a bare return when the time is up, which would not
        // compile in a function that returns a Result. The lambda returns nothing, so it can hold
        // the macro.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), template_service_test::kTimeoutMs); }();
        // After a timeout the failure is already recorded, and the caller goes on with a default
        // Result instead of reading an empty optional.
        return result.value_or(Result());
    }
    // The list has an outcome type of its own, made of parsed rows, where the other operations
    // hand back the raw answer object.
    plans::Outcome<QList<TemplateSummary>> list(const QString& status)
    {
        return resultOf<plans::Outcome<QList<TemplateSummary>>>(
            [&](plans::SummariesDone done) { AdminTemplateController::fetchAllTemplates(status, this, std::move(done)); });
    }
    // Fixes the result type once, so that callers can pass a plain lambda and need not spell out
    // the template argument.
    plans::Outcome<Json> answer(const std::function<void(plans::AnswerDone)>& operation)
    {
        return resultOf<plans::Outcome<Json>>(operation);
    }
    plans::Outcome<Json> run(const QString& op);
};

// Prepares one creation and one update, then lets the branch for the given name adjust and send
// them. Each name has to match a row in requests_data, whose expected body is written for exactly
// these values.
plans::Outcome<Json> TestTemplateService::run(const QString& op)
{
    using namespace template_service_test;
    plans::TemplateCreate create;
    create.classId = 5;
    create.createdBy = QStringLiteral("2");
    create.description = QStringLiteral("وصف القالب");
    create.nameEn = QStringLiteral("Week plan");
    create.sections = newSections();
    create.templateType = TemplateType::buzzFlat;
    plans::TemplateUpdate update;
    update.createdBy = QStringLiteral("2");
    // A null string is sent as an empty text: the update bodies hold "description":"" and not
    // null.
    update.description = QString();
    update.nameEn = QStringLiteral("Weekly Evaluation");
    update.sections = reorderedSections();
    update.templateId = 1;
    update.templateType = TemplateType::ratingReport;
    // Both dates hold values while their changed flags are still off. The untouched update
    // therefore shows that the flag decides, not the value.
    update.deadline = nineOFive();        // sent only when changed
    update.weekStartDate = QDate(2026, 1, 4);
    if (op == QLatin1String("listIncomplete") || op == QLatin1String("listAll")) {
        const auto rows = list(op == QLatin1String("listAll") ? QStringLiteral("all") : QStringLiteral("incomplete"));
        // The rows themselves do not matter to requests(), which looks inside the answer only for
        // a POST, so an empty object is enough to report success.
        return rows.ok() ? plans::Outcome<Json>::success(Json::object()) : plans::Outcome<Json>::failure(rows.error);
    }
    if (op == QLatin1String("stats"))
        return answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateStats(1, this, std::move(done)); });
    if (op == QLatin1String("forEdit"))
        return answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateForEdit(2, this, std::move(done)); });
    // Deadline and week start were never set, and a creation then sends both as null.
    if (op == QLatin1String("createBare"))
        return answer([&](plans::AnswerDone done) { AdminTemplateController::createTemplate(create, this, std::move(done)); });
    if (op == QLatin1String("createDated")) {
        create.deadline = nineOFive();
        create.weekStartDate = QDate(2026, 1, 4);
        // Leaves only the English section, which is why the expected body of this row is written
        // out instead of using kNewSectionsJson.
        create.sections.removeLast();
        create.templateType = TemplateType::buzzGrouped;
        return answer([&](plans::AnswerDone done) { AdminTemplateController::createTemplate(create, this, std::move(done)); });
    }
    if (op == QLatin1String("updateUntouched"))
        return answer([&](plans::AnswerDone done) { AdminTemplateController::updateTemplate(update, this, std::move(done)); });
    // Flag on and value gone: this combination sends null. Leaving the member out says nothing
    // about the date, so clearing it needs an explicit null.
    if (op == QLatin1String("updateCleared")) {
        update.deadline.reset();
        update.deadlineChanged = true;
        update.weekStartDate.reset();
        update.weekStartDateChanged = true;
        return answer([&](plans::AnswerDone done) { AdminTemplateController::updateTemplate(update, this, std::move(done)); });
    }
    // The values were set above, so turning the flags on is all it takes to send them.
    if (op == QLatin1String("updatePicked")) {
        update.deadlineChanged = true;
        update.weekStartDateChanged = true;
        return answer([&](plans::AnswerDone done) { AdminTemplateController::updateTemplate(update, this, std::move(done)); });
    }
    if (op == QLatin1String("complete"))
        return answer([&](plans::AnswerDone done) {
            AdminTemplateController::updateTemplateStatus(CompletionStatus::completed, 2, this, std::move(done));
        });
    if (op == QLatin1String("reopen"))
        return answer([&](plans::AnswerDone done) {
            AdminTemplateController::updateTemplateStatus(CompletionStatus::incomplete, 3, this, std::move(done));
        });
    if (op == QLatin1String("delete"))
        return answer([&](plans::AnswerDone done) { AdminTemplateController::deleteTemplate(3, this, std::move(done)); });
    // A misspelt name in a data row stops the whole program instead of passing for a failed
    // request. The call does not return, so the function needs no return after it.
    qFatal("unknown operation");
}

void TestTemplateService::requests_data()
{
    using namespace template_service_test;
    // Names a branch of run(); an unknown name ends the program.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    // Compared with the raw query as received, so encoding and parameter order count as well as
    // the values.
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");   // empty: a GET
    QTest::newRow("list of a status") << "listIncomplete" << kList << QByteArray("completion_status=incomplete") << QByteArray();
    QTest::newRow("list of all") << "listAll" << kList << QByteArray("completion_status=all") << QByteArray();
    QTest::newRow("statistics") << "stats" << kStats << QByteArray("template_id=1") << QByteArray();
    QTest::newRow("template for editing") << "forEdit" << kForEdit << QByteArray("template_id=2") << QByteArray();
    // The body carries "visibility":"teacher" although run() sets no such value, and both dates
    // stand before the sections.
    QTest::newRow("create without deadline and week sends both null")
        << "createBare" << kCreate << QByteArray()
        << QByteArray(R"({"name_en":"Week plan","description":"وصف القالب","visibility":"teacher","class_id":5,)"
                      R"("created_by":"2","template_type":"buzz_flat","deadline":null,"week_start_date":null,"sections":)"
                      + kNewSectionsJson + "}");
    // 9:05:42 is sent as 09:05:00, and the week start as a date without a time.
    QTest::newRow("create at 9:05 on 1 January 2026")
        << "createDated" << kCreate << QByteArray()
        << QByteArray(R"({"name_en":"Week plan","description":"وصف القالب","visibility":"teacher","class_id":5,)"
                      R"("created_by":"2","template_type":"buzz_grouped","deadline":"2026-01-01 09:05:00",)"
                      R"("week_start_date":"2026-01-04","sections":[{"name_en":"English ","order_index":1,"assigned_teacher_id":7,"fields":[)"
                      R"({"field_key":"Reading","label_en":"Reading","field_type":"select","options":["A","B"],"order_index":1,"is_required":true},)"
                      R"({"field_key":"Notes","label_en":"Notes","field_type":"text","options":null,"order_index":2,"is_required":false}]}]})");
    // Comparing the exact bytes also proves that the two date members are absent; a check of
    // single members could miss an extra one.
    QTest::newRow("untouched update sends no deadline nor week")
        << "updateUntouched" << kUpdate << QByteArray()
        << QByteArray(R"({"template_id":1,"name_en":"Weekly Evaluation","description":"","created_by":"2",)"
                      R"("template_type":"rating_report","sections":)" + kReorderedJson + "}");
    // In an update the dates come after the sections, where a creation puts them before. With
    // bodies compared byte by byte, that position matters.
    QTest::newRow("cleared deadline and week go as null")
        << "updateCleared" << kUpdate << QByteArray()
        << QByteArray(R"({"template_id":1,"name_en":"Weekly Evaluation","description":"","created_by":"2",)"
                      R"("template_type":"rating_report","sections":)" + kReorderedJson
                      + R"(,"deadline":null,"week_start_date":null})");
    QTest::newRow("picked deadline and week")
        << "updatePicked" << kUpdate << QByteArray()
        << QByteArray(R"({"template_id":1,"name_en":"Weekly Evaluation","description":"","created_by":"2",)"
                      R"("template_type":"rating_report","sections":)" + kReorderedJson
                      + R"(,"deadline":"2026-01-01 09:05:00","week_start_date":"2026-01-04"})");
    // Completing and reopening use the same path and differ only in the status sent.
    QTest::newRow("mark completed") << "complete" << kStatus << QByteArray()
                                    << QByteArray(R"({"template_id":2,"completion_status":"completed"})");
    QTest::newRow("reopen") << "reopen" << kStatus << QByteArray()
                            << QByteArray(R"({"template_id":3,"completion_status":"incomplete"})");
    QTest::newRow("delete") << "delete" << kDelete << QByteArray() << QByteArray(R"({"template_id":3})");
}

void TestTemplateService::requests()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    const plans::Outcome<Json> result = run(op);
    // On a failure the test prints the error's own text, which tells more than a bare false.
    QVERIFY2(result.ok(), qPrintable(result.error.toString()));
    const QList<RecordedRequest> requests = server().requestsTo(path);
    // Exactly one request: a repeated write would create or change something twice.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    QCOMPARE(request.rawQuery, query);
    QCOMPARE(request.body, body);
    // An empty expected body marks a read, which must go as a GET and without a content type.
    if (body.isEmpty()) {
        QCOMPARE(request.method, QStringLiteral("GET"));
        QVERIFY(!request.hasHeader("content-type"));
    } else {
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        // The local server took the body.
        QVERIFY2(AdminTemplateController::isSuccess(*result.value), json::dump(*result.value).constData());
    }
    // Checks the scheme and the presence of the key header, not their values. These headers are
    // required: sharedHeadersRequired shows the server refusing requests without them.
    QVERIFY(request.header("authorization").startsWith("Basic "));
    QVERIFY(request.hasHeader("x-api-key"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
}

void TestTemplateService::dateForms()
{
    // Seconds are cut, not rounded: 21:07:59 becomes 21:07:00 and not 21:08:00.
    QCOMPARE(AdminTemplateController::formatDeadline(QDateTime(QDate(2025, 3, 5), QTime(21, 7, 59), Qt::LocalTime)),
             QStringLiteral("2025-03-05 21:07:00"));
    QCOMPARE(AdminTemplateController::formatDeadline(QDateTime(QDate(2026, 1, 1), QTime(9, 5), Qt::LocalTime)),
             QStringLiteral("2026-01-01 09:05:00"));
    // An instant given in UTC goes as the local time it is.
    const QDateTime utc(QDate(2026, 1, 1), QTime(9, 5), Qt::UTC);
    // The expected text is worked out with toLocalTime, so the test holds in any time zone. Three
    // hours ahead of UTC, for example, 09:05 is sent as 12:05.
    QCOMPARE(AdminTemplateController::formatDeadline(utc),
             utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(":00"));
    QCOMPARE(AdminTemplateController::formatWeekStart(QDate(2026, 1, 4)), QStringLiteral("2026-01-04"));
    // The year is padded to four digits, so 987 becomes 0987.
    QCOMPARE(AdminTemplateController::formatWeekStart(QDate(987, 3, 9)), QStringLiteral("0987-03-09"));
}

void TestTemplateService::sampleList_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("ids");
    // The two filtered rows below split this list between them: 2 and 1 are incomplete, 9201, 9200
    // and 3 completed.
    QTest::newRow("all, newest first") << QStringLiteral("all") << QList<int>{9201, 9200, 3, 2, 1};
    QTest::newRow("incomplete") << QStringLiteral("incomplete") << QList<int>{2, 1};
    QTest::newRow("completed") << QStringLiteral("completed") << QList<int>{9201, 9200, 3};
}

void TestTemplateService::sampleList()
{
    QFETCH(QString, status);
    QFETCH(QList<int>, ids);
    const auto rows = list(status);
    QVERIFY2(rows.ok(), qPrintable(rows.error.toString()));
    QList<int> got;
    for (const TemplateSummary& row : *rows.value)
        got.append(row.id);
    // Comparing lists of ids checks the order as well as the filter.
    QCOMPARE(got, ids);
    // The checks below count from the end of the full list. With the two incomplete rows the base
    // would be 2 - 3 = -1, an invalid index.
    if (status != QLatin1String("all"))
        return;
    // One template past its deadline, one due within a day, one without
    // (the three oldest ids, after the activity-grid samples).
    const qsizetype base = rows.value->size() - 3;
    // With five rows the base is 2, so base + 2 is index 4, the row with id 1.
    const TemplateSummary& passed = rows.value->at(base + 2);
    QCOMPARE(passed.templateType, TemplateType::ratingReport);
    QVERIFY(passed.isExpired());
    // Once the deadline has passed there is no remaining time at all, rather than a negative one.
    QVERIFY(!passed.timeRemaining());
    // Index 3, the row with id 2.
    const TemplateSummary& soon = rows.value->at(base + 1);
    QCOMPARE(soon.templateType, TemplateType::buzzFlat);
    QCOMPARE(soon.classId, 4);
    QVERIFY(!soon.isExpired());
    // The value is tested before it is read, since a template may have no remaining time.
    QVERIFY(soon.timeRemaining() && *soon.timeRemaining() < std::chrono::hours(24));
    QVERIFY(soon.weekStartDate && soon.weekStartDate->date().dayOfWeek() == Qt::Sunday);
    // Index 2, the row with id 3. It has no deadline, which differs from one that has passed: the
    // optional itself is empty.
    const TemplateSummary& open = rows.value->at(base);
    QCOMPARE(open.templateType, TemplateType::buzzGrouped);
    QCOMPARE(open.completionStatus, CompletionStatus::completed);
    QVERIFY(!open.deadline);
    QVERIFY(open.createdAt.isValid());
}

void TestTemplateService::sampleStatistics()
{
    const plans::Outcome<Json> stats =
        answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateStats(1, this, std::move(done)); });
    QVERIFY2(stats.ok(), qPrintable(stats.error.toString()));
    // Both lists are parsed from the raw answer, because fetchTemplateStats hands back the object
    // unread.
    const auto sections = plan_json::readList<SectionAssignment>(json::member(*stats.value, "sections"), nullptr);
    const auto teachers = plan_json::readList<TeacherStat>(json::member(*stats.value, "teacher_stats"), nullptr);
    // Guards the reads below: a list that could not be parsed would leave nothing to dereference.
    QVERIFY(sections && teachers);
    QCOMPARE(sections->size(), 3);
    QCOMPARE(sections->at(0).assignedTeacherId, 3);
    // A missing name turns into an empty text and fails the comparison, where reading an empty
    // optional would be undefined.
    QCOMPARE(sections->at(0).assignedTeacherName.value_or(QString()), QStringLiteral("Mr. Omar Saleh"));
    QCOMPARE(sections->at(2).assignedTeacherId, 0);
    // Teacher 0 stands for no particular teacher, so the name is absent and not just empty.
    QVERIFY(!sections->at(2).assignedTeacherName);
    // Three sections but two teachers: the section of teacher 0 adds no entry here.
    QCOMPARE(teachers->size(), 2);
    QCOMPARE(teachers->at(0).teacherId, 3);
    QCOMPARE(teachers->at(0).plansCount, 2);
    QVERIFY(teachers->at(0).lastUpdated);
    QCOMPARE(teachers->at(1).teacherId, 5);
    // A teacher without any plan is still listed, with a count of zero and no time of a last
    // update.
    QCOMPARE(teachers->at(1).plansCount, 0);
    QVERIFY(!teachers->at(1).lastUpdated);
}

void TestTemplateService::sampleForEdit()
{
    const plans::Outcome<Json> loaded =
        answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateForEdit(1, this, std::move(done)); });
    QVERIFY2(loaded.ok(), qPrintable(loaded.error.toString()));
    const Json& templateObject = (*loaded.value)["template"];
    // Read from the raw object, before PlanTemplate gets a chance to convert anything.
    QCOMPARE(templateObject["name_en"].get<std::string>(), std::string("Weekly Evaluation — Grade 5"));
    // The type matters: the list reading fails when a class_id arrives as text.
    QVERIFY(templateObject["class_id"].is_number_integer());
    // The parser takes the whole answer, not the nested "template" object read above.
    const auto plan = PlanTemplate::fromJson(*loaded.value);
    QVERIFY(plan);
    QCOMPARE(plan->sections.size(), 3);
    QCOMPARE(plan->sections.first().fields.size(), 3);
    QCOMPARE(plan->sections.first().fields.first().optionTexts().size(), 3);
    QVERIFY(plan->sections.first().fields.first().isRequired);
}

void TestTemplateService::emptyList()
{
    // A fault can also stand for a good answer; here it supplies a list that the sample data
    // cannot give.
    server().setFault(template_service_test::kList, Fault{.status = 200, .body = R"({"success": true, "templates": []})"});
    const auto rows = list(QStringLiteral("completed"));
    // No templates is a valid result. Only a missing list, or one of the wrong type, counts as
    // unreadable, as readFailures shows.
    QVERIFY(rows.ok());
    QVERIFY(rows.value->isEmpty());
}

void TestTemplateService::readFailures_data()
{
    using namespace template_service_test;
    QTest::addColumn<QString>("path");
    // Rows that drop the connection put 0 here, and readFailures does not use it for them.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");   // "<drop>": the connection closes without an answer
    // Kinds travel as int, so the enum needs no metatype to fit into a column.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");   // empty: any
    const int refused = int(plans::PlanError::Kind::Refused);
    const int unreadable = int(plans::PlanError::Kind::Unreadable);
    const int transport = int(plans::PlanError::Kind::Transport);
    // Only a boolean true counts as success. The text "true" makes the answer a refusal, and the
    // server's message is shown.
    QTest::newRow("success as text, with message") << kList << 200 << QByteArray(R"({"success": "true", "message": "مرفوض"})")
                                                   << refused << QStringLiteral("مرفوض");
    QTest::newRow("success as text, no message") << kList << 200 << QByteArray(R"({"success": "true", "templates": []})")
                                                 << refused << QStringLiteral("فشل تحميل القوالب");
    // A null message counts as none, so the fixed text for this read takes its place.
    QTest::newRow("null message gives the fixed text") << kList << 200 << QByteArray(R"({"success": false, "message": null})")
                                                       << refused << QStringLiteral("فشل تحميل القوالب");
    // A 500 that carries the server's own object is treated like any other refusal, and its
    // message gets through.
    QTest::newRow("500 with a message") << kList << 500 << QByteArray(R"({"success": false, "message": "خطأ في الخادم"})")
                                        << refused << QStringLiteral("خطأ في الخادم");
    // A message that is not text is turned into text instead of being dropped for the fixed
    // wording.
    QTest::newRow("a number as message") << kList << 200 << QByteArray(R"({"success": false, "message": 42})") << refused
                                         << QStringLiteral("42");
    // Nothing here can be read as the server's answer, so the kind is Unreadable, and only the
    // presence of some message is required.
    QTest::newRow("HTML with 200") << kList << 200 << QByteArray("<html><body>Maintenance</body></html>") << unreadable
                                   << QString();
    QTest::newRow("a list as answer") << kList << 200 << QByteArray("[]") << unreadable << QString();
    QTest::newRow("templates not a list") << kList << 200 << QByteArray(R"({"success": true, "templates": {}})") << unreadable
                                          << QString();
    QTest::newRow("no templates") << kList << 200 << QByteArray(R"({"success": true})") << unreadable << QString();
    // One value of the wrong type fails the entire list; the row is not skipped, so nobody sees a
    // list that is silently too short.
    QTest::newRow("class_id as text fails the list")
        << kList << 200
        << QByteArray(R"({"success": true, "templates": [{"id": 1, "created_at": "2025-03-01"}, {"id": 2, "class_id": "5", "created_at": "2025-03-01"}]})")
        << unreadable << QString();
    // A row needs its creation date, and without one the whole list is given up as well.
    QTest::newRow("a row without created_at fails the list")
        << kList << 200 << QByteArray(R"({"success": true, "templates": [{"id": 1}]})") << unreadable << QString();
    QTest::newRow("dropped list") << kList << 0 << QByteArray("<drop>") << transport << QString();
    // Each of the three reads has its own fixed text for a refusal without a message.
    QTest::newRow("statistics refused") << kStats << 200 << QByteArray(R"({"success": false})") << refused
                                        << QStringLiteral("فشل تحميل الإحصائية");
    QTest::newRow("statistics not JSON") << kStats << 200 << QByteArray("oops") << unreadable << QString();
    QTest::newRow("statistics dropped") << kStats << 0 << QByteArray("<drop>") << transport << QString();
    // Two cases in one row: the number 1 is no boolean and so no success, and a 404 with an object
    // still counts as a refusal by the server.
    QTest::newRow("template refused") << kForEdit << 404 << QByteArray(R"({"success": 1})") << refused
                                      << QStringLiteral("فشل تحميل بيانات القالب");
    QTest::newRow("template refused with message") << kForEdit << 200
                                                   << QByteArray(R"({"success": false, "message": "القالب غير موجود"})")
                                                   << refused << QStringLiteral("القالب غير موجود");
    // Statuses a web server or a proxy sends: told by the status, never by
    // their body, whatever it holds.
    // Before: the body's message ("Service Unavailable") was shown.
    for (const int status : {413, 429, 502, 503, 504}) {
        // The expected text is taken from failure_words, so this pins where the message comes from
        // and leaves its wording free to change.
        QTest::addRow("list, %d", status) << kList << status
                                          << QByteArray(R"({"success": false, "message": "Service Unavailable"})")
                                          << transport << failure_words::statusText(status);
        // The same statuses on another read, with a body of another shape: it has no "success"
        // member, and the outcome is the same.
        QTest::addRow("template, %d", status) << kForEdit << status
                                              << QByteArray(R"({"error": true, "message": "Too Many Requests"})")
                                              << transport << failure_words::statusText(status);
    }
    // The area's refusals come with any status, but a 401 ends the session:
    // the user is signed out as by every other read.
    const QString ended = QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
    // The body has a message of its own, and the expected text is nevertheless the fixed one about
    // the ended session.
    const QByteArray refusal(R"({"success": false, "message": "مرفوض"})");
    QTest::newRow("list, session ended") << kList << 401 << refusal << transport << ended;
    QTest::newRow("statistics, session ended") << kStats << 401 << refusal << transport << ended;
    QTest::newRow("template, session ended") << kForEdit << 401 << refusal << transport << ended;
}

void TestTemplateService::readFailures()
{
    using namespace template_service_test;
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    Fault fault;
    // A dropped connection has neither status nor body, so only the drop flag is set.
    if (body == "<drop>") {
        fault.drop = true;
    } else {
        fault.status = status;
        fault.body = body;
    }
    server().setFault(path, fault);
    // Has to exist before the request starts, so that a sign-out caused by the answer is counted.
    const SignOutCount signOuts;
    plans::PlanError error;
    // The list returns a different outcome type, so each branch copies its error into one variable
    // that the shared checks below can use.
    if (path == kList) {
        const auto rows = list(QStringLiteral("all"));
        QVERIFY(!rows.ok());
        error = rows.error;
    } else {
        const plans::Outcome<Json> result = answer([&](plans::AnswerDone done) {
            if (path == kStats)
                AdminTemplateController::fetchTemplateStats(1, this, std::move(done));
            else
                AdminTemplateController::fetchTemplateForEdit(1, this, std::move(done));
        });
        QVERIFY(!result.ok());
        error = result.error;
    }
    // Cast back to int to match the data column.
    QCOMPARE(int(error.kind), kind);
    // Holds for every row, also for those that leave the exact wording open.
    QVERIFY(!error.message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(error.message, message);
    QCOMPARE(error.toString(), QStringLiteral("Exception: ") + error.message);
    // A 401 signs the user out exactly once; with every other status, and with a dropped
    // connection, the session has to stay.
    QCOMPARE(signOuts.count(), status == 401 ? 1 : 0);
    // The session itself shows the same: the admin state is lost on a 401 and kept otherwise.
    QCOMPARE(session().adminState, status != 401);
}

void TestTemplateService::writeAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Says whether an answer object came back at all; the next column says what that object
    // reports. The last two columns mean something only when this one is true.
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");
    // Unlike the reads, a write hands a refusal back as a good outcome, and the caller has to ask
    // isSuccess before taking the change as made.
    QTest::newRow("refusal is an answer") << 200 << QByteArray(R"({"success": false, "message": "الاسم مستخدم"})") << true
                                          << false << QStringLiteral("الاسم مستخدم");
    // A 2xx that does not say whether the change was made: it may have been.
    QTest::newRow("success as text is no answer") << 200 << QByteArray(R"({"success": "true"})") << false << false << QString();
    QTest::newRow("saved without success") << 200 << QByteArray(R"({"message": "تم الحفظ"})") << false << false << QString();
    // The same body as a 200 would leave the result unknown; with a 500 it is a plain failure.
    QTest::newRow("500 without success") << 500 << QByteArray(R"({"message": "x"})") << false << false << QString();
    // The boolean decides, not the status: an object that has it is an answer even with a 500.
    QTest::newRow("500 with an object is an answer") << 500 << QByteArray(R"({"success": false})") << true << false << QString();
    QTest::newRow("success") << 200 << QByteArray(R"({"success": true, "message": "تم"})") << true << true << QStringLiteral("تم");
    QTest::newRow("not JSON") << 200 << QByteArray("<html></html>") << false << false << QString();
    QTest::newRow("not an object") << 200 << QByteArray("true") << false << false << QString();
    // Status 0 is this table's mark for a dropped connection.
    QTest::newRow("dropped") << 0 << QByteArray() << false << false << QString();
}

void TestTemplateService::writeAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(bool, success);
    QFETCH(QString, message);
    Fault fault;
    fault.drop = status == 0;
    fault.status = status;
    fault.body = body;
    // All four write paths get the same fault, since the expectations of a row must hold for each
    // of them.
    for (const QString& path : {template_service_test::kCreate, template_service_test::kUpdate,
                                template_service_test::kStatus, template_service_test::kDelete})
        server().setFault(path, fault);
    // Empty payloads are enough, as the fault settles the answer whatever is sent. Keeping the
    // calls in a list lets one loop apply the same checks to all four.
    const QList<std::function<void(plans::AnswerDone)>> operations = {
        [this](plans::AnswerDone done) { AdminTemplateController::createTemplate({}, this, std::move(done)); },
        [this](plans::AnswerDone done) { AdminTemplateController::updateTemplate({}, this, std::move(done)); },
        [this](plans::AnswerDone done) {
            AdminTemplateController::updateTemplateStatus(CompletionStatus::completed, 1, this, std::move(done));
        },
        [this](plans::AnswerDone done) { AdminTemplateController::deleteTemplate(1, this, std::move(done)); },
    };
    for (const auto& operation : operations) {
        const plans::Outcome<Json> result = answer(operation);
        QCOMPARE(result.ok(), ok);
        if (ok) {
            // Read only when there is an answer; a failed outcome has no value to look into.
            QCOMPARE(AdminTemplateController::isSuccess(*result.value), success);
            QCOMPARE(AdminTemplateController::messageOf(*result.value), message);
        } else {
            // Sent whole with no answer, or a 2xx that does not say (not
            // JSON, or without a boolean "success"): unknown, the change may
            // be stored. Another status without it is a failure.
            const bool unknown = status == 0 || status == 200;
            // The dropped rows and the 200 rows expect Unknown, the 500 without "success" expects
            // Unreadable. The difference matters to a caller: after Unknown the change may already
            // be in place, so sending it again could make it twice.
            QCOMPARE(result.error.kind, unknown ? plans::PlanError::Kind::Unknown : plans::PlanError::Kind::Unreadable);
        }
    }
}

void TestTemplateService::refusedWrites()
{
    // The local server checks what it is sent: an unknown template, a
    // section id of another template.
    plans::TemplateUpdate update;
    // The sample data has no template with this id.
    update.templateId = 99;
    update.nameEn = QStringLiteral("x");
    update.createdBy = QStringLiteral("2");
    plans::Outcome<Json> result =
        answer([&](plans::AnswerDone done) { AdminTemplateController::updateTemplate(update, this, std::move(done)); });
    // The refusal is an answer, so the outcome is good and only isSuccess tells that nothing was
    // changed.
    QVERIFY(result.ok());
    QVERIFY(!AdminTemplateController::isSuccess(*result.value));
    QCOMPARE(AdminTemplateController::messageOf(*result.value), QStringLiteral("القالب غير موجود"));
    // Template 2 exists, so this time the refusal can only come from the section id.
    update.templateId = 2;
    update.sections = {template_service_test::sectionDraft(5, QStringLiteral("English"), 3, {})};
    result = answer([&](plans::AnswerDone done) { AdminTemplateController::updateTemplate(update, this, std::move(done)); });
    QVERIFY(result.ok());
    QVERIFY(!AdminTemplateController::isSuccess(*result.value));
    // Deleting an unknown template is refused as well, rather than reported as done.
    result = answer([&](plans::AnswerDone done) { AdminTemplateController::deleteTemplate(99, this, std::move(done)); });
    QVERIFY(result.ok());
    QVERIFY(!AdminTemplateController::isSuccess(*result.value));
}

void TestTemplateService::contextGone()
{
    // A request whose context goes first never calls back; one started
    // after it, under a living context, still does.
    bool doomedCalled = false;
    // Held by a pointer so that the context can be destroyed in the middle of the test, while its
    // requests are still open.
    auto doomed = std::make_unique<QObject>();
    AdminTemplateController::fetchAllTemplates(QStringLiteral("all"), doomed.get(),
                                               [&doomedCalled](const auto&) { doomedCalled = true; });
    // Covers a write as well as a read. Whether template 1 is still there afterwards is left
    // unchecked.
    AdminTemplateController::deleteTemplate(1, doomed.get(), [&doomedCalled](const auto&) { doomedCalled = true; });
    // Happens before the test waits for anything, so the answers are still to come.
    doomed.reset();
    // Waiting for later requests runs the event loop and gives the answers to the earlier ones
    // time to arrive. Without these waits the last check would prove nothing.
    const auto rows = list(QStringLiteral("all"));
    QVERIFY(rows.ok());
    // Asks about template 2, because the request above may have deleted template 1.
    const plans::Outcome<Json> stats =
        answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateStats(2, this, std::move(done)); });
    QVERIFY(stats.ok());
    // The flag is captured by reference and lives to the end of the test, so a late callback would
    // show up here.
    QVERIFY(!doomedCalled);
}

void TestTemplateService::sharedHeadersRequired()
{
    // The local server refuses the area's requests without the shared headers.
    for (const QString& path : {template_service_test::kList, template_service_test::kDelete}) {
        // A new optional for each path, so the first answer cannot pass for the second.
        std::optional<net::Reply> reply;
        const QString url = net::apiAddress(path) + QStringLiteral("?completion_status=all");
        const auto handler = [&reply](const net::Reply& value) { reply = value; };
        // The last argument, false, sends the request without the shared headers. The controller
        // offers no such choice, so the test calls the network functions directly.
        if (path == template_service_test::kList)
            net::get(url, this, handler, false);
        else
            net::postJson(url, R"({"template_id":1})", this, handler, false);
        // The macro can stand here without a lambda, as this function returns nothing.
        QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), template_service_test::kTimeoutMs);
        QCOMPARE(reply->status, 401);
    }
    // Nothing was deleted.
    const auto rows = list(QStringLiteral("all"));
    QVERIFY(rows.ok());
    // All five sample templates are still listed, so the refused deletion of template 1 had no
    // effect.
    QCOMPARE(rows.value->size(), 5);
}

void TestTemplateService::availableTemplates()
{
    // Goes through net::get and not the controller. A missing or unreadable answer becomes a null
    // Json, so the checks that follow fail without a crash.
    const auto fetch = [this](const QString& query) {
        std::optional<net::Reply> reply;
        net::get(net::apiAddress(template_service_test::kAvailable) + query, this,
                 [&reply](const net::Reply& value) { reply = value; });
        // In a lambda for the same reason as in resultOf: the enclosing function returns a value.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), template_service_test::kTimeoutMs); }();
        return json::parse(QByteArrayView(reply ? reply->body : QByteArray())).value_or(Json());
    };
    // Teacher 7 sees the templates with a section for any teacher or for him.
    Json answer = fetch(QStringLiteral("?code=25-26&teacher_id=7"));
    const auto rows = plan_json::readList<AvailableTemplate>(json::member(answer, "templates"), nullptr);
    QVERIFY(rows);
    QList<int> ids;
    for (const AvailableTemplate& row : *rows)
        ids.append(row.templateId);
    // Newest first, as in the administrator's list, but without the two activity-grid samples 9201
    // and 9200.
    QCOMPARE(ids, (QList<int>{3, 2, 1}));
    // The last row is template 1, the lowest id.
    QCOMPARE(rows->last().stats.total, 2);
    // The administrator who created templates 1 and 2 sees those.
    answer = fetch(QStringLiteral("?code=25-26&teacher_id=1"));
    QCOMPARE(answer["templates"].size(), std::size_t(3));
    // The code is the literal text "null", which the server refuses instead of treating it as no
    // filter.
    answer = fetch(QStringLiteral("?code=null&teacher_id=7"));
    QCOMPARE(answer["success"], Json(false));
}

void TestTemplateService::roundTrip()
{
    using namespace template_service_test;
    plans::TemplateCreate create;
    create.classId = 4;
    // Taken from the signed-in session, where the request tests use a fixed value.
    create.createdBy = session().userLoginId;
    create.nameEn = QStringLiteral("Round trip");
    create.description = QStringLiteral("وصف");
    create.sections = newSections();
    create.templateType = TemplateType::buzzGrouped;
    // Two days ahead, so that the new template still has time remaining when it is listed below.
    create.deadline = QDateTime::currentDateTime().addDays(2);
    plans::Outcome<Json> result =
        answer([&](plans::AnswerDone done) { AdminTemplateController::createTemplate(create, this, std::move(done)); });
    QVERIFY(result.ok() && AdminTemplateController::isSuccess(*result.value));
    // The server assigns the id, and every later step addresses the template by it.
    const int id = (*result.value)["template_id"].get<int>();

    auto rows = list(QStringLiteral("incomplete"));
    QVERIFY(rows.ok());
    // The list is ordered newest first, so the new template has to be at the front.
    QCOMPARE(rows.value->first().id, id);
    QCOMPARE(rows.value->first().nameEn, QStringLiteral("Round trip"));
    QCOMPARE(rows.value->first().classId, 4);
    QVERIFY(rows.value->first().timeRemaining());

    // Edit: the loaded ids go back, the first field changes its key.
    result = answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateForEdit(id, this, std::move(done)); });
    QVERIFY(result.ok());
    const auto loaded = PlanTemplate::fromJson(*result.value);
    // The size is checked first because the code below reads the first section and its first field
    // by index.
    QVERIFY(loaded && loaded->sections.size() == 2);
    QList<SectionDraft> sections;
    for (const TemplateSection& section : loaded->sections) {
        // The ids are carried over so that the update changes the stored sections instead of
        // adding new ones. Trimming turns "English " into "English", which is checked after the
        // reload.
        SectionDraft draft = sectionDraft(section.id, section.nameEn.trimmed(), section.assignedTeacherId, {});
        for (const TemplateField& field : section.fields)
            draft.fields.append(fieldDraft(field.id, field.fieldKey, field.fieldType,
                                           field.options ? std::optional(field.optionTexts()) : std::nullopt,
                                           field.isRequired));
        sections.append(draft);
    }
    // Remembered before the edit, to compare with the id the server gives back.
    const int firstField = *sections[0].fields[0].id;
    // Changes the key and leaves the id, so the stored field must be found by its id; a match by
    // key would make it a new field.
    sections[0].fields[0].fieldKey = QStringLiteral("Reading aloud");
    plans::TemplateUpdate update;
    update.templateId = id;
    update.createdBy = session().userLoginId;
    update.nameEn = QStringLiteral("Round trip 2");
    update.sections = sections;
    update.templateType = TemplateType::buzzGrouped;
    // The flag is set and no value given, which sends null and removes the deadline set at
    // creation. The flag for the week start stays off, so that member is not sent.
    update.deadlineChanged = true;   // cleared
    result = answer([&](plans::AnswerDone done) { AdminTemplateController::updateTemplate(update, this, std::move(done)); });
    QVERIFY(result.ok() && AdminTemplateController::isSuccess(*result.value));
    // Loads the template again, since the answer to the update only says that it went through, not
    // what was stored.
    result = answer([&](plans::AnswerDone done) { AdminTemplateController::fetchTemplateForEdit(id, this, std::move(done)); });
    const auto reloaded = PlanTemplate::fromJson(*result.value);
    QVERIFY(reloaded);
    QCOMPARE(reloaded->nameEn, QStringLiteral("Round trip 2"));
    QCOMPARE(reloaded->sections.size(), 2);
    QCOMPARE(reloaded->sections[0].id, *sections[0].id);
    QCOMPARE(reloaded->sections[0].nameEn, QStringLiteral("English"));
    // The same id under the new key: the field was changed in place, not replaced.
    QCOMPARE(reloaded->sections[0].fields[0].id, firstField);
    QCOMPARE(reloaded->sections[0].fields[0].fieldKey, QStringLiteral("Reading aloud"));
    QVERIFY(!reloaded->deadline);

    // Completing moves the template from the incomplete list to the completed one.
    result = answer([&](plans::AnswerDone done) {
        AdminTemplateController::updateTemplateStatus(CompletionStatus::completed, id, this, std::move(done));
    });
    QVERIFY(result.ok() && AdminTemplateController::isSuccess(*result.value));
    rows = list(QStringLiteral("completed"));
    QVERIFY(rows.ok());
    // Ahead of 9201, the newest of the completed samples.
    QCOMPARE(rows.value->first().id, id);
    QCOMPARE(rows.value->first().nameEn, QStringLiteral("Round trip 2"));
    QCOMPARE(rows.value->first().completionStatus, CompletionStatus::completed);

    // Reopening has to undo the completion, so the template is looked for in the incomplete list
    // again.
    result = answer([&](plans::AnswerDone done) {
        AdminTemplateController::updateTemplateStatus(CompletionStatus::incomplete, id, this, std::move(done));
    });
    QVERIFY(result.ok() && AdminTemplateController::isSuccess(*result.value));
    rows = list(QStringLiteral("incomplete"));
    QCOMPARE(rows.value->first().id, id);

    result = answer([&](plans::AnswerDone done) { AdminTemplateController::deleteTemplate(id, this, std::move(done)); });
    QVERIFY(result.ok() && AdminTemplateController::isSuccess(*result.value));
    rows = list(QStringLiteral("all"));
    QVERIFY(rows.ok());
    // Back to the five sample templates, so the deletion removed this one and nothing else.
    QCOMPARE(rows.value->size(), 5);
    for (const TemplateSummary& row : *rows.value)
        QVERIFY(row.id != id);
}

// As in the other test program, the moc file follows because the Q_OBJECT class is defined in this
// source file.
VELMORA_TEST_MAIN(TestTemplateService)
#include "tst_templateservice.moc"
