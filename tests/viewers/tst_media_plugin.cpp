// The media plug-in, loaded with the first video: before it no Qt Multimedia
// library is in the process; without a usable plug-in a video fails as
// unplayable (nothing downloaded, the loading look stays), no frame is taken
// and no camera is offered; the players of the short-video pages go with
// their pages; once the last player has gone the back end's memory is
// released, and a video opened after that plays again.

#include "BlockWatch.h"
#include "FixtureStarted.h"
#include "TestMain.h"
#include "ViewerTestSupport.h"

#include "Admin/Pay/QRScannerScreen.h"
#include "Home/TikTok.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Services/AppServices.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/MediaPlugin.h"
#include "Services/Video/TikTokPlayer.h"
#include "Services/Video/VideoFrameDecoder.h"
#include "Services/Video/VideoSurface.h"
#include "TestSchoolServer.h"

#include <QLibraryInfo>

using namespace viewertest;

namespace {

const QString kClip = QStringLiteral("Video/short-1.webm");

// Whether a library whose file name contains part is mapped into this process.
bool isMapped(const QByteArray& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

} // namespace

class TestMediaPlugin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutThePluginNothingPlays_data();
    void withoutThePluginNothingPlays();
    // These load the plug-in into the process, so they come last.
    void multimediaComesWithTheFirstVideo();
    void closingTheShortVideosReleasesTheirPlayers();
    void aVideoPlaysAgainAfterTheBackEndIsReleased();

private:
    std::unique_ptr<PrivateHome> m_home;
    std::unique_ptr<TestSchoolServer> m_school;
    QString m_builtPlugin;
    // No call into a player may hold the window's thread until CTest's
    // limit: past this bound the test fails, naming the step.
    std::unique_ptr<BlockWatch> m_watch;
};

void TestMediaPlugin::init()
{
    m_watch = std::make_unique<BlockWatch>(std::chrono::seconds(45), QTest::currentTestFunction());
    m_builtPlugin = mediaplugin::pluginPath();
    m_home = std::make_unique<PrivateHome>();
    m_school = std::make_unique<TestSchoolServer>();
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
}

void TestMediaPlugin::cleanup()
{
    m_watch->step("closing the server and the players' home");
    mediaplugin::setPluginPath(m_builtPlugin);
    m_school.reset();
    m_home.reset();
    m_watch.reset();
}

void TestMediaPlugin::withoutThePluginNothingPlays_data()
{
    viewertest::addUnusablePluginRows(QStringLiteral("videomedia.so"));
}

void TestMediaPlugin::withoutThePluginNothingPlays()
{
    QFETCH(QString, plugin);
    QTemporaryDir dir;
    plugin = viewertest::placeUnusablePlugin(plugin, dir);
    REQUIRE_INSTALLED(!plugin.isEmpty(), "the offscreen platform plug-in (as a file)");
    mediaplugin::setPluginPath(plugin);

    BestVideoPlayer player(m_school->url(kClip));
    player.show();
    QCOMPARE(mediaplugin::backend(), nullptr);
    QCOMPARE(player.surface()->state(), VideoSurface::State::Failed);
    QVERIFY(!player.surface()->errorString().isEmpty());
    QVERIFY(!player.isShowingPlayer());
    QVERIFY(!player.surface()->isPlaying());
    // Nothing could play it, so nothing is downloaded.
    QTest::qWait(100);
    QCOMPARE(m_school->server().requestsTo(kClip).size(), 0);

    // No poster frame is taken, and the answer still comes.
    QObject context;
    std::optional<VideoFrame> answer;
    DecodingFrameExtractor().extract(dir.filePath(QStringLiteral("text.so")), &context, [&answer](const VideoFrame& frame) { answer = frame; });
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!answer->ok());
    QVERIFY(!answer->failure.isEmpty());

    // No camera is offered for the receipt check.
    QCOMPARE(qrscan::makeSource(), nullptr);
    QVERIFY(!isMapped("libQt6Multimedia"));
}

