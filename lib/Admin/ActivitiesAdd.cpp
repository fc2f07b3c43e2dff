#include "Admin/ActivitiesAdd.h"

#include "Admin/AdminCards.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Services/ArabicTextCheck.h"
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
#include "UI/Design/TextField.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

namespace activity_form {

constexpr int kFieldIcon = 22;

QStringList imageFilters()
{
    return {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.heic)")};
}

std::optional<QByteArray> encodeCover(const QString& path, int quality, QString* error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    // JPEG has no transparency: lay it over white rather than black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QByteArray bytes;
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

std::optional<QString> coverBase64(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = encodeCover(path, kCoverQuality, error);
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}

QColor coverTint(bool chosen, bool dark)
{
    if (chosen)
        return dark ? QColor(0x1F, 0x4D, 0x49) : QColor(0xB2, 0xDF, 0xDB);
    return dark ? QColor(0x5C, 0x2B, 0x2E) : QColor(0xFF, 0xCD, 0xD2);
}

void showCoverChoice(AppButton* button, bool chosen)
{
    button->setProperty("chosen", chosen);
    button->setIconName(chosen ? QStringLiteral("photo_library") : QString());
    button->setAccent(coverTint(chosen, AppScope::themeOf(button).isDark()));
}

TitleBox::TitleBox(const QString& hint, QWidget* parent) : QWidget(parent), m_hint(hint)
{
    setObjectName(QStringLiteral("activityTitleBox"));
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(tokens.spaceM, tokens.spaceS, tokens.spaceS, tokens.spaceS);
    row->setSpacing(tokens.spaceS);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kFieldIcon, kFieldIcon);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("activityTitleEdit"));
    m_edit->setAccessibleName(hint);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setTabChangesFocus(true);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setFont(withPixelSize(m_edit->font(), tokens.textBody + 1));
    QPalette clear = m_edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        followText();
        fit();
        update();
    });
    setMinimumHeight(tokens.controlHeight + 4);
    refreshIcon();
    followText();
    fit();
}

// Right to left while the text is empty (the hint is Arabic) or holds an
// Arabic letter; a Latin title runs left to right.
void TitleBox::followText()
{
    const QString text = m_edit->toPlainText();
    const Qt::LayoutDirection direction = text.isEmpty() || isArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
    QTextOption option = m_edit->document()->defaultTextOption();
    if (option.textDirection() == direction && m_edit->layoutDirection() == direction)
        return;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    m_edit->document()->setDefaultTextOption(option);
    m_edit->setLayoutDirection(direction);
}

void TitleBox::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    design::paintFieldBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), theme, palette().color(QPalette::Base), false,
                          m_edit->hasFocus());
    design::paintEditHint(painter, m_edit, m_hint, layoutDirection());
}

bool TitleBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (watched == m_edit && event->type() == QEvent::Resize)
        fit();
    return QWidget::eventFilter(watched, event);
}

void TitleBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        refreshIcon();
}

// As many lines as the text takes at the editor's width.
void TitleBox::fit()
{
    const QFontMetrics metrics(m_edit->font());
    const int width = m_edit->viewport()->width() - int(2 * m_edit->document()->documentMargin());
    int lines = 0;
    const QStringList paragraphs = m_edit->toPlainText().split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, m_edit->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(width, 20));
            ++count;
        }
        layout.endLayout();
        lines += qMax(count, 1);
    }
    const int height = metrics.lineSpacing() * qMax(lines, 1) + int(2 * m_edit->document()->documentMargin()) + 4;
    if (m_edit->height() != height)
        m_edit->setFixedHeight(height);
}

void TitleBox::refreshIcon()
{
    m_icon->setPixmap(assets::iconPixmap(QStringLiteral("text_fields"), AppScope::themeOf(this).iconColor, kFieldIcon,
                                         devicePixelRatioF()));
}

} // namespace activity_form

namespace activities_add {

constexpr int kMaxFormWidth = 640;
constexpr int kPreviewHeight = 200;
constexpr int kCoverButtonHeight = 52;
const QString kChosenText = QStringLiteral("تم اختيار الملف بنجاح أضغط على زر (أضافة الان) لبدأ الرفع");
const QString kAddPath = QStringLiteral("API/Admin_kw/Activities/Activities_Add");

} // namespace activities_add

