/*
 * Builds the screen that swaps a video's poster and sends the new one as a multipart upload. Two
 * pickers feed it: one stores a picture path, the other a video path with a JPEG frame, and a
 * successful pick in one clears the path of the other. send() checks that a source exists, and
 * upload() turns it into bytes, posts them and handles the answer. The accepted name goes first to
 * the shared Admin_Video_Provider and then, if the screen still exists, into m_poster. Both ways
 * out of upload(), refusal or answer, clear the uploading state on a living screen and emit
 * uploadFinished.
 */
#include "Admin/Website/Video_Poster_Edit.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Admin/Website/VideoForms.h"
#include "Providers/Admin_Video_Provider.h"
#include "Services/FailureWords.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/ProviderList.h"

#include <QImageReader>
#include <QPointer>
#include <QVBoxLayout>

namespace video_poster_edit {

constexpr int kMaxFormWidth = 640;
const QString kPosterPath = QStringLiteral("API/Admin_kw/Videos/Video_Poster_Edit");

AppButton* sourceButton(const QString& text, const QString& objectName, const QString& iconName, QWidget* parent)
{
    auto* button = new AppButton(AppButton::Text, text, parent);
    button->setObjectName(objectName);
    button->setIconName(iconName);
    button->setKeepsCase(true);
    return button;
}

// A button between two pairs of dividers.
void addBetweenDividers(QVBoxLayout* column, QWidget* form, AppButton* button)
{
    // The dividers take their names from the button, so its object name must be set before this
    // call: "posterPickImage" gives "posterPickImageDividerTop1" and so on.
    const QString name = button->objectName();
    column->addWidget(admin_cards::themeDivider(form, name + QStringLiteral("DividerTop1")));
    column->addWidget(admin_cards::themeDivider(form, name + QStringLiteral("DividerTop2")));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addWidget(admin_cards::themeDivider(form, name + QStringLiteral("DividerBottom1")));
    column->addWidget(admin_cards::themeDivider(form, name + QStringLiteral("DividerBottom2")));
}

} // namespace video_poster_edit

