#pragma once
// The form that changes a stored teaching unit: title, class, subject, year
// and type, and optionally a new PDF in place of the old one. No push
// follows an edit.

#include "Admin/UnitForm.h"
#include "Services/Network/Json.h"

class UnitEdit : public UnitForm {
    Q_OBJECT
public:
    UnitEdit(const QString& id, const QString& title, const QString& pdf, const QString& year, const QString& classId,
             const QString& type, int subjectId, QWidget* parent = nullptr);
    // subjectId as the list row gives it: a text that is not a whole number
    // is kept and sent unchanged until another subject is picked.
    UnitEdit(const QString& id, const QString& title, const QString& pdf, const QString& year, const QString& classId,
             const QString& type, const QString& subjectId, QWidget* parent = nullptr);

    // The form for a row of the unit list: a value the row does not carry
    // (absent or null) is left out of the edit until the user sets it.
    static UnitEdit* fromRow(const Json& row, QWidget* parent = nullptr);

private:
    UnitEdit(const QString& id, const QString& pdf, const Values& values, QWidget* parent);

    static Values valuesOf(const QString& title, const QString& classId, const QString& year, const QString& type,
                           const QString& subjectId);
};
