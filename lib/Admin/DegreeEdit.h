#pragma once
// Replaces a stored grade file's PDF, title, student and year; closes once the server took the change.

#include "Admin/GradeForms.h"

class DegreeEdit : public GradeEditForm {
public:
    DegreeEdit(const QString& fileId, const QString& fileTitle, const QString& oldPdf, const QString& fileStudent,
               const QString& fileYear, QWidget* parent = nullptr)
        : GradeEditForm(gradeforms::Family::Degree, fileId, fileTitle, oldPdf, fileStudent, fileYear, parent)
    {
    }
};
