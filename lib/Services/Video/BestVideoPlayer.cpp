/*
 * Shows a video with its controls, or a loading picture until it can be played. The constructor
 * stacks two pages, loading at index 0 and player at index 1, and the surface's state decides
 * which one is visible. The VideoSurface does the playing: the buttons and sliders call it, and
 * its signals come back to updateControls and updatePlayButton. While the user holds the position
 * slider, m_scrubbing keeps playback from moving the knob. The constructor loads the address last,
 * once the connections stand.
 */
#include "Services/Video/BestVideoPlayer.h"

#include "Services/Video/VideoSurface.h"
#include "Services/Viewer/ViewerChrome.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ProgressRing.h"
#include "localization/Languages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

// An asset without a valid pixel size counts as missing, and the general icon takes its place.
QString schoolLogoAsset()
{
    const QString school = QStringLiteral("assets/images/velmora.png");
    return assets::pixelSize(school).isValid() ? school : QStringLiteral("assets/images/icon.png");
}

void drawSchoolLogo(QPainter& painter, const QRectF& box, qreal devicePixelRatio)
{
    const QString asset = schoolLogoAsset();
    const QSize natural = assets::pixelSize(asset);
    if (!natural.isValid() || box.isEmpty())
        return;
    // The whole logo stays visible: a 400x200 picture in a 160x90 box becomes 160x80, and centring
    // leaves 5 above and below.
    const QSizeF fitted = QSizeF(natural).scaled(box.size(), Qt::KeepAspectRatio);
    const QPixmap logo = assets::pixmap(asset, fitted, devicePixelRatio);
    if (logo.isNull())
        return;
    QRectF target(QPointF(), fitted);
    target.moveCenter(box.center());
    // Drawn into the fitted box: a box larger than the picture scales it up.
    painter.drawPixmap(target, logo, QRectF(logo.rect()));
}

namespace {

// The loading look: the logo in a 16:9 box under a darkening that ends in
// black at 87 % at the bottom, where the spinner and the text stand.
class LoadingLook : public QWidget {
public:
    explicit LoadingLook(QWidget* parent) : QWidget(parent) {}

protected:
    // The order of painting matters: black for the bars, white for the box, the logo on it, and
    // the shade last so that it darkens both.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), Qt::black);
        // The box takes the full width unless that makes it too high. At 800x600 it is 800x450
        // with bars of 75 above and below; at 1000x450 it is 800x450 with 100 on either side.
        QSize box(width(), width() * 9 / 16);
        if (box.height() > height())
            box = QSize(height() * 16 / 9, height());
        const QRect area((width() - box.width()) / 2, (height() - box.height()) / 2, box.width(), box.height());
        painter.fillRect(area, Qt::white);
        drawSchoolLogo(painter, area, devicePixelRatioF());
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0.0, QColor(0, 0, 0, 0));
        shade.setColorAt(0.33, QColor(0, 0, 0, 31));
        shade.setColorAt(0.66, QColor(0, 0, 0, 115));
        // An alpha of 222 out of 255 is the 87 % at the bottom edge.
        shade.setColorAt(1.0, QColor(0, 0, 0, 222));
        painter.fillRect(area, shade);
    }
};

QString timeText(qint64 ms)
{
    const QTime time = QTime(0, 0).addMSecs(int(ms));
    // 65,000 ms give "1:05" and 3,725,000 ms give "1:02:05"; without the hour form the latter
    // would read "2:05".
    return ms >= 3600000 ? time.toString(QStringLiteral("h:mm:ss")) : time.toString(QStringLiteral("m:ss"));
}

} // namespace

