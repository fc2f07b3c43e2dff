// The players of server videos against the local school server, with real
// decoding on the offscreen platform: the sample video becomes ready, plays
// and comes round again by itself, keeps its own aspect ratio, can be
// seeked by dragging the progress bar, and leaving while it downloads
// releases everything.

#include "ViewerTestSupport.h"

#include "BlockWatch.h"

#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/MediaPlugin.h"
#include "Services/Video/TikTokPlayer.h"
#include "Services/Video/VideoProgressBar.h"
#include "Services/Video/VideoSurface.h"
#include "TestSchoolServer.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace viewertest;

namespace {

const QString kSample = QStringLiteral("Video/short-1.webm");

} // namespace

// The video must become ready; a system that cannot decode the sample at
// all fails, naming the missing decoder.
#define REQUIRE_READY(surface)                                                    \
    do {                                                                          \
        const QString reason = settle(surface);                                   \
        if (!reason.isEmpty())                                                    \
            QFAIL(qPrintable(reason));                                            \
        QCOMPARE((surface)->state(), VideoSurface::State::Ready);                 \
    } while (false)

class TestVideoPlayer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sampleVideoPlaysAndLoops();
    void bestPlayerShowsLoadingThenControls();
    void progressBarSeeksWhereItIsPressed();
    void leavingWhileDownloadingReleasesEverything();
    void unplayableVideoKeepsTheLoadingLook();
    void shortVideoPageTogglesPlayback();
    void playerAskedWhileItConnects_data();
    void playerAskedWhileItConnects();
    void schoolLogoIsDrawnFittedAndCentred_data();
    void schoolLogoIsDrawnFittedAndCentred();

private:
    // Waits until the surface is ready or failed; the reason to fail when
    // this system cannot decode the sample at all.
    QString settle(VideoSurface* surface);

    std::unique_ptr<PrivateHome> m_home;
    std::unique_ptr<TestSchoolServer> m_school;
    // No call into the player may hold the window's thread until CTest's
    // limit: past this bound the test fails, naming the step.
    std::unique_ptr<BlockWatch> m_watch;
};

void TestVideoPlayer::init()
{
    m_watch = std::make_unique<BlockWatch>(std::chrono::seconds(45));
    m_home = std::make_unique<PrivateHome>();
    m_school = std::make_unique<TestSchoolServer>();
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
}

void TestVideoPlayer::cleanup()
{
    m_watch->step("closing the server and the player's home");
    m_school.reset();
    m_home.reset();
    m_watch.reset();
}

QString TestVideoPlayer::settle(VideoSurface* surface)
{
    const bool settled = QTest::qWaitFor([surface] { return surface->state() != VideoSurface::State::Loading; }, 15000);
    Q_UNUSED(settled);  // the caller checks the state
    const QString error = surface->errorString();
    if (surface->state() == VideoSurface::State::Failed && error.contains(QLatin1String("plugin"), Qt::CaseInsensitive))
        return QStringLiteral("no decoder for the VP8/WebM sample: %1 (gstreamer1.0-plugins-good)").arg(error);
    return {};
}

void TestVideoPlayer::sampleVideoPlaysAndLoops()
{
    VideoSurface surface;
    surface.resize(320, 480);
    surface.show();
    QSignalSpy looped(&surface, &VideoSurface::looped);
    surface.load(m_school->url(kSample));
    REQUIRE_READY(&surface);
    QTRY_VERIFY_WITH_TIMEOUT(surface.isPlaying(), 5000);
    QVERIFY(surface.isLooping());
    QVERIFY(surface.duration() > 1000 && surface.duration() < 4000);

    // Frames are decoded: the view gets the portrait picture at its own size.
    QTRY_COMPARE_WITH_TIMEOUT(surface.videoWidget()->frameSize(), QSize(144, 256), 5000);
    QCOMPARE(surface.videoWidget()->aspectRatioMode(), Qt::KeepAspectRatio);

    // It comes round again by itself and keeps playing.
    QTRY_VERIFY_WITH_TIMEOUT(surface.loopCount() >= 1, 10000);
    QVERIFY(!looped.isEmpty());
    QVERIFY(surface.isPlaying());

    // Played from the cache: the file was fetched once.
    QCOMPARE(m_school->server().requestsTo(kSample).size(), 1);
}

void TestVideoPlayer::bestPlayerShowsLoadingThenControls()
{
    Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    m_school->server().setFault(kSample, slow);
    BestVideoPlayer player(m_school->url(kSample));
    player.resize(480, 500);
    player.show();
    QVERIFY(!player.isShowingPlayer());
    QCOMPARE(player.loadingText(), AppScope::textsOf(&player).waitDownloading());
    REQUIRE_READY(player.surface());
    QVERIFY(player.isShowingPlayer());
    QTRY_VERIFY_WITH_TIMEOUT(player.surface()->isPlaying(), 5000);

    auto* speed = player.findChild<QComboBox*>(QStringLiteral("speedBox"));
    QCOMPARE(speed->currentData().toReal(), 1.0);
    speed->setCurrentIndex(speed->findData(1.5));
    QCOMPARE(player.surface()->playbackRate(), 1.5);
    QVERIFY(player.findChild<QSlider*>(QStringLiteral("volumeSlider")));
    QVERIFY(player.findChild<QToolButton*>(QStringLiteral("fullScreenButton")));
    QTRY_VERIFY_WITH_TIMEOUT(player.findChild<QSlider*>(QStringLiteral("positionSlider"))->maximum() > 1000, 5000);

    player.findChild<QToolButton*>(QStringLiteral("playButton"))->click();
    QTRY_VERIFY(!player.surface()->isPlaying());
    player.findChild<QToolButton*>(QStringLiteral("playButton"))->click();
    QTRY_VERIFY(player.surface()->isPlaying());
}

