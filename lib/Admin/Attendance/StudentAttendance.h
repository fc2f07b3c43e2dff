#pragma once
// One student's mark for one course and one date. The daily sheet changes
// the mark, the behaviour flag and the note in place.

#include "Admin/Attendance/AttendanceMark.h"
#include "Services/Network/Json.h"

#include <QString>

#include <optional>

struct StudentAttendance {
    QString studentId;                         // "stud_id"; "null" when missing
    QString studentName;                       // "stud_name"
    AttendanceMark status = AttendanceMark::None;  // "a_type"
    bool badBehaviour = false;                 // "isBehaviorBad": only 1 or "1" set it
    std::optional<QString> participationNote;  // "participation" when not empty

    static StudentAttendance fromJson(const Json& row);

    bool operator==(const StudentAttendance&) const = default;
};
