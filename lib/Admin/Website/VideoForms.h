#pragma once
// What the video upload, edit and poster screens share: the pickers' filters,
// the poster frame taken from a picked video, the 16:9 poster box, the
// upload's progress line, the description box and how an upload's answer is
// told. registerVideoForms makes the three screens reachable by name.

#include "UI/Design/FormPieces.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QObject;
class QProgressBar;
namespace net { struct AdminAnswer; }

// "VideoAdd" (no arguments), "EditVideo" (id, description, hashtag, poster),
// "Video_Poster_Edit" (id, poster).
void registerVideoForms();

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

// The multi-line description: the note icon, the hint "وصف الفيديو", growing
// with its text, which runs in its own direction.
class DescriptionBox : public form_pieces::EditBox {
    Q_OBJECT
public:
    explicit DescriptionBox(QWidget* parent);

    QString text() const;

private:
    void followText();
};

} // namespace video_forms
