// The media plug-in: players and cameras through Qt Multimedia, handed to the
// application behind the plain interfaces of MediaBackend.h.

#include "Services/Video/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCamera>
#include <QCameraDevice>
#include <QDebug>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>
#include <memory>
#include <utility>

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

int& loadingLeft();

// A player or camera (count 1) or a pipeline put aside (count 0) has gone.
// Once nothing is left the application releases the memory the back end held
// (it may also be about to let go of this code, so no timer or queued call of
// ours may outlive this).
void released(int count)
{
    liveCount() -= count;
    if (liveCount() > 0 || loadingLeft() > 0)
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

// One source's pipeline: the player, its picture sink and, when this machine
// has a sound output, its sound. Made anew for each source.
//
// Qt's GStreamer player connects its outputs on the decoder's thread when
// the streams are found, holding the stream's lock while it waits for the
// output's state lock; a flushing seek from the window's thread holds that
// state lock while it waits for the stream's lock. The two met in a loaded
// machine and the window stayed frozen for good. So, until the streams are
// connected (the source is loaded or failed), nothing that seeks is asked of
// the player: stop, positions and speeds wait for the load, and a pipeline
// left while it loads is paused and put aside until it has loaded.
class Pipeline final : public QObject {
public:
    explicit Pipeline(bool withSound)
        : player(new QMediaPlayer(this))
        , sink(new QVideoSink(this))
    {
        // Without an output device the sound would go to a sink that tries
        // every sound system in turn while the streams are connected, and
        // nothing would be heard.
        if (withSound && !QMediaDevices::defaultAudioOutput().isNull()) {
            audio = new QAudioOutput(this);
            player->setAudioOutput(audio);
        }
        player->setVideoSink(sink);
    }

    ~Pipeline() override
    {
        // The pipeline goes first, then the outputs it fed and the file it read.
        delete player;
    }

    // Stops and lets go of the source while the player is whole: Qt's player
    // hears from its decoder as the decoder goes, and would otherwise hear
    // it while it is being deleted.
    void unload() { player->setSource(QUrl()); }

    // A local file is read through the player's own source, whose data is
    // handed over on this thread's event loop: no stream can be found (and
    // no output connected) while setting the source seeks to its start.
    void load(const QUrl& url)
    {
        if (url.isLocalFile()) {
            file = std::make_unique<QFile>(url.toLocalFile());
            if (file->open(QIODevice::ReadOnly)) {
                player->setSourceDevice(file.get(), url);
                return;
            }
            file.reset();
        }
        // The player reports what cannot be opened.
        player->setSource(url);
    }

    bool isPlaying() const { return player->playbackState() == QMediaPlayer::PlayingState; }

    QMediaPlayer* player;
    QVideoSink* sink;
    QAudioOutput* audio = nullptr;
    std::unique_ptr<QFile> file;
};

int& loadingLeft()
{
    static int count = 0;
    return count;
}

// The source is loaded or failed: its streams are connected, so the player
// may seek and go.
bool pastLoading(QMediaPlayer::MediaStatus status)
{
    return status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
}

// A pipeline left while it loads: paused, kept until it has loaded (or for
// kLeftLoadingMs at most), then unloaded and deleted.
constexpr int kLeftLoadingMs = 30000;

void putAside(std::unique_ptr<Pipeline> pipeline)
{
    Pipeline* left = pipeline.release();
    left->setParent(nullptr);
    ++loadingLeft();
    if (left->isPlaying())
        left->player->pause();
    auto ended = std::make_shared<bool>(false);
    const auto end = [left, ended] {
        if (std::exchange(*ended, true))
            return;
        left->player->disconnect(left);
        QTimer::singleShot(0, left, [left] {
            left->unload();
            delete left;
            --loadingLeft();
            released(0);
        });
    };
    QObject::connect(left->player, &QMediaPlayer::mediaStatusChanged, left, [end](QMediaPlayer::MediaStatus status) {
        if (pastLoading(status))
            end();
    });
    QTimer::singleShot(kLeftLoadingMs, left->player, end);
}

class QtPlayer final : public QObject, public media::Player {
public:
    explicit QtPlayer(bool withSound)
        : m_withSound(withSound)
    {
        ++liveCount();
    }

    ~QtPlayer() override
    {
        // Stopping reports a status change nobody may hear any more.
        m_listener = {};
        leave();
        released(1);
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void setSource(const QUrl& url) override
    {
        leave();
        m_frame = QVideoFrame();
        m_pipeline = std::make_unique<Pipeline>(m_withSound);
        m_loading = true;
        m_pendingPosition = -1;
        m_pendingStop = false;
        m_pendingPause = false;
        QMediaPlayer* player = m_pipeline->player;
        player->setLoops(m_looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
        if (m_pipeline->audio)
            m_pipeline->audio->setVolume(m_volume);
        // The sink may report from the decoder's thread: the frame is taken
        // on this object's (the window's) thread.
        connect(m_pipeline->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_frame = frame;
            tell(m_listener.frameChanged);
        });
        connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (m_loading && pastLoading(status))
                loaded();
            tell(m_listener.statusChanged, statusOf(status));
        });
        connect(player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { tell(m_listener.playbackChanged, playbackOf(state)); });
        connect(player, &QMediaPlayer::positionChanged, this,
                [this](qint64 position) { tell(m_listener.positionChanged, position); });
        connect(player, &QMediaPlayer::durationChanged, this,
                [this](qint64 duration) { tell(m_listener.durationChanged, duration); });
        connect(player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError)
                tell(m_listener.failed, text);
        });
        m_pipeline->load(url);
    }
    void play() override
    {
        if (!m_pipeline)
            return;
        m_pendingStop = false;
        m_pendingPause = false;
        m_pipeline->player->play();
    }
    void pause() override
    {
        if (!m_pipeline)
            return;
        // Pausing a player that never played seeks to its start.
        if (m_loading && !m_pipeline->isPlaying()) {
            m_pendingPause = true;
            return;
        }
        m_pipeline->player->pause();
    }
    void stop() override
    {
        if (!m_pipeline)
            return;
        if (m_loading) {
            if (m_pipeline->isPlaying())
                m_pipeline->player->pause();
            m_pendingStop = true;
            return;
        }
        m_pipeline->player->stop();
    }
    void setPosition(qint64 ms) override
    {
        if (m_loading)
            m_pendingPosition = ms;
        else if (m_pipeline)
            m_pipeline->player->setPosition(ms);
    }
    qint64 position() const override { return m_pipeline ? m_pipeline->player->position() : 0; }
    qint64 duration() const override { return m_pipeline ? m_pipeline->player->duration() : 0; }
    Playback playback() const override
    {
        return m_pipeline ? playbackOf(m_pipeline->player->playbackState()) : Playback::Stopped;
    }
    Status status() const override { return m_pipeline ? statusOf(m_pipeline->player->mediaStatus()) : Status::NoMedia; }
    bool hasVideo() const override { return m_pipeline && m_pipeline->player->hasVideo(); }
    QSize resolution() const override
    {
        return m_pipeline ? m_pipeline->player->metaData().value(QMediaMetaData::Resolution).toSize() : QSize();
    }
    void setLooping(bool looping) override
    {
        m_looping = looping;
        if (m_pipeline)
            m_pipeline->player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    }
    bool isLooping() const override { return m_looping; }
    void setPlaybackRate(qreal rate) override
    {
        m_rate = rate;
        if (m_pipeline && !m_loading)
            m_pipeline->player->setPlaybackRate(rate);
    }
    qreal playbackRate() const override { return m_rate; }
    void setVolume(float volume) override
    {
        m_volume = volume;
        if (m_pipeline && m_pipeline->audio)
            m_pipeline->audio->setVolume(volume);
    }
    float volume() const override { return m_volume; }

    bool hasFrame() const override { return m_frame.isValid(); }
    QSize frameSize() const override { return m_frame.isValid() ? m_frame.size() : QSize(); }
    qint64 frameStartUs() const override { return m_frame.startTime(); }
    QImage frameImage() const override { return m_frame.isValid() ? frameToImage(m_frame) : QImage(); }

private:
    // The streams are connected: what was asked meanwhile is done now.
    void loaded()
    {
        m_loading = false;
        QMediaPlayer* player = m_pipeline->player;
        if (m_pendingStop) {
            player->stop();
            return;
        }
        if (m_pendingPause)
            player->pause();
        if (m_pendingPosition >= 0)
            player->setPosition(m_pendingPosition);
        if (m_rate != 1.0)
            player->setPlaybackRate(m_rate);
    }

    // The current source's pipeline goes: at once once loaded, or put aside
    // until it has loaded.
    void leave()
    {
        if (!m_pipeline)
            return;
        m_pipeline->player->disconnect(this);
        m_pipeline->sink->disconnect(this);
        m_frame = QVideoFrame();
        if (m_loading) {
            putAside(std::move(m_pipeline));
            return;
        }
        m_pipeline->unload();
        m_pipeline.reset();
    }

    const bool m_withSound;
    std::unique_ptr<Pipeline> m_pipeline;
    QVideoFrame m_frame;
    Listener m_listener;
    bool m_loading = false;
    bool m_pendingStop = false;
    bool m_pendingPause = false;
    qint64 m_pendingPosition = -1;
    bool m_looping = false;
    qreal m_rate = 1.0;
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
        released(1);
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
