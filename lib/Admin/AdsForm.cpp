/*
 * Builds, checks and uploads one announcement form in two variants, chosen by a Twin record.
 * Choices live in m_values, while title, description and link stay in their fields until values()
 * joins them into one copy; setters change m_values and then call a refresh method that redraws
 * the widgets from it. save() runs the checks and AddAds_Code() posts the copy; where the twin
 * pushes, SendNotification() follows before the saving state ends. An upload can outlast the form,
 * so its callbacks hold a QPointer and test it before touching a widget.
 */
#include "Admin/AdsForm.h"

#include "Admin/AdminCards.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/PdfWidgets.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace adsform {

const Twin& announcementTwin()
{
    // A function-local static is built on the first call, and the reference handed out stays valid
    // until the program exits.
    static const Twin twin{QStringLiteral("adsAdd"), QStringLiteral("API/Admin_kw/Ads/Ads_Add"), true, false, true, true};
    return twin;
}

const Twin& staffFileTwin()
{
    // The flags are given by position and must keep the order Twin expects; here the four are the
    // exact inverse of the announcement twin's.
    static const Twin twin{QStringLiteral("adsStaffAdd"), QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add"), false, true,
                           false, false};
    return twin;
}

// The order here is the order of the rows on the form. The first string is the code sent as
// file_type and compared throughout this code, the second is only the label, so a label can change
// freely but a code cannot.
const QList<AttachmentKind>& attachmentKinds()
{
    static const QList<AttachmentKind> kinds{
        {QStringLiteral("text"), QStringLiteral("نص")},
        {QStringLiteral("img"), QStringLiteral("صورة")},
        {QStringLiteral("pdf"), QStringLiteral("PDF")},
        {QStringLiteral("youtube"), QStringLiteral("رابط يوتيوب")},
        {QStringLiteral("file"), QStringLiteral("ملف")},
    };
    return kinds;
}

// These codes are sent as they stand in the "type" field, including the capital in "Schedule", and
// setCategory() accepts nothing else.
const QStringList& categoryChoices()
{
    static const QStringList choices{QStringLiteral("ads"), QStringLiteral("homework"), QStringLiteral("Schedule")};
    return choices;
}

// "student" is left out on purpose of the picker: only the constructor sets it, for custom mode,
// and setAudience() refuses it because it is not listed here.
const QStringList& audienceChoices()
{
    static const QStringList choices{QStringLiteral("all"), QStringLiteral("class")};
    return choices;
}

// What the drop-downs show for a category or audience code (the code itself
// is what is sent).
QString choiceWord(const QString& code)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("ads"), QStringLiteral("إعلان")},
        {QStringLiteral("homework"), QStringLiteral("واجب")},
        {QStringLiteral("Schedule"), QStringLiteral("جدول")},
        {QStringLiteral("all"), QStringLiteral("لكل طلاب المدرسة")},
        {QStringLiteral("class"), QStringLiteral("لصف واحد")},
    };
    // A code without a word is shown as itself, so a choice added to the lists above still gets a
    // readable entry.
    return words.value(code, code);
}

