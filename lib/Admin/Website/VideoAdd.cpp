/*
 * Lays out the form for a new video and carries it through picking, checking and uploading.
 * pickVideo fills m_video with the path and then the poster; publish checks the description and
 * calls upload, which checks the video and poster, builds the multipart form and posts it. m_send
 * holds the upload flag, the percentage and the controls that show them. The flag is raised before
 * the checks in upload, so a refusal and an answer alike must lower it and emit uploadFinished
 * while the screen exists.
 */
#include "Admin/Website/VideoAdd.h"

#include "Admin/AdminCards.h"
#include "Admin/Website/HashtagField.h"
#include "Admin/Website/VideoForms.h"
#include "Services/FailureWords.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace video_add {

constexpr int kMaxFormWidth = 640;
constexpr int kAnimationHeight = 260;
const QString kAddPath = QStringLiteral("API/Admin_kw/Videos/Video_Add");
const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";

} // namespace video_add

VideoAdd::VideoAdd(QWidget* parent) : QWidget(parent)
{
    using namespace video_add;
    setObjectName(QStringLiteral("videoAdd"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة فيديو جديد"), this);
    m_frame->setObjectName(QStringLiteral("videoAddFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("videoAddArea"), kMaxFormWidth, 12);

    m_description = new video_forms::DescriptionBox(form.form);
    form.column->addWidget(m_description);

    m_hashtags = new HashtagField(form.form);
    form.column->addWidget(m_hashtags);

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("videoPickDividerTop")));
    m_pick = new AppButton(AppButton::Text, QStringLiteral("رفع الفيديو"), form.form);
    m_pick->setObjectName(QStringLiteral("videoPickButton"));
    m_pick->setIconName(QStringLiteral("upload"));
    m_pick->setKeepsCase(true);
    // Stays enabled during an upload: a new pick does not touch the running one.
    connect(m_pick, &AppButton::clicked, this, [this] { pickVideo(); });
    form.column->addWidget(m_pick, 0, Qt::AlignHCenter);
    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("videoPickDividerBottom")));

    // addSendButton makes the button and the ring but not this view, so the form has to supply it
    // before the first setUploading, which uses all three.
    m_send.progress = new video_forms::UploadProgress(QStringLiteral("videoUploadProgress"), form.form);
    m_send.progress->hide();
    form.column->addWidget(m_send.progress);

    // The order of the pages matters: refreshPreview picks them by number, 0 for the animation and
    // 1 for the poster.
    m_preview = new QStackedWidget(form.form);
    m_preview->setObjectName(QStringLiteral("videoPreview"));
    auto* animation = new LottieWidget(QString::fromLatin1(kUploadingAnimation), m_preview);
    animation->setObjectName(QStringLiteral("videoUploadingAnimation"));
    animation->setFixedHeight(kAnimationHeight);
    m_preview->addWidget(animation);
    // VideoFramePick writes to this box through its pointer, so it has to be set before a video
    // can be picked.
    m_video.preview = new video_forms::PosterBox(m_preview);
    m_video.preview->setObjectName(QStringLiteral("videoFramePreview"));
    m_preview->addWidget(m_video.preview);
    form.column->addWidget(m_preview);

    m_send.addSendButton(form.column, form.form, QStringLiteral("نشر الان"), QStringLiteral("videoPublishButton"), 150,
                         QStringLiteral("videoPublishing"));
    // m_send.button exists only after addSendButton, so the connection has to follow it.
    connect(m_send.button, &AppButton::clicked, this, [this] { publish(); });
    form.column->addStretch(1);

    refreshPreview();
}

QString VideoAdd::description() const
{
    return m_description->text();
}

QStringList VideoAdd::hashtags() const
{
    return m_hashtags->tags();
}

QPlainTextEdit* VideoAdd::descriptionEdit() const
{
    return m_description->edit();
}

void VideoAdd::pickVideo()
{
    // The first callback runs once the path is stored, while the poster is still empty; the second
    // runs when the frame was taken or could not be. A later pick silences the second callback of
    // an earlier one.
    m_video.pick(this, QStringLiteral("رفع الفيديو"), [this] {
        refreshPreview();
        // A pick alters no text field, so the change is reported to SendLatch here.
        SendLatch::noteChange(this);
    }, [this](bool taken) {
        // After a failure the page needs no change: the path is still set, and the empty poster
        // box shows the school's logo.
        if (taken)
            refreshPreview();
        emit frameSettled(taken);
    });
}

void VideoAdd::publish()
{
    // The button is hidden during an upload, but publish() is public and can be called without it.
    if (m_send.uploading)
        return;
    // Only the empty text is refused; blanks alone pass and are sent trimmed.
    if (description().isEmpty()) {
        showMessage(QStringLiteral("ادخل الوصف اولاً"), this);
        return;
    }
    upload();
}

void VideoAdd::upload()
{
    // Raised ahead of the checks below, so a return that skips refuse would leave the ring turning
    // and the button hidden.
    setUploading(true);
    // why goes to the log; the user is told in words.
    const auto refuse = [this](const QString& why, const QString& words) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), net::apiAddress(video_add::kAddPath))
                             << "not sent:" << why;
        showMessage(video_forms::failureText(words), this);
        setUploading(false);
        emit uploadFinished();
    };
    if (!m_video.path) {
        refuse(QStringLiteral("no video picked"), AppScope::textsOf(this).choose(QStringLiteral("Choose a video first."),
                                                                              QStringLiteral("اختر الفيديو اولاً")));
        return;
    }
    // No frame could be taken from the picked file: it does not read as a video.
    if (m_video.jpeg.isEmpty()) {
        refuse(QStringLiteral("no poster frame"), failure_words::fileUnreadableWords());
        return;
    }

    // The school's server takes the video under one fixed name, whatever
    // the picked file is called.
    const QString videoName = uploadFileName();
    MultipartForm form;
    form.addSeasonCode()
        .addText(QStringLiteral("user"), QStringLiteral("0"))
        .addText(QStringLiteral("description"), description().trimmed())
        .addText(QStringLiteral("hashtag"), m_hashtags->joined())
        .addFile(QStringLiteral("video"), *m_video.path, videoName, MultipartForm::contentTypeFor(videoName))
        .addBytes(QStringLiteral("poster"), m_video.jpeg, QStringLiteral("poster.jpg"), QByteArrayLiteral("image/jpeg"));

    // The answer can arrive after the screen is destroyed, when a plain this would dangle; the
    // QPointer is null by then.
    QPointer<VideoAdd> self(this);
    // No context: leaving the screen does not stop the upload.
    form.post(
        net::apiAddress(video_add::kAddPath), nullptr, net::AnswerRule::BelowServerError,
        [self](const net::AdminAnswer& answer) {
            // With the screen gone there are no controls to reset, so the answer is handed to
            // write_notice and no signal is sent.
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            const bool published = video_forms::reportUpload(answer, self, QStringLiteral("تم نشر الفيديو بنجاح"));
            // The button is brought back first and then held after a success. The signal comes
            // last, so a listener already finds isUploading() false.
            self->setUploading(false);
            // Published: a second press does not publish the same video again.
            if (published)
                SendLatch::hold(self, self->m_send.button);
            emit self->uploadFinished();
        },
        m_send.progressReport(this));
}

void VideoAdd::setUploading(bool uploading)
{
    m_send.setUploading(uploading);
}

void VideoAdd::refreshPreview()
{
    // The page follows the path and not the poster: it turns as soon as a video is picked, before
    // its frame is there.
    m_preview->setCurrentIndex(m_video.path ? 1 : 0);
}
