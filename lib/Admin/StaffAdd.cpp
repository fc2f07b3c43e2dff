/*
 * Opens the shared staff form in Add mode, starting blank.
 */
#include "Admin/StaffAdd.h"

StaffAdd::StaffAdd(QWidget* parent) : StaffForm(Mode::Add, Start{}, parent)
{
}
