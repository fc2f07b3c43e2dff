#include "Admin/Exam/StudentExam.h"

#include "Admin/Exam/StudentDegree.h"

namespace student_exam {

QString textOf(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (!value || value->is_null())
        return QString();
    return json::textOf(*value);
}

int intOf(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    return value ? StudentDegree::toInt(*value) : 0;
}

} // namespace student_exam

StudentExam StudentExam::fromJson(const Json& row)
{
    using namespace student_exam;
    StudentExam exam;
    exam.examId = intOf(row, "exam_id");
    exam.examName = textOf(row, "exam_name");
    exam.classId = intOf(row, "class");
    exam.examType = textOf(row, "exam_type");
    exam.subject = intOf(row, "subject");
    exam.staffId = intOf(row, "staff_id");
    if (const Json* name = json::member(row, "staff_name"); name && !name->is_null())
        exam.staffName = json::textOf(*name);
    if (const Json* full = json::member(row, "full_degree"))
        exam.fullDegree = StudentDegree::toDouble(*full);
    exam.year = textOf(row, "year");
    exam.branch = intOf(row, "branch");
    exam.date = textOf(row, "date");
    return exam;
}

Json StudentExam::toJson() const
{
    Json row = Json::object();
    row["exam_id"] = examId;
    row["exam_name"] = json::toStd(examName);
    row["class"] = classId;
    row["exam_type"] = json::toStd(examType);
    row["subject"] = subject;
    row["staff_id"] = staffId;
    row["full_degree"] = fullDegree;
    row["year"] = json::toStd(year);
    row["branch"] = branch;
    row["date"] = json::toStd(date);
    return row;
}
