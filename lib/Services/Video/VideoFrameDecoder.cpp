#include "Services/Video/VideoFrameDecoder.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Video/MediaPlugin.h"
#include "Services/WorkPool.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace video_frame_decoder {

// A stalled pipeline gives up after this long.
constexpr int kTimeoutMs = 30000;
// Openings are often black or a fade: frames that show nothing are passed
// over up to this far into the video, then the last one seen is taken.
constexpr qint64 kLookAheadUs = 1000 * 1000;
constexpr int kMaxFramesLookedAt = 60;
constexpr int kJpegQuality = 85;

// Nearly one colour (a black or white card) or nearly black.
bool showsNothing(const QImage& image)
{
    const QImage small = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    int lowest = 255;
    int highest = 0;
    long sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        const uchar* line = small.constScanLine(y);
        for (int x = 0; x < small.width(); ++x) {
            lowest = std::min<int>(lowest, line[x]);
            highest = std::max<int>(highest, line[x]);
            sum += line[x];
        }
    }
    const long mean = sum / std::max(1, small.width() * small.height());
    return highest - lowest < 12 || mean < 20;
}

// What the writing job and the grab share: a file written after the grab has
// gone (its context was closed) is removed rather than left behind.
struct Handover {
    QMutex mutex;
    bool abandoned = false;
    QString written;
};

VideoFrame writeJpeg(const QImage& image, const QString& target, const std::shared_ptr<Handover>& handover)
{
    using Side = DecodingFrameExtractor;
    QImage scaled = image;
    if (image.width() > Side::kMaxSide || image.height() > Side::kMaxSide)
        scaled = image.scaled(Side::kMaxSide, Side::kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: flatten onto black the way a player shows it.
    if (scaled.hasAlphaChannel())
        scaled = scaled.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(target, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(scaled)) {
        const QString reason = writer.errorString();
        QFile::remove(target);
        return VideoFrame{std::nullopt, QStringLiteral("frame not written: ") + reason};
    }
    QMutexLocker lock(&handover->mutex);
    if (handover->abandoned) {
        QFile::remove(target);
        return VideoFrame{std::nullopt, QStringLiteral("abandoned")};
    }
    handover->written = target;
    return VideoFrame{target, {}};
}

// One extraction: lives as a child of the caller's context, so closing the
// context stops decoding and no answer arrives.
class FrameGrab final : public QObject {
public:
    FrameGrab(QString videoPath, QObject* context, VideoFrameExtractor::Done done)
        : QObject(context)
        , m_videoPath(std::move(videoPath))
        , m_done(std::move(done))
        , m_handover(std::make_shared<Handover>())
    {
    }

    ~FrameGrab() override
    {
        stopDecoding();
        QMutexLocker lock(&m_handover->mutex);
        m_handover->abandoned = true;
        if (!m_handover->written.isEmpty())
            QFile::remove(m_handover->written);
    }

    void start()
    {
        const QFileInfo info(m_videoPath);
        if (!info.isFile() || !info.isReadable()) {
            finish(VideoFrame{std::nullopt, QStringLiteral("video file not found")});
            return;
        }
        if (info.size() == 0) {
            finish(VideoFrame{std::nullopt, QStringLiteral("video file is empty")});
            return;
        }
        media::Backend* backend = mediaplugin::backend();
        if (!backend) {
            finish(VideoFrame{std::nullopt, QStringLiteral("no media back end to decode the video")});
            return;
        }
        // No sound: the video stays silent while it is decoded.
        m_player = backend->createPlayer(false);
        media::Player::Listener listener;
        listener.frameChanged = [this] { look(); };
        listener.failed = [this](const QString& text) {
            finish(VideoFrame{std::nullopt, text.isEmpty() ? QStringLiteral("video cannot be decoded") : text});
        };
        listener.statusChanged = [this](media::Player::Status status) {
            using S = media::Player::Status;
            switch (status) {
            case S::Invalid:
                finish(VideoFrame{std::nullopt, QStringLiteral("not a playable video")});
                break;
            case S::Loaded:
            case S::Buffered:
                // Sound only: it would otherwise be played through to its end.
                if (!m_player->hasVideo())
                    finish(VideoFrame{std::nullopt, QStringLiteral("no picture in the file")});
                break;
            case S::EndOfMedia:
                if (!m_candidate.isNull())
                    take();
                else
                    finish(VideoFrame{std::nullopt, QStringLiteral("no frame in the video")});
                break;
            default:
                break;
            }
        };
        m_player->setListener(std::move(listener));
        QTimer::singleShot(kTimeoutMs, this, [this] {
            if (!m_candidate.isNull())
                take();
            else
                finish(VideoFrame{std::nullopt, QStringLiteral("no frame decoded in time")});
        });
        m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        m_player->play();
    }

private:
    void look()
    {
        if (m_settled || !m_player->hasFrame())
            return;
        const QImage image = m_player->frameImage();
        if (image.isNull())
            return;
        m_candidate = image;
        ++m_looked;
        if (!showsNothing(image) || m_player->frameStartUs() >= kLookAheadUs || m_looked >= kMaxFramesLookedAt)
            take();
    }

    void take()
    {
        if (m_settled)
            return;
        m_settled = true;
        stopDecoding();
        const QImage image = m_candidate;
        m_candidate = QImage();
        const QString target = DecodingFrameExtractor::framePath(m_videoPath);
        auto* watcher = new QFutureWatcher<VideoFrame>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { deliver(watcher->result()); });
        watcher->setFuture(QtConcurrent::run(workpool::pool(), writeJpeg, image, target, m_handover));
    }

    // Failures can be reported while the source is still being set, inside
    // extract: the answer always leaves from the event loop.
    void finish(VideoFrame frame)
    {
        if (m_settled)
            return;
        m_settled = true;
        stopDecoding();
        QMetaObject::invokeMethod(this, [this, frame = std::move(frame)] { deliver(frame); }, Qt::QueuedConnection);
    }

    void deliver(const VideoFrame& frame)
    {
        {
            QMutexLocker lock(&m_handover->mutex);
            m_handover->written.clear();
        }
        if (!frame.ok())
            qDebug().noquote() << "No video frame:" << frame.failure;
        // done may close the context, and with it this grab.
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(frame);
    }

    void stopDecoding()
    {
        if (!m_player)
            return;
        m_player->setListener({});
        m_player->stop();
    }

    QString m_videoPath;
    VideoFrameExtractor::Done m_done;
    std::shared_ptr<Handover> m_handover;
    std::unique_ptr<media::Player> m_player;
    QImage m_candidate;
    int m_looked = 0;
    bool m_settled = false;
};

} // namespace video_frame_decoder

void DecodingFrameExtractor::extract(const QString& videoPath, QObject* context, Done done)
{
    // Without a context there is nobody to answer, as when it has gone.
    if (!context)
        return;
    auto* grab = new video_frame_decoder::FrameGrab(videoPath, context, std::move(done));
    grab->start();
}

QString DecodingFrameExtractor::framePath(const QString& videoPath)
{
    const QString suffix = QFileInfo(videoPath).suffix();
    const QString name = QUuid::createUuid().toString(QUuid::Id128)
        + QString::number(services().clock().now().toMSecsSinceEpoch())
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return QDir(QDir::tempPath()).filePath(name);
}
