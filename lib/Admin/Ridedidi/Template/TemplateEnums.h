#pragma once
// The two enumerations of the lesson-plan templates: the printout a template
// makes and whether the administrators have closed it.

#include "Services/Network/Json.h"

#include <QString>

#include <optional>

// In this order.
enum class TemplateType { ratingReport, buzzFlat, buzzGrouped };
enum class CompletionStatus { incomplete, completed };

namespace plan_enums {

// The one rule for a type's text, in any letter case: "rating_report",
// "buzz_flat" or "buzz_grouped"; none for any other text.
std::optional<TemplateType> knownTemplateType(const QString& text);
// By knownTemplateType; absent, null and a text it does not know give
// ratingReport (an editor keeps the value as read); a value that is not a
// text clears ok.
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
