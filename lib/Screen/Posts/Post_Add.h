#pragma once
// A new post of the school account (opened by the administration with the
// author "0"): text, hashtags and pictures sent in one multipart request
// with its progress, then the new-post push.

#include <QString>
#include <QStringList>
#include <QPointer>
#include <QWidget>

class AppButton;
class Chip;
class PageFrame;
class ProgressRing;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class TextField;
namespace form_pieces { class PictureGrid; }

class Post_Add : public QWidget {
    Q_OBJECT
public:
    explicit Post_Add(const QString& author, QWidget* parent = nullptr);
    ~Post_Add() override;

    QString author() const { return m_author; }
    // Texts without "#", in the order added (repeats kept).
    QStringList hashtags() const { return m_hashtags; }
    // Local paths of the picked pictures, in the picked order.
    QStringList images() const { return m_images; }
    bool isUploading() const { return m_uploading; }
    // Share of the request body sent, 0 to 100.
    qreal progress() const { return m_progress; }

signals:
    void uploadingChanged(bool uploading);
    void progressChanged(qreal percent);
    void hashtagsChanged();
    void imagesChanged();

private:
    void _addHashtag();
    void _removeHashtag(const QString& tag);
    void _pickImages();
    void _publish();
    void _uploadImages();
    static void _sendPushThenClose(QPointer<Post_Add> self, const QString& title, const QString& author);
    void setUploading(bool uploading);
    void setProgress(qreal percent);
    void rebuildChips();
    void rebuildImages();

    QString m_author;
    QStringList m_hashtags;
    QStringList m_images;
    bool m_uploading = false;
    qreal m_progress = 0;

    PageFrame* m_frame = nullptr;
    QPlainTextEdit* m_description = nullptr;
    TextField* m_hashtagField = nullptr;
    QWidget* m_chips = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressText = nullptr;
    QStackedWidget* m_media = nullptr;
    form_pieces::PictureGrid* m_grid = nullptr;
    AppButton* m_publish = nullptr;
    ProgressRing* m_ring = nullptr;
};

// Registers the posts area's screens that other areas open by name:
// "Post_Add" with the argument "author".
void registerPostScreens();
