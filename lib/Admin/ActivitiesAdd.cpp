/*
 * Takes an activity's title and cover picture, re-encodes the picture as JPEG, posts both, and on
 * success sends a push about the new activity. The activity_form functions build the widgets and
 * do the picture work without holding state; ActivitiesAdd keeps the chosen path, the saving flag
 * and the push text that they and its refresh methods draw. A cover has to be picked before a save
 * does anything. Control then runs from save() through AddActivities_Code() to SendNotification(),
 * with both answers arriving later in callbacks that check whether the form still exists.
 */
#include "Admin/ActivitiesAdd.h"

#include "Admin/AdminCards.h"
#include "Services/FailureWords.h"
#include "Widget/TextDirectionFollower.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace activity_form {

constexpr int kFieldIcon = 22;
constexpr int kCoverButtonHeight = 52;

QStringList imageFilters()
{
    // One filter entry with its patterns separated by spaces, the form Qt file dialogs expect. A
    // matching suffix does not promise a readable picture: QImageReader needs support for the
    // format, and encodeCover() reports the failure.
    return {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.heic)")};
}

// Returns the picture at path as JPEG bytes, or nullopt when reading or writing fails. The reason
// goes to error, which may be null and is left untouched on success.
std::optional<QByteArray> encodeCover(const QString& path, int quality, QString* error)
{
    QImageReader reader(path);
    // Must be set before read(). Without it, a photo stored sideways with an orientation tag would
    // be encoded sideways.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    // JPEG has no alpha channel, so transparent areas have to be flattened before the picture is
    // written.
    image = form_pieces::onWhite(image);
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return std::nullopt;
    }
    return bytes;
}

// Base64 turns every 3 bytes into 4 characters, so a 300,000-byte JPEG becomes 400,000 characters
// of form text. The output is pure ASCII, which makes the Latin-1 conversion lossless. A failed
// encoding passes through as nullopt with its error.
std::optional<QString> coverBase64(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = encodeCover(path, kCoverQuality, error);
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}

// Teal stands for a chosen cover and red for a missing one, each with a darker shade for the dark
// theme.
QColor coverTint(bool chosen, bool dark)
{
    if (chosen)
        return dark ? QColor(0x1F, 0x4D, 0x49) : QColor(0xB2, 0xDF, 0xDB);
    return dark ? QColor(0x5C, 0x2B, 0x2E) : QColor(0xFF, 0xCD, 0xD2);
}

AppButton* coverButton(QWidget* parent)
{
    auto* button = new AppButton(AppButton::Filled, QStringLiteral("تحديد غلاف النشاط"), parent);
    button->setObjectName(QStringLiteral("activityCoverPicker"));
    button->setKeepsCase(true);
    button->setMinimumHeight(kCoverButtonHeight);
    return button;
}

// Calls chosen with the picked path, or with an empty string after a cancel. Where the platform
// has no picker, chosen is not called at all, so an earlier choice stays.
void pickCover(QWidget* owner, const std::function<void(const QString&)>& chosen)
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The picker may answer after the form has been destroyed. The callers' function can hold a
    // bare pointer to the form, so it runs only while owner is alive.
    QPointer<QWidget> self(owner);
    picker->pickFile(QStringLiteral("تحديد غلاف النشاط"), imageFilters(), [self, chosen](std::optional<QString> path) {
        // A cancelled picker leaves the form as if no picture had been chosen.
        if (self)
            chosen(path.value_or(QString()));
    });
}

// Builds a two-page stack: the button on page 0 and the saving row on page 1. The caller gets the
// stack, the button and the saving view, and does the connecting and switching itself.
ActionStack actionStack(const QString& text, const QString& objectName, const QString& iconName, QWidget* parent)
{
    ActionStack action;
    action.stack = new QStackedWidget(parent);
    auto* idle = new QWidget(action.stack);
    auto* idleRow = new QHBoxLayout(idle);
    idleRow->setContentsMargins(0, 0, 0, 0);
    action.button = new AppButton(AppButton::Text, text, idle);
    action.button->setObjectName(objectName);
    action.button->setIconName(iconName);
    action.button->setKeepsCase(true);
    idleRow->addWidget(action.button, 0, Qt::AlignCenter);
    action.stack->addWidget(idle);
    action.savingView = form_pieces::savingRow(action.stack, QStringLiteral("activitySavingView")).view;
    action.stack->addWidget(action.savingView);
    // The fixed height keeps the widgets below from moving when the pages are swapped.
    action.stack->setFixedHeight(56);
    return action;
}

