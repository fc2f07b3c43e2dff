/*
 * Builds the lesson-plan template records from the server's JSON and answers questions about their
 * type and deadline. Each fromJson opens a Reader on its object, fills the fields through it and
 * ends in finish, which yields the record only if no failure was noted. Nested lists call the
 * fromJson of their element type, so one bad field deep inside makes the whole outer record fail
 * and carries its error text outwards. The deadline questions come in pairs: one takes the moment
 * as an argument, the other gets it from the services' clock and forwards to the first.
 */
#include "Admin/Ridedidi/Template/PlanTemplate.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"

namespace plan_template {

QString printedOr(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("null");
}

QString printedOr(const std::optional<QDateTime>& value)
{
    return value ? plan_json::printedDateTime(*value) : QStringLiteral("null");
}

} // namespace plan_template

namespace plan_records {

QDateTime now()
{
    return services().clock().now();
}

// Negative when to is earlier than from.
std::chrono::milliseconds between(const QDateTime& from, const QDateTime& to)
{
    return std::chrono::milliseconds(from.msecsTo(to));
}

} // namespace plan_records

QStringList TemplateField::optionTexts() const
{
    QStringList texts;
    // Only a list of options yields texts; options that came as an object sit in optionsMap and
    // give an empty list here.
    if (options) {
        for (const Json& option : *options)
            texts.append(plan_json::printed(option));
    }
    return texts;
}

std::optional<TemplateField> TemplateField::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "TemplateField");
    TemplateField field;
    field.id = reader.strictInt("id");
    field.fieldKey = reader.requiredText("field_key");
    field.labelEn = reader.textOr("label_en");
    field.fieldType = reader.requiredText("field_type");
    // The server may send a list or an object, and each is kept as raw JSON in its own member. Any
    // other type leaves both unset and is not a failure.
    if (const Json* options = reader.at("options")) {
        if (options->is_array())
            field.options = *options;
        else if (options->is_object())
            field.optionsMap = *options;
    }
    field.isRequired = reader.trueOnly("is_required");
    return plan_json::finish(reader, std::move(field), error);
}

std::optional<TemplateSection> TemplateSection::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "TemplateSection");
    TemplateSection section;
    // A section's id may also arrive as a text such as "12", whereas a field's id must be a JSON
    // integer.
    section.id = reader.parsedInt("id");
    section.nameEn = reader.textOr("name_en");
    section.subjectId = reader.optionalInt("subject_id");
    section.assignedTeacherId = reader.intOrZero("assigned_teacher_id");
    section.assignedTeacherName = reader.optionalText("assigned_teacher_name");
    // A section is fillable unless the server says false; a value that is not a boolean fails the
    // section.
    section.canFill = reader.boolOr("can_fill", true);
    // The fields are read only when the section itself is sound, as the record would be dropped
    // anyway.
    if (reader.ok())
        section.fields = plan_json::nestedList<TemplateField>(reader, "fields", "TemplateSection.fields");
    return plan_json::finish(reader, std::move(section), error);
}

bool PlanTemplate::requiresStudent() const
{
    // An unknown type gives an empty optional, which equals no type, so the answer is then false.
    return plan_enums::knownTemplateType(templateType) == TemplateType::ratingReport;
}

bool PlanTemplate::isWeeklyBuzz() const
{
    return isBuzzType(templateType);
}

// The types' one rule (plan_enums::knownTemplateType): any letter case.
bool PlanTemplate::isBuzzType(const QString& templateType)
{
    const std::optional<TemplateType> type = plan_enums::knownTemplateType(templateType);
    return type == TemplateType::buzzFlat || type == TemplateType::buzzGrouped;
}

bool PlanTemplate::isGroupedBuzzType(const QString& templateType)
{
    return plan_enums::knownTemplateType(templateType) == TemplateType::buzzGrouped;
}

bool PlanTemplate::isExpired(const QDateTime& now) const
{
    // The comparison is strict: at the very moment of the deadline the template is still open.
    // Without a deadline it never expires.
    return deadline && now > *deadline;
}

bool PlanTemplate::isExpired() const
{
    return isExpired(plan_records::now());
}

