/*
 * Runs the sign-in form, filled in by hand or from a picture of a QR login card. Both ways end in
 * Check_login, which reads the form's fields, hands them to the sign-in service and shows the
 * outcome. The loading flag is shared by both and keeps a second attempt from starting through
 * submit or the picture button. Messages go through tell, and a successful sign-in emits signedIn
 * and then closes the page after a short scheduled delay.
 */
#include "login/new_login.h"

#include "Services/AppServices.h"
#include "Services/Network/Json.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Qr/QrPlugin.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Navigator.h"
#include "localization/Languages.h"
#include "login/QrImageReader.h"

#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The largest image file the QR sign-in reads.
constexpr qint64 kMaxImageBytes = 32 * 1024 * 1024;

// The screen closes this long after the account is stored (1.5 ms).
constexpr int kCloseDelayMs = 2;

// One sink shared by every Login page, created on first use. It starts empty, which makes tell
// fall back to showMessage.
Login::MessageSink& messageSink()
{
    static Login::MessageSink sink;
    return sink;
}

// Holds a borrowed pointer, null until one is set; Check_login then uses qtScheduler().
Scheduler*& closeScheduler()
{
    static Scheduler* scheduler = nullptr;
    return scheduler;
}

// For a code that was read and is a JSON object but has an unknown kind or lacks its name or
// password. A picture without a usable code gets a different text.
QString invalidCardMessage()
{
    return QStringLiteral("الباركود غير صالح");
}

} // namespace

void Login::setMessageSink(MessageSink sink)
{
    messageSink() = std::move(sink);
}

// The pointer is not owned and is only read when a sign-in succeeds, so the scheduler must outlive
// its use here. Passing null goes back to the Qt one.
void Login::setScheduler(Scheduler* scheduler)
{
    closeScheduler() = scheduler;
}

Login::Login(QWidget* parent) : PageFrame(QStringLiteral("نافذة تسجيل الدخول"), parent)
{
    setObjectName(QStringLiteral("loginPage"));
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    const DesignTokens& tokens = AppScope::themeOf(parent ? parent : this).tokens;
    // Going back uses the same close() as a finished sign-in, so the page also leaves properly
    // when there is nothing to pop.
    setBackHandler([this] { close(); });

    auto* card = new Card(bodyWidget());
    card->setObjectName(QStringLiteral("loginCard"));
    card->setMaximumWidth(460);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(tokens.spaceXl, tokens.spaceXl, tokens.spaceXl, tokens.spaceXl);
    column->setSpacing(tokens.spaceM);

    auto* school = new QLabel(QStringLiteral("velmora"), card);
    school->setObjectName(QStringLiteral("schoolLabel"));
    school->setAlignment(Qt::AlignCenter);
    QFont big = school->font();
    big.setPixelSize(tokens.textDisplay);
    big.setBold(true);
    school->setFont(big);
    column->addWidget(school);
    auto* subtitle = new QLabel(QStringLiteral("نافذة الدخول"), card);
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    subtitle->setAlignment(Qt::AlignCenter);
    QFont sub = subtitle->font();
    sub.setPixelSize(tokens.textLabel);
    subtitle->setFont(sub);
    column->addWidget(subtitle);
    column->addSpacing(tokens.spaceS);

    m_userNameField = new TextField(card);
    m_userNameField->setLeadingIcon(QStringLiteral("mail"));
    m_userName = m_userNameField->lineEdit();
    m_userName->setObjectName(QStringLiteral("userNameEdit"));
    m_userName->setPlaceholderText(texts.username());
    m_userName->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    column->addWidget(m_userNameField);

    m_passwordField = new TextField(card);
    m_passwordField->setLeadingIcon(QStringLiteral("lock"));
    m_passwordField->setPasswordToggle(true);
    m_password = m_passwordField->lineEdit();
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setPlaceholderText(texts.password());
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_passwordField->trailingButton()->setObjectName(QStringLiteral("passwordVisibilityButton"));
    column->addWidget(m_passwordField);

    m_type = new DropDown(card);
    m_type->setObjectName(QStringLiteral("accountTypeCombo"));
    // Signing in is no work to keep: leaving the form asks nothing (and a
    // password is better not kept around).
    for (QWidget* input : {static_cast<QWidget*>(m_userNameField->lineEdit()), static_cast<QWidget*>(m_password),
                           static_cast<QWidget*>(m_type)})
        input->setProperty("unsavedIgnore", true);
    // The order matters: Student becomes index 0 and Staff index 1, the numbers accountType() and
    // setAccountType() work with.
    m_type->addItem(signin::accountTypeText(signin::AccountType::Student));
    m_type->addItem(signin::accountTypeText(signin::AccountType::Staff));
    column->addWidget(m_type);
    column->addSpacing(tokens.spaceXs);

    // Starts hidden and trades places with the login button in setLoading, so one of the two is
    // showing at a time.
    m_progress = new QWidget(card);
    m_progress->setObjectName(QStringLiteral("authenticationProgress"));
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(tokens.spaceM);
    progressRow->addStretch(1);
    m_ring = new ProgressRing(32, m_progress);
    progressRow->addWidget(m_ring);
    auto* progressText = new QLabel(texts.authenticationInProgress(), m_progress);
    progressText->setMinimumHeight(progressText->fontMetrics().height() + tokens.spaceS);
    progressRow->addWidget(progressText);
    progressRow->addStretch(1);
    m_progress->setMinimumHeight(tokens.controlHeight - 4);
    m_progress->hide();
    column->addWidget(m_progress);

    m_login = new AppButton(AppButton::Filled, texts.login(), card);
    m_login->setObjectName(QStringLiteral("loginButton"));
    connect(m_login, &QPushButton::clicked, this, &Login::submit);
    // Return in the password field stays possible while the login button is hidden, which is why
    // submit checks m_loading itself.
    connect(m_password, &QLineEdit::returnPressed, this, &Login::submit);
    column->addWidget(m_login);

    // Reading a QR code with a camera is not offered on this platform.
    m_smartLogin = new AppButton(AppButton::Outlined, texts.smartLogin(), card);
    m_smartLogin->setObjectName(QStringLiteral("smartLoginButton"));
    m_smartLogin->setIconName(QStringLiteral("qr_code_scanner"));
    m_smartLogin->setEnabled(false);
    column->addWidget(m_smartLogin);

    m_qrImage = new AppButton(AppButton::Outlined, QStringLiteral("تحميل صورة الباركود"), card);
    m_qrImage->setObjectName(QStringLiteral("qrImageButton"));
    m_qrImage->setIconName(QStringLiteral("image_search"));
    // The lambda drops the bool that clicked carries, which could not be passed on as the done
    // callback.
    connect(m_qrImage, &QPushButton::clicked, this, [this] { pickAndDecodeQrImage(); });
    column->addWidget(m_qrImage);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(card, 8);
    centre->addStretch(1);
    body()->addStretch(1);
    body()->addLayout(centre);
    body()->addStretch(2);
}

