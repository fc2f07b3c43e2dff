/*
 * Builds a page with one text field and a button, and runs the request behind the button. A press
 * reaches the subclass through submit(), which tests the text with acceptsLine() and hands a form
 * body to send(). send() raises m_saving, swaps the button for the saving row and, once answered,
 * reports the outcome, brings the button back and emits saveFinished(). m_saving is the flag that
 * holds off a second request; subclasses read it through isSaving().
 */
#include "Admin/Website/NewsPanelForm.h"

#include "Admin/AdminCards.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace news_panel_form {

constexpr int kMaxFormWidth = 560;

} // namespace news_panel_form

NewsPanelForm::NewsPanelForm(const Texts& texts, const QString& start, QWidget* parent)
    : QWidget(parent), m_success(texts.success)
{
    // The ticker's screens are Arabic only.
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(texts.title, this);
    outer->addWidget(m_frame);
    const admin_cards::CentredForm centred = admin_cards::centredForm(
        m_frame, QStringLiteral("newsPanelFormArea"), news_panel_form::kMaxFormWidth, 14);
    if (texts.dividerAbove)
        centred.column->addWidget(admin_cards::divider(centred.form, QStringLiteral("newsPanelFormDivider")));

    m_field = new TextField(centred.form);
    m_field->setObjectName(QStringLiteral("newsPanelTextField"));
    m_field->setPlaceholderText(texts.hint);
    m_field->setLeadingIcon(QStringLiteral("text_fields"));
    m_field->setText(start);
    centred.column->addWidget(m_field);

    m_actions = new QStackedWidget(centred.form);
    m_save = new AppButton(AppButton::Text, texts.button, m_actions);
    m_save->setObjectName(QStringLiteral("newsPanelSaveButton"));
    m_save->setIconName(texts.buttonIcon);
    m_save->setKeepsCase(true);
    m_save->setFont(withPixelSize(m_save->font(), 18, QFont::DemiBold));
    // submit() is pure virtual here, so it is called at click time, when the subclass is complete,
    // and not from this constructor.
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (!m_saving)
            submit();
    });
    // The button has to be page 0 and the saving row page 1, because setSaving() switches by
    // index.
    m_actions->addWidget(m_save);
    const form_pieces::SavingRow saving = form_pieces::savingRow(m_actions, QStringLiteral("newsPanelSavingView"));
    m_savingView = saving.view;
    m_savingText = saving.text;
    m_actions->addWidget(m_savingView);
    m_actions->setFixedHeight(56);
    centred.column->addWidget(m_actions);
    centred.column->addStretch(1);
    applyTheme();
}

QString NewsPanelForm::text() const
{
    return m_field->text();
}

// Trimming serves the test alone: "  " is refused, while " a " passes and is sent with its blanks.
bool NewsPanelForm::acceptsLine(const QString& text)
{
    // A blank line would scroll past as nothing on the home page.
    if (text.trimmed().isEmpty()) {
        showMessage(blankRefusal(), this);
        return false;
    }
    return true;
}

void NewsPanelForm::send(const QString& path, const FormBody& form,
                         std::function<QString(const QString& reason)> failure)
{
    setSaving(true);
    // The form can be closed while the request runs; the answer then goes to write_notice::tell()
    // instead of to a widget that is gone.
    QPointer<NewsPanelForm> self(this);
    net::postFormAnswer(net::apiAddress(path), form, nullptr, net::AnswerRule::Plain,
                        [self, failure = std::move(failure)](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // failure() is evaluated for a successful answer too, since it is an ordinary argument, so
        // it must cope with whatever reason it is given.
        admin_cards::reportAnswer(answer, self, self->m_success, failure(net::failureWords(answer)));
        // Saving ends before the signal, so a slot of saveFinished() finds isSaving() false and
        // may send again.
        self->setSaving(false);
        emit self->saveFinished();
    });
}

void NewsPanelForm::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentIndex(saving ? 1 : 0);
}

void NewsPanelForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void NewsPanelForm::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The divider exists only where dividerAbove was set; looked up by name, it simply yields no
    // turn of the loop elsewhere.
    for (QWidget* line : findChildren<QWidget*>(QStringLiteral("newsPanelFormDivider")))
        admin_cards::paintDivider(line, theme.scheme->outlineVariant);
    // A palette change can arrive before the constructor has made the saving row, while this
    // pointer is still null.
    if (m_savingText)
        setTextColour(m_savingText, theme.scheme->onSurfaceVariant);
}
