#pragma once
// The two enumerations of the lesson-plan templates: the printout a template
// makes and whether the administrators have closed it.

#include "Services/Network/Json.h"

#include <QString>

// In this order.
enum class TemplateType { ratingReport, buzzFlat, buzzGrouped };
enum class CompletionStatus { incomplete, completed };

namespace plan_enums {

// "buzz_flat" and "buzz_grouped" give their values; absent, null and any
// other text (another letter case included) give ratingReport; a value that
// is not a text clears ok.
TemplateType templateTypeFromJson(const Json* value, bool& ok);
// "rating_report", "buzz_flat" or "buzz_grouped".
QString templateTypeJson(TemplateType type);
// "TemplateType." + the value's name.
QString templateTypeName(TemplateType type);

// "completed" gives completed; anything else incomplete. Never fails.
CompletionStatus completionStatusFromJson(const Json* value);
// "incomplete" or "completed", as sent.
QString completionStatusJson(CompletionStatus status);
// "CompletionStatus." + the value's name.
QString completionStatusName(CompletionStatus status);

} // namespace plan_enums
