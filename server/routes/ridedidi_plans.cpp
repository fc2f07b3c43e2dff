// Lesson-plan printouts: the plan list for printing (section progress per plan), built from the stored plans.

#include "routes/RidedidiStore.h"
#include "routes/Routes.h"

namespace ridedidi_plans_route {

using namespace routes;
using namespace ridedidi_route;

// The plans of a template in stored order, each with its template's type and
// deadline and one progress row per section of the template.
Response plansOfTemplate(SampleData& data, const RecordedRequest& request)
{
    const std::optional<int> id = queryId(request, QStringLiteral("template_id"));
    Json& root = doc(data);
    // An empty id skips the lookup and gets the same 404 as an id with no template. Past this
    // check *id can be dereferenced.
    const Json* row = id ? templateById(root, *id) : nullptr;
    if (!row)
        return json({{"success", false}, {"message", toStd(QStringLiteral("القالب غير موجود"))}}, 404);
    // Fetched once, since every plan listed below shares this template; its size is also each
    // plan's sections_total.
    const QList<const Json*> sections = childrenOf(root["sections"], "template_id", *id);
    Json plans = Json::array();
    for (const Json& plan : root["plans"]) {
        // The object test comes first, so idOf is only asked about real rows.
        if (!plan.is_object() || idOf(plan, "template_id") != *id)
            continue;
        Json progress = Json::array();
        int filled = 0;
        for (const Json* section : sections) {
            // An id of 0 means nobody is assigned: the name lookup is skipped, and the row carries
            // the id 0 with a null name.
            const int teacher = idOf(*section, "assigned_teacher_id");
            const QString name = teacher != 0 ? staffName(data, teacher) : QString();
            const bool done = sectionFilled(root, plan, idOf(*section));
            // With three sections, the first and third filled, this ends at 2 against a
            // sections_total of 3. The is_complete flag is not derived from this count;
            // planComplete works it out separately.
            filled += done ? 1 : 0;
            progress.push_back({{"section_name", section->value("name_en", Json(""))},
                                {"assigned_teacher_id", teacher},
                                {"assigned_teacher_name", name.isEmpty() ? Json(nullptr) : Json(toStd(name))},
                                {"filled", done}});
        }
        // This is the plan's own teacher, apart from the section teachers above. An empty name is
        // sent as null.
        const QString teacherName = staffName(data, idOf(plan, "teacher_id"));
        // Type and deadline come from the template row, so they are the same for each plan in the
        // answer. A template without a type is reported as "rating_report".
        plans.push_back({{"id", idOf(plan)},
                         {"stud_name", studentName(data, plan.value("student_id", Json(nullptr)))},
                         {"period_label", plan.value("period_label", Json(nullptr))},
                         {"template_type", row->value("template_type", Json("rating_report"))},
                         {"teacher_name", teacherName.isEmpty() ? Json(nullptr) : Json(toStd(teacherName))},
                         {"deadline", row->value("deadline", Json(nullptr))},
                         {"sections_progress", progress},
                         {"sections_total", int(sections.size())},
                         {"sections_filled", filled},
                         {"is_complete", planComplete(root, plan)}});
    }
    return json({{"success", true}, {"plans", plans}});
}

} // namespace ridedidi_plans_route

void registerRidedidiPlanPrintRoutes(SchoolServer& server)
{
    routes::addScript(server, QStringLiteral("API/Ridedidi/get_plans.php"), "GET",
                      &ridedidi_plans_route::plansOfTemplate);
}
