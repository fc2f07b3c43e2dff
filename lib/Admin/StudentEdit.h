#pragma once
// The form that changes one student of the list, its payment state included.
// It starts from the row's values with the stored password decrypted (one
// that does not decrypt is not shown and goes back as stored); the
// student's own user name counts as free, so an unchanged name saves without
// a check.

#include "Admin/StudentForm.h"
#include "Services/Network/Json.h"

class StudentEdit : public StudentForm {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("تعديل بيانات الطالب"); }
    static QString birthdayHint() { return QStringLiteral("المواليد"); }
    static QString buttonText() { return QStringLiteral("تحديث ألأن"); }
    static QString savedText() { return QStringLiteral("تم تعديل بنجاح"); }
    static QString failedText() { return QStringLiteral("لم يتم حفظ التعديلات"); }

    // The row's texts in the list's order: id, name, class id, birth year,
    // gender, user name, stored (encrypted) password and payment state ("1"
    // complete).
    StudentEdit(const QString& id, const QString& name, const QString& classId, const QString& birthday,
                const QString& gender, const QString& username, const QString& storedPassword,
                const QString& state, QWidget* parent = nullptr);

    // The form for a student row as the list holds it; values by their text
    // form.
    static StudentEdit* fromRow(const Json& row, QWidget* parent = nullptr);

    // Sends the changes, unless the user name is not known to be free.
    void StudentEdit_Code() { submit(); }
};
