#include "Services/Video/VideoSurface.h"

#include "Services/Download/FileCache.h"

#include <QAudioOutput>
#include <QDebug>
#include <QKeyEvent>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QVBoxLayout>
#include <QVideoSink>

VideoFrameView::VideoFrameView(QWidget* parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
{
    setObjectName(QStringLiteral("videoWidget"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoFrameView::takeFrame);
}

VideoFrameView::~VideoFrameView()
{
    // The sink goes with the widget's children, after this object is no
    // longer a view: it may report one last (empty) frame on its way out.
    m_sink->disconnect(this);
}

void VideoFrameView::setAspectRatioMode(Qt::AspectRatioMode mode)
{
    if (m_aspect == mode)
        return;
    m_aspect = mode;
    update();
}

void VideoFrameView::takeFrame(const QVideoFrame& frame)
{
    // Only the handle is kept; the picture is converted when it is painted,
    // so frames that arrive while the widget is hidden cost nothing.
    m_frame = frame;
    m_image = QImage();
    update();
}

QImage VideoFrameView::currentImage() const
{
    if (m_image.isNull() && m_frame.isValid())
        m_image = m_frame.toImage();
    return m_image;
}

QRect VideoFrameView::pictureRect() const
{
    const QSize frameSize = m_frame.isValid() ? m_frame.size() : QSize();
    if (frameSize.isEmpty())
        return {};
    if (m_aspect == Qt::IgnoreAspectRatio)
        return rect();
    const QSize fitted = frameSize.scaled(size(), m_aspect);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage picture = currentImage();
    if (picture.isNull())
        return;
    // Scaled while drawn: no scaled copy of the frame is made.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(pictureRect(), picture);
}

void VideoFrameView::setFullScreen(bool fullScreen)
{
    if (fullScreen == m_fullScreen)
        return;
    m_fullScreen = fullScreen;
    if (fullScreen) {
        m_pageFlags = windowFlags();
        setWindowFlags((m_pageFlags & ~Qt::WindowType_Mask) | Qt::Window);
        setFocusPolicy(Qt::StrongFocus);
        showFullScreen();
        setFocus();
    } else {
        setWindowFlags(m_pageFlags);
        setFocusPolicy(Qt::NoFocus);
        show();
    }
}

void VideoFrameView::keyPressEvent(QKeyEvent* event)
{
    if (m_fullScreen && event->key() == Qt::Key_Escape) {
        setFullScreen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

VideoSurface::VideoSurface(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoSurface"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_video = new VideoFrameView(this);
    column->addWidget(m_video);

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video->videoSink());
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
    m_player->setVideoOutput(nullptr);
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