// Accepts an optional sign followed by digits, with blanks around them: " +12 " gives 12, while
// "", "-" and "12a" give nothing. Callers treat an empty result as no student at all.
std::optional<qint64> parseStudentId(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The condition groups as (minus or plus) ? 1 : 0, so exactly one sign is skipped: "-7" is
    // scanned from index 1, and "--7" fails on its second minus.
    const qsizetype digitsFrom = trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (trimmed.size() <= digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < trimmed.size(); ++i) {
        // Only the ASCII digits pass; a blank inside the number or an Arabic-Indic digit is
        // refused.
        if (trimmed.at(i) < QLatin1Char('0') || trimmed.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 id = trimmed.toLongLong(&ok, 10);
    // Digits alone do not guarantee a fit: 9223372036854775808 is one above the qint64 maximum, so
    // ok is false and the id counts as invalid.
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString badStudentText()
{
    return QStringLiteral("رقم الطالب غير صالح");
}

// Tests in a fixed order and returns the text of the first failure, so the user is told one thing
// at a time; an empty result means the form may be sent. Blanks alone count as empty, yet the text
// is uploaded untrimmed.
std::optional<QString> firstFailedCheck(const Twin& twin, const Values& values)
{
    if (values.title.trimmed().isEmpty())
        return QStringLiteral("أدخل العنوان اولاً");
    if (values.description.trimmed().isEmpty())
        return QStringLiteral("أدخل الوصف اولاً");
    // A twin without these checks may be sent with no class ticked; uploadForm() then writes the
    // word "null" for it.
    if (twin.audienceChecks) {
        if (values.audience == QLatin1String("student") && !values.studentId)
            return QStringLiteral("أختر الطالب اولاً");
        if (values.audience == QLatin1String("class") && !values.classId)
            return QStringLiteral("أختر الصف اولاً");
    }
    return std::nullopt;
}

// Gives the id that belongs to the audience: "student" with id 17 gives "17", "class" with class 5
// gives "5", and "all" gives "0" even while class 5 is still ticked. The push uses the same
// function, so both name the same audience.
QString audienceData(const Values& values)
{
    if (values.audience == QLatin1String("student") && values.studentId)
        return QString::number(*values.studentId);
    // A class kept under "all" is not sent.
    if (values.audience == QLatin1String("class") && values.classId)
        return QString::number(*values.classId);
    return QStringLiteral("0");
}

// Writes the parts shared by both twins, then the twin's own audience parts, then the attachment.
// Each path through the last branch adds withFile exactly once, as "true" only when files go
// along.
MultipartForm uploadForm(const Twin& twin, const Values& values, const QString& uploaderId)
{
    MultipartForm form;
    form.addSeasonCode(QStringLiteral("code"))
        .addText(QStringLiteral("ads_title"), values.title)
        .addText(QStringLiteral("ads_desc"), values.description);
    if (twin.staffData) {
        // In this form ads_data carries the uploader's id, whereas the other branch puts the
        // student or class id under the same name.
        form.addText(QStringLiteral("ads_data"), uploaderId)
            .addText(QStringLiteral("ads_class"),
                     values.classId ? QString::number(*values.classId) : QStringLiteral("null"));
    } else {
        form.addText(QStringLiteral("type"), values.category)
            .addText(QStringLiteral("ads_type"), values.audience)
            .addText(QStringLiteral("ads_data"), audienceData(values));
    }
    form.addText(QStringLiteral("file_type"), values.kind);
    if (values.kind == QLatin1String("youtube")) {
        // A link goes alone, even when files were chosen under another kind.
        form.addText(QStringLiteral("withFile"), QStringLiteral("false"))
            .addText(QStringLiteral("url"), values.link.trimmed());
    } else if (!values.files.isEmpty()) {
        // Files chosen under another kind still go with "text".
        form.addText(QStringLiteral("withFile"), QStringLiteral("true")).addNumberedFiles(values.files);
    } else {
        form.addText(QStringLiteral("withFile"), QStringLiteral("false"));
    }
    return form;
}

} // namespace adsform

namespace adsform_view {

const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";
// Used only to name the address in the log line of a failed push; PushRequest does the sending.
const char* const kPushPath = "API/Notification/Notification";
constexpr int kMaxFormWidth = 680;
constexpr int kPreviewHeight = 355;
constexpr int kPdfWidth = 300;
constexpr int kFilesHeight = 100;
constexpr int kUploadingHeight = 200;
constexpr int kClassListHeight = 290;
constexpr int kDescriptionMinHeight = 96;
constexpr int kDescriptionMaxHeight = 260;

QString addedText()
{
    return QStringLiteral("تم اضافة ألاعلان بنجاح");
}

QString connectionText()
{
    return QStringLiteral("تاكد من الاتصال بالانترنيت");
}

QString notSavedText()
{
    return QStringLiteral("لم يتم حفظ بنجاح");
}

QString noPreviewText()
{
    return QStringLiteral("لاتتوفر معاينة للملف");
}

// The push of a stored announcement: its audience, description, title and
// category as they were sent.
PushRequest pushFor(const QString& adsId, const adsform::Values& sent)
{
    // Built from the sent copy, not from the widgets, so edits made during the upload do not reach
    // the push. A category that has no push type of its own falls back to Ads.
    return PushRequest::adsAdded(adsId, sent.audience, sent.description, adsform::audienceData(sent), sent.title,
                                 pushPayloadFromText(sent.category).value_or(PushPayloadType::Ads));
}

QColor saveAccent(bool dark)
{
    return dark ? QColor(0x26, 0xA6, 0x9A) : QColor(0x00, 0x89, 0x7B);
}

// The description: a few lines at first, growing with its text up to a
// screenful (longer texts scroll), in a text field's box with a notes icon
// and the hint.
form_pieces::EditBox* descriptionBox(QPlainTextEdit* edit, const QString& hint, QWidget* parent)
{
    auto* box = new form_pieces::EditBox(edit, hint, QStringLiteral("notes"), AppScope::themeOf(parent).tokens.iconSize,
                                        parent);
    box->setObjectName(QStringLiteral("adsDescriptionBox"));
    edit->setAccessibleName(hint);
    // Tab moves on to the next control instead of writing a tab character into the description.
    edit->setTabChangesFocus(true);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    design::useThinScrollBars(edit);
    // Allows one line more than the text has, plus both document margins, then clamps. With a line
    // spacing of 20 and a margin of 4, three lines want 4 * 20 + 8 = 88 and get the minimum 96;
    // fifteen lines want 328 and get the maximum 260.
    const auto fit = [edit] {
        const QFontMetrics metrics(edit->font());
        const int lines = qMax(1, edit->document()->lineCount());
        const int wanted = metrics.lineSpacing() * (lines + 1) + int(2 * edit->document()->documentMargin());
        edit->setFixedHeight(std::clamp(wanted, kDescriptionMinHeight, kDescriptionMaxHeight));
    };
    // The box is the connection's context, so the handler is dropped when the box goes.
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, box, fit);
    // Sets the starting height by hand, since the signal only reports later changes.
    fit();
    return box;
}

// A check row as the other administration forms draw theirs; the whole row
// answers a tap, not only its box and text.
class CheckRow final : public QCheckBox {
public:
    CheckRow(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QCheckBox* checkRow(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* box = new CheckRow(text, parent);
    box->setObjectName(objectName);
    box->setCursor(Qt::PointingHandCursor);
    box->setFont(withPixelSize(box->font(), AppScope::themeOf(parent).tokens.textBody + 1, QFont::DemiBold));
    box->setMinimumHeight(36);
    return box;
}

} // namespace adsform_view

// Builds the page from top to bottom and brings it in line with m_values at the end. m_custom has
// to be settled before buildAudienceSection(), which reads it to decide what to build, and the
// refresh calls have to come after the builders because they use the widgets made there.
AdsForm::AdsForm(const adsform::Twin& twin, const QString& openMode, const QString& targetStudentId,
                 const QString& targetStudentName, QWidget* parent)
    : QWidget(parent), m_twin(twin)
{
    using namespace adsform_view;
    setObjectName(twin.objectName);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The form's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // A twin without an audience section ignores openMode, so "custom" has no effect on the staff
    // form.
    m_custom = twin.audienceSection && openMode == QLatin1String("custom");
    if (m_custom) {
        m_values.audience = QStringLiteral("student");
        // An id that does not parse leaves studentId empty, and the audience check in
        // firstFailedCheck() then stops the save.
        m_values.studentId = adsform::parseStudentId(targetStudentId);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة أعلان جديد"), this);
    outer->addWidget(m_frame);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("adsFormArea"), kMaxFormWidth, tokens.spaceM);
    QWidget* column = form.form;

    m_titleField = new TextField(column);
    m_titleField->setObjectName(QStringLiteral("adsTitleField"));
    m_titleField->setPlaceholderText(QStringLiteral("عنوان الاعلان"));
    m_titleField->setLeadingIcon(QStringLiteral("text_fields"));
    form.column->addWidget(m_titleField);

    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("adsDescriptionEdit"));
    form.column->addWidget(descriptionBox(m_description, QStringLiteral("الوصف"), column));

    if (twin.audienceSection)
        buildAudienceSection(column, targetStudentId, targetStudentName);
    form.column->addWidget(buildKindRows(column));
    form.column->addWidget(buildAttachmentBox(column));
    // The staff twin lists the classes below the attachment; the announcement twin gets its list
    // inside the audience section. No form builds both, so m_classBoxes holds one set of rows.
    if (!twin.audienceSection)
        form.column->addWidget(buildClassList(column, kClassListHeight));

    m_actions = new QStackedWidget(column);
    m_actions->setObjectName(QStringLiteral("adsActions"));
    auto* idle = new QWidget(m_actions);
    auto* idleColumn = new QVBoxLayout(idle);
    idleColumn->setContentsMargins(0, tokens.spaceS, 0, 0);
    idleColumn->setSpacing(tokens.spaceS);
    m_pushLabel = styledLabel(QString(), QStringLiteral("adsPushMessage"), tokens.textLabel, QFont::Bold, idle);
    m_pushLabel->setWordWrap(true);
    m_pushLabel->setAlignment(Qt::AlignCenter);
    idleColumn->addWidget(m_pushLabel);
    m_saveButton = new AppButton(AppButton::Filled, QStringLiteral("أضافة ألأن"), idle);
    m_saveButton->setObjectName(QStringLiteral("adsSaveButton"));
    m_saveButton->setIconName(QStringLiteral("upload"));
    m_saveButton->setKeepsCase(true);
    m_saveButton->setMinimumHeight(52);
    m_saveButton->setFont(withPixelSize(m_saveButton->font(), 18, QFont::DemiBold));
    connect(m_saveButton, &AppButton::clicked, this, [this] { save(); });
    idleColumn->addWidget(m_saveButton);
    // Must be added first: refreshState() finds the idle page as widget(0).
    m_actions->addWidget(idle);
    const form_pieces::SavingRow saving = form_pieces::savingRow(m_actions, QStringLiteral("adsSavingView"));
    m_savingView = saving.view;
    saving.dots->setObjectName(QStringLiteral("adsSavingDots"));
    saving.text->setObjectName(QStringLiteral("adsSavingText"));
    saving.text->setFont(withPixelSize(saving.text->font(), tokens.textLabel, QFont::DemiBold));
    // applyTheme() colours the labels collected in m_captions, so a new secondary label has to be
    // appended here or be coloured there by name.
    m_captions.append(saving.text);
    m_actions->addWidget(m_savingView);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    // The setters refresh only after a change, so the starting values are applied once here.
    // refreshKind() also brings the preview up to date.
    refreshAudience();
    refreshClasses();
    refreshKind();
    setUploadProgress(0, 0);
    refreshState();
}

// Appends its rows to the layout that column already has. Custom mode gets a card naming the fixed
// student and returns early; the pickers, the legend, the "all" label and the class list then do
// not exist, which is why refreshAudience() and the setters test m_custom.
void AdsForm::buildAudienceSection(QWidget* column, const QString& targetStudentId, const QString& targetStudentName)
{
    using namespace adsform_view;
    // The column must already carry a QVBoxLayout, because the result of the cast is used at once.
    auto* layout = qobject_cast<QVBoxLayout*>(column->layout());
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    if (m_custom) {
        m_studentCard = new Card(column);
        m_studentCard->setObjectName(QStringLiteral("adsStudentCard"));
        auto* card = new QVBoxLayout(m_studentCard);
        card->setContentsMargins(tokens.spaceL, tokens.spaceM, tokens.spaceL, tokens.spaceM);
        card->setSpacing(tokens.spaceXs);
        QLabel* heading = styledLabel(QStringLiteral("ارسال تبليغ الى طالب :"), QStringLiteral("adsStudentHeading"),
                                      tokens.textBody, QFont::Normal, m_studentCard);
        m_captions.append(heading);
        card->addWidget(heading);
        // The name is isolated so that a Latin one keeps its own direction within the Arabic card.
        QLabel* name = styledLabel(bidi::isolate(targetStudentName), QStringLiteral("adsStudentName"),
                                   tokens.textHeadline - 2, QFont::Bold, m_studentCard);
        name->setWordWrap(true);
        card->addWidget(name);
        // Shows the id as the caller wrote it, not the parsed number.
        QLabel* number = styledLabel(bidi::isolateLtr(targetStudentId) + QStringLiteral(": رقم الطالب "),
                                     QStringLiteral("adsStudentNumber"), tokens.textBody, QFont::DemiBold,
                                     m_studentCard);
        card->addWidget(number);
        layout->addWidget(m_studentCard);
        return;
    }

    // Adds a caption and its picker as one row and enters the caption in m_captions, so it follows
    // the theme. It captures locals by reference and must not be kept beyond this method.
    auto pickerRow = [&](const QString& caption, DropDown* picker) {
        auto* row = new QHBoxLayout;
        row->setSpacing(tokens.spaceM);
        QLabel* label = styledLabel(caption, QString(), tokens.textBody + 1, QFont::DemiBold, column);
        m_captions.append(label);
        row->addWidget(label);
        row->addWidget(picker, 1);
        layout->addLayout(row);
    };
    m_categoryPicker = new DropDown(column);
    m_categoryPicker->setObjectName(QStringLiteral("adsCategoryPicker"));
    for (const QString& category : adsform::categoryChoices())
        m_categoryPicker->addItem(adsform::choiceWord(category), category);
    // activated reports a choice by the user only, not setCurrentIndex(), so refreshAudience() can
    // set the index without calling the setter again.
    connect(m_categoryPicker, &QComboBox::activated, this,
            [this](int index) { setCategory(m_categoryPicker->itemData(index).toString()); });
    pickerRow(QStringLiteral("أختر النوع : "), m_categoryPicker);

    m_audiencePicker = new DropDown(column);
    m_audiencePicker->setObjectName(QStringLiteral("adsAudiencePicker"));
    for (const QString& audience : adsform::audienceChoices())
        m_audiencePicker->addItem(adsform::choiceWord(audience), audience);
    // The item's data holds the code to send; the text shown is only its Arabic word.
    connect(m_audiencePicker, &QComboBox::activated, this,
            [this](int index) { setAudience(m_audiencePicker->itemData(index).toString()); });
    pickerRow(QStringLiteral("أختر نوع الاعلان : "), m_audiencePicker);

    m_legend = new Card(column);
    m_legend->setObjectName(QStringLiteral("adsAudienceLegend"));
    auto* legend = new QVBoxLayout(m_legend);
    legend->setContentsMargins(tokens.spaceL, tokens.spaceM, tokens.spaceL, tokens.spaceM);
    legend->setSpacing(tokens.spaceXs);
    const QList<QPair<QString, QString>> lines{{QStringLiteral("all"), QStringLiteral(" = لكل الطلاب المدرسة")},
                                               {QStringLiteral("student"), QStringLiteral(" = لطالب واحد فقط")},
                                               {QStringLiteral("class"), QStringLiteral(" = لصف واحد فقط")}};
    for (const auto& [value, meaning] : lines) {
        // The Latin code is isolated, so the equals sign and the Arabic meaning keep their places
        // in the right-to-left line.
        QLabel* line = styledLabel(bidi::isolateLtr(value) + meaning, QStringLiteral("adsLegendLine"), tokens.textBody,
                                   QFont::Normal, m_legend);
        legend->addWidget(line);
    }
    layout->addWidget(m_legend);

    m_allLabel = styledLabel(QStringLiteral("سيتم ارسال الاعلان للكل"), QStringLiteral("adsAllAudience"),
                             tokens.textLabel, QFont::DemiBold, column);
    m_allLabel->setAlignment(Qt::AlignCenter);
    m_captions.append(m_allLabel);
    layout->addWidget(m_allLabel);
    layout->addWidget(buildClassList(column, kClassListHeight));
}

// Makes one check row per class of the lookup list. The rows look independent, but
// m_values.classId holds a single class: a click goes to tickClass(), and refreshClasses() then
// sets the ticks of all rows from that value.
QWidget* AdsForm::buildClassList(QWidget* parent, int height)
{
    using namespace adsform_view;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("adsClassList"));
    card->setFixedHeight(height);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(tokens.spaceXs, tokens.spaceXs, tokens.spaceXs, tokens.spaceXs);
    auto* area = new QScrollArea(card);
    area->setObjectName(QStringLiteral("adsClassArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    design::useThinScrollBars(area);
    auto* content = new QWidget(area);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(tokens.spaceM, 0, tokens.spaceM, 0);
    rows->setSpacing(0);
    for (const LookupRow& row : classesList()) {
        QCheckBox* box = checkRow(row.title, QStringLiteral("adsClassBox"), content);
        // The id travels on the box itself; classBox() and refreshClasses() read it back from this
        // property.
        box->setProperty("classId", row.id);
        const int id = row.id;
        // clicked, unlike toggled, is not emitted by setChecked(), so refreshClasses() can set the
        // ticks without coming back here.
        connect(box, &QCheckBox::clicked, this, [this, id](bool ticked) { tickClass(id, ticked); });
        m_classBoxes.append(box);
        rows->addWidget(box);
    }
    rows->addStretch(1);
    area->setWidget(content);
    // setWidget fills the content's background; the card's shows through.
    content->setAutoFillBackground(false);
    cardLayout->addWidget(area);
    m_classList = card;
    return card;
}

// Check boxes that behave as a radio group: a click sets the kind, and refreshKind() ticks the
// matching row and clears the others.
QWidget* AdsForm::buildKindRows(QWidget* parent)
{
    using namespace adsform_view;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("adsKindRows"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(tokens.spaceL, tokens.spaceS, tokens.spaceL, tokens.spaceS);
    rows->setSpacing(0);
    for (const adsform::AttachmentKind& kind : adsform::attachmentKinds()) {
        QCheckBox* box = checkRow(kind.label, QStringLiteral("adsKindBox"), card);
        box->setProperty("kind", kind.value);
        // A tap on the ticked row keeps it ticked: the kind is set either way.
        connect(box, &QCheckBox::clicked, this, [this, value = kind.value] { setAttachmentKind(value); });
        m_kindBoxes.append(box);
        rows->addWidget(box);
    }
    return card;
}

// Creates both pick buttons, the progress bar and every preview page up front. Later changes only
// show, hide or switch them: refreshKind() chooses the button, refreshPreview() the page and its
// height, refreshState() the progress box.
QWidget* AdsForm::buildAttachmentBox(QWidget* parent)
{
    using namespace adsform_view;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    m_attachment = new QWidget(parent);
    m_attachment->setObjectName(QStringLiteral("adsAttachment"));
    auto* column = new QVBoxLayout(m_attachment);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceS);

    m_filesButton = new AppButton(AppButton::Outlined, QStringLiteral("رفع ملف"), m_attachment);
    m_filesButton->setObjectName(QStringLiteral("adsPickFiles"));
    m_filesButton->setIconName(QStringLiteral("upload"));
    m_filesButton->setKeepsCase(true);
    connect(m_filesButton, &AppButton::clicked, this, [this] { _pickFiles(); });
    column->addWidget(m_filesButton);
    m_imagesButton = new AppButton(AppButton::Outlined, QStringLiteral("رفع صورة"), m_attachment);
    m_imagesButton->setObjectName(QStringLiteral("adsPickImages"));
    m_imagesButton->setIconName(QStringLiteral("upload"));
    m_imagesButton->setKeepsCase(true);
    connect(m_imagesButton, &AppButton::clicked, this, [this] { _pickImages(); });
    column->addWidget(m_imagesButton);

    m_progressBox = new QWidget(m_attachment);
    m_progressBox->setObjectName(QStringLiteral("adsProgressBox"));
    auto* progress = new QVBoxLayout(m_progressBox);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(tokens.spaceXs);
    m_progressBar = new QProgressBar(m_progressBox);
    m_progressBar->setObjectName(QStringLiteral("adsProgressBar"));
    // A thousand steps give the bar tenths of a percent: 42.5% is the value 425.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(8);
    progress->addWidget(m_progressBar);
    m_progressText = styledLabel(QString(), QStringLiteral("adsProgressText"), tokens.textBody, QFont::DemiBold,
                                 m_progressBox);
    m_progressText->setAlignment(Qt::AlignCenter);
    // "42% / 100%" reads left to right.
    m_progressText->setLayoutDirection(Qt::LeftToRight);
    progress->addWidget(m_progressText);
    column->addWidget(m_progressBox);

    // The pages are switched by pointer, so their order in the stack does not matter.
    m_preview = new QStackedWidget(m_attachment);
    m_preview->setObjectName(QStringLiteral("adsPreview"));

    m_uploadingView = new LottieWidget(QString::fromLatin1(kUploadingAnimation), m_preview);
    m_uploadingView->setObjectName(QStringLiteral("adsUploadingAnimation"));
    m_preview->addWidget(m_uploadingView);

    auto* imagesArea = new form_pieces::PictureGrid(QStringLiteral("adsImageGrid"), QStringLiteral("adsImageTile"),
                                                   form_pieces::PictureGrid::Cells::Rounded, m_preview);
    imagesArea->setObjectName(QStringLiteral("adsImagesArea"));
    imagesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page shows through around the pictures.
    imagesArea->setAutoFillBackground(false);
    imagesArea->viewport()->setAutoFillBackground(false);
    imagesArea->grid()->setAutoFillBackground(false);
    m_imagesView = imagesArea;
    m_imageGrid = imagesArea->grid();
    m_preview->addWidget(m_imagesView);

    m_pdfView = new QWidget(m_preview);
    m_pdfView->setObjectName(QStringLiteral("adsPdfView"));
    auto* pdfCentre = new QHBoxLayout(m_pdfView);
    pdfCentre->setContentsMargins(0, 0, 0, 0);
    m_pdfStates = new QStackedWidget(m_pdfView);
    m_pdfStates->setFixedSize(kPdfWidth, kPreviewHeight);
    m_pdfDocument = pdfwidgets::createDocument(this);
    pdf::View* pages = pdfwidgets::createView(m_pdfStates);
    pages->widget()->setObjectName(QStringLiteral("adsPdfPreview"));
    // The view is tied to this one document; refreshPdf() closes and reloads it instead of giving
    // the view another.
    pages->setDocument(m_pdfDocument);
    pages->setZoomMode(pdf::View::Zoom::FitToWidth);
    design::useThinScrollBars(pages->widget());
    m_pdfPages = pages->widget();
    m_pdfStates->addWidget(m_pdfPages);
    // The text is chosen once: with PDF support it says that the file has no preview, without it
    // that the support is missing.
    m_pdfMissing = styledLabel(pdfwidgets::available() ? noPreviewText() : pdfwidgets::missingText(AppScope::textsOf(this)),
                               QStringLiteral("adsPdfMissing"), tokens.textLabel, QFont::DemiBold,
                               m_pdfStates);
    m_pdfMissing->setAlignment(Qt::AlignCenter);
    m_pdfMissing->setWordWrap(true);
    m_captions.append(m_pdfMissing);
    m_pdfStates->addWidget(m_pdfMissing);
    pdfCentre->addStretch(1);
    pdfCentre->addWidget(m_pdfStates);
    pdfCentre->addStretch(1);
    m_preview->addWidget(m_pdfView);

    m_filesView = new QWidget(m_preview);
    m_filesView->setObjectName(QStringLiteral("adsFilesView"));
    auto* files = new QVBoxLayout(m_filesView);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(tokens.spaceXs);
    files->addStretch(1);
    m_fileCount = styledLabel(QString(), QStringLiteral("adsFileCount"), tokens.textTitle, QFont::Bold, m_filesView);
    m_fileCount->setAlignment(Qt::AlignCenter);
    files->addWidget(m_fileCount);
    QLabel* noPreview = styledLabel(noPreviewText(), QStringLiteral("adsFileNoPreview"), tokens.textLabel,
                                    QFont::DemiBold, m_filesView);
    noPreview->setAlignment(Qt::AlignCenter);
    m_captions.append(noPreview);
    files->addWidget(noPreview);
    files->addStretch(1);
    m_preview->addWidget(m_filesView);

    m_linkView = new QWidget(m_preview);
    auto* link = new QVBoxLayout(m_linkView);
    link->setContentsMargins(0, 0, 0, 0);
    // The typed link stays in the field when another kind is chosen; uploadForm() sends it only
    // under "youtube".
    m_linkField = new TextField(m_linkView);
    m_linkField->setObjectName(QStringLiteral("adsLinkField"));
    m_linkField->setPlaceholderText(QStringLiteral("رابط الفيديو من اليوتيوب"));
    m_linkField->setLeadingIcon(QStringLiteral("play_circle"));
    // A link reads left to right.
    m_linkField->lineEdit()->setLayoutDirection(Qt::LeftToRight);
    link->addWidget(m_linkField);
    link->addStretch(1);
    m_preview->addWidget(m_linkView);

    column->addWidget(m_preview);
    return m_attachment;
}

// The three text fields are not mirrored in m_values, so code that needs the whole form must call
// this rather than read m_values. The result is an independent copy, which lets an upload keep it
// while the user goes on typing.
adsform::Values AdsForm::values() const
{
    adsform::Values now = m_values;
    now.title = m_titleField->text();
    now.description = m_description->toPlainText();
    now.link = m_linkField->text();
    return now;
}

// Finds the row by the id stored on it; null when no class has that id, and also in custom mode,
// which has no rows.
QCheckBox* AdsForm::classBox(int classId) const
{
    for (QCheckBox* box : m_classBoxes) {
        if (box->property("classId").toInt() == classId)
            return box;
    }
    return nullptr;
}

// Matches the code, not the label shown; null for a code that has no row.
QCheckBox* AdsForm::kindBox(const QString& kind) const
{
    for (QCheckBox* box : m_kindBoxes) {
        if (box->property("kind").toString() == kind)
            return box;
    }
    return nullptr;
}

void AdsForm::setCategory(const QString& category)
{
    // Custom mode has no category picker, so the category stays at its starting value there; an
    // unknown code is ignored as well.
    if (m_custom || !adsform::categoryChoices().contains(category))
        return;
    m_values.category = category;
    refreshAudience();
}

void AdsForm::setAudience(const QString& audience)
{
    // Custom mode keeps its fixed student: without this test a call with "all" would send the
    // announcement to the whole school.
    if (m_custom || !adsform::audienceChoices().contains(audience))
        return;
    // The chosen class stays when the audience goes back to "all".
    m_values.audience = audience;
    refreshAudience();
}

// Keeps at most one class. With 3 chosen, ticking 5 stores 5 and the refresh clears the tick on 3;
// unticking 5 then leaves none. Unticking a class that is not the chosen one leaves the choice
// alone.
void AdsForm::tickClass(int classId, bool ticked)
{
    if (ticked)
        m_values.classId = classId;
    else if (m_values.classId == classId)
        m_values.classId.reset();
    refreshClasses();
}

void AdsForm::setAttachmentKind(const QString& kind)
{
    const auto& kinds = adsform::attachmentKinds();
    // A code outside the list is dropped here, before it could reach file_type or leave all rows
    // unticked.
    if (std::none_of(kinds.begin(), kinds.end(), [&kind](const adsform::AttachmentKind& k) { return k.value == kind; }))
        return;
    // The chosen files stay: only a new pick replaces them.
    m_values.kind = kind;
    refreshKind();
}

void AdsForm::_pickImages()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The picker may answer after the form has closed, so the callback holds a guarded pointer and
    // does nothing once the form is gone.
    QPointer<AdsForm> self(this);
    picker->pickFiles(QStringLiteral("رفع صورة"),
                      {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.heic)")},
                      [self](std::optional<QStringList> paths) {
        if (self && paths)
            self->chooseFiles(*paths);
    });
}

void AdsForm::_pickFiles()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The kind is read when the picker opens: "pdf" narrows the choice to PDF files, and otherwise
    // no filter is given.
    const bool pdf = m_values.kind == QLatin1String("pdf");
    QPointer<AdsForm> self(this);
    picker->pickFiles(pdf ? QStringLiteral("رفع PDF") : QStringLiteral("رفع ملف"),
                      pdf ? QStringList{QStringLiteral("PDF (*.pdf)")} : QStringList{},
                      [self](std::optional<QStringList> paths) {
        // An answer without a list of paths changes nothing.
        if (self && paths)
            self->chooseFiles(*paths);
    });
}

// Takes the paths of either picker, drops empty ones and replaces the earlier choice as a whole:
// picking a.png and later b.png leaves only b.png.
void AdsForm::chooseFiles(const QStringList& paths)
{
    QStringList chosen;
    for (const QString& path : paths) {
        if (!path.isEmpty())
            chosen.append(path);
    }
    // An empty pick keeps the earlier choice.
    if (chosen.isEmpty())
        return;
    m_values.files = chosen;
    refreshPreview();
    // Reports the new choice to the latch that finishAdded() puts on the save button after a
    // publication.
    SendLatch::noteChange(this);
    emit filesChanged();
}

// The entry for the save button: a press during an upload is ignored, and the first failed check
// is shown without sending anything or touching the input.
void AdsForm::save()
{
    if (m_saving)
        return;
    if (const std::optional<QString> failed = adsform::firstFailedCheck(m_twin, values())) {
        showMessage(*failed, this);
        return;
    }
    AddAds_Code();
}

// Posts the form and handles the one answer. The saving state set here has to be ended on every
// path: the branches below do so through finish() or finishAdded(), and the push path hands
// finishAdded() on to SendNotification().
void AdsForm::AddAds_Code()
{
    using namespace adsform_view;
    if (m_saving)
        return;
    // The upload sends the values and files as they are now; later choices
    // only affect the next one.
    const adsform::Values sent = values();
    // Reset before the saving state starts, since setSaving() shows the progress box and would
    // briefly show the last upload's final value.
    setUploadProgress(0, 0);
    setSaving(true);
    // The login id matters only to the staff twin; uploadForm() leaves it out of an announcement.
    const MultipartForm form = adsform::uploadForm(m_twin, sent, session().userLoginId);
    // The answer handler reads the twin even when the form has gone, so a twin must outlive the
    // forms built from it; the two defined above are statics.
    const adsform::Twin* twin = &m_twin;
    QPointer<AdsForm> self(this);
    // The upload and the push of a stored announcement run to their end when
    // the form closes first; only what the form shows needs it.
    auto* keeper = new QObject(QCoreApplication::instance());
    // The keeper, not the form, is the context of the request: closing the form therefore does not
    // cut off the answer.
    form.post(net::apiAddress(twin->path), keeper, net::AnswerRule::Multipart,
              [self, keeper, sent, twin](const net::AdminAnswer& answer) {
        // The keeper has done its work once the answer is here. It is released through the event
        // loop because this handler is still running in its name.
        keeper->deleteLater();
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            if (twin->pushes) {
                // Without an id there is nothing a push could refer to, so such an answer falls
                // through to the ordinary success below.
                if (const std::optional<QString> id = PushRequest::newItemId(answer.body, "ads_id")) {
                    // The announcement is stored whatever becomes of its push.
                    if (self) {
                        // The form stays in its saving state until the push calls back, which
                        // keeps the save button out of reach meanwhile.
                        self->SendNotification(*id, sent, [self] { finishAdded(self); });
                    } else {
                        // With the form gone, the push is sent without a context or callback, and
                        // the result of the upload is told as a notice instead.
                        pushFor(*id, sent).send(nullptr);
                        write_notice::tell(answer);
                    }
                    return;
                }
            }
            // Reached by a twin that does not push and by an answer without an id. The input is
            // stored, so it no longer counts as unsaved.
            if (UnsavedChangesGuard* guard = self ? UnsavedChangesGuard::of(self) : nullptr)
                guard->markClean();
            // finishAdded() does nothing for a closed form, so the notice is the only way the user
            // learns the result; the branches below do the same.
            if (!self)
                write_notice::tell(answer);
            finishAdded(self);
            return;
        case net::AnswerOutcome::Refused:
            if (!self)
                write_notice::tell(answer);
            // No text is passed, so the form only leaves its saving state and shows no message of
            // its own for a refusal.
            finish(self, std::nullopt);
            return;
        case net::AnswerOutcome::OtherStatus:
            if (!self)
                write_notice::tell(answer);
            finish(self, net::otherStatusText(answer, connectionText()));
            return;
        case net::AnswerOutcome::Failure:
            if (!self)
                write_notice::tell(answer);
            // The input stays in the form, so the user can press save again without retyping.
            finish(self, notSavedText());
            return;
        case net::AnswerOutcome::Unknown:
            // No push: the announcement may not exist.
            if (!self)
                write_notice::tell(answer);
            finish(self, net::unknownText(answer));
            return;
        }
    }, [self](qint64 sent, qint64 total) {
        // Progress can still arrive after the form has closed. Here sent is the amount uploaded so
        // far, not the form values that carry the same name above.
        if (self)
            self->setUploadProgress(sent, total);
    });
}

