/*
 * Builds the contact page and posts what a signed-in student writes there; without a sign-in it
 * shows a panel asking for one. A press on the send button checks both fields, asks first when an
 * earlier message may already have arrived, and then sends the form. While the request runs,
 * m_sending blocks a second one and moving dots take the button's place. The request can outlive
 * the page, so its answer goes to the page while that is open and to the whole application
 * otherwise. The form's entrance and its width limit run independently of the sending.
 */
#include "Forms/ContactUs.h"

#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace contact_us {

const QString kPath = QStringLiteral("API/User/Contact/AddContact");
const char* const kSendingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
// Both durations pass through animation::scaled() before use; a result of 0 or less skips the
// animation and goes straight to its end state.
constexpr int kEntranceMs = 650;
constexpr int kCrossFadeMs = 300;
// The form starts this share of its height below its place.
constexpr qreal kEntranceOffset = 0.06;
constexpr int kSendHeight = 54;
constexpr int kSendingAnimationHeight = 110;
constexpr int kMessageLines = 7;
constexpr int kFieldIcon = 22;

// Shown when the season code is missing, and handed to net::failureText() for a request that
// failed.
QString failedText()
{
    return QStringLiteral("فشل الإرسال");
}

// Plain text format keeps markup characters in a text literal, and word wrap lets long sentences
// grow downwards instead of widening the page.
QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// An icon in a faintly tinted circle.
class IconBadge final : public QWidget {
public:
    IconBadge(const QString& icon, int diameter, int iconSize, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_iconSize(iconSize)
    {
        setFixedSize(diameter, diameter);
    }

protected:
    // The theme is read at each paint, so a repaint after a theme change picks up the new colours
    // without any stored state.
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor faint = theme.scheme->primary;
        faint.setAlphaF(theme.isDark() ? 0.22 : 0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faint);
        painter.drawEllipse(rect());
        const QPixmap icon = assets::iconPixmap(m_icon, theme.scheme->primary, m_iconSize, devicePixelRatioF());
        // Centring uses logical pixels. A pixmap of 88 device pixels at a ratio of 2 counts as 44,
        // so in the 96 pixel badge it starts at (96 - 44) / 2 = 26; with the raw 88 it would start
        // at 4 and be drawn twice as large.
        const QSize logical = icon.deviceIndependentSize().toSize();
        painter.drawPixmap(QRect(QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical),
                           icon);
    }

private:
    QString m_icon;
    int m_iconSize;
};

// The message's box: drawn as the text fields' box, with a leading icon at
// the top and the hint shown while it is empty (right to left); about seven
// lines high.
form_pieces::EditBox* messageBox(QPlainTextEdit* edit, const QString& hint, QWidget* parent)
{
    auto* box = new form_pieces::EditBox(edit, hint, QStringLiteral("notes"), kFieldIcon, parent);
    box->setObjectName(QStringLiteral("contactMessageBox"));
    box->icon()->setObjectName(QStringLiteral("leadingIcon"));
    box->setHintDirection(Qt::RightToLeft);
    edit->setAccessibleDescription(hint);
    const QFontMetrics metrics(edit->font());
    const int margin = int(edit->document()->documentMargin());
    // The height follows the edit's font and stays fixed, so longer messages scroll inside the
    // box. With a line spacing of 20 and a document margin of 4 it is 20 * 7 + 2 * 4 + 4 = 152.
    edit->setFixedHeight(metrics.lineSpacing() * kMessageLines + 2 * margin + 4);
    return box;
}

} // namespace contact_us

