#pragma once
// What the media plug-in (videomedia.so beside the application library)
// provides: video players with their sound and pictures, and the cameras.
// The plug-in holds everything that needs Qt Multimedia, so its libraries
// and the decoders it brings are loaded only when a video or the camera is
// first used. Only plain types cross: the plug-in calls back through the
// listeners on the window's thread.

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace media {

// One media player: the decoded pictures are kept for the caller to draw,
// the sound goes to the default output unless the player is silent.
class Player {
public:
    enum class Status { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, Invalid };
    enum class Playback { Stopped, Playing, Paused };

    struct Listener {
        std::function<void(Status)> statusChanged;
        std::function<void(Playback)> playbackChanged;
        std::function<void(qint64 ms)> positionChanged;
        std::function<void(qint64 ms)> durationChanged;
        std::function<void(const QString& text)> failed;
        // A new picture is there (the frame functions below describe it).
        std::function<void()> frameChanged;
    };

    virtual ~Player() = default;
    // Replaces the listener; an empty one hears nothing. Safe to call from
    // inside a callback.
    virtual void setListener(Listener listener) = 0;

    virtual void setSource(const QUrl& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual Playback playback() const = 0;
    virtual Status status() const = 0;
    virtual bool hasVideo() const = 0;
    // The video's size as the file states it (empty when unknown).
    virtual QSize resolution() const = 0;
    // Starts again from the beginning at the end, without end.
    virtual void setLooping(bool looping) = 0;
    virtual bool isLooping() const = 0;
    virtual void setPlaybackRate(qreal rate) = 0;
    virtual qreal playbackRate() const = 0;
    // 0 to 1; a silent player keeps it without effect.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;

    // The latest picture: whether there is one, its size, when it starts in
    // the video (microseconds), and the picture itself (converted on each
    // call: callers keep what they need).
    virtual bool hasFrame() const = 0;
    virtual QSize frameSize() const = 0;
    virtual qint64 frameStartUs() const = 0;
    virtual QImage frameImage() const = 0;
};

// One of this machine's cameras at a time.
class Camera {
public:
    virtual ~Camera() = default;
    // Receives every picture; an empty function hears nothing.
    virtual void setFrameListener(std::function<void(const QImage& frame)> listener) = 0;
    // The back camera when back is true, the front one otherwise (or the
    // default camera when that side has none).
    virtual void start(bool back) = 0;
    virtual void stop() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Player> createPlayer(bool withSound) = 0;
    virtual bool hasCamera() const = 0;
    virtual std::unique_ptr<Camera> createCamera() = 0;
    // The players and cameras that exist now.
    virtual int liveObjects() const = 0;
    // Called on the window's thread each time the last player or camera has
    // gone (an empty function hears nothing). The plug-in keeps no timer or
    // object of its own while idle, so the caller may release what it holds.
    virtual void setIdleListener(std::function<void()> listener) = 0;
};

} // namespace media

#define VELMORA_MEDIA_BACKEND_IID "org.velmora.MediaBackend/1.1"
Q_DECLARE_INTERFACE(media::Backend, VELMORA_MEDIA_BACKEND_IID)
