#pragma once
// What the video upload, edit and poster screens share: the pickers' filters,
// the poster frame taken from a picked video, the 16:9 poster box, the
// upload's progress line and send button, the description box and how an
// upload's answer is told. registerVideoForms makes the three screens
// reachable by name.

#include "UI/Design/FormPieces.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class ProgressRing;
class QLabel;
class QObject;
class QProgressBar;
class QVBoxLayout;
namespace net { struct AdminAnswer; }

// "VideoAdd" (no arguments), "EditVideo" (id, description, hashtag, poster),
// "Video_Poster_Edit" (id, poster).
void registerVideoForms();

class StoredTextEdit;

namespace video_forms {

QStringList videoFilters();
QStringList imageFilters();

// "لم يتم حفظ بنجاح", a line feed, a blank and why.
QString failureText(const QString& why);

// Tells the user how an upload went: success on a success, nothing on a
// refusal, the connection hint on another status, failureText otherwise.
// True on a success.
bool reportUpload(const net::AdminAnswer& answer, QWidget* context, const QString& success);

// A poster frame as JPEG bytes and the picture they decode to.
struct Frame {
    QByteArray jpeg;
    QImage image;
};
using FrameDone = std::function<void(const std::optional<Frame>& frame, const QString& failure)>;
// Takes a frame of the video at videoPath through the run's frame service and
// reads it; the temporary picture is removed once read. done runs once, not
// before this returns and never once context is gone.
void takeFrame(const QString& videoPath, QObject* context, FrameDone done);

// A 16:9 box showing a picture whole, or the app's image while there is none.
class PosterBox : public QWidget {
    Q_OBJECT
public:
    explicit PosterBox(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    bool showsPicture() const { return !m_image.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The percentage of an upload: a bar and "N% / 100%" under it.
class UploadProgress : public QWidget {
    Q_OBJECT
public:
    explicit UploadProgress(const QString& objectName, QWidget* parent = nullptr);

    // percent from 0 to 100, shown rounded to a whole number.
    void setPercent(qreal percent);
    QProgressBar* bar() const { return m_bar; }
    QLabel* label() const { return m_label; }

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
};

// The upload's share sent, 0 to 100, from a progress report.
qreal percentOf(qint64 sent, qint64 total);

// An upload's send button, the ring shown in its place and the progress line
// shown while it runs, with the upload's state.
struct UploadControls {
    UploadProgress* progress = nullptr;
    AppButton* button = nullptr;
    ProgressRing* ring = nullptr;
    bool uploading = false;
    qreal percent = 0;

    // The filled send button (its icon "send", width wide) and its hidden
    // ring, centred in column one under the other.
    void addSendButton(QVBoxLayout* column, QWidget* form, const QString& text, const QString& buttonName, int width,
                       const QString& ringName);
    void setUploading(bool on);
    // The progress report of an upload, shown while owner is there.
    std::function<void(qint64 sent, qint64 total)> progressReport(QObject* owner);
};

// A picked video and the frame taken from it as its poster, shown in preview.
struct VideoFramePick {
    PosterBox* preview = nullptr;
    std::optional<QString> path;
    QByteArray jpeg;
    // The picks so far; a frame that arrives for an earlier pick is dropped.
    int picks = 0;

    // Asks for one video under title. picked runs once one is chosen (the
    // previous video's frame is gone by then), settled once its frame is
    // taken or could not be; neither runs once owner is gone.
    void pick(QWidget* owner, const QString& title, std::function<void()> picked,
              std::function<void(bool taken)> settled);
};

// The multi-line description: the note icon, the hint "وصف الفيديو", growing
// with its text, which runs in its own direction.
class DescriptionBox : public form_pieces::EditBox {
    Q_OBJECT
public:
    explicit DescriptionBox(QWidget* parent);

    StoredTextEdit* storedEdit() const;
    // The text to send (the stored one while unchanged).
    QString text() const;
};

} // namespace video_forms
