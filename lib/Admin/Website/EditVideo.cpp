/*
 * Shows a form for a video's description and hashtags, sends them in one multipart request, and
 * offers a way to the poster screen. The constructor fills the fields and keeps the hashtag text
 * as it was read; updateVideo() compares against that, so untouched values go back unchanged. The
 * state of the sending lives in m_send, switched by setUploading() around the request. The answer
 * may arrive after the screen has gone, so the callback works through a guarded pointer. Both ways
 * out go through the Navigator and first make sure this screen is the top page.
 */
#include "Admin/Website/EditVideo.h"

#include "Admin/AdminCards.h"
#include "Admin/Website/HashtagField.h"
#include "Admin/Website/VideoForms.h"
#include "Admin/Website/VideoText.h"
#include "Admin/Website/Video_Poster_Edit.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace edit_video {

constexpr int kMaxFormWidth = 640;
constexpr int kPosterHeight = 220;
const QString kEditPath = QStringLiteral("API/Admin_kw/Videos/Video_Edit");
const QString kPosterFolder = QStringLiteral("uploads/VideoPoster/");
const char* const kAppImage = "assets/images/velmora.png";

// Whether a poster name names a picture to fetch ("null" and empty do not).
bool hasPoster(const QString& poster)
{
    // The record's missing poster arrives as the word "null", which would otherwise be turned into
    // a file address and fetched.
    return !poster.isEmpty() && poster != QLatin1String("null");
}

} // namespace edit_video

EditVideo::EditVideo(const QString& id, const QString& description, const QString& hashtag, const QString& poster,
                     QWidget* parent)
    : QWidget(parent), m_id(id), m_poster(poster), m_readHashtag(hashtag)
{
    using namespace edit_video;
    setObjectName(QStringLiteral("editVideo"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("تعديل بيانات الفيديو"), this);
    m_frame->setObjectName(QStringLiteral("editVideoFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("editVideoArea"), kMaxFormWidth, 12);

    m_description = new video_forms::DescriptionBox(form.form);
    // Set as stored text, not typed text: updateVideo() later asks isEdited() to decide whether
    // the description may be trimmed.
    m_description->storedEdit()->setStoredText(description);
    form.column->addWidget(m_description);

    m_hashtags = new HashtagField(form.form);
    // Split by the same _hashtags() that updateVideo() uses for its comparison, so tags nobody
    // touched compare equal there.
    m_hashtags->setTags(_hashtags(hashtag));
    form.column->addWidget(m_hashtags);

    m_send.progress = new video_forms::UploadProgress(QStringLiteral("editVideoProgress"), form.form);
    // Stays out of sight until there is an upload to report.
    m_send.progress->hide();
    form.column->addWidget(m_send.progress);

    // Must come before the connect below, which needs the button this call puts into m_send.
    m_send.addSendButton(form.column, form.form, QStringLiteral("تحديث الان"), QStringLiteral("editVideoUpdateButton"), 150,
                         QStringLiteral("editVideoUpdating"));
    connect(m_send.button, &AppButton::clicked, this, [this] { updateVideo(); });

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("editVideoPosterDividerTop")));
    m_posterButton = new AppButton(AppButton::Text, QStringLiteral("تحديث بوستر معاينة الفيديو"), form.form);
    m_posterButton->setObjectName(QStringLiteral("editVideoPosterButton"));
    m_posterButton->setIconName(QStringLiteral("photo_camera"));
    m_posterButton->setKeepsCase(true);
    connect(m_posterButton, &AppButton::clicked, this, [this] { openPosterScreen(); });
    form.column->addWidget(m_posterButton, 0, Qt::AlignHCenter);
    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("editVideoPosterDividerBottom")));

    // The current poster, or the app's image when there is none or it
    // cannot be loaded.
    auto* posterStack = new QStackedWidget(form.form);
    // A fixed height keeps the form still when the stack changes from the picture to the app's
    // image.
    posterStack->setFixedHeight(kPosterHeight);
    auto* appImage = new video_forms::PosterBox(posterStack);
    appImage->setObjectName(QStringLiteral("editVideoAppImage"));
    // Added first, so it is the stack's current page by default; a video without a poster needs no
    // further step.
    posterStack->addWidget(appImage);
    if (hasPoster(m_poster)) {
        const QString address = net::fileAddress(net::apiAddress(kPosterFolder), m_poster);
        auto* picture = new CachedNetworkImage(address, posterStack);
        picture->setObjectName(QStringLiteral("editVideoPosterPicture"));
        picture->setPlaceholderAsset(QString::fromLatin1(kAppImage));
        picture->setCornerRadius(12);
        posterStack->addWidget(picture);
        // Shown at once, before the picture has loaded; until then its placeholder asset stands
        // in.
        posterStack->setCurrentWidget(picture);
        // The stack is the connection's context, so the connection ends with it and the captured
        // pointers are not used after its destruction.
        connect(picture, &CachedNetworkImage::failed, posterStack,
                [posterStack, appImage] { posterStack->setCurrentWidget(appImage); });
    }
    m_posterView = posterStack;
    m_posterView->setObjectName(QStringLiteral("editVideoPoster"));
    form.column->addWidget(m_posterView);
    form.column->addStretch(1);
}

