/*
 * Builds the edit form with the event's present values and sends the changes as one form. The
 * constructor fills the text fields, lays a tappable poster under them and adds the button for the
 * event's photos. save() checks the texts, adds a picture only when one was chosen and passes the
 * form to send(), whose callback ends in leaveForm(). The id and the poster name stay as the
 * constructor received them, since the request needs both.
 */
#include "Admin/Website/Event_Edit.h"

#include "Admin/AdminCards.h"
#include "Admin/Website/BilingualFields.h"
#include "Services/FailureWords.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "UI/Design/AppButton.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace event_edit {

const QString kEditPath = QStringLiteral("API/Admin_kw/Event/Event_Edit");
const QString kPosterFolder = QStringLiteral("uploads/Events/Posters/");
constexpr int kPosterWidth = 100;
constexpr int kPosterHeight = 150;
// Half of kPosterWidth, so the 100 by 150 poster gets fully round ends rather than merely softened
// corners.
constexpr int kPosterRadius = 50;

} // namespace event_edit

Event_Edit::Event_Edit(const QString& id, const QString& title, const QString& descriptionEn,
                       const QString& descriptionAr, const QString& poster, QWidget* parent)
    : WebsiteForm(QStringLiteral("eventEdit"), QStringLiteral("تعديل بيانات الحدث"), parent), m_id(id), m_poster(poster)
{
    using namespace event_edit;
    fields()->setTexts(title, descriptionEn, descriptionAr);
    addPreview();

    // The current poster, with the picker's label laid over it.
    auto* posterTap = new admin_cards::TapRow(formWidget());
    posterTap->setObjectName(QStringLiteral("eventPosterTap"));
    posterTap->setFixedSize(kPosterWidth, kPosterHeight);
    posterTap->setCursor(Qt::PointingHandCursor);
    posterTap->setFocusPolicy(Qt::StrongFocus);
    auto* stack = new QGridLayout(posterTap);
    stack->setContentsMargins(0, 0, 0, 0);
    // An event without a poster shows the failure look at once, asking nothing.
    const bool none = poster.isEmpty() || poster == QLatin1String("null");
    // The address stays empty when there is no poster, so no request is made for a file named
    // "null" or for the bare folder.
    const QString address = none ? QString() : net::fileAddress(net::apiAddress(kPosterFolder), poster);
    m_currentPoster = new CachedNetworkImage(address, posterTap);
    m_currentPoster->setObjectName(QStringLiteral("eventCurrentPoster"));
    m_currentPoster->setCornerRadius(kPosterRadius);
    m_currentPoster->setFailureLook(CachedNetworkImage::Failure::BrokenBox);
    // The picture covers the whole of posterTap; letting the mouse through leaves the click to the
    // row beneath, which opens the picker. The label below needs the same.
    m_currentPoster->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(m_currentPoster, 0, 0);
    QLabel* posterText = plainLabel(QStringLiteral("تحميل صورة الغلاف"), posterTap);
    posterText->setObjectName(QStringLiteral("eventPosterText"));
    posterText->setWordWrap(true);
    posterText->setAlignment(Qt::AlignCenter);
    posterText->setFont(withPixelSize(posterText->font(), 14, QFont::Bold));
    setTextColour(posterText, Qt::white);
    // On a dark scrim of its own: the poster under it may be light anywhere.
    posterText->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 160); border-radius: 8px;"
                                             " padding: 4px 10px; }"));
    posterText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Same grid cell as the poster, so the two overlap; added later, the label lies on top.
    stack->addWidget(posterText, 0, 0, Qt::AlignCenter);
    connect(posterTap, &admin_cards::TapRow::tapped, this, [this] { chooseImage(); });
    column()->addWidget(posterTap, 0, Qt::AlignHCenter);

    column()->addWidget(admin_cards::themeDivider(formWidget(), QStringLiteral("eventImagesDivider")));
    m_imagesButton = new AppButton(AppButton::Text, QStringLiteral("اضافة صور الحدث"), formWidget());
    m_imagesButton->setObjectName(QStringLiteral("eventImagesButton"));
    m_imagesButton->setIconName(QStringLiteral("photo_library"));
    m_imagesButton->setKeepsCase(true);
    connect(m_imagesButton, &AppButton::clicked, this, [this] { openImages(); });
    column()->addWidget(m_imagesButton, 0, Qt::AlignHCenter);
    column()->addWidget(admin_cards::themeDivider(formWidget(), QStringLiteral("eventImagesDivider")));

    addActions(QStringLiteral("تحديث ألأن"));
}

void Event_Edit::save()
{
    // A second press during a running save must not send the form twice, and texts that fail the
    // check stop it before anything is built.
    if (isSaving() || !checkTexts())
        return;
    FormBody form;
    form.add(QStringLiteral("id"), m_id)
        .add(QStringLiteral("title"), fields()->title())
        .add(QStringLiteral("description_en"), fields()->english())
        .add(QStringLiteral("description_ar"), fields()->arabic());
    // A new poster is optional; without one the current poster stays.
    if (pictureChosen()) {
        // Set before the picture is read, so that the check at the top already turns away another
        // save() meanwhile.
        setSaving(true);
        QString error;
        const std::optional<QString> picture = website_form::pictureBase64(chosenPicture(), &error);
        // An unreadable picture ends the save here: the texts are not sent without the poster the
        // user chose.
        if (!picture) {
            refuseToSend(event_edit::kEditPath, error, failure_words::fileUnreadableWords());
            return;
        }
        // The old name travels only together with a new poster. A change of the texts alone
        // carries neither field.
        form.add(QStringLiteral("poster"), *picture).add(QStringLiteral("posterOLD"), m_poster);
    }
    // The answer can arrive after the form is gone; the pointer is then null and the callback does
    // nothing.
    QPointer<Event_Edit> self(this);
    send(event_edit::kEditPath, form, net::AnswerRule::DecodeFirst, QStringLiteral("تم تعديل الحدث بنجاح"),
         [self](const net::AdminAnswer&) {
             if (self)
                 self->leaveForm();
         });
}

void Event_Edit::openImages()
{
    // Nothing while the photo upload is not part of the application.
    admin_cards::pushPage(this, screens::make(QStringLiteral("Event_Images"), {{QStringLiteral("id"), m_id}}));
}

void Event_Edit::leaveForm()
{
    // Only while the form is the page on top: a page opened from it stays.
    Navigator* navigator = Navigator::of(this);
    // The answer comes later, when another page may lie on top, such as the photo upload. An
    // unchecked pop() would close that page instead of this form.
    if (navigator && navigator->topPage() == this)
        navigator->pop();
}
