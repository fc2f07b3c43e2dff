/*
 * Builds and runs the form on which a student account is added or edited. The text of the user
 * name field goes to the server at each edit, and the answer settles the flag that submit()
 * consults before save() encrypts the password and posts the fields. The state of the check and of
 * the save lives in members, and refresh() turns it into what is visible, so code that changes
 * this state calls refresh() afterwards. While a save is under way an animation page replaces the
 * fields. The free functions draw generated names and passwords and classify a check's answer, and
 * the registration at the end makes both forms reachable by name.
 */
#include "Admin/StudentForm.h"

#include "Admin/AdminCards.h"
#include "Admin/StudentAdd.h"
#include "Admin/StudentEdit.h"
#include "Model/SessionValues.h"
#include "Services/FailureWords.h"
#include "Services/AppServices.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace studentform {

// Nothing here tests whether the name is already in use; StudentForm::generateUsername() sends the
// result through the check. Four draws from 62 characters give 62^4 = 14,776,336 possible names.
// Passing a seeded source makes the result repeatable.
QString generateUsername(QRandomGenerator& source)
{
    // std::size also counts the literal's terminating null, so one is taken off: 63 elements leave
    // 62, and bounded(62) draws an index from 0 to 61 that can't reach the null.
    constexpr int alphabetSize = int(std::size(kUsernameAlphabet)) - 1;
    constexpr int length = 4;
    QString name = QStringLiteral("User_");
    for (int i = 0; i < length; ++i)
        name.append(QChar(kUsernameAlphabet[source.bounded(alphabetSize)]));
    return name;
}

QString generateAddPassword(QRandomGenerator& source)
{
    // bounded() excludes its limit, so the highest draw is 99,999,999. The number is not padded: a
    // draw of 4217 gives the four characters "4217".
    constexpr int kBelow = 100000000;
    return QString::number(source.bounded(kBelow));
}