// Pushes an announcement that is already stored and passes then on to the request. The push answer
// affects only the message line on the form; it is not turned into an error for the user.
void AdsForm::SendNotification(const QString& adsId, const adsform::Values& sent, std::function<void()> then)
{
    using namespace adsform_view;
    QPointer<AdsForm> self(this);
    pushFor(adsId, sent).send(this, [self](const net::Reply& reply) {
        const PushAnswer answer = readPushAnswer(reply);
        // All three are needed: the answer could be read, its message is text, and the message is
        // present. Anything else goes to the log.
        if (answer.read && answer.messageIsText && answer.message) {
            if (self) {
                self->m_pushMessage = *answer.message;
                self->refreshState();
            }
            return;
        }
        // Only logged: a failed push never undoes the stored announcement, and
        // telling the user it failed would have it published twice.
        const QString why = answer.read ? QStringLiteral("answer without a text message")
                                        : (reply.answered() ? QStringLiteral("answer not read") : reply.errorString);
        net::logFailure(QStringLiteral("POST"), net::apiAddress(QString::fromLatin1(kPushPath)), reply.status, why);
    }, std::move(then));
}

// Lets the answer handler end an upload without asking whether the form still exists; for a closed
// form it does nothing.
void AdsForm::finish(const QPointer<AdsForm>& form, const std::optional<QString>& message)
{
    if (form)
        form->finishSaving(message);
}

