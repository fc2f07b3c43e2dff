#include "Admin/StudentEdit.h"

#include "Services/Data/encrypt_data.h"

namespace student_edit_screen {

// A row's value by its text form; absent and null give the empty text, so a
// missing value is shown and sent as nothing rather than as "null".
QString rowText(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (!value || value->is_null())
        return QString();
    return json::textOf(*value);
}

StudentForm::Values rowStudent(const QString& id, const QString& name, const QString& classId,
                               const QString& birthday, const QString& gender, const QString& username,
                               const QString& storedPassword, const QString& state)
{
    StudentForm::Values values;
    values.id = id;
    values.name = name;
    values.classId = classId;
    values.birthday = birthday;
    values.gender = gender;
    values.username = username;
    // A value that is not cipher text is shown as stored, and goes back so
    // unless another password is typed.
    const EncryptData::Shown shown = EncryptData::shownPassword(storedPassword);
    values.password = shown.text;
    if (!shown.decrypted && !storedPassword.isEmpty())
        values.keptPassword = storedPassword;
    values.feesComplete = state == QLatin1String("1");
    return values;
}

} // namespace student_edit_screen

StudentEdit::StudentEdit(const QString& id, const QString& name, const QString& classId, const QString& birthday,
                         const QString& gender, const QString& username, const QString& storedPassword,
                         const QString& state, QWidget* parent)
    : StudentForm(Kind::Edit,
                  student_edit_screen::rowStudent(id, name, classId, birthday, gender, username, storedPassword,
                                                  state),
                  parent)
{
}

StudentEdit* StudentEdit::fromRow(const Json& row, QWidget* parent)
{
    using student_edit_screen::rowText;
    return new StudentEdit(rowText(row, "stud_id"), rowText(row, "stud_name"), rowText(row, "class_id"),
                           rowText(row, "birthday"), rowText(row, "gender"), rowText(row, "stud_username"),
                           rowText(row, "stud_password"), rowText(row, "state"), parent);
}
