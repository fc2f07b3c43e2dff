#pragma once
// The sign-in screen: user name and password, typed or read from the QR
// code of a printed login card (an image file the user picks), for a student
// or a member of staff. It closes itself once the account is stored.

#include "UI/Design/PageFrame.h"
#include "login/LoginService.h"

#include <QPointer>

#include <functional>

class AppButton;
class DropDown;
class ProgressRing;
class TextField;
class QLabel;
class QLineEdit;
class QPushButton;
class Scheduler;

class Login : public PageFrame {
    Q_OBJECT
public:
    explicit Login(QWidget* parent = nullptr);
    ~Login() override;

    // Where messages go; showMessage by default (tests record them).
    using MessageSink = std::function<void(const QString& text, QWidget* context)>;
    static void setMessageSink(MessageSink sink);
    // The scheduler of the closing after a sign-in (real time when null).
    static void setScheduler(Scheduler* scheduler);

    bool isLoading() const { return m_loading; }
    bool isPasswordHidden() const;
    signin::AccountType accountType() const;
    void setAccountType(signin::AccountType type);

    // Pressing the login button: the fill-in message or Check_login.
    void submit();
    void Check_login(std::function<void()> done = {});
    void pickAndDecodeQrImage(std::function<void()> done = {});

signals:
    // The account is stored and the screen is about to close.
    void signedIn();

private:
    void setLoading(bool loading);
    void tell(const QString& text);
    void close();
    // The QR text of a picked card, decoded; runs the sign-in when valid.
    void signInWithQrText(const QString& text, std::function<void()> done);

    signin::LoginService m_service;
    bool m_loading = false;

    TextField* m_userNameField = nullptr;
    TextField* m_passwordField = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    DropDown* m_type = nullptr;
    AppButton* m_login = nullptr;
    QWidget* m_progress = nullptr;
    ProgressRing* m_ring = nullptr;
    AppButton* m_smartLogin = nullptr;
    AppButton* m_qrImage = nullptr;
};
