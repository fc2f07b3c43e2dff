#pragma once
// The contact form: a signed-in student writes a subject and a message to
// the school, sent as one form post. The page closes itself when the server
// accepts the message; guests and staff accounts see a sign-in panel instead.
// Its texts are Arabic only.

#include "UI/Design/PageFrame.h"

#include <QPointer>

class AppButton;
class ConfirmationDialog;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVariantAnimation;
class TextField;
namespace form_pieces { class EditBox; }

class ContactUs : public PageFrame {
    Q_OBJECT
public:
    // The form is at most this wide when the window is wider than kWideWindow.
    static constexpr int kFormMaxWidth = 560;
    static constexpr int kWideWindow = 700;

    explicit ContactUs(QWidget* parent = nullptr);
    ~ContactUs() override;

    bool isSending() const { return m_sending; }
    // The form, or null when the page shows the sign-in panel.
    QWidget* form() const { return m_form; }
    TextField* subjectField() const { return m_subject; }
    QPlainTextEdit* messageEdit() const { return m_message; }
    QString messageError() const;
    // A send whose answer never came may have reached the school: the next
    // send asks first, with these words.
    bool mayHaveArrived() const { return m_mayHaveArrived; }
    ConfirmationDialog* resendQuestion() const;
    static QString resendTitle();
    static QString resendText();
    static QString resendLabel();

signals:
    void sendingChanged(bool sending);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildSignInPanel();
    void buildForm();
    void _onSendPressed();
    void _onSendConfirmed();
    void _sendContactMessage(const QString& subject, const QString& message);
    void setSending(bool sending);
    void setMessageError(const QString& text);
    void fadeIn(QWidget* widget);
    void updateFormWidth();
    void startEntrance();
    void applyEntrance(qreal t);
    // Still shown by its navigator (or standing alone), not on its way out.
    bool isOpen() const;

    bool m_sending = false;
    bool m_mayHaveArrived = false;
    QPointer<ConfirmationDialog> m_resendQuestion;
    bool m_entranceStarted = false;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_form = nullptr;
    QHBoxLayout* m_formRow = nullptr;
    TextField* m_subject = nullptr;
    QPlainTextEdit* m_message = nullptr;
    form_pieces::EditBox* m_messageBox = nullptr;
    QLabel* m_messageError = nullptr;
    AppButton* m_send = nullptr;
    QWidget* m_sendingView = nullptr;
    QPointer<QVariantAnimation> m_entrance;
    QPointer<QVariantAnimation> m_crossFade;
};