// The sign-in state is read once, here, and decides which of the two pages is built. On the
// sign-in panel the form's widgets are never created, which is why messageError(),
// updateFormWidth() and showEvent() test for them before doing anything.
ContactUs::ContactUs(QWidget* parent) : PageFrame(QStringLiteral("تواصل معنا"), parent)
{
    setObjectName(QStringLiteral("ContactUs"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The page body gives up its own margins; the panel and the form's column each set theirs
    // inside, so the scroll area reaches the page's edges.
    body()->setContentsMargins(0, 0, 0, 0);
    if (session().loginState)
        buildForm();
    else
        buildSignInPanel();
}

ContactUs::~ContactUs() = default;

void ContactUs::buildSignInPanel()
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* panel = new QWidget(bodyWidget());
    panel->setObjectName(QStringLiteral("contactSignInPanel"));
    panel->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(tokens.spaceXl, tokens.spaceXl, tokens.spaceXl, tokens.spaceXl);
    column->setSpacing(tokens.spaceM);
    // One part of the free height goes above the texts and two parts below, which puts them a
    // little over the middle: of 300 spare pixels, 100 are above and 200 below.
    column->addStretch(1);
    column->addWidget(new contact_us::IconBadge(QStringLiteral("lock"), 96, 44, panel), 0, Qt::AlignHCenter);
    column->addSpacing(tokens.spaceS);
    QLabel* title = contact_us::textLabel(QStringLiteral("يرجى تسجيل الدخول"),
                                          withPixelSize(font(), tokens.textTitle + 2, QFont::Bold), panel);
    title->setObjectName(QStringLiteral("contactSignInTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* hint = contact_us::textLabel(QStringLiteral("سجّل الدخول أولاً حتى تتمكن من إرسال رسالتك إلينا"),
                                         withPixelSize(font(), tokens.textBody + 1), panel);
    hint->setObjectName(QStringLiteral("contactSignInHint"));
    hint->setAlignment(Qt::AlignCenter);
    // Palette roles, so the colours follow the theme of the window the page is shown in.
    hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(hint);
    column->addStretch(2);
    body()->addWidget(panel);
}

// Creates the form inside a scroll area, top to bottom: header card, subject, message with its
// error line, then the send button and the sending view. The last two share one place, and
// setSending() shows one of them at a time. The final calls depend on the order: the width needs
// the finished row, and the entrance needs the content already set on the scroll area.
void ContactUs::buildForm()
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    m_scroll = design::contentScrollArea(bodyWidget(), QStringLiteral("contactScroll"));
    body()->addWidget(m_scroll);
    auto* content = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tokens.spaceL, tokens.spaceXl, tokens.spaceL, tokens.spaceXl);

    m_form = new QWidget(content);
    m_form->setObjectName(QStringLiteral("contactForm"));
    // The page's texts are Arabic whatever the interface language.
    m_form->setLayoutDirection(Qt::RightToLeft);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(tokens.spaceS);

    auto* header = new Card(m_form);
    header->setObjectName(QStringLiteral("contactHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(tokens.spaceL + 3, tokens.spaceL + 3, tokens.spaceL + 3, tokens.spaceL + 3);
    headerRow->setSpacing(tokens.spaceM);
    headerRow->addWidget(new contact_us::IconBadge(QStringLiteral("mail"), 52, 26, header), 0, Qt::AlignTop);
    auto* headerText = new QVBoxLayout;
    headerText->setSpacing(tokens.spaceXs);
    headerText->addWidget(contact_us::textLabel(QStringLiteral("نحن هنا لمساعدتك"),
                                                withPixelSize(font(), tokens.textTitle, QFont::Bold), header));
    QLabel* intro =
        contact_us::textLabel(QStringLiteral("أرسل لنا استفسارك أو ملاحظتك وسنقوم بالرد عليك في أقرب وقت ممكن"),
                              withPixelSize(font(), tokens.textBody), header);
    intro->setForegroundRole(QPalette::PlaceholderText);
    headerText->addWidget(intro);
    headerRow->addLayout(headerText, 1);
    form->addWidget(header);
    form->addSpacing(tokens.spaceM);

    const QFont labelFont = withPixelSize(font(), tokens.textLabel, QFont::DemiBold);
    form->addWidget(contact_us::textLabel(QStringLiteral("الموضوع"), labelFont, m_form));
    m_subject = new TextField(m_form);
    m_subject->setObjectName(QStringLiteral("contactSubjectField"));
    m_subject->setLeadingIcon(QStringLiteral("subject"));
    m_subject->setPlaceholderText(QStringLiteral("اكتب موضوع رسالتك"));
    m_subject->lineEdit()->setAccessibleName(QStringLiteral("الموضوع"));
    form->addWidget(m_subject);
    form->addSpacing(tokens.spaceS);
    // Enter in the subject moves on to the message instead of sending. m_message is created
    // further down, which is fine because the lambda reads the member when the key is pressed, not
    // now.
    connect(m_subject->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_message->setFocus(); });

    form->addWidget(contact_us::textLabel(QStringLiteral("الرسالة"), labelFont, m_form));
    m_message = new QPlainTextEdit(m_form);
    m_message->setObjectName(QStringLiteral("contactMessageEdit"));
    m_message->setAccessibleName(QStringLiteral("الرسالة"));
    // Tab leaves the message for the next widget; otherwise it would insert a tab character and
    // keep keyboard users inside the box.
    m_message->setTabChangesFocus(true);
    m_messageBox = contact_us::messageBox(m_message, QStringLiteral("اكتب رسالتك هنا بالتفصيل..."), m_form);
    form->addWidget(m_messageBox);
    m_messageError = new QLabel(m_form);
    m_messageError->setObjectName(QStringLiteral("contactMessageError"));
    m_messageError->setTextFormat(Qt::PlainText);
    m_messageError->setFont(withPixelSize(font(), tokens.textCaption));
    m_messageError->setContentsMargins(tokens.spaceM, 0, tokens.spaceM, 0);
    // The theme's error colour.
    m_messageError->setForegroundRole(QPalette::BrightText);
    // Takes no room in the layout until setMessageError() gets a text to show.
    m_messageError->hide();
    form->addWidget(m_messageError);
    form->addSpacing(tokens.spaceL);

    m_send = new AppButton(AppButton::Filled, QStringLiteral("إرسال الرسالة"), m_form);
    m_send->setObjectName(QStringLiteral("contactSendButton"));
    m_send->setIconName(QStringLiteral("send"));
    m_send->setFixedHeight(contact_us::kSendHeight);
    m_send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_send, &QAbstractButton::clicked, this, &ContactUs::_onSendPressed);
    form->addWidget(m_send);

    m_sendingView = new QWidget(m_form);
    m_sendingView->setObjectName(QStringLiteral("contactSendingView"));
    auto* sending = new QVBoxLayout(m_sendingView);
    sending->setContentsMargins(0, 0, 0, 0);
    sending->setSpacing(tokens.spaceXs);
    auto* dots = new LottieWidget(QString::fromLatin1(contact_us::kSendingAnimation), m_sendingView);
    dots->setObjectName(QStringLiteral("contactSendingAnimation"));
    dots->setFixedHeight(contact_us::kSendingAnimationHeight);
    sending->addWidget(dots);
    QLabel* sendingText = contact_us::textLabel(QStringLiteral("جاري الإرسال..."),
                                                withPixelSize(font(), tokens.textBody, QFont::DemiBold),
                                                m_sendingView);
    sendingText->setAlignment(Qt::AlignCenter);
    sending->addWidget(sendingText);
    // The button is the visible one at first, matching m_sending being false.
    m_sendingView->hide();
    form->addWidget(m_sendingView);

    // The form between two stretches, which take the room past its
    // maximum width in equal parts while the width is capped (the form's
    // far greater stretch fills it up to its cap first).
    m_formRow = new QHBoxLayout;
    m_formRow->setContentsMargins(0, 0, 0, 0);
    m_formRow->setSpacing(0);
    m_formRow->addStretch(0);
    m_formRow->addWidget(m_form, 1000);
    m_formRow->addStretch(0);
    column->addLayout(m_formRow);
    column->addStretch(1);
    m_scroll->setWidget(content);
    updateFormWidth();
    // Hidden until the entrance starts, so the first frame is not the end state.
    applyEntrance(animation::enabled() ? 0.0 : 1.0);
}

