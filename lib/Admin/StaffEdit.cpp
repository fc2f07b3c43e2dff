#include "Admin/StaffEdit.h"

#include "Services/Data/encrypt_data.h"

namespace staff_edit {

// A text field of the row; empty when missing or null.
QString textOf(const Json& row, std::string_view key)
{
    const QString text = json::field(row, key);
    return text == QLatin1String("null") ? QString() : text;
}

} // namespace staff_edit

StaffEdit::StaffEdit(const QString& name, const QString& description, const QString& username, const QString& password,
                     const QString& image, const QString& id, const QString& type, QWidget* parent)
    : StaffForm(Mode::Edit, Start{name, description, username, password, image, id, type, std::nullopt}, parent)
{
}

StaffEdit::StaffEdit(const Json& row, QWidget* parent) : StaffForm(Mode::Edit, startOf(row), parent)
{
}

StaffForm::Start StaffEdit::startOf(const Json& row)
{
    using staff_edit::textOf;
    const Json* password = json::member(row, "password");
    const QString type = textOf(row, "type");
    Start start{textOf(row, "name"),
                textOf(row, "description"),
                textOf(row, "username"),
                QString(),
                textOf(row, "image1"),
                textOf(row, "id"),
                type.isEmpty() ? QStringLiteral("staff") : type,
                std::nullopt};
    // A value that is not cipher text is shown as stored, and goes back so
    // unless another password is typed.
    const QString stored = password && !password->is_null() ? json::textOf(*password) : QString();
    const EncryptData::Shown shown = EncryptData::shownPassword(stored);
    start.password = shown.text;
    if (!shown.decrypted && !stored.isEmpty())
        start.keptPassword = stored;
    return start;
}
