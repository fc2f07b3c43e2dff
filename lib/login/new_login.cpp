#include "login/new_login.h"

#include "Services/AppServices.h"
#include "Services/Network/Json.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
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
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The largest image file the QR sign-in reads.
constexpr qint64 kMaxImageBytes = 32 * 1024 * 1024;

// The screen closes this long after the account is stored (1.5 ms).
constexpr int kCloseDelayMs = 2;

Login::MessageSink& messageSink()
{
    static Login::MessageSink sink;
    return sink;
}

Scheduler*& closeScheduler()
{
    static Scheduler* scheduler = nullptr;
    return scheduler;
}

QString invalidCardMessage()
{
    return QStringLiteral("الباركود غير صالح");
}

} // namespace

void Login::setMessageSink(MessageSink sink)
{
    messageSink() = std::move(sink);
}

void Login::setScheduler(Scheduler* scheduler)
{
    closeScheduler() = scheduler;
}

Login::Login(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    const Languages& texts = AppScope::textsOf(parent ? parent : this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // App bar: back arrow and title.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("loginAppBar"));
    auto* barRow = new QHBoxLayout(bar);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &Login::close);
    barRow->addWidget(back);
    auto* title = new QLabel(QStringLiteral("نافذة تسجيل الدخول"), bar);
    title->setObjectName(QStringLiteral("titleLabel"));
    barRow->addWidget(title, 1);
    page->addWidget(bar);

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setMaximumWidth(480);
    auto* column = new QVBoxLayout(card);
    column->setSpacing(12);

    auto* school = new QLabel(QStringLiteral("velmora"), card);
    school->setObjectName(QStringLiteral("schoolLabel"));
    school->setAlignment(Qt::AlignCenter);
    QFont big = school->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    school->setFont(big);
    column->addWidget(school);
    auto* subtitle = new QLabel(QStringLiteral("نافذة الدخول"), card);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);

    m_userName = new QLineEdit(card);
    m_userName->setObjectName(QStringLiteral("userNameEdit"));
    m_userName->setPlaceholderText(texts.username());
    m_userName->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_userName->addAction(QIcon::fromTheme(QStringLiteral("mail-message")), QLineEdit::LeadingPosition);
    column->addWidget(m_userName);

    auto* passwordRow = new QHBoxLayout;
    m_password = new QLineEdit(card);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setPlaceholderText(texts.password());
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    passwordRow->addWidget(m_password, 1);
    m_eye = new QToolButton(card);
    m_eye->setObjectName(QStringLiteral("passwordVisibilityButton"));
    m_eye->setAutoRaise(true);
    connect(m_eye, &QToolButton::clicked, this, &Login::togglePasswordHidden);
    passwordRow->addWidget(m_eye);
    column->addLayout(passwordRow);

    m_type = new QComboBox(card);
    m_type->setObjectName(QStringLiteral("accountTypeCombo"));
    m_type->addItem(signin::accountTypeText(signin::AccountType::Student));
    m_type->addItem(signin::accountTypeText(signin::AccountType::Staff));
    column->addWidget(m_type);

    m_progress = new QWidget(card);
    m_progress->setObjectName(QStringLiteral("authenticationProgress"));
    auto* progressRow = new QHBoxLayout(m_progress);
    auto* ring = new QProgressBar(m_progress);
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setMaximumWidth(80);
    progressRow->addWidget(ring);
    progressRow->addWidget(new QLabel(texts.authenticationInProgress(), m_progress), 1);
    m_progress->hide();
    column->addWidget(m_progress);

    m_login = new QPushButton(texts.login(), card);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setProperty("buttonRole", QStringLiteral("raised"));
    connect(m_login, &QPushButton::clicked, this, &Login::submit);
    connect(m_password, &QLineEdit::returnPressed, this, &Login::submit);
    column->addWidget(m_login);

    // Reading a QR code with a camera is not offered on this platform.
    m_smartLogin = new QPushButton(texts.smartLogin(), card);
    m_smartLogin->setObjectName(QStringLiteral("smartLoginButton"));
    m_smartLogin->setEnabled(false);
    column->addWidget(m_smartLogin);

    m_qrImage = new QPushButton(QStringLiteral("تحميل صورة الباركود"), card);
    m_qrImage->setObjectName(QStringLiteral("qrImageButton"));
    connect(m_qrImage, &QPushButton::clicked, this, [this] { pickAndDecodeQrImage(); });
    column->addWidget(m_qrImage);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(card, 4);
    centre->addStretch(1);
    page->addStretch(1);
    page->addLayout(centre);
    page->addStretch(2);

    m_passwordHidden = false;
    togglePasswordHidden();
}