// Empty both when there is no error and when the page shows the sign-in panel.
QString ContactUs::messageError() const
{
    return m_messageError ? m_messageError->text() : QString();
}

// Keeps the error line and the box's error state together: a text shows both, an empty string
// clears both. The form must have been built.
void ContactUs::setMessageError(const QString& text)
{
    m_messageError->setText(text);
    m_messageError->setVisible(!text.isEmpty());
    m_messageBox->setError(!text.isEmpty());
}

// Handles a press on the send button. It ends in one of three ways: an error at each empty field,
// a direct send, or the question whether to send again, whose confirmation continues in
// _onSendConfirmed().
void ContactUs::_onSendPressed()
{
    if (m_sending)
        return;
    // Takes the focus from a widget of this page and leaves a focus elsewhere alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Trimmed before the check, so a field holding nothing but spaces or line breaks counts as
    // empty, and the trimmed text is what gets sent.
    const QString subject = m_subject->text().trimmed();
    const QString message = m_message->toPlainText().trimmed();
    // Both fields are judged before returning, so two empty fields show two errors at once.
    // Passing an empty string also clears the error left by an earlier press.
    m_subject->setErrorText(subject.isEmpty() ? QStringLiteral("الرجاء إدخال الموضوع") : QString());
    setMessageError(message.isEmpty() ? QStringLiteral("الرجاء كتابة رسالتك") : QString());
    if (subject.isEmpty() || message.isEmpty())
        return;
    if (!m_mayHaveArrived) {
        _sendContactMessage(subject, message);
        return;
    }
    // The school may already hold the last message, and a student cannot look.
    if (m_resendQuestion)
        return;
    // The button's callback may run after the page is destroyed; the guarded pointer is null then
    // and nothing is sent.
    QPointer<ContactUs> self(this);
    m_resendQuestion = ConfirmationDialog::show(
        resendTitle(), resendText(), resendLabel(),
        [self](ConfirmationDialog* dialog) {
            dialog->reject();
            // What the fields hold when the student confirms is what goes.
            if (self && !self->m_sending)
                self->_onSendConfirmed();
        },
        this);
}

