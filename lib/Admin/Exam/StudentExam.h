#pragma once
// One exam of the season, as the exam list answers it. Records are built once
// and handed on unchanged (list card, form, mark entry, report).

#include "Services/Network/Json.h"

#include <QString>

#include <optional>

struct StudentExam {
    int examId = 0;                     // "exam_id"
    QString examName;                   // "exam_name"
    int classId = 0;                    // "class": an id of the built-in class list
    QString examType;                   // "exam_type": free text
    int subject = 0;                    // "subject": an id of the built-in subject list
    int staffId = 0;                    // "staff_id": the teacher who owns the exam
    std::optional<QString> staffName;   // "staff_name"
    double fullDegree = 0;              // "full_degree": the full mark
    QString year;                       // "year", such as "2025-2026"
    int branch = 0;                     // "branch"
    QString date;                       // "date", set by the server

    // Missing or null keys take the fallbacks above; numbers given where a
    // text is expected become their decimal text.
    static StudentExam fromJson(const Json& row);
    // Every field but the staff name, numbers as JSON numbers.
    Json toJson() const;

    bool operator==(const StudentExam&) const = default;
};
