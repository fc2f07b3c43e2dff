/*
 * Builds and runs the form that adds or edits a staff account. In Edit mode the fields start from
 * the row's values and the form has a photo block; in Add mode both are left out. Pressing save
 * validates a snapshot of the fields, then passes it to sendAdd() or sendEdit(), which encrypt the
 * password, post the request and turn the answer into a message. m_saving marks a request under
 * way: it blocks a second save and swaps the button for an animation. Answers arrive later, so the
 * callbacks hold the form through a QPointer and check it first. The helpers in staffform do the
 * checking, generating and photo preparing without needing a form.
 */
#include "Admin/StaffForm.h"

#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "UI/Design/FormPieces.h"
#include "Admin/StaffAdd.h"
#include "Admin/StaffEdit.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/AppSettings.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace staffform {

// The types a form can give, in menu order: the value is what is sent to the server, the label
// what the user reads. isLabelledType(), labelOf() and the type menu all read this one list, so a
// type added here reaches all three.
const QList<StaffType>& staffTypeLabels()
{
    static const QList<StaffType> types{
        {QStringLiteral("staff"), QStringLiteral("أستاذ (كادر تدريسي)")},
        {QStringLiteral("employee"), QStringLiteral("موظف")},
        {QStringLiteral("admin"), QStringLiteral("مدير")},
    };
    return types;
}

bool isLabelledType(const QString& type)
{
    for (const StaffType& entry : staffTypeLabels()) {
        if (entry.value == type)
            return true;
    }
    return false;
}

// A type without a label comes back as it is, so an account of another kind still has something to
// show in the menu.
QString labelOf(const QString& type)
{
    for (const StaffType& entry : staffTypeLabels()) {
        if (entry.value == type)
            return entry.label;
    }
    return type;
}

// Returns the message of the first rule broken, in the order the checks are written, or nullopt
// when the inputs may be sent. keptType is the one unlabelled type allowed, and passwordKept
// allows an empty password.
std::optional<QString> validateInputs(const Inputs& inputs, const QString& keptType, bool passwordKept)
{
    if (inputs.name.trimmed().isEmpty())
        return QStringLiteral("يرجى إدخال اسم الأستاذ");
    if (inputs.username.trimmed().isEmpty())
        return QStringLiteral("يرجى إدخال اسم المستخدم");
    // An empty password passes only when a stored one is being kept; both password checks below
    // are then skipped. Without a kept password, an empty or blank one stops at the first check
    // and a short one at the second.
    const bool keep = passwordKept && inputs.password.isEmpty();
    if (!keep && inputs.password.trimmed().isEmpty())
        return QStringLiteral("يرجى إدخال كلمة المرور");
    // The length counts the text as typed, spaces at its ends included; only the blank check above
    // trims.
    if (!keep && inputs.password.size() < kMinPasswordLength)
        return QStringLiteral("كلمة المرور يجب أن تكون 6 أحرف على الأقل");
    // An unlabelled type passes only if it is exactly the one the account came with. An empty
    // keptType matches nothing, so an empty type cannot slip through as "unchanged".
    if (!isLabelledType(inputs.type) && (keptType.isEmpty() || inputs.type != keptType))
        return QStringLiteral("يرجى اختيار نوع الكادر");
    return std::nullopt;
}

// Gives "user_" followed by kUsernameRandomLength characters, each drawn on its own from the 36
// letters and digits, so a character may repeat.
QString generateRandomUsername()
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString name = QStringLiteral("user_");
    for (int i = 0; i < kUsernameRandomLength; ++i)
        name.append(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return name;
}

// Draws again until the number reaches kPasswordFloor, rather than adding the floor to a smaller
// draw. Each number from the floor up to kPasswordBound - 1 is equally likely; the bound itself is
// never drawn. The floor must stay below the bound or the loop would not end.
QString generatePassword()
{
    quint32 value = 0;
    do {
        value = QRandomGenerator::system()->bounded(kPasswordBound);
    } while (value < kPasswordFloor);
    return QString::number(value);
}