void AdsForm::finishAdded(const QPointer<AdsForm>& form)
{
    // Ends the saving state first and holds the button afterwards. The pointer is tested again
    // below because finishing emits saveFinished, and a listener may close the form.
    finish(form, adsform_view::addedText());
    // Published: a second press does not publish the same announcement again.
    if (form)
        SendLatch::hold(form, form->m_saveButton);
}

// The signal comes last, so a listener finds the form already out of its saving state and may
// start another save. An empty message ends the upload silently.
void AdsForm::finishSaving(const std::optional<QString>& message)
{
    if (message)
        showMessage(*message, this);
    setSaving(false);
    emit saveFinished();
}

// The one place that changes m_saving, so the flag and the visible page of m_actions stay
// together.
void AdsForm::setSaving(bool saving)
{
    m_saving = saving;
    refreshState();
}

void AdsForm::setUploadProgress(qint64 sent, qint64 total)
{
    // A total of zero or less means that the size is not known: the result is then 0 and nothing
    // is divided. 512 of 2048 gives 25.0, which the next line turns into the bar value 250.
    m_percent = total > 0 ? std::clamp(double(sent) / double(total) * 100.0, 0.0, 100.0) : 0.0;
    m_progressBar->setValue(int(std::lround(m_percent * 10)));
    m_progressText->setText(MultipartForm::progressText(sent, total));
}