void TestVideoPlayer::progressBarSeeksWhereItIsPressed()
{
    VideoSurface surface;
    VideoProgressBar bar(&surface);
    connect(&bar, &VideoProgressBar::seekRequested, &surface, &VideoSurface::seek);
    bar.resize(400, VideoProgressBar::kHeight);
    bar.show();
    surface.load(m_school->url(kSample));
    REQUIRE_READY(&surface);
    QTRY_VERIFY(surface.duration() > 0);
    const qint64 duration = surface.duration();

    QSignalSpy seeks(&bar, &VideoProgressBar::seekRequested);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 4));
    QTest::mouseMove(&bar, QPoint(300, 4));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, 4));
    QVERIFY(seeks.size() >= 2);
    QCOMPARE(seeks.first().first().toLongLong(), duration / 4);
    QCOMPARE(seeks.last().first().toLongLong(), duration * 3 / 4);
    // A seek back is not taken for the loop coming round.
    QCOMPARE(surface.loopCount(), 0);
    // Right to left, the bar fills from the right.
    bar.setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(bar.positionAt(0), duration);
}

void TestVideoPlayer::leavingWhileDownloadingReleasesEverything()
{
    Fault slow;
    slow.delayMs = 400;
    m_school->server().setFault(kSample, slow);
    const QString url = m_school->url(kSample);
    {
        BestVideoPlayer player(url);
        player.show();
        QVERIFY(fileCache().isDownloading(url));
    }
    QVERIFY(!fileCache().isDownloading(url));
    QTest::qWait(600);
    QVERIFY(!fileCache().freshFile(url));
}

void TestVideoPlayer::unplayableVideoKeepsTheLoadingLook()
{
    BestVideoPlayer player(m_school->url(QStringLiteral("Video/none.webm")));
    player.show();
    QTRY_COMPARE_WITH_TIMEOUT(player.surface()->state(), VideoSurface::State::Failed, 10000);
    QVERIFY(!player.isShowingPlayer());
    QVERIFY(player.findChild<QLabel*>(QStringLiteral("waitDownloadingLabel"))->isVisible());
}

void TestVideoPlayer::shortVideoPageTogglesPlayback()
{
    ShortVideoItem item;
    item.id = QStringLiteral("1");
    item.videoUrl = m_school->url(kSample);
    item.description = QStringLiteral("Morning assembly");
    item.hashtag = QStringLiteral("assembly");
    item.image = QStringLiteral("null");
    TikTokPlayer page(item, nullptr);
    page.resize(360, 640);
    page.show();
    QVERIFY(page.isLoading());
    m_watch->step("loading the short video");
    REQUIRE_READY(page.surface());
    QVERIFY(!page.isLoading());
    QTRY_VERIFY2_WITH_TIMEOUT(page.surface()->isPlaying(), "the short video did not start playing", 5000);
    auto* paused = page.findChild<QLabel*>(QStringLiteral("pausedIcon"));
    QVERIFY(!paused->isVisible());

    m_watch->step("a click on the short video to pause it");
    QTest::mouseClick(page.surface()->videoWidget(), Qt::LeftButton, {}, QPoint(150, 300));
    QTRY_VERIFY2(!page.surface()->isPlaying(), "the click did not pause the short video");
    QVERIFY(paused->isVisible());
    m_watch->step("a click on the short video to play it again");
    QTest::mouseClick(page.surface()->videoWidget(), Qt::LeftButton, {}, QPoint(150, 300));
    QTRY_VERIFY2(page.surface()->isPlaying(), "the click did not play the short video again");
    QVERIFY(!paused->isVisible());
    m_watch->step("the end of the short-video test");
    QVERIFY(saveScreenshot(&page, QStringLiteral("short-video")));
}

// A player whose streams are still being connected, asked to stop, seek,
// pause, take another source or go, at moments from at once to well into
// the loading: the window's thread always comes back (past BlockWatch's
// bound the test fails naming the step), and what was asked is done once
// the video has loaded. Without a sound output no sound system is tried.
void TestVideoPlayer::playerAskedWhileItConnects_data()
{
    QTest::addColumn<QString>("asked");
    for (const char* asked : {"leave", "stop", "seek", "pause before play", "another source"})
        QTest::newRow(asked) << QString::fromLatin1(asked);
}

