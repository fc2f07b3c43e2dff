// The hosted-video player and the web video plug-in it loads on first use.
// Without a usable plug-in the player offers the link in the browser and the
// web engine is never loaded; with the plug-in it shows the embedded player
// in a web view that keeps to its own frame and hands every other page to
// the application, which opens only http and https links outside.

#include "FixtureStarted.h"
#include "TestMain.h"
#include "ViewerTestSupport.h"

#include "Services/Video/WebVideoPlugin.h"
#include "Services/Video/youtubeVideoPlayer.h"

#include <QLibraryInfo>
#include <QPushButton>
#include <QSignalSpy>

using namespace viewertest;

namespace {

const QString kLink = QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ");

// Whether a library whose file name contains part is mapped into this process.
bool mapped(const QByteArray& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

QWidget* webView(QWidget* player)
{
    for (QWidget* child : player->findChildren<QWidget*>()) {
        if (child->inherits("QWebEngineView"))
            return child;
    }
    return nullptr;
}

// The address the web view was asked to show (its page's requested URL).
QUrl requestedUrl(QWidget* view)
{
    for (QObject* child : view->findChildren<QObject*>()) {
        if (child->inherits("QWebEnginePage"))
            return child->property("requestedUrl").toUrl();
    }
    return {};
}

} // namespace

class TestWebVideo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutThePluginTheLinkGoesToTheBrowser_data();
    void withoutThePluginTheLinkGoesToTheBrowser();
    void outsidePagesOpenOnlyForWebLinks_data();
    void outsidePagesOpenOnlyForWebLinks();
    // These load the web engine into the process, so they come last.
    void pluginShowsTheEmbeddedPlayer();
    void pluginHandsOtherPagesToTheApplication_data();
    void pluginHandsOtherPagesToTheApplication();

private:
    std::unique_ptr<PrivateHome> m_home;
    std::shared_ptr<FakeUrlOpener> m_opener;
};

void TestWebVideo::initTestCase()
{
    // The web engine stays off the network (its proxy is a closed local
    // port), and runs without its sandbox: the pages loaded are the test's
    // own, and test machines often lack the namespaces the sandbox needs.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=http://127.0.0.1:9 --disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void TestWebVideo::init()
{
    m_home = std::make_unique<PrivateHome>();
    m_opener = std::make_shared<FakeUrlOpener>();
    setUrlOpener(m_opener);
}

void TestWebVideo::cleanup()
{
    setUrlOpener(nullptr);
    m_opener.reset();
    m_home.reset();
    webvideo::setPluginPath(QString());
}

void TestWebVideo::withoutThePluginTheLinkGoesToTheBrowser_data()
{
    viewertest::addUnusablePluginRows(QStringLiteral("webvideo.so"));
}

void TestWebVideo::withoutThePluginTheLinkGoesToTheBrowser()
{
    QFETCH(QString, plugin);
    QTemporaryDir dir;
    plugin = viewertest::placeUnusablePlugin(plugin, dir);
    REQUIRE_INSTALLED(!plugin.isEmpty(), "the offscreen platform plug-in (as a file)");

    webvideo::setPluginPath(plugin);
    QCOMPARE(webvideo::pluginPath(), plugin);
    youtubeVideoPlayer player(kLink);
    QCOMPARE(webvideo::viewFactory(), nullptr);
    QCOMPARE(webView(&player), nullptr);
    QVERIFY(!mapped("libQt6WebEngine"));

    auto* open = player.findChild<QPushButton*>(QStringLiteral("openInBrowserButton"));
    QVERIFY(open);
    open->click();
    QCOMPARE(m_opener->urls, QList<QUrl>{QUrl(kLink)});
    QCOMPARE(player.heightForWidth(1600), 900);
}

void TestWebVideo::outsidePagesOpenOnlyForWebLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.youtube.com/watch?v=aqz-KE-bpKQ" << true;
    QTest::newRow("http") << "http://example.org/page" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://example.org/page" << true;
    QTest::newRow("telephone") << "tel:+9647700000000" << false;
    QTest::newRow("mail") << "mailto:someone@example.org" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("no host") << "https:///path" << false;
}

void TestWebVideo::outsidePagesOpenOnlyForWebLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    const QUrl url(link);
    QCOMPARE(webvideo::openElsewhere(url), opened);
    QCOMPARE(m_opener->urls, opened ? QList<QUrl>{url} : QList<QUrl>{});
}

void TestWebVideo::pluginShowsTheEmbeddedPlayer()
{
#ifndef VELMORA_WEBVIDEO_PLUGIN
    QSKIP("built without the web engine: there is no web video plug-in");
#else
    // The plug-in is built beside the application library, where the
    // application looks for it.
    QCOMPARE(QFileInfo(QStringLiteral(VELMORA_WEBVIDEO_PLUGIN)).absolutePath(),
             QFileInfo(QStringLiteral(VELMORA_APP_LIBRARY)).absolutePath());
    QCOMPARE(QFileInfo(webvideo::pluginPath()).fileName(), QFileInfo(QStringLiteral(VELMORA_WEBVIDEO_PLUGIN)).fileName());

    QVERIFY(!mapped("libQt6WebEngine"));
    webvideo::setPluginPath(QStringLiteral(VELMORA_WEBVIDEO_PLUGIN));
    youtubeVideoPlayer player(kLink);
    QVERIFY(webvideo::viewFactory());
    QVERIFY(mapped("libQt6WebEngineCore"));

    QWidget* view = webView(&player);
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("embeddedPlayer"));
    QCOMPARE(requestedUrl(view), QUrl(player.embedUrl()));
    QCOMPARE(player.findChild<QPushButton*>(QStringLiteral("openInBrowserButton")), nullptr);
    QCOMPARE(player.heightForWidth(1280), 720);
#endif
}

void TestWebVideo::pluginHandsOtherPagesToTheApplication_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QUrl>("elsewhere");
    QTest::newRow("main frame leaves the player")
        << "location.href = 'https://example.org/elsewhere';" << QUrl(QStringLiteral("https://example.org/elsewhere"));
    QTest::newRow("new window") << "window.open('https://example.org/popup');"
                                << QUrl(QStringLiteral("https://example.org/popup"));
}

void TestWebVideo::pluginHandsOtherPagesToTheApplication()
{
#ifndef VELMORA_WEBVIDEO_PLUGIN
    QSKIP("built without the web engine: there is no web video plug-in");
#else
    QFETCH(QString, script);
    QFETCH(QUrl, elsewhere);
    webvideo::setPluginPath(QStringLiteral(VELMORA_WEBVIDEO_PLUGIN));
    WebVideoViewFactory* factory = webvideo::viewFactory();
    QVERIFY(factory);

    // A player page of the test's own that tries to leave its frame.
    const QUrl player(QStringLiteral("data:text/html,<p>player</p><script>") + script + QStringLiteral("</script>"));
    QList<QUrl> handed;
    QWidget host;
    host.resize(640, 360);
    QWidget* view = factory->createView(player, [&handed](const QUrl& url) { handed.append(url); }, &host);
    QVERIFY(view);
    host.show();
    QTRY_COMPARE_WITH_TIMEOUT(handed, QList<QUrl>{elsewhere}, 30000);
    // The player stays where it was.
    QWidget* web = webView(&host);
    QVERIFY(web);
    QCOMPARE(requestedUrl(web), player);
#endif
}

VELMORA_TEST_MAIN(TestWebVideo)
#include "tst_web_video.moc"
