// The administrators' lesson-plan template scripts under "API/Ridedidi/":
// the template list by completion status, one template's statistics per
// teacher, one template for editing, create and update with JSON bodies
// (sections and fields keep their ids), the status switch, deletion, and the
// templates a teacher can see or copy. Reads answer {"success": true, ...};
// refusals {"success": false, "message": ...}. The teacher names come from
// the administration's staff; the staff list itself is the exam scripts'.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

using namespace routes;

namespace ridedidi_route {

const char* const kTypes[] = {"rating_report", "buzz_flat", "buzz_grouped"};

QString deadlineText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:00"));
}

// The templates document; sample rows dated relative to now
// ("deadline_in_hours", "week_start_in_weeks", "created_days_ago",
// "updated_hours_ago") are dated the first time it is read.
Json& doc(SampleData& data)
{
    Json& value = data.value("ridedidi");
    if (!value.is_object())
        value = Json::object();
    for (const char* key : {"templates", "sections", "fields", "plans"}) {
        if (!value[key].is_array())
            value[key] = Json::array();
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (Json& row : value["templates"]) {
        if (!row.is_object())
            continue;
        if (row.contains("deadline_in_hours")) {
            row["deadline"] = toStd(deadlineText(now.addSecs(qint64(row["deadline_in_hours"].get<int>()) * 3600)));
            row.erase("deadline_in_hours");
        }
        if (row.contains("week_start_in_weeks")) {
            const QDate today = now.date();
            const QDate sunday = today.addDays(-(today.dayOfWeek() % 7)).addDays(7 * row["week_start_in_weeks"].get<int>());
            row["week_start_date"] = toStd(sunday.toString(Qt::ISODate));
            row.erase("week_start_in_weeks");
        }
        if (row.contains("created_days_ago")) {
            row["created_at"] = toStd(now.addDays(-row["created_days_ago"].get<int>()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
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
    }
    return value;
}

Response ok(const QString& message, Json extra = Json::object())
{
    Json answer = {{"success", true}, {"message", toStd(message)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer[it.key()] = it.value();
    return json(answer);
}

Response refuse(const QString& message, int status = 200)
{
    return json({{"success", false}, {"message", toStd(message)}}, status);
}

int idOf(const Json& row, const char* key = "id")
{
    const Json& value = row.value(key, Json(nullptr));
    return value.is_number_integer() ? value.get<int>() : intValue(textOf(value));
}

Json* templateById(Json& root, int id)
{
    for (Json& row : root["templates"]) {
        if (row.is_object() && idOf(row) == id)
            return &row;
    }
    return nullptr;
}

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
    QList<const Json*> rows;
    for (const Json& row : list) {
        if (row.is_object() && idOf(row, key) == id)
            rows.append(&row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json* a, const Json* b) { return idOf(*a, "order_index") < idOf(*b, "order_index"); });
    return rows;
}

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
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    const QString text = request.queryValue(key);
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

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
    if (status != QLatin1String("all") && status != QLatin1String("incomplete") && status != QLatin1String("completed"))
        return refuse(QStringLiteral("حالة القالب غير معروفة"));
    Json rows = Json::array();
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

Response teacherStats(SampleData& data, const RecordedRequest& request)
{
    const std::optional<int> id = queryId(request, QStringLiteral("template_id"));
    Json& root = doc(data);
    if (!id || !templateById(root, *id))
        return refuse(QStringLiteral("القالب غير موجود"), 404);
    Json sections = Json::array();
    QList<int> teachers;
    for (const Json* section : childrenOf(root["sections"], "template_id", *id)) {
        const int teacher = idOf(*section, "assigned_teacher_id");
        const QString name = staffName(data, teacher);
        sections.push_back({{"id", idOf(*section)},
                            {"name_en", section->value("name_en", Json(""))},
                            {"assigned_teacher_id", teacher},
                            {"assigned_teacher_name", teacher != 0 && !name.isEmpty() ? Json(toStd(name)) : Json(nullptr)}});
        if (teacher != 0 && !teachers.contains(teacher))
            teachers.append(teacher);
    }
    for (const Json& plan : root["plans"]) {
        const int teacher = plan.is_object() && idOf(plan, "template_id") == *id ? idOf(plan, "teacher_id") : 0;
        if (teacher != 0 && !teachers.contains(teacher))
            teachers.append(teacher);
    }
    Json stats = Json::array();
    for (int teacher : teachers) {
        int count = 0;
        QString last;
        for (const Json& plan : root["plans"]) {
            if (!plan.is_object() || idOf(plan, "template_id") != *id || idOf(plan, "teacher_id") != teacher)
                continue;
            ++count;
            last = qMax(last, field(plan, "updated_at", QString()));
        }
        stats.push_back({{"teacher_id", teacher},
                         {"teacher_name", toStd(staffName(data, teacher))},
                         {"plans_count", count},
                         {"last_updated", last.isEmpty() ? Json(nullptr) : Json(toStd(last))}});
    }
    return json({{"success", true}, {"sections", sections}, {"teacher_stats", stats}});
}

Response templateForEdit(SampleData& data, const RecordedRequest& request)
{
    const std::optional<int> id = queryId(request, QStringLiteral("template_id"));
    Json& root = doc(data);
    const Json* found = id ? templateById(root, *id) : nullptr;
    if (!found)
        return refuse(QStringLiteral("القالب غير موجود"), 404);
    Json sections = Json::array();
    for (const Json* section : childrenOf(root["sections"], "template_id", *id)) {
        Json fields = Json::array();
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
    if (!request.header("content-type").trimmed().toLower().startsWith("application/json")) {
        *refusal = refuse(QStringLiteral("Content-Type must be application/json"), 415);
        return std::nullopt;
    }
    try {
        Json body = Json::parse(request.body.constData(), request.body.constData() + request.body.size());
        if (body.is_object())
            return body;
    } catch (const Json::exception&) {
    }
    *refusal = refuse(QStringLiteral("بيانات الطلب غير صالحة"), 400);
    return std::nullopt;
}

bool matches(const Json& value, const char* pattern)
{
    return value.is_string() && QRegularExpression(QString::fromLatin1(pattern)).match(fromStd(value.get<std::string>())).hasMatch();
}

// Why a body's template values cannot be taken; empty when they can.
QString templateProblem(const Json& body, bool creating)
{
    const Json& name = body.value("name_en", Json(nullptr));
    if (!name.is_string() || fromStd(name.get<std::string>()).trimmed().isEmpty())
        return QStringLiteral("اسم القالب مطلوب");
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
    if (creating && !body.value("class_id", Json(nullptr)).is_number_integer())
        return QStringLiteral("class_id غير صالح");
    if (body.contains("deadline") && !body["deadline"].is_null()
        && !matches(body["deadline"], "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:00$"))
        return QStringLiteral("صيغة الموعد النهائي غير صالحة");
    if (body.contains("week_start_date") && !body["week_start_date"].is_null()
        && !matches(body["week_start_date"], "^[0-9]{4}-[0-9]{2}-[0-9]{2}$"))
        return QStringLiteral("صيغة تاريخ الأسبوع غير صالحة");
    const Json& sections = body.value("sections", Json(nullptr));
    if (!sections.is_array())
        return QStringLiteral("الأقسام غير صالحة");
    for (const Json& section : sections) {
        if (!section.is_object() || !section.value("name_en", Json(nullptr)).is_string()
            || !section.value("order_index", Json(nullptr)).is_number_integer()
            || !section.value("assigned_teacher_id", Json(nullptr)).is_number_integer()
            || !section.value("fields", Json(nullptr)).is_array()
            || (section.contains("id") && !section["id"].is_number_integer()))
            return QStringLiteral("قسم غير صالح");
        for (const Json& field : section["fields"]) {
            const Json& options = field.is_object() ? field.value("options", Json(nullptr)) : Json(nullptr);
            const bool optionsOk = options.is_null()
                                   || (options.is_array()
                                       && std::all_of(options.begin(), options.end(), [](const Json& o) { return o.is_string(); }));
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

void setTemplateValues(Json& row, const Json& body)
{
    for (const char* key : {"name_en", "description", "template_type", "deadline", "week_start_date"}) {
        if (body.contains(key))
            row[key] = body[key];
    }
    row["name_en"] = toStd(fromStd(body["name_en"].get<std::string>()).trimmed());
    row["updated_at"] = toStd(nowText());
}

Json::iterator rowWithId(Json& list, int id)
{
    return std::find_if(list.begin(), list.end(), [id](const Json& row) { return row.is_object() && idOf(row) == id; });
}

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
    QList<int> sectionIds;
    QList<int> fieldIds;
    for (const Json& section : sections) {
        if (section.contains("id")) {
            const auto saved = rowWithId(root["sections"], section["id"].get<int>());
            if (saved == root["sections"].end() || idOf(*saved, "template_id") != templateId)
                return QStringLiteral("قسم غير معروف: %1").arg(section["id"].get<int>());
            sectionIds.append(section["id"].get<int>());
        }
        for (const Json& field : section["fields"]) {
            if (!field.contains("id"))
                continue;
            const auto saved = rowWithId(root["fields"], field["id"].get<int>());
            if (saved == root["fields"].end() || !section.contains("id") || idOf(*saved, "section_id") != section["id"].get<int>())
                return QStringLiteral("حقل غير معروف: %1").arg(field["id"].get<int>());
            fieldIds.append(field["id"].get<int>());
        }
    }
    QList<int> oldSections;
    for (const Json& section : root["sections"]) {
        if (section.is_object() && idOf(section, "template_id") == templateId)
            oldSections.append(idOf(section));
    }
    eraseWhere(root["fields"], [&](const Json& field) {
        return oldSections.contains(idOf(field, "section_id")) && !fieldIds.contains(idOf(field));
    });
    eraseWhere(root["sections"], [&](const Json& section) {
        return idOf(section, "template_id") == templateId && !sectionIds.contains(idOf(section));
    });
    for (const Json& section : sections) {
        int sectionId = 0;
        Json row = {{"template_id", templateId},
                    {"name_en", section["name_en"]},
                    {"order_index", section["order_index"]},
                    {"assigned_teacher_id", section["assigned_teacher_id"]}};
        if (section.contains("id")) {
            sectionId = section["id"].get<int>();
            row["id"] = sectionId;
            *rowWithId(root["sections"], sectionId) = row;
        } else {
            sectionId = intValue(nextRowId(root["sections"]));
            row["id"] = sectionId;
            root["sections"].push_back(row);
        }
        for (const Json& field : section["fields"]) {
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

Response createTemplate(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<Json> body = bodyOf(request, &refusal);
    if (!body)
        return refusal;
    if (const QString problem = templateProblem(*body, true); !problem.isEmpty())
        return refuse(problem, 422);
    for (const Json& section : (*body)["sections"]) {
        bool carriesId = section.contains("id");
        for (const Json& field : section["fields"])
            carriesId = carriesId || field.contains("id");
        if (carriesId)
            return refuse(QStringLiteral("قالب جديد لا يحمل معرفات أقسام أو حقول"), 422);
    }
    Json& root = doc(data);
    const int id = intValue(nextRowId(root["templates"]));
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
    root["templates"].push_back(row);
    saveSections(root, id, (*body)["sections"]);
    return ok(QStringLiteral("تم إنشاء القالب"), {{"template_id", id}});
}

// A write on one template: its JSON body and the row its "template_id" names.
struct TemplateWrite {
    Json body;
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
    const Json& id = body->value("template_id", Json(nullptr));
    Json* row = id.is_number_integer() ? templateById(doc(data), id.get<int>()) : nullptr;
    if (!row) {
        *refusal = refuse(QStringLiteral("القالب غير موجود"), 404);
        return std::nullopt;
    }
    const int templateId = id.get<int>();
    return TemplateWrite{std::move(*body), row, templateId};
}

Response updateTemplate(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<TemplateWrite> write = templateWrite(data, request, &refusal);
    if (!write)
        return refusal;
    if (const QString problem = templateProblem(write->body, false); !problem.isEmpty())
        return refuse(problem, 422);
    if (const QString problem = saveSections(doc(data), write->id, write->body["sections"]); !problem.isEmpty())
        return refuse(problem, 422);
    // The class and the visibility stay as created.
    setTemplateValues(*write->row, write->body);
    return ok(QStringLiteral("تم تحديث القالب"), {{"template_id", write->id}});
}

Response updateStatus(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<TemplateWrite> write = templateWrite(data, request, &refusal);
    if (!write)
        return refusal;
    const Json& status = write->body.value("completion_status", Json(nullptr));
    if (!status.is_string() || (status.get<std::string>() != "completed" && status.get<std::string>() != "incomplete"))
        return refuse(QStringLiteral("حالة القالب غير معروفة"), 422);
    (*write->row)["completion_status"] = status;
    (*write->row)["updated_at"] = toStd(nowText());
    return ok(status.get<std::string>() == "completed" ? QStringLiteral("تم إغلاق القالب") : QStringLiteral("تمت إعادة فتح القالب"));
}

Response deleteTemplate(SampleData& data, const RecordedRequest& request)
{
    Response refusal;
    const std::optional<TemplateWrite> write = templateWrite(data, request, &refusal);
    if (!write)
        return refusal;
    Json& root = doc(data);
    const int templateId = write->id;
    QList<int> sections;
    for (const Json& section : root["sections"]) {
        if (section.is_object() && idOf(section, "template_id") == templateId)
            sections.append(idOf(section));
    }
    eraseWhere(root["fields"], [&](const Json& field) { return sections.contains(idOf(field, "section_id")); });
    eraseWhere(root["sections"], [&](const Json& section) { return idOf(section, "template_id") == templateId; });
    eraseWhere(root["plans"], [&](const Json& plan) { return idOf(plan, "template_id") == templateId; });
    eraseWhere(root["templates"], [&](const Json& row) { return idOf(row) == templateId; });
    return ok(QStringLiteral("تم حذف القالب"));
}

// The templates a teacher sees: those he created and those with a section
// for him or for any teacher.
Response availableTemplates(SampleData& data, const RecordedRequest& request)
{
    const QString code = request.queryValue(QStringLiteral("code"));
    if (code.isEmpty() || code == QLatin1String("null"))
        return refuse(QStringLiteral("رمز الموسم مطلوب"));
    const QString teacher = request.queryValue(QStringLiteral("teacher_id"));
    if (teacher.isEmpty() || teacher == QLatin1String("null"))
        return refuse(QStringLiteral("المعلم مطلوب"));
    Json& root = doc(data);
    Json rows = Json::array();
    const Json& templates = root["templates"];
    for (auto it = templates.rbegin(); it != templates.rend(); ++it) {
        if (!it->is_object())
            continue;
        const int id = idOf(*it);
        bool visible = field(*it, "created_by") == teacher;
        for (const Json* section : childrenOf(root["sections"], "template_id", id)) {
            const int assigned = idOf(*section, "assigned_teacher_id");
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
    addScript(server, QStringLiteral("API/Ridedidi/get_available_templates.php"), "GET", &availableTemplates);
}
