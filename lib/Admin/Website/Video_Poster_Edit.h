#pragma once
// Replacing a published video's poster, from a picked picture or from a frame
// of a picked video (one source at a time). After each accepted upload the
// video's row in the administration list shows the new poster and the next
// upload names it as the old one. An upload goes on when the screen is left;
// its result is then not shown.

#include "Admin/Website/VideoForms.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class PageFrame;
class ProgressRing;

class Video_Poster_Edit : public QWidget {
    Q_OBJECT
public:
    // poster: the current poster's file name, "null" when the video has none.
    Video_Poster_Edit(const QString& id, const QString& poster, QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& poster() const { return m_poster; }
    const std::optional<QString>& imagePath() const { return m_imagePath; }
    const std::optional<QString>& videoPath() const { return m_video.path; }
    const QByteArray& thumbnail() const { return m_video.jpeg; }
    bool isUploading() const { return m_send.uploading; }
    qreal progress() const { return m_send.percent; }

    // "تحميل صورة": one picture as the new poster.
    void pickImage();
    // "استخراج صورة من الفيديو": a video whose frame becomes the new poster.
    void pickVideo();
    // "تحديث البوستر الان": the upload, once a source is chosen.
    void send();

    PageFrame* frame() const { return m_frame; }
    AppButton* imageButton() const { return m_imageButton; }
    AppButton* videoButton() const { return m_videoButton; }
    video_forms::PosterBox* framePreview() const { return m_video.preview; }
    video_forms::PosterBox* imagePreview() const { return m_imagePreview; }
    video_forms::UploadProgress* progressView() const { return m_send.progress; }
    AppButton* sendButton() const { return m_send.button; }
    ProgressRing* sendingRing() const { return m_send.ring; }

signals:
    void sourceChanged();
    // A picked video's frame was taken, or could not be.
    void frameSettled(bool taken);
    // The upload has ended, whatever its outcome.
    void uploadFinished();

private:
    void upload();
    void setUploading(bool uploading);
    void refreshPreviews();

    const QString m_id;
    QString m_poster;
    std::optional<QString> m_imagePath;
    video_forms::VideoFramePick m_video;
    video_forms::UploadControls m_send;

    PageFrame* m_frame = nullptr;
    AppButton* m_imageButton = nullptr;
    AppButton* m_videoButton = nullptr;
    video_forms::PosterBox* m_imagePreview = nullptr;
};