std::optional<PlanTemplate> PlanTemplate::fromJson(const Json& answer, QString* error)
{
    // Two readers work side by side: outer on the whole answer, which holds "sections", and reader
    // on the "template" object inside it.
    plan_json::Reader outer(answer, "PlanTemplate");
    const Json* templateObject = outer.at("template");
    if (templateObject && !templateObject->is_null() && !templateObject->is_object())
        outer.fail("template", QStringLiteral("not an object"));
    // Stands in when "template" is absent or null, so the plan gets its defaults (id 0, type
    // "rating_report") and the sections are still read. It must be a named variable, because the
    // reader keeps a reference to it.
    const Json empty = Json::object();
    const Json& inner = templateObject && templateObject->is_object() ? *templateObject : empty;
    plan_json::Reader reader(inner, "PlanTemplate.template");
    PlanTemplate plan;
    plan.id = reader.lenientInt("id");
    plan.code = reader.textOr("code");
    plan.nameEn = reader.textOr("name_en");
    plan.templateType = reader.textOr("template_type", QStringLiteral("rating_report"));
    plan.versionId = reader.lenientInt("version_id");
    plan.versionNumber = reader.lenientInt("version_number");
    // A bad class never fails the plan: "5" gives 5, while "abc" or an integer beyond int leaves
    // the class unset. The local flag is not passed to the reader for that reason.
    if (const Json* classId = reader.at("class_id"); classId && !classId->is_null()) {
        if (classId->is_number_integer()) {
            bool ok = true;
            const int value = plan_json::strictInt(classId, ok);
            if (ok)
                plan.classId = value;
        } else {
            plan.classId = plan_json::parseDecimal(plan_json::printed(*classId));
        }
    }
    plan.deadline = reader.looseDateTime("deadline");
    plan.weekStartDate = reader.looseDate("week_start_date");
    // A failure inside "template" is returned first, under its own record name; the sections are
    // then not read.
    if (!reader.ok())
        return plan_json::finish(reader, std::move(plan), error);
    if (outer.ok())
        plan.sections = plan_json::nestedList<TemplateSection>(outer, "sections", "PlanTemplate.sections");
    return plan_json::finish(outer, std::move(plan), error);
}

std::optional<TemplateStats> TemplateStats::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "TemplateStats");
    TemplateStats stats;
    stats.total = reader.intOrZero("total");
    return plan_json::finish(reader, stats, error);
}

bool AvailableTemplate::isExpired(const QDateTime& now) const
{
    return deadline && now > *deadline;
}

bool AvailableTemplate::isExpired() const
{
    return isExpired(plan_records::now());
}

std::optional<std::chrono::milliseconds> AvailableTemplate::timeRemaining(const QDateTime& now) const
{
    if (!deadline)
        return std::nullopt;
    // Negative once the deadline has passed: five minutes late gives -300000 ms. None therefore
    // means only that there is no deadline.
    return plan_records::between(now, *deadline);
}

std::optional<std::chrono::milliseconds> AvailableTemplate::timeRemaining() const
{
    return timeRemaining(plan_records::now());
}

QString AvailableTemplate::toString() const
{
    using plan_template::printedOr;
    const QStringList lines = {
        QStringLiteral("  templateId: ") + QString::number(templateId),
        QStringLiteral("  nameEn: ") + nameEn,
        QStringLiteral("  description: ") + printedOr(description),
        QStringLiteral("  stats: TemplateStats(total: ") + QString::number(stats.total) + QLatin1Char(')'),
        QStringLiteral("  templateType: ") + plan_enums::templateTypeName(templateType),
        QStringLiteral("  deadline: ") + printedOr(deadline),
        QStringLiteral("  weekStartDate: ") + printedOr(weekStartDate),
        QStringLiteral("  createdAt: ") + printedOr(createdAt),
    };
    return QStringLiteral("AvailableTemplate(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}

std::optional<AvailableTemplate> AvailableTemplate::fromJson(const Json& object, QString* error)
{
    plan_json::Reader reader(object, "AvailableTemplate");
    AvailableTemplate row;
    row.templateId = reader.strictInt("template_id");
    row.nameEn = reader.textOr("name_en");
    row.description = reader.optionalText("description");
    const Json* stats = reader.at("stats");
    // The object itself is required, but its total is not: an absent "stats" fails the row, while
    // an empty object reads as a total of 0.
    if (!stats || !stats->is_object()) {
        reader.fail("stats", QStringLiteral("not an object"));
    } else {
        QString why;
        if (std::optional<TemplateStats> read = TemplateStats::fromJson(*stats, &why))
            row.stats = *read;
        else
            reader.fail("stats", why);
    }
    // The type is read outside the Reader, so its flag has to be handed to check by hand;
    // otherwise a wrong type would go unnoticed.
    bool typeOk = true;
    row.templateType = plan_enums::templateTypeFromJson(reader.at("template_type"), typeOk);
    reader.check("template_type", typeOk, "a text or null");
    // Dates that cannot be read become none and the row still loads; without a deadline it then
    // counts as not expired.
    row.deadline = reader.looseDateTime("deadline");
    row.weekStartDate = reader.looseDate("week_start_date");
    row.createdAt = reader.looseDateTime("created_at");
    return plan_json::finish(reader, std::move(row), error);
}
