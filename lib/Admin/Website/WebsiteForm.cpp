/*
 * Provides the common base of the web site's text-and-picture forms, the add form built on it, and
 * the registration of the four news and event screens. A subclass assembles its page by calling
 * the add methods in display order, with addActions() last. A save checks the input, raises the
 * saving state, and ends either in refuseToSend() or in the answer to send(), which both lower
 * that state and emit saveFinished while the form exists. For an added item, an accepted answer
 * also starts a push that names the stored picture. Answers can outlive the form, so the callbacks
 * test a QPointer before touching it.
 */
#include "Admin/Website/WebsiteForm.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Admin/Website/BilingualFields.h"
#include "Admin/Website/Event_Add.h"
#include "Admin/Website/Event_Edit.h"
#include "Admin/Website/News_add.h"
#include "Admin/Website/News_edit.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace website_form {

constexpr int kMaxFormWidth = 640;
constexpr int kPreviewHeight = 200;
constexpr int kPushLinePixels = 17;
constexpr int kSaveTextPixels = 18;

// Re-encodes the picture and returns it as Base64 text for an ordinary form field. Base64 turns 3
// bytes into 4 characters, so a 300,000-byte picture becomes 400,000 characters. On failure the
// result is nullopt and error is the place for the reason.
std::optional<QString> pictureBase64(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = activity_form::encodeCover(path, kPictureQuality, error);
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}

// Puts the reason on a line of its own below the fixed sentence; the space after the line break is
// part of the text.
QString notSavedText(const QString& why)
{
    return QStringLiteral("لم يتم حفظ بنجاح") + QStringLiteral("\n ") + why;
}

// The lighter shade is for the dark theme and the darker one for the light theme, which keeps the
// button distinct from its background.
QColor teal(bool dark)
{
    return dark ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B);
}

} // namespace website_form

