#pragma once
// A server video played from the local file cache: fetched once, then
// played from disk, starting by itself as soon as it is ready and looping.
// The picture keeps the video's own aspect ratio. Leaving the screen while
// the file still downloads stops the download; nothing plays afterwards.

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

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
    QVideoWidget* videoWidget() const { return m_video; }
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
    QVideoWidget* m_video;
    State m_state = State::Loading;
    QString m_url;
    qint64 m_lastPosition = 0;
    int m_loops = 0;
};
