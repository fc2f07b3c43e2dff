#pragma once
// The staff account forms: StaffAdd creates a teacher, employee or
// administrator account, StaffEdit changes one, its photo included. Both
// share the field set, the checks, the generators and the sending of the
// password, always encrypted. The pieces without widgets are free functions
// in staffform so that they can be checked on their own.

#include "UI/Design/StoredTextEdit.h"
#include "Services/Network/Json.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class DropDown;
class PageFrame;
class QLabel;
class QPlainTextEdit;

class QToolButton;
class QVBoxLayout;
class TextField;
namespace staff_form { class PhotoBox; }

namespace staffform {

// The account types a form can give, in menu order, with their labels.
struct StaffType {
    QString value;
    QString label;
};
const QList<StaffType>& staffTypeLabels();
bool isLabelledType(const QString& type);
// The label of a type; the raw value for a type none of the three.
QString labelOf(const QString& type);

struct Inputs {
    QString name;
    QString description;
    QString username;
    QString password;
    QString type;
};

// The first failed check, as the message that tells it; none when the inputs
// may be sent. In order: name, user name, password (each trimmed), the
// password's untrimmed length, the type. keptType is an account's own type
// that the form keeps unchanged (an owner's), accepted as well.
// passwordKept: an empty password keeps the stored one (it does not
// decrypt, so it cannot be shown), and is not checked.
std::optional<QString> validateInputs(const Inputs& inputs, const QString& keptType = {}, bool passwordKept = false);

inline constexpr int kMinPasswordLength = 6;
inline constexpr int kUsernameRandomLength = 6;
inline constexpr quint32 kPasswordBound = 100000000;   // draws are below it
inline constexpr quint32 kPasswordFloor = 100000;      // shorter ones would fail the length check

// "user_" and six characters of a-z and 0-9, from the system's
// cryptographic source.
QString generateRandomUsername();
// A whole number from kPasswordFloor to kPasswordBound - 1 in decimal, from
// the same source; a draw below the floor is drawn again.
QString generatePassword();

// The photo address of a staff row: its picture under "uploads/staff/", or
// the default avatar when "image1" is missing or empty.
QString staffImageUrl(const Json& row);

// A picked photo within kMaxPhotoSide on each side, re-encoded as JPEG at
// kPhotoQuality; the part's file name keeps the picked name with ".jpg".
inline constexpr int kMaxPhotoSide = 1024;
inline constexpr int kPhotoQuality = 85;
struct Photo {
    QByteArray bytes;
    QString fileName;
    QImage preview;
};
// None when the file cannot be read as a picture.
std::optional<Photo> preparePhoto(const QString& path);

} // namespace staffform

class StaffForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // What an edit form starts from; an add form starts empty.
    struct Start {
        QString name;
        QString description;
        QString username;
        QString password;   // as EncryptData::shownPassword shows it
        QString image;      // the current photo's file name, empty when none
        QString id;
        QString type;
        // The stored password as read, when it is not cipher text (shown as
        // stored): sent back unchanged while the password field still shows
        // it or is empty.
        std::optional<QString> keptPassword;
    };

    ~StaffForm() override;

    Mode mode() const { return m_mode; }
    staffform::Inputs inputs() const;
    QString type() const { return m_type; }
    bool isSaving() const { return m_saving; }
    bool hasPickedPhoto() const { return m_photo.has_value() || m_unreadablePhoto; }
    // The type of an account the form keeps as it is (an owner's).
    QString keptType() const { return m_keptType; }

    // The checks, told through a message; false when one failed.
    bool _validateInputs();
    // Checks and sends the form (the action button).
    void save();
    void pickImage();
    void removeImage();
    void fillRandomUsername();
    void fillRandomPassword();

    PageFrame* frame() const { return m_frame; }
    TextField* nameField() const { return m_name; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    TextField* usernameField() const { return m_username; }
    TextField* passwordField() const { return m_password; }
    DropDown* typeMenu() const { return m_typeMenu; }
    AppButton* actionButton() const { return m_action; }
    QWidget* savingView() const { return m_savingView; }

signals:
    void savingChanged(bool saving);
    // One request has ended, whatever its outcome.
    void saveFinished();

protected:
    StaffForm(Mode mode, const Start& start, QWidget* parent);
    bool event(QEvent* event) override;

private:
    void buildPhotoBlock(QWidget* parent, QVBoxLayout* column);
    void sendAdd(const staffform::Inputs& inputs);
    void sendEdit(const staffform::Inputs& inputs);
    void setSaving(bool saving);
    void setType(const QString& type);
    void clearAfterAdd();
    void refreshPhoto();
    void applyTheme();
    void tell(const QString& text);

    Mode m_mode;
    Start m_start;
    QString m_type = QStringLiteral("staff");
    QString m_keptType;
    std::optional<staffform::Photo> m_photo;
    bool m_unreadablePhoto = false;
    bool m_saving = false;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    TextField* m_name = nullptr;
    DropDown* m_typeMenu = nullptr;
    StoredTextEdit* m_description = nullptr;
    TextField* m_username = nullptr;
    TextField* m_password = nullptr;
    QToolButton* m_usernameButton = nullptr;
    QToolButton* m_passwordButton = nullptr;
    AppButton* m_action = nullptr;
    QWidget* m_savingView = nullptr;
    staff_form::PhotoBox* m_photoBox = nullptr;
    AppButton* m_pickButton = nullptr;
    AppButton* m_removeButton = nullptr;
    QList<QWidget*> m_dividers;
    QList<QLabel*> m_headings;
};

// Makes the forms known to the screen registry: "StaffAdd" (no arguments) and
// "StaffEdit" ("rowJson": the staff row's JSON text).
void registerStaffForms();
