#pragma once
// The staff file upload: the signed-in staff member publishes a title, a
// description, an optional class and one attachment; the server records the
// uploader. Opened from the staff file list's add button.

#include "Admin/AdsForm.h"

class AdsStaffAdd : public AdsForm {
    Q_OBJECT
public:
    explicit AdsStaffAdd(QWidget* parent = nullptr);
};