// The address of a row's photo: the general avatar when "image1" is missing, empty or the text
// "null", otherwise the file in the staff uploads folder.
QString staffImageUrl(const Json& row)
{
    const QString image = json::field(row, "image1");
    if (image.isEmpty() || image == QLatin1String("null"))
        return appSettings().apiBaseUrl + QStringLiteral("userprofile/img_avatar2.png");
    return net::fileAddress(appSettings().apiBaseUrl + QStringLiteral("uploads/staff/"), image);
}

// Turns a picked file into what is uploaded: upright, at most kMaxPhotoSide on either side, and
// always JPEG whatever the source format. Returns nullopt when the file cannot be decoded or the
// JPEG cannot be written.
std::optional<Photo> preparePhoto(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file to the pixels themselves. The picture is encoded
    // anew below, so a phone photo would otherwise end up lying on its side.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Only shrinks, never enlarges. The longer side becomes kMaxPhotoSide and the other follows: a
    // picture twice as wide as it is high ends up kMaxPhotoSide wide and half that high.
    if (image.width() > kMaxPhotoSide || image.height() > kMaxPhotoSide)
        image = image.scaled(kMaxPhotoSide, kMaxPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha channel, so transparent parts must get a colour before the encoding.
    image = form_pieces::onWhite(image);
    Photo photo;
    // The buffer writes straight into photo.bytes, so the encoded picture needs no copying
    // afterwards.
    QBuffer buffer(&photo.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kPhotoQuality);
    if (!writer.write(image))
        return std::nullopt;
    // Only the last extension is replaced, since the content is now JPEG: "a.b.png" becomes
    // "a.b.jpg". A name with nothing before its only dot, such as ".png", becomes "photo.jpg".
    const QString base = QFileInfo(path).completeBaseName();
    photo.fileName = (base.isEmpty() ? QStringLiteral("photo") : base) + QStringLiteral(".jpg");
    // The preview is the reduced picture, not the original, so the form shows the same size and
    // background that will be sent.
    photo.preview = image;
    return photo;
}

} // namespace staffform

namespace staff_form {

const char* const kSavingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
constexpr int kPhotoSide = 150;
constexpr int kPhotoRadius = 10;
constexpr int kPersonIconSize = 80;
constexpr int kFormMaxWidth = 640;
constexpr int kSavingAnimationHeight = 60;
constexpr int kFieldIcon = 22;

// The words handed to net::otherStatusText() by both sendAdd() and sendEdit() when the answer has
// another status.
const QString kOtherStatusText = QStringLiteral("تاكد من الاتصال بالانترنيت");

// The photo block's box: the newly picked photo, else the current photo from
// the server, else a grey person; the person also stands in when the current
// photo cannot be loaded.
class PhotoBox : public QWidget {
public:
    explicit PhotoBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("staffPhotoBox"));
        setFixedSize(kPhotoSide, kPhotoSide);
        m_current = new CachedNetworkImage(QString(), this);
        m_current->setObjectName(QStringLiteral("staffCurrentPhoto"));
        // One pixel is left free on each side because a child paints over its parent: at full size
        // the photo would hide the outline drawn in paintEvent(). The corner radius is one smaller
        // for the same reason.
        m_current->setGeometry(1, 1, kPhotoSide - 2, kPhotoSide - 2);
        m_current->setCornerRadius(kPhotoRadius - 1);
        m_current->setPlaceholderAsset(QString());
        // A failed load draws nothing of its own, which leaves the grey person painted by the box
        // underneath in view.
        m_current->setFailureLook(CachedNetworkImage::Failure::Nothing);
        m_current->hide();
    }

    // The current photo is shown only while nothing is picked, so setting its address never covers
    // a new pick.
    void setCurrentUrl(const QString& url)
    {
        m_current->setUrl(url);
        m_current->setVisible(!url.isEmpty() && m_picked.isNull());
    }

    // A null image means "nothing picked". The current photo's address is kept while a pick hides
    // it, so dropping the pick brings the photo back without setting it again.
    void setPicked(const QImage& picked)
    {
        m_picked = picked;
        m_current->setVisible(!m_current->url().isEmpty() && m_picked.isNull());
        update();
    }

    CachedNetworkImage* current() const { return m_current; }
    bool showsPicked() const { return !m_picked.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel puts the one pixel wide outline on pixel centres, so it is drawn sharp
        // instead of spread over two rows.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(box, kPhotoRadius, kPhotoRadius);
        painter.fillPath(clip, theme.scheme->surfaceVariant);
        if (!m_picked.isNull()) {
            painter.save();
            painter.setClipPath(clip);
            // Fills the square and crops what sticks out, centred. A 300 x 200 picture is scaled
            // to 225 x 150 and drawn from x = (150 - 225) / 2 = -37, so about 37 pixels are cut at
            // either side.
            const QSize scaled = m_picked.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, m_picked);
            // The person stands in whenever there is no current photo to see: none set, still
            // loading, or failed. The test runs at paint time, so the box has to be repainted when
            // the load ends; buildPhotoBlock() connects that.
            painter.restore();
        } else if (!m_current->isVisible() || m_current->state() != CachedNetworkImage::State::Ready) {
            const QColor grey = theme.scheme->onSurfaceVariant;
            const QPixmap person = assets::iconPixmap(QStringLiteral("person"), grey, kPersonIconSize, devicePixelRatioF());
            painter.drawPixmap(QRect((width() - kPersonIconSize) / 2, (height() - kPersonIconSize) / 2, kPersonIconSize,
                                     kPersonIconSize),
                               person);
        }
        // Drawn last, so the outline lies over the edge of a picked picture.
        painter.setPen(QPen(theme.scheme->outline, 1));
        painter.drawPath(clip);
    }

