// The media plug-in: players and cameras through Qt Multimedia, handed to the
// application behind the plain interfaces of MediaBackend.h.

#include "Services/Video/MediaBackend.h"

#include <QAudioOutput>
#include <QCamera>
#include <QCameraDevice>
#include <QDebug>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>

namespace {

int& liveCount()
{
    static int count = 0;
    return count;
}

std::function<void()>& idleListener()
{
    static std::function<void()> listener;
    return listener;
}

// The last player or camera has gone: the application releases the memory
// the back end held (it may also be about to let go of this code, so no
// timer or queued call of ours may outlive this).
void released()
{
    if (--liveCount() > 0)
        return;
    if (const std::function<void()> listener = idleListener())
        listener();
}

media::Player::Status statusOf(QMediaPlayer::MediaStatus status)
{
    using S = media::Player::Status;
    switch (status) {
    case QMediaPlayer::NoMedia: return S::NoMedia;
    case QMediaPlayer::LoadingMedia: return S::Loading;
    case QMediaPlayer::LoadedMedia: return S::Loaded;
    case QMediaPlayer::StalledMedia: return S::Stalled;
    case QMediaPlayer::BufferingMedia: return S::Buffering;
    case QMediaPlayer::BufferedMedia: return S::Buffered;
    case QMediaPlayer::EndOfMedia: return S::EndOfMedia;
    case QMediaPlayer::InvalidMedia: return S::Invalid;
    }
    return S::NoMedia;
}

media::Player::Playback playbackOf(QMediaPlayer::PlaybackState state)
{
    using P = media::Player::Playback;
    switch (state) {
    case QMediaPlayer::PlayingState: return P::Playing;
    case QMediaPlayer::PausedState: return P::Paused;
    case QMediaPlayer::StoppedState: return P::Stopped;
    }
    return P::Stopped;
}

// A frame as an image, converted on the processor. QVideoFrame::toImage()
// converts through the graphics stack, which makes an OpenGL context (on a
// machine without a graphics card, a software renderer of some 70 MB) that
// stays for the rest of the process. The common formats of decoded video
// are converted here; any other goes through toImage().
QImage frameToImage(const QVideoFrame& source)
{
    QVideoFrame frame = source;
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    const bool planar = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12
        || format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    if ((rgb == QImage::Format_Invalid && !planar) || !frame.map(QVideoFrame::ReadOnly))
        return frame.toImage();
    const int width = frame.width();
    const int height = frame.height();
    QImage image;
    if (rgb != QImage::Format_Invalid) {
        image = QImage(frame.bits(0), width, height, frame.bytesPerLine(0), rgb).copy();
    } else {
        // Y'CbCr to RGB, in 16.16 fixed point: the BT.709 or BT.601 matrix
        // after the frame's colour space, studio or full range.
        const QVideoFrameFormat surface = frame.surfaceFormat();
        const bool bt709 = surface.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
        const bool full = surface.colorRange() == QVideoFrameFormat::ColorRange_Full;
        const int yScale = full ? 65536 : 76309;  // 255/219
        const int yOffset = full ? 0 : 16;
        const int cScale = full ? 65536 : 74606;  // 255/224
        const auto scaled = [cScale](qint64 factor) { return int(factor * cScale / 65536); };
        const int rV = scaled(bt709 ? 103206 : 91881);
        const int gU = scaled(bt709 ? 12277 : 22554);
        const int gV = scaled(bt709 ? 30679 : 46802);
        const int bU = scaled(bt709 ? 121609 : 116130);
        const bool interleaved = format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
        const bool vFirst = format == QVideoFrameFormat::Format_YV12 || format == QVideoFrameFormat::Format_NV21;
        image = QImage(width, height, QImage::Format_RGB32);
        const auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
        for (int y = 0; y < height; ++y) {
            const uchar* luma = frame.bits(0) + y * frame.bytesPerLine(0);
            const uchar* first = frame.bits(1) + (y / 2) * frame.bytesPerLine(1);
            const uchar* second = interleaved ? first + 1 : frame.bits(2) + (y / 2) * frame.bytesPerLine(2);
            const int step = interleaved ? 2 : 1;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int a = first[(x / 2) * step] - 128;
                const int b = second[(x / 2) * step] - 128;
                const int u = vFirst ? b : a;
                const int v = vFirst ? a : b;
                const int l = (luma[x] - yOffset) * yScale;
                out[x] = qRgb(clamp((l + rV * v + 32768) >> 16), clamp((l - gU * u - gV * v + 32768) >> 16),
                              clamp((l + bU * u + 32768) >> 16));
            }
        }
    }
    frame.unmap();
    return image;
}

// Calls a copy of the listener's function: the call may replace the listener
// or end the player.
template <typename Function, typename... Args>
void tell(const Function& function, Args&&... args)
{
    if (!function)
        return;
    const Function copy = function;
    copy(std::forward<Args>(args)...);
}