Login::~Login() = default;

// An index other than 1 counts as Student, including the -1 of a combo box with no selection.
signin::AccountType Login::accountType() const
{
    return m_type->currentIndex() == 1 ? signin::AccountType::Staff : signin::AccountType::Student;
}

void Login::setAccountType(signin::AccountType type)
{
    m_type->setCurrentIndex(type == signin::AccountType::Staff ? 1 : 0);
}

// Only the two buttons are blocked. The text fields and the drop-down stay editable, which does
// not affect a running request because Check_login has already copied their values.
void Login::setLoading(bool loading)
{
    m_loading = loading;
    m_progress->setVisible(loading);
    m_login->setVisible(!loading);
    m_qrImage->setEnabled(!loading);
}

void Login::tell(const QString& text)
{
    if (messageSink())
        messageSink()(text, this);
    else
        showMessage(text, this);
}

// Pops the page when a navigator has something beneath it, and otherwise closes it as a widget.
// The QWidget:: prefix is needed: a plain close() here would call this method again without end.
void Login::close()
{
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
        navigator->pop();
    else
        QWidget::close();
}

void Login::submit()
{
    // Checked before the fields, so pressing Return during a request neither sends it twice nor
    // brings up a message.
    if (m_loading)
        return;
    // Only truly empty fields are stopped; the text is not trimmed, so a name of one space goes on
    // to the server.
    if (m_userName->text().isEmpty() || m_password->text().isEmpty()) {
        tell(AppScope::textsOf(this).fillInFirst());
        return;
    }
    Check_login();
}

// Does not look at m_loading or at empty fields; submit does that for typed input and the QR path
// makes its own checks. The callback may be empty and runs after the outcome has been handled.
void Login::Check_login(std::function<void()> done)
{
    setLoading(true);
    signin::LoginRequest request;
    request.userName = m_userName->text();
    request.password = m_password->text();
    request.type = accountType();
    request.deviceId = signin::deviceId();
    // The answer comes back later, when the user may have left the page, so the callback works
    // through a guarded pointer instead of this.
    QPointer<Login> self(this);
    m_service.Check_login(request, [self, done = std::move(done)](const signin::LoginOutcome& outcome) {
        if (self) {
            self->setLoading(false);
            self->tell(outcome.message);
            // setLoading(false) has just brought the login button back, so on success it is
            // disabled to stop another click before the page closes.
            if (outcome.signedIn) {
                // The account is stored: the screen goes.
                self->m_login->setEnabled(false);
                emit self->signedIn();
                // The choice is made at this moment: a scheduler set through setScheduler wins,
                // otherwise the Qt one is used.
                Scheduler& scheduler = closeScheduler() ? *closeScheduler() : qtScheduler();
                // The page can still go away during the delay, by the back button for example,
                // hence the second look at self.
                scheduler.singleShot(kCloseDelayMs, self, [self] {
                    if (self)
                        self->close();
                });
            }
        }
        // Stands outside the check on self so that a waiting caller hears back even when the page
        // is gone.
        if (done)
            done();
    });
}

