#pragma once
// The records the administrators' side reads: one row of the template list,
// the statistics of one template (its sections with their teachers and each
// teacher's plans) and one teacher the editor can assign. fromJson gives none
// (and the reason in error) when the object cannot be read; a list holding
// such an object cannot be read either.

#include "Admin/Ridedidi/Template/TemplateEnums.h"
#include "Services/Network/Json.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

struct TemplateSummary {
    int id = 0;                                      // "id": strict
    QString nameEn;                                  // "name_en"
    TemplateType templateType = TemplateType::ratingReport;
    int classId = 0;                                 // "class_id": integer or null (a text fails)
    std::optional<QDateTime> deadline;               // "deadline": a text; unparsable gives none
    std::optional<QDateTime> weekStartDate;          // "week_start_date": as deadline
    CompletionStatus completionStatus = CompletionStatus::incomplete;
    QDateTime createdAt;                             // "created_at": required, must parse

    // A deadline is set and it is before now.
    bool isExpired(const QDateTime& now) const;
    bool isExpired() const;
    // Deadline minus now while that is zero or more; none without a deadline
    // and once it has passed.
    std::optional<std::chrono::milliseconds> timeRemaining(const QDateTime& now) const;
    std::optional<std::chrono::milliseconds> timeRemaining() const;

    static std::optional<TemplateSummary> fromJson(const Json& object, QString* error = nullptr);
};

struct SectionAssignment {
    int id = 0;                                  // "id": an integer or its text
    QString nameEn;                              // "name_en"
    int assignedTeacherId = 0;                   // 0: any teacher of the plan
    std::optional<QString> assignedTeacherName;

    static std::optional<SectionAssignment> fromJson(const Json& object, QString* error = nullptr);
};

struct TeacherStat {
    int teacherId = 0;                    // "teacher_id": an integer or its text
    QString teacherName;                  // "teacher_name"
    int plansCount = 0;                   // "plans_count": an integer, its text or null (0)
    std::optional<QDateTime> lastUpdated; // "last_updated": a text; unparsable gives none

    static std::optional<TeacherStat> fromJson(const Json& object, QString* error = nullptr);
};

struct StaffOption {
    int id = 0;     // "id": lenient (0 when it is no number)
    QString name;   // "name"

    static std::optional<StaffOption> fromJson(const Json& object, QString* error = nullptr);
};
