#pragma once
// A student's state on the daily attendance sheet, and the server's type
// texts ("a_type") it is read from and saved as.

#include <QString>

enum class AttendanceMark { None, Present, Absent, Excused };

namespace attendance {

// "حضور" → Present, "غياب" → Absent, "مجاز" → Excused; anything else None.
AttendanceMark markFromType(const QString& aType);
// What a mark is saved as: an unmarked student is stored as present.
QString typeOfMark(AttendanceMark mark);
// "AttendanceMark.none", "AttendanceMark.present", ...
QString markName(AttendanceMark mark);

} // namespace attendance
