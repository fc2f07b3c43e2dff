#pragma once
// The administrators' announcement form: an announcement, a homework or a
// schedule to every student, one class or, opened with openMode "custom"
// from the student list, one fixed student; then the audience is notified.

#include "Admin/AdsForm.h"

class AdsAdd : public AdsForm {
    Q_OBJECT
public:
    // openMode "custom" fixes the student (targetStudentId must then be a
    // whole number); any other mode lets the user choose the audience.
    AdsAdd(const QString& openMode, const QString& targetStudentId, const QString& targetStudentName,
           QWidget* parent = nullptr);
};

// Makes "AdsAdd" (openMode, targetStudentId, targetStudentName) and
// "AdsStaffAdd" (no arguments) known to the screen registry. A custom-mode
// "AdsAdd" whose student id is not a whole number says so and opens nothing.
void registerAdsForms();
