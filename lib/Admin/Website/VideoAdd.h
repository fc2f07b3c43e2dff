#pragma once
// Publishing a video: the administrator picks a video file, whose frame
// becomes its poster, writes a description and hashtags, and uploads video,
// poster and texts in one multipart form with its percentage shown. The form
// keeps its content after a success; nothing is reloaded or announced. An
// upload goes on when the screen is left; its result is then not shown.

#include "Admin/Website/VideoForms.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppButton;
class HashtagField;
class PageFrame;
class ProgressRing;
class QPlainTextEdit;
class QStackedWidget;

class VideoAdd : public QWidget {
    Q_OBJECT
public:
    explicit VideoAdd(QWidget* parent = nullptr);

    // The file name the video part is sent under ("video.mp4", content type
    // video/mp4), whatever the picked file is called.
    static QString uploadFileName() { return QStringLiteral("video.mp4"); }

    const std::optional<QString>& videoPath() const { return m_video.path; }
    const QByteArray& thumbnail() const { return m_video.jpeg; }
    bool isUploading() const { return m_send.uploading; }
    qreal progress() const { return m_send.percent; }
    QString description() const;
    QStringList hashtags() const;

    // "رفع الفيديو": one video file, then its frame.
    void pickVideo();
    // "نشر الان": the upload, once a description is written.
    void publish();

    PageFrame* frame() const { return m_frame; }
    QPlainTextEdit* descriptionEdit() const;
    HashtagField* hashtagField() const { return m_hashtags; }
    AppButton* pickButton() const { return m_pick; }
    video_forms::UploadProgress* progressView() const { return m_send.progress; }
    QStackedWidget* preview() const { return m_preview; }
    video_forms::PosterBox* posterBox() const { return m_video.preview; }
    AppButton* publishButton() const { return m_send.button; }
    ProgressRing* publishingRing() const { return m_send.ring; }

signals:
    // A picked video's frame was taken, or could not be.
    void frameSettled(bool taken);
    // The upload has ended, whatever its outcome.
    void uploadFinished();

private:
    void upload();
    void setUploading(bool uploading);
    void refreshPreview();

    video_forms::VideoFramePick m_video;
    video_forms::UploadControls m_send;

    PageFrame* m_frame = nullptr;
    video_forms::DescriptionBox* m_description = nullptr;
    HashtagField* m_hashtags = nullptr;
    AppButton* m_pick = nullptr;
    QStackedWidget* m_preview = nullptr;
};