private:
    CachedNetworkImage* m_current = nullptr;
    QImage m_picked;
};

// The description: one line at first, growing with its text without a
// limit, in a text field's box with a notes icon and the hint.
form_pieces::EditBox* descriptionBox(const QString& hint, QWidget* parent)
{
    auto* box = new form_pieces::EditBox(new StoredTextEdit, hint, QStringLiteral("notes"), kFieldIcon, parent);
    box->setObjectName(QStringLiteral("staffDescriptionBox"));
    box->edit()->setObjectName(QStringLiteral("staffDescriptionEdit"));
    box->edit()->setAccessibleName(hint);
    // Tab moves on to the next field, as in the single-line fields, instead of typing a tab into
    // the text.
    box->edit()->setTabChangesFocus(true);
    box->growWithText();
    return box;
}

QWidget* dividerOf(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("staffFormDivider"));
    line->setFixedHeight(1);
    // The line is nothing but its background; applyTheme() gives it its colour through the
    // palette's Window role.
    line->setAutoFillBackground(true);
    return line;
}

// The button is made without an icon, because the icon is tinted with the theme's accent colour:
// applyTheme() sets it, and sets it again when the theme changes.
QToolButton* sideButton(const QString& objectName, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(48, 48);
    return button;
}

// A field with a side button after it, aligned with the field's box rather
// than its error line.
QHBoxLayout* withSideButton(TextField* field, QToolButton* button)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(field, 1);
    row->addWidget(button, 0, Qt::AlignTop);
    return row;
}

} // namespace staff_form