ActivitiesAdd::ActivitiesAdd(QWidget* parent) : QWidget(parent)
{
    using namespace activities_add;
    setObjectName(QStringLiteral("activitiesAdd"));
    // The form's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة فعاليات جديد"), this);
    m_frame->setObjectName(QStringLiteral("activitiesAddFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("activitiesAddArea"), kMaxFormWidth, 12);

    m_title = new activity_form::TitleBox(QStringLiteral("الفعالية "), form.form);
    form.column->addWidget(m_title);

    m_coverButton = new AppButton(AppButton::Filled, QStringLiteral("تحديد غلاف النشاط"), form.form);
    m_coverButton->setObjectName(QStringLiteral("activityCoverPicker"));
    m_coverButton->setKeepsCase(true);
    m_coverButton->setMinimumHeight(kCoverButtonHeight);
    connect(m_coverButton, &AppButton::clicked, this, [this] { pickCover(); });
    form.column->addWidget(m_coverButton);

    m_preview = new QLabel(form.form);
    m_preview->setObjectName(QStringLiteral("activityCoverPreview"));
    m_preview->setFixedHeight(kPreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->hide();
    form.column->addWidget(m_preview);

    m_chosenLabel = plainLabel(QString(), form.form);
    m_chosenLabel->setObjectName(QStringLiteral("activityChosenText"));
    m_chosenLabel->setWordWrap(true);
    m_chosenLabel->setAlignment(Qt::AlignCenter);
    form.column->addWidget(m_chosenLabel);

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
    m_savingView = new QWidget(m_actions);
    m_savingView->setObjectName(QStringLiteral("activitySavingView"));
    auto* saving = new QHBoxLayout(m_savingView);
    saving->setContentsMargins(0, 0, 0, 0);
    saving->addStretch(1);
    auto* dots = new LottieWidget(QString::fromLatin1(activity_form::kSavingAnimation), m_savingView);
    dots->setFixedSize(90, 44);
    saving->addWidget(dots);
    saving->addWidget(plainLabel(QStringLiteral("جاري الحفظ...."), m_savingView));
    saving->addStretch(1);
    m_actions->addWidget(m_savingView);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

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
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<ActivitiesAdd> self(this);
    picker->pickFile(QStringLiteral("تحديد غلاف النشاط"), activity_form::imageFilters(),
                     [self](std::optional<QString> path) {
        if (!self)
            return;
        // A cancelled picker leaves the form as if no picture had been chosen.
        self->m_imageChosen = path.has_value() && !path->isEmpty();
        self->m_chosenPath = self->m_imageChosen ? *path : QString();
        self->refreshCover();
    });
}

void ActivitiesAdd::save()
{
    if (m_saving || !m_imageChosen)
        return;
    AddActivities_Code(titleText());
}

void ActivitiesAdd::AddActivities_Code(const QString& title)
{
    setSaving(true);
    const QString url = net::apiAddress(activities_add::kAddPath);
    QString error;
    const std::optional<QString> cover = activity_form::coverBase64(m_chosenPath, &error);
    if (!cover) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), url) << "not sent: the cover cannot be read";
        showMessage(QStringLiteral("تعذر قراءة الصورة المختارة"), this);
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
            const std::optional<QString> image = PushRequest::newItemId(answer.body, "img", true);
            if (!image) {
                qWarning().noquote() << "AddActivities_Code: the answer names no stored cover; no push";
            } else if (self) {
                self->SendNotification(*image, title);
            } else {
                PushRequest::activityAdded(*image, title).send(qApp, {});
            }
            if (self)
                showMessage(QStringLiteral("تم الرفع بنجاح"), self);
        }
        // Any other outcome is only logged (by the answer's reader).
        if (self) {
            self->setSaving(false);
            emit self->saveFinished();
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

void ActivitiesAdd::refreshCover()
{
    activity_form::showCoverChoice(m_coverButton, m_imageChosen);
    m_chosenLabel->setText(m_imageChosen ? activities_add::kChosenText : QString());
    m_chosenLabel->setVisible(m_imageChosen);
    QPixmap picture;
    if (m_imageChosen) {
        QImageReader reader(m_chosenPath);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(QSize(4 * activities_add::kPreviewHeight, activities_add::kPreviewHeight),
                                             Qt::KeepAspectRatio));
        picture = QPixmap::fromImage(reader.read());
    }
    m_preview->setPixmap(picture);
    m_preview->setVisible(m_imageChosen);
}

void ActivitiesAdd::refreshPushMessage()
{
    const bool shown = m_pushMessage != QLatin1String("0");
    m_pushLabel->setText(shown ? m_pushMessage : QString());
    m_pushLabel->setVisible(shown);
}

bool ActivitiesAdd::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void ActivitiesAdd::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_chosenLabel, theme.isDark() ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B));
    setTextColour(m_pushLabel, theme.scheme->primary);
    activity_form::showCoverChoice(m_coverButton, m_imageChosen);
}
