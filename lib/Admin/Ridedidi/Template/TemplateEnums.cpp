/*
 * Converts the two enumerations to and from their JSON texts and builds their qualified names.
 * templateTypeJson holds the type texts, and knownTemplateType reads by comparing against them, so
 * both directions agree.
 */
#include "Admin/Ridedidi/Template/TemplateEnums.h"

namespace plan_enums {

// A new type has to be added to this list as well as to the switch in templateTypeJson, or its
// text will not be recognized.
std::optional<TemplateType> knownTemplateType(const QString& text)
{
    // The printouts read the type in any letter case; so does everything else.
    for (TemplateType type : {TemplateType::ratingReport, TemplateType::buzzFlat, TemplateType::buzzGrouped}) {
        if (text.compare(templateTypeJson(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

// ok is cleared on failure but not set on success, so the caller must start it as true. One flag
// can then gather several reads.
TemplateType templateTypeFromJson(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return TemplateType::ratingReport;
    if (!value->is_string()) {
        ok = false;
        return TemplateType::ratingReport;
    }
    return knownTemplateType(json::fromStd(value->get_ref<const std::string&>())).value_or(TemplateType::ratingReport);
}

QString templateTypeJson(TemplateType type)
{
    switch (type) {
    case TemplateType::buzzFlat:
        return QStringLiteral("buzz_flat");
    case TemplateType::buzzGrouped:
        return QStringLiteral("buzz_grouped");
    case TemplateType::ratingReport:
        break;
    }
    return QStringLiteral("rating_report");
}

QString templateTypeName(TemplateType type)
{
    switch (type) {
    case TemplateType::buzzFlat:
        return QStringLiteral("TemplateType.buzzFlat");
    case TemplateType::buzzGrouped:
        return QStringLiteral("TemplateType.buzzGrouped");
    case TemplateType::ratingReport:
        break;
    }
    return QStringLiteral("TemplateType.ratingReport");
}

CompletionStatus completionStatusFromJson(const Json* value)
{
    // Unlike the template type, this match is exact: "Completed" gives incomplete.
    if (value && value->is_string() && value->get_ref<const std::string&>() == "completed")
        return CompletionStatus::completed;
    return CompletionStatus::incomplete;
}

QString completionStatusJson(CompletionStatus status)
{
    return status == CompletionStatus::completed ? QStringLiteral("completed") : QStringLiteral("incomplete");
}

QString completionStatusName(CompletionStatus status)
{
    // Works because the JSON texts are spelled like the enumerators.
    return QStringLiteral("CompletionStatus.") + completionStatusJson(status);
}

} // namespace plan_enums