// Builds the widgets first, then fills them in Edit mode, and colours them last. The photo box and
// its buttons are made in Edit mode only, so code that runs in both modes must check them before
// use.
StaffForm::StaffForm(Mode mode, const Start& start, QWidget* parent) : QWidget(parent), m_mode(mode), m_start(start)
{
    using namespace staff_form;
    const bool edit = mode == Mode::Edit;
    setObjectName(edit ? QStringLiteral("staffEdit") : QStringLiteral("staffAdd"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(edit ? QStringLiteral("تعديل بيانات الكادر التدريسي") : QStringLiteral("أضافة أستاذ جديد الى الكادر"),
                            this);
    m_frame->setObjectName(QStringLiteral("staffFormFrame"));
    outer->addWidget(m_frame);

    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("staffFormScroll"));
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->addWidget(area);
    auto* content = new QWidget(area);
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(tokens.spaceL, tokens.spaceM, tokens.spaceL, tokens.spaceXl);
    auto* form = new QWidget(content);
    form->setObjectName(QStringLiteral("staffFormColumn"));
    form->setMaximumWidth(kFormMaxWidth);
    // Every text of the form is Arabic, whatever the interface language.
    form->setLayoutDirection(Qt::RightToLeft);
    centre->addWidget(form, 1, Qt::AlignTop);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceM);

    if (edit)
        buildPhotoBlock(form, column);

    const QFont labelFont = withPixelSize(font(), tokens.textLabel, QFont::DemiBold);
    // Each heading is also remembered in m_headings, where applyTheme() finds it to colour it.
    auto heading = [&](const QString& text) {
        QLabel* label = plainLabel(text, form);
        label->setObjectName(QStringLiteral("staffFormHeading"));
        label->setFont(labelFont);
        m_headings << label;
        column->addWidget(label);
    };

    m_name = new TextField(form);
    m_name->setObjectName(QStringLiteral("staffNameField"));
    m_name->setLeadingIcon(edit ? QStringLiteral("text_fields") : QStringLiteral("person"));
    m_name->setPlaceholderText(QStringLiteral("أسم الاستاذ"));
    m_name->lineEdit()->setAccessibleName(QStringLiteral("أسم الاستاذ"));
    column->addWidget(m_name);

    heading(QStringLiteral("نوع الكادر"));
    m_typeMenu = new DropDown(form);
    m_typeMenu->setObjectName(QStringLiteral("staffTypeMenu"));
    m_typeMenu->setAccessibleName(QStringLiteral("نوع الكادر"));
    for (const staffform::StaffType& entry : staffform::staffTypeLabels())
        m_typeMenu->addItem(entry.label, entry.value);
    // activated comes only from the user's own choice, not from setCurrentIndex(), so setType()
    // can move the menu without being called again by it.
    connect(m_typeMenu, &QComboBox::activated, this, [this](int index) {
        setType(m_typeMenu->itemData(index).toString());
    });
    column->addWidget(m_typeMenu);

    form_pieces::EditBox* description = descriptionBox(QStringLiteral("الوصف"), form);
    // The cast holds because descriptionBox() creates its box around a StoredTextEdit; putting
    // another editor there would break it.
    m_description = static_cast<StoredTextEdit*>(description->edit());
    column->addWidget(description);

    m_username = new TextField(form);
    m_username->setObjectName(QStringLiteral("staffUsernameField"));
    m_username->setLeadingIcon(QStringLiteral("account_circle"));
    m_username->setPlaceholderText(QStringLiteral("اسم المستخدم"));
    m_username->lineEdit()->setAccessibleName(QStringLiteral("اسم المستخدم"));
    m_usernameButton = sideButton(QStringLiteral("staffRandomUsernameButton"), QStringLiteral("توليد اسم مستخدم عشوائي"), form);
    connect(m_usernameButton, &QToolButton::clicked, this, [this] { fillRandomUsername(); });
    column->addLayout(withSideButton(m_username, m_usernameButton));

    m_password = new TextField(form);
    m_password->setObjectName(QStringLiteral("staffPasswordField"));
    m_password->setLeadingIcon(QStringLiteral("lock"));
    m_password->setPlaceholderText(QStringLiteral("كلمة المرور"));
    m_password->lineEdit()->setAccessibleName(QStringLiteral("كلمة المرور"));
    m_password->setPasswordToggle(true);
    m_password->setTextHidden(true);
    m_passwordButton = sideButton(QStringLiteral("staffRandomPasswordButton"), QStringLiteral("توليد كلمة مرور عشوائية"), form);
    connect(m_passwordButton, &QToolButton::clicked, this, [this] { fillRandomPassword(); });
    column->addLayout(withSideButton(m_password, m_passwordButton));

    column->addSpacing(tokens.spaceS);
    m_action = new AppButton(AppButton::Filled, edit ? QStringLiteral("تحديث ألأن") : QStringLiteral("أضافة ألأن"), form);
    m_action->setObjectName(QStringLiteral("staffSaveButton"));
    m_action->setIconName(edit ? QStringLiteral("save") : QStringLiteral("person_add"));
    m_action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_action, &QAbstractButton::clicked, this, [this] { save(); });
    column->addWidget(m_action);

    // Takes the save button's place while a request is under way; setSaving() shows one and hides
    // the other.
    m_savingView = new QWidget(form);
    m_savingView->setObjectName(QStringLiteral("staffSavingView"));
    auto* saving = new QVBoxLayout(m_savingView);
    saving->setContentsMargins(0, 0, 0, 0);
    saving->setSpacing(tokens.spaceXs);
    auto* dots = new LottieWidget(QString::fromLatin1(kSavingAnimation), m_savingView);
    dots->setFixedHeight(kSavingAnimationHeight);
    saving->addWidget(dots);
    QLabel* savingText = plainLabel(QStringLiteral("جاري الحفظ...."), m_savingView);
    savingText->setAlignment(Qt::AlignCenter);
    savingText->setFont(withPixelSize(font(), tokens.textBody, QFont::DemiBold));
    saving->addWidget(savingText);
    m_savingView->hide();
    column->addWidget(m_savingView);
    column->addStretch(1);

    area->setWidget(content);

    if (edit) {
        // These setters go with sendBack() and value() in inputs(): the field remembers the text
        // as stored, so an untouched one is sent back as it was read.
        m_name->setStoredText(start.name);
        m_description->setStoredText(start.description);
        m_username->setStoredText(start.username);
        m_password->setText(start.password);
        // Seen once the field is emptied: it tells the user that the stored password stays unless
        // a new one is typed.
        if (start.keptPassword)
            m_password->setPlaceholderText(QStringLiteral("كلمة المرور المحفوظة تبقى كما هي ما لم تكتب كلمة جديدة"));
        if (staffform::isLabelledType(start.type)) {
            setType(start.type);
        } else if (!start.type.isEmpty()) {
            // An account of another kind (the owner's) keeps its type: the
            // forms cannot give it, and must not take it away either.
            m_keptType = start.type;
            // Adds a fourth entry for this account alone. labelOf() knows no label for such a
            // type, so a type "x" is listed as "x". m_keptType lets the same value pass
            // validateInputs(), and the disabled menu keeps the user from swapping it for one that
            // could not be chosen back.
            m_typeMenu->addItem(staffform::labelOf(start.type), start.type);
            setType(start.type);
            m_typeMenu->setEnabled(false);
            m_typeMenu->setToolTip(QStringLiteral("نوع هذا الحساب لا يتغير من هنا"));
        }
        refreshPhoto();
    }
    // Comes after everything is built, since it reaches for the side buttons, headings and
    // dividers.
    applyTheme();
}