Video_Poster_Edit::Video_Poster_Edit(const QString& id, const QString& poster, QWidget* parent)
    // A video without a poster names its old poster "null", also when its
    // row held the empty text.
    : QWidget(parent), m_id(id), m_poster(poster.isEmpty() ? QStringLiteral("null") : poster)
{
    using namespace video_poster_edit;
    setObjectName(QStringLiteral("videoPosterEdit"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("تحديث بوستر معاينة الفيديو"), this);
    m_frame->setObjectName(QStringLiteral("videoPosterEditFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("videoPosterEditArea"), kMaxFormWidth, 12);

    m_imageButton = sourceButton(QStringLiteral("تحميل صورة"), QStringLiteral("posterPickImage"),
                                 QStringLiteral("photo_library"), form.form);
    connect(m_imageButton, &AppButton::clicked, this, [this] { pickImage(); });
    addBetweenDividers(form.column, form.form, m_imageButton);

    // Both preview boxes sit between the two source buttons, and refreshPreviews() shows each one
    // by its own source. They must exist before the call that ends this constructor.
    m_video.preview = new video_forms::PosterBox(form.form);
    m_video.preview->setObjectName(QStringLiteral("posterFramePreview"));
    form.column->addWidget(m_video.preview);
    m_imagePreview = new video_forms::PosterBox(form.form);
    m_imagePreview->setObjectName(QStringLiteral("posterImagePreview"));
    form.column->addWidget(m_imagePreview);

    m_videoButton = sourceButton(QStringLiteral("استخراج صورة من الفيديو"), QStringLiteral("posterPickVideo"),
                                 QStringLiteral("photo_camera"), form.form);
    connect(m_videoButton, &AppButton::clicked, this, [this] { pickVideo(); });
    addBetweenDividers(form.column, form.form, m_videoButton);

    m_send.progress = new video_forms::UploadProgress(QStringLiteral("posterUploadProgress"), form.form);
    m_send.progress->hide();
    form.column->addWidget(m_send.progress);

    m_send.addSendButton(form.column, form.form, QStringLiteral("تحديث البوستر الان"), QStringLiteral("posterSendButton"),
                         250, QStringLiteral("posterSending"));
    connect(m_send.button, &AppButton::clicked, this, [this] { send(); });
    form.column->addStretch(1);

    refreshPreviews();
}

// The picker answers through a callback that may come after the screen is gone, hence the
// QPointer. A cancelled or empty choice leaves the earlier source as it was.
void Video_Poster_Edit::pickImage()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<Video_Poster_Edit> self(this);
    picker->pickFile(QStringLiteral("تحميل صورة"), video_forms::imageFilters(), [self](std::optional<QString> path) {
        if (!self)
            return;
        if (path && !path->isEmpty()) {
            // Only the path is kept. upload() reads the file again, so a file moved or deleted in
            // between is refused there.
            self->m_imagePath = *path;
            // The frame bytes in m_video.jpeg stay behind, but upload() does not read them while
            // m_imagePath is set.
            self->m_video.path.reset();
            // The picture as picked (the app's image when it cannot be read).
            QImageReader reader(*path);
            // Applies the orientation stored in the file, so a photo saved sideways is shown
            // upright. It has to be set before read().
            reader.setAutoTransform(true);
            self->m_imagePreview->setImage(reader.read());
        }
        self->refreshPreviews();
    });
}

void Video_Poster_Edit::pickVideo()
{
    m_video.pick(this, QStringLiteral("استخراج صورة من الفيديو"), [this] { refreshPreviews(); }, [this](bool taken) {
        // Without a frame, a picture picked before stays the source.
        if (taken) {
            // upload() prefers m_imagePath, so without this reset the earlier picture would be
            // sent instead of the new frame.
            m_imagePath.reset();
            refreshPreviews();
        }
        emit frameSettled(taken);
    });
}

void Video_Poster_Edit::send()
{
    // upload() raises this flag before anything else, so a second press during an upload does
    // nothing.
    if (m_send.uploading)
        return;
    if (!m_imagePath && !m_video.path) {
        showMessage(QStringLiteral("أختر واحدة من الخيارات اعلاه"), this);
        return;
    }
    upload();
}

void Video_Poster_Edit::upload()
{
    setUploading(true);
    // why goes to the log; the user is told in words.
    const auto refuse = [this](const QString& why) {
        // A refusal before posting ends like an answered upload, with a message, the flag cleared
        // and the signal sent, so listeners need no separate case. The caller must return right
        // after it.
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), net::apiAddress(video_poster_edit::kPosterPath))
                             << "not sent:" << why;
        showMessage(video_forms::failureText(failure_words::fileUnreadableWords()), this);
        setUploading(false);
        emit uploadFinished();
    };
    // A picked picture goes as a light JPEG, as the image picker hands it
    // over; a file that does not decode as a picture is not sent.
    QByteArray posterBytes;
    if (m_imagePath) {
        QString error;
        const std::optional<QByteArray> encoded = activity_form::encodeCover(*m_imagePath, activity_form::kCoverQuality, &error);
        if (!encoded) {
            refuse(error.isEmpty() ? QStringLiteral("picture not readable") : error);
            return;
        }
        posterBytes = *encoded;
    } else {
        // The frame is already JPEG data and goes out without another encoding.
        posterBytes = m_video.jpeg;
    }
    // Catches a chosen video that left no frame bytes as well as an empty encoding result, so no
    // empty poster is posted.
    if (posterBytes.isEmpty()) {
        refuse(QStringLiteral("no poster frame"));
        return;
    }

    // posterOLD names the poster being replaced. If the row began with "a.jpg" and the server
    // answered "b.jpg", the next upload from this screen sends "b.jpg".
    MultipartForm form;
    form.addText(QStringLiteral("id"), m_id)
        .addText(QStringLiteral("posterOLD"), m_poster)
        .addBytes(QStringLiteral("poster"), posterBytes, QStringLiteral("poster.jpg"), QByteArrayLiteral("image/jpeg"));

    QPointer<Video_Poster_Edit> self(this);
    // Copied because the answer may arrive after the screen and its m_id are gone, and the list
    // still needs the id.
    const QString id = m_id;
    // No context: leaving the screen does not stop the upload.
    form.post(
        net::apiAddress(video_poster_edit::kPosterPath), nullptr, net::AnswerRule::DecodeFirstBelowServerError,
        [self, id](net::AdminAnswer answer) {
            std::optional<QString> newPoster;
            if (answer.succeeded()) {
                const Json* poster = json::member(answer.body, "poster");
                if (poster && poster->is_string()) {
                    newPoster = json::fromStd(poster->get<std::string>());
                } else {
                    // An accepted answer without a poster name cannot update the list, so it is
                    // turned into a failure. This must happen before the reporting below, which
                    // would otherwise announce success.
                    answer.outcome = net::AnswerOutcome::Failure;
                    answer.reason = QStringLiteral("\"poster\" not a text");
                    net::judgeWrite(answer);
                }
            }
            // The list shows the server's new poster, whether or not this
            // screen is still there to say so.
            if (newPoster)
                ProviderList::get<Admin_Video_Provider>().editVideo(*newPoster, id);
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            // Set before uploadFinished, so a listener that reads poster() gets the new name.
            if (newPoster)
                self->m_poster = *newPoster;
            video_forms::reportUpload(answer, self, QStringLiteral("تم التحديث بنجاح"));
            // Cleared before the signal, so a listener may call send() again at once.
            self->setUploading(false);
            emit self->uploadFinished();
        },
        m_send.progressReport(this));
}

void Video_Poster_Edit::setUploading(bool uploading)
{
    m_send.setUploading(uploading);
}

// Emits sourceChanged on each call, also after a cancelled picture choice, so listeners must read
// the current source and not assume that it changed.
void Video_Poster_Edit::refreshPreviews()
{
    m_video.preview->setVisible(m_video.path.has_value());
    m_imagePreview->setVisible(m_imagePath.has_value());
    emit sourceChanged();
}
