#pragma once
// The upload of new photos into one gallery of the site: the gallery's name,
// several pictures chosen at once (shown in a grid from which each can be
// taken out again) and one multipart request with its percentage. The files
// go numbered by their place in the grid at the moment of the upload; the
// name and the pictures stay after it, so the same choice can be sent again.
// Only files that decode as pictures are taken.
//
// An upload goes on when the screen closes; its result is then not shown.

#include <QString>
#include <QStringList>
#include <QWidget>

class AppButton;
class PageFrame;
class QLabel;
class QProgressBar;
class QStackedWidget;
class TextField;
namespace form_pieces { class PictureGrid; }
namespace photo_upload { class UploadProgress; }

class Photos_Add : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGridHeight = 355;
    static constexpr int kEmptyHeight = 300;

    explicit Photos_Add(QWidget* parent = nullptr);

    // The name filters of the picker.
    static QStringList imageFilters();

    QString galleryText() const;
    void setGalleryText(const QString& text);
    const QStringList& files() const { return m_files; }
    bool isUploading() const { return m_uploading; }
    // Share of the request body sent, 0-100.
    qreal percentage() const;

    // "رفع صورة": a choice with at least one picture replaces the files.
    void _pickImages();
    // The clear button of the picture at index.
    void removeFile(int index);
    // "أضافة ألأن": the checks in order, then AddPhotos_Code.
    void add();
    void AddPhotos_Code();
    // A progress report of the upload: sent of total bytes; a total of 0
    // or less is no report.
    void showProgress(qint64 sent, qint64 total);

    PageFrame* frame() const { return m_frame; }
    TextField* galleryField() const { return m_gallery; }
    QProgressBar* progressBar() const;
    QLabel* progressLabel() const;
    AppButton* pickButton() const { return m_pick; }
    QStackedWidget* media() const { return m_media; }
    AppButton* addButton() const { return m_addButton; }
    QWidget* savingView() const { return m_savingView; }

signals:
    void filesChanged();
    // The upload request has ended, whatever its outcome.
    void uploadFinished();

private:
    void setUploading(bool uploading);
    void rebuildFiles();

    QStringList m_files;
    bool m_uploading = false;

    PageFrame* m_frame = nullptr;
    TextField* m_gallery = nullptr;
    photo_upload::UploadProgress* m_progress = nullptr;
    AppButton* m_pick = nullptr;
    QStackedWidget* m_media = nullptr;
    form_pieces::PictureGrid* m_grid = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_addButton = nullptr;
    QWidget* m_savingView = nullptr;
};