StaffForm::~StaffForm() = default;

void StaffForm::buildPhotoBlock(QWidget* parent, QVBoxLayout* column)
{
    using namespace staff_form;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    m_dividers << dividerOf(parent);
    column->addWidget(m_dividers.last());
    QLabel* title = plainLabel(QStringLiteral("صورة الاستاذ"), parent);
    title->setObjectName(QStringLiteral("staffPhotoTitle"));
    title->setFont(withPixelSize(font(), tokens.textLabel, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    m_headings << title;
    column->addWidget(title);
    m_photoBox = new PhotoBox(parent);
    // The box decides between photo and person from the loader's state while painting, so both
    // ends of a load must trigger a repaint. With the box as context, the connection ends when the
    // box does.
    connect(m_photoBox->current(), &CachedNetworkImage::failed, m_photoBox, [box = m_photoBox] { box->update(); });
    connect(m_photoBox->current(), &CachedNetworkImage::ready, m_photoBox, [box = m_photoBox] { box->update(); });
    column->addWidget(m_photoBox, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(tokens.spaceS);
    buttons->addStretch(1);
    m_pickButton = new AppButton(AppButton::Outlined, QStringLiteral("اختيار صورة"), parent);
    m_pickButton->setObjectName(QStringLiteral("staffPickPhotoButton"));
    m_pickButton->setIconName(QStringLiteral("photo_camera"));
    connect(m_pickButton, &QAbstractButton::clicked, this, [this] { pickImage(); });
    buttons->addWidget(m_pickButton);
    m_removeButton = new AppButton(AppButton::Text, QStringLiteral("إزالة"), parent);
    m_removeButton->setObjectName(QStringLiteral("staffRemovePhotoButton"));
    m_removeButton->setIconName(QStringLiteral("delete"));
    connect(m_removeButton, &QAbstractButton::clicked, this, [this] { removeImage(); });
    // There is nothing to take back until a file is picked; refreshPhoto() shows the button then.
    m_removeButton->hide();
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_dividers << dividerOf(parent);
    column->addWidget(m_dividers.last());
}

// A snapshot of the form at this moment. A field with nothing to send back gives an empty text,
// which validateInputs() then reports for the name and the username.
staffform::Inputs StaffForm::inputs() const
{
    // An edit's untouched texts as read, whatever the fields make of them.
    return {m_name->sendBack().value_or(QString()), m_description->value(), m_username->sendBack().value_or(QString()),
            m_password->text(), m_type};
}

// m_type is what gets checked and sent; the menu only follows it. A type the menu does not hold is
// still stored, but leaves the menu's choice where it was.
void StaffForm::setType(const QString& type)
{
    m_type = type;
    const int index = m_typeMenu->findData(type);
    if (index >= 0 && m_typeMenu->currentIndex() != index)
        m_typeMenu->setCurrentIndex(index);
}

void StaffForm::tell(const QString& text)
{
    showMessage(text, this);
}

// Tells the user the first thing wrong and returns false, or returns true without a word.
bool StaffForm::_validateInputs()
{
    // The stored password shown as it is needs no new check: it goes back unchanged.
    staffform::Inputs checked = inputs();
    // Only the checked copy is blanked, which validateInputs() reads as "keep the stored one".
    // Otherwise a stored password shorter than kMinPasswordLength would block every edit of that
    // account, even a change of name. save() reads the fields again, so the real text still
    // reaches sendEdit().
    if (EncryptData::keepsStoredPassword(m_start.keptPassword, checked.password))
        checked.password.clear();
    if (const std::optional<QString> failure =
            staffform::validateInputs(checked, m_keptType, m_start.keptPassword.has_value())) {
        tell(*failure);
        return false;
    }
    return true;
}

void StaffForm::fillRandomUsername()
{
    m_username->setText(staffform::generateRandomUsername());
    // The name was set by code, not typed, so the change is reported to SendLatch here; sendAdd()
    // puts a hold on the save button after an account was added.
    SendLatch::noteChange(this);
    tell(QStringLiteral("تم توليد اسم مستخدم عشوائي"));
}

void StaffForm::fillRandomPassword()
{
    m_password->setText(staffform::generatePassword());
    SendLatch::noteChange(this);
    tell(QStringLiteral("تم توليد كلمة مرور قوية عشوائياً"));
}

// Does nothing in Add mode or where the platform offers no file picker.
void StaffForm::pickImage()
{
    FilePicker* picker = platform().filePicker();
    if (!picker || m_mode != Mode::Edit)
        return;
    // The chosen path arrives through a callback, and the form may have been closed by then.
    QPointer<StaffForm> self(this);
    picker->pickFile(QStringLiteral("اختيار صورة"), {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")},
                     [self](std::optional<QString> path) {
        // Cancelling leaves an earlier pick as it was.
        if (!self || !path || path->isEmpty())
            return;
        self->m_photo = staffform::preparePhoto(*path);
        // A file that is not a picture still counts as picked: saving then
        // fails as a photo that cannot be read does.
        self->m_unreadablePhoto = !self->m_photo.has_value();
        self->refreshPhoto();
    });
}

// Takes back only the new pick, an unreadable one included, which lets saving go ahead again. The
// account's photo on the server stays, and sendEdit() still names it as "old_img".
void StaffForm::removeImage()
{
    m_photo.reset();
    m_unreadablePhoto = false;
    refreshPhoto();
}

// Brings the photo block in line with m_photo and the start image; to be called after either pick
// state changes. In Add mode there is no block and nothing to do.
void StaffForm::refreshPhoto()
{
    if (!m_photoBox)
        return;
    // An unreadable pick has no preview, so the box goes on showing the current photo.
    m_photoBox->setPicked(m_photo ? m_photo->preview : QImage());
    m_photoBox->setCurrentUrl(m_start.image.isEmpty()
                                  ? QString()
                                  : net::fileAddress(appSettings().apiBaseUrl + QStringLiteral("uploads/staff/"),
                                                     m_start.image));
    m_removeButton->setVisible(hasPickedPhoto());
}

void StaffForm::save()
{
    // m_saving is tested first, so a press during a request neither sends again nor shows a
    // validation message.
    if (m_saving || !_validateInputs())
        return;
    const staffform::Inputs values = inputs();
    if (m_mode == Mode::Add)
        sendAdd(values);
    else
        sendEdit(values);
}

void StaffForm::sendAdd(const staffform::Inputs& values)
{
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Staff/Staff_Add"));
    const std::optional<QString> password = EncryptData::encryptSalsa20(values.password);
    // Checked before setSaving(), so the button stays in place and the user can try again. Nothing
    // is sent without encryption.
    if (!password) {
        tell(QStringLiteral("لم يتم حفظ بنجاح") + QStringLiteral("\n ") + QStringLiteral("encryption unavailable"));
        return;
    }
    setSaving(true);
    FormBody form;
    form.add(QStringLiteral("name"), values.name)
        .add(QStringLiteral("desc"), values.description)
        .add(QStringLiteral("username"), values.username)
        .add(QStringLiteral("password"), *password)
        .add(QStringLiteral("type"), values.type)
        .add(QStringLiteral("code"), session().seasonCodeText());
    QPointer<StaffForm> self(this);
    // Taken now because the success message must name the type that was sent: clearAfterAdd()
    // resets the type, and the menu can still be used while the request runs.
    const QString label = staffform::labelOf(values.type);
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain, [self, label](const net::AdminAnswer& answer) {
        // The form was closed before the answer came, so the result is told without it; nothing
        // below may touch the form.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            self->tell(QStringLiteral("تم اضافة ") + label + QStringLiteral(" بنجاح"));
            self->clearAfterAdd();
            break;
        case net::AnswerOutcome::Refused:
            // A refusal without a message from the server shows nothing here, whereas sendEdit()
            // has words of its own for that case.
            if (answer.message)
                self->tell(*answer.message);
            break;
        case net::AnswerOutcome::OtherStatus:
            self->tell(net::otherStatusText(answer, staff_form::kOtherStatusText));
            break;
        case net::AnswerOutcome::Failure:
            self->tell(QStringLiteral("لم يتم حفظ بنجاح\n ") + net::failureWords(answer));
            break;
        case net::AnswerOutcome::Unknown:
            self->tell(net::unknownText(answer));
            break;
        }
        self->setSaving(false);
        // Added: the emptied form sends nothing until the next account is typed.
        if (answer.succeeded())
            SendLatch::hold(self, self->m_action);
        // Comes after every answer, good or bad, and after setSaving(false), so a listener finds
        // the form idle. A save stopped before sending does not emit it.
        emit self->saveFinished();
    });
}

void StaffForm::sendEdit(const staffform::Inputs& values)
{
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Staff/Staff_Edit"));
    // A stored password that is not cipher text goes back as it was read,
    // unless a new one was typed.
    const bool keep = EncryptData::keepsStoredPassword(m_start.keptPassword, values.password);
    const std::optional<QString> password =
        keep ? m_start.keptPassword : EncryptData::encryptSalsa20(values.password);
    // Both obstacles are settled before anything is sent: a missing password means the encryption
    // failed, and an unreadable pick must not pass for an edit without a new photo. The user gets
    // one message for both; the log tells which it was, naming the encryption if both apply.
    if (!password || m_unreadablePhoto) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), url)
                             << (password ? "not sent: the picked photo cannot be read" : "not sent: encryption unavailable");
        tell(QStringLiteral("لم يتم حفظ التعديلات"));
        return;
    }
    setSaving(true);
    MultipartForm form;
    form.addText(QStringLiteral("id"), m_start.id)
        .addText(QStringLiteral("name"), values.name)
        .addText(QStringLiteral("desc"), values.description)
        .addText(QStringLiteral("username"), values.username)
        .addSeasonCode()
        .addText(QStringLiteral("password"), keep ? *password : password->trimmed())
        .addText(QStringLiteral("type"), values.type)
        .addText(QStringLiteral("old_img"), m_start.image);
    // The picture is added only when a new one was picked; otherwise the request carries just the
    // present file's name in "old_img".
    if (m_photo)
        form.addBytes(QStringLiteral("image"), m_photo->bytes, m_photo->fileName, QByteArrayLiteral("application/octet-stream"));
    QPointer<StaffForm> self(this);
    // Answered as a plain post: every status is an answer.
    form.post(url, nullptr, net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // Only noted in the switch and acted on at the end, so the saving state is over and
        // saveFinished is out before the page goes.
        bool close = false;
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            close = true;
            break;
        case net::AnswerOutcome::Refused:
            self->tell(answer.message.value_or(QStringLiteral("حدث خطأ أثناء التحديث")));
            break;
        case net::AnswerOutcome::OtherStatus:
            self->tell(net::otherStatusText(answer, staff_form::kOtherStatusText));
            break;
        case net::AnswerOutcome::Failure:
            self->tell(QStringLiteral("لم يتم حفظ التعديلات"));
            break;
        case net::AnswerOutcome::Unknown:
            self->tell(net::unknownText(answer));
            break;
        }
        self->setSaving(false);
        emit self->saveFinished();
        if (!close)
            return;
        Navigator* navigator = Navigator::of(self);
        // Told over the list, which stays once the form has gone.
        showMessage(QStringLiteral("تم تعديل بنجاح"), navigator ? static_cast<QWidget*>(navigator) : self->window());
        // Closes only while the form is still the top page, so a page opened over it in the
        // meantime is not popped in its place. The true is the result handed back for a saved
        // change.
        if (navigator && navigator->topPage() == self)
            navigator->pop(true);
    });
}