// Covers three layouts. The announcement form shows either the "all" label or the class list, the
// staff form shows its list at all times, and custom mode has neither pickers nor list.
void AdsForm::refreshAudience()
{
    if (m_twin.audienceSection && !m_custom) {
        m_categoryPicker->setCurrentIndex(m_categoryPicker->findData(m_values.category));
        m_audiencePicker->setCurrentIndex(m_audiencePicker->findData(m_values.audience));
        m_allLabel->setVisible(m_values.audience == QLatin1String("all"));
        m_classList->setVisible(m_values.audience == QLatin1String("class"));
    } else if (m_classList) {
        m_classList->setVisible(true);
    }
}

void AdsForm::refreshClasses()
{
    // An empty classId equals no number, so with no class chosen every row is cleared; a class
    // whose id is 0 remains distinct from no class.
    for (QCheckBox* box : std::as_const(m_classBoxes))
        box->setChecked(m_values.classId == box->property("classId").toInt());
}

void AdsForm::refreshKind()
{
    const QString& kind = m_values.kind;
    for (QCheckBox* box : std::as_const(m_kindBoxes))
        box->setChecked(box->property("kind").toString() == kind);
    const bool pdf = kind == QLatin1String("pdf");
    // At most one pick button shows: "pdf" and "file" share this one under different texts, "img"
    // has its own, and "youtube" has none because its box holds the link field.
    m_filesButton->setVisible(pdf || kind == QLatin1String("file"));
    m_filesButton->setText(pdf ? QStringLiteral("رفع PDF") : QStringLiteral("رفع ملف"));
    m_imagesButton->setVisible(kind == QLatin1String("img"));
    // Hides the whole box for "text", and with it the progress bar, which is a child of it.
    m_attachment->setVisible(kind != QLatin1String("text"));
    refreshPreview();
    refreshState();
}

