/*
 * Reads one exam from its JSON row and writes it back as one. The number readers of StudentDegree
 * are used here too, so an id or a full mark sent as text is read alike in both records.
 */
#include "Admin/Exam/StudentExam.h"

#include "Admin/Exam/StudentDegree.h"

namespace student_exam {

QString textOf(const Json& row, std::string_view key)
{
    return json::optionalText(row, key).value_or(QString());
}

} // namespace student_exam

StudentExam StudentExam::fromJson(const Json& row)
{
    using namespace student_exam;
    StudentExam exam;
    exam.examId = StudentDegree::intAt(row, "exam_id");
    exam.examName = textOf(row, "exam_name");
    exam.classId = StudentDegree::intAt(row, "class");
    exam.examType = textOf(row, "exam_type");
    exam.subject = StudentDegree::intAt(row, "subject");
    exam.staffId = StudentDegree::intAt(row, "staff_id");
    // Unlike the other texts, the staff name keeps absent apart from empty: a missing or null key
    // leaves it unset, while "" is stored as an empty name.
    if (const Json* name = json::member(row, "staff_name"); name && !name->is_null())
        exam.staffName = json::textOf(*name);
    // Without the key the full mark stays 0, and the exam then adds nothing to a student's full
    // total.
    if (const Json* full = json::member(row, "full_degree"))
        exam.fullDegree = StudentDegree::toDouble(*full);
    exam.year = textOf(row, "year");
    exam.branch = StudentDegree::intAt(row, "branch");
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
