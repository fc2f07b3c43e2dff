/*
 * Turns decoded JSON objects into the administrators' records and answers deadline questions about
 * a template row. Each fromJson gives the object to a plan_json::Reader, fills a default record
 * from it and lets plan_json::finish return either the record or nothing with an error. The
 * deadline methods without an argument pass plan_records::now() to the overloads that take a time,
 * so both follow one rule.
 */
#include "Admin/Ridedidi/Template/TemplateSummary.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"

bool TemplateSummary::isExpired(const QDateTime& now) const
{
    // Strictly before: at the exact moment of the deadline the template is not expired yet, and
    // timeRemaining gives zero instead of none, so the two methods agree.
    return deadline && *deadline < now;
}

bool TemplateSummary::isExpired() const
{
    return isExpired(plan_records::now());
}

std::optional<std::chrono::milliseconds> TemplateSummary::timeRemaining(const QDateTime& now) const
{
    if (!deadline)
        return std::nullopt;
    const std::chrono::milliseconds left = plan_records::between(now, *deadline);
    // A deadline five seconds ahead gives 5000 ms; one that passed a millisecond ago gives -1 ms
    // here and therefore none.
    if (left < std::chrono::milliseconds::zero())
        return std::nullopt;
    return left;
}

std::optional<std::chrono::milliseconds> TemplateSummary::timeRemaining() const
{
    return timeRemaining(plan_records::now());
}

std::optional<TemplateSummary> TemplateSummary::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "TemplateSummary");
    TemplateSummary row;
    row.id = reader.strictInt("id");
    row.nameEn = reader.textOr("name_en");
    bool typeOk = true;
    // The conversion reports a value of the wrong kind through typeOk; the check after it passes
    // that on to the reader, so finish sees it with the other fields' failures.
    row.templateType = plan_enums::templateTypeFromJson(reader.at("template_type"), typeOk);
    reader.check("template_type", typeOk, "a text or null");
    row.classId = reader.intOrZero("class_id");
    row.deadline = reader.textDateTime("deadline");
    row.weekStartDate = reader.textDateTime("week_start_date");
    row.completionStatus = plan_enums::completionStatusFromJson(reader.at("completion_status"));
    row.createdAt = reader.requiredDateTime("created_at");
    // The record is moved into finish, so row must not be read after this.
    return plan_json::finish(reader, std::move(row), error);
}

std::optional<SectionAssignment> SectionAssignment::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "SectionAssignment");
    SectionAssignment section;
    section.id = reader.intOrIntText("id");
    section.nameEn = reader.textOr("name_en");
    section.assignedTeacherId = reader.intOrZero("assigned_teacher_id");
    section.assignedTeacherName = reader.optionalText("assigned_teacher_name");
    return plan_json::finish(reader, std::move(section), error);
}

std::optional<TeacherStat> TeacherStat::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "TeacherStat");
    TeacherStat stat;
    stat.teacherId = reader.intOrIntText("teacher_id");
    stat.teacherName = reader.textOr("teacher_name");
    stat.plansCount = reader.intTextOrZero("plans_count");
    stat.lastUpdated = reader.textDateTime("last_updated");
    return plan_json::finish(reader, std::move(stat), error);
}

std::optional<StaffOption> StaffOption::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "StaffOption");
    StaffOption option;
    option.id = reader.lenientInt("id");
    option.name = reader.textOr("name");
    return plan_json::finish(reader, std::move(option), error);
}