// Readies the form for the next account. Marking it clean must come last, since emptying the
// fields changes them too, and leaving the empty form should not raise the question about unsaved
// input.
void StaffForm::clearAfterAdd()
{
    m_name->setText(QString());
    m_description->clear();
    m_username->setText(QString());
    m_password->setText(QString());
    setType(QStringLiteral("staff"));
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
        guard->markClean();
}

void StaffForm::setSaving(bool saving)
{
    // A call that changes nothing stops here, so savingChanged is emitted only on a real switch.
    if (m_saving == saving)
        return;
    m_saving = saving;
    m_action->setVisible(!saving);
    m_savingView->setVisible(saving);
    emit savingChanged(saving);
}

bool StaffForm::event(QEvent* event)
{
    // The base class handles the event first; the theme is looked up after that.
    const bool handled = QWidget::event(event);
    // The theme depends on where the form sits, so it is looked up again when the form gets a
    // parent or is shown. A form made without a parent, as registerStaffForms() makes StaffAdd, is
    // placed only later.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// Safe to run any number of times: it only sets colours and icons from the present theme. The
// icons are made anew because their colour is part of the picture.
void StaffForm::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    for (QWidget* line : m_dividers) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
        line->setPalette(palette);
    }
    for (QLabel* heading : m_headings)
        setTextColour(heading, theme.scheme->onSurface);
    const QColor accent = theme.scheme->primary;
    m_usernameButton->setIcon(assets::icon(QStringLiteral("refresh"), accent));
    m_passwordButton->setIcon(assets::icon(QStringLiteral("lock"), accent));
    // Missing in Add mode, like the photo box below.
    if (m_removeButton)
        setTextColour(m_removeButton, theme.scheme->error, {QPalette::ButtonText, QPalette::WindowText});
    if (m_photoBox)
        m_photoBox->update();
}

// Makes both forms known by name. StaffAdd ignores its arguments; StaffEdit takes the staff row's
// JSON text as "rowJson".
void registerStaffForms()
{
    screens::registerScreen(QStringLiteral("StaffAdd"), [](const QVariantMap&) -> QWidget* { return new StaffAdd(); });
    screens::registerScreen(QStringLiteral("StaffEdit"), [](const QVariantMap& arguments) -> QWidget* {
        const std::optional<Json> row = screens::row(arguments, QStringLiteral("rowJson"));
        // With a missing or unusable row the form still opens, from an empty object: its texts are
        // empty and StaffEdit::startOf() makes the type "staff".
        return new StaffEdit(row && json::isRow(*row) ? *row : Json::object());
    });
}
