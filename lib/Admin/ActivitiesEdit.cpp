/*
 * Builds the form once in the constructor and then lets two flags drive it: m_imageChosen, set by
 * the picker, tints the cover button and lets save() through, while m_saving swaps the action row
 * and holds back a second request. A save runs from save() to EditActivities_Code(), which encodes
 * the cover, posts the form and handles the answer in a callback. That callback can come after the
 * form is gone, so it holds a guarded pointer. While the form lives, the saving row is taken down
 * before saveFinished() is emitted, and only a stored edit goes on to leaveForm().
 */
#include "Admin/ActivitiesEdit.h"

#include "Services/FailureWords.h"
#include "UI/Design/StoredTextEdit.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/Activities_Images.h"
#include "Admin/AdminCards.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace activities_edit {

constexpr int kMaxFormWidth = 640;
const QString kEditPath = QStringLiteral("API/Admin_kw/Activities/Activities_Edit");
const QString kNotSaved = QStringLiteral("لم يتم حفظ التعديلات");

} // namespace activities_edit

ActivitiesEdit::ActivitiesEdit(const QString& id, const QString& title, const QString& image, QWidget* parent)
    : QWidget(parent), m_id(id), m_oldImage(image)
{
    using namespace activities_edit;
    setObjectName(QStringLiteral("activitiesEdit"));
    // The form's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("تعديل فعاليات الطلبة"), this);
    m_frame->setObjectName(QStringLiteral("activitiesEditFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("activitiesEditArea"), kMaxFormWidth, 12);

    m_title = new activity_form::TitleBox(QStringLiteral("الفعالية "), form.form);
    // The title goes in through setStoredText() and comes out through value() in titleText(), so
    // an untouched title is sent back as it was read.
    m_title->storedEdit()->setStoredText(title);
    form.column->addWidget(m_title);

    m_coverButton = activity_form::coverButton(form.form);
    connect(m_coverButton, &AppButton::clicked, this, [this] { pickCover(); });
    form.column->addWidget(m_coverButton);

    m_chosenLabel = activity_form::chosenLabel(form.form);
    form.column->addWidget(m_chosenLabel);

    m_imagesButton = new AppButton(AppButton::Outlined, QStringLiteral("نافذة اضافة صور الفعالية"), form.form);
    m_imagesButton->setObjectName(QStringLiteral("activityImagesButton"));
    m_imagesButton->setIconName(QStringLiteral("photo_library"));
    m_imagesButton->setKeepsCase(true);
    connect(m_imagesButton, &AppButton::clicked, this, [this] { openImages(); });
    form.column->addWidget(m_imagesButton);

    // Page 0 of the stack is the button's row and savingView is the page shown during a request;
    // setSaving() relies on that order.
    const activity_form::ActionStack action = activity_form::actionStack(
        QStringLiteral("تحديث ألأن"), QStringLiteral("activitySaveButton"), QStringLiteral("update"), form.form);
    m_actions = action.stack;
    m_saveButton = action.button;
    m_savingView = action.savingView;
    connect(m_saveButton, &AppButton::clicked, this, [this] { save(); });
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    refreshCover();
}

QString ActivitiesEdit::titleText() const
{
    return m_title->storedEdit()->value();
}

QPlainTextEdit* ActivitiesEdit::titleEdit() const
{
    return m_title->edit();
}

void ActivitiesEdit::pickCover()
{
    // A cancelled picker answers with an empty path, which also drops an earlier choice: pick a
    // picture, reopen the picker, cancel, and save() does nothing again.
    activity_form::pickCover(this, [this](const QString& path) {
        m_imageChosen = !path.isEmpty();
        m_chosenPath = path;
        refreshCover();
    });
}

void ActivitiesEdit::save()
{
    // Without a new cover nothing is sent, not even a changed title.
    if (m_saving || !m_imageChosen)
        return;
    EditActivities_Code(titleText());
}

void ActivitiesEdit::openImages()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([id = m_id]() -> QWidget* { return new Activities_Images(id); },
                                        QStringLiteral("Activities_Images")));
}

void ActivitiesEdit::EditActivities_Code(const QString& title)
{
    // From here every exit has to call setSaving(false); otherwise m_saving stays true and save()
    // refuses all later attempts.
    setSaving(true);
    const QString url = net::apiAddress(activities_edit::kEditPath);
    QString error;
    const std::optional<QString> cover = activity_form::coverBase64(m_chosenPath, &error);
    // An unreadable picture ends the attempt before any request. The chosen path is kept, so the
    // user can try again or pick another file.
    if (!cover) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), url) << "not sent: the cover cannot be read";
        showMessage(failure_words::fileUnreadableWords(), this);
        setSaving(false);
        emit saveFinished();
        return;
    }
    FormBody form;
    form.add(QStringLiteral("id"), m_id)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("img"), *cover)
        .add(QStringLiteral("old"), m_oldImage);
    // The form can be deleted while the request runs. The pointer then reads null, and the outcome
    // is still told through write_notice without touching the form's members.
    QPointer<ActivitiesEdit> self(this);
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool stored =
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم تعديل بنجاح"), activities_edit::kNotSaved);
        // The flag is cleared before the signal, so a listener already sees isSaving() as false.
        // Leaving comes last because it takes this page off the navigator.
        self->setSaving(false);
        emit self->saveFinished();
        if (stored)
            self->leaveForm();
    });
}

void ActivitiesEdit::leaveForm()
{
    // Only while the form is the page on top: a page opened from it stays.
    Navigator* navigator = Navigator::of(this);
    if (navigator && navigator->topPage() == this)
        navigator->pop();
}

void ActivitiesEdit::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentWidget(saving ? m_savingView : m_actions->widget(0));
}

void ActivitiesEdit::refreshCover()
{
    activity_form::showCoverChoice(m_coverButton, m_chosenLabel, m_imageChosen);
}

bool ActivitiesEdit::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent or a show can put the form under another AppScope, so the theme is followed
    // anew at both moments.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void ActivitiesEdit::applyTheme()
{
    // The tint depends on the theme as well as on the choice, so a theme change draws the same
    // choice again.
    activity_form::showCoverChoice(m_coverButton, m_chosenLabel, m_imageChosen);
}
