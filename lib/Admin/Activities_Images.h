#pragma once
// The photo set of one activity: pictures chosen several at a time, shown in
// a grid from which each can be taken out again, and uploaded together as
// one multipart form, optionally asking the server to drop the earlier
// photos first. The files are numbered by their place in the grid at the
// moment of the upload; the pictures stay on screen afterwards.

#include <QString>
#include <QStringList>
#include <QWidget>

class AppButton;
class PageFrame;
class QCheckBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
namespace form_pieces { class PictureGrid; }
namespace photo_upload { class UploadProgress; }

class Activities_Images : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGridHeight = 355;
    static constexpr int kEmptyHeight = 400;

    explicit Activities_Images(const QString& id, QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    const QStringList& images() const { return m_images; }
    bool deletesEarlier() const { return m_deleteEarlier; }
    bool isUploading() const { return m_uploading; }
    qreal progress() const;

    // "رفع صورة": a non-empty choice replaces the pictures.
    void pickImages();
    // The clear button of the picture at index.
    void removeImage(int index);
    // "تحديث الصور ألأن".
    void upload();

    PageFrame* frame() const { return m_frame; }
    QCheckBox* deleteEarlierBox() const { return m_deleteBox; }
    QProgressBar* progressBar() const;
    QLabel* progressLabel() const;
    AppButton* pickButton() const { return m_pick; }
    QStackedWidget* media() const { return m_media; }
    AppButton* uploadButton() const { return m_uploadButton; }
    QWidget* savingView() const { return m_savingView; }

signals:
    void imagesChanged();
    // The upload request has ended, whatever its outcome.
    void uploadFinished();

private:
    void setUploading(bool uploading);
    void rebuildImages();

    const QString m_id;
    QStringList m_images;
    bool m_deleteEarlier = false;
    bool m_uploading = false;

    PageFrame* m_frame = nullptr;
    QCheckBox* m_deleteBox = nullptr;
    photo_upload::UploadProgress* m_progress = nullptr;
    AppButton* m_pick = nullptr;
    QStackedWidget* m_media = nullptr;
    form_pieces::PictureGrid* m_grid = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_uploadButton = nullptr;
    QWidget* m_savingView = nullptr;
};
