#pragma once
// A server video played from the local file cache: fetched once, then
// played from disk, starting by itself as soon as it is ready and looping.
// The picture keeps the video's own aspect ratio. Leaving the screen while
// the file still downloads stops the download; nothing plays afterwards.

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

// The video picture painted by the widget itself from the frames of a video
// sink. It stays an ordinary widget of the page, with no native window of
// its own, so the page's overlays (buttons, titles, messages) draw above it
// on every platform.
class VideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    ~VideoFrameView() override;

    QVideoSink* videoSink() const { return m_sink; }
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
    void takeFrame(const QVideoFrame& frame);

    QVideoSink* m_sink;
    QVideoFrame m_frame;
    mutable QImage m_image;  // m_frame converted, made lazily by the painter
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
    QMediaPlayer* player() const { return m_player; }
    VideoFrameView* videoWidget() const { return m_video; }
    QAudioOutput* audioOutput() const { return m_audio; }

    void play();
    void pause();
    void togglePlay();
    // Moves to position (milliseconds) at the user's request.
    void seek(qint64 position);
    bool isPlaying() const;
    // How often the video started again from the beginning by itself.
    int loopCount() const { return m_loops; }
    // The video's size in pixels once known (its own aspect ratio).
    QSize videoSize() const;

signals:
    void stateChanged(VideoSurface::State state);
    void looped(int count);

private:
    void setState(State state);

    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    VideoFrameView* m_video;
    State m_state = State::Loading;
    QString m_url;
    qint64 m_lastPosition = 0;
    int m_loops = 0;
};
