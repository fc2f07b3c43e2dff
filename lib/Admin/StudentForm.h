#pragma once
// What the student add and edit forms share: the fields of one student
// account, the user name check that runs on every change of the user name,
// the two generators and the save request with its saving state. The two
// forms differ in their start values, texts, the password generator, the
// request they send and what a success does (StudentAdd.h, StudentEdit.h).
//
// Plain passwords stay in the form's fields: they reach the server only as
// EncryptData::encryptSalsa20 text and never a log.

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

#include <QRandomGenerator>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class DropDown;
class PageFrame;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class TextField;

namespace studentform {

// The 62 characters of generated user names.
inline constexpr char16_t kUsernameAlphabet[] = u"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";

// "User_" followed by four characters drawn uniformly from kUsernameAlphabet.
QString generateUsername(QRandomGenerator& source = *QRandomGenerator::system());
// The add form's password: a whole number from 0 to 99,999,999 in decimal,
// without leading zeros.
QString generateAddPassword(QRandomGenerator& source = *QRandomGenerator::system());
// The edit form's password: four bytes, each from 0 to 34, as URL-safe
// Base64 with its padding (eight characters, the last two "==").
QString generateEditPassword(QRandomGenerator& source = *QRandomGenerator::system());

// How an answer to the user name check reads.
enum class Availability {
    Free,     // a 2xx answer of JSON null
    Taken,    // a 2xx answer of any other JSON value
    Kept,     // a whole answer with another status: the flag stays as it was
    Failed,   // no whole answer, or a 2xx answer that is not JSON
};
Availability readAvailability(const net::ReadAnswer& answer);

} // namespace studentform

class StudentForm : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Edit };

    // The student as the form starts: empty for a new student, the row's
    // values (the password as EncryptData::shownPassword shows it) when editing.
    struct Values {
        QString id;
        QString name;
        QString classId;  // empty: no class chosen
        QString birthday;
        QString gender;
        QString username;
        QString password;
        bool feesComplete = false;
        // The stored password as read, when it is not cipher text (shown as
        // stored): it is sent back unchanged while the password field still
        // shows it or is empty.
        std::optional<QString> keptPassword;
    };

    static QString genderMale() { return QStringLiteral("ذكر"); }
    static QString genderFemale() { return QStringLiteral("أنثى"); }
    static QString nameHint() { return QStringLiteral("اسم الطالب"); }
    static QString classLabel() { return QStringLiteral("المرحلة الدراسية"); }
    static QString genderLabel() { return QStringLiteral("نوع الجنس"); }
    static QString usernameHint() { return QStringLiteral("اسم المستخدم"); }
    static QString passwordHint() { return QStringLiteral("كلمة المرور"); }
    static QString usernameGeneratorTip() { return QStringLiteral("توليد أسم المستخدم"); }
    static QString passwordGeneratorTip() { return QStringLiteral("توليد كلمة المرور"); }
    static QString checkingText() { return QStringLiteral(" جاري التاكد من وجود اسم المستخدم"); }
    static QString freeText() { return QStringLiteral("رائع يمكن استخدامة"); }
    static QString takenText() { return QStringLiteral("عذراً اسم المستخدم هذا موجود"); }
    static QString usernameMissingText() { return QStringLiteral("أدخل اسم المستخدم"); }
    static QString connectionText() { return QStringLiteral("تاكد من الاتصال بالانترنيت"); }
    // Told when the main button is pressed while the user name's latest
    // check failed; the check runs again.
    static QString uncheckedText()
    {
        return QStringLiteral("تعذر التحقق من اسم المستخدم، جارٍ التحقق مرة أخرى، ثم اضغط الزر من جديد");
    }
    static QString paymentPrefix() { return QStringLiteral("حالة الدفع: "); }
    static QString keptPasswordHint()
    {
        return QStringLiteral("كلمة المرور المحفوظة تبقى كما هي ما لم تكتب كلمة جديدة");
    }

    ~StudentForm() override;

    Kind kind() const { return m_kind; }

    // Asks the server whether text is free. Every edit of the user name and
    // the user name generator run it; only the answer to the latest check
    // decides the flag, so the flag follows the text in the field.
    void Check_username(const QString& text);
    // The generators of the two buttons: a new user name (checked at once)
    // and a new password in the form's format.
    void generateUsername();
    void generatePassword();
    // The form's main button.
    void submit();

    bool isUsernameFree() const { return m_usernameFree; }
    bool isChecking() const { return m_checking; }
    // The latest check of the name in the field got no usable answer (a
    // failing status, no answer or not JSON): the name is unchecked, and
    // the main button tells so and checks it again instead of saving.
    bool isCheckFailed() const;
    bool isSaving() const { return m_saving; }

    // The values as they stand in the fields.
    Values currentValues() const;

signals:
    // A check has ended; applied is false for the answer to a text the field
    // no longer holds (it was ignored).
    void checkFinished(const QString& text, bool applied);
    // A save request has ended, whatever its outcome.
    void saveFinished();

protected:
    StudentForm(Kind kind, const Values& start, QWidget* parent);

    void changeEvent(QEvent* event) override;

private:
    void buildForm(QWidget* page, const Values& start);
    QWidget* buildUsernameBlock(QWidget* parent);
    void save();
    void readSaveAnswer(const net::AdminAnswer& answer);
    void finishSave();
    void refresh();
    void applyTheme();
    void setPaymentText();
    QString currentUsername() const;

    const Kind m_kind;
    const QString m_studentId;
    const QString m_openedUsername;
    const std::optional<QString> m_keptPassword;

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    TextField* m_name = nullptr;
    DropDown* m_class = nullptr;
    TextField* m_birthday = nullptr;
    DropDown* m_gender = nullptr;
    QCheckBox* m_payment = nullptr;
    TextField* m_username = nullptr;
    QWidget* m_usernameLine = nullptr;
    QWidget* m_checkingRow = nullptr;
    QLabel* m_status = nullptr;
    TextField* m_password = nullptr;
    AppButton* m_save = nullptr;

    QString m_classId;
    QString m_genderValue;
    bool m_usernameFree = false;
    // The user name the latest answer was about; the status line speaks only
    // of that name, never of an empty or unchecked field.
    std::optional<QString> m_answeredName;
    // The user name the latest check failed for.
    std::optional<QString> m_failedName;
    bool m_checking = false;
    bool m_saving = false;
    // The number of the latest check; answers to earlier ones are ignored.
    quint64 m_checkSerial = 0;
};

// Registers "StudentAdd" (no arguments) and "StudentEdit" ("rowJson": the
// student's row as data, screens::rowValue, or its compact JSON text) in the
// screen registry.
void registerStudentForms();
