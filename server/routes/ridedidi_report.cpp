// Lesson-plan printouts: a student's printable evaluation report, built from the stored plans.

#include "routes/RidedidiStore.h"
#include "routes/Routes.h"

namespace ridedidi_report_route {

using namespace routes;
using namespace ridedidi_route;

bool isTextField(const Json& field)
{
    // The call is qualified because the parameter named field hides the function of that name
    // here.
    const QString type = routes::field(field, "field_type", QString());
    return type == QLatin1String("text") || type == QLatin1String("textarea") || type == QLatin1String("rich_text");
}

// The teacher a section prints under: its assigned teacher, else whoever
// saved its values; null when neither is known.
Json sectionTeacher(const SampleData& data, const Json& plan, const Json& section)
{
    // An assigned teacher takes precedence; the saved values are searched only when this id is 0.
    int teacher = idOf(section, "assigned_teacher_id");
    if (teacher == 0) {
        // A plan without "values" yields an empty array, so the loop is skipped and the teacher
        // stays 0.
        for (const Json& value : plan.value("values", Json::array())) {
            if (value.is_object() && idOf(value, "section_id") == idOf(section)) {
                // The section's first saved row decides, even if its own teacher_id is 0: with
                // rows holding 0 and then 12, the search stops at 0 and the result is null.
                teacher = idOf(value, "teacher_id");
                break;
            }
        }
    }
    const QString name = teacher != 0 ? staffName(data, teacher) : QString();
    return name.isEmpty() ? Json(nullptr) : Json(toStd(name));
}

// One criterion per rated entry of the section's rating fields (an unrated
// field prints its label without a rating); the text fields' values joined
// as the comment.
Json sectionReport(const SampleData& data, const Json& root, const Json& plan, const Json& section)
{
    Json criteria = Json::array();
    QStringList notes;
    for (const Json* saved : childrenOf(root["fields"], "section_id", idOf(section))) {
        const Json* value = storedValue(plan, idOf(*saved));
        if (routes::field(*saved, "field_type", QString()) == QLatin1String("rating")) {
            // A rating value is a map from label to rating, and one field can add several
            // criteria. {"Listening": "A", "Sharing": 3} gives "Listening" rated "A" and "Sharing"
            // with a null rating, as only strings pass. The field's own label_en is not used in
            // this case.
            if (value && value->is_object() && !value->empty()) {
                for (auto it = value->begin(); it != value->end(); ++it) {
                    const Json rating = it.value().is_string() ? it.value() : Json(nullptr);
                    criteria.push_back({{"label_en", it.key()}, {"rating", rating}});
                }
            } else {
                // Reached when the stored value is absent, not an object, or an empty one, so the
                // field still gets its line on the printout.
                criteria.push_back({{"label_en", saved->value("label_en", Json(""))}, {"rating", nullptr}});
            }
        } else if (isTextField(*saved) && value && value->is_string()) {
            // Trimming comes before the empty test, so a text of only spaces adds no blank line to
            // the comment.
            const QString text = fromStd(value->get<std::string>()).trimmed();
            if (!text.isEmpty())
                notes << text;
        }
    }
    // Texts "Good" and "Reads well" become a comment of two lines, in field order; with no texts
    // the comment is null, not an empty string.
    return {{"title_en", section.value("name_en", Json(""))},
            {"comment", notes.isEmpty() ? Json(nullptr) : Json(toStd(notes.join(QLatin1Char('\n'))))},
            {"teacher_name", sectionTeacher(data, plan, section)},
            {"criteria", criteria}};
}

// Resolves the plan from the query, then its template, and builds the report from both: the
// template supplies the sections, class and coordinator, the plan the student, period and values.
Response planReport(SampleData& data, const RecordedRequest& request)
{
    Json& root = doc(data);
    const std::optional<int> id = queryId(request, QStringLiteral("plan_id"));
    const Json* plan = id ? planById(root, *id) : nullptr;
    if (!plan)
        return json({{"success", false}, {"message", toStd(QStringLiteral("الخطة غير موجودة"))}}, 404);
    const int templateId = idOf(*plan, "template_id");
    // A plan whose template can't be found gets a 404 instead of a partial report, as the sections
    // and class are read from it.
    const Json* owner = templateById(root, templateId);
    if (!owner)
        return json({{"success", false}, {"message", toStd(QStringLiteral("القالب غير موجود"))}}, 404);

    // Sections are taken from the template, not from the saved values, so one with nothing saved
    // still appears, with its rating fields unrated and a null comment.
    Json sections = Json::array();
    for (const Json* section : childrenOf(root["sections"], "template_id", templateId))
        sections.push_back(sectionReport(data, root, *plan, *section));
    return json({{"success", true},
                 {"plan_id", *id},
                 {"stud_name", studentName(data, plan->value("student_id", Json(nullptr)))},
                 {"week", plan->value("period_label", Json(nullptr))},
                 {"class_name", toStd(classNameOf(data, textOf(owner->value("class_id", Json(nullptr)))))},
                 {"coordinator_name", owner->value("coordinator_name", Json(""))},
                 {"sections", sections}});
}

} // namespace ridedidi_report_route

void registerRidedidiPlanReportRoutes(SchoolServer& server)
{
    routes::addScript(server, QStringLiteral("API/Ridedidi/get_plan_report.php"), "GET", &ridedidi_report_route::planReport);
}
