/*
 * Plays a video file through a player of the media plug-in and paints its frames in an ordinary
 * widget. VideoSurface owns the player and passes its callbacks on as signals and states;
 * VideoFrameView only borrows it to draw. load() gets the file from the cache, playFile() hands it
 * to the player, and the player's status then makes the state Ready or Failed. Without a back end
 * there is no player: queries give defaults and loading ends in Failed.
 */
#include "Services/Video/VideoSurface.h"

#include "Services/Download/FileCache.h"
#include "Services/Video/MediaPlugin.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

VideoFrameView::VideoFrameView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoWidget"));
    // Qt no longer clears the widget before painting, so paintEvent() must cover every pixel; its
    // black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

VideoFrameView::~VideoFrameView() = default;

void VideoFrameView::setAspectRatioMode(Qt::AspectRatioMode mode)
{
    if (m_aspect == mode)
        return;
    m_aspect = mode;
    update();
}

void VideoFrameView::setPlayer(media::Player* player)
{
    m_player = player;
    frameChanged();
}

void VideoFrameView::frameChanged()
{
    // Only the player's handle is kept; the picture is converted when it is
    // painted, so frames that arrive while the widget is hidden cost nothing.
    m_image = QImage();
    update();
}

QSize VideoFrameView::frameSize() const
{
    return m_player && m_player->hasFrame() ? m_player->frameSize() : QSize();
}

// Fills the cache that frameChanged() emptied, so each frame is converted at most once, whoever
// asks first.
QImage VideoFrameView::currentImage() const
{
    if (m_image.isNull() && m_player && m_player->hasFrame())
        m_image = m_player->frameImage();
    return m_image;
}

// Fits the frame to the widget and centres it. A 1920x1080 frame in a 400x400 widget becomes
// 400x225 at y = 87. With KeepAspectRatioByExpanding it becomes 711x400 at x = -155, and the
// painter's clip cuts the sides.
QRect VideoFrameView::pictureRect() const
{
    const QSize frame = frameSize();
    if (frame.isEmpty())
        return {};
    if (m_aspect == Qt::IgnoreAspectRatio)
        return rect();
    const QSize fitted = frame.scaled(size(), m_aspect);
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
        // Saved before they change: these flags are what make the view a child of its page again.
        m_pageFlags = windowFlags();
        // Only the window type is replaced; the other flags stay. setWindowFlags() hides the
        // widget, so both branches show it again.
        setWindowFlags((m_pageFlags & ~Qt::WindowType_Mask) | Qt::Window);
        // Without focus, Escape would not reach keyPressEvent(). Back in the page the view takes
        // none.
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

    // The first surface loads the media plug-in.
    media::Backend* backend = mediaplugin::backend();
    // The player stays null from here on, which is why the methods below check it before use.
    if (!backend)
        return;
    m_player = backend->createPlayer(true);
    m_player->setLooping(true);
    m_video->setPlayer(m_player.get());

    // The callbacks capture this, so the destructor has to clear the listener before the surface
    // goes.
    media::Player::Listener listener;
    listener.statusChanged = [this](media::Player::Status status) {
        using S = media::Player::Status;
        if ((status == S::Loaded || status == S::Buffered) && m_state != State::Ready)
            setState(State::Ready);
        else if (status == S::Invalid)
            setState(State::Failed);
    };
    listener.failed = [this](const QString& text) { fail(text); };
    listener.positionChanged = [this](qint64 position) { onPosition(position); };
    listener.durationChanged = [this](qint64 duration) { emit durationChanged(duration); };
    listener.playbackChanged = [this](media::Player::Playback) { emit playbackStateChanged(); };
    listener.frameChanged = [this] { m_video->frameChanged(); };
    m_player->setListener(std::move(listener));
}

VideoSurface::~VideoSurface()
{
    // Stopping reports a status change; nobody may hear it from a page that
    // is going away (the player's listeners include the page around us, whose
    // destructor has already run).
    blockSignals(true);
    // The view is a child widget, deleted only after this destructor has run, so it must let go of
    // the player before the player is released.
    m_video->setPlayer(nullptr);
    if (m_player) {
        m_player->setListener({});
        m_player->stop();
        m_player.reset();
    }
}

// In a 10000 ms video, going from 9800 to 40 while playing counts as a loop; going from 6000 to
// 3000 does not, as 3000 is not below 2500. seek() and playFile() set m_lastPosition beforehand,
// so a jump they cause is not taken for a loop.
void VideoSurface::onPosition(qint64 position)
{
    // A jump back to the start without a seek is the loop coming round.
    const qint64 length = duration();
    if (length > 0 && m_lastPosition > length / 2 && position < length / 4 && isPlaying()) {
        ++m_loops;
        emit looped(m_loops);
    }
    m_lastPosition = position;
    emit positionChanged(position);
}

// The text is stored before the signals go out, so a slot can already read errorString().
// errorOccurred comes before the state change.
void VideoSurface::fail(const QString& text)
{
    qWarning().noquote() << "Video cannot be played:" << text;
    m_error = text;
    emit errorOccurred(text);
    setState(State::Failed);
}

void VideoSurface::load(const QString& url)
{
    m_url = url;
    m_error.clear();
    if (!m_player) {
        // Nothing could play it: no download either.
        fail(QStringLiteral("the media back end is not available"));
        return;
    }
    setState(State::Loading);
    fileCache().getFile(url, this, [this, url](const QString& path, const QString& error) {
        // A newer load() has replaced m_url by then, so a late answer for the earlier address must
        // not play over it.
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
    if (!m_player) {
        fail(QStringLiteral("the media back end is not available"));
        return;
    }
    m_lastPosition = 0;
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void VideoSurface::play()
{
    if (m_player)
        m_player->play();
}

void VideoSurface::pause()
{
    if (m_player)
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
    if (m_player)
        m_player->setPosition(position);
}

bool VideoSurface::isPlaying() const
{
    return m_player && m_player->playback() == media::Player::Playback::Playing;
}

qint64 VideoSurface::position() const
{
    return m_player ? m_player->position() : 0;
}

qint64 VideoSurface::duration() const
{
    return m_player ? m_player->duration() : 0;
}

bool VideoSurface::isLooping() const
{
    return m_player && m_player->isLooping();
}

void VideoSurface::setPlaybackRate(qreal rate)
{
    if (m_player)
        m_player->setPlaybackRate(rate);
}

qreal VideoSurface::playbackRate() const
{
    return m_player ? m_player->playbackRate() : 1.0;
}

void VideoSurface::setVolume(float volume)
{
    if (m_player)
        m_player->setVolume(volume);
}

float VideoSurface::volume() const
{
    return m_player ? m_player->volume() : 1.0f;
}

QSize VideoSurface::videoSize() const
{
    return m_player ? m_player->resolution() : QSize();
}

// Silent when nothing changes. The member is set before the signal, so a slot that reads state()
// sees the new value.
void VideoSurface::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