// Lays down only the frame, a divider and the text fields. Everything else is appended to m_column
// by the subclass, so the order of its calls is the order on the page.
WebsiteForm::WebsiteForm(const QString& objectName, const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The forms' texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(title, this);
    m_frame->setObjectName(objectName + QStringLiteral("Frame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, objectName + QStringLiteral("Area"), website_form::kMaxFormWidth, 12);
    m_form = form.form;
    m_column = form.column;
    m_column->addWidget(admin_cards::themeDivider(m_form, QStringLiteral("websiteFormDivider")));
    m_fields = new BilingualFields(m_form);
    m_column->addWidget(m_fields);
}

// Optional: in a form that does not call this, m_preview stays null and refreshPicture() does
// nothing. The label stays hidden until a picture is chosen, so it takes no room before that.
void WebsiteForm::addPreview()
{
    m_preview = new QLabel(m_form);
    m_preview->setObjectName(QStringLiteral("websitePicturePreview"));
    m_preview->setFixedHeight(website_form::kPreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->hide();
    m_column->addWidget(m_preview);
}

AppButton* WebsiteForm::addPictureButton(const QString& text, const QString& objectName)
{
    auto* button = new AppButton(AppButton::Filled, text, m_form);
    button->setObjectName(objectName);
    button->setIconName(QStringLiteral("photo_camera"));
    button->setKeepsCase(true);
    connect(button, &AppButton::clicked, this, [this] { chooseImage(); });
    m_column->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

// Stacks two pages in one place, the save button and the saving row, so that setSaving() can swap
// them. statusLine may be null; otherwise it moves onto the idle page and disappears with the
// button during a save. The closing stretch pushes the content up, so anything added to the column
// later would land below it.
void WebsiteForm::addActions(const QString& saveText, QLabel* statusLine)
{
    m_actions = new QStackedWidget(m_form);
    auto* idle = new QWidget(m_actions);
    auto* idleColumn = new QVBoxLayout(idle);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    if (statusLine) {
        statusLine->setParent(idle);
        idleColumn->addWidget(statusLine);
    }
    m_saveButton = new AppButton(AppButton::Filled, saveText, idle);
    m_saveButton->setObjectName(QStringLiteral("websiteSaveButton"));
    m_saveButton->setKeepsCase(true);
    m_saveButton->setFont(withPixelSize(m_saveButton->font(), website_form::kSaveTextPixels));
    connect(m_saveButton, &AppButton::clicked, this, [this] { save(); });
    idleColumn->addWidget(m_saveButton, 0, Qt::AlignHCenter);
    // Must be the first page added, because setSaving() finds the idle page as widget(0).
    m_actions->addWidget(idle);
    m_savingView = form_pieces::savingRow(m_actions, QStringLiteral("websiteSavingView")).view;
    m_actions->addWidget(m_savingView);
    m_column->addWidget(m_actions);
    m_column->addStretch(1);
}

// The callback may come after the form has gone, so it works through the QPointer. pictureChanged
// is emitted after a cancelled choice too, since that empties m_picture.
void WebsiteForm::chooseImage()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<WebsiteForm> self(this);
    picker->pickFile(QStringLiteral("تحميل صورة"), activity_form::imageFilters(), [self](std::optional<QString> path) {
        if (!self)
            return;
        // Nothing chosen drops an earlier choice.
        self->m_picture = path.value_or(QString());
        self->refreshPicture();
        // A cancelled picker is no change that may be sent again.
        if (!self->m_picture.isEmpty())
            SendLatch::noteChange(self);
        emit self->pictureChanged();
    });
}

// Tells the user itself when a field is empty, so the caller only has to stop on false.
bool WebsiteForm::checkTexts()
{
    if (m_fields->allFilled())
        return true;
    showMessage(QStringLiteral("املئ حقول البيانات اولاً"), this);
    return false;
}

bool WebsiteForm::checkPicture()
{
    if (pictureChosen())
        return true;
    showMessage(QStringLiteral("اختر صورة الغلاف اولاً"), this);
    return false;
}

// Posts the form and reports the outcome. With the form alive the answer is shown on it; otherwise
// it goes to write_notice. The succeeded callback runs in both cases, so it must guard its own use
// of the form.
void WebsiteForm::send(const QString& path, const FormBody& form, net::AnswerRule rule, const QString& successText,
                       Succeeded succeeded)
{
    setSaving(true);
    QPointer<WebsiteForm> self(this);
    // Not tied to the form: a save already sent runs to its end.
    net::postFormAnswer(net::apiAddress(path), form, qApp, rule,
                        [self, successText, succeeded = std::move(succeeded)](const net::AdminAnswer& answer) {
                            if (self) {
                                admin_cards::reportAnswer(answer, self, successText,
                                                          website_form::notSavedText(net::failureWords(answer)));
                                // Lowered before saveFinished, so a listener already finds the
                                // form idle.
                                self->setSaving(false);
                                emit self->saveFinished();
                            } else {
                                write_notice::tell(answer);
                            }
                            // Runs last, after the report and saveFinished, and only for an
                            // accepted answer. An empty callback is allowed and skipped.
                            if (answer.succeeded() && succeeded)
                                succeeded(answer);
                        });
}

// Ends a save that cannot be posted: why goes to the log and words to the user. It lowers the
// saving state and emits saveFinished just as an answer would, so the caller must return without
// calling send().
void WebsiteForm::refuseToSend(const QString& path, const QString& why, const QString& words)
{
    qWarning().noquote() << net::logLine(QStringLiteral("POST"), net::apiAddress(path)) << "not sent:" << why;
    showMessage(words, this);
    setSaving(false);
    emit saveFinished();
}

// The flag is kept even in a form without actions, where m_actions is null and there is no page to
// swap.
void WebsiteForm::setSaving(bool saving)
{
    m_saving = saving;
    if (m_actions)
        m_actions->setCurrentWidget(saving ? m_savingView : m_actions->widget(0));
}

void WebsiteForm::refreshPicture()
{
    if (!m_preview)
        return;
    // An empty pixmap replaces the old picture when the choice was dropped, so the label does not
    // hold on to it while hidden.
    m_preview->setPixmap(pictureChosen() ? activity_form::previewPicture(m_picture, website_form::kPreviewHeight)
                                         : QPixmap());
    m_preview->setVisible(pictureChosen());
}

// Showing the form or giving it a new parent can place it under another scope, so the theme is
// followed again at both moments. The base class handles the event first.
bool WebsiteForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void WebsiteForm::applyTheme()
{
    // Null until addActions() has run, so a theme change before that, or in a form without
    // actions, is skipped.
    if (m_saveButton)
        m_saveButton->setAccent(website_form::teal(AppScope::themeOf(this).isDark()));
}

// The base class is initialised before m_setup, so it can still read setup's name and title. After
// the move the body must use m_setup, as setup no longer holds dependable values.
WebsiteAddForm::WebsiteAddForm(Setup setup, QWidget* parent)
    : WebsiteForm(setup.objectName, setup.title, parent), m_setup(std::move(setup))
{
    addPreview();
    addPictureButton(m_setup.pictureButton, QStringLiteral("websitePictureButton"));
    // Created on the form, then handed to addActions(), which moves it onto the idle page above
    // the save button.
    m_pushLabel = plainLabel(QString(), formWidget());
    m_pushLabel->setObjectName(QStringLiteral("websitePushMessage"));
    m_pushLabel->setFont(withPixelSize(font(), website_form::kPushLinePixels, QFont::Black));
    m_pushLabel->setWordWrap(true);
    m_pushLabel->setAlignment(Qt::AlignCenter);
    addActions(QStringLiteral("أضافة ألأن"), m_pushLabel);
    refreshPushMessage();
}

// The checks run from left to right and stop at the first failure, so one press gives at most one
// message: with both texts and picture missing, only the texts are mentioned.
void WebsiteAddForm::save()
{
    if (isSaving() || !checkTexts() || !checkPicture())
        return;
    add();
}

// Collects the input, encodes the picture and posts it. The saving state is raised first, so each
// early return has to go through refuseToSend() or the form would stay on the saving row.
void WebsiteAddForm::add()
{
    setSaving(true);
    // What is sent is what the push announces, whatever is typed meanwhile.
    const QString title = fields()->title();
    const QString english = fields()->english();
    const QString arabic = fields()->arabic();
    const std::optional<QString> season = session().seasonCode;
    if (!season) {
        refuseToSend(m_setup.path, QStringLiteral("no season code"), failure_words::noSeasonWords());
        return;
    }
    QString error;
    const std::optional<QString> picture = website_form::pictureBase64(chosenPicture(), &error);
    if (!picture) {
        refuseToSend(m_setup.path, error, failure_words::fileUnreadableWords());
        return;
    }
    FormBody form;
    form.add(QStringLiteral("title"), title)
        .add(QStringLiteral("desc_en"), english)
        .add(QStringLiteral("desc_ar"), arabic)
        .add(m_setup.pictureKey, *picture)
        .add(QStringLiteral("code"), *season);
    QPointer<WebsiteAddForm> self(this);
    // The push maker is copied out of m_setup, and the texts are copied as well, because this
    // callback may run after the form is destroyed.
    send(m_setup.path, form, m_setup.rule, m_setup.savedText,
         [self, push = m_setup.push, title, english, arabic](const net::AdminAnswer& answer) {
             // Published: the same item is not sent again until something changes.
             if (self)
                 SendLatch::hold(self, self->saveButton());
             const Json* stored = json::member(answer.body, "img");
             // The type is tested before get<std::string>(), which throws on a value that is not a
             // string. A missing, non-text or empty name ends here without a push.
             if (!stored || !stored->is_string() || stored->get<std::string>().empty()) {
                 // Stored all the same; only the announcement cannot point at it.
                 qWarning().noquote() << "website add: the answer names no stored picture; no push";
                 return;
             }
             const QString name = json::fromStd(stored->get<std::string>());
             // A living form sends the push through its own method so that the result appears on
             // its label. Without a form, the same push goes out under the application with no
             // callback.
             if (self)
                 self->SendNotification(name, title, english, arabic);
             else
                 push(name, title, english, arabic).send(qApp, {});
         });
}

void WebsiteAddForm::SendNotification(const QString& picture, const QString& title, const QString& english,
                                      const QString& arabic)
{
    QPointer<WebsiteAddForm> self(this);
    // Not awaited; the push itself runs to its end and shows its
    // notification here after a read answer, even when the form has gone.
    m_setup.push(picture, title, english, arabic).send(this, [self](const net::Reply& reply) {
        // An unread answer leaves the earlier message standing, but pushFinished is still emitted.
        if (!self)
            return;
        const PushAnswer answer = readPushAnswer(reply);
        if (answer.read) {
            self->m_pushMessage = answer.text;
            self->refreshPushMessage();
        }
        emit self->pushFinished();
    });
}

// The text "0" stands for no message and hides the label; any other text is shown as it is.
void WebsiteAddForm::refreshPushMessage()
{
    const bool shown = m_pushMessage != QLatin1String("0");
    m_pushLabel->setText(shown ? m_pushMessage : QString());
    m_pushLabel->setVisible(shown);
}

void WebsiteAddForm::applyTheme()
{
    WebsiteForm::applyTheme();
    setTextColour(m_pushLabel, AppScope::themeOf(this).scheme->primary);
}

void registerWebsiteForms()
{
    // A missing argument becomes an empty string, because value() then returns an invalid
    // QVariant. The helper is captured by copy below, since the registered functions run after
    // this one has returned.
    const auto text = [](const QVariantMap& arguments, const char* key) {
        return arguments.value(QString::fromLatin1(key)).toString();
    };
    screens::registerScreen(QStringLiteral("News_add"), [](const QVariantMap&) -> QWidget* { return new News_add; });
    screens::registerScreen(QStringLiteral("Event_Add"), [](const QVariantMap&) -> QWidget* { return new Event_Add; });
    screens::registerScreen(QStringLiteral("News_edit"), [text](const QVariantMap& arguments) -> QWidget* {
        return new News_edit(text(arguments, "id"), text(arguments, "title"), text(arguments, "descriptionEn"),
                             text(arguments, "descriptionAr"));
    });
    screens::registerScreen(QStringLiteral("Event_Edit"), [text](const QVariantMap& arguments) -> QWidget* {
        return new Event_Edit(text(arguments, "id"), text(arguments, "title"), text(arguments, "descriptionEn"),
                              text(arguments, "descriptionAr"), text(arguments, "poster"));
    });
}
