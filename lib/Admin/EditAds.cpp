/*
 * Form that changes the title and description of a stored announcement. The save button leads to
 * save(), which checks the input, and on to EditClass_Code(), which posts it; the answer is
 * reported and the button comes back. m_saving blocks a second post, and setSaving() keeps it in
 * step with the visible page of m_actions. The path given to the constructor decides where the
 * form is sent, which is how EditAdsStaff reuses all of this.
 */
#include "Admin/EditAds.h"

#include "Admin/AdminCards.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace edit_ads {

constexpr int kMaxFormWidth = 560;
constexpr int kFieldIcon = 22;
constexpr int kDescriptionLines = 6;
const QString kAdsPath = QStringLiteral("API/Admin_kw/Ads/Ads_Edit");
const QString kStaffPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Edit");

// The description: several lines in a text field's box, with a notes icon
// and the hint while it is empty.
form_pieces::EditBox* descriptionBox(const QString& hint, const QString& text, QWidget* parent)
{
    auto* edit = new StoredTextEdit;
    auto* box = new form_pieces::EditBox(edit, hint, QStringLiteral("notes"), kFieldIcon, parent);
    box->setObjectName(QStringLiteral("adsDescriptionBox"));
    edit->setObjectName(QStringLiteral("adsDescriptionEdit"));
    edit->setAccessibleName(hint);
    // Tab moves on to the next field instead of putting a tab character into the text.
    edit->setTabChangesFocus(true);
    // Each paragraph keeps its own direction and starts on the page's
    // reading side.
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    // AlignAbsolute pins the side: without it, right and left would swap in paragraphs that run
    // right to left. The side is taken from the parent, and with no parent it is the left.
    option.setAlignment(Qt::AlignAbsolute | (parent && parent->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    edit->document()->setDefaultTextOption(option);
    edit->setStoredText(text);
    box->growWithText(kDescriptionLines);
    return box;
}

} // namespace edit_ads

EditAds::EditAds(const QString& announcementId, const QString& announcementTitle, const QString& announcementText,
                 QWidget* parent)
    : EditAds(edit_ads::kAdsPath, QStringLiteral("editAds"), announcementId, announcementTitle, announcementText, parent)
{
}

// Does the building for both forms; the public constructors differ only in the path and the object
// name they pass.
EditAds::EditAds(const QString& path, const QString& objectName, const QString& id, const QString& title,
                 const QString& text, QWidget* parent)
    : QWidget(parent), m_id(id), m_path(path)
{
    using namespace edit_ads;
    setObjectName(objectName);
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("تعديل بيانات ألاعلان"), this);
    m_frame->setObjectName(QStringLiteral("editAdsFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm centred =
        admin_cards::centredForm(m_frame, QStringLiteral("editAdsArea"), kMaxFormWidth, 16);
    QWidget* form = centred.form;
    QVBoxLayout* column = centred.column;

    m_title = new TextField(form);
    m_title->setObjectName(QStringLiteral("adsTitleField"));
    m_title->setPlaceholderText(QStringLiteral("عنوان الاعلان"));
    m_title->setLeadingIcon(QStringLiteral("text_fields"));
    m_title->setStoredText(title);
    column->addWidget(m_title);

    form_pieces::EditBox* description = descriptionBox(QStringLiteral("الوصف"), text, form);
    m_descriptionBox = description;
    // The cast holds because descriptionBox() puts a StoredTextEdit into the box; a different
    // editor there must be changed here too.
    m_description = static_cast<StoredTextEdit*>(description->edit());
    column->addWidget(description);

    m_actions = new QStackedWidget(form);
    m_actions->setObjectName(QStringLiteral("editAdsActions"));
    m_save = new AppButton(AppButton::Filled, QStringLiteral("تعديل ألأن"), m_actions);
    m_save->setObjectName(QStringLiteral("adsSaveButton"));
    m_save->setIconName(QStringLiteral("edit"));
    m_save->setKeepsCase(true);
    m_save->setFont(withPixelSize(m_save->font(), 18, QFont::DemiBold));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    // The order of adding counts: the button becomes page 0 and the saving row page 1, the indexes
    // setSaving() uses.
    m_actions->addWidget(m_save);
    const form_pieces::SavingRow saving = form_pieces::savingRow(m_actions, QStringLiteral("adsSavingView"));
    m_savingView = saving.view;
    m_savingText = saving.text;
    m_actions->addWidget(m_savingView);
    m_save->setMinimumHeight(48);
    // One fixed height for both pages keeps the form from jumping when they are switched.
    m_actions->setFixedHeight(56);
    column->addWidget(m_actions);
    column->addStretch(1);

    applyTheme();
}

void EditAds::save()
{
    if (m_saving)
        return;
    // The checks stop at the first that fails.
    if (m_title->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("أدخل العنوان اولاً"), this);
        return;
    }
    if (m_description->value().trimmed().isEmpty()) {
        showMessage(QStringLiteral("أدخل الوصف اولاً"), this);
        return;
    }
    EditClass_Code();
}

void EditAds::EditClass_Code()
{
    // Repeats the check of save(), so a direct call cannot post twice either; the tests for empty
    // input are not repeated.
    if (m_saving)
        return;
    // Set before the request goes out, so that an answer, however soon it comes, is what ends the
    // saving state.
    setSaving(true);
    FormBody form;
    // The texts go as typed, or exactly as read when left alone.
    form.add(QStringLiteral("ads_id"), m_id);
    form.add(QStringLiteral("ads_title"), m_title->sendBack().value_or(QString()));
    form.add(QStringLiteral("ads_desc"), m_description->value());
    // The page can be closed while the request runs; the QPointer then turns null, where a
    // captured this would dangle.
    QPointer<EditAds> self(this);
    net::postFormAnswer(net::apiAddress(m_path), form, nullptr, net::AnswerRule::Plain,
                        [self](const net::AdminAnswer& answer) {
        // With the page gone no member may be touched, but the outcome of the write is still
        // passed on.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        if (answer.outcome == net::AnswerOutcome::Failure)
            qDebug().noquote() << QStringLiteral("Ex=") + answer.reason;
        admin_cards::reportAnswer(answer, self, QStringLiteral("تم تعديل بنجاح"), QStringLiteral("لم يتم حفظ بنجاح"));
        // Runs after success and failure alike, so the user can save again. The signal follows it,
        // and its listeners find the form ready.
        self->setSaving(false);
        emit self->saveFinished();
    });
}

void EditAds::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentIndex(saving ? 1 : 0);
}

void EditAds::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void EditAds::applyTheme()
{
    // A palette change can arrive while the form is still being built; as long as m_save is null
    // there is nothing to colour.
    if (!m_save)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_savingText, theme.scheme->onSurfaceVariant);
    // Teal, as the card's edit action.
    const QColor teal = theme.isDark() ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B);
    m_save->setAccent(teal);
}

// The same form, fields and checks as EditAds, posted to the staff path under its own object name.
// The id still travels as ads_id.
EditAdsStaff::EditAdsStaff(const QString& fileId, const QString& fileTitle, const QString& fileText, QWidget* parent)
    : EditAds(edit_ads::kStaffPath, QStringLiteral("editAdsStaff"), fileId, fileTitle, fileText, parent)
{
}
