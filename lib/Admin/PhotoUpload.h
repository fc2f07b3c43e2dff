#pragma once
// What the screens that upload several pictures at once share: the
// multi-file pick of pictures, the check that every chosen file is a
// picture, the progress of the upload as a bar with its percentage
// ("38% / 100%") below it, the chosen pictures with the upload's state, and
// the photo set of one record (an activity, an event) uploaded with the
// option to drop its earlier photos.

#include "Admin/ActivitiesAdd.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class PageFrame;
class QCheckBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
namespace form_pieces { class PictureGrid; }

namespace photo_upload {

// Asks the shared file picker for several pictures under title; chosen hears
// only of a choice of at least one file (a cancelled or empty choice keeps
// what the screen had), and never once context is gone.
void pickPictures(QWidget* context, const QString& title, std::function<void(const QStringList& paths)> chosen);
// The same with the picker's own name filters.
void pickPictures(QWidget* context, const QString& title, const QStringList& filters,
                  std::function<void(const QStringList& paths)> chosen);

// Whether the file at path decodes as a picture (read scaled down, so a
// large photo costs little).
bool decodesAsPicture(const QString& path);
// The first of paths that does not decode as a picture, or none.
std::optional<QString> firstUndecodable(const QStringList& paths);

// The progress of one upload: hidden until it starts, then a bar and, 20
// px below it, the percentage sent.
class UploadProgress : public QWidget {
    Q_OBJECT
public:
    UploadProgress(const QString& barName, const QString& textName, QWidget* parent);

    // Shown at 0 %.
    void start();
    // sent of total bytes; a report without a known positive total changes
    // nothing.
    void report(qint64 sent, qint64 total);
    // Hidden; the last share is kept.
    void finish();

    // The share sent, 0-100.
    qreal percentage() const { return m_percentage; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* text() const { return m_text; }

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
    qreal m_percentage = 0;
};

// The photo screens' action: a centred filled teal button (text 18 px, demi
// bold) that gives way, while a request runs, to the saving view named
// savingName (yellow dots dotsHeight high above "جاري الحفظ....").
activity_form::ActionStack tealSavingActions(const QString& text, const QString& buttonName, const QString& savingName,
                                             int dotsHeight, QWidget* parent);

// A screen holding pictures chosen several at a time for one upload: a
// non-empty choice replaces them, each can be taken out again, and while
// the upload runs the progress shows and the action gives way to the
// saving view.
class PictureUploadScreen : public QWidget {
    Q_OBJECT
public:
    const QStringList& images() const { return m_images; }
    bool isUploading() const { return m_uploading; }
    // The share of the upload sent, 0-100.
    qreal progress() const;

    // A non-empty choice replaces the pictures.
    void pickImages();
    // The clear button of the picture at index.
    void removeImage(int index);
    // The pictures to upload become paths (a choice of the user's).
    void chooseImages(const QStringList& paths);

    QWidget* progressView() const { return m_progress; }
    QProgressBar* progressBar() const;
    QLabel* progressLabel() const;
    QStackedWidget* media() const { return m_media; }
    QWidget* savingView() const { return m_savingView; }

signals:
    void imagesChanged();
    // The upload request has ended, whatever its outcome, with the screen
    // still open.
    void uploadFinished();

protected:
    // pickTitle titles the picker.
    PictureUploadScreen(const QString& pickTitle, QWidget* parent);

    // Shows m_images; emits imagesChanged.
    virtual void rebuildImages() = 0;
    void setUploading(bool uploading);
    // The end of an upload with the screen still open.
    void finishUpload();
    // Progress reports for the upload, ignored once the screen is gone.
    std::function<void(qint64 sent, qint64 total)> progressReporter();

    QStringList m_images;
    bool m_uploading = false;
    UploadProgress* m_progress = nullptr;
    QStackedWidget* m_media = nullptr;
    QStackedWidget* m_actions = nullptr;
    QWidget* m_savingView = nullptr;

private:
    const QString m_pickTitle;
};

// How one record's photo set screen reads and behaves.
struct PhotoSetLook {
    // The screen's objectName; its parts are named after prefix
    // ("activityDeleteEarlier", "activityImageGrid", ...).
    QString screenName;
    QString prefix;
    QString title;
    QString updatePath;
    // "رفع صورة" as a centred text button between two dividers rather than
    // an outlined button.
    bool textPick = false;
    // Refuse the upload when a chosen file does not decode as a picture.
    bool picturesOnly = false;
};

// The photo set of one record: pictures chosen several at a time, shown in
// a grid from which each can be taken out again, and uploaded together as
// one multipart form ("id", "deleteIMG", numbered "files[]"), optionally
// asking the server to drop the earlier photos first. The files are
// numbered by their place in the grid at the moment of the upload; the
// pictures stay on screen afterwards.
class PhotoSetScreen : public PictureUploadScreen {
    Q_OBJECT
public:
    static constexpr int kGridHeight = 355;
    static constexpr int kEmptyHeight = 400;

    const QString& id() const { return m_id; }
    bool deletesEarlier() const { return m_deleteEarlier; }

    // "تحديث الصور ألأن".
    void upload();

    PageFrame* frame() const { return m_frame; }
    QCheckBox* deleteEarlierBox() const { return m_deleteBox; }
    AppButton* pickButton() const { return m_pick; }
    AppButton* uploadButton() const { return m_uploadButton; }

protected:
    PhotoSetScreen(const PhotoSetLook& look, const QString& id, QWidget* parent);

    void rebuildImages() override;

private:
    const PhotoSetLook m_look;
    const QString m_id;
    bool m_deleteEarlier = false;

    PageFrame* m_frame = nullptr;
    QCheckBox* m_deleteBox = nullptr;
    AppButton* m_pick = nullptr;
    form_pieces::PictureGrid* m_grid = nullptr;
    AppButton* m_uploadButton = nullptr;
};

} // namespace photo_upload
