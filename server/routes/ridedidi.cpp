// The administrators' lesson-plan template scripts under "API/Ridedidi/":
// the template list by completion status, one template's statistics per
// teacher, one template for editing, create and update with JSON bodies
// (sections and fields keep their ids), the status switch, deletion, and the
// templates a teacher can see or copy. Reads answer {"success": true, ...};
// refusals {"success": false, "message": ...}. The teacher names come from
// the administration's staff; the staff list itself is the exam scripts'.

#include "routes/RidedidiStore.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace routes;

namespace ridedidi_route {

// The template types that templateProblem accepts. The dashboard counts templates under the same
// three names in its "by_type", so a new type has to be entered in both places.
const char* const kTypes[] = {"rating_report", "buzz_flat", "buzz_grouped"};

// The seconds are literal zeros in the format, which is the form templateProblem demands of a
// deadline: 14:05:37 is written as "14:05:00".
QString deadlineText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:00"));
}

// The templates document; sample rows dated relative to now
// ("deadline_in_hours", "week_start_in_weeks", "created_days_ago",
// "updated_hours_ago") are dated the first time it is read.
Json& doc(SampleData& data)
{
    // This refers to the stored document, so the lists created and the dates set below stay for
    // the rest of the run.
    Json& value = data.value("ridedidi");
    if (!value.is_object())
        value = Json::object();
    // After this loop the four lists exist and are arrays. The functions that work on the document
    // index and extend them without testing again.
    for (const char* key : {"templates", "sections", "fields", "plans"}) {
        if (!value[key].is_array())
            value[key] = Json::array();
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (Json& row : value["templates"]) {
        if (!row.is_object())
            continue;
        if (row.contains("deadline_in_hours")) {
            // The hours are widened to 64 bits before the multiplication, so the seconds are not
            // computed in int. A value of 5 puts the deadline 18000 seconds ahead.
            row["deadline"] = toStd(deadlineText(now.addSecs(qint64(row["deadline_in_hours"].get<int>()) * 3600)));
            // Erasing the relative key makes the conversion happen once. If it stayed, the
            // deadline would move on with the clock at every read.
            row.erase("deadline_in_hours");
        }
        if (row.contains("week_start_in_weeks")) {
            const QDate today = now.date();
            // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so the remainder by 7 is the
            // number of days since Sunday. On a Wednesday that is 3 days back; a stored 1 then
            // adds 7 days and gives next week's Sunday, a stored 0 this week's.
            const QDate sunday = today.addDays(-(today.dayOfWeek() % 7)).addDays(7 * row["week_start_in_weeks"].get<int>());
            row["week_start_date"] = toStd(sunday.toString(Qt::ISODate));
            row.erase("week_start_in_weeks");
        }
        if (row.contains("created_days_ago")) {
            row["created_at"] = toStd(now.addDays(-row["created_days_ago"].get<int>()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            // A sample template counts as last changed at the moment it was created.
            row["updated_at"] = row["created_at"];
            row.erase("created_days_ago");
        }
    }
    for (Json& plan : value["plans"]) {
        if (plan.is_object() && plan.contains("updated_hours_ago")) {
            plan["updated_at"] = toStd(now.addSecs(-qint64(plan["updated_hours_ago"].get<int>()) * 3600)
                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            plan.erase("updated_hours_ago");
        }
        // The plan's own stamp has been dated by now, so a plan without a list of values can be
        // left here.
        if (!plan.is_object() || !plan.contains("values") || !plan["values"].is_array())
            continue;
        // This value is one entry of the plan and hides the document of the same name. The return
        // after the loops means the document again.
        for (Json& value : plan["values"]) {
            if (value.is_object() && value.contains("updated_hours_ago")) {
                value["updated_at"] = toStd(now.addSecs(-qint64(value["updated_hours_ago"].get<int>()) * 3600)
                                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                value.erase("updated_hours_ago");
            }
        }
    }
    return value;
}

// The keys of extra are put at the top level beside "success" and "message", where one of the same
// name would replace them. An extra of {"template_id": 7} is answered as a third key, not as a
// nested object.
Response ok(const QString& message, Json extra = Json::object())
{
    Json answer = {{"success", true}, {"message", toStd(message)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer[it.key()] = it.value();
    return json(answer);
}

// Without a status the refusal goes out as 200, and "success" alone tells it from an answer.
// Callers pass 400, 404, 415 or 422 where the HTTP status is to say so too.
Response refuse(const QString& message, int status = 200)
{
    return json({{"success", false}, {"message", toStd(message)}}, status);
}

// Reads an id stored either as a number or as text, so rows of both kinds can be compared as int.
// The row must be a JSON object, because value() throws on any other type.
int idOf(const Json& row, const char* key)
{
    const Json& value = row.value(key, Json(nullptr));
    return value.is_number_integer() ? value.get<int>() : intValue(textOf(value));
}

// The pointer leads into the stored array, so writing through it changes the document. It holds
// until a template is added or removed; null means that no template has the id.
Json* templateById(Json& root, int id)
{
    for (Json& row : root["templates"]) {
        if (row.is_object() && idOf(row) == id)
            return &row;
    }
    return nullptr;
}

// Ids are compared as text. An id that is not in the staff list gives an empty name, which callers
// turn into null or into a label of their own.
QString staffName(const SampleData& data, int id)
{
    for (const Json& row : data.value("admin_staff")) {
        if (row.is_object() && field(row, "id") == QString::number(id))
            return field(row, "name", QString());
    }
    return QString();
}

// The rows of list whose key is id, in "order_index" order.
QList<const Json*> childrenOf(const Json& list, const char* key, int id)
{
    // The result points into list, which must not grow or shrink while the rows are in use.
    QList<const Json*> rows;
    for (const Json& row : list) {
        if (row.is_object() && idOf(row, key) == id)
            rows.append(&row);
    }
    // Rows with an equal "order_index" keep their stored order, which an unstable sort could
    // change from one call to the next.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json* a, const Json* b) { return idOf(*a, "order_index") < idOf(*b, "order_index"); });
    return rows;
}

// Counts the plans of a template with and without a student, whatever their age. The dashboard
// relies on this to tell a template without plans from one whose plans lie outside the period.
int plansCount(const Json& root, int templateId)
{
    int count = 0;
    for (const Json& plan : root["plans"]) {
        if (plan.is_object() && idOf(plan, "template_id") == templateId)
            ++count;
    }
    return count;
}

// The template id of a GET's query: a whole number, else none.
std::optional<int> queryId(const RecordedRequest& request, const QString& key)
{
    // The pattern keeps out what toInt alone would let pass or turn into 0: signs, surrounding
    // blanks and the empty text.
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    const QString text = request.queryValue(key);
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    // Digits too large for int make toInt return 0, so such a request goes on to look for id 0.
    return text.toInt();
}

// The list and the head of the edit form share this row. The fallbacks apply to missing keys; a
// key stored as null is answered as null.
Json listRow(const Json& row)
{
    return {{"id", idOf(row)},
            {"name_en", row.value("name_en", Json(""))},
            {"description", row.value("description", Json(nullptr))},
            {"template_type", row.value("template_type", Json("rating_report"))},
            {"class_id", row.value("class_id", Json(nullptr))},
            {"deadline", row.value("deadline", Json(nullptr))},
            {"week_start_date", row.value("week_start_date", Json(nullptr))},
            {"completion_status", row.value("completion_status", Json("incomplete"))},
            {"created_at", row.value("created_at", Json(nullptr))}};
}

Response listTemplates(SampleData& data, const RecordedRequest& request)
{
    const QString status = request.queryValue(QStringLiteral("completion_status"));
    // There is no default filter. Whatever is not one of the three words is refused, with the HTTP
    // status left at 200.
    if (status != QLatin1String("all") && status != QLatin1String("incomplete") && status != QLatin1String("completed"))
        return refuse(QStringLiteral("حالة القالب غير معروفة"));
    Json rows = Json::array();
    // createTemplate appends at the end, so walking the array backwards gives the latest first
    // without sorting by date.
    const Json& templates = doc(data)["templates"];
    // Newest first.
    for (auto it = templates.rbegin(); it != templates.rend(); ++it) {
        if (!it->is_object())
            continue;
        if (status != QLatin1String("all") && field(*it, "completion_status") != status)
            continue;
        rows.push_back(listRow(*it));
    }
    return json({{"success", true}, {"templates", rows}});
}

// Gathers the teachers from two sources, the sections assigned to them and the plans they began,
// and then counts the template's plans for each. A teacher with an assigned section and no plan
// appears with a count of 0 and a null date.
Response teacherStats(SampleData& data, const RecordedRequest& request)
{
    const std::optional<int> id = queryId(request, QStringLiteral("template_id"));
    Json& root = doc(data);
    // The id is tested first, since an absent or unreadable one leaves nothing to look up.
    if (!id || !templateById(root, *id))
        return refuse(QStringLiteral("القالب غير موجود"), 404);
    Json sections = Json::array();
    QList<int> teachers;
    for (const Json* section : childrenOf(root["sections"], "template_id", *id)) {
        const int teacher = idOf(*section, "assigned_teacher_id");
        const QString name = staffName(data, teacher);
        // The name is null both for a section open to any teacher, which has id 0, and for an id
        // the staff list does not know.
        sections.push_back({{"id", idOf(*section)},
                            {"name_en", section->value("name_en", Json(""))},
                            {"assigned_teacher_id", teacher},
                            {"assigned_teacher_name", teacher != 0 && !name.isEmpty() ? Json(toStd(name)) : Json(nullptr)}});
        // 0 means any teacher and gets no row of its own. The contains test lists a teacher once,
        // however many sections he has.
        if (teacher != 0 && !teachers.contains(teacher))
            teachers.append(teacher);
    }
    for (const Json& plan : root["plans"]) {
        // A row that is no object or belongs to another template yields 0 here, so the one test
        // below skips it as well.
        const int teacher = plan.is_object() && idOf(plan, "template_id") == *id ? idOf(plan, "teacher_id") : 0;
        if (teacher != 0 && !teachers.contains(teacher))
            teachers.append(teacher);
    }
    Json stats = Json::array();
    for (int teacher : teachers) {
        int count = 0;
        QString last;
        for (const Json& plan : root["plans"]) {
            // A plan counts for its own "teacher_id", which savePlan sets when it adds the plan. A
            // colleague who later fills a section of the same plan is not counted by it.
            if (!plan.is_object() || idOf(plan, "template_id") != *id || idOf(plan, "teacher_id") != teacher)
                continue;
            ++count;
            // The stamps begin with the year and have fixed widths, so the greater text is the
            // later time: "2026-01-10 08:00:00" follows "2026-01-09 23:00:00".
            last = qMax(last, field(plan, "updated_at", QString()));
        }
        stats.push_back({{"teacher_id", teacher},
                         {"teacher_name", toStd(staffName(data, teacher))},
                         {"plans_count", count},
                         {"last_updated", last.isEmpty() ? Json(nullptr) : Json(toStd(last))}});
    }
    return json({{"success", true}, {"sections", sections}, {"teacher_stats", stats}});
}

// Sections and fields go out with their ids. The edit form has to send these back, because
// saveSections takes a row without an id as new and removes the saved one.
Response templateForEdit(SampleData& data, const RecordedRequest& request)
{
    const std::optional<int> id = queryId(request, QStringLiteral("template_id"));
    Json& root = doc(data);
    // found can be set only when there is an id, so the test for null also covers the uses of *id
    // further down.
    const Json* found = id ? templateById(root, *id) : nullptr;
    if (!found)
        return refuse(QStringLiteral("القالب غير موجود"), 404);
    Json sections = Json::array();
    for (const Json* section : childrenOf(root["sections"], "template_id", *id)) {
        Json fields = Json::array();
        // Within this loop the name field means the row and hides the helper function field(),
        // which is why the values are read through value() and idOf.
        for (const Json* field : childrenOf(root["fields"], "section_id", idOf(*section))) {
            fields.push_back({{"id", idOf(*field)},
                              {"field_key", field->value("field_key", Json(""))},
                              {"label_en", field->value("label_en", Json(""))},
                              {"field_type", field->value("field_type", Json("text"))},
                              {"options", field->value("options", Json(nullptr))},
                              {"order_index", idOf(*field, "order_index")},
                              {"is_required", field->value("is_required", Json(false))}});
        }
        const int teacher = idOf(*section, "assigned_teacher_id");
        const QString name = staffName(data, teacher);
        sections.push_back({{"id", idOf(*section)},
                            {"name_en", section->value("name_en", Json(""))},
                            {"order_index", idOf(*section, "order_index")},
                            {"assigned_teacher_id", teacher},
                            {"assigned_teacher_name", teacher != 0 && !name.isEmpty() ? Json(toStd(name)) : Json(nullptr)},
                            {"fields", fields}});
    }
    Json head = listRow(*found);
    return json({{"success", true}, {"template", head}, {"sections", sections}});
}

// --- the JSON bodies of the four writes

std::optional<Json> bodyOf(const RecordedRequest& request, Response* refusal)
{
    // The type is tested as a prefix, without regard to case, so "application/json; charset=utf-8"
    // passes too. Whenever this function returns nothing it has set refusal, and callers answer
    // that directly.
    if (!request.header("content-type").trimmed().toLower().startsWith("application/json")) {
        *refusal = refuse(QStringLiteral("Content-Type must be application/json"), 415);
        return std::nullopt;
    }
    try {
        // Malformed text makes parse throw. The empty handler below lets it fall through to the
        // same 400 as a body that parses but is not an object.
        Json body = Json::parse(request.body.constData(), request.body.constData() + request.body.size());
        if (body.is_object())
            return body;
    } catch (const Json::exception&) {
    }
    *refusal = refuse(QStringLiteral("بيانات الطلب غير صالحة"), 400);
    return std::nullopt;
}

// Values that are not text do not match, whatever the pattern. Patterns have to carry their own ^
// and $, since match() also accepts a hit in the middle of the text.
bool matches(const Json& value, const char* pattern)
{
    return value.is_string() && QRegularExpression(QString::fromLatin1(pattern)).match(fromStd(value.get<std::string>())).hasMatch();
}

// Why a body's template values cannot be taken; empty when they can.
QString templateProblem(const Json& body, bool creating)
{
    // Throughout this function a missing key is read as null, so one test of the type also catches
    // a required key that was left out.
    const Json& name = body.value("name_en", Json(nullptr));
    if (!name.is_string() || fromStd(name.get<std::string>()).trimmed().isEmpty())
        return QStringLiteral("اسم القالب مطلوب");
    // The description may be left out or null, unlike the name, which needs at least one character
    // that is not blank.
    const Json& description = body.value("description", Json(nullptr));
    if (!description.is_null() && !description.is_string())
        return QStringLiteral("الوصف غير صالح");
    if (!body.value("created_by", Json(nullptr)).is_string())
        return QStringLiteral("created_by غير صالح");
    const Json& type = body.value("template_type", Json(nullptr));
    if (!type.is_string() || std::none_of(std::begin(kTypes), std::end(kTypes), [&type](const char* known) {
            return type.get<std::string>() == known;
        }))
        return QStringLiteral("نوع القالب غير صالح");
    // An update does not write the class, so it is demanded only from a new template.
    if (creating && !body.value("class_id", Json(nullptr)).is_number_integer())
        return QStringLiteral("class_id غير صالح");
    // An absent or null deadline is accepted. Otherwise the pattern checks the form, with seconds
    // fixed at 00; it does not check that the day exists in the calendar.
    if (body.contains("deadline") && !body["deadline"].is_null()
        && !matches(body["deadline"], "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:00$"))
        return QStringLiteral("صيغة الموعد النهائي غير صالحة");
    if (body.contains("week_start_date") && !body["week_start_date"].is_null()
        && !matches(body["week_start_date"], "^[0-9]{4}-[0-9]{2}-[0-9]{2}$"))
        return QStringLiteral("صيغة تاريخ الأسبوع غير صالحة");
    const Json& sections = body.value("sections", Json(nullptr));
    if (!sections.is_array())
        return QStringLiteral("الأقسام غير صالحة");
    // This loop is what lets saveSections read the sections and fields with get<int>() and plain
    // indexing. A key that function comes to rely on has to be tested here as well.
    for (const Json& section : sections) {
        if (!section.is_object() || !section.value("name_en", Json(nullptr)).is_string()
            || !section.value("order_index", Json(nullptr)).is_number_integer()
            || !section.value("assigned_teacher_id", Json(nullptr)).is_number_integer()
            || !section.value("fields", Json(nullptr)).is_array()
            || (section.contains("id") && !section["id"].is_number_integer()))
            return QStringLiteral("قسم غير صالح");
        for (const Json& field : section["fields"]) {
            // value() throws on anything but an object, so such a field gets null options here and
            // is turned away by the is_object test below.
            const Json& options = field.is_object() ? field.value("options", Json(nullptr)) : Json(nullptr);
            // Options are either null or a list of texts. An empty list passes, because all_of
            // holds for no elements.
            const bool optionsOk = options.is_null()
                                   || (options.is_array()
                                       && std::all_of(options.begin(), options.end(), [](const Json& o) { return o.is_string(); }));
            // "options" has to be present even when it is null, while "id" may be missing: a field
            // without one is new.
            if (!field.is_object() || !field.value("field_key", Json(nullptr)).is_string()
                || !field.value("label_en", Json(nullptr)).is_string()
                || !field.value("field_type", Json(nullptr)).is_string() || !field.contains("options") || !optionsOk
                || !field.value("order_index", Json(nullptr)).is_number_integer()
                || !field.value("is_required", Json(nullptr)).is_boolean()
                || (field.contains("id") && !field["id"].is_number_integer()))
                return QStringLiteral("حقل غير صالح");
        }
    }
    return QString();
}

// Copies the keys the body carries and leaves the others alone: a body without "deadline" keeps
// the saved one, while a null "deadline" clears it. The body must have passed templateProblem,
// since the name is read as text without a test.
void setTemplateValues(Json& row, const Json& body)
{
    for (const char* key : {"name_en", "description", "template_type", "deadline", "week_start_date"}) {
        if (body.contains(key))
            row[key] = body[key];
    }
    // The loop has already copied the name as sent; this second write stores it without its outer
    // blanks.
    row["name_en"] = toStd(fromStd(body["name_en"].get<std::string>()).trimmed());
    row["updated_at"] = toStd(nowText());
}

// Gives the end of the list when no row has the id, so the result may be dereferenced only after a
// comparison with end() or when the row is known to exist.
Json::iterator rowWithId(Json& list, int id)
{
    return std::find_if(list.begin(), list.end(), [id](const Json& row) { return row.is_object() && idOf(row) == id; });
}

// The rows that stay keep their order. Pointers and iterators into the list from before the call
// must not be used afterwards.
void eraseWhere(Json& list, const std::function<bool(const Json&)>& doomed)
{
    list.erase(std::remove_if(list.begin(), list.end(), doomed), list.end());
}

// Writes the body's sections and fields for templateId: those with an id
// replace the saved ones (which must belong to the template), the others are
// added, and the saved ones left out are removed. Checks everything before
// changing anything.
QString saveSections(Json& root, int templateId, const Json& sections)
{
    // The checking pass below gathers the ids that are sent again. The two erasing steps spare
    // exactly these rows.
    QList<int> sectionIds;
    QList<int> fieldIds;
    for (const Json& section : sections) {
        if (section.contains("id")) {
            const auto saved = rowWithId(root["sections"], section["id"].get<int>());
            // An id that exists but belongs to another template is refused like an unknown one.
            // Otherwise the writing pass would move that section to this template.
            if (saved == root["sections"].end() || idOf(*saved, "template_id") != templateId)
                return QStringLiteral("قسم غير معروف: %1").arg(section["id"].get<int>());
            sectionIds.append(section["id"].get<int>());
        }
        for (const Json& field : section["fields"]) {
            if (!field.contains("id"))
                continue;
            const auto saved = rowWithId(root["fields"], field["id"].get<int>());
            // A field keeps its id only inside the section it was saved in. Sent under another
            // section, or under a new one that has no id yet, it is refused.
            if (saved == root["fields"].end() || !section.contains("id") || idOf(*saved, "section_id") != section["id"].get<int>())
                return QStringLiteral("حقل غير معروف: %1").arg(field["id"].get<int>());
            fieldIds.append(field["id"].get<int>());
        }
    }
    // Fields know their section but not their template, so the template's section ids are
    // collected while the sections are still there.
    QList<int> oldSections;
    for (const Json& section : root["sections"]) {
        if (section.is_object() && idOf(section, "template_id") == templateId)
            oldSections.append(idOf(section));
    }
    // Also clears fields left out of a section that itself stays. If a section has fields 4, 5 and
    // 6 saved and the body names 4 and 6, field 5 goes.
    eraseWhere(root["fields"], [&](const Json& field) {
        return oldSections.contains(idOf(field, "section_id")) && !fieldIds.contains(idOf(field));
    });
    eraseWhere(root["sections"], [&](const Json& section) {
        return idOf(section, "template_id") == templateId && !sectionIds.contains(idOf(section));
    });
    for (const Json& section : sections) {
        int sectionId = 0;
        // The row is built anew and replaces the saved one whole, so a section key not listed here
        // is lost at the next update.
        Json row = {{"template_id", templateId},
                    {"name_en", section["name_en"]},
                    {"order_index", section["order_index"]},
                    {"assigned_teacher_id", section["assigned_teacher_id"]}};
        if (section.contains("id")) {
            // The checking pass found this row and the erasing spared it, so rowWithId is
            // dereferenced below without comparing it to the end.
            sectionId = section["id"].get<int>();
            row["id"] = sectionId;
            *rowWithId(root["sections"], sectionId) = row;
        } else {
            // Each new row is stored before the next id is asked for, because nextRowId is given
            // only the list to work from.
            sectionId = intValue(nextRowId(root["sections"]));
            row["id"] = sectionId;
            root["sections"].push_back(row);
        }
        for (const Json& field : section["fields"]) {
            // sectionId is by now either the section's saved id or the one just assigned, so the
            // fields of a new section are tied to it properly.
            Json saved = {{"section_id", sectionId}};
            for (const char* key : {"field_key", "label_en", "field_type", "options", "order_index", "is_required"})
                saved[key] = field[key];
            if (field.contains("id")) {
                saved["id"] = field["id"];
                *rowWithId(root["fields"], field["id"].get<int>()) = saved;
            } else {
                saved["id"] = intValue(nextRowId(root["fields"]));
                root["fields"].push_back(saved);
            }
        }
    }
    return QString();
}

// Works through the body in steps that can refuse, first its form and then its values, and touches
// the document only after the last of them. A refused request therefore adds nothing.
Response createTemplate(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<Json> body = bodyOf(request, &refusal);
    if (!body)
        return refusal;
    if (const QString problem = templateProblem(*body, true); !problem.isEmpty())
        return refuse(problem, 422);
    // A new template has no saved sections or fields, so an id in its body could only name another
    // template's row.
    for (const Json& section : (*body)["sections"]) {
        bool carriesId = section.contains("id");
        for (const Json& field : section["fields"])
            carriesId = carriesId || field.contains("id");
        if (carriesId)
            return refuse(QStringLiteral("قالب جديد لا يحمل معرفات أقسام أو حقول"), 422);
    }
    Json& root = doc(data);
    const int id = intValue(nextRowId(root["templates"]));
    // The null entries hold places for what setTemplateValues copies from the body. A key the body
    // leaves out, such as the deadline, stays null.
    Json row = {{"id", id},
                {"name_en", nullptr},
                {"description", nullptr},
                {"template_type", nullptr},
                {"class_id", (*body)["class_id"]},
                {"visibility", body->value("visibility", Json("teacher"))},
                {"created_by", (*body)["created_by"]},
                {"deadline", nullptr},
                {"week_start_date", nullptr},
                {"completion_status", "incomplete"},
                {"created_at", toStd(nowText())}};
    setTemplateValues(row, *body);
    // push_back stores a copy, so the row has to be complete here. Later changes to the local row
    // would not reach the document.
    root["templates"].push_back(row);
    // The result needs no look: saveSections refuses only unknown ids, and bodies that carry ids
    // were turned away above.
    saveSections(root, id, (*body)["sections"]);
    return ok(QStringLiteral("تم إنشاء القالب"), {{"template_id", id}});
}

// A write on one template: its JSON body and the row its "template_id" names.
struct TemplateWrite {
    Json body;
    // Points at the stored template, not at a copy. It holds as long as no template is added or
    // removed.
    Json* row = nullptr;
    int id = 0;
};

// The write request reads, or none with refusal set (415 or 400 for the
// body, 404 when no template has the id).
std::optional<TemplateWrite> templateWrite(SampleData& data, const RecordedRequest& request, Response* refusal)
{
    std::optional<Json> body = bodyOf(request, refusal);
    if (!body)
        return std::nullopt;
    // value() returns a copy that lives as long as this reference, so id does not depend on body,
    // which is moved away in the last line.
    const Json& id = body->value("template_id", Json(nullptr));
    // An id sent as text is not converted; it counts as not found and is answered with 404.
    Json* row = id.is_number_integer() ? templateById(doc(data), id.get<int>()) : nullptr;
    if (!row) {
        *refusal = refuse(QStringLiteral("القالب غير موجود"), 404);
        return std::nullopt;
    }
    const int templateId = id.get<int>();
    return TemplateWrite{std::move(*body), row, templateId};
}

// Replaces the template's values, sections and fields in one request. Plans already saved for the
// template are left as they are.
Response updateTemplate(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<TemplateWrite> write = templateWrite(data, request, &refusal);
    if (!write)
        return refusal;
    if (const QString problem = templateProblem(write->body, false); !problem.isEmpty())
        return refuse(problem, 422);
    // This comes before the template's own values are written because it is the last step that can
    // refuse. In the other order a refused update would leave a changed name behind. It changes
    // sections and fields only, so the row pointer still holds.
    if (const QString problem = saveSections(doc(data), write->id, write->body["sections"]); !problem.isEmpty())
        return refuse(problem, 422);
    // The class and the visibility stay as created.
    setTemplateValues(*write->row, write->body);
    return ok(QStringLiteral("تم تحديث القالب"), {{"template_id", write->id}});
}

// Switches a template either way between the two states, and only this write changes the state of
// an existing template. Sections and plans stay untouched.
Response updateStatus(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<TemplateWrite> write = templateWrite(data, request, &refusal);
    if (!write)
        return refusal;
    const Json& status = write->body.value("completion_status", Json(nullptr));
    // The text is read only after is_string, since get<std::string>() throws on another type.
    if (!status.is_string() || (status.get<std::string>() != "completed" && status.get<std::string>() != "incomplete"))
        return refuse(QStringLiteral("حالة القالب غير معروفة"), 422);
    (*write->row)["completion_status"] = status;
    (*write->row)["updated_at"] = toStd(nowText());
    return ok(status.get<std::string>() == "completed" ? QStringLiteral("تم إغلاق القالب") : QStringLiteral("تمت إعادة فتح القالب"));
}

// Removes the template together with everything that refers to it: its sections, their fields and
// its plans with the values stored in them.
Response deleteTemplate(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<TemplateWrite> write = templateWrite(data, request, &refusal);
    if (!write)
        return refusal;
    Json& root = doc(data);
    const int templateId = write->id;
    // The section ids have to be gathered before the sections are erased, as they are the fields'
    // only link to the template.
    QList<int> sections;
    for (const Json& section : root["sections"]) {
        if (section.is_object() && idOf(section, "template_id") == templateId)
            sections.append(idOf(section));
    }
    eraseWhere(root["fields"], [&](const Json& field) { return sections.contains(idOf(field, "section_id")); });
    eraseWhere(root["sections"], [&](const Json& section) { return idOf(section, "template_id") == templateId; });
    eraseWhere(root["plans"], [&](const Json& plan) { return idOf(plan, "template_id") == templateId; });
    // Erasing here makes the row pointer in write stale, so nothing may use it after this line.
    eraseWhere(root["templates"], [&](const Json& row) { return idOf(row) == templateId; });
    return ok(QStringLiteral("تم حذف القالب"));
}

// The templates a teacher sees: those he created and those with a section
// for him or for any teacher.
Response availableTemplates(SampleData& data, const RecordedRequest& request)
{
    // The season code must be given but does not filter the rows. The word "null" is refused like
    // an empty value.
    const QString code = request.queryValue(QStringLiteral("code"));
    if (code.isEmpty() || code == QLatin1String("null"))
        return refuse(QStringLiteral("رمز الموسم مطلوب"));
    const QString teacher = request.queryValue(QStringLiteral("teacher_id"));
    if (teacher.isEmpty() || teacher == QLatin1String("null"))
        return refuse(QStringLiteral("المعلم مطلوب"));
    Json& root = doc(data);
    Json rows = Json::array();
    // Walked backwards like the administrators' list, so the template appended last is answered
    // first.
    const Json& templates = root["templates"];
    for (auto it = templates.rbegin(); it != templates.rend(); ++it) {
        if (!it->is_object())
            continue;
        const int id = idOf(*it);
        bool visible = field(*it, "created_by") == teacher;
        for (const Json* section : childrenOf(root["sections"], "template_id", id)) {
            const int assigned = idOf(*section, "assigned_teacher_id");
            // Assigned ids are numbers and the query's teacher is text, so they meet as text: 12
            // matches "12". One suitable section is enough.
            visible = visible || assigned == 0 || QString::number(assigned) == teacher;
        }
        if (!visible)
            continue;
        rows.push_back({{"template_id", id},
                        {"name_en", it->value("name_en", Json(""))},
                        {"description", it->value("description", Json(nullptr))},
                        {"stats", {{"total", plansCount(root, id)}}},
                        {"template_type", it->value("template_type", Json("rating_report"))},
                        {"deadline", it->value("deadline", Json(nullptr))},
                        {"week_start_date", it->value("week_start_date", Json(nullptr))},
                        {"created_at", it->value("created_at", Json(nullptr))}});
    }
    return json({{"success", true}, {"templates", rows}});
}

} // namespace ridedidi_route

// The teachers' side: the templates made available to a teacher, one
// template with the sections he may fill, a plan by id or by template (and
// student), and the save of one section's values. A plan stores one value per
// field ({"field_id", "section_id", "teacher_id", "value_json" or
// "value_text", "updated_at"}), so teachers of a shared plan fill their own
// sections of the same row.
namespace ridedidi_plan_route {

using namespace ridedidi_route;

// The one rule for who fills a section: 0 opens it to any teacher, any other id only to that
// teacher. The lists, the "can_fill" mark and the check before a save all use it, so a change here
// reaches all three.
bool mayFill(const Json& section, const QString& teacher)
{
    const int assigned = idOf(section, "assigned_teacher_id");
    return assigned == 0 || QString::number(assigned) == teacher;
}

// The creator sees a template even when all its sections are assigned to others. A template
// without sections is visible to its creator alone.
bool visibleTo(const Json& root, const Json& row, const QString& teacher)
{
    if (field(row, "created_by") == teacher)
        return true;
    for (const Json* section : childrenOf(root["sections"], "template_id", idOf(row))) {
        if (mayFill(*section, teacher))
            return true;
    }
    return false;
}

// Lists what a teacher may work on, narrowed by status and, if asked, by class. The visibility
// test is shared with no other list; it runs first, and the two filters then drop rows from what
// is left.
Response availableForTeacher(SampleData& data, const RecordedRequest& request)
{
    const QString teacher = request.queryValue(QStringLiteral("teacher_id"));
    if (teacher.isEmpty() || teacher == QLatin1String("null"))
        return refuse(QStringLiteral("المعلم مطلوب"));
    const QString status = request.queryValue(QStringLiteral("completion_status"));
    if (status != QLatin1String("all") && status != QLatin1String("incomplete") && status != QLatin1String("completed"))
        return refuse(QStringLiteral("حالة القالب غير معروفة"));
    // queryId gives nothing both for an absent class and for one that is not a number. hasQuery
    // tells them apart: absent means all classes, unreadable is refused.
    const bool byClass = request.hasQuery(QStringLiteral("class_id"));
    const std::optional<int> classId = queryId(request, QStringLiteral("class_id"));
    if (byClass && !classId)
        return refuse(QStringLiteral("الصف غير صالح"));
    Json& root = doc(data);
    Json rows = Json::array();
    const Json& templates = root["templates"];
    // Newest first.
    for (auto it = templates.rbegin(); it != templates.rend(); ++it) {
        if (!it->is_object() || !visibleTo(root, *it, teacher))
            continue;
        // A template stored without a status counts as incomplete here.
        if (status != QLatin1String("all") && field(*it, "completion_status", QStringLiteral("incomplete")) != status)
            continue;
        if (classId && idOf(*it, "class_id") != *classId)
            continue;
        const int id = idOf(*it);
        rows.push_back({{"template_id", id},
                        {"name_en", it->value("name_en", Json(""))},
                        {"description", it->value("description", Json(nullptr))},
                        {"stats", {{"total", plansCount(root, id)}}},
                        {"template_type", it->value("template_type", Json("rating_report"))},
                        {"deadline", it->value("deadline", Json(nullptr))},
                        {"week_start_date", it->value("week_start_date", Json(nullptr))},
                        {"created_at", it->value("created_at", Json(nullptr))}});
    }
    return json({{"success", true}, {"templates", rows}});
}

// Builds a field as the fill-in form gets it. The rows are answered in order already, so
// "order_index" is left out here, whereas the edit form receives it.
Json fieldRow(const Json& saved)
{
    return {{"id", idOf(saved)},
            {"field_key", saved.value("field_key", Json(""))},
            {"label_en", saved.value("label_en", Json(""))},
            {"field_type", saved.value("field_type", Json("text"))},
            {"options", saved.value("options", Json(nullptr))},
            {"is_required", saved.value("is_required", Json(false)).is_boolean() && saved["is_required"].get<bool>()}};
}

// Answers all sections of the template, not only those the teacher may fill. The teacher's id
// decides just the "can_fill" mark of each.
Response templateForTeacher(SampleData& data, const RecordedRequest& request)
{
    const std::optional<int> id = queryId(request, QStringLiteral("template_id"));
    const QString teacher = request.queryValue(QStringLiteral("teacher_id"));
    Json& root = doc(data);
    const Json* found = id ? templateById(root, *id) : nullptr;
    if (!found)
        return refuse(QStringLiteral("القالب غير موجود"), 404);
    Json sections = Json::array();
    for (const Json* section : childrenOf(root["sections"], "template_id", *id)) {
        Json fields = Json::array();
        for (const Json* saved : childrenOf(root["fields"], "section_id", idOf(*section)))
            fields.push_back(fieldRow(*saved));
        const int assigned = idOf(*section, "assigned_teacher_id");
        const QString name = staffName(data, assigned);
        sections.push_back({{"id", idOf(*section)},
                            {"name_en", section->value("name_en", Json(""))},
                            {"subject_id", nullptr},
                            {"assigned_teacher_id", assigned},
                            {"assigned_teacher_name", assigned != 0 && !name.isEmpty() ? Json(toStd(name)) : Json(nullptr)},
                            {"can_fill", mayFill(*section, teacher)},
                            {"fields", fields}});
    }
    // The template stands for its own single version: "version_id" repeats its id and
    // "version_number" is fixed at 1. The code is made from the id as well, so template 7 gets
    // "TPL-7".
    const Json head = {{"id", *id},
                       {"code", toStd(QStringLiteral("TPL-%1").arg(*id))},
                       {"name_en", found->value("name_en", Json(""))},
                       {"template_type", found->value("template_type", Json("rating_report"))},
                       {"version_id", *id},
                       {"version_number", 1},
                       {"class_id", found->value("class_id", Json(nullptr))},
                       {"deadline", found->value("deadline", Json(nullptr))},
                       {"week_start_date", found->value("week_start_date", Json(nullptr))}};
    return json({{"success", true}, {"template", head}, {"sections", sections}});
}

// The pointer leads into the stored plans. It must be fetched again after a plan is added or
// removed.
Json* planById(Json& root, int id)
{
    for (Json& plan : root["plans"]) {
        if (plan.is_object() && idOf(plan) == id)
            return &plan;
    }
    return nullptr;
}

// The plan of a template for a student, or its shared plan when student is none.
Json* planFor(Json& root, int templateId, std::optional<int> student)
{
    for (Json& plan : root["plans"]) {
        if (!plan.is_object() || idOf(plan, "template_id") != templateId)
            continue;
        const Json& saved = plan.value("student_id", Json(nullptr));
        // A plan without "student_id" reads as null and is thereby the shared one. A request for a
        // student does not fall back to the shared plan, nor the other way round; the first plan
        // that fits is taken.
        if (student ? !saved.is_null() && idOf(plan, "student_id") == *student : saved.is_null())
            return &plan;
    }
    return nullptr;
}

// Gives null for no student and also for an id the student list lacks, while the dashboard's
// studentOf makes up a label in the second case.
Json studentName(const SampleData& data, const Json& student)
{
    if (student.is_null())
        return nullptr;
    // The id goes through text, so a student stored as the number 15 in a plan finds the row whose
    // "stud_id" is "15".
    const QString id = textOf(student);
    for (const Json& row : data.value("admin_students")) {
        if (row.is_object() && field(row, "stud_id") == id)
            return toStd(field(row, "stud_name", QString()));
    }
    return nullptr;
}

// Reduces the stored entries to the field's id and its value. Section, teacher and time of each
// entry stay in the store.
Json planValues(const Json& plan)
{
    Json values = Json::array();
    for (const Json& value : plan.value("values", Json::array())) {
        if (!value.is_object())
            continue;
        Json row = {{"field_id", idOf(value, "field_id")}};
        // One of the two keys goes out per entry, with "value_json" taking precedence, so the
        // client can tell structured values from plain text.
        if (value.contains("value_json"))
            row["value_json"] = value["value_json"];
        else
            row["value_text"] = value.value("value_text", Json(nullptr));
        values.push_back(row);
    }
    return values;
}

// Having no plan yet is not an error: the answer has the same keys with a null "plan_id" and no
// values. The student argument serves only that case, since an existing plan names its own
// student.
Response planAnswer(const SampleData& data, const Json* plan, const Json& student)
{
    if (!plan) {
        return json({{"success", true},
                     {"plan_id", nullptr},
                     {"student_id", student},
                     {"stud_name", studentName(data, student)},
                     {"period_label", nullptr},
                     {"values", Json::array()}});
    }
    const Json& saved = plan->value("student_id", Json(nullptr));
    return json({{"success", true},
                 {"plan_id", idOf(*plan)},
                 {"student_id", saved.is_null() ? Json(nullptr) : Json(idOf(*plan, "student_id"))},
                 {"stud_name", studentName(data, saved)},
                 {"period_label", plan->value("period_label", Json(nullptr))},
                 {"values", planValues(*plan)}});
}

// Finds a plan either by its own id or by template and student. "plan_id" is looked at first, and
// when it is present the other keys are ignored.
Response getPlan(SampleData& data, const RecordedRequest& request)
{
    Json& root = doc(data);
    if (request.hasQuery(QStringLiteral("plan_id"))) {
        const std::optional<int> id = queryId(request, QStringLiteral("plan_id"));
        const Json* plan = id ? planById(root, *id) : nullptr;
        if (!plan)
            return refuse(QStringLiteral("الخطة غير موجودة"), 404);
        // The student is passed as null because planAnswer reads it from the plan found here.
        return planAnswer(data, plan, nullptr);
    }
    const std::optional<int> templateId = queryId(request, QStringLiteral("template_id"));
    if (!templateId || !templateById(root, *templateId))
        return refuse(QStringLiteral("القالب غير موجود"), 404);
    std::optional<int> student;
    if (request.hasQuery(QStringLiteral("student_id"))) {
        student = queryId(request, QStringLiteral("student_id"));
        // An unreadable student must not pass as none, because none selects the shared plan of the
        // template.
        if (!student)
            return refuse(QStringLiteral("الطالب غير صالح"));
    }
    return planAnswer(data, planFor(root, *templateId, student), student ? Json(*student) : Json(nullptr));
}

// Decides whether a stored value holds anything, as completeness needs it. Numbers and booleans
// count as something, also 0 and false.
bool blank(const Json& value)
{
    if (value.is_null())
        return true;
    if (value.is_string())
        return fromStd(value.get<std::string>()).trimmed().isEmpty();
    // Only the length of a list matters: [""] is not blank.
    if (value.is_array())
        return value.empty();
    // An object is blank when all its members are, however deep they are nested: {"a": "", "b":
    // null} is blank, and so is {}.
    if (value.is_object())
        return std::all_of(value.begin(), value.end(), [](const Json& inner) { return blank(inner); });
    return false;
}

// Points into the plan, so the result holds only while the plan's values are unchanged. Null means
// that nothing is stored for the field, whereas a stored null gives a pointer to a JSON null.
const Json* storedValue(const Json& plan, int fieldId)
{
    if (!plan.contains("values") || !plan["values"].is_array())
        return nullptr;
    for (const Json& value : plan["values"]) {
        if (!value.is_object() || idOf(value, "field_id") != fieldId)
            continue;
        if (value.contains("value_json"))
            return &value["value_json"];
        return value.contains("value_text") ? &value["value_text"] : nullptr;
    }
    return nullptr;
}

// A section is filled when one of its fields holds something and none of its
// required fields is blank; a plan is complete when every section is.
bool sectionFilled(const Json& root, const Json& plan, int sectionId)
{
    bool any = false;
    for (const Json* saved : childrenOf(root["fields"], "section_id", sectionId)) {
        const Json* value = storedValue(plan, idOf(*saved));
        // With a required field filled and an optional one blank the section is filled; with two
        // optional fields, both blank, it is not.
        const bool filled = value && !blank(*value);
        any = any || filled;
        // Only a JSON true makes a field required. A stored 1 or "true" does not compare equal to
        // it.
        if (!filled && saved->value("is_required", Json(false)) == Json(true))
            return false;
    }
    // A section without fields ends here with false, so a template that has one cannot get a
    // complete plan.
    return any;
}

bool planComplete(const Json& root, const Json& plan)
{
    const QList<const Json*> sections = childrenOf(root["sections"], "template_id", idOf(plan, "template_id"));
    // all_of holds for an empty list, so the test for sections is needed to keep a template
    // without any from counting as complete.
    return !sections.isEmpty() && std::all_of(sections.begin(), sections.end(), [&](const Json* section) {
        return sectionFilled(root, plan, idOf(*section));
    });
}

// Why a save body cannot be taken; empty when it can.
QString saveProblem(Json& root, const Json& body, const Json*& section)
{
    // Absent keys read as null here. Of these seven values the plan, the student and the period
    // may be null; the others are refused further down.
    const Json& planId = body.value("plan_id", Json(nullptr));
    const Json& templateId = body.value("template_id", Json(nullptr));
    const Json& sectionId = body.value("section_id", Json(nullptr));
    const Json& teacher = body.value("teacher_id", Json(nullptr));
    const Json& student = body.value("student_id", Json(nullptr));
    const Json& period = body.value("period_label", Json(nullptr));
    const Json& values = body.value("values", Json(nullptr));
    if (!planId.is_null() && !planId.is_number_integer())
        return QStringLiteral("plan_id غير صالح");
    // The type is tested first, as get<int>() throws on text. The later tests and savePlan then
    // rely on the template's existence.
    if (!templateId.is_number_integer() || !templateById(root, templateId.get<int>()))
        return QStringLiteral("القالب غير موجود");
    // The teacher travels as text, unlike the other ids, and the word "null" is refused like an
    // empty one.
    if (!teacher.is_string() || teacher.get<std::string>().empty() || teacher.get<std::string>() == "null")
        return QStringLiteral("teacher_id غير صالح");
    if (!student.is_null() && !student.is_number_integer())
        return QStringLiteral("student_id غير صالح");
    if (!period.is_null() && !period.is_string())
        return QStringLiteral("period_label غير صالح");
    // This is the second result of the function: once it returns an empty text, section points at
    // the stored row. savePlan only adds to the plans, so the pointer still holds while the values
    // are written.
    section = nullptr;
    for (const Json& row : root["sections"]) {
        // Both ids have to fit, so a section of another template is answered as not found.
        if (sectionId.is_number_integer() && row.is_object() && idOf(row) == sectionId.get<int>()
            && idOf(row, "template_id") == templateId.get<int>())
            section = &row;
    }
    if (!section)
        return QStringLiteral("القسم غير موجود");
    if (!mayFill(*section, fromStd(teacher.get<std::string>())))
        return QStringLiteral("لا يمكنك تعبئة هذا القسم");
    if (!values.is_array())
        return QStringLiteral("values غير صالحة");
    const QList<const Json*> fields = childrenOf(root["fields"], "section_id", idOf(*section));
    // An empty list of values passes; such a save can still create the plan or set its period.
    for (const Json& value : values) {
        if (!value.is_object() || !value.value("field_id", Json(nullptr)).is_number_integer())
            return QStringLiteral("قيمة غير صالحة");
        const int fieldId = value["field_id"].get<int>();
        // Fields are looked up among those of this section only, so one save cannot write into
        // another teacher's section.
        if (std::none_of(fields.begin(), fields.end(), [fieldId](const Json* f) { return idOf(*f) == fieldId; }))
            return QStringLiteral("الحقل %1 ليس من هذا القسم").arg(fieldId);
        const bool asJson = value.contains("value_json");
        const bool asText = value.contains("value_text");
        // asJson == asText is true when both keys or neither is there. The size of 2 then leaves
        // room for "field_id" and the one value key, so {"field_id": 4, "value_text": "x"} passes
        // and any further key is refused.
        if (asJson == asText || value.size() != 2 || (asText && !value["value_text"].is_null() && !value["value_text"].is_string()))
            return QStringLiteral("قيمة الحقل %1 غير صالحة").arg(fieldId);
    }
    return QString();
}

// Saves one section: the body is checked, the plan found or added, its entries for the sent fields
// replaced, and completeness computed over the whole plan. Entries of other fields are kept, which
// is how several teachers fill one plan.
Response savePlan(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<Json> body = bodyOf(request, &refusal);
    if (!body)
        return refusal;
    Json& root = doc(data);
    const Json* section = nullptr;
    if (const QString problem = saveProblem(root, *body, section); !problem.isEmpty())
        return refuse(problem, 422);
    const int templateId = (*body)["template_id"].get<int>();
    const Json& student = (*body)["student_id"];
    // Not null, because saveProblem has already found this template in the same document.
    const Json* templateRow = templateById(root, templateId);
    // A rating report is always about one student. The other types may be saved without one and
    // then share a single plan.
    if (field(*templateRow, "template_type") == QLatin1String("rating_report") && student.is_null())
        return refuse(QStringLiteral("اختر الطالب أولاً"), 422);
    Json* plan = nullptr;
    if ((*body)["plan_id"].is_number_integer()) {
        plan = planById(root, (*body)["plan_id"].get<int>());
        // A plan of another template is treated as unknown, so its values cannot be mixed with
        // fields that are not its own.
        if (!plan || idOf(*plan, "template_id") != templateId)
            return refuse(QStringLiteral("الخطة غير موجودة"), 404);
    } else {
        // One plan per template and student (one shared plan without a
        // student): a second teacher's first save joins the existing one.
        plan = planFor(root, templateId, student.is_null() ? std::nullopt : std::optional<int>(student.get<int>()));
    }
    if (!plan) {
        // "teacher_id" records who began the plan and is stored as a number here. The entries of
        // "values" keep the sender's id as text, as it arrived.
        root["plans"].push_back({{"id", intValue(nextRowId(root["plans"]))},
                                 {"template_id", templateId},
                                 {"teacher_id", intValue(fromStd((*body)["teacher_id"].get<std::string>()))},
                                 {"student_id", student},
                                 {"period_label", nullptr},
                                 {"values", Json::array()}});
        // Taken after push_back, which may move the whole array; the new plan is the last row.
        plan = &root["plans"].back();
    }
    // A null period leaves the saved one in place, so it cannot be cleared by a later save.
    if (!(*body)["period_label"].is_null())
        (*plan)["period_label"] = (*body)["period_label"];
    if (!(*plan)["values"].is_array())
        (*plan)["values"] = Json::array();
    // Read once, so that all values of this save and the plan itself carry the same stamp.
    const QString now = nowText();
    for (const Json& value : (*body)["values"]) {
        const int fieldId = value["field_id"].get<int>();
        // Section and teacher are stored with each value, because the plan's own teacher is only
        // the one who began it. The dashboard credits activity by this entry.
        Json stored = {{"field_id", fieldId},
                       {"section_id", idOf(*section)},
                       {"teacher_id", (*body)["teacher_id"]}};
        if (value.contains("value_json"))
            stored["value_json"] = value["value_json"];
        else
            stored["value_text"] = value["value_text"];
        stored["updated_at"] = toStd(now);
        Json& list = (*plan)["values"];
        // A field has at most one entry per plan: saving field 4 a second time overwrites its
        // value, teacher and stamp instead of adding a row.
        const auto old = std::find_if(list.begin(), list.end(), [fieldId](const Json& row) {
            return row.is_object() && idOf(row, "field_id") == fieldId;
        });
        if (old != list.end())
            *old = stored;
        else
            list.push_back(stored);
    }
    (*plan)["updated_at"] = toStd(now);
    // Computed after the new values are in the plan, since this save may be the one that fills the
    // last section.
    const bool complete = planComplete(root, *plan);
    return json({{"success", true},
                 {"plan_id", idOf(*plan)},
                 {"complete", complete},
                 {"message", toStd(complete ? QStringLiteral("تم حفظ الخطة وإرسالها للمراجعة")
                                            : QStringLiteral("تم حفظ القسم، وبقيت أقسام لم تعبأ بعد"))}});
}

} // namespace ridedidi_plan_route

// The progress dashboard: counters of the templates, their plans and
// values, the staff's activity and the fields filled per day, computed
// afresh for the period from "date_from" (all time without it) with
// "trend_days" days of trend ending today.
namespace ridedidi_dashboard_route {

using namespace ridedidi_route;

const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Gives an invalid time when the stamp is missing or does not read. Callers that filter by period
// have to allow for that.
QDateTime stampOf(const Json& row)
{
    return QDateTime::fromString(field(row, "updated_at", QString()), kStamp);
}

// The stored values of a plan, by reference: the recent lists keep pointers
// to them.
const Json& valuesOf(const Json& plan)
{
    // A static empty array gives the function something lasting to refer to when the plan has no
    // list; a reference to a local one would dangle.
    static const Json none = Json::array();
    const auto found = plan.find("values");
    return found != plan.end() && found->is_array() ? *found : none;
}

// Counts values for the dashboard, by a looser rule than blank(): an object or list counts as soon
// as it has an element, so {"a": ""} is filled here and blank there.
bool isFilled(const Json& value)
{
    // A "value_json" that is null does not decide the matter; the text is then looked at instead.
    if (value.contains("value_json") && !value["value_json"].is_null()) {
        const Json& stored = value["value_json"];
        if (stored.is_object() || stored.is_array())
            return !stored.empty();
        return !textOf(stored).trimmed().isEmpty();
    }
    const Json& text = value.value("value_text", Json(nullptr));
    return !text.is_null() && !textOf(text).trimmed().isEmpty();
}

// Rounds to one decimal: 1 of 3 gives 333.33, rounded to 333, hence 33.3. A whole of 0 answers 0
// instead of dividing by it.
double roundedPercent(int part, int whole)
{
    return whole > 0 ? std::round(part * 1000.0 / whole) / 10.0 : 0.0;
}

// For people who have values but no staff row, so that the dashboard shows a label with the id
// instead of an empty name.
QString nameOrId(const SampleData& data, int id)
{
    const QString name = staffName(data, id);
    return name.isEmpty() ? QStringLiteral("معلم #") + QString::number(id) : name;
}

// Empty only when the plan has no student or the student's row has an empty name. An unknown id
// gets a label, and the dashboard uses the empty text to leave a shared plan out of the notes.
QString studentOf(const SampleData& data, const Json& plan)
{
    const Json& student = plan.value("student_id", Json(nullptr));
    if (student.is_null())
        return QString();
    for (const Json& row : data.value("admin_students")) {
        if (row.is_object() && field(row, "stud_id") == textOf(student))
            return field(row, "stud_name", QString());
    }
    return QStringLiteral("طالب #") + textOf(student);
}

// A class that is not in the list is still shown, under a label made from its id.
QString classNameOf(const SampleData& data, const QString& classId)
{
    for (const Json& row : data.value("admin_classes")) {
        if (row.is_object() && field(row, "id") == classId)
            return field(row, "title", QString());
    }
    return QStringLiteral("صف ") + classId;
}

// The read-only lookup for the recent lists. Null is an expected result there, as a value can
// outlast the field it was saved for.
const Json* rowById(const Json& list, int id)
{
    for (const Json& row : list) {
        if (row.is_object() && idOf(row) == id)
            return &row;
    }
    return nullptr;
}

// What one member of staff did in the period, gathered value by value in the dashboard's loop over
// the entries.
struct Activity {
    QString name;
    int fields = 0;
    // A set, so ten fields filled in one plan count as one plan touched.
    QSet<int> plans;
    // Stays invalid for someone without any filled value, which is answered as a null date.
    QDateTime last;
};

// Runs in stages over one document: the plans of the period, then each template with its fill
// counts, then all filled values for notes and activity, and last the staff ranking and the trend.
// It keeps pointers into the document all the way, so nothing in here may add or remove rows.
Response dashboard(SampleData& data, const RecordedRequest& request)
{
    std::optional<QDate> from;
    if (request.hasQuery(QStringLiteral("date_from"))) {
        const QDate date = QDate::fromString(request.queryValue(QStringLiteral("date_from")), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return refuse(QStringLiteral("date_from غير صالح"));
        from = date;
    }
    const std::optional<int> trendDays = queryId(request, QStringLiteral("trend_days"));
    // The number of days has no default; a missing one is refused like one outside 1 to 366.
    if (!trendDays || *trendDays < 1 || *trendDays > 366)
        return refuse(QStringLiteral("trend_days غير صالح"));

    Json& root = doc(data);
    // One reading of the clock serves the deadlines, the trend and "generated_at", so they agree
    // even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Without a start date everything counts, also rows whose stamp does not read. With one, such
    // rows drop out, and the start day itself is included.
    const auto inPeriod = [&](const QDateTime& when) { return !from || (when.isValid() && when.date() >= *from); };

    // Plans are chosen by their own stamp, which savePlan renews at each save. A plan touched
    // within the period is in with all its values, older ones too.
    QList<const Json*> plans;
    for (const Json& plan : root["plans"]) {
        if (plan.is_object() && inPeriod(stampOf(plan)))
            plans.append(&plan);
    }

    // Templates and sections are counted whatever the period; the numbers built on plans follow
    // "date_from".
    int templatesTotal = 0, completed = 0, incomplete = 0, overdueCount = 0, dueSoon = 0, withoutPlans = 0;
    int sectionsTotal = 0, sectionsAssigned = 0, sectionsAny = 0;
    int expectedAll = 0, filledAll = 0, requiredMissing = 0, sectionsPending = 0, sectionsFilled = 0;
    Json byType = {{"rating_report", 0}, {"buzz_flat", 0}, {"buzz_grouped", 0}};
    Json templates = Json::array();
    Json overdue = Json::array();
    struct ClassCount {
        int templates = 0;
        int plans = 0;
        QSet<QString> students;
    };
    QMap<QString, ClassCount> classes;
    // The map sorts by class id. This list remembers the order in which the classes first appear
    // among the templates, and the answer follows it.
    QStringList classOrder;
    QSet<QString> studentsWithReports;

    for (const Json& row : root["templates"]) {
        if (!row.is_object())
            continue;
        const int id = idOf(row);
        ++templatesTotal;
        const QString type = field(row, "template_type", QStringLiteral("rating_report"));
        // A type outside the three known names adds to the total but to none of the counters by
        // type.
        if (byType.contains(toStd(type)))
            byType[toStd(type)] = byType[toStd(type)].get<int>() + 1;
        const bool isCompleted = field(row, "completion_status") == QLatin1String("completed");
        const QDateTime deadline = QDateTime::fromString(field(row, "deadline", QString()), kStamp);
        // A completed template is neither overdue nor due soon. At noon on 10 January a deadline
        // on the 9th is overdue, one at noon on the 17th is still due soon, and one on the 18th is
        // neither.
        const bool isOverdue = !isCompleted && deadline.isValid() && deadline < now;
        (isCompleted ? completed : incomplete) += 1;
        overdueCount += isOverdue ? 1 : 0;
        dueSoon += !isCompleted && deadline.isValid() && deadline >= now && deadline <= now.addDays(7) ? 1 : 0;

        QList<const Json*> sections = childrenOf(root["sections"], "template_id", id);
        QList<const Json*> fields;
        for (const Json* section : sections) {
            // The conditional in the next statement yields one of the two counters itself, and
            // that one is raised. Their sum therefore equals this total.
            ++sectionsTotal;
            (idOf(*section, "assigned_teacher_id") == 0 ? sectionsAny : sectionsAssigned) += 1;
            fields.append(childrenOf(root["fields"], "section_id", idOf(*section)));
        }
        QList<const Json*> own;
        for (const Json* plan : plans) {
            if (idOf(*plan, "template_id") == id)
                own.append(plan);
        }
        // Asks for plans of any age rather than for own, so a template whose plans all lie before
        // the period is not reported as having none.
        if (plansCount(root, id) == 0)
            ++withoutPlans;

        int filled = 0;
        QSet<QString> teachers;
        for (const Json* plan : own) {
            // A set of field ids per plan, so a field counts once even if several entries name it.
            QSet<int> filledFields;
            for (const Json& value : valuesOf(*plan)) {
                if (value.is_object() && isFilled(value)) {
                    filledFields.insert(idOf(value, "field_id"));
                    teachers.insert(field(value, "teacher_id"));
                }
            }
            // Counting runs over the fields the template has now. Values left over from removed
            // fields are thereby ignored, and filled cannot exceed the expected number.
            for (const Json* fieldRow : fields) {
                const bool done = filledFields.contains(idOf(*fieldRow));
                filled += done ? 1 : 0;
                requiredMissing += !done && fieldRow->value("is_required", Json(false)) == Json(true) ? 1 : 0;
            }
            for (const Json* section : sections) {
                // Here a section is whole when all its fields are filled, the optional ones too,
                // and also when it has none. That is stricter on optional fields than
                // sectionFilled.
                bool whole = true;
                for (const Json* fieldRow : childrenOf(root["fields"], "section_id", idOf(*section)))
                    whole = whole && filledFields.contains(idOf(*fieldRow));
                (whole ? sectionsFilled : sectionsPending) += 1;
            }
            const Json& student = plan->value("student_id", Json(nullptr));
            if (!student.is_null())
                studentsWithReports.insert(textOf(student));
        }
        // Without a plan in the period the loop above did not run, so the sections are added as
        // pending once.
        if (own.isEmpty())
            sectionsPending += int(sections.size());
        // Each plan is expected to fill every field: 4 fields and 3 plans give 12. With no plan
        // the fields count once, so an untouched template lowers the overall percentage instead of
        // vanishing from it.
        const int expected = int(fields.size()) * int(std::max<qsizetype>(own.size(), 1));
        expectedAll += expected;
        filledAll += filled;

        // The same row serves the list of templates and, for a late one, the overdue list. With 9
        // of 12 fields filled it says 3 empty and 75.0 percent.
        const Json progress = {{"template_id", id},
                               {"name_en", row.value("name_en", Json(""))},
                               {"template_type", toStd(type)},
                               {"completion_status", row.value("completion_status", Json("incomplete"))},
                               {"deadline", row.value("deadline", Json(nullptr))},
                               {"plans_count", own.size()},
                               {"fields_expected", expected},
                               {"fields_filled", filled},
                               {"fields_empty", expected - filled},
                               {"fill_percent", roundedPercent(filled, expected)},
                               {"teachers_count", teachers.size()}};
        templates.push_back(progress);
        if (isOverdue)
            overdue.push_back(progress);

        const QString classId = field(row, "class_id");
        // This has to be asked before classes[classId] below, which creates the entry.
        if (!classes.contains(classId))
            classOrder.append(classId);
        ClassCount& counts = classes[classId];
        ++counts.templates;
        counts.plans += int(own.size());
        for (const Json* plan : own) {
            // The set keeps a student once per class, even with plans from several of its
            // templates.
            if (!plan->value("student_id", Json(nullptr)).is_null())
                counts.students.insert(textOf((*plan)["student_id"]));
        }
    }

    // Every value filled in the period, newest first.
    struct Entry {
        const Json* value;
        const Json* plan;
        QDateTime when;
    };
    QList<Entry> entries;
    for (const Json* plan : plans) {
        for (const Json& value : valuesOf(*plan)) {
            // The value's own stamp must lie in the period as well, because a plan saved recently
            // may still hold older values.
            if (value.is_object() && isFilled(value) && inPeriod(stampOf(value)))
                entries.append({&value, plan, stampOf(value)});
        }
    }
    // savePlan gives all values of a save the same stamp; the stable sort keeps those in their
    // stored order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.when > b.when; });

    // Filled with the whole staff before any activity is counted, so people without a single value
    // appear with 0 and can be ranked.
    QMap<int, Activity> staff;
    for (const Json& row : data.value("admin_staff")) {
        if (row.is_object())
            staff[intValue(field(row, "id"))].name = field(row, "name", QString());
    }
    int notesCount = 0, notesLength = 0;
    QSet<QString> notedStudents, noteWriters;
    Json recentNotes = Json::array();
    Json recent = Json::array();
    QMap<QDate, int> perDay;
    for (const Entry& entry : entries) {
        const int teacher = intValue(field(*entry.value, "teacher_id"));
        // A teacher who is missing from the staff list gets an entry at this point. He then counts
        // in the staff total too.
        Activity& activity = staff[teacher];
        if (activity.name.isEmpty())
            activity.name = nameOrId(data, teacher);
        ++activity.fields;
        activity.plans.insert(idOf(*entry.plan));
        activity.last = std::max(activity.last, entry.when);
        perDay[entry.when.date()] += 1;

        // The field may have been removed since the value was saved. Field, section and template
        // are each allowed to be null, and their names are then answered as empty text.
        const Json* fieldRow = rowById(root["fields"], idOf(*entry.value, "field_id"));
        const Json* section = fieldRow ? rowById(root["sections"], idOf(*fieldRow, "section_id")) : nullptr;
        const Json* templateRow = rowById(root["templates"], idOf(*entry.plan, "template_id"));
        const QString student = studentOf(data, *entry.plan);
        const QString type = fieldRow ? field(*fieldRow, "field_type") : QString();
        // Only free text about a student is a note: the plan needs a student and the field has to
        // be of a text type.
        if (!student.isEmpty() && (type == QLatin1String("text") || type == QLatin1String("textarea"))) {
            const QString note = textOf(entry.value->value("value_text", Json(""))).trimmed();
            ++notesCount;
            notesLength += int(note.size());
            notedStudents.insert(student);
            noteWriters.insert(QString::number(teacher));
            // The entries come newest first, so the first five notes are the latest. Only this
            // list stops at five; the counters above go on.
            if (recentNotes.size() < 5)
                recentNotes.push_back({{"student_name", toStd(student)},
                                       {"snippet", toStd(note.left(80))},
                                       {"teacher_name", toStd(activity.name)},
                                       {"updated_at", toStd(entry.when.toString(kStamp))}});
        }
        if (recent.size() < 10)
            recent.push_back({{"teacher_name", toStd(activity.name)},
                              {"template_name", templateRow ? templateRow->value("name_en", Json("")) : Json("")},
                              {"section_name", section ? section->value("name_en", Json("")) : Json("")},
                              {"field_label", fieldRow ? fieldRow->value("label_en", Json("")) : Json("")},
                              {"student_name", toStd(student)},
                              {"updated_at", toStd(entry.when.toString(kStamp))}});
    }

    // The keys come in ascending order of id, which the stable sort below keeps among people with
    // the same number of fields.
    QList<int> staffIds = staff.keys();
    const auto staffRow = [&](int id) {
        const Activity& activity = staff[id];
        return Json{{"staff_id", id},
                    {"name", toStd(activity.name)},
                    {"fields_filled", activity.fields},
                    {"plans_touched", activity.plans.size()},
                    {"last_activity", activity.last.isValid() ? Json(toStd(activity.last.toString(kStamp))) : Json(nullptr)}};
    };
    std::stable_sort(staffIds.begin(), staffIds.end(),
                     [&](int a, int b) { return staff[a].fields > staff[b].fields; });
    Json top = Json::array();
    for (int index = 0; index < staffIds.size() && index < 10; ++index)
        top.push_back(staffRow(staffIds.at(index)));
    Json bottom = Json::array();
    // Walks the same ranking from its end, so the least active comes first. With 12 people, top
    // holds ranks 1 to 10 and bottom ranks 12 down to 3: the lists may overlap.
    for (int index = int(staffIds.size()) - 1; index >= 0 && bottom.size() < 10; --index)
        bottom.push_back(staffRow(staffIds.at(index)));
    int active = 0;
    for (const Activity& activity : std::as_const(staff))
        active += activity.fields > 0 ? 1 : 0;

    Json trend = Json::array();
    // Runs from the oldest day to today: 7 days go from back = 6 to 0. A day without entries gives
    // 0 through value(), and so does a day before "date_from", whose values were left out above.
    for (int back = *trendDays - 1; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        trend.push_back({{"date", toStd(day.toString(Qt::ISODate))}, {"fields", perDay.value(day)}});
    }
    Json byClass = Json::array();
    for (const QString& classId : std::as_const(classOrder)) {
        const ClassCount& counts = classes[classId];
        byClass.push_back({{"class_name", toStd(classNameOf(data, classId))},
                           {"templates", counts.templates},
                           {"plans", counts.plans},
                           {"students", counts.students.size()}});
    }

    // The averages guard against an empty divisor by answering 0. With 25 filled values and 4
    // active people, 250 / 4 = 62.5 is rounded to 63 and answered as 6.3.
    return json({{"success", true},
                 {"overview",
                  {{"templates_total", templatesTotal},
                   {"templates_completed", completed},
                   {"templates_incomplete", incomplete},
                   {"templates_overdue", overdueCount},
                   {"templates_due_soon", dueSoon},
                   {"templates_without_plans", withoutPlans},
                   {"plans_total", plans.size()},
                   {"students_with_reports", studentsWithReports.size()},
                   {"sections_total", sectionsTotal},
                   {"sections_assigned", sectionsAssigned},
                   {"sections_any_teacher", sectionsAny},
                   {"by_type", byType}}},
                 {"fields",
                  {{"fill_percent", roundedPercent(filledAll, expectedAll)},
                   {"expected", expectedAll},
                   {"filled", filledAll},
                   {"empty", expectedAll - filledAll},
                   {"required_missing", requiredMissing},
                   {"sections_pending", sectionsPending},
                   {"sections_filled", sectionsFilled}}},
                 {"notes",
                  {{"student_notes", notesCount},
                   {"students_with_notes", notedStudents.size()},
                   {"teachers_writing", noteWriters.size()},
                   {"avg_length", notesCount > 0 ? int(std::lround(double(notesLength) / notesCount)) : 0},
                   {"recent", recentNotes}}},
                 {"staff",
                  {{"total", staff.size()},
                   {"active", active},
                   {"inactive", int(staff.size()) - active},
                   {"avg_per_active", active > 0 ? std::round(double(entries.size()) * 10 / active) / 10 : 0.0},
                   {"top", top},
                   {"bottom", bottom}}},
                 {"trend", trend},
                 {"by_class", byClass},
                 {"recent_activity", recent},
                 {"templates", templates},
                 {"overdue", overdue},
                 {"generated_at", toStd(now.toString(kStamp))}});
}

} // namespace ridedidi_dashboard_route

// The lookups of RidedidiStore.h that live with the teachers' and the
// dashboard's scripts, for the printout scripts.
namespace ridedidi_route {

Json* planById(Json& root, int id)
{
    // The namespace has to be spelled out in these forwarders; the bare name would mean the
    // function itself and call it without end.
    return ridedidi_plan_route::planById(root, id);
}

Json studentName(const SampleData& data, const Json& student)
{
    return ridedidi_plan_route::studentName(data, student);
}

const Json* storedValue(const Json& plan, int fieldId)
{
    return ridedidi_plan_route::storedValue(plan, fieldId);
}

bool sectionFilled(const Json& root, const Json& plan, int sectionId)
{
    return ridedidi_plan_route::sectionFilled(root, plan, sectionId);
}

bool planComplete(const Json& root, const Json& plan)
{
    return ridedidi_plan_route::planComplete(root, plan);
}

QString classNameOf(const SampleData& data, const QString& classId)
{
    return ridedidi_dashboard_route::classNameOf(data, classId);
}

} // namespace ridedidi_route

// Binds each path to one HTTP method and one function, from all three namespaces of the template
// scripts.
void registerRidedidiRoutes(SchoolServer& server)
{
    using namespace ridedidi_route;
    addScript(server, QStringLiteral("API/Ridedidi/list_templates"), "GET", &listTemplates);
    addScript(server, QStringLiteral("API/Ridedidi/template_teacher_stats"), "GET", &teacherStats);
    addScript(server, QStringLiteral("API/Ridedidi/get_template_for_edit"), "GET", &templateForEdit);
    addScript(server, QStringLiteral("API/Ridedidi/create_template"), "POST", &createTemplate);
    addScript(server, QStringLiteral("API/Ridedidi/update_template"), "POST", &updateTemplate);
    addScript(server, QStringLiteral("API/Ridedidi/update_template_status"), "POST", &updateStatus);
    addScript(server, QStringLiteral("API/Ridedidi/delete_template"), "POST", &deleteTemplate);
    // This path and the next differ only by ".php" but run different functions. This one demands a
    // season code and does not filter; the other demands a completion status and takes an optional
    // class.
    addScript(server, QStringLiteral("API/Ridedidi/get_available_templates.php"), "GET", &availableTemplates);
    addScript(server, QStringLiteral("API/Ridedidi/get_available_templates"), "GET", &ridedidi_plan_route::availableForTeacher);
    addScript(server, QStringLiteral("API/Ridedidi/get_template"), "GET", &ridedidi_plan_route::templateForTeacher);
    addScript(server, QStringLiteral("API/Ridedidi/get_plan"), "GET", &ridedidi_plan_route::getPlan);
    addScript(server, QStringLiteral("API/Ridedidi/save_plan"), "POST", &ridedidi_plan_route::savePlan);
    addScript(server, QStringLiteral("API/Ridedidi/get_ridedidi_dashboard"), "GET", &ridedidi_dashboard_route::dashboard);
}
