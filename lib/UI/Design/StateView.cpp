/*
 * Shows one of three states in a vertically centred column: an icon or a ring, a message and, for
 * a failure, a button. The state, words and heading setters store their values and then call
 * refresh(), which derives texts, colours and visibility from the members, so they can be called
 * in any order. Palette, parent, direction and language changes end in the same refresh(). A
 * button press runs pressRetry(), which emits retryRequested() at once or opens the sign-in first.
 */
#include "UI/Design/StateView.h"

#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "localization/Languages.h"
#include "login/new_login.h"

#include <QPointer>

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kStateIconSize = 56;
}

StateView::StateView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stateView"));
    // Spacing and text size are read here once; refresh() later renews only the colours and the
    // words.
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(tokens.spaceXl, tokens.spaceXl, tokens.spaceXl, tokens.spaceXl);
    column->setSpacing(tokens.spaceL);
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("stateIcon"));
    m_icon->setFixedSize(kStateIconSize, kStateIconSize);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_ring = new ProgressRing(40, this);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("stateMessage"));
    // Plain text keeps markup characters in a message from being read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    QFont f = m_message->font();
    f.setPixelSize(tokens.textLabel);
    m_message->setFont(f);
    column->addWidget(m_message);
    m_retry = new AppButton(AppButton::Outlined, QString(), this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setIconName(QStringLiteral("refresh"));
    UnsavedChangesGuard::reloadOnPress(m_retry, [this] { pressRetry(); });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Must stay last: refresh() uses the icon, ring, label and button without null checks.
    setState(Empty, {});
}

void StateView::showEmpty(const QString& message)
{
    setState(Empty, message);
}

void StateView::showLoading(const QString& message)
{
    setState(Loading, message);
}

void StateView::showFailure(const QString& message)
{
    setState(Failure, message);
}

void StateView::setFailureWords(std::function<QString()> words)
{
    m_words = std::move(words);
    refresh();
}

void StateView::setFailureHeading(const QString& arabic, const QString& english, bool ownLine)
{
    m_headingArabic = arabic;
    m_headingEnglish = english;
    m_headingOwnLine = ownLine;
    refresh();
}

void StateView::setState(State state, const QString& message)
{
    m_state = state;
    // An empty message also clears the one of the state before, so old words never carry over.
    m_customMessage = message;
    refresh();
}

bool StateView::event(QEvent* event)
{
    // The base call dispatches changeEvent(), so a new parent has already caused one refresh
    // before the scope is followed below.
    const bool handled = QWidget::event(event);
    // A language switched in a running window words the state again.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { refresh(); });
    // The words of the failure as they are when it shows.
    if (event->type() == QEvent::Show && m_words)
        refresh();
    return handled;
}

void StateView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // refresh() sets a palette on the message label, not on this widget, so answering
    // PaletteChange does not loop.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange)
        refresh();
}

QString StateView::message() const
{
    // A message given to showFailure() wins over m_words. The function is called anew each time,
    // so its answer may differ between calls, and it may be empty.
    if (m_state == Failure && m_customMessage.isEmpty() && m_words)
        return m_words();
    return m_customMessage;
}

bool StateView::offersSignIn() const
{
    // Tests the words before wordsIn() puts them in the page's language.
    return m_state == Failure && failure_words::saysSessionEnded(message()) && !session().anyRole();
}

void StateView::pressRetry()
{
    // Without a navigator the press falls back to a plain retry, even when a sign-in is offered.
    Navigator* navigator = offersSignIn() ? Navigator::of(this) : nullptr;
    if (!navigator) {
        emit retryRequested();
        return;
    }
    // The session ended: trying again would say so again. After a sign-in
    // the page reads its data anew.
    QPointer<StateView> self(this);
    navigator->push(SlideRightRoute([]() -> QWidget* { return new Login; }, QStringLiteral("Login")),
                    [self](const QVariant&) {
        // self is null if the view was destroyed in the meantime. Coming back without a session
        // emits nothing, so the failure stays.
        if (self && session().anyRole())
            emit self->retryRequested();
    });
}

void StateView::refresh()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const Languages& texts = AppScope::textsOf(this);
    // The reader's sentences in the page's language, also after a switch.
    QString text = m_state == Failure ? failure_words::wordsIn(message(), texts.isEnglish()) : m_customMessage;
    // The fallback is chosen before the heading is added, so a failure heading always has words
    // after it.
    if (text.isEmpty()) {
        switch (m_state) {
        case Empty: text = texts.noDataYet(); break;
        case Loading: text = texts.pleaseWait(); break;
        case Failure:
            text = texts.choose(QStringLiteral("Could not load. Check the connection and try again."),
                                QStringLiteral("تعذر التحميل. تاكد من الاتصال بالانترنيت وأعد المحاولة."));
            break;
        }
    }
    // The Arabic heading decides whether there is one at all; an English one alone is not shown.
    if (m_state == Failure && !m_headingArabic.isEmpty()) {
        const QString heading = texts.choose(m_headingEnglish, m_headingArabic);
        // No space is added: "Error: " and "No network" give "Error: No network", or two lines
        // when m_headingOwnLine is set.
        text = heading + (m_headingOwnLine ? QStringLiteral("\n") : QString()) + text;
    }
    m_message->setText(text);
    QPalette p = m_message->palette();
    p.setColor(QPalette::WindowText, theme.scheme->onSurfaceVariant);
    m_message->setPalette(p);
    m_icon->setVisible(m_state != Loading);
    // The hidden icon is left as it was while loading; the refresh() of the next state draws it.
    if (m_state != Loading) {
        const QColor tint = m_state == Failure ? theme.scheme->error : theme.iconColor;
        m_icon->setPixmap(assets::iconPixmap(m_state == Failure ? QStringLiteral("error_outline") : QStringLiteral("inbox"),
                                             tint, kStateIconSize, devicePixelRatioF()));
    }
    m_ring->setVisible(m_state == Loading);
    m_retry->setText(offersSignIn() ? texts.choose(QStringLiteral("Sign in"), QStringLiteral("تسجيل الدخول"))
                                    : failure_words::retryWords(texts.isEnglish()));
    m_retry->setVisible(m_state == Failure);
}

StateView* makeFailureView(QWidget* parent, const QString& objectName, std::function<void()> retry,
                           std::function<QString()> words)
{
    auto* view = new StateView(parent);
    view->setObjectName(objectName);
    view->showFailure();
    if (words)
        view->setFailureWords(std::move(words));
    // With view as the context object, the connection and the retry it holds end with the view. An
    // empty retry makes the press do nothing here.
    QObject::connect(view, &StateView::retryRequested, view, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    return view;
}

StateView* makeEmptyView(QWidget* parent, const QString& objectName)
{
    auto* view = new StateView(parent);
    view->setObjectName(objectName);
    view->showEmpty();
    return view;
}