BestVideoPlayer::BestVideoPlayer(const QString& url, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bestVideoPlayer"));
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    m_loading = new LoadingLook(m_stack);
    m_loading->setObjectName(QStringLiteral("videoLoading"));
    auto* loadingColumn = new QVBoxLayout(m_loading);
    // The stretch pushes the ring and the text down to where the shade is darkest, which keeps the
    // white text readable on the white box.
    loadingColumn->addStretch(1);
    auto* ring = new ProgressRing(36, m_loading);
    ring->setColor(QColor(0xff, 0x98, 0x00));
    loadingColumn->addWidget(ring, 0, Qt::AlignHCenter);
    loadingColumn->addSpacing(20);
    m_loadingText = new QLabel(texts.waitDownloading(), m_loading);
    m_loadingText->setObjectName(QStringLiteral("waitDownloadingLabel"));
    QFont medium = m_loadingText->font();
    medium.setWeight(QFont::Medium);
    m_loadingText->setFont(medium);
    m_loadingText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    loadingColumn->addWidget(m_loadingText, 0, Qt::AlignHCenter);
    loadingColumn->addSpacing(24);
    // Added first and so page 0; the state handler and isShowingPlayer() rely on this order.
    m_stack->addWidget(m_loading);

    auto* playerPage = new QWidget(m_stack);
    playerPage->setStyleSheet(QStringLiteral("background: black;"));
    auto* playerColumn = new QVBoxLayout(playerPage);
    playerColumn->setContentsMargins(0, 0, 0, 0);
    playerColumn->setSpacing(0);
    m_surface = new VideoSurface(playerPage);
    playerColumn->addWidget(m_surface, 1);

    auto* controls = new QWidget(playerPage);
    controls->setObjectName(QStringLiteral("videoControls"));
    // The seek and volume bars are light on the black controls too: a grey
    // groove, the played part and the knob in white.
    controls->setStyleSheet(QStringLiteral(
        "QLabel, QToolButton { color: white; }"
        "QSlider::groove:horizontal { height: 4px; background: #5F6368; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: white; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 14px; margin: -5px 0; border-radius: 7px; }"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(8, 4, 8, 4);
    m_playButton = viewers::iconButton(QStringLiteral("pause"), Qt::white, 24,
                                       texts.choose(QStringLiteral("Play / pause"), QStringLiteral("تشغيل / إيقاف")),
                                       QStringLiteral("playButton"), controls);
    connect(m_playButton, &QToolButton::clicked, m_surface, &VideoSurface::togglePlay);
    row->addWidget(m_playButton);
    m_position = new QSlider(Qt::Horizontal, controls);
    m_position->setObjectName(QStringLiteral("positionSlider"));
    // From press to release updateControls leaves the knob alone, so playback does not pull it out
    // of the user's hand.
    connect(m_position, &QSlider::sliderPressed, this, [this] { m_scrubbing = true; });
    // A drag causes a single seek, at the place where the knob is let go.
    connect(m_position, &QSlider::sliderReleased, this, [this] {
        m_scrubbing = false;
        m_surface->seek(m_position->value());
    });
    // Covers moves without a drag, such as clicks beside the knob and arrow keys. Dragging
    // triggers it too, hence the test. The slider's value is not updated yet when this signal
    // arrives, so the new place is read from sliderPosition().
    connect(m_position, &QSlider::actionTriggered, this, [this](int) {
        if (!m_scrubbing)
            m_surface->seek(m_position->sliderPosition());
    });
    row->addWidget(m_position, 1);
    m_time = new QLabel(QStringLiteral("0:00 / 0:00"), controls);
    m_time->setObjectName(QStringLiteral("timeLabel"));
    row->addWidget(m_time);
    m_speed = new QComboBox(controls);
    m_speed->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_speed->setObjectName(QStringLiteral("speedBox"));
    // Light on the black controls, whatever the theme (the page's black
    // background reaches the box and its list too).
    m_speed->setStyleSheet(QStringLiteral(
        "QComboBox#speedBox { color: white; background: #303134; border: 1px solid #9AA0A6; border-radius: 4px;"
        " padding: 2px 8px; }"
        "QComboBox#speedBox QAbstractItemView { color: white; background: #303134;"
        " selection-background-color: #5F6368; selection-color: white; }"));
    // The rate travels as the item's data, so the handler below need not read it back from the
    // label.
    for (qreal rate : playbackRates())
        m_speed->addItem(QString::number(rate) + QLatin1Char('x'), rate);
    // Selected before the signal is connected, so building the box does not set a rate on the
    // surface.
    m_speed->setCurrentIndex(int(playbackRates().indexOf(1.0)));
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this] {
        m_surface->setPlaybackRate(m_speed->currentData().toReal());
    });
    row->addWidget(m_speed);
    row->addWidget(viewers::iconButton(QStringLiteral("volume_up"), Qt::white, 20, QString(), QStringLiteral("volumeIcon"), controls));
    m_volume = new QSlider(Qt::Horizontal, controls);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    m_volume->setFixedWidth(80);
    // The slider's 0 to 100 become 0.0 to 1.0, so 80 sets 0.8.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { m_surface->setVolume(value / 100.0f); });
    row->addWidget(m_volume);
    m_fullScreen = viewers::iconButton(QStringLiteral("fullscreen"), Qt::white, 22,
                                       texts.choose(QStringLiteral("Full screen"), QStringLiteral("ملء الشاشة")),
                                       QStringLiteral("fullScreenButton"), controls);
    connect(m_fullScreen, &QToolButton::clicked, this, &BestVideoPlayer::toggleFullScreen);
    row->addWidget(m_fullScreen);
    playerColumn->addWidget(controls);
    m_stack->addWidget(playerPage);

    connect(m_surface, &VideoSurface::durationChanged, this, &BestVideoPlayer::updateControls);
    connect(m_surface, &VideoSurface::positionChanged, this, &BestVideoPlayer::updateControls);
    connect(m_surface, &VideoSurface::playbackStateChanged, this, &BestVideoPlayer::updatePlayButton);
    connect(m_surface, &VideoSurface::stateChanged, this, [this](VideoSurface::State state) {
        // A video that cannot be played leaves the loading look on screen.
        m_stack->setCurrentIndex(state == VideoSurface::State::Ready ? 1 : 0);
    });
    // Comes after the connections, so that no state or duration reported during loading is missed.
    m_surface->load(url);
}

