#pragma once
// Publishing a video: the administrator picks a video file, whose frame
// becomes its poster, writes a description and hashtags, and uploads video,
// poster and texts in one multipart form with its percentage shown. The form
// keeps its content after a success; nothing is reloaded or announced. An
// upload goes on when the screen is left; its result is then not shown.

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
namespace video_forms { class DescriptionBox; class PosterBox; class UploadProgress; }

class VideoAdd : public QWidget {
    Q_OBJECT
public:
    explicit VideoAdd(QWidget* parent = nullptr);

    const std::optional<QString>& videoPath() const { return m_videoPath; }
    const QByteArray& thumbnail() const { return m_thumbnail; }
    bool isUploading() const { return m_uploading; }
    qreal progress() const { return m_progress; }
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
    video_forms::UploadProgress* progressView() const { return m_progressView; }
    QStackedWidget* preview() const { return m_preview; }
    video_forms::PosterBox* posterBox() const { return m_poster; }
    AppButton* publishButton() const { return m_publish; }
    ProgressRing* publishingRing() const { return m_ring; }

signals:
    // A picked video's frame was taken, or could not be.
    void frameSettled(bool taken);
    // The upload has ended, whatever its outcome.
    void uploadFinished();

private:
    void upload();
    void setUploading(bool uploading);
    void refreshPreview();

    std::optional<QString> m_videoPath;
    QByteArray m_thumbnail;
    bool m_uploading = false;
    qreal m_progress = 0;
    // The picks so far; a frame that arrives for an earlier pick is dropped.
    int m_pickCount = 0;

    PageFrame* m_frame = nullptr;
    video_forms::DescriptionBox* m_description = nullptr;
    HashtagField* m_hashtags = nullptr;
    AppButton* m_pick = nullptr;
    video_forms::UploadProgress* m_progressView = nullptr;
    QStackedWidget* m_preview = nullptr;
    video_forms::PosterBox* m_poster = nullptr;
    AppButton* m_publish = nullptr;
    ProgressRing* m_ring = nullptr;
};
