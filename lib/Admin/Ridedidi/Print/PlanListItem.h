#pragma once
// The saved plans of one template as the print list reads them: each plan
// with its progress over its sections. Plain values; fromJson gives none
// (and the reason in error) when an object cannot be read, and a list holding
// such an object cannot be read either.

#include "Services/Network/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One section of a plan.
struct SectionProgress {
    QString sectionName;                         // "section_name": empty when missing or null
    int assignedTeacherId = 0;                   // "assigned_teacher_id": 0 = open to any teacher
    std::optional<QString> assignedTeacherName;  // "assigned_teacher_name": text or null
    bool filled = false;                         // "filled": only the JSON boolean true

    static std::optional<SectionProgress> fromJson(const Json& object, QString* error = nullptr);
};

// One saved plan.
struct PlanListItem {
    int id = 0;                                  // "id": lenient, 0 when not a number
    std::optional<QString> studName;             // "stud_name"
    std::optional<QString> periodLabel;          // "period_label"
    std::optional<QString> templateType;         // "template_type", as sent
    std::optional<QString> teacherName;          // "teacher_name"
    std::optional<QDateTime> deadline;           // "deadline": a blank between date and time allowed
    QList<SectionProgress> sectionsProgress;     // "sections_progress": empty when missing or null
    int sectionsTotal = 0;                       // "sections_total": the section count when not a number
    int sectionsFilled = 0;                      // "sections_filled": 0 when not a number
    bool isComplete = false;                     // "is_complete": only the JSON boolean true

    // Whether teacherId has a section to fill here: one assigned to him or
    // to nobody. No teacher, or a plan without sections, gives false.
    bool canEditFor(std::optional<int> teacherId) const;
    // sectionsFilled over sectionsTotal, within 0..1; 0 without sections.
    double progress() const;

    static std::optional<PlanListItem> fromJson(const Json& object, QString* error = nullptr);
    // The answer's "plans" (absent or null: none).
    static std::optional<QList<PlanListItem>> listFromAnswer(const Json& answer, QString* error = nullptr);
};