// Chooses the preview page by testing in order. The link comes first, since chosen files do not
// matter to it; then a missing choice shows the animation; only then does the kind decide. "pdf"
// without a file is therefore 200 high with the animation, and 355 high with one.
void AdsForm::refreshPreview()
{
    using namespace adsform_view;
    const QString& kind = m_values.kind;
    const bool none = m_values.files.isEmpty();
    QWidget* shown = m_uploadingView;
    int height = kUploadingHeight;
    if (kind == QLatin1String("youtube")) {
        shown = m_linkView;
        // Only as tall as the field itself, so the form keeps no empty space beneath the link.
        height = m_linkField->sizeHint().height();
    } else if (none) {
        shown = m_uploadingView;
    } else if (kind == QLatin1String("img")) {
        refreshImages();
        shown = m_imagesView;
        height = kPreviewHeight;
    } else if (kind == QLatin1String("pdf")) {
        refreshPdf();
        shown = m_pdfView;
        height = kPreviewHeight;
    } else if (kind == QLatin1String("file")) {
        m_fileCount->setText(QStringLiteral("(") + bidi::isolateLtr(QString::number(m_values.files.size()))
                             + QStringLiteral(")"));
        shown = m_filesView;
        height = kFilesHeight;
    }
    m_preview->setCurrentWidget(shown);
    // A stacked widget asks for the room of its largest page, so without a fixed height the link
    // field would sit in a space meant for pictures.
    m_preview->setFixedHeight(height);
}