class QtPlayer final : public QObject, public media::Player {
public:
    explicit QtPlayer(bool withSound)
        : m_player(new QMediaPlayer(this))
        , m_sink(new QVideoSink(this))
    {
        ++liveCount();
        if (withSound) {
            m_audio = new QAudioOutput(this);
            m_player->setAudioOutput(m_audio);
        }
        m_player->setVideoSink(m_sink);
        // The sink may report from the decoder's thread: the frame is taken
        // on this object's (the window's) thread.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_frame = frame;
            tell(m_listener.frameChanged);
        });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) { tell(m_listener.statusChanged, statusOf(status)); });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { tell(m_listener.playbackChanged, playbackOf(state)); });
        connect(m_player, &QMediaPlayer::positionChanged, this,
                [this](qint64 position) { tell(m_listener.positionChanged, position); });
        connect(m_player, &QMediaPlayer::durationChanged, this,
                [this](qint64 duration) { tell(m_listener.durationChanged, duration); });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError)
                tell(m_listener.failed, text);
        });
    }

    ~QtPlayer() override
    {
        // Stopping reports a status change nobody may hear any more.
        m_listener = {};
        m_player->disconnect(this);
        m_sink->disconnect(this);
        m_player->stop();
        m_player->setVideoOutput(nullptr);
        // The pipeline goes first, then the outputs it fed.
        delete m_player;
        released();
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void setSource(const QUrl& url) override
    {
        m_frame = QVideoFrame();
        m_player->setSource(url);
    }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 ms) override { m_player->setPosition(ms); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    Playback playback() const override { return playbackOf(m_player->playbackState()); }
    Status status() const override { return statusOf(m_player->mediaStatus()); }
    bool hasVideo() const override { return m_player->hasVideo(); }
    QSize resolution() const override { return m_player->metaData().value(QMediaMetaData::Resolution).toSize(); }
    void setLooping(bool looping) override { m_player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once); }
    bool isLooping() const override { return m_player->loops() == QMediaPlayer::Infinite; }
    void setPlaybackRate(qreal rate) override { m_player->setPlaybackRate(rate); }
    qreal playbackRate() const override { return m_player->playbackRate(); }
    void setVolume(float volume) override
    {
        m_volume = volume;
        if (m_audio)
            m_audio->setVolume(volume);
    }
    float volume() const override { return m_audio ? m_audio->volume() : m_volume; }

    bool hasFrame() const override { return m_frame.isValid(); }
    QSize frameSize() const override { return m_frame.isValid() ? m_frame.size() : QSize(); }
    qint64 frameStartUs() const override { return m_frame.startTime(); }
    QImage frameImage() const override { return m_frame.isValid() ? frameToImage(m_frame) : QImage(); }

private:
    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QAudioOutput* m_audio = nullptr;
    QVideoFrame m_frame;
    Listener m_listener;
    float m_volume = 1.0f;
};

// The chosen camera's pictures arrive in a video sink and leave as images.
class QtCamera final : public QObject, public media::Camera {
public:
    QtCamera()
    {
        ++liveCount();
        m_session.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (frame.isValid())
                tell(m_listener, frameToImage(frame));
        });
    }

    ~QtCamera() override
    {
        m_listener = {};
        m_sink.disconnect(this);
        stop();
        released();
    }

    void setFrameListener(std::function<void(const QImage&)> listener) override { m_listener = std::move(listener); }

    void start(bool back) override
    {
        stop();
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (inputs.isEmpty())
            return;
        const QCameraDevice::Position wanted = back ? QCameraDevice::BackFace : QCameraDevice::FrontFace;
        QCameraDevice chosen = QMediaDevices::defaultVideoInput();
        for (const QCameraDevice& device : inputs) {
            if (device.position() == wanted) {
                chosen = device;
                break;
            }
        }
        m_camera = std::make_unique<QCamera>(chosen);
        connect(m_camera.get(), &QCamera::errorOccurred, this, [](QCamera::Error error, const QString& text) {
            qWarning() << "camera error" << int(error) << text;
        });
        m_session.setCamera(m_camera.get());
        m_camera->start();
    }

    void stop() override
    {
        if (!m_camera)
            return;
        m_camera->stop();
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

private:
    std::function<void(const QImage&)> m_listener;
    std::unique_ptr<QCamera> m_camera;
    QVideoSink m_sink;
    QMediaCaptureSession m_session;
};

} // namespace

class MediaBackendPlugin : public QObject, public media::Backend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VELMORA_MEDIA_BACKEND_IID FILE "videomedia.json")
    Q_INTERFACES(media::Backend)
public:
    std::unique_ptr<media::Player> createPlayer(bool withSound) override { return std::make_unique<QtPlayer>(withSound); }
    bool hasCamera() const override { return !QMediaDevices::videoInputs().isEmpty(); }
    std::unique_ptr<media::Camera> createCamera() override { return std::make_unique<QtCamera>(); }
    int liveObjects() const override { return liveCount(); }
    void setIdleListener(std::function<void()> listener) override { idleListener() = std::move(listener); }
};

#include "MediaBackendPlugin.moc"
