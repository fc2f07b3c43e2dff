#pragma once
// Adds a grade file for a student and notifies the student.

#include "Admin/GradeForms.h"

class DegreeAdd : public GradeAddForm {
public:
    // openMode "Student": for targetStudentId only; any other mode: the user
    // picks the student.
    DegreeAdd(const QString& openMode, const QString& targetStudentName, const QString& targetStudentId,
              QWidget* parent = nullptr)
        : GradeAddForm(gradeforms::Family::Degree, openMode, targetStudentName, targetStudentId, parent)
    {
    }
};
