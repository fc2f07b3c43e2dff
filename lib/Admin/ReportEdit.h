#pragma once
// Replaces a stored weekly report's PDF, title, student and year; closes once the server took the change.

#include "Admin/GradeForms.h"

class ReportEdit : public GradeEditForm {
public:
    ReportEdit(const QString& fileId, const QString& fileTitle, const QString& oldPdf, const QString& fileStudent,
               const QString& fileYear, QWidget* parent = nullptr)
        : GradeEditForm(gradeforms::Family::Report, fileId, fileTitle, oldPdf, fileStudent, fileYear, parent)
    {
    }
};
