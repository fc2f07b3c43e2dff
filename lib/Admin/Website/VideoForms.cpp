/*
 * Registers the video screens and supplies the parts they are built from: file filters, the picked
 * video with its poster frame, the upload controls and the description box. A pick goes from the
 * file picker to takeFrame and comes back to the form through two callbacks, with a counter to
 * tell an old pick from the newest. Results can arrive after a screen has gone, so the callbacks
 * check a QPointer before they touch it. A form has to set the progress and preview pointers and
 * call addSendButton before it uses these helpers.
 */
#include "Admin/Website/VideoForms.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Admin/Website/EditVideo.h"
#include "Admin/Website/VideoAdd.h"
#include "Admin/Website/Video_Poster_Edit.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/VideoFrameExtractor.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/ScreenRegistry.h"
#include "Widget/PlainLabel.h"
#include "Widget/TextDirectionFollower.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

void registerVideoForms()
{
    screens::registerScreen(QStringLiteral("VideoAdd"), [](const QVariantMap&) -> QWidget* { return new VideoAdd; });
    // The arguments are read by name. A missing "id" or "description" becomes empty text, while a
    // missing "hashtag" or "poster" becomes the text "null".
    screens::registerScreen(QStringLiteral("EditVideo"), [](const QVariantMap& arguments) -> QWidget* {
        return new EditVideo(arguments.value(QStringLiteral("id")).toString(),
                             arguments.value(QStringLiteral("description")).toString(),
                             arguments.value(QStringLiteral("hashtag"), QStringLiteral("null")).toString(),
                             arguments.value(QStringLiteral("poster"), QStringLiteral("null")).toString());
    });
    screens::registerScreen(QStringLiteral("Video_Poster_Edit"), [](const QVariantMap& arguments) -> QWidget* {
        return new Video_Poster_Edit(arguments.value(QStringLiteral("id")).toString(),
                                     arguments.value(QStringLiteral("poster"), QStringLiteral("null")).toString());
    });
}

namespace video_forms {

namespace video_forms_detail {

constexpr int kDescriptionIcon = 22;

} // namespace video_forms_detail

// A single filter in Qt's form, a title with its patterns in brackets. It goes by the file's name
// alone; whether the file really is a video shows when takeFrame tries to get a frame from it.
QStringList videoFilters()
{
    return {QStringLiteral("Videos (*.mp4 *.m4v *.mov *.webm *.mkv *.avi *.3gp *.mpeg *.mpg *.wmv)")};
}

QStringList imageFilters()
{
    return {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.heic)")};
}

QString failureText(const QString& why)
{
    return QStringLiteral("لم يتم حفظ بنجاح\n ") + why;
}

// The result tells the caller whether the upload counts as stored; VideoAdd holds its send button
// on true. The failure text is built in either case, as it is an argument.
bool reportUpload(const net::AdminAnswer& answer, QWidget* context, const QString& success)
{
    return admin_cards::reportAnswer(answer, context, success, failureText(net::failureWords(answer)));
}

// Calls done at most once, and not at all when context is null or gone by then. A failure gives
// nullopt with a reason that is not empty; a success gives the frame with an empty reason.
void takeFrame(const QString& videoPath, QObject* context, FrameDone done)
{
    QPointer<QObject> guard(context);
    // The application, not context, holds the request, so that the frame's
    // temporary file is removed even when context is gone by then.
    videoframes::service().extract(videoPath, QCoreApplication::instance(),
                                   [guard, done = std::move(done)](const VideoFrame& frame) {
        if (!frame.ok()) {
            if (guard)
                done(std::nullopt, frame.failure.isEmpty() ? QStringLiteral("no frame") : frame.failure);
            return;
        }
        QFile file(*frame.path);
        QByteArray bytes;
        QString failure;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            failure = QStringLiteral("frame file not readable");
        // Closed before the removal, because Windows does not delete a file that is still open.
        file.close();
        // The frame's temporary file is not needed once read.
        QFile::remove(*frame.path);
        // Tested after the removal on purpose: returning earlier would leave the temporary file
        // behind.
        if (!guard)
            return;
        if (!failure.isEmpty()) {
            done(std::nullopt, failure);
            return;
        }
        // Decoding proves that the bytes are a picture. Both forms are passed on: the untouched
        // bytes for the upload and the image for the preview.
        QImage image = QImage::fromData(bytes);
        if (bytes.isEmpty() || image.isNull()) {
            done(std::nullopt, QStringLiteral("frame not a picture"));
            return;
        }
        done(Frame{bytes, image}, QString());
    });
}

PosterBox::PosterBox(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag on the policy, layouts would not ask heightForWidth and the box would lose
    // its 16:9 shape.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PosterBox::setImage(const QImage& image)
{
    // A null image is allowed and brings the logo back at the next paint.
    m_image = image;
    update();
}

int PosterBox::heightForWidth(int width) const
{
    // Whole-number arithmetic, multiplied first: 480 gives 270, the same as sizeHint, and 100
    // gives 56.
    return width * 9 / 16;
}

QSize PosterBox::sizeHint() const
{
    return {480, 270};
}

void PosterBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image.isNull()) {
        drawSchoolLogo(painter, rect(), devicePixelRatioF());
        return;
    }
    const QImage& shown = m_image;
    // The whole picture, centred in the box.
    const QSize fitted = shown.size().scaled(size(), Qt::KeepAspectRatio);
    // A picture of 500 x 500 in a box of 480 x 270 is fitted to 270 x 270 and starts at x = (480 -
    // 270) / 2 = 105, y = 0.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, shown);
}