BestVideoPlayer::~BestVideoPlayer() = default;

QList<qreal> BestVideoPlayer::playbackRates()
{
    // The speed box lists the rates in this order. 1.0 has to stay among them, because the
    // constructor looks it up as the initial choice.
    return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
}

bool BestVideoPlayer::isShowingPlayer() const
{
    return m_stack->currentIndex() == 1;
}

QString BestVideoPlayer::loadingText() const
{
    return m_loadingText->text();
}

void BestVideoPlayer::updateControls()
{
    const qint64 duration = m_surface->duration();
    const qint64 position = m_surface->position();
    // The range is set before the value, since a slider clamps its value to the range: with the
    // old maximum of a shorter video the knob would stop too early.
    m_position->setRange(0, int(duration));
    if (!m_scrubbing) {
        // Moving the knob along with playback is not a user's choice, so valueChanged is held back
        // for it.
        const QSignalBlocker block(m_position);
        m_position->setValue(int(position));
    }
    // Refreshed during a drag as well: the label follows the playing position, not the knob.
    m_time->setText(timeText(position) + QStringLiteral(" / ") + timeText(duration));
}

void BestVideoPlayer::updatePlayButton()
{
    // The icon shows what a click will do: pause while the video plays, play while it rests.
    m_playButton->setIcon(assets::icon(m_surface->isPlaying() ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white));
}

void BestVideoPlayer::toggleFullScreen()
{
    // Only the video view changes, not this widget with its controls. The view's own state is
    // asked instead of a flag kept here, so the toggle stays right even if full screen was left in
    // another way.
    VideoFrameView* video = m_surface->videoWidget();
    video->setFullScreen(!video->isFullScreen());
}