QString generateEditPassword(QRandomGenerator& source)
{
    // Base64 turns three bytes into four characters, so the fourth byte opens a second group that
    // is filled up with "==". The bytes 0, 0, 0, 34 become "AAAAIg==".
    constexpr int byteCount = 4;
    constexpr int highestByte = 34;
    QByteArray bytes(byteCount, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(source.bounded(highestByte + 1));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

Availability readAvailability(const net::ReadAnswer& answer)
{
    // The status is tested before failed(), so an answer with a failing status reads as Kept
    // whatever failed() says of it.
    if (answer.failingStatus())
        return Availability::Kept;
    if (answer.failed())
        return Availability::Failed;
    // Reached only with a usable JSON value. Null alone means free; an empty list, an empty string
    // or false would count as taken.
    return answer.value.is_null() ? Availability::Free : Availability::Taken;
}

} // namespace studentform

namespace student_form_screen {

const QString kCheckPath = QStringLiteral("API/Admin_kw/Student/Check_username");
const QString kAddPath = QStringLiteral("API/Admin_kw/Student/Student_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Student/Student_Edit");
const char* const kSavingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

// Caps the width of the column of fields, so that they don't stretch across a wide window.
constexpr int kColumnMaxWidth = 640;
constexpr int kUnderlineHeight = 2;
constexpr int kGeneratorIcon = 22;
constexpr int kCheckingRing = 16;
constexpr int kSavingAnimationHeight = 120;

// The status line's and the user name underline's colours.
const QColor kFreeBlue(0x21, 0x96, 0xF3);
const QColor kFreeCyan(0x00, 0xBC, 0xD4);
const QColor kTakenRed(0xF4, 0x43, 0x36);

// The values are the positions at which the constructor adds the two pages to m_states. refresh()
// selects a page by them, so the order of the addWidget() calls and these numbers must change
// together.
enum StateIndex { FormPage = 0, SavingPage = 1 };

// A flat round button at the end of a field.
QToolButton* generatorButton(const QString& objectName, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // applyTheme() finds its buttons by the prefix "generate" in this name and gives them their
    // icon there; under another name the button would stay without one.
    button->setObjectName(objectName);
    button->setToolTip(tip);
    // The button gets no text, so the tip also serves as the name a screen reader announces.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kGeneratorIcon, kGeneratorIcon));
    return button;
}

// A label and its picker on one line.
QHBoxLayout* labelledRow(const QString& text, const QString& objectName, QWidget* picker, QWidget* parent)
{
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    // Created without a parent: the caller has to add the row to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->setSpacing(tokens.spaceM);
    row->addWidget(styledLabel(text, objectName, tokens.textLabel, QFont::Bold, parent));
    row->addWidget(picker, 1);
    return row;
}

// The "StudentEdit" arguments' row: "rowJson" (the row as data, or its
// compact JSON text) or "row" (the row as a map).
std::optional<Json> rowArgument(const QVariantMap& arguments)
{
    // "rowJson" wins when both keys are present, and if its content is unusable "row" is not tried
    // instead.
    std::optional<Json> row;
    if (arguments.contains(QStringLiteral("rowJson"))) {
        row = screens::row(arguments, QStringLiteral("rowJson"));
    } else if (arguments.contains(QStringLiteral("row"))) {
        // The map takes a detour through JSON text, so that both kinds of argument end as the same
        // Json type and meet the same isRow() test.
        const QJsonDocument document = QJsonDocument::fromVariant(arguments.value(QStringLiteral("row")));
        row = json::parse(QByteArrayView(document.toJson(QJsonDocument::Compact)));
    }
    // Covers a missing argument, text that gave no row and JSON of the wrong shape alike; the
    // registered "StudentEdit" factory answers all three with a null screen.
    if (!row || !json::isRow(*row))
        return std::nullopt;
    return row;
}

} // namespace student_form_screen

// An edit form starts with its name marked free, because the account being edited already holds
// it; otherwise submit() would refuse a student whose name was left alone. An add form starts with
// the flag down and needs an answer first.
StudentForm::StudentForm(Kind kind, const Values& start, QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_studentId(start.id),
      m_openedUsername(start.username),
      m_keptPassword(start.keptPassword),
      m_classId(start.classId),
      m_genderValue(start.gender),
      m_usernameFree(kind == Kind::Edit)
{
    // Counts the opened name as answered. The status text still stays hidden, since refresh()
    // leaves it out while the field shows m_openedUsername.
    if (kind == Kind::Edit)
        m_answeredName = start.username;
    using namespace student_form_screen;
    setObjectName(kind == Kind::Add ? QStringLiteral("StudentAdd") : QStringLiteral("StudentEdit"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The form's texts exist only in Arabic.
    setLayoutDirection(Qt::RightToLeft);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(kind == Kind::Add ? StudentAdd::titleText() : StudentEdit::titleText(), this);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_states->setObjectName(QStringLiteral("studentFormStates"));
    m_frame->body()->addWidget(m_states, 1);

    QScrollArea* area = design::contentScrollArea(m_states, QStringLiteral("studentFormArea"));
    auto* content = new QWidget(area);
    buildForm(content, start);
    area->setWidget(content);
    m_states->addWidget(area);

    auto* savingView = new QWidget(m_states);
    savingView->setObjectName(QStringLiteral("studentSaving"));
    auto* savingColumn = new QVBoxLayout(savingView);
    auto* dots = new LottieWidget(QString::fromLatin1(kSavingAnimation), savingView);
    dots->setObjectName(QStringLiteral("savingAnimation"));
    dots->setFixedHeight(kSavingAnimationHeight);
    savingColumn->addStretch(1);
    savingColumn->addWidget(dots);
    savingColumn->addStretch(1);
    m_states->addWidget(savingView);

    // Both calls have to wait until the pages are built: refresh() uses the stack, the checking
    // row, the status label and the underline without testing the pointers.
    applyTheme();
    refresh();
}

StudentForm::~StudentForm() = default;

// Creates the widgets in the order they appear and copies the start values into them. m_save is
// assigned after both generator buttons exist, and applyTheme() takes a non-null m_save as the
// sign that it can start.
void StudentForm::buildForm(QWidget* page, const Values& start)
{
    using namespace student_form_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    auto* holder = new QWidget(page);
    holder->setMaximumWidth(kColumnMaxWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceL);
    centring->addWidget(holder, 1);

    column->addWidget(admin_cards::themeDivider(holder, QStringLiteral("formDivider")));

    m_name = new TextField(holder);
    m_name->setObjectName(QStringLiteral("studentNameField"));
    m_name->setPlaceholderText(nameHint());
    m_name->setText(start.name);
    column->addWidget(m_name);

    m_class = new DropDown(holder);
    m_class->setObjectName(QStringLiteral("studentClassChoice"));
    for (const LookupRow& row : classesList())
        m_class->addItem(row.title, row.idText());
    // findData() returns -1 for an id that is not in the list, so the picker then shows no choice.
    // m_classId still holds the id the form was opened with, and a save without a new choice sends
    // it back unchanged.
    m_class->setCurrentIndex(m_classId.isEmpty() ? -1 : m_class->findData(m_classId));
    // activated is emitted for a choice made by the user, not for setCurrentIndex(), so m_classId
    // changes only when somebody picks a class.
    connect(m_class, &QComboBox::activated, this, [this](int index) {
        m_classId = m_class->itemData(index).toString();
    });
    column->addLayout(labelledRow(classLabel(), QStringLiteral("studentClassLabel"), m_class, holder));

    m_birthday = new TextField(holder);
    m_birthday->setObjectName(QStringLiteral("studentBirthField"));
    m_birthday->setPlaceholderText(m_kind == Kind::Add ? StudentAdd::birthdayHint() : StudentEdit::birthdayHint());
    m_birthday->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_birthday->setText(start.birthday);
    column->addWidget(m_birthday);

    m_gender = new DropDown(holder);
    m_gender->setObjectName(QStringLiteral("studentGenderChoice"));
    m_gender->addItem(genderMale(), genderMale());
    m_gender->addItem(genderFemale(), genderFemale());
    // As with the class, a stored value other than the two offered shows as no choice but stays in
    // m_genderValue until the user picks one.
    m_gender->setCurrentIndex(m_gender->findData(m_genderValue));
    connect(m_gender, &QComboBox::activated, this, [this](int index) {
        m_genderValue = m_gender->itemData(index).toString();
    });
    QHBoxLayout* genderRow = labelledRow(genderLabel(), QStringLiteral("studentGenderLabel"), m_gender, holder);
    // The add form has no payment box and m_payment stays null there, which is why currentValues()
    // and setPaymentText() test the pointer.
    if (m_kind == Kind::Edit) {
        m_payment = new QCheckBox(holder);
        m_payment->setObjectName(QStringLiteral("paymentSwitch"));
        m_payment->setFont(withPixelSize(m_payment->font(), tokens.textBody, QFont::Bold));
        m_payment->setCursor(Qt::PointingHandCursor);
        m_payment->setChecked(start.feesComplete);
        connect(m_payment, &QCheckBox::toggled, this, [this] { setPaymentText(); });
        // The box got its state before the signal was connected, so the first text has to be set
        // by hand.
        setPaymentText();
        genderRow->addWidget(m_payment);
    }
    column->addLayout(genderRow);

    column->addWidget(buildUsernameBlock(holder));

    auto* passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(tokens.spaceS);
    m_password = new TextField(holder);
    m_password->setObjectName(QStringLiteral("studentPasswordField"));
    // With a kept password the hint says that the stored one stays unless a new one is typed,
    // which matches the choice save() makes.
    m_password->setPlaceholderText(start.keptPassword ? keptPasswordHint() : passwordHint());
    m_password->setText(start.password);
    passwordRow->addWidget(m_password, 1);
    QToolButton* passwordGenerator =
        generatorButton(QStringLiteral("generatePasswordButton"), passwordGeneratorTip(), holder);
    connect(passwordGenerator, &QToolButton::clicked, this, &StudentForm::generatePassword);
    passwordRow->addWidget(passwordGenerator, 0, Qt::AlignVCenter);
    column->addLayout(passwordRow);

    m_save = new AppButton(AppButton::Filled, m_kind == Kind::Add ? StudentAdd::buttonText() : StudentEdit::buttonText(),
                           holder);
    m_save->setObjectName(QStringLiteral("saveStudentButton"));
    connect(m_save, &QPushButton::clicked, this, &StudentForm::submit);
    column->addWidget(m_save);
    column->addStretch(1);
}

// Stacks the field with its generator, the underline, the row shown during a check and the status
// line. Only the structure is set here; refresh() decides visibility, status text and colours.
QWidget* StudentForm::buildUsernameBlock(QWidget* parent)
{
    using namespace student_form_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("usernameBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceXs);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(tokens.spaceS);
    m_username = new TextField(block);
    m_username->setObjectName(QStringLiteral("studentUsernameField"));
    m_username->setPlaceholderText(usernameHint());
    // Filling the field this way asks the server nothing: textEdited, connected below, is emitted
    // for the user's edits and not for setText().
    m_username->setText(m_openedUsername);
    // Typing checks each new text; the generator checks its own name.
    connect(m_username->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        Check_username(text);
    });
    fieldRow->addWidget(m_username, 1);
    QToolButton* generator = generatorButton(QStringLiteral("generateUsernameButton"), usernameGeneratorTip(), block);
    connect(generator, &QToolButton::clicked, this, &StudentForm::generateUsername);
    fieldRow->addWidget(generator, 0, Qt::AlignVCenter);
    column->addLayout(fieldRow);

    m_usernameLine = new QWidget(block);
    m_usernameLine->setObjectName(QStringLiteral("usernameUnderline"));
    m_usernameLine->setFixedHeight(kUnderlineHeight);
    // A plain QWidget paints its palette's Window colour only with this flag set, and that colour
    // is how refresh() tints the line.
    m_usernameLine->setAutoFillBackground(true);
    column->addWidget(m_usernameLine);

    m_checkingRow = new QWidget(block);
    m_checkingRow->setObjectName(QStringLiteral("usernameChecking"));
    auto* checkingLayout = new QHBoxLayout(m_checkingRow);
    checkingLayout->setContentsMargins(0, 0, 0, 0);
    checkingLayout->setSpacing(tokens.spaceS);
    checkingLayout->addWidget(new ProgressRing(kCheckingRing, m_checkingRow));
    checkingLayout->addWidget(
        styledLabel(checkingText(), QStringLiteral("usernameCheckingText"), tokens.textCaption, QFont::Normal,
                    m_checkingRow),
        1);
    column->addWidget(m_checkingRow);

    m_status = styledLabel(QString(), QStringLiteral("usernameStatus"), tokens.textCaption, QFont::Bold, block);
    column->addWidget(m_status);
    return block;
}

// Comparing with the field ties the failure to the text on screen: a failure recorded for
// "User_a1" stops counting as soon as the field holds anything else.
bool StudentForm::isCheckFailed() const
{
    return m_failedName && *m_failedName == currentUsername();
}

QString StudentForm::currentUsername() const
{
    return m_username->text();
}

// Class and gender come from the members and not from the pickers, so values the pickers can't
// show survive. keptPassword is left unset here; save() reads m_keptPassword itself.
StudentForm::Values StudentForm::currentValues() const
{
    Values values;
    values.id = m_studentId;
    values.name = m_name->text();
    values.classId = m_classId;
    values.birthday = m_birthday->text();
    values.gender = m_genderValue;
    values.username = m_username->text();
    values.password = m_password->text();
    values.feesComplete = m_payment && m_payment->isChecked();
    return values;
}

// Starts a check and outdates the earlier ones by raising m_checkSerial, of which the answer's
// handler keeps its own copy. If "User_a" is check 5 and "User_ab" check 6, the answer to 5 finds
// the counter at 6 and changes nothing, however late it arrives.
void StudentForm::Check_username(const QString& text)
{
    // Raised for an empty text too; otherwise a pending answer about the previous text could mark
    // the emptied field as free.
    const quint64 serial = ++m_checkSerial;
    m_failedName.reset();
    if (text.isEmpty()) {
        // Nothing to ask about: no name is free, and none is said to be taken.
        m_usernameFree = false;
        m_answeredName.reset();
        m_checking = false;
        refresh();
        emit checkFinished(text, true);
        return;
    }
    // m_usernameFree keeps its verdict on the previous text while the check runs, so code that
    // relies on the flag must look at m_checking first, as submit() does.
    m_checking = true;
    refresh();
    // A read sent as a form post: it changes nothing, so it goes through
    // the reader and ends with the form. Checks may overlap; each answers.
    net::ReadRequest request;
    request.url = net::apiAddress(student_form_screen::kCheckPath);
    request.form = FormBody{{QStringLiteral("uname"), text}};
    request.shape = net::Shape::Value;
    net::read(this, std::move(request), [this, serial, text](net::ReadAnswer& answer) {
        using studentform::Availability;
        const Availability availability = studentform::readAvailability(answer);
        // An answer about a text the field no longer holds says nothing
        // about the field.
        const bool latest = serial == m_checkSerial;
        if (latest) {
            // Tested before the availability, so the opened name counts as free even when the
            // check itself failed, and no failure is recorded for it.
            if (m_kind == Kind::Edit && text == m_openedUsername) {
                // The student's own name is taken by the student.
                m_usernameFree = true;
                m_answeredName = text;
            } else if (availability == Availability::Free) {
                m_usernameFree = true;
                m_answeredName = text;
            } else if (availability == Availability::Taken) {
                m_usernameFree = false;
                m_answeredName = text;
            } else {
                // A failing status keeps the flag, but no name is saved
                // unchecked: the main button checks again first.
                m_failedName = text;
                // Only the add form speaks up at once, and only without a usable answer. A failing
                // status, and either kind of failure in the edit form, is told when submit() finds
                // the name unchecked.
                if (availability == Availability::Failed && m_kind == Kind::Add)
                    showMessage(answer.failed() ? answer.failure : failure_words::userWords(200), this);
            }
            m_checking = false;
            refresh();
        }
        // Sent after refresh(), so a listener finds the flags and the visible state already
        // settled. Outdated answers are reported as well, with false.
        emit checkFinished(text, latest);
    });
}

// The field is filled before the check starts, because refresh(), which Check_username() runs,
// compares the answered name with the text on screen. setText() emits no textEdited, so the
// explicit call is the only check started.
void StudentForm::generateUsername()
{
    const QString name = studentform::generateUsername();
    m_username->setText(name);
    SendLatch::noteChange(this);
    Check_username(name);
}

void StudentForm::generatePassword()
{
    m_password->setText(m_kind == Kind::Add ? studentform::generateAddPassword()
                                            : studentform::generateEditPassword());
    SendLatch::noteChange(this);
}

// The gate before save(), whose order matters: while a check runs or after one failed,
// m_usernameFree may still hold the verdict on an earlier text, so both cases are ruled out before
// the flag is read.
void StudentForm::submit()
{
    // A second call while the request is under way would post the same student twice.
    if (m_saving)
        return;
    if (currentUsername().isEmpty()) {
        showMessage(usernameMissingText(), this);
        m_username->setFocus();
        return;
    }
    // The status line tells why: the name is taken, unchecked, or its check
    // is still running.
    if (m_checking)
        return;
    if (isCheckFailed()) {
        // The check had no usable answer: said, and asked again.
        showMessage(uncheckedText(), this);
        // Only the check is repeated. The save does not follow by itself when the answer comes;
        // the button has to be pressed again.
        Check_username(currentUsername());
        return;
    }
    if (!m_usernameFree)
        return;
    // Only a new student needs a class picked here; an edit sends the id it was opened with unless
    // another was chosen.
    if (m_kind == Kind::Add && m_classId.isEmpty()) {
        showMessage(StudentAdd::chooseClassText(), this);
        return;
    }
    save();
}

// Repeats none of the tests in submit(), so it must be reached through there. m_saving is set only
// once the password is ready, which keeps the fields on screen when encryption fails.
void StudentForm::save()
{
    using namespace student_form_screen;
    const Values values = currentValues();
    // A stored password that is not cipher text goes back as it was read,
    // unless a new one was typed.
    const std::optional<QString> password = EncryptData::keepsStoredPassword(m_keptPassword, values.password)
        ? m_keptPassword
        : EncryptData::encryptSalsa20(values.password);
    if (!password) {
        // Passwords leave only encrypted; without the cipher nothing is sent.
        showMessage(m_kind == Kind::Add ? StudentAdd::failedPrefix() + QStringLiteral("تعذر تشفير كلمة المرور")
                                        : StudentEdit::failedText(),
                    this);
        // Emitted directly and not through finishSave(): m_saving was not set yet, so there is no
        // state to take back.
        emit saveFinished();
        return;
    }

    FormBody form;
    QString url;
    if (m_kind == Kind::Add) {
        url = net::apiAddress(kAddPath);
        form.add(QStringLiteral("name"), values.name)
            .add(QStringLiteral("class"), values.classId)
            .add(QStringLiteral("birthday"), values.birthday)
            .add(QStringLiteral("gender"), values.gender)
            .add(QStringLiteral("username"), values.username)
            .add(QStringLiteral("password"), *password)
            .add(QStringLiteral("code"), session().seasonCodeText());
    } else {
        url = net::apiAddress(kEditPath);
        // The two requests differ in more than their address. The password travels as "pass" here
        // and as "password" above, only this one carries the id and the payment state, and only
        // the add request carries the season code.
        form.add(QStringLiteral("id"), values.id)
            .add(QStringLiteral("name"), values.name)
            .add(QStringLiteral("class"), values.classId)
            .add(QStringLiteral("gender"), values.gender)
            .add(QStringLiteral("birthday"), values.birthday)
            .add(QStringLiteral("state"), values.feesComplete ? QStringLiteral("1") : QStringLiteral("0"))
            .add(QStringLiteral("username"), values.username)
            .add(QStringLiteral("pass"), *password);
    }

    // Set before the request goes out, so that submit() already refuses another save and refresh()
    // brings up the animation page.
    m_saving = true;
    refresh();
    // Not tied to the form: a save sent runs to its end, and once the form
    // is gone the application tells how it went.
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain,
                        [self = QPointer<StudentForm>(this)](const net::AdminAnswer& answer) {
        // Qt clears the QPointer when the form is destroyed. A plain captured pointer would dangle
        // here, since the request may outlive the form.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        self->readSaveAnswer(answer);
    });
}

void StudentForm::readSaveAnswer(const net::AdminAnswer& answer)
{
    const bool adding = m_kind == Kind::Add;
    const bool saved = admin_cards::reportAnswer(
        answer, this, adding ? StudentAdd::savedText() : StudentEdit::savedText(),
        adding ? StudentAdd::failedPrefix() + net::failureWords(answer) : StudentEdit::failedText());
    // Birthday and gender stay filled in along with the class; after a failed save, or in an edit
    // form, nothing is cleared and the input can be sent again.
    if (saved && adding) {
        // Ready for the next student of the same class.
        m_name->setText(QString());
        m_username->setText(QString());
        m_password->setText(QString());
        // Clearing the field by setText() starts no check, so the outcome is reset by hand; the
        // flag would otherwise keep the verdict on the name just saved.
        m_usernameFree = false;
        m_answeredName.reset();
    }
    finishSave();
    // Runs after finishSave(), when the form page with the button is showing again.
    if (saved && adding)
        SendLatch::hold(this, m_save);
}

// The flag falls before refresh(), which picks the page by it, and the signal comes last, so
// listeners meet the form with its fields back.
void StudentForm::finishSave()
{
    m_saving = false;
    refresh();
    emit saveFinished();
}

void StudentForm::setPaymentText()
{
    if (m_payment)
        m_payment->setText(paymentPrefix() + (m_payment->isChecked() ? QStringLiteral("✅") : QStringLiteral("❌")));
}

// Works out what is shown from the members and the field's text and changes none of those members,
// so repeated calls do no harm.
void StudentForm::refresh()
{
    using namespace student_form_screen;
    m_states->setCurrentIndex(m_saving ? SavingPage : FormPage);
    m_checkingRow->setVisible(m_checking);
    // The edit form says nothing about the name it was opened with; neither
    // form speaks of a name no answer was about (an empty field, a fresh form).
    const QString name = currentUsername();
    // An empty optional equals no string, so this holds only when an answer was about exactly the
    // text now in the field.
    const bool answered = !name.isEmpty() && m_answeredName == name;
    // In an edit form opened with "User_a1", that name shows no status, while "User_a2" shows one
    // once its answer is in.
    const bool statusShown = !m_checking && answered && (m_kind == Kind::Add || name != m_openedUsername);
    m_status->setVisible(statusShown);
    m_status->setText(m_usernameFree ? freeText() : takenText());
    // The status hue, as deep (or as light, in the dark theme) as the page needs.
    setTextColour(m_status, design::readableOn(m_usernameFree ? kFreeBlue : kTakenRed,
                                               AppScope::themeOf(this).pageBackground));
    QPalette line = m_usernameLine->palette();
    // Red needs an actual answer. An empty or still unanswered field keeps the cyan line although
    // m_usernameFree may be false.
    line.setColor(QPalette::Window, m_usernameFree || !answered ? kFreeCyan : kTakenRed);
    m_usernameLine->setPalette(line);
}

void StudentForm::changeEvent(QEvent* event)
{
    // The base class handles the event first. applyTheme() sets only button icons and not the
    // form's palette, so reacting to PaletteChange here does not set off another one.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
}

void StudentForm::applyTheme()
{
    // Palette changes can arrive while the form is still being built.
    if (!m_save)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const QIcon shuffle = assets::icon(QStringLiteral("shuffle"), theme.iconColor);
    // The search goes through all levels, so it also reaches the generator inside the user name
    // block; the prefix leaves other tool buttons alone.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->objectName().startsWith(QLatin1String("generate")))
            button->setIcon(shuffle);
    }
}

// Has to run before either name is asked of the registry. "StudentAdd" ignores its arguments,
// while "StudentEdit" yields no screen without a usable row.
void registerStudentForms()
{
    screens::registerScreen(QStringLiteral("StudentAdd"), [](const QVariantMap&) -> QWidget* { return new StudentAdd; });
    screens::registerScreen(QStringLiteral("StudentEdit"), [](const QVariantMap& arguments) -> QWidget* {
        const std::optional<Json> row = student_form_screen::rowArgument(arguments);
        return row ? StudentEdit::fromRow(*row) : nullptr;
    });
}
