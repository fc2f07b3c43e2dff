#pragma once
// The form changing a staff account, its photo included; it starts from the
// list's row with the password decrypted, and closes with true once the
// server has the change.

#include "Admin/StaffForm.h"

class StaffEdit : public StaffForm {
    Q_OBJECT
public:
    StaffEdit(const QString& name, const QString& description, const QString& username, const QString& password,
              const QString& image, const QString& id, const QString& type, QWidget* parent = nullptr);
    // From a staff row: missing texts start empty, a missing type as "staff".
    explicit StaffEdit(const Json& row, QWidget* parent = nullptr);

    static Start startOf(const Json& row);
};
