#include "Admin/Ridedidi/Template/TemplateEnums.h"

namespace plan_enums {

TemplateType templateTypeFromJson(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return TemplateType::ratingReport;
    if (!value->is_string()) {
        ok = false;
        return TemplateType::ratingReport;
    }
    const std::string& text = value->get_ref<const std::string&>();
    if (text == "buzz_flat")
        return TemplateType::buzzFlat;
    if (text == "buzz_grouped")
        return TemplateType::buzzGrouped;
    return TemplateType::ratingReport;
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
    return QStringLiteral("CompletionStatus.") + completionStatusJson(status);
}

} // namespace plan_enums
