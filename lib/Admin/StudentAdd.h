#pragma once
// The form that adds a student to the current season. It stays open after
// each success with the class, birth year and gender kept, ready for the
// next student of the same class.

#include "Admin/StudentForm.h"

class StudentAdd : public StudentForm {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("أضافة طالب جديد"); }
    static QString birthdayHint() { return QStringLiteral("المواليد مثل/ 2008"); }
    static QString buttonText() { return QStringLiteral("أضافة ألأن"); }
    static QString chooseClassText() { return QStringLiteral("أختر الصف اولاً"); }
    static QString savedText() { return QStringLiteral("تم اضافة طالب جديد بنجاح"); }
    // Followed by the failure's own text.
    static QString failedPrefix() { return QStringLiteral("لم يتم حفظ بنجاح\n "); }

    explicit StudentAdd(QWidget* parent = nullptr);

    // Sends the new student, unless the user name is not known to be free
    // (silently) or no class is chosen.
    void AddStudent_Code() { submit(); }
};
