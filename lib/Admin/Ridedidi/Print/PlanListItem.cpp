/*
 * Turns the server's JSON about saved plans into plain values and answers two questions about
 * them: may a teacher edit the plan, and how far is it filled. A list is read plan by plan and
 * each plan reads its nested sections, with the fields passing through a plan_json::Reader whose
 * outcome plan_json::finish settles at the end. The counts tolerate unusable input, while an
 * element that is not an object gives no value and a reason in error.
 */
#include "Admin/Ridedidi/Print/PlanListItem.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"

#include <algorithm>

namespace plan_list_item {

// A count that is a JSON integer or a decimal text; none otherwise.
std::optional<int> countOf(const Json* value)
{
    bool ok = true;
    const int count = plan_json::parsedInt(value, ok);
    // None instead of 0 lets the caller tell a sent 0 from a count that cannot be used.
    return ok ? std::optional<int>(count) : std::nullopt;
}

} // namespace plan_list_item

std::optional<SectionProgress> SectionProgress::fromJson(const Json& object, QString* error)
{
    if (!object.is_object()) {
        if (error)
            *error = QStringLiteral("SectionProgress: not an object");
        return std::nullopt;
    }
    plan_json::Reader reader(object, "SectionProgress");
    SectionProgress section;
    const Json* name = reader.at("section_name");
    // A missing or null name leaves the text empty; another value goes through printed instead of
    // being demanded as text.
    if (name && !name->is_null())
        section.sectionName = plan_json::printed(*name);
    section.assignedTeacherId = reader.lenientInt("assigned_teacher_id");
    section.assignedTeacherName = reader.optionalText("assigned_teacher_name");
    section.filled = reader.trueOnly("filled");
    return plan_json::finish(reader, section, error);
}

std::optional<PlanListItem> PlanListItem::fromJson(const Json& object, QString* error)
{
    if (!object.is_object()) {
        if (error)
            *error = QStringLiteral("PlanListItem: not an object");
        return std::nullopt;
    }
    plan_json::Reader reader(object, "PlanListItem");
    PlanListItem item;
    item.id = reader.lenientInt("id");
    item.studName = reader.optionalText("stud_name");
    item.periodLabel = reader.optionalText("period_label");
    item.templateType = reader.optionalText("template_type");
    item.teacherName = reader.optionalText("teacher_name");
    item.deadline = reader.looseDateTime("deadline");
    item.sectionsProgress = plan_json::nestedList<SectionProgress>(reader, "sections_progress", "sections_progress");
    // Falls back on the list just read, so sectionsProgress must be filled first. With three
    // sections and no usable total this gives 3, while a sent 0 stays 0.
    item.sectionsTotal =
        plan_list_item::countOf(reader.at("sections_total")).value_or(int(item.sectionsProgress.size()));
    item.sectionsFilled = plan_list_item::countOf(reader.at("sections_filled")).value_or(0);
    item.isComplete = reader.trueOnly("is_complete");
    return plan_json::finish(reader, item, error);
}

std::optional<QList<PlanListItem>> PlanListItem::listFromAnswer(const Json& answer, QString* error)
{
    return plan_json::readList<PlanListItem>(json::member(answer, "plans"), error, true, "plans");
}

bool PlanListItem::canEditFor(std::optional<int> teacherId) const
{
    // Leaves before the sections are looked at, so even an open section does not count when no
    // teacher is given.
    if (!teacherId)
        return false;
    return std::any_of(sectionsProgress.begin(), sectionsProgress.end(), [&](const SectionProgress& section) {
        return section.assignedTeacherId == 0 || section.assignedTeacherId == *teacherId;
    });
}

double PlanListItem::progress() const
{
    // Keeps the division below from meeting zero, and a negative total gives 0 as well.
    if (sectionsTotal <= 0)
        return 0.0;
    // The two counts come separately from the server and may disagree: 3 of 4 gives 0.75, 5 of 4
    // is held at 1.0.
    return std::clamp(double(sectionsFilled) / double(sectionsTotal), 0.0, 1.0);
}
