/*
 * Builds a one-field form and pushes the typed line as a notification. A press on the button runs
 * SendNotification, which reads the field, swaps the button for the loading view through
 * setSending and hands the text to PushRequest. The reply callback turns the answer into a
 * message, swaps the view back and emits sendFinished, or uses write_notice when the widget is
 * gone. m_sending is the state that keeps a second push from starting meanwhile. Colours are set
 * apart from the building, by applyTheme, which event passes to AppScope.
 */
#include "Admin/SendCustomeNotifi.h"

#include "Admin/AdminCards.h"
#include "Model/PushRequest.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace send_custom_notifi {

// Both the label's fixed size and the pixmap drawn into it in applyTheme use this side, so the
// icon fills its label exactly.
constexpr int kIconSide = 100;
constexpr int kDotsHeight = 70;
constexpr int kDotsWidth = 140;
constexpr int kFormWidth = 560;
// Written as the school has it: a leading blank and two before "Token".
const QString kExplanation =
    QStringLiteral(" يتم الارسال الاشعار حسب رمز ألجهاز المخزن اثناء عملية تسجيل الدخول");

} // namespace send_custom_notifi

SendCustomeNotifi::SendCustomeNotifi(QWidget* parent) : QWidget(parent)
{
    using namespace send_custom_notifi;
    setObjectName(QStringLiteral("sendCustomeNotifi"));
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أرسال أشعار مخصص لكل الطلاب"), this);
    m_frame->setObjectName(QStringLiteral("sendCustomFrame"));
    outer->addWidget(m_frame);

    const admin_cards::CentredForm centred = admin_cards::centredForm(m_frame, QStringLiteral("sendCustomArea"),
                                                                      kFormWidth, 12);
    QWidget* form = centred.form;
    QVBoxLayout* column = centred.column;

    m_icon = new QLabel(form);
    m_icon->setObjectName(QStringLiteral("sendCustomIcon"));
    m_icon->setFixedSize(kIconSide, kIconSide);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    // Each divider is also kept in m_dividers, since applyTheme recolours the lines from that
    // list; a line left out would keep its first colour.
    m_dividers << admin_cards::divider(form, QStringLiteral("sendCustomDivider"));
    column->addWidget(m_dividers.last());
    m_explanation = plainLabel(kExplanation, form);
    m_explanation->setObjectName(QStringLiteral("sendCustomExplanation"));
    m_explanation->setAlignment(Qt::AlignCenter);
    m_explanation->setWordWrap(true);
    m_explanation->setLayoutDirection(Qt::RightToLeft);
    column->addWidget(m_explanation);
    m_dividers << admin_cards::divider(form, QStringLiteral("sendCustomDivider"));
    column->addWidget(m_dividers.last());

    m_content = new TextField(form);
    m_content->setObjectName(QStringLiteral("contentField"));
    m_content->setLeadingIcon(QStringLiteral("notifications"));
    m_content->setPlaceholderText(QStringLiteral("محتوى الاشعار"));
    column->addWidget(m_content);

    // The button and the loading view are pages of one stack, which takes the size of its larger
    // page, so the form does not jump when they change places.
    m_actions = new QStackedWidget(form);
    m_send = new AppButton(AppButton::Text, QStringLiteral("أرسال ألأن"), m_actions);
    m_send->setObjectName(QStringLiteral("sendButton"));
    connect(m_send, &QAbstractButton::clicked, this, [this] { SendNotification(); });
    m_actions->addWidget(m_send);

    m_sendingView = new QWidget(m_actions);
    m_sendingView->setObjectName(QStringLiteral("sendingView"));
    auto* sending = new QVBoxLayout(m_sendingView);
    sending->setContentsMargins(0, 0, 0, 0);
    sending->setSpacing(4);
    m_dots = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), m_sendingView);
    m_dots->setObjectName(QStringLiteral("sendingDots"));
    m_dots->setFixedSize(kDotsWidth, kDotsHeight);
    sending->addWidget(m_dots, 0, Qt::AlignHCenter);
    QLabel* sendingText = plainLabel(QStringLiteral("جاري الارسال الى الكل...."), m_sendingView);
    sendingText->setObjectName(QStringLiteral("sendingText"));
    sendingText->setAlignment(Qt::AlignCenter);
    sending->addWidget(sendingText);
    m_actions->addWidget(m_sendingView);
    m_actions->setCurrentWidget(m_send);
    column->addWidget(m_actions);
    column->addStretch(1);
}

SendCustomeNotifi::~SendCustomeNotifi() = default;

// Reads the text once, at the press, so later typing does not alter a push on its way.
void SendCustomeNotifi::SendNotification()
{
    // Blanks are a text the school may mean; only nothing is nothing.
    const QString content = m_content->text();
    // The method is public, so the flag is tested here as well as the button being hidden. A field
    // holding one blank has length 1 and is sent; a field of length 0 returns here.
    if (m_sending || content.isEmpty())
        return;
    // Set before the request goes out, so the callback's setSending(false) can only come after it.
    setSending(true);
    // The push outlives the screen; once the screen is gone the application
    // tells how it ended, so nobody sends it to every family a second time.
    QPointer<SendCustomeNotifi> self(this);
    PushRequest::freeText(content).send(nullptr, [self](const net::Reply& reply) {
        net::AdminAnswer answer = readPushAnswer(reply).outcome;
        // The address is filled in by hand because the log line and the failure text below both
        // take it from the answer.
        answer.url = net::apiAddress(QStringLiteral("API/Notification/Notification"));
        net::logAnswer(QStringLiteral("POST"), answer.url, answer);
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool sent = answer.succeeded();
        // The guard is looked up only after a success. After a failure the pointer is null,
        // markClean is skipped and the text still counts as unsaved.
        if (UnsavedChangesGuard* guard = sent ? UnsavedChangesGuard::of(self) : nullptr)
            guard->markClean();
        // Sent whole without an answer: it may have gone out to everyone.
        showMessage(sent ? sentText() : net::failureText(answer, answer.url, failedText()), self);
        self->setSending(false);
        // Emitted last, so a listener already finds isSending() false and the button back.
        emit self->sendFinished(sent);
    });
}

// Flag, visible page and signal change together here; setting m_sending elsewhere would let them
// drift apart.
void SendCustomeNotifi::setSending(bool sending)
{
    // Setting the same value again returns early, so sendingChanged reports real changes only.
    if (m_sending == sending)
        return;
    m_sending = sending;
    m_actions->setCurrentWidget(sending ? m_sendingView : static_cast<QWidget*>(m_send));
    emit sendingChanged(sending);
}

bool SendCustomeNotifi::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The theme is looked up from where the widget sits, which a new parent can change, so it is
    // followed again at these two events. The constructor paints neither icon nor dividers.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void SendCustomeNotifi::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The colour is part of the pixmap, so a new theme needs a new pixmap, made for the screen's
    // pixel ratio.
    m_icon->setPixmap(assets::iconPixmap(QStringLiteral("add_alert"), theme.scheme->primary,
                                         send_custom_notifi::kIconSide, devicePixelRatioF()));
    for (QWidget* line : m_dividers)
        admin_cards::paintDivider(line, theme.scheme->outlineVariant);
}
