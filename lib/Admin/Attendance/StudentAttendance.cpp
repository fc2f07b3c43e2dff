/*
 * Builds one student's mark from a JSON row, giving missing fields a fallback instead of rejecting
 * the row.
 */
#include "Admin/Attendance/StudentAttendance.h"

#include "Admin/Attendance/Course.h"

StudentAttendance StudentAttendance::fromJson(const Json& row)
{
    using attendance::optionalText;
    StudentAttendance student;
    student.studentId = optionalText(row, "stud_id").value_or(QStringLiteral("null"));
    student.studentName = optionalText(row, "stud_name").value_or(QString());
    student.status = attendance::markFromType(optionalText(row, "a_type").value_or(QString()));
    if (const Json* flag = json::member(row, "isBehaviorBad")) {
        // The numbers 1 and 1.0 and the text "1" set the flag; true, "true" and 2 do not.
        student.badBehaviour = (flag->is_number() && flag->get<double>() == 1.0)
                               || (flag->is_string() && flag->get<std::string>() == "1");
    }
    const std::optional<QString> note = optionalText(row, "participation");
    if (note && !note->isEmpty())
        student.participationNote = note;
    return student;
}
