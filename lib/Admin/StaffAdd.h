#pragma once
// The form adding a staff account: empty fields, the type "staff" and no
// photo. After each account it empties itself for the next one.

#include "Admin/StaffForm.h"

class StaffAdd : public StaffForm {
    Q_OBJECT
public:
    explicit StaffAdd(QWidget* parent = nullptr);
};