Login::~Login() = default;

signin::AccountType Login::accountType() const
{
    return m_type->currentIndex() == 1 ? signin::AccountType::Staff : signin::AccountType::Student;
}

void Login::setAccountType(signin::AccountType type)
{
    m_type->setCurrentIndex(type == signin::AccountType::Staff ? 1 : 0);
}

void Login::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // A crossed-out eye in red while hidden, an open one in teal while shown.
    m_eye->setText(m_passwordHidden ? QStringLiteral("👁̸") : QStringLiteral("👁"));
    m_eye->setStyleSheet(m_passwordHidden ? QStringLiteral("color: red;") : QStringLiteral("color: teal;"));
}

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

void Login::close()
{
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
        navigator->pop();
    else
        QWidget::close();
}

void Login::submit()
{
    if (m_loading)
        return;
    if (m_userName->text().isEmpty() || m_password->text().isEmpty()) {
        tell(AppScope::textsOf(this).fillInFirst());
        return;
    }
    Check_login();
}

void Login::Check_login(std::function<void()> done)
{
    setLoading(true);
    signin::LoginRequest request;
    request.userName = m_userName->text();
    request.password = m_password->text();
    request.type = accountType();
    request.deviceId = signin::deviceId();
    QPointer<Login> self(this);
    m_service.Check_login(request, [self, done = std::move(done)](const signin::LoginOutcome& outcome) {
        if (self) {
            self->setLoading(false);
            self->tell(outcome.message);
            if (outcome.signedIn) {
                // The account is stored: the screen goes.
                self->m_login->setEnabled(false);
                emit self->signedIn();
                Scheduler& scheduler = closeScheduler() ? *closeScheduler() : qtScheduler();
                scheduler.singleShot(kCloseDelayMs, self, [self] {
                    if (self)
                        self->close();
                });
            }
        }
        if (done)
            done();
    });
}

void Login::pickAndDecodeQrImage(std::function<void()> done)
{
    FilePicker* picker = platform().filePicker();
    if (!picker || m_loading) {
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
        if (!path) {
            self->setLoading(false);
            if (done)
                done();
            return;
        }
        self->setLoading(true);
        QFile file(*path);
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
        self->signInWithQrText(*text, [self, done = std::move(done)] {
            if (self)
                self->setLoading(false);
            if (done)
                done();
        });
    });
}

void Login::signInWithQrText(const QString& text, std::function<void()> done)
{
    const std::optional<Json> payload = json::parse(text);
    if (!payload || !payload->is_object()) {
        qDebug() << "QR image decode error: the QR code is not a login card";
        tell(QStringLiteral("لم يتم العثور على باركود صالح بالصورة"));
        done();
        return;
    }
    const QString system = json::field(*payload, "system", QString());
    qDebug().noquote() << "jsonData[system]=" + system;
    setAccountType(system == QLatin1String("QrStaff") ? signin::AccountType::Staff : signin::AccountType::Student);
    if (system != QLatin1String("Qr") && system != QLatin1String("QrStaff")) {
        tell(invalidCardMessage());
        done();
        return;
    }
    if (!payload->contains("username") || !payload->contains("password")) {
        tell(invalidCardMessage());
        done();
        return;
    }
    m_userName->setText(json::field(*payload, "username"));
    m_password->setText(json::field(*payload, "password"));
    Check_login(std::move(done));
}
