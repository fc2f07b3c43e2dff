/*
 * Maps AttendanceMark to and from the server's Arabic texts; both directions share the same three
 * constants, so what is saved reads back.
 */
#include "Admin/Attendance/AttendanceMark.h"

namespace attendance {

namespace {
const QString kPresent = QStringLiteral("حضور");
const QString kAbsent = QStringLiteral("غياب");
const QString kExcused = QStringLiteral("مجاز");
} // namespace

AttendanceMark markFromType(const QString& aType)
{
    // Matching is exact: a text with a stray blank around it falls through to None.
    if (aType == kPresent)
        return AttendanceMark::Present;
    if (aType == kAbsent)
        return AttendanceMark::Absent;
    if (aType == kExcused)
        return AttendanceMark::Excused;
    return AttendanceMark::None;
}

QString typeOfMark(AttendanceMark mark)
{
    switch (mark) {
    case AttendanceMark::Absent:
        return kAbsent;
    case AttendanceMark::Excused:
        return kExcused;
    // The round trip loses None: it goes out as "حضور" and reads back as Present.
    case AttendanceMark::None:
    case AttendanceMark::Present:
        break;
    }
    return kPresent;
}

QString markName(AttendanceMark mark)
{
    switch (mark) {
    case AttendanceMark::Present:
        return QStringLiteral("AttendanceMark.present");
    case AttendanceMark::Absent:
        return QStringLiteral("AttendanceMark.absent");
    case AttendanceMark::Excused:
        return QStringLiteral("AttendanceMark.excused");
    case AttendanceMark::None:
        // With no default label, compilers can warn when a new mark is left out here.
        break;
    }
    return QStringLiteral("AttendanceMark.none");
}

} // namespace attendance