// Sends after the student has agreed to a possible second copy, so it does not test
// m_mayHaveArrived again; going back through _onSendPressed() would only raise the same question.
// The fields are read afresh, and if either has become empty nothing is sent.
void ContactUs::_onSendConfirmed()
{
    const QString subject = m_subject->text().trimmed();
    const QString message = m_message->toPlainText().trimmed();
    if (!subject.isEmpty() && !message.isEmpty())
        _sendContactMessage(subject, message);
}

ConfirmationDialog* ContactUs::resendQuestion() const
{
    return m_resendQuestion;
}

QString ContactUs::resendTitle()
{
    return QStringLiteral("هل وصلت رسالتك السابقة؟");
}

QString ContactUs::resendText()
{
    return QStringLiteral("لم يصل رد الخادم على رسالتك السابقة، وقد تكون المدرسة استلمتها. أرسلها مرة أخرى فقط إن كنت "
                          "متأكدًا أنها لم تصل، أو اتصل بالمدرسة هاتفيًا لتتأكد.");
}

QString ContactUs::resendLabel()
{
    return QStringLiteral("إرسال مرة أخرى");
}

// Posts the message and handles its answer. Both callers pass trimmed texts that are not empty and
// have checked that no other request is running.
void ContactUs::_sendContactMessage(const QString& subject, const QString& message)
{
    const SessionValues& values = session();
    const QString url = net::apiAddress(contact_us::kPath);
    // Without a season the school cannot file the message.
    if (!values.seasonCode || values.seasonCode->isEmpty()) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), url) << "not sent: no season code";
        showMessage(contact_us::failedText(), this);
        return;
    }
    setSending(true);
    const FormBody form{{QStringLiteral("id"), values.userLoginId},
                        {QStringLiteral("subject"), subject},
                        {QStringLiteral("message"), message},
                        {QStringLiteral("code"), *values.seasonCode}};
    QPointer<ContactUs> self(this);
    // The message is sent to its end when the page closes first; only the
    // page's display goes with it.
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::StatusOnly, [self](const net::AdminAnswer& answer) {
        // The request has no context object, so this runs even after the page is destroyed, and
        // self must be tested first. A live pointer is not enough: a page can be off the
        // navigator's stack and still exist, and a message shown on it could go unseen.
        if (!self || !self->isOpen()) {
            // The page is gone: the application tells whether it arrived.
            write_notice::tell(answer);
            return;
        }
        if (answer.succeeded()) {
            Navigator* navigator = Navigator::of(self);
            // Shown over the page below, which stays once this one has gone.
            QWidget* below = navigator ? static_cast<QWidget*>(navigator) : self->window();
            showMessage(QStringLiteral("تم الإرسال بنجاح"), below);
            // Ends the sending state while the page surely exists; pop() may take the page away,
            // so nothing touches self after it.
            self->setSending(false);
            // Another page may have been opened on top while the request ran; pop() would then
            // remove that one instead of this.
            if (navigator && navigator->topPage() == self)
                navigator->pop();
            return;
        }
        // Unknown: the message may have arrived; what was typed stays, and
        // a next send asks first. A later plain failure leaves that so.
        if (answer.outcome == net::AnswerOutcome::Unknown)
            self->m_mayHaveArrived = true;
        showMessage(net::failureText(answer, answer.url, contact_us::failedText()), self);
        // Brings the button back with both fields unchanged, so the student can try again.
        self->setSending(false);
    });
}

