#pragma once
// Adds a weekly report for a student and notifies the student.

#include "Admin/GradeForms.h"

class ReportAdd : public GradeAddForm {
public:
    // openMode "Student": for targetStudentId only; any other mode: the user
    // picks the student.
    ReportAdd(const QString& openMode, const QString& targetStudentName, const QString& targetStudentId,
              QWidget* parent = nullptr)
        : GradeAddForm(gradeforms::Family::Report, openMode, targetStudentName, targetStudentId, parent)
    {
    }
};
