#pragma once
// The player of a video file from the school's server, with the usual
// controls (play and pause, position, speed, volume, full screen). The file
// comes through the local cache; until it is ready the school's logo shows
// at 16:9 under a darkening with a spinner and "Wait Downloading...". It
// starts by itself, loops, and is released when its screen goes.

#include <QWidget>

class QComboBox;
class QLabel;
class QPainter;
class QRectF;
class QSlider;
class QStackedWidget;
class QToolButton;
class VideoSurface;

class BestVideoPlayer : public QWidget {
    Q_OBJECT
public:
    explicit BestVideoPlayer(const QString& url, QWidget* parent = nullptr);
    ~BestVideoPlayer() override;

    VideoSurface* surface() const { return m_surface; }
    bool isShowingPlayer() const;
    QString loadingText() const;

    // The speeds offered, in order.
    static QList<qreal> playbackRates();

private:
    // Position, range and time text; follows the playback position.
    void updateControls();
    // Play or pause icon; follows the playback state only.
    void updatePlayButton();
    void toggleFullScreen();

    QStackedWidget* m_stack;
    QWidget* m_loading;
    QLabel* m_loadingText;
    VideoSurface* m_surface;
    QToolButton* m_playButton;
    QSlider* m_position;
    QLabel* m_time;
    QComboBox* m_speed;
    QSlider* m_volume;
    QToolButton* m_fullScreen;
    bool m_scrubbing = false;
};

// The school's logo asset ("assets/images/icon.png" when it is missing).
QString schoolLogoAsset();
// Draws the school's logo as large as fits into box, centred, from a copy
// decoded at that size (kept in the assets' bounded cache, never the whole
// picture).
void drawSchoolLogo(QPainter& painter, const QRectF& box, qreal devicePixelRatio);