QLabel* chosenLabel(QWidget* parent)
{
    QLabel* label = plainLabel(QString(), parent);
    label->setObjectName(QStringLiteral("activityChosenText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Brings the button and its label in line with chosen. The colours are computed from the button's
// current theme, so this has to run again after a theme change as well as after a new choice.
void showCoverChoice(AppButton* button, QLabel* chosenLabel, bool chosen)
{
    const bool dark = AppScope::themeOf(button).isDark();
    button->setProperty("chosen", chosen);
    button->setIconName(chosen ? QStringLiteral("photo_library") : QString());
    button->setAccent(coverTint(chosen, dark));
    chosenLabel->setText(chosen ? QStringLiteral("تم اختيار الملف بنجاح أضغط على زر (أضافة الان) لبدأ الرفع") : QString());
    chosenLabel->setVisible(chosen);
    setTextColour(chosenLabel, dark ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B));
}

TitleBox::TitleBox(const QString& hint, QWidget* parent)
    : form_pieces::EditBox(new StoredTextEdit, hint, QStringLiteral("text_fields"), kFieldIcon, parent)
{
    setObjectName(QStringLiteral("activityTitleBox"));
    edit()->setObjectName(QStringLiteral("activityTitleEdit"));
    edit()->setAccessibleName(hint);
    // Tab moves on to the next field instead of putting a tab character into the title.
    edit()->setTabChangesFocus(true);
    growWithText();
    followTextDirection(edit());
}

// The cast holds because the constructor always hands a StoredTextEdit to EditBox; passing another
// editor there would make it undefined.
StoredTextEdit* TitleBox::storedEdit() const
{
    return static_cast<StoredTextEdit*>(edit());
}

// Decodes the picture at preview size, inside a box four times as wide as high. With height 200, a
// 4000x3000 picture becomes 266x200, while a 3000x300 one is limited by the width and becomes
// 800x80. Small pictures are enlarged by the same rule. An unreadable file gives a null pixmap.
QPixmap previewPicture(const QString& path, int height)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The size has to be set before read(), which saves holding the full picture in memory. If the
    // size cannot be told beforehand, the picture is read at full size.
    if (full.isValid())
        reader.setScaledSize(full.scaled(QSize(4 * height, height), Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}

} // namespace activity_form

namespace activities_add {

constexpr int kMaxFormWidth = 640;
// Serves both as the preview label's fixed height and as the decoding height, so the two stay
// matched.
constexpr int kPreviewHeight = 200;
const QString kAddPath = QStringLiteral("API/Admin_kw/Activities/Activities_Add");

} // namespace activities_add

ActivitiesAdd::ActivitiesAdd(QWidget* parent) : QWidget(parent)
{
    using namespace activities_add;
    setObjectName(QStringLiteral("activitiesAdd"));
    // The form's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة فعاليات جديد"), this);
    m_frame->setObjectName(QStringLiteral("activitiesAddFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("activitiesAddArea"), kMaxFormWidth, 12);

    m_title = new activity_form::TitleBox(QStringLiteral("الفعالية "), form.form);
    form.column->addWidget(m_title);

    m_coverButton = activity_form::coverButton(form.form);
    connect(m_coverButton, &AppButton::clicked, this, [this] { pickCover(); });
    form.column->addWidget(m_coverButton);

    m_preview = new QLabel(form.form);
    m_preview->setObjectName(QStringLiteral("activityCoverPreview"));
    m_preview->setFixedHeight(kPreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->hide();
    form.column->addWidget(m_preview);

    m_chosenLabel = activity_form::chosenLabel(form.form);
    form.column->addWidget(m_chosenLabel);

    // The idle page must be added first, because setSaving() finds it again as widget(0).
    m_actions = new QStackedWidget(form.form);
    auto* idle = new QWidget(m_actions);
    auto* idleColumn = new QVBoxLayout(idle);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    m_pushLabel = plainLabel(QString(), idle);
    m_pushLabel->setObjectName(QStringLiteral("activityPushMessage"));
    m_pushLabel->setFont(withPixelSize(font(), 15, QFont::Bold));
    m_pushLabel->setWordWrap(true);
    m_pushLabel->setAlignment(Qt::AlignCenter);
    idleColumn->addWidget(m_pushLabel);
    m_saveButton = new AppButton(AppButton::Text, QStringLiteral("أضافة ألأن"), idle);
    m_saveButton->setObjectName(QStringLiteral("activitySaveButton"));
    m_saveButton->setIconName(QStringLiteral("upload"));
    m_saveButton->setKeepsCase(true);
    connect(m_saveButton, &AppButton::clicked, this, [this] { save(); });
    idleColumn->addWidget(m_saveButton, 0, Qt::AlignHCenter);
    m_actions->addWidget(idle);
    m_savingView = form_pieces::savingRow(m_actions, QStringLiteral("activitySavingView")).view;
    m_actions->addWidget(m_savingView);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    // These calls set the first texts and visibility, so they come after all the widgets they
    // touch have been created.
    refreshCover();
    refreshPushMessage();
}

QString ActivitiesAdd::titleText() const
{
    return m_title->edit()->toPlainText();
}

QPlainTextEdit* ActivitiesAdd::titleEdit() const
{
    return m_title->edit();
}

void ActivitiesAdd::pickCover()
{
    activity_form::pickCover(this, [this](const QString& path) {
        // The flag and the path change together. Cancelling after an earlier choice drops that
        // choice: the empty path clears the flag, and refreshCover() hides the preview.
        m_imageChosen = !path.isEmpty();
        m_chosenPath = path;
        refreshCover();
        // A cancelled picker is no change that may be sent again.
        if (m_imageChosen)
            SendLatch::noteChange(this);
    });
}

void ActivitiesAdd::save()
{
    // The saving flag stops a second send while one is running.
    if (m_saving || !m_imageChosen)
        return;
    AddActivities_Code(titleText());
}

// Encodes the cover, posts the form and handles the answer. Each way out that finds the form alive
// ends the saving state and then emits saveFinished().
void ActivitiesAdd::AddActivities_Code(const QString& title)
{
    setSaving(true);
    const QString url = net::apiAddress(activities_add::kAddPath);
    QString error;
    // The file is read now, not when it was picked. If it has been moved or deleted since, nothing
    // is posted and the form returns to idle with a message.
    const std::optional<QString> cover = activity_form::coverBase64(m_chosenPath, &error);
    if (!cover) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), url) << "not sent: the cover cannot be read";
        showMessage(failure_words::fileUnreadableWords(), this);
        setSaving(false);
        emit saveFinished();
        return;
    }
    FormBody form;
    form.add(QStringLiteral("title"), title)
        .add(QStringLiteral("img"), *cover)
        .add(QStringLiteral("code"), session().seasonCodeText());
    QPointer<ActivitiesAdd> self(this);
    // The upload and its push run to their end when the form closes first;
    // only the messages need the form.
    net::postFormAnswer(url, form, qApp, net::AnswerRule::Plain, [self, title](const net::AdminAnswer& answer) {
        if (answer.succeeded()) {
            // A missing image name costs only the push; the success message and the hold on the
            // button still follow.
            const std::optional<QString> image = PushRequest::newItemId(answer.body, "img", true);
            if (!image) {
                qWarning().noquote() << "AddActivities_Code: the answer names no stored cover; no push";
            } else if (self) {
                self->SendNotification(*image, title);
            } else {
                // With the form gone there is no status line to fill, so the push is sent with the
                // application as its context and without a handler.
                PushRequest::activityAdded(*image, title).send(qApp, {});
            }
            if (self) {
                if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
                    guard->markClean();
                showMessage(QStringLiteral("تم الرفع بنجاح"), self);
            }
        } else if (answer.outcome == net::AnswerOutcome::Unknown && self) {
            // Sent whole, no answer: the activity may be stored; no push is sent.
            showMessage(net::unknownText(answer), self);
        }
        // A refusal or failure is only logged (by the answer's reader).
        if (self) {
            // Runs after success, refusal and an unknown outcome alike; a flag left set would make
            // save() return at once from then on.
            self->setSaving(false);
            // Published: the same activity is not sent again until something changes.
            if (answer.succeeded())
                SendLatch::hold(self, self->m_saveButton);
            emit self->saveFinished();
        } else {
            write_notice::tell(answer);
        }
    });
}

void ActivitiesAdd::SendNotification(const QString& imageName, const QString& title)
{
    QPointer<ActivitiesAdd> self(this);
    // Not awaited: the success is told at once, the answer fills the status line later.
    PushRequest::activityAdded(imageName, title).send(this, [self](const net::Reply& reply) {
        if (!self)
            return;
        const PushAnswer answer = readPushAnswer(reply);
        // An answer that cannot be read leaves the earlier status text in place, but
        // pushFinished() is still emitted.
        if (answer.read) {
            self->m_pushMessage = answer.text;
            self->refreshPushMessage();
        }
        emit self->pushFinished();
    });
}

void ActivitiesAdd::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentWidget(saving ? m_savingView : m_actions->widget(0));
}

// Reads the picture from disk again on each call, so it belongs to changes of the choice;
// applyTheme() recolours through showCoverChoice() alone.
void ActivitiesAdd::refreshCover()
{
    activity_form::showCoverChoice(m_coverButton, m_chosenLabel, m_imageChosen);
    m_preview->setPixmap(m_imageChosen ? activity_form::previewPicture(m_chosenPath, activities_add::kPreviewHeight)
                                       : QPixmap());
    m_preview->setVisible(m_imageChosen);
}

void ActivitiesAdd::refreshPushMessage()
{
    // The text "0" counts as no message: the label is emptied and hidden, so it takes no room
    // above the button.
    const bool shown = m_pushMessage != QLatin1String("0");
    m_pushLabel->setText(shown ? m_pushMessage : QString());
    m_pushLabel->setVisible(shown);
}

bool ActivitiesAdd::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent can place the form under a different theme, so the following is renewed then
    // and whenever the form is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// The colours are stored on the widgets as fixed values, so each theme change has to set them
// anew.
void ActivitiesAdd::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_pushLabel, theme.scheme->primary);
    activity_form::showCoverChoice(m_coverButton, m_chosenLabel, m_imageChosen);
}
