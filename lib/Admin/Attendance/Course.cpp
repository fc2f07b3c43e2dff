/*
 * Turns one server row into a course without refusing any row: a key that is absent or null
 * becomes a fallback or leaves its optional empty.
 */
#include "Admin/Attendance/Course.h"

#include "utils/lookup_lists.h"

Course Course::fromJson(const Json& row)
{
    using attendance::optionalText;
    Course course;
    course.courseId = optionalText(row, "cour_id").value_or(QStringLiteral("null"));
    bool ok = false;
    const int subject = optionalText(row, "subject").value_or(QString()).toInt(&ok, 10);
    // "12" gives 12, while a missing key, "12a" or a number too large for int gives 0.
    course.subjectId = ok ? subject : 0;
    course.weekday = optionalText(row, "day").value_or(QString());
    course.startTime = optionalText(row, "date_start");
    course.endTime = optionalText(row, "date_end");
    course.teacherId = optionalText(row, "teacher").value_or(QString());
    course.teacherFullName = optionalText(row, "teacher_name");
    course.classId = optionalText(row, "class");
    return course;
}

QString Course::subjectTitle() const
{
    return getSubjectTitle(qint64(subjectId));
}
