#pragma once
// The records a teacher's side reads: one template with its sections and
// fields as a teacher fills it, and one row of a teacher's template list.
// Plain values; fromJson gives none (and the reason in error) when the object
// cannot be read, and a list holding such an object cannot be read either.

#include "Admin/Ridedidi/Template/TemplateEnums.h"
#include "Services/Network/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

struct TemplateField {
    int id = 0;                        // "id": strict; the plan's values are keyed by it
    QString fieldKey;                  // "field_key": required text
    QString labelEn;                   // "label_en"
    QString fieldType;                 // "field_type": required; any text is kept
    std::optional<Json> options;       // "options" when it is a list (elements of any kind)
    std::optional<Json> optionsMap;    // "options" when it is an object ("scale", "criteria")
    bool isRequired = false;           // "is_required": only the JSON boolean true

    // The printed forms of the options list; empty without one.
    QStringList optionTexts() const;

    static std::optional<TemplateField> fromJson(const Json& object, QString* error = nullptr);
};

struct TemplateSection {
    int id = 0;                                  // "id": an integer or its text
    QString nameEn;                              // "name_en"
    std::optional<int> subjectId;                // "subject_id": integer or null
    int assignedTeacherId = 0;                   // "assigned_teacher_id": 0 = any teacher
    std::optional<QString> assignedTeacherName;  // "assigned_teacher_name"
    bool canFill = true;                         // "can_fill": absent or null = true
    QList<TemplateField> fields;                 // "fields"

    static std::optional<TemplateSection> fromJson(const Json& object, QString* error = nullptr);
};

struct PlanTemplate {
    int id = 0;
    QString code;
    QString nameEn;
    QString templateType = QStringLiteral("rating_report");  // the text as sent, not a TemplateType
    int versionId = 0;
    int versionNumber = 0;
    std::optional<int> classId;
    std::optional<QDateTime> deadline;
    std::optional<QDateTime> weekStartDate;
    QList<TemplateSection> sections;   // the answer's own "sections", not the template's

    // The template's type is exactly "rating_report".
    bool requiresStudent() const;
    // The lower-cased type begins with "buzz".
    bool isWeeklyBuzz() const;
    // The same test on any type text: the form and the print routing agree,
    // so a type sent in capitals still prints as an activity grid.
    static bool isBuzzType(const QString& templateType);
    // A grid whose columns are grouped: the type is "buzz_grouped" in any
    // letter case, by the same rule as the routing above.
    static bool isGroupedBuzzType(const QString& templateType);
    // A deadline is set and now is after it.
    bool isExpired(const QDateTime& now) const;
    bool isExpired() const;

    // Reads a whole answer: its "template" object (absent or null: every
    // field takes its default) and its "sections" list.
    static std::optional<PlanTemplate> fromJson(const Json& answer, QString* error = nullptr);
};

struct TemplateStats {
    int total = 0;   // "total"

    static std::optional<TemplateStats> fromJson(const Json& object, QString* error = nullptr);
};

struct AvailableTemplate {
    int templateId = 0;                   // "template_id": strict
    QString nameEn;                       // "name_en"
    std::optional<QString> description;   // "description"
    TemplateStats stats;                  // "stats": required object
    TemplateType templateType = TemplateType::ratingReport;
    std::optional<QDateTime> deadline;
    std::optional<QDateTime> weekStartDate;
    std::optional<QDateTime> createdAt;

    bool isExpired(const QDateTime& now) const;
    bool isExpired() const;
    // Deadline minus now, negative once it has passed; none without one.
    std::optional<std::chrono::milliseconds> timeRemaining(const QDateTime& now) const;
    std::optional<std::chrono::milliseconds> timeRemaining() const;

    // "AvailableTemplate(", one "  field: value" line per field (commas
    // between lines), ")".
    QString toString() const;

    static std::optional<AvailableTemplate> fromJson(const Json& object, QString* error = nullptr);
};

namespace plan_records {
// The computer's current local time, as every record getter compares it.
QDateTime now();
// to minus from, in milliseconds.
std::chrono::milliseconds between(const QDateTime& from, const QDateTime& to);
} // namespace plan_records
