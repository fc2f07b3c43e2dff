#pragma once
// One line of text pushed by the server, as a notification, to every
// student of the season, under the school's display name. The text goes as
// typed, blanks included; an empty field sends nothing. While the push is
// on its way the button gives way to the loading dots; the text stays in the
// field afterwards, so a second press sends it again. Only an answer of 200
// whose "status" is "ok" counts as sent.

#include <QList>
#include <QPointer>
#include <QWidget>

class AppButton;
class LottieWidget;
class PageFrame;
class QLabel;
class QStackedWidget;
class TextField;

class SendCustomeNotifi : public QWidget {
    Q_OBJECT
public:
    static QString sentText() { return QStringLiteral("تم ألارسال بنجاح"); }
    static QString failedText() { return QStringLiteral("فشل"); }

    explicit SendCustomeNotifi(QWidget* parent = nullptr);
    ~SendCustomeNotifi() override;

    // Pushes the field's text; nothing for an empty field or while a push
    // is on its way.
    void SendNotification();

    bool isSending() const { return m_sending; }
    PageFrame* frame() const { return m_frame; }
    TextField* contentField() const { return m_content; }
    AppButton* sendButton() const { return m_send; }
    QWidget* sendingView() const { return m_sendingView; }
    QLabel* explanationLabel() const { return m_explanation; }

signals:
    void sendingChanged(bool sending);
    // The push's answer is in (or it could not be sent).
    void sendFinished(bool sent);

protected:
    bool event(QEvent* event) override;

private:
    void setSending(bool sending);
    void applyTheme();

    bool m_sending = false;
    QPointer<QObject> m_scope;
    QList<QWidget*> m_dividers;
    PageFrame* m_frame = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_explanation = nullptr;
    TextField* m_content = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_send = nullptr;
    QWidget* m_sendingView = nullptr;
    LottieWidget* m_dots = nullptr;
};
