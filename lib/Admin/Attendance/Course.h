#pragma once
// A weekly lesson slot: one teacher, one subject, one class, on one day.

#include "Services/Network/Json.h"

#include <QString>

#include <optional>

struct Course {
    QString courseId;                       // "cour_id"; "null" when missing
    int subjectId = 0;                      // "subject" read as a decimal whole number, else 0
    QString weekday;                        // "day", one of the seven Arabic day names
    std::optional<QString> startTime;       // "date_start" as the server writes it (08:05:00)
    std::optional<QString> endTime;         // "date_end"
    QString teacherId;                      // "teacher": the owner's user id
    std::optional<QString> teacherFullName; // "teacher_name"
    std::optional<QString> classId;         // "class"

    // Reads any row; missing keys and odd values take the fallbacks above.
    static Course fromJson(const Json& row);

    // The built-in subject's title ("غير محدد" for an unknown id).
    QString subjectTitle() const;

    bool operator==(const Course&) const = default;
};

namespace attendance {

// The text of row[key], none when the key is absent or null.
using json::optionalText;

} // namespace attendance