QString EditVideo::description() const
{
    return m_description->text();
}

QStringList EditVideo::hashtags() const
{
    return m_hashtags->tags();
}

QPlainTextEdit* EditVideo::descriptionEdit() const
{
    return m_description->edit();
}

void EditVideo::updateVideo()
{
    // A second press while a request runs is ignored, so one change is not sent twice at the same
    // time.
    if (m_send.uploading)
        return;
    if (description().isEmpty()) {
        showMessage(QStringLiteral("ادخل الوصف اولاً"), this);
        return;
    }
    MultipartForm form;
    // Texts left as they came go back exactly as stored: the trimming and the
    // tags' spelling apply only to what the user changed.
    const QString sentDescription = m_description->storedEdit()->isEdited() ? description().trimmed() : description();
    // The lists are compared in order. If the read text gives the tags A and B and the field still
    // holds A, B, the read text itself is sent; with B removed, or with B before A, the field's
    // joined() text goes instead.
    const QString sentHashtag = hashtags() == _hashtags(m_readHashtag) ? m_readHashtag : m_hashtags->joined();
    form.addText(QStringLiteral("id"), m_id)
        .addText(QStringLiteral("description"), sentDescription)
        .addText(QStringLiteral("hashtag"), sentHashtag);
    // Switched on before the request is posted, and off again in the answer for both outcomes, so
    // that a failed change can be sent again.
    setUploading(true);
    QPointer<EditVideo> self(this);
    // No context: leaving the screen does not stop the change.
    form.post(
        net::apiAddress(edit_video::kEditPath), nullptr, net::AnswerRule::Multipart,
        [self](const net::AdminAnswer& answer) {
            // The screen was closed while the request ran: there is no form left to update, so the
            // outcome is told through write_notice instead.
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            // Reports the outcome to the user and returns whether the change was saved. A failure
            // leaves the screen open with what was typed.
            const bool saved = video_forms::reportUpload(answer, self, QStringLiteral("تم تعديل الفيديو بنجاح"));
            self->setUploading(false);
            // Emitted before the page is popped, while the screen is still in place, and for a
            // failure as well as a success.
            emit self->updateFinished();
            if (!saved)
                return;
            // Back to the list, unless another page lies over this one.
            Navigator* navigator = Navigator::of(self);
            // Without this check, pop() would take away the page lying on top instead of this one.
            // Popping comes last because nothing may touch the screen after it.
            if (navigator && navigator->topPage() == self)
                navigator->pop();
        },
        m_send.progressReport(this));
}

void EditVideo::openPosterScreen()
{
    Navigator* navigator = Navigator::of(this);
    // Does nothing without a navigator or when another page lies on top, since the pop() below
    // would then remove the wrong page.
    if (!navigator || navigator->topPage() != this)
        return;
    // Copied into locals before the pop, because this screen's members cannot be relied on once it
    // has left the navigator.
    const QString id = m_id;
    const QString poster = m_poster;
    // Pop first, then push: the poster screen lands where this one was, and going back from it
    // leads to the page below. In the reverse order, pop() would remove the poster screen just
    // pushed.
    navigator->pop();
    // The route builds its page through this function, which holds its own copies of id and poster
    // and no pointer to this screen.
    navigator->push(SlideRightRoute([id, poster]() -> QWidget* { return new Video_Poster_Edit(id, poster); },
                                    QStringLiteral("Video_Poster_Edit")));
}

void EditVideo::setUploading(bool uploading)
{
    // Passed straight on, so the flag that updateVideo() and isUploading() read is kept in m_send
    // alone, with no second copy here to fall out of step.
    m_send.setUploading(uploading);
}