void AdsForm::refreshImages()
{
    using namespace adsform_view;
    // Switching between kinds also leads here; an unchanged list keeps the pictures already shown
    // instead of loading them again.
    if (m_shownImages == m_values.files)
        return;
    m_shownImages = m_values.files;
    m_imagesView->setPictures(m_shownImages);
}

QPdfDocument* AdsForm::pdfDocument() const
{
    return m_pdfDocument->qtDocument();
}

void AdsForm::refreshPdf()
{
    // Only the first file is previewed, though all chosen files are uploaded.
    const QString first = m_values.files.value(0);
    // The same path is not loaded again, unless the document is still Null and so holds nothing to
    // show.
    if (first == m_shownPdf && m_pdfDocument->status() != pdf::Document::Status::Null)
        return;
    m_shownPdf = first;
    m_pdfDocument->close();
    // Files that are no PDF (pictures chosen under another kind) have no
    // preview; that is not an error.
    const bool shown = m_pdfDocument->load(first) && m_pdfDocument->pageCount() > 0;
    m_pdfStates->setCurrentWidget(shown ? m_pdfPages : static_cast<QWidget*>(m_pdfMissing));
}

void AdsForm::refreshState()
{
    // Widget 0 is the idle page with the push message and the save button.
    m_actions->setCurrentWidget(m_saving ? m_savingView : m_actions->widget(0));
    // "0" stands for no message. Any other text, such as the one SendNotification() stores, is
    // shown above the save button.
    const bool showPush = m_pushMessage != QLatin1String("0");
    m_pushLabel->setText(showPush ? m_pushMessage : QString());
    m_pushLabel->setVisible(showPush);
    // A link has no file whose progress would be worth showing, so the bar stays hidden for it.
    m_progressBox->setVisible(m_saving && m_values.kind != QLatin1String("youtube"));
}

// Runs the base handling first and returns its result unchanged. A new parent can place the form
// under another scope, so the theme is looked up again then and whenever the form is shown.
bool AdsForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// Sets the colours that depend on the theme. It may run any number of times, as it only overwrites
// colours on existing widgets.
void AdsForm::applyTheme()
{
    using namespace adsform_view;
    const ThemeData& theme = AppScope::themeOf(this);
    for (QLabel* label : std::as_const(m_captions))
        setTextColour(label, theme.scheme->onSurfaceVariant);
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("adsLegendLine")))
        setTextColour(label, theme.scheme->onSurface);
    // Looked up by name because the two student labels exist only in custom mode; a missing one is
    // skipped.
    for (const char* name : {"adsStudentName", "adsStudentNumber", "adsFileCount"}) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            setTextColour(label, theme.scheme->onSurface);
    }
    setTextColour(m_pushLabel, theme.scheme->primary);
    setTextColour(m_progressText, theme.scheme->onSurfaceVariant);
    m_saveButton->setAccent(saveAccent(theme.isDark()));
}
