/*
 * Sets up the shared student form in add mode with the male gender preselected.
 */
#include "Admin/StudentAdd.h"

namespace student_add_screen {

StudentForm::Values emptyStudent()
{
    StudentForm::Values values;
    values.gender = StudentForm::genderMale();
    return values;
}

} // namespace student_add_screen

// emptyStudent() runs before the base is constructed, so it must not need the form.
StudentAdd::StudentAdd(QWidget* parent) : StudentForm(Kind::Add, student_add_screen::emptyStudent(), parent) {}
