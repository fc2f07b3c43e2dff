#include "Services/Video/VideoSurface.h"

#include "Services/Download/FileCache.h"

#include <QAudioOutput>
#include <QDebug>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QVBoxLayout>
#include <QVideoWidget>

VideoSurface::VideoSurface(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoSurface"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_video = new QVideoWidget(this);
    m_video->setObjectName(QStringLiteral("videoWidget"));
    m_video->setAspectRatioMode(Qt::KeepAspectRatio);
    column->addWidget(m_video);

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    m_player->setLoops(QMediaPlayer::Infinite);

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) && m_state != State::Ready)
            setState(State::Ready);
        else if (status == QMediaPlayer::InvalidMedia)
            setState(State::Failed);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error == QMediaPlayer::NoError)
            return;
        qWarning().noquote() << "Video cannot be played:" << text;
        setState(State::Failed);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // A jump back to the start without a seek is the loop coming round.
        const qint64 duration = m_player->duration();
        if (duration > 0 && m_lastPosition > duration / 2 && position < duration / 4 && isPlaying()) {
            ++m_loops;
            emit looped(m_loops);
        }
        m_lastPosition = position;
    });
}

VideoSurface::~VideoSurface()
{
    // Stopping reports a status change; nobody may hear it from a page that
    // is going away (the player's listeners include the page around us, whose
    // destructor has already run).
    blockSignals(true);
    m_player->disconnect();
    m_player->stop();
}

void VideoSurface::load(const QString& url)
{
    m_url = url;
    setState(State::Loading);
    fileCache().getFile(url, this, [this, url](const QString& path, const QString& error) {
        if (url != m_url)
            return;
        if (path.isEmpty()) {
            qWarning().noquote() << "Video not fetched:" << error;
            setState(State::Failed);
            return;
        }
        playFile(path);
    });
}

void VideoSurface::playFile(const QString& path)
{
    m_lastPosition = 0;
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void VideoSurface::play()
{
    m_player->play();
}

void VideoSurface::pause()
{
    m_player->pause();
}

void VideoSurface::togglePlay()
{
    if (isPlaying())
        pause();
    else
        play();
}

void VideoSurface::seek(qint64 position)
{
    m_lastPosition = position;
    m_player->setPosition(position);
}

bool VideoSurface::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

QSize VideoSurface::videoSize() const
{
    return m_player->metaData().value(QMediaMetaData::Resolution).toSize();
}

void VideoSurface::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