// Picks a picture, decodes its QR code and signs in with the text. Every way out has to call done
// when one was given, because a caller may be waiting for it, so a new early return must do the
// same.
void Login::pickAndDecodeQrImage(std::function<void()> done)
{
    FilePicker* picker = platform().filePicker();
    if (!picker || m_loading) {
        if (done)
            done();
        return;
    }
    // Said before a picture is asked for that cannot be read.
    if (!qrplugin::available()) {
        tell(qrplugin::missingText(AppScope::textsOf(this)));
        if (done)
            done();
        return;
    }
    QPointer<Login> self(this);
    picker->pickFile(QStringLiteral("تحميل صورة الباركود"),
                     {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")},
                     [self, done = std::move(done)](std::optional<QString> path) mutable {
        if (!self) {
            if (done)
                done();
            return;
        }
        // No path means nothing was picked, so this ends without a message.
        if (!path) {
            self->setLoading(false);
            if (done)
                done();
            return;
        }
        // From here on the form is busy, and each later exit has to clear the flag or the buttons
        // would stay blocked.
        self->setLoading(true);
        QFile file(*path);
        // Stays null when the file cannot be opened, is too large or is not a readable picture, so
        // the one check below covers the three cases. The size is tested before readAll, which
        // keeps an oversized file out of memory: 33,554,432 bytes still pass, one more does not.
        QImage image;
        if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxImageBytes)
            image.loadFromData(file.readAll());
        if (image.isNull()) {
            self->tell(QStringLiteral("تعذر قراءة الصورة"));
            self->setLoading(false);
            if (done)
                done();
            return;
        }
        const std::optional<QString> text = qrimage::decodeQrText(image);
        if (!text) {
            qDebug() << "QR image decode error: no QR code found";
            self->tell(QStringLiteral("لم يتم العثور على باركود صالح بالصورة"));
            self->setLoading(false);
            if (done)
                done();
            return;
        }
        // signInWithQrText leaves the loading flag alone when it turns a card down, so this
        // wrapper clears it. After a real sign-in Check_login has cleared it already and the
        // second call changes nothing.
        self->signInWithQrText(*text, [self, done = std::move(done)] {
            if (self)
                self->setLoading(false);
            if (done)
                done();
        });
    });
}

// Checks the card step by step and fills in the form only once it is complete. Here done must not
// be empty: it is called without a test, and an empty std::function would throw.
void Login::signInWithQrText(const QString& text, std::function<void()> done)
{
    // Valid JSON is not enough, it must be an object: a code holding just 12345 parses as a number
    // and is refused here.
    const std::optional<Json> payload = json::parse(text);
    if (!payload || !payload->is_object()) {
        qDebug() << "QR image decode error: the QR code is not a login card";
        tell(QStringLiteral("لم يتم العثور على باركود صالح بالصورة"));
        done();
        return;
    }
    const QString system = json::field(*payload, "system", QString());
    // The card's text stays out of the log; only its kind is named.
    qDebug().noquote() << "QR card kind:"
                       << (system == QLatin1String("QrStaff") ? "staff" : system == QLatin1String("Qr") ? "student" : "unknown");
    // The card's kind reaches the request by way of the drop-down, which Check_login reads back
    // through accountType(). QrStaff selects index 1, so the request goes out as Staff.
    setAccountType(system == QLatin1String("QrStaff") ? signin::AccountType::Staff : signin::AccountType::Student);
    if (system != QLatin1String("Qr") && system != QLatin1String("QrStaff")) {
        tell(invalidCardMessage());
        done();
        return;
    }
    // Both keys are required before either field is touched, so an incomplete card leaves a typed
    // name and password as they were.
    if (!payload->contains("username") || !payload->contains("password")) {
        tell(invalidCardMessage());
        done();
        return;
    }
    // The values go through the visible fields because Check_login takes them from there; after a
    // failed attempt they remain for the user to correct.
    m_userName->setText(json::field(*payload, "username"));
    m_password->setText(json::field(*payload, "password"));
    Check_login(std::move(done));
}

// The field keeps this state itself, changed by its visibility button, so there is no second copy
// here to hold in step.
bool Login::isPasswordHidden() const
{
    return m_passwordField->isTextHidden();
}
