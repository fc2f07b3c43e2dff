#pragma once
// A server video played from the local file cache: fetched once, then
// played from disk, starting by itself as soon as it is ready and looping.
// The picture keeps the video's own aspect ratio. Leaving the screen while
// the file still downloads stops the download; nothing plays afterwards.
// The player comes from the media plug-in, loaded with the first video; it
// is released with the surface.

#include "Services/Video/MediaBackend.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

// The video picture painted by the widget itself from the frames of a
// player. It stays an ordinary widget of the page, with no native window of
// its own, so the page's overlays (buttons, titles, messages) draw above it
// on every platform.
class VideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    ~VideoFrameView() override;

    // Shows the frames of player (null: black); the caller keeps it alive
    // while it is set and tells frameChanged() of each new frame.
    void setPlayer(media::Player* player);
    void frameChanged();
    // The size of the frame on screen (empty before the first one).
    QSize frameSize() const;
    Qt::AspectRatioMode aspectRatioMode() const { return m_aspect; }
    void setAspectRatioMode(Qt::AspectRatioMode mode);
    // Where the picture lands inside the widget (empty before the first frame).
    QRect pictureRect() const;
    // The frame on screen, converted once when first painted.
    QImage currentImage() const;
    // The picture alone fills the screen; Escape or a second call brings it
    // back into its page.
    void setFullScreen(bool fullScreen);
    bool isFullScreen() const { return m_fullScreen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    media::Player* m_player = nullptr;
    mutable QImage m_image;  // the player's frame converted, made lazily by the painter
    Qt::AspectRatioMode m_aspect = Qt::KeepAspectRatio;
    bool m_fullScreen = false;
    Qt::WindowFlags m_pageFlags;
};

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };

    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    // Fetches url through the file cache and plays it once it is there.
    void load(const QString& url);
    // Plays a file that is already on disk.
    void playFile(const QString& path);

    State state() const { return m_state; }
    VideoFrameView* videoWidget() const { return m_video; }
    // Why the video cannot be played (empty while nothing went wrong).
    QString errorString() const { return m_error; }

    void play();
    void pause();
    void togglePlay();
    // Moves to position (milliseconds) at the user's request.
    void seek(qint64 position);
    bool isPlaying() const;
    // Milliseconds; 0 while unknown.
    qint64 position() const;
    qint64 duration() const;
    bool isLooping() const;
    void setPlaybackRate(qreal rate);
    qreal playbackRate() const;
    // 0 to 1.
    void setVolume(float volume);
    float volume() const;
    // How often the video started again from the beginning by itself.
    int loopCount() const { return m_loops; }
    // The video's size in pixels once known (its own aspect ratio).
    QSize videoSize() const;

signals:
    void stateChanged(VideoSurface::State state);
    void looped(int count);
    // Playing, paused or stopped: isPlaying() may have changed.
    void playbackStateChanged();
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
    void errorOccurred(const QString& text);

private:
    void setState(State state);
    void fail(const QString& text);
    void onPosition(qint64 position);

    std::unique_ptr<media::Player> m_player;  // null without the media plug-in
    VideoFrameView* m_video;
    QString m_error;
    State m_state = State::Loading;
    QString m_url;
    qint64 m_lastPosition = 0;
    int m_loops = 0;
};
