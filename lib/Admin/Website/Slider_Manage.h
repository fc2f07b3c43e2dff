#pragma once
// The images of the home slider: pictures chosen several at a time, shown
// round in a grid from which each can be taken out again, and sent together
// as the slider's new set, numbered by their place in the grid. The screen
// neither loads nor shows the slider's current images. An upload goes on
// when the screen is closed; its result is then not shown.

#include <QString>
#include <QStringList>
#include <QWidget>

class AppButton;
class PageFrame;
class QLabel;
class QProgressBar;
class QStackedWidget;
namespace net { struct Reply; }
namespace photo_upload { class UploadProgress; }
namespace slider_manage { class SliderGrid; }

class Slider_Manage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kGridHeight = 300;
    static constexpr int kPictureSide = 90;

    // How an upload's answer reads: only a JSON answer with status 200 is a
    // success, another status in 200-299 says nothing, and anything else
    // (no answer, another status, a body that is not JSON) is a failure.
    enum class Outcome { Saved, OtherStatus, Failed };
    static Outcome outcomeOf(const net::Reply& reply);

    explicit Slider_Manage(QWidget* parent = nullptr);

    const QStringList& images() const { return m_images; }
    bool isUploading() const { return m_uploading; }
    // The share of the upload sent, 0-100.
    qreal progress() const;

    // "رفع الصور": a non-empty choice replaces the pictures.
    void pickImages();
    // The clear button of the picture at index.
    void removeImage(int index);
    // "تحديث صور السلايدر".
    void upload();

    PageFrame* frame() const { return m_frame; }
    AppButton* pickButton() const { return m_pick; }
    QWidget* progressView() const;
    QProgressBar* progressBar() const;
    QLabel* progressLabel() const;
    QLabel* countLabel() const { return m_count; }
    QStackedWidget* media() const { return m_media; }
    AppButton* uploadButton() const { return m_uploadButton; }
    QWidget* savingView() const { return m_savingView; }

signals:
    void imagesChanged();
    // The upload request has ended, whatever its outcome, with the screen
    // still open.
    void uploadFinished();

private:
    void setUploading(bool uploading);
    void rebuildImages();

    QStringList m_images;
    bool m_uploading = false;

    PageFrame* m_frame = nullptr;
    AppButton* m_pick = nullptr;
    photo_upload::UploadProgress* m_progress = nullptr;
    QLabel* m_count = nullptr;
    QStackedWidget* m_media = nullptr;
    slider_manage::SliderGrid* m_grid = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_uploadButton = nullptr;
    QWidget* m_savingView = nullptr;
};
