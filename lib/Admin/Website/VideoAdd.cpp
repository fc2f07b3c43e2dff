#include "Admin/Website/VideoAdd.h"

#include "Admin/AdminCards.h"
#include "Admin/Website/HashtagField.h"
#include "Admin/Website/VideoForms.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "Widget/LottieWidget.h"

#include <QDebug>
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

    m_progressView = new video_forms::UploadProgress(QStringLiteral("videoUploadProgress"), form.form);
    m_progressView->hide();
    form.column->addWidget(m_progressView);

    m_preview = new QStackedWidget(form.form);
    m_preview->setObjectName(QStringLiteral("videoPreview"));
    auto* animation = new LottieWidget(QString::fromLatin1(kUploadingAnimation), m_preview);
    animation->setObjectName(QStringLiteral("videoUploadingAnimation"));
    animation->setFixedHeight(kAnimationHeight);
    m_preview->addWidget(animation);
    m_poster = new video_forms::PosterBox(m_preview);
    m_poster->setObjectName(QStringLiteral("videoFramePreview"));
    m_preview->addWidget(m_poster);
    form.column->addWidget(m_preview);

    m_publish = new AppButton(AppButton::Filled, QStringLiteral("نشر الان"), form.form);
    m_publish->setObjectName(QStringLiteral("videoPublishButton"));
    m_publish->setIconName(QStringLiteral("send"));
    m_publish->setKeepsCase(true);
    m_publish->setFixedSize(150, 50);
    connect(m_publish, &AppButton::clicked, this, [this] { publish(); });
    form.column->addWidget(m_publish, 0, Qt::AlignHCenter);
    m_ring = new ProgressRing(36, form.form);
    m_ring->setObjectName(QStringLiteral("videoPublishing"));
    m_ring->setIndeterminate();
    m_ring->hide();
    form.column->addWidget(m_ring, 0, Qt::AlignHCenter);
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
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<VideoAdd> self(this);
    picker->pickFile(QStringLiteral("رفع الفيديو"), video_forms::videoFilters(), [self](std::optional<QString> path) {
        if (!self || !path || path->isEmpty())
            return;
        // The previous video's frame goes with it: it must never be sent as
        // the poster of another video.
        self->m_videoPath = *path;
        self->m_thumbnail.clear();
        self->m_poster->setImage(QImage());
        const int pick = ++self->m_pickCount;
        self->refreshPreview();
        video_forms::takeFrame(*path, self, [self, pick](const std::optional<video_forms::Frame>& frame,
                                                         const QString& failure) {
            if (!self || pick != self->m_pickCount)
                return;
            if (!frame) {
                qDebug().noquote() << "Error generating thumbnail:" << failure;
                emit self->frameSettled(false);
                return;
            }
            self->m_thumbnail = frame->jpeg;
            self->m_poster->setImage(frame->image);
            self->refreshPreview();
            emit self->frameSettled(true);
        });
    });
}

void VideoAdd::publish()
{
    if (m_uploading)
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
    setUploading(true);
    const auto refuse = [this](const QString& why) {
        showMessage(video_forms::failureText(why), this);
        setUploading(false);
        emit uploadFinished();
    };
    if (!m_videoPath) {
        refuse(QStringLiteral("no video picked"));
        return;
    }
    if (m_thumbnail.isEmpty()) {
        refuse(QStringLiteral("no poster frame"));
        return;
    }

    // The video keeps its own extension and the content type that goes with it.
    const QString videoName = QStringLiteral("video") + MultipartForm::extensionOf(*m_videoPath);
    MultipartForm form;
    form.addSeasonCode()
        .addText(QStringLiteral("user"), QStringLiteral("0"))
        .addText(QStringLiteral("description"), description().trimmed())
        .addText(QStringLiteral("hashtag"), m_hashtags->joined())
        .addFile(QStringLiteral("video"), *m_videoPath, videoName, MultipartForm::contentTypeFor(videoName))
        .addBytes(QStringLiteral("poster"), m_thumbnail, QStringLiteral("poster.jpg"), QByteArrayLiteral("image/jpeg"));

    QPointer<VideoAdd> self(this);
    // No context: leaving the screen does not stop the upload.
    form.post(
        net::apiAddress(video_add::kAddPath), nullptr, net::AnswerRule::BelowServerError,
        [self](const net::AdminAnswer& answer) {
            if (!self)
                return;
            video_forms::reportUpload(answer, self, QStringLiteral("تم نشر الفيديو بنجاح"));
            self->setUploading(false);
            emit self->uploadFinished();
        },
        [self](qint64 sent, qint64 total) {
            if (!self)
                return;
            self->m_progress = video_forms::percentOf(sent, total);
            self->m_progressView->setPercent(self->m_progress);
        });
}

void VideoAdd::setUploading(bool uploading)
{
    m_uploading = uploading;
    // The percentage carries over from the last upload until the first report.
    m_progressView->setPercent(m_progress);
    m_progressView->setVisible(uploading);
    m_publish->setVisible(!uploading);
    m_ring->setVisible(uploading);
}

void VideoAdd::refreshPreview()
{
    m_preview->setCurrentIndex(m_videoPath ? 1 : 0);
}