void TestVideoPlayer::playerAskedWhileItConnects()
{
    QFETCH(QString, asked);
    using Status = media::Player::Status;
    using Playback = media::Player::Playback;
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Failed to connect: ")));
    m_watch->step("loading the media plug-in");
    media::Backend* backend = mediaplugin::backend();
    QVERIFY2(backend, qPrintable(mediaplugin::pluginPath()));
    const QUrl clip = QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR "/server/files/") + kSample);
    for (int round = 0; round < 5; ++round) {
        const std::string step = asked.toStdString() + ", round " + std::to_string(round) + ": ";
        auto player = backend->createPlayer(true);
        Status status = Status::NoMedia;
        media::Player::Listener listener;
        listener.statusChanged = [&status](Status now) { status = now; };
        player->setListener(listener);
        player->setLooping(true);
        m_watch->step(step + "setting the source");
        player->setSource(clip);
        if (asked != QLatin1String("pause before play")) {
            m_watch->step(step + "playing while the streams connect");
            player->play();
        }
        // From at once to well into the loading.
        QTest::qWait(round * 20);
        const auto loaded = [&status] { return status != Status::NoMedia && status != Status::Loading; };
        if (asked == QLatin1String("leave")) {
            m_watch->step(step + "leaving the player while it connects");
            player.reset();
            QCOMPARE(backend->liveObjects(), 0);
            continue;
        }
        if (asked == QLatin1String("stop")) {
            m_watch->step(step + "stopping the player while it connects");
            player->stop();
            QVERIFY2(QTest::qWaitFor(loaded, 15000), step.c_str());
            QTRY_COMPARE(player->playback(), Playback::Stopped);
            QCOMPARE(player->position(), 0);
        } else if (asked == QLatin1String("seek")) {
            m_watch->step(step + "pausing and seeking while the player connects");
            player->pause();
            player->setPosition(1200);
            QVERIFY2(QTest::qWaitFor(loaded, 15000), step.c_str());
            QTRY_COMPARE(player->playback(), Playback::Paused);
            QTRY_VERIFY2(std::abs(player->position() - 1200) <= 100,
                         qPrintable(QStringLiteral("at %1 ms after a seek to 1200 ms").arg(player->position())));
        } else if (asked == QLatin1String("pause before play")) {
            m_watch->step(step + "pausing a player that never played while it connects");
            player->pause();
            QVERIFY2(QTest::qWaitFor(loaded, 15000), step.c_str());
            QTRY_COMPARE(player->playback(), Playback::Paused);
        } else {
            m_watch->step(step + "giving the player another source while it connects");
            player->setSource(clip);
            player->play();
            QVERIFY2(QTest::qWaitFor(loaded, 15000), step.c_str());
            QTRY_VERIFY2_WITH_TIMEOUT(player->hasFrame(), "the second source shows no picture", 5000);
            QCOMPARE(player->playback(), Playback::Playing);
        }
        m_watch->step(step + "closing the loaded player");
        player.reset();
        QCOMPARE(backend->liveObjects(), 0);
    }
    m_watch->step("the end of the connecting test");
}

VELMORA_TEST_MAIN(TestVideoPlayer)
// The loading looks draw the logo from a copy decoded at the drawn size; it
// must look as the whole picture scaled into the box did.
void TestVideoPlayer::schoolLogoIsDrawnFittedAndCentred_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("small square") << QRectF(10, 20, 120, 120) << 1.0;
    QTest::newRow("wide video box") << QRectF(0, 0, 320, 180) << 1.0;
    QTest::newRow("tall box") << QRectF(5, 5, 90, 200) << 1.0;
    QTest::newRow("larger than the picture") << QRectF(0, 0, 900, 700) << 1.0;
    QTest::newRow("high density") << QRectF(0, 0, 160, 90) << 2.0;
}

void TestVideoPlayer::schoolLogoIsDrawnFittedAndCentred()
{
    QFETCH(QRectF, box);
    QFETCH(qreal, ratio);
    const QImage whole(assets::path(schoolLogoAsset()));
    QVERIFY(!whole.isNull());
    const QSize canvas(int(std::ceil(box.right())) + 10, int(std::ceil(box.bottom())) + 10);
    QImage drawn(canvas * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawSchoolLogo(painter, box, ratio);
    }
    QSizeF fitted = QSizeF(whole.size()).scaled(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(box.center());
    // The reference: the whole picture scaled into the same place.
    QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, whole);
    }
    int worst = 0;
    qint64 total = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            worst = std::max(worst, d);
            total += d;
        }
    }
    // Scaling filters differ at edges; the picture and its place may not.
    const double mean = double(total) / (qint64(drawn.width()) * drawn.height());
    QVERIFY2(mean < 6.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    QVERIFY2(worst < 160, qPrintable(QStringLiteral("worst difference %1").arg(worst)));
    // Nothing is drawn outside the box.
    const QRect outside = QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (!outside.adjusted(-1, -1, 1, 1).contains(x, y))
                QCOMPARE(qAlpha(drawn.pixel(x, y)), 0);
        }
    }
}

#include "tst_video_player.moc"