UploadProgress::UploadProgress(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(objectName + QStringLiteral("Bar"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    column->addWidget(m_bar);
    m_label = plainLabel(QString(), this);
    m_label->setObjectName(objectName + QStringLiteral("Text"));
    m_label->setAlignment(Qt::AlignCenter);
    // "37% / 100%" reads left to right in either language.
    m_label->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_label);
    // Gives the label its text before the first report.
    setPercent(0);
}

void UploadProgress::setPercent(qreal percent)
{
    // Clamped and then rounded, so 36.6 shows as 37 and 120 as 100. The bar and the label share
    // the one whole number.
    const int whole = int(std::lround(qBound<qreal>(0, percent, 100)));
    m_bar->setValue(whole);
    m_label->setText(QString::number(whole) + QStringLiteral("% / 100%"));
}

qreal percentOf(qint64 sent, qint64 total)
{
    // A total of zero or less means the size is not known; the answer is then 0, and the division
    // below never meets a zero.
    if (total <= 0 || sent <= 0)
        return 0;
    // Divided as real numbers, since whole ones would give 0 until the end: 512 of 2048 is 0.25,
    // so 25. The cap keeps a count beyond the total at 100.
    return qMin<qreal>(qreal(sent) / qreal(total), 1.0) * 100.0;
}

// Puts the button and the hidden ring one after the other in the column; setUploading shows one of
// them at a time, so the ring appears where the button was.
void UploadControls::addSendButton(QVBoxLayout* column, QWidget* form, const QString& text, const QString& buttonName,
                                   int width, const QString& ringName)
{
    button = new AppButton(AppButton::Filled, text, form);
    button->setObjectName(buttonName);
    button->setIconName(QStringLiteral("send"));
    button->setKeepsCase(true);
    button->setFixedSize(width, 50);
    column->addWidget(button, 0, Qt::AlignHCenter);
    ring = new ProgressRing(36, form);
    ring->setObjectName(ringName);
    ring->setIndeterminate();
    ring->hide();
    column->addWidget(ring, 0, Qt::AlignHCenter);
}

void UploadControls::setUploading(bool on)
{
    uploading = on;
    // The percentage carries over from the last upload until the first report.
    progress->setPercent(percent);
    progress->setVisible(on);
    button->setVisible(!on);
    ring->setVisible(on);
}

// The report uses this without a guard of its own, so owner must be the object that holds these
// controls. With any other owner the check could pass after the controls are gone.
std::function<void(qint64, qint64)> UploadControls::progressReport(QObject* owner)
{
    // The controls are owner's: they live as long as it does.
    return [guard = QPointer<QObject>(owner), this](qint64 sent, qint64 total) {
        if (!guard)
            return;
        percent = percentOf(sent, total);
        progress->setPercent(percent);
    };
}

void VideoFramePick::pick(QWidget* owner, const QString& title, std::function<void()> picked,
                          std::function<void(bool taken)> settled)
{
    // Where the platform has no file picker, nothing happens and neither callback runs.
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // This pick belongs to owner: it lives as long as owner does.
    QPointer<QWidget> guard(owner);
    picker->pickFile(title, videoFilters(), [this, guard, picked = std::move(picked), settled = std::move(settled)](
                                                std::optional<QString> chosen) {
        // A cancelled or empty choice leaves the earlier video and its poster as they were.
        if (!guard || !chosen || chosen->isEmpty())
            return;
        // The previous video's frame goes with it: it must never be sent as
        // the poster of another video.
        path = *chosen;
        jpeg.clear();
        preview->setImage(QImage());
        // Numbers the picks so that a slow frame can't land on a newer video: if pick 1 is still
        // being read when pick 2 is made, its frame finds 1 != 2 and is dropped without a call to
        // settled.
        const int pick = ++picks;
        // Called before the frame is asked for, so the form sees the new path together with an
        // empty poster.
        picked();
        takeFrame(*chosen, guard, [this, guard, pick, settled](const std::optional<Frame>& frame, const QString& failure) {
            if (!guard || pick != picks)
                return;
            // The path stays set and jpeg stays empty, which is how VideoAdd::upload knows that
            // the video has no poster.
            if (!frame) {
                qDebug().noquote() << "Error generating thumbnail:" << failure;
                settled(false);
                return;
            }
            // The bytes to send and the picture shown come from the same frame, so the preview
            // matches the poster that is uploaded.
            jpeg = frame->jpeg;
            preview->setImage(frame->image);
            settled(true);
        });
    });
}

DescriptionBox::DescriptionBox(QWidget* parent)
    : form_pieces::EditBox(new StoredTextEdit, QStringLiteral("وصف الفيديو"), QStringLiteral("notes"),
                           video_forms_detail::kDescriptionIcon, parent)
{
    setObjectName(QStringLiteral("videoDescriptionBox"));
    edit()->setObjectName(QStringLiteral("videoDescriptionEdit"));
    edit()->setAccessibleName(QStringLiteral("وصف الفيديو"));
    // Tab moves on to the next field instead of typing a tab into the description.
    edit()->setTabChangesFocus(true);
    // A Latin description runs left to right.
    growWithText();
    followTextDirection(edit());
}

StoredTextEdit* DescriptionBox::storedEdit() const
{
    // The cast is not checked at run time. It holds because the constructor gives the base a
    // StoredTextEdit; passing another kind of edit there would break it.
    return static_cast<StoredTextEdit*>(edit());
}

QString DescriptionBox::text() const
{
    return storedEdit()->value();
}


} // namespace video_forms
