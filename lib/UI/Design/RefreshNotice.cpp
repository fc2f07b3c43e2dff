/*
 * Shows or hides a strip with a message and a retry button, as a condition holds or not. Both
 * constructors build the row and then call refresh(), which judges by the list model, narrowed by
 * m_shown if set, or by m_shown alone when there is no list. A list's changed signal leads to
 * refresh(); without a list the owner has to call it. retext() fills in words and colours, and
 * changeEvent runs it again when the theme, the parent or the direction changes.
 */
#include "UI/Design/RefreshNotice.h"

#include "Providers/JsonListModel.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

RefreshNotice::RefreshNotice(std::function<bool()> due, std::function<void()> retry, QWidget* parent)
    : QFrame(parent), m_list(nullptr), m_shown(std::move(due))
{
    build(std::move(retry));
    refresh();
}

RefreshNotice::RefreshNotice(JsonListModel& list, std::function<void()> retry, QWidget* parent)
    : QFrame(parent), m_list(&list)
{
    build(std::move(retry));
    // The list may go before the notice (a provider closed with its screen).
    QPointer<JsonListModel> guard(&list);
    connect(&list, &JsonListModel::changed, this, [this, guard] {
        if (guard)
            refresh();
    });
    // Both fields are cleared together: with m_list null, refresh() would otherwise take m_shown
    // as the whole condition and could bring the notice back for a list that is gone. The model's
    // own part is already destroyed when this signal comes, so only the notice's fields are
    // touched.
    connect(&list, &QObject::destroyed, this, [this] {
        m_list = nullptr;
        m_shown = nullptr;
        hide();
    });
    refresh();
}

void RefreshNotice::build(std::function<void()> retry)
{
    setObjectName(QStringLiteral("refreshNotice"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    const DesignTokens& tokens = AppScope::themeOf(parentWidget()).tokens;
    row->setContentsMargins(tokens.spaceL, tokens.spaceS, tokens.spaceL, tokens.spaceS);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("refreshNoticeMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    row->addWidget(m_message, 1);
    m_retry = new AppButton(AppButton::Text, QString(), this);
    m_retry->setObjectName(QStringLiteral("refreshNoticeRetry"));
    m_retry->setIconName(QStringLiteral("refresh"));
    row->addWidget(m_retry);
    // Without a retry the button is still there, but nothing is tied to its press here.
    if (retry)
        UnsavedChangesGuard::reloadOnPress(m_retry, std::move(retry));
    // Comes last because it writes to both the label and the button.
    retext();
}

void RefreshNotice::setShownWhen(std::function<bool()> shown)
{
    // Not asked now: the owner may still be under construction.
    m_shown = std::move(shown);
}

void RefreshNotice::setMessage(const QString& message)
{
    // Changes the words only; whether the notice shows is still for refresh() to decide.
    m_customMessage = message;
    retext();
}

void RefreshNotice::refresh()
{
    // A failed load with no rows keeps the notice hidden, and so do rows whose last load went
    // well. An unset m_shown adds no condition to a list, but without a list it means not due.
    const bool due = m_list ? m_list->hasLoadFailed() && !m_list->items().isEmpty() && (!m_shown || m_shown())
                            : m_shown && m_shown();
    setVisible(due);
}

void RefreshNotice::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Its own palette change (retext) is not a theme change.
    if (m_restyling)
        return;
    // The texts and the theme are both looked up from this widget, so a new parent can change
    // either of them.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::LayoutDirectionChange)
        retext();
}

void RefreshNotice::retext()
{
    const Languages& texts = AppScope::textsOf(this);
    m_message->setText(!m_customMessage.isEmpty()
                           ? m_customMessage
                           : texts.choose(QStringLiteral("The list could not be refreshed; it may be out of date."),
                                          QStringLiteral("تعذر تحديث القائمة، قد لا تكون المعروضة هي الأحدث.")));
    m_retry->setText(failure_words::retryWords(texts.isEnglish()));
    const ThemeData& theme = AppScope::themeOf(this);
    // setPalette sends its PaletteChange before it returns, so without this flag changeEvent would
    // call retext() again from inside itself. Keep every palette change of the notice between the
    // two assignments.
    m_restyling = true;
    QPalette p = palette();
    p.setColor(QPalette::Window, theme.scheme->errorContainer);
    p.setColor(QPalette::WindowText, theme.scheme->onErrorContainer);
    setPalette(p);
    QPalette labelPalette = m_message->palette();
    labelPalette.setColor(QPalette::WindowText, theme.scheme->onErrorContainer);
    m_message->setPalette(labelPalette);
    m_restyling = false;
}