// Tells whether the page still has a place on the navigator's stack, at any depth, so a page
// covered by another counts as open. A page used without a navigator is taken as open.
bool ContactUs::isOpen() const
{
    const Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return true;
    for (int i = 0; i < navigator->depth(); ++i) {
        if (navigator->pageAt(i) == this)
            return true;
    }
    return false;
}

void ContactUs::setSending(bool sending)
{
    // A repeated call with the same value must not restart the fade or emit the signal again.
    if (m_sending == sending)
        return;
    m_sending = sending;
    m_send->setVisible(!sending);
    m_sendingView->setVisible(sending);
    fadeIn(sending ? m_sendingView : static_cast<QWidget*>(m_send));
    emit sendingChanged(sending);
}

// Fades a widget in through a temporary opacity effect, which is removed at the end so that the
// widget paints directly again. The widget must already be visible, as this changes opacity and
// not visibility.
void ContactUs::fadeIn(QWidget* widget)
{
    // Stopping the running fade fires its stateChanged handler below, which removes that fade's
    // effect. Without it, a widget caught halfway would stay half transparent.
    if (m_crossFade)
        m_crossFade->stop();
    const int duration = animation::scaled(contact_us::kCrossFadeMs);
    // With no time to fade, no effect is installed and the widget appears fully opaque at once.
    if (duration <= 0)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    // The widget owns the effect from here and deletes it when another is set or it is set to
    // null. The handlers hold a bare pointer, so each first checks that the widget still carries
    // this very effect before using it.
    widget->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(this);
    m_crossFade = fade;
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(duration);
    QPointer<QWidget> target(widget);
    connect(fade, &QVariantAnimation::valueChanged, this, [target, effect](const QVariant& value) {
        if (target && target->graphicsEffect() == effect)
            effect->setOpacity(value.toReal());
    });
    // Covers a fade that ran its full length. The handler below covers one cut short: a 300 ms
    // fade stopped at 120 ms never emits finished, and its current time is less than its duration.
    connect(fade, &QVariantAnimation::finished, this, [target, effect] {
        if (target && target->graphicsEffect() == effect)
            target->setGraphicsEffect(nullptr);
    });
    connect(fade, &QAbstractAnimation::stateChanged, fade, [fade, target, effect](QAbstractAnimation::State state) {
        // Stopped early by the next fade: the widget ends fully shown.
        if (state == QAbstractAnimation::Stopped && fade->currentTime() < fade->duration() && target
            && target->graphicsEffect() == effect)
            target->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ContactUs::updateFormWidth()
{
    if (!m_form)
        return;
    // On wide windows the form keeps its maximum width and the column centres
    // it. Only the window's width decides, never the width the scroll area
    // gives the column: that one changes with the scroll bar, which the
    // form's height decides, and a cap following it could flip the bar on
    // and off without end.
    const bool capped = window()->width() > kWideWindow;
    const int cap = capped ? kFormMaxWidth : QWIDGETSIZE_MAX;
    // Resizes are frequent, and most leave the cap as it is; returning here spares the layout
    // needless work.
    if (m_form->maximumWidth() == cap)
        return;
    m_form->setMaximumWidth(cap);
    // Positions 0 and 2 are the stretches on either side of the form, which sits at 1. With the
    // cap the row is shared 1 : 1000 : 1 until the form reaches its maximum, and the rest is split
    // evenly. Without it both are 0 and the form takes the full width.
    m_formRow->setStretch(0, capped ? 1 : 0);
    m_formRow->setStretch(2, capped ? 1 : 0);
}

void ContactUs::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    updateFormWidth();
}

void ContactUs::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    // The page may have been built before it was placed in its final window, so the width is
    // decided again now that window() is the one it is shown in.
    updateFormWidth();
    // The entrance plays on the first show only; coming back to the page later finds the form in
    // place. The sign-in panel has no form and no entrance.
    if (!m_entranceStarted && m_form) {
        m_entranceStarted = true;
        startEntrance();
    }
}

void ContactUs::startEntrance()
{
    const int duration = animation::scaled(contact_us::kEntranceMs);
    if (duration <= 0) {
        // Animations may have been enabled when the form was built hidden and be off by now; this
        // makes sure that the form still appears.
        applyEntrance(1.0);
        return;
    }
    auto* entrance = new QVariantAnimation(this);
    m_entrance = entrance;
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    entrance->setDuration(duration);
    connect(entrance, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyEntrance(value.toReal()); });
    // Sets the end state explicitly, so the form is left in place and without its effect whatever
    // the last step delivered.
    connect(entrance, &QVariantAnimation::finished, this, [this] { applyEntrance(1.0); });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

// Puts the form at point t of its entrance, from 0 (transparent and lowered) to 1 (in place). It
// keeps no state between calls, so it serves as the starting position, as each animation step and
// as the end state.
void ContactUs::applyEntrance(qreal t)
{
    // Fade on an ease-out curve, slide on an ease-out-cubic one.
    const qreal opacity = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    const qreal slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    // The slide moves the form down through the column's top margin; the
    // stretch under the form takes up the difference.
    if (QWidget* content = m_scroll->widget()) {
        // The offset shrinks with the slide and uses the form's present height. For a form 800
        // high it is 800 * 0.06 = 48 at t = 0; at t = 0.5 the cubic curve gives 0.875, leaving 48
        // * 0.125 = 6, while the opacity is at 0.75.
        const int offset = qRound(m_form->height() * contact_us::kEntranceOffset * (1.0 - slide));
        const QMargins margins = content->layout()->contentsMargins();
        const int top = AppScope::themeOf(this).tokens.spaceXl + offset;
        // Setting margins makes the layout run again, so steps that round to the same pixel are
        // skipped.
        if (margins.top() != top)
            content->layout()->setContentsMargins(margins.left(), top, margins.right(), margins.bottom());
    }
    if (t >= 1.0) {
        // The effect renders the form through a pixmap; it goes once the form is in place.
        m_form->setGraphicsEffect(nullptr);
        return;
    }
    // Later steps reuse the effect made by the first one; setting a new one each time would delete
    // and rebuild it on every frame.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_form->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_form);
        m_form->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}
