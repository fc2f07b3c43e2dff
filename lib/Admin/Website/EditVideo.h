#pragma once
// Changing a published video's description and hashtags (the video file
// stays): three text fields in one multipart form, answered by the multipart
// client's rule (2xx only); the screen closes after a success. Its poster
// button hands over to the poster replacement in this screen's place.

#include "Admin/Website/VideoForms.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class AppButton;
class HashtagField;
class PageFrame;
class ProgressRing;
class QPlainTextEdit;

class EditVideo : public QWidget {
    Q_OBJECT
public:
    // hashtag and poster are "null" when the video has none.
    EditVideo(const QString& id, const QString& description, const QString& hashtag, const QString& poster,
              QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& poster() const { return m_poster; }
    bool isUploading() const { return m_send.uploading; }
    qreal progress() const { return m_send.percent; }
    QString description() const;
    QStringList hashtags() const;

    // "تحديث الان": the change, once a description is written.
    void updateVideo();
    // "تحديث بوستر معاينة الفيديو": the poster screen takes this one's place;
    // changes not sent are dropped.
    void openPosterScreen();

    PageFrame* frame() const { return m_frame; }
    QPlainTextEdit* descriptionEdit() const;
    HashtagField* hashtagField() const { return m_hashtags; }
    video_forms::UploadProgress* progressView() const { return m_send.progress; }
    AppButton* updateButton() const { return m_send.button; }
    ProgressRing* updatingRing() const { return m_send.ring; }
    AppButton* posterButton() const { return m_posterButton; }
    // The current poster: the network picture, or the app's image for none.
    QWidget* posterView() const { return m_posterView; }

signals:
    // The change request has ended, whatever its outcome.
    void updateFinished();

private:
    void setUploading(bool uploading);

    const QString m_id;
    const QString m_poster;
    // The hashtag text as read (the description field keeps its own).
    const QString m_readHashtag;
    video_forms::UploadControls m_send;

    PageFrame* m_frame = nullptr;
    video_forms::DescriptionBox* m_description = nullptr;
    HashtagField* m_hashtags = nullptr;
    AppButton* m_posterButton = nullptr;
    QWidget* m_posterView = nullptr;
};