void TestMediaPlugin::multimediaComesWithTheFirstVideo()
{
    QVERIFY(!isMapped("libQt6Multimedia"));
    QVERIFY(!isMapped("videomedia.so"));
    {
        VideoSurface surface;
        QVERIFY2(mediaplugin::backend(), qPrintable(mediaplugin::pluginPath()));
        QVERIFY(isMapped("videomedia.so"));
        QVERIFY(isMapped("libQt6Multimedia"));
        QCOMPARE(mediaplugin::backend()->liveObjects(), 1);
        surface.resize(320, 480);
        surface.show();
        surface.load(m_school->url(kClip));
        QVERIFY(QTest::qWaitFor([&surface] { return surface.state() != VideoSurface::State::Loading; }, 15000));
        if (surface.state() == VideoSurface::State::Ready)
            QTRY_VERIFY_WITH_TIMEOUT(!surface.videoWidget()->currentImage().isNull(), 5000);
    }
    QCOMPARE(mediaplugin::backend()->liveObjects(), 0);
}

void TestMediaPlugin::closingTheShortVideosReleasesTheirPlayers()
{
    session().resetToSignedOut();
    session().seasonCode = QStringLiteral("25-26");
    Video_Tiktok_Provider provider;
    provider.firstLoad();
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && provider.size() == 2, 10000);
    auto pager = std::make_unique<tiktok_page::VerticalPager>(provider);
    pager->resize(360, 640);
    pager->show();
    QTRY_VERIFY(!pager->livePages().isEmpty());
    media::Backend* backend = mediaplugin::backend();
    QVERIFY(backend);
    // One player a page: the shown page and its neighbour.
    QCOMPARE(backend->liveObjects(), int(pager->livePages().size()));
    auto* shown = static_cast<TikTokPlayer*>(pager->pageWidget(0));
    QVERIFY(QTest::qWaitFor([shown] { return shown->surface()->state() != VideoSurface::State::Loading; }, 15000));

    pager.reset();
    QCOMPARE(backend->liveObjects(), 0);
}

namespace {

// Opens the clip in a surface and waits until it either shows a picture or
// fails; the surface then goes. Returns whether it showed a picture.
bool playOnce(const QString& clip)
{
    VideoSurface surface;
    surface.resize(320, 480);
    surface.show();
    surface.load(clip);
    if (!QTest::qWaitFor([&surface] { return surface.state() != VideoSurface::State::Loading; }, 15000))
        return false;
    if (surface.state() != VideoSurface::State::Ready)
        return false;
    return QTest::qWaitFor([&surface] { return !surface.videoWidget()->currentImage().isNull(); }, 5000);
}

} // namespace

void TestMediaPlugin::aVideoPlaysAgainAfterTheBackEndIsReleased()
{
    const QString clip = m_school->url(kClip);
    const bool played = playOnce(clip);
    media::Backend* backend = mediaplugin::backend();
    QVERIFY(backend);
    QCOMPARE(backend->liveObjects(), 0);
    const int releases = mediaplugin::releaseCount();

    // A player made before the delay is over puts the release off until it
    // has gone too.
    {
        VideoSurface next;
        QCOMPARE(backend->liveObjects(), 1);
        QTest::qWait(mediaplugin::releaseDelayMs() + 500);
        QCOMPARE(mediaplugin::releaseCount(), releases);
    }
    QTRY_COMPARE_WITH_TIMEOUT(mediaplugin::releaseCount(), releases + 1, 5 * mediaplugin::releaseDelayMs());
    // The libraries that came with the back end gave their pages back.
    QVERIFY(mediaplugin::lastReleasedBytes() > 0);
    QVERIFY(isMapped("libQt6Multimedia"));

    // The same back end plays the clip again, as well as the first time,
    // and is released again after it.
    QCOMPARE(mediaplugin::backend(), backend);
    QCOMPARE(playOnce(clip), played);
    QCOMPARE(backend->liveObjects(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(mediaplugin::releaseCount(), releases + 2, 5 * mediaplugin::releaseDelayMs());
}

VELMORA_TEST_MAIN(TestMediaPlugin)
#include "tst_media_plugin.moc"
